// A window's own scroll bars drawn with the active visual style, and in the
// classic look when no style is active or the style lacks the class.
#include <gtest/gtest.h>

#include "platform/theme/Theme.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysColors.h"
#include "tests/platform/theme/ThemeTestSupport.h"

namespace {

// A 100 x 100 window at the screen's origin with a vertical bar over 0..99,
// page 10: the bar spans x 84..99, arrows of 16 at both ends, a track from
// 16 to 84 and a thumb of 8 (the least) starting at 16 + 60 pos / 90.
class ThemedScrollBars : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        W = CreateWindowEx(0, "ThemeTestWindow", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, nullptr);
        Range(99, 0);
    }
    void Range(int max, int pos)
    {
        SCROLLINFO s;
        s.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        s.nMax = max;
        s.nPage = 10;
        s.nPos = pos;
        SetScrollInfo(W, SB_VERT, &s, true);
        ProcessPendingMessages();
    }
    COLORREF At(int x, int y) const { return GetScreenPixel(W, x, y); }
    HWND W = nullptr;
};

// The up arrow's button in each state of the provider, in pixels worked out
// from the variant's accent: the first row's border starts one pixel in (the
// rounded corner), the second row is the face's first gradient step (6% of
// the way from the top colour to the bottom one over 16 rows), and the
// arrow's glyph has its widest row at y 6 around x 92.
TEST_F(ThemedScrollBars, TheUpArrowInEachState)
{
    const COLORREF classicLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Case {
        const char* Name;
        TThemeProviderState State;
        bool Withheld;
        bool Enabled;
        COLORREF Border, FirstRow, Glyph;
    };
    const Case cases[] = {
        // accent 49,106,197: border 70%; rows 10% → 35% accent over white
        {"blue", TThemeProviderState::Blue, false, true, RGB(34, 74, 137), RGB(230, 237, 248), RGB(0, 0, 0)},
        // accent 147,160,112
        {"olive", TThemeProviderState::Olive, false, true, RGB(102, 112, 78), RGB(242, 243, 237), RGB(0, 0, 0)},
        // disabled: 15% grey face, 50% grey border, 70% grey glyph
        {"blue, nothing to scroll", TThemeProviderState::Blue, false, false, RGB(191, 191, 191), RGB(235, 235, 235),
         RGB(166, 166, 166)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetThemeProviderState(c.State);
        Range(c.Enabled ? 99 : 5, 0);
        RedrawWindow(W, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        ProcessPendingMessages();
        EXPECT_EQ(At(85, 0), c.Border);
        EXPECT_EQ(At(84, 1), c.Border);
        EXPECT_EQ(At(85, 1), c.FirstRow);
        EXPECT_EQ(At(92, 6), c.Glyph);
    }
    // Classic: the raised button with its light top-left edge.
    for (bool withheld : {false, true}) {
        SCOPED_TRACE(withheld ? "class withheld" : "classic");
        SetThemeProviderState(withheld ? TThemeProviderState::Blue : TThemeProviderState::Classic);
        WithholdThemeClass("ScrollBar", withheld);
        Range(99, 0);
        RedrawWindow(W, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        ProcessPendingMessages();
        EXPECT_EQ(At(84, 0), classicLight);
        EXPECT_NE(At(85, 1), RGB(230, 237, 248));
        WithholdThemeClass("ScrollBar", false);
    }
}

// Each arrow points the way its button scrolls. A 16-pixel arrow button
// centred on c draws its 7-pixel base on the line c + 1 (c - 2 for down and
// right) and its tip 3 lines further; beside the tip, level with it, lies
// the button's face. The vertical bar's buttons are centred on (92, 8) and
// (92, 92); a horizontal bar over the same window puts its left and right
// buttons at (8, 92) and (92, 92).
TEST_F(ThemedScrollBars, EveryArrowPointsTheWayItScrolls)
{
    HWND across = CreateWindowEx(0, "ThemeTestWindow", "", WS_POPUP | WS_VISIBLE | WS_HSCROLL, 0, 0, 100, 100, nullptr);
    SCROLLINFO s;
    s.fMask = SIF_ALL;
    s.nMax = 99;
    s.nPage = 10;
    s.nPos = 0;
    SetScrollInfo(across, SB_HORZ, &s, true);
    ProcessPendingMessages();
    struct Case {
        const char* Name;
        HWND Window;
        POINT BaseEnd1, BaseEnd2, Tip, BesideTip;
    };
    const Case cases[] = {
        {"up", W, {89, 9}, {95, 9}, {92, 6}, {89, 6}},
        {"down", W, {89, 90}, {95, 90}, {92, 93}, {89, 93}},
        {"left", across, {9, 89}, {9, 95}, {6, 92}, {6, 89}},
        {"right", across, {90, 89}, {90, 95}, {93, 92}, {93, 89}},
    };
    const COLORREF black = RGB(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GetScreenPixel(c.Window, c.BaseEnd1.x, c.BaseEnd1.y), black);
        EXPECT_EQ(GetScreenPixel(c.Window, c.BaseEnd2.x, c.BaseEnd2.y), black);
        EXPECT_EQ(GetScreenPixel(c.Window, c.Tip.x, c.Tip.y), black);
        EXPECT_NE(GetScreenPixel(c.Window, c.BesideTip.x, c.BesideTip.y), black);
    }
    DestroyWindow(across);
}

// The thumb where the position puts it, distinct from the track around it;
// a held arrow shows pressed.
TEST_F(ThemedScrollBars, TheThumbAndAHeldArrow)
{
    // Thumb rows: 8 high, its second row 14% of the way down the gradient;
    // the track's second row (30 high above a thumb at 46) 3% of the way.
    const COLORREF thumbRow = RGB(226, 234, 246), trackRow = RGB(232, 238, 248), border = RGB(34, 74, 137);
    for (int pos : {0, 45}) {
        SCOPED_TRACE(pos);
        Range(99, pos);
        const int thumb = 16 + 60 * pos / 90;
        EXPECT_EQ(At(92, thumb), border);
        EXPECT_EQ(At(92, thumb + 1), thumbRow);
        EXPECT_EQ(At(92, thumb + 7), border);
        if (pos == 45) {
            EXPECT_EQ(At(92, 17), trackRow);
        }
    }
    // Pressed: 45% → 70% accent; the first row 6% of the way.
    Input::MouseDown(TInputButton::Left, POINT{92, 5});
    ProcessPendingMessages();
    EXPECT_EQ(At(85, 1), RGB(158, 184, 227));
    Input::MouseUp(TInputButton::Left, POINT{92, 5});
    ProcessPendingMessages();
    EXPECT_EQ(At(85, 1), RGB(230, 237, 248));
}

}  // namespace
