// The main window's borehole and test-hole views, driven by clicks on the
// navigation bar and keys in the grids, read back by the sqlite3 shell.
#include <memory>

#include "app/ProgramDialogs.h"
#include "platform/controls/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/boreholes/BoreholeProject.h"
#include "tests/boreholes/GridFooter.h"
#include "tests/support/FullRepaint.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableViewInfo.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarViewInfo.h"
#include "ui/pages/cxPC.h"

namespace {

// The project chooser answers the test's project.
class ProjectFolderDialogs : public TProgramDialogs {
public:
    explicit ProjectFolderDialogs(const String& Folder) : FFolder(Folder) {}
    int SelectWork(TfrmMain&, String& Folder) override
    {
        Folder = FFolder;
        return mrOk;
    }
    String FFolder;
};

class DataViewsTest : public boretest::ProjectTest {
public:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // A menu or the grid's own loops run on the keys queued with them.
        SetModalHook([this](const TModalLoopInfo& info) {
            if (info.Kind == "menu" || info.Kind == "menubar") return 0;
            if (info.Kind == "messagebox") seenCaptions.push_back(info.Caption);
            return Answer(info);
        });
        frmMain->BuildWindow();
        dialogs = std::make_unique<ProjectFolderDialogs>(data + "Data/工程");
        SetProgramDialogs(dialogs.get());
        frmMain->Show();
        ProcessPendingMessages();
        AddBorehole("ZK1");
        AddBorehole("ZK2");
        Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (\"ZK2\", \"Q3\", 12.5, \"砾石\")");
        Exec("Update Histogram Set Depth = 12.5, HaveRock = True, Bedrock = 7.25 Where ZKNumber = \"ZK2\"");
        Exec("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale, Coordinate) Values (\"DT1\", 200, 3, \"1:100\", "
             "\"河边\")");
        Exec("Insert Into Dongtan (DTNumber, Altitude, Depth, Scale) Values (\"DT2\", 201, 4.5, \"1:100\")");
        Exec("Insert Into dbDongtanData (DTNumber, L, Depth, N) Values (\"DT1\", 1.2, 0.3, 5)");
        // 工程 → 工程目录 opens it as a person does.
        Alt('F');
        Key('C');
        ASSERT_EQ(frmMain->mnuChangeDir.Tag, 1);
    }
    void TearDown() override
    {
        SetProgramDialogs(nullptr);
        SetModalHook(nullptr);
        // The windows go while the styles they use still live.
        Application->DestroyComponents();
        ProjectTest::TearDown();
    }
    static void Key(int vk)
    {
        Input::KeyPress(vk);
        ProcessPendingMessages();
    }
    static void Alt(int vk)
    {
        Input::KeyDown(VK_MENU);
        Input::KeyPress(vk);
        Input::KeyUp(VK_MENU);
    }
    // A click on link Link of navigation group Group.
    void ClickNav(int Group, int Link)
    {
        TdxNavBar* bar = frmMain->nbMain;
        TdxNavBarGroup* group = bar->GetGroups()->Items(Group);
        ASSERT_TRUE(group->GetVisible());
        const TRect r = bar->GetViewInfo()->GetGroupViewInfoByGroup(group)->Links(Link)->ImageRect;
        const TPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const TPoint screen = bar->ClientToScreen(p);
        Input::Click(TInputButton::Left, POINT{screen.x, screen.y});
        ProcessPendingMessages();
    }
    // Which groups and menus show and work now.
    String State()
    {
        String s = IntToStr(frmMain->PageControl1->GetActivePageIndex()) + " groups";
        for (int g = 0; g < 4; ++g) s += frmMain->nbMain->GetGroups()->Items(g)->GetVisible() ? " +" : " -";
        s += " menus";
        for (TCommandItem* m :
             {&frmMain->mnuSection, &frmMain->Boreholes->mnuHistogram, &frmMain->TestHoles->mnuDongTan, &frmMain->mnuData})
            s += m->GetEnabled() ? " +" : " -";
        return s;
    }
    // Double-clicks the middle of row Row of a view's first column.
    static void DoubleClickRow(TcxGrid* Grid, int Row)
    {
        const int rowHeight = 19;   // enough for a row of the default font below the header
        const TPoint p = Grid->ClientToScreen(Point(40, 24 + Row * rowHeight + rowHeight / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        ProcessPendingMessages();
    }

    // Boreholes 5 m deep with one stratum each, shown in the grid.
    void AddShallowBoreholes(const std::vector<String>& Numbers)
    {
        for (const String& n : Numbers) {
            Exec("Insert Into Histogram (ZKNumber, Altitude, Depth, Scale, Structure, Groundwater) Values (" + SqlText(n) +
                 ", 310, 5, \"1:100\", \"91 5\", \"干孔\")");
            Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (" + SqlText(n) + ", \"Q4\", 5, \"粘土\")");
        }
        Reread(*frmMain->dbMd->dbBasic);
        ProcessPendingMessages();
    }

    // The borehole grid's row for borehole Row, expanded or not.
    static TcxGridMasterDataRow* BoreholeRow(int Row)
    {
        return dynamic_cast<TcxGridMasterDataRow*>(frmMain->Boreholes->cxGrid2DBTableView1->GetViewData()->GetRecordAt(Row));
    }
    static TcxCustomGridRecordViewInfo* BoreholeRowLayout(int Row)
    {
        auto* layout = static_cast<TcxGridTableViewInfo*>(frmMain->Boreholes->cxGrid2DBTableView1->GetViewInfo());
        return layout->GetRecordsViewInfo()->GetItem(Row);
    }
    // A click on the expand button of the borehole grid's row Row.
    static void ClickExpandButton(int Row)
    {
        const TRect r = BoreholeRowLayout(Row)->ExpandButtonBounds;
        const TPoint p = frmMain->Boreholes->cxGrid2DBTableView1->GetSite()->ClientToScreen(
            Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Input::Click(TInputButton::Left, POINT{p.x, p.y});
        ProcessPendingMessages();
    }
    // The strata rows an expanded borehole row shows, one line each.
    static String StrataShown(int Row)
    {
        auto* strata = static_cast<TcxGridDBTableView*>(BoreholeRow(Row)->DetailGridViews(0));
        TcxCustomDataController* data = strata->GetDataController();
        String s;
        for (int r = 0; r < data->GetRowCount(); ++r) {
            const int record = data->GetRowInfo(r).RecordIndex;
            for (int c = 0; c < strata->GetColumnCount(); ++c) s += (c ? "|" : "") + data->GetDisplayText(record, c);
            s += "\n";
        }
        return s;
    }

    // What a person sees going down the borehole grid at its number column,
    // over its rows: each borehole's row, and the strata of the open ones in
    // their own windows (with their scroll bars); any other window is named.
    static String SeenDownTheBoreholeGrid()
    {
        TcxGridDBTableView* view = frmMain->Boreholes->cxGrid2DBTableView1;
        TcxGridSite* site = view->GetSite();
        TcxCustomGridRecordsViewInfo* rows = static_cast<TcxGridTableViewInfo*>(view->GetViewInfo())->GetRecordsViewInfo();
        TcxCustomGridView* strata = view->GetLevel()->GetItem(0)->GetGridView();
        String seen, last;
        for (int y = rows->Bounds.top; y < rows->Bounds.bottom; ++y) {
            const TPoint p = site->ClientToScreen(Point(60, y));
            const HWND shown = WindowFromPoint(POINT{p.x, p.y});
            String what;
            if (shown == site->GetHandle()) {
                for (int r = 0; r < rows->Count(); ++r) {
                    auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(rows->GetItem(r));
                    if (row && PtInRect(&row->CellsAreaBounds, Point(60, y))) what = row->GridRecord->GetDisplayText(0);
                }
            } else {
                TWinControl* control = TWinControl::FindControl(shown);
                what = "(a window of " + (control ? control->GetParent()->GetName() : String("nobody")) + ")";
                for (int c = 0; c < strata->GetCloneCount(); ++c) {
                    TcxCustomGridView* detail = strata->GetClone(c);
                    for (TWinControl* w = control; w; w = w->GetParent())
                        if (w == detail->GetSite())
                            what = view->GetDataController()->GetDisplayText(detail->GetDataController()->GetMasterRecordIndex(), 0) +
                                   " strata";
                }
            }
            if (what.empty() || what == last) continue;
            seen += (seen.empty() ? "" : "|") + what;
            last = what;
        }
        return seen;
    }

    std::unique_ptr<ProjectFolderDialogs> dialogs;
    std::vector<String> seenCaptions;
};

TEST_F(DataViewsTest, TheViewCommandsSwitchPageGroupsAndMenus)
{
    struct Step {
        const char* what;
        std::function<void(DataViewsTest&)> user;
        const char* state;
    };
    const Step steps[] = {
        {"after opening: the section view", [](DataViewsTest&) {}, "0 groups + + - - menus + - - +"},
        {"钻孔数据视图 on the bar", [](DataViewsTest& t) { t.ClickNav(0, 3); }, "1 groups + - + - menus - + - -"},
        {"again: nothing changes", [](DataViewsTest& t) { t.ClickNav(0, 3); }, "1 groups + - + - menus - + - -"},
        {"动探数据视图 by Alt+F, D", [](DataViewsTest&) { Alt('F'); Key('D'); }, "2 groups + - - + menus - - + -"},
        {"剖面数据视图 by Alt+F, S", [](DataViewsTest&) { Alt('F'); Key('S'); }, "0 groups + + - - menus + - - +"},
        {"动探数据视图 on the bar", [](DataViewsTest& t) { t.ClickNav(0, 4); }, "2 groups + - - + menus - - + -"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.user(*this);
        EXPECT_EQ(State(), s.state);
    }
    // Switching twice keeps the current borehole.
    ClickNav(0, 3);
    frmMain->dbMd->dbBasic->Last();
    ClickNav(0, 3);
    EXPECT_EQ(frmMain->dbMd->dbBasic->FieldByName("ZKNumber")->GetAsString(), "ZK2");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataViewsTest, TheBoreholeGridCountsSumsEditsAndDeletesWithTheStrata)
{
    ClickNav(0, 3);
    TcxGridDBTableView* view = frmMain->Boreholes->cxGrid2DBTableView1;
    TcxGridDBDataController* data = view->GetDataController();
    ASSERT_EQ(data->GetRecordCount(), 2);
    // Footer: boreholes counted, depths and bedrock depths summed.
    TcxDataSummary* summary = data->GetSummary();
    EXPECT_EQ(summary->GetFooterSummaryDisplayText(0), "2个");
    EXPECT_EQ(summary->GetFooterSummaryDisplayText(1), "22.70m");
    EXPECT_EQ(summary->GetFooterSummaryDisplayText(2), "7.25m");
    EXPECT_EQ(view->GetColumn(0)->GetCaption(), "编号");
    EXPECT_EQ(view->GetColumn(9)->GetCaption(), "有基岩");

    // An altitude typed in place reaches the file; the number cannot be typed over.
    view->GetSite()->SetFocus();
    ProcessPendingMessages();
    TcxCustomGridTableController* controller = view->GetTableController();
    controller->SetFocusedRecordIndex(0);
    view->GetColumn(1)->SetFocused(true);
    Input::Type("321.5");
    Key(VK_RETURN);
    controller->SetFocusedRecordIndex(1);
    ProcessPendingMessages();
    EXPECT_EQ(ShellRows("select ZKNumber, Altitude from Histogram order by ZKNumber"), "ZK1|321.5\nZK2|300.0\n");
    EXPECT_FALSE(view->GetColumn(0)->GetOptions()->GetEditing());

    // Delete asks the grid's question; OK takes the borehole with its strata.
    controller->SetFocusedRecordIndex(1);
    answers = {IDCANCEL, IDOK, IDOK, IDOK};
    Key(VK_DELETE);
    EXPECT_EQ(ShellRows("select count(*) from Histogram; select count(*) from dbBedInfo"), "2\n5\n");
    Key(VK_DELETE);
    EXPECT_EQ(ShellRows("select ZKNumber from Histogram; select distinct ZKNumber from dbBedInfo"), "ZK1\nZK1\n");
    // Several rows selected go together, each with its strata.
    AddShallowBoreholes({"ZK3", "ZK4"});
    ASSERT_EQ(data->GetRecordCount(), 3);
    controller->SetFocusedRecordIndex(1);
    Input::HoldModifiers(true, false, false);
    Input::KeyPress(VK_DOWN);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(data->GetSelectedCount(), 2);
    Key(VK_DELETE);
    EXPECT_EQ(ShellRows("select ZKNumber from Histogram; select distinct ZKNumber from dbBedInfo"), "ZK1\nZK1\n");
    // Every borehole selected by Ctrl+A goes, and the grid is left empty.
    AddShallowBoreholes({"ZK5", "ZK6"});
    ASSERT_EQ(data->GetRecordCount(), 3);
    Input::HoldModifiers(false, true, false);
    Input::KeyPress('A');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(data->GetSelectedCount(), 3);
    Key(VK_DELETE);
    EXPECT_EQ(ShellRows("select count(*) from Histogram; select count(*) from dbBedInfo"), "0\n0\n");
    EXPECT_EQ(data->GetRecordCount(), 0);
    EXPECT_EQ(boxes, (std::vector<String>{"删除当前记录吗?", "删除当前记录吗?", "删除所有选定的记录吗?",
                                          "删除所有选定的记录吗?"}));
    EXPECT_EQ(seenCaptions, (std::vector<String>{"确认", "确认", "确认", "确认"}));
}

TEST_F(DataViewsTest, ABoreholeOpensOnItsOwnStrataWhichTheGridDoesNotChange)
{
    // A stratum of ZK1 stored after ZK2's: each borehole shows its own only.
    Exec("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (\"ZK1\", \"alQ3\", 15.75, \"卵石\")");
    ClickNav(0, 3);
    TcxGridDBTableView* view = frmMain->Boreholes->cxGrid2DBTableView1;
    ASSERT_EQ(view->GetDataController()->GetRecordCount(), 2);
    ASSERT_NE(BoreholeRow(1), nullptr);
    EXPECT_FALSE(BoreholeRow(1)->GetExpanded());

    ClickExpandButton(1);
    ASSERT_TRUE(BoreholeRow(1)->GetExpanded());
    auto* strata = static_cast<TcxGridDBTableView*>(BoreholeRow(1)->DetailGridViews(0));
    ASSERT_EQ(strata->GetColumnCount(), 3);
    EXPECT_EQ(strata->GetColumn(0)->GetCaption(), "地层代号");
    EXPECT_EQ(strata->GetColumn(1)->GetCaption(), "层底深度");
    EXPECT_EQ(strata->GetColumn(2)->GetCaption(), "岩土名称");
    EXPECT_EQ(StrataShown(1), "mlQ4|4.00|粘土\nmlQ4|10.20|砂土\nQ3|12.50|砾石\n");
    // The first borehole opened as well pushes the second one down.
    ClickExpandButton(0);
    ASSERT_TRUE(BoreholeRow(0)->GetExpanded());
    EXPECT_EQ(StrataShown(0), "mlQ4|4.00|粘土\nmlQ4|10.20|砂土\nalQ3|15.75|卵石\n");
    EXPECT_EQ(StrataShown(1), "mlQ4|4.00|粘土\nmlQ4|10.20|砂土\nQ3|12.50|砾石\n");

    // Keys typed on a stratum change nothing: neither a value nor a row.
    auto* zk2Strata = static_cast<TcxGridDBTableView*>(BoreholeRow(1)->DetailGridViews(0));
    zk2Strata->GetSite()->SetFocus();
    ProcessPendingMessages();
    Input::Type("99");
    Key(VK_RETURN);
    Key(VK_DELETE);
    Key(VK_INSERT);
    EXPECT_EQ(ShellRows("select ZKNumber, DHinfo, FCdepth, FCName from dbBedInfo order by ZKNumber, FCdepth"),
              "ZK1|mlQ4|4.0|粘土\nZK1|mlQ4|10.2|砂土\nZK1|alQ3|15.75|卵石\n"
              "ZK2|mlQ4|4.0|粘土\nZK2|mlQ4|10.2|砂土\nZK2|Q3|12.5|砾石\n");
    EXPECT_TRUE(boxes.empty());

    // A double click on a stratum edits its borehole.
    std::vector<String> edited;
    onForm = [&](const TModalLoopInfo& info) {
        edited.push_back(info.Caption + " " + frmMain->dbMd->dbBasic->FieldByName("ZKNumber")->GetAsString());
        return int(mrCancel);
    };
    auto* layout = static_cast<TcxGridTableViewInfo*>(zk2Strata->GetViewInfo());
    const TRect cell = layout->GetRecordsViewInfo()->GetItem(0)->Bounds;
    const TPoint p = zk2Strata->GetSite()->ClientToScreen(Point(cell.left + 20, (cell.top + cell.bottom) / 2));
    Input::Click(TInputButton::Left, POINT{p.x, p.y});
    Input::Click(TInputButton::Left, POINT{p.x, p.y});
    ProcessPendingMessages();
    EXPECT_EQ(edited, (std::vector<String>{"编辑钻孔数据 ZK2"}));
}

TEST_F(DataViewsTest, TheTestHoleGridShowsTheWindowsLocationAndAsksBeforeADelete)
{
    ClickNav(0, 4);
    TcxGridDBTableView* view = frmMain->TestHoles->cxGrid3DBTableView1;
    TcxGridDBDataController* data = view->GetDataController();
    ASSERT_EQ(data->GetRecordCount(), 2);
    EXPECT_EQ(data->GetSummary()->GetFooterSummaryDisplayText(0), "2个");
    EXPECT_EQ(data->GetSummary()->GetFooterSummaryDisplayText(1), "7.50m");
    EXPECT_EQ(view->GetColumn(4)->GetCaption(), "探孔位置");
    EXPECT_EQ(data->GetDisplayText(0, 4), "河边");
    EXPECT_EQ(data->GetDisplayText(0, 1), "200.00");

    view->GetSite()->SetFocus();
    ProcessPendingMessages();
    view->GetTableController()->SetFocusedRecordIndex(0);
    // The dataset's question alone: No keeps the hole, Yes takes its readings along.
    answers = {IDNO, IDYES};
    Key(VK_DELETE);
    EXPECT_EQ(ShellRows("select count(*) from Dongtan; select count(*) from dbDongtanData"), "2\n1\n");
    Key(VK_DELETE);
    EXPECT_EQ(ShellRows("select DTNumber from Dongtan; select count(*) from dbDongtanData"), "DT2\n0\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "请确定要删除该动探孔\r\r数据删除后将不可恢复，是/否继续？");
    EXPECT_FALSE(frmMain->TestHoles->mnuDongtanEdit.GetEnabled() && data->GetRecordCount() == 0);
}

TEST_F(DataViewsTest, ADoubleClickOnEitherGridOpensItsEditWindow)
{
    std::vector<String> opened;
    onForm = [&](const TModalLoopInfo& info) {
        opened.push_back(info.Caption);
        return int(mrCancel);
    };
    ClickNav(0, 3);
    DoubleClickRow(frmMain->Boreholes->cxGrid2, 0);
    ClickNav(0, 4);
    DoubleClickRow(frmMain->TestHoles->cxGrid3, 1);
    EXPECT_EQ(opened, (std::vector<String>{"编辑钻孔数据", "动力触探孔数据"}));
}

// Down the borehole grid, each open borehole's strata stand right below its
// row and nowhere else: a level closed, or its row moved, leaves no window of
// it over the rows laid out since. After each step the screen is also what a
// full repaint shows.
TEST_F(DataViewsTest, AnOpenBoreholesStrataShowBelowItsRowAndGoWhenItCloses)
{
    Exec("Delete From dbBedInfo");
    for (const char* z : {"ZK1", "ZK2"})
        for (int k = 1; k <= 3; ++k)
            Exec(String("Insert Into dbBedInfo (ZKNumber, DHinfo, FCdepth, FCName) Values (\"") + z + "\", \"Q4\", " +
                 IntToStr(k) + ", \"粘土\")");
    ClickNav(0, 3);
    AddShallowBoreholes({"ZK3", "ZK4", "ZK5"});
    TcxGridDBTableView* view = frmMain->Boreholes->cxGrid2DBTableView1;
    auto focus = [view](int Record) {
        view->GetSite()->SetFocus();
        view->GetTableController()->SetFocusedRecordIndex(Record);
        ProcessPendingMessages();
    };
    struct Step {
        const char* what;
        std::function<void()> user;
        const char* seen;
    };
    const Step steps[] = {
        {"the view", [] {}, "ZK1|ZK2|ZK3|ZK4|ZK5"},
        {"ZK1 opened", [] { ClickExpandButton(0); }, "ZK1|ZK1 strata|ZK2|ZK3|ZK4|ZK5"},
        {"ZK2 opened", [] { ClickExpandButton(1); }, "ZK1|ZK1 strata|ZK2|ZK2 strata|ZK3|ZK4|ZK5"},
        {"ZK1 closed by its button", [] { ClickExpandButton(0); }, "ZK1|ZK2|ZK2 strata|ZK3|ZK4|ZK5"},
        {"ZK1 opened by +", [&] { focus(0); Key(VK_ADD); }, "ZK1|ZK1 strata|ZK2|ZK2 strata|ZK3|ZK4|ZK5"},
        {"ZK2 closed by -", [&] { focus(1); Key(VK_SUBTRACT); }, "ZK1|ZK1 strata|ZK2|ZK3|ZK4|ZK5"},
        {"ZK1 closed by -", [&] { focus(0); Key(VK_SUBTRACT); }, "ZK1|ZK2|ZK3|ZK4|ZK5"},
        {"ZK2 opened again", [] { ClickExpandButton(1); }, "ZK1|ZK2|ZK2 strata|ZK3|ZK4|ZK5"},
        {"ZK1 deleted", [&] { focus(0); answers = {IDOK}; Key(VK_DELETE); }, "ZK2|ZK2 strata|ZK3|ZK4|ZK5"},
        {"a new project chosen, its boreholes shown", [&] {
             dialogs->FFolder = data + "Data/新工程";
             ForceDirectories(dialogs->FFolder);
             Alt('F');
             Key('C');
             ClickNav(0, 3);
         }, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Apart in time, so that two clicks on one button are no double click.
        AdvanceClock(1000);
        s.user();
        EXPECT_EQ(SeenDownTheBoreholeGrid(), s.seen);
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(frmMain->GetHandle(), s.what));
    }
}

// An open borehole's strata scroll away with its row and come back with it.
TEST_F(DataViewsTest, AnOpenBoreholesStrataScrollAwayAndBackWithItsRow)
{
    frmMain->SetBounds(0, 0, 900, 420);
    ClickNav(0, 3);
    std::vector<String> numbers;
    for (int i = 3; i <= 30; ++i) numbers.push_back("ZK" + IntToStr(i));
    AddShallowBoreholes(numbers);
    ClickExpandButton(1);
    const String open = SeenDownTheBoreholeGrid();
    ASSERT_EQ(open.substr(0, 28), "ZK1|ZK2|ZK2 strata|ZK3|ZK4|Z");
    // Three rows a notch, down to the end and back.
    const TPoint at = frmMain->Boreholes->cxGrid2DBTableView1->GetSite()->ClientToScreen(Point(60, 30));
    for (int notch : {-1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1}) {
        AdvanceClock(100);
        Input::Wheel(120 * notch, POINT{at.x, at.y});
        ProcessPendingMessages();
        const String seen = SeenDownTheBoreholeGrid();
        SCOPED_TRACE(seen);
        if (seen.starts_with("ZK1|")) EXPECT_EQ(seen, open);
        else EXPECT_EQ(seen.find("strata"), String::npos);
        EXPECT_EQ(seen.find("a window"), String::npos);
        EXPECT_TRUE(testsupport::ShowsWhatAFullRepaintShows(frmMain->GetHandle(), seen.substr(0, 4).c_str()));
    }
}
// At the main window's own size, shown for the first time, each view's
// footer is read whole: no scroll bar over it, no summary cut short.
TEST_F(DataViewsTest, EachViewsFooterIsReadWholeOnItsFirstShowing)
{
    frmMain->SetWindowState(wsNormal);
    ProcessPendingMessages();
    ASSERT_EQ(frmMain->GetBoundsRect().Width(), 1024);
    ASSERT_EQ(frmMain->GetBoundsRect().Height(), 720);
    ClickNav(0, 3);
    EXPECT_EQ(boretest::FooterAsRead(frmMain->Boreholes->cxGrid2DBTableView1), "2个|22.70m|");
    ClickNav(0, 4);
    EXPECT_EQ(boretest::FooterAsRead(frmMain->TestHoles->cxGrid3DBTableView1), "2个|7.50m|");
}

}  // namespace
