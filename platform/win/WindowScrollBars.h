#pragma once
// Inside the window system: a window's own scroll bars drawn and worked
// with the mouse.

#include "platform/win/WinTypes.h"

namespace winimpl {

struct TInputEvent;

// Draws the window's bars (and the box where two meet) onto a DC of the
// whole window.
void PaintScrollBars(HWND hwnd, HDC windowDC);
// A left press on a bar (hit HTVSCROLL or HTHSCROLL) at a screen point.
void StartScrollTrack(HWND hwnd, int hit, POINT screen);
// While a bar is held, the mouse works it alone: true when the event was
// taken.
bool ScrollTrackMouse(const TInputEvent& e);
// Where the dragged thumb stands, while it is dragged.
bool ScrollTrackPosition(HWND hwnd, int bar, int* pos);
void ForgetScrollTrack();

}  // namespace winimpl
