// Walking a 100,000-row table through TDaoTable against a plain sqlite3_step
// loop over the same table, and writing and reading its table stream against
// one fwrite of the same bytes. Ratios are printed against the baselines
// measured in the same run.

#include <benchmark/benchmark.h>

#include "bench/support/BenchDatabase.h"
#include "bench/support/RatioReporter.h"
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/JetSchema.h"
#include "platform/db/Fields.h"

namespace {

// LORVANE_BENCH_ROWS runs a smaller table while tuning; the figures quoted are for 100,000.
const int Rows = [] {
    const char* v = std::getenv("LORVANE_BENCH_ROWS");
    return v && *v ? std::atoi(v) : 100000;
}();

const char* const Schema = R"(
table Points
  field ID        Long
  field PointType Text 50
  field Layer     Text 50
  field X         Double
  field Y         Double
  field H         Double
  field Dist      Double
)";

// The benchmark's rows, inserted with one prepared statement.
void InsertRows(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Points VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < Rows; ++i) {
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, i % 10 ? "地形点" : "转点", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "DGX", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, 500000.0 + i * 0.5);
        sqlite3_bind_double(st, 5, 3000000.0 + i * 0.25);
        sqlite3_bind_double(st, 6, 100.0 + (i % 97) * 0.1);
        sqlite3_bind_double(st, 7, i * 1.5);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

struct TWorld : benchsupport::TBenchScratch {
    std::string Path;
    TDaoDatabase* Db = nullptr;
    TDaoTable* Table = nullptr;
    std::string Image;

    TWorld()
    {
        Path = benchsupport::MakeBenchDatabase("dao-bench", Schema, [](sqlite3* db) { InsertRows(db); }, Folder);
        Owner = std::make_unique<TComponent>(nullptr);
        Db = new TDaoDatabase(Owner.get());
        Db->SetDatabase(Path);
        Db->SetDatabasePassword("pw");
        Db->Connect();
        Table = new TDaoTable(Owner.get());
        Table->SetName("tablePoints");
        Table->SetDatabase(Db);
        Table->SetTableName("Points");
        Table->Open();
        TMemoryStream m;
        Table->WriteTableStream(&m);
        Image.assign(reinterpret_cast<const char*>(m.GetMemory()), static_cast<size_t>(m.GetSize()));
    }
};

TWorld& World()
{
    static TWorld w;
    return w;
}

double SqliteWalk()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(World().Path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Points", -1, &st, nullptr);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int(st, 0);
        sum += static_cast<double>(sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2));
        for (int c = 3; c < 7; ++c) sum += sqlite3_column_double(st, c);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return sum;
}

double TableWalk()
{
    TDaoTable* t = World().Table;
    double sum = 0;
    t->First();
    const int n = t->GetFieldCount();
    while (!t->GetEOF()) {
        for (int c = 0; c < n; ++c) {
            TField* f = t->Fields(c);
            if (f->GetDataType() == ftString) sum += static_cast<double>(f->GetAsString().size());
            else sum += f->GetAsFloat();
        }
        t->Next();
    }
    return sum;
}

void BM_SqliteStepWalk(benchmark::State& state)
{
    World();
    for (auto _ : state) benchmark::DoNotOptimize(SqliteWalk());
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_SqliteStepWalk)->Unit(benchmark::kMillisecond);

void BM_DaoTableWalk(benchmark::State& state)
{
    World();
    for (auto _ : state) benchmark::DoNotOptimize(TableWalk());
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_DaoTableWalk)->Unit(benchmark::kMillisecond);

void BM_FwriteImage(benchmark::State& state)
{
    const std::string& image = World().Image;
    const std::string file = World().Folder + "/fwrite.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_FwriteImage)->Unit(benchmark::kMillisecond);

// The floor under writing a table stream: the engine's own walk of the rows
// plus one fwrite of the finished image.
void BM_SqliteWalkThenFwrite(benchmark::State& state)
{
    const std::string& image = World().Image;
    const std::string file = World().Folder + "/fwrite.bin";
    for (auto _ : state) {
        benchmark::DoNotOptimize(SqliteWalk());
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_SqliteWalkThenFwrite)->Unit(benchmark::kMillisecond);

// The same floor written as durably as the table writes its file: beside
// the old one, synced to the disk, then put in its place. The table's write
// does this so that a crash never loses the old file; the ratio against this
// floor shows what the rest of the write costs.
void BM_SqliteWalkThenDurableWrite(benchmark::State& state)
{
    const std::string& image = World().Image;
    const std::string file = World().Folder + "/durable.bin";
    const std::string temp = file + ".tmp";
    for (auto _ : state) {
        benchmark::DoNotOptimize(SqliteWalk());
        FILE* f = std::fopen(temp.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
        std::rename(temp.c_str(), file.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_SqliteWalkThenDurableWrite)->Unit(benchmark::kMillisecond);

// The floor under reading one: emptying a table and inserting the same rows
// with one prepared statement in one transaction, in a file of its own opened
// as the engine opens its databases (no mutex, write-ahead log, normal sync).
void BM_SqliteRefill(benchmark::State& state)
{
    const std::string path = World().Folder + "/refill.db";
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS Points (ID INTEGER, PointType TEXT, Layer TEXT, X REAL, Y REAL, "
                     "H REAL, Dist REAL)", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM Points", nullptr, nullptr, nullptr);
        InsertRows(db);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(World().Image.size()));
}
BENCHMARK(BM_SqliteRefill)->Unit(benchmark::kMillisecond);

void BM_WriteTableStream(benchmark::State& state)
{
    TDaoTable* t = World().Table;
    const std::string file = World().Folder + "/stream.bin";
    for (auto _ : state) t->WriteTableStreamFile(file);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(World().Image.size()));
}
BENCHMARK(BM_WriteTableStream)->Unit(benchmark::kMillisecond);

// Each read empties the rows the previous read appended through the same
// open table, which is how the program reloads a section: the read repeats so
// that this case is measured, not only the first read on a fresh open.
void BM_ReadTableStream(benchmark::State& state)
{
    TDaoTable* t = World().Table;
    const std::string file = World().Folder + "/stream.bin";
    t->WriteTableStreamFile(file);
    for (auto _ : state) t->ReadTableStreamFile(file, 1);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(World().Image.size()));
}
BENCHMARK(BM_ReadTableStream)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the ratios of the runs above against their baselines.
void PrintRatios(benchsupport::TTimes& Times)
{
    auto ratio = [&](const char* A, const char* B) { return Times[A] / Times[B]; };
    std::printf("walk: TDaoTable / sqlite3_step = %.2fx (goal 1.5x)\n", ratio("BM_DaoTableWalk", "BM_SqliteStepWalk"));
    std::printf("table stream write / (sqlite3_step walk + fwrite) = %.2fx (goal 2x)\n",
                ratio("BM_WriteTableStream", "BM_SqliteWalkThenFwrite"));
    std::printf("table stream write / (sqlite3_step walk + fwrite + fsync + rename) = %.2fx\n",
                ratio("BM_WriteTableStream", "BM_SqliteWalkThenDurableWrite"));
    std::printf("table stream read / sqlite refill in one transaction = %.2fx (goal 2.5x)\n",
                ratio("BM_ReadTableStream/iterations:3", "BM_SqliteRefill"));
    std::printf("table stream write / fwrite alone = %.1fx\n", ratio("BM_WriteTableStream", "BM_FwriteImage"));
    std::printf("image: %zu bytes for %d rows\n", World().Image.size(), Rows);
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    World();   // built before any run, so that no run's figures include it
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
