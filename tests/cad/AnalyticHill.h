#pragma once
// A hill whose contours and section line are known in closed form, so that
// every point a capture makes can be computed by hand: the contours are
// circles around the origin, the section line runs straight, turns through
// an arc and runs straight again.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"

namespace hilltest {

// h = A exp(-r^2 / 2 sigma^2) around the origin: the contour of level L is
// the circle of radius sigma sqrt(2 ln(A / L)).
constexpr double A = 30, Sigma = 20;
inline double ContourRadius(int Level) { return Sigma * std::sqrt(2 * std::log(A / Level)); }

// The section line: a straight run east along y = -5, a turn into an arc
// of bulge 2 (more than a half circle) around (3.75, 0) of radius 6.25 up to
// (0, 5), then straight north.
constexpr double ArcCx = 3.75, ArcR = 6.25;

// The corrections the map-layer window is given before a capture: half the
// drawing's length is a metre of chainage, and 3 m is added to every height.
constexpr double DistCorrection = 0.5, HeightCorrection = 3;

// The last point's chainage once corrected.
inline double SectionLength() { return 60 * DistCorrection + ArcR * 4 * std::atan(2) * DistCorrection + 35 * DistCorrection; }

struct Crossing {
    double X, Y, Dist, H;
    String Handle;
};

struct Hill {
    std::vector<String> Contours;   // by level, from 1
    String Section;
};

// Draws the contours on layer 等高线 (closed, of two half-circle arcs; every
// other one an old-style 2D polyline) and the section line on layer 0.
inline Hill DrawHill(TCadDrawing& Drawing)
{
    Hill hill;
    Drawing.AddLayer("等高线");
    for (int level = 1; level < A; ++level) {
        const double r = ContourRadius(level);
        auto c = std::make_unique<TCadPolyline>(level % 2 == 0);
        c->Vertices = {{-r, 0, 1}, {r, 0, 1}};
        c->Closed = true;
        c->Elevation = level;
        c->Layer = "等高线";
        hill.Contours.push_back(Drawing.Add(std::move(c))->Handle);
    }
    auto section = std::make_unique<TCadPolyline>(false);
    section->Vertices = {{-60, -5}, {0, -5, 2}, {0, 5}, {0, 40}};
    hill.Section = Drawing.Add(std::move(section))->Handle;
    return hill;
}

// The crossings the hill's contours make with the section line, by
// chainage, with the corrections above.
inline std::vector<Crossing> HillCrossings(const std::vector<String>& Contours)
{
    std::vector<Crossing> out;
    const double arcStart = 60 * DistCorrection;
    const double a0 = std::atan2(-5, -ArcCx);
    const double cStart = arcStart + ArcR * 4 * std::atan(2) * DistCorrection;
    for (int level = 1; level < A; ++level) {
        const double r = ContourRadius(level);
        const String h = Contours[level - 1];
        const double height = level + HeightCorrection;
        if (r > 5 && std::sqrt(r * r - 25) <= 60) {
            const double x = -std::sqrt(r * r - 25);
            out.push_back({x, -5, (60 + x) * DistCorrection, height, h});
        }
        // The contour's circle meets the arc's circle at x, +-y.
        const double x = (r * r - ArcR * ArcR + ArcCx * ArcCx) / (2 * ArcCx);
        if (r * r > x * x && r > ArcR - ArcCx && r < ArcR + ArcCx) {
            for (double y : {-std::sqrt(r * r - x * x), std::sqrt(r * r - x * x)}) {
                double turn = std::atan2(y, x - ArcCx) - a0;
                if (turn < 0) turn += 2 * M_PI;
                if (turn <= 4 * std::atan(2)) out.push_back({x, y, arcStart + ArcR * turn * DistCorrection, height, h});
            }
        }
        if (r >= 5 && r <= 40) out.push_back({0, r, cStart + (r - 5) * DistCorrection, height, h});
    }
    std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) { return a.Dist < b.Dist; });
    return out;
}

}  // namespace hilltest
