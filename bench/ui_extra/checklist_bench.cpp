// A check list of 10,000 Chinese items as the export settings draw it (flat
// check boxes, item height 17), painted whole and scrolled by one item;
// baseline in the same run: plain cairo and pango drawing the same visible
// rows (a box, its mark and the text; one shaped layout kept per text).

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/PlainPango.h"
#include "bench/support/RatioReporter.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Theme.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/extra/lists/RzChkLst.h"

namespace {

constexpr int Width = 400, Height = 600, ItemCount = 10000, ItemHeight = 17;

std::string ItemText(int i) { return "剖面数据字段" + std::to_string(i) + " 高程"; }

struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider});
        SetThemeProviderState(TThemeProviderState::Absent);
        Form = benchsupport::MakeForm(Width, Height);
        List = new TRzCheckList(Form);
        List->SetParent(Form);
        List->SetBounds(0, 0, Width, Height);
        List->SetItemHeight(ItemHeight);
        List->SetFrameVisible(true);
        List->GetItems()->BeginUpdate();
        for (int i = 0; i < ItemCount; ++i) List->GetItems()->Add(ItemText(i));
        List->GetItems()->EndUpdate();
        for (int i = 0; i < ItemCount; i += 2) List->SetItemChecked(i, true);
        Form->Show();
    }
    TForm* Form = nullptr;
    TRzCheckList* List = nullptr;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

void CheckListPaint(benchmark::State& state)
{
    TRzCheckList* l = Env().List;
    l->SetTopIndex(ItemCount / 2);
    for (auto _ : state) l->Repaint();
}

// The top item of the next one-item scroll: down from the middle and back to
// it before the list's end, so that every round scrolls (both sides wrap alike).
int NextTop(int Top) { return Top + 1 < ItemCount - 100 ? Top + 1 : ItemCount / 2; }

void CheckListScroll(benchmark::State& state)
{
    TRzCheckList* l = Env().List;
    int top = ItemCount / 2;
    l->SetTopIndex(top);
    l->Update();
    for (auto _ : state) {
        l->SetTopIndex(top = NextTop(top));
        l->Update();
    }
}

// The same rows drawn straight with cairo and pango.
struct Plain {
    Plain()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        shaped.resize(ItemCount, nullptr);
    }
    PangoLayout* Layout(int i)
    {
        if (!shaped[i]) {
            shaped[i] = pango_layout_new(benchsupport::PlainPangoContext());
            PangoFontDescription* d = pango_font_description_from_string("WenQuanYi Micro Hei 9");
            pango_layout_set_font_description(shaped[i], d);
            pango_font_description_free(d);
            const std::string t = ItemText(i);
            pango_layout_set_text(shaped[i], t.c_str(), static_cast<int>(t.size()));
        }
        return shaped[i];
    }
    void Draw(int top)
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const int rows = (Height - 4) / ItemHeight + 1;
        for (int r = 0; r < rows && top + r < ItemCount; ++r) {
            const int y = 2 + r * ItemHeight;
            cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
            cairo_rectangle(cr, 6.5, y + 2.5, 12, 12);
            cairo_stroke(cr);
            if ((top + r) % 2 == 0) {
                cairo_set_source_rgb(cr, 0, 0.4, 0.8);
                for (int c = 0; c < 7; ++c) cairo_rectangle(cr, 9 + c, y + 5 + (c < 3 ? 4 + c : 8 - c), 1, 3);
                cairo_fill(cr);
            }
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, 25, y + 1);
            pango_cairo_show_layout(cr, Layout(top + r));
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_t* surface;
    cairo_t* cr;
    std::vector<PangoLayout*> shaped;
};
Plain& PlainDrawing()
{
    static Plain* p = new Plain;
    return *p;
}

void PlainPaint(benchmark::State& state)
{
    for (auto _ : state) PlainDrawing().Draw(ItemCount / 2);
}

void PlainScroll(benchmark::State& state)
{
    int top = ItemCount / 2;
    for (auto _ : state) PlainDrawing().Draw(top = NextTop(top));
}

void PrintRatios(benchsupport::TTimes& times)
{
    struct Row {
        const char *Name, *Run, *Baseline;
    };
    const Row rows[] = {{"full paint", "CheckListPaint", "PlainPaint"}, {"one-item scroll", "CheckListScroll", "PlainScroll"}};
    std::printf("\n");
    for (const Row& r : rows) {
        const double t = benchsupport::RunTime(times, r.Run), b = benchsupport::RunTime(times, r.Baseline);
        if (t <= 0 || b <= 0) continue;
        std::printf("%-16s ratio to its baseline %6.2f  (goal: at most 2)\n", r.Name, t / b);
    }
    // Toggling one item leaves only its check box to draw again.
    TRzCheckList* l = Env().List;
    l->Update();
    l->SetItemChecked(l->GetTopIndex() + 1, !l->GetItemChecked(l->GetTopIndex() + 1));
    RECT dirty{};
    GetUpdateRect(l->GetHandle(), &dirty, false);
    std::printf("toggling an item invalidates %ld x %ld pixels of %d x %d\n", static_cast<long>(dirty.right - dirty.left),
                static_cast<long>(dirty.bottom - dirty.top), Width, Height);
}

}  // namespace

BENCHMARK(PlainPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(CheckListPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(PlainScroll)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(CheckListScroll)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    Env();
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
