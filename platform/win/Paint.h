#pragma once
// Painting: each window keeps the part of its client area that needs
// painting (its update region) and whether the background is to be erased.
// WM_PAINT comes when the queue is otherwise idle, after input and before
// timers; BeginPaint sends WM_ERASEBKGND when it is owed.

#include "platform/win/Messages.h"

// Adds a rectangle (client coordinates; nullptr = the whole client) to the
// update region. Nothing for a window that is not visible.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
// The box of the update region, client coordinates; false when it is empty.
// With erase, an owed WM_ERASEBKGND is sent now.
bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase);
// Paints now (WM_PAINT sent, not queued) when the update region is not empty.
bool UpdateWindow(HWND hwnd);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
bool RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Scrolling the contents: this layer invalidates what would move (SW_INVALIDATE)
// instead of copying pixels, so that the window paints it afresh.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags);
bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
