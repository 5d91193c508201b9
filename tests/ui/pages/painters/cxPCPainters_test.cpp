/*
 * Calls the painters' drawing helpers directly and compares the results with worked-out values:
 * brightening a colour, drawing chosen sides of a rectangle and building a region from an outline.
 * No tab control is needed; the line drawing goes to a bitmap of its own. The test of the light
 * face colour restarts the pages, because that colour is computed only at their start.
 */
#include "ui/pages/painters/cxPCPainters.h"

#include "platform/win/Region.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/foundation/cxCanvas.h"

namespace {

class PainterHelpersTest : public PagesTest {};

TEST_F(PainterHelpersTest, IncreaseBrightnessRaisesTheBrightnessOnly)
{
    // TColor keeps red in its lowest byte, so 0x0000FF is pure red. The results fit a brightness
    // multiplied by (100 + Percent) / 100 and capped at full: 0x80 is 128, and 128 * 1.5 = 192, or
    // 0xC0, while black stays 0 under any factor.
    struct Case {
        const char* Name;
        TColor Color;
        int Percent;
        TColor Expected;
    } cases[] = {
        {"pure red is already at full brightness", 0x0000FF, 20, 0x0000FF},
        {"dark red by 85", 0x000080, 85, 0x0000EC},
        {"black stays black", 0x000000, 50, 0x000000},
        {"grey becomes lighter grey", 0x808080, 50, 0xC0C0C0},
        {"a grey face by 85 reaches white", 0xF0F0F0, 85, 0xFFFFFF},
        // r 212, g 208, b 200: brightness 100 %, saturation 5.66 %, hue 40 degrees.
        {"a warm grey keeps its tint", 0xC8D0D4, 85, 0xF0FAFF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(IncreaseBrightness(k.Color, k.Percent), k.Expected);
    }
}

TEST_F(PainterHelpersTest, LightBtnFaceColorIsTakenWhenThePaintersStart)
{
    struct Case {
        COLORREF Face;
        TColor Expected;
    } cases[] = {{RGB(240, 240, 240), 0xFFFFFF}, {0xD8E9EC, 0xECFDFF}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Face);
        int index = COLOR_BTNFACE;
        SetSysColors(1, &index, &k.Face);
        StopPages();
        StartPages();
        EXPECT_EQ(LightBtnFaceColor, k.Expected);
    }
    // A later colour change leaves it as it was.
    COLORREF other = RGB(10, 10, 10);
    int index = COLOR_BTNFACE;
    SetSysColors(1, &index, &other);
    // Still the value of the last case, as the pages have not been restarted since.
    EXPECT_EQ(LightBtnFaceColor, 0xECFDFF);
}

TEST_F(PainterHelpersTest, DrawRectSidesShrinksPastEachLine)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(20, 20);
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    bitmap.GetCanvas()->FillRect(TRect{0, 0, 20, 20});
    TcxCanvas canvas(bitmap.GetCanvas());
    TRect r{2, 2, 12, 12};
    // Sides are drawn in list order, here right, bottom, left, and r shrinks after each. The right
    // line takes x 11, so the bottom line at y 11 ends at x 10, and the left line at x 2 ends at y
    // 10.
    DrawRectSides(&canvas, r, {2, 3, 0}, {clRed, clLime, clBlue});
    EXPECT_EQ(r, (TRect{3, 2, 11, 11}));
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(11, 5), clRed);     // right
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(5, 11), clLime);    // bottom, inside the right line
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(11, 11), clRed);    // the right line's end
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(2, 5), clBlue);     // left
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(5, 2), clWhite);    // the top is left alone
}

TEST_F(PainterHelpersTest, BuildFigureRegionNudgesOnlyItsOwnSides)
{
    // A square outline: left edge up, top edge right, right edge down, bottom edge left.
    const TPoints square{{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // One side per segment: entry i belongs to the line from point i to point i + 1, so five
    // points need four sides.
    const TLinePositions sides{lpL, lpT, lpR, lpB};
    struct Case {
        const char* Name;
        bool ForPainting;
        TRect Box;
    } cases[] = {
        {"for painting the left and top edges move in", true, TRect{1, 1, 10, 10}},
        {"otherwise the right and bottom edges move out", false, TRect{0, 0, 11, 11}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // The caller owns the returned region. Region boxes exclude their right and bottom, so the
        // square without any nudge would give (0, 0)-(10, 10).
        std::unique_ptr<TcxRegion> region(BuildFigureRegion(square, sides, k.ForPainting));
        RECT box;
        GetRgnBox(region->GetHandle(), &box);
        EXPECT_EQ((TRect{box.left, box.top, box.right, box.bottom}), k.Box);
    }
}

}  // namespace
