// The window model: frames, coordinates, z-order, hit-testing, creation,
// destruction, subclassing and the virtual desktop.

#include "tests/platform/win/WinTestFixture.h"

#include "platform/win/SysMetrics.h"

namespace {

using WindowModel = WinTest;

TEST_F(WindowModel, ClientAreaLeavesTheFrameOfEachStyle)
{
    // Each window is 200 by 150 at (10, 20). For WS_OVERLAPPEDWINDOW the insets 4, 23, 4, 4 leave
    // a client area of 192 by 123 whose corner stands at (14, 43) on the screen.
    struct Case {
        DWORD style;
        DWORD ex;
        // The parts of a frame add up: a border of 1 and a client edge of 2 give 3. A caption adds
        // its height to the top only, 19 or, on a tool window, 15, and scroll bars take 16 from
        // the right and the bottom.
        RECT inset;   // left, top, right, bottom
    } cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
        {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
        {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
        {WS_POPUP | WS_CAPTION, 0, {3, 3 + 19, 3, 3}},
        {WS_OVERLAPPEDWINDOW, 0, {4, 4 + 19, 4, 4}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 3 + 15, 3, 3}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}},
    };
    for (const Case& c : cases) {
        HWND h = TopLevel(RECT{10, 20, 210, 170}, c.style, c.ex);
        RECT client, window;
        GetClientRect(h, &client);
        GetWindowRect(h, &window);
        EXPECT_EQ(window, (RECT{10, 20, 210, 170}));
        EXPECT_EQ(client, (RECT{0, 0, 200 - c.inset.left - c.inset.right, 150 - c.inset.top - c.inset.bottom}))
            << "style " << std::hex << c.style << " ex " << c.ex;
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin, (POINT{10 + c.inset.left, 20 + c.inset.top}));
        DestroyWindow(h);
    }
}

TEST_F(WindowModel, AProcedureMayShapeItsOwnFrame)
{
    // The handler has to be in place before the window is made, since WM_NCCALCSIZE is sent during
    // creation. The parameter points to the window's rectangle, which is edited in place into the
    // client area; returning a value keeps the recorder from calling DefWindowProc, which would
    // take off its own frame.
    rec.handlers[WM_NCCALCSIZE] = [](HWND, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        auto* r = reinterpret_cast<RECT*>(l);
        r->left += 5;
        r->bottom -= 7;
        return 0;
    };
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    RECT client;
    GetClientRect(h, &client);
    // The client rectangle starts at (0, 0) whatever was cut from the left, so only its size shows
    // the change: 100 - 5 by 100 - 7.
    EXPECT_EQ(client, (RECT{0, 0, 95, 93}));
}

TEST_F(WindowModel, NestedChildrenMapBetweenClientAndScreen)
{
    HWND top = TopLevel(RECT{100, 50, 500, 450}, WS_POPUP | WS_BORDER | WS_VISIBLE);
    HWND mid = Child(top, RECT{10, 20, 210, 220}, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
    HWND leaf = Child(mid, RECT{5, 6, 55, 56});
    POINT p{1, 2};
    ClientToScreen(leaf, &p);
    // Each step inwards adds the window's place in its parent's client area and then its own
    // frame: 100 + 1 for the top window, 10 + 2 for the middle one, 5 for the frameless leaf, then
    // the point's 1, which makes 119. Down the screen the same sum gives 81.
    EXPECT_EQ(p, (POINT{100 + 1 + 10 + 2 + 5 + 1, 50 + 1 + 20 + 2 + 6 + 2}));
    ScreenToClient(leaf, &p);
    EXPECT_EQ(p, (POINT{1, 2}));

    RECT r{0, 0, 10, 10};
    // Between two windows of one tree the top window's own place and border cancel out. The leaf's
    // corner lies at (17, 28) in the top window's client area, and the rectangle keeps its size of
    // 10 by 10.
    MapWindowPoints(leaf, top, &r);
    EXPECT_EQ(r, (RECT{10 + 2 + 5, 20 + 2 + 6, 10 + 2 + 5 + 10, 20 + 2 + 6 + 10}));
    POINT q{0, 0};
    // A null window stands for the screen. The top window's client area starts at (101, 51), so
    // the screen's corner is at minus that.
    MapWindowPoints(nullptr, top, &q, 1);
    EXPECT_EQ(q, (POINT{-101, -51}));

    RECT lr;
    GetWindowRect(leaf, &lr);
    // The leaf has no frame, so its window rectangle starts where its client area does: the point
    // (119, 81) from above less its offset (1, 2).
    EXPECT_EQ(lr, (RECT{118, 79, 168, 129}));
}

TEST_F(WindowModel, ChildrenStackInCreationOrderAndMoveOnRequest)
{
    HWND top = TopLevel(RECT{0, 0, 300, 300});
    HWND a = Child(top, RECT{0, 0, 10, 10});
    HWND b = Child(top, RECT{0, 0, 10, 10});
    HWND c = Child(top, RECT{0, 0, 10, 10});
    // The list runs from front to back, and a new child goes behind its siblings, so the first one
    // made is in front.
    EXPECT_EQ(GetChildWindows(top), (std::vector<HWND>{a, b, c}));
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);

    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetChildWindows(top), (std::vector<HWND>{c, a, b}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetChildWindows(top), (std::vector<HWND>{a, b, c}));
    // Given a window instead of HWND_TOP or HWND_BOTTOM, the call puts the moved window directly
    // behind it. The zeros for place and size are ignored because of the two flags.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetChildWindows(top), (std::vector<HWND>{b, a, c}));
}

TEST_F(WindowModel, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwner)
{
    HWND plain = TopLevel(RECT{0, 0, 10, 10});
    HWND topmost = TopLevel(RECT{0, 0, 10, 10}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    HWND later = TopLevel(RECT{0, 0, 10, 10});
    // Unlike children, a new top-level window goes in front of the others, but only within its own
    // group: the later window passes the plain one and stays behind the topmost one.
    EXPECT_EQ(GetChildWindows(nullptr), (std::vector<HWND>{topmost, later, plain}));

    HWND owned = TopLevel(RECT{0, 0, 10, 10}, WS_POPUP | WS_VISIBLE, 0, plain);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), plain);
    EXPECT_EQ(GetParent(owned), plain);
    // Raising an owner takes its owned window along, so both pass the later window and the owned
    // one stays just in front of its owner.
    SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetChildWindows(nullptr), (std::vector<HWND>{topmost, owned, plain, later}));

    SetWindowPos(later, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLong(later, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetChildWindows(nullptr).front(), later);
    // Leaving the topmost group puts the window in front of all ordinary ones, not back where it
    // was before: it now stands ahead of the owned window and its owner.
    SetWindowPos(later, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetChildWindows(nullptr), (std::vector<HWND>{topmost, later, owned, plain}));
}

TEST_F(WindowModel, HitTestingSkipsHiddenTransparentAndDisabledWindows)
{
    HWND top = TopLevel(RECT{0, 0, 300, 300});
    HWND under = Child(top, RECT{0, 0, 100, 100});
    HWND over = Child(top, RECT{0, 0, 100, 100});
    // A new child starts behind its siblings, so the second one must be raised before it covers
    // the first.
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), over);

    // A window that answers HTTRANSPARENT passes the point on to the sibling behind it. The others
    // get no answer here and fall through to the default hit test.
    rec.handlers[WM_NCHITTEST] = [&](HWND h, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == over) return HTTRANSPARENT;
        return std::nullopt;
    };
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), under);
    // The handler must go before the next check, or the hidden window would be passed over for its
    // transparent answer and the effect of hiding would not be tested.
    rec.handlers.erase(WM_NCHITTEST);

    ShowWindow(over, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), under);
    EnableWindow(under, false);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), top);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), top);
    EXPECT_EQ(WindowFromPoint(POINT{350, 350}), nullptr);
    // The plain call takes the first child in z-order that contains the point, even a hidden one.
    // With both flags the hidden and the disabled child are skipped, and the parent is the answer
    // because the point still lies in it.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{50, 50}), over);
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{50, 50}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED), top);
}

TEST_F(WindowModel, NonClientPartsAnswerTheirHitCodes)
{
    HWND top = TopLevel(RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    struct Case { POINT pt; int hit; } cases[] = {
        {{200, 200}, HTCLIENT},   {{200, 110}, HTCAPTION},   {{101, 200}, HTLEFT},
        {{398, 200}, HTRIGHT},    {{200, 101}, HTTOP},       {{200, 298}, HTBOTTOM},
        {{101, 101}, HTTOPLEFT},  {{398, 298}, HTBOTTOMRIGHT}, {{390, 200}, HTVSCROLL},
        {{50, 50}, HTNOWHERE},
    };
    // The points are on the screen. With a frame of 4 and a caption of 19, the caption covers y
    // 104 to 122 and the bar x 380 to 395, so (200, 110) and (390, 200) fall inside them. The
    // points 1 or 2 pixels from an edge are on the frame, and where two edges meet the corner code
    // wins.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)), c.hit)
            << c.pt.x << "," << c.pt.y;
}

TEST_F(WindowModel, CreationFailsWhenTheProcedureRefuses)
{
    rec.handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return -1; };
    EXPECT_EQ(TopLevel(RECT{0, 0, 10, 10}), nullptr);
    EXPECT_TRUE(GetChildWindows(nullptr).empty());
    // The window already exists when WM_CREATE refuses it, so it is taken down with both
    // destruction messages before the caller gets null.
    EXPECT_EQ(rec.Seen({WM_CREATE, WM_DESTROY, WM_NCDESTROY}).size(), 3u);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateWindowEx(0, "TestPlain", "", WS_CHILD, 0, 0, 1, 1, nullptr), nullptr);
}

TEST_F(WindowModel, CreationSendsItsMessagesInOrder)
{
    HWND h = TopLevel(RECT{0, 0, 50, 40}, WS_POPUP | WS_VISIBLE);
    auto seen = rec.Seen({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    std::vector<std::pair<HWND, UINT>> want = {{h, WM_NCCREATE}, {h, WM_NCCALCSIZE}, {h, WM_CREATE},
                                               {h, WM_SIZE},     {h, WM_MOVE},       {h, WM_SHOWWINDOW}};
    EXPECT_EQ(seen, want);
    // WM_SIZE carries the client size, width in the low word and height in the high one. It equals
    // the window's 50 by 40 because a bare popup has no frame.
    EXPECT_EQ(rec.Of(WM_SIZE)[0].lParam, MAKELPARAM(50, 40));
    EXPECT_EQ(GetWindowText(h), "top");
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowModel, DestructionTellsParentsFirstAndFreesChildrenFirst)
{
    HWND owner = TopLevel(RECT{0, 0, 100, 100});
    HWND a = Child(owner, RECT{0, 0, 10, 10});
    HWND aa = Child(a, RECT{0, 0, 5, 5});
    HWND owned = TopLevel(RECT{0, 0, 10, 10}, WS_POPUP, 0, owner);
    rec.Clear();
    EXPECT_TRUE(DestroyWindow(owner));
    auto seen = rec.Seen({WM_DESTROY, WM_NCDESTROY});
    // An owned window is gone entirely before its owner hears anything. Then WM_DESTROY runs down
    // the tree, so a parent hears it before its children, and WM_NCDESTROY runs back up, so a
    // parent gets its last message after all its descendants.
    std::vector<std::pair<HWND, UINT>> want = {{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY},
                                               {a, WM_DESTROY},     {aa, WM_DESTROY},       {aa, WM_NCDESTROY},
                                               {a, WM_NCDESTROY},   {owner, WM_NCDESTROY}};
    EXPECT_EQ(seen, want);
    for (HWND h : {owner, a, aa, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(owner));
}

TEST_F(WindowModel, DestroyingItselfInsideItsProcedureIsSafe)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    // The window is gone while its procedure is still running. Returning a value ends the
    // recorder's work there, without DefWindowProc on the dead handle, and the 7 must still reach
    // the sender.
    rec.handlers[WM_USER] = [](HWND self, WPARAM, LPARAM) -> std::optional<LRESULT> {
        DestroyWindow(self);
        return 7;
    };
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 7);
    EXPECT_FALSE(IsWindow(h));
    // A dead handle gives 0, not the 7 the handler would answer, so the procedure is no longer
    // reached.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

TEST_F(WindowModel, SubclassingPassesMessagesDownTheChain)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    std::vector<String> calls;
    // Declared ahead of the lambdas, which capture them by reference: each is filled only when
    // SetWindowProc returns the procedure it replaced, and is read later, when a message arrives.
    WNDPROC below1, below2;
    below1 = SetWindowProc(h, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) calls.push_back("first");
        return CallWindowProc(below1, w, m, wp, lp);
    });
    below2 = SetWindowProc(h, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) calls.push_back("second");
        return CallWindowProc(below2, w, m, wp, lp);
    });
    rec.Clear();
    SendMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<String>{"second", "first"}));
    // The recorder sits at the bottom of the chain, so one entry shows that both procedures passed
    // the message on, and only once.
    EXPECT_EQ(rec.Of(WM_USER).size(), 1u);
    // Taking the outer procedure off leaves the inner one working.
    SetWindowProc(h, below2);
    calls.clear();
    SendMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(calls, (std::vector<String>{"first"}));
    DestroyWindow(h);   // its procedures refer to this scope
}

TEST_F(WindowModel, StylesChangeThroughWindowLongs)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100});
    rec.Clear();
    LONG old = SetWindowLong(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(static_cast<DWORD>(old), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(rec.Seen({WM_STYLECHANGING, WM_STYLECHANGED}).size(), 2u);
    RECT c;
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, 100);   // the frame follows only when told
    // SWP_FRAMECHANGED has the frame worked out again though nothing moves; the new border takes 1
    // from each side, so 100 becomes 98.
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, 98);
    SetWindowLongPtr(h, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 1234);
    HWND child = Child(h, RECT{0, 0, 5, 5}, WS_CHILD, 0, 42);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetDlgItem(h, 42), child);
    // The property hands back the very pointer it was given. It points to a local variable, and it
    // is taken off again before that goes out of scope.
    SetProp(child, "Owner", &c);
    EXPECT_EQ(GetProp(child, "Owner"), &c);
    EXPECT_EQ(RemoveProp(child, "Owner"), &c);
    EXPECT_EQ(GetProp(child, "Owner"), nullptr);
}

TEST_F(WindowModel, TextIsCutWholeCharactersAtATime)
{
    HWND h = TopLevel(RECT{0, 0, 10, 10});
    SetWindowText(h, "剖面A");   // 3 + 3 + 1 bytes
    EXPECT_EQ(GetWindowTextLength(h), 7);
    EXPECT_EQ(GetWindowText(h), "剖面A");
    char buf[6];
    // Of the 6 bytes one is needed for the closing zero. The second character would need bytes 4
    // to 6 and only 5 are free, so it is dropped whole; the result counts the 3 bytes copied,
    // without the zero.
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_STREQ(buf, "剖");
}

TEST_F(WindowModel, MoveAndSizeReachTheWindow)
{
    HWND h = TopLevel(RECT{0, 0, 100, 100}, WS_POPUP | WS_BORDER | WS_VISIBLE);
    rec.Clear();
    MoveWindow(h, 10, 10, 100, 100, true);
    // The size stays 100 by 100, so no WM_SIZE is expected among the four kinds asked for.
    EXPECT_EQ(rec.Seen({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<std::pair<HWND, UINT>>{{h, WM_WINDOWPOSCHANGING}, {h, WM_WINDOWPOSCHANGED}, {h, WM_MOVE}}));
    // WM_MOVE carries the corner of the client area, not of the window: 10 plus the border of 1.
    EXPECT_EQ(rec.Of(WM_MOVE)[0].lParam, MAKELPARAM(11, 11));
    rec.Clear();
    // The request can be changed before it is carried out. The width of 200 becomes 60 and the
    // height of 50 stands, so the window ends at (70, 60), and WM_SIZE reports the client area
    // less the borders, 58 by 48.
    rec.handlers[WM_WINDOWPOSCHANGING] = [](HWND, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        reinterpret_cast<WINDOWPOS*>(l)->cx = 60;   // a size constraint
        return 0;
    };
    MoveWindow(h, 10, 10, 200, 50, true);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{10, 10, 70, 60}));
    ASSERT_EQ(rec.Of(WM_SIZE).size(), 1u);
    EXPECT_EQ(rec.Of(WM_SIZE)[0].lParam, MAKELPARAM(58, 48));
}

TEST_F(WindowModel, MaximisingFillsTheWorkAreaAndRestoringComesBack)
{
    // The second monitor's work area starts 40 pixels in from its edge, so filling the work area
    // can be told from filling the monitor. The window lies on that monitor and must not go to the
    // first one.
    SetMonitors({TMonitorSpec{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}},
                 TMonitorSpec{RECT{1024, 0, 2048, 768}, RECT{1064, 0, 2048, 768}}});
    HWND h = TopLevel(RECT{1200, 100, 1500, 300}, WS_OVERLAPPEDWINDOW);
    ShowWindow(h, SW_SHOWMAXIMIZED);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{1064, 0, 2048, 768}));
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(rec.Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
    ShowWindow(h, SW_RESTORE);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{1200, 100, 1500, 300}));
    EXPECT_FALSE(IsZoomed(h));
}

// Minimised and restored, a window goes back to the state it was minimised
// from: a maximised one fills the work area again, a normal one its own
// place. Shown normal, it takes its own place whatever it was before.
TEST_F(WindowModel, RestoringAMinimisedWindowBringsBackItsEarlierState)
{
    SetMonitors({TMonitorSpec{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}}});
    const RECT own{100, 100, 400, 300}, work{0, 0, 1024, 728};
    struct Case {
        const char* name;
        bool maximised;   // before minimising
        int restore;
        RECT place;
        bool zoomed;
    } const cases[] = {
        {"maximised, restored", true, SW_RESTORE, work, true},
        {"normal, restored", false, SW_RESTORE, own, false},
        {"maximised, shown normal", true, SW_SHOWNORMAL, own, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = TopLevel(own, WS_OVERLAPPEDWINDOW);
        ShowWindow(h, c.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        ShowWindow(h, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(h));
        ShowWindow(h, c.restore);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r, c.place);
        EXPECT_EQ(IsZoomed(h), c.zoomed);
        EXPECT_FALSE(IsIconic(h));
        // Restored once more, the maximised window takes its own place.
        ShowWindow(h, SW_RESTORE);
        GetWindowRect(h, &r);
        // In the other two cases the window is already in its own place and the second restore
        // changes nothing, so one expectation serves all three.
        EXPECT_EQ(r, own);
        DestroyWindow(h);
    }
}

TEST_F(WindowModel, MonitorsAnswerByPointRectAndNearness)
{
    SetMonitors({TMonitorSpec{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}},
                 TMonitorSpec{RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}}});
    MONITORINFO mi;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{1500, 10}, MONITOR_DEFAULTTONULL), &mi));
    EXPECT_EQ(mi.rcMonitor, (RECT{1024, 0, 2048, 768}));
    EXPECT_EQ(mi.dwFlags, 0u);
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONULL), nullptr);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{5000, 10}, MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_EQ(mi.rcMonitor.left, 1024);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{-50, 900}, MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(mi.rcWork, (RECT{0, 0, 1024, 728}));
    // The rectangle lies across both monitors, 24 pixels wide on the first and 176 on the second;
    // the larger share decides.
    ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(RECT{1000, 0, 1200, 10}, MONITOR_DEFAULTTONULL), &mi));
    EXPECT_EQ(mi.rcMonitor.left, 1024);
    RECT work;
    // With no monitor named, the work area and SM_CXSCREEN are those of the primary monitor, while
    // SM_CXVIRTUALSCREEN spans both.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work, (RECT{0, 0, 1024, 728}));
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2048);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST_F(WindowModel, MessageOnlyWindowsAreNeverOnTheDesktop)
{
    // The style asks for a visible window, but under HWND_MESSAGE it must not be shown, hit or
    // enumerated. Posted messages still reach it.
    HWND m = CreateWindowEx(0, "TestPlain", "", WS_VISIBLE, 0, 0, 100, 100, HWND_MESSAGE);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(IsWindowVisible(m));
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), nullptr);
    int tops = 0;
    EnumWindows([&](HWND) { ++tops; return true; });
    EXPECT_EQ(tops, 0);
    PostMessage(m, WM_USER + 1, 5, 6);
    ProcessPendingMessages();
    ASSERT_EQ(rec.Of(WM_USER + 1).size(), 1u);
    EXPECT_EQ(rec.Of(WM_USER + 1)[0].hwnd, m);
}

TEST_F(WindowModel, ReparentingMovesAWindowBetweenParents)
{
    HWND a = TopLevel(RECT{0, 0, 100, 100});
    HWND b = TopLevel(RECT{200, 0, 300, 100});
    HWND c = Child(a, RECT{10, 10, 20, 20});
    EXPECT_TRUE(IsChild(a, c));
    EXPECT_EQ(SetParent(c, b), a);
    EXPECT_TRUE(IsChild(b, c));
    EXPECT_FALSE(IsChild(a, c));
    RECT r;
    GetWindowRect(c, &r);
    // The child keeps its place (10, 10) relative to its parent, so on the screen it moves along
    // to 200 + 10.
    EXPECT_EQ(r, (RECT{210, 10, 220, 20}));
    // By now c is a child of b, so putting b under c would close a loop; the null result tells of
    // the refusal.
    EXPECT_EQ(SetParent(b, c), nullptr);   // no cycles
}

}  // namespace
