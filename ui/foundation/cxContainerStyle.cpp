// The container style, the four state styles and the style controller.

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Kernel.h"
#include "ui/foundation/cxContainer.h"

namespace {

// Each visual value is looked up in the style itself, then in the same-state style of the
// controller attached to the normal style, and on up the chain; after that a default is computed
// from the state, the container and the look-and-feel. Setters record a value with its flag in
// FAssignedValues and report through Changed, which waits while an update count is held. A
// controller owns a style set of its own and passes changes in it on to the attached normal
// styles. The normal style must exist before the state styles, which lean on it for the font,
// controller and look-and-feel.
TcxStyleController* GDefaultStyleController = nullptr;

// Names are picked by value number, here and in the published AssignedValues set, so their order
// has to follow TcxContainerStyleValue.
const char* const ValueNames[cxContainerStyleValueCount] = {
    "BorderColor", "BorderStyle", "Color", "Edges", "Font", "HotTrack", "Shadow", "TextColor", "TextStyle",
    "TransparentBorder",
};

// The state styles' border when the normal style has HotTrack on (or the
// state is disabled): focused and hot states show a heavier frame.
TcxContainerBorderStyle HotBorderStyleOf(TcxContainerBorderStyle Normal)
{
    // Indexed by the normal border style without a range check: cbsNone gives cbsFlat, cbsSingle
    // gives cbsThick, cbsFlat gives cbs3D, and cbsUltraFlat and cbsOffice11 stay as they are.
    static const TcxContainerBorderStyle Row[] = {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat,
                                                  cbsOffice11};
    return Row[Normal];
}

// What a form stream keeps of a style: the values it sets itself, those
// first, so that a reader takes the same ones as its own, then each of them
// that the control owning the style keeps; a value the style takes from its
// controller or from the defaults is not stored. The look-and-feel and the
// controller belong to the normal style, and the state styles store neither.
void PublishContainerStyleProperties()
{
    using S = TcxContainerStyle;
    static const TEnumNames valueNames(std::begin(ValueNames), std::end(ValueNames));
    static const TEnumNames borderStyleNames = {"cbsNone", "cbsSingle",    "cbsThick",   "cbsFlat",
                                                "cbs3D",   "cbsUltraFlat", "cbsOffice11"};
    static const TEnumNames edgeNames = {"bLeft", "bTop", "bRight", "bBottom"};
    static const TEnumNames fontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    auto own = [](TcxContainerStyleValue Value) {
        return [Value](TObject& O) { return static_cast<S&>(O).IsValueStored(Value); };
    };
    // With HasDefault off, storing rests on the predicate and not on equality with the registered
    // default, so a HotTrack explicitly set to true can still be written.
    auto ownValue = [&own](TPropInfo& Info, TcxContainerStyleValue Value) {
        Info.HasDefault = false;
        Info.Stored = own(Value);
    };
    // State styles hand out the normal style's look-and-feel and controller, so storing them there
    // would repeat the same objects.
    auto normalOnly = [](TObject& O) { return static_cast<S&>(O).IsBaseStyle(); };
    PublishSet<S>("AssignedValues", &S::GetAssignedValues, &S::SetAssignedValues, TcxContainerStyleValues{},
                  valueNames);
    ownValue(PublishOrd<S>("BorderColor", &S::GetBorderColor, &S::SetBorderColor), csvBorderColor);
    ownValue(PublishEnum<S>("BorderStyle", &S::GetBorderStyle, &S::SetBorderStyle, cbsNone, borderStyleNames),
             csvBorderStyle);
    ownValue(PublishOrd<S>("Color", &S::GetColor, &S::SetColor), csvColor);
    ownValue(PublishSet<S>("Edges", &S::GetEdges, &S::SetEdges, cxBordersAll, edgeNames), csvEdges);
    PublishObject<S>("Font", &S::GetFont).Stored = own(csvFont);
    ownValue(PublishBool<S>("HotTrack", &S::GetHotTrack, &S::SetHotTrack, true), csvHotTrack);
    PublishObject<S>("LookAndFeel", &S::GetLookAndFeel).Stored = normalOnly;
    ownValue(PublishBool<S>("Shadow", &S::GetShadow, &S::SetShadow, false), csvShadow);
    PublishReference<S, TcxStyleController>("StyleController", &S::GetStyleController, &S::SetStyleController)
        .Stored = normalOnly;
    ownValue(PublishOrd<S>("TextColor", &S::GetTextColor, &S::SetTextColor), csvTextColor);
    ownValue(PublishSet<S>("TextStyle", &S::GetTextStyle, &S::SetTextStyle, TFontStyles{}, fontStyleNames),
             csvTextStyle);
    ownValue(PublishBool<S>("TransparentBorder", &S::GetTransparentBorder, &S::SetTransparentBorder, true),
             csvTransparentBorder);
}

}  // namespace

TcxStyleController* DefaultStyleController()
{
    return GDefaultStyleController;
}

// Replaces the pointer only and takes no ownership. Styles already attached keep their controller;
// the new default is picked up when a style is constructed, is given a null controller or loses
// its controller.
void SetDefaultStyleController(TcxStyleController* Value)
{
    GDefaultStyleController = Value;
}

// ---- TcxContainerStyle ----------------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool AValueHolderMode, TcxContainerStyle* ABaseStyle,
                                     TcxContainerStyleState AState)
    : FOwner(AOwner), FValueHolderMode(AValueHolderMode), FBaseStyle(AState == cssNormal ? nullptr : ABaseStyle),
      FState(AState)
{
    // A value holder counts these four as its own from the start, so a style assigned from it
    // takes over the flags as well.
    if (FValueHolderMode) FAssignedValues = TcxContainerStyleValues{csvColor, csvFont, csvTextColor, csvTextStyle};
    // Only a normal style outside holder mode owns a font. State styles read the normal style's
    // font, and a value holder just points at a font supplied from outside.
    if (IsBaseStyle() && !FValueHolderMode) {
        FOwnFont = std::make_unique<TFont>();
        FFont = FOwnFont.get();
        // Callers can edit the font directly through the pointer from GetFont; this handler is how
        // such an edit marks csvFont as assigned and gets reported.
        FFont->OnChange = [this](TObject* Sender) { StyleFontChanged(Sender); };
    }
    FVisibleFont = std::make_unique<TFont>();
    // The static initializer runs the registration once, when the first style is constructed.
    static const bool published = (PublishContainerStyleProperties(), true);
    (void)published;
    // The look-and-feel has to exist before the controller is written below, because AttachStyle
    // links it to the controller's look-and-feel.
    if (IsBaseStyle()) {
        FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
        FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Changed(); };
    }
    WriteStyleController(GetDefaultStyleController());
}

TcxContainerStyle::~TcxContainerStyle()
{
    // Set first, so that unlinking the look-and-feel during the detach can't reach OnChanged of a
    // style that is half gone.
    FDestroying = true;
    if (IsBaseStyle() && FStyleController) FStyleController->DetachStyle(this);
    FStyleController = nullptr;
    // Both handlers capture this style, so they are cut before the members go.
    if (FOwnFont) FOwnFont->OnChange = nullptr;
    if (FLookAndFeel) FLookAndFeel->OnChanged = nullptr;
}

// Null when the owner is no container, as with the styles of a controller, which are owned by the
// controller itself. Callers must check.
TcxContainer* TcxContainerStyle::GetContainer() const
{
    return dynamic_cast<TcxContainer*>(FOwner);
}

// Ends one BeginUpdate level. Changes made meanwhile are merged: two nested levels with three
// changes give a single OnChanged, at the outer EndUpdate.
void TcxContainerStyle::EndUpdate()
{
    if (FUpdateCount > 0) --FUpdateCount;
    Notify();
}

void TcxContainerStyle::Changed()
{
    FModified = true;
    Notify();
}

void TcxContainerStyle::Notify()
{
    // While updates are held FModified stays set, so the change is not lost but reported by the
    // last EndUpdate.
    if (!FModified || FUpdateCount > 0) return;
    // Cleared before the handler runs, so a change made inside the handler is reported in its
    // turn.
    FModified = false;
    if (!FDestroying && !FValueHolderMode && OnChanged) OnChanged(this);
}

// Finds the style that supplies a value, or null when the default applies. If a hot style and its
// controller's hot style both lack csvColor, the hot style of that controller's own controller is
// asked next. The walk stays within one state; falling back to the normal style is left to the
// default getters.
const TcxContainerStyle* TcxContainerStyle::Resolve(TcxContainerStyleValue Value) const
{
    // A cyclic chain is refused when assigned; the bound only guards a chain
    // that became cyclic through a state style of a controller's controller.
    const TcxContainerStyle* S = this;
    for (int Depth = 0; S && Depth < 64; ++Depth) {
        if (S->FAssignedValues.Contains(Value)) return S;
        // The controller is kept in the normal style, so a state style has to go through Normal()
        // to find it.
        TcxStyleController* C = S->Normal()->FStyleController;
        S = C ? C->GetStyle(FState) : nullptr;
    }
    return nullptr;
}

bool TcxContainerStyle::HasAssignedValue(TcxContainerStyleValue Value) const
{
    // True for an inherited value as well; IsValueStored is the test that looks at the style's own
    // flags.
    return Resolve(Value) != nullptr;
}

// ---- getters ----

TColor TcxContainerStyle::GetBorderColor() const
{
    if (FValueHolderMode) return clDefault;
    const TcxContainerStyle* S = Resolve(csvBorderColor);
    return S ? S->FBorderColor : GetDefaultBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::GetBorderStyle() const
{
    // A value holder answers from its own flag and field and doesn't consult a controller.
    if (FValueHolderMode)
        return FAssignedValues.Contains(csvBorderStyle) ? FBorderStyle : GetDefaultBorderStyle();
    const TcxContainerStyle* S = Resolve(csvBorderStyle);
    return S ? S->FBorderStyle : GetDefaultBorderStyle();
}

TColor TcxContainerStyle::ReadColor() const
{
    if (FValueHolderMode) return FColor;
    // Here the parent's colour comes before an assigned one: with ParentColor on and a parent
    // present, csvColor is not even looked up. GetEffectiveColor uses the opposite order.
    if (IsBaseStyle()) {
        TcxContainer* C = GetContainer();
        if (C && C->GetParentColor() && C->GetParent()) return C->GetParent()->GetColor();
    }
    const TcxContainerStyle* S = Resolve(csvColor);
    return S ? S->FColor : DefaultColorOf();
}

TColor TcxContainerStyle::GetEffectiveColor() const
{
    if (FValueHolderMode) return FColor;
    // An assigned or inherited colour wins here; the parent's colour is used only without one, and
    // not for a container in in-place mode.
    if (const TcxContainerStyle* S = Resolve(csvColor)) return S->FColor;
    if (IsBaseStyle()) {
        TcxContainer* C = GetContainer();
        if (C && !C->InPlaceMode() && C->GetParentColor() && C->GetParent()) return C->GetParent()->GetColor();
    }
    return DefaultColorOf();
}

TcxBorders TcxContainerStyle::GetEdges() const
{
    if (FValueHolderMode) return TcxBorders();
    // A state style has no edges of its own in use and answers with those of the normal style.
    if (!IsBaseStyle()) return FBaseStyle->GetEdges();
    const TcxContainerStyle* S = Resolve(csvEdges);
    return S ? S->FEdges : GetDefaultEdges();
}

// Can return null in a value holder that has not been given a font, hence the null checks in the
// callers.
TFont* TcxContainerStyle::GetFont() const
{
    if (!FValueHolderMode && !IsBaseStyle()) return FBaseStyle->GetFont();
    return FFont;
}

bool TcxContainerStyle::GetHotTrack() const
{
    if (FValueHolderMode) return FAssignedValues.Contains(csvHotTrack) ? FHotTrack : GetDefaultHotTrack();
    if (!IsBaseStyle()) return FBaseStyle->GetHotTrack();
    const TcxContainerStyle* S = Resolve(csvHotTrack);
    return S ? S->FHotTrack : GetDefaultHotTrack();
}

bool TcxContainerStyle::GetShadow() const
{
    if (FValueHolderMode) return false;
    if (!IsBaseStyle()) return FBaseStyle->GetShadow();
    const TcxContainerStyle* S = Resolve(csvShadow);
    return S ? S->FShadow : GetDefaultShadow();
}

TColor TcxContainerStyle::GetTextColor() const
{
    if (FValueHolderMode) return FTextColor;
    const TcxContainerStyle* S = Resolve(csvTextColor);
    return S ? S->FTextColor : GetDefaultTextColor();
}

TFontStyles TcxContainerStyle::GetTextStyle() const
{
    // In a value holder the style bits come from the font it points at, not from FTextStyle.
    if (FValueHolderMode) return FFont ? FFont->GetStyle() : TFontStyles();
    const TcxContainerStyle* S = Resolve(csvTextStyle);
    return S ? S->FTextStyle : GetDefaultTextStyle();
}

bool TcxContainerStyle::GetTransparentBorder() const
{
    if (FValueHolderMode) return true;
    if (!IsBaseStyle()) return FBaseStyle->GetTransparentBorder();
    const TcxContainerStyle* S = Resolve(csvTransparentBorder);
    return S ? S->FTransparentBorder : GetDefaultTransparentBorder();
}

TcxLookAndFeel* TcxContainerStyle::GetLookAndFeel() const
{
    // The normal style owns the object, so the pointer is shared by the states and lives no longer
    // than that style.
    return Normal()->FLookAndFeel.get();
}

TcxStyleController* TcxContainerStyle::GetActiveStyleController() const
{
    return Normal()->FStyleController;
}

// The default controller reads as null, meaning that none was chosen explicitly.
// WriteStyleController mirrors this by turning null back into the default.
TcxStyleController* TcxContainerStyle::ReadStyleController() const
{
    TcxStyleController* C = GetActiveStyleController();
    return C == GetDefaultStyleController() ? nullptr : C;
}

// ---- defaults ----

TColor TcxContainerStyle::GetDefaultBorderColor() const
{
    switch (FState) {
    case cssDisabled:
        return clBtnShadow;
    case cssNormal:
        return clWindowFrame;
    // Focused and hot take the normal style's resolved colour, so a colour set there or in its
    // controller shows in these states too.
    default:
        return Normal()->GetBorderColor();
    }
}

TcxContainerBorderStyle TcxContainerStyle::GetDefaultBorderStyle() const
{
    if (IsBaseStyle()) {
        TcxLookAndFeel* L = GetLookAndFeel();
        switch (L ? L->GetKind() : lfUltraFlat) {
        case lfFlat:
            return cbsFlat;
        case lfStandard:
            return cbs3D;
        case lfOffice11:
            return cbsOffice11;
        default:
            return cbsUltraFlat;
        }
    }
    // With a normal border of cbsSingle and HotTrack on, focused and hot give cbsThick; with
    // HotTrack off they stay cbsSingle. A normal cbsNone becomes cbsFlat, so a borderless
    // container gains a frame. The disabled state returns the normal border unchanged.
    TcxContainerBorderStyle N = FBaseStyle->GetBorderStyle();
    bool UseStateRow = FBaseStyle->GetHotTrack() || FState == cssDisabled;
    if (UseStateRow && (FState == cssFocused || FState == cssHot)) return HotBorderStyleOf(N);
    return N;
}

TColor TcxContainerStyle::DefaultColorOf() const
{
    TcxContainer* C = Normal()->GetContainer();
    // A style without a container counts as one that follows its parent's colour, so a
    // controller's normal style defaults to clBtnFace.
    bool P = !C || C->DefaultParentColor();
    // If the container does not default to its parent's colour, normal is clWindow and disabled
    // clBtnFace. Otherwise normal is clBtnFace and disabled follows whatever colour the normal
    // style has. Focused and hot follow the normal style in both cases.
    switch (FState) {
    case cssNormal:
        return P ? clBtnFace : clWindow;
    case cssDisabled:
        return !P ? clBtnFace : Normal()->GetColor();
    default:
        return Normal()->GetColor();
    }
}

TColor TcxContainerStyle::GetDefaultTextColor() const
{
    switch (FState) {
    case cssDisabled:
        return clBtnShadow;
    case cssNormal: {
        // An unassigned text colour is the font's own colour, so recolouring the font recolours
        // the text until csvTextColor is assigned.
        TFont* F = GetFont();
        return F ? F->GetColor() : clWindowText;
    }
    default:
        return Normal()->GetTextColor();
    }
}

TFontStyles TcxContainerStyle::GetDefaultTextStyle() const
{
    if (IsBaseStyle()) {
        TFont* F = GetFont();
        return F ? F->GetStyle() : TFontStyles();
    }
    return FBaseStyle->GetTextStyle();
}

TcxStyleController* TcxContainerStyle::GetDefaultStyleController() const
{
    return DefaultStyleController();
}

// The values whose getters and setters a state style passes on to the normal style.
TcxContainerStyleValues TcxContainerStyle::GetNormalStyleOnlyValues() const
{
    return TcxContainerStyleValues{csvEdges, csvFont, csvHotTrack, csvShadow, csvTransparentBorder};
}

bool TcxContainerStyle::GetValueName(int Index, String& Name) const
{
    // A bad index clears Name, so the caller is not left with a name from an earlier call.
    if (Index < 0 || Index >= cxContainerStyleValueCount) {
        Name.clear();
        return false;
    }
    Name = ValueNames[Index];
    return true;
}

// Letter case is ignored; a name that isn't found gives -1.
int TcxContainerStyle::ValueIndexOfName(const String& Name) const
{
    String N;
    for (int I = 0; I < GetValueCount(); ++I)
        if (GetValueName(I, N) && AreStringsEqual(N, Name, false)) return I;
    return -1;
}

bool TcxContainerStyle::IsValueStored(TcxContainerStyleValue Value) const
{
    // Being assigned is required but not enough: the container, if there is one, can still keep
    // the value out of the stream.
    if (!FAssignedValues.Contains(Value)) return false;
    TcxContainer* C = GetContainer();
    return !C || C->IsStyleValueStored(*this, Value);
}

// ---- setters ----

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value)
{
    if (FAssignedValues == Value) return;
    // Only the flags change. A value whose flag is dropped keeps its field, and that old value
    // counts again if the flag returns.
    FAssignedValues = Value;
    // If csvFont was dropped, the font still holds the former own settings and has to be refilled
    // from the controller or the defaults.
    if (IsBaseStyle()) UpdateFont();
    Changed();
}

void TcxContainerStyle::SetBorderColor(TColor Value)
{
    StoreValue(FBorderColor, Value, csvBorderColor);
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value)
{
    StoreValue(FBorderStyle, Value, csvBorderStyle);
}

void TcxContainerStyle::SetColor(TColor Value)
{
    StoreValue(FColor, Value, csvColor);
}

void TcxContainerStyle::SetTextColor(TColor Value)
{
    // Equality alone is not enough to return: setting a colour equal to the inherited one must
    // still set the flag, or a later change in the controller would alter it.
    if (FAssignedValues.Contains(csvTextColor) && GetTextColor() == Value) return;
    FTextColor = Value;
    FAssignedValues.Include(csvTextColor);
    Changed();
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value)
{
    if (FAssignedValues.Contains(csvTextStyle) && GetTextStyle() == Value) return;
    FTextStyle = Value;
    FAssignedValues.Include(csvTextStyle);
    Changed();
}

void TcxContainerStyle::SetEdges(TcxBorders Value)
{
    // Setting this on a state style changes the normal style, and so all four states.
    if (!IsBaseStyle()) return FBaseStyle->SetEdges(Value);
    StoreValue(FEdges, Value, csvEdges);
}

void TcxContainerStyle::SetHotTrack(bool Value)
{
    if (!IsBaseStyle()) return FBaseStyle->SetHotTrack(Value);
    StoreValue(FHotTrack, Value, csvHotTrack);
}

void TcxContainerStyle::SetShadow(bool Value)
{
    if (!IsBaseStyle()) return FBaseStyle->SetShadow(Value);
    StoreValue(FShadow, Value, csvShadow);
}

void TcxContainerStyle::SetTransparentBorder(bool Value)
{
    if (!IsBaseStyle()) return FBaseStyle->SetTransparentBorder(Value);
    StoreValue(FTransparentBorder, Value, csvTransparentBorder);
}

void TcxContainerStyle::SetFont(TFont* Value)
{
    // The holder only borrows the font, so the caller must keep it alive as long as the holder
    // uses it. No change is reported.
    if (FValueHolderMode) {
        FFont = Value;
        return;
    }
    if (!IsBaseStyle()) return FBaseStyle->SetFont(Value);
    // Assign can raise Changed through the font's handler, and Changed is called again below;
    // holding updates merges these into one notification.
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    // The contents go into the style's own font, so pointers from GetFont stay valid. Null leaves
    // the contents alone but still marks the font as assigned.
    if (Value) FFont->Assign(Value);
    FAssignedValues.Include(csvFont);
    Changed();
}

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value)
{
    if (!IsBaseStyle()) return FBaseStyle->SetLookAndFeel(Value);
    if (FLookAndFeel && Value) FLookAndFeel->Assign(Value);
}

void TcxContainerStyle::StyleFontChanged(TObject*)
{
    // The lock tells copies made by the style itself from edits made outside; without it an
    // inherited font would be marked as the style's own and stop following the controller.
    if (FFontAssignLock == 0) FAssignedValues.Include(csvFont);
    Changed();
}

// Refills an unassigned font after the controller or the flags changed. The font is a real object
// handed out by GetFont, so unlike the other values it must be copied in, not looked up on
// reading.
void TcxContainerStyle::UpdateFont()
{
    if (FValueHolderMode || !FOwnFont || FAssignedValues.Contains(csvFont)) return;
    ++FFontAssignLock;
    auto Unlock = guard::on_exit([this] { --FFontAssignLock; });
    if (const TcxContainerStyle* S = Resolve(csvFont)) {
        if (S->GetFont()) FFont->Assign(S->GetFont());
        return;
    }
    TcxContainer* C = GetContainer();
    // With ParentFont on, the font is left as it is.
    if (C && C->GetParentFont()) return;
    // No controller supplies a font, so a fresh one replaces what an earlier controller may have
    // left behind.
    TFont Fresh;
    FFont->Assign(&Fresh);
}

void TcxContainerStyle::StyleControllerChanged()
{
    // The font is refreshed first, so that a handler called by Changed already sees it.
    UpdateFont();
    Changed();
}

void TcxContainerStyle::StyleControllerDestroying(TcxStyleController* AController)
{
    if (FStyleController != AController) return;
    // The controller is going: the style falls back to the default one.
    TcxStyleController* Default = GetDefaultStyleController();
    // The global default is still set while its controller is being destroyed.
    // WriteStyleController would turn null into that same controller again, so the field is set
    // directly.
    FStyleController = Default == AController ? nullptr : Default;
    if (FStyleController) FStyleController->AttachStyle(this);
    StyleControllerChanged();
}

// Tells whether attaching AController would make Resolve run in a circle. If A's styles hang on B
// and B's normal style is to be given A, the walk goes from A to B, finds this style there and
// returns true.
bool TcxContainerStyle::ControllerChainHolds(TcxStyleController* AController) const
{
    TcxStyleController* C = AController;
    for (int Depth = 0; C && Depth < 64; ++Depth) {
        for (int S = cssNormal; S <= cssHot; ++S)
            if (C->GetStyle(static_cast<TcxContainerStyleState>(S)) == this) return true;
        C = C->Style()->FStyleController;
    }
    // A chain still going after 64 steps is treated as cyclic and refused as well.
    return C != nullptr;
}

void TcxContainerStyle::WriteStyleController(TcxStyleController* Value)
{
    if (!IsBaseStyle()) return FBaseStyle->WriteStyleController(Value);
    if (!Value) Value = GetDefaultStyleController();
    if (Value == FStyleController) return;
    // A controller that would close a circle is ignored, and the present one stays attached.
    if (Value && ControllerChainHolds(Value)) return;
    // The old controller must let go first: DetachStyle clears the master look-and-feel, which
    // would undo the link made by AttachStyle if it ran later.
    if (FStyleController) FStyleController->DetachStyle(this);
    FStyleController = Value;
    if (Value) Value->AttachStyle(this);
    StyleControllerChanged();
}

// ---- whole-style operations ----

void TcxContainerStyle::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxContainerStyle*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    // The controller comes first because attaching it may refill the font and other settings,
    // which the copies below then overwrite.
    if (IsBaseStyle()) {
        WriteStyleController(S->GetActiveStyleController());
        if (S->GetLookAndFeel()) SetLookAndFeel(S->GetLookAndFeel());
    }
    // The fields are copied raw. Where the source has no flag, the copy has none either and goes
    // on resolving through its own chain.
    FBorderColor = S->FBorderColor;
    FBorderStyle = S->FBorderStyle;
    FEdges = S->FEdges;
    FHotTrack = S->FHotTrack;
    FShadow = S->FShadow;
    FTransparentBorder = S->FTransparentBorder;
    FColor = S->FColor;
    if (FValueHolderMode) {
        FFont = S->GetFont();
        FTextColor = S->GetTextColor();
    } else {
        if (FOwnFont && S->GetFont()) {
            // The copy must not mark csvFont; whether the font counts as assigned is taken from
            // the source's flags.
            ++FFontAssignLock;
            auto Unlock = guard::on_exit([this] { --FFontAssignLock; });
            FFont->Assign(S->GetFont());
            // A value holder keeps its text colour apart from the font, so it is carried into the
            // own font here.
            if (S->FValueHolderMode) FFont->SetColor(S->GetTextColor());
        }
        FTextColor = S->GetTextColor();
        FTextStyle = S->GetTextStyle();
    }
    // Copied last, so that flags set along the way are replaced by exactly those of the source.
    FAssignedValues = S->FAssignedValues;
    Changed();
}

// Combines the font with the resolved text colour and text style. The result is a separate font,
// so composing it doesn't fire the own font's handler. It belongs to the style and is rewritten on
// each call.
TFont* TcxContainerStyle::GetVisibleFont()
{
    if (TFont* F = GetFont()) FVisibleFont->Assign(F);
    FVisibleFont->SetColor(GetTextColor());
    FVisibleFont->SetStyle(GetTextStyle());
    return FVisibleFont.get();
}

void TcxContainerStyle::ResetToDefaults()
{
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    SetAssignedValues(TcxContainerStyleValues());
    if (!IsBaseStyle()) return;
    FLookAndFeel->SetAssignedValues(TcxLookAndFeelValues());
    TcxContainer* C = GetContainer();
    if (C) {
        // Parent colour is turned off first and comes back at the end only if the container
        // defaults to it and the controller's chain supplies no colour; ReadColor prefers the
        // parent, so it would hide the controller's colour.
        C->SetParentColor(false);
        C->SetParentFont(true);
    } else if (!FValueHolderMode && FOwnFont) {
        ++FFontAssignLock;
        auto Unlock = guard::on_exit([this] { --FFontAssignLock; });
        TFont Fresh;
        FFont->Assign(&Fresh);
    }
    TcxStyleController* Controller = GetActiveStyleController();
    if (C && C->DefaultParentColor() && !(Controller && Controller->Style()->HasAssignedValue(csvColor)))
        C->SetParentColor(true);
}

// ---- TcxContainerStyles -----------------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, TcxContainerStyleClass AStyleClass)
{
    // Must come first, as the state styles are given its pointer.
    FStyles[cssNormal].reset(AStyleClass(AOwner, false, nullptr, cssNormal));
    for (int S = cssFocused; S <= cssHot; ++S)
        FStyles[S].reset(AStyleClass(AOwner, false, FStyles[cssNormal].get(), static_cast<TcxContainerStyleState>(S)));
}

TcxContainerStyles::~TcxContainerStyles()
{
    // The normal style goes last, because the other three point to it.
    for (int S = cssHot; S >= cssNormal; --S) FStyles[S].reset();
}

void TcxContainerStyles::SetOnChanged(const TcxContainerStyleChangedEvent& Handler)
{
    for (auto& S : FStyles) S->OnChanged = Handler;
}

// ---- TcxStyleController -----------------------------------------------------------------------

TcxStyleController::TcxStyleController(TComponent* AOwner)
    : TcxStyleController(AOwner, &NewContainerStylesOf<TcxContainerStyles>, &NewContainerStyleOf<TcxContainerStyle>)
{
}

TcxStyleController::TcxStyleController(TComponent* AOwner, TcxContainerStylesClass AStylesClass,
                                       TcxContainerStyleClass AStyleClass)
    : TComponent(AOwner), FStylesClass(AStylesClass), FStyleClass(AStyleClass)
{
    // The styles get the controller as owner, and their handler is attached only after
    // construction, so building them does not run Changed.
    FStyles.reset(FStylesClass(this, FStyleClass));
    FStyles->SetOnChanged([this](TObject*) { Changed(); });
}

TcxStyleController::~TcxStyleController()
{
    FDestroying = true;
    // A listener falling back may attach elsewhere; walk a copy.
    std::vector<TcxContainerStyle*> Listeners = FListeners;
    // This runs while the controller is still the global default and its styles still exist, since
    // the listeners compare against the one and may be linked to the other.
    for (TcxContainerStyle* S : Listeners) S->StyleControllerDestroying(this);
    FListeners.clear();
    if (DefaultStyleController() == this) SetDefaultStyleController(nullptr);
    // The handler captures the controller and must not fire while the styles are torn down.
    FStyles->SetOnChanged(nullptr);
    FStyles.reset();
}

void TcxStyleController::Loaded()
{
    TComponent::Loaded();
    Changed();
}

void TcxStyleController::Changed()
{
    // Raised even during destruction; only the walk over the listeners is skipped then.
    if (OnStyleChanged) OnStyleChanged(this);
    if (FDestroying) return;
    std::vector<TcxContainerStyle*> Listeners = FListeners;
    // A listener's handler may detach or destroy other styles. The walk uses a copy, and each
    // entry is checked against the live list before it is called, so a style that has left is
    // skipped.
    for (TcxContainerStyle* S : Listeners)
        if (std::find(FListeners.begin(), FListeners.end(), S) != FListeners.end()) S->StyleControllerChanged();
}

void TcxStyleController::AttachStyle(TcxContainerStyle* AStyle)
{
    // Adding a style twice would notify it twice, so a repeated attach does nothing.
    if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
    FListeners.push_back(AStyle);
    // Makes the controller's look-and-feel the master of the attached style's, so the style can
    // follow it.
    if (AStyle->GetLookAndFeel()) AStyle->GetLookAndFeel()->SetMasterLookAndFeel(Style()->GetLookAndFeel());
}

void TcxStyleController::DetachStyle(TcxContainerStyle* AStyle)
{
    auto It = std::find(FListeners.begin(), FListeners.end(), AStyle);
    if (It == FListeners.end()) return;
    // During destruction the list is left alone and cleared as a whole by the destructor; the
    // look-and-feel is unlinked in either case.
    if (!FDestroying) FListeners.erase(It);
    if (AStyle->GetLookAndFeel()) AStyle->GetLookAndFeel()->SetMasterLookAndFeel(nullptr);
}

// Scales the font in the controller that supplies it, once, however many users ask: size 8 with M
// 144 and D 96 becomes 12, and a second call leaves it at 12.
void TcxStyleController::ScaleSharedFont(int M, int D)
{
    TcxContainerStyle* S = Style();
    if (S->GetAssignedValues().Contains(csvFont)) {
        if (FFontScaled) return;
        // Set before the size changes, since that notifies the listeners and a call coming back
        // from one must find it set.
        FFontScaled = true;
        S->GetFont()->SetSize(MulDiv(S->GetFont()->GetSize(), M, D));
        return;
    }
    // This controller has no font of its own, so the request moves up to the controller it
    // inherits from.
    if (TcxStyleController* C = S->GetActiveStyleController(); C && C != this) C->ScaleSharedFont(M, D);
}
