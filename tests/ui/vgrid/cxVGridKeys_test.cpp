// Moving between rows and editors by keys: Enter with GoToNextCellOnEnter,
// Tab, Left and Right through a multi-editor row.

#include <gtest/gtest.h>

#include "platform/win/Input.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

using namespace vgridtest;

namespace {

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
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Grid->GetFocusedRow(), Second);
    EXPECT_NE(Editor(), nullptr);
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
