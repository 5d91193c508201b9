// The mouse: raw events to messages (routing under capture, hit-testing,
// cursors, mouse activation, double clicks, leave tracking), and the Input
// functions that queue what the user does.

#include <cstdlib>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Hook.h"
#include "platform/win/InputInternal.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timer.h"
#include "platform/win/WindowScrollBars.h"

namespace winimpl {

int VkOfButton(TInputButton b)
{
    switch (b) {
    case TInputButton::Left: return VK_LBUTTON;
    case TInputButton::Right: return VK_RBUTTON;
    case TInputButton::X1: return VK_XBUTTON1;
    case TInputButton::X2: return VK_XBUTTON2;
    default: return VK_MBUTTON;
    }
}

WPARAM MouseKeyFlags()
{
    // Flags come from SyncKeys, which ConvertMouseEvent updates first, so a button-down message
    // includes its own button and a button-up message does not.
    const BYTE* k = InputState().SyncKeys;
    WPARAM f = 0;
    if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (k[VK_XBUTTON1] & 0x80) f |= MK_XBUTTON1;
    if (k[VK_XBUTTON2] & 0x80) f |= MK_XBUTTON2;
    if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

void PushReady(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const TInputEvent& e)
{
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = e.time;
    m.pt = e.pt;
    InputState().Ready.push_back(m);
}

namespace {

// Client button messages by button: down, up, double click.
UINT ButtonMessage(TInputButton b, int which)
{
    // Rows are picked by the enumerator's value, so their order must follow TInputButton; X1 and
    // X2 need a row each though they share messages.
    static const UINT table[5][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                     {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                     {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
                                     {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK},
                                     {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK}};
    return table[static_cast<int>(b)][which];
}

// The non-client twin of a client mouse message.
UINT NonClient(UINT msg) { return msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

void Emit(HWND target, UINT message, WPARAM wParam, LPARAM lParam, const TInputEvent& e, int hit)
{
    if (HasHooks(WH_MOUSE)) {
        MOUSEHOOKSTRUCT mh;
        mh.pt = e.pt;
        mh.hwnd = target;
        mh.wHitTestCode = static_cast<UINT>(hit);
        // The hook gets a pointer to a local, good only during the call; a nonzero answer drops
        // the message before it reaches Ready.
        if (CallHooks(WH_MOUSE, HC_ACTION, message, reinterpret_cast<LPARAM>(&mh))) return;
    }
    PushReady(target, message, wParam, lParam, e);
}

bool IsDoubleClick(HWND target, UINT downMsg, const TInputEvent& e)
{
    TInputState& s = InputState();
    // The unsigned time difference holds across tick wraparound: 0x10 - 0xFFFFFFF0 is 32 ms. The
    // metrics are full widths, so a width of 4 allows 2 pixels to either side.
    bool dbl = !s.LastWasDouble && s.LastDownWindow == target && s.LastDownMessage == downMsg &&
               s.LastDownButton == e.button &&
               e.time - s.LastDownTime <= GetDoubleClickTime() &&
               std::abs(e.pt.x - s.LastDownPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(e.pt.y - s.LastDownPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A third press starts a new pair.
    s.LastWasDouble = dbl;
    s.LastDownWindow = target;
    s.LastDownMessage = downMsg;
    s.LastDownButton = e.button;   // the two side buttons share their messages
    s.LastDownTime = e.time;
    s.LastDownPt = e.pt;
    return dbl;
}

// WM_MOUSEACTIVATE: answers false when the press is eaten.
bool MouseActivate(HWND target, int hit, UINT downMsg)
{
    HWND top = GetAncestor(target, GA_ROOT);
    TWindow* t = Find(top);
    if (!t || !IsTopLevel(*t) || top == InputState().Active) return true;
    LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                            MAKELPARAM(hit, static_cast<int>(downMsg)));
    // Activating and eating are separate answers: MA_ACTIVATEANDEAT does both, and
    // WS_EX_NOACTIVATE prevents the first without changing the second.
    if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && !(t->ExStyle & WS_EX_NOACTIVATE))
        ActivateWindow(top, WA_CLICKACTIVE);
    return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

}  // namespace

void ConvertMouseEvent(const TInputEvent& e)
{
    TInputState& s = InputState();
    // Key state follows each press and release, even one that is later dropped or taken by a
    // scroll bar; otherwise a button could seem stuck.
    if (e.kind == TInputEvent::Down) s.SyncKeys[VkOfButton(e.button)] |= 0x80;
    if (e.kind == TInputEvent::Up) s.SyncKeys[VkOfButton(e.button)] &= static_cast<BYTE>(~0x80);
    if (ScrollTrackMouse(e)) return;

    int hit = HTNOWHERE;
    // The hit test runs even under capture, since leave tracking needs the window really under the
    // pointer.
    HWND under = HitTestWindow(e.pt, &hit);
    if (s.TrackLeave && (under != s.TrackLeave || hit != HTCLIENT)) {
        HWND left = s.TrackLeave;
        // Tracking is one-shot: it is cleared as the leave message is queued, so it must be set
        // again for another. Moving onto the window's own frame also counts as leaving.
        s.TrackLeave = nullptr;
        PushReady(left, WM_MOUSELEAVE, 0, 0, e);
    }

    if (e.kind == TInputEvent::Wheel || e.kind == TInputEvent::HWheel) {
        // The wheel goes to the focus, not to the window under the pointer, and ignores the
        // capture.
        HWND target = s.Focus ? s.Focus : s.Active;
        if (!target) return;
        // The cast to uint32_t stops a negative delta from filling the upper half of a 64-bit
        // WPARAM: with delta -120 and no keys held, w is 0xFF880000.
        WPARAM w = static_cast<WPARAM>(static_cast<uint32_t>(MAKELPARAM(static_cast<int>(MouseKeyFlags()), e.delta)));
        Emit(target, e.kind == TInputEvent::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL, w, MAKELPARAM(e.pt.x, e.pt.y), e,
             hit);
        return;
    }

    UINT clientMsg = e.kind == TInputEvent::Move ? WM_MOUSEMOVE
                     : e.kind == TInputEvent::Down ? ButtonMessage(e.button, 0)
                                                   : ButtonMessage(e.button, 1);
    HWND target = s.Capture;
    // A window destroyed while it held the capture would swallow further mouse input; dropping it
    // falls back to the window under the pointer.
    if (target && !IsWindow(target)) target = s.Capture = nullptr;
    if (target) {
        // A captured window gets client messages wherever the pointer is, so its coordinates may
        // be negative or past its size.
        hit = HTCLIENT;
    } else {
        target = under;
        if (!target) return;
        if (!IsEnabledChain(target)) {
            // A disabled window (under a modal form) takes no mouse input.
            if (e.kind == TInputEvent::Down) {
                SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTERROR, static_cast<int>(clientMsg)));
                MessageBeep(0);
            }
            return;
        }
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, static_cast<int>(clientMsg)));
        // The handler just called may have destroyed the target, so it is checked again after each
        // round of sending.
        if (!IsWindow(target)) return;
        if (e.kind == TInputEvent::Down && !MouseActivate(target, hit, clientMsg)) return;
        if (!IsWindow(target)) return;
        if (e.kind == TInputEvent::Down) {
            // A press in a document window that is not the active one activates it.
            for (HWND h = target; h && Find(h) && (Find(h)->Style & WS_CHILD); h = GetParent(h))
                if (Find(h)->ExStyle & WS_EX_MDICHILD) {
                    SendMessage(h, WM_CHILDACTIVATE, 0, 0);
                    break;
                }
            if (!IsWindow(target)) return;
        }
    }

    UINT msg = clientMsg;
    if (e.kind == TInputEvent::Down) {
        bool client = hit == HTCLIENT;
        bool wants = !client || (GetClassStyle(target) & CS_DBLCLKS);
        // Called even when the window does not want double clicks, because it also records this
        // press for the next comparison. Without CS_DBLCLKS a client-area double click arrives as
        // two plain presses.
        bool dbl = IsDoubleClick(target, clientMsg, e);
        if (dbl && wants) msg = ButtonMessage(e.button, 2);
    }
    // The extra buttons say which of them it is in the high word.
    WPARAM xbutton = 0;
    if (msg != WM_MOUSEMOVE && (e.button == TInputButton::X1 || e.button == TInputButton::X2))
        xbutton = static_cast<WPARAM>(e.button == TInputButton::X1 ? XBUTTON1 : XBUTTON2) << 16;
    // Client messages carry key flags and client coordinates; non-client ones carry the hit code
    // and screen coordinates.
    if (hit == HTCLIENT) {
        POINT c = e.pt;
        ScreenToClient(target, &c);
        Emit(target, msg, MouseKeyFlags() | xbutton, MAKELPARAM(c.x, c.y), e, hit);
    } else {
        Emit(target, NonClient(msg), static_cast<WPARAM>(hit) | xbutton, MAKELPARAM(e.pt.x, e.pt.y), e, hit);
    }
}

// Raw events are converted one at a time and only when Ready has no match, so that changes of
// focus, capture or windows made while handling one message are seen by the next event.
bool TakeInputMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove)
{
    TInputState& s = InputState();
    for (;;) {
        for (auto it = s.Ready.begin(); it != s.Ready.end(); ++it) {
            if (!MessageMatches(*it, filter, minMsg, maxMsg)) continue;
            *msg = *it;
            if (remove) s.Ready.erase(it);
            return true;
        }
        if (s.Raw.empty()) return false;
        TInputEvent e = s.Raw.front();
        // Taken off before converting: conversion sends messages, and a handler that runs its own
        // message loop would otherwise meet the same event again.
        s.Raw.pop_front();
        if (e.kind == TInputEvent::KeyDown || e.kind == TInputEvent::KeyUp || e.kind == TInputEvent::KeyLost ||
            e.kind == TInputEvent::Char ||
            e.kind == TInputEvent::ImeStart || e.kind == TInputEvent::ImeChar || e.kind == TInputEvent::ImeEnd)
            ConvertKeyEvent(e);
        else
            ConvertMouseEvent(e);
    }
}

bool HasPendingInput()
{
    const TInputState& s = InputState();
    // A raw event may turn into no message, so true does not promise that TakeInputMessage will
    // find one.
    return !s.Raw.empty() || !s.Ready.empty();
}

}  // namespace winimpl

using namespace winimpl;

namespace {

void QueueInput(TInputEvent e)
{
    // Stamped when queued, not when converted, so double-click timing does not depend on how late
    // the program reads its messages.
    e.time = GetTickCount();
    InputState().Raw.push_back(e);
}

void MoveTo(POINT pt)
{
    TInputState& s = InputState();
    s.Cursor = pt;
    TInputEvent e;
    e.kind = TInputEvent::Move;
    e.pt = pt;
    QueueInput(e);
}

void Button(TInputButton button, POINT screen, bool down)
{
    TInputState& s = InputState();
    // A press somewhere new is preceded by a move there, so windows see the pointer arrive before
    // the button.
    if (!(s.Cursor == screen)) MoveTo(screen);
    // AsyncKeys shows the button now, SyncKeys only once the event is converted.
    BYTE& key = s.AsyncKeys[VkOfButton(button)];
    key = down ? static_cast<BYTE>(key | 0x80) : static_cast<BYTE>(key & ~0x80);
    TInputEvent e;
    e.kind = down ? TInputEvent::Down : TInputEvent::Up;
    e.button = button;
    e.pt = screen;
    QueueInput(e);
}

}  // namespace

void Input::MouseMove(POINT screen) { MoveTo(screen); }

void Input::MouseDown(TInputButton button, POINT screen) { Button(button, screen, true); }
void Input::MouseUp(TInputButton button, POINT screen) { Button(button, screen, false); }

void Input::Click(TInputButton button, POINT screen)
{
    MouseDown(button, screen);
    MouseUp(button, screen);
}

void Input::DoubleClick(TInputButton button, POINT screen)
{
    Click(button, screen);
    Click(button, screen);
}

namespace {
void Turn(TInputEvent::Kind kind, int delta, POINT screen)
{
    if (!(InputState().Cursor == screen)) MoveTo(screen);
    TInputEvent e;
    e.kind = kind;
    e.delta = delta;
    e.pt = screen;
    QueueInput(e);
}
}  // namespace

void Input::Wheel(int delta, POINT screen) { Turn(TInputEvent::Wheel, delta, screen); }
void Input::HWheel(int delta, POINT screen) { Turn(TInputEvent::HWheel, delta, screen); }

namespace {
void PressKey(int vk, const String* text)
{
    TInputState& s = InputState();
    // The key arrays have 256 entries, and this check keeps ConvertKeyEvent's unchecked indexing
    // in range.
    if (vk <= 0 || vk > 255) return;
    s.AsyncKeys[vk] |= 0x80;
    TInputEvent e;
    e.kind = TInputEvent::KeyDown;
    e.vk = vk;
    e.pt = s.Cursor;
    // A null text leaves the characters to the US layout; an empty one says the key makes none.
    if (text) {
        e.hasText = true;
        e.text = ToCodePoints(*text);
    }
    QueueInput(e);
}
}  // namespace

void Input::KeyDown(int vk) { PressKey(vk, nullptr); }
void Input::KeyDown(int vk, const String& text) { PressKey(vk, &text); }

namespace {
// KeyUp and KeyLost differ only in conversion: the first can become a message, the second just
// clears the key.
void LetGo(int vk, TInputEvent::Kind Kind)
{
    TInputState& s = InputState();
    if (vk <= 0 || vk > 255) return;
    s.AsyncKeys[vk] &= static_cast<BYTE>(~0x80);
    TInputEvent e;
    e.kind = Kind;
    e.vk = vk;
    e.pt = s.Cursor;
    QueueInput(e);
}
}  // namespace

void Input::KeyLost(int vk) { LetGo(vk, TInputEvent::KeyLost); }
void Input::KeyUp(int vk) { LetGo(vk, TInputEvent::KeyUp); }

void Input::KeyPress(int vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

void Input::Char(char32_t codePoint)
{
    TInputEvent e;
    e.kind = TInputEvent::Char;
    e.ch = codePoint;
    e.pt = InputState().Cursor;
    QueueInput(e);
}

void Input::ImeCommit(const String& text)
{
    std::u32string points = ToCodePoints(text);
    if (points.empty()) return;
    TInputEvent e;
    e.pt = InputState().Cursor;
    e.kind = TInputEvent::ImeStart;
    QueueInput(e);
    for (char32_t c : points) {
        e.kind = TInputEvent::ImeChar;
        e.ch = c;
        QueueInput(e);
    }
    e.kind = TInputEvent::ImeEnd;
    e.ch = 0;
    QueueInput(e);
}

void Input::HoldModifiers(bool shift, bool ctrl, bool alt)
{
    if (shift) KeyDown(VK_SHIFT);
    if (ctrl) KeyDown(VK_CONTROL);
    if (alt) KeyDown(VK_MENU);
}

void Input::ReleaseModifiers()
{
    // Reads AsyncKeys because presses still waiting in Raw have not reached SyncKeys. A modifier
    // that is already up gets no KeyUp.
    const BYTE* k = InputState().AsyncKeys;
    // Keys go up in the reverse of HoldModifiers' order.
    for (int vk : {VK_MENU, VK_CONTROL, VK_SHIFT})
        if (k[vk] & 0x80) KeyUp(vk);
}
