// Walking a 100,000-row table start to end through the engine, against a
// plain sqlite3_step loop over the same table in the same run; and the
// engine's side of reading a table stream (rows added one by one, each
// visited by its bookmark and read back) and of emptying a table record by
// record, against plain sqlite doing the same work.

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/JetRecordset.h"
#include "platform/daoengine/JetSchema.h"

namespace {

// LORVANE_BENCH_ROWS runs a smaller table while tuning; the figures quoted are for 100,000.
const int kRows = [] {
    const char* v = std::getenv("LORVANE_BENCH_ROWS");
    return v && *v ? std::atoi(v) : 100000;
}();
const char* const kPassword = "bench";

// A database with a point table of kRows rows, made once per run.
const std::string& BenchDatabase()
{
    static const std::string path = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        const std::string file = dir + "/LorvaneData.mdb";
        jet::Schema schema = jet::ParseSchema(
            "table GetPoint\n"
            "  field ID Long\n  field CurrentSection Text 50\n  field Handle Text 50\n  field Layer Text 50\n"
            "  field ObjectType Text 50\n  field PointType Text 50\n  field X Double\n  field Y Double\n"
            "  field H Double\n  field Angle Text 10\n  field SectionAngle Double\n  field Space Double\n"
            "  field Memo Text 255\n  field Dist Double\n");
        schema.password = kPassword;
        jet::WriteDatabase(schema, file);
        jet::ErrorLog log;
        auto db = jet::Database::Open(file, false, false, std::string(";PWD=") + kPassword, &log);
        db->BeginTrans();
        for (int i = 0; i < kRows; ++i) {
            const std::string n = std::to_string(i);
            db->Execute("INSERT INTO GetPoint VALUES (" + n + ", \"2F\", \"3A" + n + "\", \"DGX\", \"AcDbPolyline\", \"地形点\", "
                            + n + ".5, " + n + ".25, 100.5, \"N45°E\", 45, 1.5, Null, " + n + ")",
                        jet::dbFailOnError);
        }
        db->CommitTrans();
        db->Close();
        return file;
    }();
    return path;
}

void BM_PlainSqliteStep(benchmark::State& State)
{
    const std::string& file = BenchDatabase();
    for (auto _ : State) {
        sqlite3* db = nullptr;
        // The floors open their connections with the engine's flags: no mutex,
        // each connection is used by one thread.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM GetPoint", -1, &st, nullptr);
        int64_t rows = 0;
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); break;
                case SQLITE_TEXT: sum += sqlite3_column_bytes(st, c); benchmark::DoNotOptimize(sqlite3_column_text(st, c)); break;
                default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (rows != kRows) State.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
}
// A walk takes tens of milliseconds: a few seconds of them each make the
// medians hold still on a shared machine.
constexpr double kWalkSeconds = 2;
BENCHMARK(BM_PlainSqliteStep)->Unit(benchmark::kMillisecond)->MinTime(kWalkSeconds);

// The cursor itself: open a dynaset and read every field of every row.
void BM_EngineCursorWalk(benchmark::State& State)
{
    const std::string& file = BenchDatabase();
    for (auto _ : State) {
        jet::ErrorLog log;
        auto db = jet::Database::Open(file, false, false, std::string(";PWD=") + kPassword, &log);
        auto rs = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
        int64_t rows = 0;
        double sum = 0;
        const int n = rs->FieldCount();
        while (!rs->EOF_()) {
            for (int c = 0; c < n; ++c) {
                const jet::Value v = rs->GetValue(c);
                sum += v.kind == jet::Value::Text ? static_cast<double>(v.s.size()) : v.AsReal();
            }
            rs->MoveNext();
            ++rows;
        }
        db->Close();
        if (rows != kRows) State.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EngineCursorWalk)->Unit(benchmark::kMillisecond)->MinTime(kWalkSeconds);

// As the database component walks it: every call by member name, with the
// bookmark of every row read too when ReadBookmarks.
void AutomationWalk(benchmark::State& State, bool ReadBookmarks)
{
    const std::string& file = BenchDatabase();
    for (auto _ : State) {
        Variant engine = NewDaoEngine("3.6");
        Variant ws = engine.Call("CreateWorkspace", {"DaoWorkspace", "Admin", String(), 2});
        Variant db = ws.Call("OpenDatabase", {String(file), false, false, String(";UID=Admin;PWD=") + kPassword + ";"});
        Variant rs = db.Call("OpenRecordset", {"GetPoint", 2, 0, 3});
        Variant fields = rs.Get("Fields");
        const int n = fields.Get("Count").AsInteger();
        std::vector<Variant> cached;
        for (int c = 0; c < n; ++c) cached.push_back(fields.Call("Item", {c}));
        int64_t rows = 0;
        double sum = 0;
        while (!rs.Get("EOF").AsBoolean()) {
            if (ReadBookmarks) sum += static_cast<double>(VarArrayToBytes(rs.Get("Bookmark")).size());
            for (const Variant& f : cached) {
                const Variant v = f.Get("Value");
                sum += VarIsStr(v) ? static_cast<double>(v.AsString().size()) : VarIsNull(v) ? 0 : v.AsDouble();
            }
            rs.Call("MoveNext");
            ++rows;
        }
        rs.Call("Close");
        db.Call("Close");
        if (rows != kRows) State.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
}

void BM_EngineAutomationWalk(benchmark::State& State) { AutomationWalk(State, false); }
BENCHMARK(BM_EngineAutomationWalk)->Unit(benchmark::kMillisecond);

void BM_EngineAutomationBookmarkWalk(benchmark::State& State) { AutomationWalk(State, true); }
BENCHMARK(BM_EngineAutomationBookmarkWalk)->Unit(benchmark::kMillisecond);

// The values of row i as the insert loops write them.
jet::Row RowValues(int i)
{
    const std::string n = std::to_string(i);
    return {jet::Value::MakeInt(i), jet::Value::MakeText("2F"), jet::Value::MakeText("3A" + n),
            jet::Value::MakeText("DGX"), jet::Value::MakeText("AcDbPolyline"), jet::Value::MakeText("地形点"),
            jet::Value::MakeReal(i + 0.5), jet::Value::MakeReal(i + 0.25), jet::Value::MakeReal(100.5),
            jet::Value::MakeText("N45°E"), jet::Value::MakeReal(45), jet::Value::MakeReal(1.5), jet::Value(),
            jet::Value::MakeReal(i)};
}

// The floor under adding rows: one prepared statement in one transaction,
// rolled back so that every run starts from the same table. Each row is
// read back as the engine's loop reads it: by its row id, every field, and
// its position (the rows before it, known to the loop).
void BM_PlainSqliteInsert(benchmark::State& State)
{
    const std::string& file = BenchDatabase();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : State) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO GetPoint VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        sqlite3_stmt* back = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM GetPoint WHERE rowid=?", -1, &back, nullptr);
        double sum = 0;
        for (int i = 0; i < kRows; ++i) {
            const jet::Row row = RowValues(i);
            for (size_t c = 0; c < row.size(); ++c) {
                const jet::Value& v = row[c];
                const int p = static_cast<int>(c + 1);
                switch (v.kind) {
                case jet::Value::Int: sqlite3_bind_int64(st, p, v.i); break;
                case jet::Value::Real: sqlite3_bind_double(st, p, v.d); break;
                case jet::Value::Text: sqlite3_bind_text(st, p, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
                default: sqlite3_bind_null(st, p); break;
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_bind_int64(back, 1, sqlite3_last_insert_rowid(db));
            if (sqlite3_step(back) == SQLITE_ROW) {
                sum += kRows + i;
                for (int c = 0, n = sqlite3_column_count(back); c < n; ++c) sum += sqlite3_column_double(back, c);
            }
            sqlite3_reset(back);
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(back);
        sqlite3_finalize(st);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteInsert)->Unit(benchmark::kMillisecond);

// Runs Body on a dynaset of the table inside a transaction that is rolled
// back, so that every run starts from the same table.
template <typename F>
void RunRolledBack(benchmark::State& State, F Body)
{
    const std::string& file = BenchDatabase();
    jet::ErrorLog log;
    auto db = jet::Database::Open(file, false, false, std::string(";PWD=") + kPassword, &log);
    for (auto _ : State) {
        auto rs = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
        db->BeginTrans();
        Body(*rs);
        db->Rollback();
        rs->Close();
    }
    db->Close();
}

// The engine's side of reading a table stream: each row added by AddNew and
// Update in one transaction, then visited by its bookmark, asked for its
// position and read again. With DeleteFirst a row is deleted before, as a
// user may have done before appending a stream to a table.
void InsertLoop(benchmark::State& State, bool DeleteFirst)
{
    RunRolledBack(State, [&](jet::Recordset& rs) {
        if (DeleteFirst) {
            rs.MoveFirst();
            rs.Delete();
        }
        double sum = 0;
        for (int i = 0; i < kRows; ++i) {
            const jet::Row row = RowValues(i);
            rs.AddNew();
            for (size_t c = 0; c < row.size(); ++c)
                if (!row[c].IsNull()) rs.SetValue(static_cast<int>(c), row[c]);
            rs.Update();
            rs.SetBookmark(rs.LastModified());
            sum += static_cast<double>(rs.AbsolutePosition());
            for (int c = 0; c < rs.FieldCount(); ++c) sum += rs.ValueRef(c).AsReal();
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_EngineInsertLoop(benchmark::State& State) { InsertLoop(State, false); }
BENCHMARK(BM_EngineInsertLoop)->Unit(benchmark::kMillisecond);

void BM_EngineInsertAfterDelete(benchmark::State& State) { InsertLoop(State, true); }
BENCHMARK(BM_EngineInsertAfterDelete)->Unit(benchmark::kMillisecond);

// The floor under emptying a table: one statement in a transaction, rolled back.
void BM_PlainSqliteDeleteAll(benchmark::State& State)
{
    const std::string& file = BenchDatabase();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : State) {
        sqlite3_exec(db, "BEGIN; DELETE FROM GetPoint; ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteDeleteAll)->Unit(benchmark::kMillisecond);

// Plain sqlite emptying the table as the engine is asked to: a cursor over
// the rows, each deleted by its row id as it is reached, in a transaction.
void BM_PlainSqliteDeleteRowByRow(benchmark::State& State)
{
    const std::string& file = BenchDatabase();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    for (auto _ : State) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* walk = nullptr;
        sqlite3_stmt* del = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM GetPoint", -1, &walk, nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM GetPoint WHERE rowid=?", -1, &del, nullptr);
        int64_t rows = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            sqlite3_bind_int64(del, 1, sqlite3_column_int64(walk, 0));
            sqlite3_step(del);
            sqlite3_reset(del);
            ++rows;
        }
        sqlite3_finalize(del);
        sqlite3_finalize(walk);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rows != kRows) State.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteDeleteRowByRow)->Unit(benchmark::kMillisecond);

// As the database component empties a table: record by record, in a transaction.
void BM_EngineDeleteAll(benchmark::State& State)
{
    RunRolledBack(State, [&](jet::Recordset& rs) {
        int64_t rows = 0;
        rs.MoveFirst();
        while (!rs.EOF_()) {
            rs.Delete();
            rs.MoveNext();
            ++rows;
        }
        if (rows != kRows) State.SkipWithError("wrong row count");
    });
}
BENCHMARK(BM_EngineDeleteAll)->Unit(benchmark::kMillisecond);

// Prints each engine run's time as a multiple of its plain sqlite floor measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    // A run's name may carry its settings (the walks' minimum time).
    auto time = [&](const std::string& name) { return benchsupport::RunTime(Times, name); };
    const std::pair<const char*, const char*> ratios[] = {
        {"BM_EngineCursorWalk", "BM_PlainSqliteStep"},
        {"BM_EngineAutomationWalk", "BM_PlainSqliteStep"},
        {"BM_EngineAutomationBookmarkWalk", "BM_PlainSqliteStep"},
        {"BM_EngineInsertLoop", "BM_PlainSqliteInsert"},
        {"BM_EngineInsertAfterDelete", "BM_PlainSqliteInsert"},
        {"BM_EngineDeleteAll", "BM_PlainSqliteDeleteRowByRow"},
        // The single statement is a floor no record-by-record emptying reaches.
        {"BM_EngineDeleteAll", "BM_PlainSqliteDeleteAll"},
    };
    for (const auto& [run, base] : ratios)
        if (time(run) > 0 && time(base) > 0)
            std::cout << run << ": " << time(run) / time(base) << " x " << base << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    std::filesystem::remove_all(std::filesystem::path(BenchDatabase()).parent_path());
    return 0;
}
