/*
 * Checks the geometry that a table view's layout computes for header, rows, indicator, group-by
 * box, footer and header cells, along with hit tests, drop zones and grid line points. A typical
 * test adds columns and records, sets view options, forces a layout and then compares rectangles
 * read from the view info. The layout has to be recalculated after the options change, or the
 * rectangles would be stale. Substitute classes give the group-by box and footer fixed heights and
 * count paints and navigators, so exact pixel numbers hold whatever the font. They come in through
 * a view class whose view info names them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridCustomizationForm.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTablePainters.h"

namespace tablelayouttest {

// A group-by box whose cells are 19 pixels high whatever the font.
class TFixedGroupByBox : public TcxGridGroupByBoxViewInfo {
    LORVANE_CLASS(TFixedGroupByBox, TcxGridGroupByBoxViewInfo)
public:
    using TcxGridGroupByBoxViewInfo::TcxGridGroupByBoxViewInfo;
    // An odd height on purpose of the arithmetic: halving 19 leaves a remainder of 1, which the
    // height of the staircase box has to include.
    int CalculateItemHeight() override { return 19; }
};

// Footer cells 9 pixels high, painted by a painter that counts its paints.
class TShortFooter : public TcxGridFooterViewInfo {
    LORVANE_CLASS(TShortFooter, TcxGridFooterViewInfo)
public:
    using TcxGridFooterViewInfo::TcxGridFooterViewInfo;
    int GetFooterCellHeight(int) override { return 9; }
};

class TCountingFooterPainter : public TcxGridFooterPainter {
    LORVANE_CLASS(TCountingFooterPainter, TcxGridFooterPainter)
public:
    using TcxGridFooterPainter::TcxGridFooterPainter;
    // Static because the painter is made by the view info's factory, out of a test's reach. Reset
    // it before counting.
    static inline int Paints = 0;
    void DrawContent() override
    {
        // Counts, then paints as usual, so the footer still goes through the normal drawing.
        ++Paints;
        TcxGridFooterPainter::DrawContent();
    }
};

// Counts how many view infos are constructed. Nothing resets the count, so a test has to compare
// it with an earlier reading instead of a fixed number.
class TCountingNavigatorViewInfo : public TcxNavigatorViewInfo {
public:
    TCountingNavigatorViewInfo(IcxNavigatorOwner* AOwner, bool AIsInplace) : TcxNavigatorViewInfo(AOwner, AIsInplace)
    {
        ++Made;
    }
    static inline int Made = 0;
};

// The single place where the substitutes are chosen. The box and footer are named by class
// reference; the footer's painter and the navigator's view info are made by factory functions,
// which is why those two are lambdas.
class TFixedViewInfo : public TcxGridTableViewInfo {
    LORVANE_CLASS(TFixedViewInfo, TcxGridTableViewInfo)
public:
    using TcxGridTableViewInfo::TcxGridTableViewInfo;
    TClass GetGroupByBoxViewInfoClass() override { return ClassOf<TFixedGroupByBox>(); }
    TClass GetFooterViewInfoClass() override { return ClassOf<TShortFooter>(); }
    TcxGridFooterPainterClass GetFooterPainterClass() override
    {
        return [](TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AFooter) -> std::unique_ptr<TcxCustomGridCellPainter> {
            return std::make_unique<TCountingFooterPainter>(ACanvas, AFooter);
        };
    }
    TcxNavigatorViewInfoClass GetNavigatorViewInfoClass() override
    {
        return [](IcxNavigatorOwner* AOwner, bool AIsInplace) -> TcxNavigatorViewInfo* {
            return new TCountingNavigatorViewInfo(AOwner, AIsInplace);
        };
    }
};

// The view's only change is its view info class. Since the view makes its view info from that
// class, the substitutes need a new view and can't be added to an existing one.
class TFixedView : public TcxGridTableView {
    LORVANE_CLASS(TFixedView, TcxGridTableView)
public:
    using TcxGridTableView::TcxGridTableView;

protected:
    TClass GetViewInfoClass() override { return ClassOf<TFixedViewInfo>(); }
};

}  // namespace tablelayouttest

namespace {

class GridTableLayoutTest : public GridTableViewTest {
protected:
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    // Handles the queued messages first, so that changes waiting there are in before the layout is
    // computed. Rectangles and view infos fetched earlier should be fetched again afterwards.
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    // Only the rows: no box, header, footer or indicator take room.
    void RowsOnly()
    {
        View->GetOptionsView()->SetGroupByBox(false);
        View->GetOptionsView()->SetHeader(false);
        View->GetOptionsView()->SetIndicator(false);
    }
    // The vector keeps the order of adding, so columns[i] is header item i as long as no test
    // moves or hides a column.
    std::vector<TcxGridColumn*> AddColumns(int ACount, int AWidth)
    {
        std::vector<TcxGridColumn*> columns;
        for (int i = 0; i < ACount; ++i) {
            TcxGridColumn* column = AddColumn("C" + std::to_string(i));
            column->SetVisible(true);
            column->SetWidth(AWidth);
            columns.push_back(column);
        }
        return columns;
    }
    // Uses GetWidth, not the width of Bounds: a cell without a left frame reaches over its
    // neighbour's line, which makes its Bounds wider by BorderOverlap.
    std::vector<int> HeaderWidths()
    {
        std::vector<int> widths;
        TcxGridHeaderViewInfo* header = Layout()->GetHeaderViewInfo();
        for (int i = 0; i < header->Count(); ++i) widths.push_back(header->GetItem(i)->GetWidth());
        return widths;
    }
    static int Sum(const std::vector<int>& AValues)
    {
        int sum = 0;
        for (int v : AValues) sum += v;
        return sum;
    }
};

// ---- column widths ---------------------------------------------------------------------

TEST_F(GridTableLayoutTest, AutoWidthSharesTheClientWidthExactly)
{
    AddColumns(3, 50);
    View->GetOptionsView()->SetColumnAutoWidth(true);
    Relayout();
    const int client = Layout()->GetClientWidthForColumns();
    // The client must exceed the 3 x 50 wanted, so that the columns are stretched and not
    // squeezed.
    ASSERT_GT(client, 150);
    const std::vector<int> widths = HeaderWidths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(Sum(widths), client) << "no column takes a separate remainder";
    const auto [low, high] = std::minmax_element(widths.begin(), widths.end());
    // Whole pixels can't always be shared evenly. A client of 200, for example, splits into 67, 67
    // and 66, which still adds up to 200.
    EXPECT_LE(*high - *low, 1) << "equal widths differ by one pixel at most";
    EXPECT_EQ(Layout()->GetDataWidth(), client);
}

TEST_F(GridTableLayoutTest, WithoutAutoWidthEachColumnKeepsItsWidth)
{
    std::vector<TcxGridColumn*> columns = AddColumns(3, 50);
    columns[1]->SetWidth(70);
    Relayout();
    EXPECT_EQ(HeaderWidths(), (std::vector<int>{50, 70, 50}));
    // 50 + 70 + 50: the data is as wide as its columns and isn't stretched to the client.
    EXPECT_EQ(Layout()->GetDataWidth(), 170);
    // The cells follow one another from the header's left; a cell whose
    // left frame the look leaves out reaches over its neighbour's line.
    TcxGridHeaderViewInfo* header = Layout()->GetHeaderViewInfo();
    const int left = header->GetItem(0)->Bounds.left;
    // The real bounds leave out the overlap, so they start at the plain sums: 50, then 50 + 70 =
    // 120.
    EXPECT_EQ(header->GetItem(1)->GetRealBounds().left, left + 50);
    EXPECT_EQ(header->GetItem(2)->GetRealBounds().left, left + 120);
    EXPECT_EQ(header->GetItem(1)->Bounds.left, left + 50 - header->GetItem(1)->BorderOverlap);
}

TEST_F(GridTableLayoutTest, ANarrowClientGivesEveryColumnItsMinimum)
{
    Grid->SetBounds(0, 0, 60, 200);
    AddColumns(4, 50);
    View->GetOptionsView()->SetColumnAutoWidth(true);
    Relayout();
    // Makes sure that the case arises at all: four minimums of 20 need 80, more than the client
    // offers. The widths then stop at 20 instead of shrinking further.
    ASSERT_LT(Layout()->GetClientWidthForColumns(), 4 * 20);
    EXPECT_EQ(HeaderWidths(), (std::vector<int>{20, 20, 20, 20}));
    EXPECT_EQ(Layout()->GetDataWidth(), 80) << "the data is wider than the client";
}

// While a column is being sized, it and those before it keep their widths and the ones after it
// share what remains: 50 + 80 = 130 are taken, so the last two split the client less 130.
TEST_F(GridTableLayoutTest, SizingTheSecondOfFourKeepsTheFirstTwoAndMovesTheRest)
{
    std::vector<TcxGridColumn*> columns = AddColumns(4, 50);
    View->GetOptionsView()->SetColumnAutoWidth(true);
    // Tells the layout which column is being sized; it has to be set before the layout runs.
    View->GetController()->ForcingWidthItem = columns[1];
    columns[1]->SetWidth(80);
    Relayout();
    const int client = Layout()->GetClientWidthForColumns();
    const std::vector<int> widths = HeaderWidths();
    EXPECT_EQ(widths[0], 50);
    EXPECT_EQ(widths[1], 80);
    EXPECT_EQ(widths[2] + widths[3], client - 130);
    EXPECT_LE(std::abs(widths[2] - widths[3]), 1);

    // Sizing the last column keeps only it.
    View->GetController()->ForcingWidthItem = columns[3];
    // Back to 50, so only the last column asks for a special width. Having nothing after it to
    // absorb the change, it keeps its 100 and the three before it share the rest.
    columns[1]->SetWidth(50);
    columns[3]->SetWidth(100);
    Relayout();
    const std::vector<int> last = HeaderWidths();
    EXPECT_EQ(last[3], 100);
    EXPECT_EQ(Sum(last), client);
    // Left in place, it would hold the last column's width in a following layout as well.
    View->GetController()->ForcingWidthItem = nullptr;
}

// Auto width passes over a column whose sizing is off: it stays at 50 and the other two share the
// client less 50.
TEST_F(GridTableLayoutTest, AColumnThatCannotBeSizedKeepsItsWidthInEveryPass)
{
    std::vector<TcxGridColumn*> columns = AddColumns(3, 50);
    columns[0]->GetColumnOptions()->SetHorzSizing(false);
    View->GetOptionsView()->SetColumnAutoWidth(true);
    Relayout();
    const int client = Layout()->GetClientWidthForColumns();
    const std::vector<int> widths = HeaderWidths();
    EXPECT_EQ(widths[0], 50);
    EXPECT_EQ(widths[1] + widths[2], client - 50);
    // Its minimum is its width, so the last column cannot squeeze it.
    EXPECT_EQ(Layout()->GetHeaderViewInfo()->GetItem(0)->GetMinWidth(), 50);
}

// The data cells take their places from the header items, so hiding the header may only bring its
// height to 0. The items still need their widths and left edges, or the cells of a row would have
// nowhere to stand.
TEST_F(GridTableLayoutTest, AHiddenHeaderStillPlacesEveryColumn)
{
    AddColumns(2, 60);
    Fill({{"a", "b"}});
    View->GetOptionsView()->SetHeader(false);
    Relayout();
    TcxGridHeaderViewInfo* header = Layout()->GetHeaderViewInfo();
    EXPECT_EQ(header->Height, 0);
    EXPECT_EQ(HeaderWidths(), (std::vector<int>{60, 60}));
    auto* row = dynamic_cast<TcxGridDataRowViewInfo*>(Layout()->GetRowsViewInfo()->GetRow(0));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetCell(1), nullptr);
    EXPECT_EQ(row->GetCell(1)->Bounds.left, row->GetCell(0)->Bounds.left + 60);
    EXPECT_EQ(row->GetCell(0)->Bounds.left, header->GetItem(0)->Bounds.left);
    EXPECT_EQ(row->GetCell(1)->Bounds.Width(), 60);
}

// ---- rows ------------------------------------------------------------------------------

TEST_F(GridTableLayoutTest, RowsThatFitAreCountedAndAPartlyShownOneIsNot)
{
    AddColumns(1, 50);
    // Eight records are more than the area can show, so the counts below are limited by the height
    // and not by the data.
    Fill({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}});
    RowsOnly();
    Relayout();
    const int area = Layout()->GetRowsViewInfo()->ContentBounds.Height();
    const int minimum = Layout()->GetDataRowMinHeight();
    // A row height below the minimum might not be honoured, so a quarter of the area has to reach
    // it before the cases mean anything.
    ASSERT_GE(area / 4, minimum) << "four rows must fit at the smallest height";

    struct Case {
        const char* what;
        int rowHeight;
        int visible, measured;
    };
    // Take an area of 100. Rows of 25 fit four times. Rows of 26 need 104 for four, so the fourth
    // is measured but not counted as visible. A row of 110 fits nowhere whole, yet it is still
    // counted as visible, so that the view shows at least one.
    const Case cases[] = {
        {"exactly four fit", area / 4, 4, 4},
        {"the fourth is cut", area / 4 + 1, 3, 4},
        {"taller than the area", area + 10, 1, 1},
    };
    // With a remainder, four rows would leave a strip in which a fifth is partly shown, and the
    // measured count would no longer be 4.
    if (area % 4 != 0) GTEST_SKIP() << "the rows area is not a multiple of four";
    for (const Case& c : cases) {
        View->GetOptionsView()->SetDataRowHeight(c.rowHeight);
        Relayout();
        TcxGridRowsViewInfo* rows = Layout()->GetRowsViewInfo();
        EXPECT_EQ(rows->VisibleCount, c.visible) << c.what;
        EXPECT_EQ(rows->MeasuredCount, c.measured) << c.what;
        // The page count is a plain division. In the last case it is 0 although VisibleCount is 1,
        // so the two can't stand in for each other.
        EXPECT_EQ(Layout()->GetPageRecordCount(), area / c.rowHeight) << c.what;
    }
}

TEST_F(GridTableLayoutTest, BeforeAnyLayoutNoRowFitsAndNothingDividesByZero)
{
    // A second view, for which no layout has been run: its row height and area can't be relied on
    // yet, and both counts have to come out as 0.
    TcxGridTableView* view = MakeTableView();
    auto* layout = static_cast<TcxGridTableViewInfo*>(view->GetViewInfo());
    EXPECT_EQ(layout->GetPageRecordCount(), 0);
    EXPECT_EQ(layout->GetDefaultGridModeBufferCount(), 0);
    int height = 100;
    // The height goes in by reference and may be changed. Only its sign matters here.
    layout->GetWholeRecordsHeight(height, 1);
    EXPECT_GE(height, 0);
    delete view;
}

TEST_F(GridTableLayoutTest, RowsStandBelowTheHeaderAndRightOfTheIndicator)
{
    AddColumns(2, 40);
    Fill({{"a", "b"}, {"c", "d"}});
    View->GetOptionsView()->SetGroupByBox(false);
    View->GetOptionsView()->SetIndicator(true);
    View->GetOptionsView()->SetIndicatorWidth(12);
    Relayout();
    TcxGridHeaderViewInfo* header = Layout()->GetHeaderViewInfo();
    TcxGridRowsViewInfo* rows = Layout()->GetRowsViewInfo();
    TcxGridIndicatorViewInfo* indicator = Layout()->GetIndicatorViewInfo();
    TRect site;
    View->GetSite()->GetClientBounds(site);
    // Positions are measured from the site's client rectangle. The indicator takes its 12 pixels
    // at the left edge, so the header and the rows start 12 further right, and the rows follow one
    // another down from the header's bottom.
    EXPECT_EQ(indicator->Bounds.left, site.left);
    EXPECT_EQ(indicator->Bounds.Width(), 12);
    EXPECT_EQ(indicator->Bounds.top, header->Bounds.top) << "the indicator starts level with the header";
    EXPECT_EQ(header->Bounds.left, site.left + 12);
    EXPECT_EQ(rows->GetRow(0)->Bounds.top, header->Bounds.bottom);
    EXPECT_EQ(rows->GetRow(0)->Bounds.left, site.left + 12);
    EXPECT_EQ(rows->GetRow(1)->Bounds.top, rows->GetRow(0)->Bounds.bottom);
    // One item beside the header, one beside each row.
    ASSERT_EQ(indicator->ItemCount(), 3);
    EXPECT_EQ(indicator->Items[0]->Bounds.top, header->Bounds.top);
    EXPECT_EQ(indicator->Items[0]->Bounds.Height(), header->Height);
}

TEST_F(GridTableLayoutTest, TheIndicatorMarksEachRowsState)
{
    AddColumns(1, 40);
    Fill({{"a"}, {"b"}, {"c"}});
    View->GetOptionsView()->SetIndicator(true);
    View->GetController()->SetFocusedRecordIndex(1);
    Relayout();
    // Looks the row up anew on each call, because a Relayout comes between the two rounds of
    // checks.
    auto kind = [&](int AIndex) { return Layout()->GetRowsViewInfo()->GetRow(AIndex)->IndicatorItem->GetIndicatorKind(); };
    EXPECT_EQ(kind(0), gikNone);
    EXPECT_EQ(kind(1), gikFocused);
    // Multiple selection is switched on before two rows are selected. Row 1 is selected last and
    // also holds the focus, so it shows the combined mark, while row 2 is only selected.
    View->GetOptionsSelection()->SetMultiSelect(true);
    View->GetController()->SetRecordSelected(Rows()->GetRow(2), true);
    View->GetController()->SetRecordSelected(Rows()->GetRow(1), true);
    Relayout();
    EXPECT_EQ(kind(1), gikFocusedSelected);
    EXPECT_EQ(kind(2), gikSelected);
}

// ---- group-by box ----------------------------------------------------------------------

TEST_F(GridTableLayoutTest, AnEmptyGroupByBoxIsItsTextHeightAndTwentyTwoHigh)
{
    AddColumns(1, 40);
    Relayout();
    TcxGridGroupByBoxViewInfo* box = Layout()->GetGroupByBoxViewInfo();
    // The hint belongs to the empty box; once columns are grouped the text is empty, as the
    // staircase test checks.
    EXPECT_EQ(box->Text, "拖动列标题到此处进行分组");
    // The font's height is asked for instead of written down, since it differs between systems.
    // Only the 22 pixels around the text are fixed.
    EXPECT_EQ(box->Height, Layout()->GetFontHeight(box->Params.Font) + 22);
}

// Swaps the view made by the base fixture for a TFixedView, so the heights of the box and footer
// are known and their paints can be counted.
class GridGroupByBoxTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        // The level has to let go of the old view before it is deleted, and gets the new one
        // afterwards. The inherited View pointer is replaced too, so helpers such as AddColumn
        // work on the new view.
        Level->SetGridView(nullptr);
        delete View;
        View = static_cast<TcxGridTableView*>(Grid->CreateView(ClassOf<tablelayouttest::TFixedView>()));
        Level->SetGridView(View);
        ProcessPendingMessages();
    }
};

TEST_F(GridGroupByBoxTest, ThreeGroupedColumnsStandAsAStaircase)
{
    std::vector<TcxGridColumn*> columns;
    for (const char* caption : {"钻孔编号", "层号", "岩性", "深度"}) {
        columns.push_back(AddColumn(caption));
        columns.back()->SetVisible(true);
    }
    Fill({{"ZK1", "1", "黏土", "2"}});
    // Only the first three of the four columns are grouped, in ascending order, so each index is
    // the next one free.
    for (int i = 0; i < 3; ++i) columns[static_cast<size_t>(i)]->SetGroupIndex(i);
    auto* layout = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo());
    ProcessPendingMessages();
    layout->Recalculate();
    TcxGridGroupByBoxViewInfo* box = layout->GetGroupByBoxViewInfo();
    ASSERT_EQ(box->Count(), 3);
    // 19 div 2 = 9 per step: 9 x 4 + 19 mod 2 + 16.
    EXPECT_EQ(box->Height, 53);
    // The tops go down by half a cell, 9 pixels: 8, 17, 26. The last cell ends at 26 + 19 = 45,
    // which leaves 8 of the 53 below it, the same margin as above the first.
    EXPECT_EQ(box->GetItem(0)->Bounds.top, box->Bounds.top + 8);
    EXPECT_EQ(box->GetItem(1)->Bounds.top, box->Bounds.top + 17);
    EXPECT_EQ(box->GetItem(2)->Bounds.top, box->Bounds.top + 26);
    // The first cell stands 6 in from the left, and 4 pixels part each cell from the next. The
    // connector has to bridge that gap.
    EXPECT_EQ(box->GetItem(0)->Bounds.left, box->Bounds.left + 6);
    EXPECT_EQ(box->GetItem(1)->Bounds.left, box->GetItem(0)->Bounds.right + 4);
    EXPECT_EQ(box->GetItem(2)->Bounds.bottom, box->Bounds.bottom - 8);
    EXPECT_EQ(box->Text, "");
    // Between cell 0 and cell 1: down from under its end, then right into the next.
    TRect vertical, horizontal;
    box->GetConnectorRects(0, vertical, horizontal);
    const TRect& first = box->GetItem(0)->Bounds;
    // Two lines one pixel thick, meeting in the corner pixel. The vertical one drops 4 pixels from
    // the cell's bottom; the horizontal one runs along the last of these to first.right + 4, the
    // left edge of the next cell.
    EXPECT_EQ(vertical, (TRect{first.right - 8, first.bottom, first.right - 7, first.bottom + 4}));
    EXPECT_EQ(horizontal, (TRect{first.right - 8, first.bottom + 3, first.right + 4, first.bottom + 4}));
}

// A view info names its footer's painter and the height of the footer's
// cells, and makes its navigator's view info once for all its layouts.
TEST_F(GridGroupByBoxTest, TheFooterAndNavigatorComeFromTheViewInfosClasses)
{
    for (const char* caption : {"深度", "厚度"}) AddColumn(caption)->SetVisible(true);
    Fill({{"1", "2"}});
    View->GetOptionsView()->SetFooter(true);
    View->GetOptionsView()->SetNavigator(true);
    tablelayouttest::TCountingFooterPainter::Paints = 0;
    auto* layout = static_cast<TcxGridTableViewInfo*>(View->GetViewInfo());
    ProcessPendingMessages();
    // Read after the pending messages, when the first navigator view info exists. Two more layouts
    // must leave the count as it is, since the view info keeps the one it made.
    const int navigatorsMade = tablelayouttest::TCountingNavigatorViewInfo::Made;
    layout->Recalculate();
    layout->Recalculate();
    TcxGridFooterViewInfo* footer = layout->GetFooterViewInfo();
    ASSERT_EQ(footer->Count(), 2);
    const int indent = layout->GetLookAndFeelPainter()->FooterCellIndent();
    // The 9 pixels are the full footer cell; the look's indent comes off at the top and at the
    // bottom.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(footer->GetItem(i)->Bounds.Height(), 9 - 2 * indent) << i;
    EXPECT_NE(dynamic_cast<tablelayouttest::TCountingNavigatorViewInfo*>(layout->GetNavigatorViewInfo()), nullptr);
    EXPECT_GE(navigatorsMade, 1);
    EXPECT_EQ(tablelayouttest::TCountingNavigatorViewInfo::Made, navigatorsMade);   // kept across layouts
    // Laying out doesn't paint. The site is invalidated and the messages are handled so that a
    // paint takes place; more than one is allowed.
    View->GetSite()->Invalidate();
    ProcessPendingMessages();
    EXPECT_GE(tablelayouttest::TCountingFooterPainter::Paints, 1);
}

// ---- header cells ----------------------------------------------------------------------

TEST_F(GridTableLayoutTest, TheFilterButtonStandsRightmostThenTheSortingMarkThenTheCaption)
{
    std::vector<TcxGridColumn*> columns = AddColumns(2, 120);
    Fill({{"b", "x"}, {"a", "y"}});
    // The sorting mark exists because of this order. Without it the cell would lack its third
    // area.
    columns[0]->SetSortOrder(soAscending);
    Relayout();
    TcxGridColumnHeaderViewInfo* cell = Layout()->GetHeaderViewInfo()->GetItem(0);
    // The index of an area says nothing about its place from left to right: the sizing edge comes
    // first in the list but lies at the far right.
    ASSERT_EQ(cell->AreaCount(), 3);
    auto* edge = dynamic_cast<TcxGridColumnHeaderHorzSizingEdgeViewInfo*>(cell->GetArea(0));
    auto* button = dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(1));
    auto* mark = dynamic_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(cell->GetArea(2));
    ASSERT_TRUE(edge && button && mark);
    TcxLookAndFeelPainterClass painter = cell->GetLookAndFeelPainter();
    const int border = painter->HeaderBorderWidth();
    // The text area is the cell less its frame, less 2 on each side.
    const int textRight = cell->Bounds.right - border - 2;
    // Space is handed out from the right: the button ends at the text area's edge, the mark ends
    // where the button starts, and the caption stops 2 pixels before the mark.
    EXPECT_EQ(button->Bounds.right, textRight);
    EXPECT_EQ(button->Bounds.Width(), painter->FilterDropDownButtonExtent().x);
    EXPECT_EQ(mark->Bounds.right, button->Bounds.left);
    EXPECT_EQ(mark->Bounds.Width(), painter->SortingMarkAreaSize().x);
    EXPECT_EQ(cell->TextBounds.right, mark->Bounds.left - 2);
    // 8 pixels wide with 4 beyond the cell's right edge, so the other 4 lie inside the cell.
    EXPECT_EQ(edge->Bounds.right, cell->Bounds.right + 4) << "the sizing edge straddles the right edge";
    EXPECT_EQ(edge->Bounds.Width(), 8);

    // Under the mouse: the button, the edge, the caption.
    EXPECT_EQ(Layout()->GetHitTest(TPoint{button->Bounds.left + 1, button->Bounds.top + 1})->GetHitTestCode(), 204);
    // This point is 2 pixels past the cell and thus over the second header, yet the first column's
    // edge has to win, or the outer half of the edge couldn't be grabbed.
    EXPECT_EQ(Layout()->GetHitTest(TPoint{cell->Bounds.right + 2, cell->Bounds.top + 2})->GetHitTestCode(), 203);
    TcxCustomGridHitTest* caption = Layout()->GetHitTest(TPoint{cell->Bounds.left + 5, cell->Bounds.top + 5});
    // The two casts below are valid only for a header hit, so the test stops here on a different
    // code.
    ASSERT_EQ(caption->GetHitTestCode(), 202);
    EXPECT_EQ(static_cast<TcxGridColumnHeaderHitTest*>(caption)->Column, columns[0]);
    EXPECT_EQ(static_cast<TcxGridColumnHeaderHitTest*>(caption)->ColumnContainerKind, ccnHeader);
}

TEST_F(GridTableLayoutTest, ADropZoneIsCutAtTheMiddleOfEachCell)
{
    AddColumns(3, 60);
    Relayout();
    TcxGridHeaderViewInfo* header = Layout()->GetHeaderViewInfo();
    const int top = header->Bounds.top;
    const int left = header->GetItem(0)->Bounds.left;
    struct Case {
        int x, y;
        int index;
    };
    // Cells 60 wide have their middles at 30, 90 and 150. A point at 29 drops before the first
    // cell, 30 already after it, 95 after the second and 150 after the last. Above the header, 10
    // pixels still count, while 20 are too far and give no zone.
    const Case cases[] = {
        {left + 29, top + 2, 0},  {left + 30, top + 2, 1},  {left + 95, top + 2, 2},
        {left + 150, top + 2, 3}, {left + 10, top - 10, 0}, {left + 10, top - 20, -1},
    };
    for (const Case& c : cases) {
        // GetZone hands over a new zone that the caller has to delete, or null when the point
        // offers no place, which the table writes as -1.
        std::unique_ptr<TcxGridItemContainerZone> zone(header->GetZone(TPoint{c.x, c.y}));
        EXPECT_EQ(zone ? zone->ItemIndex : -1, c.index) << c.x << "," << c.y;
    }
    // A hidden header offers no place.
    View->GetOptionsView()->SetHeader(false);
    Relayout();
    std::unique_ptr<TcxGridItemContainerZone> none(Layout()->GetHeaderViewInfo()->GetZone(TPoint{left + 10, top + 2}));
    EXPECT_EQ(none, nullptr);
}

// ---- grid lines ------------------------------------------------------------------------

TEST(GridLinePointsTest, OnePixelHighIsHorizontalAnythingElseVertical)
{
    // The last rectangle is one pixel in both directions and settles which test comes first: its
    // height of 1 makes it horizontal, giving (3,3) and (4,3).
    const std::vector<TRect> lines = {TRect{10, 20, 60, 21}, TRect{59, 0, 60, 20}, TRect{3, 3, 4, 4}};
    std::vector<TPoint> points;
    // Each rectangle adds two points, in the order of the input. The end point takes the right or
    // bottom edge as it is: the line from 10 to 60 ends at x = 60, not 59.
    TcxGridTablePainter::GridLinePoints(lines, points);
    EXPECT_EQ(points, (std::vector<TPoint>{{10, 20}, {60, 20}, {59, 0}, {59, 20}, {3, 3}, {4, 3}}));
}

}  // namespace
