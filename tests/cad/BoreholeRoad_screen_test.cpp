// The borehole and test-hole windows on a real screen under a window
// manager, opened from the bar by the server's own pointer: each page of the
// borehole window, and the test-hole window, shows on the screen what its
// headless surface holds; Alt+F4 typed on the server's keyboard closes each
// (the new test hole's window asking first, as it does for a hole not saved).
#include "boreholes/UnitDongTan.h"
#include "boreholes/UnitHistogramData.h"
#include "platform/win/Paint.h"
#include "ui/pages/cxPC.h"
// Last: the fixture takes in the X headers, whose names the rest would
// clash with; naming them here has the file compiled alone.
#include "tests/cad/ScreenFixture.h"
#include "tests/support/X11Screen.h"

namespace {

class BoreholeWindowsOnScreen : public cadtest::ScreenWindowsFixture {
protected:
    void SetUp() override
    {
        // Room for the borehole window (822 x 520) over the main window.
        StartScreen(1280, 900);
        if (HasFatalFailure()) return;
        WindowsFixture::SetUp();
    }
    // Alt+F4 on the server's keyboard; a window the keys did not close is
    // closed by the test, so that its loop never waits for ever.
    void CloseByKeys(TCustomForm& Form)
    {
        screen.Keys({"alt+F4"});
        EXPECT_TRUE(screen.Until([&] { return Form.ModalResult != mrNone; }, 10000))
            << "Alt+F4 did not close " << Form.GetCaption();
    }
};

TEST_F(BoreholeWindowsOnScreen, EachPageOfTheBoreholeWindowAndTheTestHoleWindowShowWhatTheirSurfacesHold)
{
    OpenProject("山丘");
    frmMain->SetWindowState(wsNormal);
    frmMain->SetBounds(0, 0, 900, 640);
    const HWND main = frmMain->GetHandle();
    const std::string mainId = screen.WindowIdOf(" - 山丘$");
    ASSERT_FALSE(mainId.empty());
    ASSERT_TRUE(screen.Placed(mainId, main));

    boxes.clear();
    // 钻孔数据视图, then 增加钻孔: the new borehole's window, page by page.
    screen.ClickAt(LinkOnScreen(0, 3));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 1; }));
    int pages = 0;
    onWindow = [&](const TModalLoopInfo& info) {
        auto ends = EndsItsLoop(info);
        auto* w = Window<TfrmHistogramData>(info);
        if (!w) return;
        ASSERT_FALSE(ShownAndActive("^编辑钻孔数据$", info.Window).empty());
        // Untouched, it closes without a question.
        ASSERT_FALSE(w->GetSaveEnabled());
        for (int page = 0; page < w->cxPageControl1->GetPageCount(); ++page) {
            w->cxPageControl1->SetActivePageIndex(page);
            UpdateWindow(info.Window);
            EXPECT_EQ(screen.PixelsDifferingFromSurface(info.Window), 0) << "page " << page;
            ++pages;
        }
        CloseByKeys(*w);
    };
    screen.ClickAt(LinkOnScreen(2, 0));
    ASSERT_TRUE(screen.Until([&] { return pages == 6; }, 60000));

    // 动探数据视图, then 增加探孔: the test-hole window. A new hole is there
    // to be saved: closing asks, and No lets it go.
    ASSERT_TRUE(boxes.empty()) << boxes[0].Text;
    answers = {IDNO};
    bool compared = false;
    onWindow = [&](const TModalLoopInfo& info) {
        auto ends = EndsItsLoop(info);
        auto* w = Window<TfrmDongTan>(info);
        if (!w) return;
        ASSERT_FALSE(ShownAndActive("^动力触探孔数据$", info.Window).empty());
        UpdateWindow(info.Window);
        EXPECT_EQ(screen.PixelsDifferingFromSurface(info.Window), 0);
        compared = true;
        CloseByKeys(*w);
    };
    screen.ClickAt(LinkOnScreen(0, 4));
    ASSERT_TRUE(screen.Until([&] { return frmMain->PageControl1->GetActivePageIndex() == 2; }));
    screen.ClickAt(LinkOnScreen(3, 0));
    ASSERT_TRUE(screen.Until([&] { return compared; }, 60000));
    onWindow = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "当前钻孔数据已被修改，要保存吗？");

    // The main window, uncovered again, shows what its surface holds.
    UpdateWindow(main);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(main), 0);
}

}  // namespace
