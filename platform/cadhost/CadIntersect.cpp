#include "platform/cadhost/CadIntersect.h"

#include <algorithm>
#include <cmath>

#include "platform/cadhost/CadEntity.h"

namespace {

struct TFound {
    double along;   // piece index + parameter on it (or spline parameter)
    TCadPoint p;
};

// The pieces of E whose boxes meet Box, with the boxes.
void NearPieces(const TCadEntity& E, const TCadBox& Box, double Eps, std::vector<int>& Out)
{
    for (int i = 0, n = E.PieceCount(); i < n; ++i)
        if (E.PieceBox(i).OverlapsXY(Box, Eps)) Out.push_back(i);
}

// Whether a box lies wholly on one side of a straight piece's line, so
// that nothing in it can meet the piece: the quick rejection that keeps a long
// section line from testing every segment its extent covers.
struct TSideTest {
    explicit TSideTest(const TCadPiece& P) : p(P)
    {
        const double len = std::hypot(P.x1 - P.x0, P.y1 - P.y0);
        usable = !P.Arc && len > 0;
        if (usable) {
            ux = (P.x1 - P.x0) / len;
            uy = (P.y1 - P.y0) / len;
        }
    }
    bool Beside(const TCadBox& Box, double Eps) const
    {
        if (!usable) return false;
        int above = 0, below = 0;
        for (double x : {Box.minx, Box.maxx})
            for (double y : {Box.miny, Box.maxy}) {
                const double d = ux * (y - p.y0) - uy * (x - p.x0);
                if (d > Eps) ++above;
                if (d < -Eps) ++below;
            }
        return above == 4 || below == 4;
    }
    const TCadPiece& p;
    bool usable;
    double ux = 0, uy = 0;
};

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
    if (!A.IsCurve() || !B.IsCurve()) return result;
    // Only the pieces of each entity near the other take part: a short
    // section line against a long contour looks at a handful of segments.
    const TCadBox boxA = A.Bounds();
    const double epsA = MergeTolerance(boxA);
    std::vector<int> nearB;
    NearPieces(B, boxA, epsA, nearB);
    if (nearB.empty()) return result;
    TCadBox boxB;
    for (int j : nearB) boxB.Add(B.PieceBox(j));
    TCadBox both = boxA;
    both.Add(boxB);
    const double eps = MergeTolerance(both);

    std::vector<TFound> found;
    const TCadSplineCurve* sa = A.Spline();
    const TCadSplineCurve* sb = B.Spline();
    std::vector<TCadPoint> pts;
    std::vector<double> params;
    if (sa && sb) {
        IntersectSplineSpline(*sa, *sb, eps, pts, params);
        for (size_t k = 0; k < pts.size(); ++k) found.push_back({params[k], pts[k]});
    } else if (sa) {
        for (int j : nearB) IntersectSplinePiece(*sa, B.Piece(j), eps, pts, params);
        for (size_t k = 0; k < pts.size(); ++k) found.push_back({params[k], pts[k]});
    } else if (sb) {
        std::vector<int> near;
        NearPieces(A, boxB, eps, near);
        for (int i : near) {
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
        std::vector<int> nearA;
        NearPieces(A, boxB, eps, nearA);
        std::vector<TCadBox> boxesB;
        for (int j : nearB) boxesB.push_back(B.PieceBox(j));
        std::vector<TCadPiece> piecesB(nearB.size());
        std::vector<char> built(nearB.size(), 0);
        std::vector<TCadHit> hits;
        for (int i : nearA) {
            const TCadPiece pa = A.Piece(i);
            const TCadBox ba = pa.Box();
            const TSideTest side(pa);
            hits.clear();
            for (size_t j = 0; j < nearB.size(); ++j) {
                if (!ba.OverlapsXY(boxesB[j], eps) || side.Beside(boxesB[j], eps)) continue;
                if (!built[j]) {
                    piecesB[j] = B.Piece(nearB[j]);
                    built[j] = 1;
                }
                IntersectPieces(pa, piecesB[j], eps, hits);
            }
            for (const TCadHit& h : hits) found.push_back({i + h.t, {h.x, h.y, A.ZAt(i, h.t)}});
        }
    }

    std::sort(found.begin(), found.end(), [](const TFound& x, const TFound& y) { return x.along < y.along; });
    for (const TFound& f : found) {
        // A crossing at a shared vertex, or a touch, is found more than once.
        const bool seen = std::any_of(result.begin(), result.end(), [&](const TCadPoint& q) {
            return std::hypot(q.x - f.p.x, q.y - f.p.y) <= eps;
        });
        if (!seen) result.push_back(f.p);
    }
    return result;
}

bool EntityMeetsSegment(const TCadEntity& E, int FirstPiece, int LastPiece, const TCadPiece& Segment, double Eps)
{
    if (const TCadSplineCurve* s = E.Spline()) {
        std::vector<TCadPoint> pts;
        std::vector<double> params;
        IntersectSplinePiece(*s, Segment, Eps, pts, params);
        return !pts.empty();
    }
    const TCadBox box = Segment.Box();
    for (int i = FirstPiece; i <= LastPiece; ++i) {
        if (!E.PieceBox(i).OverlapsXY(box, Eps)) continue;
        const TCadPiece piece = E.Piece(i);
        const double reach = std::max(Reach(piece), Reach(Segment));
        if (!(reach > kFar)) {
            if (PiecesMeet(piece, Segment, Eps)) return true;
            continue;
        }
        // Down to a reach of 2^500: a product of two lengths stays a double.
        int exponent = 0;
        std::frexp(reach, &exponent);
        const double k = std::ldexp(1.0, 500 - exponent);
        if (PiecesMeet(Scaled(piece, k), Scaled(Segment, k), Eps * k)) return true;
    }
    return false;
}
