// Window classes, window records, links between windows, per-window values,
// text, coordinates and the virtual desktop.

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/win/WindowScrollBars.h"
#include "platform/win/Input.h"
#include "platform/win/Mdi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

// Folds A to Z only and leaves other bytes alone, so class names match without regard to ASCII
// case whatever the locale is. The argument is a copy, so the caller's string keeps its spelling.
String LowerAscii(String s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::vector<TMonitorSpec> DefaultMonitors()
{
    return {TMonitorSpec{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}};
}

// The smallest rectangle around all monitors. Monitors at 0..1920 and -1280..0 across give
// -1280..1920, so the left edge can be negative. The empty starting rectangle adds nothing, since
// UnionOf skips empty operands.
RECT VirtualScreen(const std::vector<TMonitorSpec>& monitors)
{
    RECT r{};
    for (const auto& m : monitors) r = UnionOf(r, m.Bounds);
    return r;
}

// Handles count up in steps of 4 and none is given out again here, so a stale handle makes Find
// answer null rather than reach a newer window.
HWND NewHandle(TState& s)
{
    s.NextHandle += 4;
    return reinterpret_cast<HWND>(s.NextHandle);
}

// Builds a root record directly: no messages are sent, and its class record is its own, not one
// from the class table. UnregisterClass compares class records, so a root never counts as a user
// of a registered class.
HWND MakeRoot(TState& s, const char* className, DWORD style, RECT rect)
{
    auto w = std::make_unique<TWindow>();
    w->Handle = NewHandle(s);
    w->Class = std::make_shared<TWndClassRec>();
    w->Class->wc.lpszClassName = className;
    w->Style = style;
    w->Rect = rect;
    w->Created = true;
    // Read before the move below, which leaves w empty.
    HWND h = w->Handle;
    s.Windows.emplace(h, std::move(w));
    return h;
}

void RegisterSystemClasses(TState& s)
{
    // The classes the program names without registering them itself.
    for (const char* name : {"STATIC", "Message", "#32770", MDICLIENT_CLASS}) {
        auto rec = std::make_shared<TWndClassRec>();
        rec->wc.lpszClassName = name;
        // Only the MDI client gets a procedure of its own. The other classes keep a null Proc,
        // which GetWindowProc and SetWindowProc treat as DefWindowProc.
        if (std::strcmp(name, MDICLIENT_CLASS) == 0) {
            rec->wc.lpfnWndProc = MdiClientProcedure();
            rec->Proc = std::make_shared<const WNDPROC>(rec->wc.lpfnWndProc);
        }
        s.Classes[LowerAscii(name)] = rec;
    }
}

// Works on the state passed in, as do its helpers, because it runs inside the initializer in
// State(). Calling State() from here would enter that initializer a second time.
void InitState(TState& s)
{
    s.Monitors = DefaultMonitors();
    s.Desktop = MakeRoot(s, "#32769", WS_VISIBLE | WS_CLIPCHILDREN, VirtualScreen(s.Monitors));
    s.MessageRoot = MakeRoot(s, "Message", 0, RECT{});
    RegisterSystemClasses(s);
}

}  // namespace

TState& State()
{
    static TState* state = [] {
        auto* s = new TState;   // lives for the whole process: windows may be touched during exit
        InitState(*s);
        return s;
    }();
    return *state;
}

// Turns a handle into its record, or null if the window is gone. The record lives on the heap, so
// the pointer holds until the record is erased. Sending a message can destroy any window, so
// callers must look the handle up again after each SendMessage before they use the record.
TWindow* Find(HWND hwnd)
{
    if (!hwnd) return nullptr;
    auto& windows = State().Windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

// The two roots stay in the window table but are not windows to callers: they end each climb up
// the parents, and calls such as DestroyWindow, SetParent and SetWindowProc refuse them.
bool IsRoot(HWND hwnd)
{
    const TState& s = State();
    return hwnd && (hwnd == s.Desktop || hwnd == s.MessageRoot);
}

bool IsTopLevel(const TWindow& w) { return w.Parent == State().Desktop; }

// A window's Rect is relative to its parent's client area, so the screen position is the sum of
// Rect corner and inset up to the root. A parent at left 100 with inset 4 and a child at 10 with
// inset 2 give 104 + 12 = 116. The root adds nothing, even if the virtual desktop starts at a
// negative position.
POINT ClientOrigin(HWND hwnd)
{
    POINT p{0, 0};
    for (TWindow* w = Find(hwnd); w && !IsRoot(w->Handle); w = Find(w->Parent)) {
        p.x += w->Rect.left + w->NcInset.left;
        p.y += w->Rect.top + w->NcInset.top;
    }
    return p;
}

// The outer corner: the parent's client origin plus the window's own Rect, without its own inset.
// In the example at ClientOrigin that is 104 + 10 = 114.
POINT WindowOrigin(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return ClientOrigin(hwnd);
    POINT p = ClientOrigin(w->Parent);
    return POINT{p.x + w->Rect.left, p.y + w->Rect.top};
}

// The client area measured from the window's outer corner.
RECT ClientInWindow(const TWindow& w)
{
    RECT r{w.NcInset.left, w.NcInset.top, w.Rect.Width() - w.NcInset.right,
           w.Rect.Height() - w.NcInset.bottom};
    // Insets wider than the window give an empty area, not a negative one: width 10 with insets 8
    // and 8 gives right = 2, which is raised to left = 8.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The insets follow from the styles alone, so this also serves AdjustWindowRectEx, where there is
// no window yet.
RECT DefaultNcInset(DWORD style, DWORD exStyle)
{
    int frame = 0;
    // One kind of frame counts, with the sizing frame first, then the dialog frame, then the plain
    // border. The client and static edges below are added on top of it.
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXSIZEFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
    RECT inset{frame, frame, frame, frame};
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
    // window with only a border must not get a caption row.
    if ((style & WS_CAPTION) == WS_CAPTION)
        inset.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (style & WS_VSCROLL) (exStyle & WS_EX_LEFTSCROLLBAR ? inset.left : inset.right) += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) inset.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return inset;
}

// The bar's strip lies just outside the client area, in window coordinates. It is worked out
// whether or not the window has that bar, so the caller must check the style.
RECT ScrollBarInWindow(const TWindow& w, int bar)
{
    const RECT client = ClientInWindow(w);
    if (bar != SB_VERT) return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int left = w.ExStyle & WS_EX_LEFTSCROLLBAR ? client.left - cx : client.right;
    return RECT{left, client.top, left + cx, client.bottom};
}

// The corner where the vertical bar's column meets the horizontal bar's row. With a client of (0,
// 0, 100, 80) and bars 16 thick, it is (100, 80, 116, 96).
RECT SizeBoxInWindow(const TWindow& w)
{
    const RECT v = ScrollBarInWindow(w, SB_VERT), h = ScrollBarInWindow(w, SB_HORZ);
    return RECT{v.left, h.top, v.right, h.bottom};
}

// Asks the window procedure for the client area through WM_NCCALCSIZE and keeps the answer as
// insets. A window across 100..300 answered with 104..296 gets 4 on the left and 4 on the right;
// an answer that starts at 90 gives -10, which is clamped to 0. The clamp needs a width and height
// of at least 0, which CreateWindowEx ensures for new windows.
void RecalcFrame(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    RECT r = w->Rect;
    RECT proposed = r;
    SendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&proposed));
    // The procedure may have destroyed the window while it answered.
    w = Find(hwnd);
    if (!w) return;
    // Whatever the procedure answered, the client area stays inside the window.
    w->NcInset = RECT{std::clamp(proposed.left - r.left, 0, static_cast<int>(r.Width())),
                      std::clamp(proposed.top - r.top, 0, static_cast<int>(r.Height())),
                      std::clamp(r.right - proposed.right, 0, static_cast<int>(r.Width())),
                      std::clamp(r.bottom - proposed.bottom, 0, static_cast<int>(r.Height()))};
}

// Without any overlap the answer is the all-zero rectangle, never one with its edges crossed.
RECT IntersectOf(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return RectEmpty(r) ? RECT{} : r;
}

// An empty operand is ignored rather than merged, so a zero rectangle can start a running union
// without pulling the origin into it.
RECT UnionOf(const RECT& a, const RECT& b)
{
    if (RectEmpty(a)) return RectEmpty(b) ? RECT{} : b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void UnlinkChild(TWindow& parent, HWND child)
{
    auto& c = parent.Children;
    c.erase(std::remove(c.begin(), c.end(), child), c.end());
}

}  // namespace winimpl

using namespace winimpl;

// ---- classes -------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& wc)
{
    // Fails with 0 for an empty name or one already taken in any letter case. The record keeps the
    // name as given, so GetClassName answers with the original spelling while lookups use the
    // lower-case key.
    if (wc.lpszClassName.empty()) return 0;
    auto& classes = State().Classes;
    String key = LowerAscii(wc.lpszClassName);
    if (classes.count(key)) return 0;
    auto rec = std::make_shared<TWndClassRec>();
    rec->wc = wc;
    if (wc.lpfnWndProc) rec->Proc = std::make_shared<const WNDPROC>(wc.lpfnWndProc);
    classes[key] = rec;
    return static_cast<ATOM>(0xC000 + classes.size());
}

bool UnregisterClass(const String& className, HINSTANCE)
{
    auto& classes = State().Classes;
    auto it = classes.find(LowerAscii(className));
    if (it == classes.end()) return false;
    // Windows are matched by their shared class record, not by name. The instance argument plays
    // no part.
    for (auto& [h, w] : State().Windows)
        if (w->Class == it->second) return false;   // still in use
    classes.erase(it);
    return true;
}

bool GetClassInfo(HINSTANCE, const String& className, WNDCLASS* wc)
{
    auto& classes = State().Classes;
    auto it = classes.find(LowerAscii(className));
    if (it == classes.end()) return false;
    // A null wc makes the call a plain test of whether the class exists.
    if (wc) *wc = it->second->wc;
    return true;
}

String GetClassName(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    return w ? w->Class->wc.lpszClassName : String();
}

UINT GetClassStyle(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    return w ? w->Class->wc.style : 0;
}

HCURSOR GetClassCursor(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    return w ? w->Class->wc.hCursor : nullptr;
}

HBRUSH GetClassBackground(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    return w ? w->Class->wc.hbrBackground : nullptr;
}

// ---- creation and destruction ----------------------------------------------------

HWND CreateWindowEx(DWORD dwExStyle, const String& className, const String& windowName, DWORD dwStyle,
                    int x, int y, int width, int height, HWND hwndParent, HMENU hMenu,
                    HINSTANCE hInstance, void* lpParam)
{
    // Links the record in before the first message, so handlers can already find the window, its
    // parent and its siblings. The order is WM_NCCREATE, frame calculation, WM_CREATE, WM_SIZE,
    // WM_MOVE, then showing. Each message may destroy the window, hence the repeated Find and the
    // null answer.
    TState& s = State();
    auto cls = s.Classes.find(LowerAscii(className));
    if (cls == s.Classes.end()) return nullptr;

    HWND parent = s.Desktop;
    HWND owner = nullptr;
    // A message window hangs under the message root and is never shown, so WS_VISIBLE is dropped
    // before the style is used below.
    if (hwndParent == HWND_MESSAGE) {
        parent = s.MessageRoot;
        dwStyle &= ~WS_VISIBLE;
    } else if (dwStyle & WS_CHILD) {
        // A child needs a real window as its parent; the desktop is refused.
        if (!Find(hwndParent) || IsRoot(hwndParent)) return nullptr;
        parent = hwndParent;
    } else if (hwndParent) {
        if (!Find(hwndParent)) return nullptr;
        // The owner is the top-level window above the one given, so a dialog opened from a button
        // belongs to the button's form.
        owner = GetAncestor(hwndParent, GA_ROOT);
    }
    if (parent == s.Desktop && !(dwStyle & WS_POPUP))
        dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;   // an overlapped window always has a caption

    if (x == CW_USEDEFAULT) { x = 100; y = 100; }
    if (width == CW_USEDEFAULT) { width = 640; height = 480; }

    auto rec = std::make_unique<TWindow>();
    TWindow* w = rec.get();
    w->Handle = NewHandle(s);
    w->Class = cls->second;
    // The record starts hidden and in its normal size. The three bits stay in dwStyle, which is
    // passed on in the CREATESTRUCT and later picks the show command.
    w->Style = dwStyle & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->ExStyle = dwExStyle;
    w->Parent = parent;
    w->Owner = owner;
    // Negative sizes become 0 in the record, while the CREATESTRUCT below carries the values as
    // asked for.
    w->Rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->RestoreRect = w->Rect;
    // The procedure object is shared with the class until SetWindowProc gives this window its own.
    w->Proc = cls->second->Proc;
    // For a child the menu argument carries the control's id, which GetDlgCtrlID and GetDlgItem
    // read back.
    if (dwStyle & WS_CHILD) w->Id = reinterpret_cast<LONG_PTR>(hMenu);
    HWND hwnd = w->Handle;
    s.Windows.emplace(hwnd, std::move(rec));

    // Children are created below their elder siblings (dialog order); new
    // top-level windows start on top of their band.
    TWindow* p = Find(parent);
    if (parent == s.Desktop) {
        auto pos = p->Children.begin();
        // The front of Children is the top of the stack. With topmost T1 and T2 above A, a plain
        // window N goes in as T1, T2, N, A, while a topmost one goes to the very front.
        if (!(dwExStyle & WS_EX_TOPMOST))
            while (pos != p->Children.end() && (Find(*pos)->ExStyle & WS_EX_TOPMOST)) ++pos;
        p->Children.insert(pos, hwnd);
    } else {
        // A frame's client window stays below the frame's own controls.
        auto pos = p->Children.end();
        while (pos != p->Children.begin() && IsMdiClient(*std::prev(pos))) --pos;
        p->Children.insert(pos, hwnd);
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hwndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = windowName.c_str();
    cs.lpszClass = className.c_str();
    cs.dwExStyle = dwExStyle;
    // A refusal here or a -1 from WM_CREATE takes the normal way out through DestroyWindow, which
    // unlinks and erases the record. If the window is already gone, that call just answers false.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    RecalcFrame(hwnd);
    if (!Find(hwnd) || SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = Find(hwnd))) return nullptr;
    w->Created = true;
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (!(w = Find(hwnd))) return nullptr;
    // WM_MOVE carries the client area's corner within the parent, hence the inset on top of the
    // Rect.
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(w->Rect.left + w->NcInset.left, w->Rect.top + w->NcInset.top));
    if (!Find(hwnd)) return nullptr;

    if (dwStyle & WS_VISIBLE) {
        // A document window made visible becomes its client's active one.
        bool noActivate = ((dwStyle & WS_CHILD) && !(dwExStyle & WS_EX_MDICHILD)) || (dwExStyle & WS_EX_NOACTIVATE);
        // Maximized wins over minimized if both are set, and both win over the plain show
        // commands.
        int cmd = (dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                  : (dwStyle & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE
                  : noActivate ? SW_SHOWNA : SW_SHOW;
        ShowWindow(hwnd, cmd);
    }
    return Find(hwnd) ? hwnd : nullptr;
}

namespace {

// Lists a window before its descendants; DestroyWindow relies on this to send WM_DESTROY from the
// top down.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out)
{
    out.push_back(hwnd);
    if (TWindow* w = Find(hwnd)) {
        std::vector<HWND> children = w->Children;
        for (HWND c : children) CollectSubtree(c, out);
    }
}

void EraseRecord(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    // A copy, because each call in the loop unlinks its window from this very list.
    std::vector<HWND> children = w->Children;
    for (HWND c : children) EraseRecord(c);   // late children made during destruction
    // Unlinked from the parent first, then timers, surface and system menu are let go, and the
    // record is erased last because the steps before it still read it.
    if (!(w = Find(hwnd))) return;
    if (TWindow* p = Find(w->Parent)) UnlinkChild(*p, hwnd);
    ForgetWindowTimers(hwnd);
    ForgetWindowSurface(hwnd);
    if (w->SystemMenu) DestroyMenu(w->SystemMenu);
    State().Windows.erase(hwnd);
}

// Works from the bottom up: each child gets WM_NCDESTROY and loses its record before its parent
// gets the message, so a parent handling it no longer finds those children.
void SendNcDestroy(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->Children;
    for (HWND c : children) SendNcDestroy(c);
    if (Find(hwnd)) SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    EraseRecord(hwnd);
}

}  // namespace

// Runs in fixed stages: owned windows, hiding, dropping input for the whole subtree, WM_DESTROY
// from the top down, then WM_NCDESTROY and erasing from the bottom up.
bool DestroyWindow(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return false;
    // A handler that destroys a window already on its way out gets true, and nothing starts twice.
    if (w->Destroying) return true;

    // Owned windows go before their owner.
    std::vector<HWND> owned;
    // Handles are gathered first because the recursive calls erase entries from the table being
    // walked.
    for (auto& [h, other] : State().Windows)
        if (other->Owner == hwnd) owned.push_back(h);
    for (HWND o : owned) DestroyWindow(o);

    // A handler of an owned window may have destroyed this one too.
    if (!(w = Find(hwnd))) return true;
    w->Destroying = true;
    if (w->Style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<HWND> subtree;
    CollectSubtree(hwnd, subtree);
    // The whole subtree is marked and cut off from input before the first WM_DESTROY, so a handler
    // cannot start a separate destruction of a window further down.
    for (HWND h : subtree) {
        if (TWindow* d = Find(h)) d->Destroying = true;
        ForgetWindowInput(h);
    }
    for (HWND h : subtree)
        if (Find(h)) SendMessage(h, WM_DESTROY, 0, 0);
    SendNcDestroy(hwnd);
    return true;
}

bool IsWindow(HWND hwnd) { return Find(hwnd) && !IsRoot(hwnd); }

// ---- links -----------------------------------------------------------------------

HWND GetDesktopWindow() { return State().Desktop; }

// The style decides: a child answers its parent, a popup its owner, and an overlapped window null
// even if it has an owner. A child under the message root also answers null.
HWND GetParent(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return nullptr;
    if (w->Style & WS_CHILD) return IsRoot(w->Parent) ? nullptr : w->Parent;
    if (w->Style & WS_POPUP) return w->Owner;
    return nullptr;
}

// Moves the window to the top of the new parent's children. Its style is left alone, so a window
// without WS_CHILD still has no parent as far as GetParent is concerned. The answer is the old
// parent, or null if that was the message root.
HWND SetParent(HWND child, HWND newParent)
{
    TState& s = State();
    TWindow* w = Find(child);
    if (!w || IsRoot(child)) return nullptr;
    HWND target = newParent == HWND_MESSAGE ? s.MessageRoot : newParent ? newParent : s.Desktop;
    if (!Find(target) || target == child || IsChild(child, target)) return nullptr;
    HWND old = w->Parent;
    bool wasVisible = w->Style & WS_VISIBLE;
    if (TWindow* p = Find(old)) {
        // Done while the window is still linked to the old parent, and only if it was showing
        // there.
        if (wasVisible && !IsRoot(old)) InvalidateWhole(old, true, false);
        UnlinkChild(*p, child);
    }
    w->Parent = target;
    TWindow* p = Find(target);
    p->Children.insert(p->Children.begin(), child);
    if (wasVisible) InvalidateWhole(child, true, true);
    return IsRoot(old) ? (old == s.Desktop ? s.Desktop : nullptr) : old;
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->Parent == State().MessageRoot ? nullptr : w->Parent;
    // Climbs until the parent is a root, so a top-level window is its own answer.
    case GA_ROOT:
        while (w && !IsRoot(w->Parent)) w = Find(w->Parent);
        return w ? w->Handle : nullptr;
    case GA_ROOTOWNER: {
        // Goes on from the top-level window along the owners: a dialog owned by a form owned by a
        // main window answers the main window.
        HWND root = GetAncestor(hwnd, GA_ROOT);
        while (TWindow* r = Find(root)) {
            if (!r->Owner) break;
            root = r->Owner;
        }
        return root;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    TWindow* w = Find(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front();
    if (cmd == GW_OWNER) return w->Owner;
    TWindow* p = Find(w->Parent);
    if (!p) return nullptr;
    const auto& list = p->Children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    // Next means further down the stack and previous means further up, since the list runs from
    // top to bottom.
    case GW_HWNDNEXT: return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list.begin() || it == list.end()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    return GetWindow(hwnd ? hwnd : State().Desktop, GW_CHILD);
}

// Climbs from hwnd, so a window is not its own child. The climb ends at the first window without
// WS_CHILD, so owned popups do not count.
bool IsChild(HWND parent, HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!Find(parent) || !w) return false;
    while (w && (w->Style & WS_CHILD) && !IsRoot(w->Parent)) {
        if (w->Parent == parent) return true;
        w = Find(w->Parent);
    }
    return false;
}

// Answers a copy, so callers can create or destroy windows while they walk it. Null stands for the
// desktop and gives the top-level windows.
std::vector<HWND> GetChildWindows(HWND parent)
{
    TWindow* w = Find(parent ? parent : State().Desktop);
    return w ? w->Children : std::vector<HWND>{};
}

namespace {
bool EnumDescendants(HWND parent, const WNDENUMPROC& proc)
{
    for (HWND c : GetChildWindows(parent)) {
        // An earlier callback may have destroyed this sibling. A false from the callback ends the
        // walk at every level, not just this one.
        if (!Find(c)) continue;
        if (!proc(c)) return false;
        if (!EnumDescendants(c, proc)) return false;
    }
    return true;
}
}  // namespace

bool EnumChildWindows(HWND parent, const WNDENUMPROC& proc)
{
    if (!Find(parent)) return false;
    return EnumDescendants(parent, proc);
}

bool EnumWindows(const WNDENUMPROC& proc)
{
    for (HWND h : GetChildWindows(nullptr))
        if (Find(h) && !proc(h)) return false;
    return true;
}

HWND FindWindow(const String& className, const String& windowName)
{
    // Searches from the top of the stack and takes the first match. An empty string leaves that
    // test out; the class ignores ASCII case, while the title must match exactly.
    for (HWND h : GetChildWindows(nullptr)) {
        TWindow* w = Find(h);
        if (!className.empty() && LowerAscii(w->Class->wc.lpszClassName) != LowerAscii(className)) continue;
        if (!windowName.empty() && w->Text != windowName) continue;
        return h;
    }
    // Other programs' windows on the same desktop are found by their title.
    if (className.empty() && !windowName.empty()) return FindOtherWindow(windowName);
    return nullptr;
}

// ---- styles and values -------------------------------------------------------------

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }

LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    // Styles pass through DWORD so that a set top bit is not spread over the upper half of a
    // 64-bit value: 0x80000000 stays as it is instead of becoming 0xFFFFFFFF80000000.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    TWindow* w = Find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ExStyle);
    case GWL_ID: return w->Id;
    case GWL_USERDATA: return w->UserData;
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return 0;
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        DWORD& field = index == GWL_STYLE ? w->Style : w->ExStyle;
        STYLESTRUCT ss{field, static_cast<DWORD>(value)};
        // The handler gets a pointer to ss and may change styleNew, so the value stored below is
        // read from there and not from the argument.
        SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        if (!(w = Find(hwnd))) return 0;
        DWORD& f = index == GWL_STYLE ? w->Style : w->ExStyle;
        // Read again after the message, since a handler may itself have set the style in the
        // meantime.
        DWORD old = f;
        f = ss.styleNew;
        ss.styleOld = old;
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG_PTR>(old);
    }
    // After the swap, value holds the previous id, which is the answer.
    case GWL_ID: std::swap(w->Id, value); return value;
    case GWL_USERDATA: std::swap(w->UserData, value); return value;
    case GWL_HWNDPARENT: {
        HWND old = w->Owner;
        // This index changes the owner, not the parent, and only for top-level windows. For others
        // nothing changes and the current owner is answered.
        if (IsTopLevel(*w)) w->Owner = reinterpret_cast<HWND>(value);
        return reinterpret_cast<LONG_PTR>(old);
    }
    default: return 0;
    }
}

// Keeps the bare pointer and replaces any earlier one of that name. Neither this nor RemoveProp
// frees what it points to; that stays with the caller.
bool SetProp(HWND hwnd, const String& name, void* data)
{
    TWindow* w = Find(hwnd);
    if (!w) return false;
    w->Props[name] = data;
    return true;
}

void* GetProp(HWND hwnd, const String& name)
{
    TWindow* w = Find(hwnd);
    if (!w) return nullptr;
    auto it = w->Props.find(name);
    return it == w->Props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, const String& name)
{
    TWindow* w = Find(hwnd);
    if (!w) return nullptr;
    auto it = w->Props.find(name);
    if (it == w->Props.end()) return nullptr;
    void* d = it->second;
    w->Props.erase(it);
    return d;
}

int GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongPtr(hwnd, GWL_ID)); }

HWND GetDlgItem(HWND parent, int id)
{
    // Looks at direct children only, from the top down, so the uppermost one wins if ids repeat.
    for (HWND c : GetChildWindows(parent))
        if (GetDlgCtrlID(c) == id) return c;
    return nullptr;
}

// ---- procedures ----------------------------------------------------------------

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    TWindow* w = Find(hwnd);
    if (!w || IsRoot(hwnd)) return {};
    // The answer can be called even if the window had no procedure of its own, so a replacement
    // can pass messages on to it through CallWindowProc.
    WNDPROC old = w->Proc ? *w->Proc : WNDPROC(DefWindowProc);
    // Puts in a new object instead of changing the shared one, so the class and its other windows
    // keep theirs. An empty proc puts the window back on DefWindowProc.
    w->Proc = proc ? std::make_shared<const WNDPROC>(std::move(proc)) : nullptr;
    return old;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return {};
    return w->Proc ? *w->Proc : WNDPROC(DefWindowProc);
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

// ---- text -------------------------------------------------------------------------

bool SetWindowText(HWND hwnd, const String& text)
{
    if (!Find(hwnd)) return false;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

int GetWindowTextLength(HWND hwnd)
{
    return Find(hwnd) ? static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Asks for the length, then for the text, both by message, so a window procedure can supply its
// own.
String GetWindowText(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    if (n <= 0) return String();
    std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
    LRESULT got = SendMessage(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    // The procedure's count is not taken at its word: with n = 5, an answer of 9 is cut to 5 and
    // -1 becomes 0.
    return String(buf.data(), static_cast<size_t>(std::clamp<LRESULT>(got, 0, n)));
}

// ---- geometry -----------------------------------------------------------------------

bool GetWindowRect(HWND hwnd, RECT* rect)
{
    TWindow* w = Find(hwnd);
    if (!w || !rect) return false;
    if (IsRoot(hwnd)) { *rect = w->Rect; return true; }
    POINT o = WindowOrigin(hwnd);
    *rect = RECT{o.x, o.y, o.x + w->Rect.Width(), o.y + w->Rect.Height()};
    return true;
}

// The reverse of ClientInWindow: it grows a wanted client rectangle to the window rectangle that
// holds it. The menu adds a single row.
bool AdjustWindowRectEx(RECT* rect, DWORD style, bool menu, DWORD exStyle)
{
    if (!rect) return false;
    RECT inset = DefaultNcInset(style, exStyle);
    if (menu) inset.top += GetSystemMetrics(SM_CYMENU);
    rect->left -= inset.left;
    rect->top -= inset.top;
    rect->right += inset.right;
    rect->bottom += inset.bottom;
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect)
{
    TWindow* w = Find(hwnd);
    if (!w || !rect) return false;
    RECT c = ClientInWindow(*w);
    *rect = RECT{0, 0, c.Width(), c.Height()};
    return true;
}

bool ClientToScreen(HWND hwnd, POINT* pt)
{
    if (!Find(hwnd) || !pt) return false;
    POINT o = ClientOrigin(hwnd);
    pt->x += o.x;
    pt->y += o.y;
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* pt)
{
    if (!Find(hwnd) || !pt) return false;
    POINT o = ClientOrigin(hwnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return true;
}

// Null stands for the screen. Client origins (116, 50) and (100, 40) shift each point by (16, 10),
// and the answer packs the shift as 0x000A0010, with x in the low word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a = from ? ClientOrigin(from) : POINT{};
    POINT b = to ? ClientOrigin(to) : POINT{};
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

int MapWindowPoints(HWND from, HWND to, RECT* rect)
{
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    int r = MapWindowPoints(from, to, p, 2);
    *rect = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
    return r;
}

bool GetWindowPlacementRect(HWND hwnd, RECT* normal)
{
    TWindow* w = Find(hwnd);
    if (!w || !normal) return false;
    *normal = (w->Maximized || w->Minimized) ? w->RestoreRect : w->Rect;
    return true;
}

// ---- monitors -----------------------------------------------------------------------

void SetMonitors(const std::vector<TMonitorSpec>& monitors)
{
    TState& s = State();
    // The list is never left empty, so the first entry, which counts as the primary monitor, can
    // be read without a check.
    s.Monitors = monitors.empty() ? DefaultMonitors() : monitors;
    Find(s.Desktop)->Rect = VirtualScreen(s.Monitors);
}

std::vector<TMonitorSpec> GetMonitors() { return State().Monitors; }

namespace {

// Squared distance from a point to the nearest pixel of the rectangle, 0 inside. The right edge is
// not covered, hence the + 1: with right = 1920, x = 1919 gives 0 and x = 1920 gives 1. The
// products are 64-bit so that large distances fit.
long long DistanceSq(const RECT& r, POINT p)
{
    long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

// The place in the list plus one, since 0 means no monitor. A handle thus stands for a position,
// and after SetMonitors it may name another monitor.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

HMONITOR Fallback(DWORD flags, POINT nearTo)
{
    const auto& ms = State().Monitors;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < ms.size(); ++i)
        if (DistanceSq(ms[i].Bounds, nearTo) < DistanceSq(ms[best].Bounds, nearTo)) best = i;
    return MonitorHandle(best);
}

}  // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    const auto& ms = State().Monitors;
    for (size_t i = 0; i < ms.size(); ++i)
        if (InRect(ms[i].Bounds, pt)) return MonitorHandle(i);
    return Fallback(flags, pt);
}

// Picks the monitor with the largest overlap, the earlier one on a tie. A rectangle across
// 1800..2100 over monitors that meet at 1920 has 120 columns on the first and 180 on the second,
// so the second is taken. With no overlap the centre goes to Fallback.
HMONITOR MonitorFromRect(const RECT& rect, DWORD flags)
{
    const auto& ms = State().Monitors;
    long long bestArea = 0;
    HMONITOR best = nullptr;
    for (size_t i = 0; i < ms.size(); ++i) {
        RECT x = IntersectOf(ms[i].Bounds, rect);
        if (!RectEmpty(x)) {
            long long area = static_cast<long long>(x.Width()) * x.Height();
            if (area > bestArea) { bestArea = area; best = MonitorHandle(i); }
        }
    }
    if (best) return best;
    return Fallback(flags, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return Fallback(flags, POINT{});
    return MonitorFromRect(r, flags);
}

bool GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    const auto& ms = State().Monitors;
    size_t i = reinterpret_cast<uintptr_t>(monitor);
    // Undoes MonitorHandle: valid values run from 1 to the number of monitors.
    if (i == 0 || i > ms.size() || !info) return false;
    info->rcMonitor = ms[i - 1].Bounds;
    info->rcWork = ms[i - 1].WorkArea;
    info->dwFlags = i == 1 ? MONITORINFOF_PRIMARY : 0;
    return true;
}

// ---- reset ----------------------------------------------------------------------------

void ResetWindowSystem()
{
    TState& s = State();
    // The second pass takes windows that handlers made while the first was destroying the others.
    // The children are copied because DestroyWindow unlinks from that list.
    for (int pass = 0; pass < 2; ++pass) {
        for (HWND root : {s.Desktop, s.MessageRoot}) {
            std::vector<HWND> tops = Find(root)->Children;
            for (HWND h : tops) DestroyWindow(h);
        }
    }
    ResetModal();
    ResetHooks();
    ResetTimers();
    ResetInput();
    ForgetScrollTrack();
    ResetQueue();
    ResetMetrics();
    SetMonitors({});
    std::vector<String> custom;
    // These names must match the lower-case keys from RegisterSystemClasses. That runs only when
    // the state is first built, so a system class added there and not here would be gone after the
    // first reset.
    for (auto& [name, rec] : s.Classes)
        if (name != "static" && name != "message" && name != "#32770" && name != "mdiclient") custom.push_back(name);
    // Erased in a second step, because erasing inside the loop above would break its iteration.
    for (const auto& name : custom) s.Classes.erase(name);
}
