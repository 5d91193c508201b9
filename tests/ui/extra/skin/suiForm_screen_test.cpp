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
    screen.Run({"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)});
    screen.Run({"xdotool", "mousedown", "1"});
    screen.Run({"xdotool", "mousemove", "--sync", std::to_string(p.x + 40), std::to_string(p.y + 25)});
    screen.Run({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(Until([&] {
        RECT now;
        GetWindowRect(window, &now);
        return now.left == before.left + 40 && now.top == before.top + 25;
    }));
}

}  // namespace
