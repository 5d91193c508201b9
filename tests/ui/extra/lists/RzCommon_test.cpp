// The list controls' banded gradients, pixel by pixel.
#include <gtest/gtest.h>

#include "tests/ui/extra/lists/ListsFixture.h"
#include "ui/extra/lists/RzCommon.h"

namespace {

class RzGradientTest : public ListControlsTest {};

// The far end takes the first colour; each pixel toward the start adds
// (B - A) / (pixels + 1) in 16.16 fixed point; bands are at least the steps'
// floor wide. Black to red over four pixels adds 51 a pixel.
TEST_F(RzGradientTest, BandsFadeFromTheFarEndTowardTheStart)
{
    struct Case {
        const char* name;
        int direction, steps, width, height;
        std::vector<int> reds;   // along the gradient's axis, from its start
    };
    const Case cases[] = {
        {"across, one step", 5, 1, 4, 8, {153, 102, 51, 0}},
        {"down, one step", 2, 1, 3, 4, {153, 102, 51, 0}},
        {"bands at least two wide", 5, 100, 4, 8, {102, 102, 0, 0}},
        {"bands at least seven wide", 5, 8, 4, 8, {0, 0, 0, 0}},
        // Middle + 1 down to the start from black, adding 63.75 a pixel; the
        // far end down to middle + 2 from red, less 85 a pixel.
        {"mirrored across", 6, 1, 5, 3, {127, 63, 0, 170, 255}},
        {"mirrored down", 3, 1, 2, 5, {127, 63, 0, 170, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp;
        bmp.SetSize(c.width + 2, c.height + 2);
        FillGradient(bmp.GetCanvas(), Rect(1, 1, 1 + c.width, 1 + c.height), c.direction, c.steps, clBlack, clRed);
        const bool across = c.direction == 5 || c.direction == 6;
        for (int i = 0; i < static_cast<int>(c.reds.size()); ++i)
            for (int j = 0; j < (across ? c.height : c.width); ++j) {
                const int x = 1 + (across ? i : j), y = 1 + (across ? j : i);
                EXPECT_EQ(bmp.PixelAt(x, y), RGB(c.reds[i], 0, 0)) << x << "," << y;
            }
        // Nothing outside the rectangle.
        EXPECT_EQ(bmp.PixelAt(0, 0), bmp.PixelAt(c.width + 1, c.height + 1));
        EXPECT_NE(bmp.PixelAt(0, 0), RGB(153, 0, 0));
    }
}

TEST_F(RzGradientTest, EqualColoursFillSolidAndAnEmptyRectangleDrawsNothing)
{
    TBitmap bmp;
    bmp.SetSize(6, 6);
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 6, 6));
    FillGradient(bmp.GetCanvas(), Rect(0, 0, 6, 6), 5, 1, clNavy, clNavy);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(bmp.PixelAt(x, 3), ColorToRGB(clNavy)) << x;
    for (const TRect& empty : {Rect(2, 2, 2, 5), Rect(2, 2, 5, 2)}) {
        bmp.GetCanvas()->FillRect(Rect(0, 0, 6, 6));
        FillGradient(bmp.GetCanvas(), empty, 2, 1, clBlack, clRed);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(bmp.PixelAt(x, y), RGB(255, 255, 255)) << x << "," << y;
    }
}

}  // namespace
