#pragma once
// Thread hooks: procedures that see messages before their windows do. The
// newest hook of a kind is called first and passes the call on with
// CallNextHookEx.

#include <functional>

#include "platform/win/Messages.h"

constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;

constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

using HOOKPROC = std::function<LRESULT(int code, WPARAM wParam, LPARAM lParam)>;

// WH_CALLWNDPROC: lParam points to this record of a message being sent; the
// hook looks but does not change it.
struct CWPSTRUCT {
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};

// WH_MOUSE: wParam is the mouse message, lParam points to this record; a
// non-zero answer discards the message.
struct MOUSEHOOKSTRUCT {
    POINT pt;
    HWND hwnd = nullptr;
    UINT wHitTestCode = 0;
    uintptr_t dwExtraInfo = 0;
};

// WH_GETMESSAGE: wParam is PM_REMOVE or PM_NOREMOVE, lParam the MSG* being
// taken from the queue, which the hook may rewrite.
// WH_KEYBOARD: wParam is the virtual key, lParam the key flags; a non-zero
// answer discards the key.

// threadId is ignored: every hook belongs to the user-interface thread.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module = nullptr, DWORD threadId = 0);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
DWORD GetCurrentThreadId();

namespace winimpl {
// Runs the chain of a kind; answers the first hook's answer (0 without hooks).
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int idHook);
}  // namespace winimpl
