#pragma once
// Painting: each window keeps the part of its client area that needs
// painting (its update region) and whether the background is to be erased.
// WM_PAINT comes when the queue is otherwise idle, after input and before
// timers; BeginPaint sends WM_ERASEBKGND when it is owed.

#include "platform/win/Messages.h"

// Adds a rectangle (client coordinates; nullptr = the whole client) to the
// update region. Nothing for a window that is not visible. Window 0 is the
// whole screen: every top-level window and its children.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
// The box of the update region, client coordinates; false when it is empty.
// With erase, an owed WM_ERASEBKGND is sent now.
bool GetUpdateRect(HWND hwnd, RECT* rect, bool erase);
// Region versions; the region is in client coordinates. GetUpdateRgn answers
// the region kind (NULLREGION when there is nothing to paint).
bool InvalidateRgn(HWND hwnd, HRGN rgn, bool erase);
bool ValidateRgn(HWND hwnd, HRGN rgn);
int GetUpdateRgn(HWND hwnd, HRGN rgn, bool erase);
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

// Scrolling the contents: the pixels of the scrolled area (the client area,
// or scroll, cut to clip) move by dx, dy and land anywhere within clip (the
// client area without one): a caller keeping them within scroll passes it
// as clip too. What of the area and of where it lands no pixel moved into
// (uncovered, or whose source was hidden under a child or outside the
// window) is answered in update and updateRect and, with SW_INVALIDATE,
// added to the update region. Parts of the update region inside the area
// move along. Answers the kind of the uncovered region. Children move with
// SW_SCROLLCHILDREN; their own pixels never do.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags);
bool ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---- device contexts of windows --------------------------------------------
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;   // the background still needs erasing (WM_ERASEBKGND answered 0)
    RECT rcPaint;          // the box of what is to be painted, client coordinates
};

// Sends an owed WM_NCPAINT and WM_ERASEBKGND, answers a DC clipped to the
// update region and validates it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC on the client area (GetDC) or the whole window (GetWindowDC), clipped
// to what of the window is visible: its parents' client areas, siblings above
// it when it has WS_CLIPSIBLINGS, children when it has WS_CLIPCHILDREN, and
// its window region. hwnd 0 is the screen: a DC that draws nowhere.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// ---- window regions --------------------------------------------------------
// The window takes the region (window coordinates) and frees it when replaced;
// 0 removes it. Hit-testing and drawing follow it.
int SetWindowRgn(HWND hwnd, HRGN rgn, bool redraw);
// Copies the window's region into rgn; answers its kind, or RGN_ERROR (0) when
// the window has none.
int GetWindowRgn(HWND hwnd, HRGN rgn);
