#pragma once
// Plane geometry of the drawing model: every curve of a drawing, seen from
// above (the XY projection), is a chain of straight pieces and circular arcs,
// and all crossings and extents are computed on those pieces exactly.
//
// Tolerance. Two crossings closer than TCadTolerance::Merge of the pieces'
// extent are one crossing: a line through a polyline vertex meets both
// segments that share it and is reported once, and a tangent touch is one
// point. A crossing lying within that distance beyond a piece's end still
// counts, so that a crossing exactly at a vertex is never lost to rounding.

#include <cmath>
#include <vector>

struct TCadPoint {
    double x = 0, y = 0, z = 0;
};

struct TCadBox {
    double minx = INFINITY, miny = INFINITY, minz = INFINITY;
    double maxx = -INFINITY, maxy = -INFINITY, maxz = -INFINITY;

    bool Empty() const { return minx > maxx; }
    void Add(double x, double y, double z = 0);
    void Add(const TCadBox& Other);
    // XY overlap, each box widened by Margin.
    bool OverlapsXY(const TCadBox& Other, double Margin = 0) const
    {
        return minx - Margin <= Other.maxx && Other.minx - Margin <= maxx && miny - Margin <= Other.maxy &&
               Other.miny - Margin <= maxy;
    }
};

// One straight piece or circular arc of a curve in the XY plane.
struct TCadPiece {
    bool Arc = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // start and end
    // Arcs only: centre, radius, start angle and signed sweep (positive
    // counter-clockwise), in radians.
    double cx = 0, cy = 0, r = 0, a0 = 0, sweep = 0;

    static TCadPiece Segment(double X0, double Y0, double X1, double Y1);
    // A polyline segment from (X0, Y0) to (X1, Y1) with a bulge (the tangent
    // of a quarter of the included angle, negative clockwise); 0 is straight.
    static TCadPiece Bulged(double X0, double Y0, double X1, double Y1, double Bulge);
    static TCadPiece ArcOf(double Cx, double Cy, double R, double StartAngle, double Sweep);

    TCadBox Box() const;   // exact, arcs included
    double Length() const;
    // The point at parameter t in [0, 1] along the piece.
    void PointAt(double t, double& x, double& y) const;
};

namespace TCadTolerance {
// Relative to the extent of the geometry involved (1 + its size in drawing units).
constexpr double Merge = 1e-9;
}

// A crossing of piece A with piece B: the point and the parameter along A.
struct TCadHit {
    double x, y;
    double t;   // 0..1 along piece A
};

// Every crossing of A with B (appended to Hits). Eps is the distance within
// which points are taken as equal (touches, ends of pieces).
void IntersectPieces(const TCadPiece& A, const TCadPiece& B, double Eps, std::vector<TCadHit>& Hits);
// Where a point that lies on the piece's line or circle falls along the piece
// (t in 0..1); false when it lies beyond the piece by more than Eps.
bool PieceParam(const TCadPiece& P, double x, double y, double Eps, double& t);
// True when the pieces meet at all (the fence test; no points wanted).
bool PiecesMeet(const TCadPiece& A, const TCadPiece& B, double Eps);

// The length of (Dx, Dy). The plain root where the squares stay well within
// a double, as they do for any drawing's pieces: hypot's care against
// overflow costs more than a crossing test's other work, and the two differ
// by a rounding at most. Beyond that range (or below it), hypot.
inline double PlaneLength(double Dx, double Dy)
{
    const double length = std::sqrt(Dx * Dx + Dy * Dy);
    return length > 1e-150 && length < 1e150 ? length : std::hypot(Dx, Dy);
}

// Bulge helpers shared by polylines, transforms and bounding boxes.
double BulgeFromSweep(double Sweep);
double SweepFromBulge(double Bulge);

// Normalises an angle to [0, 2 pi).
double NormalizeAngle(double A);
