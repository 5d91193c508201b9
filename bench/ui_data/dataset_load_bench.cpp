// A data controller bound through a data source to a 100,000-row TDaoTable,
// loading every field, against walking the same open table and reading every
// field's value and display text. Then the time of one move while walking the
// bound table (First, Next ... to EOF, controls enabled, key field names set)
// at 10,000 and at 100,000 rows: the key locate that follows every scroll must
// not grow with the table. Ratios are printed against the runs of this same run,
// in processor time: the machine is shared, and the walks wait on nothing.

#include <benchmark/benchmark.h>

#include "bench/support/BenchDatabase.h"
#include "bench/support/RatioReporter.h"
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "ui/data/cxDBData.h"

namespace {

// LORVANE_BENCH_ROWS runs a smaller table while tuning; the figures quoted are for 100,000.
const int Rows = [] {
    const char* v = std::getenv("LORVANE_BENCH_ROWS");
    return v && *v ? std::atoi(v) : 100000;
}();
const int SmallRows = Rows / 10;

// The kinds of fields the program's tables hold: a whole-number key, texts
// (Chinese among them, some empty), numbers, a date, and nulls in several.
// Both tables have these fields; the smaller holds a tenth of the rows.
const char* const StrataFields = R"(
  field ID        Long
  field ZKNumber  Text 20
  field FCName    Text 50
  field FCDepth   Double
  field Thickness Double
  field Layer     Long
  field Surveyed  Date
  field Remark    Text 100
)";
const std::string Schema = std::string("table Strata") + StrataFields + "table StrataSmall" + StrataFields;

const char* const Names[] = {"粉质黏土", "淤泥质粉质黏土", "中砂", "强风化砂岩", "素填土"};

void InsertRows(sqlite3* db, const char* Table, int Count)
{
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("INSERT INTO ") + Table + " VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (int i = 0; i < Count; ++i) {
        const std::string hole = "ZK" + std::to_string(i / 8 + 1);
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, hole.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, Names[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, 0.5 + (i % 8) * 2.25);
        if (i % 7 == 3) sqlite3_bind_null(st, 5);
        else sqlite3_bind_double(st, 5, 1.0 + (i % 13) * 0.35);
        sqlite3_bind_int(st, 6, i % 8 + 1);
        if (i % 11 == 5) sqlite3_bind_null(st, 7);
        else sqlite3_bind_double(st, 7, 44927.0 + i % 3650);   // days from 2023 on
        if (i % 3 == 0) sqlite3_bind_null(st, 8);
        else sqlite3_bind_text(st, 8, i % 3 == 1 ? "见地下水，稳定水位 2.3 m" : "", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

struct TColumn : TObject {};

// A controller with one item for every field of the table.
struct TBound {
    explicit TBound(TDataSet* ADataSet, const String& AKeys)
    {
        for (int i = 0; i < ADataSet->GetFieldCount(); ++i) {
            Columns.push_back(std::make_unique<TColumn>());
            DC.AddItem(Columns.back().get());
            DC.ChangeFieldName(DC.GetItemCount() - 1, ADataSet->Fields(i)->GetFieldName());
        }
        DC.SetKeyFieldNames(AKeys);
    }
    std::vector<std::unique_ptr<TColumn>> Columns;
    TcxDBDataController DC{nullptr};
};

struct TWorld : benchsupport::TBenchScratch {
    TDaoTable* Large = nullptr;
    TDaoTable* Small = nullptr;

    TWorld()
    {
        const std::string path = benchsupport::MakeBenchDatabase(
            "dataset-load-bench", Schema,
            [](sqlite3* db) {
                InsertRows(db, "Strata", Rows);
                InsertRows(db, "StrataSmall", SmallRows);
            },
            Folder);
        Owner = std::make_unique<TComponent>(nullptr);
        auto* db = new TDaoDatabase(Owner.get());
        db->SetDatabase(path);
        db->SetDatabasePassword("pw");
        db->Connect();
        Large = OpenTable(db, "tableStrata", "Strata");
        Small = OpenTable(db, "tableStrataSmall", "StrataSmall");
    }
    TDaoTable* OpenTable(TDaoDatabase* ADb, const char* AName, const char* ATable)
    {
        auto* t = new TDaoTable(Owner.get());
        t->SetName(AName);
        t->SetDatabase(ADb);
        t->SetTableName(ATable);
        t->Open();
        return t;
    }
};

TWorld& World()
{
    static TWorld w;
    return w;
}

// ---- the load against the walk -------------------------------------------------------------

// What a reader of every value and text keeps, so that nothing is optimised away.
size_t ReadField(TField* AField)
{
    const Variant v = AField->GetValue();
    const String text = AField->GetDisplayText();
    return text.size() + (VarIsNull(v) ? 1 : 2);
}

void BM_WalkReadingEveryField(benchmark::State& State)
{
    TDaoTable* t = World().Large;
    const int n = t->GetFieldCount();
    for (auto _ : State) {
        size_t sum = 0;
        for (t->First(); !t->GetEOF(); t->Next())
            for (int c = 0; c < n; ++c) sum += ReadField(t->Fields(c));
        benchmark::DoNotOptimize(sum);
    }
    State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_WalkReadingEveryField)->Unit(benchmark::kMillisecond)->Iterations(3);

// Binding loads every record; unbinding (not timed) empties the controller again.
void BM_DataAwareLoad(benchmark::State& State)
{
    TDaoTable* t = World().Large;
    TDataSource source(nullptr);
    source.SetDataSet(t);
    TBound b(t, String());
    for (auto _ : State) {
        b.DC.SetDataSource(&source);
        State.PauseTiming();
        if (b.DC.GetRecordCount() != Rows) State.SkipWithError("the controller did not load every row");
        b.DC.SetDataSource(nullptr);
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Rows);
    source.SetDataSet(nullptr);
}
BENCHMARK(BM_DataAwareLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- one move of the bound table -----------------------------------------------------------

// Walks the table from the first row to the end through the dataset, a
// bound controller following every move by key when ABound; the time is
// reported per move. First tells the controller the whole dataset changed,
// so it reloads: that is the load above, not a move, and is left out.
void WalkTable(benchmark::State& State, TDaoTable* ATable, int ARows, bool ABound)
{
    TDataSource source(nullptr);
    source.SetDataSet(ATable);
    TBound b(ATable, "ID");
    if (ABound) b.DC.SetDataSource(&source);
    for (auto _ : State) {
        State.PauseTiming();
        ATable->First();
        State.ResumeTiming();
        while (!ATable->GetEOF()) ATable->Next();
    }
    if (ABound && b.DC.GetFocusedRecordIndex() != ARows - 1) State.SkipWithError("the focus did not follow the table");
    const int moves = ARows - 1;
    State.SetItemsProcessed(State.iterations() * moves);
    b.DC.SetDataSource(nullptr);
    source.SetDataSet(nullptr);
    State.counters["per_move"] = benchmark::Counter(static_cast<double>(State.iterations()) * moves,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BoundWalkSmall(benchmark::State& State) { WalkTable(State, World().Small, SmallRows, true); }
void BM_BoundWalkLarge(benchmark::State& State) { WalkTable(State, World().Large, Rows, true); }
void BM_PlainWalkSmall(benchmark::State& State) { WalkTable(State, World().Small, SmallRows, false); }
void BM_PlainWalkLarge(benchmark::State& State) { WalkTable(State, World().Large, Rows, false); }
BENCHMARK(BM_PlainWalkSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundWalkSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalkLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundWalkLarge)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& T)
{
    auto per = [&](const char* AName, int ARows) { return benchsupport::RunTime(T, AName) / (ARows - 1); };
    const double walk = benchsupport::RunTime(T, "BM_WalkReadingEveryField");
    if (walk > 0)
        std::printf("load: data-aware load / walk reading every value and text = %.2fx (goal 1.5x)\n",
                    benchsupport::RunTime(T, "BM_DataAwareLoad") / walk);
    const double boundSmall = per("BM_BoundWalkSmall", SmallRows), boundLarge = per("BM_BoundWalkLarge", Rows);
    const double plainSmall = per("BM_PlainWalkSmall", SmallRows), plainLarge = per("BM_PlainWalkLarge", Rows);
    if (boundSmall > 0 && plainSmall > 0 && plainLarge > 0) {
        std::printf("move: bound %d rows / bound %d rows, per move = %.2fx (goal flat, 1x)\n", Rows, SmallRows,
                    boundLarge / boundSmall);
        std::printf("move: unbound %d rows / unbound %d rows, per move = %.2fx\n", Rows, SmallRows,
                    plainLarge / plainSmall);
        std::printf("move: bound / unbound per move = %.2fx at %d rows, %.2fx at %d rows\n", boundSmall / plainSmall,
                    SmallRows, boundLarge / plainLarge, Rows);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    World();   // built before any run, so that no run's figures include it
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
