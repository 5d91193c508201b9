/*
 * Checks how the cells of a table view answer the mouse and how they draw focus and selection.
 * Mouse messages are posted to the grid's site at points taken from the cells' laid-out bounds;
 * the controller moves the focus, the cell click event fires, and the editing controller opens or
 * withholds the editor. Options are changed first and the view is laid out again before a cell is
 * inspected, because the layout is what holds the cells. Timing runs on a clock the tests advance
 * themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "tests/ui/grid/GridTableTestSupport.h"
#include "ui/foundation/cxEdit.h"
#include "ui/grid/cxGridEditing.h"

using gridtest::TTestItem;
using gridtest::TTestRecordsViewInfo;
using gridtest::TTestRowViewInfo;

namespace {

// Rows of two cells, A and B, 50 pixels wide each and 20 high, from the top
// left of the records area; record 0 focused, the site focused.
class GridDataCellTest : public GridTableTest {
protected:
    void SetUp() override
    {
        GridTableTest::SetUp();
        // A static switch shared by all views of the test kind, so TearDown has to turn it off
        // again or it would carry over into other tests.
        TTestRecordsViewInfo::ShowRecords = true;
        A = View->AddTestItem("A");
        B = View->AddTestItem("B");
        Fill({{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}});
        Data()->ChangeFocusedRowIndex(0);
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
        // The cells exist only after a layout, so this comes after the columns, the rows and the
        // focus are in place.
        Relayout();
        Editing = View->GetTableController()->GetEditingController();
        // Every click event is noted by its column, and HandleClicks decides what the handler
        // reports back, so a test can switch between a handled and an unhandled click without a
        // new handler.
        View->OnCellClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell, TMouseButton,
                                   TShiftState, bool& AHandled) {
            Clicked.push_back(ACell->Item);
            AHandled = HandleClicks;
        };
    }
    void TearDown() override
    {
        TTestRecordsViewInfo::ShowRecords = false;
        GridTableTest::TearDown();
    }
    // A layout may replace the cells, so tests fetch a cell again with Cell after calling this and
    // do not go on with an earlier pointer.
    void Relayout()
    {
        View->TestViewInfo()->Recalculate();
        ProcessPendingMessages();
    }
    TcxCustomGridRecordsViewInfo* Records() const { return View->TestViewInfo()->GetRecordsViewInfo(); }
    TcxGridTableDataCellViewInfo* Cell(int ARow, TcxCustomGridTableItem* AItem) const
    {
        return Records()->GetItem(ARow)->GetCellViewInfoByItem(AItem);
    }
    // The middle of a cell, in site coordinates.
    TPoint Middle(int ARow, TcxCustomGridTableItem* AItem) const
    {
        const TRect R = Cell(ARow, AItem)->Bounds;
        return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    }
    // The message passes through the queue like real input and is handled before this returns. P
    // is in the site's client coordinates, packed into the lParam.
    void Post(UINT AMessage, WPARAM AKeys, TPoint P)
    {
        PostMessage(View->GetSite()->GetHandle(), AMessage, AKeys, MAKELPARAM(P.x, P.y));
        ProcessPendingMessages();
    }
    // The key flags follow the Windows convention: the left button counts as held in its own press
    // message, but no longer in its release.
    void Press(TPoint P, WPARAM AKeys = MK_LBUTTON) { Post(WM_LBUTTONDOWN, AKeys, P); }
    void Release(TPoint P, WPARAM AKeys = 0) { Post(WM_LBUTTONUP, AKeys, P); }
    COLORREF Pixel(int X, int Y) const
    {
        HDC dc = GetDC(View->GetSite()->GetHandle());
        const COLORREF colour = GetPixel(dc, X, Y);
        ReleaseDC(View->GetSite()->GetHandle(), dc);
        return colour;
    }
    // An edit that exists but lies at a left of 30000 does not count as open. The null check has
    // to come before GetLeft.
    bool EditorOpen() const { return Editing->IsEditing() && Editing->GetEdit() && Editing->GetEdit()->GetLeft() != 30000; }

    TTestItem* A = nullptr;
    TTestItem* B = nullptr;
    TcxGridEditingController* Editing = nullptr;
    std::vector<TcxCustomGridTableItem*> Clicked;
    bool HandleClicks = false;
};

TEST_F(GridDataCellTest, WhenAPressOpensTheEditorAndWhetherTheReleaseIsAClick)
{
    struct Case {
        const char* Name;
        bool AlwaysShowEditor;
        bool Handle;
        WPARAM Keys;
        bool OpenAfterPress;
        bool OpenAfterRelease;
        bool ClickFired;
    };
    for (const Case& c : {
             // the editor waits for the release; the release is a click first
             Case{"plain", false, false, 0, false, true, true},
             // the click handler keeps the editor shut
             Case{"handled", false, true, 0, false, false, true},
             // at once at the press: the release is no click
             Case{"always", true, false, 0, true, true, false},
             // Ctrl selects, never edits
             Case{"ctrl", true, false, MK_CONTROL, false, false, true},
         }) {
        SCOPED_TRACE(c.Name);
        // Each case starts with no editor and no noted clicks, since the view is the same one
        // throughout the loop.
        Editing->HideEdit(false);
        Clicked.clear();
        HandleClicks = c.Handle;
        View->GetTableOptionsBehavior()->SetAlwaysShowEditor(c.AlwaysShowEditor);
        Relayout();
        const TPoint P = Middle(1, B);
        Press(P, MK_LBUTTON | c.Keys);
        EXPECT_EQ(EditorOpen(), c.OpenAfterPress);
        // The focus moves at the press in all four cases, whether or not the editor opens then.
        EXPECT_EQ(View->GetTableController()->GetFocusedRecordIndex(), 1);
        EXPECT_EQ(View->GetTableController()->GetFocusedItem(), B);
        Release(P, c.Keys);
        EXPECT_EQ(EditorOpen(), c.OpenAfterRelease);
        EXPECT_EQ(Clicked, c.ClickFired ? std::vector<TcxCustomGridTableItem*>{B} : std::vector<TcxCustomGridTableItem*>{});
        if (c.AlwaysShowEditor) View->GetTableOptionsBehavior()->SetAlwaysShowEditor(false);
    }
}

TEST_F(GridDataCellTest, TheEditorCoversTheCellsTextAreaLessAPixelEachSide)
{
    Press(Middle(2, A));
    Release(Middle(2, A));
    ASSERT_TRUE(EditorOpen());
    Relayout();
    TcxGridTableDataCellViewInfo* cell = Cell(2, A);
    ASSERT_EQ(A->GetFocusedCellViewInfo(), cell);
    EXPECT_TRUE(cell->IsEditing());
    const TRect text = cell->GetTextAreaBounds();
    // Each side moves in by one pixel, so a text area 48 wide and 18 high would hold an editor of
    // 46 by 16.
    const TRect expected{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
    EXPECT_EQ(Editing->GetEdit()->GetBoundsRect(), expected);
}

TEST_F(GridDataCellTest, WithoutImmediateEditorOnlyASecondClickOnTheFocusedCellEdits)
{
    View->GetTableOptionsBehavior()->SetImmediateEditor(false);
    const TPoint P = Middle(1, A);
    Press(P);
    Release(P);
    // Waiting out the whole double-click time proves that no delayed editor is pending from the
    // first click, and keeps the next press from being the second half of a double click.
    AdvanceClock(GetDoubleClickTime());
    ProcessPendingMessages();
    EXPECT_FALSE(Editing->IsEditing());   // the first click only focused it

    Relayout();
    Press(P);
    Release(P);
    // One millisecond short of the double-click time the editor must still be shut; the last
    // millisecond opens it.
    AdvanceClock(GetDoubleClickTime() - 1);
    ProcessPendingMessages();
    EXPECT_FALSE(Editing->IsEditing());
    AdvanceClock(1);
    ProcessPendingMessages();
    EXPECT_TRUE(A->IsEditing());
}

TEST_F(GridDataCellTest, AHandledDoubleClickStopsBeforeTheRecordIsFocused)
{
    int doubleClicks = 0;
    View->OnCellDblClick = [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState,
                               bool& AHandled) {
        ++doubleClicks;
        AHandled = true;
    };
    const TPoint P = Middle(2, B);
    // The double click is posted without a press before it, because an ordinary press would itself
    // move the focus to record 2 and spoil the check that it stays on 0.
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, P);
    Release(P);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(View->GetTableController()->GetFocusedRecordIndex(), 0);
}

TEST_F(GridDataCellTest, AClickHandlerThatFreesTheViewEndsThePressQuietly)
{
    // With the editor always shown the release would be no click, and the handler below would
    // never run.
    View->GetTableOptionsBehavior()->SetAlwaysShowEditor(false);
    View->OnCellClick = [this](TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState,
                               bool&) {
        // The handler goes with the view: nothing of it is touched after.
        auto* self = this;
        // The view is detached from its level and the fixture's pointer cleared before the delete.
        // The delete comes last because it also destroys this running handler and its captures.
        Sender->GetLevel()->SetGridView(nullptr);
        self->View = nullptr;
        delete Sender;
    };
    const TPoint P = Middle(1, A);
    Press(P);
    Release(P);
    EXPECT_EQ(View, nullptr);
}

TEST_F(GridDataCellTest, ACellShowsItsTextAndTheFocusedCellItsFocusRectangleOnlyWithoutInvertSelect)
{
    TcxGridTableDataCellViewInfo* cell = Cell(1, B);
    EXPECT_EQ(cell->Text, "b1");
    // Ctrl moves the focus to the cell without opening an editor, so the cell itself is what gets
    // laid out and examined.
    Press(Middle(1, B), MK_LBUTTON | MK_CONTROL);
    Release(Middle(1, B), MK_CONTROL);
    Relayout();
    cell = Cell(1, B);
    ASSERT_TRUE(cell->IsFocusedCell());
    EXPECT_FALSE(Cell(1, A)->IsFocusedCell());
    EXPECT_FALSE(cell->ShowFocusRect());   // InvertSelect is on by default
    View->GetTableOptionsSelection()->SetInvertSelect(false);
    Relayout();
    cell = Cell(1, B);
    EXPECT_TRUE(cell->ShowFocusRect());
    // The focus rectangle belongs to the one cell here, so the record must not show another round
    // the whole row.
    EXPECT_FALSE(Records()->GetItem(1)->ShowRecordFocusRect());
}

// Away from the grid the focused cell keeps an inverted outline unless the
// focus rectangle hides on exit; the older name sets the same switch.
TEST_F(GridDataCellTest, WithoutTheFocusTheFocusedCellShowsItsOutlineOnlyWhenItIsNotHidden)
{
    TcxCustomGridTableOptionsSelection* selection = View->GetTableOptionsSelection();
    selection->SetInvertSelect(false);
    SetFocus(nullptr);
    ProcessPendingMessages();
    ASSERT_FALSE(Grid->HasFocusWithin());
    struct Case {
        const char* Name;
        bool ByOldName;
        bool Hide;
    };
    // Hide alternates from case to case, so each setter has to change the value the one before it
    // left. Between them both names are used to turn the switch on and off.
    const Case cases[] = {
        {"hidden on exit", false, true},
        {"shown, set by the older name", true, false},
        {"hidden again by the older name", true, true},
        {"shown, set by the current name", false, false},
    };
    for (const Case& c : cases) {
        if (c.ByOldName) selection->SetHideFocusRect(c.Hide);
        else selection->SetHideFocusRectOnExit(c.Hide);
        EXPECT_EQ(selection->GetHideFocusRectOnExit(), c.Hide) << c.Name;
        EXPECT_EQ(selection->GetHideFocusRect(), c.Hide) << c.Name;
        Relayout();
        TcxGridTableDataCellViewInfo* cell = Cell(0, A);
        ASSERT_TRUE(cell->IsFocusedCell()) << c.Name;
        const TRect R = cell->GetTextAreaBounds();
        // The corner of the text area is the outline's; the middle of its
        // top edge is empty background whether inverted or not.
        const COLORREF corner = Pixel(R.left, R.top);
        // One pixel in from the corner lies inside the outline and gives the plain background to
        // compare with.
        const COLORREF inside = Pixel(R.left + 1, R.top + 1);
        // The outline inverts what lies under it: a white background, 0xFFFFFF, would give a
        // corner of 0. When it is hidden both pixels are the same.
        if (c.Hide) EXPECT_EQ(corner, inside) << c.Name;
        else EXPECT_EQ(corner, inside ^ 0xFFFFFF) << c.Name;
    }
}

// Which cells of the focused record show selected, by the selection options.
TEST_F(GridDataCellTest, TheFocusedCellAndTheRestOfItsRecordShowSelectedByTheOptions)
{
    struct Case {
        const char* name;
        bool invertSelect;
        bool cellSelect;
        bool aSelected;   // A: a cell of the focused record
        bool bSelected;   // B: the focused cell
    };
    const std::vector<Case> cases = {
        {"InvertSelect: the focused cell keeps the normal look", true, true, true, false},
        {"without InvertSelect only the focused cell", false, true, false, true},
        {"without CellSelect the whole record", true, false, true, true},
    };
    for (const Case& c : cases) {
        View->GetTableOptionsSelection()->SetInvertSelect(c.invertSelect);
        View->GetTableOptionsSelection()->SetCellSelect(c.cellSelect);
        // The focus is put on record 1 and column B after the options change, so each case is
        // judged from the same focused cell.
        View->GetTableController()->SetFocusedRecordIndex(1);
        B->SetFocused(true);
        Relayout();
        EXPECT_EQ(Cell(1, A)->GetSelected(), c.aSelected) << c.name;
        EXPECT_EQ(Cell(1, B)->GetSelected(), c.bSelected) << c.name;
        // The cell above the focused one shares its column but not its record, so none of the
        // options may mark it.
        EXPECT_FALSE(Cell(0, B)->GetSelected()) << c.name << ": another record";
    }
}

}  // namespace
