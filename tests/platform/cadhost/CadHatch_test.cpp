// Hatch boundaries found around a point, the strokes of a pattern inside
// one, and pattern files read whole or refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/cadhost/CadHatch.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

using Segs = std::vector<TCadSegment>;

Segs Square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
}

Segs Join(Segs A, const Segs& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

TCadBox BoxOf(const std::vector<TCadPoint>& P)
{
    TCadBox b;
    for (const TCadPoint& p : P) b.Add(p.x, p.y);
    return b;
}

TEST(CadHatch, TheSmallestOutlineAroundThePointIsFound)
{
    struct Case {
        const char* What;
        Segs Segments;
        double x, y;
        size_t Vertices;   // 0: no boundary
        double minx, miny, maxx, maxy;
    } const cases[] = {
        {"a square", Square(0, 0, 10, 10), 5, 5, 4, 0, 0, 10, 10},
        {"a quarter of a square cut by a cross", Join(Square(0, 0, 10, 10), {{5, -2, 5, 12}, {-2, 5, 12, 5}}), 7, 2, 4,
         5, 0, 10, 5},
        {"a ring: the outer square (islands are hatched over)", Join(Square(0, 0, 10, 10), Square(4, 4, 6, 6)), 2, 5, 4,
         0, 0, 10, 10},
        {"inside the island", Join(Square(0, 0, 10, 10), Square(4, 4, 6, 6)), 5, 5, 4, 4, 4, 6, 6},
        {"a spur into the area is no part of it", Join(Square(0, 0, 10, 10), {{10, 5, 3, 5}}), 2, 2, 4, 0, 0, 10, 10},
        {"lines along one another close the area", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 4}, {0, 6, 0, 0}, {0, 3, 0, 7}},
         5, 5, 4, 0, 0, 10, 10},
        {"a step in one side", {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 8, 5}, {8, 5, 8, 10}, {8, 10, 0, 10}, {0, 10, 0, 0}},
         1, 1, 6, 0, 0, 10, 10},
        {"an open outline", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}, 5, 5, 0, 0, 0, 0, 0},
        {"outside everything", Square(0, 0, 10, 10), 15, 5, 0, 0, 0, 0, 0},
        {"on a line", Square(0, 0, 10, 10), 10, 5, 0, 0, 0, 0, 0},
        {"nothing at all", {}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const auto poly = FindBoundary(c.Segments, c.x, c.y);
        ASSERT_EQ(poly.size(), c.Vertices);
        if (!c.Vertices) continue;
        const TCadBox b = BoxOf(poly);
        EXPECT_NEAR(b.minx, c.minx, 1e-12);
        EXPECT_NEAR(b.miny, c.miny, 1e-12);
        EXPECT_NEAR(b.maxx, c.maxx, 1e-12);
        EXPECT_NEAR(b.maxy, c.maxy, 1e-12);
        double area = 0;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
            area += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
        EXPECT_GT(area, 0);   // counter-clockwise
    }
}

// Many outlines over one another: a chain of 10-unit squares, each 1 unit up
// and right of the one before, and the same square drawn 500 times. Near the
// chain's first corner the area is the L between square 0 and square 1; in
// the middle of the chain the unit cell between the left and bottom sides of
// square 100 and the right and top sides of square 91; in the last square
// the L it keeps outside the one before it.
TEST(CadHatch, OverlappingOutlinesGiveTheAreaAroundThePoint)
{
    Segs chain;
    for (int k = 0; k < 300; ++k) chain = Join(chain, Square(k, k, k + 10, k + 10));
    Segs copies;
    for (int k = 0; k < 500; ++k) copies = Join(copies, Square(0, 0, 10, 10));
    struct Case {
        const char* What;
        const Segs& Segments;
        double x, y;
        std::vector<TCadPoint> Want;   // anticlockwise from its lowest, leftmost corner
    } const cases[] = {
        {"the first corner", chain, 0.5, 0.3, {{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}}},
        {"the middle", chain, 100.5, 100.3, {{100, 100}, {101, 100}, {101, 101}, {100, 101}}},
        {"the last square's far corner", chain, 308.5, 308.7,
         {{308, 299}, {309, 299}, {309, 309}, {299, 309}, {299, 308}, {308, 308}}},
        {"copies of one square", copies, 3, 4, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<TCadPoint> poly = FindBoundary(c.Segments, c.x, c.y);
        ASSERT_EQ(poly.size(), c.Want.size());
        const auto first = std::min_element(poly.begin(), poly.end(), [](const TCadPoint& a, const TCadPoint& b) {
            return std::tie(a.y, a.x) < std::tie(b.y, b.x);
        });
        std::rotate(poly.begin(), first, poly.end());
        for (size_t i = 0; i < poly.size(); ++i) {
            EXPECT_NEAR(poly[i].x, c.Want[i].x, 1e-9) << i;
            EXPECT_NEAR(poly[i].y, c.Want[i].y, 1e-9) << i;
        }
    }
}

TEST(CadHatch, StrokesFillTheBoundaryAndStopAtIt)
{
    TCadHatch h;
    h.Boundary = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // Horizontal lines 3 apart through y = 1, and vertical dashes 2 on, 1 off, 5 apart through x = 1.
    h.PatternLines = PlacePattern({"P", {{0, 0, 1, 0, 3, {}}, {90, 1, 0, 0, 5, {2, -1}}}}, 1, 0);
    std::vector<std::pair<TCadPoint, TCadPoint>> s;
    ASSERT_TRUE(h.Strokes(1000, s));
    int horizontal = 0, dashes = 0;
    for (const auto& [a, b] : s) {
        for (const TCadPoint* p : {&a, &b}) {
            EXPECT_GE(p->x, -1e-9);
            EXPECT_LE(p->x, 10 + 1e-9);
            EXPECT_GE(p->y, -1e-9);
            EXPECT_LE(p->y, 10 + 1e-9);
        }
        if (std::fabs(a.y - b.y) < 1e-9) {
            ++horizontal;
            EXPECT_NEAR(std::fabs(b.x - a.x), 10, 1e-9);
        } else {
            ++dashes;
            EXPECT_LE(std::fabs(b.y - a.y), 2 + 1e-9);
        }
    }
    EXPECT_EQ(horizontal, 3);   // y = 1, 4, 7
    EXPECT_EQ(dashes, 8);       // x = 1 and 6, each at y 0-2, 3-5, 6-8, 9-10
    // Too dense for the limit: refused, not cut short silently.
    h.PatternLines = PlacePattern({"P", {{0, 0, 0, 0, 1e-6, {}}}}, 1, 0);
    s.clear();
    EXPECT_FALSE(h.Strokes(1000, s));
}

TEST(CadHatch, PatternFilesAreReadWholeOrRefused)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("p.pat");
    testsupport::WriteFileBytes(file, Utf8ToGbk(";; patterns\r\n*粘土, soil\r\n45, 0,0, 0,2.5\r\n"
                                                "*砂岩,rock\r\n0, 0,0, 1.25,2.5, 2.5,-1.25 ; dashed\r\n90,0,0,0,3\r\n"));
    TCadPatternTable t;
    t.LoadFromFile(file);
    ASSERT_NE(t.Find("粘土"), nullptr);
    ASSERT_NE(t.Find("砂岩"), nullptr);
    EXPECT_EQ(t.Find("砂岩")->Lines.size(), 2u);
    EXPECT_EQ(t.Find("砂岩")->Lines[0].Dashes, (std::vector<double>{2.5, -1.25}));
    EXPECT_EQ(t.Find("plast"), nullptr);

    struct Case {
        std::string Bytes;
        const char* Says;
    } const cases[] = {
        {"0, 0,0, 0,3\r\n", "line 1: a pattern line before any pattern name."},
        {"*A\r\n0, 0,0, 0\r\n", "line 2: a pattern line needs angle, x, y, dx and dy."},
        {"*A\r\n0, 0,0, 0,x\r\n", "line 2: \"x\" is not a number."},
        {"*A\r\n0, 0,0, 0,1e999\r\n", "line 2: \"1e999\" is not a number."},
        {"*A\r\n0, 0,0, 5,0\r\n", "line 2: the lines of a family must be apart (dy is 0)."},
        {"*\xff\xff\r\n", "line 1: not a GBK text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        testsupport::WriteFileBytes(file, c.Bytes);
        try {
            t.LoadFromFile(file);
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, "\"" + file + "\", " + c.Says);
        }
        EXPECT_NE(t.Find("粘土"), nullptr);   // what was read before stays
    }
    EXPECT_THROW(t.LoadFromFile(dir.File("none.pat")), EFOpenError);
}

}  // namespace
