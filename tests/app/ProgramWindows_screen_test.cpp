// The program's windows on a real screen under a window manager: the main
// window with a project open, 200 points in its preview chart, and the
// section-name dialog open over it. Each window's client area on the screen
// is what its headless surface holds (the main window's before the dialog
// covers part of it).
#include "app/MainDialogs.h"
#include "platform/controls/Chart.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Paint.h"
#include "tests/app/WindowsFixture.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class ProgramScreen : public apptest::WindowsFixture {
protected:
    void SetUp() override
    {
        // The windows show on the server only when made after it started.
        String error;
        ASSERT_TRUE(screen.Start(&error, true)) << error;
        WindowsFixture::SetUp();
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        screen.Stop();
    }
    x11test::ScreenSession screen;
};

TEST_F(ProgramScreen, TheMainWindowAndADialogShowWhatTheirSurfacesHold)
{
    OpenProject("甲");
    // Within the server's screen, so that the whole client area can be read back.
    frmMain->SetWindowState(wsNormal);
    frmMain->SetBounds(0, 0, 780, 560);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 200; ++i) points.push_back({i * 2.5, 100 + 20 * std::sin(i / 15.0)});
    Points(points);
    frmMain->chkPreviewSection->SetFocus();
    Key(VK_SPACE);
    ASSERT_TRUE(frmMain->suiPanelPlot->GetVisible());
    ASSERT_EQ(frmMain->DBChart1->Series(0)->Points().size(), 200u);
    const HWND main = frmMain->GetHandle();
    ASSERT_FALSE(screen.WindowIdOf(" - 甲$").empty());
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);

    bool compared = false;
    onWindow = [&](const TModalLoopInfo& info) {
        ASSERT_EQ(info.Caption, "输入剖面名称及编号");
        ASSERT_FALSE(screen.WindowIdOf("^输入剖面名称及编号$").empty());
        UpdateWindow(info.Window);
        // The dialog stands over the main window, which the screen shows beneath it only in part.
        EXPECT_EQ(screen.PixelsDifferingFromSurface(info.Window), 0);
        compared = true;
        Press(VK_ESCAPE);
    };
    CtrlKey('S');
    EXPECT_TRUE(compared);
    EXPECT_FALSE(windows->frmInputSectionName->GetVisible());
}

}  // namespace
