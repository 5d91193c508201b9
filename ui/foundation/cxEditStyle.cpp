/*
 * Adds four values to the container style and resolves them along its chain of styles. A getter
 * asks EditResolve which style sets the value and reads that style's field; when there is none it
 * takes the answer of the matching Default method, which is a constant for a base style and the
 * normal style's value for the others. Three of the four values are written to the normal style
 * whichever style is asked. StartEditStyleUnit has to run before styles that are to use the
 * default controller, because their constructor reads gDefaultController.
 */
#include "ui/foundation/cxEditStyle.h"

#include <memory>

#include "platform/classes/ClassRefs.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

std::unique_ptr<TcxEditStyleController> gDefaultController;

// Kept in the order of the values 10 to 13, since GetValueName indexes it by position: value 12
// less the container's 10 is entry 2, PopupBorderStyle.
const char* const EditValueNames[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle", "GradientButtons"};

bool IsEditValue(TcxContainerStyleValue Value)
{
    // A range test, so the four editor values must stay consecutive.
    return Value >= svButtonStyle && Value <= svGradientButtons;
}

// An editor style is stored as a container style is, with its own names for
// the border styles and the values it adds, of which it stores the button
// style, the button transparency and the popup border only when it sets them
// and its editor keeps them.
void PublishEditStyleProperties()
{
    using E = TcxEditStyle;
    const TClass container = ClassOf<TcxContainerStyle>();
    // Static because the property info keeps a pointer to the list. The container's names are
    // copied first, so that the added names land on the positions of their values.
    static const TEnumNames valueNames = [container] {
        TEnumNames names = *GetPropInfo(container, "AssignedValues")->Names;
        names.insert(names.end(), std::begin(EditValueNames), std::end(EditValueNames));
        return names;
    }();
    static const TEnumNames borderStyleNames = {"ebsNone", "ebsSingle",    "ebsThick",   "ebsFlat",
                                                "ebs3D",   "ebsUltraFlat", "ebsOffice11"};
    static const TEnumNames buttonStyleNames = {"btsDefault",  "bts3D",       "btsFlat",    "btsSimple",
                                                "btsHotFlat",  "btsUltraFlat", "btsOffice11"};
    static const TEnumNames transparencyNames = {"ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
                                                 "ebtHideUnselected"};
    static const TEnumNames popupBorderNames = {"epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat"};
    RedeclareProp<E>(container, "AssignedValues").Names = &valueNames;
    RedeclareProp<E>(container, "BorderStyle").Names = &borderStyleNames;
    auto own = [](TPropInfo& Info, TcxContainerStyleValue Value) {
        Info.HasDefault = false;
        // Value is captured by copy, as the lambda runs long after this call has returned.
        Info.Stored = [Value](TObject& O) { return static_cast<E&>(O).IsValueStored(Value); };
    };
    own(PublishEnum<E>("ButtonStyle", &E::GetButtonStyle, &E::SetButtonStyle, btsDefault, buttonStyleNames),
        svButtonStyle);
    own(PublishEnum<E>("ButtonTransparency", &E::GetButtonTransparency, &E::SetButtonTransparency, ebtNone,
                       transparencyNames),
        svButtonTransparency);
    own(PublishEnum<E>("PopupBorderStyle", &E::GetPopupBorderStyle, &E::SetPopupBorderStyle, epbsDefault,
                       popupBorderNames),
        svPopupBorderStyle);
}

}  // namespace

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* AOwner, bool AValueHolderMode, TcxContainerStyle* ABaseStyle,
                                       TcxContainerStyleState AState)
    : TcxContainerStyle(AOwner, AValueHolderMode, ABaseStyle, AState)
{
    static const bool published = (PublishEditStyleProperties(), true);
    (void)published;
    // The base constructor could only name the containers' default controller.
    if (IsBaseStyle() && !AValueHolderMode) WriteStyleController(GetDefaultStyleController());
}

const TcxCustomEditStyle* TcxCustomEditStyle::NormalEditStyle() const
{
    // The cast is not checked: the normal style of an editor style must be an editor style too.
    return static_cast<const TcxCustomEditStyle*>(Normal());
}

TcxCustomEditStyle* TcxCustomEditStyle::NormalEditStyle()
{
    return static_cast<TcxCustomEditStyle*>(Normal());
}

void TcxCustomEditStyle::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCustomEditStyle*>(Source);
    // A source that is not an editor style has none of the four values, so the fields here keep
    // what they hold.
    if (!S) {
        TcxContainerStyle::Assign(Source);
        return;
    }
    BeginUpdate();
    // Ends the update on every way out, an exception included, and so after the call to Changed
    // below.
    auto Done = guard::on_exit([this] { EndUpdate(); });
    // The fields are copied directly. The getters would answer values resolved from other styles
    // of the source's chain, or its defaults.
    FButtonStyle = S->FButtonStyle;
    FButtonTransparency = S->FButtonTransparency;
    FGradientButtons = S->FGradientButtons;
    FPopupBorderStyle = S->FPopupBorderStyle;
    FPopupCloseButton = S->FPopupCloseButton;
    TcxContainerStyle::Assign(Source);
    Changed();
}

TcxStyleController* TcxCustomEditStyle::GetDefaultStyleController() const
{
    // A value holder and the style of an in-place container get no default controller. For an
    // in-place editor this keeps the program-wide look from being taken as its own.
    if (GetValueHolderMode()) return nullptr;
    TcxContainer* Owner = GetContainer();
    if (Owner && Owner->InPlaceMode()) return nullptr;
    return gDefaultController.get();
}

TcxContainerStyleValues TcxCustomEditStyle::GetNormalStyleOnlyValues() const
{
    TcxContainerStyleValues Values = TcxContainerStyle::GetNormalStyleOnlyValues();
    // The same three values that the setters below write to the normal style. The button style is
    // left out, so each state can have its own.
    Values.Include(svButtonTransparency).Include(svPopupBorderStyle).Include(svGradientButtons);
    return Values;
}

bool TcxCustomEditStyle::GetValueName(int Index, String& Name) const
{
    // Indexes 0 to 9 are the container's and go to the base method, as does an index of 14 or
    // more.
    if (Index >= cxContainerStyleValueCount && Index < cxEditStyleValueCount) {
        Name = EditValueNames[Index - cxContainerStyleValueCount];
        return true;
    }
    return TcxContainerStyle::GetValueName(Index, Name);
}

bool TcxCustomEditStyle::HasAssignedValue(TcxContainerStyleValue Value) const
{
    if (IsEditValue(Value)) return EditResolve(Value) != nullptr;
    return TcxContainerStyle::HasAssignedValue(Value);
}

const TcxCustomEditStyle* TcxCustomEditStyle::EditResolve(TcxContainerStyleValue Value) const
{
    // A value holder looks only at its own assigned values and never along the chain.
    if (GetValueHolderMode()) return GetAssignedValues().Contains(Value) ? this : nullptr;
    // The cast gives null both when no style sets the value and when the one that does is not an
    // editor style, which has no such field to read. The getters then fall back to their defaults.
    return dynamic_cast<const TcxCustomEditStyle*>(Resolve(Value));
}

TcxEditButtonStyle TcxCustomEditStyle::DefaultButtonStyle() const
{
    // Asking the normal style's getter, not its field, lets that style resolve the value in turn.
    // A descendant can override this to give its editors another default.
    return IsBaseStyle() ? btsDefault : NormalEditStyle()->GetButtonStyle();
}

TcxEditButtonTransparency TcxCustomEditStyle::DefaultButtonTransparency() const
{
    return IsBaseStyle() ? ebtNone : NormalEditStyle()->GetButtonTransparency();
}

bool TcxCustomEditStyle::DefaultGradientButtons() const
{
    return IsBaseStyle() ? false : NormalEditStyle()->GetGradientButtons();
}

TcxEditPopupBorderStyle TcxCustomEditStyle::DefaultPopupBorderStyle() const
{
    return IsBaseStyle() ? epbsDefault : NormalEditStyle()->GetPopupBorderStyle();
}

TcxEditButtonStyle TcxCustomEditStyle::GetButtonStyle() const
{
    const TcxCustomEditStyle* S = EditResolve(svButtonStyle);
    return S ? S->FButtonStyle : DefaultButtonStyle();
}

TcxEditButtonTransparency TcxCustomEditStyle::GetButtonTransparency() const
{
    const TcxCustomEditStyle* S = EditResolve(svButtonTransparency);
    return S ? S->FButtonTransparency : DefaultButtonTransparency();
}

bool TcxCustomEditStyle::GetGradientButtons() const
{
    const TcxCustomEditStyle* S = EditResolve(svGradientButtons);
    return S ? S->FGradientButtons : DefaultGradientButtons();
}

TcxEditPopupBorderStyle TcxCustomEditStyle::GetPopupBorderStyle() const
{
    const TcxCustomEditStyle* S = EditResolve(svPopupBorderStyle);
    return S ? S->FPopupBorderStyle : DefaultPopupBorderStyle();
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value)
{
    // Stored on this very style, so a hot style can draw its buttons differently from the normal
    // one.
    StoreValue(FButtonStyle, Value, svButtonStyle);
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value)
{
    // A value only the normal style keeps: set through any state style.
    TcxCustomEditStyle* N = NormalEditStyle();
    N->StoreValue(N->FButtonTransparency, Value, svButtonTransparency);
}

void TcxCustomEditStyle::SetGradientButtons(bool Value)
{
    TcxCustomEditStyle* N = NormalEditStyle();
    N->StoreValue(N->FGradientButtons, Value, svGradientButtons);
}

void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value)
{
    TcxCustomEditStyle* N = NormalEditStyle();
    N->StoreValue(N->FPopupBorderStyle, Value, svPopupBorderStyle);
}

bool TcxCustomEditStyle::GetPopupCloseButton() const
{
    // Not one of the styles' assigned values: it is not looked up along the chain and has no name
    // there. The normal style's field is the only source.
    return NormalEditStyle()->FPopupCloseButton;
}

void TcxCustomEditStyle::SetPopupCloseButton(bool Value)
{
    TcxCustomEditStyle* N = NormalEditStyle();
    // Without a real change nobody is notified.
    if (N->FPopupCloseButton == Value) return;
    N->FPopupCloseButton = Value;
    N->Changed();
}

// The styles are created as TcxEditStyle, which the unchecked casts of GetStyle and the other
// three getters depend on.
TcxEditStyleController::TcxEditStyleController(TComponent* AOwner)
    : TcxStyleController(AOwner, &NewContainerStylesOf<TcxContainerStyles>, &NewContainerStyleOf<TcxEditStyle>)
{
    // Its four styles keep what each sets, as a control's do.
    static const bool published = [] {
        using C = TcxEditStyleController;
        PublishObject<C>("Style", &C::GetStyle);
        PublishObject<C>("StyleDisabled", &C::GetStyleDisabled);
        PublishObject<C>("StyleFocused", &C::GetStyleFocused);
        PublishObject<C>("StyleHot", &C::GetStyleHot);
        return true;
    }();
    (void)published;
}

TcxEditStyleController* GetDefaultEditStyleController()
{
    return gDefaultController.get();
}

void StartEditStyleUnit()
{
    gDefaultController = std::make_unique<TcxEditStyleController>(nullptr);
    // The containers' default is a plain pointer to the controller owned here, so
    // StopEditStyleUnit has to take it back.
    SetDefaultStyleController(gDefaultController.get());
    // A form's controller, which its editors name, is read by its class name.
    RegisterClass(ClassOf<TcxEditStyleController>());
}

void StopEditStyleUnit()
{
    UnRegisterClass(ClassOf<TcxEditStyleController>());
    // Done before the controller is freed, so the containers' default is not left pointing at it.
    // A different controller installed in the meantime stays in place.
    if (DefaultStyleController() == gDefaultController.get()) SetDefaultStyleController(nullptr);
    gDefaultController.reset();
}
