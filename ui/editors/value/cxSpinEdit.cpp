// The spin edit: stepping the value by its buttons and keys inside the
// bounds (refused, clamped or wrapped once), the value type's arithmetic
// without overflow, typed characters and text checked as numbers, and the
// held button repeating on the clock.

#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include <cmath>
#include <limits>

#include "platform/controls/ControlProperties.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariantProperty.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxMessageWindow.h"

namespace {

// Stands in for a float bound that is not set and limits the floats ParseSpinValue accepts. It
// lies a little below the largest double, so both signs of it stay finite.
constexpr double cxMaxFloat = 1.7E308;
constexpr int64_t cxMaxInt = std::numeric_limits<int64_t>::max();
constexpr int64_t cxMinInt = std::numeric_limits<int64_t>::min();

bool IsUpButton(int Button) { return Button == cxSpinUpButton || Button == cxSpinFastUpButton; }

// Integer arithmetic wide enough that no step between 64-bit values
// overflows; results beyond the type end at its extreme.
using Wide = __int128;

// Brings a 128-bit result back into 64 bits. Together with the double overload below it lets
// StepInRange make one call that fits either of its working types.
int64_t Saturate(Wide X)
{
    if (X > cxMaxInt) return cxMaxInt;
    if (X < cxMinInt) return cxMinInt;
    return static_cast<int64_t>(X);
}

double Saturate(double X) { return std::fmax(-cxMaxFloat, std::fmin(cxMaxFloat, X)); }

// One step of Inc from V inside [Min, Max]; false when the mode refuses it.
template <typename T, typename W>
bool StepInRange(T& V, T Inc, T Min, T Max, TcxSpinOverflowMode Mode)
{
    // The room to each bound, at most what the type holds.
    const W Down = static_cast<W>(Min) - static_cast<W>(V);
    // V must already lie inside the bounds, so Down is zero or negative and Up zero or positive.
    // With V = 8 in 0..10, Down is -8 and Up is 2, and a step of 5 does not fit.
    const W Up = static_cast<W>(Max) - static_cast<W>(V);
    const W I = static_cast<W>(Inc);
    // The step is compared with the room left instead of adding first and checking the sum
    // afterwards. V is changed only once the step is known to fit.
    if (Down <= I && I <= Up) {
        V = static_cast<T>(static_cast<W>(V) + I);
        return true;
    }
    // Wrapping counts the move from one bound to the other as one unit. In 0..10, 9 stepped by 3
    // gives 0 + 3 - 1 - 1 = 1 (10, 0, 1), and 1 stepped by -3 gives 10 - 3 + 1 + 1 = 9 (0, 10, 9).
    switch (Mode) {
    case somRefuse: return false;
    case somClamp: V = I < Down ? Min : Max; return true;
    default:
        // A single wrap: the step goes on from the other bound once.
        V = Saturate(I < Down ? static_cast<W>(Max) + I + 1 - Down : static_cast<W>(Min) + I - 1 - Up);
        return true;
    }
}

// The spin value a stream holds. A whole number is written as its text,
// the variant encoding having no 64-bit integer, and reads back as the
// number it spells; any other text, and a value of no number kind (a
// Boolean counts as one to the variants, True as -1), is no value a spin
// edit holds.
Variant StreamedSpinValue(const String& Bytes)
{
    const Variant V = PropertyValueToVariant(Bytes);
    if (VarIsNumber(V) && VarType(V) != varBoolean) return V;
    int64_t Whole = 0;
    if (VarIsStr(V) && TryStrToInt64(VarToStr(V), Whole)) return Variant(static_cast<long long>(Whole));
    // No return follows, so this call has to leave the function by raising.
    cxDataRaiseReadError();
}

// The spin value: of the kind the value type gives, stored unless it is 0.
bool PublishSpinValue()
{
    using S = TcxSpinEdit;
    // GetValue is overloaded, one form returning the variant and one filling a reference. The
    // casts name the exact signature to publish.
    TPropInfo& info = PublishVariant<S>("Value", static_cast<Variant (S::*)()>(&S::GetValue),
                                        static_cast<void (S::*)(const Variant&)>(&S::SetValue), Variant(0));
    // The comparison is made as a double because the value may be an integer 0 or a float 0.0, and
    // both count as the default.
    info.AtDefault = [](TObject& O) {
        const Variant V = static_cast<S&>(O).GetValue();
        return VarIsNumeric(V) && V.AsDouble() == 0;
    };
    info.SetValue = [](TObject& O, const String& Bytes) { static_cast<S&>(O).SetValue(StreamedSpinValue(Bytes)); };
    // Runs the same conversion as the setter but drops the result. It is called for the error it
    // raises on bytes the edit cannot hold, before any editor is touched.
    info.CheckValue = [](const String& Bytes) { StreamedSpinValue(Bytes); };
    AppliedWhenLoaded(info);
    return true;
}
}  // namespace

// ---- the buttons' settings --------------------------------------------------------------------

void TcxSpinEditButtons::Assign(TPersistent* Source)
{
    // A source of another class goes to the base Assign and none of these settings change.
    auto* Other = dynamic_cast<TcxSpinEditButtons*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    // Each setter below reports a change of its own. The update bracket holds them together, and
    // the guard closes it even if a setter throws.
    FOwner->BeginUpdate();
    auto End = guard::on_exit([this] { FOwner->EndUpdate(); });
    SetPosition(Other->FPosition);
    SetShowFastButtons(Other->FShowFastButtons);
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value)
{
    if (FPosition == Value) return;
    FPosition = Value;
    FOwner->Changed();
}

// The owner's Changed does the real work here: it adds the two fast buttons or deletes them to
// match this flag.
void TcxSpinEditButtons::SetShowFastButtons(bool Value)
{
    if (FShowFastButtons == Value) return;
    FShowFastButtons = Value;
    FOwner->Changed();
}

// ---- the settings -----------------------------------------------------------------------------

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this))
{
    RecreateAssignedValues();
    // These two are the plain down and up buttons. The fast pair is added behind them by Changed,
    // so the plain ones keep their indexes.
    for (int i = 0; i < 2; ++i) static_cast<TcxEditButton*>(GetButtons()->Add())->SetKind(bkGlyph);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

// SetValueType on this class takes a bool: it records whether a value type was assigned, not which
// one. The type itself is kept in the settings' FValueType.
void TcxSpinEditPropertiesValues::Assign(TPersistent* Source)
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxTextEditPropertiesValues::Assign(Source);
    if (auto* Other = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) SetValueType(Other->FValueType);
}

void TcxSpinEditPropertiesValues::RestoreDefaults()
{
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxTextEditPropertiesValues::RestoreDefaults();
    // With the flag cleared, GetValueType stops using FValueType and asks the default values
    // provider again.
    SetValueType(false);
}

TcxSpinEditProperties::TcxSpinEditProperties(TPersistent* AOwner) : TcxCustomSpinEditProperties(AOwner)
{
    // The static initializer runs once, when the first settings object of this class is built.
    // Later constructions find the properties already published.
    static const bool published = [] {
        using S = TcxSpinEditProperties;
        using B = TcxSpinEditButtons;
        static const TEnumNames positions = {"sbpHorzLeftRight", "sbpHorzRight", "sbpVert"};
        PublishEnum<B>("Position", &B::GetPosition, &B::SetPosition, sbpVert, positions);
        PublishBool<B>("ShowFastButtons", &B::GetShowFastButtons, &B::SetShowFastButtons, false);
        PublishField<S>("CanEdit", &S::CanEdit, true);
        PublishTextSettings<S>({"DisplayFormat", "EditFormat", "EchoMode"});
        PublishField<S>("ExceptionOnInvalidInput", &S::ExceptionOnInvalidInput, false);
        PublishTextSettings<S>({"HideSelection", "ImeMode", "ImeName"});
        PublishField<S>("Increment", &S::Increment, 1.0);
        PublishField<S>("LargeIncrement", &S::LargeIncrement, 10.0);
        PublishTextSettings<S>({"MaxValue", "MinValue", "PasswordChar"});
        PublishObject<S>("SpinButtons", &S::GetSpinButtons);
        PublishField<S>("UseCtrlIncrement", &S::UseCtrlIncrement, false);
        PublishTextSettings<S>({"UseDisplayFormatWhenEditing"});
        // Stored whenever it was set: the bound field's kind of number
        // would stand in for it otherwise.
        static const TEnumNames valueTypes = {"vtInt", "vtFloat"};
        TPropInfo& valueType = PublishEnum<S>("ValueType", &S::GetValueType, &S::SetValueType, vtFloat, valueTypes);
        valueType.HasDefault = false;
        valueType.Stored = [](TObject& O) { return static_cast<S&>(O).IsValueTypeAssigned(); };
        // On the values of the settings that publish the value type: a time
        // edit's values are a spin edit's, and its type is its own.
        using V = TcxSpinEditPropertiesValues;
        TPropInfo& flag = PublishBool<V>("ValueType", &V::GetValueType, &V::SetValueType, false);
        flag.Owner = nullptr;
        flag.IsInstance = [](const TObject& O) {
            auto* values = dynamic_cast<const V*>(&O);
            return values && dynamic_cast<const S*>(values->GetProperties());
        };
        UnpublishSettings<S>({"ClearKey", "ClickKey", "Transparent", "UseMouseWheel"});
        return true;
    }();
    (void)published;
}

void TcxCustomSpinEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
    if (!Other) {
        TcxCustomMaskEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    TcxCustomMaskEditProperties::Assign(Source);
    FSpinButtons->Assign(Other->FSpinButtons.get());
    CanEdit = Other->CanEdit;
    Increment = Other->Increment;
    LargeIncrement = Other->LargeIncrement;
    ExceptionOnInvalidInput = Other->ExceptionOnInvalidInput;
    UseCtrlIncrement = Other->UseCtrlIncrement;
    SetCircular(Other->FCircular);
    // The type is copied straight into the field because the setter would also mark it as
    // assigned. The next line copies the flag as it is, so settings that follow their provider's
    // type go on doing so after the copy.
    FValueType = Other->FValueType;
    SpinValues()->SetValueType(Other->IsValueTypeAssigned());
    OnGetValue = Other->OnGetValue;
}

TcxCustomEditClass TcxCustomSpinEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxSpinEdit>;
}

TcxCustomEditViewData* TcxCustomSpinEditProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                  bool Flag)
{
    auto* ViewData = new TcxSpinEditViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

TClass TcxCustomSpinEditProperties::GetViewInfoClass() const { return ClassOf<TcxSpinEditViewInfo>(); }

void TcxCustomSpinEditProperties::Changed()
{
    // Adding or deleting buttons can lead back into Changed. The flag lets such a nested call skip
    // the button work and go straight to the inherited notification.
    if (!FChanging) {
        FChanging = true;
        auto Done = guard::on_exit([this] { FChanging = false; });
        // The fast buttons come and go with their setting.
        TcxEditButtons* Buttons = GetButtons();
        const bool Fast = FSpinButtons && FSpinButtons->GetShowFastButtons();
        BeginUpdate();
        {
            auto End = guard::on_exit([this] { EndUpdate(false); });
            // Only the exact counts 2 and 4 are acted on. A collection with any other number of
            // buttons is left as it is.
            if (Fast && Buttons->GetCount() == 2) {
                for (int i = 0; i < 2; ++i) static_cast<TcxEditButton*>(Buttons->Add())->SetKind(bkGlyph);
            } else if (!Fast && Buttons->GetCount() == 4) {
                // The higher index goes first: deleting 2 first would move the last button down to
                // 2, and the second call would miss it.
                Buttons->Delete(3);
                Buttons->Delete(2);
            }
        }
    }
    TcxCustomMaskEditProperties::Changed();
}

// An assigned type wins. Otherwise the provider decides, and without a provider the type is float.
TcxSpinEditValueType TcxCustomSpinEditProperties::GetValueType()
{
    if (IsValueTypeAssigned()) return FValueType;
    IcxEditDefaultValuesProvider* Provider = GetDefaultValuesProvider();
    return !Provider || Provider->DefaultIsFloatValue() ? vtFloat : vtInt;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value)
{
    // Setting the type that FValueType already holds still counts as a change while none is
    // assigned, because it fixes the type against the provider's choice.
    if (IsValueTypeAssigned() && FValueType == Value) return;
    FValueType = Value;
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    SpinValues()->SetValueType(true);
    Changed();
}

void TcxCustomSpinEditProperties::SetCircular(bool Value)
{
    if (FCircular == Value) return;
    FCircular = Value;
    Changed();
}

// Circular stepping takes precedence over clamping. A step that does not fit is refused when
// neither is set.
TcxSpinOverflowMode TcxCustomSpinEditProperties::GetSpinOverflowMode()
{
    if (FCircular) return somWrap;
    return ClampsToBounds() ? somClamp : somRefuse;
}

Variant TcxCustomSpinEditProperties::ToValueType(const Variant& V)
{
    if (GetValueType() == vtFloat) return Variant(V.AsDouble());
    // A 64-bit integer is returned untouched, since a trip through double keeps only 53 bits:
    // 9007199254740993 would come back as 9007199254740992.
    if (VarType(V) == varInt64) return V;
    return Variant(static_cast<long long>(Round(Saturate(V.AsDouble()))));
}

// Null and text pass through unchanged, so TextToValue can use this on a result that may be Null.
Variant TcxCustomSpinEditProperties::ConvertNumberToValueType(const Variant& V)
{
    return VarIsNumber(V) ? ToValueType(V) : V;
}

void TcxCustomSpinEditProperties::GetSpinMaxValue(Variant& V)
{
    // Index 1 asks about the upper bound and index 0 about the lower one. A bound that is not
    // defined becomes the extreme of the value type, so the stepping code can rely on having two
    // bounds.
    if (IsValueBoundDefined(1))
        V = GetValueType() == vtFloat ? Variant(GetMaxValue())
                                      : Variant(static_cast<long long>(Round(Saturate(GetMaxValue()))));
    else
        V = GetValueType() == vtFloat ? Variant(cxMaxFloat) : Variant(static_cast<long long>(cxMaxInt));
    V = ToValueType(V);
}

void TcxCustomSpinEditProperties::GetSpinMinValue(Variant& V)
{
    if (IsValueBoundDefined(0))
        V = GetValueType() == vtFloat ? Variant(GetMinValue())
                                      : Variant(static_cast<long long>(Round(Saturate(GetMinValue()))));
    else
        V = GetValueType() == vtFloat ? Variant(-cxMaxFloat) : Variant(static_cast<long long>(cxMinInt));
    V = ToValueType(V);
}

// An empty value becomes a plain 0 of the value type. No bound is applied here, unlike in
// ClampedZero.
void TcxCustomSpinEditProperties::PrepareValue(const Variant& V, Variant& Result)
{
    Result = VarIsNullOrEmpty(V) ? ToValueType(Variant(0)) : ToValueType(V);
}

// Limits a number to the bounds that are defined and passes anything else through. A bound that
// takes effect is returned as the settings hold it, so callers convert the result with ToValueType
// before they use it as a value.
void TcxCustomSpinEditProperties::ClampValue(const Variant& V, Variant& Result)
{
    Result = V;
    if (!VarIsNumber(V)) return;
    if (IsValueBoundDefined(0) && V.AsDouble() < GetMinValue())
        Result = Variant(GetMinValue());
    else if (IsValueBoundDefined(1) && V.AsDouble() > GetMaxValue())
        Result = Variant(GetMaxValue());
}

// The value used where none can be read: the number nearest to 0 that the bounds allow. Bounds of
// 5..10 give 5, an upper bound of -3 gives -3, and 0 inside the bounds stays 0.
Variant TcxCustomSpinEditProperties::ClampedZero()
{
    Variant Result;
    ClampValue(Variant(0), Result);
    return ToValueType(Result);
}

// Reads text strictly as the current value type. On failure it returns false and leaves V as Null,
// so a caller that wants to keep an older value must put it back itself.
bool TcxCustomSpinEditProperties::ParseSpinValue(const String& Text, Variant& V)
{
    V = Null();
    if (GetValueType() == vtFloat) {
        double X = 0;
        // The range test is written as a negated "inside" test so that a NaN, which fails every
        // comparison, is refused along with numbers that are too large.
        if (!TextToFloat(Text, X) || !(X >= -cxMaxFloat && X <= cxMaxFloat)) return false;
        V = Variant(X);
        return true;
    }
    int64_t X = 0;
    if (!TryStrToInt64(Text, X)) return false;
    V = Variant(static_cast<long long>(X));
    return true;
}

// Picks the arithmetic for the value type: doubles step in double, 64-bit integers in 128-bit
// width. V must lie between Min and Max on entry and is written only when the step is accepted.
bool TcxCustomSpinEditProperties::AddIncrementInRange(Variant& V, const Variant& Inc, const Variant& Min,
                                                      const Variant& Max, TcxSpinOverflowMode Mode)
{
    if (GetValueType() == vtFloat) {
        double X = V.AsDouble();
        if (!StepInRange<double, double>(X, Inc.AsDouble(), Min.AsDouble(), Max.AsDouble(), Mode)) return false;
        V = Variant(X);
        return true;
    }
    int64_t X = V.AsInt64();
    if (!StepInRange<int64_t, Wide>(X, Inc.AsInt64(), Min.AsInt64(), Max.AsInt64(), Mode)) return false;
    V = Variant(static_cast<long long>(X));
    return true;
}

// Works out the value after one press of a button without touching the editor. Inc already carries
// its sign, negative for the down buttons. On false, Result is left alone.
bool TcxCustomSpinEditProperties::ComputeSpinValue(const Variant& Value, int Button, double Inc, Variant& Result)
{
    const TcxSpinOverflowMode Mode = GetSpinOverflowMode();
    Variant Min, Max;
    GetSpinMinValue(Min);
    GetSpinMaxValue(Max);
    Variant V = ToValueType(Value);
    const bool Up = IsUpButton(Button);
    // A value outside the bounds is not stepped but brought to a bound. With 0..10 and a value of
    // -5, up gives 0, down gives 10 when wrapping, and otherwise down is refused, even in clamp
    // mode.
    if (CompareVariants(V, Min) < 0) {
        if (Up) Result = Min;
        else if (Mode == somWrap) Result = Max;
        else return false;
    } else if (CompareVariants(V, Max) > 0) {
        if (!Up) Result = Max;
        else if (Mode == somWrap) Result = Min;
        else return false;
    } else {
        // For integers the increment is rounded to a whole step, so that it can be added in the
        // value type.
        const Variant Step = GetValueType() == vtFloat ? Variant(Inc)
                                                       : Variant(static_cast<long long>(Round(Saturate(Inc))));
        if (!AddIncrementInRange(V, Step, Min, Max, Mode)) return false;
        Result = V;
    }
    Result = ToValueType(Result);
    return true;
}

// Accepts a value and rewrites it in the value type. Empty values and dates pass unchanged, text
// must parse as a number, and a refused value is left as it was. The bounds play no part here.
bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& EditValue, bool)
{
    if (VarIsNullOrEmpty(EditValue) || VarIsDate(EditValue)) return true;
    if (!VarIsStr(EditValue) && !VarIsNumber(EditValue)) return false;
    // Converting a variant can throw, and a value that cannot be converted counts as invalid
    // instead of passing the exception on.
    try {
        Variant Parsed = EditValue;
        if (VarIsStr(EditValue) && !ParseSpinValue(VarToStr(EditValue), Parsed)) return false;
        PrepareValue(Parsed, EditValue);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TcxCustomSpinEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool EditFocused)
{
    if (!TcxCustomMaskEditProperties::IsDisplayValueValid(DisplayValue, EditFocused)) return false;
    if (!ParsesDisplayValue()) return true;
    const String Text = Trim(VarToStr(DisplayValue));
    if (Text.empty()) return true;
    Variant V;
    if (!ParseSpinValue(Text, V)) return false;
    Variant Clamped;
    ClampValue(V, Clamped);
    // The text is replaced only when a bound changed the number. With a maximum of 10, "15"
    // becomes "10", while "07" keeps the user's own spelling.
    if (CompareVariants(Clamped, V) != 0) DisplayValue = Variant(VarToStr(ToValueType(Clamped)));
    return true;
}

void TcxCustomSpinEditProperties::GetDefaultDisplayValue(Variant& DisplayValue)
{
    DisplayValue = Variant(VarToStr(ClampedZero()));
}

bool TcxCustomSpinEditProperties::CanUseDataDisplayText(int)
{
    return !GetTextAssignedValues()->GetDisplayFormat() && TcxCustomMaskEditProperties::GetDisplayFormat().empty();
}

void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                       IcxEditValidation* Edit)
{
    auto* SpinEdit = dynamic_cast<TcxCustomSpinEdit*>(Edit);
    Variant Value;
    // The text is parsed only when the user changed it. Otherwise the stored value is checked,
    // because the shown text may be formatted or rounded and need not read back as the same
    // number.
    if (SpinEdit && SpinEdit->IsTextChangedByUser()) {
        Error = !SpinEdit->TextToValue(VarToStr(DisplayValue), false, ErrorText, Value);
    } else if (SpinEdit) {
        Value = SpinEdit->GetStoredSpinValue();
    } else {
        // Without a spin editor there is just the text to go by. Empty text is no error here and
        // becomes the clamped zero below.
        Error = !ParseSpinValue(Trim(VarToStr(DisplayValue)), Value) && !Trim(VarToStr(DisplayValue)).empty();
    }
    if (!Error) {
        if (VarIsNullOrEmpty(Value)) Value = ClampedZero();
        DisplayValue = Variant(VarToStr(Value));
        Variant Min, Max;
        GetSpinMinValue(Min);
        GetSpinMaxValue(Max);
        // This check comes after the text was read, so a well-formed number outside the bounds
        // also ends as an error, with a message of its own.
        if (CompareVariants(ToValueType(Value), Min) < 0 || CompareVariants(ToValueType(Value), Max) > 0) {
            Error = true;
            ErrorText = GetLocalizedString("值超出范围");
        }
    }
    bool Changed = false;
    // Runs last, so it receives the text, the message and the error state as settled above.
    DoValidate(DisplayValue, ErrorText, Error, Edit, Changed);
}

// ---- the editor -------------------------------------------------------------------------------

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner)
    : TcxCustomSpinEdit(AOwner, SpinEditClasses(ClassOf<TcxCustomSpinEditProperties>()))
{
}

TcxEditClasses TcxCustomSpinEdit::SpinEditClasses(TClass PropertiesClass)
{
    TcxEditClasses classes = MaskEditClasses(PropertiesClass);
    classes.ViewInfo = ClassOf<TcxSpinEditViewInfo>();
    return classes;
}

TcxCustomEditViewData* TcxCustomSpinEdit::CreateViewData()
{
    TcxCustomEditViewData* ViewData = TcxCustomMaskEdit::CreateViewData();
    // Hands the key-held button to the view data as its index plus one, with 0 for none.
    if (auto* Spin = dynamic_cast<TcxSpinEditViewData*>(ViewData)) Spin->SpinState = FSpinState;
    return ViewData;
}

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomMaskEdit(AOwner, Classes)
{
    InitializeSpinEdit();
}

TcxSpinEdit::TcxSpinEdit(TComponent* AOwner)
    : TcxCustomSpinEdit(AOwner, SpinEditClasses(ClassOf<TcxSpinEditProperties>()))
{
    static const bool published = (PublishEditValues<TcxSpinEdit>({pevBeepOnEnter, pevImeMode, pevImeName}),
                                   PublishSpinValue(), UnpublishWindowExtras<TcxSpinEdit>(), true);
    (void)published;
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

void TcxCustomSpinEdit::InitializeSpinEdit()
{
    FSpinState = 0;
    // The stored value and the edit value start out equal, at 0 and not Null.
    FStoredValue = Variant(0);
    ChangeEditValue(Variant(0));
}

// Returns a signed step. The buttons from cxSpinFastDownButton on use LargeIncrement. For an
// integer type an Increment of 2.2 becomes 2 for the up button and -2 for the down button.
double TcxCustomSpinEdit::GetIncrement(int Button)
{
    TcxCustomSpinEditProperties* P = ActiveProperties();
    double Inc = Button >= cxSpinFastDownButton ? P->LargeIncrement : P->Increment;
    if (P->GetValueType() == vtInt) Inc = static_cast<double>(Round(Inc));
    return IsUpButton(Button) ? Inc : -Inc;
}

void TcxCustomSpinEdit::GetValue(Variant& V)
{
    TcxCustomSpinEditProperties* P = ActiveProperties();
    // While focused, the value comes from the typed text if the user changed it and otherwise from
    // FStoredValue. Without focus it comes from the edit value. What is no number becomes 0 in the
    // first case and the clamped zero in the second.
    if (Focused()) {
        if (FTextChangedByUser) {
            try {
                DisplayValueToEditValue(Variant(GetDisplayText()), V, true);
            } catch (const Exception&) {
                V = FStoredValue;
            }
        } else {
            V = FStoredValue;
        }
        if (!VarIsNumber(V)) V = Variant(0);
    } else {
        V = GetEditValue();
        if (VarIsStr(V)) {
            Variant Parsed;
            V = P->ParseSpinValue(Trim(VarToStr(V)), Parsed) ? Parsed : P->ClampedZero();
        } else if (!VarIsNumber(V)) {
            V = P->ClampedZero();
        }
    }
    V = P->ToValueType(V);
}

void TcxCustomSpinEdit::ValueToDisplayText(const Variant& V, String& Text)
{
    Variant Display;
    ActiveProperties()->EditValueToDisplayValue(V, Display, IsFocusedForDisplay());
    Text = VarToStr(Display);
}

void TcxCustomSpinEdit::SetValue(const Variant& V)
{
    // Null and text are ignored and the current value stays. IsEditValueValid rewrites its
    // argument, which is why it is given a copy.
    if (!VarIsNumber(V)) return;
    Variant Checked = V;
    if (ActiveProperties()->IsEditValueValid(Checked, IsFocusedForDisplay())) ChangeEditValue(Checked);
}

// One step of the value for the buttons, the keys, the wheel and the repeat timer. It returns true
// only if the shown text changed. The change event lock is released on each way out.
bool TcxCustomSpinEdit::DoSpin(int Button)
{
    LockChangeEvents(true);
    auto Unlock = guard::on_exit([this] { LockChangeEvents(false); });
    TcxCustomSpinEditProperties* P = ActiveProperties();
    Variant V;
    // The edit must agree to be edited before anything is computed. A refusal here leaves the
    // value, the text and the selection as they were.
    if (!DoEditing() || !P->ComputeSpinValue(GetValue(), Button, GetIncrement(Button), V)) return false;
    const String Old = GetDisplayText();
    String Text;
    ValueToDisplayText(V, Text);
    // The selection is read before the text is replaced, so that it can be put back afterwards.
    const int SelStart = TcxCustomTextEdit::GetSelStart(), SelLength = TcxCustomTextEdit::GetSelLength();
    // The exact value is stored apart from its text. If 1.25 is shown as "1.3", a further step of
    // 1 starts from 1.25 and gives 2.25, not 2.3.
    FStoredValue = V;
    AsUserAction([&] { TcxCustomTextEdit::SetInnerEditDisplayValue(Variant(Text)); });
    // The new text came from a step and not from typing. With the flag still set, GetValue would
    // read the shown text back in place of FStoredValue.
    FTextChangedByUser = false;
    // At a bound in clamp mode the step succeeds with the same number. The edit is then not marked
    // as modified and nothing is posted.
    if (Text == Old) return false;
    SetModifiedAfterEnter(true);
    if (P->KeepsSelectionOnSpin())
        TcxCustomTextEdit::SetSelection(SelStart, SelLength);
    else
        TcxCustomTextEdit::SetSelStart(static_cast<int>(ToCodePoints(Text).size()));
    // The value is posted at once only while the edit has the focus and the new value passes
    // validation. The text is then built again from the posted value.
    if (P->ImmediatePost && Focused() && ValidateEdit(true)) {
        PostEditValue(false);
        SynchronizeDisplayValue();
    }
    return true;
}

bool TcxCustomSpinEdit::TextToValue(const String& Text, bool RaiseOnError, String& ErrorText, Variant& Value)
{
    TcxCustomSpinEditProperties* P = ActiveProperties();
    const String Trimmed = Trim(Text);
    // Empty text is valid. It stands for Null, or for the clamped zero when the provider requires
    // a default.
    if (Trimmed.empty()) {
        IcxEditDefaultValuesProvider* Provider = P->GetDefaultValuesProvider();
        Value = Provider && Provider->DefaultRequired() ? P->ClampedZero() : Null();
        return true;
    }
    bool Valid = P->ParseSpinValue(Trimmed, Value);
    if (!Valid) {
        // The program may read texts that are no plain numbers.
        auto Ask = [&](TcxCustomSpinEditProperties* Of) {
            // An earlier success ends the asking, so a second handler is called only when the text
            // is still unread.
            if (Valid || !Of->OnGetValue) return;
            bool Error = false;
            try {
                Of->OnGetValue(this, Trimmed, Value, ErrorText, Error);
            } catch (const Exception& E) {
                // With RaiseOnError a handler's exception goes on to the caller as a new one with
                // the same message. Otherwise it becomes the error text and the reading fails.
                if (RaiseOnError) throw Exception(E.Message);
                ErrorText = E.Message;
                Error = true;
            }
            Valid = !Error;
        };
        // The edit's own settings are asked first. The active ones follow only with a repository
        // item, as they would otherwise be the same settings asked twice.
        Ask(static_cast<TcxCustomSpinEditProperties*>(GetProperties()));
        if (GetRepositoryItem()) Ask(P);
    }
    if (!Valid) {
        if (ErrorText.empty()) ErrorText = GetLocalizedString("无效的数值");
        if (!P->ExceptionOnInvalidInput) ErrorText.clear();
        if (RaiseOnError && P->ExceptionOnInvalidInput) throw Exception(GetLocalizedString("无效的数值"));
        // A text that cannot be read leaves the last stored value in Value, although the function
        // returns false. Callers that ignore the result depend on this to keep the old number.
        Value = FStoredValue;
    }
    Value = P->ConvertNumberToValueType(Value);
    return Valid;
}

bool TcxCustomSpinEdit::IsValidChar(char32_t Key)
{
    TcxCustomSpinEditProperties* P = ActiveProperties();
    // With typing turned off, control characters still pass, except backspace (8), which would
    // change the text.
    if (!P->CanEdit) return Key != 8 && Key < 32;
    // A handler for OnGetValue may read texts that are no numbers, so no character can be ruled
    // out. Both the active settings and the edit's own are looked at, as TextToValue may ask
    // either.
    if (P->OnGetValue || (GetRepositoryItem() && P != GetProperties() &&
                          static_cast<TcxCustomSpinEditProperties*>(GetProperties())->OnGetValue))
        return true;
    if (Key < 32) return true;
    if (Key < 256 && P->AlwaysValidChars.test(Key)) return true;
    if (P->GetValueType() == vtFloat) return IsNumericChar(Key, 2);
    return IsNumericChar(Key, 0) || Key == 'e' || Key == 'E';
}

// ---- keys ---------------------------------------------------------------------------------------

void TcxCustomSpinEdit::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    FKeyTyped = false;
    TcxCustomSpinEditProperties* P = ActiveProperties();
    int Button = -1;
    switch (Key) {
    case VK_DOWN: Button = cxSpinDownButton; break;
    case VK_UP: Button = cxSpinUpButton; break;
    case VK_NEXT: Button = cxSpinFastDownButton; break;
    case VK_PRIOR: Button = cxSpinFastUpButton; break;
    default: break;
    }
    // With UseCtrlIncrement set, the arrow and page keys step only while Ctrl is held. Without
    // Ctrl they go on as ordinary keys.
    if (Button >= 0 && (!P->UseCtrlIncrement || Shift.Contains(ssCtrl))) {
        if (!GetModifiedAfterEnter() && !DoEditing()) return;
        // Holds the button index plus one, so that 0 can mean no key is held. It stays set until
        // StopSpin, and DoButtonDown does nothing in the meantime.
        FSpinState = Button + 1;
        if (HandleAllocated() && GetCapture() == GetHandle()) ReleaseCapture();
        DoSpin(Button);
        // The key is used up here. Left as it was, it would also move the caret in the text.
        Key = 0;
        return;
    }
    // Any other key ends a step in progress and its repeat timer.
    StopSpin();
    if (Key != VK_ESCAPE) FKeyTyped = true;
    // When typing is off, a key that would edit the text gets its after-key handling but is kept
    // from the inherited code.
    if (!P->CanEdit && IsEditKey(Key, Shift)) {
        DoAfterKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::DoEditKeyUp(WORD& Key, TShiftState Shift)
{
    FKeyTyped = false;
    // Noted before the inherited call, which takes Key by reference and may change it.
    const bool SpinKey = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
    TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
    if (SpinKey) StopSpin();
}

void TcxCustomSpinEdit::DoEditKeyPress(char32_t& Key)
{
    // Both the point and the comma type the decimal separator in use. The cast through unsigned
    // char keeps a separator above 127 from turning into a huge character code.
    if (Key == '.' || Key == ',') Key = static_cast<unsigned char>(FormatSettings().DecimalSeparator);
    if (Key >= 32 || Key == 8 || Key == '.') {
        if (!IsValidChar(Key)) {
            Key = 0;
            MessageBeep(0);
            return;
        }
        // Set before the key is passed on, so that InnerEditChanged can tell this change of text
        // from one made by the program.
        FKeyTyped = true;
    }
    TcxCustomMaskEdit::DoEditKeyPress(Key);
}

// ---- the mouse -----------------------------------------------------------------------------------

void TcxCustomSpinEdit::DoButtonDown(int ButtonIndex)
{
    TcxCustomMaskEdit::DoButtonDown(ButtonIndex);
    // While a key holds a button down, the mouse starts no second spin.
    if (FSpinState != 0) return;
    DoSpin(ButtonIndex);
    // Without an editable value there is nothing to repeat, so no timer is started.
    if (ActiveProperties()->GetReadOnly() || !GetDataBinding()->IsDataAvailable()) return;
    // Held, the button repeats: after 400 ms, then every 100 ms.
    FRepeatTimer = std::make_unique<TcxTimer>(nullptr);
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetOnTimer([this](TObject* Sender) { RepeatTick(Sender); });
}

void TcxCustomSpinEdit::RepeatTick(TObject*)
{
    FRepeatTimer->SetInterval(100);
    const int Pressed = GetViewInfo()->PressedButton;
    // With the pointer dragged off the button this tick makes no step, but the timer goes on.
    // Moving back onto the button resumes the stepping.
    if (Pressed >= 0) DoSpin(Pressed);
}

// Ends both kinds of spinning, by held key and by held mouse button, and may be called when
// neither is going on. The buttons are recalculated and redrawn only when a key was holding one.
void TcxCustomSpinEdit::StopSpin()
{
    FRepeatTimer.reset();
    if (FSpinState != 0) {
        FSpinState = 0;
        if (HandleAllocated()) {
            CalculateViewInfoAtCursor();
            Invalidate();
        }
    }
    if (HandleAllocated() && GetCapture() == GetHandle()) ReleaseCapture();
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
    StopSpin();
}

void TcxCustomSpinEdit::DblClick()
{
    TPoint P;
    GetMouseCursorPos(P);
    if (HandleAllocated()) P = ScreenToClient(P);
    // Quick clicks on a button also arrive as double clicks. Stopping there would cut off the
    // repeat the second press has just started, so only a double click elsewhere stops it.
    if (GetButtonIndexAt(P) < 0) StopSpin();
    TcxCustomMaskEdit::DblClick();
}

void TcxCustomSpinEdit::FocusChanged()
{
    StopSpin();
    TcxCustomMaskEdit::FocusChanged();
}

bool TcxCustomSpinEdit::RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                                         bool IsMouseEvent)
{
    const bool Result = TcxCustomMaskEdit::RefreshContainer(P, Button, Shift, IsMouseEvent);
    // The repeat ends when no button is pressed and none holds the mouse capture either. A
    // captured button with the pointer outside it keeps its timer.
    if (FRepeatTimer && GetViewInfo()->PressedButton < 0 && GetCaptureButtonIndex() < 0) StopSpin();
    return Result;
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (!CanUseMouseWheel(Shift)) return TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
    // Each wheel message makes one plain step whatever the size of its delta. The message counts
    // as handled even if the step is refused.
    DoSpin(WheelDelta < 0 ? cxSpinDownButton : cxSpinUpButton);
    return true;
}

// ---- value and text ------------------------------------------------------------------------------

void TcxCustomSpinEdit::InnerEditChanged(TObject* Sender)
{
    // Set before the inherited call, so that code reading the value during it gets the typed text.
    // FKeyTyped is cleared afterwards, so one keystroke does not mark a later change by the
    // program as typed.
    FTextChangedByUser = FKeyTyped;
    TcxCustomMaskEdit::InnerEditChanged(Sender);
    FKeyTyped = false;
}

void TcxCustomSpinEdit::SynchronizeDisplayValue()
{
    TcxCustomSpinEditProperties* P = ActiveProperties();
    Variant Value = GetEditValue();
    // The stored value is renewed before the inherited call builds the text. An edit value that
    // cannot be read as a number is replaced by the clamped zero.
    if (P->IsEditValueValid(Value, IsFocusedForDisplay()))
        P->PrepareValue(Value, FStoredValue);
    else
        FStoredValue = P->ClampedZero();
    TcxCustomMaskEdit::SynchronizeDisplayValue();
    // Cleared last, because replacing the text can run InnerEditChanged and set the flag again.
    FTextChangedByUser = false;
}

void TcxCustomSpinEdit::SynchronizeEditValue()
{
    TcxCustomMaskEdit::SynchronizeEditValue();
    // May leave Null in the stored value when the edit value is empty. GetValue then answers 0
    // while the edit is focused.
    FStoredValue = ActiveProperties()->ConvertNumberToValueType(GetEditValue());
}

void TcxCustomSpinEdit::DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool)
{
    // The value follows every keystroke: a text that is no number yet keeps
    // the last valid value, and only validation reports it.
    String ErrorText;
    TextToValue(VarToStr(DisplayValue), false, ErrorText, EditValue);
}

void TcxCustomSpinEdit::CheckEditorValueBounds()
{
    TcxCustomSpinEditProperties* P = ActiveProperties();
    const Variant Value = GetValue();
    Variant Clamped;
    P->ClampValue(Value, Clamped);
    // A value inside the bounds is not written again.
    if (CompareVariants(Clamped, Value) == 0) return;
    if (GetModifiedAfterEnter())
        AsUserAction([&] { SetValue(P->ToValueType(Clamped)); });
    else
        SetValue(P->ToValueType(Clamped));
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender)
{
    TcxCustomMaskEdit::PropertiesChanged(Sender);
    // New bounds are applied only to a value changed since the edit was entered. One that was not
    // edited stays as it is, even outside the new bounds.
    if (!IsDesigning() && GetModifiedAfterEnter()) CheckEditorValueBounds();
}

void TcxCustomSpinEdit::CutToClipboard()
{
    // Only a cut made by the user is blocked when typing is off. A call from the program still
    // goes through.
    if (FUserAction && !ActiveProperties()->CanEdit) return;
    TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard()
{
    if (FUserAction && !ActiveProperties()->CanEdit) return;
    // Pasted text counts as typed, so the value is read from it.
    FKeyTyped = true;
    TcxCustomMaskEdit::PasteFromClipboard();
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterSpinEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxSpinEditProperties>(), "SpinEdit|Represents a spin editor");
}

// ---- the buttons' places and arrows ----------------------------------------------------------

void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index,
                                               TRect& R)
{
    auto* Properties = static_cast<TcxCustomSpinEditProperties*>(GetProperties());
    const TcxSpinEditButtonsPosition Position = Properties->GetSpinButtons()->GetPosition();
    // The position is left on the view info because drawing needs it to choose the direction of
    // the arrows.
    if (auto* Spin = dynamic_cast<TcxSpinEditViewInfo*>(ViewInfo)) Spin->Position = Position;
    const int Count = ViewInfo->GetButtonCount();
    if (Count > 4 || Index < 0 || Index >= Count) {
        TcxCustomTextEditViewData::CalculateButtonBounds(Canvas, ViewInfo, Index, R);
        return;
    }
    // The buttons are asked for from the last to the first: the first
    // question lays them all out, from the right edge leftwards.
    if (Index == Count - 1) {
        TcxCanvas* Measure = Canvas ? Canvas : GetScreenCanvas();
        const int W = CalculateEditButtonWidth(Measure, ViewInfo->GetButton(Index));
        // A side button is as wide as its arrow asks: an arrow of half the
        // edit's height, with room on both sides.
        const int Smaller = std::min(W + 2, R.Height() / 2 + 2);
        const int Base = std::max(1, (Smaller - 1) / 2);
        const int Arrow = Base / 2 + 1;
        const int S = 4 * Arrow - 3;
        const int F = (3 * S + 1) / 2;
        // The places are kept between calls, since later indexes read them. Those of an earlier
        // layout are cleared first.
        for (int i = 0; i < 4; ++i) {
            FPlaces[i] = TRect{};
            FLeftAligned[i] = false;
        }
        TRect Free = R;
        // Cuts a strip from the right end of the free area and shrinks that area. The order of the
        // calls is thus the order of the buttons from the edge inwards, and a button that finds
        // too little room gets narrower, down to nothing.
        auto takeRight = [&](int Button, int Width) {
            FPlaces[Button] = TRect{std::max(Free.left, Free.right - Width), Free.top, Free.right, Free.bottom};
            Free.right = FPlaces[Button].left;
        };
        auto takeLeft = [&](int Button, int Width) {
            FPlaces[Button] = TRect{Free.left, Free.top, std::min(Free.right, Free.left + Width), Free.bottom};
            Free.left = FPlaces[Button].right;
            FLeftAligned[Button] = true;
        };
        const bool Fast = Count == 4;
        if (Fast) takeRight(cxSpinFastUpButton, F);
        switch (Position) {
        case sbpVert: {
            const int Left = std::max(Free.left, Free.right - W);
            // An odd height gives the spare pixel to the down button: 21 splits into 10 above and
            // 11 below.
            const int Half = Free.Height() / 2;
            FPlaces[cxSpinUpButton] = TRect{Left, Free.top, Free.right, Free.top + Half};
            FPlaces[cxSpinDownButton] = TRect{Left, Free.top + Half, Free.right, Free.bottom};
            Free.right = Left;
            if (Fast) takeRight(cxSpinFastDownButton, F);
            break;
        }
        // From left to right this gives fast down, down, up, fast up, all at the right of the
        // text.
        case sbpHorzRight:
            takeRight(cxSpinUpButton, S);
            takeRight(cxSpinDownButton, S);
            if (Fast) takeRight(cxSpinFastDownButton, F);
            break;
        // The text stands between the pairs: fast down and down at its left, up and fast up at its
        // right.
        case sbpHorzLeftRight:
            takeRight(cxSpinUpButton, S);
            if (Fast) takeLeft(cxSpinFastDownButton, F);
            takeLeft(cxSpinDownButton, S);
            break;
        }
        // The area left for the text is handed back once, with all buttons taken off. The calls
        // for the other indexes leave R alone.
        R = Free;
    }
    TcxEditButtonViewInfo* B = ViewInfo->GetButton(Index);
    B->Bounds = B->VisibleBounds = FPlaces[Index];
    B->LeftAlignment = FLeftAligned[Index];
}

void TcxSpinEditViewInfo::Assign(TObject* Source)
{
    TcxCustomTextEditViewInfo::Assign(Source);
    if (auto* Spin = dynamic_cast<TcxSpinEditViewInfo*>(Source)) Position = Spin->Position;
}

void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* Canvas, int Index, const TRect& ButtonRect,
                                            const TRect& ContentRect, TColor ContentColor, TColor BkColor)
{
    TcxCustomTextEditViewInfo::DrawButtonContent(Canvas, Index, ButtonRect, ContentRect, ContentColor, BkColor);
    TcxEditButtonViewInfo* B = GetButton(Index);
    // A button with a glyph of its own gets no arrow on top of it.
    if (RectIsEmpty(ButtonRect) || RectIsEmpty(ContentRect) || IsGlyphAssigned(B->Glyph)) return;
    const int Button = B->ButtonIndex;
    const bool Up = Button == cxSpinUpButton || Button == cxSpinFastUpButton;
    TcxArrowHeading Heading = Up ? arRight : arLeft;
    // Only the stacked plain pair points up and down. The fast buttons stand at the sides in each
    // layout and point left and right.
    if (Position == sbpVert && Button <= cxSpinUpButton) Heading = Up ? arUp : arDown;
    const TRect A = B->State == ebsPressed ? RectOffset(ContentRect, 1, 1) : ContentRect;
    TcxLookAndFeelPainterClass Painter = PainterClassOf<TcxStandardLookAndFeelPainter>();
    if (B->State == ebsDisabled) {
        // The light arrow is drawn first, one pixel lower and to the right, and the dark one over
        // it, which gives the engraved look. The other order would cover the dark arrow.
        Painter->DrawArrow(Canvas, RectOffset(A, 1, 1), Heading, clBtnHighlight);
        Painter->DrawArrow(Canvas, A, Heading, clBtnShadow);
    } else {
        Painter->DrawArrow(Canvas, A, Heading, ContentColor);
    }
}
