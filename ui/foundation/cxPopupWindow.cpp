/*
 * Sizes, places, shows and closes a drop-down window. Popup runs the steps in a fixed order:
 * InitPopup takes the parent's font, CalculateSize fits the form to its children,
 * CalculatePosition puts that size beside the owner rectangle, and the form is then moved and
 * shown. Closing comes from Deactivate or from the whole application losing activation, both
 * through ClosePopup. FPrevActiveWindow links WMActivate with Dispatch, so that the caption kept
 * active on opening can be set inactive again.
 */
#include "ui/foundation/cxPopupWindow.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Region.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxControlUtils.h"

TcxPopupWindow::TcxPopupWindow() : TForm(nullptr)
{
    TForm::SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetVisible(false);
    FCanvas = std::make_unique<TcxCanvas>(TForm::GetCanvas());
}

TcxPopupWindow::~TcxPopupWindow() = default;

void TcxPopupWindow::SetBorderStyle(TcxPopupFrameStyle Value)
{
    // The offsets are read while FBorderStyle still holds the old style, because they depend on
    // it. With pfsRaised and a BorderGap of 2 the offset is 3, so a child at 3 goes back to 0.
    const int dx = GetClientOffset(bLeft), dy = GetClientOffset(bTop);
    for (int i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControl(i);
        c->SetBounds(c->GetLeft() - dx, c->GetTop() - dy, c->GetWidth(), c->GetHeight());
    }
    FBorderStyle = Value;
}

int TcxPopupWindow::GetBorderWidth(TcxBorder)
{
    switch (FBorderStyle) {
    case pfsSingle:
    case pfsRaised: return 1;
    case pfsDoubleRaised: return 2;
    default: return 0;
    }
}

void TcxPopupWindow::GetOwnerScreenBounds(TRect& R)
{
    R = AnchorBounds;
    if (!AnchorParent) return;
    const TPoint tl = AnchorParent->ClientToScreen(Point(R.left, R.top));
    const TPoint br = AnchorParent->ClientToScreen(Point(R.right, R.bottom));
    R = Rect(tl.x, tl.y, br.x, br.y);
}

void TcxPopupWindow::InitPopup()
{
    if (AnchorParent) SetFont(AnchorParent->GetFont());
}

// P is the top left corner of the popup, while anchor is the point on the owner that picks the
// monitor. They part when the popup grows back from an edge: with an owner from 100 to 300, a
// width of 150 and phaRight in vertical direction, P.x is 150 and anchor.x is 300.
void TcxPopupWindow::CalculatePosition(TPoint& P)
{
    const int width = GetWidth(), height = GetHeight();
    TRect ob;
    GetOwnerScreenBounds(ob);
    TcxPopupHorzAlignment horz = HorzPlacement;
    TcxPopupVertAlignment vert = VertPlacement;
    TPoint anchor = P;

    if (horz == phaCenter) P.x = anchor.x = (ob.left + ob.right - width) / 2;
    if (vert == pvaCenter) P.y = anchor.y = (ob.top + ob.bottom - height) / 2;
    auto placeHorz = [&] {
        if (PopupDirection == pdiVertical) {
            if (horz == phaLeft) P.x = anchor.x = ob.left;
            else if (horz == phaRight) { P.x = ob.right - width; anchor.x = ob.right; }
        } else {
            if (horz == phaLeft) { P.x = ob.left - width; anchor.x = ob.left; }
            else if (horz == phaRight) P.x = anchor.x = ob.right;
        }
    };
    auto placeVert = [&] {
        if (PopupDirection == pdiVertical) {
            if (vert == pvaTop) { P.y = ob.top - height; anchor.y = ob.top; }
            else if (vert == pvaBottom) P.y = anchor.y = ob.bottom;
        } else {
            if (vert == pvaTop) P.y = anchor.y = ob.top;
            else if (vert == pvaBottom) { P.y = ob.bottom - height; anchor.y = ob.bottom; }
        }
    };
    placeHorz();
    placeVert();

    const TRect wa = GetDesktopWorkArea(anchor);
    if (PopupDirection == pdiVertical) {
        // A flip needs both an overflow and more room on the other side, or the popup would trade
        // one cut-off for a worse one. With a work area from 0 to 1000, an owner from 800 to 820
        // and a height of 300, the bottom would be 1120; 800 above beats 180 below, so P.y becomes
        // 500.
        const bool moreAbove = ob.top - wa.top > wa.bottom - ob.bottom;
        if (vert == pvaBottom && P.y + height > wa.bottom && moreAbove) vert = pvaTop;
        else if (vert == pvaTop && P.y < wa.top && !moreAbove) vert = pvaBottom;
        placeVert();
    } else {
        const bool moreLeft = ob.left - wa.left > wa.right - ob.right;
        if (horz == phaRight && P.x + width > wa.right && moreLeft) horz = phaLeft;
        else if (horz == phaLeft && P.x < wa.left && !moreLeft) horz = phaRight;
        placeHorz();
    }

    // Sliding is limited to the axis along the owner's edge, or to a centred one; on the other
    // axis it could push the popup over its owner. The left and top checks come last, so a popup
    // larger than the work area keeps its top left corner in view.
    if (PopupDirection == pdiVertical || horz == phaCenter) {
        if (P.x + width > wa.right) P.x = wa.right - width;
        if (P.x < wa.left) P.x = wa.left;
    }
    if (PopupDirection == pdiHorizontal || vert == pvaCenter) {
        if (P.y + height > wa.bottom) P.y = wa.bottom - height;
        if (P.y < wa.top) P.y = wa.top;
    }
}

void TcxPopupWindow::CalculateSize()
{
    if (!SizeAdjustable) return;
    const int left = GetClientOffset(bLeft), top = GetClientOffset(bTop);
    int maxRight = 0, maxBottom = 0;
    for (int i = 0; i < GetControlCount(); ++i) {
        TControl* c = GetControl(i);
        // The extent is measured before the child is shifted, so the frame is not counted twice.
        // Children reaching to 200 with an offset of 3 on each side give a width of 206. A form
        // without children keeps its size.
        maxRight = std::max(maxRight, c->GetLeft() + c->GetWidth());
        maxBottom = std::max(maxBottom, c->GetTop() + c->GetHeight());
        c->SetBounds(c->GetLeft() + left, c->GetTop() + top, c->GetWidth(), c->GetHeight());
    }
    if (maxRight != 0 || GetControlCount() > 0) SetWidth(left + maxRight + GetClientOffset(bRight));
    if (maxBottom != 0 || GetControlCount() > 0) SetHeight(top + maxBottom + GetClientOffset(bBottom));
}

void TcxPopupWindow::PaintFrame()
{
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    switch (FBorderStyle) {
    case pfsSingle: FCanvas->FrameRect(r, FrameColor); break;
    case pfsRaised: FCanvas->DrawEdge(r, false, false); break;
    case pfsDoubleRaised:
        FCanvas->DrawEdge(r, false, true);
        InflateRect(&r, -1, -1);
        FCanvas->DrawEdge(r, false, false);
        break;
    default: break;
    }
}

void TcxPopupWindow::Popup()
{
    InitPopup();
    // The size must be settled first, since CalculatePosition reads the width and height for
    // alignment and for the overflow tests.
    CalculateSize();
    TPoint p;
    CalculatePosition(p);
    SetBounds(p.x, p.y, GetWidth(), GetHeight());
    Show();
}

void TcxPopupWindow::Paint()
{
    TForm::Paint();
    PaintFrame();
}

void TcxPopupWindow::Deactivate()
{
    TForm::Deactivate();
    ClosePopup();
}

void TcxPopupWindow::WMActivate(TMessage& Message)
{
    TForm::WMActivate(Message);
    if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // The owner form keeps its active caption while its popup is open.
        FPrevActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        // On activation LParam holds the window that is losing it. The handle may be null or
        // already destroyed, hence both tests before sending.
        if (FPrevActiveWindow && IsWindow(FPrevActiveWindow)) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 1, 0);
    }
}

void TcxPopupWindow::Dispatch(TMessage& Message)
{
    TForm::Dispatch(Message);
    if (Message.Msg == WM_ACTIVATEAPP && Message.WParam == 0) {
        // The caption that WMActivate kept active is drawn inactive now, as the whole application
        // has lost activation.
        if (FPrevActiveWindow && IsWindow(FPrevActiveWindow)) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 0, 0);
        ClosePopup();
    } else if (Message.Msg == CM_VISIBLECHANGED) {
        VisibleChanged();
    }
}
