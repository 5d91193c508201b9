// A 1920x1080 window filled with a grid of 40 rows by 10 columns of cells,
// each framed, filled and labelled with one line of text: once through the
// graphics layer, and with plain cairo and pango calls in the same run. The
// headline ratio is against plain drawing that keeps one shaped layout per
// label from frame to frame, as the layer keeps its shaped lines; plain
// drawing that shapes every label anew each frame is printed beside it.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <string>

#include "bench/support/CairoGridFrame.h"
#include "bench/support/GdiGridFrame.h"
#include "bench/support/RatioReporter.h"
#include "platform/win/Gdi.h"
#include "platform/win/Text.h"

namespace {

using namespace benchsupport::gdigrid;

void Gdi(benchmark::State& state) { benchsupport::RunGdiGridFrames(state); }

// With `cached` every label keeps its own shaped layout from frame to frame
// (the best plain pango can do); without it one layout is reshaped per cell.
void PlainFrames(benchmark::State& state, bool cached)
{
    benchsupport::TCairoGridFrame frame(cached);
    for (auto _ : state) {
        frame.Paint();
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame.Surface()));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Plain(benchmark::State& state) { PlainFrames(state, false); }
void PlainCached(benchmark::State& state) { PlainFrames(state, true); }

// The time per frame of the first run whose name starts with `name` (0 when
// none ran); the names carry the run's settings after a '/'.
double FrameSeconds(const benchsupport::TTimes& times, const std::string& name)
{
    for (const auto& [run, ns] : times)
        if (run == name || run.rfind(name + "/", 0) == 0) return ns / 1e9;
    return 0;
}

void PrintRatios(benchsupport::TTimes& times)
{
    double gdi = FrameSeconds(times, "Gdi"), kept = FrameSeconds(times, "PlainCached"),
           reshaped = FrameSeconds(times, "Plain");
    if (gdi <= 0 || kept <= 0) return;
    std::printf("\nplain, layouts kept:     %.1f fps\n", 1 / kept);
    std::printf("graphics layer:          %.1f fps\n", 1 / gdi);
    std::printf("ratio (layer time / plain time with layouts kept): %.2f  (goal: at most 1.20, and at least 60 fps)\n",
                gdi / kept);
    if (reshaped > 0) {
        std::printf("plain, reshaped per frame: %.1f fps\n", 1 / reshaped);
        std::printf("ratio (layer time / plain time reshaping every label): %.2f\n", gdi / reshaped);
    }
}

}  // namespace

BENCHMARK(Plain)->Unit(benchmark::kNanosecond)->MinTime(2.0);
BENCHMARK(PlainCached)->Unit(benchmark::kNanosecond)->MinTime(2.0);
BENCHMARK(Gdi)->Unit(benchmark::kNanosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
