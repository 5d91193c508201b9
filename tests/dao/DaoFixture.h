#pragma once
// A private registry hive with the engine's class key, the engine registered
// in the class factory, and a small database made for each test from a
// schema text: one table of every field type, a master and a detail table.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/JetSchema.h"
#include "platform/db/Fields.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace daotest {

inline const char* kPassword = "secret";

inline const char* kSchema = R"(
table Kinds
  field ID     Long autonumber
  field Name   Text 50
  field Num    Integer
  field Flag   YesNo
  field Amount Currency
  field Elev   Double
  field Day    Date format="Short Date"
  field Stamp  Date format="General Date"
  field Tm     Date format="Long Time"
  field Note   Memo
  field Data   LongBinary
  index PrimaryKey primary ID
  index ByName Name
  index ByElevDown Elev-

table Borehole
  field ZKNumber Text 20
  field Depth    Double
  index PrimaryKey primary ZKNumber

table Layer
  field ID       Long autonumber
  field ZKNumber Text 20
  field FCDepth  Double
  field FCName   Text 50
  index PrimaryKey primary ID

table Counts
  field N Long
)";

using testsupport::Threw;
using testsupport::Thrown;
using testsupport::WhatThrew;

// The component error a test expects, with its message.
inline Thrown DbError(const std::string& Message) { return Threw<EDatabaseError>(Message); }

// The engine's error a test expects, as the component passes it on.
inline Thrown EngineError(const std::string& Message) { return Threw<EOleException>(Message); }

inline const char* kDuplicateValues =
    "The changes you requested to the table were not successful because they would create duplicate values in the "
    "index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove "
    "the index, or redefine the index to permit duplicate entries and try again.";

// Writes the class key the database component looks for before it creates the engine.
inline void RegisterEngineClassKey(const char* ProgId)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    reg.CreateKey(ProgId);
}

// Makes Field the lookup field Name of Table: the Result of the record of
// Lookup whose LookupKey matches Key.
template <typename TFieldClass>
TFieldClass* AddLookupField(TFieldClass* Field, TDataSet* Table, const String& Name, const String& Key,
                            TDataSet* Lookup, const String& LookupKey, const String& Result)
{
    Field->SetFieldName(Name);
    Field->FieldKind = fkLookup;
    Field->KeyFields = Key;
    Field->SetLookupDataSet(Lookup);
    Field->LookupKeyFields = LookupKey;
    Field->LookupResultField = Result;
    Field->SetDataSet(Table);
    return Field;
}

class DaoFixture : public ::testing::Test {
protected:
    DaoFixture() : hive("LORVANE_REGISTRY_DIR", dir.File("registry")) {}

    void SetUp() override
    {
        RegisterEngineClassKey("DAO.DBEngine.36");
        RegisterDaoEngine();
        path = dir.File("test.mdb");
        jet::Schema schema = jet::ParseSchema(kSchema);
        schema.password = kPassword;
        jet::WriteDatabase(schema, path);
        owner = std::make_unique<TComponent>(nullptr);
        db = new TDaoDatabase(owner.get());
        db->SetName("DB");
        db->Loaded();
    }
    void TearDown() override
    {
        owner.reset();
        UnregisterDaoEngine();
    }

    void Connect()
    {
        db->SetDatabase(path);
        db->SetDatabasePassword(kPassword);
        db->Connect();
    }

    // A dynaset table on the test database, not yet open.
    TDaoTable* NewTable(const String& Name, const String& TableName)
    {
        auto* t = new TDaoTable(owner.get());
        if (!Name.empty()) t->SetName(Name);
        t->SetDatabase(db);
        if (!TableName.empty()) t->SetTableName(TableName);
        return t;
    }

    // Makes the database component again on the engine Make creates, and connects it.
    void ConnectThrough(std::function<std::shared_ptr<IDispatchObject>()> Make)
    {
        delete db;
        RegisterOleClass("DAO.DBEngine.36", std::move(Make));
        db = new TDaoDatabase(owner.get());
        db->SetName("DB");
        db->Loaded();
        Connect();
    }

    void Exec(const String& Sql)
    {
        std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
        t->SetDatabase(db);
        t->ExecSQL(Sql);
    }

    // The values of one column in table order, "" for null.
    std::vector<String> Column(TDaoTable* T, const String& Field)
    {
        std::vector<String> out;
        T->First();
        while (!T->GetEOF()) {
            out.push_back(T->FieldByName(Field)->GetAsString());
            T->Next();
        }
        return out;
    }

    testsupport::TempDir dir;
    testsupport::EnvScope hive;
    std::string path;
    std::unique_ptr<TComponent> owner;
    TDaoDatabase* db = nullptr;
};

// The test database with a table of GUIDs beside the shared ones, four layers
// and three kinds of record already in it.
class DaoSeededFixture : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        // The shared schema plus a table with a GUID column.
        jet::Schema schema = jet::ParseSchema(std::string(kSchema) + "\ntable Tagged\n  field Tag GUID\n  field Label Text 20\n");
        schema.password = kPassword;
        std::filesystem::remove(path);
        jet::WriteDatabase(schema, path);
        Connect();
        const std::pair<const char*, double> layers[] = {{"ZK1", 1.5}, {"ZK1", 3.0}, {"ZK3", 2.0}, {"ZK1", 0.5}};
        for (const auto& [hole, depth] : layers)
            Exec(String("INSERT INTO Layer (ZKNumber, FCDepth, FCName) VALUES (\"") + hole + "\", " +
                 FloatToStr(depth) + ", \"c\")");
        const std::pair<const char*, double> kinds[] = {{"b", 20.0}, {"a", 10.0}, {"c", 30.0}};
        for (const auto& [name, elev] : kinds)
            Exec(String("INSERT INTO Kinds (Name, Elev) VALUES (\"") + name + "\", " + FloatToStr(elev) + ")");
    }

    TDaoTable* OpenTableType(const String& Name, const String& TableName)
    {
        TDaoTable* t = NewTable(Name, TableName);
        t->SetTableType(dao::dbOpenTable);
        t->Open();
        return t;
    }
};

}  // namespace daotest
