#pragma once
// The large map of the capture benchmarks: 1,000 hills of 100 nested contour
// polylines of 200 vertices each (100,000 contours), and a line across it.

#include <cmath>
#include <memory>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"

namespace benchsupport {

constexpr int kHillsX = 40, kHillsY = 25;   // 1,000 hills ...
constexpr int kRings = 100;                  // ... of 100 contours each
constexpr int kVertices = 200;
constexpr double kSpacing = 650;             // metres between hill summits
const TCadPoint kFrom{300, 3600, 0}, kTo{2280, 3900, 0};   // 2,002.6 m
// The section line every capture benchmark on this map crosses it with:
// three straight pieces from kFrom to kTo, 2.3 km.
const std::vector<TCadPoint> kSectionLine{kFrom, {900, 3300, 0}, {1600, 3950, 0}, kTo};

// Nested rings that never cross: every ring of a hill has the same wavy shape,
// scaled by its radius, at one elevation per contour interval. The spatial
// index is built, as a loaded drawing has it.
inline std::unique_ptr<TCadDrawing> MakeContourMap()
{
    auto d = std::make_unique<TCadDrawing>();
    for (int hy = 0; hy < kHillsY; ++hy)
        for (int hx = 0; hx < kHillsX; ++hx) {
            const double cx = kSpacing * hx + kSpacing / 2, cy = kSpacing * hy + kSpacing / 2;
            const double phase = 0.7 * hx + 1.3 * hy;
            for (int k = 1; k <= kRings; ++k) {
                auto p = std::make_unique<TCadPolyline>();
                p->Closed = true;
                p->Elevation = 500 + (kRings - k);
                p->Vertices.reserve(kVertices);
                const double r = 3.0 * k;
                for (int i = 0; i < kVertices; ++i) {
                    const double a = 2 * M_PI * i / kVertices;
                    const double s = 1 + 0.08 * std::sin(3 * a + phase) + 0.04 * std::sin(5 * a - phase);
                    p->Vertices.push_back({cx + r * s * std::cos(a), cy + r * s * std::sin(a), 0});
                }
                d->Add(std::move(p));
            }
        }
    d->SelectFence({kFrom, kTo});
    return d;
}

}  // namespace benchsupport
