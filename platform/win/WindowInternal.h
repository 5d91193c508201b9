#pragma once
// The window system's own bookkeeping, shared by its source files only.
// Nothing outside platform/win includes this header.

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win/Menu.h"
#include "platform/win/Region.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Window.h"

namespace winimpl {

// Rectangle arithmetic the window model needs on half-open rectangles.
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool InRect(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
RECT IntersectOf(const RECT& a, const RECT& b);   // (0,0,0,0) when they do not meet
RECT UnionOf(const RECT& a, const RECT& b);       // empty rectangles do not count
inline RECT Shifted(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

struct TWndClassRec {
    WNDCLASS wc;
    std::shared_ptr<const WNDPROC> Proc;
};

struct TWindow {
    HWND Handle = nullptr;
    std::shared_ptr<TWndClassRec> Class;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    // The window it lies in: a real parent, the desktop or the message root.
    HWND Parent = nullptr;
    HWND Owner = nullptr;
    std::vector<HWND> Children;   // z-order, top first
    RECT Rect;                    // in the parent's client coordinates
    RECT NcInset;                 // frame widths: client = Rect less these
    RECT RestoreRect;
    bool Maximized = false;
    bool Minimized = false;
    // Minimised from the maximised state: restoring maximises it again.
    bool RestoreMaximized = false;
    String Text;
    std::shared_ptr<const WNDPROC> Proc;
    LONG_PTR UserData = 0;
    LONG_PTR Id = 0;
    std::map<String, void*> Props;
    HRGN Region = nullptr;
    HMENU SystemMenu = nullptr;   // its own copy once asked for
    bool Destroying = false;
    bool Created = false;         // WM_CREATE answered
    bool ImeOff = false;          // the input method does not serve it
    HWND MdiActive = nullptr;     // of a frame's client window: its active document window
    bool MdiScrollPosted = false; // of a frame's client window: its bars are to be brought up to date
    // Painting.
    RectRegion Update;            // client coordinates; empty = valid
    bool Erase = false;           // WM_ERASEBKGND owed with the next BeginPaint
    bool NcPaint = false;
    bool InPaint = false;
    bool PaintBegun = false;      // BeginPaint ran in the WM_PAINT being handled
    // The window's own scroll bars (SB_HORZ, SB_VERT): range, page, position,
    // and whether a bar kept shown by SIF_DISABLENOSCROLL is disabled.
    SCROLLINFO Scroll[2];
    bool ScrollDisabled[2] = {false, false};
};

struct TState {
    std::unordered_map<HWND, std::unique_ptr<TWindow>> Windows;
    uintptr_t NextHandle = 0x1000;
    HWND Desktop = nullptr;
    HWND MessageRoot = nullptr;
    std::map<String, std::shared_ptr<TWndClassRec>> Classes;   // lower-case names
    std::vector<TMonitorSpec> Monitors;
};

TState& State();
TWindow* Find(HWND hwnd);          // nullptr when the handle is dead
bool IsRoot(HWND hwnd);            // the desktop or the message root
bool IsTopLevel(const TWindow& w); // lies directly on the desktop
// Screen position of a window's client origin, and of its window origin.
POINT ClientOrigin(HWND hwnd);
POINT WindowOrigin(HWND hwnd);
// The client rectangle in the window's own coordinates (relative to Rect's corner).
RECT ClientInWindow(const TWindow& w);
// Default frame widths for a style, as the default WM_NCCALCSIZE answers them.
RECT DefaultNcInset(DWORD style, DWORD exStyle);
// Where a window's own bar (SB_HORZ, SB_VERT) lies beside its client area,
// and the box where the two meet, in the window's own coordinates; the
// vertical bar stands at the left with WS_EX_LEFTSCROLLBAR.
RECT ScrollBarInWindow(const TWindow& w, int bar);
RECT SizeBoxInWindow(const TWindow& w);
// Recomputes NcInset through WM_NCCALCSIZE.
void RecalcFrame(HWND hwnd);
void UnlinkChild(TWindow& parent, HWND child);

// Reset hooks of the other parts of the window system.
void ResetQueue();
void ResetHooks();
void ResetTimers();
void ResetInput();
void ResetMetrics();
void ResetModal();
void ForgetWindowInput(HWND hwnd);   // focus, capture, activation of a dying window
void ForgetWindowTimers(HWND hwnd);
void ForgetWindowSurface(HWND hwnd);   // and its window region
// What of a window's client area shows on its top-level surface, its
// children's pixels left out (client coordinates).
RectRegion ClientPixelsShown(HWND hwnd);
// Each pixel of dest (client coordinates) takes the pixel that lay dx, dy
// before it on the window's surface; the presenter shows the change.
void MoveClientPixels(HWND hwnd, const RectRegion& dest, int dx, int dy);
// Tells the presenter that a top-level window moved, changed size or visibility.
void NotifyWindowChanged(HWND hwnd);

// Queue sources asked in order by PeekMessage.
bool TakeInputMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove);
bool TakePaintMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove);
bool TakeTimerMessage(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove);
bool HasPendingInput();
bool HasPendingPaint();
// Milliseconds until the next timer is due; -1 when there is none.
long NextTimerDue();
bool DispatchTimer(const MSG& msg, LRESULT* result);
bool MessageMatches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg);

// The window a screen point falls on, with its hit-test code (WM_NCHITTEST);
// nullptr over the bare desktop.
HWND HitTestWindow(POINT screen, int* hit);
// Enabled itself and every parent up to its top-level window.
bool IsEnabledChain(HWND hwnd);
// After a top-level window was hidden or is going: activation moves on.
void ActivateAnotherThan(HWND hwnd);
// The window that was active last, to give the activation back to.
HWND LastActiveWindow();
// Sent by SetActiveWindow and the mouse: how the window became active.
HWND ActivateWindow(HWND hwnd, WORD how);


// Document windows (Mdi.cpp). The procedure of the "MDICLIENT" class;
// where a document window lies maximised or minimised; a document window
// asks to be the active one (WM_CHILDACTIVATE), or leaves the client's
// choice because it hides, goes or is minimised.
WNDPROC MdiClientProcedure();
bool IsMdiClient(HWND hwnd);
RECT MdiMaximizedPlace(const TWindow& child);
RECT MdiIconPlace(const TWindow& child);
void MdiChildActivate(HWND child);
void MdiChildLeaves(HWND child, bool minimizing);
// A document window (or a client window) moved, sized, showed or hid: the
// client's scroll bars are brought up to date once the queue gets there.
void MdiChildMoved(HWND hwnd);

// Painting hooks used by the window model.
void InvalidateWhole(HWND hwnd, bool erase, bool children);
void AfterValidateByDispatch(HWND hwnd);
// Sends the WM_ERASEBKGND a window owes now, with a DC on its update area.
void GetUpdateRectErase(HWND hwnd);
// Default handling of WM_PAINT, WM_ERASEBKGND, WM_PRINTCLIENT and WM_NCPAINT.
LRESULT DefPaintMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

}  // namespace winimpl
