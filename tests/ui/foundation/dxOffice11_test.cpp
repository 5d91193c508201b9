/*
 * Checks the Office 11 palette and the colour helpers behind it. The palette tests bind a theme
 * state, rebuild the palette and compare its entries, either with fixed colours per theme variant
 * or with values worked out from the system colours. The remaining tests call the mixing,
 * lightening and gradient functions directly and check their rounding at the edges, and the last
 * one follows the palette's reference count.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/SysColors.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

class Office11PaletteTest : public ThemedTest {
protected:
    static void BuildIn(TThemeProviderState state)
    {
        // The state has to be bound before the refresh, since the palette takes its scheme from
        // the theme in force when it is built.
        ThemedTest::BindIn(state);
        RefreshOffice11Palette();
    }
};

TEST_F(Office11PaletteTest, EachVariantTakesItsColumn)
{
    struct Case {
        TThemeProviderState State;
        TdxOffice11Scheme Scheme;
        COLORREF HighlightBorder, GroupByBox, NavBorder, NavSplitter1;
    };
    // Each row pairs a theme state with its scheme number and four sample entries. The hot colour
    // checked in the loop is the same for all three, so it has no column.
    const Case cases[] = {
        {TThemeProviderState::Blue, 1, RGB(0, 0, 128), RGB(62, 109, 185), RGB(0, 45, 150), RGB(89, 135, 214)},
        {TThemeProviderState::Olive, 2, RGB(63, 93, 56), RGB(139, 158, 126), RGB(117, 141, 94), RGB(175, 192, 130)},
        {TThemeProviderState::Silver, 3, RGB(75, 75, 111), RGB(133, 131, 161), RGB(124, 124, 148), RGB(168, 167, 191)},
    };
    for (const Case& c : cases) {
        BuildIn(c.State);
        EXPECT_EQ(GetOffice11Scheme(), c.Scheme);
        EXPECT_TRUE(IsOffice11SchemeActive());
        EXPECT_EQ(ColorToRGB(Office11HighlightBorderColor), c.HighlightBorder) << c.Scheme;
        EXPECT_EQ(ColorToRGB(Office11GroupByBoxColor), c.GroupByBox) << c.Scheme;
        EXPECT_EQ(ColorToRGB(NavPaneBorderColor), c.NavBorder) << c.Scheme;
        EXPECT_EQ(ColorToRGB(NavPaneSplitterColor1), c.NavSplitter1) << c.Scheme;
        EXPECT_EQ(ColorToRGB(Office11HotColor1), RGB(255, 244, 204)) << c.Scheme;
        // Compares addresses: both names must refer to one variable, not to two that happen to
        // hold equal colours.
        EXPECT_EQ(&Office11GroupRowTextColor, &Office11GridColor2);
    }
}

TEST_F(Office11PaletteTest, WithoutAStyleEveryEntryFollowsTheSystemColours)
{
    // Two schemes of system colours: the classic one, then one with a warmer face.
    struct Case {
        COLORREF Face;
        COLORREF GradientLight, NavHeaderLight;
    };
    // Red of the first row: 212 * 0.22 + 255 * 0.78 = 245.54, rounded to 246, and 212 * 127 / 255
    // = 105 with the fraction dropped, plus 128 = 233.
    const Case cases[] = {
        // 22% face + 78% window; the light caption colour is face * 127 / 255 + 128.
        {RGB(212, 208, 200), RGB(246, 245, 243), RGB(233, 231, 227)},
        {RGB(236, 233, 216), RGB(251, 250, 247), RGB(245, 244, 235)},
    };
    for (TThemeProviderState state : {TThemeProviderState::Classic, TThemeProviderState::Absent}) {
        for (const Case& c : cases) {
            const int face = COLOR_BTNFACE;
            // The face colour must change before BuildIn, because the entries are computed from
            // the system colours when the palette is built.
            SetSysColors(1, &face, &c.Face);
            BuildIn(state);
            EXPECT_EQ(GetOffice11Scheme(), 0);
            EXPECT_FALSE(IsOffice11SchemeActive());
            EXPECT_EQ(ColorToRGB(Office11FaceColor), c.Face);
            EXPECT_EQ(ColorToRGB(Office11GradientLightColor), c.GradientLight);
            EXPECT_EQ(ColorToRGB(NavPaneHeaderColor1), c.NavHeaderLight);
            EXPECT_EQ(ColorToRGB(Office11PressedColor1), GetUltraFlatPressedColor());
        }
    }
}

// Percent is the share of the colour that is kept, the rest being white: 100 returns the colour
// and 0 gives white. For (100, 50, 0) at 50, each component is halved and 128 added, which makes
// 178, 153 and 128.
TEST(Office11ColoursTest, LighteningNeverCarriesIntoTheNextComponent)
{
    struct Case {
        COLORREF Color;
        int Percent;
        COLORREF Lightened;
    };
    const Case cases[] = {
        {RGB(255, 255, 255), 50, RGB(255, 255, 255)},   // 128 + 128 would be 256
        {RGB(0, 0, 0), 50, RGB(128, 128, 128)},
        {RGB(100, 50, 0), 50, RGB(178, 153, 128)},
        {RGB(10, 20, 30), 0, RGB(255, 255, 255)},
        {RGB(10, 20, 30), 100, RGB(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToRGB(LightenColor(static_cast<TColor>(c.Color), c.Percent)), c.Lightened) << c.Percent;
    // Halves round to even.
    EXPECT_EQ(ColorToRGB(ScaleColor(static_cast<TColor>(RGB(255, 5, 10)), 50)), RGB(128, 2, 5));
    // The percentage belongs to the first colour: 22% of 255 is 56.1, rounded to 56.
    EXPECT_EQ(ColorToRGB(MixColors(clWhite, clBlack, 22)), RGB(56, 56, 56));
}

TEST(Office11ColoursTest, GradientsAdvanceInUpToTwoHundredFiftySixBands)
{
    // Starts out white, which is how the checks below recognise pixels that were not painted.
    Surface canvas(600, 10);
    const TColor from = static_cast<TColor>(RGB(0, 0, 0)), to = static_cast<TColor>(RGB(200, 100, 50));
    // The flag between the colours gives the direction, true for left to right. With 600 pixels
    // there are more columns than bands, so bands are two or three pixels wide.
    FillGradientRect(canvas.dc(), TRect{0, 0, 600, 5}, from, true, to);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(599, 4), RGB(200, 100, 50));
    // Band 0 ends at 600 / 256 = 2 (rounded); band 1 has red 200 * 1 / 255, rounded.
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(1, 0, 0));
    // The rectangle's bottom edge is exclusive, so row 5 stays white.
    EXPECT_EQ(canvas.At(0, 5), RGB(255, 255, 255));

    // Three pixels: the two colours and their midpoint.
    FillGradientRect(canvas.dc(), TRect{0, 5, 3, 10}, from, true, to);
    EXPECT_EQ(canvas.At(0, 7), RGB(0, 0, 0));
    // With three one-pixel bands the middle one is halfway, half of (200, 100, 50).
    EXPECT_EQ(canvas.At(1, 7), RGB(100, 50, 25));
    EXPECT_EQ(canvas.At(2, 7), RGB(200, 100, 50));

    // Top to bottom; equal colours fill at once; an empty rectangle draws nothing.
    FillGradientRect(canvas.dc(), TRect{10, 5, 11, 10}, from, false, to);
    EXPECT_EQ(canvas.At(10, 5), RGB(0, 0, 0));
    // Row 9 is the last inside the rectangle and must have the end colour exactly.
    EXPECT_EQ(canvas.At(10, 9), RGB(200, 100, 50));
    FillGradientRect(canvas.dc(), TRect{20, 5, 30, 10}, to, true, to);
    EXPECT_EQ(canvas.At(25, 7), RGB(200, 100, 50));
    // Left equals right, so the width is zero and the pixel at 40 must stay white.
    FillGradientRect(canvas.dc(), TRect{40, 5, 40, 10}, from, true, to);
    EXPECT_EQ(canvas.At(40, 7), RGB(255, 255, 255));
}

TEST(Office11ColoursTest, ThePaletteIsBuiltWithTheFirstReferenceAndKeptToTheLast)
{
    // The counts below are absolute, so the test cannot go on if a reference is still held from
    // elsewhere.
    ASSERT_EQ(Office11PaletteReferences(), 0);
    BuildOffice11Palette();
    BuildOffice11Palette();
    EXPECT_EQ(ColorToRGB(Office11ExpandButtonDarkColor), RGB(46, 70, 95));
    FreeOffice11Palette();
    EXPECT_EQ(Office11PaletteReferences(), 1);
    FreeOffice11Palette();
    // The count goes 2, 1, 0 over the first two frees; this third one has nothing to release and
    // must leave it at 0 instead of going negative.
    FreeOffice11Palette();
    EXPECT_EQ(Office11PaletteReferences(), 0);
}

}  // namespace
