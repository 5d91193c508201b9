// Fence selection through the grid when the drawing reaches as far as a
// double goes: the grid's size must not overflow. Crossings of indexed
// entities, found run by run, against the same entities outside a drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <tuple>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/cadhost/CadIntersect.h"
#include "tests/support/TestSupport.h"

namespace {

std::shared_ptr<TCadEntity> AddLine(TCadDrawing& D, double X1, double Y1, double X2, double Y2)
{
    auto l = std::make_unique<TCadLine>();
    l->Start = {X1, Y1, 0};
    l->End = {X2, Y2, 0};
    return D.Add(std::move(l));
}

TEST(CadSpatialIndex, FencesFindEntitiesInADrawingAsWideAsADoubleGoes)
{
    for (double far : {1e308, DBL_MAX}) {
        SCOPED_TRACE(far);
        TCadDrawing d;
        const auto across = AddLine(d, -far, 0, far, 0);
        const auto upright = AddLine(d, 0, -far, 0, far);
        const auto small = AddLine(d, 5, 5, 6, 6);
        struct {
            std::vector<TCadPoint> Fence;
            std::vector<std::shared_ptr<TCadEntity>> Found;
        } cases[] = {
            {{{-10, 1, 0}, {10, -1, 0}}, {across, upright}},
            {{{5, 6, 0}, {6, 5, 0}}, {small}},
            {{{20, 20, 0}, {30, 30, 0}}, {}},
            // A fence as long as the drawing: its tolerance grows with it.
            {{{-far, far / 2, 0}, {far, far / 2, 0}}, {upright}},
            {{{far / 2, -far, 0}, {far / 2, far, 0}}, {across}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(d.SelectFence(c.Fence), c.Found) << c.Fence[0].x << "," << c.Fence[0].y;
        }
        // Entities added after the grid was built are found as well.
        const auto later = AddLine(d, -far, 10, far, 10);
        EXPECT_EQ(d.SelectFence({{1, 0.5, 0}, {1, 20, 0}}), (std::vector<std::shared_ptr<TCadEntity>>{later}));
    }
}

// A closed ring of N vertices about (Cx, Cy), wavy, with a bulge on every
// BulgeEvery-th segment (none for 0).
std::unique_ptr<TCadPolyline> Ring(double Cx, double Cy, double R, int N, int BulgeEvery = 0)
{
    auto p = std::make_unique<TCadPolyline>();
    p->Closed = true;
    for (int i = 0; i < N; ++i) {
        const double a = 2 * M_PI * i / N, s = 1 + 0.1 * std::sin(5 * a);
        const double bulge = BulgeEvery && i % BulgeEvery == 0 ? 0.3 : 0;
        p->Vertices.push_back({Cx + R * s * std::cos(a), Cy + R * s * std::sin(a), bulge});
    }
    return p;
}

std::unique_ptr<TCadPolyline> Path(const std::vector<TCadPoint>& Points)
{
    auto p = std::make_unique<TCadPolyline>();
    for (const TCadPoint& q : Points) p->Vertices.push_back({q.x, q.y, 0});
    return p;
}

void ExpectSame(const std::vector<TCadPoint>& Found, const std::vector<TCadPoint>& Expected)
{
    ASSERT_EQ(Found.size(), Expected.size());
    for (size_t i = 0; i < Found.size(); ++i) {
        EXPECT_EQ(Found[i].x, Expected[i].x) << i;
        EXPECT_EQ(Found[i].y, Expected[i].y) << i;
        EXPECT_EQ(Found[i].z, Expected[i].z) << i;
    }
}

// Pieces that reach across most of a double's range: a vertex's distance
// from the fence's line can overflow while the piece still crosses the
// fence. Such a piece is tested exactly, never taken for one lying beside
// the fence, whether the polyline is alone or one of many pieces.
TEST(CadSpatialIndex, PiecesWhoseDistanceFromAFenceOverflowsAreStillFound)
{
    const std::vector<TCadPoint> fence{{7.15270058086028e307, -3.150351847134557e307, 0},
                                       {-6.433083485560959e307, -4.870150520708853e307, 0}};
    const TCadPoint from{-1.569392307949446e308, -1.3572385371184458e308, 0};
    const TCadPoint to{1.478573410700533e308, 1.0634381389770376e308, 0};
    std::vector<TCadPoint> many{{-1e308, 1e308, 0}};
    for (int i = 0; i < 20; ++i) many.push_back({-1e308 + i, 1e308 - i, 0});   // far from the fence
    many.push_back(from);
    many.push_back(to);
    for (const auto& points : {std::vector<TCadPoint>{from, to}, many}) {
        SCOPED_TRACE(points.size());
        TCadDrawing d;
        const auto crossing = d.Add(Path(points));
        d.BuildIndex();
        EXPECT_EQ(d.SelectFence(fence), (std::vector<std::shared_ptr<TCadEntity>>{crossing}));
    }
}

// Long entities of an indexed drawing are crossed run by run; what they
// cross, and where, is what the same entities outside any drawing cross,
// whichever side of the call they are on: runs passed over as far, runs
// taken whole, a run with a vertex that is not a number, bulged pieces,
// and an entity changed since the index was built.
TEST(CadSpatialIndex, CrossingsFoundRunByRunAreThoseFoundPieceByPiece)
{
    TCadDrawing d;
    std::vector<std::shared_ptr<TCadEntity>> contours;
    contours.push_back(d.Add(Ring(0, 0, 100, 200)));
    contours.push_back(d.Add(Ring(0, 0, 60, 203, 3)));
    auto broken = Ring(0, 0, 80, 64);
    broken->Vertices[20].x = NAN;
    contours.push_back(d.Add(std::move(broken)));
    std::vector<TCadPoint> zigzag;
    for (int i = 0; i <= 100; ++i) zigzag.push_back({-150 + 3.0 * i, i % 2 ? 40.0 : -40.0, 0});
    contours.push_back(d.Add(Path(zigzag)));
    d.BuildIndex();
    // 200 segments in runs of 16: 13 runs; 203: 13; 64: 4; 100: 7.
    const size_t runs[] = {13, 13, 4, 7};
    for (size_t c = 0; c < contours.size(); ++c) EXPECT_EQ(d.PieceChunks(*contours[c]).size(), runs[c]) << c;

    const std::vector<std::vector<TCadPoint>> lines = {
        {{-200, 0, 0}, {200, 0, 0}},                         // across everything
        {{-200, -200, 0}, {200, 200, 0}},                    // its box holds every run whole
        {{95, -5, 0}, {115, 5, 0}},                          // short, near the outer ring only
        {{-120, 30, 0}, {0, 30, 0}, {10, -90, 0}},          // three pieces
        {{300, 300, 0}, {400, 300, 0}},                      // far from all
        {{0, -200, 0}, {0, 200, 0}},                         // upright through the broken vertex's side
    };
    // A contour of straight segments is also a 3D polyline at height 0,
    // whose pieces are looked at one by one as any curve's are.
    auto flat = [](const TCadEntity& E) {
        auto p = std::make_unique<TCadPolyline3d>();
        const auto& contour = static_cast<const TCadPolyline&>(E);
        p->Closed = contour.Closed;
        for (const TCadVertex& v : contour.Vertices) p->Vertices.push_back({v.x, v.y, 0});
        return p;
    };
    auto compare = [&] {
        for (size_t c = 0; c < contours.size(); ++c) {
            const auto alone = contours[c]->Clone();
            ASSERT_TRUE(d.PieceChunks(*alone).empty());
            const bool straight = c != 1;
            const auto asCurve = flat(*contours[c]);
            for (size_t l = 0; l < lines.size(); ++l) {
                SCOPED_TRACE(testing::Message() << "contour " << c << ", line " << l);
                const auto line = Path(lines[l]);
                ExpectSame(IntersectEntities(*line, *contours[c]), IntersectEntities(*line, *alone));
                ExpectSame(IntersectEntities(*contours[c], *line), IntersectEntities(*alone, *line));
                if (straight) ExpectSame(IntersectEntities(*line, *contours[c]), IntersectEntities(*line, *asCurve));
            }
        }
    };
    compare();
    // Across the outer ring: two crossings, on the x axis.
    const auto across = Path(lines[0]);
    const auto outer = IntersectEntities(*across, *contours[0]);
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_NEAR(outer[0].x, -100, 1e-9);
    EXPECT_NEAR(outer[1].x, 100, 1e-9);

    // A ring moved after the build is crossed where it lies now.
    auto& moved = static_cast<TCadPolyline&>(*contours[0]);
    for (TCadVertex& v : moved.Vertices) v.x += 50;
    d.Changed(moved);
    EXPECT_TRUE(d.PieceChunks(moved).empty());
    compare();
    const auto shifted = IntersectEntities(*across, moved);
    ASSERT_EQ(shifted.size(), 2u);
    EXPECT_NEAR(shifted[0].x, -50, 1e-9);
    EXPECT_NEAR(shifted[1].x, 150, 1e-9);
}

// A segment through a ring's centre crosses it twice whichever way it
// runs, a half one once, and one passing outside not at all: the quick
// tests that pass runs and pieces over as lying beside the segment's line
// take the line's direction into account, for every sign of it, in the
// fence and in the crossings alike.
TEST(CadSpatialIndex, SegmentsInEveryDirectionCrossARingAsTheyPass)
{
    TCadDrawing d;
    const auto ring = d.Add(Ring(10, -20, 100, 200));   // radius 90 to 110
    d.BuildIndex();
    ASSERT_EQ(d.PieceChunks(*ring).size(), 13u);
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4 + 0.1, ux = std::cos(a), uy = std::sin(a);
        SCOPED_TRACE(testing::Message() << "direction " << k);
        struct {
            TCadPoint From, To;
            size_t Crossings;
        } cases[] = {
            {{10 - 200 * ux, -20 - 200 * uy, 0}, {10 + 200 * ux, -20 + 200 * uy, 0}, 2},
            {{10, -20, 0}, {10 + 200 * ux, -20 + 200 * uy, 0}, 1},
            // Beside the ring on either side of it, 120 from its centre.
            {{10 - 200 * ux - 120 * uy, -20 - 200 * uy + 120 * ux, 0}, {10 + 200 * ux - 120 * uy, -20 + 200 * uy + 120 * ux, 0}, 0},
            {{10 - 200 * ux + 120 * uy, -20 - 200 * uy - 120 * ux, 0}, {10 + 200 * ux + 120 * uy, -20 + 200 * uy - 120 * ux, 0}, 0},
        };
        for (const auto& c : cases) {
            const auto line = Path({c.From, c.To});
            const auto found = IntersectEntities(*line, *ring);
            EXPECT_EQ(found.size(), c.Crossings);
            for (const TCadPoint& p : found) {
                const double r = std::hypot(p.x - 10, p.y + 20);
                EXPECT_TRUE(r >= 90 && r <= 110) << r;
            }
            EXPECT_EQ(d.SelectFence({c.From, c.To}).size(), c.Crossings ? 1u : 0u);
        }
    }
}

// Every crossing of a line with every piece of a curve, one by one with no
// box, run or side test, a crossing found twice (at a shared vertex, at the
// ends of a stretch the two share) kept once.
std::vector<TCadPoint> BruteCrossings(const TCadEntity& Line, const TCadEntity& Curve, double Tol)
{
    std::vector<TCadHit> hits;
    std::vector<TCadPoint> points;
    for (int i = 0; i < Line.PieceCount(); ++i)
        for (int j = 0; j < Curve.PieceCount(); ++j) {
            hits.clear();
            IntersectPieces(Line.Piece(i), Curve.Piece(j), 1e-9, hits);
            for (const TCadHit& h : hits)
                if (std::none_of(points.begin(), points.end(),
                                 [&](const TCadPoint& p) { return std::hypot(p.x - h.x, p.y - h.y) <= Tol; }))
                    points.push_back({h.x, h.y, 0});
        }
    return points;
}

// Crossings through the index equal the brute force's, as sets, and a fence
// takes a contour exactly when it crosses it: lines across contours, along
// their edges (a run's first and last, where two runs meet), through their
// vertices (one that ends a run among them), touching a vertex from outside,
// ending on one, upright and level, and passing beside every run.
TEST(CadSpatialIndex, CrossingsThroughTheIndexAreTheBruteForcesOnATableOfLines)
{
    // A ring of 200 vertices on a grid of eighths, so that lines through its
    // vertices and along its edges are exact; a square ring of 64 straight
    // pieces (16 to a side: runs end at its corners); a zigzag path; a ring
    // with bulged pieces.
    TCadDrawing d;
    auto ring = std::make_unique<TCadPolyline>();
    ring->Closed = true;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * M_PI * i / 200, r = 100 * (1 + 0.1 * std::sin(5 * a));
        ring->Vertices.push_back({std::round(8 * r * std::cos(a)) / 8, std::round(8 * r * std::sin(a)) / 8, 0});
    }
    const std::vector<TCadVertex> rv = ring->Vertices;
    auto square = std::make_unique<TCadPolyline>();
    square->Closed = true;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 16; ++k) {
            const double s = -40 + 5.0 * k;
            const double xy[4][2] = {{s, -40}, {40, s}, {-s, 40}, {-40, -s}};
            square->Vertices.push_back({xy[side][0], xy[side][1], 0});
        }
    std::vector<TCadPoint> zig;
    for (int i = 0; i <= 40; ++i) zig.push_back({-150 + 7.5 * i, i % 2 ? 150.0 : 130.0, 0});
    const std::vector<std::shared_ptr<TCadEntity>> curves = {
        d.Add(std::move(ring)), d.Add(std::move(square)), d.Add(Path(zig)), d.Add(Ring(300, 0, 50, 40, 3))};
    d.BuildIndex();
    for (const auto& c : curves) ASSERT_FALSE(d.PieceChunks(*c).empty());

    const TCadVertex &v0 = rv[0], &v15 = rv[15], &v16 = rv[16], &v17 = rv[17], &v50 = rv[50], &v99 = rv[99];
    const std::vector<std::vector<TCadPoint>> lines = {
        {{-400, 1, 0}, {400, -1, 0}},                                  // across all
        {{v16.x, v16.y, 0}, {v17.x, v17.y, 0}},                        // along a ring edge, a run's first
        {{v15.x, v15.y, 0}, {v16.x, v16.y, 0}},                        // along a run's last
        {{0, 0, 0}, {v15.x + v16.x, v15.y + v16.y, 0}},                // across a run's last, mid-piece
        {{2 * v16.x - v17.x, 2 * v16.y - v17.y, 0}, {2 * v17.x - v16.x, 2 * v17.y - v16.y, 0}},   // the edge, longer
        {{0, 0, 0}, {2 * v16.x, 2 * v16.y, 0}},                        // through a vertex ending a run
        {{0, 0, 0}, {v50.x, v50.y, 0}},                                // ends on a vertex
        {{v99.x, v99.y + 30, 0}, {v99.x, v99.y - 300, 0}},             // upright through a vertex
        {{v0.x + 20, v0.y, 0}, {v0.x - 500, v0.y, 0}},                 // level through a vertex
        {{-40, -60, 0}, {-40, 60, 0}},                                 // along the square's side
        {{-60, -40, 0}, {60, -40, 0}},                                 // along its bottom, ends at runs' ends
        {{-45, -35, 0}, {-35, -45, 0}},                                // across its corner
        {{37.5, -60, 0}, {37.5, -30, 0}},                              // across a run's last piece only
        {{-40, 40, 0}, {-80, 80, 0}},                                  // touches its corner from outside
        {{-150, 130, 0}, {150, 130, 0}},                               // along the zigzag's low vertices
        {{-142.5, 150, 0}, {-135, 130, 0}},                            // along one zigzag piece
        {{240, 0, 0}, {360, 0, 0}},                                    // across the bulged ring
        {{-10, -20, 0}, {10, -20, 0}},                                 // inside the ring, beside all
        {{-150, 200, 0}, {150, 200, 0}, {150, -200, 0}},               // two pieces, beside then across
    };
    for (size_t l = 0; l < lines.size(); ++l) {
        const auto line = Path(lines[l]);
        std::vector<std::shared_ptr<TCadEntity>> crossed;
        for (size_t c = 0; c < curves.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "line " << l << ", curve " << c);
            const auto brute = BruteCrossings(*line, *curves[c], 1e-6);
            for (const auto& found : {IntersectEntities(*line, *curves[c]), IntersectEntities(*curves[c], *line)}) {
                EXPECT_EQ(found.size(), brute.size());
                for (const TCadPoint& b : brute)
                    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const TCadPoint& p) {
                        return std::hypot(p.x - b.x, p.y - b.y) <= 1e-6;
                    })) << b.x << "," << b.y;
            }
            if (!brute.empty()) crossed.push_back(curves[c]);
        }
        EXPECT_EQ(d.SelectFence(lines[l]), crossed) << "line " << l;
    }
}

// Fences in a row that differ from the one before in one number only (an
// end moved along x or y, the ends swapped, the fence shrunk to a point or
// given an end that is not a number) each find what brute force finds for
// that fence, and the crossings of each contour with each fence, asked
// between the fences, are brute force's too: nothing worked out for one
// fence is taken for the next.
TEST(CadSpatialIndex, FencesThatDifferByOneNumberEachFindTheirOwn)
{
    TCadDrawing d;
    std::vector<std::shared_ptr<TCadEntity>> curves;
    for (int k = 0; k < 12; ++k) curves.push_back(d.Add(Ring(0, 0, 10 + 8.0 * k, 90)));
    curves.push_back(d.Add(Ring(60, 60, 25, 40, 4)));   // bulged
    d.BuildIndex();
    const std::vector<std::vector<TCadPoint>> fences = {
        {{-5, 0, 0}, {120, 0, 0}},
        {{-5, 0, 0}, {120, 40, 0}},    // the end's y
        {{-5, 0, 0}, {60, 40, 0}},     // the end's x
        {{-5, 30, 0}, {60, 40, 0}},    // the start's y
        {{-70, 30, 0}, {60, 40, 0}},   // the start's x
        {{60, 40, 0}, {-70, 30, 0}},   // swapped
        {{60, 40, 0}, {60, 40, 0}},    // a point
        {{47.5, 0, 0}, {47.5, 0, 0}},  // a point on none
        {{60, 40, 0}, {60, 96, 0}},    // upright, across the bulged ring
        {{60, 40, 0}, {NAN, 96, 0}},   // an end that is no number: nothing
        {{60, 40, 0}, {60, 96, 0}},    // the same fence again
        {{-200, -200, 0}, {200, 200, 0}},
        {{-200, -200, 0}, {200, 200.5, 0}},
    };
    for (size_t f = 0; f < fences.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "fence " << f);
        const bool numbers = std::isfinite(fences[f][1].x);
        const auto fence = Path(fences[f]);
        std::vector<std::shared_ptr<TCadEntity>> crossed;
        for (const auto& c : curves) {
            const auto brute = numbers ? BruteCrossings(*fence, *c, 1e-6) : std::vector<TCadPoint>();
            if (!brute.empty()) crossed.push_back(c);
            const auto found = IntersectEntities(*fence, *c);
            ASSERT_EQ(found.size(), brute.size());
            for (const TCadPoint& b : brute)
                EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const TCadPoint& p) {
                    return std::hypot(p.x - b.x, p.y - b.y) <= 1e-6;
                })) << b.x << "," << b.y;
        }
        EXPECT_EQ(d.SelectFence(fences[f]), crossed);
    }
}

// A map's contours: rings around one top, each passing through the cells
// the rings inside it passed through, their runs of pieces many cells wide
// but mostly one cell high (or the other way round), and paths along one
// row and one column of cells. A short fence across any piece finds the
// entities that brute force finds it crossing, no more and no fewer.
TEST(CadSpatialIndex, FencesAcrossAnyPieceOfAContourMapFindWhatBruteForceFinds)
{
    TCadDrawing d;
    std::vector<std::shared_ptr<TCadEntity>> curves;
    for (int k = 0; k < 30; ++k) {
        auto ring = std::make_unique<TCadPolyline>();
        ring->Closed = true;
        const double r = 20 + 7.0 * k;
        for (int i = 0; i < 120; ++i) {
            const double a = 2 * M_PI * i / 120;
            ring->Vertices.push_back({r * std::cos(a), r * std::sin(3 * a) / 3, 0});
        }
        curves.push_back(d.Add(std::move(ring)));
    }
    std::vector<TCadPoint> row, column;
    for (int i = 0; i <= 300; ++i) {
        row.push_back({-240 + 1.6 * i, 3 + 0.05 * (i % 2), 0});
        column.push_back({-5 - 0.05 * (i % 2), -90 + 0.6 * i, 0});
    }
    curves.push_back(d.Add(Path(row)));
    curves.push_back(d.Add(Path(column)));
    d.BuildIndex();
    const auto sorted = [](std::vector<std::shared_ptr<TCadEntity>> V) {
        std::sort(V.begin(), V.end());
        return V;
    };
    int fences = 0;
    for (const auto& c : curves) {
        const auto& p = static_cast<const TCadPolyline&>(*c);
        for (int i = 0; i < p.SegmentCount(); i += 7) {
            const TCadPiece piece = p.Piece(i);
            // Across the piece's middle, a tenth of its length each way.
            const double mx = (piece.x0 + piece.x1) / 2, my = (piece.y0 + piece.y1) / 2;
            const double nx = -(piece.y1 - piece.y0) / 10, ny = (piece.x1 - piece.x0) / 10;
            const std::vector<TCadPoint> fence = {{mx - nx, my - ny, 0}, {mx + nx, my + ny, 0}};
            std::vector<std::shared_ptr<TCadEntity>> crossed;
            for (const auto& other : curves)
                if (!BruteCrossings(*Path(fence), *other, 1e-9).empty()) crossed.push_back(other);
            ASSERT_FALSE(crossed.empty());
            EXPECT_EQ(sorted(d.SelectFence(fence)), sorted(crossed)) << "piece " << i;
            ++fences;
        }
    }
    EXPECT_GT(fences, 500);
}

// The closing piece of a closed polyline runs from its last vertex back to
// its first, across many cells: a fence meeting that piece alone finds the
// polyline wherever along it the fence stands, and one beside it does not.
TEST(CadSpatialIndex, AClosedPolylineIsFoundOnItsClosingPiece)
{
    TCadDrawing d;
    // Down the left side, along the bottom and up the right side of a
    // square of 1000: 60 pieces; closed, its 61st runs along the top.
    auto u = std::make_unique<TCadPolyline>();
    u->Closed = true;
    for (int i = 0; i <= 20; ++i) u->Vertices.push_back({0, 1000 - 50.0 * i, 0});
    for (int i = 1; i <= 20; ++i) u->Vertices.push_back({50.0 * i, 0, 0});
    for (int i = 1; i <= 20; ++i) u->Vertices.push_back({1000, 50.0 * i, 0});
    const auto closed = d.Add(std::move(u));
    // Many short lines inside make the cells small: the closing piece crosses dozens.
    for (int i = 0; i < 400; ++i) AddLine(d, 100 + i, 500, 100 + i, 501);
    d.BuildIndex();
    ASSERT_EQ(d.PieceChunks(*closed).size(), 4u);
    for (double x : {10.0, 333.0, 500.0, 990.0}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(d.SelectFence({{x, 990, 0}, {x, 1010, 0}}), (std::vector<std::shared_ptr<TCadEntity>>{closed}));
        EXPECT_TRUE(d.SelectFence({{x, 980, 0}, {x, 990, 0}}).empty());
    }
}

// Entities measured for the index as they are read, then left alone, moved
// and told so, erased, or with one added unmeasured among them: the index
// built afterwards finds each where it lies at the build, and boxes its
// runs as the index of the same entities added the plain way does.
TEST(CadSpatialIndex, EntitiesMeasuredWhileReadAreFoundWhereTheyLieAtTheBuild)
{
    enum TAfter { Untouched, Moved, Erased, OneUnmeasured };
    for (TAfter after : {Untouched, Moved, Erased, OneUnmeasured}) {
        SCOPED_TRACE(after);
        TCadDrawing read, plain;
        std::vector<std::shared_ptr<TCadEntity>> rings, plainRings;
        for (int k = 0; k < 4; ++k) {
            auto ring = Ring(300.0 * k, 0, 100, 200, k == 2 ? 3 : 0);   // the third one bulged
            plainRings.push_back(plain.Add(ring->Clone()));
            rings.push_back(after == OneUnmeasured && k == 1 ? read.Add(std::move(ring)) : read.AddRead(std::move(ring)));
        }
        if (after == Moved)
            for (TCadDrawing* d : {&read, &plain}) {
                auto& ring = static_cast<TCadPolyline&>(*(d == &read ? rings : plainRings)[1]);
                for (TCadVertex& v : ring.Vertices) v.y += 5000;
                d->Changed(ring);
            }
        if (after == Erased) {
            read.Erase(*rings[1]);
            plain.Erase(*plainRings[1]);
        }
        read.BuildIndex();
        plain.BuildIndex();
        // Across each ring's leftmost point, (300 k - 100, y), and nothing else.
        const auto across = [](int K, double Y) {
            return std::vector<TCadPoint>{{300.0 * K - 105, Y + 1, 0}, {300.0 * K - 95, Y - 1, 0}};
        };
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const bool gone = after == Erased && k == 1;
            const double y = after == Moved && k == 1 ? 5000 : 0;
            EXPECT_EQ(read.SelectFence(across(k, y)), gone ? std::vector<std::shared_ptr<TCadEntity>>{}
                                                           : std::vector<std::shared_ptr<TCadEntity>>{rings[k]});
            if (gone) continue;
            const auto runs = read.PieceChunks(*rings[k]), plainRuns = plain.PieceChunks(*plainRings[k]);
            ASSERT_EQ(runs.size(), plainRuns.size());
            for (size_t r = 0; r < runs.size(); ++r) {
                EXPECT_EQ(runs[r].minx, plainRuns[r].minx) << r;
                EXPECT_EQ(runs[r].miny, plainRuns[r].miny) << r;
                EXPECT_EQ(runs[r].maxx, plainRuns[r].maxx) << r;
                EXPECT_EQ(runs[r].maxy, plainRuns[r].maxy) << r;
            }
        }
        if (after == Moved) EXPECT_TRUE(read.SelectFence(across(1, 0)).empty());
    }
}

}  // namespace

namespace {

// The index first tests an entity by a box of single-precision numbers:
// entities lying where doubles are finer than floats, or wholly beyond
// the range of floats, are found by fences that only just reach them.
TEST(CadSpatialIndex, FencesFindEntitiesBetweenAndBeyondSinglePrecisionNumbers)
{
    for (double x : {16777217.0, -16777217.0, 1e39, -1e39, 3.4028235677973366e38}) {
        SCOPED_TRACE(x);
        TCadDrawing d;
        const auto upright = AddLine(d, x, 0, x, 1);
        const auto beside = AddLine(d, 0, 0, 0, 1);   // makes the grid reach from 0 to x
        const double reach = std::abs(x) * 1e-12;
        EXPECT_EQ(d.SelectFence({{x - reach, 0.5, 0}, {x + reach, 0.5, 0}}),
                  (std::vector<std::shared_ptr<TCadEntity>>{upright}));
        EXPECT_EQ(d.SelectFence({{x - reach, 0.5, 0}, {x - reach / 2, 0.5, 0}}), std::vector<std::shared_ptr<TCadEntity>>{});
        EXPECT_EQ(d.SelectFence({{-0.5, 0.5, 0}, {0.5, 0.5, 0}}), (std::vector<std::shared_ptr<TCadEntity>>{beside}));
    }
}

}  // namespace

namespace {

// Whether the fence (or, Closed, the polygon) through Path meets E, tested
// alone over all its pieces; a single point is a fence of no length.
bool MeetsAlone(const TCadEntity& E, const std::vector<TCadPoint>& Path, bool Closed)
{
    TCadBox box;
    for (const TCadPoint& p : Path) box.Add(p.x, p.y);
    const double eps = MergeTolerance(box);
    const size_t segments = Path.size() == 1 ? 1 : Path.size() - 1 + (Closed ? 1 : 0);
    for (size_t k = 0; k < segments; ++k) {
        const TCadPoint &a = Path[k], &b = Path[(k + 1) % Path.size()];
        if (EntityMeetsSegment(E, 0, E.PieceCount() - 1, TCadPiece::Segment(a.x, a.y, b.x, b.y), eps)) return true;
    }
    if (!Closed) return false;
    // Wholly inside: any point of it is.
    const TCadPiece p = E.Piece(0);
    bool inside = false;
    for (size_t i = 0, j = Path.size() - 1; i < Path.size(); j = i++)
        if ((Path[i].y > p.y0) != (Path[j].y > p.y0) &&
            p.x0 < (Path[j].x - Path[i].x) * (p.y0 - Path[i].y) / (Path[j].y - Path[i].y) + Path[i].x)
            inside = !inside;
    return inside;
}

// A survey map: at every point a short marker line and its number, the
// numbers in every alignment and turned every way, some as long as several
// cells; the entities of one cell are entered far apart, the order in which
// the index's entries come to their cells. Every fence and every crossing
// polygon finds what testing each entity against it finds, whether the
// entities were measured as they were read or all at the build, on a map
// of points close together and on one of points spread over a grid of
// hundreds of thousands of cells.
TEST(CadSpatialIndex, FencesAndPolygonsOverASurveyMapFindWhatEachEntityTestedAloneFinds)
{
    for (const auto& [read, spread] : {std::pair{true, 1.0}, {false, 1.0}, {true, 40.0}}) {
        SCOPED_TRACE(testing::Message() << "read " << read << ", spread " << spread);
        TCadDrawing d;
        std::vector<std::shared_ptr<TCadEntity>> all;
        const auto add = [&](std::unique_ptr<TCadEntity> E) { all.push_back(read ? d.AddRead(std::move(E)) : d.Add(std::move(E))); };
        for (int i = 0; i < 1200; ++i) {
            // Along lines 10 apart, each taken in the other direction.
            const int row = i / 60, col = row % 2 ? 59 - i % 60 : i % 60;
            const double x = 2.5 * col * spread, y = 10.0 * row * spread;
            auto l = std::make_unique<TCadLine>();
            l->Start = {x - 0.5, y, 0};
            l->End = {x + 0.5, y, 0};
            add(std::move(l));
            auto t = std::make_unique<TCadText>();
            t->Text = i % 97 == 0 ? "a number written out as a long remark" : std::to_string(i + 1);
            t->Height = 0.8;
            t->Rotation = (i % 7) * M_PI / 5;
            t->InsertionPoint = {x, y + 0.5, 0};
            if (i % 3) t->SetAlignment(i % 15);
            if (t->Alignment == cadtext::taAligned || t->Alignment == cadtext::taFit)
                t->AlignmentPoint = {x + 3, y + 1.5, 0};
            add(std::move(t));
        }
        d.BuildIndex();
        const auto alone = [&](const std::vector<TCadPoint>& Path, bool Closed) {
            std::vector<std::shared_ptr<TCadEntity>> found;
            for (const auto& e : all)
                if (MeetsAlone(*e, Path, Closed)) found.push_back(e);
            return found;
        };
        int nonEmpty = 0;
        for (int k = 0; k < 40; ++k) {
            SCOPED_TRACE(k);
            // Slanting fences of every length from beside a point, from a
            // few points long to across the map.
            const TCadPoint at = static_cast<const TCadLine&>(*all[2 * ((29 * k) % 1200)]).Start;
            const double x0 = at.x - 0.8, y0 = at.y - 0.7, len = 2.0 + k * k / 4.0 * spread, a = 0.37 * k;
            const std::vector<TCadPoint> fence = {{x0, y0, 0}, {x0 + len * std::cos(a), y0 + len * std::sin(a), 0},
                                                  {x0 + len * std::cos(a) + 4, y0 + len * std::sin(a) - 3, 0}};
            const auto expected = alone(fence, false);
            EXPECT_EQ(d.SelectFence(fence), expected);
            nonEmpty += !expected.empty();
            const std::vector<TCadPoint> polygon = {{x0, y0, 0}, {x0 + len, y0 + 1, 0}, {x0 + len / 2, y0 + len / 3, 0}};
            EXPECT_EQ(d.SelectCrossingPolygon(polygon), alone(polygon, true));
        }
        EXPECT_GT(nonEmpty, 15);
    }
}

// A map in survey coordinates with entities far from the rest: a line at
// the origin, a number far east, a line from the map out beyond both. The
// grid's cells stay about as many as the entities, the map's own as fine
// as without the strays, and every fence and crossing polygon (on the map,
// at a stray, across the empty land between, beyond everything) finds what
// testing each entity alone finds.
TEST(CadSpatialIndex, EntitiesFarFromTheRestNeitherStretchTheGridNorHideFromFences)
{
    constexpr double kX = 500000, kY = 3300000;
    size_t plainCells = 0;
    for (int strays = 0; strays <= 2; ++strays) {
        SCOPED_TRACE(strays);
        TCadDrawing d;
        std::vector<std::shared_ptr<TCadEntity>> all;
        for (int i = 0; i < 3000; ++i) {
            const double x = kX + 3.0 * (i % 60), y = kY + 3.0 * (i / 60);
            all.push_back(AddLine(d, x, y, x + 1, y + 0.5));
        }
        if (strays >= 1) all.push_back(AddLine(d, 0, 0, 1, 1));
        if (strays >= 2) {
            auto t = std::make_unique<TCadText>();
            t->Text = "远处 7";
            t->Height = 2;
            t->InsertionPoint = {kX + 2e6, kY - 1e6, 0};
            all.push_back(d.Add(std::move(t)));
            all.push_back(AddLine(d, kX + 50, kY + 50, -3e6, kY + 4e6));
        }
        std::vector<TCadEntity*> slots;
        for (const auto& e : all) slots.push_back(e.get());
        TCadSpatialIndex index(slots);
        index.Prepare();
        EXPECT_LE(index.Cells(), 2 * (4096 + slots.size()));
        if (strays == 0) plainCells = index.Cells();
        if (strays == 1) EXPECT_GE(index.Cells(), plainCells);

        d.BuildIndex();
        const auto alone = [&](const std::vector<TCadPoint>& Path, bool Closed) {
            std::vector<std::shared_ptr<TCadEntity>> found;
            for (const auto& e : all)
                if (MeetsAlone(*e, Path, Closed)) found.push_back(e);
            return found;
        };
        std::vector<std::vector<TCadPoint>> paths = {
            {{-5, -5, 0}, {5, 5, 0}},                       // across the line at the origin
            {{0.5, -3, 0}, {0.5, 3, 0}, {9, 3, 0}},
            {{-1e7, -2, 0}, {1e7, 2, 0}},                   // along the row of the origin, far past both sides
            {{0, 0.5, 0}, {kX + 10, kY + 10, 0}},           // across the empty land into the map
            {{kX + 2e6, kY - 1e6 + 1, 0}, {kX + 2e6 + 3, kY - 1e6 + 1, 0}},   // through the number
            {{kX + 1e6, kY + 9e6, 0}, {kX + 1e6 + 1, kY + 9e6 + 1, 0}},       // beyond everything
            {{-2e6, kY + 3e6, 0}, {-1.5e6, kY + 3e6, 0}, {-1.5e6, kY + 3.5e6, 0}},
        };
        for (int k = 0; k < 30; ++k) {
            const double x = kX - 2 + 6.1 * k, y = kY - 2 + 5.3 * k, len = 1.5 + k * k / 3.0, a = 0.41 * k;
            paths.push_back({{x, y, 0}, {x + len * std::cos(a), y + len * std::sin(a), 0}});
        }
        for (size_t k = 0; k < paths.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(d.SelectFence(paths[k]), alone(paths[k], false));
            if (paths[k].size() > 2) EXPECT_EQ(d.SelectCrossingPolygon(paths[k]), alone(paths[k], true));
        }
        const std::vector<TCadPoint> around = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
        EXPECT_EQ(d.SelectCrossingPolygon(around), alone(around, true));
    }
}

}  // namespace

namespace {

// A line whose pieces cannot be boxed while Failing is set, as when memory
// runs out while the grid is built.
struct TFailingLine : TCadLine {
    static inline bool Failing = false;
    TCadBox PieceBox(int Index) const override
    {
        if (Failing) throw std::bad_alloc();
        return TCadLine::PieceBox(Index);
    }
};

}   // namespace

// A build that fails part-way leaves the grid to be built again: the next
// query finds every entity, not only those entered before the failure.
TEST(CadSpatialIndex, ABuildThatFailsIsMadeWholeByTheNext)
{
    std::vector<std::unique_ptr<TFailingLine>> owned;
    std::vector<TCadEntity*> slots;
    for (int i = 0; i < 300; ++i) {
        auto l = std::make_unique<TFailingLine>();
        l->Start = {i * 1.0, 0, 0};
        l->End = {i * 1.0 + 4, 3, 0};
        slots.push_back(owned.emplace_back(std::move(l)).get());
    }
    for (bool measuredFirst : {false, true}) {
        SCOPED_TRACE(measuredFirst ? "measured while read" : "measured in the build");
        TCadSpatialIndex index(slots);
        if (measuredFirst)
            for (size_t s = 0; s < slots.size(); ++s) index.Measure(static_cast<int>(s));
        TFailingLine::Failing = true;
        EXPECT_THROW(index.Prepare(), std::bad_alloc);
        TFailingLine::Failing = false;
        std::vector<int> found;
        index.Begin();
        index.QueryBox({-10, -10, 0, 400, 10, 0}, 0, [](int, int, int) { return true; }, found);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), slots.size());
        for (size_t s = 0; s < slots.size(); ++s) EXPECT_EQ(found[s], static_cast<int>(s));
    }
}

namespace {

// The number I of a survey point at (X, Y), turned by Rotation.
std::unique_ptr<TCadText> PointNumber(int I, double X, double Y, double Rotation)
{
    auto t = std::make_unique<TCadText>();
    t->Text = std::to_string(I);
    t->Height = 0.8;
    t->Rotation = Rotation;
    t->InsertionPoint = {X, Y + 0.5, 0};
    return t;
}

// A map to read back in pieces: contours (a few bulged) each with its
// elevation, paths of a run and a piece and of a run and two pieces, a
// path along a row, survey points with their numbers, and lines far beyond
// the rest at both corners.
void WriteReadBackMap(const std::string& File)
{
    TCadDrawing d;
    for (int k = 0; k < 12; ++k) {
        // Each starts on the row path below, and has its elevation beside it.
        d.Add(Ring(0, 0, 30 + 9.0 * k, 60 + 20 * k, k % 5 == 3 ? 4 : 0));
        auto t = std::make_unique<TCadText>();
        t->Text = std::to_string(100 + k);
        t->Height = 2;
        t->InsertionPoint = {-33 - 9.0 * k, 2, 0};
        d.Add(std::move(t));
    }
    for (int n : {TCadSpatialIndex::PieceChunk + 1, TCadSpatialIndex::PieceChunk + 2}) {
        std::vector<TCadPoint> zigzag;
        for (int i = 0; i < n; ++i) zigzag.push_back({-150 + 4.0 * i, 140 + 3.0 * (i % 2) + n, 0});
        d.Add(Path(zigzag));
    }
    std::vector<TCadPoint> row;
    for (int i = 0; i <= 80; ++i) row.push_back({-160 + 4.0 * i, 0, 0});
    d.Add(Path(row));
    for (int i = 0; i < 150; ++i) {
        const double x = -120 + 8.0 * (i % 30), y = -130 + 9.0 * (i / 30);
        AddLine(d, x - 0.5, y, x + 0.5, y);
        d.Add(PointNumber(i + 1, x, y, (i % 4) * M_PI / 3));
    }
    AddLine(d, 9e5, 9e5, 1e6, 1e6);
    AddLine(d, -1e6, -1e6, -1e6 + 3, -1e6);
    SaveDxf(d, File);
}

// The handles of the entities of D that the fence, or the polygon, through Path meets.
std::vector<String> MeetsAlone(const TCadDrawing& D, const std::vector<TCadPoint>& Path, bool Closed)
{
    std::vector<String> found;
    for (const auto& e : D.ModelSpace())
        if (MeetsAlone(*e, Path, Closed)) found.push_back(e->Handle);
    return found;
}

std::vector<String> Handles(const std::vector<std::shared_ptr<TCadEntity>>& Entities)
{
    std::vector<String> handles;
    for (const auto& e : Entities) handles.push_back(e->Handle);
    return handles;
}

}  // namespace

// A map read in pieces on several threads, each piece measured for the
// index on its own thread and handed over as it is joined: every fence and
// polygon finds what the same map read on one thread finds and what each
// entity tested alone finds, and every entity's runs are boxed alike.
TEST(CadSpatialIndex, AMapIndexedWhileReadInPiecesAnswersAsOneReadWhole)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    WriteReadBackMap(file);
    TDxfPieces whole;
    whole.SmallestFile = SIZE_MAX;
    const auto serial = LoadDxfInPieces(file, nullptr, {}, whole);
    // Along the row path and a contour's first piece, across pieces, through
    // vertices and the map's corners, single points on a vertex and on
    // nothing, across the whole map, and at the far lines.
    const TCadPolyline& ring = static_cast<const TCadPolyline&>(*serial->ModelSpace()[8]);
    const TCadVertex v0 = ring.Vertices[0], v1 = ring.Vertices[1], v9 = ring.Vertices[9];
    const std::vector<std::vector<TCadPoint>> fences = {
        {{-150, 0, 0}, {150, 0, 0}},
        {{v0.x, v0.y, 0}, {v1.x, v1.y, 0}},
        {{v9.x - 1, v9.y - 1, 0}, {v9.x + 1, v9.y + 1, 0}},
        {{v9.x, v9.y, 0}},
        {{v9.x, v9.y, 0}, {v9.x, v9.y, 0}},
        {{0.5, 0.5, 0}},
        {{-1e6, -1e6, 0}, {1e6, 1e6, 0}},
        {{-1e6, -1e6, 0}, {-160, -130, 0}, {160, 140, 0}},
        {{9.5e5 - 1, 9.5e5 + 1, 0}, {9.5e5 + 1, 9.5e5 - 1, 0}},
        {{-1e6 + 1, -1e6 - 1, 0}, {-1e6 + 1, -1e6 + 1, 0}},
        {{1e6, 1e6, 0}, {1e6 + 5, 1e6, 0}},
        {{-150, 141, 0}, {-80, 165, 0}},
        {{-130, -131, 0}, {130, -90, 0}, {-100, 100, 0}},
        {{2e6, 2e6, 0}, {3e6, 2e6, 0}},
    };
    const std::vector<std::vector<TCadPoint>> polygons = {
        {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}},
        {{-200, -200, 0}, {200, -200, 0}, {200, 200, 0}, {-200, 200, 0}},
        {{8e5, 8e5, 0}, {1.1e6, 8e5, 0}, {1.1e6, 1.1e6, 0}},
        {{-119, -131, 0}, {-60, -131, 0}, {-90, -100, 0}},
    };
    for (const auto& [threads, pieceBytes] : {std::pair{4, size_t(1)}, {2, size_t(20000)}}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << pieceBytes << " bytes");
        TDxfPieces pieces;
        pieces.SmallestFile = 0;
        pieces.Threads = threads;
        pieces.PieceBytes = pieceBytes;
        int joined = 0;
        pieces.Joined = &joined;
        const auto read = LoadDxfInPieces(file, nullptr, {}, pieces);
        ASSERT_GT(joined, 3);
        ASSERT_EQ(read->Count(), serial->Count());
        const auto readAll = read->ModelSpace(), serialAll = serial->ModelSpace();
        for (size_t i = 0; i < readAll.size(); ++i) {
            const auto runs = read->PieceChunks(*readAll[i]), serialRuns = serial->PieceChunks(*serialAll[i]);
            ASSERT_EQ(runs.size(), serialRuns.size()) << i;
            for (size_t r = 0; r < runs.size(); ++r) {
                EXPECT_EQ(runs[r].minx, serialRuns[r].minx) << i << " " << r;
                EXPECT_EQ(runs[r].miny, serialRuns[r].miny) << i << " " << r;
                EXPECT_EQ(runs[r].maxx, serialRuns[r].maxx) << i << " " << r;
                EXPECT_EQ(runs[r].maxy, serialRuns[r].maxy) << i << " " << r;
                EXPECT_EQ(runs[r].AllFinite, serialRuns[r].AllFinite) << i << " " << r;
            }
        }
        for (size_t f = 0; f < fences.size(); ++f) {
            const auto expected = MeetsAlone(*serial, fences[f], false);
            EXPECT_EQ(Handles(read->SelectFence(fences[f])), expected) << "fence " << f;
            EXPECT_EQ(Handles(serial->SelectFence(fences[f])), expected) << "fence " << f;
        }
        for (size_t p = 0; p < polygons.size(); ++p) {
            const auto expected = MeetsAlone(*serial, polygons[p], true);
            EXPECT_EQ(Handles(read->SelectCrossingPolygon(polygons[p])), expected) << "polygon " << p;
            EXPECT_EQ(Handles(serial->SelectCrossingPolygon(polygons[p])), expected) << "polygon " << p;
        }
    }
}

// A grid of enough pieces to be entered on several threads, range by range,
// against the same slots entered on one: contours (a few bulged), survey
// points with their numbers, erased slots, a polyline with a coordinate
// that is not a number and lines at the map's far corners. Every segment and box
// is offered the same runs of the same entities by both, and finds what
// testing every entity over all its pieces finds.
TEST(CadSpatialIndex, AGridEnteredOnSeveralThreadsOffersWhatOneThreadOffers)
{
    std::vector<std::unique_ptr<TCadEntity>> owned;
    for (int k = 0; k < 300; ++k) owned.push_back(Ring(0, 0, 20 + 3.0 * k, 250, k % 50 == 7 ? 5 : 0));
    for (int i = 0; i < 400; ++i) {
        const double x = -300 + 30.0 * (i % 20), y = -300 + 30.0 * (i / 20);
        auto l = std::make_unique<TCadLine>();
        l->Start = {x - 0.5, y, 0};
        l->End = {x + 0.5, y, 0};
        owned.push_back(std::move(l));
        owned.push_back(PointNumber(i + 1, x, y, (i % 5) * M_PI / 4));
    }
    std::vector<TCadPoint> broken = {{0, 0, 0}, {NAN, 5, 0}, {10, 10, 0}};
    for (int i = 0; i < 40; ++i) broken.push_back({10.0 + i, 10.0 + i % 3, 0});
    owned.push_back(Path(broken));
    for (const double far : {-1500.0, 1500.0}) {
        auto l = std::make_unique<TCadLine>();
        l->Start = {far, far, 0};
        l->End = {far + 7, far + 3, 0};
        owned.push_back(std::move(l));
    }
    std::vector<TCadEntity*> slots;
    for (size_t i = 0; i < owned.size(); ++i) {
        if (i % 37 == 5) slots.push_back(nullptr);   // erased
        slots.push_back(owned[i].get());
    }
    TCadSpatialIndex one(slots), several(slots);
    one.Prepare(1);
    several.Prepare(4);

    using TOffer = std::tuple<int, int, int>;
    // What the index offers for a query (nothing taken), in order of slot and pieces.
    const auto offered = [](TCadSpatialIndex& Index, const auto& Ask) {
        std::vector<TOffer> offers;
        std::vector<int> found;
        Index.Begin();
        Ask(Index, [&](int Slot, int First, int Last) {
            offers.emplace_back(Slot, First, Last);
            return false;
        }, found);
        std::sort(offers.begin(), offers.end());
        return offers;
    };
    const auto takes = [](TCadSpatialIndex& Index, const auto& Ask, const TCadSpatialIndex::TTest& Test) {
        std::vector<int> found;
        Index.Begin();
        Ask(Index, Test, found);
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<TCadPiece> segments = {
        TCadPiece::Segment(-1000, 0, 1000, 0),         TCadPiece::Segment(0, -1000, 0, 1000),
        TCadPiece::Segment(-500, -400, 600, 350),      TCadPiece::Segment(20, 0, 20, 0),
        TCadPiece::Segment(5, 5, 12, 9),               TCadPiece::Segment(-1499, -1501, -1498, -1495),
        TCadPiece::Segment(-1500, -1500, 1510, 1510),   TCadPiece::Segment(1503, 1501, 1503, 1502),
        TCadPiece::Segment(-270.5, -300, -269.5, -300), TCadPiece::Segment(300, 900, 310, 905),
    };
    for (size_t k = 0; k < segments.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "segment " << k);
        const TCadPiece& seg = segments[k];
        const auto ask = [&](TCadSpatialIndex& Index, const TCadSpatialIndex::TTest& Test, std::vector<int>& Found) {
            Index.Query(seg, 1e-9, Test, Found);
        };
        EXPECT_EQ(offered(several, ask), offered(one, ask));
        const TCadSpatialIndex::TTest meets = [&](int Slot, int First, int Last) {
            return EntityMeetsSegment(*slots[Slot], First, Last, seg, 1e-9);
        };
        std::vector<int> brute;
        for (size_t s = 0; s < slots.size(); ++s)
            if (slots[s] && EntityMeetsSegment(*slots[s], 0, slots[s]->PieceCount() - 1, seg, 1e-9))
                brute.push_back(static_cast<int>(s));
        EXPECT_EQ(takes(several, ask, meets), brute);
        EXPECT_EQ(takes(one, ask, meets), brute);
    }
    const std::vector<TCadBox> boxes = {
        {-5, -5, 0, 5, 5, 0}, {-2000, -2000, 0, 2000, 2000, 0}, {-301, -301, 0, -299, -299, 0},
        {1400, 1400, 0, 2000, 2000, 0}, {400, 400, 0, 401, 401, 0},
    };
    for (size_t k = 0; k < boxes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "box " << k);
        const auto ask = [&](TCadSpatialIndex& Index, const TCadSpatialIndex::TTest& Test, std::vector<int>& Found) {
            Index.QueryBox(boxes[k], 0, Test, Found);
        };
        EXPECT_EQ(offered(several, ask), offered(one, ask));
    }
}
