/*
 * Drives a table view's controller with keys, mouse messages and direct calls, and checks what
 * becomes of the focus, scroll position, sorting, picked cells, clipboard and drag scrolling. A
 * test usually fills the rows first, which also lays the view out, then sets the selection
 * options, acts, and reads the result from the view, its data or its layout. Keys go straight to
 * the controller and are followed by a new layout, while posted mouse messages pass through the
 * window's queue and are not. Positions are therefore looked up in the present layout, after a
 * relayout where an earlier step may have changed it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridRowViewInfo.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

// Three columns A, B, C over rows "r0".."rN" (A holds letters from z
// backwards, so sorting by A turns the order round).
class GridTableViewControllerTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        for (const char* caption : {"A", "B", "C"}) {
            TcxGridColumn* column = AddColumn(caption);
            // Three columns of 80 make 240 in all; the tests of the horizontal position widen them
            // to 400 each to make them overhang.
            column->SetWidth(80);
            Columns.push_back(column);
        }
    }
    // FillRows(4) gives A the values z, y, x, w, B the values b0, b1, b2, b0 and C the values r0
    // to r3. Only the first 26 rows hold letters in A; from row 26 on the characters run on below
    // 'a', so tests with more rows compare no texts of A.
    void FillRows(int ACount)
    {
        std::vector<std::vector<String>> rows;
        for (int i = 0; i < ACount; ++i)
            rows.push_back({String(1, static_cast<char>('z' - i)), "b" + std::to_string(i % 3), "r" + std::to_string(i)});
        Fill(rows);
        Relayout();
    }
    // Waiting messages are handled first, so that the layout is computed from the state they leave
    // behind. Cells and rows of the layout are looked up again after this call, not kept across
    // it.
    void Relayout()
    {
        ProcessPendingMessages();
        Layout()->Recalculate();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    // A controller of another class is reported as a failure here, but the null pointer is still
    // returned to the caller.
    TcxGridTableController* Controller() const
    {
        auto* controller = dynamic_cast<TcxGridTableController*>(View->GetController());
        EXPECT_NE(controller, nullptr);
        return controller;
    }
    // Hands the key to the controller without a window message, then lays out again so that the
    // next check reads the result. A test that must see the state right at the return of KeyDown
    // calls it directly instead.
    void Key(WORD AKey, TShiftState AShift = {})
    {
        WORD key = AKey;
        Controller()->KeyDown(key, AShift);
        Relayout();
    }
    int Focused() const { return View->GetController()->GetFocusedRecordIndex(); }
    // The orders come in the fixture's column order A, B, C, whatever the rank of a column in the
    // sorting.
    std::vector<TcxDataSortOrder> SortOrders() const
    {
        std::vector<TcxDataSortOrder> orders;
        for (TcxGridColumn* column : Columns) orders.push_back(column->GetSortOrder());
        return orders;
    }
    // The column needs a cell in the present header layout, as the item found is used unchecked.
    TPoint HeaderMiddle(TcxGridColumn* AColumn) const
    {
        const TRect R = Layout()->GetHeaderViewInfo()->FindItem(AColumn)->Bounds;
        return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    }
    // P is in the site's client coordinates, packed into the message as the mouse messages carry
    // it. The message is handled before the return, but no new layout is forced; a test that needs
    // one calls Relayout itself.
    void Post(UINT AMessage, WPARAM AKeys, TPoint P)
    {
        PostMessage(View->GetSite()->GetHandle(), AMessage, AKeys, MAKELPARAM(P.x, P.y));
        ProcessPendingMessages();
    }

    std::vector<TcxGridColumn*> Columns;
};

TEST_F(GridTableViewControllerTest, ATableViewHasTheColumnsController)
{
    // The other tests rely on this class through Controller().
    EXPECT_NE(dynamic_cast<TcxGridTableController*>(View->GetController()), nullptr);
}

// ---- keys ------------------------------------------------------------------------------

TEST_F(GridTableViewControllerTest, ArrowHomeAndEndKeysMoveTheFocusedRow)
{
    FillRows(6);
    // With cells not selectable, Home and End go to the first and last row instead of along the
    // row.
    View->GetOptionsSelection()->SetCellSelect(false);
    View->GetController()->SetFocusedRecordIndex(2);
    struct Step {
        WORD Key;
        TShiftState Shift;
        int Focused;
    };
    // The steps build on each other, starting from row 2: the first Down gives 3, and the closing
    // Ctrl+End starts from row 0, where the Up before it had to stay.
    for (const Step& s : {
             Step{VK_DOWN, {}, 3},
             Step{VK_DOWN, {}, 4},
             Step{VK_UP, {}, 3},
             Step{VK_END, {}, 5},
             Step{VK_DOWN, {}, 5},   // no cycling past the last row
             Step{VK_HOME, {}, 0},
             Step{VK_UP, {}, 0},
             Step{VK_END, {ssCtrl}, 5},
         }) {
        Key(s.Key, s.Shift);
        EXPECT_EQ(Focused(), s.Focused) << "key " << s.Key;
    }
}

TEST_F(GridTableViewControllerTest, WithCellSelectHomeAndEndMoveAlongTheRowAndCtrlAlongTheRows)
{
    FillRows(4);
    View->GetOptionsSelection()->SetCellSelect(true);
    View->GetController()->SetFocusedRecordIndex(1);
    // The middle column leaves room on both sides, so End and Home each have to move the focus to
    // pass.
    Columns[1]->Focus();
    Key(VK_END);
    EXPECT_EQ(View->GetController()->GetFocusedItem(), Columns[2]);
    EXPECT_EQ(Focused(), 1);
    Key(VK_HOME);
    EXPECT_EQ(View->GetController()->GetFocusedItem(), Columns[0]);
    EXPECT_EQ(Focused(), 1);
    Key(VK_END, {ssCtrl});
    EXPECT_EQ(Focused(), 3);
    // Right moves to the next cell; at the row's end the columns scroll
    // instead, and nothing moves when they fit.
    Key(VK_HOME, {ssCtrl});
    // Reaching B from here also shows that Ctrl+End and Ctrl+Home changed the row but left the
    // focus in column A.
    Key(VK_RIGHT);
    EXPECT_EQ(View->GetController()->GetFocusedItem(), Columns[1]);
}

// A key that moves to another column while the focused row is scrolled out
// of sight (the thumb dragged away) brings the row back before the column:
// the rows laid out again, the header's cells are asked for afresh, not
// through those of the layout before.
TEST_F(GridTableViewControllerTest, EndWithTheFocusedRowScrolledAwayBringsBackRowAndColumn)
{
    FillRows(100);
    View->GetOptionsSelection()->SetCellSelect(true);
    View->GetController()->SetFocusedRecordIndex(1);
    Columns[0]->Focus();
    Relayout();
    for (int pos : {90, 50}) {
        SCOPED_TRACE(pos);
        // Scroll is given a variable of its own for the position, so the loop's value stays as it
        // is.
        int track = pos;
        Controller()->Scroll(sbVertical, scTrack, track);
        Relayout();
        // Makes sure of the starting point: with the top row beyond 1, the focused row lies out of
        // sight above.
        ASSERT_GT(View->GetController()->GetTopRecordIndex(), 1);
        Key(VK_END);
        EXPECT_EQ(View->GetController()->GetFocusedItem(), Columns[2]);
        EXPECT_EQ(Focused(), 1);
        // A top row of 0 or 1 means that row 1 is no longer hidden above the rows shown.
        EXPECT_LE(View->GetController()->GetTopRecordIndex(), 1);
        // Puts the focus back on column A, so that End has a column to move to in the second round
        // too.
        Key(VK_HOME);
    }
}

TEST_F(GridTableViewControllerTest, PageDownMakesTheLastShownRowTheTopOne)
{
    FillRows(100);
    const int shown = View->GetController()->GetVisibleRecordCount();
    // The page step can only be told apart when several rows are shown and there are more rows
    // than fit.
    ASSERT_GT(shown, 2);
    ASSERT_LT(shown, 100);
    Controller()->ScrollPageDown();
    Relayout();
    // Pages overlap by one row: with 10 rows shown, 0 to 9, Page Down makes row 9 the top one, not
    // row 10, and Page Up goes back by the same 9 to row 0.
    EXPECT_EQ(View->GetController()->GetTopRecordIndex(), shown - 1);
    Controller()->ScrollPageUp();
    Relayout();
    EXPECT_EQ(View->GetController()->GetTopRecordIndex(), 0);
    // Outside grid mode Page Up at the top does nothing.
    Controller()->ScrollPageUp();
    EXPECT_EQ(View->GetController()->GetTopRecordIndex(), 0);
}

// Every key that scrolls the rows has painted them when it returns, not
// when the message loop next runs: a key held down shows each row it passes.
TEST_F(GridTableViewControllerTest, KeysThatScrollHavePaintedTheRowsWhenTheyReturn)
{
    FillRows(100);
    View->GetOptionsSelection()->SetCellSelect(false);
    const int shown = View->GetController()->GetVisibleRecordCount();
    ASSERT_GT(shown, 2);
    const HWND site = View->GetSite()->GetHandle();
    // Each case puts the focus where its key has to scroll. With 10 rows shown from row 0, the
    // focus starts on row 9, and Down must bring row 10 into sight. Home goes to the first row
    // because cells are not selectable here.
    struct Case {
        const char* name;
        int top, focus;
        WORD key;
        TShiftState shift;
    } const cases[] = {
        {"Down from the last row shown", 0, shown - 1, VK_DOWN, {}},
        {"Up from the top row", 5, 5, VK_UP, {}},
        {"PgDn from the last row shown", 0, shown - 1, VK_NEXT, {}},
        {"PgUp from the top row", 20, 20, VK_PRIOR, {}},
        {"Ctrl+PgDn from the last row shown", 0, shown - 1, VK_NEXT, {ssCtrl}},
        {"Ctrl+End", 0, 0, VK_END, {ssCtrl}},
        {"Home", 50, 50, VK_HOME, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View->GetController()->SetTopRecordIndex(c.top);
        View->GetController()->SetFocusedRecordIndex(c.focus);
        Relayout();
        ASSERT_EQ(View->GetController()->GetTopRecordIndex(), c.top);
        RECT pending;
        // Nothing may be waiting to be painted before the key, or the check after it would find
        // that old area instead.
        ASSERT_FALSE(GetUpdateRect(site, &pending, false));
        WORD key = c.key;
        // KeyDown is called directly, not through Key(), whose relayout handles waiting messages:
        // a late paint would be done there and the check below could not notice it.
        Controller()->KeyDown(key, c.shift);
        // Without a changed top row, the empty update area that follows would prove nothing.
        EXPECT_NE(View->GetController()->GetTopRecordIndex(), c.top);
        EXPECT_FALSE(GetUpdateRect(site, &pending, false))
            << "still to paint: " << pending.left << "," << pending.top << " - " << pending.right << "," << pending.bottom;
        Relayout();
    }
}

// Rows picked with Ctrl+Space stay picked while Ctrl with the arrows and
// page keys moves the focus; a plain arrow keeps only the focused row.
TEST_F(GridTableViewControllerTest, CtrlWithMovingKeysKeepsThePickedRows)
{
    FillRows(40);
    View->GetOptionsSelection()->SetCellSelect(false);
    View->GetOptionsSelection()->SetMultiSelect(true);
    View->GetSite()->SetFocus();
    const int shown = View->GetController()->GetVisibleRecordCount();
    View->GetController()->SetFocusedRecordIndex(1);
    // Drops whatever the focus move picked, so that the first Ctrl+Space adds row 1 to an empty
    // selection.
    View->GetDataController()->ClearSelection();
    // The rows are sorted, so the comparison does not hang on the order in which the data
    // controller lists them.
    auto selected = [&] {
        std::vector<int> rows;
        for (int i = 0; i < View->GetDataController()->GetSelectedCount(); ++i)
            rows.push_back(View->GetDataController()->GetSelectedRowIndex(i));
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The steps share one state and run in order. With 10 rows shown, Ctrl+PgDn goes from row 3 to
    // row 9, the last one shown; the next makes row 9 the top and focuses row 18, which is 2 * 10
    // - 2. Ctrl+PgUp then returns to the top row 9, Ctrl+Up goes to 8, and the plain Down picks 9
    // alone. The numbers need a page that ends below row 3 and a second one that ends within the
    // 40 rows, so 5 to 20 rows shown.
    struct Step {
        const char* name;
        WORD key;
        TShiftState shift;
        int focused;
        std::vector<int> picked;
    } const steps[] = {
        {"Ctrl+Space", VK_SPACE, {ssCtrl}, 1, {1}},
        {"Ctrl+Down", VK_DOWN, {ssCtrl}, 2, {1}},
        {"Ctrl+Down again", VK_DOWN, {ssCtrl}, 3, {1}},
        {"Ctrl+Space on the third", VK_SPACE, {ssCtrl}, 3, {1, 3}},
        {"Ctrl+PgDn", VK_NEXT, {ssCtrl}, shown - 1, {1, 3}},
        {"Ctrl+PgDn past the page", VK_NEXT, {ssCtrl}, 2 * shown - 2, {1, 3}},
        {"Ctrl+Space there", VK_SPACE, {ssCtrl}, 2 * shown - 2, {1, 3, 2 * shown - 2}},
        {"Ctrl+PgUp", VK_PRIOR, {ssCtrl}, shown - 1, {1, 3, 2 * shown - 2}},
        {"Ctrl+Up", VK_UP, {ssCtrl}, shown - 2, {1, 3, 2 * shown - 2}},
        {"Down", VK_DOWN, {}, shown - 1, {shown - 1}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        Key(st.key, st.shift);
        EXPECT_EQ(Focused(), st.focused);
        EXPECT_EQ(selected(), st.picked);
    }
}

TEST_F(GridTableViewControllerTest, TheNewItemRowIsAFocusStopAboveTheFirstRow)
{
    FillRows(5);
    View->GetOptionsView()->SetNewItemRow(true);
    Relayout();
    // From row 0 a single Up has only the new item row left to go to.
    View->GetController()->SetFocusedRecordIndex(0);
    EXPECT_FALSE(Controller()->CanAppend()) << "no appending while the new item row is there";
    Key(VK_UP);
    EXPECT_TRUE(Data()->IsNewItemRowFocused());
    EXPECT_FALSE(Controller()->CanDelete(false)) << "the new item row is not deleted";
    Key(VK_PRIOR);
    EXPECT_TRUE(Data()->IsNewItemRowFocused()) << "Page Up stays on the new item row";
    Key(VK_DOWN);
    EXPECT_FALSE(Data()->IsNewItemRowFocused());
    EXPECT_EQ(Focused(), View->GetController()->GetTopRecordIndex());
    // A click on it focuses it too, as it invites; a click on a row leaves it.
    // Row -1 is the new-item row; the layout is made anew after each click.
    auto click = [&](int Row) {
        // Taken from the layout at each click, because the row objects of the layout before may be
        // gone.
        auto* rows = static_cast<TcxGridRowsViewInfo*>(Layout()->GetRecordsViewInfo());
        const TRect r = Row < 0 ? rows->NewItemRowViewInfo->Bounds : rows->GetItem(Row)->Bounds;
        View->GetSite()->SetFocus();
        // The click is given in screen coordinates, so the point within the row is converted from
        // the site's client coordinates.
        Input::Click(TInputButton::Left, View->GetSite()->ClientToScreen(Point(r.left + 20, (r.top + r.bottom) / 2)));
        Relayout();
    };
    click(-1);
    EXPECT_TRUE(Data()->IsNewItemRowFocused());
    click(2);
    EXPECT_FALSE(Data()->IsNewItemRowFocused());
    EXPECT_EQ(Focused(), 2);
}

// ---- sorting by a header click ---------------------------------------------------------

TEST_F(GridTableViewControllerTest, HeaderClicksSortAloneAddWithShiftAndRemoveWithCtrl)
{
    FillRows(4);
    struct Click {
        int Column;
        TShiftState Shift;
        std::vector<TcxDataSortOrder> Orders;
    };
    // Each click starts from the orders left by the one before. The second click on A turns it to
    // descending, Shift adds B behind A, and Ctrl takes A out while B stays ascending.
    for (const Click& c : {
             Click{1, {}, {soNone, soAscending, soNone}},
             Click{0, {}, {soAscending, soNone, soNone}},   // a plain click sorts by that column alone
             Click{0, {}, {soDescending, soNone, soNone}},
             Click{1, {ssShift}, {soDescending, soAscending, soNone}},
             Click{0, {ssCtrl}, {soNone, soAscending, soNone}},
         }) {
        Controller()->SortByHeaderClick(Columns[static_cast<size_t>(c.Column)], c.Shift);
        EXPECT_EQ(SortOrders(), c.Orders) << "click on column " << c.Column;
    }
    // B was second behind A; with A removed it moves up to be the first sorted column.
    EXPECT_EQ(Columns[1]->GetSortIndex(), 0);
}

TEST_F(GridTableViewControllerTest, AHeaderPressSortsOnlyWhenReleasedWithinThePressArea)
{
    FillRows(4);
    int headerClicks = 0;
    View->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn*) { ++headerClicks; };
    const TPoint P = HeaderMiddle(Columns[0]);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, P);
    // The column counts as pressed from the button's press until its release, and the sorting
    // waits for that release.
    EXPECT_EQ(Controller()->GetHeaderPressedColumn(), Columns[0]);
    EXPECT_TRUE(Layout()->GetHeaderViewInfo()->FindItem(Columns[0])->IsPressed());
    EXPECT_EQ(headerClicks, 1) << "the click is told at the press";
    Post(WM_LBUTTONUP, 0, P);
    EXPECT_EQ(Controller()->GetHeaderPressedColumn(), nullptr);
    EXPECT_EQ(Columns[0]->GetSortOrder(), soAscending);
    // The first row now holds the smallest value of A, the last row's.
    EXPECT_EQ(View->GetViewData()->GetRecordAt(0)->GetDisplayText(2), "r3");

    // The sort has rearranged the view, so the place of C's header is taken from a fresh layout.
    Relayout();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, HeaderMiddle(Columns[2]));
    // P is the middle of A's header, so this point lies under another column and also 60 below the
    // line of the headers.
    Post(WM_MOUSEMOVE, MK_LBUTTON, TPoint{P.x, P.y + 60});
    Post(WM_LBUTTONUP, 0, TPoint{P.x, P.y + 60});
    EXPECT_EQ(Columns[2]->GetSortOrder(), soNone) << "released away from the press: no sort";
    EXPECT_EQ(Controller()->GetHeaderPressedColumn(), nullptr);
}

// ---- the horizontal position -----------------------------------------------------------

TEST_F(GridTableViewControllerTest, TheLeftPositionStaysWithinWhatTheColumnsOverhang)
{
    for (TcxGridColumn* column : Columns) column->SetWidth(400);
    FillRows(3);
    int changes = 0;
    View->OnLeftPosChanged = [&](TObject*) { ++changes; };
    // The largest left position is the part of the columns' width that the client area cannot
    // show: 1200 of columns over a client width of 500 would leave 700.
    const int room = Layout()->GetDataWidth() - Layout()->GetClientBounds().Width();
    ASSERT_GT(room, 0);
    struct Case {
        int Set;
        int Expected;
    };
    // A value below the range becomes 0 and one above it becomes the largest position. The second
    // 100000 ends at the position already held, so four calls make three changes.
    for (const Case& c : {Case{25, 25}, Case{-5, 0}, Case{100000, room}, Case{100000, room}}) {
        Controller()->SetLeftPos(c.Set);
        EXPECT_EQ(Controller()->GetLeftPos(), c.Expected) << "set " << c.Set;
    }
    EXPECT_EQ(changes, 3) << "an unchanged position tells nobody";
    // Narrower columns pull the position back at the next top-record refresh.
    for (TcxGridColumn* column : Columns) column->SetWidth(40);
    Relayout();
    Controller()->RefreshTopRecordIndex();
    EXPECT_EQ(Controller()->GetLeftPos(), 0);
}

TEST_F(GridTableViewControllerTest, TheHeaderFooterAndRowsAreLaidOutScrolledByTheLeftPosition)
{
    for (TcxGridColumn* column : Columns) column->SetWidth(400);
    View->GetOptionsView()->SetFooter(true);
    View->GetOptionsView()->SetIndicator(true);
    FillRows(3);
    const int room = Layout()->GetDataWidth() - Layout()->GetClientBounds().Width();
    // The case with 130 needs at least that much room, or the position would be cut short and the
    // offsets would not match.
    ASSERT_GT(room, 130);
    // Where the header, column B's header cell, the footer and the first
    // row stand (a cell scrolled out of sight is not laid out).
    auto places = [&] {
        return std::vector<int>{static_cast<int>(Layout()->GetHeaderViewInfo()->Bounds.left),
                                static_cast<int>(Layout()->GetHeaderViewInfo()->FindItem(Columns[1])->Bounds.left),
                                static_cast<int>(Layout()->GetFooterViewInfo()->Bounds.left),
                                static_cast<int>(Layout()->GetRecordsViewInfo()->GetItem(0)->Bounds.left)};
    };
    const std::vector<int> unscrolled = places();
    EXPECT_EQ(unscrolled[3], Layout()->GetClientBounds().left) << "the indicator stands left of the rows";
    struct Case {
        int LeftPos;
        bool ByLayout;  // a full layout after the scroll, or the scroll's own offset only
    };
    // The scroll's own offset and a full layout have to put everything in the same places. The
    // first two cases compare them at 130, and the last sets a position already held, which must
    // not shift anything a second time.
    for (const Case& c : {Case{130, false}, Case{130, true}, Case{0, true}, Case{room, true}, Case{room, false}}) {
        Controller()->SetLeftPos(c.LeftPos);
        if (c.ByLayout) Layout()->Recalculate();
        ASSERT_EQ(Controller()->GetLeftPos(), c.LeftPos);
        std::vector<int> expected = unscrolled;
        // Counted from the unscrolled places each time, not from the case before, so a shift left
        // over from an earlier position would show.
        for (int& x : expected) x -= c.LeftPos;
        EXPECT_EQ(places(), expected) << "left position " << c.LeftPos << (c.ByLayout ? " laid out" : " offset");
    }
}

// ---- cells picked by columns -----------------------------------------------------------

TEST_F(GridTableViewControllerTest, ShiftArrowsWidenTheColumnSelectionFromItsAnchor)
{
    FillRows(4);
    View->GetOptionsSelection()->SetCellMultiSelect(true);
    View->GetController()->SetFocusedRecordIndex(0);
    Columns[1]->Focus();
    // This makes column B in row 0 the anchor from which the Shift key widens the selection.
    Controller()->SelectFocusedCell();
    ASSERT_TRUE(View->GetViewData()->GetRecordAt(0)->GetSelected());
    Key(VK_RIGHT, {ssShift});
    ASSERT_EQ(Controller()->GetColumnSelectionCount(), 2);
    EXPECT_TRUE(Columns[1]->GetSelected());
    EXPECT_TRUE(Columns[2]->GetSelected());
    EXPECT_FALSE(Columns[0]->GetSelected());
    // Only the selected rows' cells in those columns show selected.
    TcxGridViewData* rows = View->GetViewData();
    // A cell shows selected only when both its row and its column are picked: row 0 with C passes,
    // row 0 with A fails on the column, and row 1 with C fails on the row.
    EXPECT_TRUE(View->DrawDataCellSelected(rows->GetRecordAt(0), Columns[2], nullptr, false));
    EXPECT_FALSE(View->DrawDataCellSelected(rows->GetRecordAt(0), Columns[0], nullptr, false));
    EXPECT_FALSE(View->DrawDataCellSelected(rows->GetRecordAt(1), Columns[2], nullptr, false));
    // Shift+Right had moved the focus on to C, so a plain Left lands on B and leaves only that
    // column picked.
    Key(VK_LEFT);
    EXPECT_EQ(Controller()->GetColumnSelectionCount(), 1) << "a plain move keeps the focused cell only";
    EXPECT_TRUE(Columns[1]->GetSelected());
    View->GetController()->SelectAll();
    EXPECT_EQ(Controller()->GetColumnSelectionCount(), 3);
    View->GetController()->ClearSelection();
    EXPECT_EQ(Controller()->GetColumnSelectionCount(), 0);
    for (TcxGridColumn* column : Columns) EXPECT_FALSE(column->GetSelected());
}

TEST_F(GridTableViewControllerTest, ARightClickOnAPickedCellKeepsThePickedCells)
{
    FillRows(4);
    View->GetOptionsSelection()->SetCellMultiSelect(true);
    View->GetSite()->SetFocus();
    View->GetController()->SetFocusedRecordIndex(0);
    Columns[0]->Focus();
    Controller()->SelectFocusedCell();
    // Ctrl+A picks all three columns and all four rows, so any click that drops a part of them
    // changes one of the two counts.
    Key('A', {ssCtrl});
    ASSERT_EQ(Controller()->GetColumnSelectionCount(), 3);
    ASSERT_EQ(Data()->GetSelectedCount(), 4);
    // Looks the cell up in the present layout at each call; the row and the column's cell must
    // both be laid out.
    auto middle = [&](int ARow, TcxGridColumn* AColumn) {
        const TRect R = Layout()->GetRecordsViewInfo()->GetItem(ARow)->GetCellViewInfoByItem(AColumn)->Bounds;
        return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    };
    // Row 2 differs from the focused row 0, so the click has to move the focus while the picked
    // cells stay.
    const TPoint P = middle(2, Columns[1]);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, P);
    Post(WM_RBUTTONUP, 0, P);
    EXPECT_EQ(Focused(), 2) << "the right click still focuses its cell";
    EXPECT_EQ(Controller()->GetColumnSelectionCount(), 3);
    EXPECT_EQ(Data()->GetSelectedCount(), 4);
    // A left click on the same cell picks it alone.
    Relayout();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, middle(2, Columns[1]));
    Post(WM_LBUTTONUP, 0, middle(2, Columns[1]));
    EXPECT_EQ(Controller()->GetColumnSelectionCount(), 1);
    EXPECT_EQ(Data()->GetSelectedCount(), 1);
    // A right click on a cell not picked picks it alone.
    Relayout();
    // After the left click only B in row 2 is picked, so C in row 0 lies outside the selection in
    // both its row and its column.
    Post(WM_RBUTTONDOWN, MK_RBUTTON, middle(0, Columns[2]));
    Post(WM_RBUTTONUP, 0, middle(0, Columns[2]));
    ASSERT_EQ(Controller()->GetColumnSelectionCount(), 1);
    EXPECT_TRUE(Columns[2]->GetSelected());
    EXPECT_EQ(Data()->GetSelectedCount(), 1);
}

// ---- copying ---------------------------------------------------------------------------

TEST_F(GridTableViewControllerTest, CtrlCAndCtrlInsertCopyTheSelectedRowsButNotFromAnOpenEditor)
{
    FillRows(3);
    View->GetOptionsSelection()->SetMultiSelect(true);
    // Without the captions the clipboard text holds the rows alone, which the expected texts rely
    // on.
    View->GetOptionsBehavior()->SetCopyCaptionsToClipboard(false);
    View->GetSite()->SetFocus();
    View->GetController()->SetFocusedRecordIndex(0);
    // Moving down from row 0 leaves row 1 as the only one picked, and its cells are y, b1 and r1.
    Key(VK_DOWN);
    ASSERT_EQ(Data()->GetSelectedCount(), 1);
    struct Case {
        WORD Key;
        TShiftState Shift;
        const char* Copied;
    };
    // A copied row has tabs between its cells and a line break after it. An added Shift,
    // Shift+Insert and a plain C are no copy keys and must leave the clipboard as it was.
    for (const Case& c : {
             Case{'C', {ssCtrl}, "y\tb1\tr1\r\n"},
             Case{VK_INSERT, {ssCtrl}, "y\tb1\tr1\r\n"},
             Case{'C', {ssCtrl, ssShift}, "untouched"},
             Case{VK_INSERT, {ssShift}, "untouched"},
             Case{'C', {}, "untouched"},
         }) {
        // Set anew for each case, so text copied by an earlier key cannot pass for the result of
        // this one.
        Clipboard()->SetAsText("untouched");
        Key(c.Key, c.Shift);
        EXPECT_EQ(Clipboard()->GetAsText(), c.Copied) << "key " << c.Key;
    }
    // Ctrl+C copies what the selection holds, and leaves the selection.
    Key(VK_DOWN, {ssShift});
    Clipboard()->SetAsText("untouched");
    Key('C', {ssCtrl});
    EXPECT_EQ(Clipboard()->GetAsText(), "y\tb1\tr1\r\nx\tb2\tr2\r\n");
    EXPECT_EQ(Data()->GetSelectedCount(), 2);
    // In an open editor the keys are the editor's.
    Controller()->GetEditingController()->ShowEdit(Columns[0]);
    ASSERT_TRUE(Controller()->GetEditingController()->IsEditing());
    Clipboard()->SetAsText("untouched");
    // The keys still go to the controller itself, so it is the controller that must hold back
    // while a cell is being edited.
    Key('C', {ssCtrl});
    Key(VK_INSERT, {ssCtrl});
    EXPECT_EQ(Clipboard()->GetAsText(), "untouched");
}

// ---- drag scrolling --------------------------------------------------------------------

TEST_F(GridTableViewControllerTest, DragsNearTheEdgesScrollTowardThem)
{
    FillRows(50);
    // The upper and lower edges are those of the records area, while the left and right ones are
    // those of the scrollable area.
    const TRect records = View->GetController()->GetRecordsAreaBounds();
    TRect area;
    Layout()->GetScrollableAreaBounds(area);
    const int midX = (records.left + records.right) / 2;
    const int midY = (records.top + records.bottom) / 2;
    struct Case {
        TPoint P;
        int Direction;
    };
    // The band along each edge is 15 pixels deep. With records from 40 to 200, the rows of pixels
    // 40 to 54 give 3 (up) and 185 to 199 give 4 (down), the bottom itself lying just outside.
    // Left and right give 1 and 2 in the same way, and 0 means no scrolling. The middle
    // coordinates keep the other direction out of play.
    for (const Case& c : {
             Case{{midX, records.top}, 3},
             Case{{midX, records.top + 14}, 3},
             Case{{midX, records.top + 15}, 0},
             Case{{midX, records.bottom - 15}, 4},
             Case{{midX, records.bottom - 16}, 0},
             Case{{area.left + 14, midY}, 1},
             Case{{area.left + 15, midY}, 0},
             Case{{area.right - 15, midY}, 2},
             Case{{area.right - 16, midY}, 0},
             Case{{midX, midY}, 0},
         }) {
        EXPECT_EQ(Controller()->GetDragScrollDirection(c.P.x, c.P.y), c.Direction) << c.P.x << "," << c.P.y;
    }
    EXPECT_FALSE(Controller()->CanDragScroll(3)) << "at the top already";
    // Fifty rows reach past the records area, so there is room to scroll down from the top.
    EXPECT_TRUE(Controller()->CanDragScroll(4));
    EXPECT_FALSE(Controller()->CanDragScroll(1));
}

}  // namespace
