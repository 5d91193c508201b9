/*
 * Supplies two fixed lists of SQL texts, one that changes rows and one that only reads them, each
 * handed out by an inline function. A list is built on the first call and then shared by every
 * caller, also across source files that include the header. Nothing here parses or runs the texts:
 * a caller walks a list and passes each entry to the engine. Running the changing list deletes and
 * moves rows, so it needs a database that may be altered, and queries run afterwards see what it
 * left.
 */
#pragma once
// Every SQL text the program sends to the project database, with sample
// values filled in. The engine's own tests and the dataset components' tests
// both run the whole list against the template database.

#include <vector>

namespace testsupport {

// Statements that change rows (run through Execute / ExecSQL).
inline const std::vector<const char*>& ProgramActionStatements()
{
    // Order matters, since entries build on earlier ones. The rows of ZK1 are copied to the Edit
    // tables, deleted from the main tables, given their number again and copied back; deleting
    // first would leave nothing to copy. Angles work the same way: 200 + 180 gives 380, and the
    // next update takes off 360 to reach 20, within 0 to 360. A Dist of 10 becomes 25 - 10 = 15
    // and then 20. Near duplicates differ in letter case or spacing, as in the two forms of
    // dbBedInfoEdit, so don't merge them.
    static const std::vector<const char*> texts = {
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
    // The reference stays valid until the program ends, and the entries point to string literals,
    // so a caller neither copies nor frees them. When every statement has succeeded, GetPoint and
    // dbBedInfo are empty, because the last entries clear them and nothing refills them. A test
    // that needs rows there must start from a fresh copy.
    return texts;
}

// Queries the program opens as tables.
inline const std::vector<const char*>& ProgramQueries()
{
    // Every entry is a SELECT, so their order is free. Together they ask for aggregates, aliases,
    // bracketed names, a closing semicolon and a join written as two tables with a WHERE
    // condition. An aggregate without GROUP BY gives one row even when nothing matches: Count is
    // then 0, while Max is null. Depth>0 AND Depth<=3 leaves out 0 and takes in 3. The three
    // queries on H=0 share their bounds, so a point at Dist 0 or 20 is found by two of them.
    static const std::vector<const char*> texts = {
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
    // Shared and read-only like the list of statements. Text values stand in double quotes inside
    // the SQL, so each is escaped in the C++ literal. The Chinese values are compared with stored
    // data, so this file's encoding must suit what the engine expects; saved in another encoding,
    // a condition on PointType would quietly match no rows.
    return texts;
}

}  // namespace testsupport
