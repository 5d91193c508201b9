// Terrain capture on a large map: a 2 km section line across 100,000 contour
// polylines of 200 vertices each. The stand-in's way (fence selection through
// the grid index, then the crossings of each selected contour) against a
// brute-force loop that tests every segment of every contour, in one run.

#include <benchmark/benchmark.h>

#include "bench/support/ContourMap.h"
#include "bench/support/RatioReporter.h"

#include <cmath>
#include <iostream>
#include <map>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadIntersect.h"

using namespace benchsupport;

namespace {

// The map is the active drawing of a running stand-in, so that the program's
// own way through automation can be measured on it too.
std::shared_ptr<TAcadApplication>& Host()
{
    static std::shared_ptr<TAcadApplication> host = [] {
        auto app = TAcadApplication::Create();
        app->OpenDrawing(MakeContourMap(), "/maps/topo.dxf");
        return app;
    }();
    return host;
}

TCadDrawing& Map() { return Host()->ActiveDocument()->Drawing(); }

TCadPolyline& Section()
{
    static TCadPolyline section = [] {
        TCadPolyline p;
        p.Vertices = {{kFrom.x, kFrom.y, 0, 0, 0}, {kTo.x, kTo.y, 0, 0, 0}};
        return p;
    }();
    return section;
}

void BM_CaptureIndexed(benchmark::State& State)
{
    TCadDrawing& map = Map();
    size_t crossings = 0, selected = 0;
    for (auto _ : State) {
        crossings = 0;
        const auto found = map.SelectFence({kFrom, kTo});
        selected = found.size();
        for (const auto& e : found) crossings += IntersectEntities(Section(), *e).size();
        benchmark::DoNotOptimize(crossings);
    }
    State.counters["contours"] = static_cast<double>(selected);
    State.counters["crossings"] = static_cast<double>(crossings);
}
BENCHMARK(BM_CaptureIndexed)->Unit(benchmark::kMillisecond);

// The fence selection alone, the part the grid index serves.
void BM_FenceOnly(benchmark::State& State)
{
    TCadDrawing& map = Map();
    for (auto _ : State) benchmark::DoNotOptimize(map.SelectFence({kFrom, kTo}).size());
}
BENCHMARK(BM_FenceOnly)->Unit(benchmark::kMillisecond);

// Every segment of every contour, each rejected by its box before the exact test.
void BM_CaptureBruteForce(benchmark::State& State)
{
    TCadDrawing& map = Map();
    std::vector<const TCadPolyline*> all;
    for (const auto& e : map.ModelSpace()) all.push_back(static_cast<const TCadPolyline*>(e.get()));
    const TCadPiece line = TCadPiece::Segment(kFrom.x, kFrom.y, kTo.x, kTo.y);
    const TCadBox box = line.Box();
    const double eps = MergeTolerance(Section().Bounds());
    std::vector<TCadHit> hits;
    for (auto _ : State) {
        hits.clear();
        for (const TCadPolyline* p : all) {
            const auto& v = p->Vertices;
            for (size_t i = 0, n = v.size(); i < n; ++i) {
                const TCadVertex& a = v[i];
                const TCadVertex& b = v[(i + 1) % n];
                if (std::max(a.x, b.x) < box.minx || std::min(a.x, b.x) > box.maxx || std::max(a.y, b.y) < box.miny ||
                    std::min(a.y, b.y) > box.maxy)
                    continue;
                IntersectPieces(line, TCadPiece::Bulged(a.x, a.y, b.x, b.y, a.Bulge), eps, hits);
            }
        }
        benchmark::DoNotOptimize(hits.data());
    }
    State.counters["crossings"] = static_cast<double>(hits.size());
}

// The program's own way: a temporary polyline, a fence selection set and
// IntersectWith on each selected contour, every call by member name.
void BM_CaptureByName(benchmark::State& State)
{
    Map();
    Variant doc = Variant(Host()->ActiveDocument());
    const Variant fence = VarArrayOf({kFrom.x, kFrom.y, 0.0, kTo.x, kTo.y, 0.0}, varDouble);
    size_t crossings = 0;
    for (auto _ : State) {
        crossings = 0;
        Variant temp = doc.Get("ModelSpace").Call("AddPolyline", {fence});
        Variant set = doc.Get("SelectionSets").Call("Add", {"Tarnwick_AutoSelect"});
        set.Call("SelectByPolygon", {2, fence});
        const String own = temp.Get("Handle").AsString();
        for (int j = 0, n = set.Get("Count").AsInteger(); j < n; ++j) {
            Variant e = set.Call("Item", {j});
            if (e.Get("Handle").AsString() == own) continue;
            temp.Put("Elevation", e.Get("Elevation"));
            Variant pts = temp.Call("IntersectWith", {e, 0});
            crossings += (VarArrayHighBound(pts, 1) + 1) / 3;
        }
        set.Call("Delete");
        temp.Call("Delete");
    }
    State.counters["crossings"] = static_cast<double>(crossings);
}
BENCHMARK(BM_CaptureByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureBruteForce)->Unit(benchmark::kMillisecond);

// Prints each benchmark's time against the brute-force loop measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    const double brute = Times["BM_CaptureBruteForce"];
    for (const auto& [name, t] : Times)
        if (brute > 0 && t > 0) std::cout << name << ": " << t << " ms, " << brute / t << " x faster than brute force\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
