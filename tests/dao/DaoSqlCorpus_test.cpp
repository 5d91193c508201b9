// The SQL texts the program's commands run, through ExecSQL and through
// tables opened from SQL, on a copy of the template project database.

#include <filesystem>
#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/SqlCorpus.h"

using namespace daotest;

namespace {

const char* const kTemplatePassword = "Lv#Sect2006Geo!Prof9";

class DaoSqlCorpusTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        project = dir.File("LorvaneData.mdb");
        std::filesystem::copy_file(testsupport::ProgramDir() + "/data.mdb", project);
        db->SetDatabase(project);
        db->SetDatabasePassword(kTemplatePassword);
        db->Connect();
        sql.reset(new TDaoTable(nullptr));
        sql->SetDatabase(db);
    }
    void TearDown() override
    {
        sql.reset();
        DaoFixture::TearDown();
    }
    void SeedPoints()
    {
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer, Memo) VALUES (1, \"起点\", 100, 0, 0, \"DGX\", \"\")");
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (2, \"地形点\", 0, 10, 10, \"DGX\")");
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (3, \"地形点\", 104, 20, 10, \"Road\")");
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (4, \"终点\", 0, 25, 5, \"Road\")");
    }
    void SeedBorehole(const String& Number)
    {
        sql->ExecSQL("INSERT INTO Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) VALUES (\"" + Number +
                     "\", 300, 10.2, \"1:100\", \"91 10.2\", \"干孔\")");
        sql->ExecSQL("INSERT INTO dbBedInfo (ZKNumber, FCDepth, FCName) VALUES (\"" + Number + "\", 3.5, \"粉土\")");
        sql->ExecSQL("INSERT INTO dbBedInfo (ZKNumber, FCDepth, FCName) VALUES (\"" + Number + "\", 1.5, \"耕土\")");
    }

    std::string project;
    std::unique_ptr<TDaoTable> sql;
};

}  // namespace

TEST_F(DaoSqlCorpusTest, ActionStatementsRunThroughExecSQL)
{
    SeedPoints();
    SeedBorehole("ZK1");
    const auto& actions = testsupport::ProgramActionStatements();
    for (const char* text : actions) EXPECT_NO_THROW(sql->ExecSQL(text)) << text;
}

TEST_F(DaoSqlCorpusTest, QueriesOpenAsTables)
{
    SeedPoints();
    SeedBorehole("ZK1");
    const auto& selects = testsupport::ProgramQueries();
    for (const char* text : selects) {
        std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
        t->SetDatabase(db);
        t->SetSQLText(text);
        EXPECT_NO_THROW(t->Open()) << text;
    }
}

TEST_F(DaoSqlCorpusTest, ParameterisedDetailQueryWithAValueAndWithNull)
{
    SeedBorehole("ZK1");
    sql->ExecSQL("INSERT INTO dbBedInfo (ZKNumber, FCDepth, FCName) VALUES (NULL, 9, \"x\")");
    std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
    t->SetDatabase(db);
    t->SetSQLText("Select * from dbBedinfo where ZKnumber=:ZKnumber");
    t->GetParams()->ParamByName("ZKnumber")->SetAsString("ZK1");
    t->Open();
    EXPECT_EQ(2, t->GetRecordCount());
    t->Close();
    t->GetParams()->ParamByName("ZKnumber")->Clear();
    t->Open();   // a null value is a valid condition
    EXPECT_EQ(1, t->GetRecordCount());
    EXPECT_EQ("x", t->FieldByName("FCName")->GetAsString());
}

TEST_F(DaoSqlCorpusTest, BoreholeDetailTableSortedUnderItsMaster)
{
    SeedBorehole("ZK1");
    SeedBorehole("ZK2");
    auto* master = new TDaoTable(owner.get());
    master->SetName("tableHistogram");
    master->SetDatabase(db);
    master->SetTableName("Histogram");
    auto* source = new TDataSource(owner.get());
    source->SetDataSet(master);
    auto* detail = new TDaoTable(owner.get());
    detail->SetName("tableBedInfo");
    detail->SetDatabase(db);
    detail->SetTableName("dbBedInfo");
    detail->SetMasterSource(source);
    detail->SetMasterFieldsText("ZKNumber -> ZKNumber");
    detail->SetSortedByText("[FCdepth] ASC");
    detail->Open();
    EXPECT_EQ((std::vector<String>{"1.5", "3.5"}), Column(detail, "FCDepth"));
    master->Next();
    EXPECT_EQ("ZK2", master->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(2, detail->GetRecordCount());
    EXPECT_EQ("ZK2", detail->FieldByName("ZKNumber")->GetAsString());
}

TEST_F(DaoSqlCorpusTest, CaptionsOfThePointTable)
{
    auto* t = new TDaoTable(owner.get());
    t->SetName("tablePoint");
    t->SetDatabase(db);
    t->SetTableName("GetPoint");
    t->UseCaptions = true;
    t->Open();
    EXPECT_EQ("点号", t->FieldByName("ID")->GetDisplayLabel());
    EXPECT_EQ("累距", t->FieldByName("Dist")->GetDisplayLabel());
}
