// One frame of 400 standard elements on a 1024 x 768 canvas: push buttons in
// every state with captions, check boxes, scroll-bar parts of both
// orientations, a row of captioned header sections and control borders,
// drawn through each of the five painter families. Baselines in the same
// run: for the four drawn families, the same fills, lines and captions made
// with plain cairo and pango, one shaped layout kept per caption; for the
// themed family, the theme provider's own drawing of those parts called
// directly on the same device context.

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
#include "platform/theme/Theme.h"
#include "platform/win/Gdi.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// Times three ways of drawing one fixed scene and reports how far each painter lies from its
// baseline. The list from Elements() is shared by the three timed loops, so each of them draws the
// same rectangles, states and captions in the same order. Painter and ProviderDirect draw on the
// canvas kept in Env(), while Plain makes a surface of its own and needs no controls started.
// Set-up such as opening themes or building layouts stays outside the timed loops, and a frame
// goes over the one before without clearing. The reporter hands the collected times to
// PrintRatios, which finds the runs by name.
constexpr int Width = 1024, Height = 768;

enum Kind { kButton, kCheck, kScroll, kHeader, kBorder };
// One thing to draw, with the fields of all kinds side by side. Kinds that have no scroll part
// carry szNone, and those without text an empty Caption, which Plain takes as the sign to make no
// layout.
struct Element {
    Kind What;
    TRect R;
    TcxButtonState State;
    bool Flag;                 // checked; horizontal scroll part
    TcxScrollBarZone Part;
    std::string Caption;
};

// 80 of each kind, laid out in bands down the canvas.
const std::vector<Element>& Elements()
{
    // Built once, on the first call, and constant afterwards. Plain and ProviderDirect keep side
    // arrays indexed like this list, so its order and length must not change during a run.
    static const std::vector<Element> elements = [] {
        std::vector<Element> v;
        const TcxButtonState states[5] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
        const TcxScrollBarZone parts[5] = {szLineUp, szLineDown, szThumb, szPageUp, szPageDown};
        for (int i = 0; i < 80; ++i) {
            // Sixteen columns of 64 pixels fill the width of 1024 exactly. Button 17 falls in
            // column 1, row 1, and gets the rectangle 64, 26 to 124, 48.
            const int col = i % 16, row = i / 16;
            v.push_back({kButton, TRect{col * 64, row * 26, col * 64 + 60, row * 26 + 22}, states[i % 5], false,
                         szNone, "按钮 " + std::to_string(i)});
        }
        for (int i = 0; i < 80; ++i) {
            const int col = i % 40, row = i / 40;
            // The state goes round in fours and the check mark in twos, so checked boxes are
            // normal or pressed and unchecked ones hot or disabled. The default state, states[0],
            // is left to the buttons.
            v.push_back({kCheck, TRect{col * 25, 140 + row * 18, col * 25 + 13, 140 + row * 18 + 13},
                         states[1 + i % 4], i % 2 == 0, szNone, ""});
        }
        for (int i = 0; i < 80; ++i) {
            const bool horizontal = i % 2 == 0;
            const int col = i % 20, row = i / 20;
            const int x = col * 50, y = 190 + row * 40;
            // A horizontal part is 46 x 16 and a vertical one 16 x 36, both inside a cell of 50 x
            // 40. The last row ends at 190 + 120 + 36 = 346, above the headers that begin at 360.
            const TRect r = horizontal ? TRect{x, y, x + 46, y + 16} : TRect{x, y, x + 16, y + 36};
            // Five parts against two orientations repeat after ten elements, so each part occurs
            // both ways: element 2 is a horizontal thumb, element 7 a vertical one.
            v.push_back({kScroll, r, states[1 + i % 4], horizontal, parts[i % 5], ""});
        }
        for (int i = 0; i < 80; ++i) {
            const int col = i % 10, row = i / 10;
            // Header sections touch each other, ten to a row. Numbers 3, 10, 17 and so on up to 73
            // are pressed, 11 of the 80.
            v.push_back({kHeader, TRect{col * 100, 360 + row * 20, col * 100 + 100, 360 + row * 20 + 20},
                         i % 7 == 3 ? cxbsPressed : cxbsNormal, false, szNone, "剖面 " + std::to_string(i)});
        }
        for (int i = 0; i < 80; ++i) {
            const int col = i % 16, row = i / 16;
            // The lowest row ends at 530 + 4 * 46 + 42 = 756, still inside the height of 768, so
            // no border is cut off by the canvas.
            v.push_back({kBorder, TRect{col * 64, 530 + row * 46, col * 64 + 60, 530 + row * 46 + 42}, cxbsNormal,
                         false, szNone, ""});
        }
        return v;
    }();
    return elements;
}

// The program-wide objects the painters need, started once for the run.
struct Environment {
    // The controls are started before the bitmap is set up and the canvas is made on it.
    Environment()
    {
        benchsupport::StartControlsWith({StartThemeProvider, StartFoundation});
        Bitmap.SetPixelFormat(pf32bit);
        Bitmap.SetSize(Width, Height);
        Canvas = std::make_unique<TcxCanvas>(Bitmap.GetCanvas());
        Font.SetName("宋体");
        // A negative height asks for the character height rather than the cell height, which
        // matches the 12-pixel absolute size that Plain gives to pango.
        Font.SetHeight(-12);
    }
    TBitmap Bitmap;
    // Declared after Bitmap so that it is destroyed first: it is made on the bitmap's own canvas.
    std::unique_ptr<TcxCanvas> Canvas;
    TFont Font;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

// Sends each element to the painter method for its kind. This is the whole of the work Painter
// times, so anything added here counts against the painters and not against the baselines.
void Frame(TcxLookAndFeelPainterClass p, TcxCanvas* c, TFont* font)
{
    for (const Element& e : Elements()) {
        switch (e.What) {
        case kButton:
            // PaintButton takes no font, so the canvas has to carry it; DrawHeaderSection gets the
            // font as an argument instead.
            c->SetFont(font);
            p->PaintButton(c, e.R, e.Caption, e.State);
            break;
        case kCheck: p->DrawCheckButton(c, e.R, e.State, e.Flag); break;
        case kScroll: p->PaintScrollBarPart(c, e.Flag, e.R, e.Part, e.State); break;
        case kHeader:
            // The text rectangle is 3 pixels narrower at each side and 1 lower at top and bottom,
            // 94 x 18 for a 100 x 20 section. ProviderDirect uses the same inset.
            p->DrawHeaderSection(c, e.R, RectInflate(e.R, -3, -1), {nbLeft, nbRight}, cxBordersAll, e.State,
                                 taLeftJustify, vaCenter, false, false, e.Caption, font, clBtnText, clBtnFace);
            break;
        case kBorder: p->PaintControlBorder(c, e.R); break;
        }
    }
}

// One instantiation per painter class. The environment and the painter are fetched before the
// loop, so starting the controls is not part of a frame's time.
template <typename P>
void Painter(benchmark::State& state)
{
    Environment& env = Env();
    TcxLookAndFeelPainterClass p = PainterClassOf<P>();
    for (auto _ : state) {
        Frame(p, env.Canvas.get(), &env.Font);
        benchmark::DoNotOptimize(env.Bitmap.ScanLine(0));
    }
    // Set after the loop, when the iteration count is final; kIsRate makes the library divide it
    // by the measured time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ---- plain cairo and pango --------------------------------------------------------------

void Rect(cairo_t* cr, const TRect& r, double g)
{
    // One grey level, from 0 for black to 1 for white, serves all three channels. The right and
    // bottom edges are exclusive, so width and height are plain differences.
    cairo_set_source_rgb(cr, g, g, g);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

// Two one-pixel rings, each as four strips, as the 3-D edges are drawn.
void Rings(cairo_t* cr, TRect r)
{
    // The dark right and bottom strips come after the light ones and so own the corners they
    // share. Two rings on a 60 x 22 button leave 56 x 18 inside, the area the callers fill with an
    // inflation of -2.
    for (int ring = 0; ring < 2; ++ring) {
        Rect(cr, TRect{r.left, r.top, r.right, r.top + 1}, 1.0);
        Rect(cr, TRect{r.left, r.top, r.left + 1, r.bottom}, 1.0);
        Rect(cr, TRect{r.right - 1, r.top, r.right, r.bottom}, 0.5);
        Rect(cr, TRect{r.left, r.bottom - 1, r.right, r.bottom}, 0.5);
        r = RectInflate(r, -1, -1);
    }
}

void Plain(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_t* cr = cairo_create(surface);
    // Without smoothing, the one-pixel strokes of the check mark stay solid black instead of
    // spreading into grey neighbours.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1);
    PangoFontDescription* desc = pango_font_description_from_string("宋体");
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    // Holds one entry per element, null where there is no caption, so that shaped[i] belongs to
    // Elements()[i]. Pango shapes a layout when its lines are first asked for and keeps them, so
    // later frames only draw.
    std::vector<PangoLayout*> shaped;
    for (const Element& e : Elements()) {
        PangoLayout* l = nullptr;
        if (!e.Caption.empty()) {
            l = pango_layout_new(benchsupport::PlainPangoContext());
            pango_layout_set_font_description(l, desc);
            pango_layout_set_text(l, e.Caption.data(), static_cast<int>(e.Caption.size()));
        }
        shaped.push_back(l);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < Elements().size(); ++i) {
            const Element& e = Elements()[i];
            switch (e.What) {
            case kButton:
            case kHeader:
            case kScroll:
                Rings(cr, e.R);
                Rect(cr, RectInflate(e.R, -2, -2), 0.83);
                break;
            case kCheck: {
                Rings(cr, e.R);
                Rect(cr, RectInflate(e.R, -2, -2), 1.0);
                if (e.Flag) {
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    // Three copies of the tick, each a pixel lower, make it three pixels thick,
                    // and all go into one path for a single stroke. The halves put the line on
                    // pixel centres: a box at 0, 140 starts its tick at 3.5, 145.5.
                    for (int d = 0; d < 3; ++d) {
                        cairo_move_to(cr, e.R.left + 3.5, e.R.top + 5.5 + d);
                        cairo_line_to(cr, e.R.left + 5.5, e.R.top + 7.5 + d);
                        cairo_line_to(cr, e.R.left + 9.5, e.R.top + 3.5 + d);
                    }
                    cairo_stroke(cr);
                }
                break;
            }
            case kBorder: Rings(cr, e.R); break;
            }
            if (PangoLayout* l = shaped[i]) {
                int tw, th;
                pango_layout_get_pixel_size(l, &tw, &th);
                // A cairo clip can only shrink within one saved state. Without the matching
                // restore, each caption's clip would be cut with the next one's and soon nothing
                // more would be drawn.
                cairo_save(cr);
                cairo_rectangle(cr, e.R.left + 2, e.R.top + 2, e.R.right - e.R.left - 4, e.R.bottom - e.R.top - 4);
                cairo_clip(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                // Centres the caption by its top left corner in whole pixels: a 40 x 14 text on a
                // 60 x 22 button at the origin starts at 10, 4. A text wider than the element
                // starts left of it and is cut by the clip.
                cairo_move_to(cr, (e.R.left + e.R.right - tw) / 2, (e.R.top + e.R.bottom - th) / 2);
                pango_cairo_show_layout(cr, l);
                cairo_restore(cr);
            }
        }
        // Cairo asks for a flush before the pixels are reached directly; done here, any drawing
        // still pending falls into this frame's time.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Elements without a caption left null entries, which g_object_unref does not accept.
    for (PangoLayout* l : shaped)
        if (l) g_object_unref(l);
    pango_font_description_free(desc);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// ---- the provider's own drawing of the themed parts -------------------------------------------

void ProviderDirect(benchmark::State& state)
{
    Environment& env = Env();
    HDC dc = env.Canvas->GetHandle();
    // The four theme handles are opened once for the whole run and closed after the loop, so the
    // frames time only drawing.
    HTHEME button = ThemeProvider::OpenThemeData(nullptr, L"Button");
    HTHEME scroll = ThemeProvider::OpenThemeData(nullptr, L"ScrollBar");
    HTHEME header = ThemeProvider::OpenThemeData(nullptr, L"Header");
    HTHEME list = ThemeProvider::OpenThemeData(nullptr, L"ListView");
    env.Canvas->SetFont(&env.Font);
    std::vector<std::wstring> captions;
    // One entry per element, empty ones included, so that captions[i] goes with Elements()[i];
    // made ahead of the loop to keep it out of the frame time.
    for (const Element& e : Elements()) captions.emplace_back(e.Caption.begin(), e.Caption.end());
    // Indexed by the numeric value of the button state, so it depends on the order of that
    // enumeration. The first two entries share 1, since the parts that use this table have no
    // separate default state.
    const int simple[5] = {1, 1, 2, 3, 4};
    for (auto _ : state) {
        for (size_t i = 0; i < Elements().size(); ++i) {
            const Element& e = Elements()[i];
            const RECT r = e.R;
            switch (e.What) {
            case kButton:
                // Other states are passed on as their own numeric value; only the default state is
                // replaced, by 5.
                ThemeProvider::DrawThemeBackground(button, dc, 1, e.State == cxbsDefault ? 5 : e.State, &r, nullptr);
                ThemeProvider::DrawThemeText(button, dc, 1, 1, captions[i].c_str(), -1,
                                             DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &r);
                break;
            case kCheck:
                // Checked boxes use the state numbers four above the unchecked ones: a table value
                // of 3 becomes 7 with the flag set.
                ThemeProvider::DrawThemeBackground(button, dc, 3, simple[e.State] + (e.Flag ? 4 : 0), &r, nullptr);
                break;
            case kScroll: {
                const bool h = e.Flag;
                // Part 1 stands for both line arrows; the thumb and the page areas replace it with
                // a number that depends on the orientation.
                int part = 1, st = simple[e.State];
                if (e.Part == szThumb) part = h ? 2 : 3;
                if (e.Part == szPageUp) part = h ? 4 : 6;
                if (e.Part == szPageDown) part = h ? 5 : 7;
                if (e.Part == szLineUp || e.Part == szLineDown)
                    st = ScrollBarLineArrow(h, e.Part) * 4 + simple[e.State];
                ThemeProvider::DrawThemeBackground(scroll, dc, part, st, &r, nullptr);
                // The thumb takes a second background over the first, so the order matters.
                // Element 2, a horizontal thumb, draws part 2 and then part 8.
                if (e.Part == szThumb) ThemeProvider::DrawThemeBackground(scroll, dc, h ? 8 : 9, 0, &r, nullptr);
                break;
            }
            case kHeader: {
                RECT text = RectInflate(e.R, -3, -1);
                // Elements() gives headers only the normal and the pressed state, so two values
                // are enough here.
                ThemeProvider::DrawThemeBackground(header, dc, 1, e.State == cxbsPressed ? 3 : 1, &r, nullptr);
                ThemeProvider::DrawThemeText(header, dc, 1, 1, captions[i].c_str(), -1,
                                             DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0, &text);
                break;
            }
            case kBorder: {
                // The frame only: the inside is left out of the clip, as a control's border is drawn.
                const int saved = SaveDC(dc);
                const TRect inside = RectInflate(e.R, -1, -1);
                ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
                ThemeProvider::DrawThemeBackground(list, dc, 5, 0, &r, nullptr);
                // Drops the excluded inside again. Otherwise the holes would add up in the device
                // context and mask what later elements and frames draw there.
                RestoreDC(dc, saved);
                break;
            }
            }
        }
        benchmark::DoNotOptimize(env.Bitmap.ScanLine(0));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (HTHEME t : {button, scroll, header, list}) ThemeProvider::CloseThemeData(t);
}

// The time per frame of the run whose name starts with `name` (0 when none
// ran); the runs report microseconds.
double FrameSeconds(const benchsupport::TTimes& times, const std::string& name)
{
    // The divisor fits only runs registered with kMicrosecond: 20,000 becomes 0.02 seconds, or 50
    // frames per second.
    return benchsupport::RunTime(times, name) / 1e6;
}

void PrintRatios(benchsupport::TTimes& times)
{
    const double plain = FrameSeconds(times, "Plain"), provider = FrameSeconds(times, "ProviderDirect");
    // Nothing at all is printed when Plain did not run, for instance because a filter left it out,
    // not even the themed ratio that rests on the provider.
    if (plain <= 0) return;
    std::printf("\nbaseline plain cairo and pango: %.1f fps; the provider called directly: %.1f fps\n", 1 / plain,
                provider > 0 ? 1 / provider : 0.0);
    struct Row {
        const char* Name;
        const char* Run;
        double Baseline;
    };
    // The names must match those the library builds for BENCHMARK_TEMPLATE, function and type in
    // angle brackets. A name that matches no run yields 0 and its row is silently passed over.
    const Row rows[] = {{"standard", "Painter<TcxStandardLookAndFeelPainter>", plain},
                        {"flat", "Painter<TcxFlatLookAndFeelPainter>", plain},
                        {"ultra-flat", "Painter<TcxUltraFlatLookAndFeelPainter>", plain},
                        {"office 2003", "Painter<TcxOffice11LookAndFeelPainter>", plain},
                        {"themed", "Painter<TcxWinXPLookAndFeelPainter>", provider}};
    for (const Row& r : rows) {
        const double t = FrameSeconds(times, r.Run);
        if (t <= 0 || r.Baseline <= 0) continue;
        // The ratio divides times, not rates, so above 1 means slower than the baseline: 3 ms
        // against 2 ms prints 333.3 fps and 1.50.
        std::printf("%-12s %7.1f fps   ratio to its baseline %.2f  (goal: at most 1.50)\n", r.Name, 1 / t,
                    t / r.Baseline);
    }
}

}  // namespace

// Each run lasts at least a second. The microsecond unit is what FrameSeconds converts from, so a
// new registration here has to keep it.
BENCHMARK(Plain)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(ProviderDirect)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_TEMPLATE(Painter, TcxStandardLookAndFeelPainter)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_TEMPLATE(Painter, TcxFlatLookAndFeelPainter)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_TEMPLATE(Painter, TcxUltraFlatLookAndFeelPainter)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_TEMPLATE(Painter, TcxOffice11LookAndFeelPainter)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_TEMPLATE(Painter, TcxWinXPLookAndFeelPainter)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    // Loaded before any benchmark runs, and so before the first font or layout is made.
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
