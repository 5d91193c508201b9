// Capture, focus, activation, key-state tables and cursors.

#include <cstring>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/InputInternal.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"

namespace winimpl {

// Keeps capture, focus, activation, key tables, cursor and caret in one shared TInputState and
// sends the window messages that go with their changes. SetFocus first activates the target's
// top-level window through ActivateWindow, which in turn clears a focus left under another
// top-level window. SendMessage runs handlers that can destroy windows or change this same state,
// so handles are checked again with Find or IsWindow after sends. ForgetWindowInput takes a single
// window out of the state, and ResetInput puts the state back to its start without sending
// messages.
TInputState& InputState()
{
    static TInputState s;
    return s;
}

// Climbs from the window through its parents and stops after the first one without WS_CHILD, so a
// disabled owner of a top-level window does not count. The last lookup makes an unknown handle
// answer false.
bool IsEnabledChain(HWND hwnd)
{
    for (TWindow* w = Find(hwnd); w && !IsRoot(w->Handle); w = Find(w->Parent)) {
        if (w->Style & WS_DISABLED) return false;
        if (!(w->Style & WS_CHILD)) break;
    }
    return Find(hwnd) != nullptr;
}

namespace {

bool CanActivate(HWND top)
{
    TWindow* w = Find(top);
    return w && IsTopLevel(*w) && !w->Destroying && (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED);
}

void TellApplication(bool active)
{
    TInputState& s = InputState();
    if (s.AppActive == active) return;
    // Set before the messages go out, so a handler that causes the same change again returns at
    // the check above instead of sending a second round.
    s.AppActive = active;
    for (HWND h : GetChildWindows(nullptr))
        if (Find(h)) SendMessage(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

}  // namespace

// Answers nullptr when the window cannot be activated, but also when no window was active before,
// so callers that must tell these apart look at s.Active afterwards. A null hwnd deactivates the
// current window.
HWND ActivateWindow(HWND hwnd, WORD how)
{
    TInputState& s = InputState();
    HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (hwnd && (!top || !CanActivate(top))) return nullptr;
    HWND old = s.Active;
    if (old == top) return old;

    // A mouse operation of another window does not survive the switch.
    if (s.Capture && GetAncestor(s.Capture, GA_ROOT) != top) SendMessage(s.Capture, WM_CANCELMODE, 0, 0);

    if (Find(old)) {
        SendMessage(old, WM_NCACTIVATE, 0, reinterpret_cast<LPARAM>(top));
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    }
    if (top && !Find(top)) return old;
    // Changed only after the old window's messages, so while they are handled GetActiveWindow
    // still names the old window.
    s.Active = top;
    if (top) s.LastActive = top;
    TellApplication(top != nullptr);
    if (top && Find(top)) {
        // Raises the window in the z-order only: the flags make the zero position and size ignored
        // and keep this call from activating again.
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(top, WM_NCACTIVATE, 1, reinterpret_cast<LPARAM>(old));
        // The low word says how the window became active, the high word whether it is minimized:
        // WA_ACTIVE on a minimized window gives 0x10001.
        WPARAM w = static_cast<WPARAM>(MAKELPARAM(how, IsIconic(top) ? 1 : 0));
        SendMessage(top, WM_ACTIVATE, w, Find(old) ? reinterpret_cast<LPARAM>(old) : 0);
    }
    // The focus never stays in a window that is no longer active.
    if (s.Focus && s.Active == top) {
        HWND focusTop = GetAncestor(s.Focus, GA_ROOT);
        if (focusTop != top && Find(focusTop) && IsTopLevel(*Find(focusTop))) SetFocus(nullptr);
    }
    return old;
}

HWND LastActiveWindow() { return InputState().LastActive; }

void ActivateAnotherThan(HWND hwnd)
{
    TInputState& s = InputState();
    if (s.Active != hwnd) return;
    TWindow* w = Find(hwnd);
    HWND next = nullptr;
    // The owner comes first, so closing a dialog returns to the window it belongs to. Otherwise
    // the first window that can be activated is taken, passing over those with WS_EX_NOACTIVATE.
    if (w && w->Owner && CanActivate(w->Owner)) next = w->Owner;
    if (!next)
        for (HWND h : GetChildWindows(nullptr))
            if (h != hwnd && CanActivate(h) && !(Find(h)->ExStyle & WS_EX_NOACTIVATE)) { next = h; break; }
    if (next) {
        ActivateWindow(next, WA_ACTIVE);
    } else {
        // Nothing of ours is left to activate: the application keeps running
        // without an active window, its focus gone.
        HWND old = s.Active;
        if (Find(old)) {
            SendMessage(old, WM_NCACTIVATE, 0, 0);
            SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        // AppActive is left as it is, unlike in ActivateWindow(nullptr, ...), which reports the
        // change through TellApplication.
        s.Active = nullptr;
        if (s.Focus) SetFocus(nullptr);
    }
}

void ForgetWindowInput(HWND hwnd)
{
    TInputState& s = InputState();
    if (s.Capture == hwnd) ReleaseCapture();
    if (s.Focus == hwnd) {
        // Cleared before the message, so GetFocus no longer names this window while it handles
        // WM_KILLFOCUS.
        s.Focus = nullptr;
        SendMessage(hwnd, WM_KILLFOCUS, 0, 0);
    }
    if (s.Active == hwnd) ActivateAnotherThan(hwnd);
    // ActivateWindow can return with Active unchanged, for instance when the chosen window went
    // during the messages; the handle must not stay behind even then.
    if (s.Active == hwnd) s.Active = nullptr;
    if (s.LastActive == hwnd) s.LastActive = nullptr;
    if (s.TrackLeave == hwnd) s.TrackLeave = nullptr;
    if (s.LastDownWindow == hwnd) s.LastDownWindow = nullptr;
    if (s.CaretOwner == hwnd) s.CaretOwner = nullptr;
}

void ResetInput()
{
    TInputState& s = InputState();
    s.Raw.clear();
    s.Ready.clear();
    s.Cursor = POINT{400, 300};
    s.Capture = s.Focus = s.Active = s.LastActive = nullptr;
    s.FocusMoving = false;
    s.AppActive = false;
    std::memset(s.SyncKeys, 0, sizeof s.SyncKeys);
    std::memset(s.AsyncKeys, 0, sizeof s.AsyncKeys);
    s.Cursor_ = LoadCursor(nullptr, IDC_ARROW);
    s.LastDownWindow = nullptr;
    s.LastDownMessage = 0;
    s.LastWasDouble = false;
    s.TrackLeave = nullptr;
    s.Beeps = 0;
    s.CaretOwner = nullptr;
    // NamedCursorsMade is not set back with the maps, so a handle given out before the reset is
    // not reused for another name.
    s.NamedCursors.clear();
    s.CursorNames.clear();
}

}  // namespace winimpl

using namespace winimpl;

bool GetCursorPos(POINT* pt)
{
    if (!pt) return false;
    *pt = InputState().Cursor;
    return true;
}

bool SetCursorPos(int x, int y)
{
    Input::MouseMove(POINT{x, y});
    return true;
}

HWND SetCapture(HWND hwnd)
{
    TInputState& s = InputState();
    // A null window is refused here and leaves the capture alone; ReleaseCapture is the way to
    // give it up.
    if (!IsWindow(hwnd)) return nullptr;
    HWND old = s.Capture;
    if (old == hwnd) return old;
    // Stored before the old holder is told, so GetCapture inside its WM_CAPTURECHANGED handler
    // already answers the new window.
    s.Capture = hwnd;
    if (Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

bool ReleaseCapture()
{
    TInputState& s = InputState();
    HWND old = s.Capture;
    s.Capture = nullptr;
    if (Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() { return InputState().Capture; }

namespace {

// Tells the window losing the focus, then gives the focus to Target. A
// SetFocus the loser (or anything it calls) makes meanwhile does not start
// another change: a handler that moves the focus while it is being taken away
// (a container handing it to its inner control while it still counts as
// focused) cannot re-enter this without end, and the focus goes where the
// change under way takes it, each window told once.
HWND MoveFocus(HWND old, HWND target)
{
    TInputState& s = InputState();
    s.FocusMoving = true;
    {
        // The guard ends with this block, even on an exception. The flag is therefore down again
        // before WM_SETFOCUS, and the window gaining the focus may pass it on from its handler.
        auto done = guard::on_exit([&s] { s.FocusMoving = false; });
        if (Find(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
    }
    // The loser may have gone meanwhile (its focus forgotten).
    if (s.Focus && s.Focus != old) return old;
    // A target that went meanwhile leaves the focus nowhere.
    if (!IsWindow(target) || !IsEnabledChain(target)) target = nullptr;
    s.Focus = target;
    // The old window is named only if it still exists after its own handler ran.
    if (target) SendMessage(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(Find(old) ? old : nullptr), 0);
    return old;
}

}  // namespace

HWND SetFocus(HWND hwnd)
{
    TInputState& s = InputState();
    if (hwnd && (!IsWindow(hwnd) || !IsEnabledChain(hwnd))) return nullptr;
    // During a change under way nothing is altered, not even by a null request; the caller gets
    // the current focus, which may be the window losing it.
    if (s.FocusMoving) return s.Focus;
    if (!hwnd) {
        HWND old = s.Focus;
        // Here the focus is gone before WM_KILLFOCUS is sent, while MoveFocus keeps the old window
        // as the focus until its handler returns.
        s.Focus = nullptr;
        if (Find(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    HWND top = GetAncestor(hwnd, GA_ROOT);
    TWindow* t = Find(top);
    if (t && IsTopLevel(*t) && s.Active != top) {
        // A null answer alone does not mean refusal, since there may have been no active window
        // before; only if top is still not active does the request fail.
        if (!ActivateWindow(top, WA_ACTIVE) && s.Active != top) return nullptr;
        if (!IsWindow(hwnd)) return nullptr;
    }
    // Read after the activation, whose handlers may have moved the focus, perhaps to this very
    // window.
    HWND old = s.Focus;
    if (old == hwnd) return old;
    if (!Find(old)) {
        s.Focus = hwnd;
        SendMessage(hwnd, WM_SETFOCUS, 0, 0);
        return old;
    }
    return MoveFocus(old, hwnd);
}

HWND GetFocus() { return InputState().Focus; }

HWND SetActiveWindow(HWND hwnd)
{
    if (!hwnd) {
        ActivateWindow(nullptr, WA_INACTIVE);
        return nullptr;
    }
    return ActivateWindow(hwnd, WA_ACTIVE);
}

HWND GetActiveWindow() { return InputState().Active; }

bool SetForegroundWindow(HWND hwnd)
{
    // A handle unknown here goes to ActivateOtherWindow; when that gives no answer, the result is
    // false.
    if (!Find(hwnd)) return ActivateOtherWindow(hwnd).value_or(false);
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top || !Find(top) || !IsTopLevel(*Find(top))) return false;
    ActivateWindow(top, WA_ACTIVE);
    ActivateOwnWindow(top);
    // Compares the state instead of using ActivateWindow's answer, because handlers may have
    // activated yet another window.
    return GetActiveWindow() == top;
}

HWND GetForegroundWindow() { return InputState().Active; }

bool IsApplicationActive() { return InputState().AppActive; }

// ---- key states ----------------------------------------------------------------

namespace {
short KeyStateOf(const BYTE* keys, int vk)
{
    if (vk < 0 || vk > 255) return 0;
    BYTE b = keys[vk];
    // The table's bit 7 moves up to the sign bit and bit 0 stays: 0x81 (down and toggled) becomes
    // 0x8001, which is -32767 as a short.
    return static_cast<short>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}
}  // namespace

short GetKeyState(int vk) { return KeyStateOf(InputState().SyncKeys, vk); }
short GetAsyncKeyState(int vk) { return KeyStateOf(InputState().AsyncKeys, vk); }

bool GetKeyboardState(BYTE* keys256)
{
    if (!keys256) return false;
    std::memcpy(keys256, InputState().SyncKeys, 256);
    return true;
}

bool SetKeyboardState(const BYTE* keys256)
{
    if (!keys256) return false;
    // Replaces only the table behind GetKeyState; GetAsyncKeyState goes on reading its own.
    std::memcpy(InputState().SyncKeys, keys256, 256);
    return true;
}

// ---- cursors -------------------------------------------------------------------

namespace {
// Lies above the standard ids, which serve as their own handles (IDC_HELP is 32651, or 0x7F8B), so
// one comparison in GetCursorId tells the two sorts apart.
constexpr uintptr_t kFirstNamedCursor = 0x100000;
}

HCURSOR LoadCursor(HINSTANCE instance, int id)
{
    if (instance) return nullptr;
    switch (id) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW:
    case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL:
    case IDC_NO: case IDC_HAND: case IDC_APPSTARTING: case IDC_HELP:
        return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id));
    default:
        return nullptr;
    }
}

HCURSOR LoadCursorByName(const String& name)
{
    TInputState& s = InputState();
    if (name.empty()) return nullptr;
    auto it = s.NamedCursors.find(name);
    if (it != s.NamedCursors.end()) return it->second;
    auto h = reinterpret_cast<HCURSOR>(kFirstNamedCursor + s.NamedCursorsMade++);
    // Both maps are filled together: one finds the handle for a name asked for again, the other
    // serves GetCursorName.
    s.NamedCursors[name] = h;
    s.CursorNames[h] = name;
    return h;
}

int GetCursorId(HCURSOR cursor)
{
    auto v = reinterpret_cast<uintptr_t>(cursor);
    return v > 0 && v < kFirstNamedCursor ? static_cast<int>(v) : 0;
}

String GetCursorName(HCURSOR cursor)
{
    auto& names = InputState().CursorNames;
    auto it = names.find(cursor);
    return it == names.end() ? String() : it->second;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    TInputState& s = InputState();
    HCURSOR old = s.Cursor_;
    s.Cursor_ = cursor;
    if (old != cursor)
        if (TPresenter* p = GetPresenter()) p->CursorChanged(cursor);
    return old;
}

HCURSOR GetCursor()
{
    return InputState().Cursor_;
}

// One window is tracked at a time, and a new request replaces the former. A request without
// TME_LEAVE is refused, and a cancel clears the tracking only when it names the tracked window.
bool TrackMouseEvent(TRACKMOUSEEVENT* tme)
{
    if (!tme) return false;
    TInputState& s = InputState();
    if (tme->dwFlags & TME_CANCEL) {
        if ((tme->dwFlags & TME_LEAVE) && s.TrackLeave == tme->hwndTrack) s.TrackLeave = nullptr;
        return true;
    }
    if (!(tme->dwFlags & TME_LEAVE) || !IsWindow(tme->hwndTrack)) return false;
    s.TrackLeave = tme->hwndTrack;
    // Already outside: the leave comes at once.
    int hit = HTNOWHERE;
    // Another window under the cursor, or this window's frame, counts as outside. Tracking is
    // cleared before posting, so the leave is not reported again.
    if (HitTestWindow(s.Cursor, &hit) != tme->hwndTrack || hit != HTCLIENT) {
        s.TrackLeave = nullptr;
        PostMessage(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    return true;
}

namespace {
std::function<void()>& BeepSound()
{
    static std::function<void()> sound;
    return sound;
}
}  // namespace

void winimpl::SetBeepSound(std::function<void()> Sound) { BeepSound() = std::move(Sound); }

// A refused key or action beeps: counted for tests, heard on a display.
void MessageBeep(UINT)
{
    ++InputState().Beeps;
    // Calling an empty std::function throws, so without a sound set the beep is only counted.
    if (BeepSound()) BeepSound()();
}
int GetBeepCount() { return InputState().Beeps; }

bool CreateCaret(HWND hwnd, int width, int height)
{
    if (!IsWindow(hwnd)) return false;
    TInputState& s = InputState();
    // Takes the caret over from whichever window had it, without a message, and starts again at
    // the client origin.
    s.CaretOwner = hwnd;
    s.CaretPos = POINT{0, 0};
    s.CaretSize = SIZE{width, height};
    return true;
}

bool DestroyCaret()
{
    TInputState& s = InputState();
    if (!s.CaretOwner) return false;
    s.CaretOwner = nullptr;
    return true;
}

bool SetCaretPos(int x, int y)
{
    TInputState& s = InputState();
    if (!s.CaretOwner) return false;
    s.CaretPos = POINT{x, y};
    return true;
}

bool GetCaretPos(POINT* pt)
{
    TInputState& s = InputState();
    // Without a caret the point becomes 0,0 and the answer is false; a null pt merely asks whether
    // there is one.
    if (pt) *pt = s.CaretOwner ? s.CaretPos : POINT{0, 0};
    return s.CaretOwner != nullptr;
}

HWND GetCaretWindow() { return InputState().CaretOwner; }

void SetWindowImeEnabled(HWND hwnd, bool enabled)
{
    if (TWindow* w = Find(hwnd)) w->ImeOff = !enabled;
}

bool IsWindowImeEnabled(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    // An unknown window counts as not served, while a known one is served until ImeOff is set.
    return w && !w->ImeOff;
}
