// The text editor's settings: the range and which bounds are in force, the
// display text of values, list items and case, password echo, thousand
// separators, and copying settings.
#include <gtest/gtest.h>

#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/ui/editors/text/TextEditFixture.h"

namespace text_edit_properties_test {

// Settings of a numeric editor, so that the range applies.
class NumericProperties : public TcxTextEditProperties {
    LORVANE_CLASS(NumericProperties, TcxTextEditProperties)
public:
    explicit NumericProperties(TPersistent* AOwner) : TcxTextEditProperties(AOwner) {}
    bool IsEditValueNumeric() override { return true; }
};

// Passes the class of NumericProperties to its base, so the settings object made for the editor is
// of that class. The tests rely on this when they static_cast GetProperties() to
// NumericProperties.
class NumericEdit : public TcxCustomTextEdit {
public:
    explicit NumericEdit(TComponent* AOwner)
        : TcxCustomTextEdit(AOwner, TextEditClasses(ClassOf<NumericProperties>()))
    {
    }
    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) override
    {
        // Text that parses as a number becomes a double, so "-6" gives -6.0. Other text goes
        // through unchanged instead of raising an error here.
        double Number = 0;
        EditValue = TryStrToFloat(VarToStr(DisplayValue), Number) ? Variant(Number) : DisplayValue;
    }
};

// A bound is in force only when it was set (or the bound data gives one);
// equal or inverted bounds set both check nothing.
TEST_F(TextEditTest, OnlyTheBoundsThatWereSetAreInForce)
{
    struct Case {
        // An empty optional means the setter is not called at all, which differs from setting a
        // bound of 0.
        std::optional<double> Min, Max;
        double Value;
        bool Refused;
    };
    // Bounds are inclusive: -5 passes a minimum of -5 and 5 passes 1..5. The last two rows have
    // both bounds set but no usable range, so 0 passes 10..5 and 4 passes 3..3.
    const Case Cases[] = {
        {std::nullopt, std::nullopt, -1e9, false},
        {-5, std::nullopt, -6, true},
        {-5, std::nullopt, -5, false},
        {-5, std::nullopt, 100, false},   // no maximum of 0 was set
        {std::nullopt, 5, 6, true},
        {std::nullopt, 5, -100, false},
        {10, std::nullopt, 9, true},
        {10, std::nullopt, 10, false},
        {10, std::nullopt, 11, false},
        {std::nullopt, -3, -2, true},
        {std::nullopt, -3, -4, false},
        {1, 5, 0, true},
        {1, 5, 6, true},
        {1, 5, 5, false},
        {10, 5, 0, false},
        {3, 3, 4, false},
    };
    TForm* Form = ShowForm();
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Min.value_or(NAN)) + ".." + std::to_string(C.Max.value_or(NAN)) + " value " +
                     std::to_string(C.Value));
        // A fresh editor for each case, because a bound set by one row would still be in force for
        // the next.
        auto* E = NewTextEdit<NumericEdit>(Form);
        auto* P = static_cast<NumericProperties*>(E->GetProperties());
        if (C.Min) P->SetMinValue(*C.Min);
        if (C.Max) P->SetMaxValue(*C.Max);
        Variant Display(FloatToStr(C.Value));
        String ErrorText;
        bool Error = false;
        P->ValidateDisplayValue(Display, ErrorText, Error, E);
        EXPECT_EQ(Error, C.Refused);
        if (C.Refused) {
            EXPECT_EQ(ErrorText, "值超出范围");
        }
        delete E;
    }
}

TEST_F(TextEditTest, ListModesAcceptOnlyItemsWhateverTheirCase)
{
    struct Case {
        TcxTextEditingMode Mode;
        TEditCharCase CharCase;
        // Looked up among the items Alpha, Beta and 砂岩, which stay in the list for every row.
        const char* Text;
        bool Valid;
        // Compared only when the text is valid; the empty string in a refused row is just a
        // filler.
        const char* Shown;
    };
    // "beta" matches the item "Beta" but keeps its own case, and ecUpperCase then turns it into
    // "BETA". Empty text passes in temListOnly although no such item exists, and temFree takes
    // "Gamma" without consulting the list.
    const Case Cases[] = {
        {temListOnly, ecNormal, "beta", true, "beta"}, {temListOnly, ecUpperCase, "beta", true, "BETA"},
        {temListOnly, ecNormal, "Gamma", false, ""},   {temListEdit, ecNormal, "Gamma", false, ""},
        {temListOnly, ecNormal, "", true, ""},         {temFree, ecLowerCase, "Gamma", true, "gamma"},
        {temListOnly, ecNormal, "砂岩", true, "砂岩"},
    };
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    for (const char* Item : {"Alpha", "Beta", "砂岩"}) E->Props()->GetLookupItems()->Add(Item);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        E->Props()->SetMode(C.Mode);
        E->Props()->SetCharCase(C.CharCase);
        // Passed in as the typed text and read back afterwards, since the check also rewrites it
        // to the configured case.
        Variant Value{String(C.Text)};
        EXPECT_EQ(E->Props()->IsDisplayValueValid(Value, true), C.Valid);
        if (C.Valid) {
            EXPECT_EQ(VarToStr(Value), C.Shown);
        }
    }
}

TEST_F(TextEditTest, DisplayTextOfValues)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto* P = E->Props();
    EXPECT_EQ(P->GetDisplayText(Variant(String("粉土"))), "粉土");
    EXPECT_EQ(P->GetDisplayText(Null()), "");
    P->SetEchoMode(eemPassword);
    // One mask character stands for one character, not one byte: "粉土a" is seven bytes in UTF-8 but
    // shows three asterisks.
    EXPECT_EQ(P->GetDisplayText(Variant(String("粉土a"))), "***");
    P->SetPasswordChar(U'●');
    EXPECT_EQ(P->GetDisplayText(Variant(String("ab"))), "●●");

    auto* N = NewTextEdit<NumericEdit>(Form, 60);
    auto* NP = static_cast<NumericProperties*>(N->GetProperties());
    Variant Display;
    // An empty string in a numeric editor stays empty text; it is not treated as a failed
    // conversion.
    NP->EditValueToDisplayValue(Variant(String()), Display, false);
    EXPECT_EQ(VarToStr(Display), "");
    NP->SetDisplayFormat("0.00");
    NP->EditValueToDisplayValue(Variant(2.5), Display, false);
    EXPECT_EQ(VarToStr(Display), "2.50");
    try {
        NP->EditValueToDisplayValue(Variant(true), Display, false);
        // Reached only if the call returns normally, so a silent conversion of the Boolean fails
        // the test.
        FAIL() << "a Boolean has no number text";
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.Message, "不能转换为数字");
    }
}

TEST_F(TextEditTest, ThousandSeparatorsGoBetweenIntegerDigitsOnly)
{
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // Separators already present are placed afresh, so "1,2345" becomes "12,345". The sign does
    // not count as a digit, outer spaces are kept, and digits after the point or the exponent mark
    // are left ungrouped.
    const Case Cases[] = {
        {"1234567.5", "1,234,567.5"}, {"-123456", "-123,456"}, {"-123", "-123"}, {"-1234", "-1,234"},
        {" 12345 ", " 12,345 "},     {"1,2345", "12,345"},     {"12345e10", "12,345e10"}, {"0.12345", "0.12345"},
    };
    for (const Case& C : Cases) {
        // A copy, because the function edits its argument in place.
        String Text = C.Text;
        InsertThousandSeparators(Text);
        EXPECT_EQ(Text, C.Expected) << C.Text;
    }
    EXPECT_TRUE(IsGroupedNumberText("1,234.5"));
    EXPECT_FALSE(IsGroupedNumberText(""));
    EXPECT_FALSE(IsGroupedNumberText("12a"));
}

TEST_F(TextEditTest, ViewStyleAndCopiedSettings)
{
    TForm* Form = ShowForm();
    auto* E = NewTextEdit(Form);
    auto* P = E->Props();
    P->SetViewStyle(vsButtonsOnly);
    EXPECT_TRUE(P->GetHideCursor());
    EXPECT_EQ(P->GetButtonsViewStyle(), 1);
    EXPECT_EQ(P->GetViewStyle(), vsButtonsOnly);
    P->SetViewStyle(vsNormal);
    EXPECT_FALSE(P->GetHideCursor());
    EXPECT_EQ(P->GetTextEditingMode(), temFree);

    // A negative length is stored as 0, the value under which the editor applies no limit.
    P->SetMaxLength(-4);
    EXPECT_EQ(P->GetMaxLength(), 0);
    P->SetMaxLength(7);
    P->GetLookupItems()->Add("粉土");
    int Changes = 0;
    // Created without an owner, so the test has to delete it at the end.
    auto* Copy = new TcxTextEditProperties(nullptr);
    // Hooked up before Assign so that the count covers the copying of both the length and the list
    // item.
    Copy->OnPropertiesChanged = [&](TObject*) { ++Changes; };
    Copy->Assign(P);
    EXPECT_EQ(Changes, 1) << "one change for the whole copy";
    EXPECT_EQ(Copy->GetMaxLength(), 7);
    // Assign also carries over which settings were explicitly set: the maximum length was, the
    // minimum value never was.
    EXPECT_TRUE(Copy->GetTextAssignedValues()->GetMaxLength());
    EXPECT_FALSE(Copy->GetTextAssignedValues()->GetMinValue());
    EXPECT_EQ(Copy->GetLookupItems()->GetCount(), 1);
    delete Copy;
}

TEST_F(TextEditTest, TheTextEditorsSettingsAreRegisteredWithTheirDescription)
{
    TcxRegisteredClasses* List = GetRegisteredEditProperties();
    const int Index = List->GetIndexByClass(ClassOf<TcxTextEditProperties>());
    // Stops the test here when the class is not registered, so that -1 is never used as an index
    // below.
    ASSERT_NE(Index, -1);
    EXPECT_EQ(List->GetDescription(Index), "TextEdit");
}

}  // namespace text_edit_properties_test
