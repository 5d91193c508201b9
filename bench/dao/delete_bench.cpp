// Deleting every row of a table one by one, at 10,000 and 100,000 rows:
// - baseline: plain sqlite3, one prepared DELETE by row id a row, from the
//   last row up, on the engine's own connection (the same journal and sync
//   settings, each delete committed on its own as the cursor's are);
// - the engine's dynaset cursor, as the dataset drives it: Delete, MoveNext,
//   back to the last row at the end, and the record's position, from the
//   last row up (a grid's selection) and from the first row down;
// - TDaoTable's Delete from the last record up, with its record number;
//   and the same by bookmarks taken of every record first, as a grid that
//   holds a selection of every record by bookmarks deletes it.
// Each prints its time a row against the baseline at the same size, and how
// it grows from 10,000 to 100,000 rows (goal: about 10x, at most 12x; a
// delete's cost must not grow with the rows deleted before it). The table
// is filled again, untimed, before each run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchDatabase.h"
#include "bench/support/RatioReporter.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/daoengine/JetDatabase.h"
#include "platform/daoengine/JetRecordset.h"

namespace {

const int Sizes[] = {10000, 100000};

std::string TableName(int ARows) { return "Del" + std::to_string(ARows); }

std::string Schema()
{
    std::string out;
    for (int rows : Sizes) out += "table " + TableName(rows) + "\n  field ID Long\n  field Name Text 50\n  field A Double\n";
    return out;
}

void Fill(sqlite3* db, int ARows)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + TableName(ARows) + " (ID, Name, A) VALUES (?, ?, ?)").c_str(), -1, &st,
                       nullptr);
    for (int i = 1; i <= ARows; ++i) {
        const std::string name = "钻孔 ZK" + std::to_string(i);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, i * 0.25);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

struct TWorld : benchsupport::TBenchScratch {
    std::string Path;
    jet::ErrorLog Log;
    std::shared_ptr<jet::Database> Engine;
    TDaoDatabase* Db = nullptr;

    TWorld()
    {
        Path = benchsupport::MakeBenchDatabase("delete-bench", Schema(), [](sqlite3* db) {
            for (int rows : Sizes) Fill(db, rows);
        }, Folder);
        Engine = jet::Database::Open(Path, false, false, ";UID=Admin;PWD=pw;", &Log);
        Owner = std::make_unique<TComponent>(nullptr);
        Db = new TDaoDatabase(Owner.get());
        Db->SetDatabase(Path);
        Db->SetDatabasePassword("pw");
        Db->Connect();
    }
    ~TWorld()
    {
        Owner.reset();
        Engine->Close();
    }
    // The table's rows back, through a connection of its own.
    void Refill(int ARows)
    {
        sqlite3* db = nullptr;
        sqlite3_open(Path.c_str(), &db);
        sqlite3_exec(db, ("BEGIN; DELETE FROM " + TableName(ARows)).c_str(), nullptr, nullptr, nullptr);
        Fill(db, ARows);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    int64_t Count(int ARows)
    {
        auto rs = jet::Recordset::Open(Engine, "SELECT COUNT(*) FROM " + TableName(ARows), jet::dbOpenSnapshot, 0,
                                       jet::dbOptimistic);
        return rs->GetValue(0).i;
    }
};

TWorld& World()
{
    static TWorld w;
    return w;
}

enum TWay { wSqlite, wCursorFromLast, wCursorFromFirst, wDaoTable, wDaoBookmarks };
const char* const WayNames[] = {"sqlite_rows", "cursor_from_last", "cursor_from_first", "dao_table_from_last",
                                "dao_table_bookmarks"};

void SqliteDeletes(int ARows, const std::vector<int64_t>& AIds)
{
    sqlite3* db = World().Engine->Handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("DELETE FROM " + TableName(ARows) + " WHERE rowid = ?").c_str(), -1, &st, nullptr);
    for (auto it = AIds.rbegin(); it != AIds.rend(); ++it) {
        sqlite3_bind_int64(st, 1, *it);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// What the dataset asks of the cursor for each record it deletes.
int64_t CursorDeletes(jet::Recordset& ARs, bool AFromLast)
{
    int64_t positions = 0;
    if (AFromLast) ARs.MoveLast();
    else ARs.MoveFirst();
    while (ARs.RecordCount() > 0) {
        ARs.Delete();
        ARs.MoveNext();
        if (ARs.EOF_() && ARs.RecordCount() > 0) ARs.MoveLast();
        positions += ARs.AbsolutePosition();
    }
    return positions;
}

void Delete(benchmark::State& state, int ARows, TWay AWay)
{
    TWorld& w = World();
    const std::string table = TableName(ARows);
    for (auto _ : state) {
        state.PauseTiming();
        w.Refill(ARows);
        std::vector<int64_t> ids;
        std::shared_ptr<jet::Recordset> rs;
        std::unique_ptr<TDaoTable> t;
        std::vector<TBookmark> marks;
        if (AWay == wSqlite) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(w.Engine->Handle(), ("SELECT rowid FROM " + table + " ORDER BY rowid").c_str(), -1, &st,
                               nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        } else if (AWay == wDaoTable || AWay == wDaoBookmarks) {
            t = std::make_unique<TDaoTable>(nullptr);
            t->SetDatabase(w.Db);
            t->SetTableName(table);
            t->Open();
            if (AWay == wDaoBookmarks)
                for (t->First(); !t->GetEOF(); t->Next()) marks.push_back(t->GetBookmark());
            t->Last();
        } else {
            rs = jet::Recordset::Open(w.Engine, table, jet::dbOpenDynaset, 0, jet::dbOptimistic);
        }
        state.ResumeTiming();
        switch (AWay) {
        case wSqlite: SqliteDeletes(ARows, ids); break;
        case wCursorFromLast:
        case wCursorFromFirst: benchmark::DoNotOptimize(CursorDeletes(*rs, AWay == wCursorFromLast)); break;
        case wDaoTable:
            while (!t->IsEmpty()) {
                t->Delete();
                benchmark::DoNotOptimize(t->GetRecNo());
            }
            break;
        case wDaoBookmarks:
            for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
                t->GotoBookmark(*it);
                t->Delete();
                benchmark::DoNotOptimize(t->GetRecNo());
            }
            break;
        }
        state.PauseTiming();
        if (w.Count(ARows) != 0) state.SkipWithError("rows were left");
        t.reset();
        rs.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = ARows;
}

void Register()
{
    for (TWay way : {wSqlite, wCursorFromLast, wCursorFromFirst, wDaoTable, wDaoBookmarks})
        for (int rows : Sizes)
            benchmark::RegisterBenchmark((std::string(WayNames[way]) + "/" + std::to_string(rows)).c_str(), Delete, rows, way)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
}

void PrintRatios(benchsupport::TTimes& t)
{
    using benchsupport::RunTime;
    std::printf("\n%-22s %11s %11s %13s %13s %11s\n", "", "10k us/row", "100k us/row", "10k/sqlite", "100k/sqlite",
                "100k / 10k");
    const double base10 = RunTime(t, "sqlite_rows/10000"), base100 = RunTime(t, "sqlite_rows/100000");
    for (const char* name : WayNames) {
        const double small = RunTime(t, std::string(name) + "/10000");
        const double large = RunTime(t, std::string(name) + "/100000");
        if (small <= 0 || large <= 0 || base10 <= 0 || base100 <= 0) continue;
        std::printf("%-22s %11.3f %11.3f %12.2fx %12.2fx %10.2fx (goal about 10x, at most 12x)\n", name,
                    small * 1000.0 / 10000, large * 1000.0 / 100000, small / base10, large / base100, large / small);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    World();   // made before any run, so that no run's figures include it
    Register();
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
