// The list controls' gradients, pixel by pixel.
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

// Reds of a black-to-red fill, row by row.
using TRedRows = std::vector<std::vector<int>>;

void ExpectReds(TBitmap& Bmp, const TRedRows& Rows)
{
    for (size_t y = 0; y < Rows.size(); ++y)
        for (size_t x = 0; x < Rows[y].size(); ++x)
            EXPECT_EQ(Bmp.PixelAt(static_cast<int>(x) + 1, static_cast<int>(y) + 1), RGB(Rows[y][x], 0, 0))
                << "x " << x << ", y " << y;
}

// Nested boxes: the rings count the half extent less the centre's offset,
// plus one; colours step by (B - A) / rings and the rings' edges move in by
// half extent / rings, both truncated in 16.16; the first ring is never
// wider than nothing. The upper-left quadrant is mirrored, an odd middle
// column or row kept once; what no ring covers keeps B.
TEST_F(RzGradientTest, BoxesNestFromTheEdgesTowardTheCentre)
{
    struct Case {
        const char* name;
        int direction, steps, width, height;
        TRedRows reds;
    };
    const std::vector<int> r0 = {63, 63, 63, 63, 63, 63}, r1 = {63, 127, 127, 127, 127, 63},
                           r2 = {63, 127, 191, 191, 127, 63};
    const std::vector<int> w0 = {63, 63, 63, 63, 63, 63, 63, 63}, w1 = {63, 127, 127, 127, 127, 127, 127, 63},
                           w2 = {63, 191, 191, 191, 191, 191, 191, 63};
    const std::vector<int> o0(9, 85), o1 = {85, 255, 255, 255, 255, 255, 255, 255, 85};
    const std::vector<int> b0(6, 0), b1 = {0, 127, 127, 127, 127, 0};
    const Case cases[] = {
        // Four rings of 63.75 and 0.75 px: the first draws nothing.
        {"toward the centre", 8, 1, 6, 6, {r0, r1, r2, r2, r1, r0}},
        // Bands of at least two rings: rings 0-1 black, 2-3 at 127.
        {"bands two rings wide", 8, 3, 6, 6, {b0, b1, b1, b1, b1, b0}},
        // The centre drawn out by 2 px each side: the rings move in 0.5 px across, 0.75 px down.
        {"centre a quarter of the width", 4, 1, 8, 6, {w0, w1, w2, w2, w1, w0}},
        // Odd both ways, 9 x 7 drawn out by 2 and 1: three rings of 85 and
        // 0.666 px; the third never reaches a pixel, the centre stays red.
        {"centre a quarter of both, odd", 9, 1, 9, 7, {o0, o1, o1, o1, o1, o1, o0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp;
        bmp.SetSize(c.width + 2, c.height + 2);
        bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
        bmp.GetCanvas()->FillRect(Rect(0, 0, c.width + 2, c.height + 2));
        FillGradient(bmp.GetCanvas(), Rect(1, 1, 1 + c.width, 1 + c.height), c.direction, c.steps, clBlack, clRed);
        ExpectReds(bmp, c.reds);
        EXPECT_EQ(bmp.PixelAt(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(bmp.PixelAt(c.width + 1, c.height + 1), RGB(255, 255, 255));
    }
}

// Too small to nest (narrower than 5, or 4 tall or less) or one colour: B throughout.
TEST_F(RzGradientTest, BoxesTooSmallOrOfOneColourFillWithTheSecondColour)
{
    struct Case {
        int direction, width, height;
        TColor a;
    };
    for (const Case& c : {Case{8, 4, 4, clBlack}, Case{7, 5, 4, clBlack}, Case{9, 4, 9, clBlack}, Case{4, 9, 9, clRed}}) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.width << "x" << c.height);
        TBitmap bmp;
        bmp.SetSize(c.width + 2, c.height + 2);
        FillGradient(bmp.GetCanvas(), Rect(1, 1, 1 + c.width, 1 + c.height), c.direction, 1, c.a, clRed);
        ExpectReds(bmp, TRedRows(static_cast<size_t>(c.height), std::vector<int>(static_cast<size_t>(c.width), 255)));
    }
}

// Diagonals: sqrt(w² + h²) + 1 colour steps (truncated) across x / w + y / h
// from 0 to 2; a pixel takes the stripe of its centre. The mirrored one runs
// from the upper-right corner with the colours exchanged.
TEST_F(RzGradientTest, DiagonalsStripeAcrossTheRectangle)
{
    struct Case {
        const char* name;
        int direction, steps, width, height;
        TRedRows reds;
    };
    const Case cases[] = {
        // 5 steps of 51; stripe = 5 ((2x + 1) 2 + (2y + 1) 4) / 32.
        {"down to the right", 0, 1, 4, 2, {{0, 51, 102, 102}, {102, 102, 153, 204}}},
        // The same stripes read from the right, 255 less 51 a step.
        {"down to the left", 1, 1, 4, 2, {{153, 153, 204, 255}, {51, 102, 153, 153}}},
        // Square: stripe = 5 (x + y + 1) / 6.
        {"square", 0, 1, 3, 3, {{0, 51, 102}, {51, 102, 153}, {102, 153, 204}}},
        // Bands of at least two steps: 0-1 black, 2-3 at 102, 4 alone.
        {"bands two steps wide", 0, 3, 3, 3, {{0, 0, 102}, {0, 102, 102}, {102, 102, 204}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp;
        bmp.SetSize(c.width + 2, c.height + 2);
        FillGradient(bmp.GetCanvas(), Rect(1, 1, 1 + c.width, 1 + c.height), c.direction, c.steps, clBlack, clRed);
        ExpectReds(bmp, c.reds);
    }
    // One colour: solid.
    TBitmap bmp;
    bmp.SetSize(5, 4);
    FillGradient(bmp.GetCanvas(), Rect(1, 1, 4, 3), 1, 1, clRed, clRed);
    ExpectReds(bmp, {{255, 255, 255}, {255, 255, 255}});
}

// The ring is the gradient of the whole rectangle, two pixels wide; the flat
// check box's hot look draws it over its outline (diagonal, hot line colour
// toward the hot start colour) and keeps its inside.
TEST_F(RzGradientTest, GradientRingIsTheRectanglesGradientTwoPixelsWide)
{
    const TRect box = Rect(0, 0, 13, 13);
    TBitmap whole, ring, normal, hot;
    for (TBitmap* b : {&whole, &ring, &normal, &hot}) {
        b->SetSize(13, 13);
        b->GetCanvas()->GetBrush()->SetColor(clWhite);
        b->GetCanvas()->FillRect(box);
    }
    FillGradient(whole.GetCanvas(), box, 1, 1, clNavy, clYellow);
    DrawGradientRing(ring.GetCanvas(), box, 1, clNavy, clYellow);
    TFlatCheckColors colours;
    colours.HotLine = clNavy;
    colours.HotStart = clYellow;
    DrawFlatCheckBox(normal.GetCanvas(), box, cbChecked, colours, false, fclNormal);
    DrawFlatCheckBox(hot.GetCanvas(), box, cbChecked, colours, false, fclHot);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool inRing = x < 2 || y < 2 || x >= 11 || y >= 11;
            EXPECT_EQ(ring.PixelAt(x, y), inRing ? whole.PixelAt(x, y) : RGB(255, 255, 255)) << x << "," << y;
            EXPECT_EQ(hot.PixelAt(x, y), inRing ? whole.PixelAt(x, y) : normal.PixelAt(x, y)) << x << "," << y;
        }
    EXPECT_NE(whole.PixelAt(0, 12), whole.PixelAt(12, 0));
}

}  // namespace
