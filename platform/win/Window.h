#pragma once
// The window model: window classes, windows with their parent, child and
// owner links, styles, rectangles with a non-client frame, z-order,
// visibility and enabling, window procedures with subclassing, and the
// virtual desktop with its monitors. Every call runs on the one user-interface
// thread; PostMessage alone may come from another thread.

#include <functional>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/win/Messages.h"

using ATOM = WORD;
using LONG_PTR = intptr_t;

// A window procedure. Objects that handle their own messages install a
// closure that calls their virtual handler.
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// ---- window styles ---------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;   // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
// A document window inside a frame's client window (platform/win/Mdi.h).
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
// Read from the right: the vertical scroll bar (and the box where the two
// bars meet) stands at the client area's left.
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// ---- class styles ----------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;

// ---- window long indexes ---------------------------------------------------
constexpr int GWL_USERDATA = -21;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;
constexpr int GWL_HWNDPARENT = -8;

// ---- GetWindow, GetAncestor ------------------------------------------------
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ---- SetWindowPos ----------------------------------------------------------
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// Parent of message-only windows: never shown, never on the desktop.
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(-3);

// ---- ShowWindow ------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// CreateWindowEx's "let the system choose" position and size.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- records passed with messages -----------------------------------------
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// WM_NCCALCSIZE with wParam FALSE carries a RECT*; with TRUE this record,
// whose first rectangle the procedure turns into the client rectangle.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// ---- window classes --------------------------------------------------------
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc;          // empty: DefWindowProc
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    String lpszClassName;
};

// Registers a class; 0 when the name is taken or empty.
ATOM RegisterClass(const WNDCLASS& wc);
bool UnregisterClass(const String& className, HINSTANCE hInstance = nullptr);
bool GetClassInfo(HINSTANCE hInstance, const String& className, WNDCLASS* wc);
String GetClassName(HWND hwnd);
// The class style of a window (GCL_STYLE); changeable per class.
UINT GetClassStyle(HWND hwnd);
HCURSOR GetClassCursor(HWND hwnd);
HBRUSH GetClassBackground(HWND hwnd);

// ---- creation and destruction ----------------------------------------------
HWND CreateWindowEx(DWORD dwExStyle, const String& className, const String& windowName, DWORD dwStyle,
                    int x, int y, int width, int height, HWND hwndParent, HMENU hMenu = nullptr,
                    HINSTANCE hInstance = nullptr, void* lpParam = nullptr);
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// ---- links -----------------------------------------------------------------
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);           // the parent of a child, the owner of a popup
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);        // the child on top; 0 = the top-level window on top
bool IsChild(HWND parent, HWND hwnd);
// The children of a window in z-order, top first; 0 = the top-level windows.
std::vector<HWND> GetChildWindows(HWND parent);
using WNDENUMPROC = std::function<bool(HWND)>;
bool EnumChildWindows(HWND parent, const WNDENUMPROC& proc);   // every descendant
bool EnumWindows(const WNDENUMPROC& proc);                       // top-level windows
HWND FindWindow(const String& className, const String& windowName);

// ---- styles and per-window values ------------------------------------------
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
bool SetProp(HWND hwnd, const String& name, void* data);
void* GetProp(HWND hwnd, const String& name);
void* RemoveProp(HWND hwnd, const String& name);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);

// ---- window procedures -----------------------------------------------------
// Subclassing: install a new procedure and keep the old one to pass messages on.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
WNDPROC GetWindowProc(HWND hwnd);
LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- text ------------------------------------------------------------------
bool SetWindowText(HWND hwnd, const String& text);   // through WM_SETTEXT
String GetWindowText(HWND hwnd);                      // through WM_GETTEXT
int GetWindowTextLength(HWND hwnd);

// ---- geometry --------------------------------------------------------------
bool GetWindowRect(HWND hwnd, RECT* rect);    // screen coordinates
bool GetClientRect(HWND hwnd, RECT* rect);    // (0, 0, width, height)
// Grows a client rectangle into the window rectangle a window of these
// styles needs around it (frame, caption, scroll bars and a menu bar).
bool AdjustWindowRectEx(RECT* rect, DWORD style, bool menu, DWORD exStyle);
bool ClientToScreen(HWND hwnd, POINT* pt);
bool ScreenToClient(HWND hwnd, POINT* pt);
// Maps points from one window's client coordinates to another's (0 = screen);
// answers the horizontal offset in the low word and the vertical in the high.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
int MapWindowPoints(HWND from, HWND to, RECT* rect);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool BringWindowToTop(HWND hwnd);
bool GetWindowPlacementRect(HWND hwnd, RECT* normal);   // the restored rectangle
// The window under a screen point: visible, enabled, not transparent to hits.
HWND WindowFromPoint(POINT pt);
constexpr UINT CWP_ALL = 0;
constexpr UINT CWP_SKIPINVISIBLE = 1;
constexpr UINT CWP_SKIPDISABLED = 2;
constexpr UINT CWP_SKIPTRANSPARENT = 4;
HWND ChildWindowFromPointEx(HWND parent, POINT clientPt, UINT flags);
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);

// ---- visibility and enabling ----------------------------------------------
bool ShowWindow(HWND hwnd, int cmd);          // answers whether it was visible before
bool IsWindowVisible(HWND hwnd);              // the window and all its parents are visible
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);    // answers whether it was disabled before
bool IsWindowEnabled(HWND hwnd);

// ---- dialog navigation ------------------------------------------------------
// The keyboard of a dialog: asks the focused control what it wants
// (WM_GETDLGCODE with the DLGC_* answers) and otherwise moves the focus with
// Tab and the arrow keys, and turns Enter and Esc into WM_COMMAND with the
// command ids OK (1) and Cancel (2) that message boxes answer too.
// Answers true when the message was the dialog's (handled or dispatched).
bool IsDialogMessage(HWND dialog, MSG* msg);
// The next (or previous) visible, enabled WS_TABSTOP control after ctl,
// searching into WS_EX_CONTROLPARENT children; wraps around.
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, bool previous);
// The next (or previous) control of ctl's WS_GROUP group; wraps within it.
HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, bool previous);

// ---- the virtual desktop ---------------------------------------------------
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// One monitor of the virtual desktop; the first one given is the primary.
struct TMonitorSpec {
    RECT Bounds;
    RECT WorkArea;
};
// The desktop the program sees. The default is one 1920x1080 monitor whose
// work area leaves 40 pixels for a task bar at the bottom.
void SetMonitors(const std::vector<TMonitorSpec>& monitors);
std::vector<TMonitorSpec> GetMonitors();
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(const RECT& rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
bool GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

// ---- whole-system reset ----------------------------------------------------
// Destroys every window and returns the window system to its starting state
// (no hooks, timers, capture, focus or queued messages; default metrics and
// desktop). The program's shutdown calls it last; tests call it between cases.
void ResetWindowSystem();
