#include "platform/cadhost/CadIntersect.h"

#include <algorithm>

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

}  // namespace

double MergeTolerance(const TCadBox& Extent)
{
    if (Extent.Empty()) return TCadTolerance::Merge;
    return TCadTolerance::Merge * (1 + std::max(Extent.maxx - Extent.minx, Extent.maxy - Extent.miny));
}

std::vector<TCadPoint> IntersectEntities(const TCadEntity& A, const TCadEntity& B)
{
    std::vector<TCadPoint> result;
    if (!A.IsCurve() || !B.IsCurve()) return result;
    const TCadBox boxA = A.Bounds(), boxB = B.Bounds();
    TCadBox both = boxA;
    both.Add(boxB);
    const double eps = MergeTolerance(both);
    if (!boxA.OverlapsXY(boxB, eps)) return result;

    std::vector<TFound> found;
    const TCadSplineCurve* sa = A.Spline();
    const TCadSplineCurve* sb = B.Spline();
    std::vector<TCadPoint> pts;
    std::vector<double> params;
    if (sa && sb) {
        IntersectSplineSpline(*sa, *sb, eps, pts, params);
        for (size_t k = 0; k < pts.size(); ++k) found.push_back({params[k], pts[k]});
    } else if (sa) {
        std::vector<int> near;
        NearPieces(B, boxA, eps, near);
        for (int j : near) IntersectSplinePiece(*sa, B.Piece(j), eps, pts, params);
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
        std::vector<int> nearA, nearB;
        NearPieces(A, boxB, eps, nearA);
        NearPieces(B, boxA, eps, nearB);
        std::vector<TCadPiece> piecesB;
        std::vector<TCadBox> boxesB;
        for (int j : nearB) {
            piecesB.push_back(B.Piece(j));
            boxesB.push_back(piecesB.back().Box());
        }
        std::vector<TCadHit> hits;
        for (int i : nearA) {
            const TCadPiece pa = A.Piece(i);
            const TCadBox ba = pa.Box();
            hits.clear();
            for (size_t j = 0; j < piecesB.size(); ++j)
                if (ba.OverlapsXY(boxesB[j], eps)) IntersectPieces(pa, piecesB[j], eps, hits);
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
    for (int i = FirstPiece; i <= LastPiece; ++i)
        if (PiecesMeet(E.Piece(i), Segment, Eps)) return true;
    return false;
}
