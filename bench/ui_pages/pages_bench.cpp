// A 1000 x 700 tab control with 200 tabs whose captions mix Chinese and
// Latin text, laid out and painted: multi-line in UltraFlat and in Tabs, and
// a single row with arrows and the go-to-tab button scrolled to the middle.
// Baseline in the same run: plain cairo and pango drawing the same captions
// at the same places (one shaped layout kept per caption). Then hit testing
// at a fixed set of points over the 200 multi-line tabs, UltraFlat and
// Slanted, against a plain rectangle test over the same tabs' visible
// rectangles kept in an array.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/PlainPango.h"
#include "bench/support/RatioReporter.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/cxPC.h"
#include "ui/pages/cxPCPainter.h"
#include "ui/pages/painters/Pages.h"
#include "ui/pages/painters/cxPCPainters.h"

namespace {

constexpr int Width = 1000, Height = 700, TabCount = 200;

std::string Caption(int i) { return "剖面 Section " + std::to_string(i); }

// The program-wide objects and one form, started once for the run.
struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation, StartPages});
        Form = benchsupport::MakeForm(Width, Height);
        Form->Show();
    }
    TForm* Form = nullptr;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

// The cases a control can be built for. MakeControl turns each into a style, a line mode and
// options, and the benchmarks and their baselines share it so that both see the same tabs.
enum Config { MultiUltraFlat, MultiTabs, SingleScrolled, MultiSlanted };

// Builds a tab control with its 200 tabs on the shared form. The caller deletes it before its run
// ends, so that controls do not pile up on the form from one run to the next.
TcxTabControl* MakeControl(Config Which)
{
    auto* c = new TcxTabControl(Env().Form);
    c->SetParent(Env().Form);
    c->SetBounds(0, 0, Width, Height);
    c->HandleNeeded();
    c->GetFont()->SetName("宋体");
    c->GetFont()->SetHeight(-12);
    // MultiUltraFlat and SingleScrolled share style 6 and differ in the line mode; only the Tabs
    // and Slanted cases have styles of their own.
    c->SetStyle(Which == MultiTabs ? 1 : Which == MultiSlanted ? 9 : 6);
    c->SetMultiLine(Which != SingleScrolled);
    // Added to the options already set, which stay in force.
    if (Which == SingleScrolled) c->SetOptions(c->GetOptions() + TcxPCOptions{pcoGoDialog});
    for (int i = 0; i < TabCount; ++i) c->GetTabs()->Add(Caption(i));
    // Tab 100 can only be selected once the tabs exist, so this follows the loop. Selecting it is
    // what moves the single row away from its start.
    if (Which == SingleScrolled) c->SetTabIndex(TabCount / 2);
    return c;
}

// Making and deleting the control lie outside the loop, so the time is that of layout and paint
// alone.
void LayOutAndPaint(benchmark::State& state, Config Which)
{
    TcxTabControl* c = MakeControl(Which);
    for (auto _ : state) {
        // Asks for a new layout on every pass; without it later passes would measure painting over
        // a kept layout.
        c->RequestLayout();
        c->Invalidate();
        // Update paints at once instead of leaving the invalid area to a later message, so the
        // work falls inside the timed pass.
        c->Update();
    }
    // kIsRate divides the number of passes by the run's time, which gives paints a second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    delete c;
}

void UltraFlatMultiLine(benchmark::State& state) { LayOutAndPaint(state, MultiUltraFlat); }
void TabsMultiLine(benchmark::State& state) { LayOutAndPaint(state, MultiTabs); }
void SingleLineScrolled(benchmark::State& state) { LayOutAndPaint(state, SingleScrolled); }

// ---- plain cairo and pango ----------------------------------------------------------------

PangoContext* PlainContext() { return benchsupport::PlainPangoContext(); }

// The captions where the control's layout put them, drawn on a cleared surface.
void PlainCaptions(benchmark::State& state, Config Which)
{
    // The control is needed only for its layout: the places are copied out and it is deleted
    // before anything is timed.
    TcxTabControl* c = MakeControl(Which);
    TcxPCCustomPainter* painter = c->GetTabPainter();
    std::vector<std::pair<TRect, std::string>> places;
    int first, last;
    // Both ends are included. Taking only the displayed tabs keeps the baseline from drawing
    // captions that the scrolled single row does not show.
    painter->GetDisplayedRange(first, last);
    for (int i = first; i <= last; ++i) {
        // The result is left in the painter's DrawnTextRect, so it has to be copied before the
        // next tab is calculated.
        painter->CalculateTabImageAndTextRects(i);
        // i counts visible tabs, while the caption is made from the tab's own index, so GetItem
        // translates between the two.
        places.emplace_back(painter->DrawnTextRect, Caption(c->GetVisibleTabs()->GetItem(i)));
    }
    delete c;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    PangoFontDescription* desc = pango_font_description_from_string("宋体");
    // An absolute size in Pango units, 12 pixels, to match the font height of -12 in MakeControl.
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    std::vector<PangoLayout*> shaped;
    for (const auto& place : places) {
        PangoLayout* l = pango_layout_new(PlainContext());
        pango_layout_set_font_description(l, desc);
        pango_layout_set_text(l, place.second.data(), static_cast<int>(place.second.size()));
        shaped.push_back(l);
    }
    for (auto _ : state) {
        // Each pass wipes the surface first; otherwise the texts would be drawn over those of the
        // pass before.
        cairo_set_source_rgb(cr, 0.83, 0.82, 0.78);
        cairo_paint(cr);
        for (size_t i = 0; i < places.size(); ++i) {
            const TRect& r = places[i].first;
            // shaped was filled in the order of places, so one index serves both. The text is held
            // to its rectangle, given by its edges and not by width and height.
            benchsupport::ShowClipped(cr, r.left, r.top, r.right, r.bottom, shaped[i]);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (PangoLayout* l : shaped) g_object_unref(l);
    pango_font_description_free(desc);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void PlainMultiLine(benchmark::State& state) { PlainCaptions(state, MultiUltraFlat); }
void PlainTabsMultiLine(benchmark::State& state) { PlainCaptions(state, MultiTabs); }
void PlainSingleLine(benchmark::State& state) { PlainCaptions(state, SingleScrolled); }

// ---- hit testing ----------------------------------------------------------------------------

std::vector<TPoint> Probes()
{
    std::vector<TPoint> points;
    // A fixed grid: y from 0 to 294 makes 43 rows and x from 0 to 988 makes 77 columns, 3311
    // points in all. One pass of either hit test goes through the whole grid.
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < Width; x += 13) points.push_back(TPoint{x, y});
    return points;
}

void HitTest(benchmark::State& state, Config Which)
{
    TcxTabControl* c = MakeControl(Which);
    const std::vector<TPoint> points = Probes();
    for (auto _ : state) {
        int hits = 0;
        // -1 means that no tab lies at the point. The hits are summed and handed to DoNotOptimize
        // so that the calls cannot be dropped as unused.
        for (const TPoint& p : points) hits += c->GetTabAtPoint(p.x, p.y) != -1;
        benchmark::DoNotOptimize(hits);
    }
    delete c;
}

// The rectangles are copied into a plain array and the control is deleted before the timing, so
// the loop touches nothing but the array and the points.
void HitTestPlain(benchmark::State& state, Config Which)
{
    TcxTabControl* c = MakeControl(Which);
    std::vector<RECT> rects;
    for (int i = 0; i < c->GetVisibleTabs()->GetCount(); ++i) {
        TRect r = c->GetVisibleTabs()->GetTab(i)->GetVisibleRect();
        rects.push_back(RECT{r.left, r.top, r.right, r.bottom});
    }
    delete c;
    const std::vector<TPoint> points = Probes();
    for (auto _ : state) {
        int hits = 0;
        for (const TPoint& p : points) {
            for (const RECT& r : rects)
                if (PtInRect(&r, POINT{p.x, p.y})) {
                    ++hits;
                    // The first match ends the search, so a point counts once even where
                    // rectangles overlap. A point on no tab costs a test of every rectangle.
                    break;
                }
        }
        benchmark::DoNotOptimize(hits);
    }
}

void HitUltraFlat(benchmark::State& state) { HitTest(state, MultiUltraFlat); }
void HitSlanted(benchmark::State& state) { HitTest(state, MultiSlanted); }
void HitPlainUltraFlat(benchmark::State& state) { HitTestPlain(state, MultiUltraFlat); }
void HitPlainSlanted(benchmark::State& state) { HitTestPlain(state, MultiSlanted); }

// The runs report microseconds.
double Seconds(const benchsupport::TTimes& times, const std::string& name)
{
    // 1500 microseconds become 0.0015. The factor cancels in the ratios, but holds only while
    // every benchmark below is registered in microseconds.
    return benchsupport::RunTime(times, name) / 1e6;
}

void PrintRatios(benchsupport::TTimes& times)
{
    // One printed line: its label, the names of the measured run and of its baseline, and the
    // highest ratio aimed at. Both names must be those of registered functions, or the line is
    // skipped.
    struct Row {
        const char* Name;
        const char* Run;
        const char* Baseline;
        double Goal;
    };
    const Row rows[] = {
        {"multi-line UltraFlat", "UltraFlatMultiLine", "PlainMultiLine", 4},
        {"multi-line Tabs", "TabsMultiLine", "PlainTabsMultiLine", 4},
        {"single line scrolled", "SingleLineScrolled", "PlainSingleLine", 4},
        {"hit test UltraFlat", "HitUltraFlat", "HitPlainUltraFlat", 3},
        {"hit test Slanted", "HitSlanted", "HitPlainSlanted", 10},
    };
    std::printf("\n");
    for (const Row& r : rows) {
        const double t = Seconds(times, r.Run), b = Seconds(times, r.Baseline);
        if (t <= 0 || b <= 0) continue;
        std::printf("%-22s ratio to its baseline %6.2f  (goal: at most %.0f)\n", r.Name, t / b, r.Goal);
    }
}

}  // namespace

BENCHMARK(PlainMultiLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(UltraFlatMultiLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PlainTabsMultiLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(TabsMultiLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PlainSingleLine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(SingleLineScrolled)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(HitPlainUltraFlat)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(HitUltraFlat)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(HitPlainSlanted)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(HitSlanted)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    // The fonts are configured before Env() starts the controls and shows the form, which may
    // already ask for them.
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    // Called here for its effect alone: the start-up is done before the first benchmark and falls
    // into no measured run.
    Env();
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
