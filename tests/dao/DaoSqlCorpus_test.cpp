// The SQL texts the program's commands run, through ExecSQL and through
// tables opened from SQL, on a copy of the template project database.

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/SqlCorpus.h"

using namespace daotest;

namespace {

// Each test runs SQL against its own copy of data.mdb, so statements that insert, update or delete
// never reach the original. The fixture connects the inherited db to that copy and keeps one
// table, sql, just for sending action statements. Tests seed known points and boreholes through
// it, then read back through further tables. Two tests only require that the listed texts run
// without an exception; the others compare rows, counts, record movement or labels with values
// worked out from the seeds.
const char* const kTemplatePassword = "Lv#Sect2006Geo!Prof9";

class DaoSqlCorpusTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        project = dir.File("LorvaneData.mdb");
        std::filesystem::copy_file(testsupport::ProgramDir() + "/data.mdb", project);
        // The path and password have to be in place before Connect, which opens the copy with
        // them.
        db->SetDatabase(project);
        db->SetDatabasePassword(kTemplatePassword);
        db->Connect();
        // Built without an owner component, so the unique_ptr alone deletes it.
        sql.reset(new TDaoTable(nullptr));
        sql->SetDatabase(db);
    }
    void TearDown() override
    {
        // The table refers to db, so it goes before the base fixture tears down.
        sql.reset();
        DaoFixture::TearDown();
    }
    // Dist is the running total of Space: 0, then 10, 20 and 25. H is 0 in rows 2 and 4, which the
    // queries on H=0 rely on. Only row 1 names Memo; in the others it stays unset and reads back
    // as empty text.
    void SeedPoints()
    {
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer, Memo) VALUES (1, \"起点\", 100, 0, 0, \"DGX\", \"\")");
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (2, \"地形点\", 0, 10, 10, \"DGX\")");
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (3, \"地形点\", 104, 20, 10, \"Road\")");
        sql->ExecSQL("INSERT INTO GetPoint (ID, PointType, H, Dist, Space, Layer) VALUES (4, \"终点\", 0, 25, 5, \"Road\")");
    }
    // Adds one Histogram row and two dbBedInfo rows with the same ZKNumber. The deeper layer goes
    // in first, so a result in the order 1.5, 3.5 comes from sorting and not from insertion order.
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
    // All statements share one database, so each works on whatever the earlier ones left; that is
    // why only the absence of an exception is checked here.
    for (const char* text : actions) EXPECT_NO_THROW(sql->ExecSQL(text)) << text;
}

TEST_F(DaoSqlCorpusTest, QueriesOpenAsTables)
{
    SeedPoints();
    SeedBorehole("ZK1");
    const auto& selects = testsupport::ProgramQueries();
    for (const char* text : selects) {
        // A new table for each query keeps settings and parameters of one text from reaching the
        // next.
        std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
        t->SetDatabase(db);
        t->SetSQLText(text);
        EXPECT_NO_THROW(t->Open()) << text;
    }
}

TEST_F(DaoSqlCorpusTest, ParameterisedDetailQueryWithAValueAndWithNull)
{
    SeedBorehole("ZK1");
    // Gives the null condition a row to find: the table now holds two rows for ZK1 and one with no
    // number.
    sql->ExecSQL("INSERT INTO dbBedInfo (ZKNumber, FCDepth, FCName) VALUES (NULL, 9, \"x\")");
    std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
    t->SetDatabase(db);
    t->SetSQLText("Select * from dbBedinfo where ZKnumber=:ZKnumber");
    t->GetParams()->ParamByName("ZKnumber")->SetAsString("ZK1");
    t->Open();
    EXPECT_EQ(2, t->GetRecordCount());
    t->Close();
    // Clear makes the parameter null. In SQL a plain "= NULL" is true for no row, so finding the
    // one row means the null value is matched as a null test.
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
    // Only the detail is opened explicitly; the steps below count on its master being open and on
    // the first borehole by then.
    detail->Open();
    EXPECT_EQ((std::vector<String>{"1.5", "3.5"}), Column(detail, "FCDepth"));
    // Moving the master must refill the detail with no further call: of the four layers in the
    // table, the two of ZK2 remain.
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
    // Set before opening, so that the fields take their labels from the captions kept in the
    // database instead of from their names.
    t->UseCaptions = true;
    t->Open();
    EXPECT_EQ("点号", t->FieldByName("ID")->GetDisplayLabel());
    EXPECT_EQ("累距", t->FieldByName("Dist")->GetDisplayLabel());
}

// A few statements of each kind, on known rows: what they changed or found.
TEST_F(DaoSqlCorpusTest, StatementsOfEachKindDoWhatTheySay)
{
    // With actions, the query only shows what they changed; with none, the query is itself the
    // text under test.
    struct Case {
        std::vector<const char*> actions;
        const char* query;
        const char* rows;   // fields joined by '|', rows by ';'
    };
    // Expected rows follow from the seeds. For example, Dist=25-Dist turns 0, 10, 20, 25 into 25,
    // 15, 5, 0, and the update for Layer "Road" changes only row 3, since row 4 is excluded by its
    // PointType.
    const Case cases[] = {
        {{"UPDATE GetPoint SET H=101.50 ,Memo=\"高程系自动计算\" WHERE ID=2"},
         "SELECT ID, H, Memo FROM GetPoint WHERE ID<=2 ORDER BY ID", "1|100|;2|101.5|高程系自动计算"},
        {{"UPDATE GetPoint SET PointType=\"特殊点\",Memo=\"Road\" WHERE Layer=\"Road\" AND PointType<>\"起点\" AND "
          "PointType<>\"终点\" AND PointType<>\"转点\""},
         "SELECT ID, PointType, Memo FROM GetPoint ORDER BY ID", "1|起点|;2|地形点|;3|特殊点|Road;4|终点|"},
        {{"UPDATE GetPoint SET H=100 WHERE ID>=3 AND ID<=4"}, "SELECT ID, H FROM GetPoint ORDER BY ID",
         "1|100;2|0;3|100;4|100"},
        {{"DELETE * FROM GetPoint where PointType=\"地形点\" and H=0"}, "SELECT ID FROM GetPoint ORDER BY ID", "1;3;4"},
        {{"INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist DESC", "UPDATE SectionDataPlot SET Dist=25-Dist"},
         "SELECT ID, Dist FROM SectionDataPlot ORDER BY ID", "1|25;2|15;3|5;4|0"},
        {{"Insert INTO dbBedInfoEdit Select * FROM dbBedInfo Where dbBedInfo.ZKNumber=\"ZK1\" Order By FCdepth"},
         "SELECT ZKNumber, FCDepth, FCName FROM dbBedInfoEdit ORDER BY FCDepth", "ZK1|1.5|耕土;ZK1|3.5|粉土"},
        {{"Delete * From dbBedInfo Where dbBedInfo.ZKNumber=\"ZK1\""},
         "SELECT ZKNumber, FCDepth FROM dbBedInfo ORDER BY ZKNumber, FCDepth", "ZK2|1.5;ZK2|3.5"},
        {{}, "Select Max(H) as MaxH,Min(H) as MinH,Max(Dist) as maxDist From GetPoint", "104|0|25"},
        {{}, "Select ID,DIST From GetPoint WHERE H=0  AND Dist>=0 AND Dist<=20 ORDER BY Dist", "2|10"},
        {{}, "Select ID,H,DIST,Layer From GetPoint WHERE H>0 ORDER BY Dist", "1|100|0|DGX;3|104|20|Road"},
        {{}, "Select ID,H From GetPoint Where Layer=\"Road\" ORDER BY DIST", "3|104;4|0"},
        {{}, "Select Count(H) From GetPoint WHERE H=0", "2"},
        {{}, "Select Count(ZKnumber) as CountZKNumber From Histogram WHERE ZKNumber=\"ZK1\"", "1"},
    };
    const auto& actions = testsupport::ProgramActionStatements();
    const auto& queries = testsupport::ProgramQueries();
    // Converting to String compares the characters, where two const char* would compare addresses.
    // Spacing and letter case must therefore match the listed text exactly.
    auto listed = [](const std::vector<const char*>& list, const char* text) {
        return std::any_of(list.begin(), list.end(), [&](const char* t) { return String(t) == text; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions.empty() ? c.query : c.actions.front());
        // Cases share one database, so both the seeded tables and those filled by the INSERT
        // statements are emptied first; otherwise rows from an earlier case would show up in the
        // result.
        for (const char* table : {"GetPoint", "SectionDataPlot", "Histogram", "dbBedInfo", "dbBedInfoEdit"})
            sql->ExecSQL(String("DELETE * FROM ") + table);
        SeedPoints();
        SeedBorehole("ZK1");
        SeedBorehole("ZK2");
        for (const char* text : c.actions) {
            EXPECT_TRUE(listed(actions, text)) << "not a statement the program sends: " << text;
            sql->ExecSQL(text);
        }
        // A query that merely checks an action need not be one the program uses, so it is not
        // looked up.
        if (c.actions.empty()) {
            EXPECT_TRUE(listed(queries, c.query)) << "not a query the program opens: " << c.query;
        }
        std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
        t->SetDatabase(db);
        t->SetSQLText(c.query);
        t->Open();
        // Builds the same form as Case::rows: two rows of ID and H give "1|100;2|0", and an empty
        // last field leaves a trailing '|', as in "1|100|".
        String rows;
        for (t->First(); !t->GetEOF(); t->Next()) {
            if (!rows.empty()) rows += ";";
            for (int i = 0; i < t->GetFieldCount(); ++i) rows += (i ? "|" : "") + t->Fields(i)->GetAsString();
        }
        EXPECT_EQ(c.rows, rows);
    }
}
