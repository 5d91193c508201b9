/*
 * Drives TcxTimer and TcxMessageWindow on a test clock: RunFor moves time on and delivers what
 * falls due, while AdvanceClock leaves the due message in the queue. The timer tests install a
 * counting handler, change the switch, the handler or the module state, and compare the count and
 * IsRunning afterwards. One test holds a WM_TIMER message back until its timer is stopped or gone,
 * and another checks that a message window ends with its object. The stream test edits the bytes
 * of a written timer to feed the reader intervals at and beyond the limits.
 */
#include "ui/foundation/cxMessageWindow.h"

#include <cstdint>
#include <string>

#include "platform/classes/Filer.h"
#include "tests/platform/classes/StoredProps.h"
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
    // Ticks fall due at 100, 200 and 300 ms, so 350 ms gives three; the 50 ms left over count
    // towards the fourth, which the next wait of 100 ms reaches.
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
        // 60 ms passes the 50 ms interval with nothing dispatched, so the tick waits as a message
        // that the test removes by hand and delivers late.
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
        // The pointer is null after the freed pass, where delete does nothing; after the stopped
        // pass this frees the timer.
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
    // Once the module is back, switching off and on sets the timer going again, and the count
    // starts from that moment: 20 ms gives one tick.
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
        // The handle is copied out of the block so that it can still be tested once the object is
        // destroyed.
        h = echo.GetHandle();
        EXPECT_EQ(SendMessage(h, WM_APP, 21, 0), 42);
        EXPECT_FALSE(IsWindowVisible(h));
    }
    EXPECT_FALSE(IsWindow(h));
}

// A form stream keeps a timer's switch and interval only where they are not
// what a new timer has, and the timer read runs by them. The interval holds
// every unsigned 32-bit value; one below or past that is refused naming it,
// the timer keeping what it had.
TEST_F(TimerTest, AFormStreamKeepsTheSwitchAndTheInterval)
{
    using testsupport::ReadInto;
    using testsupport::Written;
    EXPECT_EQ(GetClass("TcxTimer"), ClassOf<TcxTimer>());
    TcxTimer fresh(nullptr);
    fresh.SetName("Repeat");
    const String bare = Written(&fresh);
    EXPECT_EQ(bare.find("Enabled"), String::npos);
    EXPECT_EQ(bare.find("Interval"), String::npos);

    TcxTimer source(nullptr);
    source.SetName("Repeat");
    source.SetEnabled(false);
    source.SetInterval(250);
    const String bytes = Written(&source);
    TcxTimer read(nullptr);
    int ticks = 0;
    read.SetOnTimer([&](TObject*) { ++ticks; });
    ASSERT_TRUE(read.IsRunning());
    ReadInto(&read, bytes);
    EXPECT_FALSE(read.GetEnabled());
    EXPECT_FALSE(read.IsRunning());
    EXPECT_EQ(read.GetInterval(), 250u);
    read.SetEnabled(true);
    // At 250 ms the ticks come at 250 and 500, so 520 ms gives two.
    RunFor(520);
    EXPECT_EQ(ticks, 2);

    // The interval's value: a 16-bit form of 250 as written.
    const String name = String("\x08") + "Interval";
    const size_t at = bytes.find(name);
    ASSERT_NE(at, String::npos);
    const size_t value = at + name.size();
    ASSERT_EQ(bytes[value], '\x03');
    // Builds a tag byte and eight value bytes, lowest first. In 0x100000000 the low four bytes are
    // zero, so a reader that cut the value to 32 bits would see 0 instead of refusing it.
    const auto int64 = [](int64_t v) {
        String b(1, '\x13');
        for (int i = 0; i < 8; ++i) b += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
        return b;
    };
    const struct {
        const char* what;
        String encoded;
        bool taken;
    } cases[] = {
        {"the largest", int64(0xFFFFFFFFLL), true},
        {"one past the largest", int64(0x100000000LL), false},
        {"below zero", String("\x02\xFF"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        String edited = bytes;
        // The tag and its two value bytes are the three bytes replaced; the rest of the stream
        // stays as written.
        edited.replace(value, 3, c.encoded);
        TcxTimer target(nullptr);
        target.SetInterval(700);
        try {
            ReadInto(&target, edited);
            EXPECT_TRUE(c.taken);
            EXPECT_EQ(target.GetInterval(), 0xFFFFFFFFu);
        } catch (const EReadError& E) {
            EXPECT_FALSE(c.taken) << E.Message;
            EXPECT_NE(E.Message.find("Interval"), String::npos) << E.Message;
            EXPECT_EQ(target.GetInterval(), 700u);
            // The edited stream still holds the source's Enabled of false, so a refused read must
            // leave that value unapplied as well.
            EXPECT_TRUE(target.GetEnabled());
        }
    }
}

}  // namespace
