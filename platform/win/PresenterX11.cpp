// The X11 presenter: every visible top-level window is a real X window
// showing that window's pixels, and X events come back as input. Windows
// with a caption are the window manager's to frame, move and size: their X
// window is the client area alone, and a change the manager (or the user
// through it) makes reaches the window as a move or size of its own. Pop-ups
// and drop-downs place themselves.

#include "platform/win/CursorFile.h"
#include "platform/win/InputInternal.h"
#include "platform/win/PresenterX11Internal.h"
#include "platform/win/Text.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <X11/cursorfont.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace x11impl {

namespace {

// The name and class of the program's windows, for the desktop.
std::pair<String, String>& ProgramClassNames()
{
    static std::pair<String, String> names{"lorvane", "lorvane"};
    return names;
}

unsigned int XCursorShape(int id)
{
    switch (id) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZEALL: return XC_fleur;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_HAND: return XC_hand2;
    case IDC_NO: return XC_X_cursor;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_HELP: return XC_question_arrow;
    default: return XC_left_ptr;
    }
}

// A request about a window another client destroyed meanwhile, or a focus
// change the server refuses, must not end the program: such errors are
// expected on a shared desktop, and what asked learns of them by its answer.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool IsManaged(HWND top)
{
    DWORD style = static_cast<DWORD>(GetWindowLong(top, GWL_STYLE));
    return (style & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

TX11Presenter::TX11Presenter(Display* display) : dpy_(display)
{
    XSetErrorHandler(IgnoreError);
    screen_ = DefaultScreen(dpy_);
    wmProtocols_ = AtomOf("WM_PROTOCOLS");
    wmDelete_ = AtomOf("WM_DELETE_WINDOW");
    int shapeEvent = 0, shapeError = 0;
    shapes_ = XShapeQueryExtension(dpy_, &shapeEvent, &shapeError);
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    int w = DisplayWidth(dpy_, screen_), h = DisplayHeight(dpy_, screen_);
    SetMonitors({TMonitorSpec{RECT{0, 0, w, h}, RECT{0, 0, w, h}}});
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    hidden_ = XCreateWindow(dpy_, RootWindow(dpy_, screen_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &a);
    OpenInputMethod();
}

TX11Presenter::~TX11Presenter()
{
    for (auto& [hwnd, shown] : windows_) {
        if (shown.Ic) XDestroyIC(shown.Ic);
        XDestroyWindow(dpy_, shown.Win);
    }
    CloseInputMethod();
    for (auto& [id, c] : cursors_) XFreeCursor(dpy_, c);
    for (auto& [name, c] : namedCursors_) XFreeCursor(dpy_, c);
    XDestroyWindow(dpy_, hidden_);
    XCloseDisplay(dpy_);
    if (wake_[0] >= 0) close(wake_[0]);
    if (wake_[1] >= 0) close(wake_[1]);
}

// Where the X window of a top-level window lies: its client area when the
// window manager frames it, otherwise the whole window.
RECT TX11Presenter::XPlaceOf(HWND top, bool managed) const
{
    RECT r;
    if (!managed) {
        GetWindowRect(top, &r);
    } else {
        GetClientRect(top, &r);
        POINT o{0, 0};
        ClientToScreen(top, &o);
        r = RECT{o.x, o.y, o.x + r.Width(), o.y + r.Height()};
        // What the window draws above its client area below the frame (a menu
        // bar) is the program's, not the manager's: the X window shows it too.
        RECT wr;
        GetWindowRect(top, &wr);
        const RECT frame = winimpl::DefaultNcInset(static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)),
                                                   static_cast<DWORD>(GetWindowLong(top, GWL_EXSTYLE)));
        r.top = std::min<LONG>(r.top, wr.top + frame.top);
    }
    r.right = std::max(r.right, r.left + 1);
    r.bottom = std::max(r.bottom, r.top + 1);
    return r;
}

void TX11Presenter::WindowChanged(HWND top)
{
    auto it = windows_.find(top);
    if (!IsWindow(top) || !IsWindowVisible(top)) {
        if (it != windows_.end()) {
            if (it->second.Ic) XDestroyIC(it->second.Ic);
            back_.erase(it->second.Win);
            XDestroyWindow(dpy_, it->second.Win);
            windows_.erase(it);
            XFlush(dpy_);
        }
        return;
    }
    bool managed = IsManaged(top);
    if (it != windows_.end() && it->second.Managed != managed) {
        // A window that gains or loses its caption is framed anew.
        if (it->second.Ic) XDestroyIC(it->second.Ic);
        back_.erase(it->second.Win);
        XDestroyWindow(dpy_, it->second.Win);
        windows_.erase(it);
        it = windows_.end();
    }
    RECT place = XPlaceOf(top, managed);
    if (it == windows_.end()) {
        TShown shown;
        shown.Managed = managed;
        shown.Geometry = place;
        shown.Win = Create(top, shown);
        it = windows_.emplace(top, shown).first;
        back_[shown.Win] = top;
        MakeInputContext(it->second);
        Shape(top, it->second);
        if (managed) TellFunctions(it->second, top);
        XMapRaised(dpy_, it->second.Win);
    } else if (!(it->second.Geometry == place)) {
        it->second.Geometry = place;
        it->second.LastRequest = NextRequest(dpy_);
        XMoveResizeWindow(dpy_, it->second.Win, place.left, place.top, static_cast<unsigned>(place.Width()),
                          static_cast<unsigned>(place.Height()));
    }
    if (managed) {
        SetTitle(top, it->second);
        TellFunctions(it->second, top);
    } else {
        Shape(top, it->second);
    }
    if (managed && IsIconic(top) != it->second.Iconified) {
        it->second.Iconified = IsIconic(top);
        if (it->second.Iconified) XIconifyWindow(dpy_, it->second.Win, screen_);
        else XMapRaised(dpy_, it->second.Win);
    }
    Restack();
    Push(top);
}

void TX11Presenter::PixelsChanged(HWND top, const RECT& area) { Push(top, &area); }

// The X cursor of one of the program's own pictures. X cursors have no
// inverting pixels; those show black.
Cursor TX11Presenter::PictureCursor(const TCursorPicture& picture)
{
    const int rowBytes = (picture.Width + 7) / 8;
    std::vector<char> source(static_cast<size_t>(rowBytes) * picture.Height), mask(source.size());
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const TCursorPixel p = picture.At(x, y);
            const size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
            const char bit = static_cast<char>(1 << (x % 8));   // leftmost pixel in the lowest bit
            if (p != TCursorPixel::Transparent) mask[at] = static_cast<char>(mask[at] | bit);
            if (p == TCursorPixel::Black || p == TCursorPixel::Inverted) source[at] = static_cast<char>(source[at] | bit);
        }
    const ::Window root = RootWindow(dpy_, screen_);
    Pixmap src = XCreateBitmapFromData(dpy_, root, source.data(), static_cast<unsigned>(picture.Width),
                                       static_cast<unsigned>(picture.Height));
    Pixmap msk = XCreateBitmapFromData(dpy_, root, mask.data(), static_cast<unsigned>(picture.Width),
                                       static_cast<unsigned>(picture.Height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = black.flags = DoRed | DoGreen | DoBlue;
    Cursor c = XCreatePixmapCursor(dpy_, src, msk, &black, &white, static_cast<unsigned>(picture.HotSpot.x),
                                   static_cast<unsigned>(picture.HotSpot.y));
    XFreePixmap(dpy_, src);
    XFreePixmap(dpy_, msk);
    return c;
}

void TX11Presenter::CursorChanged(HCURSOR cursor)
{
    Cursor shape = 0;
    const int id = GetCursorId(cursor);
    const String name = id ? String() : GetCursorName(cursor);
    if (!name.empty()) {
        auto it = namedCursors_.find(name);
        if (it == namedCursors_.end()) {
            Cursor made = 0;
            try {
                made = PictureCursor(ReadCursorFile(CursorFileName(name)));
            } catch (const Exception& e) {
                // A missing or damaged picture costs the user only its look.
                std::fprintf(stderr, "%s\n", e.Message.c_str());
            }
            if (!made) made = XCreateFontCursor(dpy_, XC_left_ptr);
            it = namedCursors_.emplace(name, made).first;
        }
        shape = it->second;
    } else {
        auto it = cursors_.find(id);
        if (it == cursors_.end()) it = cursors_.emplace(id, XCreateFontCursor(dpy_, XCursorShape(id))).first;
        shape = it->second;
    }
    for (auto& [hwnd, shown] : windows_) XDefineCursor(dpy_, shown.Win, shape);
    XFlush(dpy_);
}

void TX11Presenter::Pump(int timeoutMs)
{
    XFlush(dpy_);
    if (!XPending(dpy_) && timeoutMs != 0) {
        std::vector<pollfd> fds = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (int fd : WatchedDescriptors()) fds.push_back(pollfd{fd, POLLIN, 0});
        poll(fds.data(), fds.size(), timeoutMs);
        char buf[64];
        while (read(wake_[0], buf, sizeof buf) > 0) {
        }
    }
    while (XPending(dpy_)) {
        XEvent e;
        XNextEvent(dpy_, &e);
        // The input method sees every event first and keeps those it composes
        // from, when it serves the window with the keyboard focus.
        if (e.type == KeyPress) {
            auto found = back_.find(e.xany.window);
            auto it = found == back_.end() ? windows_.end() : windows_.find(found->second);
            if (it != windows_.end()) ServeInputMethod(it->second, true);
        }
        if (XFilterEvent(&e, 0)) continue;
        Handle(e);
    }
}

void TX11Presenter::Wake()
{
    char c = 1;
    (void)!write(wake_[1], &c, 1);
}

::Window TX11Presenter::Create(HWND top, TShown& shown)
{
    const RECT& r = shown.Geometry;
    XSetWindowAttributes a{};
    a.override_redirect = shown.Managed ? False : True;   // pop-ups place themselves
    a.background_pixmap = 0;
    a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    ::Window win = XCreateWindow(dpy_, RootWindow(dpy_, screen_), r.left, r.top, static_cast<unsigned>(r.Width()),
                                 static_cast<unsigned>(r.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixmap | CWEventMask, &a);
    if (!shown.Managed) return win;
    XSetWMProtocols(dpy_, win, &wmDelete_, 1);
    XClassHint cls;
    std::string name = ProgramClassNames().first, className = ProgramClassNames().second;
    cls.res_name = name.data();
    cls.res_class = className.data();
    XSetClassHint(dpy_, win, &cls);
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy_, win, AtomOf("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XSizeHints sh{};
    sh.flags = USPosition | USSize | PWinGravity;
    sh.x = r.left;
    sh.y = r.top;
    sh.width = r.Width();
    sh.height = r.Height();
    sh.win_gravity = StaticGravity;   // the place given is the client area's, not the frame's
    if (!(static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)) & WS_THICKFRAME)) {
        sh.flags |= PMinSize | PMaxSize;
        sh.min_width = sh.max_width = r.Width();
        sh.min_height = sh.max_height = r.Height();
    }
    XSetWMNormalHints(dpy_, win, &sh);
    // An owned window stays above its owner; while the owner is disabled it
    // is the modal dialog the owner waits for.
    HWND owner = GetWindow(top, GW_OWNER);
    auto ownerShown = owner ? windows_.find(owner) : windows_.end();
    if (ownerShown != windows_.end()) {
        XSetTransientForHint(dpy_, win, ownerShown->second.Win);
        Atom type = AtomOf("_NET_WM_WINDOW_TYPE_DIALOG");
        XChangeProperty(dpy_, win, AtomOf("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
        if (!IsWindowEnabled(owner)) {
            Atom modal = AtomOf("_NET_WM_STATE_MODAL");
            XChangeProperty(dpy_, win, AtomOf("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&modal), 1);
        }
    }
    return win;
}

// The title goes out in UTF-8 for the window manager, and in the older
// encoded form for tools that read only that.
void TX11Presenter::SetTitle(HWND top, TShown& shown)
{
    const winimpl::TWindow* w = winimpl::Find(top);
    if (!w || (w->Text == shown.Title && !shown.Title.empty())) return;
    shown.Title = w->Text;
    // The window manager shows nothing of a title that is not UTF-8 (a file
    // name in GBK from an archive): it goes out converted, or escaped.
    const String title = Utf8ForDisplay(shown.Title);
    Atom utf8 = AtomOf("UTF8_STRING");
    for (const char* prop : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(dpy_, shown.Win, AtomOf(prop), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    Xutf8SetWMProperties(dpy_, shown.Win, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
}

namespace {

// The Motif hints' flag and function bits.
constexpr long MwmHintsFunctions = 1;
constexpr long MwmFuncResize = 2, MwmFuncMove = 4, MwmFuncMinimize = 8, MwmFuncMaximize = 16, MwmFuncClose = 32;

}  // namespace

std::optional<long> MotifFunctionsOf(HWND top)
{
    const TFrameCommands menu = FrameCommandsOf(top);
    const DWORD style = static_cast<DWORD>(GetWindowLong(top, GWL_STYLE));
    long functions = MwmFuncMove | MwmFuncClose;
    if (style & WS_THICKFRAME) functions |= MwmFuncResize;
    // Minimised or maximised by the window manager, a window comes back
    // through its restore command: without it, neither is offered. A
    // window without the frame's button (a dialog, a message box) offers
    // neither either: a modal dialog minimised would leave its owner
    // waiting behind nothing a person can see.
    if ((style & WS_MINIMIZEBOX) && menu.Restore && menu.Minimize) functions |= MwmFuncMinimize;
    if ((style & WS_MAXIMIZEBOX) && menu.Restore && menu.Maximize) functions |= MwmFuncMaximize;
    const long all = MwmFuncMove | MwmFuncClose | MwmFuncResize | MwmFuncMinimize | MwmFuncMaximize;
    if (functions == all) return std::nullopt;
    return functions;
}

// The window manager reads the hints again whenever they change.
void TX11Presenter::TellFunctions(TShown& shown, HWND top)
{
    const std::optional<long> functions = MotifFunctionsOf(top);
    if (functions == shown.Functions) return;
    shown.Functions = functions;
    const Atom hints = AtomOf("_MOTIF_WM_HINTS");
    if (!functions) {
        XDeleteProperty(dpy_, shown.Win, hints);
        return;
    }
    long value[5] = {MwmHintsFunctions, *functions, 0, 0, 0};
    XChangeProperty(dpy_, shown.Win, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 5);
}

// Stacks the X windows as the desktop's z-order has them.
void TX11Presenter::Restack()
{
    std::vector<::Window> order;
    for (HWND h : GetChildWindows(nullptr)) {
        auto it = windows_.find(h);
        if (it != windows_.end()) order.push_back(it->second.Win);
    }
    if (order.size() > 1) XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
}

// An unframed window shows only the pixels of its window region, and a window
// that lets the mouse through (WS_EX_TRANSPARENT) takes no input at all: the
// pointer's events go to what lies beneath it. A framed window's region only
// clips its own drawing: the window manager's frame keeps its own outline.
void TX11Presenter::Shape(HWND top, TShown& shown)
{
    if (!shapes_ || shown.Managed) return;
    std::optional<std::vector<RECT>> outline;
    if (const winimpl::TWindow* w = winimpl::Find(top); w && w->Region)
        if (const RectRegion* r = RegionOf(w->Region))
            outline = r->Intersect(RECT{0, 0, shown.Geometry.Width(), shown.Geometry.Height()}).Rects();
    if (outline != shown.Outline) {
        shown.Outline = outline;
        if (!outline) {
            XShapeCombineMask(dpy_, shown.Win, ShapeBounding, 0, 0, 0, ShapeSet);
        } else {
            std::vector<XRectangle> rects;
            for (const RECT& r : *outline)
                rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                           static_cast<unsigned short>(r.Width()),
                                           static_cast<unsigned short>(r.Height())});
            XShapeCombineRectangles(dpy_, shown.Win, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                                    ShapeSet, YXBanded);
        }
    }
    const bool inputNone = GetWindowLong(top, GWL_EXSTYLE) & WS_EX_TRANSPARENT;
    if (inputNone != shown.InputNone) {
        shown.InputNone = inputNone;
        if (inputNone) XShapeCombineRectangles(dpy_, shown.Win, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
        else XShapeCombineMask(dpy_, shown.Win, ShapeInput, 0, 0, 0, ShapeSet);
    }
}

// Copies the window's pixels (all, or the given area in window coordinates)
// to its X window.
void TX11Presenter::Push(HWND top, const RECT* area)
{
    auto it = windows_.find(top);
    cairo_surface_t* s = GetWindowSurface(top);
    if (it == windows_.end() || !s) return;
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    XImage* img = XCreateImage(dpy_, DefaultVisual(dpy_, screen_), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(s)), static_cast<unsigned>(w),
                               static_cast<unsigned>(h), 32, cairo_image_surface_get_stride(s));
    if (!img) return;
    // The part of the surface the X window shows: the client area of a framed window.
    RECT shown{0, 0, w, h};
    if (it->second.Managed) {
        RECT wr;
        GetWindowRect(top, &wr);
        const RECT& g = it->second.Geometry;
        shown = RECT{g.left - wr.left, g.top - wr.top, g.right - wr.left, g.bottom - wr.top};
    }
    RECT r = shown;
    if (area) r = RECT{std::max(r.left, area->left), std::max(r.top, area->top), std::min(r.right, area->right),
                       std::min(r.bottom, area->bottom)};
    r = RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, w), std::min<LONG>(r.bottom, h)};
    if (r.right > r.left && r.bottom > r.top)
        XPutImage(dpy_, it->second.Win, DefaultGC(dpy_, screen_), img, r.left, r.top, r.left - shown.left,
                  r.top - shown.top, static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
    img->data = nullptr;   // the pixels stay cairo's
    XDestroyImage(img);
    // Done when this returns, so that what the screen shows is what the surface holds.
    XSync(dpy_, False);
}

// A move or size of an X window that the program did not ask for (the user
// dragged or sized the frame, the window manager placed the window) becomes
// a move or size of the window itself.
void TX11Presenter::Configured(HWND top, const XConfigureEvent& e)
{
    auto it = windows_.find(top);
    if (it == windows_.end()) return;
    TShown& shown = it->second;
    // Older than our last request: that request decides, and its own event follows.
    if (static_cast<long>(e.serial - shown.LastRequest) < 0) return;
    int x = e.x, y = e.y;
    if (!e.send_event) {
        // Real events of a framed window are relative to the frame.
        ::Window child;
        XTranslateCoordinates(dpy_, shown.Win, RootWindow(dpy_, screen_), 0, 0, &x, &y, &child);
    }
    RECT now{x, y, x + e.width, y + e.height};
    if (now == shown.Geometry) return;
    shown.Geometry = now;
    RECT wr;
    GetWindowRect(top, &wr);
    RECT was = XPlaceOf(top, shown.Managed);
    // The frame keeps its widths: the window grows or moves with its client area.
    int left = wr.left + (now.left - was.left), topY = wr.top + (now.top - was.top);
    int width = wr.Width() + (now.Width() - was.Width()), height = wr.Height() + (now.Height() - was.Height());
    SetWindowPos(top, nullptr, left, topY, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window manager minimised or restored a window (the user asked it to):
// the window itself follows, through the commands its menu would give.
void TX11Presenter::StateChanged(HWND top, TShown& shown)
{
    Atom wmState = AtomOf("WM_STATE"), type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(dpy_, shown.Win, wmState, 0, 2, False, wmState, &type, &format, &n, &after, &data) ==
            Success &&
        data && format == 32 && n >= 1)
        state = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    bool iconic = state == IconicState;
    if ((state != IconicState && state != NormalState) || iconic == shown.Iconified) return;
    shown.Iconified = iconic;
    if (iconic != IsIconic(top)) PostMessage(top, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
}

void TX11Presenter::Handle(XEvent& e)
{
    auto found = back_.find(e.xany.window);
    HWND top = found == back_.end() ? nullptr : found->second;
    switch (e.type) {
    case Expose:
        if (top && e.xexpose.count == 0) Push(top);
        break;
    case MotionNotify:
        lastEventTime_ = e.xmotion.time;
        Input::MouseMove(POINT{e.xmotion.x_root, e.xmotion.y_root});
        break;
    case ButtonPress:
    case ButtonRelease:
        lastEventTime_ = e.xbutton.time;
        ButtonEvent(e.xbutton);
        break;
    case KeyPress:
    case KeyRelease:
        lastEventTime_ = e.xkey.time;
        KeyEvent(e.xkey, top);
        break;
    case ConfigureNotify:
        if (top) Configured(top, e.xconfigure);
        break;
    case FocusIn:
        if (top) {
            auto it = windows_.find(top);
            if (it != windows_.end()) ServeInputMethod(it->second, true);
            ForgetModifiersLetGoElsewhere();
            if (GetActiveWindow() != top) SetActiveWindow(top);
        }
        break;
    case FocusOut:
        if (top) {
            auto it = windows_.find(top);
            if (it != windows_.end()) ServeInputMethod(it->second, false);
        }
        break;
    case ClientMessage:
        // A window that waits on a modal one takes no input, and the window
        // manager's close (its button, its Alt+F4) is input: closing it would
        // end what the modal window's caller still runs in.
        if (top && e.xclient.message_type == wmProtocols_ && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete_ &&
            IsWindowEnabled(top))
            PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case MappingNotify:
        // The user switched the keyboard layout: keys are looked up anew.
        if (e.xmapping.request == MappingKeyboard || e.xmapping.request == MappingModifier)
            XRefreshKeyboardMapping(&e.xmapping);
        break;
    case PropertyNotify:
        if (top && e.xproperty.atom == AtomOf("WM_STATE")) {
            auto it = windows_.find(top);
            if (it != windows_.end()) StateChanged(top, it->second);
        }
        break;
    case SelectionRequest:
        AnswerSelectionRequest(e.xselectionrequest);
        break;
    case SelectionClear:
        if (e.xselectionclear.window == hidden_) SelectionLost(e.xselectionclear.selection);
        break;
    default:
        break;
    }
}

}  // namespace x11impl

using x11impl::TX11Presenter;

namespace {
TX11Presenter* g_presenter = nullptr;
}

bool StartX11Presenter(String* error)
{
    if (g_presenter) return true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        if (error) *error = "cannot show windows: no display (DISPLAY is not set)";
        return false;
    }
    Display* dpy = XOpenDisplay(name);
    if (!dpy) {
        if (error) *error = String("cannot show windows: cannot open display \"") + name + "\"";
        return false;
    }
    if (DefaultDepth(dpy, DefaultScreen(dpy)) != 24 && DefaultDepth(dpy, DefaultScreen(dpy)) != 32) {
        XCloseDisplay(dpy);
        if (error) *error = String("cannot show windows: display \"") + name + "\" is not a true-colour display";
        return false;
    }
    g_presenter = new TX11Presenter(dpy);
    SetPresenter(g_presenter);
    SetEventSource(g_presenter);
    // A refused key is heard, as the desktop's other programs make it heard.
    winimpl::SetBeepSound([dpy] {
        XBell(dpy, 0);
        XFlush(dpy);
    });
    // Windows that exist already appear now.
    for (HWND h : GetChildWindows(nullptr)) g_presenter->WindowChanged(h);
    return true;
}

void StopX11Presenter()
{
    if (!g_presenter) return;
    winimpl::SetBeepSound(nullptr);
    SetEventSource(nullptr);
    SetPresenter(nullptr);
    delete g_presenter;
    g_presenter = nullptr;
}

bool WindowManagerFramesWindows() { return g_presenter != nullptr; }

bool BeginWindowManagerMove(HWND topLevel, POINT From)
{
    return g_presenter && g_presenter->MoveWithPointer(topLevel, From);
}

void RequireDisplay(const String& programName)
{
    String error;
    if (StartX11Presenter(&error)) return;
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
    std::exit(1);
}

HWND FindOtherWindow(const String& title) { return g_presenter ? g_presenter->FindOtherWindow(title) : nullptr; }

uint64_t DesktopWindowId(HWND top)
{
    if (g_presenter) return g_presenter->DesktopWindowId(top);
    return IsWindow(top) && !GetParent(top) ? reinterpret_cast<uintptr_t>(top) : 0;
}

HWND WindowFromDesktopId(uint64_t id)
{
    if (g_presenter) return g_presenter->WindowFromDesktopId(id);
    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
    return id && IsWindow(h) && !GetParent(h) ? h : nullptr;
}

std::optional<bool> OtherWindowIconic(HWND hwnd)
{
    return g_presenter ? g_presenter->OtherWindowIconic(hwnd) : std::nullopt;
}

std::optional<bool> ShowOtherWindow(HWND hwnd, int cmd)
{
    return g_presenter ? g_presenter->ShowOtherWindow(hwnd, cmd) : std::nullopt;
}

std::optional<bool> ActivateOtherWindow(HWND hwnd)
{
    return g_presenter ? g_presenter->ActivateOtherWindow(hwnd) : std::nullopt;
}

void ActivateOwnWindow(HWND top)
{
    if (g_presenter) g_presenter->ActivateOwnWindow(top);
}

void SetX11ProgramClass(const String& Name, const String& Class) { x11impl::ProgramClassNames() = {Name, Class}; }
