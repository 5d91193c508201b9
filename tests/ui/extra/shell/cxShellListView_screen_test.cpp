// The shell list view on a real screen under a window manager: the server
// shows exactly the headless picture, icons included, and a double click
// made on the X server reaches the list.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/XServer.h"
#include "tests/ui/extra/shell/ShellFixture.h"
#include "ui/extra/shell/cxShellListView.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class ShellScreenTest : public ShellTestBase {
protected:
    void TearDown() override
    {
        delete form;
        ProcessPendingMessages();
        screen.Stop();
        ShellTestBase::TearDown();
    }
    bool Until(const std::function<bool()>& Done)
    {
        return testsupport::WaitUntil(Done, 20000, [] { ProcessPendingMessages(); });
    }
    // The pixel the server shows at a client point of the window.
    COLORREF ScreenPixel(HWND Window, int X, int Y)
    {
        POINT p{X, Y};
        ClientToScreen(Window, &p);
        XImage* shot = XGetImage(screen.Look(), DefaultRootWindow(screen.Look()), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        if (!shot) return CLR_INVALID;
        const unsigned long v = XGetPixel(shot, 0, 0);
        XDestroyImage(shot);
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    x11test::ScreenSession screen;
    TForm* form = nullptr;
};

TEST_F(ShellScreenTest, TheScreenShowsTheHeadlessPictureAndADoubleClickArrives)
{
    MakeTree();
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 500, 300);
    auto* v = new TcxShellListView(form);
    v->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
    v->GetOptions()->AutoNavigate = false;
    v->SetViewStyle(vsReport);
    v->SetParent(form);
    v->SetBounds(0, 0, 500, 300);
    int doubleClicks = 0;
    v->OnDblClick = [&](TObject*) { ++doubleClicks; };
    v->GetRoot()->SetBrowseFolder(bfCustomPath);
    v->GetRoot()->SetCustomPath(dir.Path());
    form->Show();
    ProcessPendingMessages();
    TcxInnerShellListView* inner = v->GetInnerListView();
    ASSERT_EQ(inner->GetItemCount(), 5);
    // Every item's information in (the worker's or the paint's), then drawn again.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ProcessPendingMessages();
    }
    inner->Invalidate();
    const HWND window = form->GetHandle();
    UpdateWindow(window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(window), 0);

    // Named pixels of the small icons, on the screen as in the surface.
    auto iconPoint = [&](int index, int x, int y) {
        TRect r = inner->ItemRect(index);
        return form->ScreenToClient(inner->ClientToScreen(Point(r.left + 2 + x, r.top + (r.Height() - 16) / 2 + y)));
    };
    struct Named {
        const char* what;
        int index, x, y;
        COLORREF colour;
    };
    const Named named[] = {
        {"the folder 一号工程", 0, 8, 9, RGB(240, 200, 64)},
        {"the link's overlay", 3, 3, 12, RGB(0, 160, 0)},
        {"the page of 说明.txt", 4, 8, 3, RGB(255, 255, 255)},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.what);
        const TPoint p = iconPoint(n.index, n.x, n.y);
        EXPECT_EQ(GetScreenPixel(window, p.x, p.y), n.colour);
        EXPECT_EQ(ScreenPixel(window, p.x, p.y), n.colour);
    }

    const TRect row = inner->ItemRect(2);
    const TPoint at = inner->ClientToScreen(Point(row.left + 40, row.top + row.Height() / 2));
    screen.Run({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)});
    screen.Run({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"});
    EXPECT_TRUE(Until([&] { return doubleClicks == 1; }));
    EXPECT_EQ(v->GetSelectedCaption(), "工程 A");
    EXPECT_EQ(v->GetFolderPath(), dir.Path());   // no navigation without AutoNavigate
}

}  // namespace
