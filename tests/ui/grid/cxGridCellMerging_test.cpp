#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableStyles.h"
#include "ui/grid/cxGridTableViewController.h"

namespace cellmergingtest {

// A borehole column whose equal neighbours merge, beside a depth column
// that never merges; 80 pixels each, no group-by box.
class GridCellMergingTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Hole = AddColumn("孔号");
        Depth = AddColumn("深度");
        for (TcxGridColumn* column : {Hole, Depth}) column->SetWidth(80);
        Hole->GetColumnOptions()->SetCellMerging(true);
        View->GetOptionsView()->SetGroupByBox(false);
    }
    // One row per value of the borehole column (nullopt for Null); the depth
    // is the row number.
    void FillHoles(const std::vector<std::optional<String>>& AHoles)
    {
        Data()->BeginUpdate();
        Data()->SetRecordCount(static_cast<int>(AHoles.size()));
        for (size_t r = 0; r < AHoles.size(); ++r) {
            Data()->SetValue(static_cast<int>(r), 0, AHoles[r] ? Variant(*AHoles[r]) : ::Null());
            Data()->SetValue(static_cast<int>(r), 1, Variant(std::to_string(r)));
        }
        Data()->EndUpdate();
        Relayout();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridRowsViewInfo* RowsInfo() const { return Layout()->GetRowsViewInfo(); }
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    TcxGridDataRowViewInfo* Row(int AIndex) const { return dynamic_cast<TcxGridDataRowViewInfo*>(RowsInfo()->GetRow(AIndex)); }
    TcxGridDataCellViewInfo* Cell(int ARow, int AColumn = 0) const
    {
        TcxGridDataRowViewInfo* row = Row(ARow);
        return row ? row->GetCell(AColumn) : nullptr;
    }
    // The shown rows of column AColumn as runs: each run is its first row and
    // the number of rows its cell covers.
    std::vector<std::pair<int, int>> RunsOf(int AColumn = 0) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int i = 0; i < RowsInfo()->MeasuredCount; ++i) {
            TcxGridDataCellViewInfo* cell = Cell(i, AColumn);
            if (!cell) {
                runs.emplace_back(i, 0);   // no data row there
                continue;
            }
            if (cell->IsMerged) continue;
            runs.emplace_back(i, 1 + (cell->MergedCells ? static_cast<int>(cell->MergedCells->size()) : 0));
        }
        return runs;
    }
    void Post(UINT AMessage, WPARAM AKeys, TPoint P)
    {
        PostMessage(View->GetSite()->GetHandle(), AMessage, AKeys, MAKELPARAM(P.x, P.y));
        ProcessPendingMessages();
    }
    void Click(TPoint P)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, P);
        Post(WM_LBUTTONUP, 0, P);
    }
    void Paint()
    {
        ProcessPendingMessages();
        View->GetSite()->Invalidate();
        RedrawControlNow(Form);
        ProcessPendingMessages();
    }
    static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
    // The pixels of R that are not AColour.
    int Foreign(const TRect& R, COLORREF AColour) const
    {
        int count = 0;
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x) count += Pixel(x, y) != AColour;
        return count;
    }
    COLORREF GridLine() const { return ColorToRGB(Layout()->GetGridLineColor()); }
    COLORREF Content() const { return ColorToRGB(View->GetLookAndFeelPainter()->DefaultContentColor()); }
    COLORREF Selection() const { return ColorToRGB(View->GetLookAndFeelPainter()->DefaultSelectionColor()); }
    COLORREF Inactive() const { return ColorToRGB(View->GetLookAndFeelPainter()->DefaultInactiveColor()); }

    TcxGridColumn* Hole = nullptr;
    TcxGridColumn* Depth = nullptr;
};

using Runs = std::vector<std::pair<int, int>>;
const std::optional<String> NoValue;

TEST_F(GridCellMergingTest, EqualNeighboursMergeIntoTheTopmostCell)
{
    struct Case {
        const char* what;
        std::vector<std::optional<String>> holes;
        Runs runs;
    };
    const std::vector<Case> cases = {
        {"a run of three, then one", {"ZK1", "ZK1", "ZK1", "ZK2"}, {{0, 3}, {3, 1}}},
        {"equal rows apart stay apart", {"ZK1", "ZK2", "ZK2", "ZK1"}, {{0, 1}, {1, 2}, {3, 1}}},
        {"no two alike", {"ZK1", "ZK2", "ZK3"}, {{0, 1}, {1, 1}, {2, 1}}},
        {"empty values merge, a value ends them", {NoValue, NoValue, "ZK1", NoValue}, {{0, 2}, {2, 1}, {3, 1}}},
        {"letter case counts", {"zk1", "ZK1", "ZK1"}, {{0, 1}, {1, 2}}},
        {"the whole column", {"ZK1", "ZK1", "ZK1", "ZK1", "ZK1"}, {{0, 5}}},
    };
    for (const Case& c : cases) {
        FillHoles(c.holes);
        EXPECT_EQ(RunsOf(0), c.runs) << c.what;
        // The depth column never merges.
        Runs single;
        for (int i = 0; i < static_cast<int>(c.holes.size()); ++i) single.emplace_back(i, 1);
        EXPECT_EQ(RunsOf(1), single) << c.what;
    }
}

TEST_F(GridCellMergingTest, TheMergingCellSpansItsRowsAndTheCoveredCellsKeepTheirOwn)
{
    FillHoles({"ZK1", "ZK1", "ZK1", "ZK2"});
    TcxGridDataCellViewInfo* top = Cell(0);
    ASSERT_TRUE(top->IsMerging);
    EXPECT_EQ(top->Bounds.top, Row(0)->Bounds.top);
    EXPECT_EQ(top->Bounds.bottom, Row(2)->Bounds.bottom);
    EXPECT_EQ(top->UnmergedBounds, (TRect{top->Bounds.left, Row(0)->Bounds.top, top->Bounds.right, Row(0)->Bounds.bottom}));
    EXPECT_TRUE(top->GetVisible());
    for (int i : {1, 2}) {
        TcxGridDataCellViewInfo* covered = Cell(i);
        EXPECT_TRUE(covered->IsMerged) << i;
        EXPECT_EQ(covered->MergingCell, top) << i;
        EXPECT_FALSE(covered->GetVisible()) << i;
        EXPECT_EQ(covered->Bounds.top, Row(i)->Bounds.top) << i;
        EXPECT_EQ(covered->Bounds.bottom, Row(i)->Bounds.bottom) << i;
    }
    // A covered row's cell stands for the whole merged cell, and the first
    // row's record reaches down over it.
    TRect R;
    Row(1)->GetBoundsForItem(Hole, R);
    EXPECT_EQ(R.top, Row(0)->Bounds.top);
    EXPECT_EQ(R.bottom, Row(2)->Bounds.bottom);
    Row(0)->GetBoundsForItem(nullptr, R);
    EXPECT_EQ(R.bottom, Row(2)->Bounds.bottom);
    Row(1)->GetBoundsForItem(Depth, R);
    EXPECT_EQ(R, Cell(1, 1)->Bounds) << "the other column's cell is its own";

    // Another value in the middle row splits the run again.
    Data()->SetValue(1, 0, Variant(String("ZK9")));
    Relayout();
    EXPECT_EQ(RunsOf(0), (Runs{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Cell(0)->Bounds.bottom, Row(0)->Bounds.bottom) << "the cell is back to its own row";
}

// A value edited in one record joins or splits the merged cells at once.
TEST_F(GridCellMergingTest, AnEditedValueJoinsOrSplitsTheMergedCells)
{
    FillHoles({"ZK1", "ZK1", "ZK1", "ZK2"});
    auto edit = [this](int ARecord, const char* AHole) {
        View->GetController()->SetFocusedRecordIndex(ARecord);
        Data()->Edit();
        Data()->SetEditValue(0, Variant(String(AHole)), evsValue);
        Data()->Post();
        ProcessPendingMessages();
    };
    edit(1, "ZK9");
    EXPECT_EQ(RunsOf(0), (Runs{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Cell(0)->Bounds.bottom, Row(0)->Bounds.bottom);
    edit(3, "ZK1");
    edit(1, "ZK1");
    EXPECT_EQ(RunsOf(0), (Runs{{0, 4}}));
    EXPECT_EQ(Cell(0)->Bounds.bottom, Row(3)->Bounds.bottom);
}

TEST_F(GridCellMergingTest, NothingMergesWhereTheViewForbidsItOrAcrossAGroupRow)
{
    FillHoles({"ZK1", "ZK1", "ZK2", "ZK2"});
    ASSERT_EQ(RunsOf(0), (Runs{{0, 2}, {2, 2}}));
    View->GetOptionsView()->SetRowSeparatorWidth(2);
    Relayout();
    EXPECT_EQ(RunsOf(0), (Runs{{0, 1}, {1, 1}, {2, 1}, {3, 1}})) << "rows kept apart by separators";
    View->GetOptionsView()->SetRowSeparatorWidth(0);
    Hole->GetColumnOptions()->SetCellMerging(false);
    Relayout();
    EXPECT_EQ(RunsOf(0), (Runs{{0, 1}, {1, 1}, {2, 1}, {3, 1}})) << "merging off";

    // Grouped by the depth's first digit: every row in its own group.
    Hole->GetColumnOptions()->SetCellMerging(true);
    Depth->SetGroupIndex(0);
    View->GetDataController()->GetGroups()->FullExpand();
    Relayout();
    int merging = 0;
    for (int i = 0; i < RowsInfo()->MeasuredCount; ++i)
        if (TcxGridDataRowViewInfo* row = Row(i)) merging += row->GetCell(0) && row->GetCell(0)->IsMerging;
    EXPECT_EQ(merging, 0) << "a group row between equal rows ends the run";
}

TEST_F(GridCellMergingTest, TheColumnsCompareHandlersDecide)
{
    FillHoles({"ZK1", "ZK1-a", "ZK2", "ZK2"});
    ASSERT_EQ(RunsOf(0), (Runs{{0, 1}, {1, 1}, {2, 2}}));
    // Equal by the borehole without its sample suffix.
    Hole->OnCompareValuesForCellMerging = [](TcxGridColumn*, TcxCustomEditProperties*, const Variant& A,
                                             TcxCustomEditProperties*, const Variant& B, bool& AEqual) {
        AEqual = A.AsString().substr(0, 3) == B.AsString().substr(0, 3);
    };
    Relayout();
    EXPECT_EQ(RunsOf(0), (Runs{{0, 2}, {2, 2}}));
    // The row handler comes last and sees the rows: nothing below row 2 merges.
    std::vector<std::pair<int, int>> asked;
    Hole->OnCompareRowValuesForCellMerging = [&](TcxGridColumn*, TcxGridDataRow* ARow1, TcxCustomEditProperties*,
                                                 const Variant&, TcxGridDataRow* ARow2, TcxCustomEditProperties*,
                                                 const Variant&, bool& AEqual) {
        asked.emplace_back(ARow1->GetIndex(), ARow2->GetIndex());
        if (ARow2->GetIndex() >= 2) AEqual = false;
    };
    Relayout();
    EXPECT_EQ(RunsOf(0), (Runs{{0, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ(asked, (Runs{{0, 1}, {0, 2}, {2, 3}}));
}

// Ten equal rows, five of which fit: the run starts at the top row shown,
// whatever lies above it, and follows the rows as they scroll.
TEST_F(GridCellMergingTest, ARunStartsAtTheTopRowShownAndFollowsTheScroll)
{
    Grid->SetBounds(0, 0, 300, 120);
    std::vector<std::optional<String>> holes(10, String("ZK1"));
    holes[8] = String("ZK2");
    FillHoles(holes);
    const int shown = RowsInfo()->MeasuredCount;
    ASSERT_GE(shown, 3);
    ASSERT_LT(shown, 8);
    EXPECT_EQ(RunsOf(0), (Runs{{0, shown}}));

    auto* controller = static_cast<TcxGridTableController*>(View->GetController());
    controller->SetTopRecordIndex(3);
    ProcessPendingMessages();
    ASSERT_EQ(Row(0)->GridRecord->GetIndex(), 3);
    // Rows 3 to 7 are ZK1, row 8 ZK2: the run ends above it when shown.
    const int measured = RowsInfo()->MeasuredCount;
    Runs expected{{0, std::min(measured, 5)}};
    if (measured > 5) expected.emplace_back(5, 1);
    if (measured > 6) expected.emplace_back(6, 1);
    EXPECT_EQ(RunsOf(0), expected);
    EXPECT_EQ(Cell(0)->Bounds.top, Row(0)->Bounds.top);

    controller->SetTopRecordIndex(2);
    ProcessPendingMessages();
    ASSERT_EQ(Row(0)->GridRecord->GetIndex(), 2);
    EXPECT_EQ(RunsOf(0)[0].first, 0);
    EXPECT_EQ(RunsOf(0)[0].second, std::min(RowsInfo()->MeasuredCount, 6));
}

// The rows scrolled after the borehole column stops merging (its option
// turned off, or the column hidden) or starts again: right after each step
// its cells cover the rows they cover now, and a cell that covers none is
// no taller than its own row.
TEST_F(GridCellMergingTest, MergingStopsAndStartsAsTheRowsScroll)
{
    Grid->SetBounds(0, 0, 300, 120);
    FillHoles(std::vector<std::optional<String>>(20, String("ZK1")));
    auto* controller = static_cast<TcxGridTableController*>(View->GetController());
    auto scroll = [controller](int ATop) { return [controller, ATop] { controller->SetTopRecordIndex(ATop); }; };
    auto merging = [this](bool AOn) { return [this, AOn] { Hole->GetColumnOptions()->SetCellMerging(AOn); }; };
    auto shown = [this](bool AOn) { return [this, AOn] { Hole->SetVisible(AOn); }; };
    struct Step {
        const char* what;
        std::function<void()> act;
        int top;
        bool merged;
    };
    const Step steps[] = {
        {"laid out merging", [] {}, 0, true},
        {"scrolled while merging", scroll(2), 2, true},
        {"merging turned off", merging(false), 2, false},
        {"scrolled with no merging", scroll(5), 5, false},
        {"merging turned on", merging(true), 5, true},
        {"scrolled again", scroll(7), 7, true},
        {"the column hidden", shown(false), 7, false},
        {"scrolled with the column hidden", scroll(9), 9, false},
        {"the column shown again", shown(true), 9, true},
        {"scrolled back to the top", scroll(0), 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ProcessPendingMessages();
        ASSERT_EQ(Row(0)->GridRecord->GetIndex(), step.top);
        const int rows = RowsInfo()->MeasuredCount;
        ASSERT_GE(rows, 3);
        const int column = Hole->GetVisible() ? Hole->GetVisibleIndex() : Depth->GetVisibleIndex();
        Runs expected;
        if (step.merged) expected.emplace_back(0, rows);
        else
            for (int i = 0; i < rows; ++i) expected.emplace_back(i, 1);
        EXPECT_EQ(RunsOf(column), expected);
        for (int i = 0; i < rows; ++i) {
            const TRect cell = Cell(i, column)->Bounds, row = Row(i)->Bounds;
            EXPECT_GE(cell.top, row.top) << i;
            if (step.merged && i == 0) EXPECT_EQ(cell.bottom, Cell(rows - 1, column)->UnmergedBounds.bottom);
            else EXPECT_LE(cell.bottom, row.bottom) << i;
        }
    }
}

TEST_F(GridCellMergingTest, APointInACoveredRowHitsThatRowsCell)
{
    FillHoles({"ZK1", "ZK1", "ZK1", "ZK2"});
    for (int i : {0, 1, 2}) {
        const TPoint P{Cell(0)->Bounds.left + 10, (Row(i)->Bounds.top + Row(i)->Bounds.bottom) / 2};
        auto* hit = dynamic_cast<TcxGridRecordCellHitTest*>(Layout()->GetHitTest(P));
        ASSERT_NE(hit, nullptr) << i;
        EXPECT_EQ(hit->ViewInfo, Cell(i)) << i;
        EXPECT_EQ(hit->GetHitRecord(), Row(i)->GridRecord) << i;
        EXPECT_EQ(hit->Item, Hole) << i;
    }
    // Clicked there, the second row takes the focus.
    Click(TPoint{Cell(0)->Bounds.left + 10, (Row(1)->Bounds.top + Row(1)->Bounds.bottom) / 2});
    EXPECT_EQ(View->GetController()->GetFocusedRecordIndex(), 1);
    EXPECT_EQ(View->GetController()->GetFocusedItem(), Hole);
    EXPECT_FALSE(View->GetController()->GetEditingController()->IsEditing()) << "a merging column is not edited";
}

TEST_F(GridCellMergingTest, TheMergedCellIsPaintedOnceWithNoLineBetweenItsRows)
{
    FillHoles({"ZK1", "ZK1", "ZK1", "ZK2"});
    Paint();
    const TRect merged = Cell(0)->Bounds;
    const TRect depth1 = Cell(1, 1)->Bounds;
    // Below the first row the merged cell is empty content colour down to its
    // own bottom line; the depth column still has its line under every row.
    const TRect below{merged.left, Row(1)->Bounds.top - 1, merged.right - 1, merged.bottom - 1};
    EXPECT_EQ(Foreign(below, Content()), 0);
    EXPECT_EQ(Pixel(merged.left + 5, merged.bottom - 1), GridLine());
    EXPECT_EQ(Pixel(merged.right - 1, Row(1)->Bounds.top + 3), GridLine());
    EXPECT_EQ(Pixel(depth1.left + 5, Row(0)->Bounds.bottom - 1), GridLine());
    EXPECT_EQ(Pixel(depth1.left + 5, Row(1)->Bounds.bottom - 1), GridLine());
    // The text stands once, in the first row.
    const TRect first{merged.left, merged.top, merged.right - 1, Row(0)->Bounds.bottom - 1};
    EXPECT_GT(Foreign(first, Content()), 0);

    // Only the second row repainted, over stale pixels: its part of the
    // merged cell comes back whole and without text.
    HWND site = View->GetSite()->GetHandle();
    HDC dc = GetDC(site);
    RECT junk{merged.left, Row(1)->Bounds.top, merged.right, Row(1)->Bounds.bottom};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &junk, red);
    DeleteObject(red);
    ReleaseDC(site, dc);
    InvalidateRect(site, &junk, FALSE);
    UpdateWindow(site);
    ProcessPendingMessages();
    EXPECT_EQ(Foreign(TRect{merged.left, Row(1)->Bounds.top, merged.right - 1, Row(1)->Bounds.bottom}, Content()), 0);
}

TEST_F(GridCellMergingTest, TheMergedCellShowsTheFocusAndSelectionOfItsRows)
{
    FillHoles({"ZK1", "ZK1", "ZK1", "ZK2"});
    // The depth cell of the second row focused: with InvertSelect the rest of
    // that row, the merged cell with it, shows selected.
    Click(Middle(Cell(1, 1)->Bounds));
    ASSERT_EQ(View->GetController()->GetFocusedRecordIndex(), 1);
    ASSERT_EQ(View->GetController()->GetFocusedItem(), Depth);
    Relayout();
    EXPECT_TRUE(Cell(0)->GetSelected());
    EXPECT_FALSE(Cell(1, 1)->GetSelected()) << "the focused cell keeps the normal look";
    Paint();
    // Painted over all three rows in the selection colour, the inactive one
    // while the site has no focus.
    const COLORREF selected = View->GetSite()->Focused() ? Selection() : Inactive();
    for (int i : {0, 1, 2}) EXPECT_EQ(Pixel(Cell(0)->Bounds.left + 4, Row(i)->Bounds.bottom - 3), selected) << i;

    // The merged cell itself focused: the focused cell keeps the normal look.
    Click(TPoint{Cell(0)->Bounds.left + 10, Row(2)->Bounds.top + 5});
    ASSERT_EQ(View->GetController()->GetFocusedRecordIndex(), 2);
    Relayout();
    EXPECT_FALSE(Cell(0)->GetSelected());
    EXPECT_TRUE(Cell(0)->IsFocusedCell()) << "the focus shows on the cell that covers the focused row";

    // Focus on the last row, outside the run: the merged cell is plain again.
    View->GetController()->SetFocusedRecordIndex(3);
    Relayout();
    EXPECT_FALSE(Cell(0)->GetSelected());
    EXPECT_FALSE(Cell(0)->IsFocusedCell());

    // Multi-select without InvertSelect: one selected row of the run is enough.
    View->GetOptionsSelection()->SetMultiSelect(true);
    View->GetOptionsSelection()->SetInvertSelect(false);
    View->GetController()->ClearSelection();
    Rows()->GetRowRecord(2)->SetSelected(true);
    Relayout();
    EXPECT_TRUE(Cell(0)->GetSelected());
    Rows()->GetRowRecord(2)->SetSelected(false);
    Relayout();
    EXPECT_FALSE(Cell(0)->GetSelected());
}

// A fixed row height leaves the rows to the cells' heights only while a
// cell-height handler is set.
TEST_F(GridCellMergingTest, AFixedRowHeightKeepsAutoHeightOnlyForAHandler)
{
    Hole->GetColumnOptions()->SetCellMerging(false);
    FillHoles({"ZK1", "ZK2"});
    const int line = Layout()->GetGridLineWidth();
    struct Case {
        bool cellAutoHeight;
        int dataRowHeight;
        bool handler;
        bool dependsOnData;
        int rowHeight;   // 0: the default height
    };
    // The handler asks for 40 pixels; the row adds its grid line below.
    const std::vector<Case> cases = {
        {false, 0, false, false, 0},  {true, 0, false, true, 0},     {false, 0, true, true, 40 + line},
        {true, 30, false, false, 30}, {false, 30, true, true, 40 + line}, {true, 30, true, true, 40 + line},
    };
    Relayout();
    const int defaultHeight = Row(0)->Bounds.Height();
    for (const Case& c : cases) {
        // The handler first: the options' changes lay the rows out anew.
        if (c.handler)
            View->OnGetCellHeight = [](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                                       TcxGridTableDataCellViewInfo*, int& AHeight) { AHeight = 40; };
        else
            View->OnGetCellHeight = nullptr;
        View->GetOptionsView()->SetCellAutoHeight(c.cellAutoHeight);
        View->GetOptionsView()->SetDataRowHeight(c.dataRowHeight);
        Relayout();
        const String what = std::string("auto ") + (c.cellAutoHeight ? "on" : "off") + ", height " +
                            std::to_string(c.dataRowHeight) + (c.handler ? ", handler" : "");
        EXPECT_EQ(RowsInfo()->IsRecordHeightDependsOnData(), c.dependsOnData) << what;
        EXPECT_EQ(Row(0)->Bounds.Height(), c.rowHeight ? c.rowHeight : defaultHeight) << what;
    }
}

}  // namespace cellmergingtest
