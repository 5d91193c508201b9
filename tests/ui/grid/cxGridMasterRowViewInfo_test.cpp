#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridMasterRowViewInfo.h"
#include "ui/grid/cxGridTableCustomization.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

// Three boreholes, each with two detail levels shown as top tabs: its
// strata (two rows each) and its tests.
class GridMasterRowViewTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Grid->SetBounds(0, 0, 400, 320);
        AddColumn("钻孔")->SetWidth(80);
        Strata = AddDetail("地层(&S)", "层号");
        Tests = AddDetail("测试(&T)", "深度");
        Level->GetOptions()->SetDetailTabsPosition(dtpTop);
        Fill({{"ZK1"}, {"ZK2"}, {"ZK3"}});
        Relayout();
    }
    TcxGridLevel* AddDetail(const String& ACaption, const String& AColumn)
    {
        TcxGridLevel* level = Level->Add(Grid->GetOwner());
        level->SetCaption(ACaption);
        TcxGridTableView* view = MakeTableView();
        level->SetGridView(view);
        AddColumn(AColumn, view)->SetWidth(60);
        return level;
    }
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    TcxGridMasterDataRow* Master(int ARecordIndex) const
    {
        return dynamic_cast<TcxGridMasterDataRow*>(Rows()->GetRecordByRecordIndex(ARecordIndex));
    }
    TcxGridMasterDataRowViewInfo* RowInfo(int AIndex) const
    {
        return dynamic_cast<TcxGridMasterDataRowViewInfo*>(Layout()->GetRecordsViewInfo()->GetItem(AIndex));
    }
    static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
    void ClickAt(TPoint P)
    {
        AdvanceClock(GetDoubleClickTime() + 1);
        Input::Click(TInputButton::Left, View->GetSite()->ClientToScreen(P));
        ProcessPendingMessages();
        Relayout();
    }
    // Opens record AIndex by its expand button and gives its strata rows.
    void Open(int AIndex)
    {
        ClickAt(Middle(RowInfo(AIndex)->ExpandButtonBounds));
        ASSERT_TRUE(Master(AIndex)->GetExpanded());
        auto* strata = static_cast<TcxGridTableView*>(Master(AIndex)->DetailGridViews(0));
        gridtest::FillTextRows(strata->GetDataController(), {{"1"}, {"2"}});
        Relayout();
    }
    // Opens record AIndex on forty strata, more than the view holds.
    void OpenOnManyStrata(int AIndex)
    {
        Open(AIndex);
        std::vector<std::vector<String>> many;
        for (int i = 1; i <= 40; ++i) many.push_back({std::to_string(i)});
        gridtest::FillTextRows(Master(AIndex)->DetailGridViews(0)->GetDataController(), many);
        Relayout();
    }
    TRect TabBounds(int ARow, int ATab) const
    {
        return RowInfo(ARow)->DetailsSiteViewInfo->GetTabsViewInfo()->GetTab(ATab)->Bounds;
    }

    TcxGridLevel* Strata = nullptr;
    TcxGridLevel* Tests = nullptr;
};

TEST_F(GridMasterRowViewTest, AnOpenedRowShowsItsDetailBelowItsCellsBesideTheExpandButtonsColumn)
{
    ASSERT_NE(RowInfo(0), nullptr);
    const int rowHeight = RowInfo(0)->Bounds.Height();
    EXPECT_FALSE(RowInfo(0)->IsDetailsSiteVisible());
    Open(0);
    TcxGridMasterDataRowViewInfo* row = RowInfo(0);
    ASSERT_TRUE(row->IsDetailsSiteVisible());
    TcxGridDetailsSiteViewInfo* site = row->DetailsSiteViewInfo.get();
    const int levelIndent = Layout()->LevelIndent;
    // The row keeps its own band; the site takes the rest of its height.
    EXPECT_EQ(row->GetOwnHeight(), rowHeight);
    EXPECT_EQ(row->Bounds.Height(), rowHeight + site->Bounds.Height());
    // The expand button's column runs from the row's top through the details.
    const TRect cell = row->ExpandButtonCellViewInfo->Bounds;
    EXPECT_EQ(cell.left, row->GetContentLeft());
    EXPECT_EQ(cell.Width(), levelIndent);
    EXPECT_EQ(cell.top, row->Bounds.top);
    EXPECT_EQ(cell.bottom, row->Bounds.bottom);
    // The site stands right of it below the cells, as wide as the client
    // less that column.
    EXPECT_EQ(site->Bounds.left, cell.right);
    EXPECT_EQ(site->Bounds.top, row->Bounds.top + rowHeight);
    EXPECT_EQ(site->Bounds.Width(), Layout()->GetClientBounds().Width() - levelIndent);
    EXPECT_EQ(row->DetailsAreaViewInfo->Bounds.left, site->Bounds.left);
    EXPECT_EQ(row->DetailsAreaViewInfo->Bounds.top, site->Bounds.top);
    // The strata view lies in the site's client in the master view's window.
    TcxCustomGridView* strata = Master(0)->DetailGridViews(0);
    EXPECT_TRUE(View->IsDetailVisible(strata));
    TRect client;
    site->GetClientBounds(client);
    EXPECT_EQ(strata->GetSite()->GetParent(), View->GetSite());
    EXPECT_EQ(strata->GetSite()->GetBoundsRect(), client);
    EXPECT_TRUE(strata->GetSite()->GetVisible());
    // The next borehole starts below the details.
    EXPECT_EQ(RowInfo(1)->Bounds.top, row->Bounds.bottom);
    EXPECT_FALSE(RowInfo(1)->IsDetailsSiteVisible());

    // Closed again by the same button: the row is one band again.
    ClickAt(Middle(RowInfo(0)->ExpandButtonBounds));
    EXPECT_FALSE(Master(0)->GetExpanded());
    EXPECT_FALSE(RowInfo(0)->IsDetailsSiteVisible());
    EXPECT_EQ(RowInfo(0)->Bounds.Height(), rowHeight);
    EXPECT_FALSE(View->IsDetailVisible(strata));
    EXPECT_EQ(RowInfo(1)->Bounds.top, RowInfo(0)->Bounds.bottom);
}

// The master's data going takes the details along, the focused one too:
// the focus comes back to the master view.
TEST_F(GridMasterRowViewTest, AFocusedDetailFreedWithItsMastersRowGivesTheFocusBack)
{
    Open(1);
    TcxCustomGridView* strata = Master(1)->DetailGridViews(0);
    strata->SetFocused(true);
    ASSERT_EQ(Grid->GetFocusedView(), strata);
    Fill({{"ZK1"}});
    Relayout();
    EXPECT_EQ(Grid->GetFocusedView(), View);
    EXPECT_EQ(Data()->GetRecordCount(), 1);
}

TEST_F(GridMasterRowViewTest, AltAndATabsLetterSwitchesOnlyTheFocusedRowsDetails)
{
    // The second row first: the first one's details then push it down.
    Open(1);
    Open(0);
    ClickAt(Middle(RowInfo(0)->GetCell(0)->Bounds));
    ASSERT_TRUE(Master(0)->GetFocused());
    // The cell's editor gives the keys back to the grid.
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    ASSERT_TRUE(View->GetSite()->Focused());
    ASSERT_EQ(Master(0)->GetActiveDetailIndex(), 0);
    ASSERT_EQ(Master(1)->GetActiveDetailIndex(), 0);
    Input::HoldModifiers(false, false, true);
    Input::KeyPress('T');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 1);
    EXPECT_EQ(Master(1)->GetActiveDetailIndex(), 0) << "not the focused row";
    Relayout();
    EXPECT_TRUE(View->IsDetailVisible(Master(0)->DetailGridViews(1)));
    EXPECT_FALSE(View->IsDetailVisible(Master(0)->DetailGridViews(0)));
    Input::HoldModifiers(false, false, true);
    Input::KeyPress('S');
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 0);
}

TEST_F(GridMasterRowViewTest, ATabIsHitForItsRowClickedToSwitchAndOpenedByARestingDrag)
{
    Open(1);
    // The second row's "测试" tab: code 50, its level and its row.
    auto* hit = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(Layout()->GetHitTest(Middle(TabBounds(1, 1))));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetHitTestCode(), 50);
    EXPECT_EQ(hit->Level, Tests);
    EXPECT_EQ(hit->MasterRow, Master(1));
    std::unique_ptr<TcxCustomGridDragOpenInfo> info(Controller()->GetDragOpenInfo(hit));
    auto* tabInfo = dynamic_cast<TcxGridDragOpenInfoMasterDataRowTab*>(info.get());
    ASSERT_NE(tabInfo, nullptr);
    TcxGridDragOpenInfoMasterDataRowTab same(Tests, Master(1)), otherLevel(Strata, Master(1)), otherRow(Tests, Master(0));
    EXPECT_TRUE(tabInfo->Matches(&same));
    EXPECT_FALSE(tabInfo->Matches(&otherLevel));
    EXPECT_FALSE(tabInfo->Matches(&otherRow));
    tabInfo->Perform();
    EXPECT_EQ(Master(1)->GetActiveDetailIndex(), 1);
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 0);

    // Clicks on the tabs switch the row back and forth.
    Relayout();
    ClickAt(Middle(TabBounds(1, 0)));
    EXPECT_EQ(Master(1)->GetActiveDetailIndex(), 0);
    ClickAt(Middle(TabBounds(1, 1)));
    EXPECT_EQ(Master(1)->GetActiveDetailIndex(), 1);
    EXPECT_EQ(Master(0)->GetActiveDetailIndex(), 0);
}

TEST_F(GridMasterRowViewTest, TheExpandButtonsColumnDrawsItsRightLineBesideTheDetailsOnly)
{
    Open(0);
    View->GetSite()->Invalidate();
    ProcessPendingMessages();
    TcxGridMasterDataRowViewInfo* row = RowInfo(0);
    const TRect cell = row->ExpandButtonCellViewInfo->Bounds;
    const COLORREF line = ColorToRGB(Layout()->GetGridLineColor());
    HDC dc = GetDC(View->GetSite()->GetHandle());
    // Beside the cells the column is background up to its edge; beside the
    // details its last pixel column is the grid line.
    const int x = cell.right - 1;
    EXPECT_NE(GetPixel(dc, x, row->Bounds.top + 2), line);
    EXPECT_EQ(GetPixel(dc, x, row->DetailsSiteViewInfo->Bounds.top + 5), line);
    EXPECT_EQ(GetPixel(dc, x, row->Bounds.bottom - 3), line);
    ReleaseDC(View->GetSite()->GetHandle(), dc);
}


// The sizes an open row's details measured stay in the row's cache item from
// one layout to the next; a change of the detail or of the grid drops them.
TEST_F(GridMasterRowViewTest, AnOpenRowKeepsItsDetailsSizesUntilTheDetailOrTheGridChanges)
{
    // Sorted descending, ZK1 is the third row: its detail knows it by record.
    View->GetColumn(0)->SetSortOrder(soDescending);
    Relayout();
    ASSERT_EQ(RowInfo(2)->GridRecord, Master(0));
    ClickAt(Middle(RowInfo(2)->ExpandButtonBounds));
    auto* strata = static_cast<TcxGridTableView*>(Master(0)->DetailGridViews(0));
    gridtest::FillTextRows(strata->GetDataController(), {{"1"}, {"2"}});
    Relayout();
    TcxGridMasterDataRowViewInfo* row = RowInfo(2);
    auto* item = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(row->GetCacheItem());
    ASSERT_NE(item, nullptr) << "a master row keeps its details' sizes";
    ASSERT_TRUE(item->IsDetailsSiteHeightAssigned());
    EXPECT_EQ(item->GetDetailsSiteHeight(), row->DetailsSiteViewInfo->Bounds.Height());
    EXPECT_EQ(item->GetDetailsSiteWidth(), row->DetailsSiteViewInfo->Bounds.Width());
    EXPECT_EQ(dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(RowInfo(0)->GetCacheItem())->IsDetailsSiteHeightAssigned(), false)
        << "a closed row measures no details";
    const int rowHeight = row->Bounds.Height();
    const int siteHeight = item->GetDetailsSiteHeight();

    // A layout reads the kept height instead of laying the detail out again.
    item->SetDetailsSiteHeights(siteHeight + 10, siteHeight + 10, true);
    item->HasHeight = false;
    Relayout();
    EXPECT_EQ(RowInfo(2)->GetCacheItem(), item);
    EXPECT_EQ(RowInfo(2)->Bounds.Height(), rowHeight + 10);
    // The grid's new size drops it: measured again, the row is as before.
    Grid->SetBounds(0, 0, 400, 321);
    Relayout();
    EXPECT_EQ(RowInfo(2)->Bounds.Height(), rowHeight);

    // A third stratum: the detail's change drops its master row's sizes.
    auto* strataLayout = static_cast<TcxGridTableViewInfo*>(static_cast<TcxGridTableView*>(Master(0)->DetailGridViews(0))->GetViewInfo());
    const int stratumHeight = strataLayout->GetRecordsViewInfo()->GetItem(0)->Bounds.Height();
    gridtest::FillTextRows(Master(0)->DetailGridViews(0)->GetDataController(), {{"1"}, {"2"}, {"3"}});
    Relayout();
    EXPECT_EQ(RowInfo(2)->Bounds.Height(), rowHeight + stratumHeight);

    // Dropping the master row's sizes drops its detail's too, and the
    // detail's own dropping reaches back to the row only once.
    auto* stratumItem = static_cast<TcxCustomGridTableViewInfoCacheItem*>(Master(0)->DetailGridViews(0)->GetViewInfoCache()->GetItem(0));
    ASSERT_NE(stratumItem, nullptr);
    ASSERT_TRUE(stratumItem->HasHeight);
    item = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(RowInfo(2)->GetCacheItem());
    ASSERT_TRUE(item->IsDetailsSiteHeightAssigned());
    item->UnassignValues(false);
    EXPECT_FALSE(item->IsDetailsSiteHeightAssigned());
    EXPECT_FALSE(item->IsDetailsSiteWidthAssigned());
    EXPECT_FALSE(stratumItem->HasHeight);
}

// The last borehole opened on more strata than the room left below it: the
// view scrolls until that row is at the top, each step giving the strata the
// room the rows above left.
class GridLastMasterRowCutTest : public GridMasterRowViewTest {
protected:
    void SetUp() override
    {
        GridMasterRowViewTest::SetUp();
        OpenOnManyStrata(2);
    }
    bool Cut(bool AForScrollBar) const { return Controller()->IsLastMasterRowDetailsCut(AForScrollBar); }
    TcxCustomGridController* DetailController() const { return Master(2)->DetailGridViews(0)->GetController(); }
    void ScrollLineDown()
    {
        int pos = Controller()->GetScrollBarPos();
        Controller()->Scroll(sbVertical, scLineDown, pos);
        Relayout();
    }
};

TEST_F(GridLastMasterRowCutTest, TheViewScrollsOnWhileTheLastRowsDetailsAreCut)
{
    // All three rows are whole; ZK3's strata get only the room below it.
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 3);
    const int cutHeight = RowInfo(2)->DetailsSiteViewInfo->Bounds.Height();
    ASSERT_FALSE(DetailController()->CanHideScrollBar(sbVertical)) << "the strata do not all show";
    EXPECT_TRUE(Cut(false));
    EXPECT_TRUE(Cut(true));
    EXPECT_EQ(Controller()->GetScrollBarRecordCount(), 4);
    EXPECT_EQ(Controller()->GetMaxTopRecordIndex(), 1);
    EXPECT_FALSE(Controller()->CanHideScrollBar(sbVertical)) << "every record is shown, yet the bar stays";

    // One line down: ZK2 and ZK3 shown, ZK3 still cut, its strata given
    // the room ZK1 left.
    ScrollLineDown();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 1);
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 2);
    EXPECT_EQ(RowInfo(1)->DetailsSiteViewInfo->Bounds.Height(), cutHeight + RowInfo(0)->GetOwnHeight());
    EXPECT_TRUE(Cut(false));
    EXPECT_EQ(Controller()->GetMaxTopRecordIndex(), 2);

    // ZK3 alone at the top with all the room: the records go no further,
    // but the bar stays while its strata are still cut.
    ScrollLineDown();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 2);
    ASSERT_EQ(RowInfo(0)->GridRecord, Master(2));
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 1);
    EXPECT_EQ(RowInfo(0)->DetailsSiteViewInfo->Bounds.Height(), cutHeight + RowInfo(0)->GetOwnHeight() * 2);
    EXPECT_FALSE(Cut(false));
    EXPECT_TRUE(Cut(true));
    EXPECT_EQ(Controller()->GetMaxTopRecordIndex(), 2);
    EXPECT_FALSE(Controller()->CanHideScrollBar(sbVertical));
    ScrollLineDown();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 2);
}

// The first borehole opened on more strata than the view holds: the rows
// below it are still reached by scrolling.
TEST_F(GridLastMasterRowCutTest, RowsBelowATallOpenRowAreReachedByScrolling)
{
    Master(2)->SetExpanded(false);
    OpenOnManyStrata(0);
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 1);
    ScrollLineDown();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 1);
    EXPECT_EQ(RowInfo(0)->GridRecord, Master(1));
    // ZK2 and ZK3 both shown: that is the end.
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 2);
    ScrollLineDown();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 1);
}

TEST_F(GridLastMasterRowCutTest, NothingIsCutWhenTheDetailsAreAtTheirMostOrTheLastRowIsClosed)
{
    // Each change, and what takes it back (none for the last).
    struct Case {
        const char* name;
        std::function<void()> change, back;
    };
    const Case cases[] = {
        {"the details at their level's most", [this] { Level->SetMaxDetailHeight(60); },
         [this] { Level->SetMaxDetailHeight(0); }},
        {"the last row closed, the first open",
         [this] {
             Master(2)->SetExpanded(false);
             Master(0)->SetExpanded(true);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Cut(false));
        c.change();
        Relayout();
        EXPECT_FALSE(Cut(false));
        EXPECT_FALSE(Cut(true));
        EXPECT_EQ(Controller()->GetScrollBarRecordCount(), 3);
        if (c.back) c.back();
        Relayout();
    }
}

// Thirty boreholes, the first opened on more strata than the view holds:
// towards the end the rows are counted from the last one up, so the last
// rows fill the page as far as rows of their own height fit, whatever the
// open row at the top showed.
TEST_F(GridMasterRowViewTest, TheLastRowsFillThePageBelowATallOpenRow)
{
    std::vector<std::vector<String>> holes;
    for (int i = 1; i <= 30; ++i) holes.push_back({"ZK" + std::to_string(i)});
    Fill(holes);
    Relayout();
    const int rowHeight = RowInfo(0)->Bounds.Height();
    const int fit = Layout()->GetRowsViewInfo()->ContentBounds.Height() / rowHeight;
    ASSERT_GT(fit, 2);
    ASSERT_LT(fit, 30);
    OpenOnManyStrata(0);
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 1);
    EXPECT_EQ(Controller()->GetMaxTopRecordIndex(), 30 - fit);

    // The last record focused comes into view at the bottom of a full page.
    Controller()->SetFocusedRecordIndex(29);
    Relayout();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 30 - fit);
    EXPECT_EQ(Controller()->GetVisibleRecordCount(), fit);
    EXPECT_EQ(RowInfo(fit - 1)->GridRecord, Master(29));

    // Counted up from the second record, the open first one does not fit:
    // focused, it comes to the top, the second below its cut details.
    Controller()->SetFocusedRecordIndex(1);
    Relayout();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 1);
    Controller()->SetFocusedRecordIndex(0);
    Relayout();
    EXPECT_EQ(Controller()->GetTopRecordIndex(), 0);
}

}  // namespace

namespace {

// A record made visible in a detail is seen only once its master row is:
// the master scrolls back to that row, unless the detail is being focused
// by a press on it or the master is busy with a change of its own.
TEST_F(GridMasterRowViewTest, ARecordMadeVisibleInADetailBringsItsMasterRowBack)
{
    std::vector<std::vector<String>> holes;
    for (int i = 1; i <= 30; ++i) holes.push_back({"ZK" + std::to_string(i)});
    Fill(holes);
    Relayout();
    Open(2);
    auto* strata = static_cast<TcxGridTableView*>(Master(2)->DetailGridViews(0));
    EXPECT_EQ(strata->GetMasterGridRecord(), Master(2));
    EXPECT_EQ(View->GetMasterGridRecord(), nullptr);

    struct Case {
        const char* name;
        bool byMouse, masterBusy, newItemRow;
        int top;   // the master's top record afterwards
    };
    const Case cases[] = {
        {"a detail record", false, false, false, 2},
        {"the detail's new item row", false, false, true, 2},
        {"while a press focuses it", true, false, false, 10},
        {"while the master updates", false, true, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controller()->SetTopRecordIndex(10);
        Relayout();
        ASSERT_EQ(Controller()->GetTopRecordIndex(), 10);
        auto* detail = static_cast<TcxGridTableView*>(Master(2)->DetailGridViews(0));
        ASSERT_NE(detail, nullptr);
        detail->GetOptionsView()->SetNewItemRow(c.newItemRow);
        Relayout();
        TcxCustomGridRecord* record =
            c.newItemRow ? detail->GetTableViewData()->GetNewItemRecord() : detail->GetTableViewData()->GetRecordAt(1);
        ASSERT_NE(record, nullptr);
        detail->SetFocusingRecordByMouse(c.byMouse);
        if (c.masterBusy) Data()->BeginUpdate();
        detail->GetTableController()->MakeRecordVisible(record);
        if (c.masterBusy) Data()->EndUpdate();
        detail->SetFocusingRecordByMouse(false);
        Relayout();
        EXPECT_EQ(Controller()->GetTopRecordIndex(), c.top);
        detail->GetOptionsView()->SetNewItemRow(false);
    }
}

}  // namespace
