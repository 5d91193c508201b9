// The point-table processing of a section through the program's own code
// (sorting by chainage, contour interpolation, then filling the missing
// elevations, each through the dataset component) against the same results
// made by set-based SQL in sqlite3 on a copy of the same database with the
// same indexes (window functions, one INSERT ... SELECT, one UPDATE each
// step), in the same run. Sizes 12,500 and 50,000 points show the growth.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "bench/support/BenchDatabase.h"
#include "bench/support/RatioReporter.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/controls/Forms.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Window.h"

namespace {

constexpr double Resolution = 0.01;
constexpr int Interval = 2;

// The template's tables, and a table of the same columns holding the rows
// every run starts from.
std::string BenchSchema()
{
    std::ifstream in(LORVANE_SCHEMA_FILE);
    std::stringstream all;
    all << in.rdbuf();
    std::string schema = all.str();
    const size_t from = schema.find("table GetPoint");
    const size_t to = schema.find("table ", from + 1);
    std::string seed = schema.substr(from, to - from);
    seed.replace(0, std::string("table GetPoint").size(), "table Seed");
    return schema + "\n" + seed;
}

// Points in random chainage order; a fifth have no elevation (H = 0); the
// others climb and fall in runs of equal elevations, as contour crossings do.
void FillPoints(sqlite3* db, int Count)
{
    std::mt19937 rng(20261213);
    std::vector<int> order(Count);
    for (int i = 0; i < Count; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<double> h(Count);
    double level = 200;
    for (int i = 0; i < Count;) {
        const int run = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < run && i < Count; ++k, ++i) h[i] = rng() % 5 == 0 ? 0 : level;
        level += rng() % 2 ? Interval : -Interval;
        if (level < 20) level += 4 * Interval;
    }
    for (const char* table : {"GetPoint", "Seed"}) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("INSERT INTO ") + table +
                                " (ID, CurrentSection, PointType, X, Y, H, Angle, SectionAngle, Space, Dist) "
                                "VALUES (?, '1A', '地形点', ?, ?, ?, 'N45°E', 45, 0, ?)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        for (int n = 0; n < Count; ++n) {
            const int i = order[n];
            const double dist = i * 2.0 + 0.001 * (i % 7);
            sqlite3_bind_int(st, 1, n + 1);
            sqlite3_bind_double(st, 2, 500000 + dist * 0.7071);
            sqlite3_bind_double(st, 3, 3000000 + dist * 0.7071);
            sqlite3_bind_double(st, 4, h[i]);
            sqlite3_bind_double(st, 5, dist);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
}

// The main window as the program makes it, over a project database of Count points.
struct TProgram {
    std::string Folder, Path;

    explicit TProgram(int Count)
    {
        Path = benchsupport::MakeBenchDatabase("processing-" + std::to_string(Count), BenchSchema(),
                                               [Count](sqlite3* db) { FillPoints(db, Count); }, Folder);
        std::ofstream(Folder + "/data.mdb").put('\0');   // the start-up check wants a template
        ResetWindowSystem();
        StartControls();
        SetProgramFolder(Folder + "/");
        Application->CreateForm(frmMain);
        frmMain->dbMd->DB->SetDatabase(Path);
        frmMain->dbMd->DB->SetDatabasePassword("pw");
        frmMain->dbMd->DB->Connect();
        frmMain->tableData->Open();
        frmMain->FPrecision.HResolution = Resolution;
        frmMain->frmSetplotLayer.ContourInterval = Interval;
    }
    ~TProgram()
    {
        StopControls();
        ResetWindowSystem();
        UnregisterDaoEngine();
        std::filesystem::remove_all(Folder);
    }
    void Restore()
    {
        frmMain->tableData->Close();
        frmMain->dbQuery->ExecSQL("Delete * From GetPoint");
        frmMain->dbQuery->ExecSQL("Insert into GetPoint Select * from Seed");
        frmMain->tableData->Open();
    }
    void Process()
    {
        frmMain->SortData();
        frmMain->InterpolateContourPoints();
        frmMain->CalcMissingElevations();
    }
};

// The same work as set-based statements.
const char* const SortSql =
    "UPDATE GetPoint SET ID = s.n, Space = s.sp FROM (SELECT rowid AS r, row_number() OVER w AS n, "
    "Dist - coalesce(lag(Dist) OVER w, 0) AS sp FROM GetPoint WINDOW w AS (ORDER BY Dist)) AS s "
    "WHERE GetPoint.rowid = s.r";
// Between two neighbours of equal elevation a point half an interval up or
// down: up after a rise, down after a fall, turning at every point put in.
const char* const InterpolateSql =
    "WITH o AS (SELECT X, Y, H, Dist, lag(H) OVER w AS pH, lag(Dist) OVER w AS pD, lag(X) OVER w AS pX, "
    "  lag(Y) OVER w AS pY, lag(SectionAngle) OVER w AS pA FROM GetPoint WINDOW w AS (ORDER BY Dist)), "
    "d AS (SELECT *, CASE WHEN pH IS NULL OR abs(pH - H) <= ?1 THEN 0 WHEN pH < H THEN 1 ELSE -1 END AS dir "
    "  FROM o), "
    "g AS (SELECT *, sum(dir <> 0) OVER (ORDER BY Dist ROWS UNBOUNDED PRECEDING) AS grp FROM d), "
    "k AS (SELECT *, first_value(dir) OVER p AS gdir, row_number() OVER p - 1 AS k FROM g "
    "  WINDOW p AS (PARTITION BY grp ORDER BY Dist)) "
    "INSERT INTO GetPoint (PointType, X, Y, CurrentSection, H, SectionAngle, Angle, Space, Dist) "
    "SELECT '内插点', (pX + X) / 2, (pY + Y) / 2, '', "
    "  CASE WHEN (gdir >= 0) <> ((k - 1) % 2 = 1) THEN pH + ?2 * 0.5 ELSE pH - ?2 * 0.5 END, "
    "  pA, Bearing(pA), (Dist - pD) / 2, pD + (Dist - pD) / 2 "
    "FROM k WHERE dir = 0 AND pH IS NOT NULL AND abs(pH) > ?1";
// Each point without elevation on the line through the known points on
// either side; before the first and after the last, the nearest pair's line,
// held within one contour interval (?1) of the end point it extends from.
const char* const FillSql =
    "WITH kn AS (SELECT Dist, H, row_number() OVER (ORDER BY Dist) AS n FROM GetPoint WHERE H > 0), "
    "cnt AS (SELECT count(*) AS c FROM kn), "
    "u AS (SELECT Dist, n, NULL AS r FROM kn UNION ALL SELECT Dist, NULL, rowid FROM GetPoint WHERE H = 0), "
    "p AS (SELECT r, Dist, max(n) OVER (ORDER BY Dist, n IS NULL ROWS UNBOUNDED PRECEDING) AS prev FROM u), "
    "z AS (SELECT r, Dist, min(max(coalesce(prev, 1), 1), (SELECT c FROM cnt) - 1) AS a FROM p WHERE r IS NOT NULL), "
    "f AS (SELECT z.r, z.Dist, A.Dist AS ad, A.H AS ah, B.Dist AS bd, B.H AS bh FROM z "
    "  JOIN kn A ON A.n = z.a JOIN kn B ON B.n = z.a + 1), "
    "g AS (SELECT *, (Dist - ad) * CASE WHEN bd - ad <= 0.01 THEN 0 ELSE (bh - ah) / (bd - ad) END + ah AS h FROM f) "
    "UPDATE GetPoint SET H = round(CASE WHEN g.Dist < g.ad THEN max(min(g.h, g.ah + ?1), g.ah - ?1) "
    "  WHEN g.Dist > g.bd THEN max(min(g.h, g.bh + ?1), g.bh - ?1) ELSE g.h END, 2), Memo = '高程系自动计算' "
    "FROM g WHERE GetPoint.rowid = g.r AND (SELECT c FROM cnt) > 1";

void BearingFunction(sqlite3_context* c, int, sqlite3_value** v)
{
    const String text = AzimuthToBearing(sqlite3_value_double(v[0]), frmMain->Precision());
    sqlite3_result_text(c, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

struct TBaseline {
    sqlite3* Db = nullptr;
    sqlite3_stmt *Sort = nullptr, *Interpolate = nullptr, *Fill = nullptr;

    explicit TBaseline(const std::string& Path)
    {
        sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_create_function(Db, "Bearing", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, BearingFunction,
                                nullptr, nullptr);
        Prepare(SortSql, Sort);
        Prepare(InterpolateSql, Interpolate);
        Prepare(FillSql, Fill);
        sqlite3_bind_double(Interpolate, 1, Resolution);
        sqlite3_bind_double(Interpolate, 2, Interval);
        sqlite3_bind_double(Fill, 1, Interval);
    }
    ~TBaseline()
    {
        for (sqlite3_stmt* s : {Sort, Interpolate, Fill}) sqlite3_finalize(s);
        sqlite3_close(Db);
    }
    void Prepare(const char* Sql, sqlite3_stmt*& St)
    {
        if (sqlite3_prepare_v2(Db, Sql, -1, &St, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(Db));
    }
    void Run(sqlite3_stmt* St)
    {
        sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_step(St) != SQLITE_DONE) std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(Db));
        sqlite3_reset(St);
        sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    }
    void Restore()
    {
        sqlite3_exec(Db, "BEGIN; DELETE FROM GetPoint; INSERT INTO GetPoint SELECT * FROM Seed; COMMIT", nullptr,
                     nullptr, nullptr);
    }
    // The program's order: sort, interpolate (which sorts again), fill.
    void Process()
    {
        Run(Sort);
        Run(Interpolate);
        Run(Sort);
        Run(Fill);
    }
};

// The processed table, one text a row in chainage order, to check that
// both sides did the same work.
std::vector<std::string> Result(const std::string& Path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, printf('%.2f', H), printf('%.3f', Dist), printf('%.3f', Space), "
                           "PointType, coalesce(Memo, '') FROM GetPoint ORDER BY Dist, ID", -1, &st, nullptr);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 6; ++c) row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + "|";
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

void BM_Program(benchmark::State& state)
{
    TProgram program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        program.Restore();
        state.ResumeTiming();
        program.Process();
    }
    const std::string copy = program.Folder + "/copy.mdb";
    std::filesystem::copy_file(program.Path, copy);
    {
        TBaseline base(copy);
        base.Restore();
        base.Process();
    }
    const auto mine = Result(program.Path), theirs = Result(copy);
    size_t differ = mine.size() == theirs.size() ? 0 : std::max(mine.size(), theirs.size());
    for (size_t i = 0; !differ && i < mine.size(); ++i)
        if (mine[i] != theirs[i]) {
            if (differ++ == 0) std::fprintf(stderr, "first difference: %s against %s\n", mine[i].c_str(), theirs[i].c_str());
        }
    if (differ) state.SkipWithError(("the program's table differs from the baseline's in " +
                                     std::to_string(differ) + " rows").c_str());
    state.counters["rows"] = static_cast<double>(mine.size());
}
BENCHMARK(BM_Program)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SqlBaseline(benchmark::State& state)
{
    TProgram program(static_cast<int>(state.range(0)));   // the same database, made the same way
    TBaseline base(program.Path);
    for (auto _ : state) {
        state.PauseTiming();
        base.Restore();
        state.ResumeTiming();
        base.Process();
    }
}
BENCHMARK(BM_SqlBaseline)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Sorting alone, the step that still writes row by row.
void BM_ProgramSort(benchmark::State& state)
{
    TProgram program(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        program.Restore();
        state.ResumeTiming();
        frmMain->SortData();
    }
}
BENCHMARK(BM_ProgramSort)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SqlSort(benchmark::State& state)
{
    TProgram program(static_cast<int>(state.range(0)));
    TBaseline base(program.Path);
    for (auto _ : state) {
        state.PauseTiming();
        base.Restore();
        state.ResumeTiming();
        base.Run(base.Sort);
    }
}
BENCHMARK(BM_SqlSort)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void PrintRatios(benchsupport::TTimes& Times)
{
    auto t = [&](const char* Name) { return Times[Name]; };
    const double small = t("BM_Program/12500/iterations:2"), large = t("BM_Program/50000/iterations:2");
    std::printf("50,000 points: program / set-based sqlite = %.2fx (goal 3x)\n",
                large / t("BM_SqlBaseline/50000/iterations:2"));
    std::printf("12,500 points: program / set-based sqlite = %.2fx\n", small / t("BM_SqlBaseline/12500/iterations:2"));
    std::printf("50,000 points, sorting alone: program / set-based sqlite = %.2fx\n",
                t("BM_ProgramSort/50000/iterations:2") / t("BM_SqlSort/50000/iterations:2"));
    std::printf("growth 12,500 -> 50,000 points: %.2fx (goal under 5.5x)\n", large / small);
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
