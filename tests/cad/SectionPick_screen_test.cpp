// The section line picked as a person picks it: the program on a desktop
// with a window manager, a real lorvane-cad showing the hill's map beside
// it. F2 links, the bar's 选择剖面线 hands the pick to the drawing program,
// whose window comes over the main window; while the pick waits the drawing
// program's window is moved off the main window, and the uncovered main
// window is painted again before anything is picked; the X server's pointer
// clicks the section line in the drawing program's window, and the main
// window comes back to the front with the line's segments.
#include "app/ProgramStart.h"
#include "app/SettingsWindows.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/win/Paint.h"
#include "tests/cad/AnalyticHill.h"
// Last: the fixture takes in the X headers, whose names the rest would
// clash with; naming them here has the file compiled alone.
#include "tests/cad/ScreenFixture.h"
#include "tests/support/X11Screen.h"
#include "cad/SectionCapture.h"
#include "cad/CadLink.h"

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
        SetUpWithDrawingProgram();
    }
    void TearDown() override
    {
        TearDownDrawingProgram();
        ScreenWindowsFixture::TearDown();
    }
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
    ASSERT_TRUE(screen.Until([&] { return frmMain->Link->CadLinked; }));
    onWindow = nullptr;
    EXPECT_EQ(frmMain->suiPanel1Caption, "AutoCAD图形文件：山丘.dxf");
    EXPECT_EQ(frmMain->StatusText[0], "已链接至AutoCAD lorvane-cad 1.0");
    ASSERT_TRUE(frmMain->Capture->nbSectionSelectLine.GetEnabled());
    ASSERT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
    UpdateWindow(main);
    ASSERT_EQ(screen.PixelsDifferingFromSurface(main), 0);

    // While the pick waits, only the drawing program takes input: the test
    // looks at the screen between the program's paints.
    PickSeen seen;
    ASSERT_TRUE(PickSectionLine(viewerId, main, kMainWidth + 40, seen));
    for (auto& b : boxes) ADD_FAILURE() << "box " << b.Text;

    EXPECT_TRUE(seen.Covered);
    EXPECT_EQ(seen.ActiveDuringPick, viewerId);
    EXPECT_TRUE(seen.RepaintedWhileWaiting);
    // The line's three runs: east along y = -5, the arc, north.
    ASSERT_EQ(frmMain->Capture->SectionSegments.size(), 3u);
    EXPECT_EQ(frmMain->Capture->SectionSegments[0].StartX, -60);
    EXPECT_EQ(frmMain->Capture->SectionSegments[0].StartY, -5);
    EXPECT_EQ(frmMain->Capture->SectionSegments[2].EndX, 0);
    EXPECT_EQ(frmMain->Capture->SectionSegments[2].EndY, 40);
    EXPECT_EQ(frmMain->labLayer, "0");
    EXPECT_TRUE(frmMain->Capture->mnuAutoGet.GetEnabled());
    // The main window is in front again, showing what its surface holds.
    EXPECT_TRUE(screen.Until([&] { return ActiveWindow() == mainId; }));
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);
}

}  // namespace
