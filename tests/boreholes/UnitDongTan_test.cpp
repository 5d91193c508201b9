// The test-hole window driven headless, and the main window's test-hole
// commands, over a project database.
#include "boreholes/UnitDongTan.h"

#include <dirent.h>

#include "boreholes/BoreholeChecks.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/UnitTJDT.h"
#include "platform/db/ClientDataSet.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/ole/Automation.h"
#include "platform/ole/Variant.h"
#include "tests/boreholes/BoreholeProject.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/boreholes/StatisticsRows.h"
#include "tests/platform/cadhost/DxfPython.h"

using testsupport::ProgramDir;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

class DongTanWindowTest : public boretest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ForceDirectories(program + "Support");
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml", "DongTan.xlt"})
            CopyFile(ProgramDir() + "/" + f, program + f, false);
        onForm = [this](const TModalLoopInfo& info) {
            TWinControl* c = TWinControl::FindControl(info.Window);
            if (auto* w = dynamic_cast<TfrmDongTan*>(c)) {
                ++shown;
                if (drive) drive(*w);
            }
            if (auto* t = dynamic_cast<TfrmTJDT*>(c)) statistics.push_back(t->clientDs->GetRecordCount());
            return int(mrCancel);
        };
    }
    // A window over an emptied scratch table, as the add command leaves it.
    std::unique_ptr<TfrmDongTan> NewWindow(const String& Number, const String& Type)
    {
        Exec("Delete * From dbDongtanDataEdit");
        std::unique_ptr<TfrmDongTan> w(new TfrmDongTan(Application, *frmMain->TestHoles));
        w->FormActivate(w.get());
        w->gridZKNumber = Number;
        w->gridKinds = Type;
        return w;
    }
    // Appends a reading with the window's proposed rod length and depth.
    static void Reading(TfrmDongTan& w, int N, double L = 0)
    {
        w.dbTest->Append();
        if (L) w.dbTest->FieldByName("L")->SetAsFloat(L);
        w.dbTest->FieldByName("N")->SetAsInteger(N);
        w.dbTest->Post();
    }
    // A column of the readings grid as its cells show, each text followed by a blank.
    static String GridColumn(TfrmDongTan& w, const char* Field)
    {
        return boretest::EditWindowInput::ColumnText(w.cxGridDBTableViewTest, Field);
    }
    static String Column(TfrmDongTan& w, const char* Field)
    {
        String all;
        for (w.dbTest->First(); !w.dbTest->GetEOF(); w.dbTest->Next())
            all += w.dbTest->FieldByName(Field)->GetAsString() + " ";
        return all;
    }
    std::function<void(TfrmDongTan&)> drive;
    int shown = 0;
    std::vector<int> statistics;   // rows the result window showed, each time
};

TEST_F(DongTanWindowTest, NewReadingsStepByTheHolesTypeAndRepeatTheRodLength)
{
    struct Case {
        int type;
        String depths, lengths;
    } const cases[] = {
        {0, "0.3 0.6 0.9 ", "1.2 1.5 1.5 "},
        {1, "0.3 0.6 0.9 ", "1.2 1.5 1.5 "},
        {2, "0.1 0.2 0.3 ", "1.2 1.5 1.5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto w = NewWindow("DT1", DptTestTypes()[c.type]);
        Reading(*w, 5);
        Reading(*w, 7, 1.5);
        Reading(*w, 9);
        EXPECT_EQ(Column(*w, "Depth"), c.depths);
        EXPECT_EQ(Column(*w, "L"), c.lengths);
    }
    // Heavy to super-heavy: 9 → 5.625, 12 → 6.66, 10 → 5.55, halves to even.
    auto w = NewWindow("DT1", DptTestTypes()[1]);
    for (int n : {9, 12, 10, 4}) Reading(*w, n);
    answers = {IDYES};
    w->tbutConvertClick(nullptr);
    EXPECT_EQ(Column(*w, "N"), "6 7 6 2 ");
}

// Every hole field has a row of its own, both ways: a hole shown puts each
// field in its own row, and the rows give the hole back with its number
// trimmed. Every value differs, so two rows swapped show.
TEST_F(DongTanWindowTest, EachHoleFieldHasARowOfItsOwnBothWays)
{
    TDptHole h;
    h.DTNumber = "DT7";
    h.Altitude = 101.5;
    h.Depth = 2.4;
    h.Scale = "1:200";
    h.TestDate = 45000;
    h.Coordinate = "X = 1 , Y = 2";
    h.Groundwater = 1.75;
    h.TestType = "轻型重力触探（N10）";
    h.FcInfo = "0.3 2.4";
    auto fields = [](const TDptHole& r) {
        return std::tie(r.DTNumber, r.Altitude, r.Depth, r.Scale, r.TestDate, r.Coordinate, r.Groundwater, r.TestType,
                        r.FcInfo);
    };
    auto w = NewWindow("", "");
    w->ShowHole(h);
    EXPECT_EQ(std::tie(w->gridZKNumber, w->gridAltitude, w->gridDepth, w->gridScale, w->gridBeginDate, w->gridLocation,
                       w->gridGroundwater, w->gridKinds, w->gridFcInfo),
              fields(h));
    const TDptHole back = w->Hole();
    EXPECT_EQ(fields(back), fields(h));
    w->gridZKNumber = " DT8 ";
    EXPECT_EQ(w->Hole().DTNumber, "DT8");
}

TEST_F(DongTanWindowTest, SavingStoresTheHoleAndItsReadingsAndEnablesItsCommands)
{
    frmMain->TestHoles->UpdateDptCommands();
    EXPECT_FALSE(frmMain->TestHoles->mnuDongtanEdit.GetEnabled());
    drive = [&](TfrmDongTan& w) {
        w.gridZKNumber = "DT1";
        w.gridDepth = 0.6;
        w.gridFcInfo = "0.3 0.6";
        w.gridGroundwater = 1.5;
        Reading(w, 5);
        Reading(w, 7);
        w.tbutSaveClick(nullptr);
        EXPECT_FALSE(w.GetSaveEnabled());
        // The same number in another case is the same hole: asked once, under its stored spelling.
        w.gridZKNumber = "dt1";
        w.tbutSaveClick(nullptr);
        answers = {IDYES};
        w.gridZKNumber = "dt2";
        Exec("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale) Values (\"DT2\", 1, 1, \"1:100\")");
        w.tbutSaveClick(nullptr);
        w.tbutSaveClick(nullptr);
    };
    frmMain->mnuDongtanAddClick(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes, std::vector<String>{"注意：编号为 DT2 的探孔已存在！\r\r是/否覆盖替换为当前输入的数据！"});
    EXPECT_EQ(ShellRows("select DTNumber, Depth, Groundwater, FcInfo from Dongtan order by DTNumber;"
                        "select * from dbDongtanData order by DTNumber, Depth"),
              "DT1|0.6|1.5|0.3 0.6\nDT2|0.6|1.5|0.3 0.6\n"
              "DT1|1.2|0.3|5||\nDT1|1.2|0.6|7||\nDT2|1.2|0.3|5||\nDT2|1.2|0.6|7||\n");
    EXPECT_TRUE(frmMain->TestHoles->mnuDongtanEdit.GetEnabled());
    EXPECT_TRUE(frmMain->TestHoles->mnuDongtanDel.GetEnabled());
}

TEST_F(DongTanWindowTest, ClosingWithUnsavedReadingsAsksAndWaitsForASaveThatSucceeded)
{
    Exec("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale) Values (\"DT1\", 1, 1, \"1:100\")");
    Reread(*frmMain->TestHoles->dbDongtan);
    std::vector<bool> closes;
    drive = [&](TfrmDongTan& w) {
        Reading(w, 5);
        Shell("ALTER TABLE dbDongtanData RENAME TO dbDongtanDataAside");
        answers = {IDCANCEL, IDYES};
        for (int i = 0; i < 2; ++i) {
            bool canClose = true;
            w.FormCloseQuery(nullptr, canClose);
            closes.push_back(canClose);
        }
        Shell("ALTER TABLE dbDongtanDataAside RENAME TO dbDongtanData");
        answers = {IDNO};
    };
    frmMain->mnuDongtanEditClick(nullptr);
    EXPECT_EQ(closes, (std::vector<bool>{false, false}));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "当前钻孔数据已被修改，要保存吗？");
    EXPECT_EQ(boxes[2].rfind("错误：无法修改钻孔！\r\r描述：", 0), 0u) << boxes[2];
    EXPECT_EQ(boxes[3], "当前钻孔数据已被修改，要保存吗？");
    EXPECT_EQ(ShellRows("select DTNumber, Depth from Dongtan; select count(*) from dbDongtanData"), "DT1|1.0\n0\n");
}

TEST_F(DongTanWindowTest, CorrectionsByTypeAtTheTablesReach)
{
    struct Case {
        int type;
        int n;
        double l;
        String a;
    } const cases[] = {
        {0, 10, 19.5, "0"}, {0, 10, 0.8, "1"}, {0, 41, 5, "0"},
        {1, 4, 5, "1"},     {1, 51, 5, "0"},   {1, 10, 1.5, "1"},
        {2, 30, 15, "1"},   {-1, 30, 15, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        auto w = NewWindow("DT1", c.type < 0 ? String("另一种") : DptTestTypes()[c.type]);
        Reading(*w, c.n, c.l);
        EXPECT_TRUE(w->ApplyDptCorrection());
        EXPECT_EQ(Column(*w, "A"), c.a + " ");
        EXPECT_EQ(Column(*w, "caclN"), (c.a == "0" ? String("0") : std::to_string(c.n)) + " ");
    }
    // A rod of exactly the table's last length with exactly its last column's
    // count is still inside the table: it takes that factor, not 0.
    struct Edge {
        int type;
        int n;
        double l;
        String a, caclN;
    } const edges[] = {
        {0, 40, 19, "0.48", "19.2"},
        {1, 50, 20, "0.36", "18"},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.a);
        auto w = NewWindow("DT1", DptTestTypes()[e.type]);
        Reading(*w, e.n, e.l);
        EXPECT_TRUE(w->ApplyDptCorrection());
        EXPECT_EQ(Column(*w, "A"), e.a + " ");
        EXPECT_EQ(Column(*w, "caclN"), e.caclN + " ");
    }
    // Every window read the one pair of tables made with the first.
    int tables = 0;
    for (int i = 0; i < Application->GetComponentCount(); ++i)
        tables += dynamic_cast<TfrmCorrectionTable*>(Application->GetComponent(i)) != nullptr;
    EXPECT_EQ(tables, 2);
    // A table missing at start fails the pass with its own message naming the file.
    std::remove((program + "Support/ZX.xml").c_str());
    delete frmZXXZB;
    ASSERT_EQ(frmZXXZB, nullptr);
    auto w = NewWindow("DT1", DptTestTypes()[1]);
    Reading(*w, 10, 5);
    EXPECT_FALSE(w->ApplyDptCorrection());
    EXPECT_EQ(boxes, std::vector<String>{"错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" + program +
                                         "Support/ZX.xml"});
}

TEST_F(DongTanWindowTest, StatisticsCountUnsavedReadingsAndShowNothingAfterAFailure)
{
    auto w = NewWindow("DT1", DptTestTypes()[2]);
    w->gridDepth = 0.3;
    w->gridFcInfo = "0.2 0.3";
    struct Step {
        int readings;   // light readings at 0.1 m steps
        std::vector<String> boxes;
        std::vector<int> shownRows;
    } const steps[] = {
        {0, {"当前没有可用于统计的动探数据！"}, {}},
        {1, {"一个动探数据无法参与统计分析！"}, {}},
        {2, {"数据错误\r\r地质分层中的最大深度与触探深度表格中的最大深度不相等！"}, {}},
        {3, {}, {2}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.readings);
        while (w->dbTest->GetRecordCount() < s.readings) Reading(*w, 10);
        boxes.clear();
        statistics.clear();
        w->tbutStatClick(nullptr);
        EXPECT_EQ(boxes, s.boxes);
        EXPECT_EQ(statistics, s.shownRows);
    }
    // The readings have no number yet; all three count, in their layers.
    TClientDataSet& r = *frmTJDT->clientDs;
    r.First();
    EXPECT_EQ(r.FieldByName("cAvg")->GetAsFloat(), 10);
    EXPECT_EQ(r.FieldByName("Std")->GetAsFloat(), 0);
    r.Last();
    EXPECT_EQ(r.FieldByName("R")->GetAsFloat(), 1);   // one reading: Std 0, D 0, R 1
    // A failed pass leaves no old results showing as current.
    w->gridKinds = DptTestTypes()[1];
    Exec("Update dbDongtanDataEdit Set L=5");
    Reread(*w->dbTest);
    std::remove((program + "Support/ZX.xml").c_str());
    delete frmZXXZB;
    MakeCorrectionTables(Application, program, frmMain->dbMd->GridTableViewStyleSheetQuarnel);
    statistics.clear();
    boxes.clear();
    w->tbutStatClick(nullptr);
    EXPECT_EQ(statistics, std::vector<int>{0});
    EXPECT_EQ(boxes, std::vector<String>{"错误：动探修正系数表没有数据，无法进行校正计算！\r\r请检查文件：" + program +
                                         "Support/ZX.xml"});
}

// The workbook is saved in the project's folder under the hole's number, and
// the person is told which file it is: never in the folder the program was
// started from, never over a file without asking.
TEST_F(DongTanWindowTest, TheCurveScriptAndTheWorkbook)
{
    RegisterExcelApplication();
    // Where the spreadsheet program would put a workbook left to it.
    SetExcelOutputFolder(dir.File("out"));
    ForceDirectories(dir.File("out"));
    const String book = frmMain->WorkDir + "/DT1动探试验.xlsx", second = frmMain->WorkDir + "/DT1动探试验 (2).xlsx";
    const String asked = "工程目录中已有文件“DT1动探试验.xlsx”，要替换它吗？\r\r选择“否”将另存为“DT1动探试验 (2).xlsx”。";
    {
        auto w = NewWindow("DT1", DptTestTypes()[2]);
        w->tbutPlotClick(nullptr);
        w->butToExcelClick(nullptr);
        EXPECT_EQ(boxes, (std::vector<String>{"当前没有可以绘制的动探数据！", "当前没有可以导出的动探数据！"}));
        boxes.clear();
        w->gridFcInfo = "0.2 0.3";
        for (int n : {5, 6, 7}) Reading(*w, n);
        w->tbutPlotClick(nullptr);
        w->butToExcelClick(nullptr);
        EXPECT_EQ(boxes, (std::vector<String>{"动探数据文件成果曲线已生成！\r\r请在AutoCAD中运行位于程序目录:" + data +
                                                  "\r\r下的脚本程序：动探曲线脚本.scr",
                                              "操作完成！所有数据均已导出到文件：\r\r" + book}));
        EXPECT_EQ(ReadFileBytes(data + "动探曲线脚本.scr").rfind("New\r\n", 0), 0u);
        ASSERT_TRUE(FileExists(book));

        // Again: the file there is kept unless the person says to replace it.
        struct Case {
            int answer;
            std::vector<String> boxes;
        } const cases[] = {
            {IDCANCEL, {asked}},
            {IDNO, {asked, "操作完成！所有数据均已导出到文件：\r\r" + second}},
            {IDYES, {asked, "操作完成！所有数据均已导出到文件：\r\r" + book}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.answer);
            boxes.clear();
            DeleteFile(second);
            WriteFileBytes(book, "the person's own file");
            answers = {c.answer};
            w->butToExcelClick(nullptr);
            EXPECT_EQ(boxes, c.boxes);
            EXPECT_EQ(ReadFileBytes(book) == "the person's own file", c.answer != IDYES);
            EXPECT_EQ(FileExists(second), c.answer == IDNO);
        }
        EXPECT_EQ(ReadFileBytes(book).substr(0, 2), "PK") << "replaced by the workbook";
    }
    UnregisterExcelApplication();
    SetExcelOutputFolder("");
    // Nothing was left to the spreadsheet program to save elsewhere.
    if (DIR* d = opendir(dir.File("out").c_str())) {
        while (dirent* e = readdir(d)) EXPECT_EQ(String(e->d_name).find(".xlsx"), String::npos) << e->d_name;
        closedir(d);
    }
    WriteFileBytes(dir.File("read.py"), "import sys, openpyxl\n"
                                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                        "print(ws['A1'].value, ws['C4'].value, ws['H6'].value, ws['I4'].value)\n"
                                        "print(sorted(str(m) for m in ws.merged_cells.ranges))\n");
    const std::string cmd = "/usr/bin/python3 " + dir.File("read.py") + " '" + book + "' > " + dir.File("o") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(dir.File("o"));
    EXPECT_EQ(ReadFileBytes(dir.File("o")),
              "DT1轻型重力触探（N10）试验成果表 1.2 7 =ROUND(AVERAGE(H4:H5),2)\n"
              "['A1:L1', 'A2:A3', 'A9:L9', 'B2:B3', 'B4:B5', 'C2:C3', 'C4:C6', 'D2:E2', 'F2:F3', 'G2:G3', 'H2:H3', 'I2:L2', "
              "'I4:I5', 'J4:J5', 'K4:K5', 'L4:L5']\n");
}

// A heavy hole of N 30, 40 and 52 at a 4 m rod: 52 is beyond the table. It
// keeps A 0 and caclN 0 as stored, its corrected count shows marked in the
// readings grid and in the workbook, and the statistics and the workbook's
// formulas are those of 30 and 40. The second layer holds such readings
// only: its number and limits, no values, no formulas.
TEST_F(DongTanWindowTest, ReadingsBeyondTheTableAreMarkedAndLeftOutOfTheStatistics)
{
    auto w = NewWindow("DT1", DptTestTypes()[1]);
    w->gridDepth = 1.5;
    w->gridFcInfo = "0.9 1.5";
    Reading(*w, 30, 4);
    for (int n : {40, 52, 55, 60}) Reading(*w, n);
    // Not corrected yet: no factor, no mark.
    EXPECT_EQ(GridColumn(*w, "caclN"), "     ");
    w->tbutStatClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ShellRows("select Depth, N, A, caclN from dbDongtanDataEdit order by Depth"),
              "0.3|30|0.89|26.7\n0.6|40|0.86|34.4\n0.9|52|0.0|0.0\n1.2|55|0.0|0.0\n1.5|60|0.0|0.0\n");
    EXPECT_EQ(GridColumn(*w, "A"), "0.890 0.860 0.000 0.000 0.000 ");
    EXPECT_EQ(GridColumn(*w, "caclN"), "26.7 34.4 0.0* 0.0* 0.0* ");
    // Mean 30.55, deviation 7.7 / √2 = 5.445, D 0.178, R 1 - (1.704 / √2 + 4.678 / 4) × 0.178.
    EXPECT_EQ(boretest::StatisticsRows(*frmTJDT),
              (std::vector<String>{"1|0.00|0.90|30.00|26.70|40.00|34.40||30.55|5.445|0.178|0.577",
                                   "2|0.90|1.50" + String(9, '|')}));

    RegisterExcelApplication();
    {
        Variant xl = CreateOleObject("Excel.Application");
        Variant book = xl.Get("Workbooks").Call("Add", {Variant(program + "DongTan.xlt")});
        FillDptWorkbook(book.Get("ActiveSheet"), w->Hole(), w->Readings(), SplitOnBlanks(w->gridFcInfo));
        book.Call("SaveAs", {Variant(dir.File("DT1.xlsx"))});
    }
    UnregisterExcelApplication();
    const auto read = dxftest::RunPython(dir, R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for a in ['F6','G6','H5','H6','H8','I4','J4','K4','L4','I7','J7','K7','L7','A11']:
    c = ws[a]; print(a, repr(c.value), c.number_format)
print(sorted(str(m) for m in ws.merged_cells.ranges if 4 <= m.min_row <= 8))
)",
                                         dir.File("DT1.xlsx"));
    EXPECT_EQ(read, (std::vector<std::string>{
                        "F6 52 0",
                        "G6 0 0.000",
                        "H5 34.4 0.0",
                        "H6 0 0.0\"*\"",
                        "H8 0 0.0\"*\"",
                        "I4 '=ROUND(AVERAGE(H4:H5),2)' 0.00",
                        "J4 '=ROUND(MIN(H4:H5),2)\\n&\" ～ \"&\\nROUND(MAX(H4:H5),2)' General",
                        "K4 '=ROUND(STDEV(H4:H5),3)' 0.000",
                        "L4 '=ROUND(K4/I4,3)' 0.000",
                        "I7 None 0.00",
                        "J7 None General",
                        "K7 None 0.000",
                        "L7 None 0.000",
                        "A11 '备注：按GB50021-2001杆长计算较正系数，带*为异常值，未参加统计。' General",
                        "['B4:B6', 'B7:B8', 'C4:C8', 'I4:I6', 'I7:I8', 'J4:J6', 'J7:J8', 'K4:K6', 'K7:K8', 'L4:L6', 'L7:L8']",
                    }));
}

// A super-heavy reading on a rod of exactly the table's last length, 19 m,
// is corrected from the table's last row and counts; half a metre more is
// beyond it.
TEST_F(DongTanWindowTest, ASuperHeavyReadingAtTheTablesLastLengthIsCorrectedFromIt)
{
    auto w = NewWindow("DT1", DptTestTypes()[0]);
    w->gridDepth = 0.6;
    w->gridFcInfo = "0.6";
    Reading(*w, 40, 19);
    Reading(*w, 10, 19.5);
    w->tbutStatClick(nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GridColumn(*w, "A"), "0.480 0.000 ");
    EXPECT_EQ(GridColumn(*w, "caclN"), "19.2 0.0* ");
    EXPECT_EQ(boretest::StatisticsRows(*frmTJDT),
              std::vector<String>{"1|0.00|0.60|40.00|19.20|40.00|19.20||19.20|0.000|0.000|1.000"});
}

TEST_F(DongTanWindowTest, DeletingAHoleAsksAndTakesItsReadingsAlongInOneTransaction)
{
    for (const char* n : {"DT1", "DT2"}) {
        Exec(String("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale) Values (\"") + n + "\", 1, 1, \"1:100\")");
        Exec(String("Insert Into dbDongtanData (DTNumber, L, Depth, N) Values (\"") + n + "\", 1, 0.3, 5)");
    }
    Reread(*frmMain->TestHoles->dbDongtan);
    const String both = ShellRows("select DTNumber from Dongtan; select DTNumber from dbDongtanData");
    answers = {IDNO};
    frmMain->mnuDongtanDelClick(nullptr);
    EXPECT_EQ(ShellRows("select DTNumber from Dongtan; select DTNumber from dbDongtanData"), both);
    // The readings cannot be deleted: the hole stays too.
    Shell("ALTER TABLE dbDongtanData RENAME TO dbDongtanDataAside");
    answers = {IDYES};
    frmMain->mnuDongtanDelClick(nullptr);
    Shell("ALTER TABLE dbDongtanDataAside RENAME TO dbDongtanData");
    EXPECT_EQ(ShellRows("select DTNumber from Dongtan; select DTNumber from dbDongtanData"), both);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "请确定要删除该动探孔\r\r数据删除后将不可恢复，是/否继续？");
    EXPECT_EQ(boxes[2].rfind("错误：无法删除探孔！\r\r描述：", 0), 0u) << boxes[2];
    answers = {IDYES};
    frmMain->TestHoles->dbDongtan->First();
    frmMain->mnuDongtanDelClick(nullptr);
    EXPECT_EQ(ShellRows("select DTNumber from Dongtan; select DTNumber from dbDongtanData"), "DT2\nDT2\n");
    answers = {IDYES};
    frmMain->mnuDongtanClearClick(nullptr);
    EXPECT_EQ(ShellRows("select count(*) from Dongtan; select count(*) from dbDongtanData"), "0\n0\n");
    EXPECT_FALSE(frmMain->TestHoles->mnuDongtanClear.GetEnabled());
}

TEST_F(DongTanWindowTest, TheViewsSwitchMenusAndKeepTheCurrentRow)
{
    AddBorehole("ZK1");
    AddBorehole("ZK2");
    frmMain->dbMd->dbBasic->Last();
    ASSERT_EQ(frmMain->dbMd->dbBasic->FieldByName("ZKNumber")->GetAsString(), "ZK2");
    frmMain->mnuViewHistogramClick(nullptr);
    EXPECT_EQ(frmMain->dbMd->dbBasic->FieldByName("ZKNumber")->GetAsString(), "ZK2");
    frmMain->mnuViewHistogramClick(nullptr);
    EXPECT_EQ(frmMain->dbMd->dbBasic->FieldByName("ZKNumber")->GetAsString(), "ZK2");
    EXPECT_EQ(frmMain->ActiveView, 1);
    EXPECT_TRUE(frmMain->Boreholes->bgHistogram.GetVisible());
    EXPECT_TRUE(frmMain->Boreholes->mnuHistogram.GetEnabled());
    frmMain->mnuViewDongtanClick(nullptr);
    EXPECT_EQ(frmMain->ActiveView, 2);
    EXPECT_FALSE(frmMain->mnuSection.GetEnabled());
    EXPECT_FALSE(frmMain->mnuData.GetEnabled());
    EXPECT_FALSE(frmMain->Boreholes->mnuHistogram.GetEnabled());
    EXPECT_TRUE(frmMain->TestHoles->bgDongTan.GetVisible());
    frmMain->mnuViewSectionClick(nullptr);
    EXPECT_TRUE(frmMain->mnuSection.GetEnabled());
    EXPECT_TRUE(frmMain->mnuData.GetEnabled());
    EXPECT_FALSE(frmMain->TestHoles->mnuDongTan.GetEnabled());
    EXPECT_FALSE(frmMain->TestHoles->bgDongTan.GetVisible());
}

}  // namespace
