// The bevels of a windowed control: edges drawn in its frame, outside its
// border and scroll bars, on the sides it asks for.

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Region.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"

void TWinControl::SetBevelEdges(TBevelEdges Value)
{
    if (FBevelEdges == Value) return;
    FBevelEdges = Value;
    BevelChanged();
}

void TWinControl::SetBevelInner(TBevelCut Value)
{
    if (FBevelInner == Value) return;
    FBevelInner = Value;
    BevelChanged();
}

void TWinControl::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value) return;
    FBevelOuter = Value;
    BevelChanged();
}

void TWinControl::SetBevelKind(TBevelKind Value)
{
    if (FBevelKind == Value) return;
    FBevelKind = Value;
    BevelChanged();
}

void TWinControl::SetBevelWidth(int Value)
{
    Value = std::max(1, Value);
    if (FBevelWidth == Value) return;
    FBevelWidth = Value;
    BevelChanged();
}

int TWinControl::BevelEdgeSize() const
{
    if (FBevelKind == bkNone) return 0;
    return (FBevelInner != bvNone ? FBevelWidth : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

void TWinControl::BevelChanged()
{
    if (!FHandle) return;
    // The client area changes size: the frame is measured again, and the
    // window drawn anew with it.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window kept its size, so nobody was told that its client area
    // changed: the children are aligned again and the control lays itself out.
    RECT client{};
    ::GetClientRect(FHandle, &client);
    SendMessage(FHandle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    Resize();
    RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

void TWinControl::NCCalcSizeWithBevel(TMessage& Message)
{
    const int size = BevelEdgeSize();
    RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(Message.LParam);
    // The bevel is the outermost part of the frame: the border and the
    // scroll bars lie inside it.
    if (size > 0 && r) {
        if (FBevelEdges.Contains(beLeft)) r->left += size;
        if (FBevelEdges.Contains(beTop)) r->top += size;
        if (FBevelEdges.Contains(beRight)) r->right = std::max(r->left, r->right - size);
        if (FBevelEdges.Contains(beBottom)) r->bottom = std::max(r->top, r->bottom - size);
    }
    DefaultHandler(Message);
}

void TWinControl::NCPaintWithBevel(TMessage& Message)
{
    DefaultHandler(Message);
    const int size = BevelEdgeSize();
    if (size <= 0 || !FHandle || FBevelEdges.Empty()) return;
    RECT window{};
    GetWindowRect(FHandle, &window);
    RECT r{0, 0, window.right - window.left, window.bottom - window.top};
    RECT inside = r;
    if (FBevelEdges.Contains(beLeft)) inside.left += size;
    if (FBevelEdges.Contains(beTop)) inside.top += size;
    if (FBevelEdges.Contains(beRight)) inside.right -= size;
    if (FBevelEdges.Contains(beBottom)) inside.bottom -= size;
    HDC dc = GetWindowDC(FHandle);
    // The ring in the control's colour, then the edges over it.
    HRGN ring = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    HRGN hole = CreateRectRgn(inside.left, inside.top, inside.right, inside.bottom);
    CombineRgn(ring, ring, hole, RGN_DIFF);
    FillRgn(dc, ring, GetBrush()->GetHandle());
    DeleteObject(ring);
    DeleteObject(hole);
    UINT sides = 0;
    if (FBevelEdges.Contains(beLeft)) sides |= BF_LEFT;
    if (FBevelEdges.Contains(beTop)) sides |= BF_TOP;
    if (FBevelEdges.Contains(beRight)) sides |= BF_RIGHT;
    if (FBevelEdges.Contains(beBottom)) sides |= BF_BOTTOM;
    const UINT look = FBevelKind == bkSoft ? BF_SOFT : FBevelKind == bkFlat ? BF_FLAT : 0;
    RECT edge = r;
    auto draw = [&](TBevelCut Cut, UINT Raised, UINT Sunken) {
        if (Cut == bvNone) return;
        for (int i = 0; i < FBevelWidth; ++i) {
            // A space keeps its room in the control's colour; the others draw one line a pixel.
            if (Cut == bvSpace) {
                if (sides & BF_LEFT) ++edge.left;
                if (sides & BF_TOP) ++edge.top;
                if (sides & BF_RIGHT) --edge.right;
                if (sides & BF_BOTTOM) --edge.bottom;
                continue;
            }
            DrawEdge(dc, &edge, Cut == bvRaised ? Raised : Sunken, sides | look | BF_ADJUST);
        }
    };
    draw(FBevelOuter, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
    draw(FBevelInner, BDR_RAISEDINNER, BDR_SUNKENINNER);
    // A border of the window's own stands inside the bevel.
    if (GetWindowLong(FHandle, GWL_STYLE) & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        FrameRect(dc, &inside, GetSysColorBrush(COLOR_WINDOWFRAME));
    ReleaseDC(FHandle, dc);
}
