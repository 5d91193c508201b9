#include "platform/cadhost/CadGeometry.h"

#include <algorithm>

namespace {

constexpr double kTwoPi = 2 * M_PI;

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Where a point known to lie on the piece's underlying line or circle falls
// along the piece; false when it lies beyond the piece by more than Eps.
}  // namespace

bool PieceParam(const TCadPiece& P, double x, double y, double Eps, double& t)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return false;   // damaged geometry meets nothing
    if (!P.Arc) {
        const double dx = P.x1 - P.x0, dy = P.y1 - P.y0;
        const double len2 = dx * dx + dy * dy;
        if (len2 == 0) {
            t = 0;
            return std::hypot(x - P.x0, y - P.y0) <= Eps;
        }
        t = ((x - P.x0) * dx + (y - P.y0) * dy) / len2;
        const double slack = Eps / std::sqrt(len2);
        return t >= -slack && t <= 1 + slack;
    }
    const double span = std::fabs(P.sweep);
    if (span >= kTwoPi - 1e-15) {   // a whole circle
        t = NormalizeAngle(std::atan2(y - P.cy, x - P.cx) - P.a0) / kTwoPi;
        if (P.sweep < 0) t = t == 0 ? 0 : 1 - t;
        return true;
    }
    const double ang = std::atan2(y - P.cy, x - P.cx);
    double off = P.sweep >= 0 ? NormalizeAngle(ang - P.a0) : NormalizeAngle(P.a0 - ang);
    const double slack = P.r > 0 ? Eps / P.r : kTwoPi;
    if (off > kTwoPi - slack) off -= kTwoPi;   // just before the start
    if (off < -slack || off > span + slack) return false;
    t = span > 0 ? off / span : 0;
    return true;
}

namespace {

bool OnPiece(const TCadPiece& P, double x, double y, double Eps, double& t) { return PieceParam(P, x, y, Eps, t); }

void Keep(const TCadPiece& A, const TCadPiece& B, double x, double y, double Eps, std::vector<TCadHit>& Hits)
{
    double ta, tb;
    if (OnPiece(A, x, y, Eps, ta) && OnPiece(B, x, y, Eps, tb)) Hits.push_back({x, y, ta});
}

// A piece shrunk to a point (a zero-length segment or arc).
bool IsDot(const TCadPiece& P, double Eps)
{
    if (P.Arc) return P.r * std::fabs(P.sweep) <= Eps;
    // A length is no shorter than either of its sides: most pieces are told
    // from a dot without the length itself.
    const double dx = std::fabs(P.x1 - P.x0), dy = std::fabs(P.y1 - P.y0);
    if (dx > Eps || dy > Eps) return false;
    return std::hypot(dx, dy) <= Eps;
}

// Squared-free distance from a point to a piece (for dots).
double DistanceTo(const TCadPiece& P, double x, double y)
{
    if (!P.Arc) {
        const double dx = P.x1 - P.x0, dy = P.y1 - P.y0;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - P.x0) * dx + (y - P.y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(x - (P.x0 + t * dx), y - (P.y0 + t * dy));
    }
    double t;
    if (OnPiece(P, x, y, 0, t)) return std::fabs(std::hypot(x - P.cx, y - P.cy) - P.r);
    return std::min(std::hypot(x - P.x0, y - P.y0), std::hypot(x - P.x1, y - P.y1));
}

void SegmentSegment(const TCadPiece& A, const TCadPiece& B, double Eps, std::vector<TCadHit>& Hits)
{
    const double dax = A.x1 - A.x0, day = A.y1 - A.y0;
    const double dbx = B.x1 - B.x0, dby = B.y1 - B.y0;
    const double la = PlaneLength(dax, day), lb = PlaneLength(dbx, dby);
    const double wx = B.x0 - A.x0, wy = B.y0 - A.y0;
    const double denom = Cross(dax, day, dbx, dby);
    if (std::fabs(denom) <= 1e-13 * la * lb) {
        // Parallel: crossings only where the pieces lie on one line; then the
        // ends of the shared stretch are what an overlap reports.
        if (std::fabs(Cross(dax, day, wx, wy)) > Eps * la) return;
        Keep(A, B, B.x0, B.y0, Eps, Hits);
        Keep(A, B, B.x1, B.y1, Eps, Hits);
        Keep(A, B, A.x0, A.y0, Eps, Hits);
        Keep(A, B, A.x1, A.y1, Eps, Hits);
        return;
    }
    const double t = Cross(wx, wy, dbx, dby) / denom;
    const double u = Cross(wx, wy, dax, day) / denom;
    const double sa = Eps / la, sb = Eps / lb;
    // Written so that a coordinate that is not a number meets nothing.
    if (!(t >= -sa && t <= 1 + sa && u >= -sb && u <= 1 + sb)) return;
    Hits.push_back({A.x0 + t * dax, A.y0 + t * day, t});
}

// The points where line (Px, Py) + s (Dx, Dy) meets the circle; one when it touches.
int LineCircle(double Px, double Py, double Dx, double Dy, double Cx, double Cy, double R, double Eps,
               double Out[4])
{
    const double d2 = Dx * Dx + Dy * Dy;
    if (d2 == 0) return 0;
    const double fx = Px - Cx, fy = Py - Cy;
    const double sm = -(fx * Dx + fy * Dy) / d2;   // foot of the perpendicular
    const double mx = Px + sm * Dx, my = Py + sm * Dy;
    const double h = std::hypot(mx - Cx, my - Cy);
    if (h > R + Eps) return 0;
    const double half = std::sqrt(std::max(0.0, (R - h) * (R + h)));
    if (half <= Eps) {
        // A touch: the foot of the perpendicular, pushed onto the circle.
        if (h > 0) {
            Out[0] = Cx + (mx - Cx) * R / h;
            Out[1] = Cy + (my - Cy) * R / h;
        } else {
            Out[0] = mx;
            Out[1] = my;
        }
        return 1;
    }
    const double l = std::sqrt(d2);
    const double ux = Dx / l, uy = Dy / l;
    Out[0] = mx - half * ux;
    Out[1] = my - half * uy;
    Out[2] = mx + half * ux;
    Out[3] = my + half * uy;
    return 2;
}

void SegmentArc(const TCadPiece& S, const TCadPiece& C, const TCadPiece& A, const TCadPiece& B, double Eps,
                std::vector<TCadHit>& Hits)
{
    double pts[4];
    const int n = LineCircle(S.x0, S.y0, S.x1 - S.x0, S.y1 - S.y0, C.cx, C.cy, C.r, Eps, pts);
    for (int i = 0; i < n; ++i) Keep(A, B, pts[2 * i], pts[2 * i + 1], Eps, Hits);
}

void ArcArc(const TCadPiece& A, const TCadPiece& B, double Eps, std::vector<TCadHit>& Hits)
{
    const double dx = B.cx - A.cx, dy = B.cy - A.cy;
    const double d = std::hypot(dx, dy);
    if (d <= Eps && std::fabs(A.r - B.r) <= Eps) {
        // One circle: the ends of the shared stretch.
        Keep(A, B, B.x0, B.y0, Eps, Hits);
        Keep(A, B, B.x1, B.y1, Eps, Hits);
        Keep(A, B, A.x0, A.y0, Eps, Hits);
        Keep(A, B, A.x1, A.y1, Eps, Hits);
        return;
    }
    if (d == 0 || d > A.r + B.r + Eps || d < std::fabs(A.r - B.r) - Eps) return;
    const double a = (d * d + A.r * A.r - B.r * B.r) / (2 * d);
    const double h = std::sqrt(std::max(0.0, A.r * A.r - a * a));
    const double ux = dx / d, uy = dy / d;
    const double mx = A.cx + a * ux, my = A.cy + a * uy;
    if (h <= Eps) {
        Keep(A, B, mx, my, Eps, Hits);
        return;
    }
    Keep(A, B, mx - h * uy, my + h * ux, Eps, Hits);
    Keep(A, B, mx + h * uy, my - h * ux, Eps, Hits);
}

}  // namespace

void TCadBox::Add(double x, double y, double z)
{
    minx = std::min(minx, x);
    miny = std::min(miny, y);
    minz = std::min(minz, z);
    maxx = std::max(maxx, x);
    maxy = std::max(maxy, y);
    maxz = std::max(maxz, z);
}

void TCadBox::Add(const TCadBox& Other)
{
    if (Other.Empty()) return;
    Add(Other.minx, Other.miny, Other.minz);
    Add(Other.maxx, Other.maxy, Other.maxz);
}

double NormalizeAngle(double A)
{
    A = std::fmod(A, kTwoPi);
    if (A < 0) A += kTwoPi;
    if (A >= kTwoPi) A = 0;
    return A;
}

double SweepFromBulge(double Bulge) { return 4 * std::atan(Bulge); }
double BulgeFromSweep(double Sweep) { return std::tan(Sweep / 4); }

TCadPiece TCadPiece::Segment(double X0, double Y0, double X1, double Y1)
{
    TCadPiece p;
    p.x0 = X0;
    p.y0 = Y0;
    p.x1 = X1;
    p.y1 = Y1;
    return p;
}

TCadPiece TCadPiece::Bulged(double X0, double Y0, double X1, double Y1, double Bulge)
{
    TCadPiece p = Segment(X0, Y0, X1, Y1);
    if (Bulge == 0) return p;
    const double chord = std::hypot(X1 - X0, Y1 - Y0);
    if (chord == 0) return p;
    p.Arc = true;
    p.sweep = SweepFromBulge(Bulge);
    // The centre sits on the chord's perpendicular bisector, chord (1 - b^2) / 4b
    // to the left of the chord's direction (to the right for negative values).
    const double off = chord * (1 - Bulge * Bulge) / (4 * Bulge);
    const double nx = -(Y1 - Y0) / chord, ny = (X1 - X0) / chord;
    p.cx = (X0 + X1) / 2 + nx * off;
    p.cy = (Y0 + Y1) / 2 + ny * off;
    p.r = chord * (1 + Bulge * Bulge) / (4 * std::fabs(Bulge));
    p.a0 = std::atan2(Y0 - p.cy, X0 - p.cx);
    return p;
}

TCadPiece TCadPiece::ArcOf(double Cx, double Cy, double R, double StartAngle, double Sweep)
{
    TCadPiece p;
    p.Arc = true;
    p.cx = Cx;
    p.cy = Cy;
    p.r = R;
    p.a0 = StartAngle;
    p.sweep = Sweep;
    p.x0 = Cx + R * std::cos(StartAngle);
    p.y0 = Cy + R * std::sin(StartAngle);
    p.x1 = Cx + R * std::cos(StartAngle + Sweep);
    p.y1 = Cy + R * std::sin(StartAngle + Sweep);
    return p;
}

TCadBox TCadPiece::Box() const
{
    TCadBox b;
    b.Add(x0, y0);
    b.Add(x1, y1);
    if (!Arc) return b;
    // The arc reaches out to the circle wherever it passes an axis direction.
    for (int k = 0; k < 4; ++k) {
        const double ang = k * M_PI / 2;
        const double off = sweep >= 0 ? NormalizeAngle(ang - a0) : NormalizeAngle(a0 - ang);
        if (off <= std::fabs(sweep)) b.Add(cx + r * std::cos(ang), cy + r * std::sin(ang));
    }
    return b;
}

double TCadPiece::Length() const { return Arc ? r * std::fabs(sweep) : std::hypot(x1 - x0, y1 - y0); }

void TCadPiece::PointAt(double t, double& x, double& y) const
{
    if (Arc) {
        const double a = a0 + t * sweep;
        x = cx + r * std::cos(a);
        y = cy + r * std::sin(a);
    } else {
        x = x0 + t * (x1 - x0);
        y = y0 + t * (y1 - y0);
    }
}

void IntersectPieces(const TCadPiece& A, const TCadPiece& B, double Eps, std::vector<TCadHit>& Hits)
{
    if (!A.Box().OverlapsXY(B.Box(), Eps)) return;
    const bool dotA = IsDot(A, Eps), dotB = IsDot(B, Eps);
    if (dotA || dotB) {
        const TCadPiece& dot = dotA ? A : B;
        const TCadPiece& other = dotA ? B : A;
        if (DistanceTo(other, dot.x0, dot.y0) > Eps) return;
        double t = 0;
        if (!dotA) OnPiece(A, dot.x0, dot.y0, Eps, t);
        Hits.push_back({dot.x0, dot.y0, std::clamp(t, 0.0, 1.0)});
        return;
    }
    if (!A.Arc && !B.Arc)
        SegmentSegment(A, B, Eps, Hits);
    else if (!A.Arc)
        SegmentArc(A, B, A, B, Eps, Hits);
    else if (!B.Arc)
        SegmentArc(B, A, A, B, Eps, Hits);
    else
        ArcArc(A, B, Eps, Hits);
}

bool PiecesMeet(const TCadPiece& A, const TCadPiece& B, double Eps)
{
    if (!A.Arc && !B.Arc) {
        if (std::max(A.x0, A.x1) + Eps < std::min(B.x0, B.x1) || std::max(B.x0, B.x1) + Eps < std::min(A.x0, A.x1) ||
            std::max(A.y0, A.y1) + Eps < std::min(B.y0, B.y1) || std::max(B.y0, B.y1) + Eps < std::min(A.y0, A.y1))
            return false;
    }
    thread_local std::vector<TCadHit> hits;
    hits.clear();
    IntersectPieces(A, B, Eps, hits);
    return !hits.empty();
}
