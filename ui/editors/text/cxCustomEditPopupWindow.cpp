/*
 * Lays out, paints and runs the frame around an editor's popup: its border, shadow, size grip and
 * close button. Sizing and positioning choose the bounds and the grip's corner; the view info then
 * turns bounds and styles into rectangles, which painting and mouse hit tests both read, so they
 * must be recalculated after a change of size or style. A drag on the grip or the edges beside it
 * keeps its state in one program-wide record. It either resizes the popup as the mouse moves or
 * draws an inverted frame on the screen and applies it on release. The owning editor, when it has
 * the popup interface, supplies anchor, content size and closing.
 */
#include "ui/editors/text/cxCustomEditPopupWindow.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// Theme parts of the frame's pieces.
constexpr int WP_CLOSEBUTTON = 18;
constexpr int SBP_SIZEBOX = 10, SZB_RIGHTALIGN = 1;

// One resize at a time in the whole program.
struct TSizingState {
    // True from the mouse-down that starts a drag until the mouse-up or the closing of the popup.
    // DrawSizingFrame draws a new frame only while it is set.
    bool Sizing = false;
    // Remembers that the hover code set the cursor, so crDefault is put back once on leaving the
    // border and not on every mouse move.
    bool SizingCursorShown = false;
    // -1 moves the left or top edge, 1 the right or bottom edge, 0 leaves that axis alone.
    int HorzDirection = 0, VertDirection = 0;
    // Distance from the grabbed point to the edge being moved, not a position, so it still holds
    // after the popup changed size during the drag.
    int GrabX = 0, GrabY = 0;
    TRect Frame{0, 0, 0, 0};       // drawn on the screen now
    TRect LastFrame{0, 0, 0, 0};   // applied when the mouse comes up
};
TSizingState Sizing;

// Equal directions lie on the diagonal from top left to bottom right: (1, 1) and (-1, -1) give
// crSizeNWSE, while (1, -1) gives crSizeNESW.
TCursor SizingCursor(int H, int V)
{
    if (H == 0 && V == 0) return crDefault;
    if (H == 0) return crSizeNS;
    if (V == 0) return crSizeWE;
    return H == V ? crSizeNWSE : crSizeNESW;
}

bool Empty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Shrinks R by the pixel ring just drawn, so that successive calls nest from the outside in.
void FrameIn(TcxCanvas* C, TRect& R, TColor Color)
{
    C->FrameRect(R, Color);
    R = RectInflate(R, -1, -1);
}

void EdgeIn(TcxCanvas* C, TRect& R, bool Sunken, bool Outer)
{
    C->DrawEdge(R, Sunken, Outer);
    R = RectInflate(R, -1, -1);
}

}  // namespace

// ---- view info -----------------------------------------------------------------------------------

int TcxCustomEditPopupWindowViewInfo::OuterBorderWidth() const
{
    // For the native, single, 3D and flat frames this width must equal the rings DrawBorder draws,
    // 4 for epbsFrame3D for instance. Layout uses the number and painting uses the rings, and a
    // difference would shift the client area against its frame.
    if (NativeStyle) return 1;
    switch (BorderStyle) {
    case epbsSingle: return 1;
    case epbsFrame3D: return 4;
    case epbsFlat: return 2;
    default: return 0;
    }
}

int TcxCustomEditPopupWindowViewInfo::ClientEdgeWidth() const
{
    if (NativeStyle) return 2;
    switch (BorderStyle) {
    case epbsSingle:
    case epbsFrame3D: return 2;
    case epbsFlat: return 1;
    default: return 0;
    }
}

bool TcxCustomEditPopupWindowViewInfo::WindowThemed() const
{
    return SysPanelStyle && NativeStyle && IsThemeClassAvailable(thcWindow);
}

// The height before MinSysPanelHeight is applied. With a themed window it grows to hold the
// theme's close button and size box; a part whose size can't be read leaves it as it was.
int TcxCustomEditPopupWindowViewInfo::DefaultSysPanelHeight()
{
    int h = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
    if (WindowThemed()) {
        SIZE size{0, 0};
        if (HTHEME theme = OpenThemeClass(thcWindow);
            theme && GetThemePartSizeNoRect(theme, nullptr, WP_CLOSEBUTTON, 1, TS_TRUE, size) == S_OK)
            h = std::max(h, static_cast<int>(size.cy));
        if (HTHEME theme = OpenThemeClass(thcScrollBar);
            theme && GetThemePartSizeNoRect(theme, nullptr, SBP_SIZEBOX, SZB_RIGHTALIGN, TS_TRUE, size) == S_OK)
            h = std::max(h, static_cast<int>(size.cy));
    }
    return h;
}

int TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight()
{
    const int h = DefaultSysPanelHeight();
    // MinSysPanelHeight can only raise the panel; 0 or less means no minimum.
    return MinSysPanelHeight > 0 ? std::max(h, MinSysPanelHeight) : h;
}

// Also stores SysPanelHeight and SizingOffset, which painting, button placement and hit testing
// read later. Example: a single border with client edge, no shadow and a 17 pixel panel at the
// bottom gives 1 + 2 = 3 on each side and 3 + 17 + 1 = 21 at the bottom.
TRect TcxCustomEditPopupWindowViewInfo::GetBorderExtent()
{
    const int side = OuterBorderWidth() + (ClientEdge ? ClientEdgeWidth() : 0);
    TRect E{side, side, side, side};
    if (Shadow) E.right += 3, E.bottom += 3;
    if (SysPanelStyle) {
        SysPanelHeight = GetSysPanelHeight();
        // The extra pixel is the line between the panel and the client area.
        const int panel = SysPanelHeight + (NativeStyle || BorderStyle == epbsSingle ? 1 : 0);
        if (GripAtBottom()) E.bottom += panel;
        else E.top += panel;
    } else {
        SysPanelHeight = 0;
    }
    // How far from the grip's corner a point on the border still sizes along the other axis too.
    SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
    return E;
}

// Works in the window's own coordinates, from the size of Bounds only. GripAtRight and
// GripAtBottom steer each placement, so SizeGripCorner has to be set before.
void TcxCustomEditPopupWindowViewInfo::Calculate()
{
    const TRect whole{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
    // Inside this inset the mouse does not size. With a panel the client edge is left out of it,
    // so that the region takes in the panel where the grip and button lie.
    const int inset = OuterBorderWidth() + (SysPanelStyle ? 0 : ClientEdgeWidth());
    SizingRegionBounds = RectInflate(whole, -inset, -inset);
    if (Shadow) SizingRegionBounds.right -= 3, SizingRegionBounds.bottom -= 3;
    const TRect E = GetClientExtent();
    ClientRect = TRect{whole.left + E.left, whole.top + E.top, whole.right - E.right, whole.bottom - E.bottom};
    // 0 stands for a button that is not themed; the layout below and InternalPaint both test for
    // it.
    CloseButtonNativeState = WindowThemed() ? static_cast<int>(CloseButtonState) : 0;
    // Cleared first, so a popup without panel, grip or close button keeps no old rectangle that
    // could be hit or painted.
    SizeGripRect = SizeGripSizingRect = CloseButtonRect = TRect{0, 0, 0, 0};
    if (!SysPanelStyle) return;
    // The panel's own height, without MinSysPanelHeight: a raised panel does not enlarge the grip
    // or the unthemed button.
    const int panel = DefaultSysPanelHeight();
    if (Sizeable) {
        int sx = panel - 2, sy = panel - 2;
        SIZE themed{0, 0};
        if (NativeStyle && IsThemeClassAvailable(thcScrollBar))
            if (HTHEME theme = OpenThemeClass(thcScrollBar);
                theme && GetThemePartSizeNoRect(theme, nullptr, SBP_SIZEBOX, SZB_RIGHTALIGN, TS_TRUE, themed) == S_OK) {
                sx = std::max(sx, static_cast<int>(themed.cx) + 2);
                sy = std::max(sy, static_cast<int>(themed.cy) + 2);
            }
        const TRect& S = SizingRegionBounds;
        const int left = GripAtRight() ? S.right - sx : S.left;
        const int top = GripAtBottom() ? S.bottom - sy : S.top;
        SizeGripSizingRect = TRect{left, top, left + sx, top + sy};
        // The picture sits two pixels further inside than the area that reacts, which reaches
        // right to the border's inner corner.
        SizeGripRect = RectOffset(SizeGripSizingRect, GripAtRight() ? -2 : 2, GripAtBottom() ? -2 : 2);
    }
    if (!CloseButton) return;
    TSize size{panel - 4, panel - 4};
    if (CloseButtonNativeState != 0) {
        SIZE themed{0, 0};
        if (HTHEME theme = OpenThemeClass(thcWindow);
            theme && GetThemePartSizeNoRect(theme, nullptr, WP_CLOSEBUTTON, 1, TS_TRUE, themed) == S_OK)
            size = TSize{themed.cx, themed.cy};
    } else if (GripAtRight()) {
        // The unthemed button gets two more pixels of distance on its side, opposite the grip. The
        // grip's rectangles are already fixed and don't move.
        SizingRegionBounds.left += 2;
    } else {
        SizingRegionBounds.right -= 2;
    }
    // Taken after the region was narrowed, so the button's position includes those two pixels.
    const TRect& S = SizingRegionBounds;
    const int left = GripAtRight() ? S.left + 1 : S.right - size.cx - 1;
    int top;
    if (CloseButtonNativeState != 0) {
        // Centres the themed button in the real panel height: a 25 pixel panel and a 21 pixel
        // button leave 2 pixels at either end.
        const int offset = (SysPanelHeight - size.cy) / 2;
        top = GripAtBottom() ? S.bottom - offset - size.cy : S.top + offset;
    } else {
        top = GripAtBottom() ? S.bottom - 2 - size.cy : S.top + 2;
    }
    CloseButtonRect = TRect{left, top, left + size.cx, top + size.cy};
}

// True means the point is on the grip or the border, not that it can size: on the border away from
// the grip both directions stay 0, for which SizingCursor gives the default cursor.
bool TcxCustomEditPopupWindowViewInfo::GetSizingHitTest(int X, int Y, int& AHorzDirection, int& AVertDirection)
{
    AHorzDirection = AVertDirection = 0;
    const TPoint p{X, Y};
    const TRect whole{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
    if (!Sizeable || !PtInRect(&whole, p)) return false;
    if (PtInRect(&SizeGripSizingRect, p)) {
        AHorzDirection = GripAtRight() ? 1 : -1;
        AVertDirection = GripAtBottom() ? 1 : -1;
        return true;
    }
    // The grip was tested before this because it lies inside the region that otherwise does not
    // size.
    if (PtInRect(&SizingRegionBounds, p)) return false;
    // Only the two edges that meet at the grip size the popup.
    if (GripAtRight() ? X >= whole.right - SizingOffset : X < whole.left + SizingOffset)
        AHorzDirection = GripAtRight() ? 1 : -1;
    // With the grip at the bottom right, a 200 by 150 popup and SizingOffset 17, (199, 50) sizes
    // the width, (50, 149) the height and (190, 149) both, since 190 >= 183 and 149 >= 133.
    if (GripAtBottom() ? Y >= whole.bottom - SizingOffset : Y < whole.top + SizingOffset)
        AVertDirection = GripAtBottom() ? 1 : -1;
    return true;
}

// Leaves R at the inside of the border; InternalPaint places the client edge and the panel from
// it.
void TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R)
{
    if (NativeStyle || BorderStyle == epbsSingle) {
        FrameIn(ACanvas, R, clBtnText);
        return;
    }
    switch (BorderStyle) {
    case epbsFrame3D:
        EdgeIn(ACanvas, R, false, true);
        EdgeIn(ACanvas, R, false, false);
        FrameIn(ACanvas, R, ClientEdge ? clInactiveBorder : clBtnFace);
        if (ClientEdge) FrameIn(ACanvas, R, clBtnFace);
        else EdgeIn(ACanvas, R, true, true);
        break;
    case epbsFlat:
        EdgeIn(ACanvas, R, false, true);
        EdgeIn(ACanvas, R, false, false);
        break;
    default:
        R = RectInflate(R, -1, -1);
        break;
    }
}

// Differs for the 3D frame that is not native only: its inner rings are plain colours whether or
// not there is a client edge, where the base class would draw a sunken edge without one.
void TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R)
{
    if (NativeStyle || BorderStyle != epbsFrame3D) {
        TcxCustomEditPopupWindowViewInfo::DrawBorder(ACanvas, R);
        return;
    }
    EdgeIn(ACanvas, R, false, true);
    EdgeIn(ACanvas, R, false, false);
    FrameIn(ACanvas, R, clInactiveBorder);
    FrameIn(ACanvas, R, clBtnFace);
}

// Paints from the outside in. The grip and the button are painted before the panel and then cut
// out of the clip region, so that the panel's fill at the end goes around them.
void TcxCustomEditPopupWindowViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    TRect R{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
    if (Shadow) {
        // The shadow takes three pixels at the right and bottom; everything after this is laid out
        // in the smaller rectangle.
        R.right -= 3, R.bottom -= 3;
        PaintContainerShadow(ACanvas, R);
    }
    DrawBorder(ACanvas, R);
    const bool panelLine = SysPanelStyle && (NativeStyle || BorderStyle == epbsSingle);
    if (SysPanelStyle && (BorderStyle == epbsSingle || CloseButtonNativeState != 0)) {
        // Grows the client area back to the outer side of its edge, because the line runs between
        // that edge and the panel.
        const TRect C = ClientEdge ? RectInflate(ClientRect, ClientEdgeWidth(), ClientEdgeWidth()) : ClientRect;
        const int y = GripAtBottom() ? C.bottom : C.top - 1;
        ACanvas->GetBrush()->SetColor(clBtnText);
        ACanvas->FillRect(TRect{C.left, y, C.right, y + 1});
    }
    if (ClientEdge) {
        // Must take off what GetBorderExtent added for the panel, the separating line included, or
        // the edge would not fit around ClientRect.
        const int panel = SysPanelStyle ? SysPanelHeight + (panelLine ? 1 : 0) : 0;
        TRect E = R;
        if (GripAtBottom()) E.bottom -= panel;
        else E.top += panel;
        ACanvas->DrawEdge(E, true, true);
        if (NativeStyle || BorderStyle != epbsFlat) ACanvas->DrawEdge(RectInflate(E, -1, -1), true, false);
    }
    if (SysPanelStyle) {
        if (Sizeable) {
            DrawPopupSizeGrip(ACanvas, SizeGripRect, SizeGripCorner, NativeStyle);
            ACanvas->ExcludeClipRect(SizeGripRect);
        }
        if (!Empty(CloseButtonRect)) {
            if (CloseButtonNativeState != 0) {
                HTHEME theme = OpenThemeClass(thcWindow);
                // A partly transparent theme part shows what is beneath it, so the button face
                // colour goes there first.
                if (IsThemeBackgroundPartiallyTransparent(theme, WP_CLOSEBUTTON, CloseButtonNativeState)) {
                    ACanvas->GetBrush()->SetColor(clBtnFace);
                    ACanvas->FillRect(CloseButtonRect);
                }
                DrawThemeBackground(theme, ACanvas->GetHandle(), WP_CLOSEBUTTON, CloseButtonNativeState,
                                    CloseButtonRect, nullptr);
            } else {
                TcxLookAndFeelPainterClass painter = NativeStyle
                                                         ? PainterClassOf<TcxWinXPLookAndFeelPainter>()
                                                         : cxLookAndFeelPainter(CloseButtonStyle);
                painter->DrawFilterCloseButton(ACanvas, CloseButtonRect, CloseButtonState);
            }
            ACanvas->ExcludeClipRect(CloseButtonRect);
        }
    }
    ACanvas->GetBrush()->SetColor(clBtnFace);
    ACanvas->FillRect(ClientRect);
    if (SysPanelStyle) {
        TRect panel = R;
        if (GripAtBottom()) panel.top = panel.bottom - SysPanelHeight;
        else panel.bottom = panel.top + SysPanelHeight;
        // R is already inside the border, so this fills the strip of SysPanelHeight at the grip's
        // end without touching the frame.
        ACanvas->FillRect(panel);
    }
}

// Corners are 0 top left, 1 top right, 2 bottom left and 3 bottom right. The picture is aligned to
// that corner of R, and R itself is first filled with the face colour.
void DrawPopupSizeGrip(TcxCanvas* ACanvas, const TRect& R, int ACorner, bool ANativeStyle)
{
    ACanvas->GetBrush()->SetColor(clBtnFace);
    ACanvas->FillRect(R);
    HTHEME theme = ANativeStyle ? OpenThemeClass(thcScrollBar) : nullptr;
    // Size of the classic grip; a readable theme part replaces it with its own size plus 2, and an
    // unreadable one falls back to the classic drawing.
    SIZE size{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
    if (theme) {
        SIZE part{0, 0};
        if (GetThemePartSizeNoRect(theme, nullptr, SBP_SIZEBOX, SZB_RIGHTALIGN, TS_TRUE, part) == S_OK)
            size = SIZE{part.cx + 2, part.cy + 2};
        else theme = nullptr;
    }
    // Drawn once for the bottom-right corner, then mirrored toward the grip.
    TBitmap grip;
    grip.SetPixelFormat(pf32bit);
    grip.SetSize(size.cx, size.cy);
    TCanvas* c = grip.GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(TRect{0, 0, size.cx, size.cy});
    RECT r{0, 0, size.cx, size.cy};
    if (theme) DrawThemeBackground(theme, c->GetHandle(), SBP_SIZEBOX, SZB_RIGHTALIGN, r, nullptr);
    else DrawFrameControl(c->GetHandle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    const bool mirrorX = ACorner == 0 || ACorner == 2, mirrorY = ACorner == 0 || ACorner == 1;
    const int left = mirrorX ? R.left : R.right - size.cx, top = mirrorY ? R.top : R.bottom - size.cy;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            // Mirroring reads from the far end: in a picture 17 wide, column 0 on the left side
            // comes from column 16.
            const COLORREF p = grip.PixelAt(mirrorX ? size.cx - 1 - x : x, mirrorY ? size.cy - 1 - y : y);
            // The mask drops the top byte of the 32-bit pixel, which would otherwise become part
            // of the TColor.
            ACanvas->SetPixel(left + x, top + y, static_cast<TColor>(p & 0xFFFFFF));
        }
}

// ---- the window --------------------------------------------------------------------------------------

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TWinControl* AOwnerControl)
    : TcxCustomEditPopupWindow(AOwnerControl, ClassOf<TcxCustomEditPopupWindowViewInfo>())
{
}

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TWinControl* AOwnerControl, TClass AViewInfoClass)
    : TcxCustomPopupWindow(AOwnerControl, &NewContainerStyleOf<TcxContainerStyle>, AViewInfoClass)
{
    GetEditViewInfo()->CloseButtonState = cxbsNormal;
}

TcxPopupEditPopupWindow::TcxPopupEditPopupWindow(TWinControl* AOwnerControl)
    : TcxCustomEditPopupWindow(AOwnerControl, ClassOf<TcxPopupEditPopupWindowViewInfo>())
{
}

TcxCustomEditPopupWindowViewInfo* TcxCustomEditPopupWindow::GetEditViewInfo() const
{
    return static_cast<TcxCustomEditPopupWindowViewInfo*>(GetViewInfo());
}

// Null when the owner control does not implement the interface, so callers check it and go on with
// the popup's own behaviour.
IcxEditPopupWindowOwner* TcxCustomEditPopupWindow::GetEdit() const
{
    return dynamic_cast<IcxEditPopupWindowOwner*>(GetOwnerControl());
}

// Has to run after a change of size, corner or button state: the view info works from the Bounds
// given here and not from the window.
void TcxCustomEditPopupWindow::CalculateViewInfo()
{
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    vi->Bounds = TRect{0, 0, GetWidth(), GetHeight()};
    vi->Calculate();
    if (IcxEditPopupWindowOwner* edit = GetEdit()) vi->CloseButtonStyle = edit->GetPopupLookAndFeelKind();
}

// Goes to whichever window has the focus, which may be a control inside the popup; without a
// focused window the character is dropped.
void TcxCustomEditPopupWindow::ForwardChar(char32_t Key)
{
    if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, static_cast<WPARAM>(Key), 0);
}

// The frame with an empty client area. A sizeable popup with a panel also needs room for button,
// grip and a gap: borders of 3 + 3, a 13 pixel button and a 15 pixel grip make 6 + 13 + 15 + 10 =
// 44.
void TcxCustomEditPopupWindow::GetMinSize(TSize& Size)
{
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    const TRect E = vi->GetClientExtent();
    Size = TSize{E.left + E.right, E.top + E.bottom};
    if (GetSizeable() && GetSysPanelStyle()) {
        // An empty grip rectangle means the layout has not run with these settings, and the widths
        // below would count as 0.
        if (Empty(vi->SizeGripSizingRect)) CalculateViewInfo();
        Size.cx += (vi->CloseButtonRect.right - vi->CloseButtonRect.left) +
                   (vi->SizeGripSizingRect.right - vi->SizeGripSizingRect.left) + 10;
    }
}

void TcxCustomEditPopupWindow::AdjustClientRect(TRect& Rect)
{
    const TRect E = GetEditViewInfo()->GetClientExtent();
    Rect = TRect{Rect.left + E.left, Rect.top + E.top, Rect.right - E.right, Rect.bottom - E.bottom};
}

bool TcxCustomEditPopupWindow::CanShrinkToFit()
{
    IcxEditPopupWindowOwner* edit = GetEdit();
    return edit ? edit->PopupShrinksToFit() : true;
}

// With an editor the closing goes through its CloseUp, with the modal result turned into a close
// reason; results other than mrOk and mrCancel become pcrUnknown.
void TcxCustomEditPopupWindow::ModalCloseUp()
{
    IcxEditPopupWindowOwner* edit = GetEdit();
    if (!edit) {
        TcxCustomPopupWindow::ModalCloseUp();
        return;
    }
    edit->CloseUp(ModalResult == mrOk ? pcrAccept : ModalResult == mrCancel ? pcrCancel : pcrUnknown);
}

void TcxCustomEditPopupWindow::Popup(TWinControl* AFocusedControl)
{
    if (!IsOwnerControlVisible())
        if (IcxEditPopupWindowOwner* edit = GetEdit()) edit->DoFinalizePopup();
    TcxCustomPopupWindow::Popup(AFocusedControl);
}

void TcxCustomEditPopupWindow::DoClosing()
{
    TcxCustomPopupWindow::DoClosing();
    // An empty rectangle draws nothing new and erases a frame still on the screen from a drag the
    // closing cut short.
    DrawSizingFrame(TRect{0, 0, 0, 0});
}

void TcxCustomEditPopupWindow::DoClosed()
{
    // The record is shared by all popups, so a drag left set here would carry on in the next
    // popup's mouse moves.
    Sizing.Sizing = false;
    Sizing.SizingCursorShown = false;
    TcxCustomPopupWindow::DoClosed();
}

void TcxCustomEditPopupWindow::Resize()
{
    TcxCustomPopupWindow::Resize();
    // The frame follows the bounds.
    CalculateViewInfo();
    if (HandleAllocated()) UpdatePopupWindowShape();
}

// The anchor is refreshed and the layout run before the children are placed, since they go into
// the new ClientRect.
void TcxCustomEditPopupWindow::Realign()
{
    IcxEditPopupWindowOwner* edit = GetEdit();
    if (edit) edit->GetPopupAnchorBounds(AnchorBounds);
    CalculateViewInfo();
    if (edit) edit->PositionPopupWindowChilds(GetEditViewInfo()->ClientRect);
    Invalidate();
    Update();
}

TRect TcxCustomEditPopupWindow::AnchorScreenRect()
{
    TRect A;
    GetOwnerScreenBounds(A);
    return A;
}

void TcxCustomEditPopupWindow::UpdatePopupWindowShape()
{
    if (!HandleAllocated()) return;
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    // The native style gets no shadow strip in its window shape.
    const bool shadow = vi->Shadow && !vi->NativeStyle;
    TRect R{0, 0, GetWidth(), GetHeight()};
    TRect inner{0, 0, 0, 0};
    if (shadow) {
        R.right -= 3, R.bottom -= 3;
        if (!vi->GripAtBottom()) {
            // Opened above: the shadow strip facing the editor stays open.
            const TRect A = AnchorScreenRect();
            const TPoint origin = ClientToScreen(TPoint{0, 0});
            // The anchor's span in window coordinates: an editor from 100 to 300 under a popup
            // whose left is 100 gives 0 to 197 in the bottom three pixels.
            inner = TRect{A.left - origin.x, GetHeight() - 3, A.right - 3 - origin.x, GetHeight()};
        }
    }
    UpdateWindowShape(GetHandle(), R, vi->NativeStyle, shadow, inner);
}

// Besides the position this picks the grip's corner, away from the editor, which decides whether
// the panel is at the top or the bottom.
void TcxCustomEditPopupWindow::CalculatePosition(TPoint& P)
{
    if (IcxEditPopupWindowOwner* edit = GetEdit()) edit->GetPopupAnchorBounds(AnchorBounds);
    TcxCustomPopupWindow::CalculatePosition(P);
    const TRect A = AnchorScreenRect();
    const TRect W = GetDesktopWorkArea(P);
    const bool below = P.y > A.top;
    bool right;
    // An editor at or beyond the left end of the work area leaves room to grow on the right only.
    // Otherwise the grip goes opposite the edge aligned with the editor, or, for other placements,
    // to the side with more room.
    if (A.left <= W.left) right = true;
    else if (HorzPlacement == phaLeft) right = P.x == A.left;
    else if (HorzPlacement == phaRight) right = P.x + GetWidth() != A.right;
    else right = A.left - W.left <= W.right - A.right;
    GetEditViewInfo()->SizeGripCorner = below ? (right ? 3 : 2) : (right ? 1 : 0);
    // Above the editor the popup moves down by the height of its shadow, so that the frame and not
    // the shadow strip meets the editor.
    if (GetShadow() && !below) P.y += 3;
}

void TcxCustomEditPopupWindow::CalculateSize()
{
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    // The side is not known while measuring, so the bottom right is assumed; CalculatePosition
    // sets the real corner.
    vi->SizeGripCorner = 3;
    IcxEditPopupWindowOwner* edit = GetEdit();
    if (edit) edit->GetPopupAnchorBounds(AnchorBounds);
    CalculateViewInfo();
    const TRect E = vi->GetClientExtent();
    TSize M;
    GetMinSize(M);
    TSize C{0, 0};
    if (edit) edit->GetPopupContentSize(C);
    const int anchorWidth = AnchorBounds.right - AnchorBounds.left;
    // Auto size takes the content plus the frame, 120 + 3 + 3 = 126 for instance. Otherwise
    // PopupWidth counts, and 0 there means the editor's width.
    int w = AutoSize ? E.left + E.right + C.cx : (PopupWidth != 0 ? PopupWidth : anchorWidth);
    if (GetSizeable() && MinWidth > 0) w = std::max(w, MinWidth);
    w = std::max(w, static_cast<int>(M.cx));
    int h;
    // Unlike the width, a missing PopupHeight does not fall back to the editor but to the larger
    // of MinHeight and the frame's own minimum.
    if (AutoSize) h = E.top + E.bottom + C.cy;
    else h = PopupHeight > 0 ? PopupHeight : std::max(MinHeight, static_cast<int>(M.cy));
    if (GetSizeable() && MinHeight > 0) h = std::max(h, MinHeight);
    h = std::max(h, static_cast<int>(M.cy));
    SetBounds(GetLeft(), GetTop(), w, h);
}

// Height left for the content alone, towards the side the popup opens to. With the work area
// ending at 1040, the popup's top at 700 and a frame of 3 + 21, it is 340 - 24 = 316.
int TcxCustomEditPopupWindow::GetMaxPopupHeight()
{
    const TRect A = AnchorScreenRect();
    const TRect W = GetDesktopWorkArea(TPoint{A.left, A.top});
    const TRect E = GetEditViewInfo()->GetClientExtent();
    const int room = GetEditViewInfo()->GripAtBottom() ? W.bottom - GetTop() : A.top - W.top;
    return room - E.top - E.bottom;
}

// Corrects the size through its parameters and still returns true; false comes from the base class
// only. A refusal by the visual list therefore shows as an unchanged size, which MouseMove tests
// for.
bool TcxCustomEditPopupWindow::CanResize(int& NewWidth, int& NewHeight)
{
    if (!TcxCustomPopupWindow::CanResize(NewWidth, NewHeight)) return false;
    if (!GetSizeable() || (NewWidth == GetWidth() && NewHeight == GetHeight())) return true;
    TSize minimum;
    GetMinSize(minimum);
    if (MinWidth > 0) minimum.cx = std::max(static_cast<int>(minimum.cx), MinWidth);
    if (MinHeight > 0) minimum.cy = std::max(static_cast<int>(minimum.cy), MinHeight);
    NewWidth = std::max(NewWidth, static_cast<int>(minimum.cx));
    NewHeight = std::max(NewHeight, static_cast<int>(minimum.cy));
    IcxEditPopupWindowOwner* edit = GetEdit();
    if ((NewWidth == GetWidth() && NewHeight == GetHeight()) || !edit || !edit->UsesVisualLookupList()) return true;
    const TRect E = GetEditViewInfo()->GetClientExtent();
    // The list is asked about its own area, so the frame is taken off here and added again after
    // it has adjusted the size.
    TSize content{NewWidth - E.left - E.right, NewHeight - E.top - E.bottom};
    if (edit->CanResizeVisualArea(content, GetMaxPopupHeight())) {
        // The minimum applies once more because the list may have changed the content to less than
        // it was offered.
        NewWidth = std::max(static_cast<int>(content.cx + E.left + E.right), static_cast<int>(minimum.cx));
        NewHeight = std::max(static_cast<int>(content.cy + E.top + E.bottom), static_cast<int>(minimum.cy));
    } else {
        NewWidth = GetWidth();
        NewHeight = GetHeight();
    }
    return true;
}

TRect TcxCustomEditPopupWindow::LastSizingFrame() { return Sizing.LastFrame; }
bool TcxCustomEditPopupWindow::IsSizing() { return Sizing.Sizing; }

// An empty R only erases. LastFrame keeps the last rectangle that was not empty, so MouseUp can
// apply it after the frame is gone.
void TcxCustomEditPopupWindow::DrawSizingFrame(const TRect& R)
{
    const int n = std::max(GetEditViewInfo()->OuterBorderWidth(), 2);
    const bool shadow = GetShadow();
    auto draw = [&](TRect F) {
        if (shadow) F.right -= 3, F.bottom -= 3;
        // The device context of the whole screen, since the frame can reach outside the popup; the
        // rectangles are in screen coordinates.
        HDC dc = GetDC(nullptr);
        if (!dc) return;
        for (int i = 0; i < n; ++i) {
            ::DrawFocusRect(dc, &F);
            F = RectInflate(F, -1, -1);
        }
        ReleaseDC(nullptr, dc);
    };
    // The frame is drawn by inverting, so drawing it again erases it.
    if (!Empty(Sizing.Frame)) draw(Sizing.Frame);
    if (Sizing.Sizing && !Empty(R)) draw(R);
    Sizing.Frame = Sizing.Sizing ? R : TRect{0, 0, 0, 0};
    if (!Empty(R)) Sizing.LastFrame = R;
}

void TcxCustomEditPopupWindow::RepaintCloseButton()
{
    if (HandleAllocated()) {
        CalculateViewInfo();
        const TRect r = GetEditViewInfo()->CloseButtonRect;
        ::InvalidateRect(GetHandle(), &r, false);
        Update();
    }
}

void TcxCustomEditPopupWindow::SetCloseButtonState(TcxButtonState Value)
{
    if (GetEditViewInfo()->CloseButtonState == Value) return;
    // Stored before the repaint, which recalculates the layout and takes the themed button's state
    // from this value.
    GetEditViewInfo()->CloseButtonState = Value;
    RepaintCloseButton();
}

void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    const TPoint p{X, Y};
    // The button comes first and ends the handling, so pressing it never starts a drag.
    if (PtInRect(&vi->CloseButtonRect, p)) {
        if (vi->CloseButtonState != cxbsPressed) SetCloseButtonState(cxbsPressed);
        return;
    }
    int h = 0, v = 0;
    // A drag needs the mouse captured by this window, or moves outside it would not arrive.
    if (GetCapture() != GetHandle() || !vi->GetSizingHitTest(X, Y, h, v)) return;
    Sizing.HorzDirection = h;
    Sizing.VertDirection = v;
    // In a popup 200 wide, taking the right edge at X = 195 stores 5.
    Sizing.GrabX = h == -1 ? X : GetWidth() - X;
    Sizing.GrabY = v == -1 ? Y : GetHeight() - Y;
    // Set before the first frame is drawn, as DrawSizingFrame shows nothing otherwise. That first
    // frame also puts the present bounds into LastFrame, so a click without a move applies them
    // unchanged.
    Sizing.Sizing = true;
    Screen->SetCursor(SizingCursor(h, v));
    if (!DynamicResize) DrawSizingFrame(GetBoundsRect());
}

void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseMove(Shift, X, Y);
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    if (!Sizing.Sizing) {
        const TPoint p{X, Y};
        const bool over = PtInRect(&vi->CloseButtonRect, p);
        // This also ends a press once the pointer leaves the button: coming back with the left
        // button held does not press it again.
        if (!over && vi->CloseButtonState != cxbsNormal) SetCloseButtonState(cxbsNormal);
        else if (over && vi->CloseButtonState == cxbsNormal && !Shift.Contains(ssLeft)) SetCloseButtonState(cxbsHot);
        int h = 0, v = 0;
        if (vi->GetSizingHitTest(X, Y, h, v)) {
            Screen->SetCursor(SizingCursor(h, v));
            Sizing.SizingCursorShown = true;
        } else if (Sizing.SizingCursorShown) {
            Screen->SetCursor(crDefault);
            Sizing.SizingCursorShown = false;
        }
        return;
    }
    const int H = Sizing.HorzDirection, V = Sizing.VertDirection;
    const int grabX = H == -1 ? Sizing.GrabX : GetWidth() - Sizing.GrabX;
    const int grabY = V == -1 ? Sizing.GrabY : GetHeight() - Sizing.GrabY;
    // Distance from where the grabbed point is now. With width 200 and GrabX 5 that point is 195,
    // so X = 215 gives 20. It is the whole drag while only a frame is drawn, and the step since
    // the last resize with DynamicResize.
    int dX = X - grabX, dY = Y - grabY;
    // Growing from inside the popup counts only when the grip was taken and
    // the pointer is still over it.
    if (H == 1 && X <= GetWidth() && dX > 0) {
        const TPoint grab{grabX, grabY};
        if (!(PtInRect(&vi->SizeGripSizingRect, grab) && X >= vi->SizeGripSizingRect.left &&
              X < vi->SizeGripSizingRect.right))
            dX = 0;
    }
    if (V == 1 && Y <= GetHeight() && dY > 0) {
        const TPoint grab{grabX, grabY};
        if (!(PtInRect(&vi->SizeGripSizingRect, grab) && Y >= vi->SizeGripSizingRect.top &&
              Y < vi->SizeGripSizingRect.bottom))
            dY = 0;
    }
    // Edges away from the grip do not move.
    if (H == 0 || (H == 1) != vi->GripAtRight()) dX = 0;
    if (V == 0 || (V == 1) != vi->GripAtBottom()) dY = 0;
    TRect b = GetBoundsRect();
    if (H == -1) b.left += dX;
    else b.right += dX;
    if (V == -1) b.top += dY;
    else b.bottom += dY;
    int w = b.right - b.left, hgt = b.bottom - b.top;
    // CanResize may change both sizes, which is why the rectangle is rebuilt from them below.
    if (!CanResize(w, hgt) || (w == GetWidth() && hgt == GetHeight())) return;
    // The edge opposite the grip stays where it is.
    if (vi->GripAtRight()) b.right = b.left + w;
    else b.left = b.right - w;
    if (vi->GripAtBottom()) b.bottom = b.top + hgt;
    else b.top = b.bottom - hgt;
    // At least a pixel stays beside the editor, and the popup stays on the
    // work area under the pointer.
    const TRect A = AnchorScreenRect();
    // A popup ending at 90 beside an editor starting at 100 moves by 100 + 1 - 90 = 11 and then
    // overlaps it by one pixel.
    if (b.right <= A.left) OffsetRect(&b, A.left + 1 - b.right, 0);
    if (b.left >= A.right) OffsetRect(&b, A.right - 1 - b.left, 0);
    const TRect W = GetDesktopWorkArea(ClientToScreen(TPoint{X, Y}));
    // Cuts the rectangle at the work area instead of moving it, so the edges within the area stay
    // in place.
    b.left = std::max(b.left, W.left), b.top = std::max(b.top, W.top);
    b.right = std::min(b.right, W.right), b.bottom = std::min(b.bottom, W.bottom);
    if (b == GetBoundsRect()) return;
    // Tells the editor that the size now comes from the user, before the new bounds are applied or
    // shown.
    if (IcxEditPopupWindowOwner* edit = GetEdit()) edit->PopupUserSized();
    if (DynamicResize) {
        SetBoundsRect(b);
        Realign();
    } else {
        DrawSizingFrame(b);
    }
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    TcxCustomEditPopupWindowViewInfo* vi = GetEditViewInfo();
    if (Sizing.Sizing) {
        ReleaseCapture();
        // Cleared before the DrawSizingFrame call, which then erases the frame without drawing
        // another.
        Sizing.Sizing = false;
        const TRect last = Sizing.LastFrame;
        DrawSizingFrame(TRect{0, 0, 0, 0});
        if (!DynamicResize && !Empty(last)) {
            SetBoundsRect(last);
            Realign();
        }
        int h = 0, v = 0;
        // The popup may have a new size under a resting pointer, so the cursor is chosen again
        // from the new layout.
        Screen->SetCursor(vi->GetSizingHitTest(X, Y, h, v) ? SizingCursor(h, v) : crDefault);
        return;
    }
    // A release counts only if the press began on the button and the pointer has not left it
    // since.
    if (vi->CloseButtonState != cxbsPressed) return;
    const TPoint p{X, Y};
    if (PtInRect(&vi->CloseButtonRect, p) && CloseQuery()) {
        if (IcxEditPopupWindowOwner* edit = GetEdit()) edit->CloseUp(pcrUnknown);
        else ClosePopup();
        // After closing there is no button to update; a popup still visible goes on and gets its
        // hot or normal state back.
        if (!GetVisible()) return;
    }
    SetCloseButtonState(PtInRect(&vi->CloseButtonRect, p) ? cxbsHot : cxbsNormal);
}

void TcxCustomEditPopupWindow::MouseLeft()
{
    SetCloseButtonState(cxbsNormal);
    if (Screen) Screen->SetCursor(crDefault);
}

void TcxCustomEditPopupWindow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_POPUPFORWARDCHAR:
        // The character is a whole code point: a Chinese character typed into
        // the closed editor arrives in the popup as it was typed.
        if (GetVisible()) ForwardChar(static_cast<char32_t>(Message.WParam));
        // The message ends here even when the popup is hidden; the character is then dropped.
        return;
    case CM_SHOWPOPUPWINDOW:
        Popup(ShowFocusedControl);
        return;
    case CM_MOUSELEAVE:
        TcxCustomPopupWindow::Dispatch(Message);
        // Only a leave message with LParam 0 resets the close button and the cursor.
        if (!Message.LParam) MouseLeft();
        return;
    default:
        break;
    }
    TcxCustomPopupWindow::Dispatch(Message);
}
