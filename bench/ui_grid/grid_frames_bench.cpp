// The dataset table view drawing a whole 1920 x 1080 window over 10,000 and
// 1,000,000 rows of ten columns (an integer, a Chinese text, seven doubles, a
// date) loaded into its data controller, driven by posted messages:
// - a full repaint;
// - a full repaint of a page the grid has not shown before: laid out untimed,
//   its texts are not yet in the text layout cache, as a page paged to is
//   not (a repaint of a page shown finds them shaped);
// - a one-row scroll: Down on the last row shown, and one wheel notch;
// - Page Down;
// - thumb jumps: the vertical bar's track position moved across the rows;
// - thumb jumps back and forth between two pages, whose texts are shaped:
//   what paging adds to a repaint, less the shaping of new texts.
// Baseline in the same run: the graphics layer's grid frame of 40 rows by
// 10 labelled cells on a surface of the same size, and the same frame drawn
// with cairo and pango directly, each painted after each grid frame and
// timed apart, so that each ratio sets frames against baseline
// frames of the same moments (on a shared machine the speed of a core moves
// by half between one second and the next). Goals: the repaint
// within 2x of that frame, a one-row scroll twice as fast as it, Page Down
// and jumps within 3x and within 1.2x of a repaint, all at least 60 frames
// a second, and each at 1,000,000 rows within 1.2x of 10,000. Loading is
// timed apart.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CairoGridFrame.h"
#include "bench/support/GdiGridFrame.h"
#include "bench/support/RatioReporter.h"
#include "bench/ui_grid/GridBenchWorld.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/DataSource.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Presenter.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableViewController.h"
#include "ui/startup/UserInterface.h"

namespace {

constexpr int Width = benchsupport::gdigrid::Width, Height = benchsupport::gdigrid::Height;
const int Sizes[] = {10000, 1000000};

std::string TableName(int ARows) { return "Frames" + std::to_string(ARows); }

std::string FramesSchema()
{
    std::string out;
    for (int rows : Sizes) {
        out += "table " + TableName(rows) + "\n";
        out += "  field ID    Long\n  field Name  Text 50\n";
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) out += std::string("  field ") + name + " Double\n";
        out += "  field Taken Date\n";
    }
    return out;
}

void FillFrames(sqlite3* db, int ARows)
{
    static const char* const kinds[] = {"地形点", "钻孔位置", "剖面交点", "陡崖或陡坎", "特殊点"};
    const std::string sql = "INSERT INTO " + TableName(ARows) +
                            " (ID, Name, A, B, C, D, E, F, G, Taken) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (int i = 1; i <= ARows; ++i) {
        const std::string name = std::string(kinds[i % 5]) + " ZK" + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        for (int c = 0; c < 7; ++c) sqlite3_bind_double(st, 3 + c, i * (c + 1) * 0.25 + c);
        sqlite3_bind_double(st, 10, 45000.0 + i / 1440.0);   // a minute apart
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

using gridbench::Kept;
using TWorld = gridbench::TWorld;

TWorld& World()
{
    return gridbench::KeptWorld("grid-frames-bench", Width, Height, FramesSchema, [](sqlite3* db) {
        for (int rows : Sizes) FillFrames(db, rows);
    });
}

// A grid over one table in the whole window, every row loaded into the
// data controller (not grid mode); the load is timed by GridOf.
struct TFrameGrid : gridbench::TTableGrid {
    double LoadSeconds = 0;

    explicit TFrameGrid(int ARows)
        : TTableGrid(World(), TableName(ARows), {"ID", "Name", "A", "B", "C", "D", "E", "F", "G", "Taken"}, 180)
    {
        Bind();
        Paint();
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
    }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    // Back to the top with the focus on the last row shown.
    void Top()
    {
        Controller()->SetTopRecordIndex(0);
        Paint();
        View->GetDataController()->ChangeFocusedRowIndex(Controller()->GetVisibleRecordCount() - 1);
        Paint();
    }
};

// One grid at a time: it shares the window with nothing else.
TFrameGrid& GridOf(int ARows)
{
    std::unique_ptr<TFrameGrid>& shown = Kept<TFrameGrid>();
    if (!shown || shown->View->GetDataController()->GetRecordCount() != ARows) {
        shown.reset();
        const auto start = std::chrono::steady_clock::now();
        shown = std::make_unique<TFrameGrid>(ARows);
        shown->LoadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return *shown;
}

enum TFrameKind { fkRepaint, fkLineDown, fkWheel, fkPageDown, fkThumb, fkNewRepaint, fkThumbBack };
const char* const KindNames[] = {"repaint", "line_down", "wheel", "page_down", "thumb", "new_repaint", "thumb_back"};
constexpr int KindCount = static_cast<int>(std::size(KindNames));

std::string FrameName(int ARows, TFrameKind AKind) { return "grid/" + std::to_string(ARows) + "/" + KindNames[AKind]; }

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each run's grid time over the baseline frames painted between its frames,
// by benchmark name: the graphics layer's frames, and the same frames
// drawn with cairo and pango directly.
std::map<std::string, std::vector<double>>& Ratios()
{
    static std::map<std::string, std::vector<double>> ratios;
    return ratios;
}
std::map<std::string, std::vector<double>>& CairoRatios()
{
    static std::map<std::string, std::vector<double>> ratios;
    return ratios;
}

void GridFrames(benchmark::State& state, int ARows, TFrameKind AKind)
{
    TFrameGrid& g = GridOf(ARows);
    g.Top();
    const POINT middle = g.View->GetSite()->ClientToScreen(TPoint{Width / 2, Height / 2});
    benchsupport::TGdiGridFrame baseline;
    baseline.Paint();   // its labels shaped before anything is timed
    benchsupport::TCairoGridFrame plain(true);
    plain.Paint();
    double gridSeconds = 0, baselineSeconds = 0, plainSeconds = 0;
    int step = 0;
    // Pages not shown lately: a walk over the rows by strides longer than a
    // page that comes back to a page only after more pages than the text
    // layout cache holds the texts of; it goes on from run to run.
    static int newPages = 0;
    if (AKind == fkThumbBack)
        for (int pos : {ARows / 3, 2 * (ARows / 3)}) {
            g.Controller()->Scroll(sbVertical, scTrack, pos);
            g.Paint();
        }
    for (auto _ : state) {
        if (AKind == fkNewRepaint) {
            state.PauseTiming();
            int pos = static_cast<int>((static_cast<long long>(++newPages) * 97) % (ARows - 100));
            g.Controller()->Scroll(sbVertical, scTrack, pos);
            state.ResumeTiming();
        }
        const double start = ThreadSeconds();
        switch (AKind) {
        case fkRepaint:
        case fkNewRepaint: g.View->GetSite()->Invalidate(); break;
        case fkLineDown: Input::KeyPress(VK_DOWN); break;
        case fkWheel: Input::Wheel(-120, middle); break;
        case fkPageDown: Input::KeyPress(VK_NEXT); break;
        case fkThumb: {
            // Jumps spread over the rows, as a dragged thumb moves.
            int pos = static_cast<int>((static_cast<long long>(step) * 7919 % 1000) * (ARows - 100) / 1000);
            g.Controller()->Scroll(sbVertical, scTrack, pos);
            break;
        }
        case fkThumbBack: {
            // Back and forth between two pages far apart: each jump lays its
            // rows out, and finds their texts shaped by the jump before last.
            int pos = step % 2 ? ARows / 3 : 2 * (ARows / 3);
            g.Controller()->Scroll(sbVertical, scTrack, pos);
            break;
        }
        }
        g.Paint();
        const double painted = ThreadSeconds();
        state.PauseTiming();
        baseline.Paint();
        const double layered = ThreadSeconds();
        baselineSeconds += layered - painted;
        plain.Paint();
        plainSeconds += ThreadSeconds() - layered;
        state.ResumeTiming();
        gridSeconds += painted - start;
        ++step;
    }
    if (baselineSeconds > 0) Ratios()[FrameName(ARows, AKind)].push_back(gridSeconds / baselineSeconds);
    if (plainSeconds > 0) CairoRatios()[FrameName(ARows, AKind)].push_back(gridSeconds / plainSeconds);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["load_s"] = g.LoadSeconds;
    state.counters["top"] = g.Controller()->GetTopRecordIndex();
    if (AKind != fkRepaint && g.Controller()->GetTopRecordIndex() == 0) state.SkipWithError("the rows did not move");
}


void Register()
{
    benchmark::RegisterBenchmark("gdi/frame", benchsupport::RunGdiGridFrames)->Unit(benchmark::kMillisecond)->Iterations(100);
    benchmark::RegisterBenchmark("cairo/frame", [](benchmark::State& state) {
        benchsupport::TCairoGridFrame frame(true);
        for (auto _ : state) frame.Paint();
    })->Unit(benchmark::kMillisecond)->Iterations(100);
    for (int rows : Sizes)
        for (TFrameKind kind : {fkRepaint, fkNewRepaint, fkLineDown, fkWheel, fkPageDown, fkThumb, fkThumbBack})
            benchmark::RegisterBenchmark(FrameName(rows, kind).c_str(), GridFrames,
                                         rows, kind)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(100);
}

void PrintRatios(benchsupport::TTimes& t)
{
    using benchsupport::RunTime;
    const double gdi = RunTime(t, "gdi/frame");
    // The median over the repetitions of a run's ratio to its own baseline frames.
    auto ratioIn = [](const std::map<std::string, std::vector<double>>& ARatios, const std::string& AName) {
        for (const auto& [name, ratios] : ARatios)
            if (name == AName || name.rfind(AName + "/", 0) == 0) return benchsupport::TRatioReporter::Median(ratios);
        return 0.0;
    };
    auto ratio = [&](const std::string& AName) { return ratioIn(Ratios(), AName); };
    const char* const goals[] = {"2x", "0.5x", "0.5x", "3x", "3x", "-", "-"};
    std::printf("\n%-30s %10s %10s %10s %10s\n", "", "fps", "/ gdi", "goal", "/ cairo");
    if (gdi > 0) std::printf("%-30s %10.1f\n", "gdi frame", 1000.0 / gdi);
    if (const double cairo = RunTime(t, "cairo/frame"); cairo > 0)
        std::printf("%-30s %10.1f\n", "cairo frame", 1000.0 / cairo);
    for (int rows : Sizes)
        for (int kind = 0; kind < KindCount; ++kind) {
            const std::string name = "grid/" + std::to_string(rows) + "/" + KindNames[kind];
            const double x = RunTime(t, name);
            if (x > 0)
                std::printf("%-30s %10.1f %9.2fx %10s %9.2fx\n", (std::to_string(rows) + " rows " + KindNames[kind]).c_str(),
                            1000.0 / x, ratio(name), goals[kind], ratioIn(CairoRatios(), name));
        }
    // Paging and jumps against a full repaint of the same grid, each through
    // its ratio to the baseline frames painted between its own frames: a
    // repaint of the page shown, whose texts are shaped already, and one of a
    // page not shown before, which shapes its texts as a page paged to does.
    for (int rows : Sizes)
        for (TFrameKind kind : {fkPageDown, fkThumb, fkThumbBack})
            for (TFrameKind base : {fkRepaint, fkNewRepaint}) {
                const std::string prefix = "grid/" + std::to_string(rows) + "/";
                const double repaint = ratio(prefix + KindNames[base]), moved = ratio(prefix + KindNames[kind]);
                if (repaint > 0 && moved > 0)
                    std::printf("%-30s %9.2fx (goal 1.2x)\n",
                                (std::to_string(rows) + " rows " + KindNames[kind] + " / " + KindNames[base]).c_str(),
                                moved / repaint);
            }
    for (int kind = 0; kind < KindCount; ++kind) {
        const double small = ratio("grid/10000/" + std::string(KindNames[kind]));
        const double large = ratio("grid/1000000/" + std::string(KindNames[kind]));
        if (small > 0 && large > 0)
            std::printf("%-30s %9.2fx (goal 1.2x)\n", (std::string(KindNames[kind]) + " 1M / 10k rows").c_str(),
                        large / small);
    }
}

// The window's pixels after each step of paging and jumping over both
// tables, hashed, one line a step: two builds that print the same lines draw
// the same frames. The steps page far enough that the text layout cache
// turns over, reach both ends by keys and by the thumb, and page past them.
int PrintFrameHashes()
{
    World();
    auto hashOf = [] {
        cairo_surface_t* s = GetWindowSurface(World().Form->GetHandle());
        cairo_surface_flush(s);
        const int h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
        const auto* bytes = cairo_image_surface_get_data(s);
        uint64_t hash = 14695981039346656037ull;
        for (size_t i = 0; i < static_cast<size_t>(h) * stride; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        return hash;
    };
    for (int rows : Sizes) {
        TFrameGrid& g = GridOf(rows);
        g.Top();
        int step = 0;
        auto print = [&](const char* what) {
            std::printf("%d %3d %-12s top %7d %016llx\n", rows, step++, what, g.Controller()->GetTopRecordIndex(),
                        static_cast<unsigned long long>(hashOf()));
        };
        auto key = [&](int vk, bool ctrl, const char* what) {
            if (ctrl) Input::HoldModifiers(false, true, false);
            Input::KeyPress(vk);
            if (ctrl) Input::ReleaseModifiers();
            g.Paint();
            print(what);
        };
        print("top");
        for (int i = 0; i < 30; ++i) key(VK_NEXT, false, "page_down");
        for (int i = 0; i < 30; ++i) {
            int pos = static_cast<int>((static_cast<long long>(i) * 7919 % 1000) * (rows - 100) / 1000);
            g.Controller()->Scroll(sbVertical, scTrack, pos);
            g.Paint();
            print("thumb");
        }
        int last = rows - 1, first = 0;
        g.Controller()->Scroll(sbVertical, scTrack, last);
        g.Paint();
        print("thumb_last");
        key(VK_END, true, "ctrl_end");
        key(VK_NEXT, false, "page_down");
        key(VK_END, false, "end");
        key(VK_PRIOR, false, "page_up");
        key(VK_PRIOR, false, "page_up");
        key(VK_HOME, false, "home");
        key(VK_HOME, true, "ctrl_home");
        key(VK_PRIOR, false, "page_up");
        key(VK_NEXT, false, "page_down");
        g.Controller()->Scroll(sbVertical, scTrack, first);
        g.Paint();
        print("thumb_first");
        g.View->GetSite()->Invalidate();
        g.Paint();
        print("repaint");
    }
    gridbench::StopAll([] {
        Kept<TFrameGrid>().reset();
        Kept<TWorld>().reset();
    });
    return 0;
}

}  // namespace

// --frame_hashes prints the hashes of frames (see PrintFrameHashes) instead
// of timing them.
int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--frame_hashes") return PrintFrameHashes();
    return gridbench::RunGridBenchmarks<TFrameGrid>(argc, argv, World, Register, benchsupport::TRatioReporter::CpuTime, PrintRatios);
}
