// Paths through a dataset table view whose cost must grow with the rows and
// not with their square, at 10,000 and 100,000 rows loaded into the data
// controller, in a 640 x 400 window:
// - every row walked with Down, and with Page Down (the keys as the site
//   hands them to the controller; painted once at the end);
// - Ctrl+A, then a repaint and a one-row scroll of the vertical bar;
// - Ctrl+A, Ctrl+C;
// - Ctrl+A, Delete (no confirmation; the table filled again between runs);
//   and the same in grid mode, where the selection is a bookmark of every
//   record and the records are deleted by them;
// - every one of rows/10 groups expanded, then every one collapsed;
// - one update bracket in which every record asks to be repainted.
// Each prints its time a row; goal: flat, so that the 100,000-row total is
// about 10x the 10,000-row one. Loading is timed apart.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/ui_grid/GridBenchWorld.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"
#include "ui/grid/cxGridTableViewController.h"

namespace {

constexpr int Width = 640, Height = 400;
const int Sizes[] = {10000, 100000};

std::string TableName(int ARows) { return "Paths" + std::to_string(ARows); }

std::string PathsSchema()
{
    std::string out;
    for (int rows : Sizes)
        out += "table " + TableName(rows) +
               "\n  field ID    Long\n  field Name  Text 50\n  field Grp   Long\n  field A     Double\n  field Taken Date\n";
    return out;
}

// Rows numbered from 1; Grp puts ten rows in each of rows/10 groups.
void FillPaths(sqlite3* db, int ARows)
{
    const std::string sql = "INSERT INTO " + TableName(ARows) + " (ID, Name, Grp, A, Taken) VALUES (?, ?, ?, ?, ?)";
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (int i = 1; i <= ARows; ++i) {
        const std::string name = "钻孔 ZK" + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % (ARows / 10));
        sqlite3_bind_double(st, 4, i * 0.25);
        sqlite3_bind_double(st, 5, 45000.0 + i / 1440.0);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

using gridbench::Kept;
using TWorld = gridbench::TWorld;

TWorld& World()
{
    return gridbench::KeptWorld("grid-paths-bench", Width, Height, PathsSchema, [](sqlite3* db) {
        for (int rows : Sizes) FillPaths(db, rows);
    });
}

struct TPathGrid : gridbench::TTableGrid {
    int Rows;
    bool GridMode;
    double LoadSeconds = 0;

    TPathGrid(int ARows, bool AGridMode)
        : TTableGrid(World(), TableName(ARows), {"ID", "Name", "Grp", "A", "Taken"}, 110), Rows(ARows), GridMode(AGridMode)
    {
        View->GetOptionsSelection()->SetMultiSelect(true);
        View->GetOptionsData()->SetDeletingConfirmation(false);
        View->GetDataController()->GetDataModeController()->SetGridMode(AGridMode);
        const auto start = std::chrono::steady_clock::now();
        Bind();
        Paint();
        LoadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
    }
    TcxGridTableController* Controller() const { return static_cast<TcxGridTableController*>(View->GetController()); }
    TcxCustomDataController* Data() const { return View->GetDataController(); }
    // The records the table holds; in grid mode the controller holds only a window of them.
    int Records() const { return GridMode ? Table->GetRecordCount() : Data()->GetRecordCount(); }
    void Key(WORD AKey, TShiftState AShift = {})
    {
        WORD key = AKey;
        Controller()->KeyDown(key, AShift);
    }
    // The first row focused and alone selected, at the top.
    void Top()
    {
        Controller()->ClearSelection();
        Data()->ChangeFocusedRowIndex(0);
        Controller()->SetTopRecordIndex(0);
        Paint();
    }
    // The rows back in the table after a delete, and the grid showing them.
    void Refill()
    {
        sqlite3* db = nullptr;
        sqlite3_open(World().Path.c_str(), &db);
        sqlite3_exec(db, ("DELETE FROM " + TableName(Rows)).c_str(), nullptr, nullptr, nullptr);
        FillPaths(db, Rows);
        sqlite3_close(db);
        Table->Close();
        Table->Open();
        Paint();
    }
};

// One grid at a time, over the table of ARows rows.
TPathGrid& GridOf(int ARows, bool AGridMode)
{
    std::unique_ptr<TPathGrid>& shown = Kept<TPathGrid>();
    if (!shown || shown->Rows != ARows || shown->GridMode != AGridMode) {
        shown.reset();
        shown = std::make_unique<TPathGrid>(ARows, AGridMode);
    }
    return *shown;
}

enum TPath { pDown, pPageDown, pSelectPaintScroll, pSelectCopy, pSelectDelete, pExpandCollapse, pBracket, pGridModeDelete };
const char* const PathNames[] = {"walk_down", "walk_pgdn", "select_paint_scroll", "select_copy",
                                 "select_delete", "expand_collapse", "bracket_invalidate", "select_delete_gridmode"};

void Path(benchmark::State& state, int ARows, TPath APath)
{
    TPathGrid& g = GridOf(ARows, APath == pGridModeDelete);
    TcxGridTableView* view = g.View;
    for (auto _ : state) {
        state.PauseTiming();
        if (g.Records() != ARows) g.Refill();
        if (APath == pExpandCollapse) view->GetColumn(2)->SetGroupIndex(0);
        g.Top();
        state.ResumeTiming();
        switch (APath) {
        case pDown:
            for (int i = 1; i < ARows; ++i) g.Key(VK_DOWN);
            break;
        case pPageDown:
            while (g.Data()->GetFocusedRowIndex() < g.Data()->GetRowCount() - 1) g.Key(VK_NEXT);
            break;
        case pSelectPaintScroll: {
            g.Key('A', TShiftState{ssCtrl});
            g.Paint();
            int pos = 0;
            g.Controller()->Scroll(sbVertical, scLineDown, pos);
            break;
        }
        case pSelectCopy:
            g.Key('A', TShiftState{ssCtrl});
            g.Key('C', TShiftState{ssCtrl});
            break;
        case pSelectDelete:
        case pGridModeDelete:
            g.Key('A', TShiftState{ssCtrl});
            g.Key(VK_DELETE);
            break;
        case pExpandCollapse:
            view->GetViewData()->Expand(true);
            g.Paint();
            view->GetViewData()->Collapse(true);
            break;
        case pBracket: {
            TcxGridViewData* rows = view->GetViewData();
            g.Grid->BeginUpdate();
            for (int i = 0; i < rows->GetRowCount(); ++i) rows->GetRow(i)->Invalidate();
            g.Grid->EndUpdate();
            break;
        }
        }
        g.Paint();
        state.PauseTiming();
        if (APath == pExpandCollapse) view->GetColumn(2)->SetGroupIndex(-1);
        state.ResumeTiming();
    }
    state.counters["rows"] = ARows;
    state.counters["load_s"] = g.LoadSeconds;
    const bool moved = g.Data()->GetFocusedRowIndex() == g.Data()->GetRowCount() - 1;
    if ((APath == pDown || APath == pPageDown) && !moved) state.SkipWithError("the walk did not reach the last row");
    if ((APath == pSelectDelete || APath == pGridModeDelete) && g.Records() != 0)
        state.SkipWithError("the rows were not deleted");
    String copied;
    if (APath == pSelectCopy && (!GetClipboardText(&copied) || copied.find("钻孔 ZK" + std::to_string(ARows)) == String::npos))
        state.SkipWithError("the copied text lacks the last row");
}

void Register()
{
    for (TPath path : {pDown, pPageDown, pSelectPaintScroll, pSelectCopy, pSelectDelete, pExpandCollapse, pBracket,
                       pGridModeDelete})
        for (int rows : Sizes)
            benchmark::RegisterBenchmark((std::string(PathNames[path]) + "/" + std::to_string(rows)).c_str(), Path, rows, path)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
}

void PrintRatios(benchsupport::TTimes& t)
{
    using benchsupport::RunTime;
    std::printf("\n%-24s %14s %14s %12s\n", "", "10k us/row", "100k us/row", "100k / 10k");
    for (const char* name : PathNames) {
        const double small = RunTime(t, std::string(name) + "/10000");
        const double large = RunTime(t, std::string(name) + "/100000");
        if (small <= 0 || large <= 0) continue;
        std::printf("%-24s %14.3f %14.3f %11.2fx (goal about 10x)\n", name, small * 1000.0 / 10000,
                    large * 1000.0 / 100000, large / small);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return gridbench::RunGridBenchmarks<TPathGrid>(argc, argv, World, Register, benchsupport::TRatioReporter::CpuTime, PrintRatios);
}
