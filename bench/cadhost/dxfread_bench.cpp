// Reading a large topographic map: 2,000 contour polylines of 250 vertices
// each with texts and a block, written once by the stand-in. LoadDxf (the
// whole file checked first, then read by dxflib into the drawing) against
// the floor any reader built on dxflib pays: dxflib reading the same file
// from disk into an adapter that only counts vertices, in one run.

#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <iostream>

#include "bench/support/RatioReporter.h"
#include "bench/support/TopographicMap.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"

namespace {

const std::string& MapFile() { return benchsupport::TopographicMapFile(); }

void BM_LoadDxf(benchmark::State& State)
{
    size_t entities = 0;
    for (auto _ : State) entities = static_cast<size_t>(LoadDxf(MapFile())->Count());
    State.counters["entities"] = static_cast<double>(entities);
}

class TCounter : public DL_CreationAdapter {
public:
    void addVertex(const DL_VertexData&) override { ++Vertices; }
    size_t Vertices = 0;
};

void BM_DxflibFloor(benchmark::State& State)
{
    size_t vertices = 0;
    for (auto _ : State) {
        TCounter counter;
        DL_Dxf dxf;
        dxf.in(MapFile(), &counter);
        vertices = counter.Vertices;
    }
    State.counters["vertices"] = static_cast<double>(vertices);
}

BENCHMARK(BM_LoadDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxflibFloor)->Unit(benchmark::kMillisecond);

// Prints the load against dxflib's floor measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    const double floor = Times["BM_DxflibFloor"], load = Times["BM_LoadDxf"];
    if (floor > 0 && load > 0) std::cout << "BM_LoadDxf: " << load << " ms, " << load / floor << " x dxflib's floor\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    std::remove(MapFile().c_str());
    return 0;
}
