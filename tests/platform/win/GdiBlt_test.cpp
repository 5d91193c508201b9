/*
 * Checks block transfers, raster operations, pattern and hatch brushes and device-independent
 * bitmaps by drawing on small canvases and comparing single pixels with values worked out by hand.
 * A test usually fills a memory DC as the source, copies it to a canvas and then looks at pixels
 * both inside and just outside the target. Colours, modes, origins and selected objects stay in a
 * DC until changed, so the later steps of a test build on the earlier ones and cannot be reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Gdi.h"
#include "tests/platform/win/GdiTestSupport.h"

using namespace gditest;

namespace {

struct RopCase {
    const char* name;
    DWORD rop;
    // Read bit by bit, these three inputs run through all eight combinations of pattern, source
    // and destination, so one result byte is the operation's complete truth table. SRCERASE,
    // source and not destination, gives 0xCC & 0x55 = 0x44.
    BYTE expected;   // every channel, with pattern 0xF0, source 0xCC, destination 0xAA
};

// GoogleTest finds this by argument lookup and uses it to print a failing parameter; otherwise it
// would show the struct's raw bytes.
void PrintTo(const RopCase& c, std::ostream* os) { *os << c.name; }

class BitBltRops : public testing::TestWithParam<RopCase> {};

TEST_P(BitBltRops, CombinePatternSourceAndDestinationBitwise)
{
    const RopCase& rc = GetParam();
    Canvas c(6, 6);
    c.Clear(RGB(0xAA, 0xAA, 0xAA));
    MemoryDC src(4, 4, RGB(0xCC, 0xCC, 0xCC));
    Obj pat(CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0)));
    HGDIOBJ old = SelectObject(c.dc(), pat);
    EXPECT_TRUE(BitBlt(c.dc(), 1, 1, 4, 4, src.dc(), 0, 0, rc.rop));
    // pat is declared after the canvas and so is destroyed before it; the old brush goes back
    // first so that the DC no longer holds pat by then.
    SelectObject(c.dc(), old);
    // The target covers 1 to 4 both ways. Its two opposite corners must be changed, while their
    // diagonal neighbours outside keep the destination's 0xAA.
    EXPECT_EQ(c.At(1, 1), RGB(rc.expected, rc.expected, rc.expected));
    EXPECT_EQ(c.At(4, 4), RGB(rc.expected, rc.expected, rc.expected));
    EXPECT_EQ(c.At(0, 0), RGB(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(c.At(5, 5), RGB(0xAA, 0xAA, 0xAA));
}

// The last argument turns the name into part of the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rops, BitBltRops,
                         testing::Values(RopCase{"SRCCOPY", SRCCOPY, 0xCC}, RopCase{"SRCAND", SRCAND, 0x88},
                                         RopCase{"SRCPAINT", SRCPAINT, 0xEE}, RopCase{"SRCINVERT", SRCINVERT, 0x66},
                                         RopCase{"SRCERASE", SRCERASE, 0x44}, RopCase{"NOTSRCCOPY", NOTSRCCOPY, 0x33},
                                         RopCase{"MERGECOPY", MERGECOPY, 0xC0}, RopCase{"PATCOPY", PATCOPY, 0xF0},
                                         RopCase{"PATINVERT", PATINVERT, 0x5A}, RopCase{"DSTINVERT", DSTINVERT, 0x55},
                                         RopCase{"BLACKNESS", BLACKNESS, 0x00},
                                         RopCase{"WHITENESS", WHITENESS, 0xFF}),
                         [](const testing::TestParamInfo<RopCase>& i) { return i.param.name; });

TEST(Rops, DstInvertAndInvertRectFlipEveryChannel)
{
    Canvas c(4, 4);
    c.Clear(RGB(10, 20, 30));
    PatBlt(c.dc(), 0, 0, 2, 2, DSTINVERT);
    // Inverting takes a channel from 255: 10, 20, 30 become 245, 235, 225. The InvertRect below
    // covers the same square and so brings the first colour back.
    ExpectPixels(c, {{0, 0, RGB(245, 235, 225)}, {1, 1, RGB(245, 235, 225)}, {2, 2, RGB(10, 20, 30)}});
    RECT r{0, 0, 2, 2};
    InvertRect(c.dc(), &r);
    EXPECT_EQ(c.At(0, 0), RGB(10, 20, 30));
}

TEST(Rops, FocusRectDrawnTwiceLeavesThePixelsAsTheyWere)
{
    Canvas c(12, 12);
    Obj blue(CreateSolidBrush(RGB(30, 60, 90)));
    RECT all{0, 0, 12, 12};
    FillRect(c.dc(), &all, blue);
    RECT r{1, 1, 11, 9};
    DrawFocusRect(c.dc(), &r);
    // Black text on white: every other frame pixel is inverted.
    ExpectPixels(c, {{1, 1, RGB(225, 195, 165)}, {3, 1, RGB(225, 195, 165)}, {2, 1, RGB(30, 60, 90)},
                     {5, 5, RGB(30, 60, 90)}});
    // The frame is 10 x 8: two rows of 10 and, without the corners, two columns of 6, 32 pixels in
    // all. Half of them, 16, are inverted.
    EXPECT_EQ(c.CountNot(RGB(30, 60, 90)), (2 * 10 + 2 * 6) / 2);
    DrawFocusRect(c.dc(), &r);
    EXPECT_EQ(c.CountNot(RGB(30, 60, 90)), 0);
}

TEST(Rops, PatternBrushFollowsTheBrushOriginAndTheDCColours)
{
    // One white (1) bit at the tile's top-left; 1 bits take the background
    // colour and 0 bits the text colour.
    BYTE bits[16] = {0x80};
    // Rows of a CreateBitmap bitmap are padded to 16 bits, so 8 rows of 8 pixels take 16 bytes,
    // not 8.
    Obj mono(CreateBitmap(8, 8, 1, 1, bits));
    Obj brush(CreatePatternBrush(mono));
    Canvas c(20, 20);
    SetTextColor(c.dc(), Blue);
    SetBkColor(c.dc(), Yellow);
    RECT all{0, 0, 20, 20};
    FillRect(c.dc(), &all, brush);
    ExpectPixels(c, {{0, 0, Yellow}, {8, 8, Yellow}, {16, 0, Yellow}, {1, 0, Blue}, {0, 1, Blue}, {7, 7, Blue}});

    // Tiles now start at (3, 2) and repeat every 8 pixels, hence yellow at (11, 10) too. (8, 8), a
    // tile corner before, falls inside a tile and turns blue.
    SetBrushOrgEx(c.dc(), 3, 2, nullptr);
    FillRect(c.dc(), &all, brush);
    ExpectPixels(c, {{3, 2, Yellow}, {11, 10, Yellow}, {0, 0, Blue}, {8, 8, Blue}});

    // The origin is in device units: a moved window origin does not move the tiles.
    SetBrushOrgEx(c.dc(), 0, 0, nullptr);
    // Logical (5, 5) now maps to device (0, 0), so the fill covers device -5 to 14 and still
    // reaches the points checked.
    SetWindowOrgEx(c.dc(), 5, 5, nullptr);
    FillRect(c.dc(), &all, brush);
    ExpectPixels(c, {{0, 0, Yellow}, {8, 8, Yellow}, {3, 2, Blue}});
}

TEST(Rops, HatchBrushLeavesGapsInTransparentMode)
{
    Obj hatch(CreateHatchBrush(HS_HORIZONTAL, Red));
    Canvas c(8, 8);
    SetBkMode(c.dc(), TRANSPARENT);
    Obj oldBrush(nullptr);
    HGDIOBJ old = SelectObject(c.dc(), hatch);
    PatBlt(c.dc(), 0, 0, 8, 8, PATCOPY);
    SelectObject(c.dc(), old);
    // PATCOPY always paints the gaps in the background colour.
    ExpectPixels(c, {{0, 7, Red}, {0, 0, White}});
    // On green, gaps left alone can be told from gaps painted in the background colour, which is
    // still white here.
    c.Clear(Green);
    RECT all{0, 0, 8, 8};
    SetBkMode(c.dc(), TRANSPARENT);
    FillRect(c.dc(), &all, hatch);
    ExpectPixels(c, {{3, 7, Red}, {3, 3, Green}});
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), Blue);
    FillRect(c.dc(), &all, hatch);
    ExpectPixels(c, {{3, 7, Red}, {3, 3, Blue}});
}

TEST(Blits, TransparentBlitSkipsTheTransparentColour)
{
    MemoryDC src(4, 4, Magenta);
    SetPixel(src.dc(), 1, 1, Green);
    SetPixel(src.dc(), 2, 3, Blue);
    Canvas c(20, 20);
    EXPECT_TRUE(TransparentBlt(c.dc(), 10, 10, 4, 4, src.dc(), 0, 0, 4, 4, Magenta));
    ExpectPixels(c, {{11, 11, Green}, {12, 13, Blue}, {10, 10, White}, {13, 13, White}});
    // Of the 16 source pixels 14 have the transparent colour; the count shows that none of them
    // reached the canvas.
    EXPECT_EQ(c.CountNot(White), 2);
}

TEST(Blits, MonochromeSourcesUseTextAndBackgroundColours)
{
    MemoryDC mono(4, 1, White, 1);
    SetPixel(mono.dc(), 0, 0, Black);
    Canvas c(4, 1);
    // These are set on the destination DC, which supplies the colours when a monochrome source is
    // expanded: black bits become red and white bits green.
    SetTextColor(c.dc(), Red);
    SetBkColor(c.dc(), Green);
    BitBlt(c.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY);
    ExpectPixels(c, {{0, 0, Red}, {1, 0, Green}, {3, 0, Green}});

    // A colour source copied into a mask: background-coloured pixels turn white.
    MemoryDC colour(4, 1, Magenta);
    SetPixel(colour.dc(), 2, 0, Blue);
    // In this direction the source DC's background colour decides, so it is set on colour.dc().
    // Magenta pixels match it and turn white; blue does not and turns black.
    SetBkColor(colour.dc(), Magenta);
    BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono.dc(), 0, 0), White);
    EXPECT_EQ(GetPixel(mono.dc(), 2, 0), Black);
}

TEST(Blits, StretchAndMirror)
{
    MemoryDC src(2, 2, Red);
    SetPixel(src.dc(), 1, 0, Green);
    SetPixel(src.dc(), 0, 1, Blue);
    Canvas c(8, 8);
    // Doubling makes a 2 x 2 block of one source pixel: target column 3 and row 1 come from source
    // (1, 0), which is green.
    StretchBlt(c.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    ExpectPixels(c, {{0, 0, Red}, {1, 1, Red}, {2, 0, Green}, {3, 1, Green}, {0, 2, Blue}, {1, 3, Blue}, {4, 0, White}});
    c.Clear(White);
    // With a width of -4 the target runs leftwards from column 3 to column 0, so the red source
    // column lands on 3 and 2 and the green one on 1 and 0.
    StretchBlt(c.dc(), 3, 0, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);   // mirrored left to right
    ExpectPixels(c, {{0, 0, Green}, {1, 0, Green}, {2, 0, Red}, {3, 0, Red}, {4, 0, White}});
}

TEST(Blits, ConstantAlphaBlendsEveryChannel)
{
    MemoryDC src(2, 2, Red);
    Canvas c(2, 2);
    c.Clear(Blue);
    BLENDFUNCTION bf;
    bf.SourceConstantAlpha = 128;
    EXPECT_TRUE(AlphaBlend(c.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, bf));
    // Red is 255 x 128 / 255 = 128, and what is left of blue is 255 x 127 / 255 = 127.
    EXPECT_EQ(c.At(0, 0), RGB(128, 0, 127));
    bf.SourceConstantAlpha = 255;
    AlphaBlend(c.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, bf);
    EXPECT_EQ(c.At(0, 0), Red);
    // With alpha 0 the source adds nothing, so (1, 1), untouched by the full-alpha blit to (0, 0),
    // must keep the first blend.
    bf.SourceConstantAlpha = 0;
    AlphaBlend(c.dc(), 1, 1, 1, 1, src.dc(), 0, 0, 1, 1, bf);
    EXPECT_EQ(c.At(1, 1), RGB(128, 0, 127));
}

// A one-to-one copy lands only inside the clip, at the origin's place, and
// leaves the pixels whose source lies outside the source bitmap alone.
TEST(Blits, StraightCopyKeepsToTheClipAndToTheSourceBitmap)
{
    MemoryDC src(6, 5, Black);
    // Gives a different colour to every source pixel, so a copy shifted by even one column or row
    // is noticed. The largest values, 210 and 205, still fit in a byte.
    auto sourceColour = [](int x, int y) { return RGB(x * 40 + 10, y * 50 + 5, 7); };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) SetPixel(src.dc(), x, y, sourceColour(x, y));
    Canvas c(20, 16, POINT{2, 1});
    IntersectClipRect(c.dc(), 1, 1, 12, 12);
    // Punches a 2 x 2 hole into the clip in the middle of the copied area, so rows crossing it
    // have to be copied in two pieces.
    ExcludeClipRect(c.dc(), 5, 4, 7, 6);
    // Device (3, 2) onwards takes source (-1, 1) onwards: the first column and
    // the rows below source row 4 have no source pixel.
    EXPECT_TRUE(BitBlt(c.dc(), 3, 2, 8, 7, src.dc(), -1, 1, SRCCOPY));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const int dx = x - 2, dy = y - 1;   // device coordinates
            const bool clipped = dx >= 1 && dx < 12 && dy >= 1 && dy < 12 && !(dx >= 5 && dx < 7 && dy >= 4 && dy < 6);
            // Maps a device pixel back to its source pixel. Canvas (6, 3) is device (4, 2) and
            // source (0, 1), so RGB(10, 55, 7) is expected. sy needs no lower bound in the next
            // line, since dy >= 2 makes it at least 1.
            const int sx = dx - 3 - 1, sy = dy - 2 + 1;
            const bool copied = clipped && dx >= 3 && dx < 11 && dy >= 2 && dy < 9 && sx >= 0 && sx < 6 && sy < 5;
            ASSERT_EQ(c.At(x, y), copied ? sourceColour(sx, sy) : White) << x << ", " << y;
        }
}

TEST(Blits, CopyOntoItselfOverlapping)
{
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x) SetPixel(c.dc(), x, 0, RGB(x * 10, 0, 0));
    // Source and target share four pixels. Copying from left to right in place would spread pixel
    // 0 over the whole row; the expected result is the old row moved by one, with 40 at the end.
    BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY);
    ExpectPixels(c, {{0, 0, RGB(0, 0, 0)}, {1, 0, RGB(0, 0, 0)}, {2, 0, RGB(10, 0, 0)}, {5, 0, RGB(40, 0, 0)}});
}

// ---- device-independent bitmaps --------------------------------------------------------------

TEST(Dibs, TopDownRowsInBlueGreenRedOrder)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = -2;   // top-down
    void* bits = nullptr;
    Obj dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_NE(bits, nullptr);
    auto* p = static_cast<BYTE*>(bits);
    p[0] = 1, p[1] = 2, p[2] = 3;                 // row 0, x 0
    // A row takes 3 x 4 = 12 bytes, so this is byte 12 + 8 + 2 = 22. Red is the third byte of its
    // pixel.
    p[3 * 4 + 2 * 4 + 2] = 200;                   // row 1, x 2: red
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(3, 2, 1));
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(200, 0, 0));

    // Writing through SetDIBits bottom-up puts the first row at the bottom.
    BITMAPINFO up{};
    up.bmiHeader.biWidth = 3;
    // A positive height means bottom-up, so the buffer's first row belongs to y 1 of the bitmap.
    up.bmiHeader.biHeight = 2;
    std::vector<BYTE> rows(3 * 2 * 4, 0);
    rows[0] = 255;   // first row in the buffer, x 0: blue
    EXPECT_EQ(SetDIBits(mem, dib, 0, 2, rows.data(), &up, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));

    // The filler differs from the expected 255 and 0, so bytes that were never written would not
    // pass.
    std::vector<BYTE> back(3 * 2 * 4, 0xEE);
    BITMAPINFO down{};
    down.bmiHeader.biWidth = 3;
    down.bmiHeader.biHeight = -2;
    EXPECT_EQ(GetDIBits(mem, dib, 0, 2, back.data(), &down, DIB_RGB_COLORS), 2);
    EXPECT_EQ(back[3 * 4 + 0], 255);   // row 1 (bottom), x 0, blue byte first
    EXPECT_EQ(back[3 * 4 + 2], 0);

    BITMAPINFO query{};
    // With no buffer the call describes the bitmap in the header and returns its height.
    EXPECT_EQ(GetDIBits(mem, dib, 0, 0, nullptr, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    SelectObject(mem, old);
    DeleteDC(mem);

    BITMAPINFO unsupported{};
    unsupported.bmiHeader.biWidth = 3;
    unsupported.bmiHeader.biHeight = -2;
    unsupported.bmiHeader.biBitCount = 24;
    // bits still points into the first section at this point, so the check after this call shows
    // that a refused format also clears the pointer.
    EXPECT_EQ(CreateDIBSection(nullptr, &unsupported, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

}  // namespace
