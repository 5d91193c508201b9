#pragma once
// The program's windows on a private X server, and what the server shows of
// a window's client area against the window's headless surface; the
// server's own pointer and keyboard, as a person uses them, for the screen
// tests of every folder. Include it after the project's headers: the X
// headers define names that would clash with theirs.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

namespace x11test {

// How many pixels of h's client area differ between the screen look shows
// and the headless picture; -1 while the screen cannot be read.
inline int ClientPixelsDiffering(Display* look, HWND h)
{
    cairo_surface_t* s = GetWindowSurface(h);
    if (!s) return -1;
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    XImage* shot = XGetImage(look, DefaultRootWindow(look), o.x, o.y, static_cast<unsigned>(cr.Width()),
                             static_cast<unsigned>(cr.Height()), AllPlanes, ZPixmap);
    if (!shot) return -1;
    cairo_surface_flush(s);
    int differing = 0;
    for (int y = 0; y < cr.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            (o.y - wr.top + y) * cairo_image_surface_get_stride(s));
        for (int x = 0; x < cr.Width(); ++x)
            if ((row[o.x - wr.left + x] & 0xFFFFFF) != (XGetPixel(shot, x, y) & 0xFFFFFF)) ++differing;
    }
    XDestroyImage(shot);
    return differing;
}

// A private X server showing the program's windows through the X11
// presenter, and a connection of the test's own that reads back what the
// server shows. Windows made after Start show there; the presenter lets go
// of the server before the server ends. Destroy the windows first.
class ScreenSession {
public:
    ScreenSession() = default;
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;
    ~ScreenSession() { Stop(); }

    // Answers false with the reason when the server, the presenter or the
    // connection does not start. A window manager frames the windows when asked.
    bool Start(String* Error, bool WindowManager = false)
    {
        testsupport::XServer::Options options;
        options.WindowManager = WindowManager;
        return Start(Error, options);
    }
    bool Start(String* Error, const testsupport::XServer::Options& Options)
    {
        try {
            server_ = std::make_unique<testsupport::XServer>(Options);
        } catch (const std::runtime_error& E) {
            *Error = E.what();
            return false;
        }
        display_ = std::make_unique<testsupport::ScopedEnv>("DISPLAY", server_->Name().c_str());
        if (!StartX11Presenter(Error)) return false;
        presenting_ = true;
        look_ = XOpenDisplay(server_->Name().c_str());
        if (!look_) *Error = "no connection to " + server_->Name();
        return look_ != nullptr;
    }
    void Stop()
    {
        if (look_) XCloseDisplay(look_);
        look_ = nullptr;
        if (presenting_) StopX11Presenter();
        presenting_ = false;
        display_.reset();
        server_.reset();
    }
    testsupport::XServer& Server() { return *server_; }
    Display* Look() const { return look_; }

    // The server's id of the shown top-level window with this caption; empty
    // when none shows within the wait.
    std::string WindowIdOf(const std::string& Caption)
    {
        std::string Id;
        testsupport::WaitUntil([&] {
            try {
                Id = server_->Run({"xdotool", "search", "--name", Caption});
            } catch (const std::runtime_error&) {
                Id.clear();
            }
            ProcessPendingMessages();
            return !Id.empty();
        });
        return Id.substr(0, Id.find('\n'));
    }
    // Runs a helper program against the server while the program answers
    // its messages.
    void Run(const std::vector<std::string>& Argv)
    {
        server_->Run(Argv, [] { ProcessPendingMessages(); });
    }
    // Runs a helper program while the program answers none of its
    // messages, as a busy program would: what the helper does waits.
    void RunWhileBusy(const std::vector<std::string>& Argv) { server_->Run(Argv); }
    // Waits until Done answers true (20 s at most), the program answering
    // its messages meanwhile; answers Done's last word.
    static bool Until(const std::function<bool()>& Done, int LimitMs = 20000)
    {
        return testsupport::WaitUntil(Done, LimitMs, [] { ProcessPendingMessages(); });
    }
    // Whether the window manager has framed the server's window Id and
    // placed it, and the program knows where h's client area lies on the
    // screen; waits for it. Clicks at points the program computes land
    // where it means them only from then on. The X window holds the client
    // area at its bottom, below the menu bar the program draws itself.
    bool Placed(const std::string& Id, HWND h)
    {
        const unsigned long w = std::stoul(Id);
        return Until([&] {
            int X = 0, Y = 0;
            ::Window Child = 0;
            XWindowAttributes Wa;
            if (!XGetWindowAttributes(look_, w, &Wa)) return false;
            XTranslateCoordinates(look_, w, DefaultRootWindow(look_), 0, 0, &X, &Y, &Child);
            RECT Client;
            GetClientRect(h, &Client);
            POINT Origin{0, 0};
            ClientToScreen(h, &Origin);
            return testsupport::ManagedByWindowManager(look_, w) && Origin.x == X && Client.Width() == Wa.width &&
                   Origin.y + Client.Height() == Y + Wa.height;
        });
    }
    // The server's own pointer: moved to a point of the screen (once it is
    // there), a button pressed ("mousedown"), released ("mouseup") or
    // clicked ("click"). The program then reads what came of it.
    void MoveTo(POINT At)
    {
        Run({"xdotool", "mousemove", "--sync", std::to_string(At.x), std::to_string(At.y)});
        Settle();
    }
    void Button(const char* Action, int Number = 1)
    {
        Run({"xdotool", Action, std::to_string(Number)});
        Settle();
    }
    void ClickAt(POINT At, int Number = 1)
    {
        MoveTo(At);
        Button("click", Number);
    }
    // Keys by their X names ("Return", "alt+f", "U94BB"), to the window that
    // has the keyboard's focus.
    void Keys(std::vector<std::string> Names)
    {
        Names.insert(Names.begin(), {"xdotool", "key", "--delay", "0"});
        Run(Names);
        Settle();
    }
    // What the server shows at a point of its screen; CLR_INVALID when it cannot be read.
    COLORREF ScreenPixel(int X, int Y) const
    {
        XImage* Shot = XGetImage(look_, DefaultRootWindow(look_), X, Y, 1, 1, AllPlanes, ZPixmap);
        if (!Shot) return CLR_INVALID;
        const unsigned long P = XGetPixel(Shot, 0, 0);
        XDestroyImage(Shot);
        return RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF);
    }
    // The pixels of h's client area that still differ from its headless
    // surface once the server has had its time to show them: 0 when the
    // screen shows what the surface holds.
    int PixelsDifferingFromSurface(HWND h)
    {
        testsupport::WaitUntil([&] { return ClientPixelsDiffering(look_, h) == 0; }, 20000,
                               [] { ProcessPendingMessages(); });
        return ClientPixelsDiffering(look_, h);
    }

private:
    // What the server sent is read and handled before the next step.
    static void Settle()
    {
        for (int I = 0; I < 3; ++I) ProcessPendingMessages();
    }
    std::unique_ptr<testsupport::XServer> server_;
    std::unique_ptr<testsupport::ScopedEnv> display_;
    Display* look_ = nullptr;
    bool presenting_ = false;
};

}  // namespace x11test
