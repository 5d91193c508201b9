// The program's windows driven as a person drives them: the main window's
// menus, keys and texts, the simple dialogs, the progress and about windows.
#include <unistd.h>

#include "app/MainDialogs.h"
#include "app/ProgramStart.h"
#include "ui/startup/UserInterface.h"
#include "app/ProgramWindows.h"
#include "app/ProjectDialogs.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Chart.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/shell/ShellOpen.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "section/PointProcessing.h"
#include "tests/app/AppFixture.h"
#include "tests/app/WindowsFixture.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/extra/shell/cxShellListView.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarViewInfo.h"
#include "ui/pages/cxPC.h"
#include "cad/CadLink.h"
#include "section/SectionStore.h"

namespace {

using apptest::SeenBox;

class ProgramWindows : public apptest::WindowsFixture {};

TEST_F(ProgramWindows, TheMenusShowTheLayoutAndFollowTheCommands)
{
    // The bar: hidden menus stay hidden; before a project only 工程 and 帮助
    // work; the borehole and test-hole menus wait for their views.
    struct Top {
        const char* caption;
        bool visible, enabledBefore, enabledAfter;
    };
    const Top tops[] = {
        {"工程[&F]", true, true, true},     {"剖面[&S]", true, false, true}, {"钻孔[&H]", true, false, false},
        {"动探[&D]", true, false, false},  {"数据[&D]", true, false, true}, {"工具[&T]", false, true, true},
        {"选项[&O]", true, false, true},    {"列表[&L]", true, false, true}, {"帮助[&H]", true, true, true},
    };
    TMenuItem* bar = frmMain->MainMenu1->GetItems();
    ASSERT_EQ(bar->GetCount(), static_cast<int>(std::size(tops)));
    for (int i = 0; i < bar->GetCount(); ++i) {
        EXPECT_EQ(bar->GetItem(i)->GetCaption(), tops[i].caption);
        EXPECT_EQ(bar->GetItem(i)->GetVisible(), tops[i].visible) << tops[i].caption;
        EXPECT_EQ(bar->GetItem(i)->GetEnabled(), tops[i].enabledBefore) << tops[i].caption;
    }
    struct Keys {
        const char* item;
        const char* keys;
    };
    for (const Keys& k : {Keys{"使用教程[T]", "F1"}, Keys{"链接AutoCAD[L]", "F2"}, Keys{"新建剖面[N]", "Ctrl+N"},
                          Keys{"保存剖面[S]", "Ctrl+S"}, Keys{"退出[Q]", "Ctrl+Q"}})
        EXPECT_EQ(ShortCutToText(MenuItem(k.item)->ShortCut), k.keys) << k.item;
    for (const char* hidden : {"修改当前工程信息[I]", "导入旧版洛凡数据[O]...",
                               "导出为旧版数据格式[D]...", "关联洛凡数据文件格式[R]", "测试"})
        EXPECT_FALSE(MenuItem(hidden)->GetVisible()) << hidden;
    EXPECT_FALSE(MenuItem("设定地形图[M]")->GetEnabled());
    EXPECT_TRUE(MenuItem("允许自动计算无标高线的高程")->GetChecked());
    EXPECT_FALSE(MenuItem("允许自动内插高程点[I]")->GetChecked());

    OpenProject("甲");
    for (int i = 0; i < bar->GetCount(); ++i)
        EXPECT_EQ(bar->GetItem(i)->GetEnabled(), tops[i].enabledAfter) << tops[i].caption;
    // Without points the section commands wait; with two they follow the rules.
    EXPECT_FALSE(MenuItem("保存剖面[S]")->GetEnabled());
    EXPECT_FALSE(MenuItem("根据等高距内插高程点[I]")->GetEnabled());
    Points({{0, 100}, {10, 101}});
    EXPECT_TRUE(MenuItem("保存剖面[S]")->GetEnabled());
    EXPECT_TRUE(MenuItem("根据等高距内插高程点[I]")->GetEnabled());
    EXPECT_FALSE(MenuItem("绘制剖面[P]")->GetEnabled());   // not linked
    // A switch chosen from its menu toggles, and the tick shows it.
    Choose('O', 'I');
    EXPECT_TRUE(frmMain->mnuOptionAutoInsert.GetChecked());
    EXPECT_TRUE(MenuItem("允许自动内插高程点[I]")->GetChecked());
}

// The navigation bar shows the command items: its groups as the layout has
// them, each item enabled as its command, and a click on a link runs it.
TEST_F(ProgramWindows, TheNavigationBarShowsAndRunsTheCommands)
{
    TdxNavBar* bar = frmMain->nbMain;
    EXPECT_EQ(bar->GetView(), 10);
    struct Group {
        const char* caption;
        bool visible;
        std::vector<const char*> links;
    };
    const Group groups[] = {
        {"工程管理", true, {"工程目录", "工程信息", "剖面数据视图", "钻孔数据视图", "动探数据视图"}},
        {"剖面视图", true, {"链接CAD", "选择剖面线", "自动切取剖面", "手动切取剖面", "保存剖面数据", "绘制剖面图",
                          "剖面数据管理"}},
        {"钻孔视图", false, {"增加钻孔", "删除钻孔", "修改钻孔...", "钻孔统计", "绘制钻孔柱状图"}},
        {"动探视图", false, {"增加探孔", "删除当前探孔", "修改当前动探孔数据", "导入旧版程序"}},
    };
    ASSERT_EQ(bar->GetGroups()->Count(), 4);
    for (int g = 0; g < 4; ++g) {
        TdxNavBarGroup* group = bar->GetGroups()->Items(g);
        EXPECT_EQ(group->GetCaption(), groups[g].caption);
        EXPECT_EQ(group->GetVisible(), groups[g].visible) << g;
        ASSERT_EQ(group->LinkCount(), static_cast<int>(groups[g].links.size())) << g;
        for (int i = 0; i < group->LinkCount(); ++i)
            EXPECT_EQ(group->Links(i)->GetItem()->GetCaption(), groups[g].links[static_cast<size_t>(i)]);
    }
    // Before a project only the project command works; after it, what the logic enables.
    TdxNavBarGroup* work = bar->GetGroups()->Items(0);
    TdxNavBarGroup* section = bar->GetGroups()->Items(1);
    struct State {
        TdxNavBarItem* item;
        bool before, after;
    } const states[] = {
        {work->Links(0)->GetItem(), true, true},      {work->Links(2)->GetItem(), false, true},
        {section->Links(0)->GetItem(), false, true},  {section->Links(1)->GetItem(), false, false},
        {section->Links(6)->GetItem(), false, true},
    };
    for (const State& st : states) EXPECT_EQ(st.item->GetEnabled(), st.before) << st.item->GetCaption();
    // 工程目录 clicked on the bar opens the project as the menu does.
    windows->Folder = data + "Data/甲";
    ForceDirectories(windows->Folder);
    ProcessPendingMessages();
    const TRect r = bar->GetViewInfo()->GetGroupViewInfoByGroup(work)->Links(0)->ImageRect;
    const TPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const TPoint screen = bar->ClientToScreen(p);
    SetCursorPos(screen.x, screen.y);
    PostMessage(bar->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    PostMessage(bar->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessage(bar->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    ProcessPendingMessages();
    EXPECT_EQ(frmMain->mnuChangeDir.Tag, 1);
    EXPECT_EQ(frmMain->WorkDir, windows->Folder);
    for (const State& st : states) EXPECT_EQ(st.item->GetEnabled(), st.after) << st.item->GetCaption();
}

// The main window starts maximised; minimised (from its menu or the
// desktop) and restored it is maximised again, and restored from there it
// stands inside the work area with every shown column of the point grid
// whole beside the navigation bar.
TEST_F(ProgramWindows, TheMainWindowComesBackMaximisedAndRestoresToAUsefulSize)
{
    OpenProject("甲");
    const HWND main = frmMain->GetHandle();
    RECT work, r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    ASSERT_EQ(frmMain->GetWindowState(), wsMaximized);
    SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(main));
    SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(frmMain->GetWindowState(), wsMaximized);
    GetWindowRect(main, &r);
    EXPECT_EQ(r, work);

    SendMessage(main, WM_SYSCOMMAND, SC_RESTORE, 0);
    ProcessPendingMessages();
    EXPECT_EQ(frmMain->GetWindowState(), wsNormal);
    GetWindowRect(main, &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
    int columns = 0;
    for (int i = 0; i < view->GetColumnCount(); ++i)
        if (view->GetColumn(i)->GetVisible()) columns += view->GetColumn(i)->GetWidth();
    ASSERT_GT(columns, 0);
    EXPECT_GE(frmMain->cxGrid1->GetClientWidth(), columns) << "the grid is " << frmMain->cxGrid1->GetClientWidth();
}

TEST_F(ProgramWindows, TheWindowShowsWhatTheLogicKeeps)
{
    EXPECT_EQ(frmMain->GetWindowState(), wsMaximized);
    EXPECT_EQ(frmMain->nbMain->GetWidth(), 217);
    EXPECT_EQ(frmMain->nbMain->GetAlign(), alLeft);
    EXPECT_EQ(frmMain->Splitter1->MinSize, 100);
    EXPECT_TRUE(frmMain->PageControl1->GetHideTabs());
    ASSERT_EQ(frmMain->StatusBar1->PanelCount(), 3);
    const int widths[] = {200, 500, 150};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frmMain->StatusBar1->GetPanel(i)->Width, widths[i]);
    EXPECT_EQ(frmMain->StatusBar1->GetPanel(0)->Text, "未链接");
    ASSERT_EQ(frmMain->HeaderLabels.size(), 7u);
    const char* initial[] = {"未知", "未知", "未知", "未知", "未知", "0.00", "0.00"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(frmMain->HeaderLabels[i]->GetCaption(), initial[i]);

    OpenProject("乙 工程");
    EXPECT_EQ(frmMain->StatusBar1->GetPanel(1)->Text, "当前工程项目：乙 工程");
    EXPECT_EQ(frmMain->GetCaption(), "洛凡[Lorvane]  - 2011 - 乙 工程");
    EXPECT_EQ(frmMain->PageControl1->GetActivePageIndex(), 0);
    // What a command writes shows at once.
    frmMain->labSectionName = "一号剖面";
    frmMain->labLength = "125.50";
    frmMain->suiPanel1Caption = "AutoCAD图形文件：地形.dxf";
    frmMain->Link->suiPanel1Hint = "/图/地形.dxf";
    EXPECT_EQ(frmMain->HeaderLabels[1]->GetCaption(), "一号剖面");
    EXPECT_EQ(frmMain->HeaderLabels[6]->GetCaption(), "125.50");
    EXPECT_EQ(frmMain->suiPanel1->Hint, "/图/地形.dxf");
    auto* caption = dynamic_cast<TLabel*>(frmMain->FindComponent("labPanelCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetCaption(), "AutoCAD图形文件：地形.dxf");

    // The column menu lists the grid's columns; choosing one hides it and
    // the choice outlives the program.
    ASSERT_EQ(frmMain->ColumnMenu->GetCount(), PointGridColumnCount);
    for (int i = 0; i < PointGridColumnCount; ++i) {
        EXPECT_EQ(frmMain->ColumnMenu->GetItem(i)->GetCaption(), PointGridColumns[i].Caption);
        EXPECT_EQ(frmMain->ColumnMenu->GetItem(i)->GetChecked(), PointGridColumns[i].Visible);
    }
    TMenuItem* memo = frmMain->ColumnMenu->GetItem(7);
    ASSERT_TRUE(memo->GetChecked());
    memo->Click();
    EXPECT_FALSE(memo->GetChecked());
    EXPECT_FALSE(frmMain->ColumnVisible[7]);
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(OptionsKey, false));
    EXPECT_FALSE(reg.ReadBool("Visible" + String(PointGridColumns[7].Caption)));
    // Opening another project builds the menu afresh, once.
    OpenProject("丙");
    EXPECT_EQ(frmMain->ColumnMenu->GetCount(), PointGridColumnCount);
    EXPECT_FALSE(frmMain->ColumnMenu->GetItem(7)->GetChecked());
}

TEST_F(ProgramWindows, KeysRunTheCommandsTheirItemsShow)
{
    OpenProject("甲");
    Points({{0, 100}, {10, 101}});
    frmMain->OpenSection.Modified = true;
    const String question = "警告！当前的剖面数据已被修改\r\r要保存文件吗？";
    // Ctrl+N asks first; Cancel keeps everything, No starts an empty section.
    answers = {IDCANCEL};
    CtrlKey('N');
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, question, 0x23}}));
    EXPECT_EQ(frmMain->PointCount(), 2);
    boxes.clear();
    answers = {IDNO};
    CtrlKey('N');
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(frmMain->PointCount(), 0);
    EXPECT_FALSE(frmMain->OpenSection.Modified);

    // Ctrl+Q on a modified section asks; Cancel keeps the program running.
    Points({{0, 100}, {10, 101}});
    frmMain->OpenSection.Modified = true;
    boxes.clear();
    answers = {IDCANCEL};
    CtrlKey('Q');
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, question, 0x23}}));
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_TRUE(frmMain->GetVisible());
    EXPECT_TRUE(frmMain->OpenSection.Modified);

    // F1 hands the shipped tutorial to the desktop; without it the user is told.
    std::vector<String> opened;
    SetShellOpener([&](const String& Target) {
        opened.push_back(Target);
        return true;
    });
    boxes.clear();
    Key(VK_F1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "无法打开使用教程：" + program + "Help/Lorvane.html", 0x30}}));
    ForceDirectories(program + "Help");
    CopyFile(testsupport::ProgramDir() + "/Help/Lorvane.html", program + "Help/Lorvane.html", false);
    Key(VK_F1);
    EXPECT_EQ(opened, std::vector<String>{program + "Help/Lorvane.html"});
}

// Each help item hands its page to the desktop's opener, before any project
// is open; the about item shows its window.
TEST_F(ProgramWindows, TheHelpItemsOpenTheirPages)
{
    ForceDirectories(program + "Help");
    CopyFile(testsupport::ProgramDir() + "/Help/Lorvane.html", program + "Help/Lorvane.html", false);
    struct Case {
        int item;   // the item's letter in 帮助[&H]
        String opened;
    };
    const Case cases[] = {
        {'T', program + "Help/Lorvane.html"},
        {'E', "https://lorvane.example/"},
        {'M', "mailto:lorvane@lorvane.example"},
    };
    for (const Case& c : cases) {
        std::vector<String> opened;
        SetShellOpener([&](const String& Target) {
            opened.push_back(Target);
            return true;
        });
        Choose('H', c.item);
        EXPECT_EQ(opened, std::vector<String>{c.opened}) << char(c.item);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(shown.empty());

    // A desktop with nothing to open them with: each item says so.
    SetShellOpener([](const String&) { return false; });
    for (const Case& c : cases) Choose('H', c.item);
    std::vector<String> told;
    for (const SeenBox& b : boxes) told.push_back(b.Text);
    EXPECT_EQ(told, (std::vector<String>{"无法打开使用教程：" + program + "Help/Lorvane.html",
                                         "无法打开网页：https://lorvane.example/",
                                         "无法新建电子邮件：mailto:lorvane@lorvane.example"}));
}

// While a call waits on the drawing program only painting goes on: an
// uncovered window is painted, and a key pressed meanwhile runs its command
// only once the wait is over.
TEST_F(ProgramWindows, WhileAPickWaitsTheWindowsPaintAndTakeNoInput)
{
    std::vector<String> opened;
    SetShellOpener([&](const String& Target) {
        opened.push_back(Target);
        return true;
    });
    ForceDirectories(program + "Help");
    CopyFile(testsupport::ProgramDir() + "/Help/Lorvane.html", program + "Help/Lorvane.html", false);
    const HWND main = frmMain->GetHandle(), panel = frmMain->suiPanel1->GetHandle();
    InvalidateRect(main, nullptr, true);
    InvalidateRect(panel, nullptr, true);
    Input::KeyPress(VK_F1);
    PaintWaitingWindows();
    EXPECT_FALSE(GetUpdateRect(main, nullptr, false));
    EXPECT_FALSE(GetUpdateRect(panel, nullptr, false));
    EXPECT_TRUE(opened.empty());
    ProcessPendingMessages();
    EXPECT_EQ(opened, std::vector<String>{program + "Help/Lorvane.html"});
}

// The preview switch shows the chart above the grid with a mark per point,
// ascending by chainage and labelled by point number, follows the table while
// it shows, and hides it again.
TEST_F(ProgramWindows, ThePreviewChartsThePointsAboveTheGrid)
{
    OpenProject("甲");
    TCheckBox* box = frmMain->chkPreviewSection;
    TPanel* panel = frmMain->suiPanelPlot;
    EXPECT_EQ(box->GetCaption(), "剖面预览[&V]");
    EXPECT_FALSE(panel->GetVisible());
    // By the mouse, by the caption's Alt+V (Alt+D is the menu 数据's), and by Space on the focused box.
    int clicks = 0;
    auto clickBox = [&] {
        switch (clicks++) {
        case 0: {
            const TPoint p = box->ClientToScreen(Point(6, box->GetHeight() / 2));
            Input::Click(TInputButton::Left, POINT{p.x, p.y});
            break;
        }
        case 1: AltKey('V'); break;
        default:
            box->SetFocus();
            Input::KeyPress(VK_SPACE);
        }
        ProcessPendingMessages();
    };
    TLineSeries* series = frmMain->DBChart1->Series(0);
    auto shown = [&] {
        std::vector<String> points;
        for (const TLineSeries::TPointValue& p : series->Points())
            points.push_back(FloatToStr(p.X) + "|" + FloatToStr(p.Y) + "|" + p.Label);
        return points;
    };
    // An empty table: an empty chart.
    clickBox();
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(panel->GetVisible());
    EXPECT_TRUE(shown().empty());
    // Above the grid, below the header.
    EXPECT_EQ(panel->GetTop(), frmMain->suiPanel1->GetTop() + frmMain->suiPanel1->GetHeight());
    EXPECT_EQ(frmMain->cxGrid1->GetTop(), panel->GetTop() + panel->GetHeight());

    // Rows stored out of chainage order are charted by chainage.
    Points({{20, 101}, {0, 100}, {10, 104}});
    EXPECT_EQ(shown(), (std::vector<String>{"0|100|2", "10|104|3", "20|101|1"}));
    // Each point is a navy square on the chart.
    ProcessPendingMessages();
    const TPoint mark = frmMain->DBChart1->ValueToPoint(10, 104);
    const TPoint at = frmMain->ScreenToClient(frmMain->DBChart1->ClientToScreen(mark));
    EXPECT_EQ(GetScreenPixel(frmMain->GetHandle(), at.x, at.y), RGB(0, 0, 128));

    // Hidden, it holds nothing and reads no changes.
    clickBox();
    EXPECT_FALSE(box->GetChecked());
    EXPECT_FALSE(panel->GetVisible());
    EXPECT_EQ(frmMain->cxGrid1->GetTop(), panel->GetTop());
    EXPECT_EQ(series->GetDataSource(), nullptr);
    Points({{5, 90}});
    EXPECT_TRUE(shown().empty());
    // Shown again, it reads the table as it is now.
    clickBox();
    EXPECT_EQ(shown(), (std::vector<String>{"5|90|1"}));
}

TEST_F(ProgramWindows, AnExceptionInACommandIsShownAndTheProgramGoesOn)
{
    OpenProject("甲");
    Points({{0, 100}, {10, 101}});
    frmMain->Processing->mnuDataSort.OnExecute = [](TObject*) { throw Exception("排序失败"); };
    // Alt+D is the preview box's; F10 reaches 数据[&D] on the menu bar.
    Press(VK_F10);
    Press('D');
    Key('B');
    EXPECT_EQ(boxes, (std::vector<SeenBox>{{Application->Title, "排序失败", MB_OK | MB_ICONSTOP}}));
    EXPECT_FALSE(Application->GetTerminated());
    // The program still answers its keys.
    boxes.clear();
    answers = {IDNO};
    frmMain->OpenSection.Modified = true;
    CtrlKey('N');
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ProgramWindows, TheSectionNameDialogGathersNameAndNumber)
{
    OpenProject("甲");
    struct Case {
        const char* what;
        const char* name;     // typed over the name ("" leaves it)
        const char* number;
        int finish;           // the key that ends the dialog
        bool okEnabled;
        std::vector<String> stored;
    };
    const Case cases[] = {
        {"Esc cancels", "剖面 A", "1-1'", VK_ESCAPE, true, {}},
        {"no number: Enter does nothing, Esc leaves", "剖面", "", VK_ESCAPE, false, {}},
        {"未知 is no number", "剖面", "未知", VK_ESCAPE, false, {}},
        {"Enter stores what was typed", "剖面 \"A\"", " 1-1' ", VK_RETURN, true, {"剖面 \"A\"|1-1'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Points({{0, 100}, {10, 101}});
        frmMain->labSectionName = "未知";
        frmMain->labSectionNumber = "未知";
        Exec("DELETE * FROM SectionLine");
        TfrmInputSectionName* dialog = windows->frmInputSectionName;
        bool okSeen = false;
        onWindow = [&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Caption, "输入剖面名称及编号");
            // The name has the focus; Tab goes on to the number.
            for (const char* typed : {c.name, c.number}) {
                Input::KeyPress(VK_HOME);
                Input::HoldModifiers(true, false, false);
                Input::KeyPress(VK_END);
                Input::ReleaseModifiers();
                if (typed[0]) Input::Type(typed);
                else Input::KeyPress(VK_DELETE);
                Input::KeyPress(VK_TAB);
            }
            if (c.finish == VK_ESCAPE) Input::KeyPress(VK_RETURN);
            Input::KeyPress(c.finish);
        };
        dialog->OnShow = [&](TObject*) { okSeen = true; };
        CtrlKey('S');
        EXPECT_TRUE(okSeen);
        EXPECT_EQ(dialog->butOK->GetEnabled(), c.okEnabled);
        EXPECT_FALSE(dialog->GetVisible());
        EXPECT_EQ(Rows("Select SectionName, SectionNumber From SectionLine"), c.stored);
        // The texts stay for the next time, as typed.
        EXPECT_EQ(frmMain->Store->edtSectionName, c.name);
        EXPECT_EQ(frmMain->Store->edtSectionNumber, c.number);
    }
    EXPECT_EQ(frmMain->labSectionNumber, "1-1'");
    EXPECT_FALSE(frmMain->OpenSection.Modified);
}

// OK starts enabled whatever the dialog holds. A blank or "未知" name or
// number is told and refused there: the window stays with what was typed,
// the wrong edit has the focus, and what the person types next is saved.
TEST_F(ProgramWindows, TheSectionNameDialogRefusesABlankOrUnknownText)
{
    OpenProject("甲");
    TfrmInputSectionName* dialog = windows->frmInputSectionName;
    struct Case {
        const char* what;
        const char* name;
        const char* number;
        TEdit* TfrmInputSectionName::*refocused;
        const char* retyped;
        const char* stored;
    };
    const Case cases[] = {
        {"Enter at once: no number yet", "工程地质剖面图", "", &TfrmInputSectionName::edtSectionNumber, "2-2'",
         "工程地质剖面图|2-2'"},
        {"a number of blanks", "剖面", "   ", &TfrmInputSectionName::edtSectionNumber, "3", "剖面|3"},
        {"the 未知 name a section file leaves", "未知", "5", &TfrmInputSectionName::edtSectionName, "剖面 五",
         "剖面 五|5"},
        {"a blank name", " ", "6", &TfrmInputSectionName::edtSectionName, "剖面六", "剖面六|6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Points({{0, 100}, {10, 101}});
        Exec("DELETE * FROM SectionLine");
        frmMain->labSectionName = frmMain->labSectionNumber = "未知";
        frmMain->Store->edtSectionName = c.name;
        frmMain->Store->edtSectionNumber = c.number;
        frmMain->Store->InputSectionNameOKEnabled = true;
        boxes.clear();
        bool stayed = false;
        onWindow = [&](const TModalLoopInfo&) { Input::KeyPress(VK_RETURN); };
        onBox = [&](const TModalLoopInfo&) {
            SetIdleHandler([&] {
                // The handler (and what it holds) is gone after the next line.
                const Case& k = c;
                bool& seen = stayed;
                TfrmInputSectionName* d = dialog;
                SetIdleHandler(nullptr);
                seen = d->GetVisible() && d->GetActiveControl() == d->*k.refocused &&
                       d->edtSectionName->GetText() == k.name && d->edtSectionNumber->GetText() == k.number;
                TypeOver(k.retyped);
                Input::KeyPress(VK_RETURN);
                return true;
            });
        };
        CtrlKey('S');
        onWindow = onBox = nullptr;
        EXPECT_TRUE(stayed);
        EXPECT_EQ(boxes, (std::vector<SeenBox>{{frmMain->ProgramInfo.Title, "必须要指定剖面名称和编号！\r\r名称和编号都不能为空，也不能是“未知”。",
                                                MB_OK | MB_ICONINFORMATION}}));
        EXPECT_FALSE(dialog->GetVisible());
        EXPECT_EQ(Rows("Select SectionName, SectionNumber From SectionLine"), std::vector<String>{c.stored});
        EXPECT_FALSE(frmMain->OpenSection.Modified);
    }
}

TEST_F(ProgramWindows, AddPointAndCliffDialogsTakeTypedValues)
{
    OpenProject("甲");
    struct Case {
        const char* what;
        std::function<void()> open;
        std::vector<String> typed;   // one text per edit, Enter after each
        int finish;
        std::vector<String> rows;
    };
    const Case cases[] = {
        {"add point: Enter goes on, then OK", [this] { Popup('I'); }, {"12.5", "99"}, 0,
         {"1|0|100|地形点", "3|12.5|99|数据输入点", "2|20|101|地形点"}},
        {"add point: Esc", [this] { Popup('I'); }, {"5"}, VK_ESCAPE,
         {"1|0|100|地形点", "2|20|101|地形点"}},
        {"a letter is refused", [this] { Popup('I'); }, {"1a5", "9x"}, 0,
         {"1|0|100|地形点", "3|15|9|数据输入点", "2|20|101|地形点"}},
        {"add cliff", [this] { Popup('C'); }, {"90"}, 0,
         {"1|0|100|地形点", "3|0.01|90|陡崖或陡坎", "2|20|101|地形点"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Points({{0, 100}, {20, 101}});
        frmMain->tableData->First();
        onWindow = [&](const TModalLoopInfo&) {
            for (const String& text : c.typed) {
                Input::KeyPress(VK_END);
                for (int i = 0; i < 10; ++i) Input::KeyPress(VK_BACK);
                Input::Type(text);
                if (c.finish == 0 || &text != &c.typed.back()) Input::KeyPress(VK_RETURN);
            }
            if (c.finish) Input::KeyPress(c.finish);
        };
        c.open();
        EXPECT_EQ(Rows("Select ID, Dist, H, PointType From GetPoint ORDER BY Dist"), c.rows);
        EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
        boxes.clear();
    }

    // A chainage before the start is told; the window stays open on what
    // was typed, for the person to mend or give up.
    Points({{0, 100}, {20, 101}});
    frmMain->tableData->First();
    bool stayed = false;
    double kept = 0;
    onWindow = [&](const TModalLoopInfo& info) {
        auto* w = Window<TfrmAddPoint>(info);
        Input::KeyPress(VK_END);
        for (int i = 0; i < 10; ++i) Input::KeyPress(VK_BACK);
        Input::Type("-5");
        Input::KeyPress(VK_RETURN);
        Input::Type("99");
        Input::KeyPress(VK_RETURN);
        Then([&, w] {
            stayed = w->GetVisible();
            kept = w->edtPointDist->GetValue();
            Press(VK_ESCAPE);
        });
    };
    Popup('I');
    onWindow = nullptr;
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, -5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "输入点的平距不能小于零！");
    EXPECT_EQ(Rows("Select ID, Dist, H, PointType From GetPoint ORDER BY Dist"),
              (std::vector<String>{"1|0|100|地形点", "2|20|101|地形点"}));
}

// The add-point dialog opens on the current row's chainage and elevation,
// both to two decimals: the chainage, focused to be typed in, without its
// unit; the elevation beside it with it.
TEST_F(ProgramWindows, TheAddPointDialogShowsItsValuesToTwoDecimals)
{
    OpenProject("甲");
    Points({{0, 100}, {76, 150}});
    frmMain->tableData->Locate("ID", Variant(2), {});
    // The dialog is made once and shown again: the second showing as the
    // first, the focused chainage in its edit format.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        String dist, h;
        onWindow = [&](const TModalLoopInfo& info) {
            auto* w = Window<TfrmAddPoint>(info);
            ProcessPendingMessages();
            EXPECT_TRUE(w->edtPointDist->Focused());
            dist = w->edtPointDist->GetText();
            h = w->edtPointH->GetText();
            Input::KeyPress(VK_ESCAPE);
        };
        Popup('I');
        EXPECT_EQ(dist, "76.00");
        EXPECT_EQ(h, "150.00 米");
    }
}

TEST_F(ProgramWindows, ThePrecisionWindowWritesOnlyWhatWasConfirmed)
{
    OpenProject("甲");
    struct Case {
        int finish;
        int angle;   // the angle format read back
    };
    for (const Case& c : {Case{VK_ESCAPE, 0}, Case{VK_RETURN, 1}}) {
        onWindow = [&](const TModalLoopInfo& info) {
            EXPECT_EQ(info.Caption, "取点设置");
            auto* form = dynamic_cast<TfrmSetJD*>(TWinControl::FindControl(info.Window));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->comboxXY->GetItemIndex(), 3);
            EXPECT_EQ(form->comboxDist->GetItemIndex(), 2);
            form->comboxAngle->SetFocus();
            Input::KeyPress(VK_DOWN);
            Input::KeyPress(c.finish);
        };
        Choose('O', 'G');
        EXPECT_EQ(ReadSetJDValues().comboxAngle, c.angle);
        EXPECT_EQ(frmMain->frmSetJD.comboxAngle, c.angle);
    }
}

// A command repaints the progress window at every record: a step that moves
// the bar by no pixel paints nothing, one that does paints the bar's new
// strip, never the titles or the rest of the bar.
TEST_F(ProgramWindows, AProgressStepPaintsOnlyWhatItChanged)
{
    ProgressWindow.Finished = false;
    ProgressWindow.Caption = "排序进程";
    ProgressWindow.labTitleMain = "按累计距离进行排序";
    ProgressWindow.labTitle = "正在排序过程中，请稍后...";
    ProgressWindow.Max = 50000;
    ProgressWindow.Position = 0;
    ShowProgress();
    ProcessPendingMessages();
    TfrmProgress* p = windows->frmProgress;
    const HWND form = p->GetHandle(), bar = p->progress->GetHandle();
    // Marks on the window stay until something paints over them: one on the
    // title, one far along the bar.
    const COLORREF mark = RGB(1, 2, 3);
    for (HWND w : {form, bar}) {
        HDC dc = GetDC(w);
        SetPixel(dc, w == form ? 14 : 300, w == form ? 40 : 9, mark);
        ReleaseDC(w, dc);
    }
    const COLORREF teal = ColorToRGB(clTeal);
    // The bar is 394 pixels inside its edge: 1 + 394 x Position / 50,000.
    const struct {
        int Position;
        bool BarMarkStays;
        int End;   // the first unfilled pixel of the bar
    } steps[] = {{100, true, 1}, {5000, true, 40}, {5100, true, 41}, {50000, false, 395}};
    for (const auto& s : steps) {
        ProgressWindow.Position = s.Position;
        RepaintProgress();
        EXPECT_EQ(GetScreenPixel(form, 14, 40), mark) << s.Position;
        EXPECT_EQ(GetScreenPixel(bar, 300, 9) == mark, s.BarMarkStays) << s.Position;
        if (s.End > 1) EXPECT_EQ(GetScreenPixel(bar, s.End - 1, 9), teal) << s.Position;
    }
    // A step that changes a title paints it at once, though the bar stays.
    ProgressWindow.labTitle = "正在写入点号，请稍后...";
    RepaintProgress();
    EXPECT_NE(GetScreenPixel(form, 14, 40), mark);
    ProgressWindow.Finished = true;
    EXPECT_TRUE(CloseProgress());
    ProcessPendingMessages();
}

TEST_F(ProgramWindows, TheProgressWindowStaysUntilTheCommandIsDone)
{
    ProgressWindow.Finished = false;
    ProgressWindow.Caption = "排序进程";
    ProgressWindow.labTitle = "正在排序...";
    ProgressWindow.Max = 40;
    ProgressWindow.Position = 10;
    ShowProgress();
    TfrmProgress* p = windows->frmProgress;
    ASSERT_TRUE(p->GetVisible());
    EXPECT_EQ(p->GetCaption(), "排序进程");
    EXPECT_EQ(p->labTitle->GetCaption(), "正在排序...");
    EXPECT_EQ(p->progress->GetMax(), 40);
    EXPECT_EQ(p->progress->GetPosition(), 10);
    EXPECT_TRUE(p->BorderIcons.Empty());
    // In the middle of the main window.
    const TRect m = frmMain->GetBoundsRect(), r = p->GetBoundsRect();
    EXPECT_LE(std::abs((m.left + m.right) - (r.left + r.right)), 1);
    EXPECT_LE(std::abs((m.top + m.bottom) - (r.top + r.bottom)), 1);
    // Alt+F4 and the window's close do nothing while the command works.
    p->SetFocus();
    Input::KeyDown(VK_MENU);
    Input::KeyPress(VK_F4);
    Input::KeyUp(VK_MENU);
    ProcessPendingMessages();
    PostMessage(p->GetHandle(), WM_CLOSE, 0, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(p->GetVisible());
    EXPECT_FALSE(CloseProgress());
    ProgressWindow.Position = 30;
    RepaintProgress();
    EXPECT_EQ(p->progress->GetPosition(), 30);
    ProgressWindow.Finished = true;
    EXPECT_TRUE(CloseProgress());
    ProcessPendingMessages();
    EXPECT_FALSE(p->GetVisible());

    // Alt+F4 typed on it while a capture waits on the drawing program stays
    // the progress window's: once the capture is done it closes nothing else.
    ProgressWindow.Finished = false;
    ShowProgress();
    p->SetFocus();
    ProcessPendingMessages();
    Input::KeyDown(VK_MENU);
    Input::KeyPress(VK_F4);
    Input::KeyUp(VK_MENU);
    PaintWaitingWindows();
    EXPECT_TRUE(p->GetVisible());
    ProgressWindow.Finished = true;
    EXPECT_TRUE(CloseProgress());
    ProcessPendingMessages();
    EXPECT_TRUE(frmMain->GetVisible());
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
}

TEST_F(ProgramWindows, TheAboutWindowClosesOnAClick)
{
    const int forms = Screen->GetFormCount();
    onWindow = [&](const TModalLoopInfo& info) {
        auto* about = dynamic_cast<TfrmAbout*>(TWinControl::FindControl(info.Window));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->GetWidth(), 460);
        EXPECT_EQ(about->GetHeight(), 280);
        EXPECT_EQ(about->labVersion->GetCaption(), "2011β");
        const TPoint p = about->ClientToScreen(Point(200, 100));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
    };
    Choose('H', 'A');
    ProcessPendingMessages();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_EQ(Screen->GetFormCount(), forms);   // it went when it closed
}

// A person at the keyboard closes the about window as a click does: Esc,
// Enter or Alt+F4 close that window, and the program goes on.
TEST_F(ProgramWindows, TheAboutWindowClosesOnItsKeys)
{
    const int forms = Screen->GetFormCount();
    struct Case {
        const char* what;
        std::function<void()> keys;
    } const cases[] = {
        {"Esc", [] { Press(VK_ESCAPE); }},
        {"Enter", [] { Press(VK_RETURN); }},
        {"Alt+F4", [] { AltKey(VK_F4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        bool closed = false;
        onWindow = [&](const TModalLoopInfo& info) {
            ASSERT_NE(dynamic_cast<TfrmAbout*>(TWinControl::FindControl(info.Window)), nullptr);
            c.keys();
        };
        frmMain->OnDestroy = [&](TObject*) { closed = true; };
        Choose('H', 'A');
        ProcessPendingMessages();
        onWindow = nullptr;
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(Screen->GetFormCount(), forms);
        EXPECT_FALSE(closed);
        EXPECT_FALSE(Application->GetTerminated());
        EXPECT_TRUE(frmMain->GetVisible());
        frmMain->OnDestroy = nullptr;
    }
}

}  // namespace

namespace {

// The chooser over the project folders, driven by keys: open a listed
// folder, make a new one (a name in use is told and the window stays), or
// close it and keep the project that was open.
TEST_F(ProgramWindows, TheProjectChooserOpensOrMakesAProject)
{
    windows->RealChooser = true;
    ForceDirectories(data + "Data/东滩剖面");
    struct Case {
        const char* name;
        std::vector<const char*> workInfoNames;   // typed into the new-project window, one per showing
        bool closeChooser;
        const char* project;   // open afterwards
        std::vector<const char*> boxes;
    };
    const Case cases[] = {
        {"the listed folder", {}, false, "东滩剖面", {}},
        {"a new project named in Chinese with a blank", {"二号 工程"}, false, "二号 工程", {}},
        {"a name in use, then another", {"东滩剖面", "三号"}, false, "三号", {"工程项目已存在，请重新输入新的项目名称"}},
        {"closed: the open project stays", {}, true, "三号", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t typed = 0;
        shown.clear();
        boxes.clear();
        onWindow = [&](const TModalLoopInfo& info) {
            if (info.Caption == "请先选择工程项目") {
                if (c.closeChooser) AltKey(VK_F4);
                else if (c.workInfoNames.empty()) {
                    Input::KeyPress(VK_HOME);   // the first folder, the only one listed
                    Input::KeyPress(VK_RETURN);
                } else {
                    AltKey('N');
                }
            } else if (info.Caption == "确定工程信息") {
                TypeOver(c.workInfoNames[typed++]);
                Input::KeyPress(VK_RETURN);
            }
        };
        // A refused name is told; the window stays on what was typed, and
        // the person tries the next name.
        // (What is typed while the box is up is the box's: the next name
        // comes once the window waits again.)
        onBox = [&](const TModalLoopInfo&) {
            if (typed >= c.workInfoNames.size()) return;
            SetIdleHandler([next = c.workInfoNames[typed++]] {
                const char* name = next;   // the handler is gone after the next line
                SetIdleHandler(nullptr);
                TypeOver(name);
                Input::KeyPress(VK_RETURN);
                return true;
            });
        };
        Choose('F', 'C');
        onWindow = onBox = nullptr;
        EXPECT_EQ(frmMain->WorkDir, data + "Data/" + c.project);
        EXPECT_TRUE(FileExists(data + "Data/" + String(c.project) + "/LorvaneData.mdb"));
        EXPECT_EQ(frmMain->GetCaption(), frmMain->ProgramInfo.Title + " - " + c.project);
        std::vector<String> texts;
        for (const auto& b : boxes) texts.push_back(b.Text);
        EXPECT_EQ(texts, std::vector<String>(c.boxes.begin(), c.boxes.end()));
        EXPECT_EQ(shown.front(), "请先选择工程项目");
    }
}

// The chooser's list draws no hover frame, and its form stream keeps that
// with its other settings.
TEST_F(ProgramWindows, TheProjectChoosersListKeepsItsLookInAFormStream)
{
    ForceDirectories(data + "Data");
    std::unique_ptr<TfrmSelectWork> chooser(new TfrmSelectWork(nullptr));
    EXPECT_FALSE(chooser->cxShellListView1->GetStyle()->GetHotTrack());
    TStringStream out;
    out.WriteComponent(chooser->cxShellListView1);
    std::unique_ptr<TForm> other(new TForm(nullptr));
    auto* read = new TcxShellListView(other.get());
    read->SetParent(other.get());
    ASSERT_TRUE(read->GetStyle()->GetHotTrack());
    TStringStream in(out.GetDataString());
    in.ReadComponent(read);
    EXPECT_EQ(read->GetName(), "cxShellListView1");
    EXPECT_FALSE(read->GetStyle()->GetHotTrack());
    EXPECT_EQ(read->GetStyle()->GetAssignedValues(), TcxContainerStyleValues{csvHotTrack});
    EXPECT_EQ(read->GetViewStyle(), vsReport);
}

// The new-project window's OK follows the name as the main window's rule
// says: nothing for blanks or the placeholder name.
TEST_F(ProgramWindows, TheNewProjectWindowsOKFollowsTheName)
{
    auto* info = new TfrmWorkInfo(Application);
    info->Show();
    ProcessPendingMessages();
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"", false}, {"   ", false}, {"未命名", false}, {"未命名 ", true}, {"\"项目\" 一", true}};
    for (const auto& c : cases) {
        info->edtWorkName->SetFocus();
        TypeOver(c.name);
        if (!c.name[0]) Input::KeyPress(VK_DELETE);
        ProcessPendingMessages();
        EXPECT_EQ(info->butOK->GetEnabled(), c.ok) << "[" << c.name << "]";
    }
    EXPECT_EQ(info->cmboxPhase->GetText(), "详勘");
    delete info;
}

}  // namespace
