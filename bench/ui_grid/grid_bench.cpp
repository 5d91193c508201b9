// The dataset table view over point tables of the program's schema, in a
// 1280 x 800 window, driven as a user drives it:
// - Editing: 10,000 cells of a 2,000-row point grid (Memo, PointType, H, X,
//   Y) reached by keys, typed as key messages, Enter, posted at once
//   (dcoImmediatePost), each change painted; the grid keyed by "ID" with
//   smart refresh. Baseline, same run and same database: the same values
//   through the table itself (locate the row by ID, Edit, set the field from
//   the same text, Post). Goal: within 10x.
// - Editing without a key (the grid reloads the table after each post, as
//   the program's point grid does): 1,000 cells typed the same way, against
//   the same posts through the table feeding such a grid, so that each post
//   also costs the grid's load of the table. Goal: within 1.5x.
// - Best fit of Dist, PointType, Memo and of all columns on 100,000 rows,
//   against measuring the same display texts in the same font. Goal: within
//   1.5x for distinct texts; at most 1 us a row for the repeated point types.
// - Sorting Dist by clicks on its header and grouping by PointType with one
//   click (GroupBySorting), each until painted, on 100,000 rows, against the
//   data controller's own ChangeSorting and ChangeGrouping in the same
//   directions. Goal: within 1.1x.
// - One column's width changed by its header edge (press, move, release,
//   paint), with and without ColumnAutoWidth, at 1,000 and 100,000 rows.
//   Goal: the 100,000-row time within 1.2x of the 1,000-row time, and no
//   record object, cache item or display text made for a row off screen
//   (counted).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "bench/ui_grid/GridBenchWorld.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridHeaderFooter.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableViewController.h"
#include "ui/startup/UserInterface.h"

namespace {

constexpr int Width = 1280, Height = 800;
constexpr int EditRows = 2000;
constexpr int NoKeyEditRows = 200;   // 1,000 cells
constexpr int SmallRows = 1000;
constexpr int LargeRows = 100000;

const char* const PointTypes[] = {"起点",     "转点",     "终点",       "地形点",   "特殊点",
                                  "内插点",   "剖面交点", "陡崖或陡坎", "手动取点", "数据输入点",
                                  "钻孔位置", "触探位置", "探坑位置"};

// The point table of the program's schema three times over, by size.
std::string BenchSchema()
{
    std::ifstream in(LORVANE_SCHEMA_FILE);
    std::stringstream all;
    all << in.rdbuf();
    const std::string schema = all.str();
    const size_t from = schema.find("table GetPoint");
    const size_t to = schema.find("table ", from + 1);
    const std::string points = schema.substr(from, to - from);
    std::string out;
    for (const char* name : {"EditPoints", "SmallPoints", "LargePoints"}) {
        std::string copy = points;
        copy.replace(0, std::string("table GetPoint").size(), std::string("table ") + name);
        out += copy + "\n";
    }
    return out;
}

// Points numbered from 1, every chainage and remark distinct, the thirteen
// types in turn.
void FillPoints(sqlite3* db, const char* Table, int Count)
{
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        std::string("INSERT INTO ") + Table + " (ID, PointType, X, Y, H, Dist, Memo) VALUES (?, ?, ?, ?, ?, ?, ?)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (int i = 1; i <= Count; ++i) {
        const std::string memo = "ZK" + std::to_string(i % 997) + "|" + std::to_string(i) + ".5 备注";
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, PointTypes[i % 13], -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 512000.0 + i * 1.25);
        sqlite3_bind_double(st, 4, 3371000.0 + i * 0.75);
        sqlite3_bind_double(st, 5, 100.0 + (i % 311) * 0.37);
        sqlite3_bind_double(st, 6, i * 2.5 + (i % 7) * 0.01);
        sqlite3_bind_text(st, 7, memo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

using gridbench::Kept;
using TWorld = gridbench::TWorld;

TWorld& World()
{
    return gridbench::KeptWorld("grid-bench", Width, Height, BenchSchema, [](sqlite3* db) {
        FillPoints(db, "EditPoints", EditRows);
        FillPoints(db, "SmallPoints", SmallRows);
        FillPoints(db, "LargePoints", LargeRows);
    });
}

// A dataset table view on the table, in the whole window. Grids made for
// different measurements share the window: only the one driven is shown,
// so that posted input reaches it and not a grid left beneath it.
struct TPointGrid;
std::vector<TPointGrid*>& MadeGrids()
{
    static std::vector<TPointGrid*> grids;
    return grids;
}

struct TPointGrid : gridbench::TTableGrid {
    // AKeyed: found again by "ID" with smart refresh; without a key the grid
    // reloads the table after each post, as the program's point grid does.
    TPointGrid(const char* ATable, const std::vector<const char*>& AFields, bool AEditing, bool AKeyed = true)
        : TTableGrid(World(), ATable, AFields, 110)
    {
        TcxGridDBDataController* data = View->GetDataController();
        if (AKeyed) {
            data->SetKeyFieldNames("ID");
            data->GetDataModeController()->SetSmartRefresh(true);
        }
        if (AEditing) data->SetOptions(data->GetOptions() + dcoImmediatePost);
        View->GetOptionsSelection()->SetCellSelect(true);
        Bind();
        MadeGrids().push_back(this);
        ShowOnly();
        Paint();
        View->GetSite()->SetFocus();
        ProcessPendingMessages();
    }
    ~TPointGrid() { std::erase(MadeGrids(), this); }
    void ShowOnly()
    {
        for (TPointGrid* other : MadeGrids()) other->Grid->SetVisible(other == this);
        ProcessPendingMessages();
    }
    void Paint()
    {
        ProcessPendingMessages();
        Grid->Invalidate();
        Grid->Update();
    }
    TcxGridTableViewInfo* Layout() const { return static_cast<TcxGridTableViewInfo*>(View->GetViewInfo()); }
    TcxGridColumn* Column(const char* AField) const
    {
        for (int i = 0; i < View->GetColumnCount(); ++i)
            if (static_cast<TcxGridDBColumn*>(View->GetColumn(i))->GetDataBinding()->GetFieldName() == AField)
                return View->GetColumn(i);
        return nullptr;
    }
    // Records and cache items the view made, for rows anywhere.
    int MadeRecords() const { return View->GetViewData()->CreatedRecordCount(); }
    int MadeCacheItems() const
    {
        TcxCustomGridViewInfoCache* cache = View->GetViewInfoCache();
        int made = 0;
        for (int i = 0; cache && i < cache->Count(); ++i)
            if (cache->GetItem(i)) ++made;
        return made;
    }
};

// ---- editing ---------------------------------------------------------------------------

const char* const EditFields[] = {"Memo", "PointType", "H", "X", "Y"};

// The text cell AColumn of row ARow gets in pass APass: every pass changes every value.
String EditText(int APass, int ARow, int AColumn)
{
    switch (AColumn) {
    case 0: return "改" + std::to_string(APass) + "-" + std::to_string(ARow);
    case 1: return PointTypes[(ARow + APass + 1) % 13];
    case 2: return std::to_string(200 + APass) + "." + std::to_string(ARow % 10);
    case 3: return std::to_string(600000 + ARow) + "." + std::to_string(APass % 10);
    default: return std::to_string(3300000 + ARow) + "." + std::to_string((APass + 3) % 10);
    }
}

const std::vector<const char*> EditGridFields = {"Memo", "PointType", "H", "X", "Y", "ID", "Dist"};

void EditCellsByKeys(benchmark::State& state, int ARows, bool AKeyed)
{
    TPointGrid g("EditPoints", EditGridFields, true, AKeyed);
    g.View->GetOptionsBehavior()->SetImmediateEditor(true);
    g.Column("ID")->GetOptions()->SetEditing(false);
    g.Column("Dist")->GetOptions()->SetEditing(false);
    g.View->GetDataController()->ChangeFocusedRowIndex(0);
    int pass = AKeyed ? 0 : 100;
    for (auto _ : state) {
        state.PauseTiming();
        g.View->GetDataController()->ChangeFocusedRowIndex(0);
        g.View->GetController()->SetFocusedItem(g.Column("Memo"));
        g.Paint();
        state.ResumeTiming();
        for (int row = 0; row < ARows; ++row) {
            for (int column = 0; column < 5; ++column) {
                Input::Type(EditText(pass, row, column));
                Input::KeyPress(VK_RETURN);
                if (column < 4) Input::KeyPress(VK_RIGHT);
                ProcessPendingMessages();
                g.Grid->Update();
            }
            Input::KeyPress(VK_HOME);
            Input::KeyPress(VK_DOWN);
            ProcessPendingMessages();
        }
        ++pass;
    }
    state.counters["cells"] = ARows * 5;
    // One check that the keys reached the cells: the last row's remark.
    const String last = g.Table->Locate("ID", Variant(ARows), {}) ? g.Table->FieldByName("Memo")->GetAsString() : "";
    if (last != EditText(pass - 1, ARows - 1, 0)) state.SkipWithError("the typed values did not reach the table");
}

// The same values through the table itself, located by ID. With AWithGrid
// the table feeds a grid without a key, so that each post also costs the
// grid's data-aware load of the table, as the grid's own posts do.
void EditCellsDirectly(benchmark::State& state, int ARows, bool AWithGrid)
{
    std::unique_ptr<TPointGrid> grid;
    TDaoTable* table = nullptr;
    if (AWithGrid) {
        grid = std::make_unique<TPointGrid>("EditPoints", EditGridFields, true, false);
        table = grid->Table;
    } else {
        table = World().OpenTable("EditPoints");
    }
    int pass = AWithGrid ? 3000 : 1000;
    for (auto _ : state) {
        for (int row = 0; row < ARows; ++row) {
            for (int column = 0; column < 5; ++column) {
                table->Locate("ID", Variant(row + 1), {});
                table->Edit();
                table->FieldByName(EditFields[column])->SetAsString(EditText(pass, row, column));
                table->Post();
            }
        }
        ++pass;
    }
    state.counters["cells"] = ARows * 5;
    if (!AWithGrid) delete table;
}

// ---- best fit --------------------------------------------------------------------------

struct TLargeGrid {
    TPointGrid Grid{"LargePoints", {"ID", "PointType", "X", "Y", "H", "Dist", "Memo"}, false};
};
TLargeGrid& Large()
{
    if (!Kept<TLargeGrid>()) Kept<TLargeGrid>() = std::make_unique<TLargeGrid>();
    return *Kept<TLargeGrid>();
}

void BestFit(benchmark::State& state, const char* AField)
{
    TPointGrid& g = Large().Grid;
    for (auto _ : state) {
        if (AField) g.Column(AField)->ApplyBestFit();
        else g.View->ApplyBestFit();
    }
    state.counters["rows"] = g.View->GetDataController()->GetRowCount();
}

// The widest of the column's display texts, each measured in the grid's font.
int MeasureTexts(TPointGrid& g, TcxGridColumn* AColumn, HDC dc)
{
    TcxCustomDataController* data = g.View->GetDataController();
    int widest = 0;
    for (int r = 0; r < data->GetRowCount(); ++r) {
        const String text = data->GetRowDisplayText(data->GetRowInfo(r), AColumn->GetIndex());
        SIZE size{};
        GetTextExtentPoint32(dc, text, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest;
}

void MeasureSameTexts(benchmark::State& state, const char* AField)
{
    TPointGrid& g = Large().Grid;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, g.Grid->GetFont()->GetHandle());
    int widest = 0;
    for (auto _ : state) {
        if (AField) widest = MeasureTexts(g, g.Column(AField), dc);
        else
            for (int i = 0; i < g.View->GetColumnCount(); ++i) widest += MeasureTexts(g, g.View->GetColumn(i), dc);
    }
    benchmark::DoNotOptimize(widest);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
}

// ---- sizing a column by its header edge ------------------------------------------------

void SizeColumn(benchmark::State& state, bool ALarge, bool AAutoWidth)
{
    std::unique_ptr<TPointGrid> own;
    TPointGrid* g = nullptr;
    if (ALarge) {
        g = &Large().Grid;
    } else {
        own = std::make_unique<TPointGrid>("SmallPoints", std::vector<const char*>{"ID", "PointType", "X", "Y", "H", "Dist", "Memo"}, false);
        g = own.get();
    }
    g->ShowOnly();
    g->View->GetOptionsView()->SetColumnAutoWidth(AAutoWidth);
    g->Paint();
    TcxGridColumn* column = g->Column("X");
    const int records = g->MadeRecords();
    // Every display text the grid makes passes its item's data-text hook:
    // counted, and those of records not shown counted apart.
    std::set<int> shown;
    TcxCustomGridRecordsViewInfo* rows = g->Layout()->GetRecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
        if (TcxCustomGridRecordViewInfo* row = rows->GetItem(i)) shown.insert(row->GridRecord->GetDataRecordIndex());
    long texts = 0, textsOffScreen = 0;
    for (int i = 0; i < g->View->GetColumnCount(); ++i)
        g->View->GetColumn(i)->OnGetDataText = [&](TcxCustomGridTableItem*, int ARecordIndex, String&) {
            ++texts;
            if (!shown.count(ARecordIndex)) ++textsOffScreen;
        };
    int step = 0;
    for (auto _ : state) {
        const TRect R = g->Layout()->GetHeaderViewInfo()->FindItem(column)->Bounds;
        const TPoint edge{R.right - 1, (R.top + R.bottom) / 2};
        // Presses 20 pixels apart are never taken for a double click.
        const int delta = step++ % 2 ? -20 : 20;
        Input::MouseDown(TInputButton::Left, g->View->GetSite()->ClientToScreen(edge));
        ProcessPendingMessages();
        Input::MouseMove(g->View->GetSite()->ClientToScreen(TPoint{edge.x + delta / 2, edge.y}));
        ProcessPendingMessages();
        Input::MouseMove(g->View->GetSite()->ClientToScreen(TPoint{edge.x + delta, edge.y}));
        ProcessPendingMessages();
        Input::MouseUp(TInputButton::Left, g->View->GetSite()->ClientToScreen(TPoint{edge.x + delta, edge.y}));
        g->Paint();
    }
    state.counters["records_made"] = g->MadeRecords();
    state.counters["records_made_by_sizing"] = g->MadeRecords() - records;
    state.counters["cache_items"] = g->MadeCacheItems();
    state.counters["rows_shown"] = g->Layout()->GetRecordsViewInfo()->Count();
    state.counters["texts_made"] = static_cast<double>(texts);
    state.counters["texts_off_screen"] = static_cast<double>(textsOffScreen);
    for (int i = 0; i < g->View->GetColumnCount(); ++i) g->View->GetColumn(i)->OnGetDataText = nullptr;
    g->View->GetOptionsView()->SetColumnAutoWidth(false);
}

// ---- sorting and grouping by a header click ---------------------------------------------

// Back to the rows as loaded: no sorting, no grouping, every column shown.
void Unsorted(TPointGrid& g)
{
    TcxCustomDataController* data = g.View->GetDataController();
    data->GetGroups()->ClearGrouping();
    data->ClearSorting(false);
    for (int i = 0; i < g.View->GetColumnCount(); ++i) g.View->GetColumn(i)->SetVisible(true);
    g.Paint();
}

// A point inside AColumn's header, alternating by 20 pixels so that two
// clicks in a row are never taken for a double click.
TPoint HeaderPoint(TPointGrid& g, TcxGridColumn* AColumn, int AClick)
{
    const TRect R = g.Layout()->GetHeaderViewInfo()->FindItem(AColumn)->Bounds;
    return g.View->GetSite()->ClientToScreen(TPoint{R.left + 10 + (AClick % 2) * 20, (R.top + R.bottom) / 2});
}

// Dist sorted by clicks on its header (ascending, descending, in turn), each
// until painted; or, with AByClick false, by the data controller's own
// ChangeSorting in the same directions.
void SortDist(benchmark::State& state, bool AByClick)
{
    TPointGrid& g = Large().Grid;
    g.ShowOnly();
    Unsorted(g);
    TcxGridColumn* column = g.Column("Dist");
    int step = 0;
    for (auto _ : state) {
        if (AByClick) {
            Input::Click(TInputButton::Left, HeaderPoint(g, column, step));
            g.Paint();
        } else {
            g.View->GetDataController()->ChangeSorting(column->GetIndex(), step % 2 ? soDescending : soAscending);
        }
        ++step;
    }
    if (column->GetSortOrder() != ((step - 1) % 2 ? soDescending : soAscending))
        state.SkipWithError("the column was not sorted as asked");
    Unsorted(g);
}

// PointType grouped by a click on its header with GroupBySorting, until
// painted; or, with AByClick false, by the data controller's own
// ChangeSorting and ChangeGrouping. Each time starts from the loaded rows.
void GroupPointType(benchmark::State& state, bool AByClick)
{
    TPointGrid& g = Large().Grid;
    g.ShowOnly();
    g.View->GetOptionsCustomize()->SetGroupBySorting(true);
    TcxGridColumn* column = g.Column("PointType");
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Unsorted(g);
        state.ResumeTiming();
        if (AByClick) {
            Input::Click(TInputButton::Left, HeaderPoint(g, column, step));
            g.Paint();
        } else {
            // In one bracket, as the click's sorting and grouping run.
            TcxCustomDataController* data = g.View->GetDataController();
            data->BeginUpdate();
            data->ChangeSorting(column->GetIndex(), soAscending);
            data->GetGroups()->ChangeGrouping(column->GetIndex(), 0);
            data->EndUpdate();
        }
        ++step;
    }
    if (column->GetGroupIndex() != 0) state.SkipWithError("the column was not grouped");
    g.View->GetOptionsCustomize()->SetGroupBySorting(false);
    Unsorted(g);
}

void Register()
{
    benchmark::RegisterBenchmark("edit/grid_keys", EditCellsByKeys, EditRows, true)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("edit/table_posts", EditCellsDirectly, EditRows, false)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("edit_nokey/grid_keys", EditCellsByKeys, NoKeyEditRows, false)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("edit_nokey/table_posts_and_loads", EditCellsDirectly, NoKeyEditRows, true)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const char* field : {"Dist", "PointType", "Memo"}) {
        benchmark::RegisterBenchmark((std::string("bestfit/grid/") + field).c_str(), BestFit, field)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark((std::string("bestfit/measure/") + field).c_str(), MeasureSameTexts, field)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::RegisterBenchmark("bestfit/grid/all", BestFit, nullptr)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("bestfit/measure/all", MeasureSameTexts, nullptr)->Unit(benchmark::kMillisecond)->Iterations(1);
    for (bool byClick : {true, false}) {
        const std::string how = byClick ? "click" : "controller";
        benchmark::RegisterBenchmark(("sort/" + how).c_str(), SortDist, byClick)
            ->Unit(benchmark::kMillisecond)->Iterations(6);
        benchmark::RegisterBenchmark(("group/" + how).c_str(), GroupPointType, byClick)
            ->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    for (bool autoWidth : {false, true}) {
        const std::string suffix = autoWidth ? "autowidth" : "fixed";
        benchmark::RegisterBenchmark(("size/1000/" + suffix).c_str(), SizeColumn, false, autoWidth)
            ->Unit(benchmark::kMicrosecond)->Iterations(50);
        benchmark::RegisterBenchmark(("size/100000/" + suffix).c_str(), SizeColumn, true, autoWidth)
            ->Unit(benchmark::kMicrosecond)->Iterations(50);
    }
}

void PrintRatios(benchsupport::TTimes& t)
{
    using benchsupport::RunTime;
    auto ratio = [&](const char* what, const std::string& a, const std::string& b, const char* goal) {
        const double x = RunTime(t, a), y = RunTime(t, b);
        if (x > 0 && y > 0) std::printf("%-44s %8.2fx   (goal %s)\n", what, x / y, goal);
    };
    std::printf("\n");
    ratio("editing 10,000 cells: grid / table posts", "edit/grid_keys", "edit/table_posts", "10x");
    ratio("editing 1,000 cells, no key: grid / posts+loads", "edit_nokey/grid_keys",
          "edit_nokey/table_posts_and_loads", "1.5x");
    ratio("sort 100,000 rows: header click / controller", "sort/click", "sort/controller", "1.1x");
    ratio("group 100,000 rows: header click / controller", "group/click", "group/controller", "1.1x");
    for (const char* f : {"Dist", "Memo", "all"})
        ratio((std::string("best fit ") + f + ": grid / measuring").c_str(), std::string("bestfit/grid/") + f,
              std::string("bestfit/measure/") + f, "1.5x");
    const double types = RunTime(t, "bestfit/grid/PointType");
    if (types > 0) std::printf("%-44s %8.3f us a row   (goal 1 us)\n", "best fit PointType", types * 1000.0 / LargeRows);
    ratio("best fit PointType: grid / measuring", "bestfit/grid/PointType", "bestfit/measure/PointType", "-");
    ratio("column sizing 100,000 / 1,000 rows", "size/100000/fixed", "size/1000/fixed", "1.2x");
    ratio("column sizing, auto width, 100,000 / 1,000", "size/100000/autowidth", "size/1000/autowidth", "1.2x");
}

}  // namespace

int main(int argc, char** argv)
{
    return gridbench::RunGridBenchmarks<TLargeGrid>(argc, argv, World, Register, benchsupport::TRatioReporter::RealTime, PrintRatios);
}
