/*
 * Evaluates B-splines by de Boor's algorithm, finds where they cross lines, arcs and other
 * splines, and builds a cubic through given points. A crossing with a piece becomes the root of a
 * signed distance: the curve is sampled span by span, Roots refines sign changes and near touches,
 * and PieceParam then decides which roots count. Two splines are compared chord by chord, and
 * Newton's method refines the hits. Evaluation and sampling index straight into the knots, so a
 * curve must pass Valid before it is used.
 */
#include "platform/cadhost/CadSpline.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>

namespace {

// Sets the cost of a search: a cubic of 4 spans gives 4 * 48 + 1 = 193 samples, and two such
// splines compare 192 * 192 = 36864 pairs of chords.
constexpr int kSamplesPerSpan = 48;

// The signed distance from the spline point at u to the other curve.
using TDistanceFn = std::function<double(double u)>;

// Needs g(a) and g(b) of opposite sign, with ga = g(a) not 0; the end whose sign matches the
// midpoint's moves there, so the root stays between a and b.
double Bisect(const TDistanceFn& g, double a, double b, double ga)
{
    // Bisection never fails on a bracket and needs no derivative; 80 halvings
    // exhaust a double's precision on any knot span.
    for (int i = 0; i < 80 && b - a > 0; ++i) {
        const double m = 0.5 * (a + b);
        // The midpoint has rounded onto an end, so no double lies between a and b and further
        // halving would change nothing.
        if (m <= a || m >= b) break;
        const double gm = g(m);
        if (gm == 0) return m;
        if ((gm < 0) == (ga < 0)) {
            a = m;
            ga = gm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

// Where |g| is smallest between a and b (golden section).
double MinimiseAbs(const TDistanceFn& g, double a, double b)
{
    // k is about 0.618, for which k * k = 1 - k. On [0, 1] the inner points are 0.382 and 0.618;
    // when b moves to 0.618, the old c is already the new d, so a round costs one evaluation of g,
    // not two.
    const double k = (std::sqrt(5.0) - 1) / 2;
    double c = b - k * (b - a), d = a + k * (b - a);
    double gc = std::fabs(g(c)), gd = std::fabs(g(d));
    // 100 rounds shrink the interval by about 1e-21, so the width test, relative to the size of a,
    // normally ends the loop first.
    for (int i = 0; i < 100 && b - a > 1e-15 * (1 + std::fabs(a)); ++i) {
        if (gc < gd) {
            b = d;
            d = c;
            gd = gc;
            c = b - k * (b - a);
            gc = std::fabs(g(c));
        } else {
            a = c;
            c = d;
            gc = gd;
            d = a + k * (b - a);
            gd = std::fabs(g(d));
        }
    }
    return gc < gd ? c : d;
}

// Every root of g over the sampled parameters, touches included.
std::vector<double> Roots(const TDistanceFn& g, const std::vector<double>& us, double Eps)
{
    std::vector<double> gs(us.size());
    for (size_t i = 0; i < us.size(); ++i) gs[i] = g(us[i]);
    std::vector<double> roots;
    for (size_t i = 0; i < us.size(); ++i) {
        // An exact zero is recorded here once; the sign-change test below asks for gs[i + 1] != 0
        // so that the same root is not found again from the sample before it.
        if (gs[i] == 0) {
            roots.push_back(us[i]);
            continue;
        }
        if (i + 1 < us.size() && gs[i + 1] != 0 && (gs[i] < 0) != (gs[i + 1] < 0))
            roots.push_back(Bisect(g, us[i], us[i + 1], gs[i]));
        // A touch: |g| dips between neighbours without changing sign.
        if (i > 0 && i + 1 < us.size() && (gs[i - 1] < 0) == (gs[i] < 0) && (gs[i + 1] < 0) == (gs[i] < 0) &&
            std::fabs(gs[i]) <= std::fabs(gs[i - 1]) && std::fabs(gs[i]) <= std::fabs(gs[i + 1])) {
            // The lowest point may lie on either side of sample i, so the search covers both
            // neighbouring steps.
            const double u = MinimiseAbs(g, us[i - 1], us[i + 1]);
            if (std::fabs(g(u)) <= Eps) roots.push_back(u);
        }
    }
    return roots;
}

}  // namespace

// A cubic with 4 control points needs 4 + 3 + 1 = 8 knots. The size tests come first because
// FirstParam and LastParam index Knots by Degree and by the number of control points. Equal knots
// are allowed as long as the domain has a length.
bool TCadSplineCurve::Valid() const
{
    const size_t n = ControlPoints.size();
    if (Degree < 1 || n < static_cast<size_t>(Degree) + 1 || Knots.size() != n + Degree + 1) return false;
    if (!Weights.empty() && Weights.size() != n) return false;
    for (size_t i = 1; i < Knots.size(); ++i)
        if (Knots[i] < Knots[i - 1]) return false;
    return LastParam() > FirstParam();
}

TCadPoint TCadSplineCurve::Evaluate(double u) const
{
    // Only a valid curve is evaluated; these are what the spans below index by.
    assert(Degree >= 1 && Knots.size() == ControlPoints.size() + Degree + 1);
    assert(Weights.empty() || Weights.size() == ControlPoints.size());
    const int p = Degree;
    const int n = static_cast<int>(ControlPoints.size());
    // Parameters outside the domain give the curve's end point, which lets callers step slightly
    // past an end.
    u = std::clamp(u, FirstParam(), LastParam());
    // The knot span holding u: Knots[k] <= u < Knots[k + 1], the last span closed.
    int k = static_cast<int>(std::upper_bound(Knots.begin() + p, Knots.begin() + n, u) - Knots.begin()) - 1;
    // The search covers knots p to n - 1 only, so at the last parameter it yields k = n - 1, the
    // closed last span.
    k = std::clamp(k, p, n - 1);
    // de Boor's algorithm in homogeneous coordinates (x w, y w, z w, w).
    double d[16][4];
    std::vector<std::array<double, 4>> big;
    double (*pts)[4] = d;
    // Degrees up to 15 use the stack array; higher ones use big, which must live as long as pts
    // points into it.
    if (p + 1 > 16) {
        big.resize(p + 1);
        pts = reinterpret_cast<double(*)[4]>(big.data());
    }
    for (int j = 0; j <= p; ++j) {
        const TCadPoint& c = ControlPoints[j + k - p];
        const double w = Weights.empty() ? 1.0 : Weights[j + k - p];
        pts[j][0] = c.x * w;
        pts[j][1] = c.y * w;
        pts[j][2] = c.z * w;
        pts[j][3] = w;
    }
    for (int r = 1; r <= p; ++r) {
        // j runs downwards because pts[j - 1] must still hold its value from round r - 1 when
        // pts[j] is replaced.
        for (int j = p; j >= r; --j) {
            const double left = Knots[j + k - p], right = Knots[j + 1 + k - r];
            // Repeated knots can make the interval empty, and a = 0 then avoids 0 / 0. For a cubic
            // over knots 0,0,0,0,1,1,1,1 at u = 0.5, a is 0.5 throughout and the four control
            // points get weights 1/8, 3/8, 3/8, 1/8.
            const double a = right > left ? (u - left) / (right - left) : 0;
            for (int q = 0; q < 4; ++q) pts[j][q] = (1 - a) * pts[j - 1][q] + a * pts[j][q];
        }
    }
    // Dividing by the blended weight turns the homogeneous point back into x, y, z.
    const double w = pts[p][3];
    return {pts[p][0] / w, pts[p][1] / w, pts[p][2] / w};
}

std::vector<double> TCadSplineCurve::SampleParams(int Samples) const
{
    std::vector<double> us;
    const int n = static_cast<int>(ControlPoints.size());
    for (int k = Degree; k < n; ++k) {
        const double a = Knots[k], b = Knots[k + 1];
        // A repeated knot makes a span of no length, which would only repeat one parameter.
        if (b <= a) continue;
        for (int i = 0; i < Samples; ++i) us.push_back(a + (b - a) * i / Samples);
    }
    // The spans leave out their right end, as the next one starts there; the end of the domain has
    // to be added by itself.
    us.push_back(LastParam());
    return us;
}

TCadBox TCadSplineCurve::Box() const
{
    TCadBox box;
    for (double u : SampleParams(kSamplesPerSpan)) {
        const TCadPoint p = Evaluate(u);
        box.Add(p.x, p.y, p.z);
    }
    return box;
}

// Degree 3 with 6 control points gives inner = 2 and the knots 0,0,0,0,1/3,2/3,1,1,1,1, that is 6
// + 3 + 1 = 10. With ControlCount = Degree + 1 there are no inner knots.
std::vector<double> TCadSplineCurve::ClampedKnots(int Degree, int ControlCount)
{
    std::vector<double> k;
    const int inner = ControlCount - Degree - 1;
    for (int i = 0; i <= Degree; ++i) k.push_back(0);
    for (int i = 1; i <= inner; ++i) k.push_back(static_cast<double>(i) / (inner + 1));
    for (int i = 0; i <= Degree; ++i) k.push_back(1);
    return k;
}

void IntersectSplinePiece(const TCadSplineCurve& S, const TCadPiece& P, double Eps, std::vector<TCadPoint>& Points,
                          std::vector<double>& Params)
{
    TDistanceFn g;
    if (P.Arc) {
        // Negative inside the circle and positive outside; this measures against the whole circle,
        // not just the arc.
        g = [&](double u) {
            const TCadPoint c = S.Evaluate(u);
            return std::hypot(c.x - P.cx, c.y - P.cy) - P.r;
        };
    } else {
        const double dx = P.x1 - P.x0, dy = P.y1 - P.y0, len = std::hypot(dx, dy);
        // A segment of no length has no direction, and the distance below divides by len.
        if (len == 0) return;
        // dx, dy and len are copied because they go out of scope before g is called.
        g = [&, dx, dy, len](double u) {
            const TCadPoint c = S.Evaluate(u);
            // The cross product over the length is the signed distance to the endless line: for a
            // segment from (0, 0) to (10, 0) and the point (4, 3) it is 10 * 3 / 10 = 3.
            return (dx * (c.y - P.y0) - dy * (c.x - P.x0)) / len;
        };
    }
    for (double u : Roots(g, S.SampleParams(kSamplesPerSpan), Eps)) {
        const TCadPoint c = S.Evaluate(u);
        double t;
        if (!PieceParam(P, c.x, c.y, Eps, t)) continue;
        Points.push_back(c);
        Params.push_back(u);
    }
}

void IntersectSplineSpline(const TCadSplineCurve& A, const TCadSplineCurve& B, double Eps,
                           std::vector<TCadPoint>& Points, std::vector<double>& Params)
{
    // Chords of a dense sampling locate each crossing; Newton's method on the
    // two curves themselves then pins it down.
    const std::vector<double> ua = A.SampleParams(kSamplesPerSpan), ub = B.SampleParams(kSamplesPerSpan);
    std::vector<TCadPoint> pa, pb;
    for (double u : ua) pa.push_back(A.Evaluate(u));
    for (double u : ub) pb.push_back(B.Evaluate(u));
    std::vector<TCadHit> hits;
    for (size_t i = 0; i + 1 < pa.size(); ++i) {
        const TCadPiece ca = TCadPiece::Segment(pa[i].x, pa[i].y, pa[i + 1].x, pa[i + 1].y);
        for (size_t j = 0; j + 1 < pb.size(); ++j) {
            const TCadPiece cb = TCadPiece::Segment(pb[j].x, pb[j].y, pb[j + 1].x, pb[j + 1].y);
            hits.clear();
            IntersectPieces(ca, cb, Eps, hits);
            for (const TCadHit& h : hits) {
                // The hit's place along the chord, carried over to the parameter step, is only a
                // first guess for Newton's method.
                double u = ua[i] + h.t * (ua[i + 1] - ua[i]);
                double tb;
                PieceParam(cb, h.x, h.y, Eps, tb);
                double v = ub[j] + tb * (ub[j + 1] - ub[j]);
                for (int it = 0; it < 50; ++it) {
                    const TCadPoint a = A.Evaluate(u), b = B.Evaluate(v);
                    const double fx = a.x - b.x, fy = a.y - b.y;
                    if (std::hypot(fx, fy) < 1e-14 * (1 + std::fabs(a.x) + std::fabs(a.y))) break;
                    const double hu = 1e-7 * (A.LastParam() - A.FirstParam());
                    const double hv = 1e-7 * (B.LastParam() - B.FirstParam());
                    const TCadPoint a1 = A.Evaluate(u + hu), a0 = A.Evaluate(u - hu);
                    const TCadPoint b1 = B.Evaluate(v + hv), b0 = B.Evaluate(v - hv);
                    // The derivatives of A(u) - B(v), by central differences; the column for v is
                    // negative because B is subtracted.
                    const double jxu = (a1.x - a0.x) / (2 * hu), jyu = (a1.y - a0.y) / (2 * hu);
                    const double jxv = -(b1.x - b0.x) / (2 * hv), jyv = -(b1.y - b0.y) / (2 * hv);
                    const double det = jxu * jyv - jxv * jyu;
                    // The tangents are parallel here, so there is no single step to take and the
                    // current u is kept.
                    if (det == 0) break;
                    // Cramer's rule. With A(u) = (u, 0), B(v) = (0.5, v - 0.25), u = 0.4 and v =
                    // 0.3, f is (-0.1, -0.05) and det is -1, so u becomes 0.5 and v 0.25.
                    u -= (fx * jyv - fy * jxv) / det;
                    v -= (jxu * fy - jyu * fx) / det;
                    u = std::clamp(u, A.FirstParam(), A.LastParam());
                    v = std::clamp(v, B.FirstParam(), B.LastParam());
                }
                // The point is taken from A, so its z is A's even where B passes at another
                // height.
                Points.push_back(A.Evaluate(u));
                Params.push_back(u);
            }
        }
    }
}

namespace {

TCadPoint Sub(const TCadPoint& A, const TCadPoint& B) { return {A.x - B.x, A.y - B.y, A.z - B.z}; }
TCadPoint Add(const TCadPoint& A, const TCadPoint& B) { return {A.x + B.x, A.y + B.y, A.z + B.z}; }
TCadPoint Scale(const TCadPoint& A, double k) { return {A.x * k, A.y * k, A.z * k}; }
double Length(const TCadPoint& A) { return std::sqrt(A.x * A.x + A.y * A.y + A.z * A.z); }

// The three cubic basis functions that are not 0 at the simple interior knot
// U[k + 3], those of control points k .. k + 2.
std::array<double, 3> BasisAtKnot(const std::vector<double>& U, size_t k)
{
    // The neighbouring knots must differ from U[s], or a denominator could be 0. With even spacing
    // n0 = n1 = 1/2, and the result is 1/6, 2/3, 1/6.
    const size_t s = k + 3;
    const double u = U[s];
    // At u = U[s] only two quadratic functions are not 0, N(s-2) and N(s-1).
    const double n0 = (U[s + 1] - u) / (U[s + 1] - U[s - 1]);
    const double n1 = (u - U[s - 1]) / (U[s + 1] - U[s - 1]);
    // Cubic from quadratic (Cox-de Boor), functions k, k+1, k+2 at u.
    const double N0 = (U[s + 1] - u) / (U[s + 1] - U[s - 2]) * n0;
    const double N1 = (u - U[s - 2]) / (U[s + 1] - U[s - 2]) * n0 + (U[s + 2] - u) / (U[s + 2] - U[s - 1]) * n1;
    const double N2 = (u - U[s - 1]) / (U[s + 2] - U[s - 1]) * n1;
    return {N0, N1, N2};
}

}  // namespace

TCadSplineCurve TCadSplineCurve::ThroughFitPoints(const std::vector<TCadPoint>& Fit, const TCadPoint& StartTangent,
                                                  const TCadPoint& EndTangent)
{
    TCadSplineCurve c;
    std::vector<TCadPoint> q;
    for (const TCadPoint& p : Fit) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return c;
        // A repeated point would make a chord of length 0 and so two equal parameters.
        if (q.empty() || Length(Sub(p, q.back())) > 0) q.push_back(p);
    }
    if (q.size() < 2) return c;
    const size_t n = q.size() - 1;   // points q[0] .. q[n]

    // Chord-length parameters.
    std::vector<double> t(n + 1, 0.0);
    double total = 0;
    for (size_t k = 1; k <= n; ++k) total += Length(Sub(q[k], q[k - 1]));
    if (!(total > 0) || !std::isfinite(total)) return c;
    // Chords of 3, 1 and 4 give t = 0, 0.375, 0.5, 1. The last is set to exactly 1 so that
    // rounding in the sums cannot part it from the end knots.
    for (size_t k = 1; k < n; ++k) t[k] = t[k - 1] + Length(Sub(q[k], q[k - 1])) / total;
    t[n] = 1;
    for (size_t k = 1; k <= n; ++k)
        if (!(t[k] > t[k - 1])) return c;   // a chord too short to tell apart

    // End derivatives: the given direction at the speed of the chord length,
    // or the parabola through the three points nearest the end.
    const auto given = [&](const TCadPoint& T, TCadPoint& D) {
        const double len = Length(T);
        if (!(len > 0) || !std::isfinite(len)) return false;
        // The parameter covers the whole curve in one unit, so the speed is total: a tangent (0,
        // 2, 0) over a chord length of 10 becomes (0, 10, 0).
        D = Scale(T, total / len);
        return true;
    };
    TCadPoint d0, dn;
    if (!given(StartTangent, d0)) {
        if (n == 1) {
            d0 = Sub(q[1], q[0]);
        } else {
            const double h0 = t[1] - t[0], h1 = t[2] - t[1];
            const TCadPoint s0 = Scale(Sub(q[1], q[0]), 1 / h0), s1 = Scale(Sub(q[2], q[1]), 1 / h1);
            // The parabola's slope at its first point. For values 0, 1, 4 at t = 0, 0.5, 1, s0 = 2
            // and s1 = 6 give (1.5 * 2 - 0.5 * 6) / 1 = 0, as 4 * t * t has.
            d0 = Scale(Sub(Scale(s0, 2 * h0 + h1), Scale(s1, h0)), 1 / (h0 + h1));
        }
    }
    if (!given(EndTangent, dn)) {
        if (n == 1) {
            dn = Sub(q[1], q[0]);
        } else {
            const double h0 = t[n - 1] - t[n - 2], h1 = t[n] - t[n - 1];
            const TCadPoint s0 = Scale(Sub(q[n - 1], q[n - 2]), 1 / h0), s1 = Scale(Sub(q[n], q[n - 1]), 1 / h1);
            dn = Scale(Sub(Scale(s1, 2 * h1 + h0), Scale(s0, h1)), 1 / (h0 + h1));
        }
    }

    // Control points P[0] .. P[n + 2] over the knots 0,0,0,0, t[1] .. t[n-1], 1,1,1,1.
    c.Degree = 3;
    c.Knots.assign(4, 0.0);
    for (size_t k = 1; k < n; ++k) c.Knots.push_back(t[k]);
    c.Knots.insert(c.Knots.end(), 4, 1.0);
    std::vector<TCadPoint>& P = c.ControlPoints;
    P.assign(n + 3, TCadPoint());
    P[0] = q[0];
    // A clamped cubic starts with derivative 3 * (P[1] - P[0]) / Knots[4]; solving for P[1] gives
    // this line, and P[n + 1] mirrors it at the end.
    P[1] = Add(q[0], Scale(d0, c.Knots[4] / 3));
    P[n + 2] = q[n];
    P[n + 1] = Sub(q[n], Scale(dn, (1 - c.Knots[n + 2]) / 3));
    if (n >= 2) {
        // Through q[k] at t[k], k = 1 .. n-1: a tridiagonal system in P[2] .. P[n].
        const size_t m = n - 1;
        std::vector<double> lo(m), di(m), up(m);
        std::vector<TCadPoint> rhs(m);
        for (size_t k = 1; k <= m; ++k) {
            const std::array<double, 3> N = BasisAtKnot(c.Knots, k);   // for P[k], P[k+1], P[k+2]
            lo[k - 1] = N[0];
            di[k - 1] = N[1];
            up[k - 1] = N[2];
            rhs[k - 1] = q[k];
        }
        // P[1] and P[n + 1] are already fixed by the end derivatives, so their terms move to the
        // right side. With m = 1 both come off the same row.
        rhs[0] = Sub(rhs[0], Scale(P[1], lo[0]));
        rhs[m - 1] = Sub(rhs[m - 1], Scale(P[n + 1], up[m - 1]));
        // The collocation matrix of a B-spline is totally positive: elimination
        // without pivoting is stable.
        for (size_t i = 1; i < m; ++i) {
            const double f = lo[i] / di[i - 1];
            di[i] -= f * up[i - 1];
            rhs[i] = Sub(rhs[i], Scale(rhs[i - 1], f));
        }
        P[m + 1] = Scale(rhs[m - 1], 1 / di[m - 1]);
        // Back substitution from row m - 2 down to 0, where row i solves for P[i + 2]. Testing
        // before decrementing keeps the unsigned i from wrapping, and m = 1 skips the loop.
        for (size_t i = m - 1; i-- > 0;) P[i + 2] = Scale(Sub(rhs[i], Scale(P[i + 3], up[i])), 1 / di[i]);
    }
    for (const TCadPoint& p : P)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return TCadSplineCurve{3, {}, {}, {}};
    return c;
}
