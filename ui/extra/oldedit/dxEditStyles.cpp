// Style controllers, the per-editor style and the cell text routines.
#include "ui/extra/oldedit/dxEditStyles.h"

#include <algorithm>
#include <memory>

#include "platform/classes/ClassRefs.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Gdi.h"
#include "platform/win/Text.h"
#include "ui/extra/oldedit/dxDBEdit.h"
#include "ui/extra/oldedit/dxInplaceEdit.h"

namespace {

// Holds null before StartOldEditors and after StopOldEditors, so users must test the pointer. The
// local static is built on first use and does not depend on the order in which source files are
// initialised.
std::unique_ptr<TdxEditStyleController>& DefaultController()
{
    static std::unique_ptr<TdxEditStyleController> controller;
    return controller;
}

std::unique_ptr<TBrush>& ShadowBrush()
{
    static std::unique_ptr<TBrush> brush;
    return brush;
}

const TEnumNames kBorderStyleNames = {"xbsNone", "xbsSingle", "xbsThick", "xbsFlat", "xbs3D"};
const TEnumNames kButtonStyleNames = {"btsDefault", "bts3D", "btsFlat", "btsSimple", "btsHotFlat"};
const TEnumNames kTransparenceNames = {"ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive"};
const TEnumNames kEdgeNames = {"edgLeft", "edgTop", "edgRight", "edgBottom"};
// The order must match both the enumeration and the list in PublishLooks, whose positions are
// turned into these values.
const TEnumNames kStyleValueNames = {"svBorderColor", "svBorderStyle",  "svButtonStyle", "svButtonTransparence",
                                     "svEdges",       "svHotTrack",     "svShadow"};

// The seven looks a controller and a style share, in this order. A style
// keeps only the values it was given, not those its controller lends it.
template <typename T>
std::vector<TPropInfo*> PublishLooks()
{
    return {
        &PublishOrd<T>("BorderColor", &T::GetBorderColor, &T::SetBorderColor, clWindowFrame),
        &PublishEnum<T>("BorderStyle", &T::GetBorderStyle, &T::SetBorderStyle, xbs3D, kBorderStyleNames),
        &PublishEnum<T>("ButtonStyle", &T::GetButtonStyle, &T::SetButtonStyle, TdxEditButtonViewStyle::btsDefault,
                        kButtonStyleNames),
        &PublishEnum<T>("ButtonTransparence", &T::GetButtonTransparence, &T::SetButtonTransparence,
                        TdxEditButtonTransparence::ebtNone, kTransparenceNames),
        &PublishSet<T>("Edges", &T::GetEdges, &T::SetEdges, TdxEditEdges{edgLeft, edgTop, edgRight, edgBottom},
                       kEdgeNames),
        &PublishBool<T>("HotTrack", &T::GetHotTrack, &T::SetHotTrack, false),
        &PublishBool<T>("Shadow", &T::GetShadow, &T::SetShadow, false)};
}

void PublishEditStyles()
{
    PublishSet<TdxEditStyle>("AssignedValues", &TdxEditStyle::GetAssignedValues, &TdxEditStyle::SetAssignedValues,
                             TdxEditStyleValues{}, kStyleValueNames);
    // The list points at the registered property records themselves, so the changes below alter
    // what was published.
    const std::vector<TPropInfo*> looks = PublishLooks<TdxEditStyle>();
    for (size_t i = 0; i < looks.size(); ++i) {
        // The position in the list doubles as the enumeration value: index 4 is Edges and becomes
        // svEdges. Reordering one list alone would make a look's storage depend on another look's
        // flag.
        const auto which = static_cast<TdxEditStyleValue>(i);
        looks[i]->HasDefault = false;
        looks[i]->Stored = [which](TObject& O) {
            return static_cast<TdxEditStyle&>(O).GetAssignedValues().Contains(which);
        };
    }
    // Controllers keep their plain defaults, and a look equal to its default can be left out of
    // the stream. These defaults therefore have to agree with RestoreDefaults, or a reloaded
    // controller would differ from the saved one.
    PublishLooks<TdxEditStyleController>();
    // A check box's controller draws no border and raised buttons.
    RedeclareProp<TdxCheckEditStyleController>(ClassOf<TdxEditStyleController>(), "BorderStyle").OrdDefault = xbsNone;
    // This default and the border one above repeat what
    // TdxCheckEditStyleController::RestoreDefaults sets; change them together.
    RedeclareProp<TdxCheckEditStyleController>(ClassOf<TdxEditStyleController>(), "ButtonStyle").OrdDefault =
        static_cast<int64_t>(TdxEditButtonViewStyle::bts3D);
}

}  // namespace

TdxEditStyleController* DefaultEditStyleController() { return DefaultController().get(); }

// Has to run before editors are created, since a style links its editor to the default controller
// only if that controller already exists.
void StartOldEditors()
{
    auto brush = std::make_unique<TBrush>();
    brush->SetColor(clBtnShadow);
    ShadowBrush() = std::move(brush);
    // Made without an owner, because the static pointer alone is to free it.
    DefaultController() = std::make_unique<TdxEditStyleController>(nullptr);
    // Publishing happens once even if the editors are stopped and started again, while the class
    // registration below is repeated on each start.
    static const bool published = (PublishEditStyles(), true);
    (void)published;
    RegisterClasses(
        {ClassOf<TdxDBEdit>(), ClassOf<TdxEditStyleController>(), ClassOf<TdxCheckEditStyleController>()});
}

void StopOldEditors()
{
    UnRegisterClass(ClassOf<TdxCheckEditStyleController>());
    UnRegisterClass(ClassOf<TdxEditStyleController>());
    UnRegisterClass(ClassOf<TdxDBEdit>());
    // Destroying the controller tells the editors still linked to it. Styles destroyed afterwards
    // find a null default and skip their unlinking.
    DefaultController().reset();
    ShadowBrush().reset();
}

// ---- TdxStyleController ------------------------------------------------------------------

TdxStyleController::~TdxStyleController()
{
    // Editors still linked lose their controller, never keep a stale one.
    std::vector<TdxInplaceEdit*> links = FLinks;
    // Emptied before the editors are told, with the loop running over the copy, so an editor that
    // unlinks itself in response cannot disturb the iteration.
    FLinks.clear();
    for (TdxInplaceEdit* link : links) link->StyleControllerGone(this);
}

// An editor is held at most once, so one change notifies it once however often it was added.
void TdxStyleController::AddLink(TdxInplaceEdit* Link)
{
    if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TdxStyleController::RemoveLink(TdxInplaceEdit* Link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
}

// Only the outermost call notifies: with a lock count of 2 the first call leaves 1 and stays
// silent, the second leaves 0 and reports. The count does not drop below zero, and the report
// comes even if no value changed.
void TdxStyleController::EndUpdate()
{
    if (FLockCount > 0) --FLockCount;
    Changed();
}

void TdxStyleController::Changed()
{
    if (FLockCount > 0 || GetComponentState().Contains(csLoading)) return;
    // Works on a copy because a notified editor or an event handler may add or remove links, which
    // would invalidate iterators into FLinks.
    const std::vector<TdxInplaceEdit*> links = FLinks;
    for (TdxInplaceEdit* link : links) NotifyLink(link);
}

void TdxStyleController::NotifyLink(TdxInplaceEdit* Link)
{
    if (OnStyleChanged) OnStyleChanged(this, Link);
}

void TdxStyleController::Loaded()
{
    TComponent::Loaded();
    // Changes made while loading were held back, so they are reported here in one go. The
    // inherited call comes first because it ends the loading state that would silence Changed.
    Changed();
}

// ---- TdxEditStyleController --------------------------------------------------------------

TdxEditStyleController::TdxEditStyleController(TComponent* AOwner) : TdxStyleController(AOwner) {}

template <typename T> void TdxEditStyleController::Store(T& Field, const T& Value)
{
    // Setting the present value again is no change, which spares the linked editors a refresh.
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TdxEditStyleController::SetBorderColor(TColor Value) { Store(FBorderColor, Value); }
void TdxEditStyleController::SetBorderStyle(TdxEditBorderStyle Value) { Store(FBorderStyle, Value); }
void TdxEditStyleController::SetButtonStyle(TdxEditButtonViewStyle Value) { Store(FButtonStyle, Value); }
void TdxEditStyleController::SetButtonTransparence(TdxEditButtonTransparence Value) { Store(FButtonTransparence, Value); }
void TdxEditStyleController::SetEdges(TdxEditEdges Value) { Store(FEdges, Value); }
void TdxEditStyleController::SetHotTrack(bool Value) { Store(FHotTrack, Value); }
void TdxEditStyleController::SetShadow(bool Value) { Store(FShadow, Value); }

void TdxEditStyleController::RestoreDefaults()
{
    // The lock folds up to seven separate change reports into a single one at EndUpdate.
    BeginUpdate();
    SetBorderColor(clWindowFrame);
    SetBorderStyle(xbs3D);
    SetButtonStyle(TdxEditButtonViewStyle::btsDefault);
    SetButtonTransparence(TdxEditButtonTransparence::ebtNone);
    SetEdges(TdxEditEdges{edgLeft, edgTop, edgRight, edgBottom});
    SetHotTrack(false);
    SetShadow(false);
    EndUpdate();
}

// Copies the seven looks only; the links and the event handler remain those of the target. A
// source of another class is left to the inherited method.
void TdxEditStyleController::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TdxEditStyleController*>(Source);
    if (!other) {
        TdxStyleController::Assign(Source);
        return;
    }
    BeginUpdate();
    SetBorderColor(other->FBorderColor);
    SetBorderStyle(other->FBorderStyle);
    SetButtonStyle(other->FButtonStyle);
    SetButtonTransparence(other->FButtonTransparence);
    SetEdges(other->FEdges);
    SetHotTrack(other->FHotTrack);
    SetShadow(other->FShadow);
    EndUpdate();
}

// An editor with a controller of its own does not follow this one.
void TdxEditStyleController::NotifyLink(TdxInplaceEdit* Link)
{
    // A style links its editor to the default controller even if the editor has its own, hence
    // this filter. A null controller means that the editor follows the default one and must be
    // refreshed.
    if (Link->GetStyleController() && Link->GetStyleController() != this) return;
    // The editor takes up the new style before the event fires, so a handler meets it already
    // updated.
    Link->StyleChanged();
    TdxStyleController::NotifyLink(Link);
}

TdxCheckEditStyleController::TdxCheckEditStyleController(TComponent* AOwner) : TdxEditStyleController(AOwner)
{
    // The base constructor cannot reach this class's version, so the check box looks are applied
    // here.
    RestoreDefaults();
}

void TdxCheckEditStyleController::RestoreDefaults()
{
    // The outer lock covers the inherited call, which locks as well: the count runs 1, 2, 1 and
    // then 0. Editors are thus not told of the 3D border that is set in between.
    BeginUpdate();
    TdxEditStyleController::RestoreDefaults();
    SetBorderStyle(xbsNone);
    SetButtonStyle(TdxEditButtonViewStyle::bts3D);
    EndUpdate();
}

// ---- TdxEditStyle ---------------------------------------------------------------------------

TdxEditStyle::TdxEditStyle(TdxInplaceEdit* Editor) : FEditor(Editor)
{
    // Linking lets later changes of the default controller reach this editor; the destructor
    // undoes it.
    if (TdxEditStyleController* c = DefaultEditStyleController()) c->AddLink(Editor);
}

TdxEditStyle::~TdxEditStyle()
{
    if (TdxEditStyleController* c = DefaultEditStyleController()) c->RemoveLink(FEditor);
}

// The editor's own controller wins over the default one. The result may be null when neither
// exists.
const TdxEditStyleController* TdxEditStyle::Controller() const
{
    if (FEditor && FEditor->GetStyleController()) return FEditor->GetStyleController();
    return DefaultEditStyleController();
}

// A look is resolved in three steps: the style's own value if assigned, else the controller's,
// else the built-in default read from a temporary controller. An assigned false counts: with
// svShadow assigned and FShadow false, the shadow stays off even if the controller turns it on.
#define DX_STYLE_GETTER(Type, Name, Value)                                           \
    Type TdxEditStyle::Get##Name() const                                             \
    {                                                                                \
        if (FAssignedValues.Contains(Value)) return F##Name;                         \
        const TdxEditStyleController* c = Controller();                              \
        return c ? c->Get##Name() : TdxEditStyleController(nullptr).Get##Name();     \
    }                                                                                \
    void TdxEditStyle::Set##Name(Type V) { Store(F##Name, V, Value); }
DX_STYLE_GETTER(TColor, BorderColor, TdxEditStyleValue::svBorderColor)
DX_STYLE_GETTER(TdxEditBorderStyle, BorderStyle, TdxEditStyleValue::svBorderStyle)
DX_STYLE_GETTER(TdxEditButtonViewStyle, ButtonStyle, TdxEditStyleValue::svButtonStyle)
DX_STYLE_GETTER(TdxEditButtonTransparence, ButtonTransparence, TdxEditStyleValue::svButtonTransparence)
DX_STYLE_GETTER(TdxEditEdges, Edges, TdxEditStyleValue::svEdges)
DX_STYLE_GETTER(bool, HotTrack, TdxEditStyleValue::svHotTrack)
DX_STYLE_GETTER(bool, Shadow, TdxEditStyleValue::svShadow)
#undef DX_STYLE_GETTER

template <typename T> void TdxEditStyle::Store(T& Field, const T& Value, TdxEditStyleValue Which)
{
    // Equality alone is not enough to return early. Setting an unassigned look to the value
    // already in its field must still mark it assigned, so that it stops following the controller.
    if (FAssignedValues.Contains(Which) && Field == Value) return;
    Field = Value;
    FAssignedValues.Include(Which);
    Changed();
}

void TdxEditStyle::SetAssignedValues(TdxEditStyleValues Value)
{
    if (FAssignedValues == Value) return;
    // Only the flags change. A look whose flag is cleared falls back to the controller, yet its
    // field keeps the old value, which returns if the flag is set again.
    FAssignedValues = Value;
    Changed();
}

void TdxEditStyle::RestoreDefaults()
{
    FAssignedValues = TdxEditStyleValues();
    Changed();
}

void TdxEditStyle::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TdxEditStyle*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // The getters give the source's effective looks, including those lent by its controller, and
    // the setters mark all seven as assigned. Afterwards this style no longer follows its own
    // controller until the flags are cleared.
    SetBorderColor(other->GetBorderColor());
    SetBorderStyle(other->GetBorderStyle());
    SetButtonStyle(other->GetButtonStyle());
    SetButtonTransparence(other->GetButtonTransparence());
    SetEdges(other->GetEdges());
    SetHotTrack(other->GetHotTrack());
    SetShadow(other->GetShadow());
}

void TdxEditStyle::Changed()
{
    if (FEditor) FEditor->StyleChanged();
}

// ---- drawing ------------------------------------------------------------------------------

int DrawCellText(HDC DC, const String& Text, int& Height, TColor TextColor, TColor BkColor, TFont* Font, TBrush* Brush,
                 WORD Flags, TRect TextRect, const TRect& CellRect)
{
    // Every setting changed on the device context is saved first and put back by restore, which
    // both exits call; the caller gets its context back as it was.
    HGDIOBJ oldFont = SelectObject(DC, Font->GetHandle());
    const COLORREF oldText = SetTextColor(DC, ColorToRGB(TextColor));
    const COLORREF oldBk = SetBkColor(DC, ColorToRGB(BkColor));
    const int oldMode = GetBkMode(DC);
    auto restore = [&] {
        SetBkMode(DC, oldMode);
        SetBkColor(DC, oldBk);
        SetTextColor(DC, oldText);
        SelectObject(DC, oldFont);
    };
    // No text has no extent, not even a line's height: measuring it ends at once.
    SIZE extent{};
    if (!Text.empty()) GetTextExtentPoint32(DC, Text.c_str(), static_cast<int>(Text.size()), &extent);
    const bool measure = Flags & dxMeasure;
    if (measure) {
        Height = extent.cy;
        // Only measuring stops here. Drawing an empty text goes on, since its cell still has to be
        // filled.
        if (Height == 0) {
            restore();
            return 0;
        }
    }
    // Bits 2 to 4 form one line mode that is compared as a whole, and the two low bits give the
    // alignment: 1 centres, 2 aligns right, anything else left.
    const int lineMode = Flags & 0x1C;
    const int align = Flags & 3;
    // Prefix characters and word wrap need DrawText, as ExtTextOut handles neither. Such text is
    // treated as not fitting, whatever its width.
    const bool multiLinePath = (Flags & dxPrefix) || lineMode == dxWordWrap;
    const bool fits = !multiLinePath && TextRect.Width() >= extent.cx;
    const bool breaks = Text.find_first_of("\r\n") != String::npos;
    int result = 0;
    if (!(Flags & dxKeepBkMode)) SetBkMode(DC, TRANSPARENT);
    // Text 80 wide in a rectangle of 60 takes this branch if an ellipsis is asked for; without
    // such a flag it goes to ExtTextOut below and is cut off.
    if (multiLinePath || ((!fits || breaks) && (Flags & (dxWordWrap | dxEndEllipsis | dxPathEllipsis)))) {
        UINT format = align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
        // Reached with fits true only when the text is narrow enough but contains line breaks.
        if (fits) format |= DT_NOCLIP;
        if (!(Flags & dxPrefix)) format |= DT_NOPREFIX;
        if (Flags & dxEndEllipsis) format |= DT_END_ELLIPSIS;
        if (Flags & dxPathEllipsis) format |= DT_PATH_ELLIPSIS;
        // DrawText honours vertical centring and bottom alignment only for a single line, so
        // wrapped text starts at the top.
        format |= lineMode == dxVCenter ? (DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER)
                  : lineMode == dxBottom ? (DT_EXPANDTABS | DT_SINGLELINE | DT_BOTTOM)
                  : lineMode == dxWordWrap ? (DT_EXPANDTABS | DT_WORDBREAK)
                                           : (DT_EXPANDTABS | DT_SINGLELINE);
        // A copy, because DT_CALCRECT writes the measured size back into the rectangle.
        RECT r = TextRect;
        if (measure) {
            DrawText(DC, Text, &r, format | DT_CALCRECT);
            // Adds the cell's margin to the text: 32 of wrapped text, with a text rectangle of 16
            // in a cell of 20, gives 36.
            result = (r.bottom - r.top) + (CellRect.Height() - TextRect.Height());
        } else {
            if (!(Flags & dxNoFill)) FillRect(DC, &static_cast<const RECT&>(CellRect), Brush->GetHandle());
            DrawText(DC, Text, &r, format);
        }
    } else {
        TRect clip = CellRect;
        // Overlong text is clipped at the right edge of the text rectangle, and the brush fills
        // what lies beyond. In a cell from 0 to 100 with text ending at 96, the strip from 96 to
        // 100 is filled here and the rest by the text output.
        if (!fits) {
            if (!(Flags & dxNoFill) && !measure)
                FillRect(DC, &static_cast<const RECT&>(Rect(TextRect.right, CellRect.top, CellRect.right, CellRect.bottom)),
                         Brush->GetHandle());
            clip.right = TextRect.right;
        }
        TRect placed = TextRect;
        // Alignment is applied only when the text fits; otherwise it starts at the left so that
        // its beginning stays visible. Centring a width of 40 between 10 and 110 gives (120 - 40)
        // / 2 = 40.
        if (fits) {
            if (align == 1) placed.left = (TextRect.left + TextRect.right - extent.cx) / 2;
            if (align == 2) placed.left = TextRect.right - extent.cx;
            placed.right = placed.left + extent.cx;
        }
        if (lineMode == dxVCenter) {
            placed.top = (TextRect.top + TextRect.bottom - extent.cy) / 2;
            placed.bottom = placed.top + extent.cy;
        } else if (lineMode == dxBottom) {
            placed.top = TextRect.bottom - extent.cy;
        }
        if (measure) {
            result = extent.cy + (CellRect.Height() - TextRect.Height());
        } else {
            UINT options = ETO_CLIPPED;
            // The output call itself paints the clip area in the background colour, not with
            // Brush, so the area is filled and written in one step.
            if (!(Flags & dxNoFill)) {
                options |= ETO_OPAQUE;
                SetBkMode(DC, OPAQUE);
            }
            const RECT c = clip;
            ExtTextOut(DC, placed.left, placed.top, options, &c, Text);
        }
    }
    if (!measure && (Flags & dxFocusRect)) {
        RECT f = TextRect;
        // The frame lies one pixel outside the text rectangle: edges at 2 and 50 become 1 and 51.
        // Drawing it last keeps the fill from covering it.
        InflateRect(&f, 1, 1);
        SetBkColor(DC, RGB(0, 0, 0));
        SetTextColor(DC, RGB(255, 255, 255));
        DrawFocusRect(DC, &f);
    }
    restore();
    return measure ? result : 0;
}

// Both strips lie inside R, shifted by Size from the top left. For R of 0, 0, 100, 20 and Size 3,
// the bottom strip is 3, 17, 100, 20 and the right one 97, 3, 100, 17, so they meet at the corner
// without overlapping. The brush remains the caller's.
void FillShadowStrips(HDC DC, const TRect& R, int Size, HBRUSH Brush)
{
    const RECT bottom = Rect(R.left + Size, R.bottom - Size, R.right, R.bottom);
    const RECT right = Rect(R.right - Size, R.top + Size, R.right, R.bottom - Size);
    FillRect(DC, &bottom, Brush);
    FillRect(DC, &right, Brush);
}
