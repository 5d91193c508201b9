// The calculator: its arithmetic as key sequences, the error state, the
// limits of typing, the memory, the keyboard and mouse, and the button layout.
#include "ui/editors/value/cxCalc.h"

#include <sstream>
#include <vector>

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/value/ValueEditors.h"

namespace {

// Shows its number in a string, as a host shows it in its edit.
class TextCalculator : public TcxCustomCalculator {
public:
    using TcxCustomCalculator::TcxCustomCalculator;
    // The calculator reads its operand back through this method, so a test that assigns Display
    // acts like a user typing into the host's edit.
    String GetDisplayText() override { return Display; }
    void SetDisplayText(const String& Text) override { Display = Text; }
    String Display = "0";
};

// Looks for a named key first and takes what is left as a digit, by its distance from '0': "7" is
// ckDigit0 + 7. That needs the digit keys to be consecutive in the enumeration. Only the first
// character counts, so the sequences separate their digits by spaces.
TcxCalcKey KeyOfToken(const String& Token)
{
    static const std::pair<const char*, TcxCalcKey> Named[] = {
        {"Back", ckBack}, {"CE", ckClearEntry}, {"C", ckClearAll}, {"MC", ckMemoryClear}, {"MR", ckMemoryRecall},
        {"MS", ckMemoryStore}, {"M+", ckMemoryAdd}, {"+/-", ckSign}, {".", ckDecimal}, {"/", ckDivide},
        {"*", ckMultiply}, {"-", ckSubtract}, {"+", ckAdd}, {"sqrt", ckSqrt}, {"%", ckPercent},
        {"1/x", ckReciprocal}, {"=", ckEquals},
    };
    // Whole tokens are compared, so "C" does not match "CE" and the order of the table does not
    // matter.
    for (const auto& [Name, Key] : Named)
        if (Token == Name) return Key;
    return static_cast<TcxCalcKey>(ckDigit0 + (Token[0] - '0'));
}

class CalculatorTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        StartValueEditors();
        Form = ShowForm();
        // The form owns the calculator, so deleting the form in TearDown deletes it too.
        Calc = new TextCalculator(Form);
        Calc->SetParent(Form);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the form and its calculator go while the value editors are still
        // started.
        delete Form;
        StopValueEditors();
        FoundationControlTest::TearDown();
    }
    // Presses the buttons named in Keys, separated by spaces.
    void Press(const String& Keys)
    {
        std::istringstream In(Keys);
        std::string Token;
        while (In >> Token) Calc->ButtonClick(KeyOfToken(Token));
    }

    TForm* Form = nullptr;
    TextCalculator* Calc = nullptr;
};

// There is no operator precedence: 2 + 3 * 4 is (2 + 3) * 4 = 20. After + or - the percent key
// takes a share of the first operand, so 200 + 10 % is 200 + 20; after * or / it divides by a
// hundred, so 50 / 10 % is 50 / 0.1 = 500.
TEST_F(CalculatorTest, KeySequencesEvaluateLeftToRight)
{
    struct Case {
        const char* Keys;
        const char* Display;
        int Beeps;
    };
    // A second operator replaces the first, so "2 + * 3 =" is 6. The square root works on the
    // shown operand alone: 8 + 3 = 11. In the error state each key beeps again and changes
    // nothing, until C or CE ends it: "9 / 0 = 5 +" beeps 1 + 1 + 1 times. CE also drops the
    // pending operation, so "1 2 + 3 CE 4 =" shows 4 and not 16. Back on a result or on a single
    // signed digit gives 0.
    const Case Cases[] = {
        {"2 + 3 * 4 =", "20", 0},
        {"2 0 0 + 1 0 %", "220", 0},
        {"5 0 * 1 0 %", "5", 0},
        {"2 0 0 - 1 0 %", "180", 0},
        {"5 0 / 1 0 %", "500", 0},
        {"2 + + 3 =", "5", 0},
        {"2 + * 3 =", "6", 0},
        {"7 = %", "7", 0},
        {"1 0 / 4 =", "2.5", 0},
        {"9 / 0 =", "错误", 1},
        {"9 / 0 = 5", "错误", 2},
        {"9 / 0 = 5 +", "错误", 3},
        {"9 / 0 = C", "0", 1},
        {"9 / 0 = CE 4 + 1 =", "5", 1},
        {"2 sqrt", "1.4142135623731", 0},
        {"4 +/- sqrt", "错误", 1},
        {"0 1/x", "错误", 1},
        {"4 1/x", "0.25", 0},
        {"8 + 9 sqrt =", "11", 0},
        {"1 2 Back", "1", 0},
        {"5 +/- Back", "0", 0},
        {"1 + 2 = Back", "0", 0},
        {". .", "0.", 0},
        {"1 . 5 .", "1.5", 0},
        {"3 MS C MR", "3", 0},
        {"3 MS 2 M+ C MR", "5", 0},
        {"3 MS MC MR", "0", 0},
        {"0 +/-", "0", 0},
        {"1 2 + 3 CE 4 =", "4", 0},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Keys);
        // C clears the display, the pending operation and the error but not the memory. The memory
        // rows therefore start with MS, which overwrites whatever an earlier row stored.
        Press("C");
        // Read after the C, so the count covers the row's own keys only.
        const int Before = GetBeepCount();
        Press(K.Keys);
        EXPECT_EQ(Calc->Display, K.Display);
        EXPECT_EQ(GetBeepCount() - Before, K.Beeps);
    }
}

TEST_F(CalculatorTest, ATextThatIsNoNumberBecomesTheErrorNotAnException)
{
    struct Case {
        const char* Name;
        const char* Before;
        const char* Shown;
        const char* Key;
    };
    // The rows reach the conversion by different ways: binary operators, equals, the sign, the
    // square root and the memory. One of them starts from a finished result instead of from
    // typing.
    const Case Cases[] = {
        {"a lone minus, then an operator", "5", "-", "+"},
        {"a lone minus, then equals", "5", "-", "="},
        {"letters, then the sign", "5", "abc", "+/-"},
        {"letters after a result, then an operator", "5 =", "x", "*"},
        {"letters, then the square root", "5", "1-", "sqrt"},
        {"letters, then memory store", "5", "--", "MS"},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Press("C");
        Press(K.Before);
        Calc->Display = K.Shown;   // typed into the host's edit
        const int Before = GetBeepCount();
        EXPECT_NO_THROW(Press(K.Key));
        EXPECT_EQ(Calc->Display, "错误");
        EXPECT_EQ(Calc->GetEntryState(), cesError);
        EXPECT_EQ(GetBeepCount() - Before, 1);
        // One C must be enough to recover. A left-over operand or operator would change the 4.
        Press("C 2 + 2 =");
        EXPECT_EQ(Calc->Display, "4");
    }
    // The display value itself still says what is wrong.
    Calc->Display = "-";
    // The accessor throws for the same text that the keys above turn into the error state, so a
    // host that calls it directly has to expect EConvertError.
    EXPECT_THROW(Calc->GetDisplayValue(), EConvertError);
}

TEST_F(CalculatorTest, TypingStopsAtThePrecisionWithOneMorePlaceForTheSign)
{
    // Fifteen digits fit; the sixteenth is refused with a beep and the display stays as it is.
    Press("C 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5");
    EXPECT_EQ(Calc->Display, "123456789012345");
    int Before = GetBeepCount();
    Press("6");
    EXPECT_EQ(Calc->Display, "123456789012345");
    EXPECT_EQ(GetBeepCount() - Before, 1);

    // The minus sign has a place of its own: the text grows to 16 characters but still holds 15
    // digits.
    Press("C 1 +/- 2 3 4 5 6 7 8 9 0 1 2 3 4 5");
    EXPECT_EQ(Calc->Display, "-123456789012345");
    Before = GetBeepCount();
    Press("6");
    EXPECT_EQ(Calc->Display, "-123456789012345");
    EXPECT_EQ(GetBeepCount() - Before, 1);

    // With a precision of 1 the keys 1 2 3 still leave "12".
    Calc->Precision = 1;   // never fewer than two places
    Press("C 1 2 3");
    EXPECT_EQ(Calc->Display, "12");
    Calc->BeepOnError = false;
    Before = GetBeepCount();
    // This runs through both kinds of failure in silence. The display is full at "12", so 4 and 9
    // are refused, and 12 / 0 then ends in the error.
    Press("4 9 / 0 =");
    EXPECT_EQ(GetBeepCount(), Before);
}

TEST_F(CalculatorTest, TheDecimalKeyUsesTheLocaleSeparator)
{
    // A copy, because the settings are global and are changed in place below. The guard puts them
    // back however the test ends, so later tests do not read numbers with a decimal comma.
    const TFormatSettings Saved = FormatSettings();
    auto Restore = guard::on_exit([&] { SetFormatSettings(Saved); });
    FormatSettings().DecimalSeparator = ',';
    FormatSettings().ThousandSeparator = '.';
    // Laid out again after the change, so that the caption can follow the new separator.
    Calc->LayoutButtons();
    EXPECT_EQ(Calc->GetButton(ckDecimal).Caption, ",");
    Press("C 1 . 5 * 2 =");
    EXPECT_EQ(Calc->Display, "3");
    Press("C 1 . 2 5 + 1 =");
    EXPECT_EQ(Calc->Display, "2,25");
    // With these separators the point is skipped and the comma starts the decimals: 1234.5.
    Calc->Display = "1.234,5";   // thousands are read past
    EXPECT_DOUBLE_EQ(Calc->GetDisplayValue(), 1234.5);
}

TEST_F(CalculatorTest, MemoryButtonsAreGrayedWhileTheMemoryIsEmpty)
{
    // An empty memory grays only the two keys that need something stored; MS stays available.
    EXPECT_TRUE(Calc->GetButton(ckMemoryClear).Grayed);
    EXPECT_TRUE(Calc->GetButton(ckMemoryRecall).Grayed);
    EXPECT_FALSE(Calc->GetButton(ckMemoryStore).Grayed);
    // Storing a number takes the gray off at once, with no new layout.
    Press("4 MS");
    EXPECT_FALSE(Calc->GetButton(ckMemoryClear).Grayed);
    EXPECT_EQ(Calc->GetMemory(), 4);
    // A resize lays the buttons out again and forgets the memory.
    Calc->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(Calc->GetMemory(), 0);
    EXPECT_TRUE(Calc->GetButton(ckMemoryRecall).Grayed);
}

TEST_F(CalculatorTest, ButtonsLieInTheirRowsAndColumns)
{
    Calc->SetFitFontToButtons(false);
    Calc->SetFitFontToButtons(true);
    int W = 198, H = 60;
    Calc->CalcSize(W, H);
    ASSERT_EQ(Calc->GetButtonHeight(), 22);
    ASSERT_EQ(Calc->GetButtonWidth(), 28);
    // Columns are a button and a gap apart, 28 + 3 = 31, and rows 22 + 3 = 25. The memory column
    // ends at 3 + 28 = 31, and the digits begin 10 further on, two gaps and 4 extra pixels. That
    // makes the total width 6 * 28 + 8 * 3 + 4 = 196.
    const int Columns[] = {41, 72, 103, 134, 165};
    const int Rows[] = {3, 28, 53, 78, 103};
    struct Case {
        TcxCalcKey Key;
        int Row, Column;   // column -1: the memory column
    };
    const Case Cases[] = {
        {ckMemoryClear, 1, -1}, {ckMemoryAdd, 4, -1}, {ckDigit7, 1, 0},   {ckDigit9, 1, 2}, {ckDigit1, 3, 0},
        {ckDigit0, 4, 0},       {ckSign, 4, 1},       {ckDecimal, 4, 2},  {ckDivide, 1, 3}, {ckAdd, 4, 3},
        {ckSqrt, 1, 4},         {ckPercent, 2, 4},    {ckReciprocal, 3, 4}, {ckEquals, 4, 4},
    };
    for (const Case& K : Cases) {
        const TRect B = Calc->GetButton(K.Key).Bounds;
        EXPECT_EQ(B, Bounds(K.Column < 0 ? 3 : Columns[K.Column], Rows[K.Row], 28, 22)) << K.Key;
        // Right and bottom are exclusive, so the button's last pixel is one less. Both corners
        // must lead back to the same key.
        EXPECT_EQ(Calc->ButtonAt(B.left, B.top), K.Key);
        EXPECT_EQ(Calc->ButtonAt(B.right - 1, B.bottom - 1), K.Key);
    }
    // Sized, the wide buttons are 28 x 1.7 = 48 wide, each a gap left of the next.
    EXPECT_EQ(Calc->GetButton(ckClearAll).Bounds, Rect(145, 3, 193, 25));
    EXPECT_EQ(Calc->GetButton(ckClearEntry).Bounds, Rect(94, 3, 142, 25));
    EXPECT_EQ(Calc->GetButton(ckBack).Bounds, Rect(43, 3, 91, 25));
    // Row 0 has no button in the memory column: this point lies left of Back, which starts at 43.
    EXPECT_EQ(Calc->ButtonAt(40, 3), ckNone);
    EXPECT_EQ(Calc->GetCalcWidth(), 6 * 28 + 8 * 3 + 4);
    EXPECT_EQ(Calc->GetCalcHeight(), 5 * 22 + 6 * 3);
}

// The height asked is rounded to the nearest possible one: 131 is 3 above 128 but 2 below 133, so
// the buttons become 23 high. A small request stops at 22, and the width sets a limit as well: at
// 198 wide even 400 gives only 23.
TEST_F(CalculatorTest, TheButtonHeightComesNearestToTheHeightAsked)
{
    struct Case {
        int Width, Height;
        int ButtonHeight;
    };
    // Calculator heights: 22 -> 128, 23 -> 133, 24 -> 138, 30 -> 174, 44 -> 256.
    const Case Cases[] = {
        {198, 40, 22}, {198, 128, 22}, {198, 131, 23}, {300, 136, 24}, {400, 175, 30}, {198, 400, 23},
        {400, 256, 44},
    };
    for (const Case& K : Cases) {
        int W = K.Width, H = K.Height;
        Calc->CalcSize(W, H);
        EXPECT_EQ(Calc->GetButtonHeight(), K.ButtonHeight) << K.Width << " x " << K.Height;
        // The gap and the font grow with the button, from 3 and 8 at a height of 22. At 30 the gap
        // is 4, so the calculator is 5 * 30 + 6 * 4 = 174 high.
        EXPECT_EQ(Calc->GetCalcHeight(), 5 * K.ButtonHeight + 6 * MulDiv(K.ButtonHeight, 3, 22));
        EXPECT_EQ(Calc->GetButtonFontSize(), MulDiv(K.ButtonHeight, 8, 22));
    }
}

TEST_F(CalculatorTest, KeysPressTheirButtonsAndOnlyBackRepeats)
{
    Calc->SetFocus();
    ProcessPendingMessages();
    // The keys go to whichever control has the focus, so nothing below means anything without it.
    ASSERT_TRUE(Calc->Focused());
    Input::Type("12+3=");
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "15");
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "0");
    // @ is the square root, R the reciprocal and F9 the sign: 64 gives 8, then 0.125, then -0.125.
    Input::Type("64@");
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "8");
    Input::KeyPress('R');
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "0.125");
    Input::KeyPress(VK_F9);
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "-0.125");
    Input::KeyPress(VK_ESCAPE);
    Input::Type("7");
    // M with the modifier held stores the 7. The modifier is let go before the 9, which would
    // otherwise not be plain typing.
    Input::HoldModifiers(false, true, false);
    Input::KeyPress('M');
    Input::ReleaseModifiers();
    Input::Type("9");
    Input::KeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Calc->GetMemory(), 7);
    EXPECT_EQ(Calc->Display, "9");   // stored, so the 9 began a new number

    // A held digit enters once; a held Backspace takes a character each time.
    Input::KeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    // Key-downs without a key-up between them are what a held key sends. Only the first enters a
    // digit, and the button stays down until the key-up.
    Input::KeyDown('5', "5");
    Input::KeyDown('5', "5");
    Input::KeyDown('5', "5");
    ProcessPendingMessages();
    EXPECT_EQ(Calc->GetKeyButton(), ckDigit5);
    EXPECT_TRUE(Calc->GetButton(ckDigit5).Down);
    Input::KeyUp('5');
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "5");
    EXPECT_FALSE(Calc->GetButton(ckDigit5).Down);
    // The display is 5678 here; two key-downs of Backspace take off two characters.
    Input::Type("678");
    Input::KeyDown(VK_BACK, "\b");
    Input::KeyDown(VK_BACK, "\b");
    Input::KeyUp(VK_BACK);
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "56");
}

TEST_F(CalculatorTest, AClickCountsWhenReleasedOverTheSameButton)
{
    // The buttons' bounds are in client coordinates, the mouse input in screen coordinates.
    auto Centre = [this](TcxCalcKey Key) {
        const TRect B = Calc->GetButton(Key).Bounds;
        return Calc->ClientToScreen(Point((B.left + B.right) / 2, (B.top + B.bottom) / 2));
    };
    Input::Click(TInputButton::Left, Centre(ckDigit4));
    Input::Click(TInputButton::Left, Centre(ckMultiply));
    Input::Click(TInputButton::Left, Centre(ckDigit2));
    ProcessPendingMessages();
    // The product 4 * 2 is still pending and the second operand is shown. An "=" that took effect
    // by mistake would show 8.
    EXPECT_EQ(Calc->Display, "2");
    // Pressed on "=", released over "+": nothing.
    Input::MouseDown(TInputButton::Left, Centre(ckEquals));
    ProcessPendingMessages();
    EXPECT_TRUE(Calc->GetButton(ckEquals).Down);
    Input::MouseMove(Centre(ckAdd));
    ProcessPendingMessages();
    // Leaving the button lifts it while the mouse is still held, and the release over "+" presses
    // neither key.
    EXPECT_FALSE(Calc->GetButton(ckEquals).Down);
    Input::MouseUp(TInputButton::Left, Centre(ckAdd));
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "2");
    Input::Click(TInputButton::Left, Centre(ckEquals));
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "8");
    // Grayed memory buttons take no clicks.
    Input::Click(TInputButton::Left, Centre(ckMemoryRecall));
    ProcessPendingMessages();
    EXPECT_EQ(Calc->Display, "8");
}

TEST_F(CalculatorTest, TheHostHearsOfButtonsResultsAndDisplayChanges)
{
    std::vector<TcxCalcKey> Keys;
    int Results = 0, Changes = 0;
    // The key comes by reference and is recorded before it is changed. The list below therefore
    // holds the 9 that was pressed, while the sum is 1 + 2 = 3.
    Calc->OnButtonClick = [&](TObject*, TcxCalcKey& Key) {
        Keys.push_back(Key);
        if (Key == ckDigit9) Key = ckDigit1;   // the handler may change the key
    };
    Calc->OnResult = [&](TObject*) { ++Results; };
    Calc->OnDisplayChange = [&](TObject*) { ++Changes; };
    Press("C 9 + 2 =");
    EXPECT_EQ(Calc->Display, "3");
    EXPECT_EQ(Keys, (std::vector<TcxCalcKey>{ckClearAll, ckDigit9, ckAdd, ckDigit2, ckEquals}));
    EXPECT_EQ(Results, 1);
    // Only a lower bound, as the number of display changes for a sequence is not fixed here.
    EXPECT_GE(Changes, 1);
}

TEST_F(CalculatorTest, PastedNumbersShowAndOtherTextsAreRefusedWithABeep)
{
    Clipboard()->SetAsText(" ￥12.5 ");
    Calc->PasteFromClipboard();
    EXPECT_EQ(Calc->Display, "12.5");
    // The pasted number counts as typed, so the operator that follows takes it as its operand:
    // 12.5 * 2 = 25.
    EXPECT_EQ(Calc->GetEntryState(), cesTyping);
    Press("* 2 =");
    EXPECT_EQ(Calc->Display, "25");
    // A text is refused as a whole: "12abc" does not give 12.
    for (const char* Text : {"十二", "12abc", "-"}) {
        Clipboard()->SetAsText(Text);
        const int Beeps = GetBeepCount();
        Calc->PasteFromClipboard();
        EXPECT_EQ(Calc->Display, "25") << Text;
        EXPECT_EQ(GetBeepCount() - Beeps, 1) << Text;
    }
    // A refused paste leaves the entry state alone as well as the display.
    EXPECT_EQ(Calc->GetEntryState(), cesResult);
    Calc->BeepOnError = false;
    const int Beeps = GetBeepCount();
    // The clipboard still holds the "-", so this is the same refusal without the beep.
    Calc->PasteFromClipboard();
    EXPECT_EQ(GetBeepCount(), Beeps);
    Calc->Display = "42";
    Calc->CopyToClipboard();
    EXPECT_EQ(Clipboard()->GetAsText(), "42");
}

}  // namespace
