// A frame's client window: activation among its document windows with the
// messages they get, and where cascading and tiling put them.
#include "platform/win/Mdi.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/win/WinTestFixture.h"

namespace {

class MdiTest : public WinTest {
protected:
    // A frame whose client window's client area is 600 x 400.
    void SetUp() override
    {
        WinTest::SetUp();
        frame = TopLevel(RECT{0, 0, 700, 500}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        client = CreateWindowEx(0, MDICLIENT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, frame);
        ASSERT_NE(client, nullptr);
    }
    // Document windows made visible one after the other: the last one is active.
    std::vector<HWND> Documents(int n)
    {
        std::vector<HWND> out;
        for (int i = 0; i < n; ++i)
            out.push_back(CreateWindowEx(WS_EX_MDICHILD, "TestWindow", "doc",
                                         WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 10 * i, 10 * i, 200, 150,
                                         client));
        return out;
    }
    HWND Active() const { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }
    static RECT PlaceOf(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), &r);
        return r;
    }

    HWND frame = nullptr, client = nullptr;
};

TEST_F(MdiTest, TilingCutsTheAreaIntoBandsOfEqualShares)
{
    struct Case {
        int n;
        UINT how;
        std::vector<RECT> places;   // the top of the z-order (the active window) first
    };
    const std::vector<Case> cases = {
        {1, MDITILE_VERTICAL, {{0, 0, 600, 400}}},
        {2, MDITILE_VERTICAL, {{0, 0, 300, 400}, {300, 0, 600, 400}}},
        {3, MDITILE_VERTICAL, {{0, 0, 200, 400}, {200, 0, 400, 400}, {400, 0, 600, 400}}},
        {4, MDITILE_VERTICAL, {{0, 0, 300, 200}, {0, 200, 300, 400}, {300, 0, 600, 200}, {300, 200, 600, 400}}},
        // The last band holds one more; the last cell takes the rest of 400 / 3.
        {5, MDITILE_VERTICAL,
         {{0, 0, 300, 200}, {0, 200, 300, 400}, {300, 0, 600, 133}, {300, 133, 600, 266}, {300, 266, 600, 400}}},
        {3, MDITILE_HORIZONTAL, {{0, 0, 600, 133}, {0, 133, 600, 266}, {0, 266, 600, 400}}},
        {5, MDITILE_HORIZONTAL,
         {{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 200, 400}, {200, 200, 400, 400}, {400, 200, 600, 400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " windows, how " << c.how);
        std::vector<HWND> docs = Documents(c.n);
        EXPECT_EQ(SendMessage(client, WM_MDITILE, c.how, 0), 1);
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(PlaceOf(docs[c.n - 1 - i]), c.places[i]) << "window " << i;
        for (HWND h : docs) DestroyWindow(h);
        EXPECT_EQ(Active(), nullptr);
    }
}

TEST_F(MdiTest, TilingCanLeaveDisabledWindowsAndCascadingStartsOverAtTheEdge)
{
    std::vector<HWND> docs = Documents(3);
    EnableWindow(docs[1], false);
    const RECT before = PlaceOf(docs[1]);
    SendMessage(client, WM_MDITILE, MDITILE_VERTICAL | MDITILE_SKIPDISABLED, 0);
    EXPECT_EQ(PlaceOf(docs[2]), (RECT{0, 0, 300, 400}));
    EXPECT_EQ(PlaceOf(docs[0]), (RECT{300, 0, 600, 400}));
    EXPECT_EQ(PlaceOf(docs[1]), before);
    for (HWND h : docs) DestroyWindow(h);

    // 450 x 300 windows, 23 pixels apart: five steps fit, the sixth starts over.
    const int d = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
    ASSERT_EQ(d, 23);
    docs = Documents(6);
    SendMessage(client, WM_MDICASCADE, 0, 0);
    const int offsets[] = {0, 23, 46, 69, 92, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(PlaceOf(docs[i]), (RECT{offsets[i], offsets[i], offsets[i] + 450, offsets[i] + 300})) << i;
}

TEST_F(MdiTest, ActivationTellsBothWindowsInOrderAndPassesOnWhenOneGoes)
{
    std::vector<HWND> docs = Documents(3);
    ASSERT_EQ(Active(), docs[2]);
    // While the new window hears of it, the client already names it.
    HWND namedDuring = nullptr;
    rec.handlers[WM_MDIACTIVATE] = [&](HWND h, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (reinterpret_cast<HWND>(l) == h) namedDuring = Active();
        return std::nullopt;
    };
    rec.Clear();
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(docs[0]), 0);
    const auto seen = rec.Seen({WM_NCACTIVATE, WM_MDIACTIVATE});
    using Step = std::pair<HWND, UINT>;
    EXPECT_EQ(seen, (std::vector<Step>{{docs[2], WM_NCACTIVATE}, {docs[2], WM_MDIACTIVATE}, {docs[0], WM_NCACTIVATE},
                                       {docs[0], WM_MDIACTIVATE}}));
    for (const LoggedMessage& m : rec.Of(WM_MDIACTIVATE)) {
        EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), docs[2]);
        EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), docs[0]);
    }
    EXPECT_EQ(namedDuring, docs[0]);
    EXPECT_EQ(GetWindow(client, GW_CHILD), docs[0]);

    // A window of another client, or none at all, is refused.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
    EXPECT_EQ(Active(), docs[0]);

    // Hidden, the active window hands on to the next in z-order; the hidden
    // one is skipped by the next command and by the next hand-over.
    ShowWindow(docs[0], SW_HIDE);
    EXPECT_EQ(Active(), docs[2]);
    SendMessage(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(), docs[1]);
    rec.Clear();
    DestroyWindow(docs[1]);
    EXPECT_EQ(Active(), docs[2]);
    // The window that went heard nothing more of it.
    for (const LoggedMessage& m : rec.Of(WM_MDIACTIVATE)) EXPECT_EQ(m.hwnd, docs[2]);
    DestroyWindow(docs[2]);
    EXPECT_EQ(Active(), nullptr);
    // Shown again, it is the active one.
    ShowWindow(docs[0], SW_SHOW);
    EXPECT_EQ(Active(), docs[0]);
}

TEST_F(MdiTest, TheFramesOwnControlsMadeLaterLieAboveTheClient)
{
    HWND tool = Child(frame, RECT{0, 0, 100, 30});
    EXPECT_EQ(GetWindow(frame, GW_CHILD), tool);
    EXPECT_EQ(GetWindow(tool, GW_HWNDNEXT), client);
    POINT p{50, 15};
    ClientToScreen(frame, &p);
    EXPECT_EQ(WindowFromPoint(p), tool);
}

TEST_F(MdiTest, AMaximisedWindowCoversTheClientAndFollowsItsSize)
{
    std::vector<HWND> docs = Documents(2);
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(docs[1]), 0);
    ASSERT_TRUE(IsZoomed(docs[1]));
    const int f = GetSystemMetrics(SM_CXSIZEFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(PlaceOf(docs[1]), (RECT{-f, -f - cap, 600 + f, 400 + f}));
    BOOL maximized = false;
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))),
              docs[1]);
    EXPECT_TRUE(maximized);
    MoveWindow(client, 0, 0, 500, 300);
    EXPECT_EQ(PlaceOf(docs[1]), (RECT{-f, -f - cap, 500 + f, 300 + f}));
    SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(docs[1]), 0);
    EXPECT_EQ(PlaceOf(docs[1]), (RECT{10, 10, 210, 160}));
    SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    EXPECT_FALSE(maximized);
}

}  // namespace
