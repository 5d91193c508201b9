#pragma once
// Which window a device context draws on.

#include "platform/win/Messages.h"

// The window of a DC that GetDC, GetWindowDC or BeginPaint answered and that
// is not yet released; nullptr for the screen's, a memory DC or any other.
HWND WindowFromDC(HDC dc);
