/*
 * Checks tab styles 5, 6 and 8 by comparing single pixels with colours worked out from the tab
 * geometry, and checks the tab sizes that geometry rests on. MakeStyled builds a control with a
 * known layout, then ExpectPixels goes through a list of named points. The style 8 fixture
 * inherits that set-up and adds colour helpers, because its expected colours come from a palette
 * that changes with the theme state. Tests that loop over cases delete the form after each one, so
 * that no control is carried into the next.
 */
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/pages/cxPCPainter.h"

namespace {

// Three tabs 60 wide in rows 26 high on a 300 x 200 control with a white
// page; the first tab is active. The expected pixels follow from the
// geometry: rows start 6 from the control's ends and 3 from its edge, tabs
// 1 apart, the active tab 1 pixel larger on every side, three row-edge
// lines, then the 2-pixel strip and the page.
class FlatStylesTest : public PagesTest {
protected:
    // The height of 30 set here gives rows 26 high in style 5, the figure the pixel positions
    // below are built on.
    TcxTabControl* MakeStyled(int Style, TcxTabPosition Position, bool ShowFrame = false)
    {
        auto* c = Place<TcxTabControl>(300, 200);
        c->SetTabStop(false);
        c->SetColor(clWhite);
        c->HandleNeeded();
        c->SetStyle(Style);
        c->SetTabWidth(60);
        c->SetTabHeight(30);
        c->SetTabPosition(Position);
        c->SetShowFrame(ShowFrame);
        for (const char* caption : {"one", "two", "three"}) c->GetTabs()->Add(caption);
        c->Invalidate();
        return c;
    }
    static COLORREF White() { return RGB(255, 255, 255); }
    static COLORREF Black() { return RGB(0, 0, 0); }
    // Read at each call and not kept, because the value is set anew when the pages start.
    static COLORREF Light() { return static_cast<COLORREF>(LightBtnFaceColor); }
};

TEST_F(FlatStylesTest, ExtraFlatOnTop)
{
    // The first tab is (6, 3)-(66, 29) and, being active, grows to (5, 2)-(67, 30). Right and
    // bottom are exclusive, so its right line is at x 66 and it covers row 29, the first row-edge
    // line. The second tab ends at 127 and the third starts at 128, which leaves x 127 for the
    // separator.
    MakeStyled(5, tpTop);
    ExpectPixels({
        {"active tab: white left line one pixel out", 5, 10, White()},
        {"active tab: white top line one pixel out", 20, 2, White()},
        {"active tab: black right line", 66, 10, Black()},
        {"active tab face", 8, 5, Sys(clBtnFace)},
        {"active tab covers the row edge", 8, 29, Sys(clBtnFace)},
        {"inactive tab face", 70, 10, Light()},
        {"separator", 127, 4, Sys(clBtnShadow)},
        {"separator's end", 127, 27, Sys(clBtnShadow)},
        {"separator stops 1 short of the tab", 127, 3, Light()},
        {"separator stops 1 short at the bottom", 127, 28, Light()},
        {"no separator beside the active tab", 66, 20, Black()},
        {"band above the tabs", 100, 1, Light()},
        {"band beyond the last tab", 250, 10, Light()},
        {"row edge: white next to the tabs", 100, 29, White()},
        {"row edge toward the page and the strip", 100, 30, Sys(clBtnFace)},
        {"strip", 100, 31, Sys(clBtnFace)},
        {"page", 150, 100, White()},
        {"page without a frame line on top", 150, 32, White()},
    });
}

TEST_F(FlatStylesTest, ExtraFlatOnTheOtherSides)
{
    // At the bottom the row spans y 171 to 196, and the active tab grows to 170 to 197. On the
    // left and right the first tab is the lowest: it spans y 134 to 193 and grows to 133 to 194.
    // The second tab starts at y 73, so the separator before the third is at 72. The light comes
    // from the upper left on every side, so the active tab's outer lines are white where they face
    // left or up and black where they face right or down.
    struct Case {
        const char* Name;
        TcxTabPosition Position;
        std::vector<Named> Points;
    } cases[] = {
        {"bottom",
         tpBottom,
         {{"white left line", 5, 180, White()},
          {"black bottom line", 30, 197, Black()},
          {"black right line", 66, 180, Black()},
          {"the corner toward the page", 5, 170, Black()},
          {"separator", 127, 173, Sys(clBtnShadow)},
          {"separator starts 2 in", 127, 172, Light()},
          {"row edge next to the tabs", 100, 170, Black()},
          {"strip", 100, 169, Sys(clBtnFace)},
          {"page", 150, 100, White()}}},
        {"left",
         tpLeft,
         {{"white top line", 10, 133, White()},
          {"white left line", 2, 150, White()},
          {"black bottom line", 10, 194, Black()},
          {"separator between the upper tabs", 10, 72, Sys(clBtnShadow)},
          {"row edge next to the tabs", 29, 100, White()},
          {"strip", 30, 100, Sys(clBtnFace)},
          {"page", 150, 100, White()}}},
        {"right",
         tpRight,
         {{"white top line", 280, 133, White()},
          {"black right line", 297, 150, Black()},
          {"black bottom line", 280, 194, Black()},
          {"the corner toward the page", 270, 133, Black()},
          {"separator", 280, 72, Sys(clBtnShadow)},
          {"row edge next to the tabs", 270, 100, Black()},
          {"strip", 269, 100, Sys(clBtnFace)},
          {"page", 150, 100, White()}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        MakeStyled(5, k.Position);
        ExpectPixels(k.Points);
        // Form is the fixture's own pointer, so it is cleared along with the delete and the next
        // case cannot reach the old form.
        delete Form;
        Form = nullptr;
    }
}

TEST_F(FlatStylesTest, UltraFlatOnTop)
{
    // Unlike style 5, the active tab is black on the left and top too, and the row edge is the
    // single line at y 29, so the strip already shows at 30. Separators start 2 below the tab's
    // top, at 3 + 2 = 5. The frame takes the control's outermost pixels: x 0, x 299 and y 199.
    MakeStyled(6, tpTop, true);
    ExpectPixels({
        {"active tab: black left line", 5, 10, Black()},
        {"active tab: black top line", 20, 2, Black()},
        {"active tab: black right line", 66, 10, Black()},
        {"inactive tab face", 70, 10, Light()},
        {"separator 2 in", 127, 5, Sys(clBtnShadow)},
        {"separator not at 1 in", 127, 4, Light()},
        {"active row edge: black next to the tabs", 100, 29, Black()},
        {"strip", 100, 30, Sys(clBtnFace)},
        {"frame left", 0, 100, Sys(clBtnShadow)},
        {"frame right", 299, 100, Sys(clBtnShadow)},
        {"frame bottom", 150, 199, Sys(clBtnShadow)},
        {"page", 150, 100, White()},
    });
}

TEST_F(FlatStylesTest, TabSizesFollowTabWidthAndTabHeight)
{
    TcxTabControl* c = MakeStyled(5, tpTop);
    EXPECT_EQ(c->GetRowHeight(), 26);
    // The second tab starts after the 6 pixel margin, one tab and the gap: 6 + 60 + 1 = 67, and it
    // ends at 67 + 60 = 127. Its bottom is 3 + 26 = 29.
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(1)->GetNormalRect(), (TRect{67, 3, 127, 29}));
    // A width of 0 gives up the fixed 60, so the tab added next is sized by its content.
    c->SetTabWidth(0);
    c->GetTabs()->Add("");
    // A tab without caption and images is 12 wide.
    EXPECT_EQ(c->GetVisibleTabs()->GetTab(3)->Width, 12);
}

}  // namespace

namespace {

class Office11StyleTest : public FlatStylesTest {
protected:
    static COLORREF Rgb(TColor c) { return ColorToRGB(c); }
    static COLORREF Mix(TColor a, TColor b) { return ColorToRGB(MixColors(a, b, 50)); }
};

// The same geometry as ExtraFlat, with a one-line row edge and 2-pixel separators.
TEST_F(Office11StyleTest, GradientsAndTheirMixesInBothSchemeStates)
{
    for (TThemeProviderState state : {TThemeProviderState::Absent, TThemeProviderState::Blue}) {
        // The theme manager is stopped while the state changes and started again under the new
        // one. The palette refresh has to come before the expected colours are read, since they
        // are taken from the palette's variables.
        StopThemeManager();
        SetThemeProviderState(state);
        StartThemeManager();
        RefreshOffice11Palette();
        const COLORREF frame = state == TThemeProviderState::Absent ? Sys(clHighlight) : Rgb(Office11FrameColor);
        for (bool gradient : {true, false}) {
            SCOPED_TRACE(testing::Message() << (state == TThemeProviderState::Absent ? "no scheme" : "blue")
                                            << (gradient ? ", gradients" : ", mixed"));
            TcxTabControl* c = MakeStyled(8, tpTop);
            if (!gradient) c->SetOptions(c->GetOptions() - TcxPCOptions{pcoGradient});
            // With gradients the two ends of an area have their own colours. Without them the area
            // is one even mix, so both ends expect the same value and first has no effect.
            auto ends = [&](TColor a, TColor b, bool first) { return gradient ? Rgb(first ? a : b) : Mix(a, b); };
            // With 2-pixel gaps the second tab runs from 6 + 60 + 2 = 68 to 128, so its separator
            // is dark at x 128 and light at 129.
            ExpectPixels({
                {"active: frame-coloured left", 5, 10, frame},
                {"active: frame-coloured top", 20, 2, frame},
                {"active: frame-coloured right", 66, 10, frame},
                {"active face: first gradient end", 8, 3, ends(Office11ActiveColor1, Office11ActiveColor2, true)},
                {"active face: last gradient end", 8, 29, ends(Office11ActiveColor1, Office11ActiveColor2, false)},
                {"band: first gradient end", 250, 0, ends(Office11BackgroundColor1, Office11BackgroundColor2, true)},
                {"row edge", 250, 29, frame},
                {"separator: dark", 128, 10, Rgb(Office11SeparatorDarkColor)},
                {"separator: light", 129, 10, Rgb(Office11SeparatorLightColor)},
                {"strip", 150, 30, ends(Office11ActiveColor1, Office11ActiveColor2, false)},
                {"page: first gradient end", 150, 32,
                 ends(Office11BackgroundColor1, Office11BackgroundColor2, true)},
                {"page: last gradient end", 150, 199,
                 ends(Office11BackgroundColor1, Office11BackgroundColor2, false)},
            });
            delete Form;
            Form = nullptr;
        }
    }
}

}  // namespace
