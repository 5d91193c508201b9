// Editing through posted input: clicks and keys open, fill and close the
// in-place editor, and the focus moves between cells.
#include <gtest/gtest.h>

#include "ui/foundation/cxMessageWindow.h"
#include "platform/win/Input.h"
#include "tests/ui/vgrid/container/ContainerTestSupport.h"

using namespace containertest;

namespace {

// Adds helpers that let each piece of input take effect before the next one is sent, and that read
// results from the data controller and the focus instead of from the editor.
class ContainerEditingTest : public ContainerTest {
protected:
    template <typename F>
    void Step(F Do)
    {
        Do();
        ProcessPendingMessages();
    }
    // Presses at the first height, moves through the others, releases at the last.
    void Drag(std::initializer_list<int> Ys)
    {
        std::vector<int> Y(Ys);
        Step([&] { Input::MouseDown(TInputButton::Left, ScreenAt(150, Y.front())); });
        // Each move is processed by itself, so a drag sees the intermediate heights as separate
        // steps. At x 150 a strip with one item has no cell, so the press lands beside it.
        for (size_t I = 1; I < Y.size(); ++I) Step([&] { Input::MouseMove(ScreenAt(150, Y[I])); });
        Step([&] { Input::MouseUp(TInputButton::Left, ScreenAt(150, Y.back())); });
    }
    // Reads the stored value, which differs from the editor's text until the edit is posted.
    String Value(int Record, int Item) { return VarToStr(Strip->GetDataController()->GetValue(Record, Item)); }
    int FocusedIndex()
    {
        TcxCustomInplaceEditContainer* Item = Strip->GetController()->GetFocusedItem();
        return Item ? Item->GetItemIndex() : -1;
    }
};

// With the immediate editor on, one click focuses the cell and opens its editor. With it off, the
// first click only moves the focus, and a second click on the now focused cell opens the editor
// once the double-click time has passed.
TEST_F(ContainerEditingTest, ClickOpensTheEditorAtOnceOrAfterTheDoubleClickTime)
{
    MakeStrip(3, 2);
    ClickCell(1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(FocusedIndex(), 1);
    EXPECT_EQ(Strip->GetController()->GetEditingItem(), Items[1]);

    Strip->GetOptionsBehavior()->SetImmediateEditor(false);
    ClickCell(2);
    EXPECT_EQ(Editor(), nullptr);   // the old editor closed, none opened
    EXPECT_EQ(FocusedIndex(), 2);
    RunFor(static_cast<DWORD>(GetDblClickInterval()) + 10);   // the next click is no double click
    ClickCell(2);
    EXPECT_EQ(Editor(), nullptr);
    RunFor(static_cast<DWORD>(GetDblClickInterval()) + 10);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Strip->GetController()->GetEditingItem(), Items[2]);
}

// The timer that opened the editor once stopped itself; the next slow click
// on the focused cell must start it again.
TEST_F(ContainerEditingTest, TheDelayedEditorOpensOnEverySlowClick)
{
    MakeStrip(3, 2);
    Strip->GetOptionsBehavior()->SetImmediateEditor(false);
    const DWORD Wait = static_cast<DWORD>(GetDblClickInterval()) + 10;
    ClickCell(1);
    RunFor(Wait);
    // The click that moved the focus does not start the timer, however long the wait.
    ASSERT_EQ(Editor(), nullptr);
    // The second round carries the point: it needs a timer that has already fired and stopped to
    // run again.
    for (int Round = 1; Round <= 2; ++Round) {
        SCOPED_TRACE(Round);
        ClickCell(1);
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(Strip->GetController()->GetEditingController()->IsEditShowingTimerRunning());
        RunFor(Wait);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Strip->GetController()->GetEditingItem(), Items[1]);
        EXPECT_FALSE(Strip->GetController()->GetEditingController()->IsEditShowingTimerRunning());
        // Closes the editor but leaves the cell focused, so the next round starts from the same
        // state as the first.
        Strip->GetController()->GetEditingController()->HideEdit(false);
        ASSERT_EQ(Editor(), nullptr);
        RunFor(Wait);   // the next click is no double click
    }
}

// The delay exists to tell a slow click from a double click, so a double click on a focused cell
// must leave no opening pending.
TEST_F(ContainerEditingTest, DoubleClickOnTheFocusedCellOpensNothing)
{
    MakeStrip(2, 1);
    Strip->GetOptionsBehavior()->SetImmediateEditor(false);
    ClickCell(0);
    // Lets the focusing click age, so that it cannot pair up with the double click that follows.
    RunFor(static_cast<DWORD>(GetDblClickInterval()) + 10);
    if (Editor()) Strip->GetController()->GetEditingController()->HideEdit(false);
    Input::DoubleClick(TInputButton::Left, ScreenAt(40, 10));
    ProcessPendingMessages();
    // Twice the interval is long enough for a timer left running to fire and show itself.
    RunFor(static_cast<DWORD>(GetDblClickInterval()) * 2);
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(ContainerEditingTest, TypedCharacterOpensTheEditorAndArrives)
{
    MakeStrip(2, 1);
    Strip->GetOptionsBehavior()->SetImmediateEditor(false);
    ClickCell(1);
    ASSERT_EQ(Editor(), nullptr);
    Input::Type("z");
    ProcessPendingMessages();
    ASSERT_NE(Editor(), nullptr);
    // The cell held "v01". The typed character replaces that text instead of being added to it,
    // and it is not lost in opening the editor.
    EXPECT_EQ(VarToStr(Editor()->GetEditValue()), "z");
    // Enter closes the editor and posts its text, which only then shows up in the data controller.
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Value(0, 1), "z");
}

// Keys are handed straight to the controller as control codes. Copying needs no editor, so the
// cell stays closed, while pasting needs one to receive the text.
TEST_F(ContainerEditingTest, CtrlCLeavesTheCellClosedAndCtrlVOpensIt)
{
    MakeStrip(1, 1);
    Strip->GetOptionsBehavior()->SetImmediateEditor(false);
    ClickCell(0);
    ASSERT_EQ(Editor(), nullptr);
    char32_t Key = 3;   // Ctrl+C
    Strip->GetController()->KeyPress(Key);
    EXPECT_EQ(Editor(), nullptr);
    Key = 22;   // Ctrl+V
    Strip->GetController()->KeyPress(Key);
    EXPECT_NE(Editor(), nullptr);
    // A key set to zero counts as handled and goes no further.
    EXPECT_EQ(Key, 0u);
}

// Typing puts the record into edit mode, so there are two levels to undo. The first Esc closes the
// editor and drops its text; after the second the record is no longer being edited.
TEST_F(ContainerEditingTest, EscDiscardsTheChangeThenTheSecondCancelsTheRecord)
{
    MakeStrip(1, 1);
    ClickCell(0);
    ASSERT_NE(Editor(), nullptr);
    Input::Type("q");
    ProcessPendingMessages();
    EXPECT_TRUE(Strip->GetDataController()->IsEditing());
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Value(0, 0), "v00");
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(Strip->GetDataController()->IsEditing());
    EXPECT_EQ(Value(0, 0), "v00");
}

TEST_F(ContainerEditingTest, EnterWithGoToNextCellMovesOnAndReopens)
{
    MakeStrip(3, 1);
    Strip->GetOptionsBehavior()->SetGoToNextCellOnEnter(true);
    ClickCell(0);
    ASSERT_NE(Editor(), nullptr);
    Input::Type("a");
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Value(0, 0), "a");
    EXPECT_EQ(FocusedIndex(), 1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Strip->GetController()->GetEditingItem(), Items[1]);
    // With the modifier held, Enter walks the other way, from item 1 back to item 0. It is
    // released before the messages are processed, so it does not carry over into later input.
    Input::HoldModifiers(true, false, false);
    Input::KeyPress(VK_RETURN);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(FocusedIndex(), 0);
}

// A refused value holds the user in the cell: the click on the other cell leaves the focus, the
// editor and the stored value "v00" as they were.
TEST_F(ContainerEditingTest, InvalidValueKeepsEditorAndFocusAndTheNextPressMovesNothing)
{
    MakeStrip(2, 1);
    auto* Properties = Items[0]->GetOwnProperties();
    // Refuses whatever is typed, so the outcome does not depend on the text.
    Properties->OnValidate = [](TObject*, Variant&, String& ErrorText, bool& Error) {
        Error = true;
        ErrorText = "refused";
    };
    ClickCell(0);
    ASSERT_NE(Editor(), nullptr);
    Input::Type("bad");
    ProcessPendingMessages();
    int Presses = 0;
    Strip->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Presses; };
    ClickCell(1);
    EXPECT_EQ(FocusedIndex(), 0);
    EXPECT_NE(Editor(), nullptr);
    EXPECT_EQ(Value(0, 0), "v00");
    // The editor is still open here; without the handler, tearing the form down cannot meet
    // another refusal.
    Properties->OnValidate = nullptr;
}

// ---- navigation ----------------------------------------------------------------------------

struct NavCase {
    const char* Name;
    // The first flag is whether the item may take the focus, the second whether it is a tab stop.
    std::vector<std::pair<bool, bool>> FocusingTabStop;   // per item
    // Whether moving past the last or first cell continues in the neighbouring record.
    bool Cycle;
    int StartRecord, StartItem;
    WORD Key;
    bool Shift;
    int Record, Item;   // where the focus is afterwards
};

// A cell is a target only if it has both flags, and this holds for the arrows as well as for Tab.
// If no such cell lies ahead, the focus stays. With cycling, Right from record 0, item 1 of two
// goes to record 1, item 0, and Left from there comes back.
TEST_F(ContainerEditingTest, ArrowsAndTabSkipCellsThatMayNotTakeTheFocus)
{
    const NavCase Cases[] = {
        {"right to the next", {{1, 1}, {1, 1}, {1, 1}}, false, 0, 0, VK_RIGHT, false, 0, 1},
        {"right over a no-stop cell", {{1, 1}, {1, 0}, {1, 1}}, false, 0, 0, VK_RIGHT, false, 0, 2},
        {"right with nothing focusable ahead stays", {{1, 1}, {1, 1}, {0, 1}}, false, 0, 1, VK_RIGHT, false, 0, 1},
        {"right with only no-stops ahead stays", {{1, 1}, {1, 0}, {1, 0}}, false, 0, 0, VK_RIGHT, false, 0, 0},
        {"right at the end without cycling", {{1, 1}, {1, 1}}, false, 0, 1, VK_RIGHT, false, 0, 1},
        {"right at the end cycles to the next row", {{1, 1}, {1, 1}}, true, 0, 1, VK_RIGHT, false, 1, 0},
        {"left at the start cycles back", {{1, 1}, {1, 1}}, true, 1, 0, VK_LEFT, false, 0, 1},
        {"left over a no-stop cell", {{1, 1}, {0, 1}, {1, 1}}, false, 0, 2, VK_LEFT, false, 0, 0},
        {"down keeps the cell", {{1, 1}, {1, 1}}, false, 0, 1, VK_DOWN, false, 1, 1},
        {"down on the last row stays", {{1, 1}, {1, 1}}, false, 1, 1, VK_DOWN, false, 1, 1},
        {"tab moves on", {{1, 1}, {1, 1}}, false, 0, 0, VK_TAB, false, 0, 1},
        {"shift+tab moves back", {{1, 1}, {1, 1}}, false, 0, 1, VK_TAB, true, 0, 0},
    };
    for (const NavCase& C : Cases) {
        // Two records are enough to have a row to move to and a last row to stop at.
        MakeStrip(static_cast<int>(C.FocusingTabStop.size()), 2);
        for (size_t I = 0; I < C.FocusingTabStop.size(); ++I) {
            Items[I]->GetOptions()->SetFocusing(C.FocusingTabStop[I].first);
            Items[I]->GetOptions()->SetTabStop(C.FocusingTabStop[I].second);
        }
        Strip->GetOptionsBehavior()->SetFocusCellOnCycle(C.Cycle);
        // The start is set after the options, so the flags of the case already apply.
        Strip->GetController()->SetFocusedRecordItem(C.StartRecord, Items[static_cast<size_t>(C.StartItem)]);
        ASSERT_EQ(FocusedIndex(), C.StartItem) << C.Name;
        WORD Key = C.Key;
        // Calling the navigator directly lets Tab be tested like the arrows; through the control
        // it would depend on whether Tab is among the keys the control asks for.
        Strip->GetController()->GetNavigator()->KeyDown(Key, C.Shift ? TShiftState{ssShift} : TShiftState());
        EXPECT_EQ(Strip->GetDataController()->GetFocusedRecordIndex(), C.Record) << C.Name;
        EXPECT_EQ(FocusedIndex(), C.Item) << C.Name;
        // Items must be emptied along with the form, or Items[0] of the next case would still
        // point to a freed item. The null keeps TearDown from deleting the form twice.
        delete Form;
        Form = nullptr;
        Items.clear();
    }
}

// ---- leaving the control -----------------------------------------------------------------------

TEST_F(ContainerEditingTest, CancelOnExitOnlyForAnUntouchedInsertedRecord)
{
    MakeStrip(1, 1);
    TcxControlDataController* DC = Strip->GetDataController();
    struct Case {
        bool CancelOnExit;
        bool Insert;
        bool Modify;
        bool Cancels;
    };
    for (const Case& C : {Case{true, true, false, true}, Case{true, true, true, false}, Case{true, false, true, false},
                          Case{false, true, false, false}}) {
        Strip->GetOptionsData()->SetCancelOnExit(C.CancelOnExit);
        if (C.Insert)
            DC->Append();
        else
            DC->Edit();
        if (C.Modify) DC->SetEditValue(0, Variant(String("typed")), evsValue);
        EXPECT_EQ(Strip->GetController()->GetCancelEditingOnExit(), C.Cancels)
            << C.CancelOnExit << C.Insert << C.Modify;
        // Ends the edit or insert, so the next case starts from a record that is not being edited.
        DC->Cancel();
    }
}

// ---- sizing and auto-scrolling ------------------------------------------------------------------

TEST_F(ContainerEditingTest, SizingAppliesTheTotalAtReleaseAndNothingAfterEsc)
{
    MakeStrip(1, 1);
    TSizingRecorder Sizing;
    Strip->Controller()->Sizing = &Sizing;
    Drag({30, 33, 37});
    EXPECT_EQ(Sizing.Deltas, (std::vector<int>{7}));

    Sizing.Deltas.clear();
    // Ending where it began makes a total of zero, which is not reported at all.
    Drag({30, 40, 30});
    EXPECT_TRUE(Sizing.Deltas.empty());

    Step([&] { Input::MouseDown(TInputButton::Left, ScreenAt(150, 30)); });
    Step([&] { Input::MouseMove(ScreenAt(150, 45)); });
    // Esc ends the drag while the button is still down, so the release at 45 must not apply the 15
    // pixels already covered.
    Step([&] { Input::KeyPress(VK_ESCAPE); });
    Step([&] { Input::MouseUp(TInputButton::Left, ScreenAt(150, 45)); });
    EXPECT_TRUE(Sizing.Deltas.empty());
    // The recorder is a local variable, so both pointers to it are cleared before it goes out of
    // scope; the form outlives it until TearDown.
    Strip->Controller()->Sizing = nullptr;
    Strip->GetController()->DragItem = nullptr;
}

TEST_F(ContainerEditingTest, DynamicSizingAppliesEachStep)
{
    MakeStrip(1, 1);
    TSizingRecorder Sizing;
    Sizing.Dynamic = true;
    Sizing.Increment = 4;
    Strip->Controller()->Sizing = &Sizing;
    // The second step counts from 35, where the first was applied. Counted from the start at 30 it
    // would be 14 / 4, which is 3.
    Drag({30, 35, 44});   // 5 / 4 -> 1, then 9 / 4 -> 2
    EXPECT_EQ(Sizing.Deltas, (std::vector<int>{1, 2}));
    Strip->Controller()->Sizing = nullptr;
    Strip->GetController()->DragItem = nullptr;
}

// Positions run from 0 to 19 with 5 shown, so the last page starts at 19 - 5 + 1 = 15. From 12
// that leaves the three steps 13, 14 and 15.
TEST_F(ContainerEditingTest, AutoScrollingStopsAtTheLastPage)
{
    MakeStrip(1, 1);
    TStripController* C = Strip->Controller();
    C->VShown = true;
    C->VMax = 19;
    C->VPage = 5;
    C->VPos = 12;
    // The new parameters reach the bar only through a refresh.
    Strip->RefreshScrollBars();
    ASSERT_TRUE(Strip->GetVScrollBarVisible());
    TcxControllerAutoScrollingObject Scroller(Strip->GetController());
    Scroller.SetBoundsParams(TRect{0, 0, 300, 80}, false, 1, true);
    // A point inside the bounds needs no scrolling and leaves the timer off; at y 90 the point is
    // below the bottom edge at 80.
    EXPECT_FALSE(Scroller.Check(Point(10, 40)));
    EXPECT_FALSE(Scroller.GetTimer()->GetEnabled());
    EXPECT_TRUE(Scroller.Check(Point(10, 90)));
    EXPECT_EQ(Scroller.GetDirections(), 8);
    // Time for three steps of 50 ms, with a little to spare.
    RunFor(3 * 50 + 5);
    EXPECT_EQ(Strip->Controller()->Scrolls, (std::vector<int>{13, 14, 15}));
    // Two more steps would fit in this time, but the position is already at its limit.
    RunFor(100);
    EXPECT_EQ(Strip->Controller()->Scrolls.size(), 3u);
    EXPECT_FALSE(Scroller.Check(Point(10, 40)));
}

// ---- freeing ------------------------------------------------------------------------------------

TEST_F(ContainerEditingTest, FreeingTheControlWithAnEditorOpen)
{
    MakeStrip(2, 1);
    ClickCell(0);
    ASSERT_NE(Editor(), nullptr);
    Input::Type("x");
    ProcessPendingMessages();
    delete Strip;
    Strip = nullptr;
    // Handles messages still queued from before the deletion, which must not reach the freed
    // control.
    ProcessPendingMessages();
    EXPECT_EQ(Items[0]->GetEditingControl(), nullptr);
}

}  // namespace
