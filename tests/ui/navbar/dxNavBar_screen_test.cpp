// The program's bar on a real screen: the X11 presenter on a private X
// server shows exactly what the headless surface holds, and clicks the user
// makes through the server reach the bar.
#include <gtest/gtest.h>

#include "platform/win/Paint.h"
#include "tests/ui/navbar/NavBarFixture.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class NavBarScreenTest : public NavBarFormTest {
protected:
    void TearDown() override
    {
        delete Form;
        Form = nullptr;
        ProcessPendingMessages();
        screen.Stop();
        NavBarFormTest::TearDown();
    }
    // A click of the user at a client point of the bar, through the X server.
    void UserClick(TPoint P)
    {
        const TPoint at = Bar->ClientToScreen(P);
        screen.ClickAt(POINT{at.x, at.y});
        screen.Until([] { return false; }, 300);
    }
    x11test::ScreenSession screen;
};

TEST_F(NavBarScreenTest, TheScreenShowsTheBarAndItsClicksReachTheCommands)
{
    String error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    ShowForm(400, 480);   // inside the server's 800 x 600 screen
    ProgramBar();
    // The points the headless tests name, as the headless surface holds them.
    struct Named {
        const char* What;
        TPoint At;
    };
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    const std::vector<Named> points = {
        {"background", {2, 300}},
        {"special caption", {100, work->CaptionRect.top + 1}},
        {"cut corner", {work->CaptionRect.left, work->CaptionRect.top}},
        {"caption", {100, section->CaptionRect.top + 1}},
        {"group box", {work->ItemsRect.left + 3, work->ItemsRect.top + 2}},
        {"border", {work->ItemsRect.left, work->ItemsRect.top + 2}},
        {"link image", Centre(LinkInfo("nbSectionLinkCAD")->ImageRect)},
    };
    std::vector<COLORREF> headless;
    for (const Named& p : points) headless.push_back(Pixel(p.At.x, p.At.y));
    HWND h = Form->GetHandle();
    UpdateWindow(h);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(h), 0);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].What);
        const TPoint at = Bar->ClientToScreen(points[i].At);
        const TPoint formPoint = Form->ScreenToClient(at);
        EXPECT_EQ(GetScreenPixel(h, formPoint.x, formPoint.y), headless[i]);
    }

    UserClick(Centre(LinkInfo("nbSectionLinkCAD")->CaptionRect));
    EXPECT_EQ(Clicks, (std::vector<std::string>{"nbSectionLinkCAD"}));

    const int expandedBottom = GroupInfo(1)->Rect.bottom;
    UserClick(Centre(GroupInfo(1)->CaptionRect));
    EXPECT_FALSE(Group(1)->GetExpanded());
    EXPECT_LT(GroupInfo(1)->Rect.bottom, expandedBottom);
    // Where the group's links were, the screen now shows the bar's background.
    UpdateWindow(h);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(h), 0);
    const TPoint below = Bar->ClientToScreen(TPoint{100, expandedBottom - 3});
    const TPoint formBelow = Form->ScreenToClient(below);
    EXPECT_EQ(GetScreenPixel(h, formBelow.x, formBelow.y), Pixel(100, expandedBottom - 3));
    EXPECT_NE(Pixel(100, expandedBottom - 3), RGB(214, 223, 247));
}

}  // namespace
