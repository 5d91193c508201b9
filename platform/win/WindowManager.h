#pragma once
// What the desktop's window manager does for the program's top-level windows
// while they show on a display: it frames them (title, moving, sizing) and
// the program leaves those to it rather than doing them a second time.

#include "platform/win/WinTypes.h"

// Whether a window manager's frames surround the program's top-level windows
// (windows show on a display); false headless.
bool WindowManagerFramesWindows();

// Asks the window manager to move the top-level window with the pointer
// while the left button stays down, as a drag of its own title would,
// pressed at the screen point From: the window keeps the offset the pointer
// had there, however far the pointer went before the program came to it.
// False when no window manager takes such requests (headless, or a display
// without one); the window system then moves the window itself.
bool BeginWindowManagerMove(HWND topLevel, POINT From);
