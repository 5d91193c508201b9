// The filter control by posted keys: the focused part moving through rows
// and parts, and values typed, posted, abandoned and refused.
#include "ui/grid/filter/cxFilterControl.h"

#include "platform/win/Input.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"
#include "ui/data/cxVariants.h"

namespace {

using namespace cxFilterControlRows;
using filtertest::TTestView;

// The tests send keys to a focused control on a real form, let the pending messages run, and then
// check the focused part, the rows and the value editor. SetUp fixes the rows that the tests
// address by number: 0 is the root, 1 the IN list with two values, 2 the integer comparison. Press
// and Type drive the control, while FocusValue sets a starting point directly. Changes stay in the
// control's rows until ApplyFilter writes them to the view's criteria.
class FilterControlKeysTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        Form = ShowForm();
        View = std::make_unique<TTestView>();
        View->AddColumn("甲", 0, IntegerType());
        View->AddColumn("名称", 1, StringType());
        // 名称 IN (a, b) AND 甲 = 1
        TcxFilterCriteriaItemList* Root = View->Criteria.GetRoot();
        // Two list entries give row 1 the value parts 0 and 1 that the key walk steps through.
        Variant List = VarListArrayCreate(Variant(String("a")));
        VarListArrayAdd(List, Variant(String("b")));
        Root->AddItem(View->Criteria.F(1), ckInList, List, "a;b");
        Root->AddItem(View->Criteria.F(0), ckEqual, Variant(int32_t(1)), "1");
        Control = new TcxFilterControl(Form);
        Control->SetParent(Form);
        Control->SetBounds(0, 0, 300, 200);
        // Tab has to reach the control as a key; otherwise it would move the focus between the
        // form's controls.
        Control->SetWantTabs(true);
        // The criteria are filled by now, so linking gives the control its three rows.
        Control->SetLinkComponent(View.get());
        Control->SetFocus();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The form takes the control with it, so the control is gone before the view it links to.
        delete Form;
        View.reset();
        FilterHelpersTest::TearDown();
    }
    void Press(int Key, bool Shift = false)
    {
        Input::HoldModifiers(Shift, false, false);
        Input::KeyPress(Key);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    void Type(const char* Text)
    {
        Input::Type(Text);
        ProcessPendingMessages();
    }
    TcxValueInfo* ValueOf(int Row, int Index)
    {
        // The cast is unchecked: Row must be a condition row, so 1 or 2 at the start, not the root
        // at 0.
        return static_cast<TcxConditionViewInfo*>(Control->GetRow(Row))->GetValues()->GetValue(Index);
    }
    void FocusValue(int Row, int Index)
    {
        // The part is set within the focused row, so the row comes first.
        Control->SetFocusedRow(Control->GetRow(Row));
        Control->SetFocusedPart(fcpValue, Index);
    }

    TForm* Form = nullptr;
    std::unique_ptr<TTestView> View;
    TcxFilterControl* Control = nullptr;
};

TEST_F(FilterControlKeysTest, KeysWalkThePartsOfTheRows)
{
    ASSERT_EQ(Control->GetRowCount(), 3);
    ASSERT_TRUE(Control->Focused());
    // Key and Shift are the input; the other fields are the focus expected after it.
    struct Step {
        int Key;
        bool Shift;
        int Row;   // -1: the add-condition button
        TcxFilterControlPart Part;
        int ValueIndex;   // -2: not checked
    };
    // This is one continuous walk: each step starts where the previous one ended, so adding,
    // removing or moving a step changes what the later ones must expect. The first Tab leaves the
    // root's operator, set below, for the button of row 1.
    const Step Steps[] = {
        {VK_TAB, false, 1, fcpRowButton, -2},
        {VK_TAB, false, 1, fcpItem, -2},
        {VK_TAB, false, 1, fcpOperator, -2},
        {VK_TAB, false, 1, fcpValue, 0},
        {VK_TAB, false, 1, fcpValue, 1},
        {VK_TAB, false, 1, fcpAddValue, -2},   // the IN list's "+"
        {VK_TAB, false, 2, fcpRowButton, -2},
        {VK_TAB, false, 2, fcpItem, -2},
        {VK_TAB, false, 2, fcpOperator, -2},
        {VK_TAB, false, 2, fcpValue, 0},
        {VK_TAB, false, -1, fcpAddCondition, -2},
        {VK_TAB, false, -1, fcpAddCondition, -2},   // Tab stays on the last stop
        {VK_RIGHT, false, 2, fcpItem, -2},          // Right comes back to the last row
        {VK_TAB, true, 2, fcpRowButton, -2},
        {VK_TAB, true, 1, fcpAddValue, 1},          // the row above at its last part
        {VK_LEFT, false, 1, fcpValue, 1},
        {VK_LEFT, false, 1, fcpValue, 0},
        {VK_LEFT, false, 1, fcpOperator, -2},
        {VK_UP, false, 0, fcpBoolOperator, -2},
        {VK_UP, false, 0, fcpBoolOperator, -2},     // nothing above the root
        {VK_LEFT, false, 0, fcpRowButton, -2},
        {VK_LEFT, false, 0, fcpRowButton, -2},      // no wrap without Tab
        {VK_DOWN, false, 1, fcpItem, -2},
        {VK_DOWN, false, 2, fcpItem, -2},
        {VK_DOWN, false, -1, fcpAddCondition, -2},
        {VK_UP, false, 2, fcpItem, -2},
    };
    Control->SetFocusedRow(Control->GetRoot());
    Control->SetFocusedPart(fcpBoolOperator);
    int N = 0;
    for (const Step& S : Steps) {
        Press(S.Key, S.Shift);
        const TcxFilterControlPartInfo& F = Control->GetFocusedInfo();
        EXPECT_EQ(F.Part, S.Part) << "step " << N;
        // For the add-condition button the part alone identifies the place.
        if (S.Row >= 0) {
            EXPECT_EQ(F.Row, Control->GetRow(S.Row)) << "step " << N;
        }
        // The index is also checked on the IN list's "+" when Shift+Tab enters it from below: it
        // is 1, that of the second of two values.
        if (S.ValueIndex != -2) {
            EXPECT_EQ(F.ValueIndex, S.ValueIndex) << "step " << N;
        }
        ++N;
    }
}

TEST_F(FilterControlKeysTest, TypedValueIsPostedByEnterAndDroppedByEscape)
{
    FocusValue(2, 0);
    Type("5");
    ASSERT_NE(Control->GetValueEditor(), nullptr);
    // The first typed character opens the editor and replaces the old value: the text is "5", not
    // "15".
    EXPECT_EQ(VarToStr(Control->GetValueEditor()->GetEditValue()), "5");
    Press(VK_RETURN);
    EXPECT_EQ(Control->GetValueEditor(), nullptr);
    // The typed text is posted in the column's value type, so the string "5" becomes the integer
    // 5.
    EXPECT_EQ(ValueOf(2, 0)->Value.VarType(), varInteger);
    EXPECT_EQ(ValueOf(2, 0)->Value.AsInteger(), 5);
    EXPECT_EQ(ValueOf(2, 0)->DisplayText, "5");
    EXPECT_TRUE(Control->Focused());

    // The value part is still focused after Enter, so typing opens its editor again without a new
    // FocusValue.
    Type("7");
    ASSERT_NE(Control->GetValueEditor(), nullptr);
    Press(VK_ESCAPE);
    EXPECT_EQ(Control->GetValueEditor(), nullptr);
    EXPECT_EQ(ValueOf(2, 0)->Value.AsInteger(), 5);
    // The Escape ended the edit only and did not go on to cancel the form.
    EXPECT_EQ(Form->ModalResult, mrNone);

    // The applied filter holds the typed value.
    Control->ApplyFilter();
    String Text;
    View->Criteria.GetFilterText(Text);
    // No other part of this filter contains a 5: the fields are F0 and F1 and the list holds a and
    // b.
    EXPECT_NE(Text.find("5"), String::npos) << Text;
}

TEST_F(FilterControlKeysTest, AValueOfTheWrongTypeIsRefusedAndKeepsItsEditor)
{
    FocusValue(2, 0);
    Type("x");
    ASSERT_NE(Control->GetValueEditor(), nullptr);
    // "x" cannot become an integer, so Enter reports the error instead of posting, and the row
    // keeps its 1.
    Press(VK_RETURN);
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0], "输入值非法");
    EXPECT_NE(Control->GetValueEditor(), nullptr);
    EXPECT_TRUE(Control->GetValueCheckFailed());
    EXPECT_EQ(ValueOf(2, 0)->Value.AsInteger(), 1);
    Press(VK_ESCAPE);
    EXPECT_EQ(Control->GetValueEditor(), nullptr);
    // Escape clears the failed state together with the editor, so the control is not left in it.
    EXPECT_FALSE(Control->GetValueCheckFailed());
    EXPECT_EQ(ValueOf(2, 0)->Value.AsInteger(), 1);
}

TEST_F(FilterControlKeysTest, InsertAddsAndCtrlDeleteRemovesTheFocusedRow)
{
    Control->SetFocusedRow(Control->GetRow(2));
    Control->SetFocusedPart(fcpItem);
    Press(VK_INSERT);
    EXPECT_EQ(Control->GetRowCount(), 4);
    // The new condition follows the two existing ones as row 3 and takes the focus.
    EXPECT_EQ(Control->GetFocusedRow(), Control->GetRow(3));
    // Press can hold only Shift, so Ctrl is held by hand here.
    Input::HoldModifiers(false, true, false);
    Input::KeyPress(VK_DELETE);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    EXPECT_EQ(Control->GetRowCount(), 3);
    // With row 3 gone, the focus falls back to the row above it, now the last.
    EXPECT_EQ(Control->GetFocusedRow(), Control->GetRow(2));
}

}  // namespace
