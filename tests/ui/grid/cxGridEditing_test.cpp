/*
 * Checks when the grid's in-place editor opens, closes, posts or gives up what was typed, over
 * three records of two items, A and B. Two states are kept apart throughout: the text in the open
 * editor, and the record being edited in the data controller. Enter or a move to another cell
 * carries the text into the record, which can still be cancelled as a whole afterwards. Esc works
 * back through the same two stages and then reaches the form. The tests drain the message queue
 * after simulated input, so that its effects are in place before they are checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "tests/ui/grid/GridTableTestSupport.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/grid/cxGridEditing.h"

using gridtest::TTestItem;

namespace {

// Editing belongs to the view's table controller and is only borrowed here. Asked collects what
// the modal hook was told, and a test that counts questions clears it first.
class GridEditingTest : public GridTableTest {
protected:
    void SetUp() override
    {
        GridTableTest::SetUp();
        A = View->AddTestItem("A");
        B = View->AddTestItem("B");
        Fill({{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}});
        Data()->ChangeFocusedRowIndex(0);
        // Simulated keys go to the focused window, so the view's site needs the focus before a
        // test types.
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
        Editing = View->GetTableController()->GetEditingController();
    }
    void TearDown() override
    {
        // The hook installed by AnswerMessageBoxes holds a pointer to this fixture and must be
        // gone before the fixture is.
        SetModalHook(nullptr);
        GridTableTest::TearDown();
    }
    // Enter on the focused record, as the site hands it on.
    void PressEnterOnRecord()
    {
        WORD key = VK_RETURN;
        View->GetTableController()->KeyDown(key, {});
        ProcessPendingMessages();
    }
    // Control is held down around the whole key press and let go again, so that it doesn't turn
    // later typing into shortcuts.
    void CtrlKey(int AKey)
    {
        Input::KeyDown(VK_CONTROL);
        Input::KeyPress(AKey);
        Input::KeyUp(VK_CONTROL);
        ProcessPendingMessages();
    }
    // Answers every message box with AAnswer and keeps what it was told.
    void AnswerMessageBoxes(int AAnswer)
    {
        // Other modal loops are recorded as well, but get 0 and not AAnswer, so Asked may hold
        // more than message boxes.
        SetModalHook([this, AAnswer](const TModalLoopInfo& Info) -> int {
            Asked.push_back(Info);
            return Info.Kind == "messagebox" ? AAnswer : 0;
        });
    }
    // Reads the data controller and not the editor, so it shows typed text only once that has been
    // posted.
    String Cell(int ARecord, TTestItem* AItem) { return Data()->GetDisplayText(ARecord, AItem->GetIndex()); }

    TTestItem* A = nullptr;
    TTestItem* B = nullptr;
    TcxGridEditingController* Editing = nullptr;
    std::vector<TModalLoopInfo> Asked;
};

// No item is focused beforehand, and Enter opens the editor on A. The typed character replaces the
// old text, so the cell ends as "中" and not "a0中". The view gives up its tab stop while the editor
// is open and has it back once it closes.
TEST_F(GridEditingTest, EnterOpensTheCellsEditorAndEnterInItPostsTheTypedValue)
{
    PressEnterOnRecord();
    ASSERT_TRUE(A->IsEditing());
    TcxCustomEdit* edit = Editing->GetEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetParent(), View->GetSite());
    EXPECT_EQ(edit->GetEditValue().AsString(), "a0");
    EXPECT_FALSE(View->GetTabStop());

    Input::Type("中");
    ProcessPendingMessages();
    EXPECT_EQ(Cell(0, A), "a0");   // nothing reaches the record while typing
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_FALSE(Editing->IsEditing());
    EXPECT_EQ(Editing->GetEdit(), nullptr);
    EXPECT_EQ(Cell(0, A), "中");
    EXPECT_EQ(View->GetTableController()->GetFocusedItem(), A);
    EXPECT_TRUE(View->GetTabStop());
}

TEST_F(GridEditingTest, EscUndoesOnlyTheCellOfAModifiedEditor)
{
    PressEnterOnRecord();
    Input::Type("x");
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_FALSE(Editing->IsEditing());
    EXPECT_EQ(Cell(0, A), "a0");
}

// The first Esc undoes the cell typed last, the second the whole record: an
// inserted one goes, an edited one gets its old values back. An editor kept
// open on the focused cell must hand the second Esc on all the same.
TEST_F(GridEditingTest, EscThenEscTakesBackTheRecordWhetherOrNotTheEditorStaysShown)
{
    // In an edited row with Enter to the next cell, x is posted to A of record 1 and y is typed in
    // the cell after it. The first Esc drops y, and the second cancels the record, so that A reads
    // "a1" again.
    struct Case {
        const char* name;
        bool alwaysShowEditor;
        bool insert;
        bool enterToNextCell;
    } cases[] = {
        {"new row, editor on demand", false, true, false},
        {"new row, editor always shown", true, true, false},
        {"new row, editor always shown, Enter to the next cell", true, true, true},
        {"edited row, editor on demand", false, false, false},
        {"edited row, editor always shown", true, false, false},
        {"edited row, editor always shown, Enter to the next cell", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that failed leaves its record to the next one fresh.
        Editing->HideEdit(false);
        // A record still being edited is given up before Fill, so each case starts with three
        // untouched records and no edit under way.
        if (Data()->IsEditing()) Data()->Cancel();
        Fill({{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}});
        View->GetTableOptionsBehavior()->SetAlwaysShowEditor(c.alwaysShowEditor);
        View->GetTableOptionsBehavior()->SetGoToNextCellOnEnter(c.enterToNextCell);
        View->GetTableController()->SetFocusedRecordIndex(1);
        A->SetFocused(true);
        View->GetTableController()->CheckEdit();
        ProcessPendingMessages();
        // CheckEdit opens an editor only when the option keeps one shown; in the other cases the
        // typing below has to open it.
        ASSERT_EQ(A->IsEditing(), c.alwaysShowEditor);
        if (c.insert) {
            Input::KeyPress(VK_INSERT);
            ProcessPendingMessages();
            ASSERT_EQ(Data()->GetEditState(), TcxDataControllerEditState{esInsert});
            ASSERT_EQ(Data()->GetRecordCount(), 4);
        }
        Input::Type("x");
        Input::KeyPress(VK_RETURN);
        Input::Type("y");
        ProcessPendingMessages();
        // Enter posted the cell but not the record, which is why a second Esc still has something
        // to cancel.
        ASSERT_TRUE(Data()->IsEditing());
        Input::KeyPress(VK_ESCAPE);
        ProcessPendingMessages();
        EXPECT_TRUE(Data()->IsEditing());   // only the cell typed last is undone
        Input::KeyPress(VK_ESCAPE);
        ProcessPendingMessages();
        EXPECT_FALSE(Data()->IsEditing());
        EXPECT_EQ(Data()->GetRecordCount(), 3);
        EXPECT_EQ(View->GetTableController()->GetFocusedRecordIndex(), 1);
        EXPECT_EQ(Editing->IsEditing(), c.alwaysShowEditor);   // back on the focused cell
        // Comparing all six cells shows that neither x nor y stayed behind and that the
        // neighbouring records weren't touched.
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Cell(r, A), "a" + std::to_string(r));
            EXPECT_EQ(Cell(r, B), "b" + std::to_string(r));
        }
    }
}

// After the typing and then the record, an Esc with nothing left to take
// back reaches the form, which answers it with its Cancel button, whether the
// editor stays shown or not. With the grid itself focused the form has Esc
// first, as any key the grid does not ask the form for.
TEST_F(GridEditingTest, EscWithNothingLeftToTakeBackReachesTheForm)
{
    // The button turns an Esc that reaches the form into mrCancel in the form's ModalResult, which
    // is how the test sees where the key ended up.
    auto* cancel = new TButton(Form);
    cancel->SetParent(Form);
    cancel->SetBounds(0, 300, 80, 24);
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    // "zee" shows the difference between the two modes. On demand, the first Esc closes the editor
    // and the second goes to the form while the record is still being edited. With the editor
    // always shown, the second Esc cancels the record and the form hears nothing until a third.
    struct Case {
        const char* name;
        bool alwaysShowEditor;
        bool recordEdited;     // the record is being edited before the keys
        const char* keys;      // z types, e presses Esc
        TModalResult result;   // the form's answer afterwards
        bool stillEdited;
    } cases[] = {
        {"an editor with nothing to undo", false, false, "e", mrCancel, false},
        {"one always shown", true, false, "e", mrCancel, false},
        {"a modified editor takes back its typing only", false, false, "ze", mrNone, true},
        {"then the grid has the focus and the form the next Esc", false, false, "zee", mrCancel, true},
        {"always shown, a modified editor takes back its typing only", true, false, "ze", mrNone, true},
        {"always shown, the next Esc cancels the record", true, false, "zee", mrNone, false},
        {"always shown, and the one after reaches the form", true, false, "zeee", mrCancel, false},
        {"a record being edited is cancelled first", false, true, "e", mrNone, false},
        {"then the form closes", false, true, "ee", mrCancel, false},
        {"always shown, a record being edited is cancelled first", true, true, "e", mrNone, false},
        {"always shown, then the form closes", true, true, "ee", mrCancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing->HideEdit(false);
        if (Data()->IsEditing()) Data()->Cancel();
        // The answer stays set on the form, so without this reset a case expecting mrNone would
        // see the one before it.
        Form->ModalResult = mrNone;
        View->GetTableOptionsBehavior()->SetAlwaysShowEditor(c.alwaysShowEditor);
        View->GetTableController()->SetFocusedRecordIndex(1);
        A->SetFocused(true);
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
        // The change goes into B through the data controller while the editor opens on A, so the
        // editor itself has nothing to undo and the first Esc must fall to the record.
        if (c.recordEdited) {
            Data()->Edit();
            ASSERT_TRUE(Data()->SetEditValue(B->GetIndex(), Variant(String("改")), evsValue));
        }
        if (c.alwaysShowEditor) View->GetTableController()->CheckEdit();
        else PressEnterOnRecord();
        ProcessPendingMessages();
        ASSERT_TRUE(A->IsEditing());
        // The queue is drained after each key, because an Esc may close the editor and move the
        // focus, which decides who gets the next one.
        for (const char* key = c.keys; *key; ++key) {
            if (*key == 'z') Input::Type("z");
            else Input::KeyPress(VK_ESCAPE);
            ProcessPendingMessages();
        }
        EXPECT_EQ(Form->ModalResult, c.result);
        EXPECT_EQ(Data()->IsEditing(), c.stillEdited);
        EXPECT_EQ(Editing->IsEditing(), c.alwaysShowEditor);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Cell(r, A), "a" + std::to_string(r));
            EXPECT_EQ(Cell(r, B), "b" + std::to_string(r));
        }
    }
}

TEST_F(GridEditingTest, MovingTheEditorToAnotherCellPostsWhatWasTyped)
{
    PressEnterOnRecord();
    Input::Type("q");
    ProcessPendingMessages();
    // The checks follow without draining the queue: the old editor's text is posted and the new
    // editor filled within this call.
    B->SetEditing(true);
    EXPECT_EQ(Cell(0, A), "q");
    EXPECT_TRUE(B->IsEditing());
    EXPECT_EQ(Editing->GetEdit()->GetEditValue().AsString(), "b0");
}

TEST_F(GridEditingTest, AValueTheEditorRefusesKeepsItsEditorOpen)
{
    TcxCustomEditProperties* properties = A->GetPropertiesValue();
    // Setting AError refuses the value. The move to B then throws, and A keeps its editor with "q"
    // in it while the record still holds "a0".
    properties->OnValidate = [](TObject*, Variant&, String& AText, bool& AError) {
        AError = true;
        AText = "no";
    };
    A->SetEditing(true);
    Input::Type("q");
    ProcessPendingMessages();
    EXPECT_ANY_THROW(B->SetEditing(true));
    // The handler comes off as soon as it has refused once, so that it has no say in anything that
    // follows.
    properties->OnValidate = nullptr;
    EXPECT_TRUE(A->IsEditing());
    EXPECT_FALSE(B->IsEditing());
    ASSERT_NE(Editing->GetEdit(), nullptr);
    EXPECT_EQ(Editing->GetEdit()->GetEditValue().AsString(), "q");
    EXPECT_EQ(Cell(0, A), "a0");
}

TEST_F(GridEditingTest, CtrlDelInAnEditorAsksEvenWithoutDeletingConfirmation)
{
    View->GetTableOptionsData()->SetDeletingConfirmation(false);
    struct Case {
        const char* name;
        int answer;
        int records;
    } cases[] = {{"cancelled", IDCANCEL, 3}, {"confirmed", IDOK, 2}};
    // The counts carry on from case to case: cancelling leaves 3 records, confirming leaves 2, and
    // the deletion on the grid after the loop leaves 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asked.clear();
        AnswerMessageBoxes(c.answer);
        A->SetEditing(true);
        ASSERT_TRUE(A->IsEditing());
        CtrlKey(VK_DELETE);
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_EQ(Asked[0].Caption, "确认");
        EXPECT_EQ(Asked[0].Text, "删除当前记录吗?");
        EXPECT_EQ(Data()->GetRecordCount(), c.records);
        Editing->HideEdit(false);
    }
    // On the grid itself the option holds: no question.
    Asked.clear();
    // The hook is still installed and would record a question, so an empty Asked means that none
    // was put.
    WORD key = VK_DELETE;
    View->GetTableController()->KeyDown(key, {ssCtrl});
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Data()->GetRecordCount(), 1);
}

TEST_F(GridEditingTest, AnEditorWhoseCellIsOffScreenWaitsOutOfSight)
{
    A->SetEditing(true);
    ASSERT_NE(Editing->GetEdit(), nullptr);
    Editing->BeforeViewInfoCalculate();
    Editing->AfterViewInfoCalculate();   // no cell of the edited item was laid out
    // The editor isn't destroyed when the layout yields no cell for it, but moved far to the
    // right, so the item still counts as being edited.
    EXPECT_EQ(Editing->GetEdit()->GetLeft(), 30000);
    EXPECT_TRUE(A->IsEditing());
}

TEST_F(GridEditingTest, TheDelayedEditorOpensAfterTheDoubleClickTimeUnlessStopped)
{
    Editing->StartEditShowingTimer(A);
    // The test moves the clock itself instead of waiting. With a double-click time of 500 the
    // editor must still be closed at 499 and open at 500.
    AdvanceClock(GetDoubleClickTime() - 1);
    ProcessPendingMessages();
    EXPECT_FALSE(A->IsEditing());
    AdvanceClock(1);
    ProcessPendingMessages();
    EXPECT_TRUE(A->IsEditing());

    // A's editor is closed first, so that the second half starts with no editor open, as the first
    // did.
    Editing->HideEdit(false);
    Editing->StartEditShowingTimer(B);
    Editing->StopEditShowingTimer();   // a second press of a double click
    AdvanceClock(GetDoubleClickTime());
    ProcessPendingMessages();
    EXPECT_FALSE(B->IsEditing());
}

TEST_F(GridEditingTest, AnItemThatRefusesEditingNeverGetsAnEditor)
{
    // The handler refuses A alone and allows other items, so B can still be edited further down.
    View->OnEditing = [this](TcxCustomGridTableView*, TcxCustomGridTableItem* AItem, bool& AAllow) { AAllow = AItem != A; };
    PressEnterOnRecord();
    EXPECT_FALSE(A->IsEditing());
    EXPECT_EQ(Editing->GetEdit(), nullptr);
    A->GetOptions()->SetEditing(true);
    B->SetEditing(true);
    EXPECT_TRUE(B->IsEditing());
    // At this point the handler allows B and its editor is open, so only the change of the option
    // can be what closes it.
    B->GetOptions()->SetEditing(false);   // turning editing off closes the editor
    EXPECT_FALSE(B->IsEditing());
    EXPECT_EQ(Editing->GetEdit(), nullptr);
}

}  // namespace
