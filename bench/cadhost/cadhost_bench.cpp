// Terrain capture on a large map: the section line of the capture benchmarks
// (bench/support/ContourMap.h, three pieces, 2.3 km) across 100,000 contour
// polylines of 200 vertices each. The stand-in's way (IndexedCapture: fence
// selection through the grid index, then the crossings of each selected
// contour), the same through automation by member name, and the fence
// alone, against the box scan (bench/support/BoxScan.h), in one run.
// bench/cad/capture_bench.cpp times the program's own loop over the same
// line against the same scan.

#include <benchmark/benchmark.h>

#include "bench/support/BoxScan.h"
#include "bench/support/ContourMap.h"
#include "bench/support/RatioReporter.h"

#include <iostream>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"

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

void BM_CaptureIndexed(benchmark::State& State) { TimeIndexedCapture(State, Map(), kSectionLine); }
BENCHMARK(BM_CaptureIndexed)->Unit(benchmark::kMillisecond);

// The fence selections alone, the part the grid index serves.
void BM_FenceOnly(benchmark::State& State)
{
    TCadDrawing& map = Map();
    size_t selected = 0;
    for (auto _ : State) {
        selected = 0;
        for (size_t i = 0; i + 1 < kSectionLine.size(); ++i)
            selected += map.SelectFence({kSectionLine[i], kSectionLine[i + 1]}).size();
        benchmark::DoNotOptimize(selected);
    }
    State.counters["contours"] = static_cast<double>(selected);
}
BENCHMARK(BM_FenceOnly)->Unit(benchmark::kMillisecond);

void BM_CaptureBoxScan(benchmark::State& State) { TBoxScan(Map()).Time(State, kSectionLine); }

// The program's own way for each piece of the line: a temporary polyline, a
// fence selection set and IntersectWith on each selected contour, every
// call by member name.
void BM_CaptureByName(benchmark::State& State)
{
    Map();
    Variant doc = Variant(Host()->ActiveDocument());
    size_t crossings = 0;
    for (auto _ : State) {
        crossings = 0;
        for (size_t i = 0; i + 1 < kSectionLine.size(); ++i) {
            const TCadPoint &a = kSectionLine[i], &b = kSectionLine[i + 1];
            const Variant fence = VarArrayOf({a.x, a.y, 0.0, b.x, b.y, 0.0}, varDouble);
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
    // Processor time: every capture here runs in this thread and waits on
    // nothing, and the machine is shared.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
