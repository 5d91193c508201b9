#pragma once
// Benchmarks print their times against a baseline measured in the same run.
// This reporter keeps every run's time by benchmark name and hands the table
// to the benchmark's own printer once all runs are over.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

using TTimes = std::map<std::string, double>;

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    enum TClock { RealTime, CpuTime };

    TRatioReporter(TClock Clock, std::function<void(TTimes&)> Print)
        : clock_(Clock), print_(std::move(Print)) {}

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& r : Runs)
            Times[r.benchmark_name()] = clock_ == CpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (print_) print_(Times);
    }

    TTimes Times;

private:
    TClock clock_;
    std::function<void(TTimes&)> print_;
};

// Runs the benchmarks the command line selects through the reporter.
inline void RunBenchmarks(int& argc, char** argv, TRatioReporter& Reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
}

}  // namespace benchsupport
