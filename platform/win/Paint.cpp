// Update regions, WM_PAINT generation, RedrawWindow and scrolling.

#include "platform/win/Paint.h"

#include <algorithm>

#include "platform/win/Gdi.h"

#include "platform/win/MessageQueue.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

RECT ClientBox(const TWindow& w)
{
    RECT c = ClientInWindow(w);
    return RECT{0, 0, c.Width(), c.Height()};
}

bool ChildrenFollow(const TWindow& w, UINT flags)
{
    if (flags & RDW_ALLCHILDREN) return true;
    if (flags & RDW_NOCHILDREN) return false;
    return !(w.Style & WS_CLIPCHILDREN);
}

void AddUpdate(TWindow& w, const RectRegion& area, bool erase)
{
    RectRegion clipped = area.Intersect(ClientBox(w));
    if (clipped.Empty()) return;
    w.Update = w.Update.Union(clipped);
    w.Erase = w.Erase || erase;
}

void RemoveUpdate(TWindow& w, const RectRegion& area)
{
    w.Update = w.Update.Subtract(area);
    if (w.Update.Empty()) w.Erase = false;
}

// An area in w's client coordinates, applied to w and, as the flags say, to
// its children.
void Apply(HWND hwnd, const RectRegion& r, UINT flags)
{
    TWindow* w = Find(hwnd);
    if (!w || !(w->Style & WS_VISIBLE)) return;
    if (flags & RDW_INVALIDATE) {
        AddUpdate(*w, r, (flags & RDW_ERASE) != 0);
        if (flags & RDW_FRAME) w->NcPaint = true;
    } else if (flags & RDW_VALIDATE) {
        RemoveUpdate(*w, r);
        if (flags & RDW_NOERASE) w->Erase = false;
        if (flags & RDW_NOFRAME) w->NcPaint = false;
    }
    if (!ChildrenFollow(*w, flags)) return;
    std::vector<HWND> children = w->Children;
    for (HWND c : children) {
        TWindow* cw = Find(c);
        if (!cw) continue;
        RectRegion inChild = r;
        inChild.Offset(-(cw->Rect.left + cw->NcInset.left), -(cw->Rect.top + cw->NcInset.top));
        UINT childFlags = flags;
        // A child whose frame lies in the area gets its frame repainted as well.
        if ((flags & RDW_INVALIDATE) && r.Intersects(cw->Rect)) childFlags |= RDW_FRAME;
        Apply(c, inChild, childFlags);
    }
}

bool NeedsPaint(const TWindow& w) { return !w.Update.Empty() || w.NcPaint; }

HWND FindPaintTarget(HWND root, HWND filter)
{
    TWindow* w = Find(root);
    if (!w) return nullptr;
    if (!IsRoot(root)) {
        if (!(w->Style & WS_VISIBLE)) return nullptr;
        if (NeedsPaint(*w) && (!filter || filter == root)) return root;
    }
    for (HWND c : w->Children)
        if (HWND t = FindPaintTarget(c, filter)) return t;
    return nullptr;
}

void PaintTree(HWND hwnd, bool children)
{
    TWindow* w = Find(hwnd);
    if (!w || !IsWindowVisible(hwnd)) return;
    if (NeedsPaint(*w)) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
        AfterValidateByDispatch(hwnd);
    }
    if (!children || !(w = Find(hwnd))) return;
    std::vector<HWND> kids = w->Children;
    for (HWND c : kids) PaintTree(c, true);
}

}  // namespace

bool TakePaintMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool)
{
    if (filter == reinterpret_cast<HWND>(-1)) return false;
    if (!(minMsg == 0 && maxMsg == 0) && (WM_PAINT < minMsg || WM_PAINT > maxMsg)) return false;
    HWND target = FindPaintTarget(State().Desktop, filter);
    if (!target) return false;
    msg->hwnd = target;
    msg->message = WM_PAINT;
    msg->wParam = 0;
    msg->lParam = 0;
    return true;
}

bool HasPendingPaint() { return FindPaintTarget(State().Desktop, nullptr) != nullptr; }

void InvalidateWhole(HWND hwnd, bool erase, bool children)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    w->NcPaint = true;
    UINT flags = RDW_INVALIDATE | RDW_FRAME | (erase ? RDW_ERASE : 0) | (children ? RDW_ALLCHILDREN : RDW_NOCHILDREN);
    Apply(hwnd, RectRegion(ClientBox(*w)), flags);
}

void AfterValidateByDispatch(HWND hwnd)
{
    // A window procedure that did not paint must not get WM_PAINT forever.
    // But a frame that changed while the window painted (a scroll bar its
    // layout showed or hid) is still owed, and so is its client area, which
    // changed its size under the paint: BeginPaint drew the frame as it was
    // before, and the paint filled the client area as it was then.
    if (TWindow* w = Find(hwnd)) {
        const bool frameChanged = w->PaintBegun && w->NcPaint;
        w->PaintBegun = false;
        if (frameChanged) return;
        w->Update = RectRegion();
        w->Erase = false;
        w->NcPaint = false;
    }
}

}  // namespace winimpl

using namespace winimpl;

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase)
{
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

bool ValidateRect(HWND hwnd, const RECT* rect)
{
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase)
{
    TWindow* w = Find(hwnd);
    if (!w) return false;
    RECT box = w->Update.Box();
    if (rect) *rect = box;
    if (erase && w->Erase && !RectEmpty(box)) GetUpdateRectErase(hwnd);
    return !RectEmpty(box);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, bool erase)
{
    TWindow* w = Find(hwnd);
    if (!w || !RegionOf(rgn)) return RGN_ERROR;
    SetRgnRegion(rgn, w->Update);
    if (erase && w->Erase && !w->Update.Empty()) GetUpdateRectErase(hwnd);
    return w->Update.Kind();
}

bool InvalidateRgn(HWND hwnd, HRGN rgn, bool erase)
{
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

bool ValidateRgn(HWND hwnd, HRGN rgn)
{
    return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

bool UpdateWindow(HWND hwnd)
{
    if (!IsWindow(hwnd)) return false;
    PaintTree(hwnd, false);
    return true;
}

bool RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    if (!hwnd || hwnd == GetDesktopWindow()) {
        // The whole screen: every top-level window with everything in it.
        for (HWND top : GetChildWindows(nullptr)) RedrawWindow(top, nullptr, nullptr, flags | RDW_ALLCHILDREN | RDW_FRAME);
        return true;
    }
    TWindow* w = Find(hwnd);
    if (!w) return false;
    RectRegion area;
    if (region) {
        const RectRegion* r = RegionOf(region);
        if (!r) return false;
        area = *r;
    } else {
        area = RectRegion(rect ? *rect : ClientBox(*w));
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) Apply(hwnd, area, flags);
    if (flags & RDW_UPDATENOW)
        PaintTree(hwnd, (flags & RDW_ALLCHILDREN) != 0 || !(flags & RDW_NOCHILDREN));
    else if (flags & RDW_ERASENOW)
        GetUpdateRect(hwnd, nullptr, true);
    return true;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags)
{
    TWindow* w = Find(hwnd);
    if (!w) return RGN_ERROR;
    const RECT client = ClientBox(*w);
    // The scroll rectangle says which pixels move; the clip rectangle (the
    // client without one) where they may land. A caller that wants its
    // pixels kept within the scroll rectangle passes it as the clip too;
    // one that names only the pixels to move may have them land beside it.
    const RECT bound = clip ? IntersectOf(*clip, client) : client;
    const RECT source = IntersectOf(scroll ? *scroll : client, bound);
    const RectRegion from(source);
    RectRegion uncovered;
    if ((dx || dy) && !from.Empty()) {
        // A pixel moves when both where it comes from and where it goes
        // show; whatever else of the source and of where it lands must paint.
        const RectRegion shown = ClientPixelsShown(hwnd);
        const RectRegion within(bound);
        RectRegion landing = from;
        landing.Offset(dx, dy);
        landing = landing.Intersect(within);
        RectRegion moved = from.Intersect(shown);
        moved.Offset(dx, dy);
        moved = moved.Intersect(shown).Intersect(within);
        MoveClientPixels(hwnd, moved, dx, dy);
        uncovered = from.Union(landing).Subtract(moved);
        // What was still to paint moves with the pixels it stands for; what
        // the moved pixels cover was painted where they came from.
        RectRegion pending = w->Update.Intersect(from);
        pending.Offset(dx, dy);
        w->Update = w->Update.Subtract(moved).Union(pending.Intersect(moved));
    }
    if (updateRect) *updateRect = uncovered.Box();
    if (update) SetRgnRegion(update, uncovered);
    if (flags & SW_SCROLLCHILDREN) {
        for (HWND c : std::vector<HWND>(w->Children)) {
            TWindow* cw = Find(c);
            if (!cw) continue;
            if (!scroll || !RectEmpty(IntersectOf(cw->Rect, source)))
                SetWindowPos(c, nullptr, cw->Rect.left + dx, cw->Rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if ((flags & SW_INVALIDATE) && !uncovered.Empty()) {
        HRGN r = CreateRgnFromRegion(uncovered);
        RedrawWindow(hwnd, nullptr, r,
                     RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                         ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
        DeleteObject(r);
    }
    return uncovered.Kind();
}

bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != 0;
}
