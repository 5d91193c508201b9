/*
 * Checks the window scroll bar calls against real child windows made by the fixture. The first
 * test sets a range, page and position, then reads the outcome back through the info, the
 * position, the window style and the client width, which must agree. The second follows one bar
 * through hidden, shown, disabled and off screen. The last finds the queries through the user32
 * module.
 */
#include "platform/win/ScrollInfo.h"

#include "platform/win/Kernel.h"
#include "platform/win/SysMetrics.h"
#include "tests/platform/win/WinTestFixture.h"

namespace {

class ScrollInfoTest : public WinTest {};

TEST_F(ScrollInfoTest, ABarShowsWhileItsRangeExceedsItsPageAndKeepsThePositionInside)
{
    HWND Top = TopLevel(Rect(100, 100, 300, 250));
    HWND W = Child(Top, Rect(10, 10, 110, 110));
    struct Case {
        const char* Name;
        int Min, Max;
        UINT Page;
        int Pos;
        bool Shown;
        int PosAfter;
        UINT PageAfter;
    } Cases[] = {
        {"range larger than the page", 0, 99, 10, 50, true, 50, 10},
        {"position past the last page", 0, 99, 10, 95, true, 90, 10},
        {"position before the range", 5, 99, 10, -3, true, 5, 10},
        {"the page covers the range", 0, 9, 10, 3, false, 0, 10},
        {"a page larger than the range is cut", 0, 4, 10, 0, false, 0, 5},
        {"no page, a range", 0, 20, 0, 7, true, 7, 0},
    };
    // The cases share one window, so each starts from the bar the case before it left. The highest
    // position is Max - Page + 1: 99 - 10 + 1 = 90, so 95 comes back as 90. A page is cut to the
    // range's length: 0 to 4 gives 5.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        SCROLLINFO S;
        S.fMask = SIF_ALL;
        S.nMin = C.Min;
        S.nMax = C.Max;
        S.nPage = C.Page;
        S.nPos = C.Pos;
        EXPECT_EQ(SetScrollInfo(W, SB_VERT, &S, true), C.PosAfter);
        SCROLLINFO Got;
        Got.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(W, SB_VERT, &Got));
        EXPECT_EQ(Got.nPos, C.PosAfter);
        EXPECT_EQ(Got.nPage, C.PageAfter);
        EXPECT_EQ(GetScrollPos(W, SB_VERT), C.PosAfter);
        EXPECT_EQ((GetWindowLong(W, GWL_STYLE) & WS_VSCROLL) != 0, C.Shown);
        RECT Client;
        GetClientRect(W, &Client);
        EXPECT_EQ(Client.right, C.Shown ? 100 - GetSystemMetrics(SM_CXVSCROLL) : 100);
    }
    // The answer is the previous position, the 7 left by the last case, so reordering the cases
    // changes this line.
    EXPECT_EQ(SetScrollPos(W, SB_VERT, 3, false), 7);
    EXPECT_EQ(GetScrollPos(W, SB_VERT), 3);
    EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, nullptr));
}

TEST_F(ScrollInfoTest, BarInformationGivesTheScreenRectangleAndTheStateBits)
{
    HWND Top = TopLevel(Rect(100, 100, 300, 250));
    HWND W = Child(Top, Rect(10, 20, 110, 100));
    SCROLLBARINFO Info;
    ASSERT_TRUE(GetScrollBarInfo(W, OBJID_VSCROLL, &Info));
    EXPECT_EQ(Info.rgstate[0], STATE_SYSTEM_INVISIBLE);

    ShowScrollBar(W, SB_BOTH, true);
    const int V = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_TRUE(GetScrollBarInfo(W, OBJID_VSCROLL, &Info));
    EXPECT_EQ(Info.rgstate[0], 0u);
    // The child's screen box is (110, 120, 210, 200); with both bars shown, each stops short of
    // the corner where they meet.
    EXPECT_EQ(Info.rcScrollBar, Rect(110 + 100 - V, 120, 210, 200 - H));
    ASSERT_TRUE(GetScrollBarInfo(W, OBJID_HSCROLL, &Info));
    EXPECT_EQ(Info.rcScrollBar, Rect(110, 200 - H, 210 - V, 200));

    SCROLLINFO S;
    // Without SIF_DISABLENOSCROLL a page of 10 over a range ending at 5 would hide the bar.
    S.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    S.nMax = 5;
    S.nPage = 10;
    SetScrollInfo(W, SB_VERT, &S, true);
    ASSERT_TRUE(GetScrollBarInfo(W, OBJID_VSCROLL, &Info));
    EXPECT_EQ(Info.rgstate[0], STATE_SYSTEM_UNAVAILABLE) << "kept shown, but disabled";

    // Hiding the parent adds the off-screen bit and leaves the disabled one.
    ShowWindow(Top, SW_HIDE);
    ASSERT_TRUE(GetScrollBarInfo(W, OBJID_VSCROLL, &Info));
    EXPECT_EQ(Info.rgstate[0], STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_OFFSCREEN);
    EXPECT_FALSE(GetScrollBarInfo(W, 0, &Info));
}

TEST_F(ScrollInfoTest, TheQueriesAreOfferedByName)
{
    HMODULE User = LoadLibrary("user32.dll");
    ASSERT_NE(User, nullptr);
    EXPECT_EQ(GetProc<TGetScrollBarInfoFunc>(User, "GetScrollBarInfo"), &GetScrollBarInfo);
    EXPECT_NE(GetProcAddress(User, "GetScrollInfo"), nullptr);
    FreeLibrary(User);
}

}  // namespace
