// Position, size, z-order, showing, enabling and hit-testing of windows.

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/WindowInternal.h"

using namespace winimpl;

namespace {

// A handle that Find does not know counts as not topmost, so the band scans below stop at it.
bool Topmost(HWND h)
{
    TWindow* w = Find(h);
    return w && (w->ExStyle & WS_EX_TOPMOST);
}

// Index of the first window of the band a top-level window belongs to.
size_t BandStart(const std::vector<HWND>& list, bool topmost)
{
    // Topmost windows sit at the front of the list and the rest follow. With T1, T2, A, B the
    // topmost band starts at 0 and the ordinary one at 2.
    if (topmost) return 0;
    size_t i = 0;
    while (i < list.size() && Topmost(list[i])) ++i;
    return i;
}

// Keeps the windows a top-level window owns above it.
void RaiseOwned(TWindow& desktop, HWND owner)
{
    auto& list = desktop.Children;
    auto ownerPos = std::find(list.begin(), list.end(), owner);
    if (ownerPos == list.end()) return;
    // Collected first because the loop below reorders the list. Owned windows already above the
    // owner are left where they are.
    std::vector<HWND> below;
    for (auto it = ownerPos + 1; it != list.end(); ++it)
        if (TWindow* w = Find(*it); w && w->Owner == owner) below.push_back(*it);
    for (HWND h : below) {
        list.erase(std::find(list.begin(), list.end(), h));
        // The erase shifts positions, so the owner is looked up again. Inserting at its index puts
        // the owned window directly above it, and owner, A, B ends as A, B, owner with A and B in
        // their old order.
        auto at = std::find(list.begin(), list.end(), owner);
        // Stay within the band of the owned window.
        size_t pos = std::max(static_cast<size_t>(at - list.begin()), BandStart(list, Topmost(h)));
        if (Topmost(h) || !Topmost(owner)) pos = static_cast<size_t>(at - list.begin());
        list.insert(list.begin() + static_cast<long>(pos), h);
        // The window just raised may now lie above windows that it owns itself, so they are
        // brought up in turn.
        RaiseOwned(desktop, h);
    }
}

// Places the window in its parent's child list, front first, and adjusts WS_EX_TOPMOST for a
// top-level one. The result tells whether the order really changed, owned windows included, not
// whether the request was valid.
bool ApplyZOrder(TWindow& w, HWND after)
{
    TWindow* p = Find(w.Parent);
    if (!p) return false;
    auto& list = p->Children;
    std::vector<HWND> before = list;
    // Taken out before a position is computed, so the indices below refer to the list without it.
    // A window asked to go after itself is therefore not found and is handled like HWND_TOP.
    list.erase(std::remove(list.begin(), list.end(), w.Handle), list.end());
    bool top = IsTopLevel(w);
    size_t pos = 0;
    if (after == HWND_TOPMOST) {
        if (top) w.ExStyle |= WS_EX_TOPMOST;
        pos = 0;
    } else if (after == HWND_NOTOPMOST) {
        if (top) w.ExStyle &= ~WS_EX_TOPMOST;
        pos = top ? BandStart(list, false) : 0;
    } else if (after == HWND_TOP) {
        pos = top ? BandStart(list, w.ExStyle & WS_EX_TOPMOST) : 0;
    } else if (after == HWND_BOTTOM) {
        // Going to the very end means leaving the topmost band, so the flag has to go too, or the
        // list would no longer start with all the topmost windows.
        if (top) w.ExStyle &= ~WS_EX_TOPMOST;
        pos = list.size();
    } else {
        auto it = std::find(list.begin(), list.end(), after);
        pos = it == list.end() ? (top ? BandStart(list, w.ExStyle & WS_EX_TOPMOST) : 0)
                               : static_cast<size_t>(it - list.begin()) + 1;
        if (top) {
            // A window cannot leave its band by being put after another.
            size_t band = BandStart(list, false);
            // With T1, T2, A, B the band ends at 2: a topmost window put after A gets 3 and is cut
            // to 2, while an ordinary one put after T1 gets 1 and is pushed to 2.
            if (w.ExStyle & WS_EX_TOPMOST) pos = std::min(pos, band);
            else pos = std::max(pos, band);
        }
    }
    list.insert(list.begin() + static_cast<long>(std::min(pos, list.size())), w.Handle);
    if (top) RaiseOwned(*p, w.Handle);
    return list != before;
}

void InvalidateParentArea(TWindow& w, const RECT& rectInParent)
{
    // Top-level windows have no parent surface to repaint here, and an empty rectangle uncovers
    // nothing.
    if (IsRoot(w.Parent) || RectEmpty(rectInParent)) return;
    TWindow* p = Find(w.Parent);
    if (!p) return;
    RedrawWindow(w.Parent, &rectInParent, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Does nothing unless the focus is in the window or below it. A child hands the focus to its
// parent; for a top-level window it stays put, and SetWindowPos goes on to activate another
// window.
void MoveFocusOutOf(HWND hidden)
{
    HWND focus = GetFocus();
    if (!focus || (focus != hidden && !IsChild(hidden, focus))) return;
    TWindow* w = Find(hidden);
    if (w && (w->Style & WS_CHILD)) SetFocus(GetParent(hidden));
}

// Where a maximised window lies: its parent's client area, or the work area
// of the screen a top-level window is on.
RECT MaximizedPlace(const TWindow& w)
{
    // Document windows carry WS_CHILD as well, so they must be tested before the plain child case.
    if ((w.Style & WS_CHILD) && (w.ExStyle & WS_EX_MDICHILD)) return MdiMaximizedPlace(w);
    if (w.Style & WS_CHILD) {
        RECT pc;
        GetClientRect(w.Parent, &pc);
        return pc;
    }
    MONITORINFO mi;
    GetMonitorInfo(MonitorFromWindow(w.Handle, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcWork;
}

}  // namespace

// The central path for moving, sizing, restacking, showing and hiding; MoveWindow,
// BringWindowToTop and ShowWindow all end here. Messages sent on the way may destroy the window,
// which is why the handle is looked up again and the call gives up with false when it is gone.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return false;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // Fields the caller asked to leave alone are filled with the current values, so the
    // WM_WINDOWPOSCHANGING handler sees real numbers and the code after it can use wp throughout.
    if (flags & SWP_NOMOVE) { wp.x = w->Rect.left; wp.y = w->Rect.top; }
    if (flags & SWP_NOSIZE) { wp.cx = w->Rect.Width(); wp.cy = w->Rect.Height(); }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = Find(hwnd))) return false;
    }
    // The handler receives a pointer to wp and may have edited it, so its flags replace the
    // caller's from here on.
    flags = wp.flags;
    RECT old = w->Rect;
    // A negative size becomes zero: x 10 with cx -5 gives left 10 and right 10, never an inverted
    // rectangle.
    RECT now{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    bool moved = now.left != old.left || now.top != old.top;
    bool sized = now.Width() != old.Width() || now.Height() != old.Height();
    bool wasVisible = w->Style & WS_VISIBLE;
    w->Rect = now;
    // The new rectangle is already stored, as the frame is recalculated from the handle alone.
    // SWP_FRAMECHANGED forces this even when the size is the same.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        RecalcFrame(hwnd);
        if (!(w = Find(hwnd))) return false;
    }
    bool restacked = !(flags & SWP_NOZORDER) && ApplyZOrder(*w, wp.hwndInsertAfter);
    // Both tests use the visibility from before the call, so a hidden window given both flags ends
    // up shown and a visible one ends up hidden.
    if ((flags & SWP_SHOWWINDOW) && !wasVisible) w->Style |= WS_VISIBLE;
    if ((flags & SWP_HIDEWINDOW) && wasVisible) w->Style &= ~WS_VISIBLE;
    bool visible = w->Style & WS_VISIBLE;

    if (!(flags & SWP_NOREDRAW)) {
        // The old rectangle is repainted in the parent when the window leaves it; the window
        // itself is repainted separately if it is still visible.
        if (wasVisible && (!visible || moved || sized)) InvalidateParentArea(*w, old);
        if (visible && (!wasVisible || moved || sized || restacked || (flags & SWP_FRAMECHANGED)))
            InvalidateWhole(hwnd, true, true);
    }
    if (wasVisible && !visible) {
        MoveFocusOutOf(hwnd);
        if (IsTopLevel(*w)) ActivateAnotherThan(hwnd);
        else MdiChildLeaves(hwnd, false);
    }
    if (!(w = Find(hwnd))) return false;
    // Shown or raised with activation, a document window becomes the active one.
    if (visible && !(flags & SWP_NOACTIVATE) && (w->ExStyle & WS_EX_MDICHILD)) {
        SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
        if (!(w = Find(hwnd))) return false;
    }
    // This does not depend on SWP_SHOWWINDOW: a mere move or resize of a visible top-level window
    // activates it too unless the caller passes SWP_NOACTIVATE.
    if (visible && !(flags & SWP_NOACTIVATE) && IsTopLevel(*w) && !(w->ExStyle & WS_EX_NOACTIVATE) &&
        GetActiveWindow() != hwnd)
        ActivateWindow(hwnd, WA_ACTIVE);
    if (!(w = Find(hwnd))) return false;

    if (moved || sized || wasVisible != visible || restacked) NotifyWindowChanged(hwnd);
    if ((moved || sized || wasVisible != visible) && (w->ExStyle & WS_EX_MDICHILD)) MdiChildMoved(hwnd);
    WINDOWPOS done{hwnd, wp.hwndInsertAfter, w->Rect.left, w->Rect.top, w->Rect.Width(), w->Rect.Height(), flags};
    // The flags report what happened rather than what was asked, so a move to the same spot
    // reaches the handler with SWP_NOMOVE set.
    if (!moved) done.flags |= SWP_NOMOVE;
    if (!sized) done.flags |= SWP_NOSIZE;
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
    // The null insertAfter has no effect because SWP_NOZORDER is set.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND hwnd)
{
    // SWP_NOACTIVATE is left out, so a visible top-level window is also activated; a hidden one is
    // restacked but stays hidden.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before the call, not whether the call succeeded.
bool ShowWindow(HWND hwnd, int cmd)
{
    TWindow* w = Find(hwnd);
    if (!w) return ShowOtherWindow(hwnd, cmd).value_or(false);
    if (IsRoot(hwnd)) return false;
    bool wasVisible = w->Style & WS_VISIBLE;
    bool child = w->Style & WS_CHILD;
    if (cmd == SW_HIDE) {
        if (!wasVisible) return false;
        SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    // A document window shown activates among its siblings; other children
    // have no activation of their own.
    const bool document = child && (w->ExStyle & WS_EX_MDICHILD);
    bool activate = (!child || document) && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA &&
                    cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE && !(document && cmd == SW_SHOWMINIMIZED);
    // Commands that change no state keep this rectangle, so the SetWindowPos call below shows the
    // window without moving it.
    RECT target = w->Rect;
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE);
    WPARAM sizeKind = SIZE_RESTORED;
    bool changeState = false;
    switch (cmd) {
    case SW_SHOWMAXIMIZED:
        if (!w->Maximized) {
            // Saved only when coming from the normal state. A minimised document window's
            // rectangle is its small bar, and saving that would lose the place to restore to.
            if (!w->Minimized) w->RestoreRect = w->Rect;
            target = MaximizedPlace(*w);
            w->Maximized = true;
            w->Minimized = false;
            changeState = true;
        }
        sizeKind = SIZE_MAXIMIZED;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!w->Minimized) {
            if (!w->Maximized) w->RestoreRect = w->Rect;
            // Normal at R, maximised, then minimised: RestoreRect stays R and this flag becomes
            // true. SW_RESTORE then gives maximised, and a second one gives R; SW_SHOWNORMAL goes
            // straight to R.
            w->RestoreMaximized = w->Maximized;
            w->Minimized = true;
            w->Maximized = false;
            changeState = true;
            // A document window lies as a small bar along its client's bottom.
            if (document) target = MdiIconPlace(*w);
        }
        sizeKind = SIZE_MINIMIZED;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (cmd == SW_RESTORE && w->Minimized && w->RestoreMaximized) {
            // A maximised window minimised comes back maximised.
            target = MaximizedPlace(*w);
            w->Maximized = true;
            w->Minimized = false;
            changeState = true;
            sizeKind = SIZE_MAXIMIZED;
        } else if (w->Maximized || w->Minimized) {
            target = w->RestoreRect;
            w->Maximized = w->Minimized = false;
            changeState = true;
        }
        break;
    default:
        break;
    }
    // The style bits mirror the two fields and are set before messages go out, so handlers already
    // see the new state.
    w->Style = (w->Style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | (w->Maximized ? WS_MAXIMIZE : 0) |
               (w->Minimized ? WS_MINIMIZE : 0);
    if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
        if (!(w = Find(hwnd))) return false;
    }
    // Only an activating show raises the window; otherwise SWP_NOZORDER stays and the HWND_TOP
    // below is ignored.
    if (activate) flags &= ~SWP_NOZORDER;
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.Width(), target.Height(), flags);
    // A top-level window keeps its rectangle when minimised, so no size change would tell it;
    // WM_SIZE is sent here, once per change of state.
    if (changeState && sizeKind == SIZE_MINIMIZED && Find(hwnd)) {
        SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        if (document) MdiChildLeaves(hwnd, true);
    }
    return wasVisible;
}

bool IsWindowVisible(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return false;
    // Climbs through the parents, and one hidden ancestor is enough for false. The chain must also
    // end at the desktop, so windows under another root or with a lost parent count as not
    // visible.
    for (; w && !IsRoot(w->Handle); w = Find(w->Parent))
        if (!(w->Style & WS_VISIBLE)) return false;
    return w && w->Handle == State().Desktop;
}

bool IsIconic(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return OtherWindowIconic(hwnd).value_or(false);
    return w->Minimized;
}

bool IsZoomed(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    return w && w->Maximized;
}

bool EnableWindow(HWND hwnd, bool enable)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return false;
    bool wasDisabled = w->Style & WS_DISABLED;
    // Already in the wanted state, so no messages are sent. The result is the earlier disabled
    // state, true meaning it was disabled.
    if (enable == !wasDisabled) return wasDisabled;
    if (!enable) {
        // A window that stops taking input ends what the mouse was doing in it.
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = Find(hwnd))) return wasDisabled;
        // Set before the focus and the capture are taken away, so handlers run by those calls find
        // the window already disabled.
        w->Style |= WS_DISABLED;
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        HWND cap = GetCapture();
        if (cap && (cap == hwnd || IsChild(hwnd, cap))) ReleaseCapture();
    } else {
        w->Style &= ~WS_DISABLED;
    }
    if (Find(hwnd)) SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    // Looks at the window's own bit only; a disabled parent does not count.
    return w && !IsRoot(hwnd) && !(w->Style & WS_DISABLED);
}

// ---- hit-testing -------------------------------------------------------------------

namespace winimpl {

namespace {

// Inside the window's region, when it has one (the region is in window coordinates).
bool InWindowShape(const TWindow& w, POINT screen)
{
    if (!w.Region) return true;
    // Window coordinates start at the outer corner, frame included: screen point 110, 60 with
    // origin 100, 50 is tested as 10, 10.
    POINT o = WindowOrigin(w.Handle);
    return PtInRegion(w.Region, screen.x - o.x, screen.y - o.y);
}

// Searches the children of parent (their rectangles in parent's client
// coordinates, parentOrigin the screen position of that client origin).
HWND HitChildren(const TWindow& parent, POINT screen, int* hit)
{
    POINT origin = ClientOrigin(parent.Handle);
    RECT client = ClientInWindow(parent);
    if (!IsRoot(parent.Handle)) {
        // Moves the client rectangle from window to screen coordinates. With client left 4 and its
        // screen origin at 104 the shift is 100, so the left edge lands on 104. Children are not
        // hit outside it.
        RECT clientScreen = Shifted(client, origin.x - client.left, origin.y - client.top);
        if (!InRect(clientScreen, screen)) return nullptr;
    }
    // A copy, because a WM_NCHITTEST handler may create, destroy or restack children during the
    // loop.
    std::vector<HWND> children = parent.Children;
    for (HWND h : children) {
        TWindow* c = Find(h);
        if (!c || !(c->Style & WS_VISIBLE)) continue;
        RECT r = Shifted(c->Rect, origin.x, origin.y);
        if (!InRect(r, screen) || !InWindowShape(*c, screen)) continue;
        // Returning rather than continuing keeps siblings underneath from being hit. Disabled
        // top-level windows are not caught here and can still be found.
        if ((c->Style & WS_CHILD) && (c->Style & WS_DISABLED)) {
            // Input over a disabled child goes to its parent.
            return nullptr;
        }
        int code = static_cast<int>(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
        if (!Find(h)) continue;
        // The window declines the point, so the search goes on with the next sibling below it.
        if (code == HTTRANSPARENT) continue;
        if (code == HTCLIENT) {
            // Only a client hit goes deeper. When no child takes the point, the window itself is
            // the answer with HTCLIENT.
            if (HWND inner = HitChildren(*Find(h), screen, hit)) return inner;
        }
        *hit = code;
        return h;
    }
    return nullptr;
}

}  // namespace

HWND HitTestWindow(POINT screen, int* hit)
{
    int code = HTNOWHERE;
    HWND h = HitChildren(*Find(State().Desktop), screen, &code);
    // The caller may pass null when it needs only the window, as WindowFromPoint does.
    if (hit) *hit = h ? code : HTNOWHERE;
    return h;
}

}  // namespace winimpl

HWND WindowFromPoint(POINT pt)
{
    return HitTestWindow(pt, nullptr);
}

// Looks at direct children by rectangle alone, with no WM_NCHITTEST and no regard for regions,
// unlike HitTestWindow. A point outside the client area gives null; one inside that meets no child
// gives the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT clientPt, UINT flags)
{
    TWindow* p = Find(parent);
    if (!p) return nullptr;
    RECT client = ClientInWindow(*p);
    if (!IsRoot(parent) && !InRect(RECT{0, 0, client.Width(), client.Height()}, clientPt)) return nullptr;
    for (HWND h : p->Children) {
        TWindow* c = Find(h);
        if ((flags & CWP_SKIPINVISIBLE) && !(c->Style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->Style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
        if (InRect(c->Rect, clientPt)) return h;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPt)
{
    // CWP_ALL skips nothing, so hidden and disabled children are found too.
    return ChildWindowFromPointEx(parent, clientPt, CWP_ALL);
}

