// The test-hole window as a person uses it: opened through the main
// window's command, its rows and readings typed, its tool bar clicked, read
// back by the sqlite3 shell and from the chart and the statistics window.
#include "boreholes/UnitDongTan.h"

#include "app/Shared.h"
#include "boreholes/UnitTJDT.h"
#include "platform/controls/Chart.h"
#include "platform/db/ClientDataSet.h"
#include "tests/boreholes/BoreholeProject.h"
#include "tests/boreholes/EditWindowInput.h"
#include "tests/boreholes/GridFooter.h"
#include "tests/boreholes/StatisticsRows.h"
#include "tests/support/FullRepaint.h"
#include "ui/extra/skin/suiPanel.h"

using testsupport::ProgramDir;

namespace {

class DptWindowTest : public boretest::ProjectTest, protected boretest::EditWindowInput {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ForceDirectories(program + "Support");
        for (const char* f : {"Support/CZX.xml", "Support/ZX.xml"})
            CopyFile(ProgramDir() + "/" + f, program + f, false);
        onForm = [this](const TModalLoopInfo& info) {
            TWinControl* c = TWinControl::FindControl(info.Window);
            if (auto* w = dynamic_cast<TfrmDongTan*>(c)) {
                ++shown;
                window = w;
                if (drive) drive(*w);
                window = nullptr;
                // Input the test queued is for the window's own loop.
                if (runLoop) return 0;
            }
            if (auto* t = dynamic_cast<TfrmTJDT*>(c)) results.push_back(boretest::StatisticsRows(*t));
            return int(mrCancel);
        };
    }
    void TypeRow(const String& Name, const String& Text) { EditWindowInput::TypeRow(window->cxVerticalGrid1, Name, Text); }
    void ClickRow(const String& Name) { EditWindowInput::ClickRow(window->cxVerticalGrid1, Name); }
    // Readings typed into the grid: Insert starts the first, Down the next;
    // an empty rod length keeps the one proposed.
    static void Readings(TfrmDongTan& w, const std::vector<std::pair<String, String>>& Rows)
    {
        TcxGrid* grid = w.cxGridTest;
        ClickAt(grid, TPoint{grid->GetWidth() / 2, grid->GetHeight() / 2});
        Key(VK_INSERT);
        for (size_t i = 0; i < Rows.size(); ++i) {
            if (i) Key(VK_DOWN);
            for (int column : {0, 2}) {
                const String& text = column == 0 ? Rows[i].first : Rows[i].second;
                if (text.empty()) continue;
                w.cxGridDBTableViewTest->GetColumn(column)->SetFocused(true);
                Type(text);
                Key(VK_RETURN);
            }
        }
        // The last reading posted.
        Key(VK_DOWN);
        Key(VK_ESCAPE);
    }
    static String Column(TfrmDongTan& w, const char* Field) { return ColumnText(w.cxGridDBTableViewTest, Field); }
    String Points(TLineSeries* S)
    {
        String all;
        for (const TLineSeries::TPointValue& p : S->Points()) all += FloatToStr(p.X) + ":" + FloatToStr(p.Y) + " ";
        return all;
    }

    TfrmDongTan* window = nullptr;
    std::function<void(TfrmDongTan&)> drive;
    int shown = 0;
    bool runLoop = false;
    std::vector<std::vector<String>> results;
};

TEST_F(DptWindowTest, TheWindowsControls)
{
    drive = [&](TfrmDongTan& w) {
        EXPECT_EQ(w.GetCaption(), "动力触探孔数据");
        EXPECT_EQ(w.GetWidth(), 816);
        EXPECT_EQ(w.GetHeight(), 578);
        String bar;
        for (TToolButton* b : {w.tbutSave, w.tbutCacl, w.tbutStat, w.tbutPlot, w.butToExcel, w.tbutClear, w.tbutConvert,
                               w.ToolButton3})
            bar += b->Hint + "|";
        EXPECT_EQ(bar, "保存数据|校正计算试验数据|统计分析试验数据|开始生成CAD制图脚本|导出数据到Excel文件|清除所有试验数据|"
                       "重型转换为超重型|放弃修改并退出|");
        // Left to right in that order.
        EXPECT_LT(w.tbutSave->GetLeft(), w.tbutCacl->GetLeft());
        EXPECT_LT(w.tbutConvert->GetLeft(), w.ToolButton3->GetLeft());
        EXPECT_TRUE(w.tbutSave->GetEnabled());
        EXPECT_EQ(w.suiPanel1->GetCaption(), "探孔基本数据");
        EXPECT_EQ(RowsText(w.cxVerticalGrid1, {"gridBeginDate"}), "必填信息|探孔编号=|孔口高程=300|探孔深度=0|触探类型=超重型重力触探（N120）|绘图比例=1:100|"
                        "选填信息|试验日期=2006-04-07|探孔位置=|地下水位=0|分层信息=|");
        EXPECT_EQ(Captions(w.cxGridDBTableViewTest), "探杆长度（米）|触探深度（米）|锤击数（N）|修正系数|校正阵击数（N'）|");
        EXPECT_EQ(w.Chart->SeriesCount(), 2);
        EXPECT_EQ(w.SeriesN->SeriesColor, clRed);
        EXPECT_EQ(w.SeriesCaclN->SeriesColor, clBlue);
    };
    frmMain->mnuDongtanAddClick(nullptr);
    EXPECT_EQ(shown, 1);
}

TEST_F(DptWindowTest, AHoleTypedConvertedCorrectedSummarisedAndSaved)
{
    answers = {IDYES};
    drive = [&](TfrmDongTan& w) {
        TypeRow("gridZKNumber", "DT9");
        TypeRow("gridDepth", "0.9");
        TypeRow("gridFcInfo", "0.3 0.9");
        EXPECT_EQ(w.gridZKNumber, "DT9");
        EXPECT_EQ(w.gridDepth, 0.9);
        EXPECT_EQ(w.gridFcInfo, "0.3 0.9");
        // A 2 m rod typed once is repeated; the depth steps by 0.3 m.
        Readings(w, {{"2", "12"}, {"", "8"}, {"", "10"}});
        EXPECT_EQ(Column(w, "Depth"), "0.30 0.60 0.90 ");
        EXPECT_EQ(Column(w, "L"), "2.00 2.00 2.00 ");
        ClickButton(w.tbutSave);
        EXPECT_FALSE(w.tbutSave->GetEnabled());
        // Heavy to super-heavy: 12 → 6.66, 8 → 5.0, 10 → 5.55.
        ClickButton(w.tbutConvert);
        EXPECT_EQ(Column(w, "N"), "7 5 6 ");
        EXPECT_TRUE(w.tbutSave->GetEnabled());
        // At 2 m the factors are the table's row: N 7 0.90, N 5 0.91, N 6
        // halfway between them 0.905.
        ClickButton(w.tbutCacl);
        EXPECT_EQ(Column(w, "A"), "0.900 0.910 0.905 ");
        EXPECT_EQ(Points(w.SeriesN), "0.3:7 0.6:5 0.9:6 ");
        EXPECT_EQ(Points(w.SeriesCaclN), "0.3:6.3 0.6:4.55 0.9:5.43 ");
        ClickButton(w.tbutStat);
        ClickButton(w.tbutSave);
        // The curve of N and corrected N, written as the drawing program's script.
        ClickButton(w.tbutPlot);
    };
    frmMain->mnuDongtanAddClick(nullptr);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(boxes, (std::vector<String>{"是否需要将重型动力触探数据转换为超重型动力触探数据！\r\r准备将锤击数按55.5%~62.5%进行折减",
                                          "动探数据文件成果曲线已生成！\r\r请在AutoCAD中运行位于程序目录:" + ScriptFolder() +
                                              "\r\r下的脚本程序：动探曲线脚本.scr"}));
    EXPECT_EQ(testsupport::ReadFileBytes(ScriptFolder() + "动探曲线脚本.scr").rfind("New\r\n", 0), 0u);
    // Layer 1 holds the reading at 0.3 m alone: deviation 0, D 0, R 1.
    // Layer 2: caclN 4.55 and 5.43, mean 4.99, deviation 0.88 / √2 = 0.622,
    // D = 0.622 / 4.99 = 0.125, R = 1 - (1.704 / √2 + 4.678 / 4) × 0.1247 = 0.704.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::vector<String>{"1|0.00|0.30|7.00|6.30|7.00|6.30||6.30|0.000|0.000|1.000",
                                               "2|0.30|0.90|5.00|4.55|6.00|5.43||4.99|0.622|0.125|0.704"}));
    EXPECT_EQ(ShellRows("select DTNumber, Depth, Scale, TestType, FcInfo from Dongtan;"
                        "select DTNumber, L, Depth, N, A, caclN from dbDongtanData order by Depth"),
              "DT9|0.9|1:100|超重型重力触探（N120）|0.3 0.9\n"
              "DT9|2.0|0.3|7|0.9|6.3\nDT9|2.0|0.6|5|0.91|4.55\nDT9|2.0|0.9|6|0.905|5.43\n");
}

TEST_F(DptWindowTest, ALightHoleStepsByATenthAndClosingUnsavedAsksFirst)
{
    answers = {IDNO};
    drive = [&](TfrmDongTan& w) {
        TypeRow("gridZKNumber", "QT1");
        // The type taken from its list: a click edits, the next opens the
        // list, Down twice to the light type, Enter takes it, Enter stores it.
        ClickRow("gridKinds");
        ClickRow("gridKinds");
        Key(VK_DOWN);
        Key(VK_DOWN);
        Key(VK_RETURN);
        Key(VK_RETURN);
        EXPECT_EQ(w.gridKinds, "轻型重力触探（N10）");
        Readings(w, {{"", "3"}, {"", "4"}, {"", "5"}});
        EXPECT_EQ(Column(w, "Depth"), "0.10 0.20 0.30 ");
        EXPECT_EQ(Column(w, "L"), "1.20 1.20 1.20 ");
        // Closing with unsaved readings asks; No lets it go unsaved.
        // The window's own loop takes the click.
        const TPoint p = w.ToolButton3->ClientToScreen(TPoint{10, 10});
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        runLoop = true;
    };
    frmMain->mnuDongtanAddClick(nullptr);
    EXPECT_EQ(boxes, std::vector<String>{"当前钻孔数据已被修改，要保存吗？"});
    EXPECT_EQ(ShellRows("select count(*) from Dongtan; select Depth, N from dbDongtanDataEdit order by Depth"),
              "0\n0.1|3\n0.2|4\n0.3|5\n");
}

// The chart follows the readings as a person types them: while a reading
// is typed the saved ones stay drawn, and a save leaves them all drawn, the
// grid's new row still open or not.
TEST_F(DptWindowTest, TheChartShowsTheReadingsWhileOneIsTypedAndAfterASave)
{
    drive = [&](TfrmDongTan& w) {
        TypeRow("gridZKNumber", "DT7");
        TcxGrid* grid = w.cxGridTest;
        ClickAt(grid, TPoint{grid->GetWidth() / 2, grid->GetHeight() / 2});
        Key(VK_INSERT);
        w.cxGridDBTableViewTest->GetColumn(0)->SetFocused(true);
        Type("2");
        Key(VK_RETURN);
        w.cxGridDBTableViewTest->GetColumn(2)->SetFocused(true);
        Type("12");
        Key(VK_RETURN);
        Key(VK_DOWN);
        EXPECT_EQ(Points(w.SeriesN), "0.3:12 ");
        // A second reading being typed: the first stays on the chart.
        w.cxGridDBTableViewTest->GetColumn(2)->SetFocused(true);
        Type("8");
        Key(VK_RETURN);
        EXPECT_EQ(Points(w.SeriesN), "0.3:12 ");
        // Down posts it and opens the next new row.
        Key(VK_DOWN);
        EXPECT_EQ(Points(w.SeriesN), "0.3:12 0.6:8 ");
        // Saved with that new row open.
        ClickButton(w.tbutSave);
        EXPECT_FALSE(w.tbutSave->GetEnabled());
        EXPECT_EQ(Points(w.SeriesN), "0.3:12 0.6:8 ");
        // One more reading after the save, saved in the middle of typing it.
        ClickAt(grid, TPoint{grid->GetWidth() / 2, grid->GetHeight() / 2});
        Key(VK_INSERT);
        w.cxGridDBTableViewTest->GetColumn(2)->SetFocused(true);
        Type("10");
        EXPECT_EQ(Points(w.SeriesN), "0.3:12 0.6:8 ");
        ClickButton(w.tbutSave);
        EXPECT_EQ(Points(w.SeriesN), "0.3:12 0.6:8 0.9:10 ");
    };
    frmMain->mnuDongtanAddClick(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ShellRows("select Depth, N from dbDongtanData order by Depth"), "0.3|12\n0.6|8\n0.9|10\n");
}

// The screen after each step of typing a hole, by mouse and by keys, is
// what a full repaint of the same state shows: no focus mark left behind on
// the basic data or the readings after the focus went to the other.
TEST_F(DptWindowTest, EachStepShowsWhatAFullRepaintShows)
{
    drive = [&](TfrmDongTan& w) {
        const HWND top = w.GetHandle();
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, "opened"));
        ClickRow("gridZKNumber");
        Type("DT3");
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, "number typed"));
        TcxGrid* grid = w.cxGridTest;
        ClickAt(grid, TPoint{grid->GetWidth() / 2, grid->GetHeight() / 2});
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, "readings clicked"));
        Key(VK_INSERT);
        Type("2");
        Key(VK_RETURN);
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, "reading typed"));
        for (int i = 0; i < 6; ++i) {
            Key(VK_TAB);
            EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, ("tab " + std::to_string(i)).c_str()));
        }
        ClickRow("gridDepth");
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, "depth clicked"));
        Key(VK_ESCAPE);
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(top, "escape"));
    };
    frmMain->mnuDongtanAddClick(nullptr);
    EXPECT_EQ(shown, 1);
}

// The readings' footer at the window's own size: the sum of the depths and
// the count of the readings read whole, for a short hole and a deep one.
TEST_F(DptWindowTest, TheReadingsFooterIsReadWhole)
{
    struct Case {
        int readings;
        const char* footer;
    };
    for (const Case& c : {Case{15, "36.00|总数:15|"}, Case{150, "3397.50|总数:150|"}}) {
        SCOPED_TRACE(c.readings);
        Exec("Delete From Dongtan");
        Exec("Delete From dbDongtanData");
        Exec("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale) Values (\"DT1\", 200, 4.5, \"1:100\")");
        for (int i = 1; i <= c.readings; ++i)
            Exec("Insert Into dbDongtanData (DTNumber, L, Depth, N) Values (\"DT1\", 2, " + FloatToStr(0.3 * i) + ", 5)");
        frmMain->TestHoles->dbDongtan->Close();
        frmMain->TestHoles->dbDongtan->Open();
        String read;
        drive = [&](TfrmDongTan& w) {
            ASSERT_EQ(w.GetWidth(), 816);
            ASSERT_EQ(w.GetHeight(), 578);
            read = boretest::FooterAsRead(w.cxGridDBTableViewTest);
        };
        frmMain->mnuDongtanEditClick(nullptr);
        EXPECT_EQ(read, c.footer);
    }
}

}  // namespace
