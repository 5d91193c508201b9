/*
 * Drives a table view's controller with keys, mouse, drags and simulated time, and checks the
 * focus, top record, selection and scrolling that result. Input either travels the real path,
 * posted through Input and then pumped with ProcessPendingMessages, or goes straight to the
 * controller where a test needs the key's leftover value, a double click or the state before
 * messages run. Timers run on a clock the tests advance themselves, so intervals are checked to
 * the millisecond. The main fixture has twelve rows with ten shown, and most expected numbers
 * follow from that; a smaller second one covers the Alt keys of detail tabs. Some state outlives a
 * test (the modal hook, held modifiers, static view info hooks), so each TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/Messages.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridRowsTestSupport.h"
#include "ui/foundation/cxContainer.h"
#include "ui/grid/cxGridEditing.h"

using gridtest::TTestItem;
using gridtest::TTestRowsView;

namespace {

// Twelve rows of three items; the site shows ten of them.
const std::vector<String> kNames = {"ant", "bee", "abc", "cat", "abd", "dog", "eel", "ab", "fox", "gnu", "hen", "中国"};

// Base for the key, mouse, search and drag tests. The helpers that move the focus or send input
// pump the message queue before they return, so a test can read Focused, Top and Selected straight
// after them.
class GridTableControllerTest : public GridTest {
protected:
    // The items come before Fill, which writes to item indexes 0 to 2. The site is then focused,
    // so that posted keys reach it, and row 0 takes the focus as a known start.
    void SetUp() override
    {
        GridTest::SetUp();
        // The view's client area lies one pixel in: 200 pixels high.
        Grid = MakeGrid(302, 202);
        Grid->SetBorderStyle(cxcbsNone);
        TcxGridLevel* level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = static_cast<TTestRowsView*>(Grid->CreateView(ClassOf<TTestRowsView>()));
        level->SetGridView(View);
        A = View->AddTestItem("A");
        B = View->AddTestItem("B");
        C = View->AddTestItem("C");
        Fill();
        ProcessPendingMessages();
        Site = View->GetSite();
        Site->SetFocus();
        Focus(0);
    }
    // The hook set by AnswerMessageBoxes captures this fixture and must not outlive it. Modifiers
    // are released here because an ASSERT that fails between Press and Release leaves the test
    // with them still held.
    void TearDown() override
    {
        SetModalHook(nullptr);
        Input::ReleaseModifiers();
        GridTest::TearDown();
    }
    // Can be run again to bring back all twelve rows: the delete test calls it before each case.
    // The update bracket lets the data controller take the whole load as one change.
    void Fill()
    {
        Data()->BeginUpdate();
        Data()->SetRecordCount(static_cast<int>(kNames.size()));
        for (size_t r = 0; r < kNames.size(); ++r) {
            Data()->SetValue(static_cast<int>(r), 0, Variant(kNames[r]));
            // Alternates by record index, giving six "even" and six "odd" rows. The expand button
            // test groups by this item and counts on six rows in a group.
            Data()->SetValue(static_cast<int>(r), 1, Variant(String(r % 2 ? "odd" : "even")));
            Data()->SetValue(static_cast<int>(r), 2, Variant(String("c") + std::to_string(r)));
        }
        Data()->EndUpdate();
    }
    TcxDataController* Data() const { return static_cast<TcxDataController*>(View->GetDataController()); }
    TcxCustomGridTableController* Controller() const { return View->GetTableController(); }
    gridtest::TTestRowsViewInfo* Rows() const { return View->Rows(); }
    // Without AItem only the row changes. Focusing a row outside the page scrolls it into view, so
    // a test that needs a certain top record sets that first and then checks it again.
    void Focus(int ARow, TcxCustomGridTableItem* AItem = nullptr)
    {
        Controller()->SetFocusedRecordIndex(ARow);
        if (AItem) AItem->SetFocused(true);
        ProcessPendingMessages();
    }
    int Focused() const { return Controller()->GetFocusedRecordIndex(); }
    int Top() const { return Controller()->GetTopRecordIndex(); }
    // Posted keys, with the modifiers held around them.
    void Key(int AKey, bool AShift = false, bool ACtrl = false)
    {
        Input::HoldModifiers(AShift, ACtrl, false);
        Input::KeyPress(AKey);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    // A key as the site hands it on; answers what is left of it.
    WORD SiteKey(WORD AKey, TShiftState AShift = {})
    {
        // KeyDown takes the key by reference and sets it to 0 once it has used it, so a result of
        // 0 means consumed and the key unchanged means the grid left it alone.
        Controller()->KeyDown(AKey, AShift);
        ProcessPendingMessages();
        return AKey;
    }
    // Input works in screen coordinates, while the controller's own mouse and drag methods take
    // client points. Calls to those use RowPoint directly.
    TPoint Screen(int ARow, int AColumn = 0) { return Site->ClientToScreen(Rows()->RowPoint(ARow, AColumn)); }
    // Returns with the button down and the modifiers held, so that a test can look at the state in
    // between. Release must follow to let both go.
    void Press(int ARow, int AColumn = 0, bool AShift = false, bool ACtrl = false)
    {
        Input::HoldModifiers(AShift, ACtrl, false);
        Input::MouseDown(TInputButton::Left, Screen(ARow, AColumn));
        ProcessPendingMessages();
    }
    void Release(int ARow, int AColumn = 0)
    {
        Input::MouseUp(TInputButton::Left, Screen(ARow, AColumn));
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    // The modifiers held by Press last until Release has posted the button up, so both halves of
    // the click see the same Shift and Ctrl.
    void Click(int ARow, bool AShift = false, bool ACtrl = false)
    {
        Press(ARow, 0, AShift, ACtrl);
        Release(ARow);
    }
    // Timers that fall due run in the pump after the clock has moved. Tests split a wait, such as
    // 49 and then 1, to show that nothing happens before the interval is full.
    void Wait(DWORD AMs)
    {
        AdvanceClock(AMs);
        ProcessPendingMessages();
    }
    // Holds row indexes, not record indexes, and as a set it makes the order of selection
    // irrelevant to the comparisons.
    std::set<int> Selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < Data()->GetSelectedCount(); ++i) rows.insert(Data()->GetSelectedRowIndex(i));
        return rows;
    }
    void MultiSelect() { View->GetTableOptionsSelection()->SetMultiSelect(true); }
    // Answers every message box with AAnswer and keeps what it was told.
    void AnswerMessageBoxes(int AAnswer)
    {
        // Modal loops of other kinds are recorded too and get 0, so a check that Asked has one
        // entry also shows that nothing else opened.
        SetModalHook([this, AAnswer](const TModalLoopInfo& Info) -> int {
            Asked.push_back(Info);
            return Info.Kind == "messagebox" ? AAnswer : 0;
        });
    }
    // Goes from row to record index first, because the two differ once an insert has shifted the
    // rows or grouping has rearranged them.
    String Name(int ARow) { return Data()->GetDisplayText(Data()->GetInfo()->GetRecordIndex(ARow), 0); }

    TcxGrid* Grid = nullptr;
    TTestRowsView* View = nullptr;
    TcxGridSite* Site = nullptr;
    // A, B and C are item indexes 0, 1 and 2, the columns Fill writes: the names, "even" or "odd",
    // and "c0" to "c11".
    TTestItem* A = nullptr;
    TTestItem* B = nullptr;
    TTestItem* C = nullptr;
    // Grows with each modal loop. A test that runs several cases has to clear it between them.
    std::vector<TModalLoopInfo> Asked;
};

// ---- paging and the top record ------------------------------------------------------------

TEST_F(GridTableControllerTest, PageKeysMoveToTheEdgeShownAndScrollOnlyFromThere)
{
    ASSERT_EQ(Controller()->GetVisibleRecordCount(), 10);   // 200 pixels of 20-pixel rows
    struct Case {
        const char* name;
        int focus, top, key, focused, topAfter;
    } cases[] = {
        {"PgDn inside the page", 3, 0, VK_NEXT, 9, 0},
        // A page from the last row shown: 0 + 10, held to the last full page (12 - 10).
        {"PgDn on the last row shown", 9, 0, VK_NEXT, 11, 2},
        {"PgUp inside the page", 5, 2, VK_PRIOR, 2, 2},
        {"PgUp on the top row", 2, 2, VK_PRIOR, 0, 0},
    };
    // For PgUp on the top row the page would start at 2 - 10 = -8, which is held to 0, and the
    // focus goes there with it. Inside the page the key only reaches the edge: from 5 to the top
    // row 2, without scrolling.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Top first, focus second: the focus scrolls only if its row is hidden, and the ASSERT
        // below confirms that the start position held.
        Controller()->SetTopRecordIndex(c.top);
        Focus(c.focus);
        ASSERT_EQ(Top(), c.top);
        Key(c.key);
        EXPECT_EQ(Focused(), c.focused);
        EXPECT_EQ(Top(), c.topAfter);
    }
}

// The highest top record is 12 - 10 = 2, so both 3 and 50 end at 2, and -5 ends at 0. Focusing a
// hidden row scrolls just far enough to show it.
TEST_F(GridTableControllerTest, TheTopRecordStaysWhereAFullPageIsShownAndFollowsTheFocus)
{
    struct Case {
        const char* name;
        int set, top;
    } clamps[] = {{"below zero", -5, 0}, {"past the end", 50, 2}, {"past the last full page", 3, 2}, {"inside", 1, 1}};
    for (const Case& c : clamps) {
        SCOPED_TRACE(c.name);
        // Each case starts from 0. Otherwise the third would find the top already at 2, left by
        // the second, and would pass without a clamp.
        Controller()->SetTopRecordIndex(0);
        Controller()->SetTopRecordIndex(c.set);
        EXPECT_EQ(Top(), c.top);
    }
    // The records move by whole rows: the view info is asked to shift them.
    Controller()->SetTopRecordIndex(0);
    // Drops the shifts recorded by the cases above, so that the list compared below holds only the
    // two moves that follow.
    Rows()->Offsets.clear();
    Focus(11);
    EXPECT_EQ(Top(), 2);   // the focused row comes in as the last one shown
    Focus(1);
    EXPECT_EQ(Top(), 1);
    // Offsets are the new top minus the old one. Row 11 needs a top of 11 - 10 + 1 = 2, a shift of
    // 2; row 1 then lies above the page and becomes the top, a shift of -1.
    EXPECT_EQ(Rows()->Offsets, (std::vector<int>{2, -1}));
}

// ---- cells and records by key ---------------------------------------------------------------

TEST_F(GridTableControllerTest, TabMovesBetweenCellsAndRecordsAsTheOptionsSay)
{
    // Row 4 refuses the focus, so Tab from the last cell of row 3 has to land on the first cell of
    // row 5.
    View->OnCanFocusRecord = [](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, bool& AAllow) {
        AAllow = ARecord->GetIndex() != 4;
    };
    struct Step {
        const char* name;
        bool onTab, onCycle;
        int row;
        int item;   // visible index
        bool shift, ctrl;
        int rowAfter, itemAfter;
        bool consumed;
    } steps[] = {
        {"next cell", true, false, 0, 0, false, false, 0, 1, true},
        {"last cell keeps the focus", true, false, 0, 2, false, false, 0, 2, true},
        {"last cell with cycling", true, true, 0, 2, false, false, 1, 0, true},
        {"back from the first cell with cycling", true, true, 1, 0, true, false, 0, 2, true},
        {"nothing before the first record", true, true, 0, 0, true, false, 0, 0, true},
        {"a record that refuses the focus is passed", true, true, 3, 2, false, false, 5, 0, true},
        {"Tab not for the grid", false, true, 0, 0, false, false, 0, 0, false},
        {"Ctrl+Tab not handled", true, true, 0, 0, false, true, 0, 0, false},
    };
    // Each step sets its options and starting cell itself, so the steps don't depend on their
    // order.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        View->GetTableOptionsBehavior()->SetFocusCellOnTab(s.onTab);
        View->GetTableOptionsBehavior()->SetFocusCellOnCycle(s.onCycle);
        Focus(s.row, View->GetVisibleItem(s.item));
        TShiftState shift;
        if (s.shift) shift.Include(ssShift);
        if (s.ctrl) shift.Include(ssCtrl);
        // Tab counts as consumed even where the focus has nowhere to go, as on the last cell
        // without cycling or before the first record. It is left over only when the option is off
        // or Ctrl is held.
        EXPECT_EQ(SiteKey(VK_TAB, shift) == 0, s.consumed);
        EXPECT_EQ(Focused(), s.rowAfter);
        EXPECT_EQ(Controller()->GetFocusedItem(), View->GetVisibleItem(s.itemAfter));
    }
    // The option lets Tab reach the site instead of the next control.
    View->GetTableOptionsBehavior()->SetFocusCellOnTab(true);
    EXPECT_TRUE(Site->GetKeys().Contains(ckTab));
    View->GetTableOptionsBehavior()->SetFocusCellOnTab(false);
    EXPECT_FALSE(Site->GetKeys().Contains(ckTab));
}

// Plain Insert opens a new record at the focused row, pushing the rows from there down by one, and
// selects it. Shift+Insert must not start one.
TEST_F(GridTableControllerTest, InsertAddsARecordAtTheFocusAndEscTakesItBackSelectingTheFocused)
{
    MultiSelect();
    Focus(3);
    SiteKey(VK_INSERT, TShiftState{ssShift});
    EXPECT_FALSE(Data()->IsEditing());
    Key(VK_INSERT);
    EXPECT_EQ(Data()->GetEditState(), TcxDataControllerEditState{esInsert});
    EXPECT_EQ(Data()->GetRowCount(), 13);
    EXPECT_EQ(Focused(), 3);
    EXPECT_EQ(Name(4), "cat");   // the rows below moved down
    EXPECT_EQ(Selected(), std::set<int>{3});

    // With the selection emptied first, the final check can pass only if Esc itself selects the
    // focused record.
    Data()->ClearSelection();
    Key(VK_ESCAPE);
    EXPECT_FALSE(Data()->IsEditing());
    EXPECT_EQ(Data()->GetRowCount(), 12);
    EXPECT_EQ(Name(Focused()), Name(3));
    EXPECT_EQ(Selected(), std::set<int>{Focused()});
}

// Tab off the last cell leaves the inserted record for the next one, and that move decides its
// fate: an untouched insert is dropped and the count returns to 12, while one with a value is
// posted and the count stays at 13.
TEST_F(GridTableControllerTest, MovingOnFromAnInsertNobodyTypedIntoDropsItAndFromATypedOnePostsIt)
{
    // Both options are needed: without the first Tab isn't the grid's, and without cycling it
    // would stay on the last cell and never leave the insert.
    View->GetTableOptionsBehavior()->SetFocusCellOnTab(true);
    View->GetTableOptionsBehavior()->SetFocusCellOnCycle(true);
    Focus(3, C);
    Key(VK_INSERT);
    ASSERT_EQ(Data()->GetRowCount(), 13);
    ASSERT_EQ(Controller()->GetFocusedItem(), C);
    SiteKey(VK_TAB);   // off the last cell of an empty insert
    EXPECT_FALSE(Data()->IsEditing());
    EXPECT_EQ(Data()->GetRowCount(), 12);
    EXPECT_EQ(Name(Focused()), "cat");

    Key(VK_INSERT);
    // Stands in for typing: a value in the edit buffer makes the insert count as changed.
    Data()->SetEditValue(0, Variant(String("new")), evsValue);
    // The first Tab moved the focus off this cell, and Tab leaves the record only from the last
    // one.
    C->SetFocused(true);
    SiteKey(VK_TAB);
    EXPECT_FALSE(Data()->IsEditing());
    EXPECT_EQ(Data()->GetRowCount(), 13);
    EXPECT_EQ(Controller()->GetFocusedItem(), A);
}

// The message depends on the selection. With none the text asks about the current record; with
// rows selected it asks about all selected records, even when there is just one and it isn't
// focused. Cancelling leaves all twelve rows.
TEST_F(GridTableControllerTest, DeleteAsksWithTheTextOfWhatItDeletes)
{
    MultiSelect();
    struct Case {
        const char* name;
        std::vector<int> selected;
        int answer;
        const char* text;
        std::vector<String> gone;
    } cases[] = {
        {"the focused record", {}, IDOK, "删除当前记录吗?", {"ant"}},
        {"one selected record that is not focused", {4}, IDOK, "删除所有选定的记录吗?", {"abd"}},
        {"several", {1, 2}, IDOK, "删除所有选定的记录吗?", {"bee", "abc"}},
        {"cancelled", {1, 2}, IDCANCEL, "删除所有选定的记录吗?", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have deleted rows, so the full twelve are loaded again.
        Fill();
        Focus(0);
        // Comes after the refill and the focus change, so that only the rows listed in the case
        // are selected when Delete arrives.
        Data()->ClearSelection();
        // Selects a row without moving the focus, which stays on row 0. That is how a selected
        // record can differ from the focused one.
        for (int row : c.selected) Data()->ChangeRowSelection(row, true);
        Asked.clear();
        AnswerMessageBoxes(c.answer);
        Key(VK_DELETE);
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_EQ(Asked[0].Caption, "确认");
        EXPECT_EQ(Asked[0].Text, c.text);
        std::vector<String> left;
        for (int r = 0; r < Data()->GetRowCount(); ++r) left.push_back(Name(r));
        EXPECT_EQ(left.size(), kNames.size() - c.gone.size());
        // The size alone would also match if the wrong rows had gone. The names in kNames are
        // unique, so a deleted one must count 0.
        for (const String& name : c.gone) EXPECT_EQ(std::count(left.begin(), left.end(), name), 0) << name;
    }
}

// ---- selection by key -------------------------------------------------------------------------

TEST_F(GridTableControllerTest, KeysSelectTheFocusedRecordARangeFromTheAnchorOrEverything)
{
    // PgDn from row 3 goes to row 9, the last one shown. A plain key then selects only 9, while
    // with Shift the range runs from the anchor.
    MultiSelect();
    Focus(3);
    Key(VK_NEXT);   // a plain move keeps only the focused record
    EXPECT_EQ(Selected(), std::set<int>{9});
    Controller()->SetTopRecordIndex(0);
    Focus(3);
    // Selects row 3 and so gives Shift its starting point: PgDn to 9 then takes seven rows, 3 to
    // 9.
    Controller()->SelectFocusedRecord(true);
    Key(VK_NEXT, true);
    EXPECT_EQ(Focused(), 9);
    EXPECT_EQ(Selected(), (std::set<int>{3, 4, 5, 6, 7, 8, 9}));

    // Ctrl+Space toggles the focused record; the space it types is not an
    // edit of the focused cell.
    Key(VK_SPACE, false, true);
    EXPECT_EQ(Selected(), (std::set<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(A->IsEditing());
    Key(VK_SPACE, false, true);
    EXPECT_EQ(Selected().count(9), 1u);

    // Ctrl+A reaches past the page: all twelve rows are selected, including the two that aren't
    // shown.
    Key('A', false, true);
    EXPECT_EQ(Selected().size(), kNames.size());
}

// Records picked one by one with Ctrl+Space stay picked while Ctrl+PgUp and
// Ctrl+PgDn move the focus, within the page and past it; a plain page key
// then keeps only the focused record.
TEST_F(GridTableControllerTest, CtrlPageKeysMoveTheFocusAndKeepThePickedRecords)
{
    MultiSelect();
    Data()->ClearSelection();
    Focus(1);
    Key(VK_SPACE, false, true);
    // Moving the focus through the controller leaves the selection alone, so row 1 stays picked
    // while row 3 is added. The ASSERT below confirms it.
    Focus(3);
    Key(VK_SPACE, false, true);
    ASSERT_EQ(Selected(), (std::set<int>{1, 3}));
    // These steps run as one sequence, each starting where the last ended. From row 3 the focus
    // goes to 9, then to 11 with the top at 2, back to 2 and then to 0; the final plain PgDn moves
    // from 0 to 9 and drops the picked rows.
    struct Step {
        const char* name;
        int key;
        bool ctrl;
        int focused, top;
        std::set<int> selected;
    } const steps[] = {
        {"Ctrl+PgDn inside the page", VK_NEXT, true, 9, 0, {1, 3}},
        {"Ctrl+PgDn from the last row shown", VK_NEXT, true, 11, 2, {1, 3}},
        {"Ctrl+Space", VK_SPACE, true, 11, 2, {1, 3, 11}},
        {"Ctrl+PgUp inside the page", VK_PRIOR, true, 2, 2, {1, 3, 11}},
        {"Ctrl+PgUp from the top row", VK_PRIOR, true, 0, 0, {1, 3, 11}},
        {"PgDn", VK_NEXT, false, 9, 0, {9}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        Key(st.key, false, st.ctrl);
        EXPECT_EQ(Focused(), st.focused);
        EXPECT_EQ(Top(), st.top);
        EXPECT_EQ(Selected(), st.selected);
    }
}

// A page key that scrolls paints the records it brings in before it returns,
// not when the message loop next runs: a key held down shows each page.
TEST_F(GridTableControllerTest, APageKeyThatScrollsHasPaintedWhenItReturns)
{
    struct Case {
        const char* name;
        int focus, top;
        WORD key;
        int topAfter;
    } const cases[] = {
        {"PgDn from the last row shown", 9, 0, VK_NEXT, 2},
        {"PgUp from the top row", 2, 2, VK_PRIOR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controller()->SetTopRecordIndex(c.top);
        Focus(c.focus);
        ASSERT_EQ(Top(), c.top);
        RECT pending;
        // Nothing may be waiting to be painted before the key. Otherwise the check after it
        // couldn't tell old areas from those the scroll exposed.
        ASSERT_FALSE(GetUpdateRect(Site->GetHandle(), &pending, false));
        WORD key = c.key;
        // Calls the controller directly instead of using Key, which pumps messages afterwards and
        // would let a late paint go unnoticed.
        Controller()->KeyDown(key, TShiftState());
        EXPECT_EQ(Top(), c.topAfter);
        EXPECT_FALSE(GetUpdateRect(Site->GetHandle(), &pending, false))
            << "still to paint: " << pending.left << "," << pending.top << " - " << pending.right << "," << pending.bottom;
        ProcessPendingMessages();
    }
}

// Without an anchor, Shift starts the range at the row that had the focus before the key: 2,
// extended by PgDn to 9. Deleting every record then leaves no focus, shown as index -1.
TEST_F(GridTableControllerTest, ShiftExtendsFromWhereTheDataLeftTheFocusAndDeletingAllLeavesNoAnchor)
{
    MultiSelect();
    // The focus moved by the data, not the user: nothing anchors the selection.
    Data()->ClearSelectionAnchor();
    Data()->ClearSelection();
    Focus(2);
    // Setting the focused index must not create an anchor by itself, or the missing anchor case
    // wouldn't be tested.
    ASSERT_FALSE(Data()->HasSelectionAnchor());
    Key(VK_NEXT, true);
    EXPECT_EQ(Focused(), 9);
    EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    // Every record selected and deleted: the key leaves an empty view and no message.
    Key('A', false, true);
    AnswerMessageBoxes(IDOK);
    Key(VK_DELETE);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "删除所有选定的记录吗?");
    EXPECT_EQ(Data()->GetRowCount(), 0);
    EXPECT_EQ(Focused(), -1);
}

// Taking the focus away and giving it back must not select the focused record: an empty selection
// stays empty.
TEST_F(GridTableControllerTest, TheFocusComingBackWithNothingSelectedDrawsOnlyTheFocusedRecord)
{
    MultiSelect();
    Controller()->ClearSelection();
    ASSERT_EQ(Data()->GetSelectedCount(), 0);
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    // Placed below the grid, which is 202 pixels high, so the two controls don't overlap.
    other->SetBounds(0, 210, 50, 20);
    other->SetFocus();
    ProcessPendingMessages();
    ASSERT_FALSE(Site->Focused());
    Site->SetFocus();
    ProcessPendingMessages();
    EXPECT_TRUE(Site->Focused());
    EXPECT_EQ(Data()->GetSelectedCount(), 0);
}

// ---- incremental search ---------------------------------------------------------------------

TEST_F(GridTableControllerTest, TypingSearchesFromTheFocusedRowAndBackspaceAndEscUndoIt)
{
    View->GetTableOptionsBehavior()->SetIncSearch(true);
    // The search begins at row 3, "cat", and includes it. Rows 2 and 4 both start with "ab"; going
    // forward, row 4 is met first.
    Focus(3, A);
    Input::Type("ab");
    ProcessPendingMessages();
    EXPECT_TRUE(Controller()->IsIncSearching());
    EXPECT_EQ(Controller()->GetIncSearchingText(), "ab");
    EXPECT_EQ(Controller()->IncSearchingItem(), A);
    EXPECT_EQ(Focused(), 4);   // "abd", the first at or after "cat"
    EXPECT_FALSE(A->IsEditing());

    // While a search is on, Ctrl+Down and Ctrl+Up step to the next and previous match: from "abd"
    // in row 4 to "ab" in row 7 and back.
    Key(VK_DOWN, false, true);
    EXPECT_EQ(Focused(), 7);   // the next "ab…"
    Key(VK_UP, false, true);
    EXPECT_EQ(Focused(), 4);
    // The shorter text "a" still matches the focused "abd", so the focus stays.
    Key(VK_BACK);
    EXPECT_EQ(Controller()->GetIncSearchingText(), "a");
    EXPECT_EQ(Focused(), 4);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Controller()->IsIncSearching());
    EXPECT_EQ(Focused(), 4);

    // A character of any script searches, and wraps round to the first row.
    Input::Type("中");
    ProcessPendingMessages();
    EXPECT_EQ(Focused(), 11);
    // Removing the only character leaves no text to search for, and this ends the search just as
    // Esc does.
    Key(VK_BACK);
    EXPECT_FALSE(Controller()->IsIncSearching());
    // Another focused item ends the search.
    Input::Type("h");
    // The focus is on row 11, the last, so finding "hen" in row 10 takes a wrap to row 0 and on
    // from there.
    ProcessPendingMessages();
    EXPECT_EQ(Focused(), 10);
    B->SetFocused(true);
    EXPECT_FALSE(Controller()->IsIncSearching());
}

// ---- selection by mouse ---------------------------------------------------------------------

TEST_F(GridTableControllerTest, ClicksSelectAsShiftAndCtrlSay)
{
    MultiSelect();
    // Each click builds on the one before. Ctrl on 5 adds it and moves the anchor there; Shift on
    // 7 replaces the selection with 5 to 7, dropping row 2; Ctrl+Shift on 9 extends it to 9 and
    // drops nothing.
    struct Step {
        const char* name;
        int row;
        bool shift, ctrl;
        std::set<int> selected;
    } steps[] = {
        {"plain", 2, false, false, {2}},
        {"Ctrl adds", 5, false, true, {2, 5}},
        {"Shift takes the range from the anchor", 7, true, false, {5, 6, 7}},
        {"Ctrl+Shift adds the range", 9, true, true, {5, 6, 7, 8, 9}},
        {"plain again", 1, false, false, {1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Click(s.row, s.shift, s.ctrl);
        EXPECT_EQ(Focused(), s.row);
        EXPECT_EQ(Selected(), s.selected);
    }
}

// A press on an already selected record may be the start of dragging the whole selection, so the
// change waits for the release and takes effect only if that falls on the same record.
TEST_F(GridTableControllerTest, APressOnASelectedRecordWaitsForTheReleaseOverIt)
{
    MultiSelect();
    // ASSERT needs a function returning void and leaves only this lambda when it fails; the test
    // itself goes on.
    auto selectThreeToSix = [&] {
        Click(3);
        Click(6, true);
        ASSERT_EQ(Selected(), (std::set<int>{3, 4, 5, 6}));
    };
    // Ctrl on a selected record unselects it at the release over it.
    selectThreeToSix();
    Press(4, 0, false, true);
    EXPECT_EQ(Selected(), (std::set<int>{3, 4, 5, 6}));
    EXPECT_TRUE(Controller()->IsPostponedUnselect());
    Release(4);
    // Only row 4 leaves the selection; the rest of the range is untouched.
    EXPECT_EQ(Selected(), (std::set<int>{3, 5, 6}));
    EXPECT_FALSE(Controller()->IsPostponedUnselect());

    // Released elsewhere (the selection was dragged), it stays.
    selectThreeToSix();
    Press(5, 0, false, true);
    Release(8);
    EXPECT_EQ(Selected(), (std::set<int>{3, 4, 5, 6}));

    // A plain press keeps the selection while down, the release narrows it.
    selectThreeToSix();
    Press(4);
    EXPECT_EQ(Selected(), (std::set<int>{3, 4, 5, 6}));
    Release(4);
    EXPECT_EQ(Selected(), std::set<int>{4});

    // The second press of a double click postpones nothing.
    selectThreeToSix();
    const TPoint P = Rows()->RowPoint(5);
    // Sent straight to the controller because the Press helper has no way to mark a double click.
    // The point is in client coordinates for the same reason. The selection narrows to row 5 at
    // once, without waiting for the release.
    Controller()->MouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, P.x, P.y);
    EXPECT_FALSE(Controller()->IsPostponedUnselect());
    EXPECT_EQ(Selected(), std::set<int>{5});
    Controller()->MouseUp(mbLeft, {}, P.x, P.y);
}

// ---- pull focusing ----------------------------------------------------------------------------

TEST_F(GridTableControllerTest, PullingTheMouseOverRecordsFocusesAndSelectsThemAndScrollsBelowTheArea)
{
    MultiSelect();
    View->GetTableOptionsBehavior()->SetPullFocusing(true);
    // Starts on row 2 in item B, which becomes the anchor. The selection then always runs from row
    // 2 to the row under the mouse.
    Press(2, 1);
    ASSERT_TRUE(Controller()->IsPullFocusing());
    // What the press hit stays the anchor whatever the hit tests answer next.
    View->GetViewInfo()->GetHitTest(Rows()->RowPoint(7, 2));
    EXPECT_EQ(Controller()->GetPullFocusingAnchor().RecordIndex, 2);
    EXPECT_EQ(Controller()->GetPullFocusingAnchor().Item, B);

    Input::MouseMove(Screen(4, 2));
    ProcessPendingMessages();
    EXPECT_EQ(Focused(), 4);
    EXPECT_EQ(Controller()->GetFocusedItem(), C);
    EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4}));
    // Moving back shrinks the range: row 4, selected a moment before, drops out again.
    Input::MouseMove(Screen(3, 2));
    ProcessPendingMessages();
    EXPECT_EQ(Selected(), (std::set<int>{2, 3}));

    // Below the records one more record every 50 ms.
    Input::MouseMove(Site->ClientToScreen(TPoint{60, 215}));
    ProcessPendingMessages();
    EXPECT_EQ(Controller()->GetPullFocusingScrollingDirection(), 4);
    // One millisecond short of the interval, the focus is still on row 3, where the mouse last
    // touched a record.
    Wait(49);
    EXPECT_EQ(Focused(), 3);
    Wait(1);
    EXPECT_EQ(Focused(), 10);   // the last row shown, then the next
    // Row 10 comes in as the last row shown, so the top is 10 - 10 + 1 = 1. The next tick reaches
    // row 11, the last record.
    EXPECT_EQ(Top(), 1);
    Wait(50);
    EXPECT_EQ(Focused(), 11);
    EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Letting the button go, even outside the records, ends the pull and resets the scrolling
    // direction to 0.
    Input::MouseUp(TInputButton::Left, Site->ClientToScreen(TPoint{60, 215}));
    ProcessPendingMessages();
    EXPECT_FALSE(Controller()->IsPullFocusing());
    EXPECT_EQ(Controller()->GetPullFocusingScrollingDirection(), 0);
    Wait(200);
    EXPECT_EQ(Focused(), 11);
}

// A press with Shift or Ctrl keeps its selecting role and doesn't start a pull, even with the
// option on. With the option off, a plain press doesn't either.
TEST_F(GridTableControllerTest, PullFocusingStartsOnlyFromAPlainLeftPressOnARecord)
{
    View->GetTableOptionsBehavior()->SetPullFocusing(true);
    struct Case {
        const char* name;
        bool shift, ctrl;
        bool starts;
    } cases[] = {{"plain", false, false, true}, {"Shift", true, false, false}, {"Ctrl", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(5, 0, c.shift, c.ctrl);
        EXPECT_EQ(Controller()->IsPullFocusing(), c.starts);
        Release(5);
    }
    View->GetTableOptionsBehavior()->SetPullFocusing(false);
    Press(5);
    EXPECT_FALSE(Controller()->IsPullFocusing());
    Release(5);
}

// ---- dragging over the view -------------------------------------------------------------------

TEST_F(GridTableControllerTest, ADragOverTheEdgeRowsScrollsEvery20MsAndHighlightsTheRecord)
{
    // Stands for one drag message at a row's client point, with no source object. It doesn't pump
    // messages, so a timer it starts can fire only in the Wait that follows.
    auto over = [&](int ARow, TDragState AState = dsDragMove) {
        bool accept = true;
        const TPoint P = Rows()->RowPoint(ARow);
        Controller()->DragOver(nullptr, P.x, P.y, AState, accept);
    };
    // A reference, not a copy, so each later check sees the scrolls recorded up to then. The value
    // is the direction: 3 at the top row and 4 at the bottom one.
    std::vector<int>& scrolls = View->Controller()->Scrolls;
    // A top of 1 leaves one record above the page to scroll to.
    Controller()->SetTopRecordIndex(1);
    over(1);   // the top row
    EXPECT_EQ(Controller()->GetDragHighlightedRecord()->GetIndex(), 1);
    Wait(19);
    EXPECT_TRUE(scrolls.empty());
    Wait(1);
    EXPECT_EQ(scrolls, std::vector<int>{3});
    over(5);   // a row between stops it
    Wait(100);
    EXPECT_EQ(scrolls, std::vector<int>{3});
    EXPECT_EQ(Controller()->GetDragHighlightedRecord()->GetIndex(), 5);
    over(9);   // the last row shown
    Wait(20);
    Wait(20);
    EXPECT_EQ(scrolls, (std::vector<int>{3, 4, 4}));
    // Leaving the view both stops the scroll timer and clears the highlighted record.
    over(9, dsDragLeave);
    Wait(100);
    EXPECT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(Controller()->GetDragHighlightedRecord(), nullptr);
}

// With dfNone a drag leaves the focus on row 0, with dfDragOver it follows each move, and with
// dfDragDrop a move to row 7 keeps row 6 focused until the drop.
TEST_F(GridTableControllerTest, ADragFocusesTheRecordUnderItWhenItMovesOrWhenItDrops)
{
    auto at = [&](int ARow) { return Rows()->RowPoint(ARow); };
    bool accept = true;
    Controller()->DragOver(nullptr, at(6).x, at(6).y, dsDragMove, accept);
    EXPECT_EQ(Focused(), 0);   // dfNone
    View->GetTableOptionsBehavior()->SetDragFocusing(dfDragOver);
    Controller()->DragOver(nullptr, at(6).x, at(6).y, dsDragMove, accept);
    EXPECT_EQ(Focused(), 6);
    View->GetTableOptionsBehavior()->SetDragFocusing(dfDragDrop);
    Controller()->DragOver(nullptr, at(7).x, at(7).y, dsDragMove, accept);
    EXPECT_EQ(Focused(), 6);
    Controller()->DragDrop(nullptr, at(7).x, at(7).y);
    EXPECT_EQ(Focused(), 7);
    Controller()->EndDrag(nullptr, at(7).x, at(7).y);
    EXPECT_EQ(Controller()->GetDragHighlightedRecord(), nullptr);
}

TEST_F(GridTableControllerTest, ADragRestingOnAnExpandButtonOpensItsRecord)
{
    // Groups by item B at level 0. Twelve records collapse into two group rows.
    Data()->GetGroups()->ChangeGrouping(1, 0);   // "even" and "odd", collapsed
    ProcessPendingMessages();
    ASSERT_EQ(Data()->GetRowCount(), 2);
    TcxCustomGridRecord* group = View->GetTableViewData()->GetRowRecord(0);
    ASSERT_FALSE(group->GetExpanded());
    // Five pixels in lies on the expand button; the later x of 60 is on the same row but off the
    // button.
    const TPoint button = TPoint{5, Rows()->RowPoint(0).y};
    bool accept = true;
    Controller()->DragOver(nullptr, button.x, button.y, dsDragMove, accept);
    Wait(700);
    Controller()->DragOver(nullptr, button.x + 2, button.y, dsDragMove, accept);   // the same button: the wait goes on
    // 700 + 99 = 799 ms is still too early; one more millisecond makes 800 and the group opens.
    // Had the small move restarted the wait, nothing would have opened yet.
    Wait(99);
    EXPECT_EQ(Data()->GetRowCount(), 2);
    Wait(1);
    EXPECT_EQ(Data()->GetRowCount(), 8);   // the group and its six rows, and the other group

    // Moving off the button stops the wait.
    Data()->GetGroups()->FullCollapse();
    ProcessPendingMessages();
    Controller()->DragOver(nullptr, button.x, button.y, dsDragMove, accept);
    Controller()->DragOver(nullptr, 60, button.y, dsDragMove, accept);
    // Longer than the 800 ms, so a wait still running would have opened the group.
    Wait(1000);
    EXPECT_EQ(Data()->GetRowCount(), 2);
}

// The drag image exists only with the drag text option on. Its size is measured from the text, and
// the cursor tells whether one record or several are dragged.
TEST_F(GridTableControllerTest, TheDragImageShowsTheDragTextIn35By10PixelsMore)
{
    TDragObject* dragObject = nullptr;
    Focus(2, A);
    Controller()->StartDrag(dragObject);
    TSize size;
    Controller()->GetDragImagesSize(size);
    EXPECT_EQ(size, (TSize{0, 0}));   // no drag text without the option

    View->GetTableOptionsBehavior()->SetDragDropText(true);
    Controller()->StartDrag(dragObject);
    EXPECT_EQ(Controller()->GetDragText(), "abc");
    EXPECT_EQ(Site->DragCursor, crGridDrag);
    Controller()->GetDragImagesSize(size);
    TcxCanvas* measure = GetContainerScreenCanvas();
    // The expected size holds only if the text is measured with the font the site draws with.
    measure->SetFont(Site->GetFont());
    const TSize text = measure->TextExtent("abc");
    EXPECT_EQ(size, (TSize{text.cx + 35, text.cy + 10}));

    // A background, then a three-pixel frame from 25 pixels in.
    std::unique_ptr<TBitmap> bitmap(new TBitmap);
    bitmap->SetWidth(size.cx);
    bitmap->SetHeight(size.cy);
    TcxCanvas canvas(bitmap->GetCanvas());
    Controller()->DrawDragImage(&canvas, TRect{0, 0, size.cx, size.cy});
    // Sampled at half height, clear of the frame's top and bottom lines. Pixels 0 to 24 are
    // background, 25 to 27 the frame's left side, and 28 is background again inside it. The 25
    // pixels in front leave the text width plus 10 for the rest, the same 10 the height gets.
    for (int x : {0, 24}) EXPECT_EQ(bitmap->GetCanvas()->GetPixel(x, size.cy / 2), ColorToRGB(clWindow)) << x;
    for (int x : {25, 26, 27}) EXPECT_EQ(bitmap->GetCanvas()->GetPixel(x, size.cy / 2), ColorToRGB(clWindowText)) << x;
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(28, size.cy / 2), ColorToRGB(clWindow));

    MultiSelect();
    // With more than one record selected, starting the drag picks the other cursor.
    Data()->SelectAll();
    Controller()->StartDrag(dragObject);
    EXPECT_EQ(Site->DragCursor, crGridMultiDrag);
}

// The controller repeats the step in the set direction every 35 ms as long as scrolling is
// allowed. Ending the drag resets the direction to 0, and the steps stop.
TEST_F(GridTableControllerTest, TheDragStepScrollsEvery35MsWhileItMayAndStopsWithTheDrag)
{
    std::vector<int>& steps = View->Controller()->Steps;
    Controller()->SetDragScrollDirection(2);
    Wait(34);
    EXPECT_TRUE(steps.empty());
    Wait(1);
    EXPECT_EQ(steps, std::vector<int>{2});
    View->Controller()->DragScrollAllowed = false;
    // Two full intervals pass without a step, since the permission is asked for while the timer
    // runs.
    Wait(70);
    EXPECT_EQ(steps, std::vector<int>{2});
    View->Controller()->DragScrollAllowed = true;
    Controller()->SetDragScrollDirection(3);
    Wait(35);
    EXPECT_EQ(steps, (std::vector<int>{2, 3}));
    Controller()->EndDragAndDrop(false);
    EXPECT_EQ(Controller()->GetDragStepDirection(), 0);
    Wait(100);
    EXPECT_EQ(steps.size(), 2u);
}

// ---- the details tabs' Alt keys ----------------------------------------------------------

class GridTableAcceleratorTest : public GridTableTest {
protected:
    // ShowRecords and OnDialogChar are static, shared by all views of these test classes, so
    // TearDown has to reset both. The recalculation after the fill gives the records the view
    // infos that answer the Alt keys.
    void SetUp() override
    {
        GridTableTest::SetUp();
        gridtest::TTestRecordsViewInfo::ShowRecords = true;
        View->AddTestItem("A");
        Fill({{"r0"}, {"r1"}, {"r2"}});
        View->GetViewInfo()->Recalculate();
        ProcessPendingMessages();
        // The rows' tabs take X only.
        gridtest::TTestRowViewInfo::OnDialogChar = [this](TcxCustomGridRecord* ARecord, char32_t AKey) {
            Asked.emplace_back(ARecord->GetDataRecordIndex(), AKey);
            return AKey == U'X';
        };
    }
    void TearDown() override
    {
        // This callback captures the fixture and would dangle if it stayed set for the next test.
        gridtest::TTestRowViewInfo::OnDialogChar = nullptr;
        gridtest::TTestRecordsViewInfo::ShowRecords = false;
        GridTableTest::TearDown();
    }
    // Alt+AKey as the site hands it to AController; True when it was swallowed.
    static bool AltKey(TcxCustomGridController* AController, char32_t AKey)
    {
        // Builds the message by hand and passes it to WndProc, which sets Msg to 0 when the key
        // was taken. The controller is a parameter so that a detail view's can be used as well as
        // the master's.
        TMessage message;
        message.Msg = CN_SYSCHAR;
        message.WParam = AKey;
        AController->WndProc(message);
        return message.Msg == 0;
    }
    using TAsked = std::vector<std::pair<int, char32_t>>;
    // One pair of data record index and key for each time a record's tabs were offered a key, in
    // order, whether they took it or not.
    TAsked Asked;
};

// Y is offered to the focused record 1 just as X is, but since its tabs refuse it, the message
// must come back unhandled.
TEST_F(GridTableAcceleratorTest, TheFocusedRecordsTabsTakeTheirOwnAltKeysOnly)
{
    View->GetTableController()->SetFocusedRecordIndex(1);
    ASSERT_NE(View->GetTableController()->GetFocusedRecord()->GetViewInfo(), nullptr);
    EXPECT_TRUE(AltKey(View->GetController(), U'X'));
    EXPECT_FALSE(AltKey(View->GetController(), U'Y'));
    EXPECT_EQ(Asked, (TAsked{{1, U'X'}, {1, U'Y'}}));
}

// Record 0 has the focus while the detail belongs to record 2. A key given to the detail's
// controller must climb to the master view and be offered to record 2, not to the focused one.
TEST_F(GridTableAcceleratorTest, ADetailsAltKeyGoesToTheRecordThatShowsIt)
{
    View->GetTableController()->SetFocusedRecordIndex(0);
    TcxGridLevel* detailLevel = View->GetLevel()->Add(Form);
    detailLevel->SetGridView(Grid->CreateView(ClassOf<gridtest::TTestTableView>()));
    // Creates the detail view for master record 2. The test owns it, and as a local it is
    // destroyed before TearDown takes the grid apart.
    std::unique_ptr<TcxCustomGridView> detail(detailLevel->CreateDetailView(detailLevel->GetDataRelation(), 2));
    ASSERT_EQ(detail->GetMasterGridView(), View);
    EXPECT_TRUE(AltKey(detail->GetController(), U'X'));
    EXPECT_FALSE(AltKey(detail->GetController(), U'Y'));
    EXPECT_EQ(Asked, (TAsked{{2, U'X'}, {2, U'Y'}}));
}

}  // namespace
