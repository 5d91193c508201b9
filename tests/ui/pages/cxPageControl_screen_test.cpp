// A page control on a real screen: the borehole window's control (ExtraFlat
// with hot tracking, a frame, images and six pages), and a Tabs control drawn
// through the visual style, shown by the X11 presenter on a private X server,
// show on the screen exactly what their headless surfaces hold.
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/ImgList.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/XServer.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/foundation/cxLookAndFeels.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class PageScreenTest : public PagesTest {
protected:
    void TearDown() override
    {
        screen.Stop();
        PagesTest::TearDown();
    }

    // Six pages with the borehole window's captions, each with an image of
    // its own colour.
    TcxPageControl* MakePages(int Style, bool Native)
    {
        ShowForm(640, 260);
        auto* images = new TImageList(Form);
        for (TColor color : {clRed, clGreen, clBlue, clYellow, clFuchsia, clTeal}) {
            TBitmap picture;
            picture.SetSize(16, 16);
            picture.GetCanvas()->GetBrush()->SetColor(color);
            picture.GetCanvas()->FillRect(TRect{0, 0, 16, 16});
            images->Add(&picture, nullptr);
        }
        auto* pc = Place<TcxPageControl>(640, 260);
        pc->HandleNeeded();
        pc->SetStyle(Style);
        pc->SetHotTrack(true);
        pc->SetShowFrame(true);
        pc->SetImages(images);
        pc->GetLookAndFeel()->SetNativeStyle(Native);
        int i = 0;
        for (const char* caption : {"基本信息", "地层", "取样", "标贯", "动探", "水位"}) {
            auto* page = new TcxTabSheet(Form);
            page->SetCaption(caption);
            page->SetImageIndex(i++);
            page->SetPageControl(pc);
        }
        pc->SetActivePageIndex(2);
        ProcessPendingMessages();
        return pc;
    }

    x11test::ScreenSession screen;
};

TEST_F(PageScreenTest, TheScreenShowsWhatTheHeadlessSurfaceHolds)
{
    String error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    struct Case {
        const char* Name;
        int Style;
        bool Native;
    } cases[] = {{"the borehole window's ExtraFlat", 5, false}, {"Tabs through the visual style", 1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TcxPageControl* pc = MakePages(k.Style, k.Native);
        ASSERT_EQ(pc->GetTabPainter()->IsNativePainting(), k.Native);
        // The pointer over the second tab makes it hot.
        TRect hot = pc->GetVisibleTabs()->GetTab(1)->GetVisibleRect();
        TPoint at = pc->ClientToScreen(TPoint{(hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2});
        Input::MouseMove(POINT{at.x, at.y});
        ProcessPendingMessages();
        ASSERT_TRUE(pc->GetVisibleTabs()->GetTab(1)->IsHot());
        // The page is a child window: the form's surface holds it too.
        HWND h = Form->GetHandle();
        UpdateWindow(h);
        EXPECT_EQ(screen.PixelsDifferingFromSurface(h), 0);
        // What was compared holds the six tabs: each image's colour shows in the tab row.
        const int rowBottom = pc->GetVisibleTabs()->GetTab(0)->GetVisibleRect().bottom;
        for (TColor color : {clRed, clGreen, clBlue, clYellow, clFuchsia, clTeal}) {
            bool found = false;
            for (int y = 0; y < rowBottom && !found; ++y)
                for (int x = 0; x < 640 && !found; ++x) found = GetScreenPixel(h, x, y) == Sys(color);
            EXPECT_TRUE(found) << "image colour " << std::hex << Sys(color);
        }
        delete Form;
        Form = nullptr;
        ProcessPendingMessages();
    }
}

}  // namespace
