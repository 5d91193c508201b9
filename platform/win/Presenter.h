#pragma once
// Presenters show the top-level windows. The pixels of every top-level window
// live here, in a cairo image surface of the window's size, whatever presents
// them: the headless presenter is these surfaces alone (tests look at them and
// save them as PNG); the X11 presenter copies them to real X windows and turns
// X events into input.

#include <cstdint>
#include <optional>

#include "platform/rtl/System.h"
#include "platform/win/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

// The pixels of a top-level window (its whole window rectangle); nullptr for
// a window that is not top-level or has not been drawn into yet.
cairo_surface_t* GetWindowSurface(HWND topLevel);
// The colour at a point of a window's client area, as it is on the screen;
// CLR_INVALID outside the window's surface.
COLORREF GetScreenPixel(HWND hwnd, int x, int y);
// The colour the desktop shows at a screen point: the pixel of the top-level
// window uppermost there, its region respected; CLR_INVALID where no window
// of the program shows.
COLORREF GetDesktopPixel(int x, int y);
// Writes a top-level window's pixels as PNG; false when it has none or the
// file cannot be written.
bool SaveWindowToPng(HWND topLevel, const String& fileName);

// What a presenter hears from the window system.
class TPresenter {
public:
    virtual ~TPresenter() = default;
    // A top-level window appeared, moved, changed size, was hidden or went.
    virtual void WindowChanged(HWND topLevel) = 0;
    // Pixels of a top-level window changed (window coordinates).
    virtual void PixelsChanged(HWND topLevel, const RECT& area) = 0;
    virtual void CursorChanged(HCURSOR cursor) = 0;

    // A presenter that shares a clipboard with other programs answers these
    // (true, or a value); by default the program keeps its own.
    virtual bool SetClipboardText(const String&) { return false; }
    // The shared clipboard's text, nullopt inside when it holds none.
    virtual std::optional<std::optional<String>> GetClipboardText() { return std::nullopt; }
    // Whether the shared clipboard holds text, without fetching the text.
    virtual std::optional<bool> ClipboardHasText() { return std::nullopt; }
    virtual bool EmptyClipboard() { return false; }
    // The display's PRIMARY selection, as the clipboard above.
    virtual bool SetPrimaryText(const String&) { return false; }
    virtual std::optional<std::optional<String>> GetPrimaryText() { return std::nullopt; }
};
void SetPresenter(TPresenter* presenter);
TPresenter* GetPresenter();

// Starts the X11 presenter on the display DISPLAY names. Answers false with a
// one-line reason when there is no display to show windows on.
bool StartX11Presenter(String* error);
void StopX11Presenter();
// The name and class the desktop knows the program's windows by (WM_CLASS),
// "lorvane" unless a program names itself; set before its windows show.
void SetX11ProgramClass(const String& Name, const String& Class);
// Top-level windows of other programs on the desktop the X11 presenter
// shows on, by handles of their own (no display: none). FindWindow,
// IsIconic, ShowWindow and SetForegroundWindow use these; each answers
// nullopt for a handle that is not another program's window.
HWND FindOtherWindow(const String& title);
std::optional<bool> OtherWindowIconic(HWND hwnd);
std::optional<bool> ShowOtherWindow(HWND hwnd, int cmd);   // whether it was visible
std::optional<bool> ActivateOtherWindow(HWND hwnd);
// A top-level window's number on the desktop, which another program can be
// told and find it by whatever its title says: the X window on a display,
// the handle itself without one; 0 for a window not shown there.
uint64_t DesktopWindowId(HWND top);
// The window a desktop number names: one of the program's own top-level
// windows or, on a display, another program's; nullptr when none is there.
HWND WindowFromDesktopId(uint64_t id);
// SetForegroundWindow of one of the program's own top-level windows: the
// desktop brings it to the front too (no display: nothing to do).
void ActivateOwnWindow(HWND top);

// For the program's start: with no display it prints one line naming the
// problem and ends the process with a non-zero status.
void RequireDisplay(const String& programName);
