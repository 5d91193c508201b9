#include "platform/cadhost/CadIntersect.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"

namespace {

struct TFound {
    double along;   // piece index + parameter on it (or spline parameter)
    TCadPoint p;
};

// The runs of an entity's pieces (PieceChunk consecutive pieces from a
// multiple of PieceChunk on) whose boxes meet a box, each with the box
// around all its pieces. Runs rather than pieces: which runs are near costs
// a look at each run's box, which the index keeps, and the pieces of a run
// near the box but beside the other entity's line are never looked at one
// by one. The tolerance of a crossing follows the runs' extent, so that an
// entity read from the index and the same entity outside any drawing meet
// everything alike.
struct TNearRuns {
    struct TRun {
        int First, Last;   // pieces First to Last - 1
        size_t Slot;       // of the run's first piece in the room's per-piece arrays
        TCadBox Box;
    };
    std::vector<TRun> Runs;
    size_t Pieces = 0;
    TCadBox Box;   // around every run

    bool Empty() const { return Runs.empty(); }
    void Clear()
    {
        Runs.clear();
        Pieces = 0;
        Box = TCadBox();
    }
    void Take(int First, int Last, const TCadChunkBox& RunBox)
    {
        const TCadBox box = RunBox.Box();
        Runs.push_back({First, Last, Pieces, box});
        Pieces += static_cast<size_t>(Last - First);
        // Box.Add(box), written out: an entity offers a dozen runs or more.
        if (box.Empty()) return;
        const auto add = [&](double x, double y, double z) {
            Box.minx = std::min(Box.minx, x);
            Box.miny = std::min(Box.miny, y);
            Box.minz = std::min(Box.minz, z);
            Box.maxx = std::max(Box.maxx, x);
            Box.maxy = std::max(Box.maxy, y);
            Box.maxz = std::max(Box.maxz, z);
        };
        add(box.minx, box.miny, box.minz);
        add(box.maxx, box.maxy, box.maxz);
    }
};

// The runs of E whose box meets Box widened by Eps. An indexed entity's run
// boxes are read from the index; any other entity's are made here, piece by
// piece in the same order, so that both come out the same.
void NearRuns(const TCadEntity& E, const TCadBox& Box, double Eps, TNearRuns& Out)
{
    const int n = E.PieceCount();
    const std::span<const TCadChunkBox> chunks =
        E.Owner ? E.Owner->PieceChunks(E) : std::span<const TCadChunkBox>();
    constexpr int run = TCadSpatialIndex::PieceChunk;
    if (!chunks.empty() && chunks.size() == static_cast<size_t>((n + run - 1) / run)) {
        for (size_t c = 0; c < chunks.size(); ++c)
            if (chunks[c].Meets(Box, Eps)) {
                const int first = static_cast<int>(c) * run;
                Out.Take(first, std::min(n, first + run), chunks[c]);
            }
        return;
    }
    // Entities of few pieces are not chunked by the index: one run.
    const int step = n > run ? run : std::max(n, 1);
    const TCadPolyline* polyline = AsPolyline(E);
    for (int first = 0; first < n; first += step) {
        const int last = std::min(n, first + step);
        TCadChunkBox box;
        for (int i = first; i < last; ++i) box.Add(polyline ? polyline->PolylinePieceBox(i) : E.PieceBox(i));
        if (box.Meets(Box, Eps)) Out.Take(first, last, box);
    }
}

// Whether a box lies wholly on one side of a straight piece's line, so
// that nothing in it can meet the piece: the quick rejection that keeps a long
// section line from testing every segment its extent covers.
struct TSideTest {
    explicit TSideTest(const TCadPiece& P) : p(P)
    {
        const double dx = P.x1 - P.x0, dy = P.y1 - P.y0;
        // The unit vector differs from hypot's by a rounding at most, far
        // below any margin.
        const double len = PlaneLength(dx, dy);
        usable = !P.Arc && len > 0;
        if (usable) {
            ux = dx / len;
            uy = dy / len;
        }
    }
    [[gnu::always_inline]] bool Beside(const TCadBox& Box, double Eps) const
    {
        if (!usable) return false;
        // The distance is monotone in each coordinate, and so is its
        // rounding: the corners nearest and farthest along the normal give
        // the least and the greatest of the four.
        const double low = ux * ((ux >= 0 ? Box.miny : Box.maxy) - p.y0) - uy * ((uy >= 0 ? Box.maxx : Box.minx) - p.x0);
        const double high = ux * ((ux >= 0 ? Box.maxy : Box.miny) - p.y0) - uy * ((uy >= 0 ? Box.minx : Box.maxx) - p.x0);
        // Between them the two read all four sides: when both are numbers
        // within range, so is every side (the usual box, told at once).
        if (!(std::fabs(low) <= DBL_MAX && std::fabs(high) <= DBL_MAX) && !Finite(Box)) return CornersBeside(Box, Eps);
        return low > Eps || high < -Eps;
    }
    // A box reaching to infinity (a damaged file) has corners that are no
    // number, which count on neither side: each is looked at.
    [[gnu::noinline]] bool CornersBeside(const TCadBox& Box, double Eps) const
    {
        int above = 0, below = 0;
        for (double x : {Box.minx, Box.maxx})
            for (double y : {Box.miny, Box.maxy}) {
                const double d = ux * (y - p.y0) - uy * (x - p.x0);
                if (d > Eps) ++above;
                if (d < -Eps) ++below;
            }
        return above == 4 || below == 4;
    }
    static bool Finite(const TCadBox& Box)
    {
        return std::isfinite(Box.minx) && std::isfinite(Box.maxx) && std::isfinite(Box.miny) && std::isfinite(Box.maxy);
    }
    // The signed distance of (X, Y) from the piece's line; 0 when the test
    // is not usable, which puts nothing beside it.
    double Distance(double X, double Y) const { return ux * (Y - p.y0) - uy * (X - p.x0); }
    // Whether a straight segment whose ends lie at distances D0 and D1 is beside.
    static bool Beside(double D0, double D1, double Eps)
    {
        return (D0 > Eps && D1 > Eps) || (D0 < -Eps && D1 < -Eps);
    }
    const TCadPiece& p;
    bool usable;
    double ux = 0, uy = 0;
};

// The pieces First .. Last - 1 (at most 32) of polyline P that may meet the
// straight piece of Side: bit k for piece First + k. A straight piece whose
// two ends lie beyond Eps on one side of the line meets nothing of it; a
// bulged one, or one with an end whose distance is no number (an end far
// beyond any map, where the difference overflows), is left to the exact
// test. Each vertex's distance is worked out once for both pieces it ends,
// all of a run's before any is looked at: the test that turns most pieces
// away costs no branch a piece.
uint32_t PiecesNotBeside(const TCadPolyline& P, int First, int Last, const TSideTest& Side, double Eps)
{
    const int count = Last - First;
    assert(count >= 0 && count <= 32);
    const TCadVertex* v = P.Vertices.data() + First;
    // Bit k of each: vertex First + k lies beyond Eps above the line, below
    // it, at a distance that is a number; the piece it starts is bulged.
    // Filled from the last vertex down, a bit a step: shifts by one, which
    // cost less than shifts by a count.
    uint64_t above = 0, below = 0, measured = 0, bulged = 0;
    const auto add = [&](const TCadVertex& V) {
        const double d = Side.Distance(V.x, V.y);
        above = above << 1 | static_cast<uint64_t>(d > Eps);
        below = below << 1 | static_cast<uint64_t>(d < -Eps);
        measured = measured << 1 | static_cast<uint64_t>(std::fabs(d) <= DBL_MAX);
    };
    // The last piece's end: the first vertex for the closing piece.
    const size_t end = static_cast<size_t>(Last);
    add(P.Vertices[end < P.Vertices.size() ? end : 0]);
    for (int k = count - 1; k >= 0; --k) {
        add(v[k]);
        bulged = bulged << 1 | static_cast<uint64_t>(v[k].Bulge != 0);
    }
    const uint64_t beside = ((above & (above >> 1)) | (below & (below >> 1))) & measured & (measured >> 1) & ~bulged;
    return static_cast<uint32_t>(~beside & ((uint64_t{1} << count) - 1));
}

// The side test of piece P, kept for the next call with the same piece: a
// fence asks it of every entity it offers one segment, and a capture
// crosses each entity selected with that segment again. Valid until the
// next call.
const TSideTest& SideOf(const TCadPiece& P)
{
    thread_local TCadPiece last;
    thread_local std::optional<TSideTest> test;
    // Numbers compared as they are: a piece that is not a number is never
    // the same, and its test is made again.
    if (!test || last.Arc != P.Arc || last.x0 != P.x0 || last.y0 != P.y0 || last.x1 != P.x1 || last.y1 != P.y1) {
        last = P;
        test.emplace(last);
    }
    return *test;
}

// Room for the work of one call, kept by each thread from one call to the
// next: a capture asks for the crossings of hundreds of contours in turn.
// A very long entity's room is not kept.
struct TCrossRoom {
    TNearRuns NearA, NearB;
    // What of each piece of B is made so far (Boxed, Built), and what.
    enum : uint8_t { Boxed = 1, Built = 2 };
    std::vector<uint8_t> Made;
    std::vector<TCadBox> BoxesB;
    std::vector<TCadPiece> PiecesB;
    std::vector<TCadHit> Hits;
    std::vector<TFound> Found;

    static TCrossRoom& Take()
    {
        thread_local TCrossRoom room;
        room.NearA.Clear();
        room.NearB.Clear();
        room.Found.clear();
        return room;
    }
    void Trim()
    {
        constexpr size_t keep = 1 << 16;
        if (NearA.Runs.capacity() > keep || NearB.Runs.capacity() > keep || Made.capacity() > keep) *this = TCrossRoom();
    }
};

// Whether hypot(Dx, Dy) <= Eps. The squares tell at once unless the two
// lie within a rounding of each other (or the squares overflow); hypot
// decides those.
bool Within(double Dx, double Dy, double Eps)
{
    const double d2 = Dx * Dx + Dy * Dy, e2 = Eps * Eps;
    if (d2 < 0.25 * e2) return true;
    if (d2 > 4 * e2) return false;
    return std::hypot(Dx, Dy) <= Eps;
}

// Beyond this reach the products that find a crossing overflow.
constexpr double kFar = 1e150;

double Reach(const TCadPiece& P)
{
    double r = std::max({std::fabs(P.x0), std::fabs(P.y0), std::fabs(P.x1), std::fabs(P.y1)});
    if (P.Arc) r = std::max({r, std::fabs(P.cx) + P.r, std::fabs(P.cy) + P.r});
    return r;
}

// The piece scaled about the origin by a power of two, which loses no digit.
TCadPiece Scaled(const TCadPiece& P, double K)
{
    TCadPiece q = P;
    for (double* v : {&q.x0, &q.y0, &q.x1, &q.y1, &q.cx, &q.cy, &q.r}) *v *= K;
    return q;
}

}  // namespace

double MergeTolerance(const TCadBox& Extent)
{
    if (Extent.Empty()) return TCadTolerance::Merge;
    // Halves first: the size of a drawing reaching from -1e308 to 1e308 is
    // beyond a double, its tolerance is not.
    const double half = std::max(Extent.maxx / 2 - Extent.minx / 2, Extent.maxy / 2 - Extent.miny / 2);
    return TCadTolerance::Merge + 2 * TCadTolerance::Merge * half;
}

std::vector<TCadPoint> IntersectEntities(const TCadEntity& A, const TCadEntity& B)
{
    std::vector<TCadPoint> result;
    IntersectEntities(A, B, result);
    return result;
}

void IntersectEntities(const TCadEntity& A, const TCadEntity& B, std::vector<TCadPoint>& Out)
{
    Out.clear();
    std::vector<TCadPoint>& result = Out;
    if (!A.IsCurve() || !B.IsCurve()) return;
    TCrossRoom& room = TCrossRoom::Take();
    // Only the pieces of each entity near the other take part: a short
    // section line against a long contour looks at a handful of segments.
    const TCadBox boxA = A.Bounds();
    const double epsA = MergeTolerance(boxA);
    TNearRuns& nearB = room.NearB;
    NearRuns(B, boxA, epsA, nearB);
    if (nearB.Empty()) return;
    TCadBox both = boxA;
    both.Add(nearB.Box);
    const double eps = MergeTolerance(both);

    std::vector<TFound>& found = room.Found;
    const TCadSplineCurve* sa = A.Spline();
    const TCadSplineCurve* sb = B.Spline();
    std::vector<TCadPoint> pts;
    std::vector<double> params;
    if (sa && sb) {
        IntersectSplineSpline(*sa, *sb, eps, pts, params);
        for (size_t k = 0; k < pts.size(); ++k) found.push_back({params[k], pts[k]});
    } else if (sa) {
        for (const TNearRuns::TRun& r : nearB.Runs)
            for (int j = r.First; j < r.Last; ++j)
                if (B.PieceBox(j).OverlapsXY(boxA, epsA)) IntersectSplinePiece(*sa, B.Piece(j), eps, pts, params);
        for (size_t k = 0; k < pts.size(); ++k) found.push_back({params[k], pts[k]});
    } else if (sb) {
        TNearRuns& near = room.NearA;
        NearRuns(A, nearB.Box, eps, near);
        for (const TNearRuns::TRun& r : near.Runs)
            for (int i = r.First; i < r.Last; ++i) {
                if (!A.PieceBox(i).OverlapsXY(nearB.Box, eps)) continue;
                const TCadPiece pa = A.Piece(i);
                pts.clear();
                params.clear();
                IntersectSplinePiece(*sb, pa, eps, pts, params);
                for (const TCadPoint& p : pts) {
                    double t = 0;
                    PieceParam(pa, p.x, p.y, eps, t);
                    found.push_back({i + t, {p.x, p.y, A.ZAt(i, t)}});
                }
            }
    } else {
        TNearRuns& nearA = room.NearA;
        NearRuns(A, nearB.Box, eps, nearA);
        // Each piece of B boxed and built once, when first needed.
        const size_t countB = nearB.Pieces;
        room.Made.assign(countB, 0);
        if (room.BoxesB.size() < countB) room.BoxesB.resize(countB);
        if (room.PiecesB.size() < countB) room.PiecesB.resize(countB);
        std::vector<TCadHit>& hits = room.Hits;
        // A contour's straight segments are read from its vertices as they
        // lie: no piece or box is made for one that is far or beside.
        const TCadPolyline* polylineA = AsPolyline(A);
        const TCadPolyline* polylineB = AsPolyline(B);
        for (const TNearRuns::TRun& ra : nearA.Runs)
            for (int i = ra.First; i < ra.Last; ++i) {
                const TCadBox ba = polylineA ? polylineA->PolylinePieceBox(i) : A.PieceBox(i);
                if (!ba.OverlapsXY(nearB.Box, eps)) continue;
                const TCadPiece pa = A.Piece(i);
                const TSideTest& side = SideOf(pa);
                hits.clear();
                // A piece of B other than a contour's straight segment: boxed
                // and built once, when first needed.
                auto crossPiece = [&](const TNearRuns::TRun& r, int j) {
                    const size_t at = r.Slot + static_cast<size_t>(j - r.First);
                    uint8_t& made = room.Made[at];
                    if (!(made & TCrossRoom::Boxed)) {
                        room.BoxesB[at] = B.PieceBox(j);
                        made |= TCrossRoom::Boxed;
                    }
                    if (!ba.OverlapsXY(room.BoxesB[at], eps) || side.Beside(room.BoxesB[at], eps)) return;
                    if (!(made & TCrossRoom::Built)) {
                        room.PiecesB[at] = B.Piece(j);
                        made |= TCrossRoom::Built;
                    }
                    IntersectPieces(pa, room.PiecesB[at], eps, hits);
                };
                // What misses a run's box or lies beside the piece with it
                // misses each of the run's pieces: their boxes lie within.
                for (const TNearRuns::TRun& r : nearB.Runs) {
                    if (!ba.OverlapsXY(r.Box, eps) || side.Beside(r.Box, eps)) continue;
                    if (!polylineB) {
                        for (int j = r.First; j < r.Last; ++j) crossPiece(r, j);
                        continue;
                    }
                    const std::vector<TCadVertex>& v = polylineB->Vertices;
                    const size_t vertices = v.size();
                    for (uint32_t m = PiecesNotBeside(*polylineB, r.First, r.Last, side, eps); m != 0; m &= m - 1) {
                        const int j = r.First + std::countr_zero(m);
                        const size_t k = static_cast<size_t>(j);
                        const TCadVertex& a = v[k];
                        if (a.Bulge != 0) {
                            crossPiece(r, j);
                            continue;
                        }
                        if (!ba.OverlapsXY(polylineB->PolylinePieceBox(j), eps)) continue;
                        const TCadVertex& b = v[k + 1 < vertices ? k + 1 : 0];
                        IntersectPieces(pa, TCadPiece::Segment(a.x, a.y, b.x, b.y), eps, hits);
                    }
                }
                for (const TCadHit& h : hits) found.push_back({i + h.t, {h.x, h.y, A.ZAt(i, h.t)}});
            }
    }

    std::sort(found.begin(), found.end(), [](const TFound& x, const TFound& y) { return x.along < y.along; });
    for (const TFound& f : found) {
        // A crossing at a shared vertex, or a touch, is found more than once.
        const bool seen = std::any_of(result.begin(), result.end(),
                                      [&](const TCadPoint& q) { return Within(q.x - f.p.x, q.y - f.p.y, eps); });
        if (!seen) result.push_back(f.p);
    }
    room.Trim();
}

bool EntityMeetsSegment(const TCadEntity& E, int FirstPiece, int LastPiece, const TCadPiece& Segment, double Eps)
{
    if (const TCadSplineCurve* s = E.Spline()) {
        std::vector<TCadPoint> pts;
        std::vector<double> params;
        IntersectSplinePiece(*s, Segment, Eps, pts, params);
        return !pts.empty();
    }
    auto meets = [&](const TCadPiece& APiece) {
        const double reach = std::max(Reach(APiece), Reach(Segment));
        if (!(reach > kFar)) return PiecesMeet(APiece, Segment, Eps);
        // Down to a reach of 2^500: a product of two lengths stays a double.
        int exponent = 0;
        std::frexp(reach, &exponent);
        const double k = std::ldexp(1.0, 500 - exponent);
        return PiecesMeet(Scaled(APiece, k), Scaled(Segment, k), Eps * k);
    };
    const TCadBox box = Segment.Box();
    // A text's or a block's outline is worked out once, not once a side:
    // its extent is what costs. Curves have none: most entities offered are
    // contours, which are not searched for one.
    const auto* outlined = E.IsCurve() ? nullptr : dynamic_cast<const TCadOutlined*>(&E);
    if (outlined) {
        const TCadBox bounds = outlined->Bounds();
        for (int i = FirstPiece; i <= LastPiece; ++i) {
            const TCadPiece side = TCadOutlined::Side(bounds, i);
            if (side.Box().OverlapsXY(box, Eps) && meets(side)) return true;
        }
        return false;
    }
    // An indexed entity's pieces are looked at only in runs whose box is near.
    const std::span<const TCadChunkBox> chunks =
        E.Owner ? E.Owner->PieceChunks(E) : std::span<const TCadChunkBox>();
    constexpr int run = TCadSpatialIndex::PieceChunk;
    const bool byRuns = !chunks.empty() && chunks.size() == static_cast<size_t>((E.PieceCount() + run - 1) / run);
    // A piece whose box lies beside the segment's line does not meet it,
    // which is cheaper to tell than where the two lines cross. Most
    // entities offered have no piece near: the test is made for the first.
    // A run whose box lies beside the line is passed over as one.
    const TSideTest* side = nullptr;
    // Whether the run of pieces that starts at First is passed over whole.
    const auto runBeside = [&](int First) {
        if (!byRuns) return false;
        const TCadChunkBox& chunk = chunks[static_cast<size_t>(First / run)];
        if (!chunk.Meets(box, Eps)) return true;
        if (!side) side = &SideOf(Segment);
        return side->Beside(chunk.Box(), Eps);
    };
    if (const TCadPolyline* polyline = AsPolyline(E)) {
        // A polyline's pieces a run at a time: its vertices tell which
        // pieces lie beside, and only the others are boxed and tested.
        for (int first = FirstPiece; first <= LastPiece;) {
            const int end = std::min(LastPiece + 1, (first / run + 1) * run);
            if (!runBeside(first)) {
                if (!side) side = &SideOf(Segment);
                for (uint32_t m = PiecesNotBeside(*polyline, first, end, *side, Eps); m != 0; m &= m - 1) {
                    const int i = first + std::countr_zero(m);
                    const TCadBox pieceBox = polyline->PolylinePieceBox(i);
                    if (!pieceBox.OverlapsXY(box, Eps)) continue;
                    if (polyline->Vertices[static_cast<size_t>(i)].Bulge != 0 && side->Beside(pieceBox, Eps)) continue;
                    if (meets(polyline->Piece(i))) return true;
                }
            }
            first = end;
        }
        return false;
    }
    for (int i = FirstPiece; i <= LastPiece; ++i) {
        if ((i == FirstPiece || i % run == 0) && runBeside(i)) {
            i = (i / run + 1) * run - 1;
            continue;
        }
        const TCadBox pieceBox = E.PieceBox(i);
        if (!pieceBox.OverlapsXY(box, Eps)) continue;
        if (!side) side = &SideOf(Segment);
        if (!side->Beside(pieceBox, Eps) && meets(E.Piece(i))) return true;
    }
    return false;
}
