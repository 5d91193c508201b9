/*
 * Draws into small canvases and memory DCs and compares exact pixels, counts of changed pixels,
 * bounding boxes and return values. Most tests follow one path: start from a surface of known
 * colour, select or pass a pen, brush or bitmap, draw, then read back through the canvas or
 * GetPixel. Drawing state such as the current position, background mode and clip stays in the DC
 * from one call to the next, so the order of steps inside a test matters. A test that selects an
 * object of its own puts the old one back before the owner frees it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/Gdi.h"
#include "tests/platform/win/gdi_test_support.h"

using gditest::Canvas;
using gditest::Obj;

namespace {

// Every channel is 0 or 255, so swapped red and blue bytes or a softened edge pixel fail the exact
// comparisons.
const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Green = RGB(0, 255, 0);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Yellow = RGB(255, 255, 0);
const COLORREF Magenta = RGB(255, 0, 255);

// An expected colour at a device position of the canvas, whatever window origin the DC has.
struct Px {
    int x, y;
    COLORREF c;
};

// Goes on after a mismatch, so one run reports every wrong pixel. A failure is reported inside
// this helper, hence the coordinates in the message.
void ExpectPixels(const Canvas& c, const std::vector<Px>& pixels)
{
    for (const Px& p : pixels) EXPECT_EQ(c.At(p.x, p.y), p.c) << "pixel " << p.x << "," << p.y;
}

// A memory DC with a bitmap of its own, freed with the object.
class MemoryDC {
public:
    // The bitmap is created without initial bits, so the fill gives every pixel a known value.
    // With bpp 1 the DC takes its colours from a monochrome bitmap.
    MemoryDC(int w, int h, COLORREF fill, int bpp = 32)
        : dc_(CreateCompatibleDC(nullptr)), bmp_(CreateBitmap(w, h, 1, bpp, nullptr))
    {
        // Must come before the fill: a new memory DC has only a one-pixel bitmap to draw on. The
        // returned handle is kept for the destructor.
        old_ = SelectObject(dc_, bmp_);
        Obj brush(CreateSolidBrush(fill));
        RECT r{0, 0, w, h};
        FillRect(dc_, &r, brush);
    }
    ~MemoryDC()
    {
        // Putting the first bitmap back releases bmp_ from the DC, so that no DC holds it when it
        // is deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bmp_);
    }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bmp_; }
private:
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
};

// The left and top edges belong to the rectangle, the right and bottom ones do not: {2,3,6,8}
// paints x 2 to 5 and y 3 to 7, which is 4 * 5 = 20 pixels.
TEST(Primitives, FillRectIsHalfOpen)
{
    Canvas c(12, 12);
    Obj red(CreateSolidBrush(Red));
    RECT r{2, 3, 6, 8};
    FillRect(c.dc(), &r, red);
    ExpectPixels(c, {{2, 3, Red}, {5, 7, Red}, {6, 7, White}, {5, 8, White}, {1, 3, White}, {2, 2, White}});
    EXPECT_EQ(c.CountNot(White), 4 * 5);
    // One has left equal to right, the other has right and bottom before left and top. Neither is
    // put in order or painted, so the count stays at 20.
    RECT empty{6, 6, 6, 9}, reversed{8, 8, 4, 4};
    FillRect(c.dc(), &empty, red);
    FillRect(c.dc(), &reversed, red);
    EXPECT_EQ(c.CountNot(White), 4 * 5);
}

TEST(Primitives, LineToLeavesOutItsLastPoint)
{
    Canvas c(12, 12);
    MoveToEx(c.dc(), 1, 1, nullptr);
    LineTo(c.dc(), 8, 1);
    ExpectPixels(c, {{1, 1, Black}, {7, 1, Black}, {8, 1, White}, {0, 1, White}});
    POINT pos;
    GetCurrentPositionEx(c.dc(), &pos);
    // The position moves to the full end point although that pixel was not painted; the next
    // LineTo depends on it.
    EXPECT_EQ(pos, (POINT{8, 1}));

    LineTo(c.dc(), 8, 6);   // continues from the end: (8,1) is its first point
    ExpectPixels(c, {{8, 1, Black}, {8, 5, Black}, {8, 6, White}});

    c.Clear(White);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 5, 5);
    // A diagonal paints one pixel per step, (0,0) to (4,4), so the count of five also rules out
    // stray neighbours.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.At(i, i), Black) << i;
    EXPECT_EQ(c.At(5, 5), White);
    EXPECT_EQ(c.CountNot(White), 5);

    // Right to left and bottom to top leave out the end as well.
    c.Clear(White);
    MoveToEx(c.dc(), 9, 3, nullptr);
    LineTo(c.dc(), 2, 3);
    ExpectPixels(c, {{9, 3, Black}, {3, 3, Black}, {2, 3, White}});
}

// An inner corner such as (6,1) is painted because the second segment starts there; only the end
// of the whole polyline, (6,6), is left out.
TEST(Primitives, PolylineAndDottedPen)
{
    Canvas c(20, 10);
    POINT pts[] = {{1, 1}, {6, 1}, {6, 6}};
    Polyline(c.dc(), pts, 3);
    ExpectPixels(c, {{1, 1, Black}, {6, 1, Black}, {6, 5, Black}, {6, 6, White}});

    c.Clear(White);
    Obj dot(CreatePen(PS_DOT, 1, Blue));
    HGDIOBJ old = SelectObject(c.dc(), dot);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 2, nullptr);
    LineTo(c.dc(), 12, 2);
    // The dots run three pixels on and three off: x 0 to 2 blue, 3 to 5 untouched, blue again from
    // 6.
    ExpectPixels(c, {{0, 2, Blue}, {2, 2, Blue}, {3, 2, White}, {5, 2, White}, {6, 2, Blue}});
    // In opaque mode the gaps take the background colour. Row 4 is used because row 2 already
    // holds the transparent line.
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), Yellow);
    MoveToEx(c.dc(), 0, 4, nullptr);
    LineTo(c.dc(), 12, 4);
    ExpectPixels(c, {{0, 4, Blue}, {3, 4, Yellow}, {6, 4, Blue}});

    // Replaces the dotted pen, while old still holds the DC's first pen for the end of the test. A
    // null pen moves the position but paints nothing.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    c.Clear(White);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 10, 0);
    EXPECT_EQ(c.CountNot(White), 0);
    SelectObject(c.dc(), old);
}

TEST(Primitives, FrameRectAndRectangle)
{
    Canvas c(12, 12);
    Obj red(CreateSolidBrush(Red));
    RECT r{2, 2, 8, 6};
    FrameRect(c.dc(), &r, red);
    ExpectPixels(c, {{2, 2, Red}, {7, 2, Red}, {2, 5, Red}, {7, 5, Red}, {4, 2, Red}, {3, 3, White}, {8, 2, White},
                     {2, 6, White}});
    // The frame lies inside the 6 by 4 rectangle: two rows of 6 and, between them, two columns of
    // 2, together 16 pixels.
    EXPECT_EQ(c.CountNot(White), 2 * 6 + 2 * 2);

    c.Clear(White);
    HGDIOBJ oldBrush = SelectObject(c.dc(), red);
    // The right and bottom bounds are exclusive, so the outline runs along x 1 and 5 and y 1 and
    // 4, and the brush fills what is inside.
    Rectangle(c.dc(), 1, 1, 6, 5);
    ExpectPixels(c, {{1, 1, Black}, {5, 1, Black}, {1, 4, Black}, {5, 4, Black}, {2, 2, Red}, {4, 3, Red},
                     {6, 1, White}, {1, 5, White}});

    // Without an outline the fill is one pixel smaller to the right and bottom.
    c.Clear(White);
    HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 1, 1, 6, 5);
    ExpectPixels(c, {{1, 1, Red}, {4, 3, Red}, {5, 3, White}, {4, 4, White}});
    SelectObject(c.dc(), oldPen);
    SelectObject(c.dc(), oldBrush);
}

TEST(Primitives, EllipseRoundRectAndPolygonStayInTheirBoxes)
{
    Canvas c(30, 30);
    Obj red(CreateSolidBrush(Red));
    HGDIOBJ old = SelectObject(c.dc(), red);
    Ellipse(c.dc(), 2, 2, 13, 13);
    // The ink spans 2 to 12 on both axes, 11 pixels, so the middle is 7 and the outline touches
    // each side of the box there.
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 13, 13}));
    ExpectPixels(c, {{7, 2, Black}, {2, 7, Black}, {12, 7, Black}, {7, 12, Black}, {7, 7, Red}, {2, 2, White}});

    c.Clear(White);
    // The 6 by 6 corner ellipses cut off the corner pixels (2,2) and (21,11), while the straight
    // edges still reach the box.
    RoundRect(c.dc(), 2, 2, 22, 12, 6, 6);
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 22, 12}));
    ExpectPixels(c, {{2, 2, White}, {21, 11, White}, {12, 2, Black}, {2, 7, Black}, {12, 7, Red}});

    c.Clear(White);
    POINT tri[] = {{5, 5}, {15, 5}, {10, 10}};
    // The figure is closed back to its first point, so all three corners are painted, unlike the
    // open end of a polyline.
    Polygon(c.dc(), tri, 3);
    ExpectPixels(c, {{5, 5, Black}, {15, 5, Black}, {10, 10, Black}, {10, 7, Red}, {10, 11, White}});
    SelectObject(c.dc(), old);
}

TEST(Primitives, WidePensAndMixModes)
{
    Canvas c(20, 20);
    Obj wide(CreatePen(PS_SOLID, 3, Blue));
    HGDIOBJ old = SelectObject(c.dc(), wide);
    MoveToEx(c.dc(), 5, 10, nullptr);
    LineTo(c.dc(), 15, 10);
    // Three pixels thick, centred on the line.
    ExpectPixels(c, {{8, 9, Blue}, {8, 10, Blue}, {8, 11, Blue}, {8, 8, White}, {8, 12, White}});
    SelectObject(c.dc(), old);

    // XOR with a white pen inverts what is under it; twice restores it.
    c.Clear(RGB(10, 20, 30));
    Obj white(CreatePen(PS_SOLID, 1, White));
    old = SelectObject(c.dc(), white);
    // SetROP2 answers the mode it replaces, which shows that a fresh DC starts with R2_COPYPEN.
    EXPECT_EQ(SetROP2(c.dc(), R2_XORPEN), R2_COPYPEN);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 5, 0);
    // XOR with 255 gives 255 minus the channel: 10, 20, 30 become 245, 235, 225.
    EXPECT_EQ(c.At(2, 0), RGB(245, 235, 225));
    // The start must be set again, since the first line left the position at (5,0). Only a line
    // over the same pixels cancels the first one.
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 5, 0);
    EXPECT_EQ(c.CountNot(RGB(10, 20, 30)), 0);
    SetROP2(c.dc(), R2_COPYPEN);
    SelectObject(c.dc(), old);
}

TEST(Primitives, SetPixelGetPixelAndClip)
{
    Canvas c(10, 10);
    EXPECT_EQ(SetPixel(c.dc(), 3, 4, Green), Green);
    EXPECT_EQ(GetPixel(c.dc(), 3, 4), Green);
    EXPECT_EQ(c.At(3, 4), Green);
    // Valid x values are 0 to 9, so x 10 is just outside and yields the error value rather than a
    // colour.
    EXPECT_EQ(GetPixel(c.dc(), 10, 0), CLR_INVALID);
    // Takes x and y 0 to 4 out of the clip region. SetPixel then reports failure and (1,1) keeps
    // its white.
    ExcludeClipRect(c.dc(), 0, 0, 5, 5);
    EXPECT_EQ(SetPixel(c.dc(), 1, 1, Green), CLR_INVALID);
    EXPECT_EQ(c.At(1, 1), White);
}

// ---- raster operations ---------------------------------------------------------------------

struct RopCase {
    const char* name;
    // The three inputs 0xF0, 0xCC and 0xAA together hold all eight combinations of a pattern,
    // source and destination bit, so one byte proves the whole operation. SRCERASE is source AND
    // NOT destination: 0xCC & 0x55 = 0x44.
    DWORD rop;
    BYTE expected;   // every channel, with pattern 0xF0, source 0xCC, destination 0xAA
};

// Found by the test framework through the argument's namespace; a failure then prints the
// operation's name instead of the raw bytes of the struct.
void PrintTo(const RopCase& c, std::ostream* os) { *os << c.name; }

// Has no state of its own and only carries the parameter to the test.
class BitBltRops : public testing::TestWithParam<RopCase> {};

TEST_P(BitBltRops, CombinePatternSourceAndDestinationBitwise)
{
    const RopCase& rc = GetParam();
    Canvas c(6, 6);
    c.Clear(RGB(0xAA, 0xAA, 0xAA));
    // The 4 by 4 blit at (1,1) covers 1 to 4 on both axes, which leaves a one-pixel border of the
    // 6 by 6 canvas to show any overrun.
    MemoryDC src(4, 4, RGB(0xCC, 0xCC, 0xCC));
    Obj pat(CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0)));
    // The pattern comes from the brush selected in the destination DC, so it must be selected
    // before the blit, even for operations that ignore it.
    HGDIOBJ old = SelectObject(c.dc(), pat);
    EXPECT_TRUE(BitBlt(c.dc(), 1, 1, 4, 4, src.dc(), 0, 0, rc.rop));
    SelectObject(c.dc(), old);
    EXPECT_EQ(c.At(1, 1), RGB(rc.expected, rc.expected, rc.expected));
    EXPECT_EQ(c.At(4, 4), RGB(rc.expected, rc.expected, rc.expected));
    EXPECT_EQ(c.At(0, 0), RGB(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(c.At(5, 5), RGB(0xAA, 0xAA, 0xAA));
}

// Each row becomes a test named after its operation, so names must be unique and hold only
// letters, digits or underscores. Worked values: MERGECOPY is 0xF0 & 0xCC = 0xC0 and PATINVERT is
// 0xF0 ^ 0xAA = 0x5A.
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
    ExpectPixels(c, {{0, 0, RGB(245, 235, 225)}, {1, 1, RGB(245, 235, 225)}, {2, 2, RGB(10, 20, 30)}});
    RECT r{0, 0, 2, 2};
    // Inverts the square that PatBlt has already inverted, so 245, 235, 225 return to 10, 20, 30.
    InvertRect(c.dc(), &r);
    EXPECT_EQ(c.At(0, 0), RGB(10, 20, 30));
}

TEST(Rops, FocusRectDrawnTwiceLeavesThePixelsAsTheyWere)
{
    Canvas c(12, 12);
    // A ground that is neither black nor white tells inversion, 30 to 225, from plain black dots.
    Obj blue(CreateSolidBrush(RGB(30, 60, 90)));
    RECT all{0, 0, 12, 12};
    FillRect(c.dc(), &all, blue);
    RECT r{1, 1, 11, 9};
    DrawFocusRect(c.dc(), &r);
    // Black text on white: every other frame pixel is inverted.
    ExpectPixels(c, {{1, 1, RGB(225, 195, 165)}, {3, 1, RGB(225, 195, 165)}, {2, 1, RGB(30, 60, 90)},
                     {5, 5, RGB(30, 60, 90)}});
    // The frame is 10 by 8, so its outline has 2 * 10 + 2 * 6 = 32 pixels, of which every other
    // one, 16, changes.
    EXPECT_EQ(c.CountNot(RGB(30, 60, 90)), (2 * 10 + 2 * 6) / 2);
    DrawFocusRect(c.dc(), &r);
    EXPECT_EQ(c.CountNot(RGB(30, 60, 90)), 0);
}

TEST(Rops, PatternBrushFollowsTheBrushOriginAndTheDCColours)
{
    // One white (1) bit at the tile's top-left; 1 bits take the background
    // colour and 0 bits the text colour.
    BYTE bits[16] = {0x80};
    // Rows of a monochrome bitmap are padded to two bytes, so 8 rows need 16 bytes. The high bit
    // of a byte is its leftmost pixel.
    Obj mono(CreateBitmap(8, 8, 1, 1, bits));
    Obj brush(CreatePatternBrush(mono));
    Canvas c(20, 20);
    SetTextColor(c.dc(), Blue);
    SetBkColor(c.dc(), Yellow);
    RECT all{0, 0, 20, 20};
    FillRect(c.dc(), &all, brush);
    ExpectPixels(c, {{0, 0, Yellow}, {8, 8, Yellow}, {16, 0, Yellow}, {1, 0, Blue}, {0, 1, Blue}, {7, 7, Blue}});

    // Tiles now start at (3,2) and again at (11,10). Pixel (0,0) falls on tile position (5,6), a 0
    // bit, and so turns blue.
    SetBrushOrgEx(c.dc(), 3, 2, nullptr);
    FillRect(c.dc(), &all, brush);
    ExpectPixels(c, {{3, 2, Yellow}, {11, 10, Yellow}, {0, 0, Blue}, {8, 8, Blue}});

    // The origin is in device units: a moved window origin does not move the tiles.
    SetBrushOrgEx(c.dc(), 0, 0, nullptr);
    // The logical rectangle now covers device -5 to 14, which still includes the pixels checked.
    // (3,2) turning blue shows that the refill took place.
    SetWindowOrgEx(c.dc(), 5, 5, nullptr);
    FillRect(c.dc(), &all, brush);
    ExpectPixels(c, {{0, 0, Yellow}, {8, 8, Yellow}, {3, 2, Blue}});
}

TEST(Rops, HatchBrushLeavesGapsInTransparentMode)
{
    // The hatch line lies in the last row of each 8-pixel tile, hence red at y 7.
    Obj hatch(CreateHatchBrush(HS_HORIZONTAL, Red));
    Canvas c(8, 8);
    SetBkMode(c.dc(), TRANSPARENT);
    Obj oldBrush(nullptr);
    HGDIOBJ old = SelectObject(c.dc(), hatch);
    PatBlt(c.dc(), 0, 0, 8, 8, PATCOPY);
    SelectObject(c.dc(), old);
    // PATCOPY always paints the gaps in the background colour.
    ExpectPixels(c, {{0, 7, Red}, {0, 0, White}});
    // A green ground makes untouched gaps visible: FillRect respects the background mode, unlike
    // the PATCOPY above.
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
    // Source (1,1) lands on (11,11) and (2,3) on (12,13). The other 14 source pixels match the key
    // colour and leave the canvas white.
    EXPECT_TRUE(TransparentBlt(c.dc(), 10, 10, 4, 4, src.dc(), 0, 0, 4, 4, Magenta));
    ExpectPixels(c, {{11, 11, Green}, {12, 13, Blue}, {10, 10, White}, {13, 13, White}});
    EXPECT_EQ(c.CountNot(White), 2);
}

TEST(Blits, MonochromeSourcesUseTextAndBackgroundColours)
{
    MemoryDC mono(4, 1, White, 1);
    SetPixel(mono.dc(), 0, 0, Black);
    Canvas c(4, 1);
    SetTextColor(c.dc(), Red);
    SetBkColor(c.dc(), Green);
    // The destination DC supplies the colours: black source pixels take its text colour and white
    // ones its background colour.
    BitBlt(c.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY);
    ExpectPixels(c, {{0, 0, Red}, {1, 0, Green}, {3, 0, Green}});

    // A colour source copied into a mask: background-coloured pixels turn white.
    MemoryDC colour(4, 1, Magenta);
    SetPixel(colour.dc(), 2, 0, Blue);
    // In this direction the source DC's background colour decides: magenta becomes white and the
    // blue pixel black.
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
    // Each source pixel grows to a 2 by 2 block, so green at (1,0) covers x 2 to 3 and y 0 to 1.
    StretchBlt(c.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    ExpectPixels(c, {{0, 0, Red}, {1, 1, Red}, {2, 0, Green}, {3, 1, Green}, {0, 2, Blue}, {1, 3, Blue}, {4, 0, White}});
    c.Clear(White);
    // A negative width counts leftwards from x 3 and includes it, so the blit covers x 0 to 3 and
    // leaves x 4 alone.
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
    // Red is weighted 128 and blue 255 - 128 = 127, both out of 255.
    EXPECT_EQ(c.At(0, 0), RGB(128, 0, 127));
    bf.SourceConstantAlpha = 255;
    AlphaBlend(c.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, bf);
    EXPECT_EQ(c.At(0, 0), Red);
    // Zero alpha leaves the target alone, so (1,1) still holds the first blend; the second call
    // touched only (0,0).
    bf.SourceConstantAlpha = 0;
    AlphaBlend(c.dc(), 1, 1, 1, 1, src.dc(), 0, 0, 1, 1, bf);
    EXPECT_EQ(c.At(1, 1), RGB(128, 0, 127));
}

TEST(Blits, CopyOntoItselfOverlapping)
{
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x) SetPixel(c.dc(), x, 0, RGB(x * 10, 0, 0));
    // A plain left-to-right copy in place would smear pixel 0 over the row. Each pixel must get
    // its neighbour's old value, so x 5 ends with 40.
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
    // Rows are 3 * 4 = 12 bytes, so this is byte 22: row 1, third pixel, third byte.
    p[3 * 4 + 2 * 4 + 2] = 200;                   // row 1, x 2: red
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(3, 2, 1));
    EXPECT_EQ(GetPixel(mem, 2, 1), RGB(200, 0, 0));

    // Writing through SetDIBits bottom-up puts the first row at the bottom.
    BITMAPINFO up{};
    up.bmiHeader.biWidth = 3;
    up.bmiHeader.biHeight = 2;
    std::vector<BYTE> rows(3 * 2 * 4, 0);
    rows[0] = 255;   // first row in the buffer, x 0: blue
    // The result is the number of rows copied. All of both rows is replaced, so (0,0) loses its
    // earlier colour and turns black.
    EXPECT_EQ(SetDIBits(mem, dib, 0, 2, rows.data(), &up, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));

    // The filler 0xEE makes a byte that GetDIBits failed to write stand out from the expected 0
    // and 255.
    std::vector<BYTE> back(3 * 2 * 4, 0xEE);
    BITMAPINFO down{};
    down.bmiHeader.biWidth = 3;
    down.bmiHeader.biHeight = -2;
    EXPECT_EQ(GetDIBits(mem, dib, 0, 2, back.data(), &down, DIB_RGB_COLORS), 2);
    EXPECT_EQ(back[3 * 4 + 0], 255);   // row 1 (bottom), x 0, blue byte first
    EXPECT_EQ(back[3 * 4 + 2], 0);

    BITMAPINFO query{};
    // With no buffer only the header is filled in, and the answer is still the bitmap's two rows.
    EXPECT_EQ(GetDIBits(mem, dib, 0, 0, nullptr, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    // Frees the bitmap from the DC before the DC goes and before its owner deletes it at the end
    // of the test.
    SelectObject(mem, old);
    DeleteDC(mem);

    BITMAPINFO unsupported{};
    unsupported.bmiHeader.biWidth = 3;
    unsupported.bmiHeader.biHeight = -2;
    unsupported.bmiHeader.biBitCount = 24;
    // A refused format also sets the caller's pointer to null; bits still held the first section's
    // address until this call.
    EXPECT_EQ(CreateDIBSection(nullptr, &unsupported, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

// ---- objects -------------------------------------------------------------------------------------

TEST(Objects, StockObjectsCannotBeDeletedAndSelectedOnesLiveOn)
{
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_EQ(GetStockObject(99), nullptr);

    Canvas c(4, 4);
    // A bare handle, because the test itself deletes it and then asks about it.
    HBRUSH red = CreateSolidBrush(Red);
    HGDIOBJ old = SelectObject(c.dc(), red);
    EXPECT_TRUE(DeleteObject(red));            // freed when the DC lets it go
    EXPECT_EQ(GetObjectType(red), OBJ_BRUSH);
    PatBlt(c.dc(), 0, 0, 1, 1, PATCOPY);       // still usable while selected
    EXPECT_EQ(c.At(0, 0), Red);
    SelectObject(c.dc(), old);
    EXPECT_EQ(GetObjectType(red), 0u);         // gone now
    // The handle is no longer known, so a second delete reports failure.
    EXPECT_FALSE(DeleteObject(red));
}

TEST(Objects, GetObjectDescribesPensBrushesFontsAndBitmaps)
{
    Obj pen(CreatePen(PS_DOT, 1, Green));
    LOGPEN lp;
    // The answer is the number of bytes written, here the whole structure.
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, PS_DOT);
    EXPECT_EQ(lp.lopnColor, Green);

    Obj brush(CreateSolidBrush(Blue));
    LOGBRUSH lb;
    GetObject(brush, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, Blue);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);

    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    // A name outside ASCII must come back byte for byte, terminator included.
    std::strcpy(lf.lfFaceName, "宋体");
    Obj font(CreateFontIndirect(&lf));
    LOGFONT back;
    GetObject(font, sizeof back, &back);
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_STREQ(back.lfFaceName, "宋体");

    Obj bmp(CreateCompatibleBitmap(nullptr, 7, 5));
    BITMAP bm;
    // A null buffer asks for the size needed and copies nothing.
    EXPECT_EQ(GetObject(bmp, 0, nullptr), static_cast<int>(sizeof bm));
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetObject(bmp, 2, &bm), 0);   // too small a buffer
}

TEST(Objects, ABitmapIsSelectedIntoOneMemoryDCAtATime)
{
    MemoryDC a(2, 2, Red);
    HDC b = CreateCompatibleDC(nullptr);
    // The bitmap is still selected in a's DC, so the call answers null.
    EXPECT_EQ(SelectObject(b, a.bitmap()), nullptr);
    Canvas c(2, 2);
    EXPECT_EQ(SelectObject(c.dc(), a.bitmap()), nullptr);   // not into a window DC
    DeleteDC(b);
}

}  // namespace
