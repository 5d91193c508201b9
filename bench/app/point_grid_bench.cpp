// The section view's point grid as a person uses it, over 5,000 and 50,000
// points in a capture-like GetPoint filled by sqlite3: the project opened
// (the table loaded and the grid painted) against a walk of the same table
// reading every field the grid shows; a line scroll, a page down and a focus
// move, each with its paint; one elevation typed, and one typed and posted;
// and the sort, filter and delete commands that reopen the table: each whole,
// bare (the grid unbound from the table: its statements alone), and the
// grid's part of it (from the table's opening again to the paint).
// Each step's time at 50,000 against 5,000 shows whether it grows with the
// table. The grid is held to the walk; a whole command to its bare
// statements and the walk, which is the least a grid shown after it adds.
// Each is also held to a plain sqlite3_step walk of the same rows, the
// floor beneath the dataset's own walk.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ProgramBlock.h"
#include "app/ProgramDialogs.h"
#include "app/ProgramStart.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "bench/app/BenchUser.h"
#include "bench/support/RatioReporter.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Forms.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableView.h"
#include "ui/grid/cxGridViewParts.h"

namespace {

constexpr int Small = 5000, Large = 50000;
// The fields the grid shows, as the walk reads them.
const char* const ShownFields[] = {"ID", "PointType", "X", "Y", "H", "SectionAngle", "Angle", "Dist", "Layer", "Memo"};

// Rows as a capture leaves them: numbered by chainage, contour crossings with
// their handles and layers, a few vertex and borehole rows.
void FillPoints(sqlite3* db, int Count)
{
    std::mt19937 rng(20261214);
    sqlite3_exec(db, "DELETE FROM GetPoint", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO GetPoint (ID, CurrentSection, PointType, X, Y, H, Angle, SectionAngle, Space, "
                       "Dist, Handle, Layer, ObjectType, Memo) VALUES (?, '1A', ?, ?, ?, ?, 'N45°E', 45, 2, ?, ?, "
                       "'等高线', 'Polyline', ?)",
                       -1, &st, nullptr);
    double h = 200;
    for (int i = 0; i < Count; ++i) {
        const double dist = i * 2.0;
        const char* type = i == 0 ? "起点" : i == Count - 1 ? "终点" : i % 997 == 0 ? "钻孔位置" : "地形点";
        h += rng() % 2 ? 1 : -1;
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 500000 + dist * 0.7071);
        sqlite3_bind_double(st, 4, 3000000 + dist * 0.7071);
        sqlite3_bind_double(st, 5, h);
        sqlite3_bind_double(st, 6, dist);
        const std::string handle = std::to_string(0x100 + i);
        sqlite3_bind_text(st, 7, handle.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 8, i % 997 == 0 ? "ZK1" : "", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

using benchapp::TBenchDialogs;

// A user's data folder and registry of the bench's own, a project of each
// size, and the program's windows made once.
struct TBenchProgram {
    benchapp::TBenchUser User;
    std::map<int, String> Projects;
    std::unique_ptr<TWindowDialogs> Dialogs;
    int Open = 0;

    TBenchProgram() : User("grid")
    {
        for (int count : {Small, Large}) Projects[count] = benchapp::TBenchUser::MakeProject("点" + IntToStr(count));
        Dialogs = benchapp::StartBenchProgram();
        // Questions are answered Yes, as a person going on would.
        SetModalHook([](const TModalLoopInfo& Info) { return Info.Kind == "messagebox" ? int(IDYES) : int(mrCancel); });
        frmMain->Show();
        ProcessPendingMessages();
    }
    ~TBenchProgram() { benchapp::StopBenchProgram(Dialogs); }

    // Opens the project of Count points through the project command, its grid painted.
    void OpenProject(int Count)
    {
        static_cast<TBenchDialogs*>(Dialogs.get())->Project = Projects[Count];
        // The edits of the other size are left unsaved without a question.
        frmMain->OpenSection.Modified = false;
        frmMain->mnuChangeDirClick(frmMain);
        ProcessPendingMessages();
        if (frmMain->mnuChangeDir.Tag != 1 || frmMain->WorkDir != Projects[Count]) std::abort();
        // Opening starts an empty section: the points come as a capture
        // leaves them, written while the table is closed.
        frmMain->tableData->Close();
        sqlite3* db = nullptr;
        sqlite3_open((Projects[Count] + "/LorvaneData.mdb").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        FillPoints(db, Count);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        frmMain->tableData->Open();
        ProcessPendingMessages();
        if (frmMain->tableData->GetRecordCount() != Count) std::abort();
        Open = Count;
    }
    // The project of Count points open, the grid focused on its first row.
    void Ready(int Count)
    {
        if (Open != Count) OpenProject(Count);
        TcxGridDBTableView* view = frmMain->cxGrid1DBTableView1;
        view->GetSite()->SetFocus();
        view->GetTableController()->SetFocusedRecordIndex(0);
        view->GetTableController()->SetTopRecordIndex(0);
        ProcessPendingMessages();
    }
};

TBenchProgram& Program()
{
    static TBenchProgram program;
    return program;
}

void Key(int Vk)
{
    Input::KeyPress(Vk);
    ProcessPendingMessages();
}

// The baseline: the point table walked in chainage order by the dataset
// component, every shown field's text read.
void BM_Walk(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    size_t chars = 0;
    for (auto _ : State) {
        TDaoTable table(nullptr);
        table.SetDatabase(frmMain->dbMd->DB);
        table.SetTableName("GetPoint");
        table.SetSortedByText("Dist");
        table.Open();
        std::vector<TField*> fields;
        for (const char* name : ShownFields) fields.push_back(table.FieldByName(name));
        for (table.First(); !table.GetEOF(); table.Next())
            for (TField* f : fields) chars += f->GetDisplayText().size();
    }
    benchmark::DoNotOptimize(chars);
}

// The floor beneath that: the same rows in the same order read by a plain
// sqlite3_step loop on a connection of its own, opened before the walks as
// the program's connection is, every shown field's text made: numbers read
// as numbers and written out by std::to_chars. Asking sqlite for a double's
// text instead formats it through its own printf, slower than the dataset's
// whole walk, which made this floor lie above what it is the floor of.
void BM_SqliteWalk(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    std::string sql = "SELECT ";
    for (const char* name : ShownFields) sql += std::string(sql.size() > 7 ? ", " : "") + name;
    sql += " FROM GetPoint ORDER BY Dist";
    sqlite3* db = nullptr;
    sqlite3_open_v2((Program().Projects[count] + "/LorvaneData.mdb").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    size_t chars = 0;
    char text[64];
    for (auto _ : State) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    chars += static_cast<size_t>(std::to_chars(text, text + sizeof text, sqlite3_column_int64(st, c)).ptr - text);
                    break;
                case SQLITE_FLOAT:
                    chars += static_cast<size_t>(std::to_chars(text, text + sizeof text, sqlite3_column_double(st, c)).ptr - text);
                    break;
                default:
                    sqlite3_column_text(st, c);
                    chars += static_cast<size_t>(sqlite3_column_bytes(st, c));
                }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (chars == 0) State.SkipWithError("the walk read nothing");
    benchmark::DoNotOptimize(chars);
}

// The table reopened in chainage order, as the commands reopen it, and the grid painted.
void BM_Open(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    for (auto _ : State) {
        frmMain->tableData->Close();
        frmMain->tableData->SetSortedByText("Dist");
        // Held back while it opens, as the program opens it: the grid reads
        // the points once, with their display formats.
        frmMain->tableData->DisableControls();
        frmMain->tableData->Open();
        frmMain->tableData->EnableControls();
        frmMain->cxGrid1->Invalidate();
        ProcessPendingMessages();
    }
}

// One step of a person's keys or scroll bar, with its paint; the grid is put
// back at the top (untimed) before it runs out of rows.
template <typename Step>
void MoveBench(benchmark::State& State, Step Do)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    TcxCustomGridTableController* controller = frmMain->cxGrid1DBTableView1->GetTableController();
    for (auto _ : State) {
        Do();
        ProcessPendingMessages();
        if (controller->GetFocusedRecordIndex() > Small - 100 || controller->GetTopRecordIndex() > Small - 100) {
            State.PauseTiming();
            Program().Ready(count);
            State.ResumeTiming();
        }
    }
}

void BM_LineScroll(benchmark::State& State)
{
    // What a click on the scroll bar's lower arrow runs.
    MoveBench(State, [] {
        int pos = 0;
        frmMain->cxGrid1DBTableView1->GetSite()->Scroll(sbVertical, scLineDown, pos);
    });
}
void BM_PageDown(benchmark::State& State)
{
    MoveBench(State, [] { Input::KeyPress(VK_NEXT); });
}
void BM_FocusMove(benchmark::State& State)
{
    MoveBench(State, [] { Input::KeyPress(VK_DOWN); });
}

// An elevation typed into the focused row's H cell and ended with Enter: the
// row stays in editing, nothing is posted.
void BM_TypeH(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    frmMain->PointGridColumn("H")->SetFocused(true);
    ProcessPendingMessages();
    int n = 0;
    for (auto _ : State) {
        Input::Type(n++ % 2 ? "123.5" : "124.5");
        Key(VK_RETURN);
    }
}

// An elevation typed into the H cell and posted by leaving the row, as a
// person going down the column does: down to the next row, then back up on
// the next edit, so that the grid stays where it is.
void BM_TypeHPosted(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    frmMain->PointGridColumn("H")->SetFocused(true);
    ProcessPendingMessages();
    TField* h = frmMain->tableData->FieldByName("H");
    int n = 0;
    for (auto _ : State) {
        const bool down = n++ % 2 == 0;
        Input::Type(down ? "124.5" : "123.5");
        Key(VK_RETURN);
        Key(down ? VK_DOWN : VK_UP);
        // The edit must have reached the table, or the bench measures nothing.
        if (frmMain->tableData->GetState() != dsBrowse) std::abort();
    }
    // The first row holds the last elevation typed there.
    frmMain->tableData->First();
    if (h->GetAsFloat() != 124.5) std::abort();
}

// What of a command is timed: the whole command with the grid painted after
// it; the grid's part of it, from the point table's opening again to the
// paint (the statements before it untimed); or the command bare, the grid
// unbound from the table, so that only its statements and the table's own
// opening run.
enum class TPart { Whole, Grid, Bare };

// A command that reopens the table, run again and again over the points the
// earlier runs left; Before (untimed) readies each run.
template <typename Command>
void CommandBench(benchmark::State& State, TPart Part, Command Run, void (*Before)() = nullptr)
{
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    if (Part == TPart::Bare) frmMain->dsData->SetDataSet(nullptr);
    const TDataSetNotifyEvent kept = frmMain->tableData->BeforeOpen;
    Clock::time_point opened;
    bool open = false;
    if (Part == TPart::Grid)
        frmMain->tableData->BeforeOpen = [&](TDataSet*) {
            if (!open) opened = Clock::now();
            open = true;
        };
    for (auto _ : State) {
        if (Before) {
            State.PauseTiming();
            Before();
            State.ResumeTiming();
        }
        open = false;
        const Clock::time_point start = Clock::now();
        Run();
        ProcessPendingMessages();
        if (Part == TPart::Grid)
            State.SetIterationTime(std::chrono::duration<double>(Clock::now() - (open ? opened : start)).count());
    }
    frmMain->tableData->BeforeOpen = kept;
    if (Part == TPart::Bare) {
        frmMain->dsData->SetDataSet(frmMain->tableData);
        ProcessPendingMessages();
    }
}

void Sort() { frmMain->mnuDataSortClick(frmMain); }
// Every point takes another number, as after a capture or a point added
// before the others.
void ShiftNumbers() { frmMain->dbQuery->ExecSQL("UPDATE GetPoint SET ID = ID + 1"); }
void Filter() { frmMain->mnuAutoFilterClick(frmMain); }
void DeleteZeroH() { frmMain->mnuDeleteZeroHPointClick(frmMain); }

void BM_Sort(benchmark::State& State) { CommandBench(State, TPart::Whole, Sort); }
void BM_SortGrid(benchmark::State& State) { CommandBench(State, TPart::Grid, Sort); }
void BM_SortBare(benchmark::State& State) { CommandBench(State, TPart::Bare, Sort); }
// The sort where every point takes another number.
void BM_SortRenumbering(benchmark::State& State) { CommandBench(State, TPart::Whole, Sort, ShiftNumbers); }
void BM_SortRenumberingGrid(benchmark::State& State) { CommandBench(State, TPart::Grid, Sort, ShiftNumbers); }
void BM_SortRenumberingBare(benchmark::State& State) { CommandBench(State, TPart::Bare, Sort, ShiftNumbers); }
// The floor beneath the renumbering: the same rows written with the same
// numbers and spacings straight through sqlite3, on a connection of its own,
// by one prepared statement in one transaction, in the order of their row
// ids as the engine writes them. What to write is worked out untimed from
// the points as the sort would walk them.
void BM_RenumberingSqlite(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    Program().Ready(count);
    // The program's table is shut while another connection writes under it.
    frmMain->tableData->Close();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Program().Projects[count] + "/LorvaneData.mdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    struct TRow {
        sqlite3_int64 RowId;
        int Number;
        double Space;
    };
    std::vector<TRow> rows;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, ID, Space, Dist FROM GetPoint ORDER BY Dist", -1, &read, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "UPDATE GetPoint SET ID = ?, Space = ? WHERE rowid = ?", -1, &write, nullptr);
    size_t written = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // Shifted on this connection, as the program's sort finds its pages
        // in its own cache.
        sqlite3_exec(db, "UPDATE GetPoint SET ID = ID + 1", nullptr, nullptr, nullptr);
        rows.clear();
        int n = 0;
        double previous = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            ++n;
            const double dist = sqlite3_column_double(read, 3);
            if (sqlite3_column_int(read, 1) != n || sqlite3_column_double(read, 2) != dist - previous)
                rows.push_back({sqlite3_column_int64(read, 0), n, dist - previous});
            previous = dist;
        }
        sqlite3_reset(read);
        std::sort(rows.begin(), rows.end(), [](const TRow& A, const TRow& B) { return A.RowId < B.RowId; });
        State.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const TRow& r : rows) {
            sqlite3_bind_int(write, 1, r.Number);
            sqlite3_bind_double(write, 2, r.Space);
            sqlite3_bind_int64(write, 3, r.RowId);
            if (sqlite3_step(write) == SQLITE_DONE) written += static_cast<size_t>(sqlite3_changes(db));
            sqlite3_reset(write);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) State.SkipWithError("not committed");
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
    if (written < static_cast<size_t>(count) * State.iterations()) State.SkipWithError("points left unnumbered");
    // The program's table is read again as the writes left it.
    frmMain->tableData->Open();
    ProcessPendingMessages();
}

void BM_Filter(benchmark::State& State) { CommandBench(State, TPart::Whole, Filter); }
void BM_FilterGrid(benchmark::State& State) { CommandBench(State, TPart::Grid, Filter); }
void BM_FilterBare(benchmark::State& State) { CommandBench(State, TPart::Bare, Filter); }
void BM_DeleteZeroH(benchmark::State& State) { CommandBench(State, TPart::Whole, DeleteZeroH); }
void BM_DeleteZeroHGrid(benchmark::State& State) { CommandBench(State, TPart::Grid, DeleteZeroH); }
void BM_DeleteZeroHBare(benchmark::State& State) { CommandBench(State, TPart::Bare, DeleteZeroH); }

#define GRID_BENCH(Name)                                                                                  \
    BENCHMARK(Name)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond)
GRID_BENCH(BM_Walk)->Iterations(3);
GRID_BENCH(BM_SqliteWalk)->Iterations(3);
GRID_BENCH(BM_Open)->Iterations(3);
GRID_BENCH(BM_LineScroll)->Iterations(60);
GRID_BENCH(BM_PageDown)->Iterations(40);
GRID_BENCH(BM_FocusMove)->Iterations(60);
GRID_BENCH(BM_TypeH)->Iterations(30);
GRID_BENCH(BM_TypeHPosted)->Iterations(30);
#define COMMAND_BENCH(Name)                            \
    GRID_BENCH(Name)->Iterations(2);                   \
    GRID_BENCH(Name##Grid)->Iterations(2)->UseManualTime(); \
    GRID_BENCH(Name##Bare)->Iterations(2)
COMMAND_BENCH(BM_Sort);
COMMAND_BENCH(BM_SortRenumbering);
GRID_BENCH(BM_RenumberingSqlite)->Iterations(2);
COMMAND_BENCH(BM_Filter);
COMMAND_BENCH(BM_DeleteZeroH);

// The processor times of the same runs, beside the wall times the ratios
// are taken of: a post's wall time holds the database's wait for the disk,
// which no processor spends.
class TWallAndProcessorReporter : public benchsupport::TRatioReporter {
public:
    using TRatioReporter::TRatioReporter;
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& r : Runs) {
            if (r.run_type == Run::RT_Aggregate) continue;
            std::vector<double>& times = processor_[r.run_name.str()];
            times.push_back(r.GetAdjustedCPUTime());
            Processor[r.run_name.str()] = Median(times);
        }
        TRatioReporter::ReportRuns(Runs);
    }
    benchsupport::TTimes Processor;

private:
    std::map<std::string, std::vector<double>> processor_;
};
TWallAndProcessorReporter* Reporter = nullptr;

void PrintRatios(benchsupport::TTimes& Times)
{
    struct Row {
        std::string name;
        int iterations;
        bool manual;
    };
    auto run = [](const Row& R, int Count) {
        return R.name + "/" + std::to_string(Count) + "/iterations:" + std::to_string(R.iterations) +
               (R.manual ? "/manual_time" : "");
    };
    auto at = [&](const Row& R, int Count) { return Times[run(R, Count)]; };
    std::vector<Row> rows{{"BM_Walk", 3, false},     {"BM_Open", 3, false},      {"BM_LineScroll", 60, false},
                          {"BM_PageDown", 40, false}, {"BM_FocusMove", 60, false}, {"BM_TypeH", 30, false},
                          {"BM_TypeHPosted", 30, false}};
    const char* const commands[] = {"BM_Sort", "BM_SortRenumbering", "BM_Filter", "BM_DeleteZeroH"};
    for (const char* c : commands)
        for (const char* part : {"", "Grid", "Bare"}) rows.push_back({std::string(c) + part, 2, part[0] == 'G'});
    rows.push_back({"BM_RenumberingSqlite", 2, false});
    rows.push_back({"BM_SqliteWalk", 3, false});
    const Row& walk = rows[0];
    const Row& plainWalk = rows.back();
    auto byName = [&](const std::string& Name) -> const Row& {
        for (const Row& r : rows)
            if (r.name == Name) return r;
        return rows[0];
    };
    std::printf("\n%-34s %12s %12s\n", "", "5,000 (ms)", "50,000 (ms)");
    for (const Row& r : rows) std::printf("%-34s %12.3f %12.3f\n", r.name.c_str(), at(r, Small), at(r, Large));
    std::printf("\nthe grid against the walk (goal 1.5x): opened, and back after each command\n");
    for (int count : {Small, Large}) {
        if (at(walk, count) <= 0) continue;
        std::printf("  %-24s %6d: %.2fx\n", "BM_Open", count, at(rows[1], count) / at(walk, count));
        for (const char* c : commands) {
            const Row& grid = byName(std::string(c) + "Grid");
            if (at(grid, count) > 0)
                std::printf("  %-24s %6d: %.2fx\n", grid.name.c_str(), count, at(grid, count) / at(walk, count));
        }
    }
    std::printf("\nthe whole command against its statements without the grid + the walk (goal 1.5x),"
                " and against the walk alone\n");
    for (int count : {Small, Large})
        for (const char* c : commands) {
            const Row &whole = byName(c), &bare = byName(std::string(c) + "Bare");
            if (at(walk, count) <= 0 || at(whole, count) <= 0) continue;
            std::printf("  %-24s %6d: %.2fx   (%.2fx the walk)\n", c, count,
                        at(whole, count) / (at(bare, count) + at(walk, count)), at(whole, count) / at(walk, count));
        }
    std::printf("\nagainst the plain sqlite3_step walk of the same rows: the dataset's walk, the grid opened and"
                " back after each command, and each whole command against its statements + that walk\n");
    for (int count : {Small, Large}) {
        const double plain = at(plainWalk, count);
        if (plain <= 0) continue;
        std::printf("  %-24s %6d: %.2fx (%.3f ms)\n", "BM_Walk", count, at(walk, count) / plain, plain);
        std::printf("  %-24s %6d: %.2fx\n", "BM_Open", count, at(rows[1], count) / plain);
        for (const char* c : commands) {
            const Row &whole = byName(c), &grid = byName(std::string(c) + "Grid"), &bare = byName(std::string(c) + "Bare");
            if (at(grid, count) > 0)
                std::printf("  %-24s %6d: %.2fx\n", grid.name.c_str(), count, at(grid, count) / plain);
            if (at(whole, count) > 0)
                std::printf("  %-24s %6d: %.2fx\n", c, count, at(whole, count) / (at(bare, count) + plain));
        }
    }
    const Row& floor = byName("BM_RenumberingSqlite");
    std::printf("\nthe sort that renumbers against the sort alone (goal 2x), and its renumbering (the"
                " difference) against the same writes made straight through sqlite3\n");
    for (int count : {Small, Large})
        for (const char* part : {"", "Bare"}) {
            const double sort = at(byName(std::string("BM_Sort") + part), count),
                         renumbering = at(byName(std::string("BM_SortRenumbering") + part), count);
            if (sort <= 0 || renumbering <= 0) continue;
            std::printf("  %-24s %6d: %.2fx", (std::string("BM_SortRenumbering") + part).c_str(), count,
                        renumbering / sort);
            if (at(floor, count) > 0)
                std::printf("   renumbering %.3f ms = %.2fx sqlite's %.3f ms", renumbering - sort,
                            (renumbering - sort) / at(floor, count), at(floor, count));
            std::printf("\n");
        }
    std::printf("\n50,000 against 5,000 per step (goal 1.2x):\n");
    for (size_t i = 2; i <= 6; ++i)
        if (at(rows[i], Small) > 0)
            std::printf("  %-16s %.2fx\n", rows[i].name.c_str(), at(rows[i], Large) / at(rows[i], Small));
    std::printf("\nwall / processor (ms):\n");
    for (const Row& r : rows) {
        const std::string small = run(r, Small), large = run(r, Large);
        if (Times[small] <= 0 && Times[large] <= 0) continue;
        std::printf("  %-24s 5,000 %9.3f / %9.3f   50,000 %9.3f / %9.3f\n", r.name.c_str(), Times[small],
                    Reporter->Processor[small], Times[large], Reporter->Processor[large]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TWallAndProcessorReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    Reporter = &reporter;
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
