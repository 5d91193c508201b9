/*
 * Checks the drawing primitives: filled shapes, lines, frames, arcs, pens and single pixels. A
 * test draws on a small canvas that starts out white and compares pixels on both sides of an edge;
 * counting the pixels that differ from the background, or taking their bounding box, catches
 * strays elsewhere. Lines depend on state kept in the DC, namely the current position, the pen and
 * the mix mode, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/win/Gdi.h"
#include "platform/win/GdiArc.h"
#include "tests/platform/win/GdiTestSupport.h"

using namespace gditest;

namespace {

TEST(Primitives, FillRectIsHalfOpen)
{
    Canvas c(12, 12);
    Obj red(CreateSolidBrush(Red));
    RECT r{2, 3, 6, 8};
    FillRect(c.dc(), &r, red);
    ExpectPixels(c, {{2, 3, Red}, {5, 7, Red}, {6, 7, White}, {5, 8, White}, {1, 3, White}, {2, 2, White}});
    EXPECT_EQ(c.CountNot(White), 4 * 5);
    // One rectangle has no width and the other has its right and bottom before its left and top.
    // Neither may paint anything, so the count stays at 20.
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
    // The current position moves to the end point although that pixel was not drawn. This is what
    // lets the next LineTo start there and fill it in.
    EXPECT_EQ(pos, (POINT{8, 1}));

    LineTo(c.dc(), 8, 6);   // continues from the end: (8,1) is its first point
    ExpectPixels(c, {{8, 1, Black}, {8, 5, Black}, {8, 6, White}});

    c.Clear(White);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 5, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.At(i, i), Black) << i;
    EXPECT_EQ(c.At(5, 5), White);
    // Five steps give exactly five pixels: a diagonal line has no extra pixels at its corners.
    EXPECT_EQ(c.CountNot(White), 5);

    // Right to left and bottom to top leave out the end as well.
    c.Clear(White);
    MoveToEx(c.dc(), 9, 3, nullptr);
    LineTo(c.dc(), 2, 3);
    ExpectPixels(c, {{9, 3, Black}, {3, 3, Black}, {2, 3, White}});
}

TEST(Primitives, PolylineAndDottedPen)
{
    Canvas c(20, 10);
    POINT pts[] = {{1, 1}, {6, 1}, {6, 6}};
    Polyline(c.dc(), pts, 3);
    // The joint (6, 1) is left out by the first segment but drawn as the start of the second; the
    // last point has no successor and stays white.
    ExpectPixels(c, {{1, 1, Black}, {6, 1, Black}, {6, 5, Black}, {6, 6, White}});

    c.Clear(White);
    Obj dot(CreatePen(PS_DOT, 1, Blue));
    HGDIOBJ old = SelectObject(c.dc(), dot);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 2, nullptr);
    LineTo(c.dc(), 12, 2);
    // The pattern is three pixels on and three off: x 0 to 2 are blue, 3 to 5 are a gap, and blue
    // starts again at 6.
    ExpectPixels(c, {{0, 2, Blue}, {2, 2, Blue}, {3, 2, White}, {5, 2, White}, {6, 2, Blue}});
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), Yellow);
    MoveToEx(c.dc(), 0, 4, nullptr);
    LineTo(c.dc(), 12, 4);
    // In opaque mode the same gaps take the background colour, so x 3 turns yellow instead of
    // staying white.
    ExpectPixels(c, {{0, 4, Blue}, {3, 4, Yellow}, {6, 4, Blue}});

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
    // The frame is 6 x 4: two rows of 6 and, between them, two columns of 2, 16 pixels in all.
    EXPECT_EQ(c.CountNot(White), 2 * 6 + 2 * 2);

    c.Clear(White);
    HGDIOBJ oldBrush = SelectObject(c.dc(), red);
    // The right and bottom edges are exclusive, so the outline runs over columns 1 to 5 and rows 1
    // to 4 and the brush fills what lies within it.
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
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 13, 13}));
    ExpectPixels(c, {{7, 2, Black}, {2, 7, Black}, {12, 7, Black}, {7, 12, Black}, {7, 7, Red}, {2, 2, White}});

    c.Clear(White);
    RoundRect(c.dc(), 2, 2, 22, 12, 6, 6);
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 22, 12}));
    ExpectPixels(c, {{2, 2, White}, {21, 11, White}, {12, 2, Black}, {2, 7, Black}, {12, 7, Red}});

    c.Clear(White);
    POINT tri[] = {{5, 5}, {15, 5}, {10, 10}};
    Polygon(c.dc(), tri, 3);
    // Unlike Polyline, Polygon joins the last point back to the first, so (10, 10) starts the
    // closing edge and is drawn.
    ExpectPixels(c, {{5, 5, Black}, {15, 5, Black}, {10, 10, Black}, {10, 7, Red}, {10, 11, White}});
    SelectObject(c.dc(), old);
}

TEST(Primitives, ArcsRunInTheDCsDirection)
{
    Canvas c(30, 30);
    // A quarter of the circle in (2, 2, 13, 13): from the top to the left,
    // counter-clockwise (the default) the short way round, clockwise the long.
    EXPECT_EQ(GetArcDirection(c.dc()), AD_COUNTERCLOCKWISE);
    // The last two points, (7, 0) and (0, 7), lie off the circle. They give the directions from
    // its centre in which the arc starts and ends.
    Arc(c.dc(), 2, 2, 13, 13, 7, 0, 0, 7);
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 8, 8}));
    ExpectPixels(c, {{7, 2, Black}, {2, 7, Black}, {3, 3, Black}, {11, 11, White}, {7, 7, White}});

    c.Clear(White);
    EXPECT_EQ(SetArcDirection(c.dc(), AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
    Arc(c.dc(), 2, 2, 13, 13, 7, 0, 0, 7);
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 13, 13}));
    // With the same two points the arc now covers the other three quarters: (3, 3) is left out,
    // and the ends (7, 2) and (2, 7) belong to both arcs.
    ExpectPixels(c, {{7, 2, Black}, {2, 7, Black}, {3, 3, White}, {12, 7, Black}, {7, 12, Black}, {7, 7, White}});
    // An unknown direction is answered with 0 and leaves the one set before in force.
    EXPECT_EQ(SetArcDirection(c.dc(), 7), 0);
    EXPECT_EQ(GetArcDirection(c.dc()), AD_CLOCKWISE);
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
    // SetROP2 returns the mode it replaces, which also shows that a DC starts with R2_COPYPEN.
    EXPECT_EQ(SetROP2(c.dc(), R2_XORPEN), R2_COPYPEN);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 5, 0);
    EXPECT_EQ(c.At(2, 0), RGB(245, 235, 225));
    // The first line left the position at (5, 0), so it has to go back for the second to cover the
    // same pixels.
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
    // The canvas is 10 wide, so x 10 is the first column outside it. SetPixel answers with the
    // same value for a point the clip excludes, and writes nothing there.
    EXPECT_EQ(GetPixel(c.dc(), 10, 0), CLR_INVALID);
    ExcludeClipRect(c.dc(), 0, 0, 5, 5);
    EXPECT_EQ(SetPixel(c.dc(), 1, 1, Green), CLR_INVALID);
    EXPECT_EQ(c.At(1, 1), White);
}

}  // namespace
