// Terrain capture on a large map: a 2 km section line across 100,000 contour
// polylines of 200 vertices each. The stand-in's way (fence selection through
// the grid index, then the crossings of each selected contour) against the
// box scan (bench/support/BoxScan.h), in one run.

#include <benchmark/benchmark.h>

#include "bench/support/BoxScan.h"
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

// The box scan (bench/support/BoxScan.h) over the line.
void BM_CaptureBoxScan(benchmark::State& State)
{
    const TBoxScan scan(Map());
    scan.Time(State, {TCadPiece::Segment(kFrom.x, kFrom.y, kTo.x, kTo.y)}, MergeTolerance(Section().Bounds()));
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
BENCHMARK(BM_CaptureBoxScan)->Unit(benchmark::kMillisecond);

// Prints each benchmark's time against the box scan measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    const double scan = Times["BM_CaptureBoxScan"];
    for (const auto& [name, t] : Times)
        if (scan > 0 && t > 0)
            std::cout << name << ": " << t << " ms, " << scan / t << " x faster than the box scan (goal: 10 on this map)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
