#pragma once
// The X11 presenter's parts: the windows it shows, the keyboard and the
// input method, the clipboard selection and the other programs' windows.
// Only the presenter's own sources include this (Xlib's macros stay here).

// Our headers before Xlib's: Xlib defines macros (KeyPress, None ...) that
// would otherwise rewrite names in them.
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/Region.h"
#include "platform/win/SysMenu.h"
#include "platform/win/Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>
#include <optional>
#include <vector>

struct TCursorPicture;

namespace x11impl {

// What the presenter keeps for each top-level window it shows.
struct TShown {
    ::Window Win = 0;
    bool Managed = false;       // the window manager frames it; the X window is the client area
    RECT Geometry{};            // the X window's last known place, screen coordinates
    unsigned long LastRequest = 0;   // serial of our last move or resize of it
    String Title;
    XIC Ic = nullptr;
    bool IcFocused = false;     // the input method composes for it now
    bool Iconified = false;     // minimised on the desktop, by the program or the window manager
    // The outline and input area last given to the X window (unframed windows only).
    std::optional<std::vector<RECT>> Outline;   // nullopt: the whole window
    bool InputNone = false;
    // The window functions last asked of the window manager; nullopt: all.
    std::optional<long> Functions;
};

// The Motif window functions (_MOTIF_WM_HINTS) a framed window asks the
// window manager to offer; nullopt while its menu holds every size command
// and the window manager may offer all it has.
std::optional<long> MotifFunctionsOf(HWND top);

class TX11Presenter final : public TPresenter, public TEventSource {
public:
    explicit TX11Presenter(Display* display);
    ~TX11Presenter() override;

    // ---- TPresenter ----
    void WindowChanged(HWND topLevel) override;
    void PixelsChanged(HWND topLevel, const RECT& area) override;
    void CursorChanged(HCURSOR cursor) override;
    Cursor PictureCursor(const TCursorPicture& picture);
    bool SetClipboardText(const String& text) override;
    std::optional<std::optional<String>> GetClipboardText() override;
    bool EmptyClipboard() override;
    std::optional<bool> ClipboardHasText() override;
    bool SetPrimaryText(const String& text) override;
    std::optional<std::optional<String>> GetPrimaryText() override;

    // ---- TEventSource ----
    void Pump(int timeoutMs) override;
    void Wake() override;

    // ---- other programs' top-level windows ----
    HWND FindOtherWindow(const String& title);
    std::optional<bool> OtherWindowIconic(HWND hwnd);
    uint64_t DesktopWindowId(HWND top);
    HWND WindowFromDesktopId(uint64_t id);
    std::optional<bool> ShowOtherWindow(HWND hwnd, int cmd);
    std::optional<bool> ActivateOtherWindow(HWND hwnd);
    // The program brings one of its own top-level windows to the front.
    void ActivateOwnWindow(HWND top);
    // Hands a move of the window with the pointer to the window manager.
    bool MoveWithPointer(HWND top, POINT from);

    Atom AtomOf(const char* name) { return XInternAtom(dpy_, name, False); }

private:
    // Asks the window manager to give X window w the front and the focus
    // (or, with none running, takes them).
    void AskForFront(::Window w, bool viewable);
    // Windows (PresenterX11.cpp).
    ::Window Create(HWND top, TShown& shown);
    void SetTitle(HWND top, TShown& shown);
    void Restack();
    void Push(HWND top, const RECT* area = nullptr);
    void Handle(XEvent& e);
    void Configured(HWND top, const XConfigureEvent& e);
    RECT XPlaceOf(HWND top, bool managed) const;
    void StateChanged(HWND top, TShown& shown);
    void Shape(HWND top, TShown& shown);
    void TellFunctions(TShown& shown, HWND top);

    // Keys, buttons and the input method (PresenterX11Input.cpp).
    void OpenInputMethod();
    void CloseInputMethod();
    void MakeInputContext(TShown& shown);
    void KeyEvent(XKeyEvent& e, HWND top);
    void ForgetModifiersLetGoElsewhere();
    void ButtonEvent(const XButtonEvent& e);
    void PlaceInputMethod(HWND top, TShown& shown);
    // Gives the input method the focus of a top-level window that has the X
    // focus, while its focused window is one the method serves; takes it away
    // otherwise.
    void ServeInputMethod(TShown& shown, bool hasXFocus);

    // The CLIPBOARD selection (PresenterX11Clipboard.cpp).
    void AnswerSelectionRequest(const XSelectionRequestEvent& e);
    void SelectionLost(Atom selection);
    std::optional<std::string> ReadSelection(Atom selection, Atom target, Atom itemType, int itemBits, bool* answered);
    std::optional<String> ReadText(Atom selection);
    bool WaitForWindowEvent(::Window win, int type, XEvent* out, int limitMs);

    Display* dpy_;
    int screen_ = 0;
    bool shapes_ = false;   // the server has the shape extension
    ::Window hidden_ = 0;   // owns the clipboard; lives as long as the presenter
    Atom wmProtocols_ = 0, wmDelete_ = 0;
    int wake_[2] = {-1, -1};
    std::map<HWND, TShown> windows_;
    std::map<::Window, HWND> back_;
    std::map<int, Cursor> cursors_;
    std::map<String, Cursor> namedCursors_;   // the program's own pictures
    XIM im_ = nullptr;
    XIMStyle imStyle_ = 0;
    Time lastEventTime_ = CurrentTime;
    std::optional<String> clipboard_;   // what we own on CLIPBOARD
    std::optional<String> primary_;     // what we own on PRIMARY
};

}  // namespace x11impl
