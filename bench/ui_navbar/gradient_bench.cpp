// A gradient fill as the bar's background painter makes it (a graphics and a
// brush for each fill, through the GDI+ stand-in) against cairo's own linear
// gradient of the same colours on the same surface and clip.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <string>

#include "bench/support/RatioReporter.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "ui/navbar/dxGDIPlusAPI.h"
#include "ui/navbar/dxNavBarGraphics.h"

namespace {

constexpr int SurfaceWidth = 240, SurfaceHeight = 720;
// The clip leaves out a band across the middle, as a scroll button would.
constexpr RECT ClipTop{0, 0, SurfaceWidth, 300}, ClipBottom{0, 320, SurfaceWidth, SurfaceHeight};

// Surface, device context and canvas, made once and shared by the runs. Both sides draw into the
// same pixels, StandIn through the canvas and Cairo through the surface.
struct Target {
    Target()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SurfaceWidth, SurfaceHeight);
        dc = CreateDCForSurface(surface, POINT{0, 0}, nullptr);
        HRGN clip = CreateRectRgnIndirect(&ClipTop);
        HRGN bottom = CreateRectRgnIndirect(&ClipBottom);
        // The union goes back into clip, giving one region of two bands. Rows 300 to 319 are in
        // neither, so a fill that crosses them is cut in two.
        CombineRgn(clip, clip, bottom, RGN_OR);
        SelectClipRgn(dc, clip);
        // SelectClipRgn works on a copy of the region, so both handles are still ours to delete.
        DeleteObject(clip);
        DeleteObject(bottom);
        canvas.SetHandle(dc);
    }
    ~Target()
    {
        // The canvas lets go of the context before that is deleted, and the context goes before
        // the surface it draws on.
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    HDC dc;
    TCanvas canvas;
};

Target& Shared()
{
    static Target t;
    return t;
}

// Arguments: width, height, gradient mode, alpha.
TRect Area(const benchmark::State& state)
{
    // The size is added to an offset of 10: 197 x 26 gives {10, 10, 207, 36}, wholly above the gap
    // in the clip, while 217 x 700 gives {10, 10, 227, 710} and crosses it.
    return TRect{10, 10, 10 + static_cast<int>(state.range(0)), 10 + static_cast<int>(state.range(1))};
}

void StandIn(benchmark::State& state)
{
    const TRect r = Area(state);
    const auto mode = static_cast<TdxBarStyleGradientMode>(state.range(2));
    const auto alpha = static_cast<BYTE>(state.range(3));
    for (auto _ : state)
        TdxNavBarBackgroundPainter::DrawGradient(&Shared().canvas, r, clNavy, clSkyBlue, alpha, alpha, mode);
}

void Cairo(benchmark::State& state)
{
    const TRect r = Area(state);
    const int mode = static_cast<int>(state.range(2));
    const double alpha = state.range(3) / 255.0;
    cairo_t* cr = cairo_create(Shared().surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Two rectangles in one path clip to the same area as the region in Target. This is set up
    // before the timed loop, so only the pattern and the fill are measured.
    for (const RECT& c : {ClipTop, ClipBottom}) cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr);
    // The same ends as the stand-in: the rectangle grown by one pixel.
    const double x0 = r.left - 1, y0 = r.top - 1, x1 = r.right + 1, y1 = r.bottom + 1;
    for (auto _ : state) {
        // The mode picks the axis: 0 left to right, 1 top to bottom, 2 top left to bottom right, 3
        // top right to bottom left. For the area 197 wide, mode 0 runs from x = 9 to x = 208.
        cairo_pattern_t* p = mode == 0   ? cairo_pattern_create_linear(x0, 0, x1, 0)
                             : mode == 1 ? cairo_pattern_create_linear(0, y0, 0, y1)
                             : mode == 2 ? cairo_pattern_create_linear(x0, y0, x1, y1)
                                         : cairo_pattern_create_linear(x1, y0, x0, y1);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0.5, alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.65, 0.79, 0.94, alpha);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
        // The context holds its own reference to its source, so this drops only ours.
        cairo_pattern_destroy(p);
    }
    cairo_destroy(cr);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (auto [w, h] : {std::pair{197, 26}, std::pair{217, 700}})
        for (int mode = 0; mode < 4; ++mode)
            for (int alpha : {255, 150}) b->Args({w, h, mode, alpha});
}

void PrintRatios(benchsupport::TTimes& times)
{
    std::printf("\nstand-in time / cairo time (goal: at most 1.50)\n");
    for (const auto& [name, ns] : times) {
        if (name.rfind("StandIn/", 0) != 0) continue;
        // Cutting the 8 characters of "StandIn/" leaves, say, "197/26/0/255", which finds the same
        // case under "Cairo/". A case without a usable partner is passed over.
        const std::string args = name.substr(8);
        auto base = times.find("Cairo/" + args);
        if (base == times.end() || base->second <= 0) continue;
        std::printf("  %-22s %6.2f\n", args.c_str(), ns / base->second);
    }
}

}  // namespace

BENCHMARK(StandIn)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    StartGdiPlusProvider();
    if (!GdiPlusAvailable()) return 1;
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    GdipUnloadLibrary();
    StopGdiPlusProvider();
    return 0;
}
