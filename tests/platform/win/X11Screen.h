#pragma once
// The program's windows on a private X server, and what the server shows of
// a window's client area against the window's headless surface. Include it
// after the project's headers: the X headers define names that would clash
// with theirs.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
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
        try {
            testsupport::XServer::Options options;
            options.WindowManager = WindowManager;
            server_ = std::make_unique<testsupport::XServer>(options);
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
    std::unique_ptr<testsupport::XServer> server_;
    std::unique_ptr<testsupport::ScopedEnv> display_;
    Display* look_ = nullptr;
    bool presenting_ = false;
};

}  // namespace x11test
