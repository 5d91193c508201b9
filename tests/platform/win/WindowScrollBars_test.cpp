// A window's own scroll bars worked with the mouse on the virtual clock, and
// drawn.
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/win/WinTestFixture.h"

namespace {

// A 100 x 100 child at (10, 10) of a window at (100, 100) on the screen, with
// a vertical bar over 0..99, page 10: the bar spans x 84..99 of the child,
// arrows of 16 at both ends, a track of 68 and a thumb of 6.8 → 8 pixels.
class WindowScrollBarsTest : public WinTest {
protected:
    void SetUp() override
    {
        WinTest::SetUp();
        top = TopLevel(Rect(100, 100, 300, 250));
        w = Child(top, Rect(10, 10, 110, 110));
        SCROLLINFO s;
        s.fMask = SIF_ALL;
        s.nMax = 99;
        s.nPage = 10;
        SetScrollInfo(w, SB_VERT, &s, true);
        // The window scrolls as it is told, as a list or a view does.
        rec.handlers[WM_VSCROLL] = [](HWND h, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            int pos = GetScrollPos(h, SB_VERT);
            switch (LOWORD(wp)) {
            case SB_LINEUP: --pos; break;
            case SB_LINEDOWN: ++pos; break;
            case SB_PAGEUP: pos -= 10; break;
            case SB_PAGEDOWN: pos += 10; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: pos = HIWORD(wp); break;
            default: return 0;
            }
            SetScrollPos(h, SB_VERT, pos, true);
            return 0;
        };
        ProcessPendingMessages();
        rec.Clear();
    }
    // A point of the bar on the screen: x in the bar, y from the child's top.
    static POINT OnBar(int y) { return POINT{100 + 10 + 92, 100 + 10 + y}; }
    // The scroll codes the window was sent, with the position each carried.
    std::vector<std::pair<int, int>> Codes()
    {
        std::vector<std::pair<int, int>> r;
        for (const LoggedMessage& m : rec.Of(WM_VSCROLL)) r.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        return r;
    }
    HWND top = nullptr, w = nullptr;
};

using Codes_t = std::vector<std::pair<int, int>>;

TEST_F(WindowScrollBarsTest, AClickOnEachPartTellsTheWindowWhatToDo)
{
    struct Case {
        const char* name;
        int startPos, y;
        Codes_t codes;
        int posAfter;
    };
    // The thumb of position p starts at 16 + 60 p / 90.
    const Case cases[] = {
        {"up arrow", 50, 5, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}, 49},
        {"down arrow", 50, 95, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}, 51},
        {"above the thumb", 50, 20, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}, 40},
        {"below the thumb", 0, 60, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}, 10},
        {"the thumb, not moved", 0, 18, {{SB_THUMBPOSITION, 0}, {SB_ENDSCROLL, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScrollPos(w, SB_VERT, c.startPos, true);
        ProcessPendingMessages();
        rec.Clear();
        Input::Click(TInputButton::Left, OnBar(c.y));
        ProcessPendingMessages();
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), c.posAfter);
        // The press never reaches the window as a client click.
        EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
        EXPECT_TRUE(rec.Of(WM_LBUTTONUP).empty());
    }
}

TEST_F(WindowScrollBarsTest, AHeldArrowRepeatsAfterAPauseWhileThePointerStaysOnIt)
{
    Input::MouseDown(TInputButton::Left, OnBar(95));
    ProcessPendingMessages();
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 1);
    RunFor(199);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 1);
    RunFor(1);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 2);
    RunFor(150);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);
    // Off the arrow the repeats pause; back on it they go on.
    Input::MouseMove(OnBar(50));
    ProcessPendingMessages();
    RunFor(200);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);
    Input::MouseMove(OnBar(95));
    ProcessPendingMessages();
    RunFor(100);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 7);
    Input::MouseUp(TInputButton::Left, OnBar(95));
    ProcessPendingMessages();
    RunFor(500);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 7);
    EXPECT_EQ(Codes().back(), std::make_pair(static_cast<int>(SB_ENDSCROLL), 0));
    EXPECT_TRUE(rec.Of(WM_MOUSEMOVE).empty());
}

TEST_F(WindowScrollBarsTest, AHeldPageAreaStopsWhenTheThumbReachesThePointer)
{
    // The pointer at y 40: the thumb (8 high) covers it from position 30 on.
    Input::MouseDown(TInputButton::Left, OnBar(40));
    ProcessPendingMessages();
    RunFor(1000);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 30);
    Input::MouseUp(TInputButton::Left, OnBar(40));
    ProcessPendingMessages();
}

TEST_F(WindowScrollBarsTest, TheDraggedThumbFollowsThePointer)
{
    struct Step {
        int y, track;
    };
    // Grabbed 2 pixels into the thumb at y 16; 60 pixels of room for 90 positions.
    const Step steps[] = {{18, 0}, {38, 30}, {58, 60}, {200, 90}, {-50, 0}, {48, 45}};
    Input::MouseDown(TInputButton::Left, OnBar(18));
    ProcessPendingMessages();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        Input::MouseMove(OnBar(s.y));
        ProcessPendingMessages();
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(w, SB_VERT, &si);
        EXPECT_EQ(si.nTrackPos, s.track);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), s.track);
    }
    rec.Clear();
    Input::MouseUp(TInputButton::Left, OnBar(48));
    ProcessPendingMessages();
    EXPECT_EQ(Codes(), (Codes_t{{SB_THUMBPOSITION, 45}, {SB_ENDSCROLL, 0}}));
}

// The arrows, the checked track and the raised thumb where the position
// puts it, drawn again without the client; a held page area shows dark.
TEST_F(WindowScrollBarsTest, TheBarIsDrawnWithItsThumbWhereThePositionPutsIt)
{
    auto at = [this](int x, int y) { return GetScreenPixel(top, 10 + x, 10 + y); };
    const COLORREF face = GetSysColor(COLOR_BTNFACE), dark = GetSysColor(COLOR_3DDKSHADOW);
    for (int pos : {0, 45, 90}) {
        SCOPED_TRACE(pos);
        SetScrollPos(w, SB_VERT, pos, true);
        // Only the bar is drawn again: the client keeps its pixels.
        RECT update;
        EXPECT_FALSE(GetUpdateRect(w, &update, false));
        ProcessPendingMessages();
        const int thumb = 16 + 60 * pos / 90;
        // The thumb's last row is its dark outline; its middle is face.
        EXPECT_EQ(at(92, thumb + 7), dark);
        EXPECT_EQ(at(92, thumb + 4), face);
        // The track beside it checks face and highlight.
        const int y = pos == 0 ? 60 : 20;
        EXPECT_NE(at(92, y), at(93, y));
        // The up arrow's button is raised: light top-left, dark bottom-right.
        EXPECT_EQ(at(84, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(at(99, 15), dark);
    }
    SetScrollPos(w, SB_VERT, 45, true);
    ProcessPendingMessages();
    Input::MouseDown(TInputButton::Left, OnBar(20));
    ProcessPendingMessages();
    EXPECT_EQ(at(92, 18), dark);
    Input::MouseUp(TInputButton::Left, OnBar(20));
    ProcessPendingMessages();
    EXPECT_NE(at(92, 18), dark);
}

TEST_F(WindowScrollBarsTest, ADisabledBarTakesNoClicks)
{
    SCROLLINFO s;
    s.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    s.nMax = 5;
    s.nPage = 10;
    SetScrollInfo(w, SB_VERT, &s, true);
    ProcessPendingMessages();
    ASSERT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    rec.Clear();
    Input::Click(TInputButton::Left, OnBar(95));
    ProcessPendingMessages();
    EXPECT_TRUE(Codes().empty());
}

// Read from the right (WS_EX_LEFTSCROLLBAR) the bar stands at the client
// area's left: the client area moves right by the bar's width, clicks on the
// left strip work the bar, and the bar there is the one drawn at the right
// before, pixel for pixel.
TEST_F(WindowScrollBarsTest, ALeftScrollBarStandsWorksAndDrawsAtTheLeft)
{
    SetScrollPos(w, SB_VERT, 45, true);
    ProcessPendingMessages();
    auto at = [this](int x, int y) { return GetScreenPixel(top, 10 + x, 10 + y); };
    std::vector<COLORREF> right;
    for (int y = 0; y < 100; ++y)
        for (int x = 84; x < 100; ++x) right.push_back(at(x, y));

    SetWindowLong(w, GWL_EXSTYLE, static_cast<LONG>(GetWindowLong(w, GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR));
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ProcessPendingMessages();
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client, Rect(0, 0, 84, 100));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 100 + 10 + 16);
    SCROLLBARINFO info;
    ASSERT_TRUE(GetScrollBarInfo(w, OBJID_VSCROLL, &info));
    EXPECT_EQ(info.rcScrollBar, Rect(110, 110, 126, 210));

    std::vector<COLORREF> left;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 16; ++x) left.push_back(at(x, y));
    EXPECT_EQ(left, right);

    struct Case {
        const char* name;
        int x, y;
        int hit;
    };
    const Case cases[] = {
        {"bar's first column", 0, 50, HTVSCROLL},
        {"bar's last column", 15, 50, HTVSCROLL},
        {"client's first column", 16, 50, HTCLIENT},
        {"where the bar stood", 99, 50, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(110 + c.x, 110 + c.y)), c.hit);
    }
    rec.Clear();
    Input::Click(TInputButton::Left, POINT{110 + 8, 110 + 95});
    ProcessPendingMessages();
    EXPECT_EQ(Codes(), (Codes_t{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 46);
    EXPECT_TRUE(rec.Of(WM_LBUTTONDOWN).empty());
    Input::Click(TInputButton::Left, POINT{110 + 92, 110 + 95});
    ProcessPendingMessages();
    EXPECT_EQ(rec.Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 46);
}

}  // namespace
