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

    // Repetitions of a benchmark share its name: its time is their mean. The
    // aggregate rows (mean, median, stddev, cv) are summaries of those same
    // runs, and a coefficient of variation is no time at all, so they are
    // left out; only when no single run was reported does the mean row stand in.
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& r : Runs) {
            const double time = clock_ == CpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "mean") means_[name] = time;
                continue;
            }
            TSum& sum = sums_[name];
            sum.Total += time;
            ++sum.Count;
            Times[name] = sum.Total / sum.Count;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : means_) Times.emplace(name, time);
        if (print_) print_(Times);
    }

    TTimes Times;

private:
    struct TSum {
        double Total = 0;
        int Count = 0;
    };
    std::map<std::string, TSum> sums_;
    TTimes means_;
    TClock clock_;
    std::function<void(TTimes&)> print_;
};

// The time of the run whose name is `Name` or starts with it and a '/' (the
// run's settings), in the unit the runs report; 0 when none ran.
inline double RunTime(const TTimes& Times, const std::string& Name)
{
    for (const auto& [run, time] : Times)
        if (run == Name || run.rfind(Name + "/", 0) == 0) return time;
    return 0;
}

// Runs the benchmarks the command line selects through the reporter.
inline void RunBenchmarks(int& argc, char** argv, TRatioReporter& Reporter)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
}

}  // namespace benchsupport
