// Modal windows on a real screen under a window manager that follows late:
// when nested dialogs close faster than the manager takes their going in,
// the keyboard still comes back to the window they answered, on the
// desktop as in the program, and not to another program's window or to
// none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/win/Input.h"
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

class ModalOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        String error;
        ASSERT_TRUE(screen.Start(&error, true)) << error;
        StartControls();
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        if (other) XDestroyWindow(screen.Look(), other);
        main.reset();
        StopControls();
        screen.Stop();
        ResetWindowSystem();
    }
    // The server's window that has the keyboard under the window manager.
    std::string ActiveWindow()
    {
        try {
            const std::string text = screen.Server().Run({"xdotool", "getactivewindow"});
            return text.substr(0, text.find('\n'));
        } catch (const std::runtime_error&) {
            return "none";
        }
    }
    std::unique_ptr<TForm> main;
    ::Window other = 0;
    x11test::ScreenSession screen;
};

TEST_F(ModalOnScreen, TheKeyboardComesBackToTheAnsweredWindowWhenTheManagerFollowsLate)
{
    // Another program's window beside ours, the one the manager would
    // otherwise be free to focus.
    Display* look = screen.Look();
    other = XCreateSimpleWindow(look, DefaultRootWindow(look), 440, 40, 300, 300, 0, 0, 0xFFFFFF);
    XStoreName(look, other, "another program");
    XMapWindow(look, other);
    XFlush(look);
    ASSERT_FALSE(screen.WindowIdOf("^another program$").empty());

    main = std::make_unique<TForm>(nullptr);
    main->SetCaption("the main window");
    main->SetBounds(20, 40, 400, 300);
    main->Show();
    const std::string mainId = screen.WindowIdOf("^the main window$");
    ASSERT_FALSE(mainId.empty());
    ASSERT_TRUE(screen.Placed(mainId, main->GetHandle()));
    screen.Run({"xdotool", "windowactivate", "--sync", mainId});
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId && GetActiveWindow() == main->GetHandle(); }));

    // A dialog, and over it a second one; once both show with the keyboard,
    // the manager is held, the inner one is answered and the outer one with
    // it, as a choice made in the inner one does.
    TForm outer(nullptr), inner(nullptr);
    outer.SetCaption("outer dialog");
    outer.SetBounds(60, 80, 300, 200);
    inner.SetCaption("inner dialog");
    inner.SetBounds(100, 120, 200, 120);
    bool answered = false;
    SetModalHook([&](const TModalLoopInfo& info) {
        const std::string id = screen.WindowIdOf("^" + info.Caption + "$");
        EXPECT_TRUE(screen.Until([&] { return !id.empty() && ActiveWindow() == id; })) << info.Caption;
        if (info.Window == outer.GetHandle()) {
            EXPECT_EQ(inner.ShowModal(), mrOk);
            outer.ModalResult = mrOk;
        } else {
            screen.Server().HoldWindowManager(true);
            answered = true;
            inner.ModalResult = mrOk;
        }
        return 0;
    });
    EXPECT_EQ(outer.ShowModal(), mrOk);
    SetModalHook(nullptr);
    ASSERT_TRUE(answered);
    EXPECT_EQ(GetActiveWindow(), main->GetHandle());
    screen.Server().HoldWindowManager(false);

    // The keys typed next go to the window the program takes for active.
    EXPECT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }, 10000))
        << "the keyboard is with " << ActiveWindow() << ", not the main window " << mainId;
}

}  // namespace
