// The boundary of a hatch picked among many overlapping outlines: a plot of
// 20 by 20 units in the middle of a 1000-unit square inside a frame, and
// around it rectangles of 10 to 100 units scattered over the square, crossing
// one another (none reaches into the plot). 10,000 lines against 1,000 lines
// measured in the same run: the search looks only near the point, so the
// ratio stays at or below the ratio of the lines (10).

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <iostream>
#include <random>
#include <vector>

#include "platform/cadhost/CadHatch.h"

namespace {

std::vector<TCadSegment> Outlines(int Lines)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> at(0, 1000), half(5, 50);
    std::vector<TCadSegment> s{{-1, -1, 1001, -1}, {1001, -1, 1001, 1001}, {1001, 1001, -1, 1001}, {-1, 1001, -1, -1},
                               {490, 490, 510, 490}, {510, 490, 510, 510}, {510, 510, 490, 510}, {490, 510, 490, 490}};
    while (static_cast<int>(s.size()) + 4 <= Lines) {
        const double x = at(random), y = at(random), w = half(random), h = half(random);
        if (x + w > 485 && x - w < 515 && y + h > 485 && y - h < 515) continue;   // keeps out of the plot
        s.push_back({x - w, y - h, x + w, y - h});
        s.push_back({x + w, y - h, x + w, y + h});
        s.push_back({x + w, y + h, x - w, y + h});
        s.push_back({x - w, y + h, x - w, y - h});
    }
    return s;
}

void BM_HatchBoundary(benchmark::State& State)
{
    const std::vector<TCadSegment> lines = Outlines(static_cast<int>(State.range(0)));
    size_t vertices = 0;
    for (auto _ : State) {
        const std::vector<TCadPoint> boundary = FindBoundary(lines, 500.3, 500.7);
        vertices = boundary.size();
        benchmark::DoNotOptimize(vertices);
    }
    State.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_HatchBoundary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    const double few = Times["BM_HatchBoundary/1000"], many = Times["BM_HatchBoundary/10000"];
    if (few > 0 && many > 0)
        std::cout << "10,000 lines take " << many / few << " x the time of 1,000 lines (goal: at most 11)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
