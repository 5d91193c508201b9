// A frame's client window and its document windows: which one is active,
// how the state of a maximised one passes on, and where arranging puts them.

#include "platform/win/Mdi.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <set>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// Clients changing their active window now: the showing and restacking that
// the change does itself asks for no activation of its own.
std::set<HWND>& Switching()
{
    static std::set<HWND> clients;
    return clients;
}

bool IsDocument(const TWindow* w) { return w && (w->ExStyle & WS_EX_MDICHILD) && !w->Destroying; }

// The client's document windows, top of the z-order first.
std::vector<HWND> Documents(HWND client, bool visibleOnly)
{
    std::vector<HWND> out;
    TWindow* c = Find(client);
    if (!c) return out;
    for (HWND h : c->Children) {
        TWindow* w = Find(h);
        if (IsDocument(w) && (!visibleOnly || (w->Style & WS_VISIBLE))) out.push_back(h);
    }
    return out;
}

RECT AreaOf(HWND client)
{
    RECT r{};
    GetClientRect(client, &r);
    return r;
}

void Activate(HWND client, HWND child)
{
    TWindow* c = Find(client);
    if (!c) return;
    if (child) {
        TWindow* target = Find(child);
        if (!IsDocument(target) || target->Parent != client || !(target->Style & WS_VISIBLE)) return;
    }
    const HWND old = c->MdiActive;
    if (old == child) return;
    Switching().insert(client);
    auto done = guard::on_exit([client] { Switching().erase(client); });

    TWindow* o = Find(old);
    const bool oldAlive = IsDocument(o);
    const bool oldShown = oldAlive && (o->Style & WS_VISIBLE);
    // A maximised window stays the way the user looks at documents: the
    // next one takes its place maximised.
    const bool maximized = o && o->Maximized;
    if (child && maximized) ShowWindow(child, SW_SHOWMAXIMIZED);
    if (child && maximized && oldShown) ShowWindow(old, SW_RESTORE);
    if (oldAlive) {
        SendMessage(old, WM_NCACTIVATE, 0, reinterpret_cast<LPARAM>(child));
        if (Find(old)) SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    if (!(c = Find(client))) return;
    c->MdiActive = child && Find(child) ? child : nullptr;
    if (!c->MdiActive) return;
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, 1, reinterpret_cast<LPARAM>(old));
    if (Find(child)) SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    // The keyboard follows into the window, unless its own answer put it there.
    const HWND focus = GetFocus();
    if (Find(child) && GetActiveWindow() == GetAncestor(client, GA_ROOT) && focus != child && !IsChild(child, focus))
        SetFocus(child);
}

void Next(HWND client, HWND from, bool previous)
{
    TWindow* c = Find(client);
    if (!c) return;
    if (!from) from = c->MdiActive;
    std::vector<HWND> docs = Documents(client, true);
    auto at = std::find(docs.begin(), docs.end(), from);
    if (docs.size() < 2 || at == docs.end()) return;
    if (previous) {
        Activate(client, docs.back());
        return;
    }
    const HWND next = std::next(at) == docs.end() ? docs.front() : *std::next(at);
    Activate(client, next);
    if (Find(from)) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Place(HWND h, const RECT& r)
{
    SetWindowPos(h, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The area cascading and tiling use: the client less the rows of the
// minimised windows along its bottom.
RECT ArrangeArea(HWND client)
{
    RECT area = AreaOf(client);
    for (HWND h : Documents(client, true))
        if (TWindow* w = Find(h); w && w->Minimized) area.bottom = std::max(area.top, std::min(area.bottom, w->Rect.top));
    return area;
}

// The windows cascading and tiling move, top of the z-order first.
std::vector<HWND> Arrangeable(HWND client, bool skipDisabled)
{
    std::vector<HWND> out;
    for (HWND h : Documents(client, true)) {
        TWindow* w = Find(h);
        if (w->Minimized || (skipDisabled && (w->Style & WS_DISABLED))) continue;
        out.push_back(h);
    }
    return out;
}

void RestoreMaximized(const std::vector<HWND>& docs)
{
    for (HWND h : docs)
        if (IsZoomed(h)) ShowWindow(h, SW_RESTORE);
}

void Cascade(HWND client, UINT how)
{
    Switching().insert(client);
    auto done = guard::on_exit([client] { Switching().erase(client); });
    RestoreMaximized(Arrangeable(client, false));
    std::vector<HWND> docs = Arrangeable(client, how & MDITILE_SKIPDISABLED);
    const RECT area = ArrangeArea(client);
    const int w = std::max<int>(area.Width() * 3 / 4, GetSystemMetrics(SM_CXMIN));
    const int h = std::max<int>(area.Height() * 3 / 4, GetSystemMetrics(SM_CYMIN));
    const int d = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    const int fits = 1 + std::max(0, std::min<int>((area.Width() - w) / d, (area.Height() - h) / d));
    int k = 0;
    for (auto it = docs.rbegin(); it != docs.rend(); ++it) {
        const int x = area.left + (k % fits) * d, y = area.top + (k % fits) * d;
        Place(*it, RECT{x, y, x + w, y + h});
        ++k;
    }
}

void Tile(HWND client, UINT how)
{
    Switching().insert(client);
    auto done = guard::on_exit([client] { Switching().erase(client); });
    RestoreMaximized(Arrangeable(client, false));
    std::vector<HWND> docs = Arrangeable(client, how & MDITILE_SKIPDISABLED);
    const int n = static_cast<int>(docs.size());
    if (n == 0) return;
    const RECT area = ArrangeArea(client);
    int k = static_cast<int>(std::sqrt(static_cast<double>(n)));
    while ((k + 1) * (k + 1) <= n) ++k;   // floor(sqrt(n)) without rounding doubts
    while (k * k > n) --k;
    const int bands = n / k, longer = n % k;
    const bool columns = !(how & MDITILE_HORIZONTAL);
    const int across = columns ? area.Width() : area.Height();   // what the bands share
    const int along = columns ? area.Height() : area.Width();    // what a band's cells share
    int index = 0;
    for (int b = 0; b < bands; ++b) {
        const int cells = k + (b >= bands - longer ? 1 : 0);
        const int b0 = b * (across / bands), b1 = b == bands - 1 ? across : (b + 1) * (across / bands);
        for (int i = 0; i < cells; ++i, ++index) {
            const int c0 = i * (along / cells), c1 = i == cells - 1 ? along : (i + 1) * (along / cells);
            RECT r = columns ? RECT{b0, c0, b1, c1} : RECT{c0, b0, c1, b1};
            Place(docs[index], Shifted(r, area.left, area.top));
        }
    }
    assert(index == n);
}

int IconsPerRow(HWND client)
{
    return std::max(1, static_cast<int>(AreaOf(client).Width()) / GetSystemMetrics(SM_CXMIN));
}

RECT IconSlot(HWND client, int slot)
{
    const RECT area = AreaOf(client);
    const int cx = GetSystemMetrics(SM_CXMIN), cy = GetSystemMetrics(SM_CYMIN), perRow = IconsPerRow(client);
    const int x = area.left + (slot % perRow) * cx, y = area.bottom - (slot / perRow + 1) * cy;
    return RECT{x, y, x + cx, y + cy};
}

void ArrangeIcons(HWND client)
{
    std::vector<HWND> icons;
    for (HWND h : Documents(client, true))
        if (Find(h)->Minimized) icons.push_back(h);
    // Row by row from the bottom, left to right: the order they show in now.
    std::stable_sort(icons.begin(), icons.end(), [](HWND a, HWND b) {
        const RECT ra = Find(a)->Rect, rb = Find(b)->Rect;
        return ra.top != rb.top ? ra.top > rb.top : ra.left < rb.left;
    });
    for (size_t i = 0; i < icons.size(); ++i) Place(icons[i], IconSlot(client, static_cast<int>(i)));
}

// ---- scrolling --------------------------------------------------------------------------

// What the documents cover together with the client's own area, in the
// client's client coordinates; the view always starts at 0, 0, so the bars'
// positions are 0 and their ranges reach out to what lies outside.
RECT ScrolledExtent(HWND client)
{
    RECT extent = AreaOf(client);
    for (HWND h : Documents(client, true)) {
        const RECT& r = Find(h)->Rect;
        extent = RECT{std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
                      std::max(extent.bottom, r.bottom)};
    }
    return extent;
}

void SetBar(HWND client, int bar, int low, int high, int page)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = low;
    si.nMax = high - 1;
    si.nPage = static_cast<UINT>(std::max(0, page));
    si.nPos = 0;
    SetScrollInfo(client, bar, &si, true);
}

// The bars show while a document lies (partly) outside the client, never
// while one is maximised. A bar shown takes room from the other direction,
// so the second pass settles what the first one changed.
void RecalcScroll(HWND client)
{
    bool maximized = false;
    for (HWND h : Documents(client, true)) maximized = maximized || Find(h)->Maximized;
    for (int pass = 0; pass < 2 && Find(client); ++pass) {
        const RECT view = AreaOf(client);
        const RECT extent = maximized ? view : ScrolledExtent(client);
        SetBar(client, SB_HORZ, extent.left, extent.right, view.Width());
        SetBar(client, SB_VERT, extent.top, extent.bottom, view.Height());
    }
}

void ScrollDocuments(HWND client, int bar, int code)
{
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(client, bar, &si)) return;
    // A line is a document's caption high, a page the client's size.
    const int line = GetSystemMetrics(SM_CYCAPTION);
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    default:
        if (!ScrollCodeTarget(si, code, si.nTrackPos, pos)) return;
        break;
    }
    pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1));
    const int delta = si.nPos - pos;
    if (delta == 0) return;
    for (HWND h : Documents(client, false)) {
        const RECT r = Find(h)->Rect;
        Place(h, bar == SB_HORZ ? Shifted(r, delta, 0) : Shifted(r, 0, delta));
    }
    RecalcScroll(client);
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWindow* c = Find(hwnd);
    if (!c) return 0;
    HWND target = reinterpret_cast<HWND>(wParam);
    auto mine = [&] {
        TWindow* w = Find(target);
        return IsDocument(w) && w->Parent == hwnd;
    };
    switch (msg) {
    case WM_MDIGETACTIVE:
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = c->MdiActive && IsZoomed(c->MdiActive);
        return reinterpret_cast<LRESULT>(c->MdiActive);
    case WM_MDIACTIVATE:
        if (mine()) Activate(hwnd, target);
        return 0;
    case WM_MDINEXT: Next(hwnd, target, lParam != 0); return 0;
    case WM_MDIMAXIMIZE:
        if (mine()) ShowWindow(target, SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (mine()) {
            ShowWindow(target, SW_RESTORE);
        } else if (TWindow* w = Find(target); w && w->Destroying && (w->ExStyle & WS_EX_MDICHILD) &&
                                               w->Parent == hwnd && w->Maximized) {
            // Hidden already: showing it again would bring it back on screen.
            w->Maximized = false;
            w->Style &= ~WS_MAXIMIZE;
            Place(target, w->RestoreRect);
        }
        return 0;
    case WM_MDIREFRESHMENU:
        if (HWND frame = GetParent(hwnd)) return SendMessage(frame, WM_MDIREFRESHMENU, 0, 0);
        return 0;
    case WM_MDIDESTROY:
        if (mine()) DestroyWindow(target);
        return 0;
    case WM_MDICASCADE: Cascade(hwnd, static_cast<UINT>(wParam)); return 1;
    case WM_MDITILE: Tile(hwnd, static_cast<UINT>(wParam)); return 1;
    case WM_MDIICONARRANGE: ArrangeIcons(hwnd); return 0;
    case WM_ERASEBKGND: {
        if (!wParam) return 0;
        RECT r = AreaOf(hwnd);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    case WM_SIZE: {
        DefWindowProc(hwnd, msg, wParam, lParam);
        // Maximised windows keep covering the whole client.
        for (HWND h : Documents(hwnd, false))
            if (TWindow* w = Find(h); w && w->Maximized) Place(h, MdiMaximizedPlace(*w));
        MdiChildMoved(hwnd);
        return 0;
    }
    case WM_MDICALCCHILDSCROLL:
        c->MdiScrollPosted = false;
        RecalcScroll(hwnd);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollDocuments(hwnd, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

WNDPROC MdiClientProcedure() { return ClientProc; }

bool IsMdiClient(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    auto known = State().Classes.find("mdiclient");
    return w && known != State().Classes.end() && w->Class == known->second;
}

RECT MdiMaximizedPlace(const TWindow& child)
{
    RECT r = AreaOf(child.Parent);
    return RECT{r.left - child.NcInset.left, r.top - child.NcInset.top, r.right + child.NcInset.right,
                r.bottom + child.NcInset.bottom};
}

RECT MdiIconPlace(const TWindow& child)
{
    std::set<int> taken;
    const int perRow = IconsPerRow(child.Parent);
    for (HWND h : Documents(child.Parent, true)) {
        TWindow* w = Find(h);
        if (h == child.Handle || !w->Minimized) continue;
        for (int slot = 0; slot < perRow * 64; ++slot)
            if (IconSlot(child.Parent, slot) == w->Rect) {
                taken.insert(slot);
                break;
            }
    }
    int slot = 0;
    while (taken.count(slot)) ++slot;
    return IconSlot(child.Parent, slot);
}

void MdiChildMoved(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    // A document moved: its client's bars follow; the client itself sized: its own.
    const HWND client = IsMdiClient(hwnd) ? hwnd : (w->ExStyle & WS_EX_MDICHILD) ? w->Parent : nullptr;
    TWindow* c = Find(client);
    if (!c || !IsMdiClient(client) || c->MdiScrollPosted) return;
    // Once for all the moves of one arranging, after it.
    c->MdiScrollPosted = true;
    PostMessage(client, WM_MDICALCCHILDSCROLL, 0, 0);
}

void MdiChildActivate(HWND child)
{
    TWindow* w = Find(child);
    if (!IsDocument(w) || !IsMdiClient(w->Parent) || Switching().count(w->Parent)) return;
    Activate(w->Parent, child);
}

void MdiChildLeaves(HWND child, bool minimizing)
{
    TWindow* w = Find(child);
    if (!w || !(w->ExStyle & WS_EX_MDICHILD)) return;
    const HWND client = w->Parent;
    TWindow* c = Find(client);
    if (!c || c->MdiActive != child || Switching().count(client)) return;
    HWND next = nullptr;
    for (HWND h : Documents(client, true))
        if (h != child && !(minimizing && Find(h)->Minimized)) {
            next = h;
            break;
        }
    // A minimised window with nothing to hand over to stays the active one.
    if (minimizing && !next) return;
    Activate(client, next);
}

}  // namespace winimpl
