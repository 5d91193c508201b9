#pragma once
// The program's windows on a private X server under a window manager, for
// the screen tests of the road: where the bar's links show on the screen and
// which window the manager has made active. Include it after the project's
// headers, as X11Screen.h.

#include <string>

#include "tests/app/WindowsFixture.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarCollns.h"
#include "ui/navbar/dxNavBarViewInfo.h"

// The X headers define names the rest would clash with, and two of their
// types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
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

    x11test::ScreenSession screen;
};

}  // namespace cadtest
