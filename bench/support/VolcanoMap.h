#pragma once
// A volcano as a topographic map, made in memory: the stand-in for a real
// volcano's map, which the tree does not hold. A cone 10 km across rises
// from 200 m to a crater rim at 1,700 m round a crater 120 m deep; one
// closed contour every 10 m (161 in all), a vertex every 5 m along each as
// digitised maps have them (about 500,000 vertices, some 20 MB as DXF).
// The slopes are cut by gullies (the same wavering of the radius on every
// contour, deeper down the slope, so that the contours nest) and each
// contour wavers a little on its own. A section line of three pieces
// crosses the whole cone and the crater.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"

namespace benchsupport {

constexpr double kVolcanoRadius = 5000, kVolcanoRim = 400;   // metres from the summit
constexpr double kVolcanoBase = 200, kVolcanoTop = 1700, kVolcanoCraterFloor = 1580;
constexpr double kVolcanoInterval = 10, kVolcanoVertexSpacing = 5;

const std::vector<TCadPoint> kVolcanoSection{{-6000, -1500, 0}, {-500, 200, 0}, {800, -300, 0}, {6000, 1800, 0}};

// The contour at elevation Z, Radius metres out from the summit where no
// gully cuts it; Gullies how deep the gullies cut it (0 to 1).
inline std::unique_ptr<TCadPolyline> VolcanoContour(double Z, double Radius, double Gullies)
{
    auto p = std::make_unique<TCadPolyline>();
    p->Layer = "等高线";
    p->Closed = true;
    p->Elevation = Z;
    const int n = std::max(64, static_cast<int>(2 * M_PI * Radius / kVolcanoVertexSpacing));
    p->Vertices.reserve(static_cast<size_t>(n));
    const double own = 0.37 * Z;   // each contour's own wavering, by its elevation
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double gully = 0.030 * std::sin(7 * a + 0.4) + 0.020 * std::sin(13 * a + 1.9) +
                             0.012 * std::sin(23 * a + 2.7) + 0.008 * std::sin(37 * a + 0.8);
        const double wobble = 0.004 * std::sin(3 * a + own) + 0.003 * std::sin(11 * a - own) +
                              0.002 * std::sin(29 * a + 2 * own);
        const double r = Radius * (1 + Gullies * gully + wobble);
        p->Vertices.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return p;
}

// The volcano's contours and the section line (its handle in Section), indexed as a loaded map is.
inline std::unique_ptr<TCadDrawing> MakeVolcanoMap(String* Section = nullptr)
{
    auto d = std::make_unique<TCadDrawing>();
    d->AddLayer("等高线");
    // The slopes: the radius at elevation z from a cone whose slope steepens towards the rim.
    for (double z = kVolcanoBase + kVolcanoInterval; z <= kVolcanoTop; z += kVolcanoInterval) {
        const double up = (z - kVolcanoBase) / (kVolcanoTop - kVolcanoBase);
        const double r = kVolcanoRim + (kVolcanoRadius - kVolcanoRim) * (1 - std::pow(up, 2.0 / 3));
        d->Add(VolcanoContour(z, r, 1 - 0.8 * up));
    }
    // The crater: rings falling inwards from the rim to its floor.
    for (double z = kVolcanoTop - kVolcanoInterval; z > kVolcanoCraterFloor; z -= kVolcanoInterval)
        d->Add(VolcanoContour(z, kVolcanoRim * (z - kVolcanoCraterFloor) / (kVolcanoTop - kVolcanoCraterFloor), 0.1));
    if (Section) {
        auto line = std::make_unique<TCadPolyline>();
        line->Layer = "剖面线";
        for (const TCadPoint& q : kVolcanoSection) line->Vertices.push_back({q.x, q.y, 0});
        *Section = d->Add(std::move(line))->Handle;
    }
    d->BuildIndex();
    return d;
}

}  // namespace benchsupport
