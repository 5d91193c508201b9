// The skinned panel and the check list on a real screen: the server shows
// exactly the headless picture, and clicks made on the X server toggle the
// checks they land on.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"
#include "tests/ui/extra/lists/ListsFixture.h"
#include "ui/extra/lists/RzChkLst.h"
#include "ui/extra/skin/suiPanel.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

class SkinAndListScreenTest : public ListControlsTest {
protected:
    void SetUp() override
    {
        ListControlsTest::SetUp();
        SetProgramFolder(testsupport::ProgramDir());
    }
    void TearDown() override
    {
        delete form;
        ProcessPendingMessages();
        screen.Stop();
        SetProgramFolder(String());
        ListControlsTest::TearDown();
    }
    bool Until(const std::function<bool()>& Done)
    {
        return testsupport::WaitUntil(Done, 20000, [] { ProcessPendingMessages(); });
    }
    x11test::ScreenSession screen;
    TForm* form = nullptr;
};

TEST_F(SkinAndListScreenTest, ScreenShowsTheHeadlessPictureAndClicksToggle)
{
    String error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 420, 330);
    auto* panel = new TsuiPanel(form);
    panel->SetParent(form);
    panel->SetAlign(alTop);
    panel->SetUIStyle(BlueGlass);
    panel->SetCaption("探孔基本数据");
    panel->SetHeight(150);
    auto* list = new TRzCheckList(form);
    list->SetParent(form);
    list->SetBounds(10, 160, 360, 120);
    list->SetColumns(3);
    list->SetItemHeight(17);
    list->SetFrameVisible(true);
    list->SetHighlightColor(clHotLight);
    for (const char* text : {"累距", "高程", "点类型", "备注"}) list->GetItems()->Add(text);
    list->SetItemEnabled(3, false);
    form->Show();
    ProcessPendingMessages();

    for (int index : {1, 2, 1, 3}) {
        SCOPED_TRACE(index);
        const bool was = list->GetItemChecked(index);
        const TRect r = list->CheckRect(index);
        const TPoint p = list->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        screen.Server().Run({"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)});
        screen.Server().Run({"xdotool", "click", "1"});
        if (index == 3) {
            // The click arrives (it selects the item); a disabled item keeps its state.
            EXPECT_TRUE(Until([&] { return list->GetItemIndex() == 3; }));
            EXPECT_FALSE(list->GetItemChecked(3));
        } else {
            EXPECT_TRUE(Until([&] { return list->GetItemChecked(index) != was; }));
        }
    }
    EXPECT_FALSE(list->GetItemChecked(1));
    EXPECT_TRUE(list->GetItemChecked(2));

    const HWND window = form->GetHandle();
    UpdateWindow(window);
    EXPECT_EQ(screen.PixelsDifferingFromSurface(window), 0);
}

}  // namespace
