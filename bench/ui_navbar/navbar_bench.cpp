// The program's bar (217 x 700, four groups, 23 items, two groups shown)
// painted in each view: a redraw (the layout kept) and a recreate (the layout
// made anew), each ending with the copy to the window's canvas. Baseline in
// the same run: plain cairo and pango drawing the same gradients, texts (one
// shaped layout kept per caption) and images at the same places, plus the
// same copy. Then the same with GDI+ withheld, the gradients drawn in bands.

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
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/graphics/ImgList.h"
#include "platform/theme/Theme.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Kernel.h"
#include "platform/win/Window.h"
#include "ui/foundation/Foundation.h"
#include "ui/navbar/NavBar.h"
#include "ui/navbar/dxGDIPlusAPI.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarPainter.h"

namespace {

constexpr int Width = 217, Height = 700;

// The bar, its images and the bitmap it is painted on, shared by every run. Runs therefore inherit
// whatever state the last one left, and each sets the view it needs before painting.
struct Environment {
    Environment()
    {
        // The control library and its providers are started before the first control is created.
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation, StartNavBar});
        Bar = new TdxNavBar(nullptr);
        Bar->SetBounds(0, 0, Width, Height);
        Bar->SetShowSpecialGroup(true);
        Images = new TImageList(nullptr);
        for (int i = 0; i < 23; ++i) {
            TBitmap image;
            image.SetSize(16, 16);
            // The colour moves with i, from (0, 200, 40) to (220, 90, 194) at i = 22, so all parts
            // stay within a byte. None equals the mask colour clFuchsia, so every image stays
            // fully opaque.
            image.GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(RGB(10 * i, 200 - 5 * i, 40 + 7 * i)));
            image.GetCanvas()->FillRect(TRect{0, 0, 16, 16});
            Images->AddMasked(&image, clFuchsia);
        }
        Bar->SetSmallImages(Images);
        const char* groups[] = {"工程管理", "剖面视图", "钻孔视图", "动探视图"};
        const int links[] = {5, 7, 5, 4};
        // Counts on across the groups: 5 + 7 + 5 + 4 links take it from 0 to 20, and each value is
        // also a valid index into the 23 images.
        int item = 0;
        for (int g = 0; g < 4; ++g) {
            TdxNavBarGroup* group = Bar->GetGroups()->Add();
            group->SetCaption(groups[g]);
            for (int l = 0; l < links[g]; ++l, ++item) {
                TdxNavBarItem* it = Bar->GetItems()->Add();
                it->SetCaption("命令 " + std::to_string(item));
                it->SetSmallImageIndex(item);
                // Every fourth item is disabled (3, 7, 11 and so on), so the painted groups hold
                // both states.
                it->SetEnabled(item % 4 != 3);
                group->CreateLink(it);
            }
            // The first two groups stay visible, which leaves 5 + 7 = 12 links to paint.
            group->SetVisible(g < 2);
        }
        Target.SetSize(Width, Height);
    }
    TdxNavBar* Bar = nullptr;
    TImageList* Images = nullptr;
    TBitmap Target;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

// Takes the view from the first argument and the GDI+ switch from the second. AChange tells the
// painter how much to throw away before each timed paint.
void Paint(benchmark::State& state, TdxNavBarChangeType AChange)
{
    Environment& env = Env();
    env.Bar->SetView(static_cast<int>(state.range(0)));
    // Without GDI+ the gradients fall back on solid bands.
    if (state.range(1) != 0) {
        // The library is unloaded before its module is withheld, so that painting does not go on
        // with the copy already loaded.
        GdipUnloadLibrary();
        WithholdModule("gdiplus.dll", true);
    }
    TdxNavBarPainter* painter = env.Bar->GetPainter();
    // One paint outside the timing takes the first-time work for this view, so that the loop
    // measures repeated paints.
    painter->Paint(env.Target.GetCanvas());
    for (auto _ : state) {
        painter->InvalidateViewInfo(AChange);
        painter->Paint(env.Target.GetCanvas());
    }
    // Lifted at the end of every run, since the setting outlives it: the Recreate runs with GDI+
    // come after the Redraw runs without it.
    WithholdModule("gdiplus.dll", false);
}

void Redraw(benchmark::State& state) { Paint(state, doRedraw); }
void Recreate(benchmark::State& state) { Paint(state, doRecreate); }

// The same gradients, texts, images and copy, drawn with cairo and pango alone.
void Plain(benchmark::State& state)
{
    Environment& env = Env();
    // The layout of view 10 supplies the places, and this one baseline serves for all 14 views in
    // the table.
    env.Bar->SetView(10);
    TdxNavBarViewInfo* info = env.Bar->GetViewInfo();
    // Painted before the rectangles are read, so that they are those of the view just set.
    env.Bar->GetPainter()->Paint(env.Target.GetCanvas());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    // Nothing is ever drawn into this image; it only gives each link a 16 x 16 copy to pay for.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    std::vector<TRect> captions, items, images, texts;
    std::vector<PangoLayout*> shaped;
    for (int g = 0; g < info->GroupCount(); ++g) {
        TdxNavBarGroupViewInfo* group = info->Groups(g);
        captions.push_back(group->CaptionRect);
        items.push_back(group->ItemsRect);
        // texts and shaped must grow together: the drawing loop pairs them by index. Each group
        // adds one entry for its caption and one for each link, while captions and items get one a
        // group and images one a link.
        texts.push_back(group->CaptionTextRect);
        shaped.push_back(pango_layout_new(benchsupport::PlainPangoContext()));
        pango_layout_set_text(shaped.back(), group->GetGroup()->GetCaption().c_str(), -1);
        for (int l = 0; l < group->LinkCount(); ++l) {
            images.push_back(group->Links(l)->ImageRect);
            texts.push_back(group->Links(l)->CaptionRect);
            shaped.push_back(pango_layout_new(benchsupport::PlainPangoContext()));
            pango_layout_set_text(shaped.back(), group->Links(l)->GetItem()->GetCaption().c_str(), -1);
        }
    }
    cairo_t* cr = cairo_create(surface);
    cairo_t* out = cairo_create(window);
    // The axis starts one pixel before the rectangle and ends one pixel after it; for the whole
    // bar that is from y = -1 to y = 701.
    auto gradient = [&](const TRect& r, bool vertical) {
        cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, r.top - 1, 0, r.bottom + 1)
                                      : cairo_pattern_create_linear(r.left - 1, 0, r.right + 1, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.48, 0.64, 0.91);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.39, 0.46, 0.84);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    for (auto _ : state) {
        // The order matters, as each layer covers the one before: background, group bodies,
        // caption bars, images, then the texts.
        gradient(TRect{0, 0, Width, Height}, true);
        for (const TRect& r : items) {
            cairo_set_source_rgb(cr, 0.84, 0.87, 0.97);
            cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
            cairo_fill(cr);
        }
        for (const TRect& r : captions) gradient(r, false);
        for (const TRect& r : images) {
            cairo_set_source_surface(cr, image, r.left, r.top);
            cairo_paint(cr);
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            cairo_set_source_rgb(cr, 0.13, 0.36, 0.78);
            cairo_move_to(cr, texts[i].left, texts[i].top);
            pango_cairo_show_layout(cr, shaped[i]);
        }
        cairo_surface_flush(surface);
        // The finished picture is copied in one piece to the second surface, the counterpart of
        // the copy that ends the bar's own paint.
        cairo_set_source_surface(out, surface, 0, 0);
        cairo_paint(out);
        cairo_surface_flush(window);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(window));
    }
    for (PangoLayout* l : shaped) g_object_unref(l);
    cairo_destroy(out);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    cairo_surface_destroy(window);
    cairo_surface_destroy(surface);
}

void Views(benchmark::internal::Benchmark* b)
{
    for (int withheld : {0, 1})
        for (int view = 0; view < 14; ++view) b->Args({view, withheld});
}

void PrintRatios(benchsupport::TTimes& times)
{
    // If the baseline was not run there is nothing to divide by, and the table is left out.
    const double plain = times["Plain"];
    if (plain <= 0) return;
    std::printf("\nbar time / plain cairo and pango time (goal: 3.00 with GDI+, 4.00 without)\n");
    std::printf("  view   redraw  recreate   redraw(no GDI+)  recreate(no GDI+)\n");
    for (int view = 0; view < 14; ++view) {
        auto ratio = [&](const char* kind, int withheld) {
            // Rebuilds the name of a run from its arguments, such as "Redraw/10/1" for view 10
            // without GDI+. The order must match Views; a run that was not made shows as 0.00.
            auto it = times.find(std::string(kind) + "/" + std::to_string(view) + "/" + std::to_string(withheld));
            return it == times.end() ? 0.0 : it->second / plain;
        };
        std::printf("  %4d %8.2f %9.2f %17.2f %18.2f\n", view, ratio("Redraw", 0), ratio("Recreate", 0),
                    ratio("Redraw", 1), ratio("Recreate", 1));
    }
}

}  // namespace

BENCHMARK(Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(Redraw)->Apply(Views)->Unit(benchmark::kMicrosecond);
BENCHMARK(Recreate)->Apply(Views)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Set before any run, because the environment is only built when the first benchmark asks for
    // it.
    SetProgramFolder(LORVANE_PROGRAM_DIR);
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
