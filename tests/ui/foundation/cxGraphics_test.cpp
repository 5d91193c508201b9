/*
 * Checks system colour mixing, alpha blending, the brush cache and the shared brushes and canvas
 * used for measuring text. The module under test has global state, so each test runs between a
 * start and a stop on a freshly reset window system. Blending has two paths, one through the
 * system's blend function and one by hand, and the tests restart the module to choose between
 * them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/Kernel.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxGraphics.h"

namespace {

class GraphicsUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        StartGraphicsUtilities();
    }
    void TearDown() override
    {
        // The module stops before the window system is reset. The two calls between undo what
        // single tests change globally: the withheld entry point and the system colours.
        StopGraphicsUtilities();
        WithholdNothing();
        SetSysColorScheme(ClassicSysColorScheme());
        ResetWindowSystem();
    }
    // Binds the blend module again, with or without its entry point.
    static void Restart(bool withBlend)
    {
        // The entry point is bound at start, so withholding it takes effect only between a stop
        // and a new start.
        StopGraphicsUtilities();
        WithholdProc("msimg32.dll", "AlphaBlend", !withBlend);
        StartGraphicsUtilities();
    }
};

std::unique_ptr<TBitmap> Filled(int w, int h, TColor c)
{
    std::unique_ptr<TBitmap> b(CreateBitmapOfSize(SizeFromWidthHeight(w, h), pf32bit));
    b->GetCanvas()->GetBrush()->SetColor(c);
    b->GetCanvas()->FillRect(MakeRect(0, 0, w, h));
    return b;
}

COLORREF PixelOf(TBitmap& b, int x, int y)
{
    return ColorToRGB(b.GetCanvas()->GetPixel(x, y));
}

TEST_F(GraphicsUtilitiesTest, SystemColoursMixChannelByChannelWithinTheirRange)
{
    // The classic scheme: face 212,208,200; highlight 10,36,106; window white.
    struct Case {
        int P1, P2, P3;
        COLORREF Result;
    };
    // The weights are percentages of face, highlight and window, and each product is rounded
    // before the sum. Red in the second row is -4 + 3 + 184 = 183, while rounding only the total
    // of 182.36 would give 182. Sums outside 0 to 255 are clamped, as the third and fourth rows
    // show.
    const Case cases[] = {
        {14, 44, 40, RGB(136, 147, 177)},
        {-2, 30, 72, RGB(183, 191, 212)},
        {100, 100, 100, RGB(255, 255, 255)},
        {-100, 0, 0, RGB(0, 0, 0)},
        {0, 100, 0, RGB(10, 36, 106)},
    };
    for (const Case& c : cases) EXPECT_EQ(MixSystemColors(c.P1, c.P2, c.P3), c.Result) << c.P1 << c.P2 << c.P3;
    EXPECT_EQ(GetUltraFlatPressedColor(), RGB(136, 147, 177));
    EXPECT_EQ(GetUltraFlatHotColor(), RGB(183, 191, 212));

    // A white button face gives the highlight as it is.
    const int face = COLOR_BTNFACE;
    const COLORREF white = RGB(255, 255, 255);
    SetSysColors(1, &face, &white);
    // The plain mix would give red -5 + 3 + 184 = 182, so this result can only come from the
    // special case for white.
    EXPECT_EQ(GetUltraFlatHotColor(), RGB(10, 36, 106));
}

TEST_F(GraphicsUtilitiesTest, BlendsShowSourceOverBackgroundWithOrWithoutTheModule)
{
    for (bool withBlend : {true, false}) {
        Restart(withBlend);
        // The destination starts red, a colour neither blend yields, so a blend that writes
        // nothing fails both checks.
        auto background = Filled(4, 4, clWhite), source = Filled(4, 4, clBlack), dest = Filled(4, 4, clRed);
        AlphaBlendBitmaps(dest.get(), background.get(), source.get(), 255);
        EXPECT_EQ(PixelOf(*dest, 2, 2), RGB(0, 0, 0)) << withBlend;
        AlphaBlendBitmaps(dest.get(), background.get(), source.get(), 0);
        EXPECT_EQ(PixelOf(*dest, 2, 2), RGB(255, 255, 255)) << withBlend;
    }
    // By hand: round(a * source) + round(background * (1 - a)), a = 128 / 255.
    auto background = Filled(4, 4, clWhite), source = Filled(4, 4, clBlack), dest = Filled(4, 4, clRed);
    // The last pass of the loop left the entry point withheld, so this runs by hand: 0 for the
    // black source plus 255 * 127 / 255 = 127.
    AlphaBlendBitmaps(dest.get(), background.get(), source.get(), 128);
    EXPECT_EQ(PixelOf(*dest, 0, 3), RGB(127, 127, 127));
}

TEST_F(GraphicsUtilitiesTest, AHandBlendNeverReadsPastASmallerBitmap)
{
    Restart(false);
    // Only the area common to all three bitmaps is blended, here 2 by 2. Pixels beyond it keep the
    // red of the destination, even where the background would reach.
    auto background = Filled(4, 3, clWhite), source = Filled(2, 2, clBlack), dest = Filled(4, 4, clRed);
    AlphaBlendBitmaps(dest.get(), background.get(), source.get(), 255);
    EXPECT_EQ(PixelOf(*dest, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(*dest, 2, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(*dest, 1, 2), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(*dest, 3, 3), RGB(255, 0, 0));
}

TEST_F(GraphicsUtilitiesTest, ReleasedBrushesGoAtTheOutermostEndOfABracket)
{
    TcxBrushCache cache;
    TBrush* red = cache.AcquireBrush(clRed);
    // One brush serves all requests for a colour, so red now needs two releases while the count
    // stays at one entry per colour.
    EXPECT_EQ(cache.AcquireBrush(clRed), red);
    TBrush* blue = cache.AcquireBrush(clBlue);
    EXPECT_EQ(cache.GetCount(), 2);

    cache.BeginUpdate();
    cache.BeginUpdate();
    cache.ReleaseBrush(red);
    cache.ReleaseBrush(red);
    cache.ReleaseBrush(blue);
    cache.EndUpdate();
    EXPECT_EQ(cache.GetCount(), 2);   // the inner end compacts nothing
    // A released colour is made afresh, not revived.
    TBrush* redAgain = cache.AcquireBrush(clRed);
    EXPECT_EQ(redAgain->GetColor(), clRed);
    cache.EndUpdate();
    // The outer end drops the released red and blue entries and keeps the new red one.
    EXPECT_EQ(cache.GetCount(), 1);
    cache.EndUpdate();   // unbalanced: nothing happens
    // Outside a bracket the last release removes the entry at once, which also shows that the
    // extra end did not upset the nesting.
    cache.ReleaseBrush(redAgain);
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(GraphicsUtilitiesTest, TheModuleHoldsItsBrushesAndTheSharedCanvasWhileItLives)
{
    EXPECT_NE(cxHalfToneBrush(), nullptr);
    EXPECT_EQ(cxSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(cxSysColorBrush(31), nullptr);

    TFont font;
    font.SetSize(20);
    const TSize own = TextSizeWithFont(&font, "Qq");
    // Measuring leaves the font set on the shared canvas.
    EXPECT_EQ(GetScreenCanvas()->GetFont()->GetSize(), 20);
    const TSize smaller = TextSizeWithFont(&font, "Qq", 8);
    EXPECT_LT(smaller.cy, own.cy);
    // Equal to the first measurement, so the size of 8 passed above did not stick to the font.
    EXPECT_EQ(TextHeightWithFont(&font, "Qq"), own.cy);
    EXPECT_EQ(TextWidthWithFont(&font, "Qq"), own.cx);

    StopGraphicsUtilities();
    EXPECT_EQ(cxHalfToneBrush(), nullptr);
    EXPECT_EQ(cxSysColorBrush(0), nullptr);
    // Gives the stop in TearDown a started module to end.
    StartGraphicsUtilities();
}

}  // namespace
