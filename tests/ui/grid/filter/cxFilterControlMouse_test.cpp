// The filter control under the mouse: hot buttons and the hand cursor,
// clicks that focus and activate a part, and the look without a link.
#include "ui/grid/filter/cxFilterControl.h"

#include "platform/win/Input.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"

namespace {

using namespace cxFilterControlRows;
using filtertest::TTestView;

class FilterControlMouseTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        StartFilterControl();
        Form = ShowForm();
        View = std::make_unique<TTestView>();
        View->AddColumn("甲", 0, IntegerType());
        Control = new TcxFilterControl(Form);
        Control->SetParent(Form);
        Control->SetBounds(0, 0, 300, 200);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete Form;
        View.reset();
        StopFilterControl();
        FilterHelpersTest::TearDown();
    }
    POINT Middle(const TRect& R)
    {
        const TPoint P = Control->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
        return POINT{P.x, P.y};
    }
    void ClickAt(const TRect& R)
    {
        Input::Click(TInputButton::Left, Middle(R));
        ProcessPendingMessages();
    }

    TForm* Form = nullptr;
    std::unique_ptr<TTestView> View;
    TcxFilterControl* Control = nullptr;
};

TEST_F(FilterControlMouseTest, WithoutLinkEverythingIsDisabledAndFocusFramesTheClient)
{
    Control->SetFocus();
    ProcessPendingMessages();
    TcxFilterControlViewInfo* ViewInfo = Control->GetViewInfo();
    EXPECT_FALSE(ViewInfo->PartsEnabled);
    EXPECT_EQ(Control->GetRoot()->ButtonState, cxbsDisabled);
    EXPECT_EQ(ViewInfo->AddConditionState, cxbsDisabled);
    TRect Client;
    Control->GetClientBounds(Client);
    InflateRect(&Client, -2, -2);
    EXPECT_EQ(ViewInfo->FocusRect, Client);
    // A click on the add-condition button adds nothing.
    ClickAt(ViewInfo->AddConditionBounds);
    EXPECT_EQ(Control->GetRowCount(), 1);
}

TEST_F(FilterControlMouseTest, HoveredRowButtonIsHotWithTheHandCursor)
{
    Control->SetLinkComponent(View.get());
    ProcessPendingMessages();
    const TRect Button = Control->GetRoot()->ButtonBounds;
    Input::MouseMove(Middle(Button));
    ProcessPendingMessages();
    EXPECT_EQ(Control->GetHotInfo().Part, fcpRowButton);
    EXPECT_EQ(Control->GetRoot()->ButtonState, cxbsHot);
    EXPECT_EQ(Control->GetCursor(), crHandPoint);
    // Over the caption "<根>", which is no part: the default cursor.
    Input::MouseMove(Middle(Control->GetRoot()->CaptionBounds));
    ProcessPendingMessages();
    EXPECT_EQ(Control->GetHotInfo().Part, fcpNone);
    EXPECT_EQ(Control->GetRoot()->ButtonState, cxbsNormal);
    EXPECT_EQ(Control->GetCursor(), crDefault);
}

TEST_F(FilterControlMouseTest, ClicksFocusAndActivateParts)
{
    Control->SetLinkComponent(View.get());
    ProcessPendingMessages();
    ClickAt(Control->GetViewInfo()->AddConditionBounds);
    ASSERT_EQ(Control->GetRowCount(), 2);
    TcxConditionViewInfo* C = Control->GetFocusedCondition();
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(Control->GetFocusedInfo().Part, fcpItem);
    EXPECT_EQ(C->ItemText, "甲");

    // An IN list's "+" adds a value; once switched to blank, the place
    // where it stood does nothing.
    C->SetOperator(coInList);
    C->AdjustValueCount(true);
    Control->RecalculateLayout();
    const TRect Plus = C->GetValues()->AddButtonBounds;
    ASSERT_FALSE(IsRectEmpty(&Plus));
    ClickAt(Plus);
    EXPECT_EQ(C->GetValues()->GetCount(), 2);
    EXPECT_EQ(Control->GetFocusedInfo().Part, fcpValue);
    EXPECT_EQ(Control->GetFocusedInfo().ValueIndex, 1);
    C->SetOperator(coBlank);
    C->AdjustValueCount(true);
    Control->RecalculateLayout();
    EXPECT_TRUE(IsRectEmpty(&C->GetValues()->AddButtonBounds));
    ClickAt(Plus);
    EXPECT_EQ(C->GetValues()->GetCount(), 1);
    EXPECT_NE(Control->GetFocusedInfo().Part, fcpAddValue);
}

}  // namespace
