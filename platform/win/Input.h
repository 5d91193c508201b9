#pragma once
// Mouse and keyboard: the cursor, capture, focus, activation, key states and
// cursors, and the Input functions through which tests (and the X11
// presenter) make the user act. Input waits in the queue as raw events and
// turns into messages when the queue reaches it, so the window under the
// cursor, the capture and the focus are those of that moment.

#include "platform/rtl/System.h"
#include "platform/win/Messages.h"

// ---- cursor position and capture -------------------------------------------
bool GetCursorPos(POINT* pt);
// Moves the cursor; the windows see a mouse move as if the user made it.
bool SetCursorPos(int x, int y);
// Answers the window that held the capture before. The old holder gets
// WM_CAPTURECHANGED naming the new one.
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

// ---- focus and activation --------------------------------------------------
// Moves the keyboard focus: WM_KILLFOCUS to the old window naming the new,
// then WM_SETFOCUS to the new naming the old. Activates the new window's
// top-level window first when it is not active. Answers the old focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activates a top-level window: WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE)
// to the old one, WM_ACTIVATEAPP when the application becomes active, then
// WM_NCACTIVATE and WM_ACTIVATE to the new one. Answers the old active window.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Whether the application is the active one (WM_ACTIVATEAPP changes it).
bool IsApplicationActive();

// ---- key states --------------------------------------------------------------
// GetKeyState follows the messages taken from the queue so far; the high bit
// (the result is negative) means down, bit 0 means toggled.
short GetKeyState(int vk);
// The state at this instant, whatever the queue holds.
short GetAsyncKeyState(int vk);
bool GetKeyboardState(BYTE* keys256);
bool SetKeyboardState(const BYTE* keys256);

// ---- cursors -------------------------------------------------------------------
// Standard cursors by id, as LoadCursor(0, IDC_...) names them.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_UPARROW = 32516;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_APPSTARTING = 32650;
constexpr int IDC_HELP = 32651;

HCURSOR LoadCursor(HINSTANCE instance, int id);
// A cursor the program brings itself (its resources name them); one handle
// per name, kept until ResetWindowSystem.
HCURSOR LoadCursorByName(const String& name);
// The id of a standard cursor, 0 for a named one; the name of a named cursor.
int GetCursorId(HCURSOR cursor);
String GetCursorName(HCURSOR cursor);
// What a cursor's picture is made of: a monochrome mask twice as high as
// wide (the AND mask above the XOR mask; a pixel with AND 1 and XOR 0 lets
// the screen through, 0/0 is black, 0/1 white, 1/1 inverts) and its hot
// spot. Only the cursors the program brings have pictures of their own;
// the standard ones are the display's, so GetIconInfo answers false for
// them, as for a picture that cannot be read. The caller deletes hbmMask.
struct ICONINFO {
    bool fIcon = false;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;   // monochrome cursors have none
};
bool GetIconInfo(HCURSOR cursor, ICONINFO* info);
// The cursor on the screen now; tests look at it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---- leaving and hovering --------------------------------------------------------
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
// WM_MOUSELEAVE is posted once when the cursor leaves the client area.
bool TrackMouseEvent(TRACKMOUSEEVENT* tme);

// The drag detection of the system: captures the mouse and answers true when
// it leaves the drag rectangle around pt before the left button comes up.
bool DragDetect(HWND hwnd, POINT pt);

void MessageBeep(UINT type);
int GetBeepCount();   // beeps so far, for tests

// ---- the caret -------------------------------------------------------------------
// One caret for the program, owned by one window: where that window shows its
// text cursor, in its client coordinates. A control that draws its own caret
// keeps the position here, so that others (the input method's window) find
// it. It goes with its window.
bool CreateCaret(HWND hwnd, int width, int height);
bool DestroyCaret();
bool SetCaretPos(int x, int y);   // false when there is no caret
bool GetCaretPos(POINT* pt);
HWND GetCaretWindow();            // nullptr when there is no caret

// ---- the input method ---------------------------------------------------------------
// Whether the input method serves a window when it has the focus (on until
// switched off). A window it does not serve gets no composed text, only keys.
void SetWindowImeEnabled(HWND hwnd, bool enabled);
bool IsWindowImeEnabled(HWND hwnd);

// ---- what the user does ----------------------------------------------------------
// A button of the mouse as Input names it (apart from TMouseButton, which
// the controls use). X1 and X2 are the extra side buttons (back and forward).
enum class TInputButton { Left, Right, Middle, X1, X2 };

namespace Input {
// Screen coordinates. Each call queues what the user does; the messages come
// out when the queue is run (ProcessPendingMessages).
void MouseMove(POINT screen);
void MouseDown(TInputButton button, POINT screen);
void MouseUp(TInputButton button, POINT screen);
void Click(TInputButton button, POINT screen);   // down and up
// Two clicks within the double-click time and distance.
void DoubleClick(TInputButton button, POINT screen);
void Wheel(int delta, POINT screen);              // +120 is one notch away from the user
void HWheel(int delta, POINT screen);             // +120 is one notch to the right
void KeyDown(int vk);
// A key press whose character the keyboard layout has already given: the
// key message translates into exactly these code points (none for a key that
// makes no character), whatever the virtual key would make on its own.
void KeyDown(int vk, const String& text);
void KeyUp(int vk);
// A key let go while another program had the keyboard (the window manager
// took Alt+F4, say): it is up again without a message, as if the program had
// never seen it pressed.
void KeyLost(int vk);
void KeyPress(int vk);                            // down and up
// Types text: each code point becomes a WM_CHAR to the focus.
void Type(const String& text);
void Char(char32_t codePoint);
// Text the input method committed: WM_IME_STARTCOMPOSITION, one WM_IME_CHAR
// per code point, WM_IME_ENDCOMPOSITION to the focus; nothing to a focus the
// input method does not serve.
void ImeCommit(const String& text);
// Holds Shift/Ctrl/Alt for the following keys and clicks (KeyDown of the
// modifier); ReleaseModifiers lets them go.
void HoldModifiers(bool shift, bool ctrl, bool alt);
void ReleaseModifiers();
}  // namespace Input
