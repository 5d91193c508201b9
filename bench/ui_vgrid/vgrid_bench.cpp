// The vertical grid at 1,000 and 10,000 rows in a 1024 x 768 window: 100
// categories holding editor rows of five kinds in turn, every fifth a
// multi-editor row of three editors, every tenth nested under the row
// before it.
// - Build and clear: rows added and valued inside BeginUpdate/EndUpdate, the
//   first layout and paint, Rows.Clear, the grid freed. The 10,000-row time
//   against the 1,000-row time (goal: a growth of 10 to 15).
// - Scrolling: one line down and its paint, against plain cairo and pango
//   drawing the same fills, lines and texts at the same places (one shaped
//   layout kept per text), same run (goal: within 3x; 10,000 rows within
//   1.5x of 1,000).
// - Expanding or collapsing one mid-grid category with its repaint: 10,000
//   rows within 1.5x of 1,000.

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
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/startup/UserInterface.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridScroller.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace {

constexpr int Width = 1024, Height = 768;

// Holds the one form that the grids of all benchmarks are parented to. The controls must be
// started before MakeForm runs. There is no destructor to free Form: main deletes it by hand at a
// fixed point of the shutdown.
struct Environment {
    Environment()
    {
        // The program's pictures and cursors are beside the benchmark.
        benchsupport::StartControlsWith({[] { SetProgramFolder(LORVANE_PROGRAM_DIR); }, StartUserInterface});
        Form = benchsupport::MakeForm(Width, Height);
        Form->Show();
    }
    TForm* Form = nullptr;
};
Environment& Env() { return benchsupport::RunWide<Environment>(); }

const char* const Kinds[] = {"TcxTextEditProperties", "TcxCalcEditProperties", "TcxSpinEditProperties",
                             "TcxComboBoxProperties", "TcxDateEditProperties"};

TcxCustomRow* AddValueRow(TcxVerticalGrid* Grid, TcxCustomRow* Parent, int I)
{
    if (I % 5 == 4) {
        auto* Row = Grid->AddChild<TcxMultiEditorRow>(Parent);
        for (int E = 0; E < 3; ++E) {
            TcxEditorRowItemProperties* P = Row->GetProperties()->GetEditors()->Add();
            P->SetCaption("值" + std::to_string(E));
            P->SetEditPropertiesClassName(Kinds[E]);
            P->SetValue(Variant(String("多") + std::to_string(I)));
        }
        return Row;
    }
    auto* Row = Grid->AddChild<TcxEditorRow>(Parent);
    Row->GetProperties()->SetCaption("第" + std::to_string(I) + "行 Row");
    Row->GetProperties()->SetEditPropertiesClassName(Kinds[I % 5]);
    Row->GetProperties()->SetValue(I % 5 == 0 ? Variant(String("文字") + std::to_string(I)) : Variant(I * 1.5));
    return Row;
}

// The caller owns the grid and deletes it, although the shared form is also named as its owner.
// Rows should be a multiple of 100 for the total to come out exact.
TcxVerticalGrid* MakeGrid(int Rows)
{
    auto* Grid = new TcxVerticalGrid(Env().Form);
    Grid->SetParent(Env().Form);
    Grid->SetBounds(0, 0, Width, Height);
    Grid->HandleNeeded();
    Grid->BeginUpdate();
    // The category row counts as one of its share. With 10,000 rows each category gets 10,000 /
    // 100 - 1 = 99 value rows, and 100 x (1 + 99) is 10,000 again.
    const int PerCategory = Rows / 100 - 1;
    for (int C = 0; C < 100; ++C) {
        auto* Category = Grid->Add<TcxCategoryRow>();
        Category->GetProperties()->SetCaption("分类 " + std::to_string(C));
        TcxCustomRow* Previous = Category;
        // Previous follows the row added last, so row 9 hangs under row 8 and row 19 under row 18.
        // The row after a nested one goes back to the category, which keeps the nesting from
        // growing deeper along the loop.
        for (int I = 0; I < PerCategory; ++I)
            Previous = AddValueRow(Grid, I % 10 == 9 ? Previous : static_cast<TcxCustomRow*>(Category), I);
    }
    Grid->EndUpdate();
    Grid->LayoutChanged();
    return Grid;
}

void Paint(TcxVerticalGrid* Grid)
{
    // Invalidate only marks the window as needing paint. Update then paints it at once, so the
    // cost falls inside the timed iteration and not in some later message.
    Grid->Invalidate();
    Grid->Update();
}

// The whole life of a grid is timed, building included, so nothing is prepared outside the loop.
// Deleting the grid each time also keeps grids from piling up on the shared form and slowing later
// iterations.
void BuildAndClear(benchmark::State& state)
{
    for (auto _ : state) {
        TcxVerticalGrid* Grid = MakeGrid(static_cast<int>(state.range(0)));
        Paint(Grid);
        Grid->GetRows()->Clear();
        delete Grid;
    }
}

void ScrollLine(benchmark::State& state)
{
    TcxVerticalGrid* Grid = MakeGrid(static_cast<int>(state.range(0)));
    Paint(Grid);
    TcxvgScroller* Scroller = Grid->GetVgController()->GetScroller();
    for (auto _ : state) {
        int Pos = 0;
        // Tracking to position 0 goes back to the first row once row 200 is at the top. Both sizes
        // thus scroll over the same stretch, and the smaller grid never reaches its end, where a
        // line down would move nothing and look too fast.
        if (Scroller->GetTopVisibleRowIndex() >= 200) Grid->GetController()->Scroll(sbVertical, scTrack, Pos);
        Grid->GetController()->Scroll(sbVertical, scLineDown, Pos);
        Paint(Grid);
    }
    // The rate flag divides the count by the measured time: 500 iterations in 2 seconds show as
    // 250.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    delete Grid;
}

void ExpandMiddle(benchmark::State& state)
{
    TcxVerticalGrid* Grid = MakeGrid(static_cast<int>(state.range(0)));
    Paint(Grid);
    // The category shown third from the top, scrolled to the middle of the rows.
    TcxCustomRow* Middle = Grid->GetRootRow()->GetRow(50);
    // The first child follows its category directly, so two less than its index leaves one row in
    // view above the category. With the category at visible index 500, the child is at 501 and the
    // top row becomes 499. The index is read before the loop, while the children are still shown.
    Grid->GetVgController()->GetScroller()->SetTopVisibleRowIndex(Middle->GetRow(0)->VisibleIndex - 2);
    for (auto _ : state) {
        // Each iteration flips the state, so collapsing and expanding alternate and the reported
        // time is the mean of both.
        Middle->SetExpanded(!Middle->GetExpanded());
        Paint(Grid);
    }
    delete Grid;
}

// ---- plain cairo and pango ----------------------------------------------------------------

struct TPlainText {
    TRect R;
    std::string Text;
};

// What one frame of the grid shows: fills, lines and texts at their places.
struct TPicture {
    std::vector<std::pair<TRect, TColor>> Fills;
    std::vector<TRect> Lines;
    std::vector<TPlainText> Texts;
};

// Reads the places from the grid's view info, so the grid must have been laid out and painted
// first. Everything is copied by value, which lets PlainFrame delete the grid before it draws the
// picture.
TPicture Capture(TcxVerticalGrid* Grid)
{
    TPicture P;
    TcxvgCustomViewInfo* V = Grid->GetVgViewInfo();
    for (TcxCustomRowViewInfo* R : V->RowsViewInfo) {
        TcxCustomRowHeaderInfo* H = R->HeaderInfo.get();
        for (int I = 0; I < H->RowIndents.GetCount(); ++I) P.Fills.push_back({H->RowIndents.GetItem(I).Rect, clWindow});
        for (int I = 0; I < H->CategoryIndents.GetCount(); ++I)
            P.Fills.push_back({H->CategoryIndents.GetItem(I).Rect, clBtnFace});
        for (auto& C : H->CaptionsInfo) {
            P.Fills.push_back({C->CaptionRect, C->ViewParams.Color});
            P.Texts.push_back({C->CaptionTextRect, C->Caption});
        }
        for (int I = 0; I < H->LinesInfo.GetCount(); ++I) P.Lines.push_back(H->LinesInfo.GetItem(I).Rect);
        // A row without value cells adds only its header parts to the picture.
        if (!R->ValuesInfo) continue;
        for (int I = 0; I < R->ValuesInfo->GetCount(); ++I) {
            TcxRowValueInfo* Cell = R->ValuesInfo->GetItem(I);
            P.Fills.push_back({Cell->DisplayRect, clWindow});
            Variant Value;
            Cell->GetDisplayValue(Value);
            P.Texts.push_back({Cell->DisplayRect, VarToStr(Value)});
        }
    }
    for (int I = 0; I < V->LinesInfo.GetCount(); ++I) P.Lines.push_back(V->LinesInfo.GetItem(I).Rect);
    return P;
}

// The baseline for ScrollLine: it draws what a grid of the same size showed, without any grid code
// in the timed loop. If the grid starts to draw something new, Capture has to collect it too, or
// the ratio compares unequal work.
void PlainFrame(benchmark::State& state)
{
    TcxVerticalGrid* Grid = MakeGrid(static_cast<int>(state.range(0)));
    Paint(Grid);
    const TPicture Picture = Capture(Grid);
    delete Grid;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_t* cr = cairo_create(surface);
    // The rectangles lie on whole pixels, so smoothing their edges would add cost without changing
    // the picture.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    PangoFontDescription* desc = pango_font_description_from_string("MS Sans Serif");
    // An absolute size is in device units and does not depend on the resolution of the font map,
    // so the text is 11 pixels high on any machine.
    pango_font_description_set_absolute_size(desc, 11 * PANGO_SCALE);
    std::vector<PangoLayout*> shaped;
    // The layouts are made in the order of Picture.Texts, so shaped[i] belongs to Texts[i] in the
    // loop below. Pango keeps the shaping result in the layout, so only the first frame pays for
    // it.
    for (const TPlainText& T : Picture.Texts) {
        PangoLayout* l = pango_layout_new(benchsupport::PlainPangoContext());
        pango_layout_set_font_description(l, desc);
        pango_layout_set_text(l, T.Text.data(), static_cast<int>(T.Text.size()));
        shaped.push_back(l);
    }
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const auto& [R, Colour] : Picture.Fills) {
            cairo_set_source_rgb(cr, (Colour & 0xFF) / 255.0, ((Colour >> 8) & 0xFF) / 255.0, ((Colour >> 16) & 0xFF) / 255.0);
            cairo_rectangle(cr, R.left, R.top, R.right - R.left, R.bottom - R.top);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        // The lines share one colour, so they are gathered into one path and filled with a single
        // call. The fills above differ in colour and need a call each.
        for (const TRect& R : Picture.Lines) cairo_rectangle(cr, R.left, R.top, R.right - R.left, R.bottom - R.top);
        cairo_fill(cr);
        for (size_t i = 0; i < Picture.Texts.size(); ++i) {
            const TRect& r = Picture.Texts[i].R;
            benchsupport::ShowClipped(cr, r.left, r.top, r.right, r.bottom, shaped[i]);
        }
        // The flush finishes pending drawing before the pixels are reached directly, and
        // DoNotOptimize keeps the compiler from treating the result as unused.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (PangoLayout* l : shaped) g_object_unref(l);
    pango_font_description_free(desc);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Run and baseline pass through the same division, so the ratios do not depend on the unit.
double Seconds(const benchsupport::TTimes& times, const std::string& name)
{
    return benchsupport::RunTime(times, name) / 1e6;
}

void PrintRatios(benchsupport::TTimes& times)
{
    struct Row {
        const char* Name;
        const char* Run;
        const char* Baseline;
        const char* Goal;
    };
    // Runs are looked up by these texts, made of the function name and its argument. A benchmark
    // that is renamed or given other sizes must be changed here as well.
    const Row rows[] = {
        {"build and clear, 10,000 / 1,000 rows", "BuildAndClear/10000", "BuildAndClear/1000", "10 to 15"},
        {"scroll frame to plain, 1,000 rows", "ScrollLine/1000", "PlainFrame/1000", "at most 3"},
        {"scroll frame to plain, 10,000 rows", "ScrollLine/10000", "PlainFrame/10000", "at most 3"},
        {"scroll frame, 10,000 / 1,000 rows", "ScrollLine/10000", "ScrollLine/1000", "at most 1.5"},
        {"expand mid-grid, 10,000 / 1,000 rows", "ExpandMiddle/10000", "ExpandMiddle/1000", "at most 1.5"},
    };
    std::printf("\n");
    for (const Row& r : rows) {
        const double t = Seconds(times, r.Run), b = Seconds(times, r.Baseline);
        // A pair without two positive times is left out, which also avoids a division by zero.
        // Otherwise a run of 30 against a baseline of 10 prints 3.00.
        if (t <= 0 || b <= 0) continue;
        std::printf("%-40s %7.2f  (goal: %s)\n", r.Name, t / b, r.Goal);
    }
}

}  // namespace

// Arg arrives in the function as state.range(0). Unit changes only how times are displayed.
BENCHMARK(BuildAndClear)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PlainFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(ScrollLine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(ExpandMiddle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    // Builds the form now, after the fonts are configured, so that no benchmark has the startup in
    // its time.
    Env();
    // Processor time: on a shared machine the wall clock measures the neighbours too.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    // The editors' process-wide objects go in their order, not at exit's.
    delete Env().Form;
    StopUserInterface();
    // The controls stop last, since both the form and the user interface are built on them.
    StopControls();
    return 0;
}
