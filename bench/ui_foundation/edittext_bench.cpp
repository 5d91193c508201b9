// The editors' text layout on a long mixed text: 20,000 characters of Chinese
// and Latin words in paragraphs, some with tabs, laid out with word and
// character breaking and expanded tabs in a 400-pixel-wide rectangle and
// drawn (EditTextOut), then only measured (etfCalcRect). Baseline in the same
// run: a pango layout of the same text, font and width, wrapping at words or
// characters, measured and drawn with pango_cairo_show_layout on a surface of
// the same size. 64 different texts of the same make are cycled, so that
// neither side is timed on layouts it kept from the run before. The same for
// a text four times as long shows how the time grows.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/PlainPango.h"
#include "bench/support/RatioReporter.h"
#include "platform/controls/Forms.h"
#include "platform/theme/Theme.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEditTextLayout.h"

namespace {

constexpr int SurfaceWidth = 400, SurfaceHeight = 600, Variants = 64;

String MakeText(int Characters, unsigned Seed)
{
    static const char* const Chinese[] = {"剖", "面", "钻", "孔", "地", "层", "岩", "土", "深", "度", "高",
                                          "程", "水", "位", "砂", "黏", "粉", "质", "风", "化", "的", "和"};
    static const char* const Latin[] = {"section", "borehole", "layer", "clay", "sand", "depth", "level",
                                        "CPT", "SPT", "N=12", "3.5m", "fine"};
    std::mt19937 rng(Seed);
    String text;
    int count = 0, paragraph = 0;
    while (count < Characters) {
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 6) {
            text += Chinese[rng() % std::size(Chinese)];
            ++count;
        } else if (kind < 9) {
            const std::string word = Latin[rng() % std::size(Latin)];
            text += word + " ";
            count += static_cast<int>(word.size()) + 1;
        } else if (rng() % 4 == 0) {
            text += "\t";
            ++count;
        }
        if (++paragraph > 60 + static_cast<int>(rng() % 200)) {
            text += "\r\n";
            count += 2;
            paragraph = 0;
        }
    }
    return text;
}

const std::vector<String>& Texts(int Scale)
{
    static std::vector<String> texts[5];
    std::vector<String>& v = texts[Scale];
    if (v.empty())
        for (int i = 0; i < Variants; ++i) v.push_back(MakeText(20000 * Scale, 1000u * Scale + i));
    return v;
}

struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation});
        Bitmap.SetPixelFormat(pf32bit);
        Bitmap.SetSize(SurfaceWidth, SurfaceHeight);
        Canvas = std::make_unique<TcxCanvas>(Bitmap.GetCanvas());
        TFont font;
        font.SetName("宋体");
        font.SetHeight(-12);
        Canvas->SetFont(&font);
    }
    TBitmap Bitmap;
    std::unique_ptr<TcxCanvas> Canvas;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

constexpr TcxEditTextFlags Flags = etfWordBreak | etfCharBreak | etfExpandTabs;

void EditText(benchmark::State& state, int Scale, bool CalcRect)
{
    Environment& env = Env();
    const std::vector<String>& texts = Texts(Scale);
    size_t k = 0;
    for (auto _ : state) {
        TRect r{0, 0, SurfaceWidth, 100000000};
        const int h = EditTextOut(env.Canvas.get(), texts[k++ % texts.size()], r, Flags | (CalcRect ? etfCalcRect : 0));
        benchmark::DoNotOptimize(h);
    }
}
void EditTextDraw(benchmark::State& state) { EditText(state, 1, false); }
void EditTextCalc(benchmark::State& state) { EditText(state, 1, true); }
void EditTextDraw4(benchmark::State& state) { EditText(state, 4, false); }
void EditTextCalc4(benchmark::State& state) { EditText(state, 4, true); }

void Pango(benchmark::State& state, int Scale, bool Draw)
{
    const std::vector<String>& texts = Texts(Scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SurfaceWidth, SurfaceHeight);
    cairo_t* cr = cairo_create(surface);
    PangoFontDescription* desc = pango_font_description_from_string("宋体");
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    size_t k = 0;
    for (auto _ : state) {
        const String& text = texts[k++ % texts.size()];
        PangoLayout* l = pango_layout_new(benchsupport::PlainPangoContext());
        pango_layout_set_font_description(l, desc);
        pango_layout_set_width(l, SurfaceWidth * PANGO_SCALE);
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_pixel_extents(l, nullptr, &logical);
        benchmark::DoNotOptimize(logical.height);
        if (Draw) {
            cairo_move_to(cr, 0, 0);
            pango_cairo_show_layout(cr, l);
        }
        g_object_unref(l);
    }
    pango_font_description_free(desc);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
void PangoDraw(benchmark::State& state) { Pango(state, 1, true); }
void PangoCalc(benchmark::State& state) { Pango(state, 1, false); }
void PangoDraw4(benchmark::State& state) { Pango(state, 4, true); }
void PangoCalc4(benchmark::State& state) { Pango(state, 4, false); }

void PrintRatios(benchsupport::TTimes& times)
{
    // Times are kept in the benchmarks' unit, milliseconds; a run's name may
    // carry its settings after a slash.
    auto ms = [&](const std::string& name) {
        for (const auto& [run, t] : times)
            if (run == name || run.rfind(name + "/", 0) == 0) return t;
        return 0.0;
    };
    struct Row {
        const char* Name;
        const char* Run;
        const char* Baseline;
        const char* Longer;
    } rows[] = {{"draw", "EditTextDraw", "PangoDraw", "EditTextDraw4"},
                {"calc rect", "EditTextCalc", "PangoCalc", "EditTextCalc4"}};
    std::printf("\n");
    for (const Row& r : rows) {
        const double t = ms(r.Run), b = ms(r.Baseline), l = ms(r.Longer);
        if (t <= 0 || b <= 0) continue;
        std::printf("%-10s %8.2f ms, pango %8.2f ms: ratio %.2f (goal: at most 1.50); four times the text "
                    "%8.2f ms, %.2f times as long (goal: at most 4.50)\n",
                    r.Name, t, b, t / b, l, l / t);
    }
}

}  // namespace

BENCHMARK(PangoDraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(EditTextDraw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PangoCalc)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(EditTextCalc)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PangoDraw4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(EditTextDraw4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PangoCalc4)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(EditTextCalc4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
