// The editor view info and the drawing of editor frames, backgrounds and buttons.

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Region.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditUtils.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/dxOffice11.h"

// ---- button view info ------------------------------------------------------------------

void TcxEditButtonViewInfo::Assign(TPersistent* Source)
{
    // A source of another class goes to TPersistent::Assign, so what happens on a mismatch is left
    // to the base class.
    auto* Other = dynamic_cast<TcxEditButtonViewInfo*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    // What is copied is the state that DiffersFrom compares, plus Bounds. Layout and content such
    // as VisibleBounds, Kind, Glyph or Caption stay as they are in the target.
    ThemeState = Other->ThemeState;
    BackgroundColor = Other->BackgroundColor;
    Bounds = Other->Bounds;
    ButtonStyle = Other->ButtonStyle;
    State = Other->State;
}

bool TcxEditButtonViewInfo::DiffersFrom(const TcxEditButtonViewInfo* Prev) const
{
    // A missing previous state counts as a difference, which makes a first paint report a change.
    // Position and content are not compared, so a button that differs from Prev in Bounds alone
    // counts as unchanged here.
    return !Prev || State != Prev->State || ButtonStyle != Prev->ButtonStyle ||
           BackgroundColor != Prev->BackgroundColor || ThemeState != Prev->ThemeState;
}

HRGN TcxEditButtonViewInfo::ChangedRegion(TcxEditButtonViewInfo* Prev)
{
    // The result is a new region in either case, empty when nothing changed. The caller owns it
    // and has to release it with DeleteObject, as the editor's ChangedRegion does.
    if (!DiffersFrom(Prev)) return CreateRectRgn(0, 0, 0, 0);
    return CreateRectRgn(Bounds.left, Bounds.top, Bounds.right, Bounds.bottom);
}

bool TcxEditButtonViewInfo::Repaint(TWinControl* Control, TcxEditButtonViewInfo* Prev, const TPoint& Offset)
{
    if (!DiffersFrom(Prev)) return false;
    // Bounds are in the view info's own coordinates, so the offset moves them into the window's.
    // Without a window handle nothing is invalidated, yet the result below is still true, because
    // it reports the difference and not the invalidation.
    if (Control && Control->HandleAllocated())
        InvalidateFrameRect(Control->GetHandle(), RectOffset(Bounds, Offset.x, Offset.y), TRect{}, EraseBackground);
    return true;
}

// ---- editor view info --------------------------------------------------------------------

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

void TcxCustomEditViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    DrawEditBackground(ACanvas, this, true, 0);
}

void TcxCustomEditViewInfo::Assign(TObject* Source)
{
    // Fields of this class are copied when the source is an editor view info; the base class gets
    // the source in either case.
    if (auto* Other = dynamic_cast<TcxCustomEditViewInfo*>(Source)) {
        SetFillColor(Other->FillColor);
        FrameColor = Other->FrameColor;
        BorderStyle = Other->BorderStyle;
        State = Other->State;
        ThemeState = Other->ThemeState;
        // The list has to reach the source's length before the loop, since both lists are indexed
        // with the same i. PressedButton and HotButton follow once the buttons they go with are in
        // place.
        ResizeButtonList(Other->GetButtonCount());
        for (int i = 0; i < GetButtonCount(); ++i) ButtonsInfo[i]->Assign(Other->ButtonsInfo[i].get());
        PressedButton = Other->PressedButton;
        HotButton = Other->HotButton;
    }
    TcxContainerViewInfo::Assign(Source);
}

HRGN TcxCustomEditViewInfo::ChangedRegion(TcxContainerViewInfo* Old)
{
    HRGN Region = TcxContainerViewInfo::ChangedRegion(Old);
    auto* Prev = dynamic_cast<TcxCustomEditViewInfo*>(Old);
    if (!Prev) return Region;
    // A change of frame colour is ignored while there is no border, because no frame shows it.
    // With frame, count and theme state unchanged, the buttons are compared one by one, and the
    // equal counts are what make Prev->ButtonsInfo[i] valid.
    if ((FrameColor == Prev->FrameColor || BorderStyle == ebsNone) && BorderStyle == Prev->BorderStyle &&
        GetButtonCount() == Prev->GetButtonCount() && ThemeState == Prev->ThemeState) {
        for (int i = 0; i < GetButtonCount(); ++i) {
            HRGN Part = ButtonsInfo[i]->ChangedRegion(Prev->ButtonsInfo[i].get());
            if (!IsRegionEmpty(Part)) UniteRegions(Region, Part);
            // The part has been merged into Region by now, so this temporary handle is released on
            // each pass. Region itself is handed to the caller.
            DeleteObject(Part);
        }
    } else if (!RectIsEmpty(ControlBounds)) {
        // A changed frame, button count or theme state can move or alter anything inside the
        // control, so the whole of ControlBounds is added instead of single buttons.
        HRGN Part = CreateRectRgn(ControlBounds.left, ControlBounds.top, ControlBounds.right, ControlBounds.bottom);
        UniteRegions(Region, Part);
        DeleteObject(Part);
    }
    return Region;
}

void TcxCustomEditViewInfo::ShiftBy(int DX, int DY)
{
    TcxContainerViewInfo::ShiftBy(DX, DY);
    // The base class moves the rectangles it knows; the ones added here must move by the same
    // amount, or hit tests and clipping would no longer match what is drawn. A rectangle added to
    // this class or to the buttons has to be shifted here as well.
    InnerEditRect = RectOffset(InnerEditRect, DX, DY);
    FrameInnerRectCopy = RectOffset(FrameInnerRectCopy, DX, DY);
    for (auto& B : ButtonsInfo) {
        B->Bounds = RectOffset(B->Bounds, DX, DY);
        B->VisibleBounds = RectOffset(B->VisibleBounds, DX, DY);
    }
}

void TcxCustomEditViewInfo::InternalDrawButton(TcxCanvas* Canvas, int Index)
{
    TcxEditButtonViewInfo* B = ButtonsInfo[Index].get();
    TcxEditButtonStyle Style = B->ButtonStyle;
    // An unthemed simple button gets a flat border while it is hot or pressed. The switch is made
    // on a local copy, so B->ButtonStyle keeps its value and DiffersFrom does not see a change of
    // style.
    if ((B->State == ebsPressed || B->State == ebsHot) && Style == btsSimple && B->ThemeState == 0) Style = btsFlat;
    // From here the call runs through PaintButtonBorder to DrawEditButton, which draws the border,
    // then through DrawButtonContent to DrawEditButtonContent, which calls DrawButtonBackground
    // where a background is needed and draws the ellipsis, arrow, glyph or text.
    PaintButtonBorder(Canvas, Index, Style, B->Bounds);
}

void TcxCustomEditViewInfo::PaintButton(TcxCanvas* Canvas, int Index)
{
    TcxEditButtonViewInfo* B = ButtonsInfo[Index].get();
    // The colour is recorded before the visibility test, so a button with nothing visible still
    // carries the current fill colour when DiffersFrom compares it later.
    B->BackgroundColor = FillColor;
    if (RectIsEmpty(B->VisibleBounds)) return;
    HDC DC = Canvas->GetHandle();
    // Clipping is set up just for a button that sticks out of the frame's inner rectangle; one
    // that lies fully inside is painted without the cost of saving the DC.
    const bool Outside = B->Bounds.left < FrameInnerRect.left || B->Bounds.right > FrameInnerRect.right ||
                         B->Bounds.top < FrameInnerRect.top || B->Bounds.bottom > FrameInnerRect.bottom;
    int Saved = 0;
    if (Outside) {
        Saved = SaveDC(DC);
        Canvas->IntersectClipRect(B->VisibleBounds);
    }
    // Zero in Saved means that no state was saved. The guard also covers the event handler below,
    // so the clip is undone even if that handler throws.
    auto Restore = guard::on_exit([&] {
        if (Saved) RestoreDC(DC, Saved);
    });
    bool Done = false;
    // A handler that sets Done takes over the whole button; otherwise the standard drawing
    // follows, on top of whatever the handler has drawn.
    if (OnDrawButton) OnDrawButton(this, Canvas, Done, Index);
    if (!Done) InternalDrawButton(Canvas, Index);
}

void TcxCustomEditViewInfo::PaintButtonBorder(TcxCanvas* Canvas, int Index, TcxEditButtonStyle ButtonStyle,
                                              const TRect& R)
{
    DrawEditButton(Canvas, this, Index, ButtonStyle, R);
}

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* Canvas, int Index, const TRect& ButtonRect,
                                              const TRect& ContentRect, TColor ContentColor, TColor BkColor)
{
    DrawEditButtonContent(Canvas, this, Index, ButtonRect, ContentRect, ContentColor, BkColor);
}

bool TcxCustomEditViewInfo::HasHotButton() const
{
    return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(), [](const auto& B) { return B->State == ebsHot; });
}

bool TcxCustomEditViewInfo::IsHotTrackPoint(const TPoint& P) const
{
    // P comes in with the drawing offset included, while button bounds do not have it. With an
    // offset of 10 and P.x of 15, the buttons are tested at 5.
    const TPoint Q{P.x - DrawingOffset.x, P.y - DrawingOffset.y};
    return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(),
                       [&](const auto& B) { return RectContainsPoint(B->Bounds, Q); });
}

bool TcxCustomEditViewInfo::NeedShowHint(TcxCanvas* Canvas, const TPoint& P, String& Text, bool& IsMultiLine,
                                         TRect& TextRect)
{
    Text.clear();
    return NeedShowHintEx(Canvas, P, TRect{}, Text, IsMultiLine, TextRect);
}

bool TcxCustomEditViewInfo::NeedShowHintEx(TcxCanvas*, const TPoint&, const TRect&, String& Text, bool&, TRect&)
{
    // This base version has no hint to offer: it empties Text and leaves IsMultiLine and TextRect
    // untouched, so a caller must not read those two after a false result.
    Text.clear();
    return false;
}

void TcxCustomEditViewInfo::Repaint(TWinControl* Control, TcxCustomEditViewInfo* Prev)
{
    InvalidateChanges(Control, TRect{}, Prev);
}

bool TcxCustomEditViewInfo::InvalidateChanges(TWinControl* Control, const TRect& InnerEditRect,
                                              TcxCustomEditViewInfo* Prev)
{
    if (!Control || !Control->HandleAllocated()) return false;
    HWND Wnd = Control->GetHandle();
    const TRect R1 = RectOffset(ControlBounds, DrawingOffset.x, DrawingOffset.y);
    TRect Inner;
    // The InnerEditRect parameter hides the member of the same name, so the area spared here is
    // the caller's, cut down to InnerControlRect. No overlap gives an empty rectangle, which
    // spares nothing.
    if (!IntersectRects(Inner, InnerEditRect, InnerControlRect)) Inner = TRect{};
    // With no earlier state to compare, the whole control apart from Inner is invalidated. The
    // result is false here although something was invalidated.
    if (!Prev) {
        InvalidateFrameRect(Wnd, R1, Inner, true);
        return false;
    }
    bool Something = false;
    TRect R2;
    // These changes affect more than the frame, so everything outside Inner is invalidated. A
    // state change counts only if NeedsRepaintOnStateChange says that it shows.
    const bool FullFrame = ThemeState != Prev->ThemeState || FillColor != Prev->FillColor ||
                           (State != Prev->State && NeedsRepaintOnStateChange()) ||
                           GetButtonCount() != Prev->GetButtonCount();
    if (FullFrame) {
        R2 = Inner;
        Something = true;
    } else if ((FrameColor != Prev->FrameColor && BorderStyle != ebsNone) || BorderStyle != Prev->BorderStyle) {
        // When just the border differs, the inside of the frame is spared and the ring between
        // ControlBounds and FrameInnerRect is invalidated.
        R2 = RectOffset(FrameInnerRect, DrawingOffset.x, DrawingOffset.y);
        Something = true;
    }
    // Equal rectangles leave no ring between them, and empty control bounds leave nothing to show,
    // so both cases skip the call.
    if (Something && !RectIsEmpty(ControlBounds) && !(R1 == R2))
        InvalidateFrameRect(Wnd, R1, R2, Prev->EraseBackground);
    bool Result = false;
    // The buttons can be paired by index only while the counts match; a differing count has
    // already set FullFrame. Repaint stands to the left of ||, so it runs for the remaining
    // buttons even after one has reported a change.
    if (GetButtonCount() == Prev->GetButtonCount())
        for (int i = 0; i < GetButtonCount(); ++i)
            Result = ButtonsInfo[i]->Repaint(Control, Prev->ButtonsInfo[i].get(), DrawingOffset) || Result;
    return Result || Something;
}

void TcxCustomEditViewInfo::ResizeButtonList(int Count)
{
    // Buttons are removed and added at the end, so the remaining ones keep their index and state:
    // going from 5 to 3 drops indexes 3 and 4. New ones are of the class named by
    // GetButtonViewInfoClass. Pointers to removed buttons become invalid.
    if (Count == GetButtonCount()) return;
    while (GetButtonCount() > Count) ButtonsInfo.pop_back();
    while (GetButtonCount() < Count)
        ButtonsInfo.emplace_back(CreateAs<TcxEditButtonViewInfo>(GetButtonViewInfoClass()));
}

void TcxCustomEditViewInfo::DrawButtons(TcxCanvas* Canvas)
{
    // A paint handler called from PaintButton may lead back here; the flag turns such a nested
    // call into a no-op. The guard clears it on exit even after an exception, without which the
    // buttons would never be drawn again.
    if (DrawingButtons) return;
    // A canvas that draws into a child control's DC does not get the buttons.
    if (Edit && Edit->IsChildControlDC(Canvas->GetHandle())) return;
    DrawingButtons = true;
    auto Done = guard::on_exit([this] { DrawingButtons = false; });
    for (int i = 0; i < GetButtonCount(); ++i) PaintButton(Canvas, i);
}

void TcxCustomEditViewInfo::DrawButtonBackground(TcxCanvas* Canvas, int Index, const TRect& R, TColor Color)
{
    bool Done = false;
    if (OnDrawButtonBackground) OnDrawButtonBackground(this, Canvas, Done, Index, R);
    if (Done) return;
    TcxEditButtonViewInfo* B = ButtonsInfo[Index].get();
    // The gradient is for Office 11 buttons that are opaque and enabled; the rest get the plain
    // colour at the end.
    if (B->ButtonStyle == btsOffice11 && B->Gradient && !B->Transparent && B->State != ebsDisabled) {
        TColor From = Office11GradientLightColor, To = Office11GradientDarkColor;
        if (B->State == ebsPressed) {
            From = Office11PressedColor1;
            To = Office11PressedColor2;
        } else if (B->State == ebsHot) {
            From = Office11HotColor1;
            To = Office11HotColor2;
        }
        // The gradient is laid over the full inner height of the frame and then clipped to R, so
        // the colours line up across buttons and do not restart with R's own height. In the normal
        // state it is one pixel shorter at top and bottom: a frame interior from 2 to 22 gives 3
        // to 21.
        TRect G{R.left, FrameInnerRect.top, R.right, FrameInnerRect.bottom};
        if (B->State == ebsNormal) InflateRect(&G, 0, -1);
        HDC DC = Canvas->GetHandle();
        const int Saved = SaveDC(DC);
        auto Restore = guard::on_exit([&] { RestoreDC(DC, Saved); });
        Canvas->IntersectClipRect(R);
        FillGradientRect(DC, G, From, false, To);
        return;
    }
    FillSolidRect(Canvas, R, Color);
}

bool TcxCustomEditViewInfo::DrawCustomBackground(TcxCanvas* Canvas)
{
    // The event is raised for in-place editors only. A false result tells the caller to paint the
    // standard background itself.
    if (!InPlace || !FOnDrawBackground) return false;
    bool Done = false;
    FOnDrawBackground(this, Canvas, Done);
    return Done;
}

bool TcxCustomEditViewInfo::IsTransparent() const
{
    return Transparent || (Edit && Edit->GetTransparent());
}

int TcxCustomEditViewInfo::GetBackgroundKind() const
{
    // The number selects the branch in DrawPartBackground: 0 custom event, 1 full editor
    // background, 2 nothing, 3 solid fill, 4 transparent background drawn through Edit, 5 the
    // parent's themed background. Order matters: transparency is tested before the theme, so a
    // transparent themed editor gets 4 and not 5. In-place editors get just 0, 2 or 3.
    if (InPlace) {
        if (HasCustomBackground()) return 0;
        return IsTransparent() ? 2 : 3;
    }
    if (IsTransparent()) return 4;
    if (!UseTheme) return 1;
    if (Edit && Edit->HasNativeParentBackground()) return 5;
    return 3;
}

bool TcxCustomEditViewInfo::IsBackgroundTransparent() const
{
    const int Kind = GetBackgroundKind();
    // Kinds 1 and 3 are the ones painted with the editor's own colours. A custom background, kind
    // 0, counts as transparent too.
    return Kind != 1 && Kind != 3;
}

void TcxCustomEditViewInfo::DrawPartBackground(TcxCanvas* Canvas, const TRect& R, const TRect& InnerR,
                                               bool IncludeInner)
{
    HDC DC = Canvas->GetHandle();
    const int Saved = SaveDC(DC);
    auto Restore = guard::on_exit([&] { RestoreDC(DC, Saved); });
    // The inner part is cut out of the clip after SaveDC, so the guard brings the old clip back
    // however the switch is left.
    if (!IncludeInner) Canvas->ExcludeClipRect(InnerR);
    switch (GetBackgroundKind()) {
    case 0:
        // The event is not told about R, so the clip is what keeps its drawing within the
        // requested part.
        Canvas->IntersectClipRect(R);
        DrawCustomBackground(Canvas);
        break;
    // This branch paints the whole editor, frame and buttons included. R plays no part in it, and
    // the inner part is spared solely by the exclusion above.
    case 1: DrawEditBackground(Canvas, this, true, 0); break;
    case 2: break;
    case 3: FillSolidRect(Canvas, R, FillColor); break;
    case 4:
        if (Edit) DrawTransparentBackground(Edit, Canvas, R);
        break;
    case 5: {
        RECT Rc = R;
        DrawThemeParentBackground(WindowHandle, DC, &Rc);
        break;
    }
    }
}

void PaintEditViewInfoAtOrigin(TcxCustomEditViewInfo* ViewInfo, TcxCanvas* Canvas)
{
    HDC DC = Canvas->GetHandle();
    POINT Old;
    // Moving the window origin by the negative offset lets Paint work in the view info's own
    // coordinates. With an offset of (10, 5) and an origin of (0, 0), the point (0, 0) lands on
    // device point (10, 5). The old origin is put back afterwards, so nested shifts work.
    OffsetWindowOrgEx(DC, -ViewInfo->DrawingOffset.x, -ViewInfo->DrawingOffset.y, &Old);
    auto Restore = guard::on_exit([&] { SetWindowOrgEx(DC, Old.x, Old.y, nullptr); });
    ViewInfo->Paint(Canvas);
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

const int HotFlatFace[4] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
// Both tables are indexed by the button's State, so their entries must follow the order of that
// enumeration, and a new state needs an entry in each. No entry here may be 0, since a ThemeState
// of 0 means that the button is drawn without a theme.
const int ButtonThemeState[4] = {4, 1, 3, 2};

HTHEME ButtonTheme(const TcxEditButtonViewInfo* B)
{
    // CalculateEditButtonWidth chooses the class by the same DropDownOnly test; the two must
    // agree, or the width would be measured with another theme class than the one drawn.
    return OpenThemeClass(B->DropDownOnly ? thcComboBox : thcButton);
}

// The theme's content rectangle of part 1, state 1 of a class, measured on a
// rectangle of 100 x 100: its four margins.
TRect ThemeContentMargins(TdxThemeClass Class)
{
    HTHEME Theme = OpenThemeClass(Class);
    if (!Theme) return TRect{};
    TRect Content{0, 0, 100, 100};
    GetThemeBackgroundContentRect(Theme, nullptr, 1, 1, TRect{0, 0, 100, 100}, Content);
    // Right and bottom are turned from coordinates into distances: a content rectangle of {3, 3,
    // 97, 96} gives margins {3, 3, 3, 4}. Without a theme all four are 0.
    return TRect{Content.left, Content.top, 100 - Content.right, 100 - Content.bottom};
}

void DrawEditThemedBackground(TcxCanvas* Canvas, TcxCustomEditViewInfo* V, HBRUSH Brush, bool FillContent,
                              int NativeContentMode)
{
    HDC DC = Canvas->GetHandle();
    // In-place and borderless editors have no themed frame, so a plain fill of the control bounds
    // is all they get, whatever FillContent says.
    if (V->InPlace || V->BorderStyle == ebsNone) {
        if (!V->Transparent) FillRectWithBrush(DC, V->ControlBounds, Brush);
        return;
    }
    const TRect R0 = V->ControlBounds;
    HTHEME Theme = OpenThemeClass(thcEdit);
    TRect CR = R0;
    const int Saved = SaveDC(DC);
    {
        auto Restore = guard::on_exit([&] { RestoreDC(DC, Saved); });
        // The mode picks the content rectangle CR, which the theme must not paint: 0 asks the
        // theme, 1 insets the bounds by 3 and takes the right edge from InnerControlRect, and
        // other values use InnerControlRect as it is. In mode 0 without a theme, CR stays the full
        // bounds.
        switch (NativeContentMode) {
        case 0:
            if (Theme) GetThemeBackgroundContentRect(Theme, DC, 1, V->ThemeState, R0, CR);
            break;
        case 1:
            CR = RectInflate(R0, -3, -3);
            CR.right = V->InnerControlRect.right - 1;
            break;
        default: CR = V->InnerControlRect; break;
        }
        // Cutting out CR confines the theme to the frame around it. The clip must be restored
        // before the fills below, which paint inside CR and would otherwise be clipped away.
        Canvas->ExcludeClipRect(CR);
        if (Theme) DrawThemeBackground(Theme, DC, 1, V->ThemeState, R0, nullptr);
    }
    if (V->Transparent) return;
    if (FillContent)
        FillRectWithBrush(DC, CR, Brush);
    else if (NativeContentMode != 2)
        FillRectAroundRectWithBrush(Canvas, CR, V->FrameInnerRect, Brush);
}

void DrawEditClassicBackground(TcxCanvas* Canvas, TcxCustomEditViewInfo* V, HBRUSH Brush, bool FillContent)
{
    const int W = ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(V->BorderStyle));
    // R is rebuilt outwards from the inner rectangle. The shadow gets an outline without the
    // missing right or bottom edge; for the frame, R then grows on those sides as well. With W =
    // 2, an inner rectangle of {2, 2, 98, 18} and no right edge, the shadow uses {0, 0, 98, 20}
    // and the frame {0, 0, 100, 20}.
    TRect R = V->FrameInnerRect;
    R.left -= W;
    R.top -= W;
    if (V->FrameEdges.Contains(bRight)) R.right += W;
    if (V->FrameEdges.Contains(bBottom)) R.bottom += W;
    if (V->ShowShadow) PaintContainerShadow(Canvas, R);
    if (!V->FrameEdges.Contains(bRight)) R.right += W;
    if (!V->FrameEdges.Contains(bBottom)) R.bottom += W;
    switch (V->BorderStyle) {
    case ebsSingle:
    case ebsThick: Canvas->FrameRect(R, V->FrameColor, W); break;
    case ebsFlat:
        Canvas->DrawEdge(R, true, true, V->FrameEdges);
        // The outer edge takes one pixel, so the second line of this two-line border goes one
        // pixel further in.
        R = RectInflate(R, -1, -1);
        Canvas->FrameRect(R, clBtnFace, 1);
        break;
    case ebs3D:
        Canvas->DrawEdge(R, true, true, V->FrameEdges);
        R = RectInflate(R, -1, -1);
        Canvas->DrawComplexFrame(R, cl3DDkShadow, cl3DLight, V->FrameEdges, 1);
        break;
    default: break;
    }
    if (V->Transparent) return;
    HDC DC = Canvas->GetHandle();
    const TRect& CB = V->ControlBounds;
    const TRect& FI = V->FrameInnerRect;
    if (V->InPlace) {
        if (FillContent) {
            FillRectWithBrush(DC, CB, Brush);
        } else if (V->HasInPlaceBorder) {
            // Four strips cover the area between the control bounds and the frame's inner
            // rectangle without overlapping: left and right run the full height, top and bottom
            // fill the gap between them. The inner rectangle stays untouched, as FillContent is
            // false.
            FillRectWithBrush(DC, TRect{CB.left, CB.top, FI.left, CB.bottom}, Brush);
            FillRectWithBrush(DC, TRect{FI.left, CB.top, FI.right, FI.top}, Brush);
            FillRectWithBrush(DC, TRect{FI.left, FI.bottom, FI.right, CB.bottom}, Brush);
            FillRectWithBrush(DC, TRect{FI.right, CB.top, CB.right, CB.bottom}, Brush);
        }
    } else if (FillContent) {
        FillRectWithBrush(DC, FI, Brush);
    }
}

}  // namespace

void DrawEditBackground(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, bool FillContent, int NativeContentMode)
{
    // Every brush the paint asks for stays usable until it ends, whatever the
    // custom background asks the cache for meanwhile.
    TcxSolidBrushPaintScope Paint;
    HBRUSH Brush = GetCanvasSolidBrush(Canvas, ViewInfo->FillColor);
    HDC DC = Canvas->GetHandle();
    int Saved = 0;
    // Buttons are cut out of the background so that their area is not painted twice. A partly
    // transparent theme needs the background beneath it, so then nothing is cut out. The first
    // button's flag decides for the whole list.
    if (ViewInfo->GetButtonCount() > 0 && !ViewInfo->GetButton(0)->PartiallyTransparent) {
        Saved = SaveDC(DC);
        for (const auto& B : ViewInfo->ButtonsInfo) Canvas->ExcludeClipRect(B->VisibleBounds);
    }
    {
        // The inner block ends before DrawButtons on purpose: the buttons' own areas are excluded
        // from the clip, and with that clip still active they would not appear.
        auto Restore = guard::on_exit([&] {
            if (Saved) RestoreDC(DC, Saved);
        });
        // A custom background that reports itself done replaces both the fill and the frame; the
        // buttons are still drawn after it.
        if (!ViewInfo->DrawCustomBackground(Canvas)) {
            if (ViewInfo->UseTheme)
                DrawEditThemedBackground(Canvas, ViewInfo, Brush, FillContent, NativeContentMode);
            else
                DrawEditClassicBackground(Canvas, ViewInfo, Brush, FillContent);
        }
    }
    ViewInfo->DrawButtons(Canvas);
}

void DrawEditButton(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, TcxEditButtonStyle ButtonStyle,
                    TRect R)
{
    TcxEditButtonViewInfo* B = ViewInfo->GetButton(Index);
    HDC DC = Canvas->GetHandle();
    // A themed button ignores R and ButtonStyle and is drawn over its Bounds. With DropDownOnly
    // the combo box theme draws the arrow itself, so no content follows; other buttons put their
    // content inside the theme's content rectangle.
    if (B->ThemeState != 0) {
        HTHEME Theme = ButtonTheme(B);
        if (Theme) DrawThemeBackground(Theme, DC, 1, B->ThemeState, B->Bounds, nullptr);
        if (B->DropDownOnly) return;
        TRect CR = B->Bounds;
        if (Theme) GetThemeBackgroundContentRect(Theme, DC, 1, B->ThemeState, B->Bounds, CR);
        ViewInfo->DrawButtonContent(Canvas, Index, CR, CR, clBtnText, 0);
        return;
    }
    TColor F = B->Transparent ? B->BackgroundColor : clBtnFace;
    TColor ContentColor = clBtnText;
    TRect ButtonRect, ContentRect;
    // Frame and Complex draw one line and shrink R by it, so their calls run from the outside in,
    // and what is left of R becomes the content area. For bts3D, two calls turn a 20 x 20 button
    // into 16 x 16.
    auto Frame = [&](TColor C) {
        Canvas->FrameRect(R, C, 1);
        R = RectInflate(R, -1, -1);
    };
    auto Complex = [&](TColor C1, TColor C2) {
        Canvas->DrawComplexFrame(R, C1, C2, cxBordersAll, 1);
        R = RectInflate(R, -1, -1);
    };
    // Borders is a bit mask in which 1 is the left line and 4 the right, as the matching changes
    // to ButtonRect further down show.
    auto Lines = [&](int Borders, TColor C) { DrawBorderLines(Canvas, R, Borders, C); };
    bool Custom = false;
    switch (ButtonStyle) {
    case btsDefault: break;
    case bts3D:
        if (B->State == ebsPressed) {
            Frame(clBtnShadow);
            Frame(F);
        } else {
            Complex(cl3DLight, cl3DDkShadow);
            Complex(clBtnHighlight, clBtnShadow);
        }
        break;
    case btsFlat:
        Lines(1, F);
        if (B->State == ebsPressed)
            Complex(clBtnShadow, clBtnHighlight);
        else
            Complex(clBtnHighlight, clBtnShadow);
        Lines(4, F);
        break;
    case btsSimple:
        if (!ViewInfo->Transparent) Canvas->FrameRect(R, B->BackgroundColor, 1);
        R = RectInflate(R, -1, -1);
        Lines(1 | 4, F);
        break;
    case btsHotFlat:
        F = B->Transparent ? B->BackgroundColor : static_cast<TColor>(HotFlatFace[B->State]);
        // A button at the end of its group gets a closed frame. Otherwise the side facing the next
        // button is drawn in the face colour, so that two neighbours show one dark line between
        // them and not two.
        if ((B->LeftAlignment && B->RightEdge) || (!B->LeftAlignment && B->LeftEdge)) {
            Frame(clBtnShadow);
        } else if (B->LeftAlignment) {
            Lines(1 | 2 | 8, clBtnShadow);
            Lines(4, F);
        } else {
            Lines(2 | 4 | 8, clBtnShadow);
            Lines(1, F);
        }
        Lines(1 | 4, F);
        // The face of a pressed or hot opaque button is dark, so its content turns to the window
        // colour. A transparent hot button keeps its background colour as the face and uses the
        // shadow colour for contrast.
        if (B->State == ebsPressed)
            ContentColor = clWindow;
        else if (B->State == ebsHot)
            ContentColor = B->Transparent ? clBtnShadow : clWindow;
        break;
    case btsUltraFlat:
    case btsOffice11: {
        Custom = true;
        const bool Office = ButtonStyle == btsOffice11;
        if (B->Transparent)
            F = B->BackgroundColor;
        else if (B->State == ebsDisabled)
            F = clBtnFace;
        else if (B->State == ebsNormal)
            F = Office ? Office11FaceColor : clBtnFace;
        else
            F = GetUltraFlatButtonColor(B->State == ebsPressed, Office);
        const TColor H = GetEditHighlightBorderColor(Office);
        const bool Active = B->State == ebsPressed || B->State == ebsHot;
        // Inactive buttons, and active ones of in-place editors without bit 4 in PaintOptions, get
        // a closed one-pixel frame; the highlight colour is used just for the active ones.
        if (!Active || (ViewInfo->InPlace && !(ViewInfo->PaintOptions & 4))) {
            if (Active)
                Canvas->FrameRect(R, H, 1);
            else if (!ViewInfo->Transparent)
                Canvas->FrameRect(R, B->BackgroundColor, 1);
            R = RectInflate(R, -1, -1);
            ButtonRect = R;
            ContentRect = RectInflateSides(R, -1, 0, -1, 0);
        } else {
            // The active button gets only the side lines that do not fall on the editor's own
            // border. For a right-aligned button of {80, 2, 97, 18} that touches neither edge,
            // both lines are drawn, ButtonRect becomes {81, 2, 96, 18} and the content {81, 3, 96,
            // 17}. With RightEdge set, the right line is left out, ButtonRect keeps 97 and the
            // content ends at 95.
            ButtonRect = R;
            auto LineAt = [&](int Side) {
                // DrawBorderLines is given a copy, so R keeps its value for the edge comparisons
                // and the insets that follow.
                TRect L = R;
                DrawBorderLines(Canvas, L, Side, H);
            };
            if (B->LeftAlignment) {
                if (B->LeftEdge) {
                    ++R.left;
                } else {
                    LineAt(1);
                    ++ButtonRect.left;
                }
                if (R.right == ViewInfo->FrameInnerRect.right) {
                    --R.right;
                } else {
                    LineAt(4);
                    --ButtonRect.right;
                }
            } else {
                if (B->RightEdge) {
                    --R.right;
                } else {
                    LineAt(4);
                    --ButtonRect.right;
                }
                if (R.left == ViewInfo->FrameInnerRect.left) {
                    ++R.left;
                } else {
                    LineAt(1);
                    ++ButtonRect.left;
                }
            }
            R = RectInflate(R, -1, -1);
            ContentRect = R;
        }
        break;
    }
    }
    // The other styles have peeled their borders off R, so the remainder serves as both background
    // and content area.
    if (!Custom) ButtonRect = ContentRect = R;
    ViewInfo->DrawButtonContent(Canvas, Index, ButtonRect, ContentRect, ContentColor, F);
}

void DrawEditButtonContent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, int Index, const TRect& ButtonRect,
                           const TRect& ContentRect, TColor ContentColor, TColor BkColor)
{
    if (RectIsEmpty(ButtonRect)) return;
    TcxEditButtonViewInfo* B = ViewInfo->GetButton(Index);
    const bool Pressed = B->State == ebsPressed;
    const bool Disabled = B->State == ebsDisabled;
    // A native button already has its theme background. An assigned glyph composes its own
    // background off screen below, so painting it here would draw it twice and could flicker.
    if (!B->Native && !(B->Kind == bkGlyph && IsGlyphAssigned(B->Glyph)))
        ViewInfo->DrawButtonBackground(Canvas, Index, ButtonRect, BkColor);
    HDC DC = Canvas->GetHandle();
    switch (B->Kind) {
    case bkEllipsis: {
        // Three dots of size D with gaps of 2 are 3 * D + 4 wide. Content wider than 11 gives D =
        // 2: 10 pixels, with dots at 0, 4 and 8. Otherwise it is 7 pixels, with dots at 0, 3 and
        // 6.
        const int D = ContentRect.Width() > 11 ? 2 : 1;
        int X, Y;
        CenterSizeInRect(ContentRect, TSize{3 * D + 4, D}, X, Y, Pressed);
        auto Dots = [&](int DX, int DY, TColor Color) {
            HBRUSH Brush = GetSolidBrush(Color);
            for (int k = 0; k < 3; ++k) {
                const int Left = X + DX + k * (D + 2);
                FillRectWithBrush(DC, TRect{Left, Y + DY, Left + D, Y + DY + D}, Brush);
            }
        };
        if (Disabled) {
            // The light copy, one pixel down and right, must come first so that the dark one
            // covers it; together they give the engraved disabled look. The arrow and the caption
            // use the same order.
            Dots(1, 1, clBtnHighlight);
            Dots(0, 0, clBtnShadow);
        } else {
            Dots(0, 0, ContentColor);
        }
        break;
    }
    case bkDown: {
        // The arrow's rectangle is widened back to the button's full width, so borders do not
        // change the room it has. An odd difference cannot be halved: with Dw = 5 the left side
        // grows by 3 and the right by 2, and when pressed by 2 and 3. That moves the rectangle one
        // pixel right, just as the offset does in the even case.
        const int Dw = B->Bounds.Width() - ContentRect.Width();
        const int Hw = Dw / 2;
        TRect A = ContentRect;
        if (Dw % 2 == 0) {
            A.left -= Hw;
            A.right += Hw;
            if (Pressed) A = RectOffset(A, 1, 0);
        } else if (Pressed) {
            A.left -= Hw;
            A.right += Dw - Hw;
        } else {
            A.left -= Dw - Hw;
            A.right += Hw;
        }
        // In-place editors extend the arrow's rectangle to the button's height in the same way;
        // others keep the height of the content.
        if (ViewInfo->InPlace) {
            const int Dh = B->Bounds.Height() - ContentRect.Height();
            const int Hh = Dh / 2;
            if (Dh % 2 == 0) {
                A.top -= Hh;
                A.bottom += Hh;
            } else if (Pressed) {
                A.top -= Hh;
                A.bottom += Dh - Hh;
            } else {
                A.top -= Dh - Hh;
                A.bottom += Hh;
            }
        }
        if (Pressed) A = RectOffset(A, 0, 1);
        TcxLookAndFeelPainterClass Painter = PainterClassOf<TcxStandardLookAndFeelPainter>();
        if (Disabled) {
            Painter->DrawArrow(Canvas, RectOffset(A, 1, 1), arDown, clBtnHighlight);
            Painter->DrawArrow(Canvas, A, arDown, clBtnShadow);
        } else {
            Painter->DrawArrow(Canvas, A, arDown, ContentColor);
        }
        break;
    }
    case bkGlyph: {
        if (!IsGlyphAssigned(B->Glyph)) break;
        // The size is limited to the content area, so a glyph that is too large starts at the
        // area's edge and is not centred to a position outside it.
        TSize Size{std::min<LONG>(B->Glyph->GetWidth(), ContentRect.Width()),
                   std::min<LONG>(B->Glyph->GetHeight(), ContentRect.Height())};
        int X, Y;
        CenterSizeInRect(ContentRect, Size, X, Y, Pressed);
        if (B->ThemeState != 0) {
            const int X2 = std::min<int>(X + B->Glyph->GetWidth(), ContentRect.right);
            const int Y2 = std::min<int>(Y + B->Glyph->GetHeight(), ContentRect.bottom);
            // Back receives the piece of the theme background that lies under the glyph, for its
            // transparent pixels. Shifting Bounds by -X and -Y puts that piece at the bitmap's
            // origin: with a button at 80 and X = 84, the theme is drawn from -4.
            TBitmap Back;
            Back.SetSize(std::max(0, X2 - X), std::max(0, Y2 - Y));
            if (HTHEME Theme = ButtonTheme(B)) {
                const TRect Clip{0, 0, Back.GetWidth(), Back.GetHeight()};
                DrawThemeBackground(Theme, Back.GetCanvas()->GetHandle(), 1, B->ThemeState,
                                    RectOffset(B->Bounds, -X, -Y), &Clip);
            }
            DrawTransparentGlyph(Canvas, X, Y, B->Glyph, !Disabled, clNone, &Back);
        } else {
            TBitmap Back;
            Back.SetSize(ButtonRect.Width(), ButtonRect.Height());
            TcxCanvas BackCanvas(Back.GetCanvas());
            // With the origin at the button's corner, DrawButtonBackground and its event handler
            // can use editor coordinates while drawing into the bitmap. It goes back to 0 for the
            // glyph, whose position is given relative to the bitmap.
            BackCanvas.WriteWindowOrigin(TPoint{ButtonRect.left, ButtonRect.top});
            ViewInfo->DrawButtonBackground(&BackCanvas, Index, ButtonRect, BkColor);
            BackCanvas.WriteWindowOrigin(TPoint{0, 0});
            DrawTransparentGlyph(Back.GetCanvas(), X - ButtonRect.left, Y - ButtonRect.top, B->Glyph, !Disabled);
            Canvas->Draw(ButtonRect.left, ButtonRect.top, &Back);
        }
        break;
    }
    case bkText: {
        // A clear brush keeps the text from painting a box over the button's background; the guard
        // sets the canvas back to a solid brush afterwards.
        Canvas->GetBrush()->SetStyle(bsClear);
        auto Solid = guard::on_exit([&] { Canvas->GetBrush()->SetStyle(bsSolid); });
        if (ViewInfo->Font) Canvas->SetFont(ViewInfo->Font);
        if (!Disabled) {
            TColor C;
            // Hot-flat buttons take the contrast colour chosen in DrawEditButton while hot or
            // pressed. Otherwise the button's own colour applies, with clDefault standing for the
            // editor's text colour.
            if (B->ButtonStyle == btsHotFlat && (B->State == ebsPressed || B->State == ebsHot))
                C = ContentColor;
            else
                C = B->TextColor == clDefault ? ViewInfo->TextColor : B->TextColor;
            Canvas->GetFont()->SetColor(C);
        }
        TRect T = RectInflateSides(ContentRect, -1, 0, -1, 0);
        if (!ViewInfo->InPlace) T = RectInflateSides(T, 0, -1, 0, -1);
        const unsigned Flags = 2660;   // centred both ways, one line, prefix shown, end ellipsis
        if (Disabled) {
            Canvas->GetFont()->SetColor(clBtnHighlight);
            Canvas->DrawText(B->Caption, RectOffset(T, 1, 1), Flags);
            Canvas->GetFont()->SetColor(clBtnShadow);
            Canvas->DrawText(B->Caption, T, Flags);
        } else {
            Canvas->DrawText(B->Caption, Pressed ? RectOffset(T, 1, 1) : T, Flags);
        }
        break;
    }
    }
}

int CalculateEditButtonWidth(TcxCanvas* Canvas, TcxEditButtonViewInfo* B)
{
    const TdxThemeClass Class = B->DropDownOnly ? thcComboBox : thcButton;
    // Measuring also updates the flag: it can switch Native off when theme painting is not active,
    // but never on. CalculateEditButtonNativeInfo reads the same flag, so a result from before
    // this call may be out of date.
    if (B->Native) B->Native = IsThemePaintingActive(true, Class);
    int E = 4;
    if (B->Native) {
        const TRect M = ThemeContentMargins(Class);
        E = M.left + M.right;
    }
    // A set width is honoured but never falls below the borders: Width = 3 with E = 4 gives 4.
    // Zero or less means that the width follows from the content.
    if (B->Width >= 1) return std::max(B->Width, E);
    // The height of a horizontal scroll bar is the default width and the minimum for text. Glyph
    // buttons do not use it: a glyph of 10 with E = 4 gives 14, even where S is 17. A caption of
    // 30 gives 30 + 3 + 4 = 37.
    const int S = GetSystemMetrics(SM_CYHSCROLL);
    if (B->Kind == bkGlyph && IsGlyphAssigned(B->Glyph)) return B->Glyph->GetWidth() + E;
    if (B->Kind == bkText) return std::max(S, Canvas->TextWidth(B->VisibleCaption) + 3 + E);
    return S;
}

void CalculateEditButtonNativeInfo(TcxEditButtonViewInfo* B)
{
    HTHEME Theme = B->Native ? ButtonTheme(B) : nullptr;
    B->ThemePart = Theme ? 1 : 0;
    // With no theme to draw, all theme fields are reset together, since the drawing code decides
    // by ThemeState alone whether a button is themed.
    if (B->ThemePart == 0) {
        B->PartiallyTransparent = false;
        B->ThemeState = 0;
        return;
    }
    // The theme state follows from State, so this has to run again after State changes and before
    // the button is compared or drawn.
    B->ThemeState = ButtonThemeState[B->State];
    B->PartiallyTransparent = IsThemeBackgroundPartiallyTransparent(Theme, B->ThemePart, B->ThemeState);
}

int GetEditButtonVerticalBorders(TcxCanvas*, TcxCustomEditViewInfo* ViewInfo)
{
    if (ViewInfo->UseTheme) {
        const TRect M = ThemeContentMargins(thcButton);
        return M.top + M.bottom;
    }
    // The first button stands for them all, so the list must not be empty here. The 4 for bts3D
    // matches the two nested one-pixel frames in DrawEditButton, counted at top and bottom.
    switch (ViewInfo->GetButton(0)->ButtonStyle) {
    case btsDefault: return 0;
    case bts3D: return 4;
    default: return 2;
    }
}

int NativeTextContentHeightCorrection(TcxCustomEditProperties* Properties, bool InPlaceMode)
{
    // The extra pixel applies to in-place editors that have at least one button.
    return InPlaceMode && Properties->GetButtons()->GetCount() > 0 ? 1 : 0;
}
