// Walking a 100,000-row table start to end through the engine, against a
// plain sqlite3_step loop over the same table in the same run.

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

constexpr int kRows = 100000;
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
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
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
BENCHMARK(BM_PlainSqliteStep)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_EngineCursorWalk)->Unit(benchmark::kMillisecond);

// As the database component walks it: every call by member name.
void BM_EngineAutomationWalk(benchmark::State& State)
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
BENCHMARK(BM_EngineAutomationWalk)->Unit(benchmark::kMillisecond);

// Prints each walk's time as a multiple of the plain step loop measured in the same run.
void PrintRatios(benchsupport::TTimes& Times)
{
    // With repetitions the medians are compared.
    const bool medians = Times.count("BM_PlainSqliteStep_median") != 0;
    const double base = Times[medians ? "BM_PlainSqliteStep_median" : "BM_PlainSqliteStep"];
    if (base <= 0) return;
    for (const auto& [name, t] : Times)
        if (!medians || name.ends_with("_median")) std::cout << name << ": " << t / base << " x plain sqlite3_step loop\n";
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::RealTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    std::filesystem::remove_all(std::filesystem::path(BenchDatabase()).parent_path());
    return 0;
}
