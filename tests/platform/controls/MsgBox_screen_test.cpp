// Message boxes on a real screen under a window manager: the manager draws
// the title in a title bar of its own, beside the window's icon and its
// buttons; a box with a short text is still wide enough for the whole title.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

// How wide the title's text shows in the title bar the window manager drew
// above h (the server's window Id): in the bar's middle rows, the columns
// that differ from their row's most common colour fall into runs (the icon,
// the letters with the spaces between them, the buttons); the widest run,
// gaps of a space's width bridged, is the text.
int TitleTextWidth(x11test::ScreenSession& Screen, HWND h, const std::string& Id)
{
    std::string extents = Screen.Server().Run({"xprop", "-id", Id, "_NET_FRAME_EXTENTS"}, [] { ProcessPendingMessages(); });
    std::replace(extents.begin(), extents.end(), ',', ' ');
    std::istringstream in(extents.substr(extents.find('=') + 1));
    int left = 0, right = 0, top = 0, bottom = 0;
    in >> left >> right >> top >> bottom;
    if (top < 8) return -1;
    RECT client;
    GetClientRect(h, &client);
    POINT o{0, 0};
    ClientToScreen(h, &o);
    const int width = client.right + left + right;
    XImage* shot = XGetImage(Screen.Look(), DefaultRootWindow(Screen.Look()), o.x - left, o.y - top,
                             static_cast<unsigned>(width), static_cast<unsigned>(top), AllPlanes, ZPixmap);
    if (!shot) return -1;
    std::vector<bool> ink(static_cast<size_t>(width), false);
    for (int y = top / 4; y < top * 3 / 4; ++y) {
        std::map<unsigned long, int> counts;
        for (int x = 0; x < width; ++x) ++counts[XGetPixel(shot, x, y) & 0xFFFFFF];
        const unsigned long back =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        for (int x = 0; x < width; ++x)
            if ((XGetPixel(shot, x, y) & 0xFFFFFF) != back) ink[static_cast<size_t>(x)] = true;
    }
    XDestroyImage(shot);
    int widest = 0, start = -1, lastInk = -100;
    for (int x = 0; x < width; ++x) {
        if (!ink[static_cast<size_t>(x)]) continue;
        if (x - lastInk > 6) start = x;
        lastInk = x;
        widest = std::max(widest, x - start + 1);
    }
    return widest;
}

TEST(MsgBoxOnScreen, TheTitleShowsWholeAboveAShortText)
{
    ResetWindowSystem();
    x11test::ScreenSession screen;
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    StartControls();
    const String title = "洛凡[Lorvane]  - 2011";
    // The same title above a text that makes the box wide, and above a short one.
    std::vector<int> widths;
    for (const String& text : {String(200, 'w') + " 宽", String("短")}) {
        SetModalHook([&](const TModalLoopInfo& info) {
            const std::string id = screen.WindowIdOf("^洛凡\\[Lorvane\\]  - 2011$");
            if (!id.empty() && screen.Placed(id, info.Window)) {
                screen.PixelsDifferingFromSurface(info.Window);
                widths.push_back(TitleTextWidth(screen, info.Window, id));
            }
            return IDOK;
        });
        MessageBox(nullptr, text, title, MB_OK | MB_ICONINFORMATION);
    }
    SetModalHook(nullptr);
    StopControls();
    screen.Stop();
    ResetWindowSystem();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[0], 60);
    // Cut short, the manager would put "..." in its middle: narrower.
    EXPECT_EQ(widths[1], widths[0]);
}

}  // namespace
