/*
 * Checks regions, polygon hits, paths, rectangle helpers and clipping against exact rectangle
 * lists or pixel by pixel. Rects and RectsOf turn rectangle lists into region handles and back, so
 * cases can be written as plain data, and comparing lists also checks order and the split into
 * bands. Canonical rebuilds such a list from single-pixel queries and serves as the reference for
 * the random combinations. The clipping tests fill a white Canvas with red through a clip and then
 * look at where the red landed. Rectangles are half-open throughout: the right and bottom edges
 * lie outside.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/PolygonHit.h"
#include "platform/win/Region.h"
#include "tests/platform/win/GdiTestSupport.h"

using gditest::Canvas;
using gditest::Obj;

namespace {

// The rectangles may touch or overlap, since FromRects unites them. The caller owns the new handle
// and usually puts it in an Obj.
HRGN Rects(const std::vector<RECT>& rs)
{
    return CreateRgnFromRegion(RectRegion::FromRects(rs));
}

// The region is dereferenced without a check, so the handle must belong to a live region.
std::vector<RECT> RectsOf(HRGN h) { return RegionOf(h)->Rects(); }

// The canonical rectangle list of a region's pixels, built row by row
// without any of the combining code.
RectRegion Canonical(const RectRegion& r)
{
    // Rows go in one pixel high, so the builder has to join neighbouring rows with equal spans. A
    // 2 by 2 square arrives as two bands with the span (0, 2) and must come out as one rectangle.
    RectRegion::Builder out;
    const RECT box = r.Box();
    std::vector<std::pair<int, int>> spans;
    for (int y = box.top; y < box.bottom; ++y) {
        spans.clear();
        for (int x = box.left; x < box.right; ++x) {
            if (!r.Contains(x, y)) continue;
            // The second number of a span is exclusive, so a pixel at exactly that x extends it.
            // Pixels 3, 4 and 7 give (3, 5) and (7, 8).
            if (!spans.empty() && spans.back().second == x) spans.back().second = x + 1;
            else spans.emplace_back(x, x + 1);
        }
        // A row without pixels is passed on too, with no spans, as happens in a gap between two
        // parts of the region.
        out.AddBand(y, y + 1, spans);
    }
    return out.Take();
}

// One row of the table: kind is the value CombineRgn must return, and result is the exact list,
// ordered from top to bottom and then from left to right.
struct CombineCase {
    const char* name;
    std::vector<RECT> a, b;
    int mode;
    int kind;
    std::vector<RECT> result;
};

// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }

class CombineRgnTable : public testing::TestWithParam<CombineCase> {};

TEST_P(CombineRgnTable, GivesTheExactRectangleSet)
{
    const CombineCase& c = GetParam();
    // CombineRgn writes into an existing region and does not create one, so dst starts as an empty
    // region.
    Obj a(Rects(c.a)), b(Rects(c.b)), dst(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.kind);
    EXPECT_EQ(RectsOf(dst), c.result);
}

// Lists are split wherever the spans of a row change. In OrOverlapping, rows 0 to 5 hold only the
// first square (0 to 10), rows 5 to 10 hold both (0 to 15), and rows 10 to 15 only the second (5
// to 15), giving three rectangles. In DiffHole the middle band has two spans, so four rectangles
// remain. The lambda at the end turns the names into test names, so they must be unique and
// contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Regions, CombineRgnTable,
    testing::Values(
        CombineCase{"OrOverlapping", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_OR, COMPLEXREGION,
                    {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        CombineCase{"OrSideBySideMerges", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, RGN_OR, SIMPLEREGION,
                    {{0, 0, 20, 10}}},
        CombineCase{"OrStackedMerges", {{0, 0, 10, 10}}, {{0, 10, 10, 20}}, RGN_OR, SIMPLEREGION,
                    {{0, 0, 10, 20}}},
        CombineCase{"OrApartKeepsBoth", {{0, 0, 5, 5}}, {{10, 0, 15, 5}}, RGN_OR, COMPLEXREGION,
                    {{0, 0, 5, 5}, {10, 0, 15, 5}}},
        CombineCase{"AndOverlap", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        CombineCase{"AndTouchingIsEmpty", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, RGN_AND, NULLREGION, {}},
        CombineCase{"DiffHole", {{0, 0, 10, 10}}, {{3, 3, 7, 7}}, RGN_DIFF, COMPLEXREGION,
                    {{0, 0, 10, 3}, {0, 3, 3, 7}, {7, 3, 10, 7}, {0, 7, 10, 10}}},
        CombineCase{"DiffEverything", {{2, 2, 4, 4}}, {{0, 0, 10, 10}}, RGN_DIFF, NULLREGION, {}},
        CombineCase{"DiffCutsSide", {{0, 0, 10, 10}}, {{5, 0, 10, 10}}, RGN_DIFF, SIMPLEREGION, {{0, 0, 5, 10}}},
        CombineCase{"XorCross", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_XOR, COMPLEXREGION,
                    {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        CombineCase{"XorSelfIsEmpty", {{0, 0, 10, 10}}, {{0, 0, 10, 10}}, RGN_XOR, NULLREGION, {}},
        CombineCase{"CopyIgnoresSecond", {{1, 2, 3, 4}, {5, 2, 6, 4}}, {{0, 0, 100, 100}}, RGN_COPY,
                    COMPLEXREGION, {{1, 2, 3, 4}, {5, 2, 6, 4}}},
        CombineCase{"OrOfComplexRegions", {{0, 0, 4, 4}, {8, 0, 12, 4}}, {{4, 0, 8, 2}}, RGN_OR, COMPLEXREGION,
                    {{0, 0, 12, 2}, {0, 2, 4, 4}, {8, 2, 12, 4}}},
        CombineCase{"EmptyOrEmpty", {}, {}, RGN_OR, NULLREGION, {}}),
    [](const testing::TestParamInfo<CombineCase>& i) { return i.param.name; });

TEST(Regions, CombineIntoOneOfItsSourcesAndBadArguments)
{
    Obj a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(5, 0, 15, 10));
    // The destination is also the first source, so the result must not be written over input that
    // is still being read.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(RectsOf(a), (std::vector<RECT>{{0, 0, 15, 10}}));
    // RGN_AND needs both sources, and 99 is no combining mode. Both calls must fail before the
    // destination is changed.
    EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(CombineRgn(a, a, b, 99), RGN_ERROR);
    EXPECT_EQ(RectsOf(a), (std::vector<RECT>{{0, 0, 15, 10}}));   // untouched on error
}

TEST(Regions, EqualityQueriesAndOffsets)
{
    // Same pixels built two ways compare equal.
    Obj a(Rects({{0, 0, 5, 10}, {5, 0, 10, 10}})), b(CreateRectRgn(0, 0, 10, 10));
    EXPECT_TRUE(EqualRgn(a, b));
    // One has no width but a height of 6, the other has neither, so equality must not depend on
    // the coordinates given.
    Obj e1(CreateRectRgn(3, 3, 3, 9)), e2(CreateRectRgn(0, 0, 0, 0));
    EXPECT_TRUE(EqualRgn(e1, e2));   // two empty regions are the same set

    EXPECT_TRUE(PtInRegion(b, 0, 0));
    EXPECT_TRUE(PtInRegion(b, 9, 9));
    EXPECT_FALSE(PtInRegion(b, 10, 5));
    EXPECT_FALSE(PtInRegion(b, 5, 10));
    // The first rectangle shares only pixel (9, 9) with the region. The second starts at x = 10,
    // which is already outside.
    RECT inside{9, 9, 20, 20}, outside{10, 0, 20, 10};
    EXPECT_TRUE(RectInRegion(b, &inside));
    EXPECT_FALSE(RectInRegion(b, &outside));

    EXPECT_EQ(OffsetRgn(b, 5, -2), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(b, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{5, -2, 15, 8}));
    // The box still holds the values of the previous call, so this also shows that an empty region
    // overwrites it with zeros.
    EXPECT_EQ(GetRgnBox(e1, &box), NULLREGION);
    EXPECT_EQ(box, (RECT{}));

    // The corners are given in swapped order and must be sorted, or the region would be empty.
    EXPECT_TRUE(SetRectRgn(b, 10, 10, 2, 2));   // normalised
    EXPECT_EQ(RectsOf(b), (std::vector<RECT>{{2, 2, 10, 10}}));
}

TEST(Regions, EllipseAndRoundRectAreSymmetricAndInsideTheirBox)
{
    // An odd size has a middle pixel, here 4, so the mirror image of x is 8 - x. The middle of
    // each side must be reached while the corners stay out.
    Obj e(CreateEllipticRgn(0, 0, 9, 9));
    RECT box;
    GetRgnBox(e, &box);
    EXPECT_EQ(box, (RECT{0, 0, 9, 9}));
    EXPECT_TRUE(PtInRegion(e, 4, 0));
    EXPECT_TRUE(PtInRegion(e, 0, 4));
    EXPECT_TRUE(PtInRegion(e, 8, 4));
    EXPECT_TRUE(PtInRegion(e, 4, 8));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    EXPECT_FALSE(PtInRegion(e, 8, 8));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 8 - x, y)) << x << "," << y;
            EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, x, 8 - y)) << x << "," << y;
        }

    // The corner ellipses are 6 wide and 6 high, so rounding affects only the outer 3 pixels at
    // each corner. The points that must be inside lie on the straight parts of the sides.
    Obj rr(CreateRoundRectRgn(0, 0, 20, 10, 6, 6));
    GetRgnBox(rr, &box);
    EXPECT_EQ(box, (RECT{0, 0, 20, 10}));
    EXPECT_FALSE(PtInRegion(rr, 0, 0));
    EXPECT_FALSE(PtInRegion(rr, 19, 9));
    EXPECT_TRUE(PtInRegion(rr, 0, 5));
    EXPECT_TRUE(PtInRegion(rr, 10, 0));
    EXPECT_TRUE(PtInRegion(rr, 19, 5));
}

TEST(Regions, PolygonRegionCoversPixelCentresInside)
{
    // The slanted side is x + y = 10, and a pixel counts by its centre. For (8, 0) the centre sums
    // to 9, which is inside; for (9, 1) it sums to 11, which is outside.
    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    Obj p(CreatePolygonRgn(tri, 3, ALTERNATE));
    EXPECT_TRUE(PtInRegion(p, 0, 0));
    EXPECT_TRUE(PtInRegion(p, 8, 0));
    EXPECT_FALSE(PtInRegion(p, 9, 1));
    EXPECT_FALSE(PtInRegion(p, 10, 0));
    EXPECT_TRUE(PtInRegion(p, 0, 8));
    EXPECT_FALSE(PtInRegion(p, 0, 9));   // its centre lies on the edge
}

// Asking one pixel of a polygon gives what its region gives, pixel for
// pixel, for convex and slanted figures, crossed ones in both fill modes,
// points given in either turn, and figures too small to have any inside.
TEST(Regions, APixelOfAPolygonAnswersAsItsRegionDoes)
{
    struct Case {
        const char* Name;
        std::vector<POINT> Points;
    } cases[] = {
        {"triangle", {{2, 1}, {17, 6}, {5, 15}}},
        {"slanted tab", {{0, 20}, {19, 1}, {60, 1}, {79, 20}}},
        {"slanted tab, the other turn", {{79, 20}, {60, 1}, {19, 1}, {0, 20}}},
        {"crossed star", {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}}},
        {"bow tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}},
        {"flat line", {{0, 5}, {10, 5}, {20, 5}}},
        {"two points", {{0, 0}, {9, 9}}},
    };
    for (const Case& k : cases) {
        for (int mode : {ALTERNATE, WINDING}) {
            SCOPED_TRACE(testing::Message() << k.Name << (mode == WINDING ? ", winding" : ", alternate"));
            const int n = static_cast<int>(k.Points.size());
            // Even the two points and the flat line must give a handle here, not null.
            HRGN region = CreatePolygonRgn(k.Points.data(), n, mode);
            ASSERT_NE(region, nullptr);
            int inside = 0;
            // All figures lie within 0 to 79 across and 0 to 20 down, so the scan also covers a
            // margin of outside pixels on every side.
            for (int y = -2; y < 24; ++y)
                for (int x = -2; x < 84; ++x) {
                    // Both answers are compared with FALSE first, so different non-zero values
                    // still count as the same answer.
                    const bool expected = PtInRegion(region, x, y) != FALSE;
                    inside += expected;
                    ASSERT_EQ(PtInPolygon(k.Points.data(), n, mode, x, y) != FALSE, expected) << x << ", " << y;
                }
            // Without this check, two functions that both answered "outside" everywhere would
            // agree and pass. The figures without area are left out.
            if (n >= 3 && std::string(k.Name) != "flat line") {
                EXPECT_GT(inside, 0);
            }
            DeleteObject(region);
        }
    }
    // A null array must be refused even though the count claims three points.
    EXPECT_FALSE(PtInPolygon(nullptr, 3, WINDING, 0, 0));
}

// Clipping a region to a rectangle, cutting a rectangle out of it or adding
// one keeps exactly the pixels it should and gives the canonical rectangle
// list, on either side of the operation, for random regions and rectangles
// that miss, touch, cut, join or cover them.
TEST(Regions, CombiningWithOneRectangleKeepsTheRightPixelsInCanonicalForm)
{
    // The fixed seed repeats the same sequence on each run with the same library, so the round
    // number in the trace is enough to find a failing case again.
    std::mt19937 random(20261213);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Corners start between -4 and 36 and sizes go from 0 to 14, so no edge passes 50 and some
    // rectangles are empty.
    auto randomRect = [&] {
        const int l = any(-4, 36), t = any(-4, 36);
        return RECT{l, t, l + any(0, 14), t + any(0, 14)};
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<RECT> parts(static_cast<size_t>(any(0, 7)));
        for (RECT& r : parts) r = randomRect();
        const RectRegion a = RectRegion::FromRects(parts);
        RECT q = randomRect();
        // Purely random rectangles would seldom match the box closely. Every fifth round uses the
        // box itself, shrunk by 1, unchanged, or grown by up to 2. Shrinking a box one pixel wide
        // turns it inside out, 5 to 6 becoming 6 to 5; inQ below is then false everywhere, so such
        // a rectangle must act as empty.
        if (round % 5 == 0) {   // a rectangle round the whole region, or just inside its box
            q = a.Box();
            const int grow = any(-1, 2);
            InflateRect(&q, grow, grow);
        }
        const RectRegion box(q);
        SCOPED_TRACE(testing::Message() << "round " << round << ", rectangle (" << q.left << ", " << q.top << ", "
                                        << q.right << ", " << q.bottom << ")");
        // Intersection and union are run in both orders because they must give equal results.
        // Subtraction depends on the order, so it is run only one way.
        const RectRegion inside = a.Intersect(box), inside2 = box.Intersect(a), outside = a.Subtract(box);
        const RectRegion joined = a.Union(box), joined2 = box.Union(a);
        // This checks only the form of each list, since Canonical takes its pixels from the result
        // itself. Whether they are the right pixels is settled by the scan below.
        for (const RectRegion* r : {&inside, &inside2, &outside, &joined, &joined2})
            EXPECT_EQ(r->Rects(), Canonical(*r).Rects()) << "not canonical";
        EXPECT_EQ(inside, inside2);
        EXPECT_EQ(joined, joined2);
        // The widest possible rectangle, a box grown by 2, spans -6 to 52, so the scan reaches
        // every pixel that could be involved.
        for (int y = -6; y < 54; ++y)
            for (int x = -6; x < 54; ++x) {
                const bool inA = a.Contains(x, y), inQ = x >= q.left && x < q.right && y >= q.top && y < q.bottom;
                ASSERT_EQ(inside.Contains(x, y), inA && inQ) << x << ", " << y;
                ASSERT_EQ(outside.Contains(x, y), inA && !inQ) << x << ", " << y;
                ASSERT_EQ(joined.Contains(x, y), inA || inQ) << x << ", " << y;
            }
    }
}

TEST(Paths, OutlinesBecomeARegionInsteadOfDrawing)
{
    Canvas c(30, 30);
    // With the origin at -5, logical x = 0 lands on device x = 5, which is why the expected
    // rectangles are shifted right by 5.
    SetWindowOrgEx(c.dc(), -5, 0, nullptr);   // paths are kept in device coordinates
    EXPECT_EQ(PathToRegion(c.dc()), nullptr);  // no path yet
    BeginPath(c.dc());
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 10, 0);
    LineTo(c.dc(), 10, 10);
    LineTo(c.dc(), 0, 10);
    // Draws the missing left side back to (0, 0) before Rectangle adds a second figure to the same
    // path.
    CloseFigure(c.dc());
    Rectangle(c.dc(), 15, 0, 20, 4);
    EndPath(c.dc());
    EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 0);   // nothing drawn
    Obj rgn(PathToRegion(c.dc()));
    // Rows 0 to 4 cross both figures and form one band with two rectangles. Rows 4 to 10 cross
    // only the square.
    EXPECT_EQ(RectsOf(rgn), (std::vector<RECT>{{5, 0, 15, 4}, {20, 0, 25, 4}, {5, 4, 15, 10}}));
    EXPECT_EQ(PathToRegion(c.dc()), nullptr);  // the path was used up

    BeginPath(c.dc());
    Rectangle(c.dc(), 0, 0, 4, 4);
    EndPath(c.dc());
    Obj red(CreateSolidBrush(RGB(255, 0, 0)));
    HGDIOBJ old = SelectObject(c.dc(), red);
    EXPECT_TRUE(FillPath(c.dc()));
    // The old brush goes back in because red is destroyed before the canvas, and a brush should
    // not be deleted while it is selected.
    SelectObject(c.dc(), old);
    EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), (RECT{5, 0, 9, 4}));
}

TEST(Rects, HelpersFollowHalfOpenRules)
{
    RECT r;
    // The rectangles a and b share only the edge x = 10, and c has a height but no width, so it is
    // empty.
    RECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{3, 3, 3, 8};
    EXPECT_FALSE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r, (RECT{}));
    EXPECT_TRUE(UnionRect(&r, &a, &c));
    EXPECT_EQ(r, a);   // an empty rectangle adds nothing
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    EXPECT_TRUE(IsRectEmpty(&c));
    RECT d = a;
    // Negative amounts shrink: the sides move in by 2 while top and bottom move out by 1.
    InflateRect(&d, -2, 1);
    EXPECT_EQ(d, (RECT{2, -1, 8, 11}));
    OffsetRect(&d, 1, 1);
    EXPECT_EQ(d, (RECT{3, 0, 9, 12}));
    // It covers the full height of a, so what remains is a single rectangle and can be returned.
    RECT half{5, 0, 10, 10};
    EXPECT_TRUE(SubtractRect(&r, &a, &half));
    EXPECT_EQ(r, (RECT{0, 0, 5, 10}));
    RECT middle{3, 3, 6, 6};
    EXPECT_TRUE(SubtractRect(&r, &a, &middle));
    EXPECT_EQ(r, a);   // a hole leaves no rectangle: the source stays
}

// ---- clipping ---------------------------------------------------------------------------

using gditest::White;
const COLORREF Red = RGB(255, 0, 0);

TEST(Clipping, ExcludeAndIntersectTouchExactlyTheExpectedPixels)
{
    Canvas c(30, 30);
    Obj red(CreateSolidBrush(Red));
    // A 20 by 20 square is still one rectangle. Cutting the 10 by 10 hole out of it makes the clip
    // complex.
    EXPECT_EQ(IntersectClipRect(c.dc(), 5, 5, 25, 25), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc(), 10, 10, 20, 20), COMPLEXREGION);
    RECT all{0, 0, 30, 30};
    FillRect(c.dc(), &all, red);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool inOuter = x >= 5 && x < 25 && y >= 5 && y < 25;
            bool inHole = x >= 10 && x < 20 && y >= 10 && y < 20;
            ASSERT_EQ(c.At(x, y), inOuter && !inHole ? Red : White) << x << "," << y;
        }
    RECT box;
    // The clip box is the bounding box of the clip, so the hole does not show in it, only in the
    // returned kind.
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{5, 5, 25, 25}));
    EXPECT_FALSE(PtVisible(c.dc(), 15, 15));
    // The first rectangle lies wholly within the hole. The second reaches pixel (20, 20), just
    // past the corner of the hole, and one visible pixel is enough.
    RECT hole{11, 11, 19, 19}, edge{19, 19, 21, 21};
    EXPECT_FALSE(RectVisible(c.dc(), &hole));
    EXPECT_TRUE(RectVisible(c.dc(), &edge));
}

TEST(Clipping, WindowOriginMovesDrawingAndClipRectsButNotSelectedRegions)
{
    Canvas c(30, 30);
    Obj red(CreateSolidBrush(Red));
    SetWindowOrgEx(c.dc(), 10, 10, nullptr);   // logical (10,10) is device (0,0)
    IntersectClipRect(c.dc(), 12, 12, 20, 20); // logical: device (2,2,10,10)
    RECT r{0, 0, 100, 100};
    FillRect(c.dc(), &r, red);
    EXPECT_EQ(c.InkBox(White), (RECT{2, 2, 10, 10}));

    // A selected region is in device coordinates, whatever the origins.
    Obj rgn(CreateRectRgn(20, 20, 25, 25));
    // Selecting a region replaces the earlier clip. If the two were intersected, nothing would be
    // drawn, as they do not meet.
    SelectClipRgn(c.dc(), rgn);
    c.Clear(White);
    FillRect(c.dc(), &r, red);
    EXPECT_EQ(c.InkBox(White), (RECT{20, 20, 25, 25}));

    Obj got(CreateRectRgn(0, 0, 0, 0));
    // GetClipRgn returns 1 when a clip is set and copies it into the given region, and 0 when
    // there is none.
    EXPECT_EQ(GetClipRgn(c.dc(), got), 1);
    EXPECT_TRUE(EqualRgn(got, rgn));
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(GetClipRgn(c.dc(), got), 0);
}

TEST(Clipping, SurfaceOriginAndBaseClipBoundEveryDrawing)
{
    // A child window at (10, 5) of its top-level window, partly covered.
    Obj base(Rects({{10, 5, 30, 25}}));
    // Removing this corner leaves x from 10 to 25 in rows 5 to 10, and x from 10 to 30 below that.
    Obj covered(CreateRectRgn(25, 5, 30, 10));
    CombineRgn(base, base, covered, RGN_DIFF);
    // The point maps device (0, 0) to surface (10, 5). The base clip is given in surface
    // coordinates, which is why the loop below can test it with the same x and y as the pixels.
    Canvas c(40, 40, POINT{10, 5}, base);
    Obj red(CreateSolidBrush(Red));
    RECT r{-100, -100, 100, 100};
    FillRect(c.dc(), &r, red);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(c.At(x, y), PtInRegion(base, x, y) ? Red : White) << x << "," << y;

    // Selecting a clip cannot widen the base clip; device (0,0) is surface (10,5).
    c.Clear(White);
    // On the surface this region runs from (-40, -45) to (12, 7). Only the part inside the base
    // clip may be painted, which is 2 by 2 pixels.
    Obj wide(CreateRectRgn(-50, -50, 2, 2));
    SelectClipRgn(c.dc(), wide);
    FillRect(c.dc(), &r, red);
    EXPECT_EQ(c.InkBox(White), (RECT{10, 5, 12, 7}));
    RECT box;
    // The box comes back in logical coordinates, which equal device ones here, so the surface
    // origin is taken off again: (10, 5, 12, 7) becomes (0, 0, 2, 2).
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
}

TEST(Clipping, SaveAndRestoreBringBackClipOriginAndObjects)
{
    Canvas c(20, 20);
    Obj red(CreateSolidBrush(Red));
    HGDIOBJ oldBrush = SelectObject(c.dc(), red);
    // The level returned is the depth of the save stack, and red is already selected when this
    // first state is saved.
    int level = SaveDC(c.dc());
    EXPECT_EQ(level, 1);
    IntersectClipRect(c.dc(), 0, 0, 5, 5);
    SetWindowOrgEx(c.dc(), 3, 3, nullptr);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(SaveDC(c.dc()), 2);
    // Minus one means the latest save, which was taken after the changes, so clip, origin and
    // brush return to their first state only with the next call. Each restore also drops the state
    // it used, and so the third one fails.
    EXPECT_TRUE(RestoreDC(c.dc(), -1));
    EXPECT_TRUE(RestoreDC(c.dc(), level));
    EXPECT_FALSE(RestoreDC(c.dc(), 1));   // nothing left to restore
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), static_cast<HGDIOBJ>(red));
    POINT org;
    GetWindowOrgEx(c.dc(), &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
    // Puts the original brush back before red is destroyed at the end of the scope.
    SelectObject(c.dc(), oldBrush);
}

}  // namespace
