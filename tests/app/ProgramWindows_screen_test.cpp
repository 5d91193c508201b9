// The program's windows on a real screen under a window manager: the main
// window with a project open, 200 points in its grid and preview chart, and
// each dialog open over it in turn, opened by its command. Each window's
// client area on the screen is what its headless surface holds (the main
// window's before a dialog covers part of it).
#include "app/MainDialogs.h"
#include "platform/controls/Chart.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Paint.h"
#include "tests/app/SqliteShell.h"
#include "tests/app/WindowsFixture.h"
#include "ui/data/cxDBData.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableController.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class ProgramScreen : public apptest::WindowsFixture {
protected:
    void SetUp() override
    {
        // The windows show on the server only when made after it started.
        // Room for the largest dialog beside the main window.
        testsupport::XServer::Options options;
        options.WindowManager = true;
        options.Width = 1280;
        options.Height = 900;
        String error;
        ASSERT_TRUE(screen.Start(&error, options)) << error;
        WindowsFixture::SetUp();
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        screen.Stop();
    }
    // The main window, out of its maximised state, with 200 points in its
    // grid and preview, as the screen shows it.
    void MainWithPoints()
    {
        OpenProject("甲");
        // Within the server's screen, so that the whole client area can be read back.
        frmMain->SetWindowState(wsNormal);
        frmMain->SetBounds(0, 0, 780, 560);
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 200; ++i) points.push_back({i * 2.5, 100 + 20 * std::sin(i / 15.0)});
        Points(points);
        frmMain->chkPreviewSection->SetFocus();
        Key(VK_SPACE);
        ASSERT_TRUE(frmMain->suiPanelPlot->GetVisible());
        ASSERT_EQ(frmMain->DBChart1->Series(0)->Points().size(), 200u);
        ASSERT_EQ(frmMain->cxGrid1DBTableView1->GetDataController()->GetRecordCount(), 200);
        ASSERT_FALSE(screen.WindowIdOf(" - 甲$").empty());
    }

    x11test::ScreenSession screen;
};

TEST_F(ProgramScreen, TheMainWindowAndADialogShowWhatTheirSurfacesHold)
{
    MainWithPoints();
    const HWND main = frmMain->GetHandle();
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);

    bool compared = false;
    onWindow = [&](const TModalLoopInfo& info) {
        ASSERT_EQ(info.Caption, "输入剖面名称及编号");
        ASSERT_FALSE(screen.WindowIdOf("^输入剖面名称及编号$").empty());
        UpdateWindow(info.Window);
        // The dialog stands over the main window, which the screen shows beneath it only in part.
        EXPECT_EQ(screen.PixelsDifferingFromSurface(info.Window), 0);
        compared = true;
        Press(VK_ESCAPE);
    };
    CtrlKey('S');
    EXPECT_TRUE(compared);
    EXPECT_FALSE(windows->frmInputSectionName->GetVisible());
}

// Each dialog, opened by its menu command over the main window, shows on the
// screen what its surface holds; Alt+F4 closes it.
TEST_F(ProgramScreen, EveryDialogOverTheMainWindowShowsWhatItsSurfaceHolds)
{
    MainWithPoints();
    frmMain->tableData->First();
    windows->RealChooser = true;
    struct Dialog {
        int menu;           // the menu's letter
        const char* keys;   // then the item's: two items of 数据 carry I, so I steps to the second and Enter runs it
        const char* caption;
    };
    const Dialog dialogs[] = {
        {'F', "C", "请先选择工程项目"},
        {'S', "M", "剖面数据管理"},
        {'S', "H", "输入断面数据（平距高程模式）"},
        {'S', "I", "导入外剖测量数据文件"},
        {'D', "C", "添加陡崖或陡坎"},
        {'D', "II\r", "输入已知平距高程的地形点"},
        {'O', "G", "取点设置"},
        {'O', "E", "数据导出设置"},
        {'O', "S", "剖面绘图向导"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.caption);
        bool compared = false;
        onWindow = [&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Caption, d.caption);
            ASSERT_FALSE(screen.WindowIdOf(std::string("^") + d.caption + "$").empty());
            UpdateWindow(info.Window);
            EXPECT_EQ(screen.PixelsDifferingFromSurface(info.Window), 0);
            compared = true;
            AltKey(VK_F4);
        };
        AltKey(d.menu);
        for (const char* k = d.keys; *k; ++k) Press(*k == '\r' ? VK_RETURN : *k);
        ProcessPendingMessages();
        EXPECT_TRUE(compared);
        onWindow = nullptr;
        boxes.clear();
        ProcessPendingMessages();
    }
    // The project and its points are still there, as the screen shows them.
    EXPECT_EQ(frmMain->cxGrid1DBTableView1->GetDataController()->GetRecordCount(), 200);
    const HWND main = frmMain->GetHandle();
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);
}

// What a person types and pastes on the desktop reaches the point grid and
// the dialogs' edits: Chinese from the clipboard another program owns (Ctrl+V
// into a cell that is not being edited, and into one that is), and Chinese
// typed by keys of their own, as a Chinese keyboard map gives them.
TEST_F(ProgramScreen, ChineseTypedAndPastedReachesTheGridAndTheEdits)
{
    OpenProject("甲");
    frmMain->SetWindowState(wsNormal);
    frmMain->SetBounds(0, 0, 1200, 800);
    Points({{0, 100}, {10, 101}, {20, 102}, {30, 103}});
    const HWND main = frmMain->GetHandle();
    const std::string id = screen.WindowIdOf(" - 甲$");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(screen.Placed(id, main));
    screen.Run({"xdotool", "windowactivate", "--sync", id});
    // 山脊: keys of their own.
    screen.Server().BindKeySyms({0x1005C71, 0x100810A});
    screen.Server().Start({"xclip", "-quiet", "-i", "-selection", "clipboard"}, "陡坎边");
    ASSERT_TRUE(screen.Until([] {
        String t;
        return GetClipboardText(&t) && t == "陡坎边";
    }));
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    auto* layout = static_cast<TcxCustomGridTableViewInfo*>(view->GetViewInfo());
    // A click in the row's remark cell.
    auto clickMemo = [&](int Row) {
        const TRect r =
            layout->GetRecordsViewInfo()->GetItem(Row)->GetCellViewInfoByItem(frmMain->PointGridColumn("Memo"))->Bounds;
        const TPoint p = view->GetSite()->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        screen.ClickAt(POINT{p.x, p.y});
    };
    const String database = frmMain->WorkDir + "/LorvaneData.mdb";
    struct Case {
        const char* what;
        int row;
        std::vector<std::string> keys;
        const char* memo;
    };
    const Case cases[] = {
        {"pasted into a cell not being edited", 1, {"ctrl+v", "Down"}, "陡坎边"},
        {"pasted after a typed letter", 2, {"a", "ctrl+v", "Down"}, "a陡坎边"},
        {"typed", 3, {"U5C71", "U810A", "Down"}, "山脊"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clickMemo(c.row);
        // Keys sent before the click has moved the focus would go to the
        // cell that had it.
        ASSERT_TRUE(screen.Until(
            [&] { return view->GetTableController()->GetFocusedItem() == frmMain->PointGridColumn("Memo"); }));
        screen.Keys(c.keys);
        EXPECT_TRUE(screen.Until([&] {
            return apptest::Shell(database, "SELECT Memo FROM GetPoint WHERE ID = " + IntToStr(c.row + 1)) ==
                   std::string(c.memo) + "\n";
        })) << apptest::Shell(database, "SELECT Memo FROM GetPoint WHERE ID = " + IntToStr(c.row + 1));
    }

    // The section-name dialog's edits: a name pasted and typed, a number typed.
    String name, number;
    onWindow = [&](const TModalLoopInfo& info) {
        const std::string dialog = screen.WindowIdOf("^输入剖面名称及编号$");
        ASSERT_FALSE(dialog.empty());
        screen.Run({"xdotool", "windowactivate", "--sync", dialog});
        screen.Keys({"ctrl+a", "ctrl+v", "U5C71", "U810A", "Tab", "ctrl+a", "1", "minus", "1", "Return"});
        screen.Until([&] { return !IsWindowVisible(info.Window); });
    };
    CtrlKey('S');
    onWindow = nullptr;
    EXPECT_EQ(apptest::Shell(database, "SELECT SectionName, SectionNumber FROM SectionLine"), "陡坎边山脊|1-1\n");
}

// A box raised by a dialog that another dialog opened stays above the window
// it answers: the window manager is told that the box is transient for the
// new-project window, and that window for the chooser, not both for the main
// window (which would let the box go beneath the dialog it speaks of).
TEST_F(ProgramScreen, ABoxOverADialogIsTransientForThatDialog)
{
    OpenProject("甲");
    windows->RealChooser = true;
    auto owner = [&](const std::string& Id) {
        ::Window w = 0;
        return Id.empty() || !XGetTransientForHint(screen.Look(), std::stoul(Id), &w) ? std::string("none")
                                                                                      : std::to_string(w);
    };
    std::string chooser, workInfo, workInfoOwner, boxOwner;
    onWindow = [&](const TModalLoopInfo& info) {
        if (info.Caption == "请先选择工程项目") {
            chooser = screen.WindowIdOf("^请先选择工程项目$");
            AltKey('N');
        } else if (info.Caption == "确定工程信息") {
            workInfo = screen.WindowIdOf("^确定工程信息$");
            workInfoOwner = owner(workInfo);
            TypeOver("甲");
            Press(VK_RETURN);
        }
    };
    onBox = [&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Text, "工程项目已存在，请重新输入新的项目名称");
        boxOwner = owner(screen.WindowIdOf("^提示$"));
        // The person gives up: Esc closes the new-project window, Alt+F4 the chooser.
        Then([] { Press(VK_ESCAPE); });
        Then([] { AltKey(VK_F4); });
    };
    Choose('F', 'C');
    onWindow = onBox = nullptr;
    ASSERT_FALSE(chooser.empty());
    ASSERT_FALSE(workInfo.empty());
    EXPECT_EQ(workInfoOwner, chooser);
    EXPECT_EQ(boxOwner, workInfo);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(frmMain->WorkDir, data + "Data/甲");
}

}  // namespace
