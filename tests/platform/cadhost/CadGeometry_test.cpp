// The drawing model's geometry against analytic values: a small topographic
// drawing of concentric contours crossed by straight and bent section lines,
// crossings of every pair of curve kinds, exact extents and fence selection.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadIntersect.h"

namespace {

std::unique_ptr<TCadPolyline> Poly(std::vector<TCadVertex> V, double Elevation, bool Closed = false,
                                   bool Heavy = false)
{
    auto p = std::make_unique<TCadPolyline>(Heavy);
    p->Vertices = std::move(V);
    p->Elevation = Elevation;
    p->Closed = Closed;
    return p;
}

std::unique_ptr<TCadLine> Line(double x0, double y0, double x1, double y1, double z0 = 0, double z1 = 0)
{
    auto l = std::make_unique<TCadLine>();
    l->Start = {x0, y0, z0};
    l->End = {x1, y1, z1};
    return l;
}

// The expected crossings, compared as sets: each expected point must be found
// once, and nothing else.
void ExpectPoints(const std::vector<TCadPoint>& Got, std::vector<std::pair<double, double>> Want, double Tol)
{
    ASSERT_EQ(Got.size(), Want.size()) << "crossings found";
    for (const auto& w : Want) {
        int matches = 0;
        for (const TCadPoint& g : Got)
            if (std::hypot(g.x - w.first, g.y - w.second) <= Tol) ++matches;
        EXPECT_EQ(matches, 1) << "at " << w.first << ", " << w.second;
    }
}

// A hill at (1000, 2000): a square contour at 100, a circle made of two bulged
// segments at 110, a diamond two-dimensional polyline at 120, a parabola-shaped
// spline at 130, a road line through the summit and a bulged polyline that
// comes close to the sections without reaching them.
class TopoDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        square = drawing.Add(Poly({{990, 1990}, {1010, 1990}, {1010, 2010}, {990, 2010}}, 100, true));
        circle = drawing.Add(Poly({{980, 2000, 1}, {1020, 2000, 1}}, 110, true));
        diamond = drawing.Add(Poly({{1030, 2000}, {1000, 2030}, {970, 2000}, {1000, 1970}}, 120, true, true));
        auto s = std::make_unique<TCadSpline>();
        s->Curve.Degree = 2;
        s->Curve.ControlPoints = {{960, 1960, 130}, {1000, 2080, 130}, {1040, 1960, 130}};
        s->Curve.Knots = {0, 0, 0, 1, 1, 1};
        spline = drawing.Add(std::move(s));
        road = drawing.Add(Line(1000, 1950, 1000, 2050));
        nearMiss = drawing.Add(Poly({{1040, 2010, 0.3}, {1060, 2010}}, 0));
        far = drawing.Add(Poly({{1500, 1500}, {1510, 1500}, {1510, 1510}}, 50));
    }

    // The spline's points where y = Y: y(u) = 1960 + 240 u (1 - u), x(u) = 960 + 80 u.
    static std::vector<std::pair<double, double>> SplineAt(double Y)
    {
        const double q = (Y - 1960) / 240, d = std::sqrt(1 - 4 * q);
        return {{960 + 80 * (1 - d) / 2, Y}, {960 + 80 * (1 + d) / 2, Y}};
    }

    TCadDrawing drawing;
    std::shared_ptr<TCadEntity> square, circle, diamond, spline, road, nearMiss, far;
};

TEST_F(TopoDrawing, StraightSectionCrossesEveryContourAtTheAnalyticPoints)
{
    const double y = 2006;
    auto section = Poly({{900, y}, {1100, y}}, 0);
    const double c = std::sqrt(400.0 - 36.0);
    ExpectPoints(IntersectEntities(*section, *square), {{990, y}, {1010, y}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *circle), {{1000 - c, y}, {1000 + c, y}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *diamond), {{976, y}, {1024, y}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *spline), SplineAt(y), 1e-6);
    ExpectPoints(IntersectEntities(*section, *road), {{1000, y}}, 1e-9);
    EXPECT_TRUE(IntersectEntities(*section, *nearMiss).empty());
}

TEST_F(TopoDrawing, CrossingsAtSharedVerticesAreCountedOnce)
{
    // y = 2000 runs through the diamond's corners and the circle's joints.
    auto section = Poly({{900, 2000}, {1100, 2000}}, 0);
    ExpectPoints(IntersectEntities(*section, *diamond), {{970, 2000}, {1030, 2000}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *circle), {{980, 2000}, {1020, 2000}}, 1e-9);
}

TEST_F(TopoDrawing, BentSectionLine)
{
    // A leg up the diagonal to the summit, then east; the road meets the bend.
    auto section = Poly({{970, 1970}, {1000, 2000}, {1100, 2000}}, 0);
    const double h = 20 / std::sqrt(2.0);
    ExpectPoints(IntersectEntities(*section, *square), {{990, 1990}, {1010, 2000}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *circle), {{1000 - h, 2000 - h}, {1020, 2000}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *diamond), {{985, 1985}, {1030, 2000}}, 1e-9);
    ExpectPoints(IntersectEntities(*section, *spline), {SplineAt(2000)[1]}, 1e-6);
    ExpectPoints(IntersectEntities(*section, *road), {{1000, 2000}}, 1e-9);
}

TEST_F(TopoDrawing, CrossingsComeInOrderAlongTheFirstEntityWithItsHeight)
{
    auto section = Poly({{1100, 2006}, {900, 2006}}, 7);
    const std::vector<TCadPoint> pts = IntersectEntities(*section, *diamond);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].x, 1024, 1e-9);
    EXPECT_NEAR(pts[1].x, 976, 1e-9);
    EXPECT_EQ(pts[0].z, 7);
    // Seen from the contour, the height is the contour's.
    EXPECT_EQ(IntersectEntities(*diamond, *section)[0].z, 120);
    EXPECT_NEAR(IntersectEntities(*spline, *section)[0].z, 130, 1e-9);
}

TEST_F(TopoDrawing, FenceFindsExactlyTheCrossedEntities)
{
    using Set = std::vector<std::shared_ptr<TCadEntity>>;
    EXPECT_EQ(drawing.SelectFence({{900, 2006}, {1100, 2006}}), (Set{square, circle, diamond, spline, road}));
    // A fence that stays inside the square's hole touches nothing but the road.
    EXPECT_EQ(drawing.SelectFence({{995, 2000}, {1005, 2000}}), (Set{road}));
    EXPECT_EQ(drawing.SelectFence({{1505, 1400}, {1505, 1450}, {1505, 1505}}), (Set{far}));
    EXPECT_TRUE(drawing.SelectFence({{1200, 1200}, {1300, 1300}}).empty());
}

TEST_F(TopoDrawing, FenceFollowsAddedChangedAndErasedEntities)
{
    using Set = std::vector<std::shared_ptr<TCadEntity>>;
    const std::vector<TCadPoint> fence = {{1050, 1990}, {1050, 2020}};
    EXPECT_EQ(drawing.SelectFence(fence), (Set{nearMiss}));
    auto added = drawing.Add(Line(1040, 2000, 1060, 2001));
    EXPECT_EQ(drawing.SelectFence(fence), (Set{nearMiss, added}));
    // Moved away: no longer on the fence.
    static_cast<TCadLine&>(*added).Transform(TCadTransform::Translation(100, 0));
    drawing.Changed(*added);
    EXPECT_EQ(drawing.SelectFence(fence), (Set{nearMiss}));
    drawing.Erase(*nearMiss);
    EXPECT_TRUE(drawing.SelectFence(fence).empty());
    EXPECT_EQ(drawing.HandleToObject(nearMiss->Handle), nullptr);
}

TEST(CadSpatialIndex, DamagedCoordinatesAreNeverFound)
{
    // A vertex that is not a number (as a damaged file may hold) must neither
    // be selected nor disturb the grid for the rest of the drawing.
    TCadDrawing d;
    d.Add(Poly({{0, 0}, {NAN, 5}, {10, 10}}, 0));
    auto good = d.Add(Line(0, 5, 10, 5));
    EXPECT_EQ(d.SelectFence({{5, 0}, {5, 10}}), (std::vector<std::shared_ptr<TCadEntity>>{good}));
    EXPECT_TRUE(d.SelectFence({{NAN, 0}, {5, 10}}).empty());
}

TEST(CadIntersect, PairsOfCurveKinds)
{
    auto arc = std::make_unique<TCadArc>();
    arc->Center = {0, 0, 5};
    arc->Radius = 10;
    arc->StartAngle = 0;
    arc->EndAngle = M_PI;   // the upper half
    auto circle = std::make_unique<TCadCircle>();
    circle->Center = {20, 0, 0};
    circle->Radius = 10;   // touches the arc's circle at (10, 0)
    auto p3 = std::make_unique<TCadPolyline3d>();
    p3->Vertices = {{-20, 5, 0}, {20, 5, 40}};

    const double r = std::sqrt(75.0);
    struct Case {
        const char* name;
        const TCadEntity& a;
        std::unique_ptr<TCadEntity> b;
        std::vector<std::pair<double, double>> want;
    };
    std::vector<Case> cases;
    cases.push_back({"line across the arc's lower half only", *arc, Line(-20, -5, 20, -5), {}});
    cases.push_back({"line across the upper half", *arc, Line(-20, 5, 20, 5), {{-r, 5}, {r, 5}}});
    cases.push_back({"tangent line", *arc, Line(-20, 10, 20, 10), {{0, 10}}});
    cases.push_back({"tangent circle", *circle, arc->Clone(), {{10, 0}}});
    cases.push_back({"line through the circle's centre", *circle, Line(20, -20, 20, 20), {{20, -10}, {20, 10}}});
    cases.push_back({"3D polyline, seen from above", *arc, p3->Clone(), {{-r, 5}, {r, 5}}});
    cases.push_back({"parallel lines", *p3, Line(-20, 6, 20, 6), {}});
    cases.push_back({"end touching end", *p3, Line(20, 5, 30, 0), {{20, 5}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(IntersectEntities(c.a, *c.b), c.want, 1e-9);
    }
    // The 3D polyline's height grows along it: at x = -r it is (20 - r).
    const std::vector<TCadPoint> onP3 = IntersectEntities(*p3, *arc);
    ASSERT_EQ(onP3.size(), 2u);
    EXPECT_NEAR(onP3[0].z, 20 - r, 1e-9);
    // Texts and points do not cross.
    auto text = std::make_unique<TCadText>();
    text->Text = "H";
    EXPECT_TRUE(IntersectEntities(*text, *arc).empty());
}

// A zigzag contour of straight and bulged segments, long enough that the
// index keeps its pieces in runs, crossed by a straight line through all of
// them: every segment is crossed once, in order along the first entity, by
// itself and as a drawing's entity alike, whichever entity comes first.
TEST(CadIntersect, ZigzagOfStraightAndBulgedSegmentsIsCrossedOnceASegment)
{
    std::vector<TCadVertex> v;
    for (int i = 0; i <= 40; ++i) v.push_back({double(i), i % 2 ? 1.0 : -1.0, i % 3 == 1 ? 0.2 : 0.0});
    // The line ends between segments 4 and 5 and between 35 and 36.
    const std::unique_ptr<TCadLine> line = Line(5.25, 0, 35.75, 0);
    TCadDrawing drawing;
    const std::shared_ptr<TCadEntity> indexed = drawing.Add(Poly(v, 7));
    drawing.SelectFence({{5.25, 0, 0}, {35.75, 0, 0}});   // builds the index
    const std::unique_ptr<TCadPolyline> alone = Poly(v, 7);
    const TCadEntity* const zigzags[] = {alone.get(), indexed.get()};
    for (const TCadEntity* zigzag : zigzags)
        for (bool lineFirst : {true, false}) {
            SCOPED_TRACE(std::string(zigzag == alone.get() ? "alone" : "in a drawing") +
                         (lineFirst ? ", line first" : ", zigzag first"));
            const std::vector<TCadPoint> got =
                lineFirst ? IntersectEntities(*line, *zigzag) : IntersectEntities(*zigzag, *line);
            ASSERT_EQ(got.size(), 31u);
            for (size_t k = 0; k < got.size(); ++k) {
                const double segment = 5 + double(k);
                EXPECT_NEAR(got[k].y, 0, 1e-9);
                EXPECT_GT(got[k].x, segment) << "crossing " << k;
                EXPECT_LT(got[k].x, segment + 1) << "crossing " << k;
                EXPECT_EQ(got[k].z, lineFirst ? 0 : 7);
            }
        }
}

TEST(CadIntersect, SplineAgainstArcAndSpline)
{
    // A cubic through four spans that is a straight line y = x: collinear,
    // evenly spaced control points reproduce it, so the crossings are known.
    TCadSpline diagonal;
    diagonal.Curve.Degree = 3;
    for (int i = 0; i <= 6; ++i) diagonal.Curve.ControlPoints.push_back({i * 10.0, i * 10.0, 0});
    diagonal.Curve.Knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    TCadCircle c;
    c.Center = {30, 30, 0};
    c.Radius = 10;
    const double h = 10 / std::sqrt(2.0);
    ExpectPoints(IntersectEntities(diagonal, c), {{30 - h, 30 - h}, {30 + h, 30 + h}}, 1e-6);
    ExpectPoints(IntersectEntities(c, diagonal), {{30 - h, 30 - h}, {30 + h, 30 + h}}, 1e-6);

    TCadSpline anti = diagonal;
    for (auto& p : anti.Curve.ControlPoints) p.y = 60 - p.x;
    ExpectPoints(IntersectEntities(diagonal, anti), {{30, 30}}, 1e-6);
}

TEST(CadGeometry, BoundingBoxesOfBulgesAndArcsAreExact)
{
    // A half circle below the chord (positive bulge turns left, i.e. counter-clockwise).
    auto half = Poly({{0, 0, 1}, {10, 0}}, 3);
    TCadBox b = half->Bounds();
    EXPECT_DOUBLE_EQ(b.minx, 0);
    EXPECT_NEAR(b.miny, -5, 1e-12);
    EXPECT_DOUBLE_EQ(b.maxx, 10);
    EXPECT_NEAR(b.maxy, 0, 1e-12);
    EXPECT_EQ(b.minz, 3);

    TCadArc arc;
    arc.Radius = 10;
    arc.StartAngle = M_PI / 6;
    arc.EndAngle = 2 * M_PI / 3;
    b = arc.Bounds();
    EXPECT_NEAR(b.minx, -5, 1e-12);
    EXPECT_NEAR(b.maxx, 10 * std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(b.miny, 5, 1e-12);
    EXPECT_NEAR(b.maxy, 10, 1e-12);
    EXPECT_NEAR(arc.ArcLength(), 10 * M_PI / 2, 1e-12);
}

TEST(CadGeometry, MirrorTurnsBulgesAndArcsAround)
{
    auto half = Poly({{0, 0, 1}, {10, 0}}, 0);
    half->Transform(TCadTransform::Mirror(0, 0, 10, 0));   // about the chord
    EXPECT_EQ(half->Vertices[0].Bulge, -1);
    EXPECT_NEAR(half->Bounds().maxy, 5, 1e-12);

    TCadArc arc;
    arc.Radius = 1;
    arc.StartAngle = 0;
    arc.EndAngle = M_PI / 2;
    arc.Transform(TCadTransform::Mirror(0, 0, 0, 1));   // about the y axis
    EXPECT_NEAR(arc.StartPoint().x, 0, 1e-12);
    EXPECT_NEAR(arc.StartPoint().y, 1, 1e-12);
    EXPECT_NEAR(arc.EndPoint().x, -1, 1e-12);
    EXPECT_NEAR(arc.ArcLength(), M_PI / 2, 1e-12);
}

TEST(CadSpatialIndex, FenceAgreesWithTestingEveryEntity)
{
    // Many random polylines with bulges, every fourth long enough to be
    // looked at run by run; random fences; the indexed selection must equal
    // the plain test of every entity.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 1000), step(-20, 20), bulge(-1.5, 1.5);
    TCadDrawing d;
    for (int k = 0; k < 400; ++k) {
        std::vector<TCadVertex> v;
        double x = pos(rng), y = pos(rng);
        for (int i = 0, n = k % 4 ? 12 : 70; i < n; ++i) {
            v.push_back({x, y, i % 3 == 0 ? bulge(rng) : 0});
            x += step(rng);
            y += step(rng);
        }
        d.Add(Poly(v, k));
    }
    for (int q = 0; q < 60; ++q) {
        std::vector<TCadPoint> fence = {{pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}};
        std::vector<std::shared_ptr<TCadEntity>> brute;
        for (const auto& e : d.ModelSpace()) {
            bool hit = false;
            for (size_t k = 0; k + 1 < fence.size() && !hit; ++k) {
                auto seg = Line(fence[k].x, fence[k].y, fence[k + 1].x, fence[k + 1].y);
                hit = !IntersectEntities(*e, *seg).empty();
            }
            if (hit) brute.push_back(e);
        }
        EXPECT_EQ(d.SelectFence(fence), brute) << "fence " << q;
    }
}

}  // namespace
