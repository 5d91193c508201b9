// Input: mouse routing and capture, double clicks, cursors, keys, focus and
// activation with their message order, hooks and system notifications.

#include "tests/platform/win/WinTestFixture.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win/Hook.h"
#include "platform/win/SysMetrics.h"

namespace {

using InputTest = WinTest;

// Input calls in this file take screen coordinates, so a point given relative to a window goes
// through here first. ClientToScreen overwrites p in place, which also accounts for a frame around
// the client area.
POINT ScreenOf(HWND h, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
}

TEST_F(InputTest, MouseGoesToTheWindowUnderItOrToTheCaptureHolder)
{
    HWND left = TopLevel(RECT{0, 0, 100, 100});
    HWND right = TopLevel(RECT{200, 0, 300, 100}, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    // Creating the windows may leave messages behind; draining them and clearing the log leaves
    // the click's own messages to be counted below.
    ProcessPendingMessages();
    rec.Clear();
    Input::Click(TInputButton::Left, POINT{10, 20});
    ProcessPendingMessages();
    auto downs = rec.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, left);
    // The client area of left starts at the screen origin, so the screen point comes back
    // unchanged: x in the low word, y in the high word, 20 * 65536 + 10 = 1310730.
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON);
    // wParam tells the buttons held after the event, so the press carries MK_LBUTTON and the
    // release carries nothing.
    EXPECT_EQ(rec.Of(WM_LBUTTONUP)[0].wParam, 0u);

    // The caption is non-client: the message says where, in screen coordinates.
    rec.Clear();
    Input::MouseDown(TInputButton::Left, POINT{250, 10});
    ProcessPendingMessages();
    auto nc = rec.Of(WM_NCLBUTTONDOWN);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].hwnd, right);
    EXPECT_EQ(nc[0].wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(nc[0].lParam, MAKELPARAM(250, 10));
    // No pump runs before the capture is set below, so this release is still queued at that moment
    // and is routed together with the captured input.
    Input::MouseUp(TInputButton::Left, POINT{250, 10});

    // Under capture everything goes to the holder in its client coordinates.
    SetCapture(left);
    rec.Clear();
    Input::MouseMove(POINT{250, 50});
    Input::Click(TInputButton::Right, POINT{260, 60});
    ProcessPendingMessages();
    // Client mouse messages are the ones checked here. Non-client ones have numbers outside this
    // range, and whatever else the pump logs may belong to another window.
    for (const auto& m : rec.log) {
        if (m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST) {
            EXPECT_EQ(m.hwnd, left);
        }
    }
    ASSERT_EQ(rec.Of(WM_RBUTTONDOWN).size(), 1u);
    // The point lies over right, yet it is given relative to left, whose origin is (0, 0), so the
    // numbers stay 260 and 60.
    EXPECT_EQ(rec.Of(WM_RBUTTONDOWN)[0].lParam, MAKELPARAM(260, 60));
    // While the mouse is captured, no window is asked to choose a cursor.
    EXPECT_TRUE(rec.Of(WM_SETCURSOR).empty());

    // Capture changes are told to the loser, naming the winner.
    rec.Clear();
    // The capture passes straight from left to right without a release between, giving the first
    // message; ReleaseCapture gives the second, with 0 because nobody takes over. Both are sent
    // during the calls, so the log is read without a pump.
    SetCapture(right);
    ReleaseCapture();
    auto changed = rec.Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].hwnd, left);
    EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(right));
    EXPECT_EQ(changed[1].hwnd, right);
    EXPECT_EQ(changed[1].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, RoutingIsDecidedWhenTheQueueReachesTheInput)
{
    HWND a = TopLevel(RECT{0, 0, 100, 100});
    HWND b = TopLevel(RECT{200, 0, 300, 100});
    // The press captures the mouse; the move queued with it, outside a, goes to a.
    rec.handlers[WM_LBUTTONDOWN] = [](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
        SetCapture(h);
        return 0;
    };
    // Both inputs are queued before either is routed. If the target were fixed at injection, there
    // would be no capture yet and the move at x = 250 would go to b, which spans 200 to 300.
    Input::MouseDown(TInputButton::Left, POINT{50, 50});
    Input::MouseMove(POINT{250, 50});
    ProcessPendingMessages();
    auto moves = rec.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().hwnd, a);
    EXPECT_EQ(moves.back().lParam, MAKELPARAM(250, 50));
    (void)b;
}

TEST_F(InputTest, DoubleClicksNeedTimeDistanceAndTheClassStyle)
{
    // The two windows differ in their class: the one made by TopLevel gets double clicks, while
    // TestPlain gets two plain presses even for clicks at the same time and place.
    HWND dbl = TopLevel(RECT{0, 0, 100, 100});
    HWND plain = CreateWindowEx(0, "TestPlain", "", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr);
    struct Case {
        HWND* window;
        DWORD gapMs;
        int dx;
        bool expectDouble;
    } cases[] = {
        {&dbl, 0, 0, true},     {&dbl, 500, 0, true},   {&dbl, 501, 0, false},
        {&dbl, 100, 2, true},   {&dbl, 100, 3, false},  {&plain, 0, 0, false},
    };
    for (const Case& c : cases) {
        RECT r;
        GetWindowRect(*c.window, &r);
        // The point is taken from the window's own place, so the same steps serve both windows:
        // (50, 50) for dbl and (250, 50) for plain.
        POINT p{r.left + 50, r.top + 50};
        rec.Clear();
        Input::Click(TInputButton::Left, p);
        ProcessPendingMessages();
        AdvanceClock(c.gapMs);
        Input::Click(TInputButton::Left, POINT{p.x + c.dx, p.y});
        ProcessPendingMessages();
        EXPECT_EQ(rec.Of(WM_LBUTTONDBLCLK).size(), c.expectDouble ? 1u : 0u) << c.gapMs << " ms, " << c.dx << " px";
        // The second press of a pair arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, not
        // in addition to it. That leaves one plain press for a double click and two otherwise.
        EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).size(), c.expectDouble ? 1u : 2u);
        AdvanceClock(1000);   // the next case starts afresh
    }
    // A third click is a plain press again; another button is no double click.
    rec.Clear();
    // The clock stands still and the point is the same for the four clicks, so what separates them
    // is their count and their button. A completed pair is used up: the third press cannot pair
    // with the second.
    Input::Click(TInputButton::Left, POINT{50, 50});
    Input::Click(TInputButton::Left, POINT{50, 50});
    Input::Click(TInputButton::Left, POINT{50, 50});
    Input::Click(TInputButton::Right, POINT{50, 50});
    ProcessPendingMessages();
    EXPECT_EQ(rec.Seen({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}),
              (std::vector<std::pair<HWND, UINT>>{{dbl, WM_LBUTTONDOWN}, {dbl, WM_LBUTTONDBLCLK}, {dbl, WM_LBUTTONDOWN}, {dbl, WM_RBUTTONDOWN}}));
    SetDoubleClickTime(200);
    AdvanceClock(1000);
    rec.Clear();
    Input::Click(TInputButton::Left, POINT{50, 50});
    // Both clicks are pumped together afterwards, so the gap must come from the time at which they
    // were injected. 300 ms is beyond the new limit of 200 but within the former 500, which shows
    // that the setting is obeyed.
    AdvanceClock(300);
    Input::Click(TInputButton::Left, POINT{50, 50});
    ProcessPendingMessages();
    EXPECT_TRUE(rec.Of(WM_LBUTTONDBLCLK).empty());
}

TEST_F(InputTest, FocusChangesNameTheOtherWindow)
{
    HWND form = TopLevel(RECT{0, 0, 200, 200});
    HWND a = Child(form, RECT{0, 0, 50, 20});
    HWND b = Child(form, RECT{0, 30, 50, 50});
    // Giving a the focus also activates the form; the log is cleared afterwards so that the
    // exchange between a and b stands alone.
    SetFocus(a);
    rec.Clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    auto seen = rec.Seen({WM_KILLFOCUS, WM_SETFOCUS});
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    // The loser's message names the window that gains the focus, and the gainer's names the one
    // that lost it.
    EXPECT_EQ(rec.Of(WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(rec.Of(WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(a));

    // Disabling or hiding the focused window takes the focus away.
    EnableWindow(b, false);
    // Disabling leaves nobody with the focus, whereas hiding, further down, passes it to the
    // parent form.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(b), nullptr);   // a disabled window cannot take it
    // The window has to be enabled before SetFocus, which has just been shown to refuse a disabled
    // one; otherwise the hiding step would start without the focus on b.
    EnableWindow(b, true);
    SetFocus(b);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), form);
}

// A window told it loses the focus may move the focus itself (a container
// handing it on to its inner control, still counting as focused): that
// SetFocus starts no change of its own, and the focus goes where the change
// under way takes it, each window told once.
TEST_F(InputTest, ASetFocusMadeWhileTheFocusMovesDoesNotStartOver)
{
    HWND form = TopLevel(RECT{0, 0, 200, 200});
    HWND a = Child(form, RECT{0, 0, 50, 20});
    HWND b = Child(form, RECT{0, 30, 50, 50});
    HWND c = Child(form, RECT{0, 60, 50, 80});
    struct Case {
        const char* what;
        HWND askedInKill;   // what the loser asks for while told
    } const cases[] = {
        {"the same target again", b},
        {"another target", c},
        {"the focus kept", a},
        {"the focus given up", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous round left the focus on b. Its handler is already gone, so moving the focus
        // back to a neither counts as a kill nor asks for another window.
        SetFocus(a);
        int kills = 0;
        rec.handlers[WM_KILLFOCUS] = [&](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
            ++kills;
            // The inner call answers a because the window being told still counts as the focused
            // one. The limit of 100 stops the recursion should the inner call ever start a change
            // of its own, so that the test fails on its count instead of exhausting the stack.
            if (h == a && kills < 100) EXPECT_EQ(SetFocus(k.askedInKill), a);
            return 0;
        };
        rec.Clear();
        EXPECT_EQ(SetFocus(b), a);
        // The handler refers to kills and k, which end with this round, so it has to be removed
        // before they do.
        rec.handlers.erase(WM_KILLFOCUS);
        EXPECT_EQ(kills, 1);
        // Whatever the loser asked for, including nothing at all, the outer call's target wins.
        EXPECT_EQ(GetFocus(), b);
        EXPECT_EQ(rec.Seen({WM_KILLFOCUS, WM_SETFOCUS}),
                  (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    }
    // A SetFocus to the window that has it sends nothing.
    rec.Clear();
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(rec.Seen({WM_KILLFOCUS, WM_SETFOCUS}).empty());
}

TEST_F(InputTest, ActivationSendsItsMessagesInOrder)
{
    // Both windows are created hidden, so nothing is active yet and the first ShowWindow is what
    // brings the application to the front.
    HWND first = TopLevel(RECT{0, 0, 100, 100}, WS_POPUP);
    HWND second = TopLevel(RECT{200, 0, 300, 100}, WS_POPUP);
    HWND edit = Child(second, RECT{0, 0, 50, 20});
    rec.Clear();
    ShowWindow(first, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_TRUE(IsApplicationActive());
    // WM_ACTIVATEAPP reaches both top-level windows, even the hidden one, before the window's own
    // activation. No window was active before, so nobody is told of losing activation or the
    // focus.
    EXPECT_EQ(rec.Seen({WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<std::pair<HWND, UINT>>{{first, WM_ACTIVATEAPP}, {second, WM_ACTIVATEAPP},
                                                  {first, WM_NCACTIVATE}, {first, WM_ACTIVATE}, {first, WM_SETFOCUS}}));
    // SW_SHOWNA makes the window visible but leaves the activation where it is, so the next step
    // starts with second visible and inactive.
    ShowWindow(second, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), first);

    rec.Clear();
    SetFocus(edit);   // activates its form first
    EXPECT_EQ(GetActiveWindow(), second);
    // The focus moves twice. Activating second takes it from first to the form itself, and then
    // the requested change takes it from the form to edit. The old window has heard of its
    // deactivation before the new one hears that it is active.
    EXPECT_EQ(rec.Seen({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<std::pair<HWND, UINT>>{{first, WM_NCACTIVATE}, {first, WM_ACTIVATE},
                                                  {second, WM_NCACTIVATE}, {second, WM_ACTIVATE},
                                                  {first, WM_KILLFOCUS}, {second, WM_SETFOCUS},
                                                  {second, WM_KILLFOCUS}, {edit, WM_SETFOCUS}}));
    auto act = rec.Of(WM_ACTIVATE);
    // The first WM_ACTIVATE goes to the window losing activation and the second to the one gaining
    // it; lParam names the opposite window in both.
    EXPECT_EQ(LOWORD(act[0].wParam), WA_INACTIVE);
    EXPECT_EQ(act[0].lParam, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(LOWORD(act[1].wParam), WA_ACTIVE);
    EXPECT_EQ(act[1].lParam, reinterpret_cast<LPARAM>(first));

    // A click on the inactive window activates it as a click.
    rec.Clear();
    Input::Click(TInputButton::Left, POINT{10, 10});
    ProcessPendingMessages();
    EXPECT_EQ(GetActiveWindow(), first);
    // The window is asked through WM_MOUSEACTIVATE before the click activates it, and the press is
    // still delivered afterwards, as the single WM_LBUTTONDOWN below shows.
    ASSERT_FALSE(rec.Of(WM_MOUSEACTIVATE).empty());
    auto acts = rec.Of(WM_ACTIVATE);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(LOWORD(acts[1].wParam), WA_CLICKACTIVE);
    ASSERT_EQ(rec.Of(WM_LBUTTONDOWN).size(), 1u);

    // Another application takes over: every window hears it, the focus goes.
    rec.Clear();
    // A zero wParam means that the application is no longer in front. Two messages are expected
    // for two top-level windows, so the child edit gets none.
    BroadcastSystemMessage(WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(IsApplicationActive());
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(rec.Of(WM_ACTIVATEAPP).size(), 2u);
    // Coming back restores the window that was active before the switch, here first, without a
    // call naming it.
    BroadcastSystemMessage(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(InputTest, AMouseOperationEndsWhenActivationMovesAway)
{
    HWND a = TopLevel(RECT{0, 0, 100, 100});
    HWND b = TopLevel(RECT{200, 0, 300, 100}, WS_POPUP);
    SetActiveWindow(a);
    SetCapture(a);
    rec.Clear();
    // The popup was created hidden; showing it activates it, which ends the operation in a. The
    // window is told to cancel before it is told that the capture has gone.
    ShowWindow(b, SW_SHOW);   // a message box appears
    EXPECT_EQ(rec.Seen({WM_CANCELMODE, WM_CAPTURECHANGED}),
              (std::vector<std::pair<HWND, UINT>>{{a, WM_CANCELMODE}, {a, WM_CAPTURECHANGED}}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The popup is visible by now and takes the capture itself. Disabling it must cancel the
    // operation first, so WM_CANCELMODE comes ahead of WM_ENABLE.
    SetCapture(b);
    rec.Clear();
    EnableWindow(b, false);
    EXPECT_EQ(rec.Seen({WM_CANCELMODE, WM_ENABLE}),
              (std::vector<std::pair<HWND, UINT>>{{b, WM_CANCELMODE}, {b, WM_ENABLE}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, CursorsAreChosenByTheWindowsUnderTheMouse)
{
    WNDCLASS wc;
    wc.lpszClassName = "EditLike";
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    // The class has a cursor of its own but shares the recorder's procedure, so the handler
    // installed later can also step in for its windows.
    wc.lpfnWndProc = rec.Proc();
    RegisterClass(wc);
    HWND top = TopLevel(RECT{0, 0, 300, 200}, WS_POPUP | WS_THICKFRAME | WS_VISIBLE);
    HWND edit = CreateWindowEx(0, "EditLike", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top);
    HWND custom = Child(top, RECT{10, 50, 110, 70});

    // The sizing border shifts the client area of top, so points inside its children are converted
    // rather than written as fixed screen coordinates.
    Input::MouseMove(ScreenOf(edit, 5, 5));
    ProcessPendingMessages();
    EXPECT_EQ(GetCursorId(GetCursor()), IDC_IBEAM);
    // One pixel from the left edge is on the sizing border, where the hit test and not a class
    // cursor decides the shape.
    Input::MouseMove(POINT{1, 100});
    ProcessPendingMessages();
    EXPECT_EQ(GetCursorId(GetCursor()), IDC_SIZEWE);

    HCURSOR drag = LoadCursorByName("CX_DRAGCURSOR");
    // Loading the same name again gives the same handle, which lets cursors be compared by handle.
    EXPECT_EQ(LoadCursorByName("CX_DRAGCURSOR"), drag);
    // wParam names the window under the mouse, while h is the window being asked; the two differ
    // when a parent is asked on behalf of its child. Returning 1 settles the matter, so the edit's
    // own class cursor is not applied, and std::nullopt leaves the message to the usual
    // processing.
    rec.handlers[WM_SETCURSOR] = [&](HWND h, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (h == custom && LOWORD(static_cast<uintptr_t>(l)) == HTCLIENT) {
            SetCursor(drag);
            return 1;
        }
        // The parent decides for its children first: the edit keeps the arrow.
        if (h == top && reinterpret_cast<HWND>(w) == edit) {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return 1;
        }
        return std::nullopt;
    };
    Input::MouseMove(ScreenOf(custom, 5, 5));
    ProcessPendingMessages();
    EXPECT_EQ(GetCursorName(GetCursor()), "CX_DRAGCURSOR");
    Input::MouseMove(ScreenOf(edit, 6, 6));
    ProcessPendingMessages();
    EXPECT_EQ(GetCursorId(GetCursor()), IDC_ARROW);
}

// A named cursor's handle from before a reset names nothing after it, even
// when another name is loaded first afterwards.
TEST_F(InputTest, ANamedCursorFromBeforeAResetNamesNothing)
{
    HCURSOR old = LoadCursorByName("CX_DRAGCURSOR");
    ResetWindowSystem();
    EXPECT_EQ(GetCursorName(old), "");
    // If handles were numbered afresh after a reset, the first name loaded would get the old value
    // and the stale handle would name the wrong cursor. Loading a different name first brings that
    // out.
    HCURSOR other = LoadCursorByName("CX_DRAGCOPYCURSOR");
    EXPECT_NE(other, old);
    EXPECT_EQ(GetCursorName(old), "");
    EXPECT_NE(LoadCursorByName("CX_DRAGCURSOR"), old);
}

TEST_F(InputTest, KeysGoToTheFocusAndKeepTheirStates)
{
    HWND form = TopLevel(RECT{0, 0, 100, 100});
    HWND edit = Child(form, RECT{0, 0, 50, 20});
    SetFocus(edit);
    rec.Clear();
    Input::KeyDown(VK_SHIFT);
    Input::KeyDown('A');
    // A key that is down has the top bit of its 16-bit state set, which makes the value negative.
    // The asynchronous state changes at injection, the other one when the queue hands out the key.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);   // the queue has not reached it yet
    rec.handlers[WM_KEYDOWN] = [](HWND, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (w == 'A') {
            // Shift was queued ahead of the letter, so by the time the letter is delivered the
            // queue's state must already show it as down.
            EXPECT_LT(GetKeyState(VK_SHIFT), 0);
        }
        return std::nullopt;
    };
    ProcessPendingMessages();
    Input::KeyUp('A');
    Input::KeyUp(VK_SHIFT);
    // The third argument holds Alt, which turns the following keys into WM_SYSKEYDOWN.
    Input::HoldModifiers(false, false, true);
    Input::KeyPress(VK_F4);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
    auto seen = rec.Seen({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    // The pairs are Shift and A going down, A and Shift coming up, then Alt and F4 going down. No
    // WM_SYSKEYUP follows, because the window that had the focus is destroyed by then.
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{
                        {edit, WM_KEYDOWN}, {edit, WM_KEYDOWN}, {edit, WM_KEYUP}, {edit, WM_KEYUP},
                        {edit, WM_SYSKEYDOWN}, {edit, WM_SYSKEYDOWN}}));
    auto sys = rec.Of(WM_SYSKEYDOWN);
    EXPECT_TRUE(sys[1].lParam & KF_ALTDOWN_BIT);
    // Alt+F4 reached the default processing: the form closed before the keys
    // came up, and their release went nowhere.
    EXPECT_FALSE(IsWindow(form));
    // The key state follows the release even though no window was left to receive its message.
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
}

TEST_F(InputTest, TheWheelGoesToTheFocusAndClimbsWhenUnhandled)
{
    HWND form = TopLevel(RECT{0, 0, 100, 100});
    HWND edit = Child(form, RECT{0, 0, 50, 20});
    SetFocus(edit);
    rec.Clear();
    // The point (80, 80) lies outside edit, which covers 50 by 20, so the first delivery shows
    // that the focus decides and not the position. Edit leaves the message unhandled, and it is
    // passed on to its parent, giving two entries for one turn.
    Input::Wheel(-120, POINT{80, 80});
    ProcessPendingMessages();
    auto wheels = rec.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].hwnd, edit);
    EXPECT_EQ(wheels[1].hwnd, form);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -120);
    // Starting from 0 makes sure that the 3 below was written by the call.
    UINT lines = 0;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(lines, 3u);
}

TEST_F(InputTest, LeavingATrackedWindowPostsOneLeave)
{
    HWND a = TopLevel(RECT{0, 0, 100, 100});
    // The mouse has to be inside the window before tracking is asked for, so this move is pumped
    // first.
    Input::MouseMove(POINT{50, 50});
    ProcessPendingMessages();
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = a;
    TrackMouseEvent(&tme);
    // The first move stays inside and must not count as leaving, the second crosses the edge, and
    // the third is already outside. One request yields one WM_MOUSELEAVE, so the last move adds
    // none.
    Input::MouseMove(POINT{60, 60});
    Input::MouseMove(POINT{150, 150});
    Input::MouseMove(POINT{160, 160});
    ProcessPendingMessages();
    ASSERT_EQ(rec.Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(rec.Of(WM_MOUSELEAVE)[0].hwnd, a);
}

TEST_F(InputTest, DragDetectionFollowsTheThreshold)
{
    HWND a = TopLevel(RECT{0, 0, 100, 100});
    ProcessPendingMessages();
    // The inputs are left in the queue on purpose: DragDetect takes them from there itself, and
    // pumping them first would leave it nothing to judge by.
    Input::MouseMove(POINT{52, 53});
    Input::MouseUp(TInputButton::Left, POINT{52, 53});
    // The move is 2 and 3 pixels away from the start, within the threshold, and then the button
    // comes up, so it was a click.
    EXPECT_FALSE(DragDetect(a, POINT{50, 50}));
    Input::MouseMove(POINT{52, 53});
    Input::MouseMove(POINT{55, 50});
    // The first move is again too short, but the second is 5 pixels away in x and settles it as a
    // drag without waiting for a release.
    EXPECT_TRUE(DragDetect(a, POINT{50, 50}));
    // Watching the mouse must not leave the window holding the capture.
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---- hooks ----------------------------------------------------------------------

TEST_F(InputTest, HooksSeeAndRewriteMessages)
{
    HWND form = TopLevel(RECT{0, 0, 100, 100});
    SetFocus(form);
    ProcessPendingMessages();
    // A message hook turns Alt+letter into nothing.
    HHOOK getMsg = SetWindowsHookEx(WH_GETMESSAGE, [](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(l);
        // The hook is given the message itself, so changing it here changes what is dispatched
        // afterwards. PM_REMOVE limits the change to messages really being taken from the queue,
        // not ones merely looked at.
        if (code == HC_ACTION && w == PM_REMOVE && m->message == WM_SYSKEYDOWN && m->wParam == 'X') m->message = WM_NULL;
        return 0;
    });
    // A mouse hook eats presses at the left edge and sees where they land.
    std::vector<UINT> hits;
    HHOOK mouse = SetWindowsHookEx(WH_MOUSE, [&](int, WPARAM w, LPARAM l) -> LRESULT {
        auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(l);
        if (w == WM_LBUTTONDOWN) hits.push_back(mh->wHitTestCode);
        // A result other than zero stops the message before the window sees it. The hit is
        // recorded first, so eaten presses appear in the list too.
        return (w == WM_LBUTTONDOWN && mh->pt.x < 10) ? 1 : 0;
    });
    rec.Clear();
    Input::HoldModifiers(false, false, true);
    Input::KeyPress('X');
    Input::KeyPress('Y');
    Input::ReleaseModifiers();
    Input::Click(TInputButton::Left, POINT{5, 50});
    Input::Click(TInputButton::Left, POINT{50, 50});
    ProcessPendingMessages();
    std::vector<WPARAM> sysKeys;
    for (const auto& m : rec.Of(WM_SYSKEYDOWN)) sysKeys.push_back(m.wParam);
    // Alt sends a WM_SYSKEYDOWN of its own, X has become WM_NULL, and Y passes untouched.
    EXPECT_EQ(sysKeys, (std::vector<WPARAM>{VK_MENU, 'Y'}));
    EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).size(), 1u);
    // The hook eats presses but not releases: the click at x = 5 loses its press and keeps its
    // release, so there is one press for two releases.
    EXPECT_EQ(rec.Of(WM_LBUTTONUP).size(), 2u);
    EXPECT_EQ(hits, (std::vector<UINT>{HTCLIENT, HTCLIENT}));
    UnhookWindowsHookEx(getMsg);
    // The mouse hook refers to hits, so it is removed before that vector goes out of scope.
    UnhookWindowsHookEx(mouse);
}

TEST_F(InputTest, SendHooksRunNewestFirstAndMayUnhookThemselves)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    std::vector<String> order;
    // The handles are declared ahead of the hooks because the lambdas use them by reference; each
    // is filled in by the call that installs its hook.
    HHOOK older = nullptr, newer = nullptr;
    older = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CWPSTRUCT*>(l)->message == WM_USER) order.push_back("older");
        return CallNextHookEx(older, code, w, l);
    });
    newer = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
        if (cwp->message == WM_USER) {
            order.push_back("newer");
            EXPECT_EQ(cwp->hwnd, h);
            EXPECT_EQ(cwp->wParam, 5u);
            // The hook removes itself while it is running, and the CallNextHookEx below with the
            // same handle must still reach the older hook.
            UnhookWindowsHookEx(newer);
        }
        return CallNextHookEx(newer, code, w, l);
    });
    SendMessage(h, WM_USER, 5, 0);
    PostMessage(h, WM_USER, 6, 0);   // posted messages do not pass this hook
    ProcessPendingMessages();
    SendMessage(h, WM_USER, 5, 0);
    // The first send runs both hooks, the posted message neither, and the last send the older one
    // alone. The window itself still receives the three messages.
    EXPECT_EQ(order, (std::vector<String>{"newer", "older", "older"}));
    EXPECT_EQ(rec.Of(WM_USER).size(), 3u);
    UnhookWindowsHookEx(older);
}

TEST_F(InputTest, AHookMaySwallowOneMessageBySubclassingForIt)
{
    // The owner form of an open popup keeps its active caption: its inactive
    // WM_NCACTIVATE is answered once without reaching it.
    HWND owner = TopLevel(RECT{0, 0, 100, 100});
    HWND other = TopLevel(RECT{200, 0, 300, 100}, WS_POPUP);
    SetActiveWindow(owner);
    HHOOK hook = nullptr;
    hook = SetWindowsHookEx(WH_CALLWNDPROC, [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
        if (cwp->message == WM_NCACTIVATE && cwp->wParam == 0 && cwp->hwnd == owner) {
            // The replacement needs the procedure it replaces, which SetWindowProc returns only
            // once the replacement has been made. The shared pointer gives the lambda a place that
            // is filled in afterwards.
            auto saved = std::make_shared<WNDPROC>();
            *saved = SetWindowProc(owner, [saved](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
                // Putting the old procedure back replaces the one now running and may destroy what
                // it captured, so a local copy is taken first.
                WNDPROC keep = *saved;
                SetWindowProc(h, keep);
                // Answering TRUE to an inactive WM_NCACTIVATE lets the change of activation go on.
                return 1;
            });
        }
        return CallNextHookEx(hook, code, w, l);
    });
    rec.Clear();
    ShowWindow(other, SW_SHOW);
    // The owner's WM_NCACTIVATE is missing because the temporary procedure took it before the
    // recorder could, while the WM_ACTIVATE after it arrives as usual.
    EXPECT_EQ(rec.Seen({WM_NCACTIVATE, WM_ACTIVATE}),
              (std::vector<std::pair<HWND, UINT>>{{owner, WM_ACTIVATE}, {other, WM_NCACTIVATE}, {other, WM_ACTIVATE}}));
    UnhookWindowsHookEx(hook);
    rec.Clear();
    SetActiveWindow(owner);
    SetActiveWindow(other);
    // Two switches, with one WM_NCACTIVATE for the loser and one for the winner in each, make
    // four.
    EXPECT_EQ(rec.Of(WM_NCACTIVATE).size(), 4u);   // the procedure is back
}

// ---- system notifications and the clock -------------------------------------------

TEST_F(InputTest, SystemNotificationsReachEveryTopLevelWindow)
{
    HWND a = TopLevel(RECT{0, 0, 10, 10});
    HWND b = TopLevel(RECT{0, 0, 10, 10}, WS_POPUP);
    // The child is there to show that a broadcast stops at top-level windows; the list below has
    // no entry for it.
    Child(a, RECT{0, 0, 5, 5});
    for (UINT msg : {WM_SYSCOLORCHANGE, WM_THEMECHANGED, WM_TIMECHANGE, WM_SETTINGCHANGE}) {
        rec.Clear();
        BroadcastSystemMessage(msg, 0, 0);
        EXPECT_EQ(rec.Seen({msg}), (std::vector<std::pair<HWND, UINT>>{{b, msg}, {a, msg}})) << msg;
    }
    // Changing the scroll-bar size tells everybody which setting changed.
    NONCLIENTMETRICS ncm;
    // The whole structure is read first and written back with one field changed, so the other
    // settings keep their values.
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    EXPECT_STREQ(ncm.lfMenuFont.lfFaceName, "宋体");
    EXPECT_EQ(ncm.iScrollWidth, 16);
    ncm.iScrollWidth = 20;
    rec.Clear();
    // SPIF_SENDCHANGE asks for the broadcast; both top-level windows receive it, and wParam
    // carries the action that was used.
    SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof ncm, &ncm, SPIF_SENDCHANGE);
    ASSERT_EQ(rec.Of(WM_SETTINGCHANGE).size(), 2u);
    EXPECT_EQ(rec.Of(WM_SETTINGCHANGE)[0].wParam, SPI_SETNONCLIENTMETRICS);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 20);
}

TEST_F(InputTest, TheRunTimeClockFollowsTheVirtualClock)
{
    // The clock starts one second before the new year, so running for 1000 ms has to carry through
    // day, month and year. The second text also shows that months and days are written without
    // leading zeros.
    InstallVirtualClock(EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 0));
    EXPECT_EQ(DateToStr(Date()), "2026-12-31");
    RunFor(1000);
    EXPECT_EQ(DateToStr(Date()), "2027-1-1");
    RemoveVirtualClock();
    // With the virtual clock gone the real time is unknown to the test, so it is compared with a
    // date well in the past.
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace

namespace {

// ---- dialog keys ---------------------------------------------------------------

TEST_F(InputTest, DialogKeysFollowWhatTheFocusedControlWants)
{
    HWND dlg = TopLevel(RECT{0, 0, 300, 200});
    HWND edit = Child(dlg, RECT{0, 0, 50, 20}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 10);
    HWND grid = Child(dlg, RECT{0, 30, 50, 50}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 11);
    Child(dlg, RECT{0, 60, 50, 80}, WS_CHILD | WS_TABSTOP, 0, 12);   // hidden: skipped
    HWND radio1 = Child(dlg, RECT{0, 90, 50, 110}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 13);
    // Without WS_GROUP this control belongs to the group radio1 opens, and without WS_TABSTOP Tab
    // passes it by, leaving the arrows to reach it.
    HWND radio2 = Child(dlg, RECT{0, 120, 50, 140}, WS_CHILD | WS_VISIBLE, 0, 14);
    // The answer decides who gets the key: the grid claims arrows, Tab and characters, while a 0
    // from the others leaves them to the dialog.
    rec.handlers[WM_GETDLGCODE] = [&](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == grid) return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
        return 0;
    };
    // Queues one key and then runs a dialog's message loop: IsDialogMessage has the first say, and
    // what it declines is translated and dispatched. Shift is released after the key, so it still
    // counts as down when Tab is reached.
    auto press = [&](int vk, bool shift = false) {
        if (shift) Input::KeyDown(VK_SHIFT);
        Input::KeyPress(vk);
        if (shift) Input::KeyUp(VK_SHIFT);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    };
    SetFocus(edit);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), grid);
    rec.Clear();
    press(VK_TAB);   // the grid keeps Tab for itself
    EXPECT_EQ(GetFocus(), grid);
    // The key is dispatched to the grid as an ordinary WM_KEYDOWN instead of being used up as
    // navigation.
    EXPECT_EQ(rec.Of(WM_KEYDOWN).size(), 1u);
    press(VK_DOWN);
    EXPECT_EQ(GetFocus(), grid);
    // Tab cannot leave the grid, so the focus is moved by hand.
    SetFocus(radio1);
    press(VK_DOWN);   // arrows move within the group
    EXPECT_EQ(GetFocus(), radio2);
    press(VK_DOWN);
    // There is no further control in the group after radio2, so the arrow returns to its first
    // one.
    EXPECT_EQ(GetFocus(), radio1);
    press(VK_TAB);    // Tab leaves it and wraps around
    EXPECT_EQ(GetFocus(), edit);
    press(VK_TAB, true);
    // Going backwards from the first control wraps to the end, where radio2 is passed over for
    // want of a tab stop.
    EXPECT_EQ(GetFocus(), radio1);
    rec.Clear();
    press(VK_ESCAPE);
    press(VK_RETURN);
    auto commands = rec.Of(WM_COMMAND);
    // The dialog has no controls with these identifiers, yet Escape and Return still reach it as
    // commands 2 and 1.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, 2u);   // Cancel
    EXPECT_EQ(commands[1].wParam, 1u);   // OK
    EXPECT_EQ(commands[0].hwnd, dlg);
}

}  // namespace
