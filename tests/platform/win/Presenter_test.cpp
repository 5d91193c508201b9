// Presenters: the program's clear failure without a display, and the X11
// presenter showing exactly the pixels of the headless surfaces (under Xvfb).

#include "tests/platform/win/WinTestFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/XServer.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::XServer;
using Presenters = WinTest;

TEST_F(Presenters, WithoutADisplayTheProgramSaysSoAndFails)
{
    // A null value stands for DISPLAY not being set, as the expected message says. The later case
    // sets a name that cannot be opened, so the two failures must be told apart by their text.
    ScopedEnv env("DISPLAY", nullptr);
    String error;
    EXPECT_FALSE(StartX11Presenter(&error));
    EXPECT_EQ(error, "cannot show windows: no display (DISPLAY is not set)");
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // pattern is matched against stderr, hence the escaped parentheses.
    EXPECT_EXIT(RequireDisplay("lorvane"), testing::ExitedWithCode(1),
                "^lorvane: cannot show windows: no display \\(DISPLAY is not set\\)\n$");
    ScopedEnv bad("DISPLAY", ":987");
    EXPECT_FALSE(StartX11Presenter(&error));
    EXPECT_EQ(error, "cannot show windows: cannot open display \":987\"");
}

TEST_F(Presenters, TheX11ScreenShowsWhatTheHeadlessSurfaceHolds)
{
    XServer server;
    ScopedEnv env("DISPLAY", server.Name().c_str());
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;

    // Each band has its own colour, for example (60, 195, 77) for i = 2, so a vertical shift or
    // swapped colour channels would change pixels. The diagonal does the same for horizontal
    // shifts.
    rec.handlers[WM_PAINT] = [](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT c;
        GetClientRect(h, &c);
        for (int i = 0; i < 8; ++i) {
            RECT band{c.left, c.top + i * 10, c.right, c.top + i * 10 + 10};
            HBRUSH b = CreateSolidBrush(RGB(static_cast<BYTE>(i * 30), static_cast<BYTE>(255 - i * 30), 77));
            FillRect(dc, &band, b);
            DeleteObject(b);
        }
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, c.right, c.bottom);
        EndPaint(h, &ps);
        return 0;
    };
    // These edges make a window of 160 by 100 at (40, 30), the same area that XGetImage reads
    // below. Change both together.
    HWND h = TopLevel(RECT{40, 30, 200, 130}, WS_POPUP | WS_BORDER | WS_VISIBLE);

    // A second connection reads the root window, so the comparison uses what the server displays.
    Display* d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr);
    // The X server shows the window when it gets round to it: on a busy
    // machine that can take a while, so look again until the pictures agree
    // or a generous limit has passed.
    auto countDiffering = [&]() {
        // Minus one means there is no picture to compare yet. It differs from 0, so the loop tries
        // again.
        cairo_surface_t* s = GetWindowSurface(h);
        if (!s) return -1;
        XImage* shot = XGetImage(d, DefaultRootWindow(d), 40, 30, 160, 100, AllPlanes, ZPixmap);
        if (!shot) return -1;
        // Cairo may hold back drawing, so it must be flushed before the pixel memory is read
        // directly.
        cairo_surface_flush(s);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) {
                // The stride counts bytes, so the row offset is added before the cast to 32-bit
                // pixels. The mask leaves the top byte, which carries no colour, out of the
                // comparison.
                uint32_t want = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                                  y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
                uint32_t got = static_cast<uint32_t>(XGetPixel(shot, x, y)) & 0xFFFFFF;
                if (want != got) ++differing;
            }
        XDestroyImage(shot);
        return differing;
    };
    int differing = -1;
    // 500 attempts with a 20 ms pause allow at least ten seconds. Messages are pumped in each
    // attempt because painting happens in this same thread.
    for (int attempt = 0; attempt < 500 && differing != 0; ++attempt) {
        ProcessPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        differing = countDiffering();
    }
    EXPECT_EQ(differing, 0);
    XCloseDisplay(d);
    StopX11Presenter();
}

}  // namespace
