/*
 * Checks the helpers that controls share: rectangles and characters, drag detection, mouse
 * tracking, the hourglass, popup menus, forwarded settings, monitors and font scaling. Tests place
 * a simulated mouse, then either run the clock so that tracking can notice it, or let an idle
 * handler act while a drag loop waits for input. The helpers keep state between calls, such as the
 * trackers, the hourglass nesting and the settings listeners, so the order of calls matters within
 * a test. Errors that the helpers catch instead of passing on are looked up in Reported.
 */
#include "ui/foundation/cxControlUtils.h"

#include <memory>

#include "platform/controls/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/SysMetrics.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"

namespace {

// ---- small functions ----------------------------------------------------------------------

TEST_F(ControlUtilsTest, FitRectToWorkAreaShiftsIntoTheAreaLeftAndTopWinning)
{
    // The work area is 40 pixels shorter than the monitor, so a result that ends at 800 would show
    // that the wrong rectangle was used.
    SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760)}});
    struct Case {
        // Sizes are kept and only positions move. The second case is 50 too far right and 30 too
        // low, so it shifts to 900 and 710. The 1200 wide one would need a left edge of -200 to
        // end at 1000; the left edge wins and stays at 0.
        TRect R, Expected;
    } cases[] = {
        {Rect(10, 10, 110, 60), Rect(10, 10, 110, 60)},          // inside: unchanged
        {Rect(950, 740, 1050, 790), Rect(900, 710, 1000, 760)},  // past right and bottom
        {Rect(-30, -5, 70, 45), Rect(0, 0, 100, 50)},            // past left and top
        {Rect(500, 10, 1700, 60), Rect(0, 10, 1200, 60)},        // wider than the area
        {Rect(10, 300, 60, 1300), Rect(10, 0, 60, 1000)},        // taller than the area
    };
    for (const Case& c : cases) {
        TRect r = c.R;
        FitRectToWorkArea(r, Point(5, 5));
        EXPECT_EQ(r, c.Expected) << c.R.left << "," << c.R.top;
    }
}

TEST_F(ControlUtilsTest, NumericCharsByKind)
{
    TFormatSettings fs = FormatSettings();
    // A comma, so that the point can be shown to count as an ordinary character.
    fs.DecimalSeparator = ',';
    SetFormatSettings(fs);
    struct Case {
        char32_t C;
        // Kind 0 takes digits and signs, kind 1 adds the decimal separator and kind 2 adds the
        // exponent letter in either case. A kind outside these, 7, behaves like 0.
        bool Kind0, Kind1, Kind2, Kind7;
    } cases[] = {
        {U'0', true, true, true, true},    {U'9', true, true, true, true},   {U'+', true, true, true, true},
        {U'-', true, true, true, true},    {U',', false, true, true, false}, {U'.', false, false, false, false},
        {U'e', false, false, true, false}, {U'E', false, false, true, false}, {U'x', false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumericChar(c.C, 0), c.Kind0) << char(c.C);
        EXPECT_EQ(IsNumericChar(c.C, 1), c.Kind1) << char(c.C);
        EXPECT_EQ(IsNumericChar(c.C, 2), c.Kind2) << char(c.C);
        EXPECT_EQ(IsNumericChar(c.C, 7), c.Kind7) << char(c.C);
    }
    // The settings are shared by the program, so the comma must not stay behind for other tests.
    fs.DecimalSeparator = '.';
    SetFormatSettings(fs);
}

TEST_F(ControlUtilsTest, DragThresholdIsStrictOnBothAxes)
{
    const int t = DragThreshold();
    const TPoint p = Point(50, 50);
    // With a threshold of 4 this asks for (53, 47), 3 away on each axis. A distance of exactly 4
    // on either axis is already outside, as the next two lines show.
    EXPECT_TRUE(IsWithinDragThreshold(p, 50 + t - 1, 50 - t + 1));
    EXPECT_FALSE(IsWithinDragThreshold(p, 50 + t, 50));
    EXPECT_FALSE(IsWithinDragThreshold(p, 50, 50 - t));
}

// ---- drag detection -------------------------------------------------------------------------

TEST_F(ControlUtilsTest, DetectDragAnswersByWhatEndsTheLoop)
{
    TForm* form = ShowForm();
    HWND wnd = form->GetHandle();
    // Exists only to take the mouse capture away from the form.
    HWND other = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    constexpr UINT kStealCapture = WM_APP + 5;
    // Wraps the form's procedure so that the capture is taken while the drag loop is dispatching
    // messages, and not before it starts. The old procedure is copied before the assignment and
    // gets the other messages.
    form->WindowProc = [other, old = form->WindowProc](TMessage& m) {
        if (m.Msg == kStealCapture) SetCapture(other);
        else old(m);
    };
    const int t = DragThreshold();
    const TPoint start = Point(200, 200);
    // Each case queues what the user does, and the answer depends on which message ends the loop.
    // A release gives ddNone, a move out of the square ddDrag, and Esc or a lost capture ddCancel.
    struct Case {
        const char* Name;
        std::function<void()> Act;
        TcxDragDetect Expected;
    } cases[] = {
        {"release in place", [&] { Input::MouseUp(TInputButton::Left, start); }, ddNone},
        {"release after moving within the square",
         [&] {
             // The square includes its left and top edges but not its right and bottom ones. With
             // a threshold of 4 around (200, 200), (203, 196) is still inside, while x = 204 in
             // the next case starts a drag.
             Input::MouseMove(Point(start.x + t - 1, start.y - t));
             Input::MouseUp(TInputButton::Left, Point(start.x + t - 1, start.y - t));
         },
         ddNone},
        {"first move out of the square", [&] { Input::MouseMove(Point(start.x + t, start.y)); }, ddDrag},
        {"right button up", [&] { Input::MouseUp(TInputButton::Right, start); }, ddNone},
        {"Esc", [&] { Input::KeyDown(VK_ESCAPE); }, ddCancel},
        {"capture lost", [&] { PostMessage(wnd, kStealCapture, 0, 0); }, ddCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MoveMouse(start.x, start.y);
        // The user acts once the loop waits.
        bool acted = false;
        SetIdleHandler([&] {
            // A second idle call means the action did not end the loop; false stops the wait so
            // that the case fails and doesn't hang.
            if (acted) return false;
            acted = true;
            c.Act();
            return true;
        });
        TcxDragDetect got = ddNone;
        EXPECT_NO_THROW(got = DetectDrag(wnd));
        EXPECT_EQ(got, c.Expected);
        // However the loop ended, the window must not keep the capture.
        EXPECT_NE(GetCapture(), wnd);
        // The handler refers to this case's variables, so it is taken off before they go.
        SetIdleHandler(nullptr);
        // After the lost-capture case the other window holds the capture; this and the key release
        // give the next case a clean start.
        ReleaseCapture();
        Input::KeyUp(VK_ESCAPE);
        ProcessPendingMessages();
    }
}

TEST_F(ControlUtilsTest, DetectDragLeavesTheQuitForTheProgramsLoop)
{
    TForm* form = ShowForm();
    MoveMouse(200, 200);
    // Queued before the call, so the drag loop is the first to meet it.
    PostQuitMessage(3);
    EXPECT_EQ(DetectDrag(form->GetHandle()), ddCancel);
    MSG msg;
    // The quit message must still be there with its exit code 3. Removing it also keeps it from
    // ending a later message loop.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

// ---- mouse tracking -----------------------------------------------------------------------------

class TLeaveCounter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // The LParam of each leave message, which names the control that was left.
    std::vector<LPARAM> Leaves;

protected:
    void CMMouseLeave(TMessage& M) override
    {
        Leaves.push_back(M.LParam);
        // The inherited handling still runs, so recording doesn't change how the control behaves.
        TCustomControl::CMMouseLeave(M);
    }
};

// A counter on Form at (10, 10), 100 by 50, with its window made.
TLeaveCounter* PlacedCounter(TForm* Form)
{
    auto* control = new TLeaveCounter(Form);
    control->SetParent(Form);
    control->SetBounds(10, 10, 100, 50);
    ProcessPendingMessages();
    return control;
}

struct TCaller : IcxMouseTrackingCaller {
    int Left = 0;
    // Makes the caller end its own tracking from inside the notification, while the tracker is
    // still busy with it.
    bool EndItself = false;
    void MouseLeave() override
    {
        ++Left;
        if (EndItself) EndMouseTracking(this);
    }
};

struct TCallerEx : IcxMouseTrackingCallerEx {
    int Left = 0;
    TRect Area;
    // The points as they were passed in, which shows the coordinates they are given in.
    std::vector<TPoint> Asked;
    void MouseLeave() override { ++Left; }
    bool PtInCaller(const TPoint& P) override
    {
        Asked.push_back(P);
        // Right and bottom edges are outside, as with ordinary rectangles.
        return P.x >= Area.left && P.x < Area.right && P.y >= Area.top && P.y < Area.bottom;
    }
};

TEST_F(ControlUtilsTest, TrackingTellsTheCallerOnceWhenTheMouseLeavesItsRectangle)
{
    TLeaveCounter* control = PlacedCounter(ShowForm());
    // The form's client origin, the control's offset and the place within it: (130, 130) on the
    // screen is (20, 20) in the control.
    MoveMouse(100 + 10 + 20, 100 + 10 + 20);

    TCaller caller;
    BeginMouseTracking(control, Rect(0, 0, 40, 40), &caller);
    // (20, 20) is outside this 5 x 5 rectangle, so if it replaced the first one the caller would
    // hear a leave within the next 50 ms.
    BeginMouseTracking(control, Rect(0, 0, 5, 5), &caller);   // already tracked: the first rectangle stays
    EXPECT_TRUE(IsMouseTracking(&caller));
    RunFor(50);
    EXPECT_EQ(caller.Left, 0);

    // Out of the rectangle but still on the control: only the caller hears.
    MoveMouse(100 + 10 + 60, 100 + 10 + 20);
    RunFor(10);
    EXPECT_EQ(caller.Left, 1);
    EXPECT_TRUE(control->Leaves.empty());
    // One notification ends the tracking, so a caller that wants another must begin again, as
    // happens below.
    EXPECT_FALSE(IsMouseTracking(&caller));

    // Off the control: the control hears a leave naming itself, then the caller.
    MoveMouse(100 + 10 + 20, 100 + 10 + 20);
    BeginMouseTracking(control, Rect(0, 0, 40, 40), &caller);
    // (190, 140) in the control's coordinates, beyond its 100 x 50.
    MoveMouse(100 + 200, 100 + 150);
    RunFor(10);
    EXPECT_EQ(caller.Left, 2);
    ASSERT_FALSE(control->Leaves.empty());
    EXPECT_EQ(control->Leaves.back(), reinterpret_cast<LPARAM>(control));
    // Time for many more checks; a tracker left running would notify the caller again.
    RunFor(100);
    EXPECT_EQ(caller.Left, 2);
}

// A control whose window is gone (an in-place editor hidden and taken out
// of its grid) is not tracked, and asking is no reason to make its window:
// without a parent it could not have one.
TEST_F(ControlUtilsTest, AControlWithoutAWindowIsNotTracked)
{
    TLeaveCounter* control = PlacedCounter(ShowForm());
    ASSERT_TRUE(control->HandleAllocated());
    // Taking the parent away destroys the window but leaves the control alive.
    control->SetParent(nullptr);
    ASSERT_FALSE(control->HandleAllocated());
    TCaller caller;
    BeginMouseTracking(control, Rect(0, 0, 40, 40), &caller);
    EXPECT_FALSE(IsMouseTracking(&caller));
    // Reading the handle would create the window, so this shows that it was only asked whether it
    // exists.
    EXPECT_FALSE(control->HandleAllocated());
    RunFor(30);
    EXPECT_EQ(caller.Left, 0);
    // It has no parent any more, so the test frees it itself.
    delete control;
}

TEST_F(ControlUtilsTest, TrackingEndedFromMouseLeaveAndByAFreedCaller)
{
    MoveMouse(10, 10);
    auto* caller = new TCaller;
    caller->EndItself = true;
    BeginMouseTracking(nullptr, Rect(0, 0, 20, 20), caller);   // screen coordinates
    MoveMouse(30, 10);
    RunFor(10);
    EXPECT_EQ(caller->Left, 1);
    EXPECT_FALSE(IsMouseTracking(caller));
    delete caller;

    // A caller that frees itself as it hears: nothing touches it afterwards.
    struct TSelfFreeing : IcxMouseTrackingCaller {
        void MouseLeave() override
        {
            // Tracking is ended first, while the caller still exists; after the delete no tracker
            // may hold its address.
            EndMouseTracking(this);
            delete this;
        }
    };
    MoveMouse(10, 10);
    auto* selfFreeing = new TSelfFreeing;
    BeginMouseTracking(nullptr, Rect(0, 0, 20, 20), selfFreeing);
    MoveMouse(30, 10);
    // Longer than the one check that finds the mouse outside, so that later checks run after the
    // caller is gone.
    RunFor(30);
    EXPECT_FALSE(IsMouseTracking(selfFreeing));
}

TEST_F(ControlUtilsTest, ACallerThatKnowsItsOwnShapeIsAskedInClientCoordinates)
{
    TForm* form = ShowForm();
    TCallerEx caller;
    caller.Area = Rect(0, 0, 50, 50);
    MoveMouse(100 + 10, 100 + 10);
    // (10, 10) is outside this 1 x 1 rectangle but inside the caller's own area, so hearing
    // nothing shows which of them decides.
    BeginMouseTracking(form, Rect(0, 0, 1, 1), &caller);   // the rectangle is not asked
    RunFor(10);
    EXPECT_EQ(caller.Left, 0);
    ASSERT_FALSE(caller.Asked.empty());
    EXPECT_EQ(caller.Asked.back(), Point(10, 10));
    MoveMouse(100 + 60, 100 + 10);
    RunFor(10);
    EXPECT_EQ(caller.Left, 1);

    // Without a control it counts as outside at once.
    TCallerEx lone;
    lone.Area = Rect(0, 0, 1000, 1000);
    // The mouse at (160, 110) lies within both the rectangle and the caller's area. Without a
    // control there are no client coordinates to ask in, so it is told it has left without being
    // asked.
    BeginMouseTracking(nullptr, Rect(0, 0, 1000, 1000), &lone);
    RunFor(10);
    EXPECT_EQ(lone.Left, 1);
    EXPECT_TRUE(lone.Asked.empty());
}

TEST_F(ControlUtilsTest, AFreedTrackedControlIsForgottenNotSentToAndTheEndReportsLeftoverTrackers)
{
    TForm* form = ShowForm();
    auto* control = new TLeaveCounter(form);
    control->SetParent(form);
    control->SetBounds(0, 0, 50, 50);
    MoveMouse(110, 110);
    TCaller caller;
    BeginMouseTracking(control, Rect(0, 0, 50, 50), &caller);
    // Freed while tracked: the tracker must drop its pointer, or the next check would use a
    // control that is gone.
    delete control;
    MoveMouse(300, 300);
    RunFor(10);
    // The caller outlives the control and still gets its one notification.
    EXPECT_EQ(caller.Left, 1);

    // A tracker left at the end: reported, freed, the end goes on.
    TCaller forgotten;
    // Large enough that the mouse at (300, 300) stays inside, so the tracker is still there when
    // the utilities stop.
    BeginMouseTracking(nullptr, Rect(0, 0, 5000, 5000), &forgotten);
    EXPECT_NO_THROW(StopControlUtilities());
    EXPECT_EQ(Reported, std::vector<String>{"MouseTrackingTimerList.Count <> 0"});
    EXPECT_FALSE(IsMouseTracking(&forgotten));
    // Dropped without a notification, as the mouse never left.
    EXPECT_EQ(forgotten.Left, 0);
    // A second start and stop adds no report, so the first stop emptied the list.
    StartControlUtilities();
    StopControlUtilities();
    EXPECT_EQ(Reported.size(), 1u);
}

// ---- hourglass ---------------------------------------------------------------------------------

TEST_F(ControlUtilsTest, HourglassNests)
{
    Screen->SetCursor(crHandPoint);
    struct Step {
        char Op;
        TCursor Expected;
    } steps[] = {
        {'S', crHourGlass}, {'S', crHourGlass}, {'H', crHourGlass}, {'H', crHandPoint},
        {'H', crHandPoint}, {'S', crHourGlass}, {'H', crHandPoint},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.Op == 'S') ShowHourglassCursor();
        else HideHourglassCursor();
        EXPECT_EQ(Screen->GetCursor(), s.Expected) << "step " << i++;
    }
    // A third Hide that did nothing leaves a later change alone.
    Screen->SetCursor(crCross);
    HideHourglassCursor();
    EXPECT_EQ(Screen->GetCursor(), crCross);
}

// ---- cursors ---------------------------------------------------------------------------------

TEST_F(ControlUtilsTest, TheProgramsCursorsAreInTheScreensList)
{
    EXPECT_EQ(GetCursorName(Screen->GetCursors(crcxDragCopy)), "CX_DRAGCOPYCURSOR");
    EXPECT_EQ(GetCursorName(Screen->GetCursors(crcxDrag)), "CX_DRAGCURSOR");
    EXPECT_EQ(GetCursorName(Screen->GetCursors(crcxLeftScroll)), "CX_LEFTSCROLLCURSOR");
    // This one is the system's own hand and is recognised by its identifier, while the others are
    // found by resource name.
    EXPECT_EQ(GetCursorId(Screen->GetCursors(crcxHandPoint)), IDC_HAND);
}

// ---- popup menus ---------------------------------------------------------------------------------

class TMenuSource : public TComponent, public IcxPopupMenuSource {
public:
    using TComponent::TComponent;
    std::vector<TPoint> Shown;
    // Answers for the Q key whatever the modifiers, which tells its answer apart from that of a
    // real menu.
    bool IsShortCut(TMessage& Message) override { return Message.WParam == 'Q'; }
    void Popup(int X, int Y) override { Shown.push_back(Point(X, Y)); }
};

TEST_F(ControlUtilsTest, PopupMenusOfEitherKind)
{
    TForm* form = ShowForm();
    auto* source = new TMenuSource(form);
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Go");
    item->ShortCut = ShortCut('G', {ssCtrl});
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    menu->GetItems()->Add(item);
    // Neither a menu nor a source of one, so both functions must turn it down just as they do a
    // null.
    auto* plain = new TComponent(form);

    EXPECT_FALSE(ShowPopupMenu(form, nullptr, 1, 2));
    EXPECT_FALSE(ShowPopupMenu(form, plain, 1, 2));
    EXPECT_TRUE(ShowPopupMenu(form, source, 30, 40));
    EXPECT_EQ(source->Shown, std::vector<TPoint>{Point(30, 40)});

    menu->AutoPopup = false;
    EXPECT_FALSE(ShowPopupMenu(form, menu, 30, 40));
    // A menu that is refused must not be changed on the way: it gets no popup component.
    EXPECT_EQ(menu->PopupComponent, nullptr);

    TMessage q{WM_KEYDOWN, 'Q', 0, 0};
    EXPECT_TRUE(IsPopupMenuShortCut(source, q));
    EXPECT_FALSE(IsPopupMenuShortCut(nullptr, q));
    EXPECT_FALSE(IsPopupMenuShortCut(plain, q));
    // The second flag is Ctrl, which the item's shortcut needs. The messages are then pumped so
    // that the key counts as held when the menu looks.
    Input::HoldModifiers(false, true, false);
    ProcessPendingMessages();
    TMessage g{WM_KEYDOWN, 'G', 0, 0};
    EXPECT_TRUE(IsPopupMenuShortCut(menu, g));
    // Asking a real menu also carries the shortcut out: the item was clicked once.
    EXPECT_EQ(clicks, 1);
    Input::ReleaseModifiers();
    ProcessPendingMessages();
}

TEST_F(ControlUtilsTest, PopupMenuHeightCountsVisibleItems)
{
    auto* menu = new TPopupMenu(Application);
    for (int i = 0; i < 3; ++i) menu->GetItems()->Add(new TMenuItem(menu));
    // Measured in the screen's menu font, so the expected height follows that font.
    TMeasureCanvas canvas(Screen->GetMenuFont());
    const int item = canvas.TextHeight("Qg") + 4;
    // Each item is its text height plus 4, and the menu adds 4 once. With a text height of 13 an
    // item takes 17, so three give 55 and two give 38.
    EXPECT_EQ(GetPopupMenuHeight(menu), 4 + 3 * item);
    menu->GetItems()->GetItem(1)->SetVisible(false);
    EXPECT_EQ(GetPopupMenuHeight(menu), 4 + 2 * item);
}

// ---- settings forwarding ---------------------------------------------------------------------

class TMetricsListener : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Told = 0;
    bool Throw = false;

protected:
    void Dispatch(TMessage& M) override
    {
        // Caught before the normal dispatch, so the message is counted whether or not a handler
        // for it exists.
        if (M.Msg == CM_SCROLLBARMETRICSCHANGED) {
            // Counted before the throw, so a failing listener still shows that it was reached.
            ++Told;
            if (Throw) throw EInvalidOperation("listener failed");
            return;
        }
        TCustomControl::Dispatch(M);
    }
};

TEST_F(ControlUtilsTest, SettingsControllerForwardsScrollBarMetricChangesToListenersWithWindows)
{
    TForm* form = ShowForm();
    auto* a = new TMetricsListener(form);
    a->SetParent(form);
    auto* b = new TMetricsListener(form);   // no window yet
    TcxSettingsController* controller = GetSettingsController();
    // The controller makes its window only when there is someone to tell.
    EXPECT_EQ(controller->GetWindowHandle(), nullptr);
    controller->AddListener(a);
    // Added twice on purpose: it must be told once per change, and a single removal must be enough
    // further down.
    controller->AddListener(a);
    controller->AddListener(b);
    ASSERT_NE(controller->GetWindowHandle(), nullptr);

    BroadcastSystemMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(a->Told, 1);
    // A listener without a window is passed over but stays registered.
    EXPECT_EQ(b->Told, 0);
    // A change of another setting is not passed on.
    BroadcastSystemMessage(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(a->Told, 1);

    a->Throw = true;
    // An exception from a listener is reported and must not reach the sender of the broadcast.
    EXPECT_NO_THROW(BroadcastSystemMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0));
    EXPECT_EQ(Reported, std::vector<String>{"listener failed"});

    controller->RemoveListener(a);
    // The other listener keeps the window alive; it goes with the last one.
    EXPECT_NE(controller->GetWindowHandle(), nullptr);
    controller->RemoveListener(b);
    EXPECT_EQ(controller->GetWindowHandle(), nullptr);
}

// ---- the monitors --------------------------------------------------------------------------------

TEST_F(ControlUtilsTest, WorkAreaOfTheNearestMonitorOrThePrimaryWithoutTheMonitorFunctions)
{
    SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040)},
                 {Rect(1920, 0, 3200, 1024), Rect(1920, 30, 3200, 1024)}});
    EXPECT_EQ(GetDesktopWorkArea(Point(100, 100)), Rect(0, 0, 1920, 1040));
    // The point is on neither monitor. The second is nearer, and its work area starts at 30, so
    // the answer can't be mistaken for its full bounds.
    EXPECT_EQ(GetDesktopWorkArea(Point(5000, 100)), Rect(1920, 30, 3200, 1024));

    // The function is withheld between stop and start, so that the utilities begin without it. The
    // same far point then gives the primary's work area.
    StopControlUtilities();
    WithholdProc("user32.dll", "GetMonitorInfoA", true);
    StartControlUtilities();
    EXPECT_EQ(GetDesktopWorkArea(Point(5000, 100)), Rect(0, 0, 1920, 1040));
}

// ---- scaled form font ------------------------------------------------------------------------------

TEST_F(ControlUtilsTest, FormFontScalingScalesControlsAndClientSizeByTheTextHeight)
{
    auto* form = new TForm(Application);
    form->SetClientWidth(200);
    form->SetClientHeight(100);
    auto* child = new TCustomControl(form);
    child->SetParent(form);
    child->SetBounds(10, 10, 100, 20);
    // Must be taken before the font changes, since the scaling ratio is the new text height over
    // this one.
    const int before = form->GetCanvas()->TextHeight("Qq");
    // The test keeps ownership and passes only a plain pointer.
    std::unique_ptr<TFont> font(new TFont);
    font->Assign(form->GetFont());
    font->SetSize(font->GetSize() * 2);
    SetFormFontScaled(form, font.get());
    const int after = form->GetCanvas()->TextHeight("Qq");
    // With equal heights the ratio would be 1, and the checks below would pass without any
    // scaling.
    ASSERT_NE(before, after);
    EXPECT_EQ(form->GetClientWidth(), MulDiv(200, after, before));
    EXPECT_EQ(form->GetClientHeight(), MulDiv(100, after, before));
    // The edges are scaled and rounded separately, and the width is their difference. With heights
    // of 13 and 27 the edges 110 and 10 become 228 and 21, a width of 207, while scaling 100
    // directly would give 208.
    EXPECT_EQ(child->GetWidth(), MulDiv(110, after, before) - MulDiv(10, after, before));
}

}  // namespace
