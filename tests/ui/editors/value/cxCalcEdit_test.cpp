// The calc edit's text: a value shown focused and unfocused, a text read
// back, and which typed characters keep it a number the fields take.
#include "ui/editors/value/cxCalcEdit.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// Each row fills a fresh settings object and makes one call. The rows show an order of precedence:
// the display format applies only unfocused, so 3.5 under "0.00 米" is "3.50 米" unfocused and plain
// "3.5" focused.
TEST(CalcEditText, AValueShowsThroughTheSettingsInForce)
{
    struct Case {
        Variant Value;
        bool Focused;
        bool Scientific;
        bool Thousands;
        int Precision;
        const char* Format;
        const char* Text;
    };
    // Null gives an empty text in both states, and a string value is converted first, so "2.5"
    // shows as "2.50". In exponent form the exponent has a sign but no padding: 1050 is "1.05E+3".
    // Precision counts significant digits, not decimals: 3.14159 at 3 is "3.14".
    const Case Cases[] = {
        {Variant(3.5), false, false, false, 15, "0.00 米", "3.50 米"},
        {Variant(3.5), true, false, false, 15, "0.00 米", "3.5"},
        {Variant(String("2.5")), false, false, false, 15, "0.00", "2.50"},
        {Null(), false, false, false, 15, "0.00 米", ""},
        {Null(), true, false, false, 15, "", ""},
        {Variant(1050.0), true, true, false, 15, "", "1.05E+3"},
        {Variant(1050.0), false, true, true, 15, "", "1.05E+3"},   // no thousands in exponent form
        {Variant(0.0), true, true, false, 15, "", "0E+0"},
        {Variant(-2.0), true, true, false, 15, "", "-2E+0"},
        {Variant(1234567.5), true, false, true, 15, "", "1,234,567.5"},
        {Variant(3.14159), true, false, false, 3, "", "3.14"},
        {Variant(int32_t(12)), false, false, false, 15, "0.0", "12.0"},
    };
    for (const Case& C : Cases) {
        TcxCalcEditTextSettings S;
        S.ScientificFormat = C.Scientific;
        S.UseThousandSeparator = C.Thousands;
        S.Precision = C.Precision;
        S.DisplayFormat = C.Format;
        EXPECT_EQ(CalcEditValueToText(C.Value, C.Focused, S), C.Text) << VarToStr(C.Value) << " " << C.Format;
    }
    // An edit format the program gives is the text while focused; the
    // display format stays the text unfocused.
    struct Edited {
        Variant Value;
        bool Focused;
        const char* Text;
    } const Edits[] = {{Variant(76.0), true, "76.00"},      {Variant(12.345), true, "12.35"},
                       {Variant(-3.5), true, "-3.50"},      {Variant(76.0), false, "76.00 米"},
                       {Null(), true, ""}};
    // Both formats are set in every row, so the focus alone decides which one is used: 76 is
    // "76.00" focused and "76.00 米" unfocused. The edit format rounds what is shown, 12.345 to
    // "12.35".
    for (const Edited& E : Edits) {
        TcxCalcEditTextSettings S;
        S.DisplayFormat = "0.00 米";
        S.EditFormat = "0.00";
        EXPECT_EQ(CalcEditValueToText(E.Value, E.Focused, S), E.Text) << VarToStr(E.Value) << " " << E.Focused;
    }
    // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
    // ADD_FAILURE is reached only if the call returns.
    try {
        CalcEditValueToText(Variant(true), true, TcxCalcEditTextSettings{});
        ADD_FAILURE() << "a Boolean shown as a number";
    } catch (const EConvertError& E) {
        EXPECT_EQ(String(E.what()), "不能转换为数字");
    }
}

TEST(CalcEditText, ATextReadsAsItsNumberOrAsNull)
{
    struct Case {
        const char* Text;
        bool Thousands;
        Variant Value;
    };
    // Text that is no number gives Null and raises nothing. Surrounding blanks and a lower-case
    // exponent are accepted, so " 1e3 " is 1000. The comma is read past only while thousands are
    // in use; without them "1,234.5" is Null, not 1 or 1234.5.
    const Case Cases[] = {
        {"", false, Null()},          {"   ", false, Null()},         {"abc", false, Null()},
        {"-", false, Null()},         {"12.5", false, Variant(12.5)}, {" 1e3 ", false, Variant(1000.0)},
        {"1,234.5", true, Variant(1234.5)}, {"1,234.5", false, Null()},
    };
    for (const Case& C : Cases) {
        TcxCalcEditTextSettings S;
        S.UseThousandSeparator = C.Thousands;
        const Variant Got = CalcTextToEditValue(C.Text, S);
        // The type is compared too, so a row that expects Null does not pass with a zero or an
        // empty string.
        EXPECT_EQ(VarType(Got), VarType(C.Value)) << C.Text;
        EXPECT_TRUE(VariantsEqual(Got, C.Value)) << C.Text;
    }
}

// The key is judged by the text it would produce: it replaces SelLength characters from SelStart,
// and the result must be a number in range. E at position 1 of "17308" would make 1E7308 and is
// refused; at position 3 of "1.7308" it makes 1.7E308 and is taken.
TEST(CalcEditText, TypingStopsAtTheLargestNumberTheFieldsTake)
{
    struct Case {
        const char* Text;
        int SelStart, SelLength;
        char32_t Key;
        bool Accepted;
    };
    const Case Cases[] = {
        {"1.7", 3, 0, U'E', false},      // 1.7E is no number yet
        {"1.7308", 3, 0, U'E', true},    // 1.7E308
        {"1.8308", 3, 0, U'E', false},   // above 1.7E308
        {"1.7308", 3, 0, U'e', true},
        {"17308", 1, 0, U'E', false},    // 1E7308
        {"1E30", 4, 0, U'8', true},
        {"1E30", 4, 0, U'9', false},
        {"-1.7E30", 7, 0, U'8', true},
        {"-1.7E30", 7, 0, U'9', false},
        {"1E-32", 5, 0, U'3', true},     // 1E-323, the smallest there is
        {"1E-32", 5, 0, U'5', false},    // 1E-325 would be stored as 0
        {"", 0, 0, U'-', true},          // a lone minus sign opens a number
        {"-", 1, 0, U'-', false},
        {"12", 0, 2, U'-', true},        // over the whole text
        {"12", 2, 0, U'a', false},
        {"12", 2, 0, U'.', true},
        {"1.2", 3, 0, U'.', false},
        {"5", 0, 0, U'.', true},
        {"0", 1, 0, U'0', true},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CalcEditAcceptsChar(C.Key, C.Text, C.SelStart, C.SelLength), C.Accepted)
            << C.Text << " @" << C.SelStart << " + " << static_cast<char>(C.Key);
}

class CalcEditTest : public ValueEditTest {
protected:
    TcxCalcEdit* NewCalcEdit()
    {
        auto* E = NewValueEdit<TcxCalcEdit>();
        return E;
    }
};

TEST_F(CalcEditTest, TheValueShowsThroughTheDisplayFormatOnlyUnfocused)
{
    auto* E = NewCalcEdit();
    E->GetProperties()->SetDisplayFormat("0.00 米");
    E->SetValue(3.5);
    EXPECT_EQ(E->GetText(), "3.50 米");
    // Gaining the focus changes the text alone; the value stays 3.5 throughout.
    Focus(E);
    EXPECT_EQ(E->GetText(), "3.5");
    EXPECT_EQ(E->GetValue(), 3.5);
}

TEST_F(CalcEditTest, TypedCharactersKeepTheTextANumber)
{
    auto* E = NewCalcEdit();
    Focus(E);
    E->SetText("");
    // Beeps are counted as a difference, so earlier ones do not matter.
    const int Beeps = GetBeepCount();
    // The comma goes in as the decimal point and the x is refused with the single beep, which
    // leaves "1.7308".
    Type("1,7x308");
    EXPECT_EQ(E->GetText(), "1.7308");
    EXPECT_EQ(GetBeepCount() - Beeps, 1);
    // The caret goes between the 7 and the 3. The E is taken there because the digits after it
    // complete the exponent; at the end of "1.7" it would be refused.
    E->SetSelStart(3);
    E->SetSelLength(0);
    Type("E");
    EXPECT_EQ(E->GetText(), "1.7E308");
}

TEST_F(CalcEditTest, ClosingTheCalculatorOnAnErrorKeepsTheValueAndLeavesTheEditUnchanged)
{
    auto* E = NewCalcEdit();
    E->SetValue(12.5);
    Focus(E);
    // Without this the check for an unmodified edit after the failed calculation would prove
    // nothing.
    ASSERT_FALSE(E->GetModifiedAfterEnter());
    Press(VK_F4);
    ASSERT_TRUE(E->GetDroppedDown());
    // The calculator starts from the edit's value, so this is 12.5 / 0, and Return closes it in
    // the error state.
    Type("/0");
    Press(VK_RETURN);
    EXPECT_FALSE(E->GetDroppedDown());
    EXPECT_EQ(E->GetText(), "12.5");
    EXPECT_EQ(E->GetValue(), 12.5);
    EXPECT_FALSE(E->GetModifiedAfterEnter());

    // The same steps with a valid result, 12.5 * 2 = 25, do write the value back and mark the edit
    // as modified.
    Press(VK_F4);
    Type("*2");
    Press(VK_RETURN);
    EXPECT_EQ(E->GetText(), "25");
    EXPECT_EQ(E->GetValue(), 25);
    EXPECT_TRUE(E->GetModifiedAfterEnter());
}

TEST_F(CalcEditTest, APastedTextThatIsNoNumberIsRefusedWithABeep)
{
    auto* E = NewCalcEdit();
    E->SetValue(7);
    Focus(E);
    Clipboard()->SetAsText("砂岩");
    const int Beeps = GetBeepCount();
    E->PasteFromClipboard();
    EXPECT_EQ(E->GetText(), "7");
    EXPECT_EQ(E->GetValue(), 7);
    EXPECT_EQ(GetBeepCount() - Beeps, 1);
    // The currency sign is dropped, and the pasted number replaces the whole 7 instead of joining
    // it.
    Clipboard()->SetAsText("￥12.5");
    E->PasteFromClipboard();
    EXPECT_EQ(E->GetText(), "12.5");
}

}  // namespace
