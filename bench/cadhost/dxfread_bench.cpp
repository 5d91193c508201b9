// Reading a large topographic map: 2,000 contour polylines of 250 vertices
// each with texts and a block, written once by the stand-in. LoadDxf (the
// whole file checked first, then read by dxflib into the drawing) against
// the floor any reader built on dxflib pays: dxflib reading the same file
// from disk into an adapter that only counts vertices, in one run.

#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "bench/support/RatioReporter.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"

namespace {

constexpr int kContours = 2000, kVertices = 250;

const std::string& MapFile()
{
    static const std::string file = [] {
        TCadDrawing d;
        d.AddLayer("等高线");
        for (int k = 0; k < kContours; ++k) {
            auto p = std::make_unique<TCadPolyline>();
            p->Layer = "等高线";
            p->Elevation = 100 + k;
            for (int i = 0; i < kVertices; ++i) {
                const double a = 2 * M_PI * i / kVertices;
                p->Vertices.push_back({5000 + (10.0 + k) * std::cos(a), 5000 + (10.0 + k) * std::sin(3 * a) / 3, 0, 0, 0});
            }
            d.Add(std::move(p));
            auto t = std::make_unique<TCadText>();
            t->Text = "高程 " + std::to_string(100 + k);
            t->InsertionPoint = {5010.0 + k, 5000, 0};
            d.Add(std::move(t));
        }
        const std::string path = "/tmp/lorvane-dxfread-bench-" + std::to_string(getpid()) + ".dxf";
        SaveDxf(d, path);
        return path;
    }();
    return file;
}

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
