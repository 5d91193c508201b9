// The X11 presenter: every visible top-level window is a real X window
// showing that window's pixels, and X events come back as input.

// Our headers before Xlib's: Xlib defines macros (KeyPress, None ...) that
// would otherwise rewrite names in them.
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>

namespace {

// Virtual keys of the X key symbols that are not letters or digits.
int VirtualKeyOf(KeySym sym)
{
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym);
    if (sym >= XK_F1 && sym <= XK_F12) return VK_F1 + static_cast<int>(sym - XK_F1);
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(sym - XK_KP_0);
    static const std::map<KeySym, int> table = {
        {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN},  {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},      {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
        {XK_End, VK_END},          {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},
        {XK_Up, VK_UP},            {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},
        {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},    {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},       {XK_Caps_Lock, VK_CAPITAL},
        {XK_Menu, VK_APPS},        {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
        {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
        {XK_semicolon, VK_OEM_1},  {XK_equal, VK_OEM_PLUS},   {XK_comma, VK_OEM_COMMA},
        {XK_minus, VK_OEM_MINUS},  {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
        {XK_grave, VK_OEM_3},      {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},
        {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
    };
    auto it = table.find(sym);
    return it == table.end() ? 0 : it->second;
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

class TX11Presenter final : public TPresenter, public TEventSource {
public:
    explicit TX11Presenter(Display* display) : dpy_(display)
    {
        screen_ = DefaultScreen(dpy_);
        wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
        motifHints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
        if (pipe(wake_) == 0) {
            fcntl(wake_[0], F_SETFL, O_NONBLOCK);
            fcntl(wake_[1], F_SETFL, O_NONBLOCK);
        }
        int w = DisplayWidth(dpy_, screen_), h = DisplayHeight(dpy_, screen_);
        SetMonitors({TMonitorSpec{RECT{0, 0, w, h}, RECT{0, 0, w, h}}});
    }

    ~TX11Presenter() override
    {
        for (auto& [hwnd, win] : windows_) XDestroyWindow(dpy_, win);
        for (auto& [id, c] : cursors_) XFreeCursor(dpy_, c);
        XCloseDisplay(dpy_);
        close(wake_[0]);
        close(wake_[1]);
    }

    // ---- TPresenter ----
    void WindowChanged(HWND top) override
    {
        auto it = windows_.find(top);
        if (!IsWindow(top) || !IsWindowVisible(top)) {
            if (it != windows_.end()) {
                back_.erase(it->second);
                XDestroyWindow(dpy_, it->second);
                windows_.erase(it);
                XFlush(dpy_);
            }
            return;
        }
        RECT r;
        GetWindowRect(top, &r);
        int w = std::max(1, static_cast<int>(r.Width())), h = std::max(1, static_cast<int>(r.Height()));
        if (it == windows_.end()) {
            ::Window win = Create(top, r, w, h);
            it = windows_.emplace(top, win).first;
            back_[win] = top;
            XMapRaised(dpy_, win);
        } else {
            XMoveResizeWindow(dpy_, it->second, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
        }
        Restack();
        Push(top);
    }

    void PixelsChanged(HWND top, const RECT& area) override { Push(top, &area); }

    void CursorChanged(HCURSOR cursor) override
    {
        int id = GetCursorId(cursor);
        auto it = cursors_.find(id);
        if (it == cursors_.end()) it = cursors_.emplace(id, XCreateFontCursor(dpy_, XCursorShape(id))).first;
        for (auto& [hwnd, win] : windows_) XDefineCursor(dpy_, win, it->second);
        XFlush(dpy_);
    }

    // ---- TEventSource ----
    void Pump(int timeoutMs) override
    {
        XFlush(dpy_);
        if (!XPending(dpy_) && timeoutMs != 0) {
            pollfd fds[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            poll(fds, 2, timeoutMs);
            char buf[64];
            while (read(wake_[0], buf, sizeof buf) > 0) {
            }
        }
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            Handle(e);
        }
    }

    void Wake() override
    {
        char c = 1;
        (void)!write(wake_[1], &c, 1);
    }

private:
    ::Window Create(HWND top, const RECT& r, int w, int h)
    {
        LONG style = GetWindowLong(top, GWL_STYLE);
        bool managed = (static_cast<DWORD>(style) & WS_CAPTION) == WS_CAPTION;
        XSetWindowAttributes a{};
        a.override_redirect = managed ? False : True;   // pop-ups place themselves
        a.background_pixmap = None;
        a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                       KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
        ::Window win = XCreateWindow(dpy_, RootWindow(dpy_, screen_), r.left, r.top, static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixmap | CWEventMask, &a);
        if (managed) {
            // The window draws its own frame and caption.
            long hints[5] = {2, 0, 0, 0, 0};
            XChangeProperty(dpy_, win, motifHints_, motifHints_, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(hints), 5);
            XSetWMProtocols(dpy_, win, &wmDelete_, 1);
            String title = GetWindowText(top);
            Xutf8SetWMProperties(dpy_, win, title.c_str(), title.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
            XSizeHints sh{};
            sh.flags = USPosition | USSize;
            sh.x = r.left;
            sh.y = r.top;
            sh.width = w;
            sh.height = h;
            XSetWMNormalHints(dpy_, win, &sh);
        }
        return win;
    }

    // Stacks the X windows as the desktop's z-order has them.
    void Restack()
    {
        std::vector<::Window> order;
        for (HWND h : GetChildWindows(nullptr)) {
            auto it = windows_.find(h);
            if (it != windows_.end()) order.push_back(it->second);
        }
        if (order.size() > 1) XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
    }

    // Copies the window's pixels (all, or the given area) to its X window.
    void Push(HWND top, const RECT* area = nullptr)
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
        RECT r{0, 0, w, h};
        if (area) r = RECT{std::max(0, static_cast<int>(area->left)), std::max(0, static_cast<int>(area->top)),
                           std::min(w, static_cast<int>(area->right)), std::min(h, static_cast<int>(area->bottom))};
        if (r.right > r.left && r.bottom > r.top)
            XPutImage(dpy_, it->second, DefaultGC(dpy_, screen_), img, r.left, r.top, r.left, r.top,
                      static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
        img->data = nullptr;   // the pixels stay cairo's
        XDestroyImage(img);
        // Done when this returns, so that what the screen shows is what the surface holds.
        XSync(dpy_, False);
    }

    void Handle(XEvent& e)
    {
        auto found = back_.find(e.xany.window);
        HWND top = found == back_.end() ? nullptr : found->second;
        switch (e.type) {
        case Expose:
            if (top && e.xexpose.count == 0) Push(top);
            break;
        case MotionNotify:
            Input::MouseMove(POINT{e.xmotion.x_root, e.xmotion.y_root});
            break;
        case ButtonPress:
        case ButtonRelease: {
            POINT p{e.xbutton.x_root, e.xbutton.y_root};
            unsigned b = e.xbutton.button;
            if (b == 4 || b == 5) {
                if (e.type == ButtonPress) Input::Wheel(b == 4 ? WHEEL_DELTA : -WHEEL_DELTA, p);
                break;
            }
            TInputButton mb = b == 1 ? TInputButton::Left : b == 3 ? TInputButton::Right : TInputButton::Middle;
            if (e.type == ButtonPress) Input::MouseDown(mb, p);
            else Input::MouseUp(mb, p);
            break;
        }
        case KeyPress:
        case KeyRelease: {
            char text[32];
            KeySym sym = 0;
            int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
            int vk = VirtualKeyOf(sym);
            if (vk) {
                if (e.type == KeyPress) Input::KeyDown(vk);
                else Input::KeyUp(vk);
            } else if (e.type == KeyPress && n > 0) {
                Input::Type(String(text, static_cast<size_t>(n)));
            } else if (e.type == KeyPress) {
                // Symbols beyond Latin-1 carry their code point.
                if (sym >= 0x1000100 && sym <= 0x110FFFF) Input::Char(static_cast<char32_t>(sym - 0x1000000));
            }
            break;
        }
        case ConfigureNotify:
            if (top && e.xconfigure.send_event) {
                RECT r;
                GetWindowRect(top, &r);
                if (r.left != e.xconfigure.x || r.top != e.xconfigure.y)
                    SetWindowPos(top, nullptr, e.xconfigure.x, e.xconfigure.y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case FocusIn:
            if (top && GetActiveWindow() != top) SetActiveWindow(top);
            break;
        case ClientMessage:
            if (top && e.xclient.message_type == wmProtocols_ &&
                static_cast<Atom>(e.xclient.data.l[0]) == wmDelete_)
                PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        default:
            break;
        }
    }

    Display* dpy_;
    int screen_ = 0;
    Atom wmProtocols_ = 0, wmDelete_ = 0, motifHints_ = 0;
    int wake_[2] = {-1, -1};
    std::map<HWND, ::Window> windows_;
    std::map<::Window, HWND> back_;
    std::map<int, Cursor> cursors_;
};

TX11Presenter* g_presenter = nullptr;

}  // namespace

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
    // Windows that exist already appear now.
    for (HWND h : GetChildWindows(nullptr)) g_presenter->WindowChanged(h);
    return true;
}

void StopX11Presenter()
{
    if (!g_presenter) return;
    SetEventSource(nullptr);
    SetPresenter(nullptr);
    delete g_presenter;
    g_presenter = nullptr;
}

void RequireDisplay(const String& programName)
{
    String error;
    if (StartX11Presenter(&error)) return;
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
    std::exit(1);
}
