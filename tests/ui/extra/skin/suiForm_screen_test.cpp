// The skinned form frame on a desktop with a window manager: the manager
// keeps its own frame around the form, the skinned one shows within it as
// the headless picture has it, and a drag of the skinned title bar is the
// manager's move.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/WindowManager.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "ui/extra/skin/suiForm.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class SkinFormScreen : public SkinTest {
protected:
    void TearDown() override
    {
        delete form;
        ProcessPendingMessages();
        screen.Stop();
        SkinTest::TearDown();
    }
    bool Until(const std::function<bool()>& Done)
    {
        return testsupport::WaitUntil(Done, 20000, [] { ProcessPendingMessages(); });
    }
    x11test::ScreenSession screen;
    TForm* form = nullptr;
};

TEST_F(SkinFormScreen, TheManagerKeepsItsFrameAndMovesTheForm)
{
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    ASSERT_TRUE(WindowManagerFramesWindows());
    form = new TForm(Application);
    form->SetBounds(100, 100, 320, 240);
    form->SetCaption("剖面框");
    auto* frame = new TsuiForm(form);
    frame->SetUIStyle(BlueGlass);
    form->Show();
    ProcessPendingMessages();

    // The form keeps the caption the manager frames; the skinned border,
    // title bar and corners are drawn within the window.
    const HWND window = form->GetHandle();
    EXPECT_EQ(GetWindowLong(window, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    const std::string id = screen.WindowIdOf("剖面框");
    ASSERT_FALSE(id.empty());
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(Until([&] {
        XQueryTree(screen.Look(), std::stoul(id), &root, &parent, &children, &count);
        if (children) XFree(children);
        return parent != root;   // reparented into the manager's frame
    }));
    UpdateWindow(window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(window), 0);

    // A drag on the skinned title bar: the manager moves the window.
    RECT before;
    GetWindowRect(window, &before);
    TsuiTitleBar* bar = frame->GetTitleBar();
    const TPoint p = bar->ClientToScreen(Point(bar->GetWidth() / 2, bar->GetHeight() / 2));
    auto moveTo = [&](int dx, int dy) {
        screen.Run({"xdotool", "mousemove", "--sync", std::to_string(p.x + dx), std::to_string(p.y + dy)});
    };
    // Where the manager has the window now: the program learns it only
    // when the move ends.
    auto leftOnScreen = [&] {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(screen.Look(), std::stoul(id), DefaultRootWindow(screen.Look()), 0, 0, &x, &y,
                              &child);
        return x;
    };
    const int leftBefore = leftOnScreen();
    moveTo(0, 0);
    // The program is busy when the button goes down and the pointer moves
    // on before it comes to the press: the window must still keep the
    // offset the pointer had where it was pressed.
    screen.RunWhileBusy({"xdotool", "mousedown", "1"});
    screen.RunWhileBusy({"xdotool", "mousemove", "--sync", std::to_string(p.x + 20), std::to_string(p.y + 10)});
    // The manager takes the pointer some time after the program handed it
    // the move, and motion before that goes to the program: move until the
    // manager follows, then to the end of the drag.
    int dx = 40;
    const bool following = Until([&] {
        dx = dx == 40 ? 39 : 40;
        moveTo(dx, 25);
        return leftOnScreen() != leftBefore;
    });
    // xdotool's --sync waits long for a move to where the pointer is.
    if (dx != 40) moveTo(40, 25);
    screen.Button("mouseup");
    EXPECT_TRUE(following);
    RECT now{};
    EXPECT_TRUE(Until([&] {
        GetWindowRect(window, &now);
        return now.left == before.left + 40 && now.top == before.top + 25;
    })) << "from " << before.left << "," << before.top << " to " << now.left << "," << now.top
        << "; on the screen " << leftBefore << " to " << leftOnScreen();
}

}  // namespace
