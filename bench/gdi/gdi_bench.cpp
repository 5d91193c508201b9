// A 1920x1080 window filled with a grid of 40 rows by 10 columns of cells,
// each framed, filled and labelled with one line of text: once through the
// graphics layer, and with plain cairo and pango calls in the same run. The
// headline ratio is against plain drawing that keeps one shaped layout per
// label from frame to frame, as the layer keeps its shaped lines; plain
// drawing that shapes every label anew each frame is printed beside it.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/GdiGridFrame.h"
#include "bench/support/RatioReporter.h"
#include "platform/win/Gdi.h"
#include "platform/win/Text.h"

namespace {

using namespace benchsupport::gdigrid;

void Gdi(benchmark::State& state) { benchsupport::RunGdiGridFrames(state); }

// The same font set-up the program uses, made with pango's own calls.
PangoContext* PlainContext()
{
    static PangoContext* context = [] {
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FcConfig* config = FcConfigCreate();
        std::string conf = std::string(LORVANE_FONTS_CONF);
        FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue);
        FcConfigBuildFonts(config);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        FcConfigDestroy(config);
        PangoContext* ctx = pango_font_map_create_context(map);
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(ctx, o);
        cairo_font_options_destroy(o);
        // The rest of the layer's settings, so that both shape alike.
        pango_cairo_context_set_resolution(ctx, 96);
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }();
    return context;
}

// With `cached` every label keeps its own shaped layout from frame to frame
// (the best plain pango can do); without it one layout is reshaped per cell.
void PlainFrames(benchmark::State& state, bool cached)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    PangoLayout* layout = pango_layout_new(PlainContext());
    PangoFontDescription* desc = pango_font_description_from_string("宋体");
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    const auto& labels = Labels();
    std::vector<PangoLayout*> shaped;
    if (cached)
        for (const std::string& text : labels) {
            PangoLayout* l = pango_layout_new(PlainContext());
            pango_layout_set_font_description(l, desc);
            pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
            shaped.push_back(l);
        }
    for (auto _ : state) {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                int x = c * CellW, y = r * CellH;
                cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                cairo_rectangle(cr, x + 0.5, y + 0.5, CellW - 1, CellH - 1);
                cairo_stroke(cr);
                COLORREF fill = CellColour(r, c);
                cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0, GetBValue(fill) / 255.0);
                cairo_rectangle(cr, x + 1, y + 1, CellW - 2, CellH - 2);
                cairo_fill(cr);
                PangoLayout* line = layout;
                if (cached) {
                    line = shaped[r * Cols + c];
                } else {
                    const std::string& text = labels[r * Cols + c];
                    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
                }
                int tw, th;
                pango_layout_get_pixel_size(line, &tw, &th);
                cairo_save(cr);
                cairo_rectangle(cr, x + 3, y + 1, CellW - 6, CellH - 2);
                cairo_clip(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_move_to(cr, x + 3, y + (CellH - th) / 2);
                pango_cairo_show_layout(cr, line);
                cairo_restore(cr);
            }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (PangoLayout* l : shaped) g_object_unref(l);
    pango_font_description_free(desc);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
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
