/*
 * Checks that a window made by AllocateHWnd hands its messages to the given handler until
 * DeallocateHWnd destroys it, and that an exception thrown by the handler reaches
 * Application->OnException.
 */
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
    // One message came from the direct SendMessage and one from the broadcast.
    EXPECT_EQ(heard.size(), 2u);

    DeallocateHWnd(w);
    EXPECT_FALSE(IsWindow(w));
    BroadcastSystemMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(heard.size(), 2u);
    // A null handle must be accepted quietly.
    DeallocateHWnd(nullptr);
}

TEST_F(UtilWindowTest, AMethodThatFailsIsReportedAndTheWindowGoesOn)
{
    std::vector<String> reported;
    Application->OnException = [&](TObject*, const Exception& E) { reported.push_back(E.Message); };
    int calls = 0;
    HWND w = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != WM_USER) return;
        // Only the first call throws, so the 3 returned by the second proves that the window still
        // dispatches.
        if (++calls == 1) throw Exception("方法失败");
        m.Result = 3;
    });
    // Posted, not sent, so the handler runs and throws inside ProcessPendingMessages.
    PostMessage(w, WM_USER, 0, 0);
    ProcessPendingMessages();
    EXPECT_EQ(reported, std::vector<String>{"方法失败"});
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 3);
    DeallocateHWnd(w);
}

}  // namespace
