// The message queue: sending, posting, filters, priorities, quitting,
// waiting, key translation, timers, modal loops and outside descriptors.

#include "tests/platform/win/WinTestFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Hook.h"

#include "tests/platform/win/WakeUps.h"

namespace {


using Queue = WinTest;

// Each SendMessage runs the handler before it returns, so the calls nest. Sending 4 to a goes on
// as 3 to b, 2 to a, 1 to b and 0 to a: the innermost call returns 1, the four around it add 1
// each, and the answer is 5.
TEST_F(Queue, SendingIsSynchronousAndReentrant)
{
    HWND a = TopLevel(RECT{0, 0, 10, 10});
    HWND b = TopLevel(RECT{0, 0, 10, 10});
    rec.handlers[WM_USER] = [&](HWND h, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        EXPECT_TRUE(InSendMessage());
        if (w == 0) return 1;
        // a asks b, b asks a again: each answer comes back up the chain.
        return SendMessage(h == a ? b : a, WM_USER, w - 1, 0) + 1;
    };
    EXPECT_EQ(SendMessage(a, WM_USER, 4, 0), 5);
    EXPECT_FALSE(InSendMessage());
    auto seen = rec.Seen({WM_USER});
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{a, WM_USER}, {b, WM_USER}, {a, WM_USER}, {b, WM_USER}, {a, WM_USER}}));
}

TEST_F(Queue, PeekTakesByWindowAndRangeAndCanLeaveMessagesQueued)
{
    HWND a = TopLevel(RECT{0, 0, 10, 10});
    HWND b = TopLevel(RECT{0, 0, 10, 10});
    // Creating windows may leave messages behind; clearing them makes the four posts below the
    // whole queue.
    ProcessPendingMessages();
    PostMessage(a, WM_USER + 1, 1, 0);
    PostMessage(b, WM_USER + 2, 2, 0);
    PostMessage(nullptr, WM_USER + 3, 3, 0);
    PostMessage(a, WM_USER + 4, 4, 0);

    MSG m;
    // PM_NOREMOVE leaves this message where it is, which is why WM_USER + 2 turns up again among
    // the rest.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    // A null window does not filter, so the range alone decides: + 3 and + 4 both match, and + 3
    // was posted first.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 3, WM_USER + 4, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3u);
    EXPECT_EQ(m.hwnd, nullptr);
    // As a filter, a window of -1 matches only messages posted to no window, and the one such
    // message has just been taken.
    EXPECT_FALSE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, a, WM_USER + 4, WM_USER + 4, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    std::vector<UINT> rest;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) rest.push_back(m.message);
    EXPECT_EQ(rest, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(Queue, PostedMessagesComeBeforeInputPaintingAndTimers)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    ProcessPendingMessages();
    SetTimer(h, 1, 50);
    // The clock passes the 50 ms period before the loop starts, so the timer is already due and is
    // held back only by its priority.
    AdvanceClock(60);
    InvalidateRect(h, nullptr, true);
    Input::KeyPress('A');
    SetFocus(h);
    PostMessage(h, WM_USER, 0, 0);
    PostQuitMessage(3);
    std::vector<UINT> order;
    MSG m;
    // The loop does not call TranslateMessage, so the key press gives no WM_CHAR. GetMessage
    // returns false at the quit but still fills in m, whose wParam is the exit code.
    while (GetMessage(&m, nullptr, 0, 0)) {
        order.push_back(m.message);
        DispatchMessage(&m);
    }
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_KEYUP}));
    // Painting and timers wait behind a quit; they come on the next round.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // WM_PAINT comes back for as long as the window has an invalid area, whatever PM_REMOVE says.
    // Dispatching it lets the window validate itself; without that the next peek would find
    // painting again and not the timer.
    DispatchMessage(&m);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, AWaitWithNothingToComeFailsInsteadOfHanging)
{
    MSG m;
    EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), EMessageLoopStalled);

    HWND h = TopLevel(RECT{0, 0, 10, 10});
    ProcessPendingMessages();
    int calls = 0;
    // Returning true means something may have arrived, so the wait looks again; false gives up.
    // The first call posts a message for the first GetMessage, the second call declines, and so
    // the second GetMessage throws.
    SetIdleHandler([&] {
        ++calls;
        if (calls > 1) return false;
        PostMessage(h, WM_USER, 0, 0);
        return true;
    });
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), EMessageLoopStalled);
}

// What the program holds back to send later goes when the thread would
// sleep, before the idle handler (a person, in a test) is asked for input;
// a wait that finds a message runs nothing.
TEST_F(Queue, AWaitThatWouldSleepFirstRunsTheBeforeWaitHandler)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    ProcessPendingMessages();
    std::vector<String> seen;
    // Both handlers capture the local seen by reference. This object is declared after seen and so
    // is destroyed before it, which unhooks them in time even when an ASSERT leaves the test
    // early.
    struct Reset {
        ~Reset()
        {
            SetBeforeWaitHandler(nullptr);
            SetIdleHandler(nullptr);
        }
    } reset;
    SetBeforeWaitHandler([&] { seen.push_back("before"); });
    SetIdleHandler([&] {
        seen.push_back("idle");
        PostMessage(h, WM_USER, 0, 0);
        return true;
    });
    MSG m;
    PostMessage(h, WM_USER + 1, 0, 0);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1u);
    EXPECT_TRUE(seen.empty());
    // The queue is empty now, so the wait would sleep: the before-wait handler runs, then the idle
    // handler, whose post ends the wait.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 0u);
    EXPECT_EQ(seen, (std::vector<String>{"before", "idle"}));
}

TEST_F(Queue, AnotherThreadMayPost)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    ProcessPendingMessages();
    std::thread worker([h] {
        for (int i = 0; i < 100; ++i) PostMessage(h, WM_USER, static_cast<WPARAM>(i), 0);
    });
    // Joining first means all 100 posts are queued before any is handled; the check below then
    // proves that none was lost and that they kept their order.
    worker.join();
    ProcessPendingMessages();
    auto got = rec.Of(WM_USER);
    ASSERT_EQ(got.size(), 100u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].wParam, i);
}

TEST_F(Queue, KeysTranslateIntoCharacters)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    SetFocus(h);
    ProcessPendingMessages();
    // A msg of 0 stands for a key that gives no character at all, such as an arrow or a function
    // key. With Control held, a letter gives its place in the alphabet, so C is 3; with Alt held
    // the character comes as WM_SYSCHAR.
    struct Case {
        std::vector<int> held;
        int vk;
        UINT msg;
        char32_t ch;
    } cases[] = {
        {{}, 'A', WM_CHAR, 'a'},
        {{VK_SHIFT}, 'A', WM_CHAR, 'A'},
        {{}, '1', WM_CHAR, '1'},
        {{VK_SHIFT}, '1', WM_CHAR, '!'},
        {{VK_CONTROL}, 'C', WM_CHAR, 3},
        {{}, VK_RETURN, WM_CHAR, '\r'},
        {{}, VK_ESCAPE, WM_CHAR, 27},
        {{VK_SHIFT}, VK_OEM_2, WM_CHAR, '?'},
        {{}, VK_NUMPAD0 + 7, WM_CHAR, '7'},
        {{VK_MENU}, 'F', WM_SYSCHAR, 'f'},
        {{}, VK_LEFT, 0, 0},
        {{}, VK_F2, 0, 0},
    };
    for (const Case& c : cases) {
        rec.Clear();
        for (int k : c.held) Input::KeyDown(k);
        Input::KeyPress(c.vk);
        // Without these releases the next case would start with this one's modifiers still down.
        for (int k : c.held) Input::KeyUp(k);
        ProcessPendingMessages();
        // Both kinds are gathered before counting, so a character sent as the wrong kind, or as
        // both, fails the case.
        auto chars = rec.Of(WM_CHAR);
        auto sys = rec.Of(WM_SYSCHAR);
        chars.insert(chars.end(), sys.begin(), sys.end());
        if (c.msg == 0) {
            EXPECT_TRUE(chars.empty()) << "vk " << c.vk;
            continue;
        }
        ASSERT_EQ(chars.size(), 1u) << "vk " << c.vk;
        EXPECT_EQ(chars[0].msg, c.msg) << "vk " << c.vk;
        EXPECT_EQ(chars[0].wParam, c.ch) << "vk " << c.vk;
    }
}

TEST_F(Queue, TypedTextArrivesAsCodePoints)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    // One message comes for each code point and not for each byte of the text, so three characters
    // give three messages.
    SetFocus(h);
    Input::Type("钻孔A");
    ProcessPendingMessages();
    auto chars = rec.Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, 0x94BBu);
    EXPECT_EQ(chars[1].wParam, 0x5B54u);
    EXPECT_EQ(chars[2].wParam, static_cast<WPARAM>('A'));
}

// ---- timers -----------------------------------------------------------------

TEST_F(Queue, TimersFireAsTheClockAdvances)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    SetTimer(h, 7, 100);
    SetTimer(h, 8, 250);
    ProcessPendingMessages();
    rec.Clear();
    RunFor(99);
    EXPECT_TRUE(rec.Of(WM_TIMER).empty());
    RunFor(1);
    ASSERT_EQ(rec.Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(rec.Of(WM_TIMER)[0].wParam, 7u);
    // This takes the clock from 100 to 1000 since the timers were set. Timer 7 has then fired at
    // 100, 200 and so on to 1000, ten times with the tick already counted; timer 8 at 250, 500,
    // 750 and 1000.
    RunFor(900);
    int sevens = 0, eights = 0;
    for (const auto& m : rec.Of(WM_TIMER)) (m.wParam == 7 ? sevens : eights)++;
    EXPECT_EQ(sevens, 10);
    EXPECT_EQ(eights, 4);
}

TEST_F(Queue, ALateTimerFiresOnceAndKilledTimersStaySilent)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    DWORD start = GetTickCount();
    SetTimer(h, 1, 100);
    // AdvanceClock moves the time in one jump with no messages handled on the way. Ten periods of
    // 100 pass, but the missed ticks are not made up and one WM_TIMER comes.
    AdvanceClock(1000);
    EXPECT_EQ(GetTickCount() - start, 1000u);
    ProcessPendingMessages();
    EXPECT_EQ(rec.Of(WM_TIMER).size(), 1u);
    KillTimer(h, 1);
    RunFor(1000);
    EXPECT_EQ(rec.Of(WM_TIMER).size(), 1u);

    // Setting the same id again replaces the timer; a dead window's timers go with it.
    SetTimer(h, 2, 100);
    // Had the first timer with id 2 survived, its period of 100 would show ticks within the 299
    // below.
    SetTimer(h, 2, 300);
    RunFor(299);
    EXPECT_EQ(rec.Of(WM_TIMER).size(), 1u);
    RunFor(1);
    EXPECT_EQ(rec.Of(WM_TIMER).size(), 2u);
    // Timer 2 is still running and nobody kills it, so only the end of its window can keep the
    // count at 2.
    DestroyWindow(h);
    RunFor(1000);
    EXPECT_EQ(rec.Of(WM_TIMER).size(), 2u);
}

TEST_F(Queue, ThreadTimersAndTimerProceduresNeedNoWindowProcedure)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    int windowTicks = 0, threadTicks = 0;
    // A timer with a procedure calls that instead of the window procedure, so the recorder sees no
    // WM_TIMER at the end.
    SetTimer(h, 3, 20, [&](HWND w, UINT msg, UINT_PTR id, DWORD) {
        EXPECT_EQ(w, h);
        EXPECT_EQ(msg, WM_TIMER);
        EXPECT_EQ(id, 3u);
        ++windowTicks;
    });
    // Without a window the id passed in is not used; the call picks one and returns it, and
    // KillTimer needs that value.
    UINT_PTR t = SetTimer(nullptr, 0, 20, [&](HWND, UINT, UINT_PTR, DWORD) { ++threadTicks; });
    EXPECT_NE(t, 0u);
    RunFor(100);
    EXPECT_EQ(windowTicks, 5);
    EXPECT_EQ(threadTicks, 5);
    EXPECT_TRUE(rec.Of(WM_TIMER).empty());
    // The procedures hold references to local counters, so both timers must be gone before the
    // test returns.
    KillTimer(nullptr, t);
    KillTimer(h, 3);
}

// ---- modal loops -------------------------------------------------------------

TEST_F(Queue, ANestedModalLoopIsAnsweredByTheTestHook)
{
    HWND form = TopLevel(RECT{0, 0, 300, 200});
    HWND button = Child(form, RECT{10, 10, 90, 40});
    HWND dialog = nullptr;
    HWND ok = nullptr;
    bool closed = false;
    int result = -1;
    std::vector<String> steps;

    // One handler serves both buttons and is entered twice: the click on button opens the dialog
    // and stays inside RunModalLoop, which delivers the click on ok to this same handler. That
    // inner call sets closed, and the outer one then goes on to clean up.
    rec.handlers[WM_LBUTTONUP] = [&](HWND hwnd, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == button) {
            steps.push_back("open");
            dialog = TopLevel(RECT{50, 50, 250, 150}, WS_POPUP | WS_VISIBLE, 0, form);
            ok = Child(dialog, RECT{10, 10, 60, 30});
            EnableWindow(form, false);
            closed = false;
            // The hook's answer decides what follows: 0 means the loop is to be run, and any other
            // value is taken as the dialog's result with no loop at all.
            result = AnnounceModalLoop(TModalLoopInfo{"form", dialog, "提示", ""});
            if (result == 0) RunModalLoop([&] { return closed; });
            // The form is enabled before the dialog goes, the usual Win32 order, so that
            // activation can return to it.
            EnableWindow(form, true);
            DestroyWindow(dialog);
            steps.push_back("closed");
        } else if (hwnd == ok) {
            steps.push_back("ok");
            closed = true;
        }
        return 0;
    };
    SetModalHook([&](const TModalLoopInfo& info) {
        EXPECT_EQ(info.Kind, "form");
        EXPECT_EQ(info.Caption, "提示");
        // The user clicks the dialog's button; the form under it takes no clicks.
        Input::Click(TInputButton::Left, POINT{20, 20});
        // The hook may use ok because the handler creates the dialog and its button before it
        // announces the loop.
        POINT p{5, 5};
        ClientToScreen(ok, &p);
        Input::Click(TInputButton::Left, p);
        return 0;
    });
    POINT p{5, 5};
    ClientToScreen(button, &p);
    Input::Click(TInputButton::Left, p);
    ProcessPendingMessages();
    EXPECT_EQ(steps, (std::vector<String>{"open", "ok", "closed"}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetBeepCount(), 1);   // the click on the disabled form
    EXPECT_EQ(ModalLoopDepth(), 0);

    SetModalHook([](const TModalLoopInfo&) { return 6; });   // "yes" at once
    steps.clear();
    // p still holds the button's point on the screen. The hook answers 6, so RunModalLoop is
    // skipped and no "ok" step is recorded.
    Input::Click(TInputButton::Left, p);
    ProcessPendingMessages();
    EXPECT_EQ(result, 6);
    EXPECT_EQ(steps, (std::vector<String>{"open", "closed"}));
}

TEST_F(Queue, AModalLoopNobodyAnswersFailsTheTest)
{
    EXPECT_THROW(AnnounceModalLoop(TModalLoopInfo{"messagebox", nullptr, "警告", "?"}), EModalLoopUnanswered);
    // A modal loop whose hook answers with nothing to do stalls loudly too.
    SetModalHook([](const TModalLoopInfo&) { return 0; });
    EXPECT_EQ(AnnounceModalLoop(TModalLoopInfo{"form", nullptr, "x", ""}), 0);
    EXPECT_THROW(RunModalLoop([] { return false; }), EMessageLoopStalled);
    // The depth must come back to 0 even though the loop was left by an exception; otherwise later
    // code would believe it was still inside a dialog.
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(Queue, QuitEndsTheModalLoopAndReachesTheOuterLoop)
{
    PostQuitMessage(9);
    // The condition never holds, so only the quit can end this loop. It returns false and leaves
    // the quit in place for the outer GetMessage, which sees the same exit code, 9.
    EXPECT_FALSE(RunModalLoop([] { return false; }));
    MSG m;
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 9u);
}

}  // namespace

namespace {

// This is a plain TEST and not a Queue test, so no fixture installs a virtual clock; it resets the
// window system itself before and after.
TEST(QueueOnTheRealClock, AModalLoopWithoutAHookFailsHeadlessToo)
{
    ResetWindowSystem();
    ASSERT_FALSE(VirtualClockInstalled());
    ASSERT_TRUE(IsHeadless());
    EXPECT_THROW(AnnounceModalLoop(TModalLoopInfo{"form", nullptr, "x", ""}), EModalLoopUnanswered);
    // A timer on the real clock is worth waiting for.
    int ticks = 0;
    SetTimer(nullptr, 0, 10, [&](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    MSG m;
    // The timer is not due yet, but it will be, so the wait has to sleep for it and not report a
    // stall.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    // GetMessage only brings the message; the timer's procedure runs when it is dispatched.
    DispatchMessage(&m);
    EXPECT_EQ(ticks, 1);
    ResetWindowSystem();
}

// ---- outside descriptors ----------------------------------------------------------
constexpr UINT kArrived = WM_APP + 7;

// Gives each test a pipe: the window watches the read end, fds[0], and the test writes to fds[1]
// as an outside sender would. Handler, watch and test share the pipe and got through this object.
class Descriptors : public WinTest {
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        // With O_NONBLOCK a read from the empty pipe returns at once; a blocking one would hang
        // the loop that drains it.
        ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    }
    void TearDown() override
    {
        // The window system is torn down first, so that no watch is left naming descriptors that
        // are already closed.
        WinTest::TearDown();
        close(fds[0]);
        close(fds[1]);
    }
    // The window reads one byte per message, as a server reads one request.
    void ReadOnePerMessage()
    {
        rec.handlers[kArrived] = [this](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> {
            char c;
            if (read(fds[0], &c, 1) == 1) got += c;
            return 0;
        };
    }
    // The ASSERT leaves only this helper when it fails; the calling test carries on.
    void Send(const char* bytes) { ASSERT_EQ(write(fds[1], bytes, strlen(bytes)), static_cast<ssize_t>(strlen(bytes))); }

    int fds[2] = {-1, -1};
    std::string got;
};

TEST_F(Descriptors, AReadableDescriptorBringsItsMessageUntilItIsRead)
{
    HWND h = TopLevel(RECT{0, 0, 50, 50});
    ReadOnePerMessage();
    WatchDescriptors(h, kArrived, [this] { return std::vector<int>{fds[0]}; });
    ProcessPendingMessages();
    EXPECT_TRUE(rec.Of(kArrived).empty());
    Send("abc");
    // The message is repeated for as long as the descriptor stays readable. Each handler call
    // takes one byte, so "abc" brings three messages, and the next round finds the pipe empty and
    // adds none.
    ProcessPendingMessages();
    EXPECT_EQ(got, "abc");
    EXPECT_EQ(rec.Of(kArrived).size(), 3u);
    ProcessPendingMessages();
    EXPECT_EQ(rec.Of(kArrived).size(), 3u);
}

TEST_F(Descriptors, AnEndedWatchOrADestroyedWindowBringsNothing)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> end;
    };
    const Case cases[] = {
        {"unwatched", [](HWND h) { UnwatchDescriptors(h); }},
        {"destroyed", [](HWND h) { DestroyWindow(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND h = TopLevel(RECT{0, 0, 50, 50});
        rec.Clear();
        WatchDescriptors(h, kArrived, [this] { return std::vector<int>{fds[0]}; });
        // The watch ends before the byte is written, so a message seen below could only come from
        // a watch that outlived its end.
        c.end(h);
        Send("x");
        ProcessPendingMessages();
        EXPECT_TRUE(rec.Of(kArrived).empty());
        EXPECT_TRUE(WatchedDescriptors().empty());
        char drain[8];
        // Nobody read the byte, so it is taken out here; left in the pipe, it would make the
        // descriptor readable before the next case begins.
        while (read(fds[0], drain, sizeof drain) > 0) {
        }
    }
}

TEST_F(Descriptors, AnIdleWatchWakesNothingWhileTimePasses)
{
    HWND h = TopLevel(RECT{0, 0, 50, 50});
    WatchDescriptors(h, kArrived, [this] { return std::vector<int>{fds[0]}; });
    ProcessPendingMessages();
    // Time passing must not wake the program to look at a quiet descriptor, so a watch that polled
    // on a timer would fail here.
    EXPECT_EQ(WakeUpsOver(5000), 0);
}

TEST_F(Descriptors, AWaitOnTheRealClockSleepsUntilTheDescriptorHasSomething)
{
    // The wait has to block in real time here, since the byte comes from a thread that sleeps for
    // 50 real milliseconds.
    RemoveVirtualClock();
    HWND h = TopLevel(RECT{0, 0, 50, 50});
    ReadOnePerMessage();
    WatchDescriptors(h, kArrived, [this] { return std::vector<int>{fds[0]}; });
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Send("z");
    });
    // Until then only the window's own painting is there to do.
    MSG m;
    // Paint messages are dispatched and passed over. The first other message is dispatched too
    // before the loop ends, so its byte is already in got when the checks run.
    do {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        DispatchMessage(&m);
    } while (m.message == WM_PAINT);
    writer.join();
    EXPECT_EQ(m.message, kArrived);
    EXPECT_EQ(got, "z");
    // A post from another thread wakes the same wait.
    std::thread poster([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessage(h, WM_APP + 9, 0, 0);
    });
    // The pipe is empty again after "z", so the watch has nothing to report and the other thread's
    // post is what ends this wait.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(m.message, WM_APP + 9);
}

}  // namespace
