// The filter builder through the modal hook: Apply and OK pass the filter to
// the view, a refused filter keeps the builder open, Escape cancels, and
// the next builder opens where the last one closed.
#include "ui/grid/filter/cxFilterControlDialog.h"

#include <functional>

#include "platform/win/Input.h"
#include "platform/win/ModalHook.h"
#include "tests/ui/grid/filter/FilterTestSupport.h"
#include "ui/editors/text/cxButtons.h"

namespace {

using namespace cxFilterControlRows;
using filtertest::TTestView;

// Each test passes Run a callback that plays the user. The modal hook finds the dialog from its
// window and hands it to the callback, which fills rows through AddCondition and clicks or presses
// keys. Results are read on the other side of the dialog: ViewText for the view's criteria,
// Applied for the apply notifications, and Run's own result for OK or cancel. The dialog's bounds
// outlive a single dialog, so they are reset around each test.
class FilterBuilderTest : public FilterHelpersTest {
protected:
    void SetUp() override
    {
        FilterHelpersTest::SetUp();
        ResetFilterControlDialogBounds();
        View = std::make_unique<TTestView>();
        View->AddColumn("甲", 0, IntegerType());
        View->AddColumn("", 1, IntegerType());   // no caption: its conditions are incomplete
    }
    void TearDown() override
    {
        // The hook keeps a copy of the callback, which refers to locals of a test body that has
        // already ended.
        SetModalHook(nullptr);
        View.reset();
        ResetFilterControlDialogBounds();
        FilterHelpersTest::TearDown();
    }
    bool Run(std::function<int(TfmFilterControlDialog*)> AAnswer)
    {
        SetModalHook([AAnswer](const TModalLoopInfo& Info) -> int {
            auto* Dialog = dynamic_cast<TfmFilterControlDialog*>(TWinControl::FindControl(Info.Window));
            EXPECT_NE(Dialog, nullptr);
            // A modal window of another kind fails the test and is answered with mrCancel.
            return Dialog ? AAnswer(Dialog) : mrCancel;
        });
        return ShowFilterControlDialog(View.get(), nullptr, clDefault, nullptr, String(), nullptr,
                                       [this](TObject*) { ++Applied; });
    }
    // A condition 甲 = AValue (or on the captionless column) in the builder's control.
    static void AddCondition(TfmFilterControlDialog* ADialog, int AColumn, int AValue)
    {
        // The new row takes the focus, which is how it is found here. AdjustValueCount must follow
        // the operator and precede GetValue(0), so that the value written to fits that operator.
        TcxCustomFilterControl* Control = ADialog->GetFilterControl();
        Control->AddCondition(nullptr);
        TcxConditionViewInfo* C = Control->GetFocusedCondition();
        C->SetItemIndex(AColumn);
        C->SetOperator(coEqual);
        C->AdjustValueCount(true);
        C->GetValues()->GetValue(0)->Value = Variant(int32_t(AValue));
        C->GetValues()->GetValue(0)->DisplayText = std::to_string(AValue);
    }
    // Reads the view's criteria, not the builder's rows, so edits show up only once they are
    // applied. Conditions appear under the field name, F0, not the caption 甲.
    String ViewText()
    {
        String Text;
        View->Criteria.GetFilterText(Text);
        return Text;
    }

    std::unique_ptr<TTestView> View;
    int Applied = 0;
};

TEST_F(FilterBuilderTest, ApplyThenOkPassTheFilterToTheView)
{
    String ViewAfterApply;
    EXPECT_TRUE(Run([&](TfmFilterControlDialog* Dialog) {
        EXPECT_EQ(Dialog->GetCaption(), "过滤生成器 - [未命名.flt]");
        EXPECT_EQ(Dialog->btApply->GetCaption(), "应用(&A)");
        AddCondition(Dialog, 0, 4);
        Dialog->btApply->Click();
        ViewAfterApply = ViewText();
        EXPECT_EQ(Dialog->ModalResult, mrNone);   // Apply leaves it open
        AddCondition(Dialog, 0, 6);
        Dialog->btOk->Click();
        // Returning 0 gives no result of its own; the true from Run comes from the OK click.
        return 0;
    }));
    EXPECT_EQ(ViewAfterApply, "(F0 = 4)");
    EXPECT_EQ(ViewText(), "(F0 = 4) AND (F0 = 6)");
    // One notification from Apply and one from OK.
    EXPECT_EQ(Applied, 2);
}

TEST_F(FilterBuilderTest, IncompleteFilterKeepsTheBuilderOpenAndTheView)
{
    View->Criteria.GetRoot()->AddItem(View->Criteria.F(0), ckEqual, Variant(int32_t(1)), "1");
    const String Before = ViewText();
    // The refusal arrives here as an exception. The builder stays open after it, so the handler
    // sends the Escape that ends the modal loop.
    Application->OnException = [this](TObject*, const Exception& E) {
        Reported.push_back(E.Message);
        Input::KeyPress(VK_ESCAPE);   // the user gives up
    };
    EXPECT_FALSE(Run([&](TfmFilterControlDialog* Dialog) {
        AddCondition(Dialog, 1, 2);
        Dialog->btOk->Click();
        EXPECT_EQ(Dialog->ModalResult, mrNone);
        return 0;
    }));
    ASSERT_EQ(Reported.size(), 1u);
    EXPECT_EQ(Reported[0], "第 3 行的条件不完整：请选择列和运算符");
    EXPECT_EQ(ViewText(), Before);
    EXPECT_EQ(Applied, 0);
}

TEST_F(FilterBuilderTest, EscapeCancelsAndTheNextBuilderOpensWhereThisClosed)
{
    int FirstLeft = 0, FirstTop = 0;
    EXPECT_FALSE(Run([&](TfmFilterControlDialog* Dialog) {
        EXPECT_EQ(Dialog->GetPosition(), poScreenCenter);
        Dialog->SetBounds(40, 50, 600, 400);
        // The position is read back, so the second builder is compared with where the first one
        // really stood.
        FirstLeft = Dialog->GetLeft();
        FirstTop = Dialog->GetTop();
        Input::KeyPress(VK_ESCAPE);
        return 0;
    }));
    EXPECT_FALSE(Run([&](TfmFilterControlDialog* Dialog) {
        EXPECT_EQ(Dialog->GetLeft(), FirstLeft);
        EXPECT_EQ(Dialog->GetTop(), FirstTop);
        EXPECT_EQ(Dialog->GetWidth(), 600);
        EXPECT_EQ(Dialog->GetHeight(), 400);
        return mrCancel;
    }));
}

}  // namespace
