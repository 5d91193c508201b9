// The text editor's settings: what was set explicitly and what falls back to
// the bound data, value and display conversions, the range check, the lookup
// list and the editing mode.

#include <cmath>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxLocalizer.h"

// ---- assigned values ------------------------------------------------------------------------

void TcxTextEditPropertiesValues::SetFlag(bool& Flag, bool Value)
{
    // An equal value is dropped silently, so setters that call this must report a changed value
    // themselves when the flag was already on.
    if (Flag == Value) return;
    Flag = Value;
    Changed();
}

void TcxTextEditPropertiesValues::SetDisplayFormat(bool Value) { SetFlag(FDisplayFormat, Value); }
void TcxTextEditPropertiesValues::SetEditFormat(bool Value) { SetFlag(FEditFormat, Value); }
void TcxTextEditPropertiesValues::SetMaxValue(bool Value) { SetFlag(FMaxValue, Value); }
void TcxTextEditPropertiesValues::SetMinValue(bool Value) { SetFlag(FMinValue, Value); }

void TcxTextEditPropertiesValues::SetMaxLength(bool Value)
{
    // This flag does not go through SetFlag: MaxLengthChanged takes the place of Changed as the
    // notice. Without an owner of the expected type, the flag changes without any notice.
    if (FMaxLength == Value) return;
    FMaxLength = Value;
    // The window edit's own limit follows the effective length.
    if (auto* P = dynamic_cast<TcxCustomTextEditProperties*>(GetOwner()))
        P->MaxLengthChanged();
}

void TcxTextEditPropertiesValues::Assign(TPersistent* Source)
{
    // The flags go through their setters within one update, so each real change is noticed, and
    // the guard closes the update even if one of them throws. A source of another class reaches
    // only the inherited part.
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditPropertiesValues::Assign(Source);
    if (auto* Other = dynamic_cast<TcxTextEditPropertiesValues*>(Source)) {
        SetDisplayFormat(Other->FDisplayFormat);
        SetEditFormat(Other->FEditFormat);
        SetMaxLength(Other->FMaxLength);
        SetMaxValue(Other->FMaxValue);
        SetMinValue(Other->FMinValue);
    }
}

void TcxTextEditPropertiesValues::RestoreDefaults()
{
    // Clearing the flags does not touch the stored values. The getters simply stop using them and
    // fall back to the bound data or their defaults.
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditPropertiesValues::RestoreDefaults();
    SetDisplayFormat(false);
    SetEditFormat(false);
    SetMaxLength(false);
    SetMaxValue(false);
    SetMinValue(false);
}

// ---- the settings ---------------------------------------------------------------------------

namespace {

TcxCustomTextEditLookupData* NewTextEditLookupData(TcxCustomTextEdit* Owner)
{
    return new TcxCustomTextEditLookupData(Owner);
}

}  // namespace

void TcxCustomTextEditProperties::DefineProperties(TFiler* Filer)
{
    TcxCustomEditProperties::DefineProperties(Filer);
    // An entry for reading only: there is no writer and nothing to save. A stored true switches
    // the flag on, while a stored false leaves it as it is.
    Filer->DefineProperty(
        "IsDisplayFormatAssigned",
        [this](TReader* Reader) {
            if (Reader->ReadBoolean()) GetTextAssignedValues()->SetDisplayFormat(true);
        },
        nullptr, false);
}

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FLookupItems(std::make_unique<TStringList>())
{
    RecreateAssignedValues();
    // Between the two events the items may be half changed.
    FLookupItems->OnChanging = [this](TObject*) {
        // The version moves at both events, so a copy taken before the change matches neither
        // during it nor after it. While the flag is set, GetLookupItemsVersion also refuses the
        // version altogether.
        FLookupItemsChanging = true;
        ++FLookupItemsVersion;
    };
    FLookupItems->OnChange = [this](TObject*) {
        FLookupItemsChanging = false;
        ++FLookupItemsVersion;
        Changed();
    };
    // The controller now holds a pointer to this object, which the destructor has to take back.
    GetFormatController()->AttachListener(this);
}

TcxTextEditProperties::TcxTextEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner)
{
    // A static initializer runs once, at the first construction, so the settings are published a
    // single time for the class and not for each object. The comma operators run both calls and
    // give the variable its true.
    static const bool published = (PublishTextSettings<TcxTextEditProperties>(
                                       {"CharCase", "EchoMode", "HideSelection", "ImeMode", "ImeName",
                                        "IncrementalSearch", "LookupItems", "LookupItemsSorted", "MaxLength",
                                        "OEMConvert", "PasswordChar"}),
                                   UnpublishSettings<TcxTextEditProperties>(
                                       {"ClearKey", "ClickKey", "ImmediatePost", "Transparent", "UseMouseWheel"}),
                                   true);
    (void)published;
}

TcxCustomTextEditProperties::~TcxCustomTextEditProperties()
{
    // The listener goes first, so no format change reaches a half-destroyed object. The item list
    // is still alive here and its handlers capture this, so they are cleared before the list is
    // destroyed after this body.
    GetFormatController()->DetachListener(this);
    FLookupItems->OnChange = nullptr;
    FLookupItems->OnChanging = nullptr;
}

bool TcxCustomTextEditProperties::GetLookupItemsVersion(uint64_t& Version) const
{
    // The number is filled in even when the answer is false, but then the items may be half
    // changed and nothing should be cached under it.
    Version = FLookupItemsVersion;
    return !FLookupItemsChanging;
}

// Common writer of the plain settings: the field is set before Changed is called, so listeners
// read the new value, and an equal value causes no notice.
template <typename T>
void TcxCustomTextEditProperties::Store(T& Field, const T& Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxCustomTextEditProperties::FormatChanged()
{
    // The flag is up only while Changed runs, so code reached from there can tell a change of the
    // locale formats from a change of a setting.
    FLocaleFormatsChanging = true;
    auto Clear = guard::on_exit([this] { FLocaleFormatsChanging = false; });
    Changed();
}

TcxCustomTextEditProperties::TLookupDataClass TcxCustomTextEditProperties::GetLookupDataClass()
{
    // What is returned is a function that makes the lookup object, so a derived class can supply
    // its own kind by overriding this method.
    return &NewTextEditLookupData;
}

int TcxCustomTextEditProperties::GetDefaultMaxLength()
{
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    return P ? P->DefaultMaxLength() : 0;
}

bool TcxCustomTextEditProperties::IsLookupItem(const String& Text)
{
    // Whole items are compared without regard to case, one by one, so the cost grows with the
    // list. This does not use the folded copies that the lookup object keeps.
    for (int i = 0; i < FLookupItems->GetCount(); ++i)
        if (AnsiSameText(FLookupItems->Get(i), Text)) return true;
    return false;
}

// ---- effective values and writers --------------------------------------------------------------

String TcxCustomTextEditProperties::GetDisplayFormat()
{
    // An explicitly set format wins even when it is empty, which is how a format from the bound
    // data can be switched off. Next comes a non-empty format from the data, then the default of
    // the class.
    if (GetTextAssignedValues()->GetDisplayFormat()) return FDisplayFormat;
    String Format;
    if (IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider()) {
        P->DefaultDisplayFormat(Format);
        if (!Format.empty()) return Format;
    }
    GetDefaultDisplayFormat(Format);
    return Format;
}

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value)
{
    // The value alone is not enough to return early: setting a format equal to the stored one must
    // still mark it as assigned.
    if (GetTextAssignedValues()->GetDisplayFormat() && FDisplayFormat == Value) return;
    FDisplayFormat = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    GetTextAssignedValues()->SetDisplayFormat(true);
    // Needed besides the flag, because a flag that is already on reports nothing when only the
    // text changes. The surrounding update joins both notices.
    Changed();
}

String TcxCustomTextEditProperties::GetEditFormat()
{
    bool IsCurrency = false, UsesDataFormatting = false;
    String Format;
    GetEditFormat(IsCurrency, UsesDataFormatting, nullptr, Format);
    return Format;
}

void TcxCustomTextEditProperties::SetEditFormat(const String& Value)
{
    if (GetTextAssignedValues()->GetEditFormat() && FEditFormat == Value) return;
    FEditFormat = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    GetTextAssignedValues()->SetEditFormat(true);
    Changed();
}

int TcxCustomTextEditProperties::GetMaxLength()
{
    return GetTextAssignedValues()->GetMaxLength() ? FMaxLength : GetDefaultMaxLength();
}

void TcxCustomTextEditProperties::SetMaxLength(int Value)
{
    // Negative lengths become 0 before the comparison, so setting -1 twice changes nothing the
    // second time.
    if (Value < 0) Value = 0;
    if (GetTextAssignedValues()->GetMaxLength() && FMaxLength == Value) return;
    FMaxLength = Value;
    // An assigned flag would return silently from its setter, so the new length is reported here
    // directly. In the other case the flag's setter does it, and each path reports once.
    if (GetTextAssignedValues()->GetMaxLength()) {
        MaxLengthChanged();
        return;
    }
    GetTextAssignedValues()->SetMaxLength(true);   // tells MaxLengthChanged
}

double TcxCustomTextEditProperties::GetMaxValue()
{
    if (GetTextAssignedValues()->GetMaxValue()) return FMaxValue;
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    // Without an assigned value or bound data the result is 0. IsValueBoundDefined therefore has
    // to find out separately whether anyone supplied that number.
    return P ? P->DefaultMaxValue() : 0;
}

void TcxCustomTextEditProperties::SetMaxValue(double Value)
{
    // Setting 0 on an unassigned bound is a real change, although the effective value may already
    // be 0, because from then on the bound counts as given.
    if (GetTextAssignedValues()->GetMaxValue() && FMaxValue == Value) return;
    FMaxValue = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    GetTextAssignedValues()->SetMaxValue(true);
    Changed();
}

double TcxCustomTextEditProperties::GetMinValue()
{
    if (GetTextAssignedValues()->GetMinValue()) return FMinValue;
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    return P ? P->DefaultMinValue() : 0;
}

void TcxCustomTextEditProperties::SetMinValue(double Value)
{
    if (GetTextAssignedValues()->GetMinValue() && FMinValue == Value) return;
    FMinValue = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    GetTextAssignedValues()->SetMinValue(true);
    Changed();
}

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) { Store(FCharCase, Value); }
void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) { Store(FEchoMode, Value); }
void TcxCustomTextEditProperties::SetHideCursor(bool Value) { Store(FHideCursor, Value); }
void TcxCustomTextEditProperties::SetHideSelection(bool Value) { Store(FHideSelection, Value); }
void TcxCustomTextEditProperties::SetImeMode(TImeMode Value) { Store(FImeMode, Value); }
void TcxCustomTextEditProperties::SetImeName(const String& Value) { Store(FImeName, Value); }
void TcxCustomTextEditProperties::SetIncrementalSearch(bool Value) { Store(FIncrementalSearch, Value); }
void TcxCustomTextEditProperties::SetOEMConvert(bool Value) { Store(FOEMConvert, Value); }
void TcxCustomTextEditProperties::SetPasswordChar(char32_t Value) { Store(FPasswordChar, Value); }
void TcxCustomTextEditProperties::SetRecentItemsMode(bool Value) { Store(FRecentItemsMode, Value); }
void TcxCustomTextEditProperties::SetUseDisplayFormatWhenEditing(bool Value)
{
    Store(FUseDisplayFormatWhenEditing, Value);
}

void TcxCustomTextEditProperties::SetKeepFindSelection(bool Value)
{
    if (FKeepFindSelection == Value) return;
    FKeepFindSelection = Value;
    // The setting is stored in every mode, but only temListOnly is told of the change.
    if (GetTextEditingMode() == temListOnly) Changed();
}

TcxTextEditViewStyle TcxCustomTextEditProperties::GetViewStyle() const
{
    // The style is not stored but derived from two settings. The button layout comes first, so the
    // hidden cursor shows in the result only for the ordinary layout.
    switch (GetButtonsViewStyle()) {
    case 1: return vsButtonsOnly;
    case 2: return vsButtonsAutoWidth;
    default: return FHideCursor ? vsHideCursor : vsNormal;
    }
}

void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle Value)
{
    if (GetViewStyle() == Value) return;
    // Indexed by the style's own number, so the order of the enumeration must fit this table. Two
    // styles share layout 0 and differ only in the cursor flag set below.
    static constexpr int Layout[] = {0, 0, 1, 2};
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    SetButtonsViewStyle(Layout[Value]);
    // All styles but vsNormal hide the cursor. Going back from one of the button styles to
    // vsNormal therefore has to reset both settings, and the update keeps them together.
    SetHideCursor(Value != vsNormal);
}

void TcxCustomTextEditProperties::AlignmentChanged(TObject* Sender)
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditProperties::AlignmentChanged(Sender);
}

void TcxCustomTextEditProperties::SetAlignment(TcxEditAlignment* Value)
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditProperties::SetAlignment(Value);
}

bool TcxCustomTextEditProperties::IsIncrementalSearchActive()
{
    // The list modes depend on the search to accept typing at all, so they have it whatever
    // FIncrementalSearch says.
    const TcxTextEditingMode Mode = GetTextEditingMode();
    return Mode == temListEdit || Mode == temListOnly || FIncrementalSearch;
}

// ---- the range -----------------------------------------------------------------------------

bool TcxCustomTextEditProperties::IsSingleBoundAssigned()
{
    // True when exactly one of the two is assigned; both or neither give false.
    return GetTextAssignedValues()->GetMinValue() != GetTextAssignedValues()->GetMaxValue();
}

namespace {

// A bound counts only when it was set here or the bound data gives one: a
// bound nobody gave must not narrow the values (setting only a minimum of -5
// must not also cap the values at 0).
bool IsBoundSupplied(TcxCustomTextEditProperties* P, bool Assigned, bool Maximum)
{
    if (Assigned) return true;
    IcxEditDefaultValuesProvider* Provider = P->GetDefaultValuesProvider();
    if (!Provider) return false;
    return (Maximum ? Provider->DefaultMaxValue() : Provider->DefaultMinValue()) != 0;
}

}  // namespace

bool TcxCustomTextEditProperties::IsValueBoundDefined(int Bound)
{
    const double Min = GetMinValue(), Max = GetMaxValue();
    const bool MinSupplied = IsBoundSupplied(this, GetTextAssignedValues()->GetMinValue(), false);
    const bool MaxSupplied = IsBoundSupplied(this, GetTextAssignedValues()->GetMaxValue(), true);
    // With a usable range each side counts only if it was supplied. A minimum of -5 set alone
    // meets the fallback maximum 0, which is greater, yet only the lower bound is defined.
    if (Max > Min) return Bound == 0 ? MinSupplied : MaxSupplied;
    // A minimum of 5 set alone meets the fallback maximum 0, so the range looks reversed. The
    // assigned side still counts and the other does not. Equal bounds, or a reversed pair assigned
    // on both sides, define no limit.
    if (Max < Min && IsSingleBoundAssigned())
        return Bound == 0 ? GetTextAssignedValues()->GetMinValue() : GetTextAssignedValues()->GetMaxValue();
    return false;
}

bool TcxCustomTextEditProperties::IsValueBoundsDefined()
{
    return IsValueBoundDefined(0) || IsValueBoundDefined(1);
}

void TcxCustomTextEditProperties::CheckValueBounds(const Variant& DisplayValue, String& ErrorText, bool& Error,
                                                   TcxCustomEdit* Edit)
{
    // The editor is needed to turn the shown value into an edit value, so without one nothing is
    // checked. Values that are neither number nor date pass here.
    if (!Edit) return;
    Variant EditValue;
    Edit->DisplayValueToEditValue(DisplayValue, EditValue, Edit->IsFocusedForDisplay());
    if (!VarIsNumber(EditValue) && !VarIsDate(EditValue)) return;
    // Both bounds belong to the range: with a minimum of 5 the value 5 passes and 4 fails. The
    // upper bound is tested only if the lower one held.
    const bool Below = IsValueBoundDefined(0) && CompareVariants(EditValue, Variant(GetMinValue())) < 0;
    const bool Above = !Below && IsValueBoundDefined(1) && CompareVariants(EditValue, Variant(GetMaxValue())) > 0;
    // Error is only ever raised here and never reset, so an error found earlier by a caller stays.
    if (!Below && !Above) return;
    Error = true;
    GetValidateErrorText(1, ErrorText);
}

void TcxCustomTextEditProperties::GetValidateErrorText(TcxEditErrorKind ErrorKind, String& Text)
{
    if (ErrorKind == 1)
        Text = GetLocalizedString("值超出范围");
    else
        TcxCustomEditProperties::GetValidateErrorText(ErrorKind, Text);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                       IcxEditValidation* Edit)
{
    // If the validation object is not an editor, the cast gives null and the bounds are skipped.
    // The inherited check follows in every case and receives the error state found so far.
    if (IsEditValueNumeric() && IsValueBoundsDefined())
        CheckValueBounds(DisplayValue, ErrorText, Error, dynamic_cast<TcxCustomEdit*>(Edit));
    TcxCustomEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

// ---- value and display ------------------------------------------------------------------------

void TcxCustomTextEditProperties::GetEditFormat(bool& IsCurrency, bool& UsesDataFormatting, TcxCustomEdit* Edit,
                                                String& Format)
{
    // The results are reset first, because the ways out below set only what differs. The order is
    // the assigned edit format, the data's own formatting, the data's edit format, and finally the
    // display format.
    IsCurrency = false;
    UsesDataFormatting = false;
    Format.clear();
    if (GetTextAssignedValues()->GetEditFormat()) {
        Format = FEditFormat;
        return;
    }
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    // The data formats the value itself only outside in-place editing, and no editor counts as not
    // in place. The caller then gets the flag and an empty format.
    if ((!Edit || !Edit->InPlaceMode()) && P && P->UsesDataDisplayFormatting()) {
        UsesDataFormatting = true;
        return;
    }
    if (P) {
        P->DefaultEditFormat(Format);
        if (!Format.empty()) return;
    }
    if (GetTextAssignedValues()->GetDisplayFormat()) {
        Format = GetDisplayFormat();
    } else if (P) {
        P->DefaultDisplayFormat(Format);
        if (Format.empty()) IsCurrency = !(GetDisplayFormatOptions() & 2) && P->IsCurrency();
    }
    // Only the format borrowed from the display side is dropped here, since the earlier sources
    // have already returned. IsCurrency keeps its value, so a currency field is still recognised.
    if (!FUseDisplayFormatWhenEditing) Format.clear();
}

bool TcxCustomTextEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool)
{
    String Text = VarToStr(DisplayValue);
    bool Result = true;
    const TcxTextEditingMode Mode = GetTextEditingMode();
    // In the list modes a text must be one of the items, but an empty text is accepted so that the
    // editor can be cleared.
    if (!Text.empty() && (Mode == temListEdit || Mode == temListOnly) && UsesLookupData())
        Result = IsLookupItem(Text);
    if (Result) {
        // An accepted text is written back in the wanted case, so the caller's value may change. A
        // refused one is left as it came.
        ApplyCharCase(Text, FCharCase);
        DisplayValue = Variant(Text);
    }
    return Result;
}

bool TcxCustomTextEditProperties::IsEditValueValid(Variant& EditValue, bool EditFocused)
{
    // Only strings are checked against the list. A string that passes may also come back in
    // another case, because the same variant is handed on.
    return VarIsNull(EditValue) || !VarIsStr(EditValue) || IsDisplayValueValid(EditValue, EditFocused);
}

void TcxCustomTextEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                          bool EditFocused)
{
    if (!IsEditValueNumeric()) {
        DisplayValue = Variant(VarToStr(EditValue));
        return;
    }
    // Null and empty are handled before the number test, as a numeric field without a value shows
    // an empty text and is no conversion error.
    if (VarIsNullOrEmpty(EditValue)) {
        DisplayValue = Variant(String());
        return;
    }
    // A Boolean counts as a number among variants, but has no number text.
    if ((!VarIsNumber(EditValue) && !VarIsStr(EditValue)) || VarType(EditValue) == varBoolean)
        throw EConvertError(GetLocalizedString("不能转换为数字"));
    String Text;
    if (EditFocused) {
        bool IsCurrency = false, UsesDataFormatting = false;
        String Format;
        GetEditFormat(IsCurrency, UsesDataFormatting, nullptr, Format);
        double Number = 0;
        const bool IsNumber = VarIsNumber(EditValue) || TryStrToFloat(VarToStr(EditValue), Number);
        if (VarIsNumber(EditValue)) Number = EditValue.AsDouble();
        if (IsCurrency && IsNumber) {
            // The format is built from the system's currency decimals: with 2 it becomes "0.00",
            // and 1234.5 is shown for editing as 1234.50 without grouping.
            Text = FormatFloat("0." + String(static_cast<size_t>(FormatSettings().CurrencyDecimals), '0'), Number);
        } else if (!Format.empty()) {
            Text = FormatFloat(Format, Number);
        } else {
            Text = VarToStr(EditValue);
            if (IsThousandSeparatorUsed(false)) InsertThousandSeparators(Text);
        }
    } else {
        // Outside editing the display format applies. With a format, a string that is no number
        // raises a conversion error; without one the value's own text is shown unchanged.
        const String Format = GetDisplayFormat();
        if (!Format.empty()) {
            double Number = 0;
            if (VarIsNumber(EditValue))
                Number = EditValue.AsDouble();
            else if (!TryStrToFloat(VarToStr(EditValue), Number))
                throw EConvertError(GetLocalizedString("不能转换为数字"));
            Text = FormatFloat(Format, Number);
        } else {
            Text = VarToStr(EditValue);
        }
    }
    DisplayValue = Variant(Text);
}

void TcxCustomTextEditProperties::EditValueToDisplayValueOrText(const Variant& EditValue, bool EditFocused,
                                                                Variant& DisplayValue)
{
    // A string that no format would alter skips validation and conversion, which would lead to the
    // same text.
    if (VarIsStr(EditValue) && ShowsTextAsIs(EditFocused)) {
        DisplayValue = Variant(VarToStr(EditValue));
        return;
    }
    // False means that the value failed validation, and then its own text is shown below. A
    // conversion error thrown on the way is not caught here.
    if (TryEditValueToDisplayValue(EditValue, DisplayValue, EditFocused)) return;
    if (VarIsDate(EditValue))
        DisplayValue = Variant(DateTimeToStr(EditValue.AsDouble()));
    else
        DisplayValue = Variant(VarToStr(EditValue));
}

bool TcxCustomTextEditProperties::TryEditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                             bool EditFocused)
{
    // Validation may rewrite the case of its argument, so it works on a copy and the conversion
    // gets the original value.
    Variant Copy = EditValue;
    if (!IsEditValueValid(Copy, EditFocused)) return false;
    EditValueToDisplayValue(EditValue, DisplayValue, EditFocused);
    return true;
}

// A text that passes or not comes back from EditValueToDisplayValue or as
// it is, the same either way, when no number format applies.
bool TcxCustomTextEditProperties::FormatsNoText(bool EditFocused)
{
    return !IsEditValueNumeric() || (!EditFocused && GetDisplayFormat().empty());
}

bool TcxCustomTextEditProperties::ShowsTextAsIs(bool EditFocused)
{
    // The exact class is compared, not a base class, because a derived class may override the
    // conversion and would then be passed over by the shortcut.
    return ClassType() == ClassOf<TcxTextEditProperties>() && FormatsNoText(EditFocused);
}

String TcxCustomTextEditProperties::GetDisplayText(const Variant& EditValue)
{
    String Text;
    auto Prepare = guard::on_exit([&] { PrepareDisplayText(Text); });
    if (UseProviderDisplayFormat()) {
        Text = VarToStr(EditValue);
    } else {
        Variant DisplayValue;
        EditValueToDisplayValueOrText(EditValue, !DisplayDependsOnFocus(), DisplayValue);
        Text = VarToStr(DisplayValue);
    }
    return Text;
}

void TcxCustomTextEditProperties::FormatDisplayText(const Variant& EditValue, String& Text)
{
    Text = GetDisplayText(EditValue);
}

bool TcxCustomTextEditProperties::CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2)
{
    // Values are compared by their text, so the number 5 and the string "5" are equal, while texts
    // that differ only in case are not.
    return VarToStr(EditValue1) == VarToStr(EditValue2);
}

void TcxCustomTextEditProperties::PrepareDisplayText(String& Text)
{
    // One mask character stands for each code point, not for each byte, so a four-letter text
    // gives four marks in any alphabet. The case setting is skipped because none of the letters
    // show.
    if (FEchoMode == eemPassword) {
        const String Mask = CodePointToString(FPasswordChar ? FPasswordChar : U'*');
        const size_t Count = ToCodePoints(Text).size();
        Text.clear();
        for (size_t i = 0; i < Count; ++i) Text += Mask;
        return;
    }
    ApplyCharCase(Text, FCharCase);
}

void TcxCustomTextEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomTextEditProperties*>(Source);
    // A source of another class is left entirely to the base class and changes none of the text
    // settings.
    if (!Other) {
        TcxCustomEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomEditProperties::Assign(Source);
    SetCharCase(Other->FCharCase);
    SetEchoMode(Other->FEchoMode);
    FKeepFindSelection = Other->FKeepFindSelection;
    SetHideCursor(Other->FHideCursor);
    SetHideSelection(Other->FHideSelection);
    FImmediateUpdateText = Other->FImmediateUpdateText;
    SetIncrementalSearch(Other->FIncrementalSearch);
    SetRecentItemsMode(Other->FRecentItemsMode);
    AlwaysValidChars = Other->AlwaysValidChars;
    // Sorting is off while the items are copied, so they arrive in the order of the source. The
    // source's own sorting setting is applied once they are in.
    SetLookupItemsSorted(false);
    FLookupItems->Assign(Other->FLookupItems.get());
    SetLookupItemsSorted(Other->GetLookupItemsSorted());

    // Each flag is cleared before its value is copied. A setting the source never assigned thus
    // falls back to the bound data here too, and an assigned one passes the setter's test for
    // equal values, which looks at the flag.
    GetTextAssignedValues()->SetDisplayFormat(false);
    if (Other->GetTextAssignedValues()->GetDisplayFormat()) SetDisplayFormat(Other->GetDisplayFormat());
    GetTextAssignedValues()->SetEditFormat(false);
    if (Other->GetTextAssignedValues()->GetEditFormat()) SetEditFormat(Other->FEditFormat);
    GetTextAssignedValues()->SetMaxLength(false);
    if (Other->GetTextAssignedValues()->GetMaxLength()) SetMaxLength(Other->GetMaxLength());
    GetTextAssignedValues()->SetMaxValue(false);
    if (Other->GetTextAssignedValues()->GetMaxValue()) SetMaxValue(Other->GetMaxValue());
    GetTextAssignedValues()->SetMinValue(false);
    if (Other->GetTextAssignedValues()->GetMinValue()) SetMinValue(Other->GetMinValue());

    SetOEMConvert(Other->FOEMConvert);
    SetImeMode(Other->FImeMode);
    SetImeName(Other->FImeName);
    SetPasswordChar(Other->FPasswordChar);
    SetUseDisplayFormatWhenEditing(Other->FUseDisplayFormatWhenEditing);
    OnNewLookupDisplayText = Other->OnNewLookupDisplayText;
}

// ---- text helpers ---------------------------------------------------------------------------

void ApplyCharCase(String& Text, TEditCharCase CharCase)
{
    if (CharCase == ecUpperCase)
        Text = AnsiUpperCase(Text);
    else if (CharCase == ecLowerCase)
        Text = AnsiLowerCase(Text);
}

void ExtractExponent(String& Text, String& Exponent)
{
    // Cuts at the first E of either case and keeps the letter with the exponent: "1.5E-3" becomes
    // "1.5" and "E-3". Without an E the text stays whole and the exponent is emptied.
    const size_t At = Text.find_first_of("Ee");
    if (At == String::npos) {
        Exponent.clear();
        return;
    }
    Exponent = Text.substr(At);
    Text.erase(At);
}

void RemoveThousandSeparators(String& Text)
{
    const char Separator = FormatSettings().ThousandSeparator;
    String Out;
    for (char C : Text)
        if (C != Separator) Out += C;
    Text = Out;
}

void InsertThousandSeparators(String& Text)
{
    // Spaces around the number are set aside and put back at the end, so the padding keeps its
    // width. A text of spaces alone, or an empty one, is left as it is.
    const size_t First = Text.find_first_not_of(' ');
    if (First == String::npos) return;
    const size_t Last = Text.find_last_not_of(' ');
    const String Leading = Text.substr(0, First), Trailing = Text.substr(Last + 1);
    String Number = Text.substr(First, Last - First + 1), Exponent;
    ExtractExponent(Number, Exponent);
    // Old separators go first, so a text that is already grouped comes out the same instead of
    // being grouped twice. The exponent was cut off before, so its digits are not grouped.
    RemoveThousandSeparators(Number);
    const size_t DecimalAt = Number.find(FormatSettings().DecimalSeparator);
    const size_t IntEnd = DecimalAt == String::npos ? Number.size() : DecimalAt;
    // Signs are kept out of the grouping, otherwise "-123" would get a separator right behind the
    // minus.
    size_t DigitsStart = 0;
    while (DigitsStart < IntEnd && (Number[DigitsStart] == '-' || Number[DigitsStart] == '+')) ++DigitsStart;
    String Grouped;
    int Count = 0;
    for (size_t i = IntEnd; i > DigitsStart; --i) {
        // The digits are taken from the right, and a separator goes in front of every third one
        // only when another digit follows. With a comma, "-1234567.5" gives "567", "4,567" and at
        // last "-1,234,567.5"; the decimals are not touched.
        if (Count > 0 && Count % 3 == 0) Grouped.insert(Grouped.begin(), FormatSettings().ThousandSeparator);
        Grouped.insert(Grouped.begin(), Number[i - 1]);
        ++Count;
    }
    Text = Leading + Number.substr(0, DigitsStart) + Grouped + Number.substr(IntEnd) + Exponent + Trailing;
}

bool IsGroupedNumberText(const String& Text)
{
    String S = Text;
    // Separators are dropped wherever they stand, so with a comma "12,34" is read as 1234. A text
    // that is empty, or holds nothing but separators, is no number.
    RemoveThousandSeparators(S);
    double Value = 0;
    return !S.empty() && TextToFloat(S, Value);
}
