// Presenters: the program's clear failure without a display, and the X11
// presenter showing exactly the pixels of the headless surfaces (under Xvfb).

#include "tests/platform/win/WinTestFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"

extern char** environ;

namespace {

// Sets an environment variable for the scope of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

using Presenters = WinTest;

TEST_F(Presenters, WithoutADisplayTheProgramSaysSoAndFails)
{
    ScopedEnv env("DISPLAY", nullptr);
    String error;
    EXPECT_FALSE(StartX11Presenter(&error));
    EXPECT_EQ(error, "cannot show windows: no display (DISPLAY is not set)");
    EXPECT_EXIT(RequireDisplay("lorvane"), testing::ExitedWithCode(1),
                "^lorvane: cannot show windows: no display \\(DISPLAY is not set\\)\n$");
    ScopedEnv bad("DISPLAY", ":987");
    EXPECT_FALSE(StartX11Presenter(&error));
    EXPECT_EQ(error, "cannot show windows: cannot open display \":987\"");
}

// A private X server for one test. The server picks a free display number
// itself (-displayfd), so that parallel tests and other servers never meet,
// and does not reset when its first client (the probe below) leaves.
class Xvfb {
public:
    Xvfb()
    {
        std::string bin = "/usr/bin/Xvfb";
        int fds[2];
        if (access(bin.c_str(), X_OK) != 0 || pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {bin, "-displayfd", fd, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (posix_spawn(&pid_, bin.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        if (Display* d = XOpenDisplay(name_.c_str())) {
            XCloseDisplay(d);
            ready_ = true;
        }
    }
    ~Xvfb()
    {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool Ready() const { return ready_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = 0;
    bool ready_ = false;
};

TEST_F(Presenters, TheX11ScreenShowsWhatTheHeadlessSurfaceHolds)
{
    Xvfb server;
    if (!server.Ready()) GTEST_SKIP() << "Xvfb is not available";
    ScopedEnv env("DISPLAY", server.Name().c_str());
    String error;
    ASSERT_TRUE(StartX11Presenter(&error)) << error;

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
    HWND h = TopLevel(RECT{40, 30, 200, 130}, WS_POPUP | WS_BORDER | WS_VISIBLE);

    Display* d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr);
    // The X server shows the window when it gets round to it: on a busy
    // machine that can take a while, so look again until the pictures agree
    // or a generous limit has passed.
    auto countDiffering = [&]() {
        cairo_surface_t* s = GetWindowSurface(h);
        if (!s) return -1;
        XImage* shot = XGetImage(d, DefaultRootWindow(d), 40, 30, 160, 100, AllPlanes, ZPixmap);
        if (!shot) return -1;
        cairo_surface_flush(s);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) {
                uint32_t want = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                                  y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
                uint32_t got = static_cast<uint32_t>(XGetPixel(shot, x, y)) & 0xFFFFFF;
                if (want != got) ++differing;
            }
        XDestroyImage(shot);
        return differing;
    };
    int differing = -1;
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
