// The SQL texts the program's commands run, through ExecSQL and through
// tables opened from SQL, on a copy of the template project database.

#include <filesystem>
#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"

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
    const char* const actions[] = {
        "DELETE  * FROM SectionDataPlot", "DELETE * FROM AutoInsert",
        "INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist",
        "INSERT Into AutoInsert SELECT * FROM SectionDataPlot ORDER BY Dist",
        "DELETE * FROM SectionDataPlot", "INSERT Into SectionDataPlot SELECT * FROM AutoInsert ORDER BY Dist",
        "INSERT Into SectionDataPlot SELECT * FROM GetPoint ORDER BY Dist DESC",
        "UPDATE SectionDataPlot SET Dist=25-Dist", "UPDATE SectionDataPlot SET SectionAngle=SectionAngle+180",
        "UPDATE SectionDataPlot SET SectionAngle=SectionAngle-360 WHERE SectionAngle>=360",
        "Update SectionDataPlot Set Dist=Dist+5",
        "UPDATE GetPoint SET H=101.50 ,Memo=\"高程系自动计算\" WHERE ID=2",
        "UPDATE GetPoint SET PointType=\"特殊点\",Memo=\"Road\" WHERE Layer=\"Road\" AND PointType<>\"起点\" AND PointType<>\"终点\" AND PointType<>\"转点\"",
        "UPDATE GetPoint SET H=100 WHERE ID>=3 AND ID<=4",
        "DELETE * FROM GetPoint where PointType=\"地形点\" and Space<=0.01",
        "DELETE * FROM GetPoint where PointType=\"地形点\" and H=0",
        "Delete * From dbBedInfoEdit", "Delete * From dbBedInfoedit", "Delete * From dbHydrologyEdit",
        "Delete * From dbRQDEdit", "Delete * From dbSampleEdit", "Delete * From dbSPTEdit",
        "Insert INTO dbBedInfoEdit Select * FROM dbBedInfo Where dbBedInfo.ZKNumber=\"ZK1\" Order By FCdepth",
        "Insert INTO dbHydrologyEdit Select * FROM dbHydrology Where dbHydrology.ZKNumber=\"ZK1\" Order By BeginDepth",
        "Insert INTO dbRQDEdit Select * FROM dbRQD Where dbRQD.ZKNumber=\"ZK1\" Order By Depth",
        "Insert INTO dbSampleEdit Select * FROM dbSample Where dbSample.ZKNumber=\"ZK1\" Order By Depth",
        "Insert INTO dbSPTEdit Select * FROM dbSPT Where dbSPT.ZKNumber=\"ZK1\" Order By Depth",
        "Delete * From dbBedInfo Where dbBedInfo.ZKNumber=\"ZK1\"", "Delete * From dbHydrology Where dbHydrology.ZKNumber=\"ZK1\"",
        "Delete * From dbRQD Where dbRQD.ZKNumber=\"ZK1\"", "Delete * From dbSample Where dbSample.ZKNumber=\"ZK1\"",
        "Delete * From dbSPT Where dbSPT.ZKNumber=\"ZK1\"",
        "Update dbBedInfoEdit Set ZKNumber=\"ZK1\"", "Update dbHydrologyEdit Set ZKNumber=\"ZK1\"",
        "Update dbRQDEdit Set ZKNumber=\"ZK1\"", "Update dbSampleEdit Set ZKNumber=\"ZK1\"", "Update dbSPTEdit Set ZKNumber=\"ZK1\"",
        "Insert INTO dbBedInfo SELECT * FROM dbBedInfoEdit Order By FCdepth",
        "Insert INTO dbHydrology SELECT * FROM dbHydrologyEdit Order By BeginDepth",
        "Insert INTO dbRQD SELECT * FROM dbRQDEdit Order By Depth", "Insert INTO dbSample SELECT * FROM dbSampleEdit Order By Depth",
        "Insert INTO dbSPT SELECT * FROM dbSPTEdit Order By Depth",
        "Delete * From dbBedInfo Where ZKnumber=\"ZK1\"", "Delete * From dbHydrology Where ZKnumber=\"ZK1\"",
        "Delete * From dbRQD Where ZKnumber=\"ZK1\"", "Delete * From dbSample Where ZKnumber=\"ZK1\"",
        "Delete * From dbSPT Where ZKnumber=\"ZK1\"",
        "Delete * From dbDongtanDataEdit",
        "Insert INTO dbDongtanDataEdit Select * FROM dbDongtanData Where DTNumber=\"DT1\" Order By Depth",
        "Delete * From dbDongtanData Where DTNumber=\"DT1\"", "Update dbDongtanDataEdit Set DTNumber=\"DT1\"",
        "Insert INTO dbDongtanData SELECT * FROM dbDongtanDataEdit Order By Depth",
        "Delete * From dbDongtanData Where DTnumber=\"DT1\"", "Delete * From dbDongtanData Where dbDongtanData.DTNumber=\"DT1\"",
        "DELETE  * FROM GetPoint", "INSERT Into GetPoint SELECT * FROM HandKeyInput",
        "Insert into GetPoint Select * from AutoInsert", "Delete * From GetPoint",
        "Delete * from Histogram", "Delete * From dbBedInfo", "Delete * From dbHydrology", "Delete * From dbRQD",
        "Delete * From dbSample", "Delete * From dbSPT", "Delete * from Dongtan", "Delete * From dbDongtanData",
        "DELETE * FROM GetPoint",
    };
    for (const char* text : actions) EXPECT_NO_THROW(sql->ExecSQL(text)) << text;
}

TEST_F(DaoSqlCorpusTest, QueriesOpenAsTables)
{
    SeedPoints();
    SeedBorehole("ZK1");
    const char* const selects[] = {
        "SELECT Max(Dist) AS MaxDist FROM SectionDataPlot",
        "SELECT SectionAngle,Angle,Dist From GetPoint WHERE Dist<12.00",
        "Select * From [dbBedInfo] Where ([ZKNumber]  = \"ZK1\");",
        "Select * From [dbBedInfo] Where ([ZKNumber]  = \"ZK1\") Order By [FCdepth] ASC ;",
        "Select * From dbDongtanData Where DTNumber=\"DT1\"", "Select * From dbHydrology Where ZKNumber=\"ZK1\"",
        "Select * from dbBedinfo where ZKnumber=\"ZK1\"",         "Select * from dbBedinfo", "Select * from dbHydrology where ZKnumber=\"ZK1\"",
        "Select * from dbRQD where ZKnumber=\"ZK1\"", "Select * from dbSPT where ZKnumber=\"ZK1\"",
        "Select * from dbSample where ZKnumber=\"ZK1\"",
        "Select Avg(caclN) as AvgCaclN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select Count(H) From GetPoint WHERE H=0",
        "Select Count(ID) AS COUNT From SectionLine WHERE SectionNumber=\"1\"",
        "Select Count(ZKnumber) as CountZKNumber From Histogram WHERE ZKNumber=\"ZK1\"",
        "Select DHinfo,FCDepth,FCName,Text,DepthSpace From dbBedInfo Where ZKNumber=\"ZK1\"",
        "Select DTNumber From Dongtan WHERE DTNumber=\"DT1\"", "Select DTnumber From Dongtan WHERE DTNumber=\"DT1\"",
        "Select Dist,H,Memo From SectionDataPlot Where PointType=\"特殊点\" order By Dist",
        "Select Dist,Memo From SectionDataPlot Where PointType=\"钻孔位置\" OR PointType=\"探坑位置\" order By Dist",
        "Select Dist,PointType From SectionDataPlot Where PointType=\"钻孔位置\" OR PointType=\"探坑位置\" order By Dist",
        "Select H,Dist,Memo From SectionDataPlot Where PointType=\"剖面交点\" order By Dist",
        "Select ID From SectionLine WHERE SectionNumber=\"1\"",
        "Select ID,DIST From GetPoint WHERE H=0  AND Dist>=0 AND Dist<=20 ORDER BY Dist",
        "Select ID,DIST From GetPoint WHERE H=0 AND Dist<=0 ORDER BY Dist",
        "Select ID,DIST From GetPoint WHERE H=0 AND Dist>=20 ORDER BY Dist",
        "Select ID,H From GetPoint Where Layer=\"Road\" ORDER BY DIST",
        "Select ID,H,DIST,Layer From GetPoint WHERE H>0 ORDER BY Dist",
        "Select Max(H) as MaxH,Min(H) as MinH From GetPoint",
        "Select Max(H) as MaxH,Min(H) as MinH,Max(Dist) as maxDist From GetPoint",
        "Select Max(ID) From GetPoint", "Select Max(ID) From HandKeyInput", "Select Max(ID) from GetPoint",
        "Select Max(ID),Max(Dist) From GetPoint",
        "Select Max(N) as MaxN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select Max(caclN) as MaxcaclN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select Memo From GetPoint Where PointType=\"钻孔位置\"",
        "Select Min(N) as MinN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select Min(caclN) as MincaclN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select Y,X,Dist From SectionDataPlot Where PointType=\"转点\" order By Dist",
        "Select ZKNumber From Histogram WHERE ZKNumber=\"ZK1\"",
        "Select ZKNumber,Depth,DrillCoreLength,RQDLength From dbRQD Where ZKNumber=\"ZK1\"",
        "Select ZKNumber,Depth,Kinds From dbSample Where ZKNumber=\"ZK1\"",
        "Select ZKNumber,Depth,N635 From dbSPT Where ZKNumber=\"ZK1\"",
        "Select count(N) as countN From dbDongtanData Where DTNumber=\"DT1\" AND Depth<=3",
        "Select count(N) as countN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select dbHydrology.ZKNumber,Altitude,BeginDepth,FinishDepth,K,dbHydrology.Kinds From Histogram,dbHydrology where Histogram.ZKNumber=dbHydrology.ZKNumber Order BY dbHydrology.ZKNumber,dbHydrology.BeginDepth",
        "Select stdev(caclN) as stdevCaclN From dbDongtanDataEdit Where DTNumber=\"DT1\" AND Depth>0 AND Depth<=3",
        "Select ID,PointType,X,Y,H,SectionAngle,Angle,Dist,Space,Layer,ObjectType,Memo From GetPoint",
    };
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
