#pragma once
// A copy of the program's database with its point table open through the
// database components, for the grids that show it; the sqlite3 shell writes
// and reads the same file behind their back.

#include <filesystem>
#include <memory>
#include <string>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/DataSource.h"
#include "tests/dao/DaoFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/cxDBDataTestSupport.h"

namespace gridtest {

class TPointTableProject {
public:
    // Copies the database into ADir and registers the engine; the table
    // opens with Open, so that rows the shell writes first are read.
    explicit TPointTableProject(testsupport::TempDir& ADir) : Path(ADir.File("LorvaneData.mdb"))
    {
        daotest::RegisterEngineClassKey("DAO.DBEngine.36");
        RegisterDaoEngine();
        std::filesystem::copy_file(testsupport::ProgramDir() + "/data.mdb", Path);
    }
    ~TPointTableProject()
    {
        Source.SetDataSet(nullptr);
        Owner.reset();
        UnregisterDaoEngine();
    }
    TPointTableProject(const TPointTableProject&) = delete;
    TPointTableProject& operator=(const TPointTableProject&) = delete;

    void Open()
    {
        Owner = std::make_unique<TComponent>(nullptr);
        Db = new TDaoDatabase(Owner.get());
        Db->SetName("DB");
        Db->Loaded();
        Db->SetDatabase(Path);
        Db->SetDatabasePassword("Lv#Sect2006Geo!Prof9");
        Db->Connect();
        Table = new TDaoTable(Owner.get());
        Table->SetDatabase(Db);
        Table->SetTableName("GetPoint");
        Table->Open();
        Source.SetDataSet(Table);
    }
    std::string Shell(const std::string& Sql) const { return cxdbtest::ShellQuery(Path, Sql); }

    std::string Path;
    std::unique_ptr<TComponent> Owner;
    TDaoDatabase* Db = nullptr;
    TDaoTable* Table = nullptr;
    TDataSource Source{nullptr};
};

}  // namespace gridtest
