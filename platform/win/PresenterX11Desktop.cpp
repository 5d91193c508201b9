// Other programs' top-level windows on the same desktop: found by their
// UTF-8 title, restored when minimised, and brought to the front through the
// window manager when one runs (otherwise raised and given the keyboard).

#include "platform/win/PresenterX11Internal.h"

#include <X11/Xatom.h>

#include <cstdint>

namespace x11impl {

namespace {

// Handles of other programs' windows lie far above the program's own.
constexpr uintptr_t kOtherTag = uintptr_t(1) << 48;

HWND HandleOf(::Window w) { return reinterpret_cast<HWND>(kOtherTag | static_cast<uintptr_t>(w)); }

::Window XWindowOf(HWND h)
{
    auto v = reinterpret_cast<uintptr_t>(h);
    return (v & kOtherTag) ? static_cast<::Window>(v & ~kOtherTag) : 0;
}

// A property's items (bytes for format 8, longs otherwise); empty when absent.
std::vector<unsigned long> Longs(Display* d, ::Window w, Atom prop, Atom type)
{
    std::vector<unsigned long> out;
    Atom got = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, prop, 0, 4096, False, type, &got, &format, &n, &after, &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
    if (data) XFree(data);
    return out;
}

}  // namespace

HWND TX11Presenter::FindOtherWindow(const String& title)
{
    ::Window root = RootWindow(dpy_, screen_);
    // The window manager's list of client windows; without one, the root's children.
    std::vector<unsigned long> clients = Longs(dpy_, root, AtomOf("_NET_CLIENT_LIST"), XA_WINDOW);
    if (clients.empty()) {
        ::Window parent = 0, rootBack = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(dpy_, root, &rootBack, &parent, &children, &n)) {
            clients.assign(children, children + n);
            if (children) XFree(children);
        }
    }
    Atom utf8 = AtomOf("UTF8_STRING"), netName = AtomOf("_NET_WM_NAME");
    for (unsigned long c : clients) {
        ::Window w = static_cast<::Window>(c);
        if (back_.count(w)) continue;   // the program's own windows are found as its own
        String name;
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) ==
                Success &&
            data && type == utf8 && format == 8)
            name.assign(reinterpret_cast<const char*>(data), n);
        if (data) XFree(data);
        if (type != utf8) {
            XTextProperty tp{};
            if (XGetWMName(dpy_, w, &tp) && tp.value) {
                char** list = nullptr;
                int count = 0;
                if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &count) >= Success && count > 0) name = list[0];
                if (list) XFreeStringList(list);
                XFree(tp.value);
            }
        }
        if (name == title) return HandleOf(w);
    }
    return nullptr;
}

uint64_t TX11Presenter::DesktopWindowId(HWND top)
{
    auto it = windows_.find(top);
    return it == windows_.end() ? 0 : static_cast<uint64_t>(it->second.Win);
}

HWND TX11Presenter::WindowFromDesktopId(uint64_t id)
{
    const auto w = static_cast<::Window>(id);
    if (!id || static_cast<uint64_t>(w) != id) return nullptr;
    if (auto own = back_.find(w); own != back_.end()) return own->second;
    // Another program's window, as long as it is there.
    XWindowAttributes wa;
    return XGetWindowAttributes(dpy_, w, &wa) ? HandleOf(w) : nullptr;
}

std::optional<bool> TX11Presenter::OtherWindowIconic(HWND hwnd)
{
    ::Window w = XWindowOf(hwnd);
    if (!w) return std::nullopt;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy_, w, &wa)) return false;
    Atom wmState = AtomOf("WM_STATE");
    std::vector<unsigned long> state = Longs(dpy_, w, wmState, wmState);
    if (!state.empty()) return state[0] == IconicState;
    for (unsigned long s : Longs(dpy_, w, AtomOf("_NET_WM_STATE"), XA_ATOM))
        if (s == AtomOf("_NET_WM_STATE_HIDDEN")) return true;
    return false;
}

std::optional<bool> TX11Presenter::ShowOtherWindow(HWND hwnd, int cmd)
{
    ::Window w = XWindowOf(hwnd);
    if (!w) return std::nullopt;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy_, w, &wa)) return false;   // gone meanwhile
    bool wasVisible = wa.map_state == IsViewable;
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        XIconifyWindow(dpy_, w, screen_);
    } else if (cmd != SW_HIDE) {
        // Mapping an iconified window asks the window manager to restore it.
        XMapRaised(dpy_, w);
    }
    XFlush(dpy_);
    return wasVisible;
}

// The window manager moves a framed window as a drag of its title would
// (_NET_WM_MOVERESIZE); the press that started it gives up its grab first,
// or the manager could not take the pointer. The move starts where the
// button went down, not where the pointer is by now: a busy program comes
// to the press late, and the window would lag the pointer by what it moved
// meanwhile.
bool TX11Presenter::MoveWithPointer(HWND top, POINT from)
{
    auto it = windows_.find(top);
    if (it == windows_.end() || !it->second.Managed) return false;
    const ::Window root = RootWindow(dpy_, screen_);
    if (Longs(dpy_, root, AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW).empty()) return false;
    const int rootX = from.x, rootY = from.y;
    XUngrabPointer(dpy_, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = it->second.Win;
    e.xclient.message_type = AtomOf("_NET_WM_MOVERESIZE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = rootX;
    e.xclient.data.l[1] = rootY;
    e.xclient.data.l[2] = 8;   // _NET_WM_MOVERESIZE_MOVE
    e.xclient.data.l[3] = Button1;
    e.xclient.data.l[4] = 1;   // a normal program's request
    XSendEvent(dpy_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy_);
    return true;
}

std::optional<bool> TX11Presenter::ActivateOtherWindow(HWND hwnd)
{
    ::Window w = XWindowOf(hwnd);
    if (!w) return std::nullopt;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy_, w, &wa)) return false;
    AskForFront(w, wa.map_state == IsViewable);
    return true;
}

// The program's own window comes forward on the desktop too: when the
// person last worked in another program's window (a pick in the drawing
// program), the desktop would otherwise keep that one in front and the
// keys typed next would go there.
void TX11Presenter::ActivateOwnWindow(HWND top)
{
    auto it = windows_.find(top);
    if (it == windows_.end()) return;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    if (focus == it->second.Win) return;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy_, it->second.Win, &wa)) return;
    AskForFront(it->second.Win, wa.map_state == IsViewable);
}

void TX11Presenter::AskForFront(::Window w, bool viewable)
{
    ::Window root = RootWindow(dpy_, screen_);
    if (!Longs(dpy_, root, AtomOf("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW).empty()) {
        // The window manager decides about the front; the request comes from
        // the user's own command, so it names the user as its source.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = AtomOf("_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;
        e.xclient.data.l[1] = static_cast<long>(lastEventTime_);
        XSendEvent(dpy_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XRaiseWindow(dpy_, w);
        if (viewable) XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    }
    XFlush(dpy_);
}

}  // namespace x11impl
