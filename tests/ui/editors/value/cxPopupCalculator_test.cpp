// The drop-down calculator: the edit's text is its display, keys posted to
// it work the arithmetic and ask its host to close.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/text/cxCustomEditPopupWindow.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

class PopupCalculatorTest : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        Edit = NewValueEdit<TcxTextEdit>();
        Calc = new TcxPopupCalculator(Form);
        Calc->Edit = Edit;
        Calc->SetParent(Form);
        Calc->SetBounds(10, 40, 198, 131);
        Calc->OnHidePopup = [this](TObject* Sender, int Reason) {
            EXPECT_EQ(Sender, Calc);
            Closes.push_back(Reason);
        };
        ProcessPendingMessages();
    }
    // The edit shows Start; the keys of Typed go to the focused calculator.
    void TypeOnCalculator(const String& Start, const String& Typed)
    {
        Edit->SetText(Start);
        // As each opening of the drop-down does: the last key typed no
        // longer holds its button down.
        Calc->ResetKeyButton();
        Calc->SetFocus();
        ProcessPendingMessages();
        Type(Typed);
    }
    TcxTextEdit* Edit = nullptr;
    TcxPopupCalculator* Calc = nullptr;
    std::vector<int> Closes;
};

TEST_F(PopupCalculatorTest, TypedKeysWorkOnTheEditsText)
{
    struct Case {
        const char* Start;
        const char* Typed;
        const char* Text;
        int Beeps;
    };
    const Case Cases[] = {
        {"2", "+3*4=", "20", 0},
        {"200", "+10%", "220", 0},
        {"50", "*10%", "5", 0},
        {"9", "/0=", "错误", 1},
        {"-", "+", "错误", 1},      // a lone minus sign is no number: the error, not a crash
        {"-", "+5", "错误", 2},     // a digit keeps the error and beeps again
        {"abc", "*", "错误", 1},
    };
    for (const Case& C : Cases) {
        Calc->ButtonClick(ckClearAll);
        const int Beeps = GetBeepCount();
        TypeOnCalculator(C.Start, C.Typed);
        EXPECT_EQ(Edit->GetText(), GetLocalizedString(C.Text)) << C.Start << " " << C.Typed;
        EXPECT_EQ(GetBeepCount() - Beeps, C.Beeps) << C.Start << " " << C.Typed;
    }
    EXPECT_TRUE(Edit->GetModifiedAfterEnter()) << "the calculator's number is the user's change";
}

TEST_F(PopupCalculatorTest, KeysAskTheHostToCloseForTheirReason)
{
    struct Case {
        int Key;
        bool Alt, Shift;
        std::vector<int> Closes;
    };
    const Case Cases[] = {
        {VK_RETURN, false, false, {pcrAccept}},
        {VK_ESCAPE, false, false, {pcrCancel}},
        {VK_DOWN, true, false, {pcrToggle}},
        {VK_UP, true, false, {pcrToggle}},
        {VK_DOWN, false, false, {}},
        {VK_F4, false, false, {pcrToggle}},
        {VK_F4, false, true, {pcrToggle}},
    };
    for (const Case& C : Cases) {
        Closes.clear();
        Calc->SetFocus();
        ProcessPendingMessages();
        Input::HoldModifiers(C.Shift, false, C.Alt);
        Input::KeyPress(C.Key);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
        EXPECT_EQ(Closes, C.Closes) << C.Key << " alt " << C.Alt;
    }
    // Enter evaluates before it closes; Esc clears first.
    Closes.clear();
    TypeOnCalculator("7", "*6");
    Press(VK_RETURN);
    EXPECT_EQ(Edit->GetText(), "42");
    TypeOnCalculator("7", "*6");
    Press(VK_ESCAPE);
    EXPECT_EQ(Edit->GetText(), "0");
    EXPECT_EQ(Closes, (std::vector<int>{pcrAccept, pcrCancel}));

    Closes.clear();
    TypeOnCalculator("1", "+1=");
    EXPECT_TRUE(Closes.empty()) << "= without QuickClose";
    Calc->QuickClose = true;
    TypeOnCalculator("1", "+1=");
    EXPECT_EQ(Edit->GetText(), "2");
    EXPECT_EQ(Closes, std::vector<int>{pcrAccept});
}

TEST_F(PopupCalculatorTest, AnEditThatMayNotChangeKeepsItsText)
{
    Edit->GetProperties()->SetReadOnly(true);
    TypeOnCalculator("8", "+1=");
    EXPECT_EQ(Edit->GetText(), "8");
    EXPECT_FALSE(Edit->GetModifiedAfterEnter());
}

TEST_F(PopupCalculatorTest, ClosingOnAnErrorPutsBackTheValueFromBeforeTheOpening)
{
    struct Case {
        const char* Typed;
        bool Restored;
        const char* Text;
        bool Modified;
    };
    const Case Cases[] = {
        {"/0=", true, "12.5", false},       // division by zero
        {"-", false, "12.5", false},        // nothing but a pressed button
        {"*2=", false, "25", true},         // a result is the user's change
        {"2@", true, "12.5", false},        // square root of a negative: "-2"
    };
    for (const Case& C : Cases) {
        Edit->SetEditValue(Variant(String("12.5")));
        ASSERT_FALSE(Edit->GetModifiedAfterEnter());
        Calc->ButtonClick(ckClearAll);
        Edit->SetEditValue(Variant(String("12.5")));
        Calc->RememberEditValue();
        Calc->ResetKeyButton();
        Calc->SetFocus();
        ProcessPendingMessages();
        if (String(C.Typed) == "2@") {
            Type("2");
            Calc->ButtonClick(ckSign);
            Type("@");
        } else {
            Type(C.Typed);
        }
        EXPECT_EQ(Calc->RestoreAfterError(), C.Restored) << C.Typed;
        EXPECT_EQ(Edit->GetText(), C.Text) << C.Typed;
        EXPECT_EQ(VarToStr(Edit->GetEditValue()), C.Text) << C.Typed;
        EXPECT_EQ(Edit->GetModifiedAfterEnter(), C.Modified) << C.Typed;
    }
}

}  // namespace
