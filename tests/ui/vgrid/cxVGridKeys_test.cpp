// Moving between rows and editors by keys: Enter with GoToNextCellOnEnter,
// Tab, Left and Right through a multi-editor row.

#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

// Drives a live grid from the keyboard and checks where the focus lands, whether an editor is open
// and which value the row ends up with. Two tests click and type through simulated input, while
// the third hands its keys straight to the grid's controller through Press. Pending messages are
// pumped after the input and before the checks, so that queued focus and editor changes have taken
// effect. Editor gives null while no cell is being edited.
class VGridKeysTest : public VGridTest {
protected:
    void Press(WORD Key, TShiftState Shift = TShiftState())
    {
        Grid->GetController()->KeyDown(Key, Shift);
        ProcessPendingMessages();
    }
    TcxCustomEdit* Editor() const { return Grid->GetController()->GetEditingController()->GetEdit(); }
};

TEST_F(VGridKeysTest, EnterMovesDownAndReopensTheEditorButNotOnACategory)
{
    TcxEditorRow* First = AddEditor("一");
    TcxCategoryRow* Category = AddCategory("类");
    TcxEditorRow* Second = AddEditor("二", "String", Category);
    Grid->GetOptionsBehavior()->SetGoToNextCellOnEnter(true);
    Grid->LayoutChanged();
    ProcessPendingMessages();
    // The layout above has to come first: the click goes to the centre of the row's drawn values
    // area, turned from client into screen coordinates.
    const TRect V = Grid->GetVgViewInfo()->FindRowViewInfo(First)->ValuesRect;
    const TPoint P = Grid->ClientToScreen(TPoint{(V.left + V.right) / 2, (V.top + V.bottom) / 2});
    Input::Click(TInputButton::Left, POINT{P.x, P.y});
    ProcessPendingMessages();
    ASSERT_NE(Editor(), nullptr);
    Input::Type("A");
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(VarToStr(First->GetProperties()->GetValue()), "A");
    EXPECT_EQ(Grid->GetFocusedRow(), Category);
    EXPECT_EQ(Editor(), nullptr);
    // No editor is open here, so this Enter has to be carried on from the focused category itself.
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetFocusedRow(), Second);
    EXPECT_NE(Editor(), nullptr);
}

// An editor opens only when OnEditing allows it, and OnEdited tells when
// it closes, whether by Enter or by Esc; each names its row.
TEST_F(VGridKeysTest, EditingAsksFirstAndEditedTellsWhenTheEditorCloses)
{
    TcxEditorRow* First = AddEditor("一");
    TcxEditorRow* Second = AddEditor("二");
    Grid->LayoutChanged();
    ProcessPendingMessages();
    std::vector<std::string> Heard;
    bool Allow = true;
    // Turns the properties object an event passes into its row's caption; a foreign object becomes
    // "?" and so fails the comparison of Heard.
    auto Name = [&](TcxCustomEditorRowProperties* P) {
        return P == First->GetProperties() ? std::string("一") : P == Second->GetProperties() ? std::string("二") : "?";
    };
    // The flag arrives as true and the handler's answer goes back through the same reference, so
    // Allow decides whether the editor opens.
    Grid->OnEditing = [&](TObject* Sender, TcxCustomEditorRowProperties* P, bool& A) {
        EXPECT_EQ(Sender, Grid);
        EXPECT_TRUE(A);
        Heard.push_back("editing " + Name(P));
        A = Allow;
    };
    // The value is read inside the event, so "edited 一 A" also proves that the typed text was
    // stored before the event came.
    Grid->OnEdited = [&](TObject* Sender, TcxCustomEditorRowProperties* P) {
        EXPECT_EQ(Sender, Grid);
        Heard.push_back("edited " + Name(P) + " " + std::string(VarToStr(P->GetValue())));
    };
    auto ClickValue = [&](TcxEditorRow* Row) {
        const TRect V = Grid->GetVgViewInfo()->FindRowViewInfo(Row)->ValuesRect;
        const TPoint P = Grid->ClientToScreen(TPoint{(V.left + V.right) / 2, (V.top + V.bottom) / 2});
        Input::Click(TInputButton::Left, POINT{P.x, P.y});
        ProcessPendingMessages();
    };
    ClickValue(First);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Heard, std::vector<std::string>{"editing 一"});
    Input::Type("A");
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Heard, (std::vector<std::string>{"editing 一", "edited 一 A"}));
    // Refused: no editor, nothing edited.
    Heard.clear();
    Allow = false;
    ClickValue(Second);
    EXPECT_EQ(Editor(), nullptr);
    // Each try of the click asks (the press and the release).
    ASSERT_FALSE(Heard.empty());
    for (const std::string& H : Heard) EXPECT_EQ(H, "editing 二");
    // With no editor to take it, the typed letter must leave the row's value empty.
    Input::Type("B");
    ProcessPendingMessages();
    EXPECT_EQ(VarToStr(Second->GetProperties()->GetValue()), "");
    // Allowed again, then left by Esc: the value stays as it was.
    Heard.clear();
    Allow = true;
    ClickValue(First);
    ASSERT_NE(Editor(), nullptr);
    Input::Type("C");
    // Esc drops the typed "C", yet the closing is still told, with the "A" stored earlier.
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Heard, (std::vector<std::string>{"editing 一", "edited 一 A"}));
}

TEST_F(VGridKeysTest, TabLeftAndRightWalkAMultiEditorRowFirst)
{
    auto* Multi = Grid->Add<TcxMultiEditorRow>();
    for (int I = 0; I < 3; ++I) Multi->GetProperties()->GetEditors()->Add()->SetCaption("编辑" + std::to_string(I));
    TcxEditorRow* After = AddEditor("后");
    Grid->GetOptionsBehavior()->SetGoToNextCellOnTab(true);
    Grid->LayoutChanged();
    Grid->SetFocusedRow(Multi);
    struct Step {
        WORD Key;
        TShiftState Shift;
        TcxCustomRow* Row;
        int Cell;
        bool Expanded;
    };
    // The steps share one grid, so each starts where the last one ended and their order matters.
    // From cell 0, Tab goes to 1, 2 and then the next row; Shift+Tab comes back to cell 2, the
    // last one, not to cell 0.
    const Step Steps[] = {
        {VK_TAB, {}, Multi, 1, true},      {VK_TAB, {}, Multi, 2, true},   {VK_TAB, {}, After, 0, true},
        {VK_TAB, {ssShift}, Multi, 2, true}, {VK_LEFT, {}, Multi, 1, true}, {VK_LEFT, {}, Multi, 0, true},
        // At the row's first editor Left collapses the row instead.
        {VK_LEFT, {}, Multi, 0, false},    {VK_RIGHT, {}, Multi, 1, false},
    };
    for (const Step& S : Steps) {
        Press(S.Key, S.Shift);
        EXPECT_EQ(Grid->GetFocusedRow(), S.Row) << S.Key;
        EXPECT_EQ(Grid->GetVgController()->CellIndex, S.Cell) << S.Key;
        EXPECT_EQ(Multi->GetExpanded(), S.Expanded) << S.Key;
    }
}

}  // namespace
