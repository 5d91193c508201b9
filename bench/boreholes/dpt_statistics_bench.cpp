// Layer statistics of 10,000 penetration readings in 200 layers: the
// readings walked once through the dataset component and summarised, against
// the same seven aggregates per layer from one plain SQL walk of the
// readings in sqlite3 on the same file, in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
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

// Times per-layer statistics of one generated set of readings, computed by a hand-written sqlite3
// loop and by ReadDptReadings with DptLayerStatistics. TWorld writes the readings to a scratch
// database, then opens the same file through the dataset component, and World() shares that one
// instance between the benchmarks. The layer bottoms are kept twice, as numbers for the SQL loop
// and as text for DptLayerStatistics, and both lists must describe the same layers. PrintRatios
// sets the second time against the first.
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
            // DTNumber is fixed in the statement, so parameters 1 to 5 are L, Depth, N, A and
            // caclN in the order of Schema. The first row is 1.2, 0.1, 5, 0.9, 4.5.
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
            // Half a depth step is added so that no reading lies on a boundary: the first bottom
            // is 5.05, between the readings at 5.0 and 5.1. Rounding then can't move a reading
            // into the neighbouring layer.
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

// The baseline a careful engineer writes: one statement walks the
// readings once, and each is counted into its layer as it comes.
void BM_PlainSqlOneWalk(benchmark::State& State)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(World().Path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Depth, N, caclN, A FROM dbDongtanDataEdit WHERE DTNumber=?", -1, &st, nullptr);
    const std::vector<double>& bottoms = World().BottomValues;
    struct TLayer {
        // The infinities let the first reading of a layer set each minimum and maximum without a
        // special case.
        double Count = 0, MinN = HUGE_VAL, MinC = HUGE_VAL, MaxN = -HUGE_VAL, MaxC = -HUGE_VAL, Sum = 0, Squares = 0;
    };
    std::vector<TLayer> layers(bottoms.size());
    for (auto _ : State) {
        std::fill(layers.begin(), layers.end(), TLayer());
        sqlite3_bind_text(st, 1, "DT1", -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const double depth = sqlite3_column_double(st, 0), n = sqlite3_column_double(st, 1),
                         c = sqlite3_column_double(st, 2);
            // A reading beyond the correction table (factor 0) counts in no layer.
            if (sqlite3_column_type(st, 3) != SQLITE_NULL && sqlite3_column_double(st, 3) == 0) continue;
            // The layer whose bottom is the first at or below the depth.
            const auto at = std::lower_bound(bottoms.begin(), bottoms.end(), depth);
            // The search needs ascending bottoms. Depth 5.0 finds 5.05 and goes to layer 0, 5.1
            // finds 10.05 and goes to layer 1; a depth past the last bottom finds the end and is
            // dropped.
            if (at == bottoms.end() || depth <= 0) continue;
            TLayer& l = layers[static_cast<size_t>(at - bottoms.begin())];
            ++l.Count;
            l.MinN = std::min(l.MinN, n);
            l.MinC = std::min(l.MinC, c);
            l.MaxN = std::max(l.MaxN, n);
            l.MaxC = std::max(l.MaxC, c);
            l.Sum += c;
            l.Squares += c * c;
        }
        // Without the reset, sqlite3 would refuse the bind at the start of the next iteration.
        sqlite3_reset(st);
        double sum = 0;
        for (const TLayer& l : layers) {
            if (l.Count < 1) continue;
            // Sample variance from the running sums, with no second walk. For 4.5 and 5.4, Sum is
            // 9.9 and Squares 49.41, so it is (49.41 - 49.005) / 1 = 0.405. A single reading gives
            // 0 instead of a division by zero.
            const double variance = l.Count > 1 ? (l.Squares - l.Sum * l.Sum / l.Count) / (l.Count - 1) : 0;
            // Rounding can leave the variance of equal values slightly below zero, and the square
            // root would then be NaN. Adding all seven figures into sum keeps the compiler from
            // dropping any of them.
            sum += l.Count + l.MinN + l.MinC + l.MaxN + l.MaxC + l.Sum / l.Count + std::sqrt(variance > 0 ? variance : 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqlOneWalk)->Unit(benchmark::kMillisecond);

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
    // Neither benchmark has arguments or fixed iterations, so its time is found under its bare
    // name.
    double base = Times["BM_PlainSqlOneWalk"];
    if (base <= 0) return;
    std::cout << "layer statistics: " << Times["BM_WalkAndSummarise"] / base
              << " x one walk in plain SQL (goal: within 3)\n";
}

}  // namespace

int main(int argc, char** argv)
{
    // CPU time: the machine is shared, and both sides work on one thread.
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
