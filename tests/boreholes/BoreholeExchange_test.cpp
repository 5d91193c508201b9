// The exchange commands over two projects: what one project exports the
// other imports whole, and a file that cannot be read changes nothing.
#include <unistd.h>

#include "boreholes/BoreholeData.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/shell/ShellOpen.h"
#include "tests/boreholes/BoreholeProject.h"

using testsupport::Hex;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Every borehole and test-hole row of the open project, as the sqlite3 shell prints them.
const char* const kAllRows =
    "select ZKNumber,Altitude,Depth,Scale,PlotNumber,BeginDate,FinishDate,Structure,Location,Coordinate,Kinds,"
    "Angle,Groundwater,ObservationDate,HaveRock,Bedrock,XXX,XX,X from Histogram order by ZKNumber;"
    "select ZKNumber,DHinfo,FCdepth,FCName,DepthSpace,Text from dbBedInfo order by ZKNumber,FCdepth;"
    "select * from dbRQD order by ZKNumber,Depth; select * from dbSPT order by ZKNumber,Depth;"
    "select * from dbSample order by ZKnumber,Depth; select * from dbHydrology order by ZKNumber,BeginDepth;"
    "select * from Dongtan order by DTNumber; select * from dbDongtanData order by DTNumber,Depth;";

String HexOf(const std::string& Bytes)
{
    String h = Hex(Bytes);
    h.erase(std::remove(h.begin(), h.end(), ' '), h.end());
    return h;
}

class BoreholeExchangeTest : public boretest::ProjectTest {
protected:
    // Borehole ZK1 with rows in every detail table, and test hole DT1.
    void FillFirstProject()
    {
        Exec("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, PlotNumber, BeginDate, FinishDate, Structure, "
             "Location, Coordinate, Kinds, Angle, Groundwater, ObservationDate, HaveRock, Bedrock, XXX, XX, X) Values "
             "(\"ZK1\", 312.25, 10.2, \"1:200\", \"图-3\", #2006-04-07#, #2006-04-09 13:30:00#, \"91 3.5 75 10.2\", "
             "\"坝址\", \"X = 1, Y = 2\", \"金钢石钻头\", \"垂直地面\", \"3.5\", #2006-04-10#, True, 4.5, 5, 6.5, 8)");
        Exec("Insert Into dbBedInfo Values (\"ZK1\", \"mlQ4\", 4, \"粘土\", 4, \"灰黄色，可塑\")");
        Exec("Insert Into dbBedInfo Values (\"ZK1\", \"T1\", 10.2, \"砂岩\", 6.2, \"\")");
        Exec("Insert Into dbRQD Values (\"ZK1\", 6, 1.5, 1.1)");
        Exec("Insert Into dbRQD Values (\"ZK1\", 10.2, 3.9, 2.5)");
        Exec("Insert Into dbSPT Values (\"ZK1\", 2.5, 13)");
        Exec("Insert Into dbSample Values (\"ZK1\", 3, \"土样\")");
        Exec("Insert Into dbHydrology Values (\"ZK1\", 5, 8, \"2.3\", \"压水试验\")");
        Exec("Insert Into Dongtan Values (\"DT1\", 301.5, 1.2, \"1:100\", #2006-04-07#, \"桩号 K1\", 0.8, "
             "\"重型重力触探（N63.5）\", \"0.6 1.2\")");
        for (const char* r : {"1.2, 0.3, 5, 1, 5", "1.2, 0.6, 7, 1, 7", "2.2, 0.9, 12, 0.95, 11.4", "2.2, 1.2, 9, 0.95, 8.55"})
            Exec(String("Insert Into dbDongtanData Values (\"DT1\", ") + r + ")");
        Reread(*frmMain->dbMd->dbBasic);
        Reread(*frmMain->TestHoles->dbDongtan);
    }
    // An exchange file written into the project folder.
    String File(const String& Name, const String& Text)
    {
        const String f = frmMain->WorkDir + "/" + Name;
        WriteFileBytes(f, Utf8ToGbk(Text));
        return f;
    }
    void Import(const String& File)
    {
        files = {File};
        frmMain->mnuHistogramInportClick(nullptr);
    }
};

TEST_F(BoreholeExchangeTest, AnExportedBoreholeAndTestHoleImportIntoAnotherProjectWhole)
{
    FillFirstProject();
    const String rows = ShellRows(kAllRows);
    const String hdb = dir.File("ZK1.hdb"), dtd = dir.File("DT1.dtd");
    files = {hdb};
    frmMain->mnuHistogramExportClick(nullptr);
    files = {dtd};
    frmMain->mnuDPTExportClick(nullptr);
    EXPECT_EQ(boxes, (std::vector<String>{"ZK1钻孔数据导出完毕！", "DT1触探孔数据导出完毕！"}));

    OpenProject(data + "Data/第二");
    frmMain->TestHoles->UpdateDptCommands();
    EXPECT_FALSE(frmMain->TestHoles->mnuDongtanEdit.GetEnabled());
    boxes.clear();
    Import(hdb);
    EXPECT_TRUE(frmMain->TestHoles->ImportDtdFile(dtd));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows(kAllRows), rows);
    // The new hole can be edited and deleted at once; so can the borehole.
    EXPECT_TRUE(frmMain->TestHoles->mnuDongtanEdit.GetEnabled());
    EXPECT_TRUE(frmMain->TestHoles->mnuDongtanDel.GetEnabled());
    EXPECT_TRUE(frmMain->Boreholes->mnuHistogramEdit.GetEnabled());
}

// Files chosen together in the dialog (each name between double quotes)
// import one after another, each with its own rows.
TEST_F(BoreholeExchangeTest, SeveralFilesChosenAtOnceImportEach)
{
    FillFirstProject();
    AddBorehole("ZK2");
    const char* const boreholeRows =
        "select ZKNumber,Altitude,Depth,Structure,Groundwater from Histogram order by ZKNumber;"
        "select ZKNumber,DHinfo,FCdepth,FCName from dbBedInfo order by ZKNumber,FCdepth;"
        "select * from dbRQD order by ZKNumber,Depth;";
    const String rows = ShellRows(boreholeRows);
    const String zk1 = dir.File("ZK1.hdb"), zk2 = dir.File("ZK2.hdb");
    for (const String& file : {zk1, zk2}) {
        const String number = file == zk1 ? "ZK1" : "ZK2";
        ASSERT_TRUE(frmMain->dbMd->dbBasic->Locate("ZKNumber", Variant(number), TLocateOptions()));
        files = {file};
        frmMain->mnuHistogramExportClick(nullptr);
    }
    EXPECT_EQ(boxes, (std::vector<String>{"ZK1钻孔数据导出完毕！", "ZK2钻孔数据导出完毕！"}));

    OpenProject(data + "Data/第二");
    boxes.clear();
    files = {"\"" + zk1 + "\" \"" + zk2 + "\""};
    frmMain->mnuHistogramInportClick(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows(boreholeRows), rows);
}

TEST_F(BoreholeExchangeTest, ReplacingAskesFirstAndKeepsTheStoredSpelling)
{
    FillFirstProject();
    AddBorehole("ZK2");
    const String before = ShellRows(kAllRows);
    // An older file: keys it lacks read their defaults.
    const String file = File("zk1.hdb", "[BASIC]\r\nNumber=zk1\r\nDepth=7\r\nGroundwater=干孔\r\n");
    answers = {IDNO};
    Import(file);
    EXPECT_EQ(boxes, std::vector<String>{"注意：编号为 zk1 的钻孔已存在！\r\r是/否替换为当前输入的数据！"});
    EXPECT_EQ(ShellRows(kAllRows), before);

    answers = {IDYES};
    Import(file);
    // One borehole of that number, under its stored spelling, without the old
    // details; the other borehole keeps its rows.
    EXPECT_EQ(ShellRows("select ZKNumber, Depth, Structure from Histogram order by ZKNumber"),
              "ZK1|7.0|91 7.00\nZK2|10.2|91 3.5 75 10.2\n");
    EXPECT_EQ(ShellRows("select ZKNumber, count(*) from dbBedInfo group by ZKNumber"), "ZK2|2\n");
    EXPECT_EQ(Count("dbRQD"), 0);
}

TEST_F(BoreholeExchangeTest, AFileThatCannotBeReadChangesNothing)
{
    FillFirstProject();
    AddBorehole("X\" OR \"1\"=\"1");
    // A whole export to take apart: its strata image cut short, or made of bytes that are not hexadecimal.
    files = {dir.File("whole.hdb")};
    frmMain->mnuHistogramExportClick(nullptr);
    const String whole = GbkToUtf8(ReadFileBytes(dir.File("whole.hdb")));
    const size_t at = whole.find("[BedInfo]\r\nData=") + 16;
    const String cut = whole.substr(0, at + 40) + whole.substr(whole.find("\r\n", at));
    const String notHex = whole.substr(0, at) + "ZZ" + whole.substr(at + 2);
    const String before = ShellRows(kAllRows);
    struct Case {
        const char* name;
        String text;
        String box;
    } const cases[] = {
        {"cut.hdb", cut, "错误：无法导入钻孔！ZK1\r\r描述："},
        {"nothex.hdb", notHex, "错误：无法导入钻孔！ZK1\r\r描述：文件 "},
        {"binary.hdb", "[BASIC]\r\nNumber=ZK1\r\n[RQD]\r\nData=96FF18000000DE01\r\n",
         "错误：无法导入钻孔！ZK1\r\r描述：文件 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answers = {IDYES};
        Import(File(c.name, c.text));
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().rfind(c.box, 0), 0u) << boxes.back();
        EXPECT_EQ(ShellRows(kAllRows), before);
    }
    EXPECT_NE(boxes.back().find("二进制格式的数据包"), String::npos) << boxes.back();
    // A file far larger than any exchange file is refused before it is read.
    const String huge = dir.File("huge.hdb");
    WriteFileBytes(huge, "[BASIC]\r\nNumber=ZK1\r\n");
    ASSERT_EQ(truncate(huge.c_str(), int64_t(3) << 30), 0);
    boxes.clear();
    Import(huge);
    EXPECT_EQ(boxes, std::vector<String>{"错误：无法导入钻孔！\r\r描述：文件 " + huge + " 太大，不是交换文件"});
    EXPECT_FALSE(frmMain->TestHoles->ImportDtdFile(huge));
    EXPECT_EQ(boxes.back(), "错误的文件格式，请确认你所选择的文件！\r\r错误描述:文件 " + huge + " 太大，不是交换文件");
    EXPECT_EQ(ShellRows(kAllRows), before);
    // The quoted number of a borehole is only its own.
    answers = {IDYES};
    Import(File("quote.hdb", "[BASIC]\r\nNumber=X\" OR \"1\"=\"1\r\nGroundwater=干孔\r\n"));
    EXPECT_EQ(ShellRows("select ZKNumber, count(*) from dbBedInfo group by ZKNumber"), "ZK1|2\n");
}

TEST_F(BoreholeExchangeTest, OlderFilesGiveTheirRows)
{
    // An older ".hdb" file: XML data packets, columns by position.
    auto packet = [](std::vector<std::pair<const char*, TFieldType>> Fields, std::vector<std::vector<Variant>> Rows) {
        TClientDataSet ds(nullptr);
        for (auto& f : Fields) ds.GetFieldDefs()->Add(f.first, f.second, f.second == ftString ? 50 : 0);
        ds.CreateDataSet();
        for (auto& r : Rows) {
            ds.Append();
            for (size_t i = 0; i < r.size(); ++i) ds.Fields(static_cast<int>(i))->SetValue(r[i]);
            ds.Post();
        }
        return HexOf(ds.GetXMLData());
    };
    const String strata = packet({{"DH", ftString}, {"Bottom", ftFloat}, {"Name", ftString}, {"Note", ftString}},
                                 {{"mlQ4", 2.5, "粘土", "软"}, {"T1", 8.0, "砂岩", ""}});
    const String runs = packet({{"No", ftString}, {"D", ftFloat}, {"C", ftFloat}, {"R", ftFloat}}, {{"old", 8.0, 6.0, 5.0}});
    const String tests = packet({{"No", ftString}, {"D", ftFloat}, {"K", ftString}, {"S", ftString}},
                                {{"old", 3.0, "9", "?"}, {"old", 4.0, "10", "?"}});
    const String hydro = packet({{"No", ftString}, {"B", ftFloat}, {"F", ftFloat}, {"K", ftString}, {"T", ftString}},
                                {{"old", 4.0, 6.0, "1.5", "抽水试验"}});
    Import(File("old.hdb", "[BASIC]\r\nNumber=ZK9\r\nDepth=8\r\nGroundwater=2\r\n[bedinfo]\r\nData=" + strata + "\r\n[RQD]\r\nData=" +
                               runs + "\r\n[Sample]\r\nData=" + tests + "\r\n[Hydrology]\r\nData=" + hydro + "\r\n"));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows("select * from dbBedInfo; select * from dbRQD; select * from dbSample; select * from dbHydrology"),
              "ZK9|mlQ4|2.5|粘土||软\nZK9|T1|8.0|砂岩||\nZK9|8.0|6.0|5.0\nZK9|3.0|9\nZK9|4.0|10\nZK9|4.0|6.0|1.5|\n");

    // A ".zhu" file: four bottoms and three names give four unnamed strata.
    Import(File("old.zhu", "[BASIC]\r\nNumber=ZK8\r\nHigh=100\r\nZKJG=91 4\r\nWater=3.2/2006-5-1\r\nFCDeep=1 2 3 4\r\nFCDM=a b c\r\n"
                           "[Deep]\r\nCount=1\r\nDeep1=4\r\n[CQ]\r\nCQ1=3\r\n[RQD]\r\nRQD1=2\r\n"));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(ShellRows("select ZKNumber, Depth, Groundwater, ObservationDate from Histogram where ZKNumber=\"ZK8\";"
                        "select FCdepth, FCName from dbBedInfo where ZKNumber=\"ZK8\" order by FCdepth;"
                        "select * from dbRQD where ZKNumber=\"ZK8\""),
              "ZK8|4.0|3.2|38838.0\n1.0|未知\n2.0|未知\n3.0|未知\n4.0|未知\nZK8|4.0|3.0|2.0\n");

    // An older ".dtd" file with numbered readings.
    EXPECT_TRUE(frmMain->TestHoles->ImportDtdFile(File("old.dtd", "[BASIC]\r\nNumer=DT7\r\nScale=1\r\nKinds=2\r\nWater=1.5\r\n"
                                                       "[Grid]\r\nCount=3\r\nL1=1\r\nD1=0.1\r\nN1=3\r\nL2=1\r\nD2=0.2\r\n"
                                                       "N2=4\r\nL3=1\r\nD3=0.3\r\nN3=5\r\n")));
    EXPECT_EQ(ShellRows("select DTNumber, Depth, Scale, Groundwater, TestType from Dongtan;"
                        "select DTNumber, L, Depth, N from dbDongtanData"),
              "DT7|0.0|1:100|1.5|轻型重力触探（N10）\nDT7|1.0|0.1|3\nDT7|1.0|0.2|4\nDT7|1.0|0.3|5\n");
}

TEST_F(BoreholeExchangeTest, ATestHoleFileThatCannotBeReadChangesNothing)
{
    FillFirstProject();
    const String before = ShellRows(kAllRows);
    const String header = "[Product]\r\nVersion=V3.0\r\n[BASIC]\r\nNumer=dt1\r\nAltitude=1\r\nDepth=2\r\nScale=1:100\r\n"
                          "Coordinate=\r\nTestDate=" + DateToStr(EncodeDate(2006, 4, 7)) + "\r\nTestType=x\r\nFcInfo=\r\n";
    struct Case {
        const char* name;
        String text;
        int answer;
        std::vector<String> boxes;
    } const cases[] = {
        {"none.dtd", "[BASIC]\r\nAltitude=1\r\n", IDOK, {"错误：无法导入数据\r\r描述：文件无触探孔编号！"}},
        {"no.dtd", header, IDNO, {"注意：编号为 dt1 的触探孔已存在！\r\r是/否替换为当前输入的数据！"}},
        {"bad.dtd", header + "[TestData]\r\nData=0102ZZ\r\n", IDYES,
         {"注意：编号为 dt1 的触探孔已存在！\r\r是/否替换为当前输入的数据！",
          "错误的文件格式，请确认你所选择的文件！\r\r错误描述:文件 "}},
        {"binary.dtd", "[BASIC]\r\nNumer=DT1\r\n[Data]\r\nData=96FF18000000DE01\r\n", IDYES,
         {"注意：编号为 DT1 的触探孔已存在！\r\r是/否替换为当前输入的数据！",
          "错误的文件格式，请确认你所选择的文件！\r\r错误描述:文件 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answers = {c.answer};
        EXPECT_FALSE(frmMain->TestHoles->ImportDtdFile(File(c.name, c.text)));
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].rfind(c.boxes[i], 0), 0u) << boxes[i];
        EXPECT_EQ(ShellRows(kAllRows), before);
    }
}

// Each format's whole file, cut at the places a cut leaves something that
// still reads: inside a section's name, a key, a value, right after a
// section's name, between the two bytes of a line end, and (for the formats
// that count their entries) after a whole line. Every cut is refused, naming
// the file, with every row of the project as it was; the whole files import.
TEST_F(BoreholeExchangeTest, ACutExchangeFileIsRefusedWhole)
{
    FillFirstProject();
    files = {dir.File("ZK1.hdb")};
    frmMain->mnuHistogramExportClick(nullptr);
    files = {dir.File("DT1.dtd")};
    frmMain->mnuDPTExportClick(nullptr);
    struct Format {
        const char* ext;
        std::string whole;   // GBK bytes
        bool borehole;       // imported by the borehole command, else as a test hole
    } const formats[] = {
        {"hdb", ReadFileBytes(dir.File("ZK1.hdb")), true},
        {"dtd", ReadFileBytes(dir.File("DT1.dtd")), false},
        {"zhu", Utf8ToGbk("[BASIC]\r\nNumber=ZK8\r\nHigh=100\r\nZKJG=91 4\r\nWater=3.2/2006-5-1\r\nFCDeep=1 2 3 4\r\nFCDM=a b c\r\n"
                          "[Deep]\r\nCount=2\r\nDeep1=4\r\nDeep2=6\r\n[CQ]\r\nCQ1=3\r\nCQ2=5\r\n[RQD]\r\nRQD1=2\r\n"
                          "RQD2=4\r\n[BG]\r\nCount=1\r\nDeep1=2.5\r\nN1=13\r\n"),
         true},
        {"old.dtd", Utf8ToGbk("[BASIC]\r\nNumer=DT7\r\nHigh=301.5\r\nScale=1\r\nKinds=2\r\nWater=1.5\r\n"
                              "[Grid]\r\nCount=2\r\nL1=1\r\nD1=0.1\r\nN1=3\r\nL2=1\r\nD2=0.2\r\nN2=4\r\n"),
         false},
    };
    struct Place {
        const char* ext;
        const char* name;
        const char* marker;   // the cut falls inside or after this text
        size_t keep;          // bytes of the marker left before the cut
    } const places[] = {
        {"hdb", "inside a section's name", "[SPT]", 3},
        {"hdb", "inside a key", "Altitude=", 4},
        {"hdb", "inside a value", "Altitude=312.25", 11},
        {"hdb", "after a section's name", "[SPT]\r\n", 7},
        {"hdb", "inside a line end", "[Sample]\r\n", 9},
        {"dtd", "inside a section's name", "[TestData]", 5},
        {"dtd", "inside a key", "TestType=", 4},
        {"dtd", "inside a value", "Altitude=301.5", 11},
        {"dtd", "after a section's name", "[TestData]\r\n", 12},
        {"dtd", "inside a line end", "[TestData]\r\n", 11},
        {"zhu", "inside a section's name", "[BG]", 2},
        {"zhu", "inside a key", "High=", 2},
        {"zhu", "inside a value", "High=100", 6},
        {"zhu", "after a section's name", "[BG]\r\n", 6},
        {"zhu", "inside a line end", "CQ1=3\r\n", 6},
        {"zhu", "after a whole line", "CQ1=3\r\n", 7},
        {"old.dtd", "inside a section's name", "[Grid]", 3},
        {"old.dtd", "inside a key", "Water=", 3},
        {"old.dtd", "inside a value", "N2=4", 3},
        {"old.dtd", "after a section's name", "[Grid]\r\n", 8},
        {"old.dtd", "inside a line end", "D2=0.2\r\n", 7},
        {"old.dtd", "after a whole line", "D2=0.2\r\n", 8},
    };
    const String before = ShellRows(kAllRows);
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << p.ext << " cut " << p.name);
        const Format* f = nullptr;
        for (const Format& candidate : formats)
            if (String(candidate.ext) == p.ext) f = &candidate;
        ASSERT_NE(f, nullptr);
        const size_t at = f->whole.find(p.marker);
        ASSERT_NE(at, std::string::npos);
        const String file = frmMain->WorkDir + "/cut." + p.ext;
        WriteFileBytes(file, f->whole.substr(0, at + p.keep));
        boxes.clear();
        answers = {IDYES, IDYES};
        if (f->borehole)
            Import(file);
        else
            EXPECT_FALSE(frmMain->TestHoles->ImportDtdFile(file));
        ASSERT_FALSE(boxes.empty());
        const String refusal = f->borehole ? "错误：无法导入钻孔！" : "错误的文件格式，请确认你所选择的文件！";
        EXPECT_EQ(boxes.back().rfind(refusal, 0), 0u) << boxes.back();
        EXPECT_NE(boxes.back().find(file), String::npos) << boxes.back();
        EXPECT_NE(boxes.back().find("文件不完整"), String::npos) << boxes.back();
        EXPECT_EQ(ShellRows(kAllRows), before);
    }
    // The whole files still read.
    for (const Format& f : formats) {
        SCOPED_TRACE(f.ext);
        const String file = frmMain->WorkDir + "/whole." + f.ext;
        WriteFileBytes(file, f.whole);
        boxes.clear();
        answers = {IDYES};
        if (f.borehole)
            Import(file);
        else
            EXPECT_TRUE(frmMain->TestHoles->ImportDtdFile(file));
        const bool replaces = String(f.ext) == "hdb" || String(f.ext) == "dtd";
        EXPECT_EQ(boxes.size(), replaces ? 1u : 0u) << (boxes.empty() ? String() : boxes.back());   // the question before replacing
        if (replaces) {
            EXPECT_EQ(ShellRows(kAllRows), before);
        }
    }
    EXPECT_EQ(ShellRows("select count(*) from dbRQD where ZKNumber=\"ZK8\"; select count(*) from dbDongtanData where "
                        "DTNumber=\"DT7\""),
              "2\n2\n");
}

// Every kind of damage in each format, through the import commands: cut
// after and inside every line, NUL bytes, a byte-order mark, numbers, dates
// and keys that do not read, an unknown section, an empty or doubled file.
// Each is refused naming the file and the place (a line, or a section and a
// key) with every row of the project as it was, or, for a cut between whole
// sections (a file that lacks detail sections is a whole file), read exactly:
// the header as the whole file gives it.
TEST_F(BoreholeExchangeTest, EveryDamageKindIsRefusedWithFileAndPlace)
{
    FillFirstProject();
    files = {dir.File("ZK1.hdb")};
    frmMain->mnuHistogramExportClick(nullptr);
    files = {dir.File("DT1.dtd")};
    frmMain->mnuDPTExportClick(nullptr);
    struct Format {
        const char* ext;
        std::string whole;
        bool borehole;
        std::vector<std::pair<std::string, std::string>> edits;   // damage made by replacing a text
    } const formats[] = {
        {"hdb", ReadFileBytes(dir.File("ZK1.hdb")), true,
         {{"Altitude=312.25", "Altitude=#01.5"}, {"Altitude=312.25", "Altitude=nan"}, {"Altitude=312.25", "Altitude=1e308"},
          {"Depth=10.2", std::string("Depth=\0\0\0" "10.2", 12)}, {"BeginDate=", "BeginDate=2006-13-45x"},
          {"HaveRock=1", "HaveRock=yes"}, {"Location=", "Locatiom="}, {"[SPT]", "[SPU]"}, {"[Product]", "[Product"},
          {"Version=V3.0", "Version=V3.1"}, {"[Hydrology]\r\nData=", std::string("[Hydrology]\r\nData=\0\0\0", 22)}}},
        {"dtd", ReadFileBytes(dir.File("DT1.dtd")), false,
         {{"Altitude=301.5", "Altitude=#01.5"}, {"TestDate=", std::string("TestDate=\0", 10)}, {"FcInfo=", "FcKnfo="},
          {"Depth=1.2", "Depth=inf"}, {"[TestData]", "[TestDat]"}, {"Numer=", "Number="}}},
        {"zhu", Utf8ToGbk("[BASIC]\r\nNumber=ZK1\r\nHigh=312.5\r\nZKJG=91 4\r\nWater=3.2/2006-5-1\r\nFCDeep=1 2 3 4\r\n"
                          "FCDM=a b c d\r\n[Deep]\r\nCount=2\r\nDeep1=4\r\nDeep2=6\r\n[CQ]\r\nCQ1=3\r\nCQ2=5\r\n[RQD]\r\n"
                          "RQD1=2\r\nRQD2=4\r\n[BG]\r\nCount=1\r\nDeep1=2.5\r\nN1=13\r\n"),
         true,
         {{"High=312.5", std::string("High=\0\0\0" "312.5", 13)}, {"High=312.5", "High=nan"}, {"High=312.5", "High=1e308"},
          {"N1=13", "N1=1.3"}, {"N1=13", "O1=13"}, {"Count=1", "Cou.t=1"}, {"FCDeep=1 2 3 4", "FCDeep=1 2 x 4"},
          {"Deep2=6", "Deep3=6"}, {"Water=3.2/2006-5-1", "Water=3.2/2006-15-1"}}},
        {"old.dtd", Utf8ToGbk("[BASIC]\r\nNumer=DT1\r\nHigh=301.5\r\nScale=1\r\nKinds=2\r\nWater=1.5\r\n"
                              "[Grid]\r\nCount=2\r\nL1=1\r\nD1=0.1\r\nN1=3\r\nL2=1\r\nD2=0.2\r\nN2=4\r\n"),
         false,
         {{"High=301.5", "High=#01.5"}, {"N2=4", "N2=x"}, {"Scale=1", "Scale=1.5"}, {"L2=1", "L9=1"}, {"[Grid]", "[Gird]"}}},
    };
    const char* const headers = "select * from Histogram order by ZKNumber; select * from Dongtan order by DTNumber";
    for (const Format& f : formats) {
        const String file = frmMain->WorkDir + "/damaged." + f.ext;
        const String whole = frmMain->WorkDir + "/whole." + f.ext;
        WriteFileBytes(whole, f.whole);
        auto import = [&](const String& File) {
            boxes.clear();
            answers = {IDYES, IDYES};
            if (f.borehole)
                Import(File);
            else
                frmMain->TestHoles->ImportDtdFile(File);
        };
        // The project as the whole file leaves it.
        import(whole);
        ASSERT_EQ(boxes.size(), 1u) << f.ext;   // the question before replacing
        const String before = ShellRows(kAllRows), header = ShellRows(headers);
        std::vector<std::pair<String, std::string>> cases;
        for (size_t at = f.whole.find('\n'); at != std::string::npos; at = f.whole.find('\n', at + 1)) {
            const size_t start = f.whole.rfind('\n', at - 1) + 1;   // npos + 1 is 0
            cases.push_back({"cut inside line at byte " + IntToStr(int64_t(start + (at - start) / 2)),
                             f.whole.substr(0, start + (at - start) / 2)});
            if (at + 1 < f.whole.size())
                cases.push_back({"cut after byte " + IntToStr(int64_t(at + 1)), f.whole.substr(0, at + 1)});
        }
        for (const auto& [from, to] : f.edits) {
            std::string bytes = f.whole;
            const size_t at = bytes.find(from);
            ASSERT_NE(at, std::string::npos) << f.ext << ": " << GbkToUtf8(from);
            cases.push_back({"“" + GbkToUtf8(from) + "” damaged", bytes.replace(at, from.size(), to)});
        }
        cases.push_back({"a byte-order mark", "\xEF\xBB\xBF" + f.whole});
        cases.push_back({"empty", ""});
        cases.push_back({"doubled", f.whole + f.whole});
        cases.push_back({"a line before the sections", "junk\r\n" + f.whole});
        for (const auto& [name, bytes] : cases) {
            SCOPED_TRACE(testing::Message() << f.ext << ": " << name);
            WriteFileBytes(file, bytes);
            import(file);
            // A file that lost its number is refused by the import's own words.
            const String unnumbered = f.borehole ? "错误：文件damaged." + String(f.ext) + "没有钻孔编号！"
                                                 : "错误：无法导入数据\r\r描述：文件无触探孔编号！";
            if (!boxes.empty() && boxes.back() == unnumbered) {
                EXPECT_EQ(ShellRows(kAllRows), before);
                continue;
            }
            const bool refused = !boxes.empty() && boxes.back().find(file) != String::npos;
            if (!refused) {
                // Read exactly: a cut between whole sections after the header
                // (blank lines set the sections apart), or before the water
                // level that files of the earlier program never had: what is
                // left is a whole file of that program.
                // The older layouts write no key for sure but the number: a cut
                // after a whole line leaves a whole file of theirs, and its
                // missing keys read their defaults.
                const size_t next = f.whole.find_first_not_of("\r\n", bytes.size());
                const bool beforeWater = f.whole.compare(bytes.size(), 12, "Groundwater=") == 0;
                const bool older = String(f.ext) == "zhu" || String(f.ext) == "old.dtd";
                const bool atLine = !bytes.empty() && bytes.back() == '\n' && bytes.size() < f.whole.size();
                EXPECT_TRUE(atLine && (older || beforeWater || (next != std::string::npos && f.whole[next] == '[')))
                    << "taken in: " << (boxes.empty() ? String() : boxes.back());
                if (!beforeWater && !older) EXPECT_EQ(ShellRows(headers), header);
                import(whole);
                continue;
            }
            const String refusal = f.borehole ? "错误：无法导入钻孔！" : "错误的文件格式，请确认你所选择的文件！";
            EXPECT_EQ(boxes.back().rfind(refusal, 0), 0u) << boxes.back();
            EXPECT_NE(boxes.back().find("文件 " + file + " 已损坏，"), String::npos) << boxes.back();
            const bool placed = boxes.back().find(" 已损坏，第 ") != String::npos || boxes.back().find(" 已损坏，[") != String::npos;
            EXPECT_TRUE(placed) << boxes.back();
            EXPECT_EQ(ShellRows(kAllRows), before);
        }
    }
}

// A key line of megabytes is refused at once, naming the file and the line.
TEST_F(BoreholeExchangeTest, AnOverlongKeyLineIsRefusedAtOnce)
{
    FillFirstProject();
    const String before = ShellRows(kAllRows);
    const String file = File("long.hdb", "[Product]\r\nVersion=V3.0\r\n[BASIC]\r\nNumber=ZK1\r\nLocation=" +
                                             String(5 << 20, 'x') + "\r\n");
    answers = {IDYES};
    Import(file);
    EXPECT_EQ(boxes, std::vector<String>{"错误：无法导入钻孔！\r\r描述：文件 " + file +
                                         " 已损坏，第 5 行：这一行有 5242889 个字节，比这种文件的任何一行都长"});
    EXPECT_EQ(ShellRows(kAllRows), before);
}

// The sheet is saved in the project's folder, named after what it holds,
// and the person is told which file it is.
TEST_F(BoreholeExchangeTest, TheHydrologicalTestSheetNeedsTheSpreadsheetProgram)
{
    FillFirstProject();
    frmMain->mnuHistogramExportTestClick(nullptr);
    RegisterExcelApplication();
    const String out = dir.File("out");
    ForceDirectories(out);
    SetExcelOutputFolder(out);
    frmMain->mnuHistogramExportTestClick(nullptr);
    UnregisterExcelApplication();
    SetExcelOutputFolder("");
    const String book = frmMain->WorkDir + "/水文试验 ZK1.xlsx";
    EXPECT_EQ(boxes, (std::vector<String>{"错误，当前系统未安装Excel程序！", "操作完成！所有数据均已导出到文件：\r\r" + book}));
    EXPECT_FALSE(FileExists(out + "/Book1.xlsx")) << "left to the spreadsheet program";
    // Title, then the test.
    WriteFileBytes(dir.File("read.py"), "import sys, openpyxl\n"
                                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                        "for row in ws.iter_rows(values_only=True): print(row)\n");
    const std::string cmd = "/usr/bin/python3 " + dir.File("read.py") + " '" + book + "' > " + dir.File("o") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(dir.File("o"));
    EXPECT_EQ(ReadFileBytes(dir.File("o")),
              "('压水试验成果汇总表', None, None, None, None, None, None, None)\n"
              "('ZK1', '312.25', 5, 8, 307.25, 304.25, '2.3', '压水试验')\n");
}

// Shown on a desktop where nothing opens a workbook, the sheet is still
// saved, and the person is told where it lies rather than left waiting.
TEST_F(BoreholeExchangeTest, AHydrologicalSheetNothingOpensIsTold)
{
    FillFirstProject();
    RegisterExcelApplication();
    const char* was = std::getenv("DISPLAY");
    const std::string display = was ? was : "";
    setenv("DISPLAY", ":97", 1);
    std::vector<String> handed;
    TShellOpener before = SetShellOpener([&](const String& Target) {
        handed.push_back(Target);
        return false;
    });
    frmMain->mnuHistogramExportTestClick(nullptr);
    SetShellOpener(before);
    if (was) setenv("DISPLAY", display.c_str(), 1);
    else unsetenv("DISPLAY");
    UnregisterExcelApplication();
    const String book = frmMain->WorkDir + "/水文试验 ZK1.xlsx";
    EXPECT_EQ(handed, std::vector<String>{book});
    EXPECT_EQ(boxes, (std::vector<String>{"操作完成！所有数据均已导出到文件：\r\r" + book,
                                          "错误，无法显示导出的Excel文件！\r\r描述：工作簿已保存为 " + book +
                                              "，但桌面上没有能打开它的程序。"}));
    EXPECT_TRUE(FileExists(book));
}

// File names take what the title holds, less what no file name may hold.
TEST(WorkbookFileName, WhatNoFileNameMayHoldIsReplaced)
{
    EXPECT_EQ(WorkbookFileName("水文试验 ZK1、ZK2"), "水文试验 ZK1、ZK2.xlsx");
    EXPECT_EQ(WorkbookFileName("DT/1:2*动探试验"), "DT_1_2_动探试验.xlsx");
    EXPECT_EQ(WorkbookFileName(" .. "), "工作簿...xlsx");
}

}  // namespace
