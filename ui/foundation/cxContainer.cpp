/*
 * Runs a bordered control that may hold one inner control: it works out the state, picks the style
 * for that state, derives geometry and colours, then paints the frame and fits the inner control
 * inside it. Mouse, focus, resize, enabling and style changes lead to RefreshContainer, which
 * calls CalculateViewInfo first because the later steps and Paint read the stored result. Colour
 * and font flow both ways between control and style, and FStyleUpdating tells which side began.
 * Keys, focus and drag settings are passed to the inner control, whose native scroll bars are
 * mirrored by the container's own.
 */
#include "ui/foundation/cxContainer.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/Window.h"
#include "ui/foundation/dxOffice11.h"

namespace {

// Compares by value, so two separate font objects can count as the same; ContainerStyleChanged
// relies on this to leave an equal font alone.
bool SameFontAttributes(TFont* A, TFont* B)
{
    return A->GetName() == B->GetName() && A->GetHeight() == B->GetHeight() && A->GetColor() == B->GetColor() &&
           A->GetStyle() == B->GetStyle() && A->GetCharset() == B->GetCharset() && A->GetPitch() == B->GetPitch() &&
           A->GetOrientation() == B->GetOrientation();
}

}  // namespace

// ---- TcxContainerViewInfo -------------------------------------------------------------------

void TcxContainerViewInfo::Assign(TObject* Source)
{
    // Only the inner rectangle is taken over. A null source or one of another type changes
    // nothing.
    if (auto* S = dynamic_cast<TcxContainerViewInfo*>(Source)) InnerControlRect = S->InnerControlRect;
}

// Each call makes a new GDI region, here an empty one, and keeps no hold on it, so deleting it
// falls to the caller.
HRGN TcxContainerViewInfo::ChangedRegion(TcxContainerViewInfo*)
{
    return CreateRectRgn(0, 0, 0, 0);
}

// The three rectangles move by the same amount, which keeps the inner control and frame in place
// relative to the bounds.
void TcxContainerViewInfo::ShiftBy(int DX, int DY)
{
    OffsetRect(&FrameInnerRect, DX, DY);
    OffsetRect(&ControlBounds, DX, DY);
    OffsetRect(&InnerControlRect, DX, DY);
}

void TcxContainerViewInfo::PaintFrame(TcxCanvas* ACanvas, const TRect& R)
{
    // The flat and 3D styles draw an outer edge and then a second frame one pixel further in.
    // cbsUltraFlat and cbsOffice11 need no case: this is called only when no theme paints, and
    // CalculateViewInfo has then turned both into cbsSingle.
    switch (FrameStyle) {
    case cbsSingle:
    case cbsThick:
        ACanvas->FrameRect(R, FrameColor, FrameWidth);
        break;
    case cbsFlat: {
        ACanvas->DrawEdge(R, true, true, FrameEdges);
        TRect Inner = R;
        InflateRect(&Inner, -1, -1);
        ACanvas->FrameRect(Inner, clBtnFace);
        break;
    }
    case cbs3D: {
        ACanvas->DrawEdge(R, true, true, FrameEdges);
        TRect Inner = R;
        InflateRect(&Inner, -1, -1);
        ACanvas->DrawComplexFrame(Inner, cl3DDkShadow, cl3DLight, FrameEdges);
        break;
    }
    default:
        break;
    }
}

void TcxContainerViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    if (UseTheme) {
        if (FrameStyle == cbsNone) {
            ACanvas->SetBrushColor(FillColor);
            ACanvas->FillRect(ControlBounds);
            return;
        }
        // Content starts as the whole bounds, so if no theme can be opened the fill covers the
        // entire control and leaves no ring for the border colour.
        TRect Content = ControlBounds;
        if (HTHEME Theme = OpenThemeClass(ThemeClass))
            GetThemeBackgroundContentRect(Theme, ACanvas->GetHandle(), ThemePart, ThemeState, ControlBounds, Content);
        ACanvas->SetBrushColor(FillColor);
        ACanvas->FillRect(Content);
        // The system colour is set first so that there is still a usable border colour when the
        // combo box theme can't be opened.
        COLORREF Border = ColorToRGB(clWindowFrame);
        if (HTHEME Combo = OpenThemeClass(thcComboBox)) GetThemeColor(Combo, 1, 1, 3801, Border);
        FillRectAroundRect(ACanvas, ControlBounds, Content, static_cast<TColor>(Border));
        return;
    }
    // Rebuilds the outer frame from the inner rectangle in two steps, because the shadow must
    // follow the visible outline while PaintFrame needs a full one. With a frame 2 wide, no right
    // edge and FrameInnerRect ending at x = 98, the shadow is placed for a right side at 98; the
    // frame is then drawn out to 100, which puts the unwanted side beyond the inner area.
    TRect R = FrameInnerRect;
    R.left -= FrameWidth;
    R.top -= FrameWidth;
    if (FrameEdges.Contains(bRight)) R.right += FrameWidth;
    if (FrameEdges.Contains(bBottom)) R.bottom += FrameWidth;
    if (ShowShadow) PaintContainerShadow(ACanvas, R);
    if (!FrameEdges.Contains(bRight)) R.right += FrameWidth;
    if (!FrameEdges.Contains(bBottom)) R.bottom += FrameWidth;
    PaintFrame(ACanvas, R);
    // The fill comes after the frame and so covers anything the frame drawing left inside
    // FrameInnerRect.
    ACanvas->SetBrushColor(FillColor);
    ACanvas->FillRect(FrameInnerRect);
}

// ---- TcxContainer: life -------------------------------------------------------------------------

TcxContainer::TcxContainer(TComponent* AOwner)
    : TcxContainer(AOwner, &NewContainerStylesOf<TcxContainerStyles>, &NewContainerStyleOf<TcxContainerStyle>,
                   ClassOf<TcxContainerViewInfo>())
{
}

// The three class arguments decide which styles collection, style and view info this container
// gets. The styles are built first, since the active style, the look-and-feel link and the
// parent-colour decision below are all taken from them.
TcxContainer::TcxContainer(TComponent* AOwner, TcxContainerStylesClass AStylesClass,
                           TcxContainerStyleClass AStyleClass, TClass AViewInfoClass)
    : TcxControl(AOwner), FStylesClass(AStylesClass), FStyleClass(AStyleClass), FViewInfoClass(AViewInfoClass)
{
    // Read from a stream, the kind of drag reaches the inner control too.
    static const bool published = [] {
        // This lambda initialises a function-local static, so it runs once, when the first
        // container is constructed, and not for each instance.
        static const TEnumNames names = {"dkDrag", "dkDock"};
        PublishEnum<TcxContainer>("DragKind", &TcxContainer::GetDragKind, &TcxContainer::SetDragKind, dkDrag, names);
        // Its colour, font and hint are its style's, stored with the style.
        UnpublishControlProps<TcxContainer>({"Color", "Font", "Hint"});
        PublishControlDefault<TcxContainer>("ParentColor", false);
        // Each state style keeps what it sets itself (its own stored rules).
        PublishObject<TcxContainer>("Style", &TcxContainer::GetStyle);
        PublishObject<TcxContainer>("StyleDisabled", &TcxContainer::GetStyleDisabled);
        PublishObject<TcxContainer>("StyleFocused", &TcxContainer::GetStyleFocused);
        PublishObject<TcxContainer>("StyleHot", &TcxContainer::GetStyleHot);
        PublishTabStop<TcxContainer>(true);
        return true;
    }();
    (void)published;
    // While this is set, HandleColorChange does not write to the style. Otherwise the clWindow set
    // below could end up as a colour assigned to the style itself.
    FIsConstructing = true;
    FStyles.reset(FStylesClass(this, FStyleClass));
    FStyles->SetOnChanged([this](TObject* Sender) { ContainerStyleChanged(Sender); });
    FActiveStyleState = TcxContainerStateFlags{csfNormal};
    FActiveStyle = GetStyle();
    FViewInfo.reset(CreateAs<TcxContainerViewInfo>(FViewInfoClass));
    GetLookAndFeel()->SetMasterLookAndFeel(GetStyle()->GetLookAndFeel());
    ControlStyle += csCaptureMouse;
    ControlStyle += csSetCaption;
    SetTabStop(true);
    // The parent's colour is followed only when the control does so by default, is not edited in
    // place and has no colour given by its style.
    SetParentColor(DefaultParentColor() && !InPlaceMode() && !GetStyle()->HasAssignedValue(csvColor));
    if (!GetParentColor()) SetColor(clWindow);
    InitInnerControlClip();
    FIsConstructing = false;
}

TcxContainer::~TcxContainer()
{
    // Tracking was begun with a pointer to this control, so it ends before anything is taken down.
    EndMouseTracking(this);
    FIsDestroying = true;
    FViewInfo.reset();
    // The handler captures this; removing it first keeps the styles from calling back into a
    // half-destroyed container as they go.
    if (FStyles) FStyles->SetOnChanged(nullptr);
    // The master is the normal style's look-and-feel, so the link is dropped while the styles
    // still exist.
    GetLookAndFeel()->SetMasterLookAndFeel(nullptr);
    FActiveStyle = nullptr;
    FStyles.reset();
}

// A value limited to the normal style is stored with the base style alone, and a hidden value is
// stored with none.
bool TcxContainer::IsStyleValueStored(const TcxContainerStyle& Style, TcxContainerStyleValue Value) const
{
    if (!Style.IsBaseStyle() && Style.GetNormalStyleOnlyValues().Contains(Value)) return false;
    return !GetHiddenStyleValues().Contains(Value);
}

// Falls back to the container itself, so callers get a usable control even when there is no inner
// one.
TWinControl* TcxContainer::GetInnerControl()
{
    return FInnerControl ? FInnerControl : this;
}

// FInnerControl can still be set while the inner control is being destroyed; the focus handlers
// ask here before handing focus on or comparing windows.
bool TcxContainer::IsInnerControlLive() const
{
    return FInnerControl && !FInnerControl->GetComponentState().Contains(csDestroying);
}

// The chosen style is cached together with the state it was chosen for. CalculateViewInfo writes
// the state straight into the view info, and this comparison is what notices the change and picks
// again.
TcxContainerStyle* TcxContainer::GetActiveStyle()
{
    if (!FActiveStyle || FActiveStyleState != FViewInfo->State) {
        FActiveStyleState = FViewInfo->State;
        FActiveStyle = GetStateStyle();
    }
    return FActiveStyle;
}

// Disabled outranks active, and active outranks hot: a focused control under the mouse uses
// StyleFocused. Whether hot counts at all is decided by the normal style, not by StyleHot.
TcxContainerStyle* TcxContainer::GetStateStyle()
{
    const TcxContainerStateFlags& S = FViewInfo->State;
    if (S.Contains(csfDisabled)) return GetStyleDisabled();
    if (S.Contains(csfActive)) return GetStyleFocused();
    if (GetStyle()->GetHotTrack() && S.Contains(csfHot)) return GetStyleHot();
    return GetStyle();
}

// Locks nest: after two locks, one unlock still leaves the bounds locked. A surplus unlock is
// ignored, so the count can't drop below zero.
void TcxContainer::LockInnerControlBounds(bool Lock)
{
    if (Lock)
        ++FInnerBoundsLockCount;
    else if (FInnerBoundsLockCount > 0)
        --FInnerBoundsLockCount;
}

void TcxContainer::LockContextMenu(bool Lock)
{
    if (Lock)
        ++FContextMenuLockCount;
    else if (FContextMenuLockCount > 0)
        --FContextMenuLockCount;
}

// ---- state and layout -----------------------------------------------------------------------

bool TcxContainer::IsNativeStyle()
{
    return IsThemePaintingActive(GetStyle()->GetLookAndFeel()->GetNativeStyle(), GetNativeObjectType());
}

bool TcxContainer::HasShadow()
{
    return GetActiveStyle()->GetShadow() && !IsNativeStyle();
}

// The answer becomes ThemeState and goes to the theme calls. The order of the tests sets
// precedence, so a focused control under the mouse gives 5 and not 2.
int TcxContainer::GetNativeState()
{
    if (!GetEnabled()) return 4;
    if (Focused()) return 5;
    if (FViewInfo->State.Contains(csfHot)) return 2;
    return 1;
}

void TcxContainer::CalculateViewInfo(const TPoint& P, bool AllowHot)
{
    TcxContainerViewInfo& V = *FViewInfo;
    V.UseTheme = IsNativeStyle();
    // Taken from the last calculation before WorkOutState replaces the frame style; the comparison
    // after it needs the old width.
    int PrevFrameWidth = ContainerBorderWidth(V.FrameStyle);

    // May run twice, so each run starts State afresh with a single flag before csfHot may join it.
    // Focus does not count while designing.
    auto WorkOutState = [&] {
        if (!GetEnabled())
            V.State = TcxContainerStateFlags{csfDisabled};
        else if (IsDesigning())
            V.State = TcxContainerStateFlags{csfNormal};
        else
            V.State = TcxContainerStateFlags{Focused() ? csfActive : csfNormal};
        if (AllowHot) {
            TRect Hot;
            GetHotTrackBounds(Hot);
            if (PtInRect(&Hot, P)) V.State.Include(csfHot);
        }
        // Asked only once State is complete, since GetActiveStyle chooses by it. TrackState is
        // then 0 without hot tracking, 1 when idle and 2 when active or hot.
        TcxContainerStyle* Active = GetActiveStyle();
        if (!Active->GetHotTrack())
            V.TrackState = 0;
        else
            V.TrackState = V.State.Contains(csfActive) || V.State.Contains(csfHot) ? 2 : 1;
        // Under a theme the border style comes from the normal style whatever the state; otherwise
        // each state's style may bring its own. The two single-line variants differ from cbsSingle
        // only in the colour chosen further down.
        if (V.UseTheme) {
            V.FrameStyle = GetStyle()->GetBorderStyle();
        } else {
            V.FrameStyle = Active->GetBorderStyle();
            if (V.FrameStyle == cbsUltraFlat || V.FrameStyle == cbsOffice11) V.FrameStyle = cbsSingle;
        }
        V.FrameWidth = ContainerBorderWidth(V.FrameStyle);
    };
    WorkOutState();
    // The hot-track area depends on the frame: a thinner frame asks again.
    if (!V.UseTheme && V.FrameWidth < PrevFrameWidth) WorkOutState();

    if (V.UseTheme) {
        V.ThemeClass = GetNativeObjectType();
        V.ThemePart = GetNativePart();
        V.ThemeState = GetNativeState();
    }
    TcxContainerStyle* Active = GetActiveStyle();
    // GetBorderExtent reads UseTheme and FrameWidth, so it must come after the state is settled.
    // For a 100 by 20 control with a frame 2 wide on every side and no shadow, FrameInnerRect
    // becomes 2, 2, 98, 18.
    V.ControlBounds = TRect{0, 0, GetWidth(), GetHeight()};
    TRect Margins;
    GetBorderExtent(Margins);
    V.FrameInnerRect = TRect{V.ControlBounds.left + Margins.left, V.ControlBounds.top + Margins.top,
                             V.ControlBounds.right - Margins.right, V.ControlBounds.bottom - Margins.bottom};
    V.InnerControlRect = V.FrameInnerRect;
    V.FrameEdges = Active->GetEdges();
    V.ShowShadow = HasShadow();

    // The style is asked again because V.FrameStyle may already have been changed to cbsSingle and
    // no longer tells these two apart.
    TcxContainerBorderStyle Border = Active->GetBorderStyle();
    if (Border != cbsUltraFlat && Border != cbsOffice11) {
        V.FrameColor = Active->GetBorderColor();
    } else {
        // An enabled control shows the highlighted border while designing, although it counts as
        // neither focused nor hot there.
        bool Highlighted = V.State.Contains(csfActive) || (V.State.Contains(csfHot) && Active->GetHotTrack()) ||
                           (IsDesigning() && GetEnabled());
        if (!Highlighted)
            V.FrameColor = clBtnShadow;
        else
            V.FrameColor = Border == cbsOffice11 ? Office11HighlightBorderColor : clHighlight;
    }

    if (!V.UseTheme || GetEnabled()) {
        V.SetFillColor(Active->GetColor());
    } else {
        // Only a disabled control under a theme gets here. The style's colour is the starting
        // value and remains if no theme can be opened.
        COLORREF Fill = ColorToRGB(Active->GetColor());
        if (HTHEME Theme = OpenThemeClass(V.ThemeClass)) GetThemeColor(Theme, V.ThemePart, V.ThemeState, 3802, Fill);
        V.SetFillColor(static_cast<TColor>(Fill));
    }
}

// Gives the distance from the control's edge to the frame's inside. A transparent border takes 2
// on every side whatever edges are drawn, and so does a themed frame; otherwise only the drawn
// edges count. A frame 1 wide with left and top edges gives 1, 1, 0, 0, and a shadow then adds its
// width to the right and bottom.
void TcxContainer::GetBorderExtent(TRect& Margins)
{
    TcxContainerStyle* Active = GetActiveStyle();
    bool Theme = FViewInfo->UseTheme;
    int W = 0;
    if (Active->GetTransparentBorder())
        Margins = TRect{2, 2, 2, 2};
    else if (!Active->HasBorder() || (Theme && GetStyle()->GetBorderStyle() == cbsNone))
        Margins = TRect{0, 0, 0, 0};
    else if (Theme)
        Margins = TRect{2, 2, 2, 2};
    else {
        W = FViewInfo->FrameWidth;
        TcxBorders E = Active->GetEdges();
        Margins = TRect{E.Contains(bLeft) ? W : 0, E.Contains(bTop) ? W : 0, E.Contains(bRight) ? W : 0,
                        E.Contains(bBottom) ? W : 0};
    }
    if (HasShadow()) {
        Margins.right += cxContainerShadowWidth;
        Margins.bottom += cxContainerShadowWidth;
    }
}

// Goes in by the margins and back out by the frame width, which gives the frame's outline. For a
// 100 by 20 control with a transparent border, a frame 1 wide, every edge and no shadow, that is
// 1, 1, 99, 19, leaving a ring of one pixel outside the shape.
void TcxContainer::GetWindowShapeBounds(TRect& R)
{
    TRect Margins;
    GetBorderExtent(Margins);
    const TRect& B = FViewInfo->ControlBounds;
    R = TRect{B.left + Margins.left, B.top + Margins.top, B.right - Margins.right, B.bottom - Margins.bottom};
    int W = FViewInfo->FrameWidth;
    InflateRect(&R, W, W);
    ShrinkRectByMissingEdges(R, W, GetActiveStyle()->GetEdges());
}

// CalculateViewInfo calls this before it has renewed the frame width, edges and shadow flag, so on
// that call those come from the previous calculation. That is why it works out the state again
// when the frame has become thinner.
void TcxContainer::GetHotTrackBounds(TRect& R)
{
    R = TRect{0, 0, GetWidth(), GetHeight()};
    if (InPlaceMode()) return;
    const TcxContainerViewInfo& V = *FViewInfo;
    if (V.ShowShadow) {
        R.right -= cxContainerShadowWidth;
        R.bottom -= cxContainerShadowWidth;
    }
    TcxContainerStyle* Normal = GetStyle();
    if (Normal->HasBorder()) {
        if (!V.UseTheme && Normal->GetTransparentBorder()) {
            // The transparent border is 2 wide and the frame lies in its inner part, so a frame 1
            // wide takes 1 off each side and a frame 2 wide takes nothing.
            InflateRect(&R, V.FrameWidth - 2, V.FrameWidth - 2);
            ShrinkRectByMissingEdges(R, V.FrameWidth, V.FrameEdges);
        } else if (V.UseTheme && Normal->GetBorderStyle() == cbsNone && Normal->GetTransparentBorder()) {
            InflateRect(&R, -2, -2);
        }
    } else if (Normal->GetTransparentBorder()) {
        InflateRect(&R, -2, -2);
    }
}

void TcxContainer::UpdateShape()
{
    // There is no window to shape yet; CreateHandle refreshes the state once there is one, and
    // that leads back here.
    if (!HandleAllocated()) return;
    TRect R;
    GetWindowShapeBounds(R);
    bool NoRegion = FViewInfo->UseTheme && FViewInfo->FrameStyle != cbsNone;
    UpdateWindowShape(GetHandle(), R, NoRegion, FViewInfo->ShowShadow, TRect{});
}

void TcxContainer::ClipPaintToWindowShape(TcxCanvas* ACanvas)
{
    TRect R;
    GetWindowShapeBounds(R);
    bool NoRegion = FViewInfo->UseTheme && FViewInfo->FrameStyle != cbsNone;
    HRGN Rgn = CreateWindowShapeRegion(R, NoRegion, FViewInfo->ShowShadow, TRect{});
    if (!Rgn) return;
    // RGN_AND narrows the clipping already in force instead of replacing it. GDI works with a copy
    // of the region, so ours can be deleted straight afterwards.
    ExtSelectClipRgn(ACanvas->GetHandle(), Rgn, RGN_AND);
    DeleteObject(Rgn);
}

bool TcxContainer::RefreshContainer(const TPoint& P, TcxContainerMouseButton, TShiftState Shift, bool)
{
    // Moving the inner control from AdjustInnerControl can set off another refresh; this stops it
    // before it changes the view info being used.
    if (FAdjustingInnerBounds || IsDestroying()) return true;
    // The control can turn hot only with no button or modifier key held. GetActiveStyle is
    // evaluated before the calculation, so it still answers for the previous state.
    CalculateViewInfo(P, Shift.Empty() && GetActiveStyle()->GetHotTrack());
    AdjustInnerControl();
    ApplyStyleToInnerControl();
    UpdateShape();
    // With an inner control, only the part around FrameInnerRect is invalidated, as the inner
    // window paints itself; without one the container has to repaint its whole client area.
    if (HandleAllocated()) {
        if (!FInnerControl)
            ::InvalidateRect(GetHandle(), nullptr, false);
        else
            InvalidateFrameRect(GetHandle(), GetClientRect(), FViewInfo->FrameInnerRect, false);
    }
    if (FViewInfo->State.Contains(csfHot)) {
        // Measured after the calculation, so the tracked area fits the new frame.
        TRect Hot;
        GetHotTrackBounds(Hot);
        BeginMouseTracking(this, Hot, this);
    }
    return true;
}

// Refreshes from the real cursor position, for triggers that bring no coordinates. Answers false
// without doing anything when there is no window, the control is going, or a refresh is already
// running; that last test cuts off recursion when a step of the refresh triggers another one.
bool TcxContainer::RefreshStateAtCursor(bool IsMouseEvent)
{
    if (!HandleAllocated() || IsDestroying() || FRefreshingState) return false;
    FRefreshingState = true;
    auto Done = guard::on_exit([this] { FRefreshingState = false; });
    TPoint P;
    GetMouseCursorPos(P);
    P = ScreenToClient(P);
    return RefreshContainer(P, cmbNone, GetCurrentShiftState(), IsMouseEvent);
}

void TcxContainer::AdjustInnerControl()
{
    if (!FInnerControl) return;
    const TRect& R = FViewInfo->InnerControlRect;
    // Setting unchanged bounds would only cause needless messages. The flag below makes
    // RefreshContainer return at once while SetBounds runs, and the guard clears it even if an
    // exception is thrown.
    if (FInnerControl->GetBoundsRect() == R) return;
    FAdjustingInnerBounds = true;
    auto Done = guard::on_exit([this] { FAdjustingInnerBounds = false; });
    FInnerControl->SetBounds(R.left, R.top, R.Width(), R.Height());
}

void TcxContainer::ApplyStyleToInnerControl()
{
    if (!FInnerControl) return;
    // Uses the calculated fill and not the style's colour, so that a disabled control under a
    // theme has the same background inside as around it.
    FInnerControl->SetColor(FViewInfo->FillColor);
    FInnerControl->SetFont(GetActiveStyle()->GetVisibleFont());
}

void TcxContainer::InitInnerControlClip()
{
    if (!FInnerControl) return;
    TcxChildClipInfo Info;
    ApplyChildClipRegion(FInnerControl, Info);
}

// The visible rectangle is in the child's own coordinates. If R ends at x = 50 and the child spans
// 40 to 60, its 20 pixels lose 10 and the visible part runs from 0 to 10. A null child counts as
// wholly visible and leaves VisibleRect as it was.
void TcxContainer::GetChildClipInfo(const TRect& R, TControl* Child, TcxChildClipInfo& Info)
{
    Info.WhollyVisible = true;
    if (!Child) return;
    TRect C = Child->GetBoundsRect();
    TRect V{0, 0, C.Width(), C.Height()};
    bool Cut = false;
    if (C.left < R.left) {
        V.left = R.left - C.left;
        Cut = true;
    }
    if (C.top < R.top) {
        V.top = R.top - C.top;
        Cut = true;
    }
    if (C.right > R.right) {
        V.right -= C.right - R.right;
        Cut = true;
    }
    if (C.bottom > R.bottom) {
        V.bottom -= C.bottom - R.bottom;
        Cut = true;
    }
    Info.WhollyVisible = !Cut;
    Info.VisibleRect = V;
}

void TcxContainer::AlignControls(TControl* AControl, TRect& Rect)
{
    // A container that accepts other controls aligns them in the ordinary way. Otherwise a single
    // child is only clipped to the given rectangle, and its position is left to
    // AdjustInnerControl.
    if (ControlStyle.Contains(csAcceptsControls)) {
        TcxControl::AlignControls(AControl, Rect);
        return;
    }
    if (FInnerBoundsLockCount > 0) return;
    // The scroll bars and size grip are placed by other means and must not be clipped as if they
    // were the inner control.
    if (AControl && (AControl == GetHScrollBar() || AControl == GetVScrollBar() || AControl == GetSizeGrip()))
        return;
    if (!AControl) {
        TcxControl::AlignControls(AControl, Rect);
        return;
    }
    auto* Child = dynamic_cast<TWinControl*>(AControl);
    // A clip region needs a window to be set on, and during construction the layout isn't ready to
    // clip against.
    if (!Child || !Child->HandleAllocated() || FIsConstructing) return;
    TcxChildClipInfo Info;
    GetChildClipInfo(Rect, Child, Info);
    ApplyChildClipRegion(Child, Info);
}

void TcxContainer::AdjustClientRect(TRect& Rect)
{
    // The destructor frees the view info, so the rectangle is left alone once the control is
    // going.
    if (IsDestroying()) return;
    Rect = FViewInfo->InnerControlRect;
}

void TcxContainer::Paint()
{
    TcxCanvas* Canvas = GetCxCanvas();
    if (!Canvas->RectVisible(FViewInfo->ControlBounds)) return;
    // In a paint copy the drawing goes to another device context, where this window's own region
    // does not apply, so the shape has to be clipped by hand.
    if (ControlState.Contains(csPaintCopy)) ClipPaintToWindowShape(Canvas);
    FViewInfo->Paint(Canvas);
}

// ---- refresh triggers -----------------------------------------------------------------------

void TcxContainer::Resize()
{
    TcxControl::Resize();
    if (!FIsConstructing) RefreshStateAtCursor(false);
}

void TcxContainer::CreateHandle()
{
    TcxControl::CreateHandle();
    // Earlier refreshes through RefreshStateAtCursor did nothing for lack of a window, so state,
    // shape and inner bounds are brought up to date here.
    RefreshStateAtCursor(false);
}

void TcxContainer::FocusChanged()
{
    TcxControl::FocusChanged();
    RefreshStateAtCursor(false);
}

void TcxContainer::EnabledChanged()
{
    // The bars take the container's state directly. AdjustScrollBarPosition later narrows it
    // further by whether the native bar is available.
    if (HasScrollBars()) {
        if (GetHScrollBar()) GetHScrollBar()->SetEnabled(GetEnabled());
        if (GetVScrollBar()) GetVScrollBar()->SetEnabled(GetEnabled());
    }
    RefreshStateAtCursor(false);
}

void TcxContainer::CMEnabledChanged(TMessage& Message)
{
    TcxControl::CMEnabledChanged(Message);
    EnabledChanged();
}

void TcxContainer::CMCtl3DChanged(TMessage& Message)
{
    TcxControl::CMCtl3DChanged(Message);
    RefreshStateAtCursor(false);
}

void TcxContainer::CMSysColorChange(TMessage& Message)
{
    TcxControl::CMSysColorChange(Message);
    RefreshStateAtCursor(false);
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseDown(Button, Shift, X, Y);
    RefreshContainer(TPoint{X, Y}, MouseButtonToContainerButton(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::MouseUp(Button, Shift, X, Y);
    // The release's handlers may have taken the window away; a control
    // without one has no state under the mouse to show.
    if (!HandleAllocated()) return;
    RefreshContainer(TPoint{X, Y}, MouseButtonToContainerButton(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxControl::MouseMove(Shift, X, Y);
    RefreshContainer(TPoint{X, Y}, cmbNone, Shift, true);
    // RefreshContainer starts tracking only when the control is hot. Here it starts in any state,
    // for instance with a button held.
    TRect Hot;
    GetHotTrackBounds(Hot);
    BeginMouseTracking(this, Hot, this);
}

void TcxContainer::MouseEnter(TControl* AControl)
{
    TcxControl::MouseEnter(AControl);
    RefreshStateAtCursor(true);
    TRect Hot;
    GetHotTrackBounds(Hot);
    BeginMouseTracking(this, Hot, this);
}

void TcxContainer::MouseLeave(TControl* AControl)
{
    TcxControl::MouseLeave(AControl);
    RefreshStateAtCursor(true);
    // Comes after the refresh, which may itself start tracking if the cursor is still inside the
    // hot area.
    EndMouseTracking(this);
}

void TcxContainer::TrackedMouseLeave()
{
    MouseLeave(static_cast<TControl*>(nullptr));
    EndMouseTracking(this);
}

// ---- colour and font flow ---------------------------------------------------------------------

void TcxContainer::ContainerStyleChanged(TObject*)
{
    if (FIsConstructing || GetComponentState().Contains(csLoading) || IsDestroying()) return;
    RefreshStateAtCursor(false);
    // From here HandleColorChange and CMFontChanged know that the value came from the style and do
    // not write it back to the style as a new assignment.
    FStyleUpdating = true;
    auto Done = guard::on_exit([this] { FStyleUpdating = false; });
    TcxContainerStyle* Normal = GetStyle();
    // While the parent's colour is followed, the style's colour is applied only if the style has
    // one of its own.
    if (!GetParentColor() || Normal->GetAssignedValues().Contains(csvColor)) SetColor(Normal->GetEffectiveColor());
    // Taking equal attributes would still repaint the whole control.
    if (Normal->GetFont() && !SameFontAttributes(GetFont(), Normal->GetFont())) SetFont(Normal->GetFont());
}

void TcxContainer::HandleColorChange()
{
    if (FStyleUpdating) {
        TcxControl::HandleColorChange();
        RefreshStateAtCursor(false);
        return;
    }
    // The colour was set on the control itself: the style takes it.
    if (!FIsConstructing) GetStyle()->SetColor(GetColor());
}

void TcxContainer::CMFontChanged(TMessage& Message)
{
    if (FStyleUpdating || FIsConstructing) {
        TcxControl::CMFontChanged(Message);
        AdjustInnerControl();
        UpdateInnerScrollBars(false);
        RefreshStateAtCursor(false);
        return;
    }
    TcxContainerStyle* Normal = GetStyle();
    // Remembers whether the style had its own font before the control's is copied in. If not, the
    // mark is taken off again, so a font that merely follows the control isn't mistaken for one
    // set on the style.
    bool HadFont = Normal->GetAssignedValues().Contains(csvFont);
    Normal->SetFont(GetFont());
    if (!HadFont) Normal->ExcludeAssigned(csvFont);
    TcxControl::CMFontChanged(Message);
}

void TcxContainer::CMParentColorChanged(TMessage& Message)
{
    TcxContainerStyle* Normal = GetStyle();
    // Has to be read before the inherited handler, which can change the control's colour and
    // through HandleColorChange set one on the style.
    bool HadColor = Normal->GetAssignedValues().Contains(csvColor);
    TcxControl::CMParentColorChanged(Message);
    if (!HadColor || GetParentColor()) Normal->ExcludeAssigned(csvColor);
    // Runs the full style update only if the two colours still differ after the inherited handler.
    if (Normal->GetColor() != GetColor()) ContainerStyleChanged(Normal);
    if (IsTransparentBackground() && !GetParentColor()) Invalidate();
}

void TcxContainer::CMParentFontChanged(TMessage& Message)
{
    TcxContainerStyle* Normal = GetStyle();
    bool HadFont = Normal->GetAssignedValues().Contains(csvFont);
    TcxControl::CMParentFontChanged(Message);
    // Once the control no longer follows its parent's font, the style works out its font again
    // before the assigned mark is settled below.
    if (!GetParentFont()) Normal->UpdateFont();
    if (!HadFont || GetParentFont()) Normal->ExcludeAssigned(csvFont);
}

void TcxContainer::Loaded()
{
    TcxControl::Loaded();
    TcxContainerStyle* Normal = GetStyle();
    // A control with neither its parent's font nor one from its style starts from the parent's.
    // The call after it makes up for the style changes that ContainerStyleChanged ignored during
    // loading.
    if (!GetParentFont() && !Normal->HasAssignedValue(csvFont) && GetParent())
        Normal->SetFont(GetParent()->GetFont());
    ContainerStyleChanged(Normal);
}

void TcxContainer::ChangeScale(int M, int D)
{
    TcxContainerStyle* Normal = GetStyle();
    bool Loading = GetComponentState().Contains(csLoading);
    // Noted before the inherited scaling, which may alter the fonts and with them the assigned
    // values.
    bool Due = M != D && Normal->HasAssignedValue(csvFont);
    {
        // With FStyleUpdating set, the font scaled by the inherited code isn't copied into the
        // style. Without that, the style's font would be scaled there and a second time below.
        bool Guard = !GetParentFont();
        if (Guard) FStyleUpdating = true;
        auto Done = guard::on_exit([this, Guard] {
            if (Guard) FStyleUpdating = false;
        });
        TcxControl::ChangeScale(M, D);
    }
    if (!Due) return;
    // A font set on the style itself is scaled directly: size 8 going from 96 to 120 becomes 10.
    // One that comes from a style controller is shared, so it is scaled through the controller and
    // only while loading.
    if (Normal->GetAssignedValues().Contains(csvFont))
        Normal->GetFont()->SetSize(MulDiv(Normal->GetFont()->GetSize(), M, D));
    else if (Loading && Normal->GetActiveStyleController())
        Normal->GetActiveStyleController()->ScaleSharedFont(M, D);
}

// ---- focus and keys -------------------------------------------------------------------------

bool TcxContainer::Focused()
{
    // Counts focus on either the container's window or the inner one, so passing focus between
    // them does not change the visible state.
    if (IsDesigning() || ControlState.Contains(csDestroyingHandle)) return false;
    HWND F = GetFocus();
    if (!F) return false;
    if (HandleAllocated() && F == GetHandle()) return true;
    return FInnerControl && FInnerControl->HandleAllocated() && F == FInnerControl->GetHandle();
}

void TcxContainer::SetFocus()
{
    if (IsDesigning() || IsContainerFocused()) return;
    TcxControl::SetFocus();
    // Focus is passed on only if it really ended up on the container's own window; a focus handler
    // may already have moved it. The form is told as well, so that its active control is the inner
    // one.
    if (FInnerControl && FInnerControl->HandleAllocated() && HandleAllocated() && GetFocus() == GetHandle()) {
        FocusInnerControl();
        if (TCustomForm* Form = GetParentForm()) Form->FocusControl(FInnerControl);
    }
}

void TcxContainer::FocusInnerControl()
{
    if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

bool TcxContainer::MayFocus()
{
    return !(FInnerControl && FInnerControl->HandleAllocated() && GetFocus() == FInnerControl->GetHandle());
}

bool TcxContainer::CanFocusOnClick()
{
    if (!TcxControl::CanFocusOnClick()) return false;
    if (FInnerMouseDown) return false;
    return !(FInnerControl && FInnerControl->HandleAllocated() && GetFocus() == FInnerControl->GetHandle());
}

void TcxContainer::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxControl::KeyDown(Key, Shift);
    if (Key != VK_TAB || !Focused() || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || HandlesTabItself())
        return;
    // Clearing the key marks Tab as used up, so it isn't handled a second time after the form has
    // moved the focus.
    Key = 0;
    if (TCustomForm* Form = GetParentForm()) {
        Form->SelectNext(Form->GetActiveControl(), !Shift.Contains(ssShift), true);
        // If the form's choice put focus on the container's own window, it goes on to the inner
        // control.
        if (HandleAllocated() && GetFocus() == GetHandle()) FocusInnerControl();
    }
}

void TcxContainer::WMSetFocus(TMessage& Message)
{
    if (IsInnerControlLive() && FInnerControl->HandleAllocated()) {
        // WParam is the window losing focus. Focus coming back from the inner control is not a
        // fresh entry, so the base class doesn't hear of it.
        if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->GetHandle()) {
            Message.Result = 0;
            return;
        }
        TcxControl::WMSetFocus(Message);
        if (FInnerControl->CanFocus()) FocusInnerControl();
        return;
    }
    TcxControl::WMSetFocus(Message);
}

void TcxContainer::WMKillFocus(TMessage& Message)
{
    // The counterpart of WMSetFocus: WParam is the window gaining focus, and a move into the inner
    // control does not count as leaving the container.
    if (IsInnerControlLive() && FInnerControl->HandleAllocated() &&
        reinterpret_cast<HWND>(Message.WParam) == FInnerControl->GetHandle())
        return;
    TcxControl::WMKillFocus(Message);
}

void TcxContainer::WMSetCursor(TMessage& Message)
{
    // WParam is the window under the cursor and the low word of LParam is the hit-test code. Over
    // the container's own frame the arrow is shown, and a result of 1 stops further cursor
    // handling.
    if (FInnerControl && HandleAllocated() && reinterpret_cast<HWND>(Message.WParam) == GetHandle() &&
        LOWORD(Message.LParam) == HTCLIENT) {
        TPoint P;
        GetMouseCursorPos(P);
        P = ScreenToClient(P);
        if (!PtInRect(&FViewInfo->InnerControlRect, P)) {
            ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
            Message.Result = 1;
            return;
        }
    }
    TcxControl::WMSetCursor(Message);
}

void TcxContainer::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        if (!GetVisible()) return;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
        // Key messages go to the inner control in place of the container's own handling, and its
        // result is returned. The test against this prevents endless recursion.
        if (FInnerControl && FInnerControl != this) {
            Message.Result = FInnerControl->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // In automatic drag mode the press starts a drag and never reaches the normal mouse
        // handling.
        if (GetDragMode() == dmAutomatic && !IsDesigning()) {
            BeginDrag(false);
            return;
        }
        break;
    default:
        break;
    }
    TcxControl::WndProc(Message);
}

// Looks for a popup menu shortcut from the container up through its parents; the nearest menu that
// knows the key wins. True means the message has been dealt with and the caller should not process
// it.
bool TcxContainer::InnerControlMenuHandler(TMessage& Message)
{
    if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
    if (IsDesigning()) return false;
    for (TWinControl* C = this; C; C = C->GetParent()) {
        auto* Custom = dynamic_cast<TcxControl*>(C);
        TComponent* Menu = Custom ? Custom->GetPopupMenu() : static_cast<TComponent*>(C->GetPopupMenu());
        if (Menu && IsPopupMenuShortCut(Menu, Message)) {
            Message.Result = 1;
            return true;
        }
    }
    return false;
}

void TcxContainer::DoContextPopup(TPoint MousePos, bool& Handled)
{
    // The position (-1, -1) means the menu was asked for from the keyboard, so there is no point
    // to test. Setting Handled without showing anything suppresses the menu.
    if (FContextMenuLockCount > 0 || ((MousePos.x != -1 || MousePos.y != -1) && !CanShowPopupMenuAt(MousePos))) {
        Handled = true;
        return;
    }
    TcxControl::DoContextPopup(MousePos, Handled);
}

// ---- the inner control and the window -----------------------------------------------------------

TDragImageList* TcxContainer::GetDragImages()
{
    return FInnerControl ? FInnerControl->GetDragImages() : TcxControl::GetDragImages();
}

void TcxContainer::SetDragKind(TDragKind Value)
{
    DragKind = Value;
    if (FInnerControl) FInnerControl->DragKind = Value;
}

void TcxContainer::SetDragModeOfInner(TDragMode Value)
{
    SetDragMode(Value);
    if (FInnerControl) FInnerControl->SetDragMode(Value);
}

void TcxContainer::CursorChanged()
{
    TcxControl::CursorChanged();
    if (FInnerControl) FInnerControl->SetCursor(GetCursor());
}

void TcxContainer::DragCanceled()
{
    TcxControl::DragCanceled();
}

void TcxContainer::CreateParams(TCreateParams& Params)
{
    TcxControl::CreateParams(Params);
    // These class styles make Windows invalidate the entire window on every size change; Resize
    // already refreshes and invalidates what is needed.
    Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWindowHandle(const TCreateParams& Params)
{
    // The window is created without its caption, and the text is then given directly to
    // DefWindowProc, so no WM_SETTEXT passes through the control's own message handling during
    // creation.
    TCreateParams P = Params;
    String Caption = P.Caption;
    P.Caption.clear();
    TcxControl::CreateWindowHandle(P);
    if (HandleAllocated() && !Caption.empty())
        DefWindowProc(GetHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Caption.c_str()));
}

void TcxContainer::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCPAINT:
        // The container draws its own border; only a bevel lies in its frame.
        if (BevelEdgeSize() > 0) TcxControl::Dispatch(Message);
        Message.Result = 0;
        return;
    case WM_WINDOWPOSCHANGING:
        if (IsDestroying()) return;
        TcxControl::Dispatch(Message);
        // If the container's own window holds the focus during a move or resize, the form is asked
        // to put it on the inner control.
        if (HandleAllocated() && GetFocus() == GetHandle() && FInnerControl && FInnerControl->CanFocus())
            if (TCustomForm* Form = GetParentForm()) Form->FocusControl(FInnerControl);
        return;
    case WM_WINDOWPOSCHANGED:
        TcxControl::Dispatch(Message);
        // What shows through depends on what lies behind the control, so a new position needs a
        // refresh.
        if (IsTransparentBackground()) RefreshStateAtCursor(false);
        return;
    case CM_UPDATESCROLLBARS:
        UpdateInnerScrollBars(false);
        return;
    default:
        TcxControl::Dispatch(Message);
    }
}

// Posting puts the update off until the current message is finished, and Dispatch then turns it
// into UpdateInnerScrollBars with positions included.
void TcxContainer::PostScrollBarsUpdate()
{
    if (!IsDestroying() && HandleAllocated() && FInnerControl)
        PostMessage(GetHandle(), CM_UPDATESCROLLBARS, 0, 0);
}

// ---- own scroll bars over the inner control -------------------------------------------------------

bool TcxContainer::GetInnerScrollBarInfo(TScrollBarInfo& Info, TScrollBarKind Kind)
{
    if (IsDestroying() || !GetParent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
        return false;
    return CallGetScrollBarInfo(FInnerControl->GetHandle(), Kind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL,
                                Info);
}

bool TcxContainer::IsScrollBarInfoVisible(const TScrollBarInfo& Info)
{
    // The first rgstate entry describes the scroll bar as a whole; the others describe its parts.
    return (Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
}

bool TcxContainer::IsScrollBarInfoEnabled(TcxScrollBar* ScrollBar, const TScrollBarInfo& Info)
{
    return ScrollBar->GetParent() && ScrollBar->GetParent()->GetEnabled() &&
           (Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
}

// Turns the native bar's screen rectangle into container coordinates. A bar from (83, 2) to (100,
// 50) gives 83, 2, 17, 48. If any part would lie outside the container the result is empty, which
// makes AdjustScrollBarPosition hide the bar.
void TcxContainer::ScrollBarBoundsFromInfo(const TScrollBarInfo& Info, TRect& B)
{
    TPoint TopLeft = ScreenToClient(TPoint{Info.rcScrollBar.left, Info.rcScrollBar.top});
    TPoint BottomRight = ScreenToClient(TPoint{Info.rcScrollBar.right, Info.rcScrollBar.bottom});
    if (TopLeft.x < 0 || TopLeft.y < 0 || BottomRight.x > GetWidth() || BottomRight.y > GetHeight()) {
        B = TRect{0, 0, 0, 0};
        return;
    }
    // (left, top, width, height)
    B = TRect{TopLeft.x, TopLeft.y, BottomRight.x - TopLeft.x, BottomRight.y - TopLeft.y};
}

void TcxContainer::SetScrollBarVisible(TcxScrollBar* ScrollBar, bool Visible)
{
    ScrollBar->SetVisible(Visible);
    if (Visible) {
        ScrollBar->Ctl3D = false;
        ScrollBar->BringToFront();
    }
}

void TcxContainer::AdjustScrollBarPosition(TcxScrollBar* ScrollBar)
{
    TScrollBarInfo Info;
    if (!GetInnerScrollBarInfo(Info, ScrollBar->GetKind()) || !IsScrollBarInfoVisible(Info)) {
        SetScrollBarVisible(ScrollBar, false);
        return;
    }
    // State and bounds are set before the bar is shown, so it doesn't appear first in its old
    // place.
    ScrollBar->SetEnabled(IsScrollBarInfoEnabled(ScrollBar, Info));
    TRect B;
    ScrollBarBoundsFromInfo(Info, B);
    ScrollBar->SetBounds(B.left, B.top, B.right, B.bottom);
    SetScrollBarVisible(ScrollBar, B.right > 0 && B.bottom > 0);
}

void TcxContainer::UpdateInnerScrollBars(bool ScrollParamsOnly)
{
    if (!FInnerControl || IsDestroying() || !IsScrollBarInfoAvailable()) return;
    if (!HasScrollBars()) return;
    FUpdatingScrollBars = true;
    auto Done = guard::on_exit([this] { FUpdatingScrollBars = false; });
    for (TcxScrollBar* Bar : {static_cast<TcxScrollBar*>(GetHScrollBar()), static_cast<TcxScrollBar*>(GetVScrollBar())}) {
        if (!Bar) continue;
        // With ScrollParamsOnly the bars stay where they are and only range and position are
        // copied.
        if (!ScrollParamsOnly) AdjustScrollBarPosition(Bar);
        // The step above may just have hidden the bar, and a hidden one needs no range.
        if (!Bar->GetVisible() || !FInnerControl->HandleAllocated()) continue;
        SCROLLINFO SI;
        SI.fMask = SIF_ALL;
        if (!CallGetScrollInfo(FInnerControl->GetHandle(), Bar->GetKind() == sbHorizontal ? SB_HORZ : SB_VERT, SI))
            continue;
        Bar->SmallChange = 1;
        // The page is capped at the maximum: nMax 10 with nPage 15 passes 10.
        Bar->SetScrollParams(SI.nMin, SI.nMax, SI.nPos, std::min(static_cast<int>(SI.nPage), SI.nMax));
    }
}

void TcxContainer::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TcxControl::GetChildren([&](TComponent* Child) {
        // Streaming asks here for the children to write, so the inner control is left out and
        // isn't saved as a separate child of the container.
        if (Child != FInnerControl) Proc(Child);
    }, Root);
}
