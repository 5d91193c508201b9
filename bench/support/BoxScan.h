#pragma once
// What every capture benchmark times, defined once: the stand-in's own
// capture (IndexedCapture) against the capture a competent engineer writes
// without any index (TBoxScan), both over the pieces of one section line
// and both counting the crossings they find, which must agree.
//
// The box scan rejects each contour by its bounding box first (the boxes
// kept with the drawing, as a loaded drawing keeps its extents), and only
// in the contours whose box meets a piece of the line is each segment
// tested, again by its box before the exact crossing.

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

    // Times the crossings of every piece of the section line through Points.
    void Time(benchmark::State& State, const std::vector<TCadPoint>& Points) const
    {
        std::vector<TCadPiece> line;
        TCadPolyline whole;
        for (size_t i = 0; i < Points.size(); ++i) {
            whole.Vertices.push_back({Points[i].x, Points[i].y, 0});
            if (i + 1 < Points.size())
                line.push_back(TCadPiece::Segment(Points[i].x, Points[i].y, Points[i + 1].x, Points[i + 1].y));
        }
        const double eps = MergeTolerance(whole.Bounds());
        std::vector<TCadHit> hits;
        for (auto _ : State) {
            hits.clear();
            for (const TCadPiece& piece : line) Cross(piece, eps, hits);
            benchmark::DoNotOptimize(hits.data());
        }
        State.counters["crossings"] = static_cast<double>(hits.size());
    }

private:
    std::vector<const TCadPolyline*> FContours;
    std::vector<TCadBox> FBoxes;
};

// The stand-in's own capture, as the program asks for it: for each piece of
// the section line through Points, a fence through the drawing's index and
// the crossings of each selected curve with that piece as a polyline of its
// own; the line itself (the entity whose handle is Skip) left out. The
// number of crossings.
inline size_t IndexedCapture(TCadDrawing& D, const std::vector<TCadPoint>& Points, const String& Skip = String())
{
    size_t crossings = 0;
    for (size_t i = 0; i + 1 < Points.size(); ++i) {
        TCadPolyline piece;
        piece.Vertices = {{Points[i].x, Points[i].y, 0}, {Points[i + 1].x, Points[i + 1].y, 0}};
        for (const auto& e : D.SelectFence({Points[i], Points[i + 1]}))
            if (e->Handle != Skip) crossings += IntersectEntities(piece, *e).size();
    }
    return crossings;
}

// Times IndexedCapture.
inline void TimeIndexedCapture(benchmark::State& State, TCadDrawing& D, const std::vector<TCadPoint>& Points,
                               const String& Skip = String())
{
    size_t crossings = 0;
    for (auto _ : State) benchmark::DoNotOptimize(crossings = IndexedCapture(D, Points, Skip));
    State.counters["crossings"] = static_cast<double>(crossings);
}

}  // namespace benchsupport
