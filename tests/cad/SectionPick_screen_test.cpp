// The section line picked as a person picks it: the program on a desktop
// with a window manager, a real lorvane-cad showing the hill's map beside
// it. F2 links, the bar's 选择剖面线 hands the pick to the drawing program,
// whose window comes over the main window; while the pick waits the drawing
// program's window is moved off the main window, and the uncovered main
// window is painted again before anything is picked; the X server's pointer
// clicks the section line in the drawing program's window, and the main
// window comes back to the front with the line's segments.
#include <chrono>

#include "app/ProgramStart.h"
#include "app/SettingsWindows.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/win/Paint.h"
#include "tests/cad/AnalyticHill.h"
#include "tests/cad/CadFixture.h"
// Last: the fixture takes in the X headers, whose names the rest would
// clash with; naming them here has the file compiled alone.
#include "tests/cad/ScreenFixture.h"
#include "tests/support/X11Screen.h"

namespace {

// The drawing program's window is 1024 x 720 (placed at 40, 40): the screen
// holds it beside the main window once it is moved off.
constexpr int kScreenWidth = 1900, kScreenHeight = 900;
constexpr int kMainWidth = 720, kMainHeight = 540;

class SectionPickOnScreen : public cadtest::ScreenWindowsFixture {
protected:
    void SetUp() override
    {
        StartScreen(kScreenWidth, kScreenHeight);
        if (HasFatalFailure()) return;
        socket = std::make_unique<testsupport::ScopedEnv>("LORVANE_CAD_SOCKET", dir.File("cad.sock").c_str());
        WindowsFixture::SetUp();
        InstallCadHostResolver();
    }
    void TearDown() override
    {
        SetRemoteWaitHook(nullptr);
        viewer.Stop();
        RemoveCadHostResolver();
        ScreenWindowsFixture::TearDown();
        socket.reset();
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

    std::unique_ptr<testsupport::ScopedEnv> socket;
    cadtest::ViewerProcess viewer;
};

TEST_F(SectionPickOnScreen, F2LinksAndAClickInTheDrawingProgramPicksTheLine)
{
    using namespace hilltest;
    OpenProject("山丘");
    frmMain->SetWindowState(wsNormal);
    frmMain->SetBounds(0, 0, kMainWidth, kMainHeight);
    const HWND main = frmMain->GetHandle();
    const std::string mainId = screen.WindowIdOf(" - 山丘$");
    ASSERT_FALSE(mainId.empty());
    ASSERT_TRUE(screen.Placed(mainId, main));

    // The hill's map, its section line red, opened by the person in lorvane-cad.
    TCadDrawing map;
    const Hill hill = DrawHill(map);
    map.HandleToObject(hill.Section)->Color = 1;
    const String file = dir.File("山丘.dxf");
    SaveDxf(map, file);
    ASSERT_TRUE(viewer.Start(file));
    const std::string viewerId = screen.WindowIdOf("^lorvane-cad - 山丘.dxf");
    ASSERT_FALSE(viewerId.empty());

    // Back in the main window, F2 links and shows the map-layer window, which Enter closes.
    screen.Run({"xdotool", "windowactivate", "--sync", mainId});
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId && GetActiveWindow() == main; }));
    onWindow = [](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Caption, "指定图层");
        AltKey(VK_F4);
    };
    screen.Keys({"F2"});
    ASSERT_TRUE(screen.Until([&] { return CadLinked; }));
    onWindow = nullptr;
    EXPECT_EQ(frmMain->suiPanel1Caption, "AutoCAD图形文件：山丘.dxf");
    EXPECT_EQ(frmMain->StatusText[0], "已链接至AutoCAD lorvane-cad 1.0");
    ASSERT_TRUE(frmMain->nbSectionSelectLine.GetEnabled());
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
    UpdateWindow(main);
    ASSERT_EQ(screen.PixelsDifferingFromSurface(main), 0);

    // While the pick waits, only the drawing program takes input: the test
    // looks at the screen between the program's paints.
    enum class Step { Covered, Moved, Clicked };
    Step step = Step::Covered;
    bool sawCovered = false, repaintedWhileWaiting = false;
    std::string activeDuringPick;
    auto lastClick = std::chrono::steady_clock::now();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    SetRemoteWaitHook([&] {
        PaintWaitingWindows();
        if (std::chrono::steady_clock::now() > deadline) {
            // Nothing came of it: Esc ends the pick, and the test fails below.
            screen.Server().Run({"xdotool", "key", "--window", viewerId, "Escape"});
            return;
        }
        switch (step) {
        case Step::Covered:
            // The drawing program's window came over the main window.
            if (x11test::ClientPixelsDiffering(screen.Look(), main) <= 0) return;
            sawCovered = true;
            activeDuringPick = ActiveWindow();
            screen.Server().Run({"xdotool", "windowmove", "--sync", viewerId, std::to_string(kMainWidth + 40), "40"});
            step = Step::Moved;
            return;
        case Step::Moved: {
            if (x11test::ClientPixelsDiffering(screen.Look(), main) != 0) return;
            repaintedWhileWaiting = true;
            POINT at;
            if (!SectionLineOnScreen(viewerId, at)) return;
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
    // The person clicks 选择剖面线 on the bar; the pick is over when the line's segments are there.
    const POINT link = LinkOnScreen(1, 1);
    screen.Server().Run({"xdotool", "mousemove", "--sync", std::to_string(link.x), std::to_string(link.y)});
    screen.Server().Run({"xdotool", "click", "1"});
    ASSERT_TRUE(screen.Until([&] { return !frmMain->SectionSegments.empty(); }, 90000));
    SetRemoteWaitHook(nullptr);
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;

    EXPECT_TRUE(sawCovered);
    EXPECT_EQ(activeDuringPick, viewerId);
    EXPECT_TRUE(repaintedWhileWaiting);
    // The line's three runs: east along y = -5, the arc, north.
    ASSERT_EQ(frmMain->SectionSegments.size(), 3u);
    EXPECT_EQ(frmMain->SectionSegments[0].StartX, -60);
    EXPECT_EQ(frmMain->SectionSegments[0].StartY, -5);
    EXPECT_EQ(frmMain->SectionSegments[2].EndX, 0);
    EXPECT_EQ(frmMain->SectionSegments[2].EndY, 40);
    EXPECT_EQ(frmMain->labLayer, "0");
    EXPECT_TRUE(frmMain->mnuAutoGet.GetEnabled());
    // The main window is in front again, showing what its surface holds.
    EXPECT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);
}

}  // namespace
