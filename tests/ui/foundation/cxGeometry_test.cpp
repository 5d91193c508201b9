/*
 * Checks the rectangle, point and size helpers against values worked out by hand, then the region
 * class. Rectangles are given as left, top, right, bottom, with the right and bottom edges
 * outside, and regions follow the same rule. The geometry tests share no state, but the region
 * test is one long sequence on a single object, so each step relies on the shape the step before
 * left behind.
 */
#include <gtest/gtest.h>

#include "platform/win/Region.h"
#include "ui/foundation/cxGeometry.h"

namespace {

TEST(GeometryTest, RectanglesAreHalfOpen)
{
    const TRect r = MakeRect(0, 0, 10, 10);
    struct Case {
        int X, Y;
        bool Inside;
    };
    const Case cases[] = {{0, 0, true}, {9, 9, true}, {10, 5, false}, {5, 10, false}, {-1, 5, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RectContainsXY(r, c.X, c.Y), c.Inside) << c.X << "," << c.Y;
        EXPECT_EQ(RectContainsPoint(r, MakePoint(c.X, c.Y)), c.Inside);
    }
    // Zero width is enough to be empty, and so is a bottom above the top, here 5 against 6.
    EXPECT_TRUE(RectIsEmpty(MakeRect(5, 0, 5, 10)));
    EXPECT_TRUE(RectIsEmpty(MakeRect(0, 6, 10, 5)));
    EXPECT_FALSE(RectIsEmpty(MakeRect(0, 0, 1, 1)));
}

TEST(GeometryTest, IntersectionsAndUnions)
{
    struct Case {
        TRect A, B, Common, Union;
        bool Meet;
    };
    const Case cases[] = {
        {MakeRect(0, 0, 10, 10), MakeRect(5, 5, 20, 20), MakeRect(5, 5, 10, 10), MakeRect(0, 0, 20, 20), true},
        // Touching edges share no pixel.
        {MakeRect(0, 0, 10, 10), MakeRect(10, 0, 20, 10), MakeRect(0, 0, 0, 0), MakeRect(0, 0, 20, 10), false},
        // A second rectangle without width leaves the first as it is.
        {MakeRect(0, 0, 5, 5), MakeRect(3, 3, 3, 8), MakeRect(0, 0, 0, 0), MakeRect(0, 0, 5, 5), false},
        // An empty first rectangle still counts in the union.
        {MakeRect(30, 30, 30, 30), MakeRect(0, 0, 5, 5), MakeRect(0, 0, 0, 0), MakeRect(0, 0, 30, 30), false},
    };
    for (const Case& c : cases) {
        // Starts with a value no row expects, so the rows that don't meet prove that the result is
        // set to zeros and not left untouched.
        TRect common = MakeRect(1, 2, 3, 4);
        EXPECT_EQ(IntersectRects(common, c.A, c.B), c.Meet);
        EXPECT_EQ(common, c.Common);
        EXPECT_EQ(RectIntersects(c.A, c.B), c.Meet);
        EXPECT_EQ(RectUnion(c.A, c.B), c.Union);
    }
}

TEST(GeometryTest, MovingGrowingAndCentring)
{
    const TRect r = MakeRect(10, 20, 30, 50);
    EXPECT_EQ(RectWidth(r), 20);
    EXPECT_EQ(RectHeight(r), 30);
    EXPECT_EQ(SizeOfRect(r), SizeFromWidthHeight(20, 30));
    // A negative amount shrinks: x grows by 2 to 8 and 32, while y loses 3 at each end, giving 23
    // and 47.
    EXPECT_EQ(RectInflate(r, 2, -3), MakeRect(8, 23, 32, 47));
    EXPECT_EQ(RectInflateSides(r, 1, 2, 3, 4), MakeRect(9, 18, 33, 54));
    EXPECT_EQ(RectOffset(r, -10, 5), MakeRect(0, 25, 20, 55));
    EXPECT_EQ(RectOffsetByPoint(r, MakePoint(1, 1)), MakeRect(11, 21, 31, 51));
    // The offsets add up to (4, 6) before they show in the result: 10 + 4 = 14 and 20 + 6 = 26.
    EXPECT_EQ(RectOffsetByPoints(r, {MakePoint(1, 2), MakePoint(3, 4)}), MakeRect(14, 26, 34, 56));
    EXPECT_EQ(SumPoints({}), MakePoint(0, 0));
    EXPECT_EQ(PointNegate(MakePoint(3, -4)), MakePoint(-3, 4));
    EXPECT_EQ(MakeBounds(5, 6, 7, 8), MakeRect(5, 6, 12, 14));
    // The new left edge comes with a width, so the right edge becomes 0 + 5 while top and bottom
    // stay.
    EXPECT_EQ(RectSetLeft(r, 0, 5), MakeRect(0, 20, 5, 50));
    EXPECT_EQ(RectSetTop(r, 0, 5), MakeRect(10, 0, 30, 5));
    // RectContent changes its argument as well as returning it, hence the copy of the constant.
    TRect content = r;
    EXPECT_EQ(RectContent(content, MakeRect(1, 2, 3, 4)), MakeRect(11, 22, 27, 46));
    EXPECT_EQ(content, MakeRect(11, 22, 27, 46));

    struct Centre {
        TRect Box;
        int W, H;
        TRect Result;
    };
    // The third row fixes the formula as (left + right - W) / 2. Starting from the left edge
    // instead, -10 + (6 - 3) / 2 would give -9.
    const Centre centres[] = {
        {MakeRect(0, 0, 3, 3), 10, 10, MakeRect(-3, -3, 7, 7)},   // -7 / 2 truncates to -3
        {MakeRect(0, 0, 10, 10), 3, 3, MakeRect(3, 3, 6, 6)},
        {MakeRect(-10, -10, -4, -4), 3, 3, MakeRect(-8, -8, -5, -5)},   // -17 / 2 = -8
    };
    for (const Centre& c : centres) EXPECT_EQ(CenterOfRect(c.Box, c.W, c.H), c.Result);
}

TEST(RegionTest, CombiningComparingAndOwning)
{
    TcxRegion region(0, 0, 10, 10);
    EXPECT_FALSE(region.IsEmpty());
    // Without a third argument the region takes over the new operand, so it is not deleted here.
    // The cut leaves x from 0 to 4.
    region.CombineWith(new TcxRegion(5, 0, 10, 10), rcmSubtract);
    EXPECT_TRUE(region.PtInRegion(4, 4));
    EXPECT_FALSE(region.PtInRegion(5, 4));
    region.CombineWith(new TcxRegion(20, 0, 30, 10), rcmAdd);
    EXPECT_TRUE(region.ContainsPoint(MakePoint(25, 5)));
    // Cuts the separate block at 20 to 30 down to x 20 and 21.
    region.CombineWith(new TcxRegion(0, 0, 22, 10), rcmIntersect);
    EXPECT_FALSE(region.PtInRegion(25, 5));
    EXPECT_TRUE(region.PtInRegion(21, 5));

    // The argument stays with the caller unless handed over.
    TcxRegion kept(MakeRect(1, 1, 2, 2));
    // A local object must be passed with false, or it would be destroyed twice.
    region.CombineWith(&kept, rcmSet, false);
    EXPECT_TRUE(region.SameAs(&kept));
    EXPECT_TRUE(region.IsEqualToHandle(kept.GetHandle()));
    // Only this region moves, which shows that rcmSet took over the shape without tying the two
    // objects together.
    region.Shift(1, 1);
    EXPECT_TRUE(region.PtInRegion(2, 2));
    EXPECT_FALSE(region.SameAs(&kept));
    EXPECT_FALSE(region.SameAs(nullptr));

    TcxRegion emptyA, emptyB(MakeRect(5, 5, 5, 9));
    EXPECT_TRUE(emptyA.IsEmpty());
    EXPECT_TRUE(emptyA.SameAs(&emptyB));

    TcxRegion owned(CreateRectRgn(0, 0, 4, 4));
    owned.ReleaseHandle();
    EXPECT_EQ(owned.GetHandle(), nullptr);
    // The second call finds no handle left and has to cope with that.
    owned.ReleaseHandle();
}

}  // namespace
