#include "platform/controls/UtilWindow.h"

#include "tests/platform/controls/ControlsFixture.h"
#include "platform/win/SysMetrics.h"

namespace {

class UtilWindowTest : public ControlsTest {};

TEST_F(UtilWindowTest, HiddenTopLevelWindowHearsBroadcastsUntilDeallocated)
{
    std::vector<UINT> heard;
    HWND w = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_SETTINGCHANGE) {
            heard.push_back(m.Msg);
            m.Result = 7;
        }
    });
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetParent(w), nullptr);   // top-level, not message-only
    EXPECT_EQ(SendMessage(w, WM_SETTINGCHANGE, 0, 0), 7);

    BroadcastSystemMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(heard.size(), 2u);

    DeallocateHWnd(w);
    EXPECT_FALSE(IsWindow(w));
    BroadcastSystemMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(heard.size(), 2u);
    DeallocateHWnd(nullptr);
}

}  // namespace
