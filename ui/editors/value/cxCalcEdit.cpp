/*
 * Implements an edit that holds a double and drops down a calculator working on the edit's own
 * text. Free functions convert between edit value and text and test typed characters, all driven
 * by a settings record that the properties object fills from its options. The calculator reads the
 * edit's text and writes through its inner edit, so the two share one display. On opening, the
 * edit's value and modified flags are saved, and on closing they are put back if the error text is
 * showing. Property changes are pushed into the calculator by PropertiesChanged.
 */
#include "ui/editors/value/cxCalcEdit.h"

#include "ui/editors/text/cxEditPublished.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxCustomEditPopupWindow.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxNumberText.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// The mantissa of an exponent text without the zeros that add nothing.
String TrimMantissa(const String& Text)
{
    String Mantissa = Text, Exponent;
    ExtractExponent(Mantissa, Exponent);
    // Zeros are cut only behind a decimal separator, since those of a whole mantissa such as 10
    // count. With a point as separator, 1.500E+003 becomes 1.5E+003, and 2.000E+003 loses its
    // point too and becomes 2E+003.
    if (Mantissa.find(FormatSettings().DecimalSeparator) != String::npos) {
        while (!Mantissa.empty() && Mantissa.back() == '0') Mantissa.pop_back();
        if (!Mantissa.empty() && Mantissa.back() == FormatSettings().DecimalSeparator) Mantissa.pop_back();
    }
    return Mantissa + Exponent;
}

// Raises EConvertError for text that does not parse and for values that are not numbers. Booleans
// are refused by their own test, so True never shows as a number.
double NumberOf(const Variant& EditValue)
{
    if (VarIsStr(EditValue)) {
        double Value = 0;
        if (!TextToFloat(VarToStr(EditValue), Value)) throw EConvertError(GetLocalizedString("不能转换为数字"));
        return Value;
    }
    if (!VarIsNumber(EditValue) || VarType(EditValue) == varBoolean)
        throw EConvertError(GetLocalizedString("不能转换为数字"));
    return EditValue.AsDouble();
}

}  // namespace

String CalcEditValueToText(const Variant& EditValue, bool Focused, const TcxCalcEditTextSettings& Settings)
{
    // Null and empty text must leave here, because NumberOf would raise on an empty string.
    if (VarIsNullOrEmpty(EditValue) || (VarIsStr(EditValue) && VarToStr(EditValue).empty())) return String();
    const double Value = NumberOf(EditValue);
    // A format text wins over everything below: with one in force, Precision, ScientificFormat and
    // the thousand separators play no part. Which of the two formats counts depends on the focus.
    if (!Focused && !Settings.DisplayFormat.empty()) return FormatFloat(Settings.DisplayFormat, Value);
    if (Focused && !Settings.EditFormat.empty()) return FormatFloat(Settings.EditFormat, Value);
    String Text = FloatToStrF(Value, Settings.ScientificFormat ? ffExponent : ffGeneral, Settings.Precision, 0);
    if (Settings.ScientificFormat) return TrimMantissa(Text);
    if (Settings.UseThousandSeparator) InsertThousandSeparators(Text);
    return Text;
}

// The way back from CalcEditValueToText. Blank text and text that does not parse both give Null,
// so nothing is raised while the user edits.
Variant CalcTextToEditValue(const String& Text, const TcxCalcEditTextSettings& Settings)
{
    String Digits = Text;
    // Same condition as when the text was made: scientific text returns before separators are
    // inserted, so there are none to take out.
    if (Settings.UseThousandSeparator && !Settings.ScientificFormat) RemoveThousandSeparators(Digits);
    if (Trim(Digits).empty()) return Null();
    double Value = 0;
    if (!TextToFloat(Digits, Value)) return Null();
    return Variant(Value);
}

// Tries the key on a copy of the text, replacing the selection, and accepts it if the outcome is a
// storable number. Typing 5 in 12 with the caret after the 1 tests 152. Positions count code
// points, not bytes.
bool CalcEditAcceptsChar(char32_t Key, const String& Text, int SelStart, int SelLength)
{
    if (!IsNumericChar(Key, 2)) return false;
    const std::u32string Chars = ToCodePoints(Text);
    // Start and length are forced into the text, since substr throws for a start past the end. For
    // three characters, a start of 5 becomes 3 and the length 0.
    const int Start = std::clamp(SelStart, 0, static_cast<int>(Chars.size()));
    const int Length = std::clamp(SelLength, 0, static_cast<int>(Chars.size()) - Start);
    const std::u32string Before = Chars.substr(0, Start), After = Chars.substr(Start + Length);
    // A minus alone is not a number yet, so it needs its own way in, open only when nothing else
    // would remain in the text.
    if (Key == U'-' && Before.empty() && After.empty()) return true;
    double Value = 0;
    return TextToStorableNumber(FromCodePoints(Before + Key + After), Value);
}

// ---- the drop-down calculator -------------------------------------------------------------------

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { IsPopup = true; }

TcxLookAndFeelPainterClass TcxPopupCalculator::GetCalcPainter() const
{
    if (!Edit) return TcxCustomCalculator::GetCalcPainter();
    return Edit->GetStyle()->GetLookAndFeel()->GetPainterForThemeClass(thcButton);
}

String TcxPopupCalculator::GetDisplayText() { return Edit ? Edit->GetText() : String(); }

// Nothing is written unless DoEditing lets the edit be changed. The text goes in through the inner
// edit, as typed text would, and the edit is then marked as modified.
void TcxPopupCalculator::SetDisplayText(const String& Text)
{
    if (!Edit || !Edit->DoEditing()) return;
    if (IcxCustomInnerEdit* Inner = Edit->GetInnerEdit()) Inner->SetEditValue(Variant(Text));
    Edit->SetModifiedAfterEnter(true);
}

// Called as the popup opens, before any button can change the text. RestoreAfterError relies on
// this snapshot.
void TcxPopupCalculator::RememberEditValue()
{
    if (!Edit) return;
    FSavedValue = Edit->GetEditValue();
    FSavedModifiedAfterEnter = Edit->GetModifiedAfterEnter();
    FSavedEditModified = Edit->GetEditModified();
}

// Recognises the error state by comparing the edit's text with the localized error text. Returns
// true if the saved value was put back.
bool TcxPopupCalculator::RestoreAfterError()
{
    if (!Edit || Edit->GetText() != GetLocalizedString("错误")) return false;
    Edit->InternalSetEditValue(FSavedValue, false);
    // The flags follow the value, so they end up as saved whatever setting the value did to them.
    Edit->SetEditModified(FSavedEditModified);
    Edit->SetModifiedAfterEnter(FSavedModifiedAfterEnter);
    return true;
}

void TcxPopupCalculator::KeyDown(WORD& Key, TShiftState Shift)
{
    // The calculator handles the key first, so its state is up to date before the popup is asked
    // to close.
    TcxCustomCalculator::KeyDown(Key, Shift);
    const bool AltOnly = Shift == TShiftState{ssAlt};
    switch (Key) {
    case VK_TAB:
        if (Edit) Edit->DoEditKeyDown(Key, Shift);
        break;
    case VK_RETURN:
        HidePopup(this, pcrAccept);
        break;
    case VK_ESCAPE:
        HidePopup(this, pcrCancel);
        break;
    case VK_UP:
    case VK_DOWN:
        if (AltOnly) HidePopup(this, pcrToggle);
        break;
    case VK_F4:
        // Alt+F4 is left alone, as it is the system's key for closing the window.
        if (!Shift.Contains(ssAlt)) HidePopup(this, pcrToggle);
        break;
    case VK_INSERT:
        // The shift state must match exactly, so Insert with both Ctrl and Shift neither pastes
        // nor copies.
        if (Shift == TShiftState{ssShift})
            PasteFromClipboard();
        else if (Shift == TShiftState{ssCtrl})
            CopyToClipboard();
        break;
    default:
        break;
    }
}

void TcxPopupCalculator::KeyPress(char32_t& Key)
{
    TcxCustomCalculator::KeyPress(Key);
    // The base call comes first, so the key has been dealt with before the popup closes and
    // accepts the text.
    if (Key == U'=' && QuickClose) HidePopup(this, pcrAccept);
}

// ---- the calc edit: settings -------------------------------------------------------------------------

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner)
{
    BeepOnError = true;
    // Stored against the default these settings start with.
    static const bool published =
        (PublishField<TcxCustomCalcEditProperties>("BeepOnError", &TcxCustomCalcEditProperties::BeepOnError, true),
         true);
    (void)published;
    RecreateAssignedValues();
    SetPopupSizeable(false);
    ImmediateDropDown = false;
}

void TcxCalcEditPropertiesValues::Assign(TPersistent* Source)
{
    BeginUpdate();
    // The guard pairs EndUpdate with BeginUpdate even if the inherited Assign throws.
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxTextEditPropertiesValues::Assign(Source);
    if (auto* Other = dynamic_cast<TcxCalcEditPropertiesValues*>(Source)) SetPrecision(Other->FPrecision);
}

void TcxCalcEditPropertiesValues::RestoreDefaults()
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxTextEditPropertiesValues::RestoreDefaults();
    SetPrecision(false);
}

TcxCalcEditProperties::TcxCalcEditProperties(TPersistent* AOwner) : TcxCustomCalcEditProperties(AOwner)
{
    // The initializer of a local static runs once, so the properties are published when the first
    // object is built and not again.
    static const bool published = [] {
        using C = TcxCalcEditProperties;
        PublishTextSettings<C>({"ButtonGlyph", "DisplayFormat", "ImeMode", "ImeName"});
        using V = TcxCalcEditPropertiesValues;
        PublishBool<V>("Precision", &V::GetPrecision, &V::SetPrecision, false);
        // Stored whenever it was set, 15 included: the bound field's
        // precision would stand in for it otherwise.
        PublishOrd<C>("Precision", &C::GetPrecision, &C::SetPrecision).Stored = [](TObject& O) {
            return static_cast<C&>(O).IsPrecisionAssigned();
        };
        PublishBool<C>("QuickClose", &C::GetQuickClose, &C::SetQuickClose, false);
        PublishBool<C>("ScientificFormat", &C::GetScientificFormat, &C::SetScientificFormat, false);
        PublishBool<C>("UseThousandSeparator", &C::GetUseThousandSeparator, &C::SetUseThousandSeparator, false);
        UnpublishSettings<C>({"ClearKey", "ClickKey", "Transparent", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

void TcxCustomCalcEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomPopupEditProperties::Assign(Source);
    if (!Other) return;
    // The fields are copied directly instead of through their setters, which would call Changed
    // for each one. A single Changed at the end covers them.
    BeepOnError = Other->BeepOnError;
    // The flag is cleared first, so a source without its own precision leaves this object without
    // one too, and GetPrecision goes on asking the data provider.
    CalcValues()->SetPrecision(false);
    if (Other->IsPrecisionAssigned()) SetPrecision(Other->GetPrecision());
    FQuickClose = Other->FQuickClose;
    FScientificFormat = Other->FScientificFormat;
    FUseThousandSeparator = Other->FUseThousandSeparator;
    Changed();
}

int TcxCustomCalcEditProperties::GetPrecision()
{
    int Value = 15;
    if (IsPrecisionAssigned())
        Value = FPrecision;
    else if (IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider())
        Value = P->DefaultPrecision();
    // A double carries about 15 reliable decimal digits, so more are never reported. An assigned
    // 20 reads back as 15, though the field keeps 20.
    return std::min(Value, 15);
}

void TcxCustomCalcEditProperties::SetPrecision(int Value)
{
    // An equal number is ignored only if precision is already assigned. Otherwise the call must go
    // on, because it turns an inherited precision into an explicit one.
    if (IsPrecisionAssigned() && FPrecision == Value) return;
    FPrecision = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    CalcValues()->SetPrecision(true);
    Changed();
}

void TcxCustomCalcEditProperties::SetQuickClose(bool Value)
{
    if (FQuickClose == Value) return;
    FQuickClose = Value;
    Changed();
}

void TcxCustomCalcEditProperties::SetScientificFormat(bool Value)
{
    if (FScientificFormat == Value) return;
    FScientificFormat = Value;
    Changed();
}

void TcxCustomCalcEditProperties::SetUseThousandSeparator(bool Value)
{
    if (FUseThousandSeparator == Value) return;
    FUseThousandSeparator = Value;
    Changed();
}

TcxCalcEditTextSettings TcxCustomCalcEditProperties::GetTextSettings()
{
    TcxCalcEditTextSettings S;
    S.ScientificFormat = FScientificFormat;
    S.UseThousandSeparator = FUseThousandSeparator;
    S.Precision = GetPrecision();
    // Only formats that were explicitly assigned are passed on. An empty string tells
    // CalcEditValueToText to fall back on the precision and the other options.
    S.DisplayFormat = GetTextAssignedValues()->GetDisplayFormat() ? GetDisplayFormat() : String();
    S.EditFormat = GetTextAssignedValues()->GetEditFormat() ? GetEditFormat() : String();
    return S;
}

TcxCustomEditClass TcxCustomCalcEditProperties::GetEditClass() const { return &NewEditOf<TcxCalcEdit>; }

// Follows the same rules as NumberOf, plus null and empty text, so a value accepted here can be
// shown without a conversion error.
bool TcxCustomCalcEditProperties::IsEditValueValid(Variant& EditValue, bool)
{
    if (VarIsNullOrEmpty(EditValue)) return true;
    if (VarIsStr(EditValue)) {
        double Value = 0;
        return VarToStr(EditValue).empty() || TextToFloat(VarToStr(EditValue), Value);
    }
    return VarIsNumber(EditValue) && VarType(EditValue) != varBoolean;
}

void TcxCustomCalcEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                          bool EditFocused)
{
    DisplayValue = Variant(CalcEditValueToText(EditValue, EditFocused, GetTextSettings()));
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                       IcxEditValidation* Edit)
{
    // Clears whatever the caller passed in, so the inherited validation starts without an error.
    Error = false;
    TcxCustomPopupEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

bool TcxCustomCalcEditProperties::CanUseDataDisplayText(int Flag)
{
    IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
    // The data's own display text is used only if this edit has no display format assigned and the
    // provider defines one.
    return !Flag && !GetTextAssignedValues()->GetDisplayFormat() && P && P->IsDisplayFormatDefined(true);
}

// ---- the calc edit: the control ----------------------------------------------------------------------

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomPopupEdit(AOwner, Classes)
{
    FCalculator = new TcxPopupCalculator(this);
    FCalculator->Edit = this;
    FCalculator->SetFitFontToButtons(false);
    // Close requests from the calculator arrive here with the reason as a plain int, which is
    // turned back into the enum for PostCloseUp.
    FCalculator->OnHidePopup = [this](TObject* Sender, int Reason) {
        PostCloseUp(Sender, static_cast<PopupCloseReason>(Reason));
    };
    // Updates are locked so that hooking up the calculator is not handled as a settings change
    // while the edit is still being built.
    GetProperties()->LockUpdate(true);
    static_cast<TcxCustomCalcEditProperties*>(GetProperties())->SetPopupControl(FCalculator);
    GetProperties()->LockUpdate(false);
    SetValue(0);
}

namespace {

// A calculator always holds a number, zero when nothing was worked out.
void PublishCalcEditValues()
{
    using C = TcxCalcEdit;
    PublishEditValues<C>({pevBeepOnEnter});
    PublishEditValueOf<C>(pevEditValue).AtDefault = [](TObject& O) {
        const Variant V = static_cast<C&>(O).GetEditValue();
        return VarIsNullOrEmpty(V) || (VarIsNumeric(V) && V.AsDouble() == 0);
    };
    AppliedWhenLoaded(PublishFloat<C>("Value", &C::GetValue, &C::SetValue, 0));
    UnpublishWindowExtras<C>();
}

}  // namespace

TcxCalcEdit::TcxCalcEdit(TComponent* AOwner)
    : TcxCustomCalcEdit(AOwner, DropDownEditClasses(ClassOf<TcxCalcEditProperties>()))
{
    static const bool published = (PublishCalcEditValues(), true);
    (void)published;
}

TcxCustomCalcEdit::~TcxCustomCalcEdit()
{
    // The calculator goes before the editor whose text it shows.
    delete FCalculator;
    FCalculator = nullptr;
}

// Unlike NumberOf, this does not raise for bad text: null, empty and unparsable strings all read
// as 0.
double TcxCustomCalcEdit::GetValue()
{
    const Variant V = GetEditValue();
    if (VarIsNullOrEmpty(V) || (VarIsStr(V) && VarToStr(V).empty())) return 0;
    if (VarIsStr(V)) {
        double Value = 0;
        return TextToFloat(VarToStr(V), Value) ? Value : 0;
    }
    return V.AsDouble();
}

void TcxCustomCalcEdit::SetValue(double Value) { InternalSetEditValue(Variant(Value), false); }

bool TcxCustomCalcEdit::AcceptsChar(char32_t Key)
{
    return CalcEditAcceptsChar(Key, GetDisplayText(), GetSelStart(), GetSelLength());
}

void TcxCustomCalcEdit::KeyPress(char32_t& Key)
{
    // Either key types the locale's separator, and this must precede the check, which parses by
    // locale. With a comma as separator, a typed point becomes a comma. The cast through unsigned
    // char keeps a character above 127 from turning negative.
    if (Key == U'.' || Key == U',')
        Key = static_cast<char32_t>(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
    // Codes below 32, such as Backspace, are not text and skip the check. A refused key is set to
    // 0 and does not reach the inherited handler.
    if (Key >= 32 && !AcceptsChar(Key)) {
        if (ActiveCalcProperties()->BeepOnError) MessageBeep(0);
        Key = 0;
        return;
    }
    TcxCustomPopupEdit::KeyPress(Key);
}

void TcxCustomCalcEdit::PasteFromClipboard()
{
    if (!DoEditing()) return;
    // The calculator does the pasting and writes the number back through SetDisplayText, so its
    // entry state stays in step with the text.
    FCalculator->PasteFromClipboard();
}

void TcxCustomCalcEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool)
{
    EditValue = CalcTextToEditValue(VarToStr(DisplayValue), ActiveCalcProperties()->GetTextSettings());
}

void TcxCustomCalcEdit::ResynchronizeDisplay() { GetDataBinding()->UpdateDisplayValue(); }

bool TcxCustomCalcEdit::CanDropDown()
{
    return !ActiveCalcProperties()->GetReadOnly() && GetDataBinding()->IsDataAvailable();
}

void TcxCustomCalcEdit::DoInitPopup()
{
    TcxCustomPopupEdit::DoInitPopup();
    // Set again at each opening, so that it is this edit's calculator that drops down whatever the
    // active properties held before.
    ActiveCalcProperties()->SetPopupControl(FCalculator);
    FCalculator->RememberEditValue();
}

void TcxCustomCalcEdit::SetupPopupWindow()
{
    TcxCustomPopupEdit::SetupPopupWindow();
    FCalculator->HandleNeeded();
    // The font has to be in place before SetBounds, which lays out the buttons to suit it.
    FCalculator->GetFont()->Assign(GetActiveStyle()->GetVisibleFont());
    // A new size lays the buttons out for the font (and forgets the memory).
    FCalculator->SetBounds(0, 0, 0, 0);
}

void TcxCustomCalcEdit::PopupWindowShowed(TObject* Sender)
{
    TcxCustomPopupEdit::PopupWindowShowed(Sender);
    FCalculator->ResetKeyButton();
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender)
{
    // Must come before the selection is set, since restoring replaces the text that the selection
    // or caret position refers to.
    FCalculator->RestoreAfterError();
    if (ActiveCalcProperties()->GetAutoSelect())
        SelectAll();
    else
        SetSelStart(static_cast<int>(ToCodePoints(GetText()).size()));
    TcxCustomPopupEdit::PopupWindowClosed(Sender);
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender)
{
    TcxCustomCalcEditProperties* P = ActiveCalcProperties();
    // Locale changes are skipped only when a sender is given; a call with a null Sender always
    // refreshes.
    if (Sender && P->IsLocaleFormatsChanging()) return;
    TcxCustomPopupEdit::PropertiesChanged(Sender);
    // The calculator may not exist yet, or the edit may be going away, so its settings are pushed
    // only when both ends are there.
    if (IsDestroying() || !GetInnerEdit() || !FCalculator) return;
    FCalculator->BeepOnError = P->BeepOnError;
    FCalculator->Precision = static_cast<uint8_t>(P->GetPrecision());
    FCalculator->QuickClose = P->GetQuickClose();
    // Without the lock, setting the popup control from inside the change handler could set off
    // another change.
    P->LockUpdate(true);
    P->SetPopupControl(FCalculator);
    P->LockUpdate(false);
}

void TcxCustomCalcEdit::DoEnter()
{
    SynchronizeDisplayValue();
    TcxCustomPopupEdit::DoEnter();
}

void TcxCustomCalcEdit::DoExit()
{
    TcxCustomPopupEdit::DoExit();
    // Runs after the inherited exit, so the text is rebuilt for an edit without focus and changes
    // from EditFormat to DisplayFormat where those are assigned.
    GetDataBinding()->UpdateDisplayValue();
}
