#include "cad/SegmentGeometry.h"

#include <cmath>

namespace {

struct TArc {
    double cx, cy, r, sweep;   // sweep signed, positive counter-clockwise
};

TArc ArcOf(const TSectionInfo& S)
{
    const double dx = S.EndX - S.StartX, dy = S.EndY - S.StartY;
    const double c = std::hypot(dx, dy);
    const double b = S.Bulge;
    // The centre lies on the chord's perpendicular through its middle, to
    // the left of the chord for a counter-clockwise arc of less than a half
    // circle and to its right beyond one.
    const double k = (1 - b * b) / (4 * b);
    TArc a;
    a.cx = (S.StartX + S.EndX) / 2 - dy * k;
    a.cy = (S.StartY + S.EndY) / 2 + dx * k;
    a.r = c * (1 + b * b) / (4 * std::fabs(b));
    a.sweep = 4 * std::atan(b);
    return a;
}

}  // namespace

double SegmentLength(const TSectionInfo& S)
{
    const double c = std::hypot(S.EndX - S.StartX, S.EndY - S.StartY);
    if (S.Bulge == 0 || c == 0) return c;
    const TArc a = ArcOf(S);
    return a.r * std::fabs(a.sweep);
}

TSegmentProjection ProjectOnSegment(const TSectionInfo& S, double X, double Y)
{
    const double dx = S.EndX - S.StartX, dy = S.EndY - S.StartY;
    const double c = std::hypot(dx, dy);
    TSegmentProjection p;
    if (c == 0) {
        p.Offset = std::hypot(X - S.StartX, Y - S.StartY);
        return p;
    }
    if (S.Bulge == 0) {
        p.Along = ((X - S.StartX) * dx + (Y - S.StartY) * dy) / c;
        p.Offset = std::fabs((X - S.StartX) * dy - (Y - S.StartY) * dx) / c;
        return p;
    }
    const TArc a = ArcOf(S);
    const double a0 = std::atan2(S.StartY - a.cy, S.StartX - a.cx);
    const double at = std::atan2(Y - a.cy, X - a.cx);
    double turn = a.sweep > 0 ? at - a0 : a0 - at;
    turn = std::fmod(turn, 2 * M_PI);
    if (turn < 0) turn += 2 * M_PI;
    // Beyond the arc's end, the nearer of its ends decides: past the end or
    // behind the start.
    if (turn > (std::fabs(a.sweep) + 2 * M_PI) / 2) turn -= 2 * M_PI;
    p.Along = a.r * turn;
    p.Offset = std::fabs(std::hypot(X - a.cx, Y - a.cy) - a.r);
    return p;
}
