// Layer statistics of 10,000 penetration readings in 200 layers: the
// readings walked once through the dataset component and summarised, against
// the same seven aggregates per layer as plain SQL statements prepared once
// in sqlite3 on the same file, in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "bench/support/BenchDatabase.h"
#include "bench/support/RatioReporter.h"
#include "boreholes/DptCorrection.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/JetSchema.h"

namespace {

constexpr int Readings = 10000, Layers = 200;

const char* const Schema = R"(
table dbDongtanDataEdit
  field DTNumber Text 50
  field L        Double
  field Depth    Double
  field N        Long
  field A        Double
  field caclN    Double
)";

struct TWorld : benchsupport::TBenchScratch {
    std::string Path;
    TDaoTable* Table = nullptr;
    std::vector<String> Bottoms;
    std::vector<double> BottomValues;

    TWorld()
    {
        Path = benchsupport::MakeBenchDatabase("dpt-bench", Schema, [](sqlite3* db) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO dbDongtanDataEdit VALUES ('DT1', ?, ?, ?, ?, ?)", -1, &st, nullptr);
            for (int i = 0; i < Readings; ++i) {
                int n = 5 + i % 23;
                sqlite3_bind_double(st, 1, 1.2 + i / 10);
                sqlite3_bind_double(st, 2, 0.1 * (i + 1));
                sqlite3_bind_int(st, 3, n);
                sqlite3_bind_double(st, 4, 0.9);
                sqlite3_bind_double(st, 5, 0.9 * n);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }, Folder);
        for (int k = 1; k <= Layers; ++k) {
            double b = 0.1 * k * (Readings / Layers) + 0.05;
            BottomValues.push_back(b);
            Bottoms.push_back(std::to_string(b));
        }
        Owner = std::make_unique<TComponent>(nullptr);
        auto* db2 = new TDaoDatabase(Owner.get());
        db2->SetDatabase(Path);
        db2->SetDatabasePassword("pw");
        db2->Connect();
        Table = new TDaoTable(Owner.get());
        Table->SetName("dbDongtanDataEdit");
        Table->SetDatabase(db2);
        Table->SetTableName("dbDongtanDataEdit");
        Table->Open();
    }
};

TWorld& World()
{
    static TWorld w;
    return w;
}

void BM_PlainSqlPerLayer(benchmark::State& State)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(World().Path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const char* const texts[] = {
        "SELECT count(N) FROM dbDongtanDataEdit WHERE DTNumber=? AND Depth>? AND Depth<=?",
        "SELECT min(N) FROM dbDongtanDataEdit WHERE DTNumber=? AND Depth>? AND Depth<=?",
        "SELECT min(caclN) FROM dbDongtanDataEdit WHERE DTNumber=? AND Depth>? AND Depth<=?",
        "SELECT max(N) FROM dbDongtanDataEdit WHERE DTNumber=? AND Depth>? AND Depth<=?",
        "SELECT max(caclN) FROM dbDongtanDataEdit WHERE DTNumber=? AND Depth>? AND Depth<=?",
        "SELECT avg(caclN) FROM dbDongtanDataEdit WHERE DTNumber=? AND Depth>? AND Depth<=?",
        // The sample variance; its square root is taken below.
        "SELECT (sum(caclN*caclN)-sum(caclN)*sum(caclN)/count(caclN))/(count(caclN)-1) FROM dbDongtanDataEdit "
        "WHERE DTNumber=? AND Depth>? AND Depth<=?",
    };
    sqlite3_stmt* st[7];
    for (int i = 0; i < 7; ++i) sqlite3_prepare_v2(db, texts[i], -1, &st[i], nullptr);
    for (auto _ : State) {
        double top = 0, sum = 0;
        for (double bottom : World().BottomValues) {
            double v[7];
            for (int i = 0; i < 7; ++i) {
                sqlite3_bind_text(st[i], 1, "DT1", -1, SQLITE_STATIC);
                sqlite3_bind_double(st[i], 2, top);
                sqlite3_bind_double(st[i], 3, bottom);
                v[i] = sqlite3_step(st[i]) == SQLITE_ROW ? sqlite3_column_double(st[i], 0) : 0;
                sqlite3_reset(st[i]);
            }
            sum += v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + std::sqrt(v[6] > 0 ? v[6] : 0);
            top = bottom;
        }
        benchmark::DoNotOptimize(sum);
    }
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqlPerLayer)->Unit(benchmark::kMillisecond);

void BM_WalkAndSummarise(benchmark::State& State)
{
    for (auto _ : State) {
        auto rows = DptLayerStatistics(ReadDptReadings(*World().Table), World().Bottoms);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_WalkAndSummarise)->Unit(benchmark::kMillisecond);

void PrintRatios(benchsupport::TTimes& Times)
{
    double base = Times["BM_PlainSqlPerLayer"];
    if (base <= 0) return;
    std::cout << "layer statistics: " << Times["BM_WalkAndSummarise"] / base << " x plain SQL per layer\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // CPU time: the machine is shared, and both sides work on one thread.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
