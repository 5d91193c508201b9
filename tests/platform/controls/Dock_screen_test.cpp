// Docking on a real screen under a window manager: a control floated out of
// its site lives in a top-level window of its own that the window manager
// frames and the user moves, and dragging the control with the mouse puts it
// back on its site, its floating window gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/win/MessageQueue.h"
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

// Where the server shows the top-left corner of the X window Id.
TPoint ServerPlace(Display* Look, const std::string& Id)
{
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(Look, std::stoul(Id), DefaultRootWindow(Look), 0, 0, &x, &y, &child);
    return Point(x, y);
}

// Whether the server shows a window with this title (a pattern for xdotool).
bool Shown(x11test::ScreenSession& S, const std::string& Title)
{
    try {
        return !S.Server().Run({"xdotool", "search", "--onlyvisible", "--name", Title}).empty();
    } catch (const std::runtime_error&) {
        return false;   // xdotool ends with status 1 when it finds none
    }
}

TEST(DockOnScreen, AFloatingHostIsAManagedWindowThatMovesAndDocksBack)
{
    ResetWindowSystem();
    x11test::ScreenSession screen;
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    StartControls();
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto stop = [&] {
        form.reset();
        StopControls();
        screen.Stop();
        ResetWindowSystem();
    };
    form->SetCaption("dock home");
    form->SetBounds(30, 30, 400, 260);
    auto* home = new TPanel(form.get());
    home->SetParent(form.get());
    home->SetBounds(10, 10, 180, 150);
    home->SetDockSite(true);
    home->SetUseDockManager(false);
    auto* client = new TPanel(form.get());
    client->SetCaption("floating tools");
    client->SetBounds(0, 0, 120, 80);
    client->DragKind = dkDock;
    client->SetDragMode(dmAutomatic);
    ASSERT_TRUE(client->ManualDock(home));
    form->Show();
    const std::string formId = screen.WindowIdOf("^dock home$");
    ASSERT_FALSE(formId.empty());
    ASSERT_TRUE(screen.Placed(formId, form->GetHandle()));

    // Floated: a window of its own with the control's caption, framed by the
    // window manager (which may place it where it likes).
    ASSERT_TRUE(client->ManualFloat(Bounds(480, 120, 120, 80)));
    auto* host = dynamic_cast<TCustomDockForm*>(client->GetHostDockSite());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(client->GetFloating());
    const std::string hostId = screen.WindowIdOf("^floating tools$");
    ASSERT_FALSE(hostId.empty());
    ASSERT_TRUE(screen.Placed(hostId, host->GetHandle()));
    EXPECT_NE(hostId, formId);

    // The user moves it through the window manager: the program knows the
    // new place, and the control inside went with it.
    screen.Run({"xdotool", "windowmove", "--sync", hostId, "330", "340"});
    ASSERT_TRUE(screen.Until([&] {
        const TPoint placed = ServerPlace(screen.Look(), hostId);
        return client->ClientToScreen(Point(0, 0)) == placed && placed.y > 300;
    })) << "shown at " << ServerPlace(screen.Look(), hostId).y;
    EXPECT_EQ(client->GetHostDockSite(), host);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(host->GetHandle()), 0);

    // Dragged with the mouse from its window onto its site, it docks there
    // again and its floating window goes from the screen.
    const TPoint from = client->ClientToScreen(Point(20, 20));
    const TPoint to = home->ClientToScreen(Point(60, 60));
    screen.MoveTo(POINT{from.x, from.y});
    screen.Button("mousedown");
    screen.MoveTo(POINT{from.x + 30, from.y - 20});
    screen.MoveTo(POINT{to.x, to.y});
    screen.Button("mouseup");
    ASSERT_TRUE(screen.Until([&] { return client->GetHostDockSite() == home; }));
    EXPECT_EQ(client->GetParent(), home);
    EXPECT_FALSE(client->GetFloating());
    EXPECT_TRUE(screen.Until([&] { return !Shown(screen, "^floating tools$"); }));
    EXPECT_EQ(screen.PixelsDifferingFromSurface(form->GetHandle()), 0);
    stop();
}

}  // namespace
