#pragma once
// The program's windows on a private X server under a window manager, for
// the screen tests of the road: where the bar's links show on the screen and
// which window the manager has made active. Include it after the project's
// headers, as X11Screen.h.

#include <chrono>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/app/WindowsFixture.h"
#include "tests/cad/CadFixture.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarViewInfo.h"

// The X headers define names the rest would clash with, and two of their
// types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#include "cad/SectionCapture.h"
#undef Time
#undef Screen

namespace cadtest {

class ScreenWindowsFixture : public apptest::WindowsFixture {
protected:
    // The server with its window manager; the windows show on it only when
    // made after it started (WindowsFixture::SetUp then).
    void StartScreen(int Width, int Height)
    {
        testsupport::XServer::Options options;
        options.WindowManager = true;
        options.Width = Width;
        options.Height = Height;
        String error;
        ASSERT_TRUE(screen.Start(&error, options)) << error;
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        screen.Stop();
    }

    // Where a link of the bar's group shows on the screen.
    POINT LinkOnScreen(int Group, int Link) const
    {
        TdxNavBar* bar = frmMain->nbMain;
        const TRect r = bar->GetViewInfo()
                            ->GetGroupViewInfoByGroup(bar->GetGroups()->Items(Group))
                            ->Links(Link)
                            ->ImageRect;
        const TPoint p = bar->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return POINT{p.x, p.y};
    }

    // The server's window that has the keyboard's focus under the window manager.
    std::string ActiveWindow()
    {
        const std::string text = screen.Server().Run({"xdotool", "getactivewindow"});
        return text.substr(0, text.find('\n'));
    }

    // Waits until the window manager has framed and activated the window
    // captioned Caption (a pattern); its server id, empty when it never came.
    std::string ShownAndActive(const std::string& Caption, HWND Window)
    {
        const std::string id = screen.WindowIdOf(Caption);
        if (id.empty() || !screen.Placed(id, Window)) return std::string();
        if (!screen.Until([&] { return ActiveWindow() == id && GetActiveWindow() == Window; })) return std::string();
        return id;
    }
    // Whatever failed in a window's step, its loop ends.
    static auto EndsItsLoop(const TModalLoopInfo& Info)
    {
        return guard::on_exit([Window = Info.Window] {
            auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Window));
            if (form && form->ModalResult == mrNone) form->ModalResult = mrCancel;
        });
    }

    // The program linked to a lorvane-cad of the test's own over a socket
    // in the test's folder: call in SetUp after StartScreen, in place of
    // WindowsFixture::SetUp.
    void SetUpWithDrawingProgram()
    {
        socket = std::make_unique<testsupport::ScopedEnv>("LORVANE_CAD_SOCKET", dir.File("cad.sock").c_str());
        WindowsFixture::SetUp();
        InstallCadHostResolver();
    }
    void TearDownDrawingProgram()
    {
        SetRemoteWaitHook(nullptr);
        viewer.Stop();
        RemoveCadHostResolver();
    }

    // What the screen showed while a pick waited in the drawing program.
    struct PickSeen {
        bool Covered = false;                // its window came over the main window
        bool RepaintedWhileWaiting = false;  // the uncovered main window was painted again
        std::string ActiveDuringPick;        // the window that had the keyboard then
    };

    // The person clicks the bar's 选择剖面线 (group 1, link 1) and picks
    // the section line in lorvane-cad's window ViewerId: once that window
    // has come over Main it is moved to MovedX, and once the uncovered main
    // window shows its surface again the server's pointer clicks the line.
    // True when the program has the line's segments.
    bool PickSectionLine(const std::string& ViewerId, HWND Main, int MovedX, PickSeen& Seen)
    {
        enum class Step { Covered, Moved, Clicked };
        Step step = Step::Covered;
        auto lastClick = std::chrono::steady_clock::now();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        SetRemoteWaitHook([&] {
            PaintWaitingWindows();
            if (std::chrono::steady_clock::now() > deadline) {
                // Nothing came of it: Esc ends the pick, and the caller fails.
                screen.Server().Run({"xdotool", "key", "--window", ViewerId, "Escape"});
                return;
            }
            switch (step) {
            case Step::Covered:
                if (x11test::ClientPixelsDiffering(screen.Look(), Main) <= 0) return;
                Seen.Covered = true;
                Seen.ActiveDuringPick = ActiveWindow();
                screen.Server().Run({"xdotool", "windowmove", "--sync", ViewerId, std::to_string(MovedX), "40"});
                step = Step::Moved;
                return;
            case Step::Moved: {
                if (x11test::ClientPixelsDiffering(screen.Look(), Main) != 0) return;
                Seen.RepaintedWhileWaiting = true;
                POINT at;
                if (!SectionLineOnScreen(ViewerId, at)) return;
                screen.Server().Run({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)});
                screen.Server().Run({"xdotool", "click", "1"});
                lastClick = std::chrono::steady_clock::now();
                step = Step::Clicked;
                return;
            }
            case Step::Clicked:
                // A click that came before the drawing program was ready to
                // pick is clicked again.
                if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(2)) step = Step::Moved;
                return;
            }
        });
        const POINT link = LinkOnScreen(1, 1);
        screen.Server().Run({"xdotool", "mousemove", "--sync", std::to_string(link.x), std::to_string(link.y)});
        screen.Server().Run({"xdotool", "click", "1"});
        const bool picked = screen.Until([&] { return !frmMain->Capture->SectionSegments.empty(); }, 90000);
        SetRemoteWaitHook(nullptr);
        return picked;
    }

    // A point of the section line's western run as the drawing program's
    // window shows it: the line is the only red on its dark screen. The
    // western end lies well outside the outermost contour, so that the
    // pick cannot take a contour instead.
    bool SectionLineOnScreen(const std::string& ViewerId, POINT& At)
    {
        Display* look = screen.Look();
        int x = 0, y = 0;
        ::Window child = 0;
        XWindowAttributes wa;
        if (!XGetWindowAttributes(look, std::stoul(ViewerId), &wa)) return false;
        XTranslateCoordinates(look, std::stoul(ViewerId), DefaultRootWindow(look), 0, 0, &x, &y, &child);
        XImage* shot = XGetImage(look, DefaultRootWindow(look), x, y, static_cast<unsigned>(wa.width),
                                 static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
        if (!shot) return false;
        int west = -1, row = -1;
        for (int j = 0; j < wa.height; ++j)
            for (int i = 0; i < wa.width; ++i) {
                const unsigned long p = XGetPixel(shot, i, j);
                const bool red = ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
                if (red && (west < 0 || i < west)) {
                    west = i;
                    row = j;
                }
            }
        XDestroyImage(shot);
        if (west < 0) return false;
        // A little way in from the end, on the line itself.
        At = POINT{x + west + 8, y + row};
        return true;
    }

    x11test::ScreenSession screen;
    std::unique_ptr<testsupport::ScopedEnv> socket;
    cadtest::ViewerProcess viewer;
};

}  // namespace cadtest
