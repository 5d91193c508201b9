#include <array>
#include <cmath>

#include "tests/ui/navbar/NavBarFixture.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"

namespace {

// Colours derived by hand: lightening by 40 % keeps 40 % of a component and adds 153.
BYTE Pale(BYTE V) { return static_cast<BYTE>(std::nearbyint(V * 0.4) + 153); }
COLORREF Pale(COLORREF C) { return RGB(Pale(GetRValue(C)), Pale(GetGValue(C)), Pale(GetBValue(C))); }
COLORREF Sys(TColor C) { return ColorToRGB(C); }

// The stand-in's gradient at pixel centre (X, Y) over R grown by one pixel.
std::array<double, 3> Gradient(COLORREF A, COLORREF B, TRect R, int AMode, int X, int Y)
{
    InflateRect(&R, 1, 1);
    const double h = (X + 0.5 - R.left) / R.Width(), v = (Y + 0.5 - R.top) / R.Height();
    const double t = AMode == 0 ? h : AMode == 1 ? v : AMode == 2 ? (h + v) / 2 : (1 - h + v) / 2;
    auto ch = [&](int a, int b) { return a + (b - a) * t; };
    return {ch(GetRValue(A), GetRValue(B)), ch(GetGValue(A), GetGValue(B)), ch(GetBValue(A), GetBValue(B))};
}
bool Near(COLORREF P, std::array<double, 3> E)
{
    return std::abs(GetRValue(P) - E[0]) <= 1.0 && std::abs(GetGValue(P) - E[1]) <= 1.0 &&
           std::abs(GetBValue(P) - E[2]) <= 1.0;
}

class ViewPixelsTest : public NavBarFormTest {
protected:
    // Every pixel of the bar's client area, as the screen shows it.
    std::vector<COLORREF> Snapshot()
    {
        Paint();
        std::vector<COLORREF> pixels;
        for (int y = 0; y < Bar->GetClientHeight(); ++y)
            for (int x = 0; x < Bar->GetClientWidth(); ++x) pixels.push_back(GetScreenPixel(Bar->GetHandle(), x, y));
        return pixels;
    }
    // The pixel of R farthest from the background: where the text's ink is strongest.
    COLORREF Ink(const TRect& R, COLORREF ABackground)
    {
        Paint();
        COLORREF ink = ABackground;
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x) {
                const COLORREF p = GetScreenPixel(Bar->GetHandle(), x, y);
                if (Distance(p, ABackground) > Distance(ink, ABackground)) ink = p;
            }
        return ink;
    }
    static int Distance(COLORREF A, COLORREF B)
    {
        return std::abs(GetRValue(A) - GetRValue(B)) + std::abs(GetGValue(A) - GetGValue(B)) +
               std::abs(GetBValue(A) - GetBValue(B));
    }
};

TEST_F(ViewPixelsTest, View10InClassicColoursAndTheSwitchAtRunTime)
{
    ProgramBar();
    EXPECT_NE(Pixel(2, 300), Sys(clInactiveCaption));   // blue first
    SetThemeProviderState(TThemeProviderState::Classic);
    Paint();
    // The bar: one solid colour; the group box: pale inside a white border.
    EXPECT_EQ(Pixel(2, 300), Sys(clInactiveCaption));
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    EXPECT_EQ(Pixel(work->ItemsRect.left + 3, work->ItemsRect.top + 2), Pale(Sys(clInactiveCaption)));
    EXPECT_EQ(Pixel(work->ItemsRect.left, work->ItemsRect.top + 2), RGB(255, 255, 255));
    // The special group's caption is solid highlight; another runs from the window colour to pale highlight.
    EXPECT_EQ(Pixel(work->CaptionRect.left + 5, work->CaptionRect.top + 1), Sys(clHighlight));
    const TRect sc = section->CaptionRect;
    EXPECT_TRUE(Near(Pixel(100, sc.top + 1), Gradient(Sys(clWindow), Pale(Sys(clHighlight)), sc, 0, 100, sc.top + 1)));
    // Links are drawn in the active caption colour, disabled ones paler: the
    // strongest ink of a caption lies nearer its own colour than the other.
    const COLORREF link = Sys(clActiveCaption), paleLink = Pale(link);
    const COLORREF enabled = Ink(LinkInfo("nbSectionLinkCAD")->CaptionRect, Pale(Sys(clInactiveCaption)));
    const COLORREF disabled = Ink(LinkInfo("nbSectionSelectLine")->CaptionRect, Pale(Sys(clInactiveCaption)));
    EXPECT_LT(Distance(enabled, link), Distance(enabled, paleLink)) << std::hex << enabled;
    EXPECT_LT(Distance(disabled, paleLink), Distance(disabled, link)) << std::hex << disabled;
}

// In a window too short for its groups the program's bar shows its scroll
// bar beside the groups, styled, its arrows pointing the way they scroll.
// The form is 200 high: the bar's client area is 198 high and, with the
// bar, 217 - 2 - 16 = 199 wide, so the bar spans x 199..214. Its 16-pixel
// arrow buttons are centred on (207, 8) and (207, 190): the up arrow's
// 7-pixel base lies on line 9 and its tip on line 6, the down arrow's base
// on line 188 and its tip on line 191.
TEST_F(ViewPixelsTest, AShortBarShowsItsScrollBarWithArrowsPointingTheirWay)
{
    ShowForm(400, 200);
    ProgramBar();
    ASSERT_EQ(Bar->GetClientHeight(), 198);
    ASSERT_EQ(Bar->GetClientWidth(), 199);
    const COLORREF black = RGB(0, 0, 0);
    struct Case {
        const char* Name;
        TPoint BaseLeft, BaseRight, Tip, BesideTip;
    } const cases[] = {
        {"up", {204, 9}, {210, 9}, {207, 6}, {204, 6}},
        {"down", {204, 188}, {210, 188}, {207, 191}, {204, 191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Pixel(c.BaseLeft.x, c.BaseLeft.y), black);
        EXPECT_EQ(Pixel(c.BaseRight.x, c.BaseRight.y), black);
        EXPECT_EQ(Pixel(c.Tip.x, c.Tip.y), black);
        EXPECT_NE(Pixel(c.BesideTip.x, c.BesideTip.y), black);
    }
    // Tall enough again, the bar goes and the groups have its room: where
    // it was, the screen shows what painting the whole bar afresh draws.
    Form->SetHeight(700);
    Paint();
    EXPECT_EQ(Bar->GetClientWidth(), 215);
    EXPECT_FALSE(GetWindowLong(Bar->GetHandle(), GWL_STYLE) & WS_VSCROLL);
    const std::vector<COLORREF> shown = Snapshot();
    RedrawWindow(Bar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    Bar->Invalidate();
    EXPECT_EQ(Snapshot(), shown);
}

TEST_F(ViewPixelsTest, WithoutAThemeTheXPViewsDrawAsTheirPlainBases)
{
    SetThemeProviderState(TThemeProviderState::Absent);
    ProgramBar(2);
    for (auto [plain, xp] : {std::pair{2, 7}, std::pair{8, 11}}) {
        SCOPED_TRACE(testing::Message() << "view " << xp);
        Bar->SetView(plain);
        const auto expected = Snapshot();
        Bar->SetView(xp);
        EXPECT_TRUE(Snapshot() == expected);
    }
}

TEST_F(ViewPixelsTest, View11TakesTheTaskPaneColoursOfTheTheme)
{
    // The blue style's task pane: the pane runs down from (123, 162, 231) to
    // (99, 117, 214); a group's body is one fill, (214, 223, 247), inside the
    // body's white border; a head runs across from white to (198, 211, 247),
    // the special group's from (0, 73, 181) to (41, 93, 206).
    ProgramBar(11);
    const TRect client = Bar->GetClientRect();
    EXPECT_TRUE(Near(Pixel(2, 300), Gradient(RGB(123, 162, 231), RGB(99, 117, 214), client, 1, 2, 300)));
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    const TRect items = section->ItemsRect;
    EXPECT_EQ(Pixel(items.right - 3, items.bottom - 3), RGB(214, 223, 247));
    EXPECT_EQ(Pixel(items.left, items.top + 2), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(items.right - 1, items.bottom - 1), RGB(255, 255, 255));
    const TRect head = section->CaptionRect, special = work->CaptionRect;
    for (int x : {head.left + 4, head.left + head.Width() / 2, head.right - 4}) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        EXPECT_TRUE(Near(Pixel(x, head.top + 4), Gradient(RGB(255, 255, 255), RGB(198, 211, 247), head, 0, x, head.top + 4)));
        EXPECT_TRUE(Near(Pixel(x, special.top + 4),
                         Gradient(RGB(0, 73, 181), RGB(41, 93, 206), special, 0, x, special.top + 4)));
    }
}

TEST_F(ViewPixelsTest, View6CaptionsRunFromPaleCaptionColour)
{
    SetThemeProviderState(TThemeProviderState::Absent);
    ProgramBar(6);
    const COLORREF caption = Sys(clActiveCaption);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    const TRect r = section->CaptionRect;
    const int x = r.left + r.Width() / 6, y = r.top + 2;
    EXPECT_TRUE(Near(Pixel(x, y), Gradient(Pale(caption), caption, r, 0, x, y)));
    // Under the mouse the caption runs to the soft colour, 80 % lighter.
    Move(TPoint{r.right - 3, r.bottom - 3});
    auto soft = [](BYTE v) { return static_cast<BYTE>(std::nearbyint(v * 0.8) + 51); };
    const COLORREF softColor = RGB(soft(GetRValue(caption)), soft(GetGValue(caption)), soft(GetBValue(caption)));
    const TRect hot = GroupInfo(1)->CaptionRect;
    EXPECT_TRUE(Near(Pixel(x, y), Gradient(Pale(caption), softColor, hot, 0, x, y)));
}

TEST_F(ViewPixelsTest, AHalfOpaqueBackgroundStyleBlendsOverTheBarColour)
{
    ProgramBar();
    TdxNavBarStyleItem* item = Bar->GetStyles()->Items(0);
    item->GetStyle()->SetBackColor(static_cast<TColor>(RGB(255, 0, 0)));
    item->GetStyle()->SetBackColor2(static_cast<TColor>(RGB(255, 0, 0)));
    item->GetStyle()->SetAlphaBlending(150);
    item->GetStyle()->SetAlphaBlending2(150);
    Bar->SetStyle(TdxCustomNavBar::sBackground, item);
    // Left of the groups the bar shows its colour with the style's red over it.
    const COLORREF face = Sys(clBtnFace);
    auto blend = [](int red, int under) { return (red * 150 + under * 105) / 255.0; };
    const COLORREF p = Pixel(2, 300);
    EXPECT_TRUE(Near(p, {blend(255, GetRValue(face)), blend(0, GetGValue(face)), blend(0, GetBValue(face))}))
        << std::hex << p;
}

TEST_F(ViewPixelsTest, TheNavigationPaneHeaderTakesItsStylesDiagonal)
{
    ProgramBar(13);
    TdxNavBarStyleItem* item = Bar->GetStyles()->Items(3);
    item->GetStyle()->SetBackColor(static_cast<TColor>(RGB(0, 0, 0)));
    item->GetStyle()->SetBackColor2(static_cast<TColor>(RGB(200, 100, 240)));
    item->GetStyle()->SetGradientMode(gmForwardDiagonal);
    Bar->SetStyle(TdxCustomNavBar::sNavigationPaneHeader, item);
    auto* pane = static_cast<TdxNavBarOffice11NavPaneViewInfo*>(Layout());
    TRect header = pane->GetHeaderRect();
    header.top += 1;
    for (TPoint p : {TPoint{header.right - 3, header.top + 1}, TPoint{header.right - 3, header.bottom - 2}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(Near(Pixel(p.x, p.y), Gradient(RGB(0, 0, 0), RGB(200, 100, 240), header, 2, p.x, p.y)));
    }
}

}  // namespace
