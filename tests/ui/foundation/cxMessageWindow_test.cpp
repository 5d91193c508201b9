#include "ui/foundation/cxMessageWindow.h"

#include "tests/ui/foundation/ControlUtilsFixture.h"

namespace {

using TimerTest = ControlUtilsTest;

TEST_F(TimerTest, RunsOnlyWhileEnabledWithAHandler)
{
    TcxTimer timer(nullptr);
    int ticks = 0;
    EXPECT_FALSE(timer.IsRunning());   // enabled, but nobody listens
    RunFor(3000);

    timer.SetInterval(100);
    timer.SetOnTimer([&](TObject* Sender) {
        EXPECT_EQ(Sender, &timer);
        ++ticks;
    });
    EXPECT_TRUE(timer.IsRunning());
    RunFor(350);
    EXPECT_EQ(ticks, 3);

    timer.SetInterval(0);   // ignored
    EXPECT_EQ(timer.GetInterval(), 100u);
    RunFor(100);
    EXPECT_EQ(ticks, 4);

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsRunning());
    RunFor(500);
    EXPECT_EQ(ticks, 4);
    timer.SetEnabled(true);
    timer.SetOnTimer(nullptr);
    EXPECT_FALSE(timer.IsRunning());
    RunFor(500);
    EXPECT_EQ(ticks, 4);
}

TEST_F(TimerTest, ATimeOutTakenBeforeTheTimerStoppedOrWasFreedIsDropped)
{
    int ticks = 0;
    for (bool freeIt : {false, true}) {
        SCOPED_TRACE(freeIt ? "freed" : "stopped");
        auto* timer = new TcxTimer(nullptr);
        timer->SetInterval(50);
        timer->SetOnTimer([&](TObject*) { ++ticks; });
        AdvanceClock(60);
        MSG msg;
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
        if (freeIt) {
            delete timer;
            timer = nullptr;
        } else {
            timer->SetEnabled(false);
        }
        DispatchMessage(&msg);   // would call into the freed timer
        EXPECT_EQ(ticks, 0);
        delete timer;
    }
}

TEST_F(TimerTest, TheEndOfTheModuleStopsTimersStillRunning)
{
    TcxTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(20);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    StopControlUtilities();
    EXPECT_FALSE(timer.IsRunning());
    RunFor(100);
    EXPECT_EQ(ticks, 0);
    StartControlUtilities();
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    RunFor(20);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, AMessageWindowHandsItsMessagesToItsObject)
{
    struct TEcho : TcxMessageWindow {
        void WndProc(TMessage& M) override
        {
            if (M.Msg == WM_APP) M.Result = static_cast<LRESULT>(M.WParam * 2);
            else TcxMessageWindow::WndProc(M);
        }
    };
    HWND h;
    {
        TEcho echo;
        h = echo.GetHandle();
        EXPECT_EQ(SendMessage(h, WM_APP, 21, 0), 42);
        EXPECT_FALSE(IsWindowVisible(h));
    }
    EXPECT_FALSE(IsWindow(h));
}

}  // namespace
