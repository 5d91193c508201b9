#pragma once
// Hidden utility windows for objects that are not controls but need window
// messages of their own (timers, settings watchers). Each is a top-level
// window that never shows, so it hears what the system tells every top-level
// window (setting, colour and theme changes).

#include <functional>

#include "platform/controls/Messages.h"

using TWndMethod = std::function<void(TMessage& Message)>;

// A new hidden window whose messages go to Method; the message's Result is
// the window procedure's answer.
HWND AllocateHWnd(TWndMethod Method);
// Destroys a window AllocateHWnd made; 0 does nothing.
void DeallocateHWnd(HWND Wnd);
