#pragma once
// The capture a competent engineer writes without any index, the baseline
// of every capture benchmark: each contour is rejected by its bounding box
// first (the boxes kept with the drawing, as a loaded drawing keeps its
// extents), and only in the contours whose box meets the section line's is
// each segment tested, again by its box before the exact crossing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadEntity.h"
#include "platform/cadhost/CadIntersect.h"

namespace benchsupport {

class TBoxScan {
public:
    // The drawing's polylines, but for the one whose handle is Skip (the section line itself).
    explicit TBoxScan(const TCadDrawing& D, const String& Skip = String())
    {
        for (const auto& e : D.ModelSpace()) {
            const TCadEntityKind kind = e->Kind();
            if (e->Handle == Skip || (kind != TCadEntityKind::Polyline && kind != TCadEntityKind::Polyline2d)) continue;
            FContours.push_back(static_cast<const TCadPolyline*>(e.get()));
            FBoxes.push_back(e->Bounds());
        }
    }

    // The crossings of one piece of the section line, added to Hits.
    void Cross(const TCadPiece& Line, double Eps, std::vector<TCadHit>& Hits) const
    {
        const TCadBox box = Line.Box();
        for (size_t c = 0; c < FContours.size(); ++c) {
            if (!FBoxes[c].OverlapsXY(box, Eps)) continue;
            const auto& v = FContours[c]->Vertices;
            const size_t n = v.size(), pieces = FContours[c]->Closed ? n : n - std::min<size_t>(n, 1);
            for (size_t i = 0; i < pieces; ++i) {
                const TCadVertex& a = v[i];
                const TCadVertex& b = v[(i + 1) % n];
                if (std::max(a.x, b.x) < box.minx - Eps || std::min(a.x, b.x) > box.maxx + Eps ||
                    std::max(a.y, b.y) < box.miny - Eps || std::min(a.y, b.y) > box.maxy + Eps)
                    continue;
                IntersectPieces(Line, TCadPiece::Bulged(a.x, a.y, b.x, b.y, a.Bulge), Eps, Hits);
            }
        }
    }

    // Times the crossings of every piece of a section line.
    void Time(benchmark::State& State, const std::vector<TCadPiece>& Line, double Eps) const
    {
        std::vector<TCadHit> hits;
        for (auto _ : State) {
            hits.clear();
            for (const TCadPiece& piece : Line) Cross(piece, Eps, hits);
            benchmark::DoNotOptimize(hits.data());
        }
        State.counters["crossings"] = static_cast<double>(hits.size());
    }

private:
    std::vector<const TCadPolyline*> FContours;
    std::vector<TCadBox> FBoxes;
};

}  // namespace benchsupport
