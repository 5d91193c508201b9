/*
 * Tests the library canvas by drawing on a small bitmap and comparing pixels, rectangles and
 * regions with worked-out values. The fixture gives each test a white 40 x 40 bitmap and a canvas
 * over it. Drawing goes through the canvas in logical coordinates, and At translates these back to
 * pixels, so a test that moves the origin must do so through MoveOrigin. Tests that run several
 * drawing cases on the same bitmap clear it before each one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/win/Region.h"
#include "platform/win/Text.h"
#include "platform/graphics/ImgList.h"
#include "ui/foundation/cxCanvas.h"

namespace {

constexpr COLORREF Paper = RGB(255, 255, 255);

// A bitmap to draw on, with a library canvas over its canvas.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Target.SetPixelFormat(pf32bit);
        Target.SetSize(40, 40);
        Clear(clWhite);
    }
    // The rectangle is far larger than the bitmap, so it covers every pixel whether or not the
    // origin has been moved.
    void Clear(TColor c)
    {
        Target.GetCanvas()->GetBrush()->SetColor(c);
        Target.GetCanvas()->FillRect(MakeRect(-1000, -1000, 1000, 1000));
    }
    // The pixel at a logical point of the canvas, read from the bitmap's
    // memory, whatever the clip region lets the canvas read.
    COLORREF At(int x, int y)
    {
        // A 32-bit pixel takes four bytes in the order blue, green, red, hence the reversed
        // indices. With Shift at 20, logical (-15, -15) is read from pixel (5, 5).
        const uint8_t* p = Target.ScanLine(y + Shift) + 4 * (x + Shift);
        return RGB(p[2], p[1], p[0]);
    }
    // Puts logical (0, 0) at pixel (20, 20).
    void MoveOrigin()
    {
        Canvas.WriteWindowOrigin(MakePoint(-20, -20));
        Shift = 20;
    }

    // The offset from logical to pixel coordinates, the same on both axes. It must match the
    // window origin, or At reads the wrong pixel.
    int Shift = 0;

    // Declared before Canvas, which is initialised from this bitmap's canvas; members are built in
    // this order and destroyed in reverse.
    TBitmap Target;
    TcxCanvas Canvas{Target.GetCanvas()};
};

// A 10 x 10 tile whose pixel (x, y) is RGB(20x, 20y, 100).
std::unique_ptr<TBitmap> Tile()
{
    auto tile = std::make_unique<TBitmap>();
    tile->SetPixelFormat(pf32bit);
    tile->SetSize(10, 10);
    // Steps of 20 keep the channels within 0 to 180 and give each pixel a colour of its own, so a
    // colour read later tells which tile pixel was drawn there.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) tile->GetCanvas()->SetPixel(x, y, RGB(20 * x, 20 * y, 100));
    return tile;
}

TEST(CanvasTextFlagsTest, EachFlagBecomesItsDrawTextFlags)
{
    struct Case {
        unsigned Flags;
        UINT DrawFlags;
    };
    // Prefix handling is inverted: DT_NOPREFIX is present unless ctfShowPrefix is given. A word
    // break also brings DT_EDITCONTROL, which lets long words break; ctfDontBreakChars takes that
    // away and adds nothing when used alone.
    const Case cases[] = {
        {0, DT_NOPREFIX},
        {ctfAlignLeft | ctfAlignTop, DT_NOPREFIX},
        {ctfAlignRight | ctfAlignBottom, DT_NOPREFIX | DT_RIGHT | DT_BOTTOM},
        {ctfAlignHCenter | ctfAlignVCenter | ctfSingleLine, DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {ctfShowPrefix, 0},
        {ctfWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
        {ctfWordBreak | ctfDontBreakChars, DT_NOPREFIX | DT_WORDBREAK},
        {ctfDontBreakChars, DT_NOPREFIX},
        {ctfNoClip | ctfExpandTabs | ctfCalcRect, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS | DT_CALCRECT},
        {ctfEndEllipsis | ctfPathEllipsis, DT_NOPREFIX | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
    };
    for (const Case& c : cases) EXPECT_EQ(CanvasTextFlagsToDrawTextFlags(c.Flags), c.DrawFlags) << c.Flags;
}

TEST_F(CanvasTest, TilesLieOnAGridAnchoredAtTheOriginOnBothSidesOfIt)
{
    auto tile = Tile();
    MoveOrigin();
    // Left of and above the origin the grid goes on: logical -12 is pixel 8 of its tile.
    Canvas.FillRect(MakeRect(-15, -15, 15, 15), tile.get());
    struct Case {
        int X, Y, TileX, TileY;
    };
    const Case cases[] = {{-15, -15, 5, 5}, {-12, -12, 8, 8}, {-11, 3, 9, 3}, {-1, -1, 9, 9},
                          {0, 0, 0, 0},     {14, 14, 4, 4},   {7, -13, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(At(c.X, c.Y), RGB(20 * c.TileX, 20 * c.TileY, 100)) << c.X << "," << c.Y;
    // The right and bottom edges are exclusive, so 14 is the last column filled and 15 is still
    // paper.
    EXPECT_EQ(At(-16, 0), Paper);
    EXPECT_EQ(At(15, 0), Paper);

    // Positive coordinates: four partial tiles.
    Clear(clWhite);
    // The tile grid does not start at the corner of the rectangle: (5, 5) shows tile pixel (5, 5),
    // and (12, 7) shows tile pixel (2, 7), which is RGB(40, 140, 100).
    Canvas.FillRect(MakeRect(5, 5, 20, 20), tile.get());
    EXPECT_EQ(At(5, 5), RGB(100, 100, 100));
    EXPECT_EQ(At(12, 7), RGB(40, 140, 100));
    EXPECT_EQ(At(19, 19), RGB(180, 180, 100));
    EXPECT_EQ(At(4, 5), Paper);
}

TEST_F(CanvasTest, FramesStayInsideTheirRectangle)
{
    struct Case {
        TRect R;
        int LineWidth;
        TcxBorders Borders;
        int Painted;
    };
    // The counts follow from the geometry. A line of 10 in a 3 x 3 rectangle is cut to its 9
    // pixels; a line of 1 around 10 x 10 leaves 8 x 8 free, 100 - 64 = 36; two sides of width 2
    // share a 2 x 2 corner, 20 + 20 - 4 = 36. A rectangle of no width paints nothing.
    const Case cases[] = {
        {MakeRect(5, 5, 8, 8), 10, cxBordersAll, 9},
        {MakeRect(0, 0, 10, 10), 1, cxBordersAll, 36},
        {MakeRect(0, 0, 10, 10), 2, TcxBorders{bLeft, bTop}, 36},
        {MakeRect(0, 0, 10, 10), 1, TcxBorders{}, 0},
        {MakeRect(10, 10, 10, 20), 1, cxBordersAll, 0},
    };
    for (const Case& c : cases) {
        Clear(clWhite);
        Canvas.FrameRect(c.R, clRed, c.LineWidth, c.Borders);
        int painted = 0;
            // The whole bitmap is scanned, so a pixel painted outside the rectangle is found as
            // well as counted.
            for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (At(x, y) != Paper) {
                    ++painted;
                    EXPECT_TRUE(RectContainsXY(c.R, x, y)) << x << "," << y;
                }
        EXPECT_EQ(painted, c.Painted);
    }
}

TEST_F(CanvasTest, EdgesAndExcludedFills)
{
    Canvas.DrawEdge(MakeRect(0, 0, 10, 10), true, true);
    EXPECT_EQ(At(0, 5), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(5, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(9, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(At(9, 0), ColorToRGB(clBtnHighlight));   // right after top
    EXPECT_EQ(At(0, 9), ColorToRGB(clBtnHighlight));   // bottom after left
    // Only the left and bottom sides are asked for, so the right side at x = 29 must stay paper.
    Canvas.DrawEdge(MakeRect(20, 0, 30, 10), false, true, TcxBorders{bLeft, bBottom});
    EXPECT_EQ(At(20, 5), ColorToRGB(cl3DLight));
    EXPECT_EQ(At(25, 9), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(At(29, 5), Paper);

    // A frame and fill that excludes itself is not overpainted afterwards.
    TcxViewParams params;
    params.Color = clBlue;
    Canvas.FrameAndFillRect(MakeRect(0, 20, 10, 30), params, true, 1, clRed);
    EXPECT_EQ(At(0, 25), RGB(255, 0, 0));
    EXPECT_EQ(At(5, 25), RGB(0, 0, 255));
    Canvas.SetBrushColor(clLime);
    Canvas.FillRect(MakeRect(0, 0, 40, 40));
    EXPECT_EQ(At(0, 25), RGB(255, 0, 0));
    EXPECT_EQ(At(5, 25), RGB(0, 0, 255));
    EXPECT_EQ(At(15, 25), RGB(0, 255, 0));

    // Inverting flips each channel, so lime (0, 255, 0) becomes (255, 0, 255). The point lies
    // outside the excluded rectangle, where the canvas may still draw.
    Canvas.InvertRect(MakeRect(15, 25, 16, 26));
    EXPECT_EQ(At(15, 25), RGB(255, 0, 255));
}

TEST_F(CanvasTest, ClipRegionsAreInTheCallersCoordinates)
{
    // Without a clip region the canvas reports a square of 30000 instead of null. The caller owns
    // the returned region, hence the unique_ptr.
    std::unique_ptr<TcxRegion> none(Canvas.CurrentClipRegion(false));
    EXPECT_TRUE(none->SameAs(std::make_unique<TcxRegion>(0, 0, 30000, 30000).get()));
    MoveOrigin();
    // With true the region is given in logical coordinates: after the origin has moved by 20, the
    // edges 0 and 30000 read as -20 and 29980.
    std::unique_ptr<TcxRegion> shifted(Canvas.CurrentClipRegion(true));
    EXPECT_TRUE(shifted->SameAs(std::make_unique<TcxRegion>(-20, -20, 29980, 29980).get()));

    // The canvas takes over regions passed this way, so they are not deleted here. The three calls
    // build on one another: a square, a second one that overlaps it, and a hole at (1, 1) where
    // both lie.
    Canvas.SetClipRegion(new TcxRegion(0, 0, 5, 5), rcmSet);
    Canvas.SetClipRegion(new TcxRegion(-5, -5, 2, 2), rcmAdd);
    Canvas.SetClipRegion(new TcxRegion(1, 1, 2, 2), rcmSubtract);
    Canvas.SetBrushColor(clRed);
    // Covers the whole bitmap in logical coordinates, so a pixel left unpainted was held back by
    // the clip region alone.
    Canvas.FillRect(MakeRect(-20, -20, 20, 20));
    struct Case {
        int X, Y;
        bool Painted;
    };
    const Case cases[] = {{0, 0, true},  {4, 4, true},   {5, 4, false}, {-5, -5, true},
                          {1, 1, false}, {-6, 0, false}, {-20, -20, false}};
    for (const Case& c : cases) EXPECT_EQ(At(c.X, c.Y) != Paper, c.Painted) << c.X << "," << c.Y;

    // A region kept by the caller comes back as it was given.
    TcxRegion kept(0, 0, 3, 3);
    // The final false leaves ownership with the caller, which is essential for an object on the
    // stack.
    Canvas.SetClipRegion(&kept, rcmSet, true, false);
    EXPECT_TRUE(kept.SameAs(std::make_unique<TcxRegion>(0, 0, 3, 3).get()));
    std::unique_ptr<TcxRegion> now(Canvas.CurrentClipRegion(true));
    EXPECT_TRUE(now->SameAs(&kept));
}

TEST_F(CanvasTest, BitmapsTurnAndFlip)
{
    // Where the top-left pixel of a 3 x 2 bitmap goes.
    struct Case {
        int Rotation;
        bool Flip;
        int Width, Height, X, Y;
    };
    // Rotation 1 is a quarter turn anticlockwise, 2 a quarter turn clockwise and 3 a half turn.
    // The flip turns the result upside down after the rotation: with 1 the corner goes to (0, 2)
    // and the flip takes it to (0, 0), while flipping first would have put it at (1, 2).
    const Case cases[] = {
        {1, false, 2, 3, 0, 2}, {2, false, 2, 3, 1, 0}, {3, false, 3, 2, 2, 1},
        {0, true, 3, 2, 0, 1},  {1, true, 2, 3, 0, 0},  {3, true, 3, 2, 2, 0},
    };
    for (const Case& c : cases) {
        TBitmap b;
        b.SetPixelFormat(pf32bit);
        b.SetSize(3, 2);
        b.GetCanvas()->GetBrush()->SetColor(clWhite);
        b.GetCanvas()->FillRect(MakeRect(0, 0, 3, 2));
        b.GetCanvas()->SetPixel(0, 0, clRed);
        Canvas.RotateBitmap(&b, c.Rotation, c.Flip);
        EXPECT_EQ(b.GetWidth(), c.Width);
        EXPECT_EQ(b.GetHeight(), c.Height);
        EXPECT_EQ(ColorToRGB(b.GetCanvas()->GetPixel(c.X, c.Y)), RGB(255, 0, 0)) << c.Rotation << c.Flip;
        // Exactly one red pixel may remain, so a turn that copies or loses pixels fails even when
        // the expected spot is right.
        int red = 0;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) red += ColorToRGB(b.GetCanvas()->GetPixel(x, y)) == RGB(255, 0, 0);
        EXPECT_EQ(red, 1);
    }
}

// The box of the pixels of one colour ((0,0,0,0) when none).
TRect InkOf(TBitmap& b, COLORREF c)
{
    // The box starts inside out, so the first match sets all four edges: a lone pixel at (3, 4)
    // gives (3, 4, 4, 5), with right and bottom exclusive. Without a match this box would be
    // meaningless, which is why any is kept.
    TRect box = MakeRect(1000, 1000, -1000, -1000);
    bool any = false;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (ColorToRGB(b.GetCanvas()->GetPixel(x, y)) == c) {
                any = true;
                box = MakeRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                               std::max<int>(box.bottom, y + 1));
            }
    return any ? box : MakeRect(0, 0, 0, 0);
}

TEST_F(CanvasTest, DisabledTextIsEmbossedOnePixelLeftOfTheEnabledText)
{
    Target.SetSize(80, 30);
    Clear(clBtnFace);
    Canvas.GetFont()->SetColor(clBlack);
    // A clear brush draws the letters without a filled background behind them.
    Canvas.GetBrush()->SetStyle(bsClear);
    const TRect r = MakeRect(0, 0, 80, 30);
    Canvas.DrawText("Ab", r, ctfAlignRight | ctfSingleLine);
    const TRect enabled = InkOf(Target, RGB(0, 0, 0));
    ASSERT_FALSE(RectIsEmpty(enabled));

    Clear(clBtnFace);
    Canvas.GetBrush()->SetStyle(bsClear);
    Canvas.DrawText("Ab", r, ctfAlignRight | ctfSingleLine, false);
    // Disabled text is drawn in two colours, so each is measured by itself: the highlight ends
    // where the enabled text ended, and the shadow lies one pixel to the left.
    const TRect shadow = InkOf(Target, ColorToRGB(clBtnShadow));
    const TRect highlight = InkOf(Target, ColorToRGB(clBtnHighlight));
    ASSERT_FALSE(RectIsEmpty(shadow));
    ASSERT_FALSE(RectIsEmpty(highlight));
    EXPECT_EQ(shadow.left, enabled.left - 1);
    EXPECT_EQ(shadow.right, enabled.right - 1);
    EXPECT_EQ(highlight.right, enabled.right);
    // Drawing disabled text uses other colours, but the caller's font colour and brush style must
    // come back unchanged.
    EXPECT_EQ(Canvas.GetFont()->GetColor(), clBlack);
    EXPECT_EQ(Canvas.GetBrush()->GetStyle(), bsClear);

    // Nothing at all for no text.
    Clear(clBtnFace);
    Canvas.GetBrush()->SetStyle(bsSolid);
    Canvas.DrawText("", r, ctfAlignRight | ctfSingleLine, false);
    EXPECT_TRUE(RectIsEmpty(InkOf(Target, ColorToRGB(clBtnHighlight))));
    EXPECT_EQ(Canvas.GetBrush()->GetStyle(), bsSolid);
}

TEST_F(CanvasTest, MultiLineTextSitsAtTheBottomOrInTheMiddle)
{
    Target.SetSize(100, 100);
    const int line = Canvas.TextHeight("Qq");
    ASSERT_GT(line, 0);
    struct Case {
        unsigned Flags;
        int Top;
    };
    // Two lines are placed in a height of 100: with a line height of 16 the text would start at 68
    // for the bottom and at 34 for the middle.
    const Case cases[] = {
        {ctfAlignTop, 0},
        {ctfAlignBottom, 100 - 2 * line},
        {ctfAlignVCenter, (100 - 2 * line) / 2},
    };
    for (const Case& c : cases) {
        TRect r = MakeRect(0, 0, 100, 100);
        // Top alignment needs no call because the rectangle already starts at 0. The last argument
        // selects the bottom with 1 and the middle with 2.
        if (c.Flags != ctfAlignTop)
            Canvas.AlignMultiLineTextRectVertically(r, "first\nsecond", false, true, false, false,
                                                    c.Flags == ctfAlignBottom ? 1 : 2);
        EXPECT_EQ(r.top, c.Top);
    }
    TRect measured = MakeRect(0, 0, 100, 100);
    // Measuring keeps the edges the text is aligned to: right and bottom stay at 100, and the top
    // moves down until two lines fit exactly.
    Canvas.CalcTextRect("first\nsecond", measured, ctfAlignRight | ctfAlignBottom);
    EXPECT_EQ(measured.right, 100);
    EXPECT_EQ(measured.bottom, 100);
    EXPECT_EQ(RectHeight(measured), 2 * line);
}

// A 4 x 4 glyph: a black 2 x 2 square in the middle on fuchsia, the
// glyph's transparent colour.
std::unique_ptr<TBitmap> Glyph()
{
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetSize(4, 4);
    glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    glyph->GetCanvas()->FillRect(MakeRect(0, 0, 4, 4));
    glyph->GetCanvas()->GetBrush()->SetColor(clBlack);
    glyph->GetCanvas()->FillRect(MakeRect(1, 1, 3, 3));
    glyph->SetTransparentColor(clFuchsia);
    // In fixed mode the colour set above stays the transparent one, whatever colour the bitmap's
    // own pixels have.
    glyph->SetTransparentMode(tmFixed);
    return glyph;
}

TEST_F(CanvasTest, GlyphsShowTheirBackgroundOrWhatLiesBeneath)
{
    auto glyph = Glyph();
    struct Case {
        const char* Name;
        bool Enabled;
        TColor Background;
        COLORREF Edge, Middle;   // pixels (10, 10) and (11, 11) of a glyph at (10, 10)
    };
    // Pixel (10, 10) is the glyph's fuchsia corner and (11, 11) the first pixel of its black
    // square. The corner shows the paper for clNone and otherwise the background colour; the
    // square turns to the shadow colour when disabled.
    const Case cases[] = {
        {"transparent", true, clNone, RGB(255, 255, 255), RGB(0, 0, 0)},
        {"on a colour", true, clRed, RGB(255, 0, 0), RGB(0, 0, 0)},
        {"disabled, transparent", false, clNone, RGB(255, 255, 255), ColorToRGB(clBtnShadow)},
        {"disabled on a colour", false, clRed, RGB(255, 0, 0), ColorToRGB(clBtnShadow)},
    };
    for (const Case& c : cases) {
        Clear(clWhite);
        Canvas.PaintGlyph(10, 10, glyph.get(), c.Enabled, c.Background);
        EXPECT_EQ(At(10, 10), c.Edge) << c.Name;
        EXPECT_EQ(At(11, 11), c.Middle) << c.Name;
        // The glyph ends at pixel 13, so its background must not reach this one.
        EXPECT_EQ(At(14, 14), RGB(255, 255, 255)) << c.Name;
    }
    // The canvas's brush is as it was.
    EXPECT_EQ(Canvas.GetBrush()->GetStyle(), bsSolid);
}

TEST_F(CanvasTest, ImagesOutOfRangeDrawNothingAndFontsTurn)
{
    auto glyph = Glyph();
    TCustomImageList images(4, 4);
    images.AddMasked(glyph.get(), clFuchsia);
    // The list holds a single image, so -1 and 1 lie just on either side of the only valid index.
    for (int index : {-1, 1}) {
        Canvas.PaintImage(&images, 0, 0, index);
        EXPECT_EQ(At(1, 1), RGB(255, 255, 255)) << index;
    }
    Canvas.PaintImage(&images, 0, 0, 0);
    EXPECT_EQ(At(1, 1), RGB(0, 0, 0));
    Canvas.PaintImage(&images, 20, 20, 0, false);
    EXPECT_EQ(At(21, 21), ColorToRGB(clBtnShadow));

    Canvas.GetFont()->SetName("Arial");
    Canvas.SetFontAngle(90);
    // The angle is given in degrees, while the font keeps its orientation in tenths of a degree:
    // 90 becomes 900.
    EXPECT_EQ(Canvas.GetFont()->GetOrientation(), 900);
    EXPECT_EQ(Canvas.GetFont()->GetName(), "Arial");
    Canvas.SetFontAngle(0);
    EXPECT_EQ(Canvas.GetFont()->GetOrientation(), 0);
}

}  // namespace
