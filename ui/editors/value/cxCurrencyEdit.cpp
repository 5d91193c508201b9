/*
 * Turns typed amounts into numbers and numbers back into shown text, and turns away keys that
 * would spoil the amount. KeyPress rewrites ',' or '.' to the locale's decimal separator, while
 * AcceptsChar builds the text as it would stand after the key and has CheckText judge it.
 * IsDisplayValueValid tests a whole text, DisplayValueToEditValue makes a number, Null or 0 from
 * it, and EditValueToDisplayValue goes the other way. Both directions read Nullable and NullString
 * from the settings, so a change to how emptiness is shown must be matched in how it is read back.
 */
#include "ui/editors/value/cxCurrencyEdit.h"

#include "ui/editors/text/cxEditPublished.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxNumberText.h"
#include "ui/foundation/cxControlUtils.h"

// ---- properties ------------------------------------------------------------------------------------

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner)
{
    ValidateOnEnter = true;
    // Stored against the default these settings start with.
    static const bool published = (PublishField<TcxCustomCurrencyEditProperties>(
                                       "ValidateOnEnter", &TcxCustomCurrencyEditProperties::ValidateOnEnter, true),
                                   true);
    (void)published;
}

void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
    BeginUpdate();
    // Runs on the early return below and on an exception too, so BeginUpdate is balanced on each
    // way out. A Source of another class still gets the inherited copy; just the currency settings
    // are skipped.
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomTextEditProperties::Assign(Source);
    if (!Other) return;
    SetDecimalPlaces(Other->FDecimalPlaces);
    SetNullable(Other->FNullable);
    SetNullString(Other->FNullString);
    SetUseThousandSeparator(Other->FUseThousandSeparator);
}

void TcxCustomCurrencyEditProperties::SetNullable(bool Value)
{
    if (FNullable == Value) return;
    FNullable = Value;
    Changed();
}

void TcxCustomCurrencyEditProperties::SetNullString(const String& Value)
{
    if (FNullString == Value) return;
    FNullString = Value;
    Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value)
{
    if (FUseThousandSeparator == Value) return;
    FUseThousandSeparator = Value;
    Changed();
}

bool TcxCustomCurrencyEditProperties::CurrencyTextToValue(const String& Text, double& Value)
{
    return TextToStorableNumber(Text, Value);
}

void TcxCustomCurrencyEditProperties::GetDefaultDisplayFormat(String& Format)
{
    Format = GetFormatController()->CurrencyDisplayFormat;
}

bool TcxCustomCurrencyEditProperties::CanUseDataDisplayText(int Flag)
{
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    // A nonzero flag or a missing provider means no. With a provider bound to a dataset field, the
    // answer is yes when the field shapes its own text without a numeric display format, for
    // example through OnGetText.
    return !Flag && P && P->UsesDataDisplayFormatting();
}

bool TcxCustomCurrencyEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool EditFocused)
{
    if (!EditFocused) return true;
    bool IsCurrency = false, UsesDataFormatting = false;
    String Format;
    GetEditFormat(IsCurrency, UsesDataFormatting, nullptr, Format);
    // Text shaped by an edit format is accepted unparsed, since it may hold characters that the
    // number parser does not read.
    if (!Format.empty()) return true;
    // An emptied text (or the empty value's own text) is the empty value, not
    // a bad amount: the user must be able to clear the editor.
    const String Text = VarToStr(DisplayValue);
    if (Text.empty() || Text == FNullString) return true;
    double Value = 0;
    try {
        return CurrencyTextToValue(Text, Value);
    } catch (const Exception&) {
        return false;
    }
}

void TcxCustomCurrencyEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                              bool EditFocused)
{
    // An empty value has three looks: blank while focused, NullString when Nullable, otherwise the
    // inherited formatting of 0.0. The last matches DisplayValueToEditValue, which stores 0.0 for
    // an empty text when Nullable is off.
    if (VarIsNullOrEmpty(EditValue)) {
        if (EditFocused)
            DisplayValue = Variant(String());
        else if (FNullable)
            DisplayValue = Variant(FNullString);
        else
            TcxCustomTextEditProperties::EditValueToDisplayValue(Variant(0.0), DisplayValue, false);
        return;
    }
    // A value that cannot be converted must not break painting or focusing: the focused editor
    // starts blank, the unfocused one shows the raw value.
    try {
        TcxCustomTextEditProperties::EditValueToDisplayValue(EditValue, DisplayValue, EditFocused);
    } catch (const EConvertError&) {
        DisplayValue = EditFocused ? Variant(String()) : EditValue;
    } catch (const EVariantError&) {
        DisplayValue = EditFocused ? Variant(String()) : EditValue;
    }
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                           IcxEditValidation* Edit)
{
    // Clears whatever the caller left in Error, so that the outcome comes from the inherited
    // validation alone.
    Error = false;
    TcxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

TcxCustomEditClass TcxCustomCurrencyEditProperties::GetEditClass() const { return &NewEditOf<TcxCurrencyEdit>; }

// ---- the editor -----------------------------------------------------------------------------------

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomTextEdit(AOwner, Classes)
{
    // With this style set, a control's Name would be copied into its text at design time, and a
    // name is no amount.
    ControlStyle -= csSetCaption;
}

TcxCurrencyEdit::TcxCurrencyEdit(TComponent* AOwner)
    : TcxCustomCurrencyEdit(AOwner, TextEditClasses(ClassOf<TcxCurrencyEditProperties>()))
{
    using C = TcxCurrencyEdit;
    static const bool published = (PublishEditValues<C>({pevBeepOnEnter, pevEditValue, pevImeMode, pevImeName}),
                                   AppliedWhenLoaded(PublishFloat<C>("Value", &C::GetValue, &C::SetValue, 0)),
                                   UnpublishWindowExtras<C>(), true);
    (void)published;
}

double TcxCustomCurrencyEdit::GetValue()
{
    const Variant Value = GetEditValue();
    if (VarIsNullOrEmpty(Value)) return 0;
    // A string edit value is parsed without raising, so "abc" gives 0 just as Null does. Callers
    // that must tell these from a real 0 have to look at the edit value itself.
    if (VarIsStr(Value)) {
        double Number = 0;
        return TryStrToFloat(VarToStr(Value), Number) ? Number : 0;
    }
    try {
        return Value.AsDouble();
    } catch (const EVariantError&) {
        return 0;
    }
}

void TcxCustomCurrencyEdit::SetValue(double Value)
{
    TcxCustomCurrencyEditProperties* P = ActiveCurrencyProperties();
    // Each bound applies where it is defined. With bounds 0 and 100, 150 is stored as 100 and -5
    // as 0; with no lower bound, -5 is kept.
    if (P->IsValueBoundDefined(0) && Value < P->GetMinValue())
        Value = P->GetMinValue();
    else if (P->IsValueBoundDefined(1) && Value > P->GetMaxValue())
        Value = P->GetMaxValue();
    InternalSetEditValue(Variant(Value), false);
}

void TcxCustomCurrencyEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool)
{
    TcxCustomCurrencyEditProperties* P = ActiveCurrencyProperties();
    const String Text = VarToStr(DisplayValue);
    double Number = 0;
    // NullString is compared before parsing, so a NullString such as "0" reads back as the empty
    // value and not as the number 0.
    if (!Text.empty() && Text != P->GetNullString() &&
        TcxCustomCurrencyEditProperties::CurrencyTextToValue(Text, Number)) {
        EditValue = Variant(Number);
        return;
    }
    EditValue = P->GetNullable() ? Null() : Variant(0.0);
}

bool TcxCustomCurrencyEdit::CheckText(const String& Text)
{
    const size_t Separator = Text.find(FormatSettings().DecimalSeparator);
    if (Separator != String::npos) {
        const size_t Exponent = Text.find_first_of("Ee", Separator + 1);
        const size_t End = Exponent == String::npos ? Text.size() : Exponent;
        // Counts the digits between the separator and an exponent or the end. With two places
        // allowed, "12.345" gives 6 - 2 - 1 = 3 and is refused, while "1.25E3" gives 4 - 1 - 1 = 2
        // and passes on to the parser.
        if (static_cast<int>(End - Separator - 1) > ActiveCurrencyProperties()->GetDecimalPlaces()) return false;
    }
    double Value = 0;
    return TcxCustomCurrencyEditProperties::CurrencyTextToValue(Text, Value);
}

bool TcxCustomCurrencyEdit::AcceptsChar(char32_t Key)
{
    // Going through unsigned char keeps a separator byte above 127 positive: 0xA0 becomes 160 and
    // not a huge sign-extended code that no key could match.
    const auto Thousands = static_cast<char32_t>(static_cast<unsigned char>(FormatSettings().ThousandSeparator));
    const bool ThousandsAllowed = ActiveCurrencyProperties()->GetUseThousandSeparator() && Key == Thousands;
    if (!IsNumericChar(Key, 2) && !ThousandsAllowed) return false;
    bool IsCurrency = false, UsesDataFormatting = false;
    String Format;
    ActiveCurrencyProperties()->GetEditFormat(IsCurrency, UsesDataFormatting, this, Format);
    const std::u32string Text = ToCodePoints(GetDisplayText());
    // A text the edit format made is not ours to judge key by key.
    if (!Format.empty() && !CheckText(GetDisplayText())) return true;
    // The selection is cut to the text before substr uses it, since a start past the end would
    // throw. With 5 characters, start 4 and length 9, the length becomes 1.
    const int Start = std::clamp(GetSelStart(), 0, static_cast<int>(Text.size()));
    const int Length = std::clamp(GetSelLength(), 0, static_cast<int>(Text.size()) - Start);
    const std::u32string Rest = Text.substr(0, Start) + Text.substr(Start + Length);
    // A minus sign opens a number that is typed next.
    if (Key == U'-' && Rest.empty()) return true;
    // The key replaces the selection in a trial copy. In "12.50" with the "5" selected, '7' gives
    // "12.70" and is taken; '1' at the end gives "12.501" and is refused at two places.
    return CheckText(FromCodePoints(Text.substr(0, Start) + Key + Text.substr(Start + Length)));
}

void TcxCustomCurrencyEdit::KeyPress(char32_t& Key)
{
    const TFormatSettings& Settings = FormatSettings();
    const bool IsThousands = ActiveCurrencyProperties()->GetUseThousandSeparator() &&
                             Key == static_cast<char32_t>(static_cast<unsigned char>(Settings.ThousandSeparator));
    // Either key works as the decimal separator, unless it is the thousands separator and that is
    // enabled. Where ',' separates thousands and '.' decimals, ',' becomes '.' with the option off
    // and stays ',' with it on.
    if (!IsThousands && (Key == U',' || Key == U'.'))
        Key = static_cast<char32_t>(static_cast<unsigned char>(Settings.DecimalSeparator));
    TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomCurrencyEdit::PasteFromClipboard()
{
    if (CanModify()) TcxCustomTextEdit::PasteFromClipboard();
}

void TcxCustomCurrencyEdit::PropertiesChanged(TObject* Sender)
{
    // A focused editor keeps the text being typed; otherwise the shown text is rebuilt from the
    // value, so that a new NullString or format appears at once.
    if (!Focused()) GetDataBinding()->UpdateDisplayValue();
    TcxCustomTextEdit::PropertiesChanged(Sender);
}

TcxCurrencyEditProperties::TcxCurrencyEditProperties(TPersistent* AOwner) : TcxCustomCurrencyEditProperties(AOwner)
{
    // The static initializer publishes once, on the first construction. The defaults given here
    // must agree with the field initializers (2, true, false), or a setting left alone and one set
    // on purpose could be confused when stored.
    static const bool published = [] {
        using C = TcxCurrencyEditProperties;
        PublishOrd<C>("DecimalPlaces", &C::GetDecimalPlaces, &C::SetDecimalPlaces, 2);
        PublishTextSettings<C>({"DisplayFormat", "EchoMode", "EditFormat", "HideSelection", "ImeMode", "ImeName",
                                "MaxValue", "MinValue"});
        PublishBool<C>("Nullable", &C::GetNullable, &C::SetNullable, true);
        PublishStr<C>("NullString", &C::GetNullString, &C::SetNullString);
        PublishTextSettings<C>({"PasswordChar", "UseDisplayFormatWhenEditing"});
        PublishBool<C>("UseThousandSeparator", &C::GetUseThousandSeparator, &C::SetUseThousandSeparator, false);
        UnpublishSettings<C>({"BeepOnError", "ClearKey", "ClickKey", "ImmediatePost", "Transparent", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}
