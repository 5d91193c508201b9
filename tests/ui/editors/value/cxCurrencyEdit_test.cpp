// The money editor: which texts are amounts, typing key by key, the empty
// value and its text, and the value read and written by the program.
#include "ui/editors/value/cxCurrencyEdit.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/data/cxVariants.h"

namespace {

class CurrencyEditTest : public ValueEditTest {
protected:
    // Focus is given before the editor is returned, so tests that type start in the editing state.
    // Tests of the unfocused text call NewValueEdit directly instead.
    TcxCurrencyEdit* NewCurrencyEdit()
    {
        auto* E = NewValueEdit<TcxCurrencyEdit>();
        Focus(E);
        return E;
    }
    // The editor's text after the keys of Typed reach it; Beeps counts refusals.
    String TypeInto(TcxCurrencyEdit* E, const String& Start, const String& Typed, int& Beeps)
    {
        E->SetText(Start);
        // The caret goes to the end so that typed keys continue Start: "1.25" plus "3" must be
        // tried as "1.253", not as "31.25".
        E->SetSelStart(static_cast<int>(Start.size()));
        ProcessPendingMessages();
        // The count is read only after pending messages have run, so that Beeps is a difference
        // covering the typed keys and not the setup of the text.
        const int Before = GetBeepCount();
        Type(Typed);
        Beeps = GetBeepCount() - Before;
        return E->GetText();
    }
};

TEST_F(CurrencyEditTest, OnlyWholeAmountsUpTo1Point7E308AreAmounts)
{
    struct Case {
        const char* Text;
        bool Valid;
        double Value;
    };
    // The limit lies below what a double can hold: 1.71E308 would fit but is refused, while 2E308
    // overflows. At the small end 5E-324, the smallest positive double, is accepted, and 1E-400 is
    // refused rather than rounded down to 0.
    const Case Cases[] = {
        {"12.5", true, 12.5},          {"1,234.5", true, 1234.5},   {"-0.01", true, -0.01},
        {"0", true, 0},                {"0.000", true, 0},          {"1.25E3", true, 1250},
        {"1.7E308", true, 1.7E308},    {"-1.7E308", true, -1.7E308}, {"1.71E308", false, 0},
        {"2E308", false, 0},           {"1E-400", false, 0},        {"5E-324", true, 5E-324},
        {"", false, 0},                {"-", false, 0},             {"1.5x", false, 0},
        {"abc", false, 0},             {"1.25E", false, 0},
    };
    for (const Case& C : Cases) {
        // Starting at -1 lets the second check prove that a refused text sets Value to 0 instead
        // of leaving it untouched.
        double Value = -1;
        EXPECT_EQ(TcxCustomCurrencyEditProperties::CurrencyTextToValue(C.Text, Value), C.Valid) << C.Text;
        EXPECT_EQ(Value, C.Value) << C.Text;
    }
}

TEST_F(CurrencyEditTest, TypedKeysKeepTheTextAnAmountWithinTheDecimalPlaces)
{
    struct Case {
        const char* Start;
        const char* Typed;
        const char* Text;
        int Beeps;
    };
    // A refused key costs one beep and leaves the text as it was, and the keys after it are still
    // tried: "12" with "x." drops the x and then takes the separator. A lone "-" may be typed
    // although CurrencyTextToValue does not accept it as an amount.
    const Case Cases[] = {
        {"", "1,5", "1.5", 0},        // either separator key types the locale's
        {"", "1.5", "1.5", 0},
        {"1.25", "3", "1.25", 1},     // a third decimal
        {"1.2", "5E3", "1.25", 2},    // 1.25E is no amount yet; 1.253 has three decimals
        {"", "-", "-", 0},            // a minus sign opens a number
        {"-", "-", "-", 1},
        {"", "-7", "-7", 0},
        {"", "a", "", 1},
        {"12", "x.", "12.", 1},
        {"1.5", ".", "1.5", 1},       // one separator only
    };
    auto* E = NewCurrencyEdit();
    for (const Case& C : Cases) {
        int Beeps = 0;
        EXPECT_EQ(TypeInto(E, C.Start, C.Typed, Beeps), C.Text) << C.Start << " + " << C.Typed;
        EXPECT_EQ(Beeps, C.Beeps) << C.Start << " + " << C.Typed;
    }
    // The same key that was refused above is accepted once a third decimal is allowed, on an
    // editor already in use.
    E->GetProperties()->SetDecimalPlaces(3);
    int Beeps = 0;
    EXPECT_EQ(TypeInto(E, "1.25", "3", Beeps), "1.253");
    EXPECT_EQ(Beeps, 0);
}

TEST_F(CurrencyEditTest, TheThousandSeparatorIsTypedOnlyWhenAllowed)
{
    auto* E = NewCurrencyEdit();
    int Beeps = 0;
    // While thousand separators are off, the comma key stands for the decimal separator, so "1"
    // becomes "1." without a beep.
    EXPECT_EQ(TypeInto(E, "1", ",", Beeps), "1.");
    E->GetProperties()->SetUseThousandSeparator(true);
    EXPECT_EQ(TypeInto(E, "1", ",234", Beeps), "1,234");
    EXPECT_EQ(Beeps, 0);
    // The comma now groups digits, so the value is 1234 and not 1.234.
    EXPECT_EQ(E->GetValue(), 1234);
}

TEST_F(CurrencyEditTest, TheEmptyValueShowsItsTextUnfocusedAndIsReadBackAsNull)
{
    auto* P = new TcxCurrencyEditProperties(nullptr);
    std::unique_ptr<TcxCurrencyEditProperties> Owned(P);
    P->SetNullString("n/a");
    struct Case {
        bool Nullable;
        bool Focused;
        const char* Shown;
    };
    // The null text appears only without focus. With focus an empty value gives empty text,
    // nullable or not, so typing does not start behind "n/a".
    for (const Case& C : {Case{true, false, "n/a"}, Case{true, true, ""}, Case{false, true, ""}}) {
        P->SetNullable(C.Nullable);
        Variant Shown;
        P->EditValueToDisplayValue(Null(), Shown, C.Focused);
        EXPECT_EQ(VarToStr(Shown), C.Shown) << C.Nullable << C.Focused;
    }
    // Not nullable, an empty value shows as the amount 0 in the money format.
    P->SetNullable(false);
    Variant Zero, ZeroShown;
    P->EditValueToDisplayValue(Null(), ZeroShown, false);
    P->EditValueToDisplayValue(Variant(0.0), Zero, false);
    EXPECT_EQ(VarToStr(ZeroShown), VarToStr(Zero));
    EXPECT_EQ(VarToStr(Zero), FormatFloat(GetFormatController()->CurrencyDisplayFormat, 0));

    auto* E = NewCurrencyEdit();
    E->GetProperties()->SetNullString("n/a");
    struct Read {
        const char* Text;
        bool Nullable;
        Variant Value;
    };
    // Empty text, the null text and unreadable text all read as Null when nullable. Otherwise
    // empty text and the null text give the amount 0.
    const Read Reads[] = {
        {"", true, Null()},           {"n/a", true, Null()},    {"abc", true, Null()},
        {"12.5", true, Variant(12.5)}, {"", false, Variant(0.0)}, {"n/a", false, Variant(0.0)},
    };
    for (const Read& R : Reads) {
        E->GetProperties()->SetNullable(R.Nullable);
        Variant Value;
        // The conversion is called directly because typing would refuse the letters of "n/a" and
        // "abc".
        E->DisplayValueToEditValue(Variant(String(R.Text)), Value, true);
        // The type is compared as well as the value, so a Null cannot pass for 0.0 or the reverse.
        EXPECT_EQ(VarType(Value), VarType(R.Value)) << R.Text;
        EXPECT_TRUE(VariantsEqual(Value, R.Value)) << R.Text;
    }
}

TEST_F(CurrencyEditTest, UnfocusedTheAmountTakesTheMoneyFormatAndFocusedThePlainNumber)
{
    auto* E = NewValueEdit<TcxCurrencyEdit>();
    E->SetValue(1234.5);
    EXPECT_EQ(E->GetText(), FormatFloat(GetFormatController()->CurrencyDisplayFormat, 1234.5));
    // The check above would hold for any format, so this one pins the grouping and the two
    // decimals, leaving whatever surrounds the number open.
    EXPECT_NE(E->GetText().find("1,234.50"), String::npos) << E->GetText();
    // A format set on the editor's own properties replaces the shared one: no grouping, one
    // decimal and a suffix. Focus then drops the suffix again.
    E->GetProperties()->SetDisplayFormat("0.0 元");
    EXPECT_EQ(E->GetText(), "1234.5 元");
    Focus(E);
    EXPECT_EQ(E->GetText(), "1234.5");
}

TEST_F(CurrencyEditTest, TheValueIsZeroForNothingReadableAndKeptWithinTheBounds)
{
    auto* E = NewValueEdit<TcxCurrencyEdit>();
    struct Case {
        Variant EditValue;
        double Value;
    };
    for (const Case& C : {Case{Null(), 0}, Case{Variant(String("abc")), 0}, Case{Variant(String("12.5")), 12.5},
                          Case{Variant(7.25), 7.25}, Case{Variant(int32_t(3)), 3}}) {
        E->SetEditValue(C.EditValue);
        EXPECT_EQ(E->GetValue(), C.Value) << VarToStr(C.EditValue);
    }
    E->GetProperties()->SetMinValue(-10);
    E->GetProperties()->SetMaxValue(100);
    // Values outside -10 to 100 are moved to the nearer bound, so -20 reads back as -10 and 250 as
    // 100, while 42.5 is unchanged. The stored edit value is a double in each case.
    for (auto [Written, Read] : {std::pair{-20.0, -10.0}, std::pair{250.0, 100.0}, std::pair{42.5, 42.5}}) {
        E->SetValue(Written);
        EXPECT_EQ(E->GetValue(), Read) << Written;
        EXPECT_EQ(VarType(E->GetEditValue()), varDouble);
    }
}

}  // namespace
