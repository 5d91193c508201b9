#pragma once
// Benchmarks print their times against a baseline measured in the same run.
// This reporter keeps every run's time by benchmark name and hands the table
// to the benchmark's own printer once all runs are over.

#include <benchmark/benchmark.h>

#include <algorithm>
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

    // Repetitions of a benchmark share its name: its time is their median,
    // which one run slowed by the rest of a shared machine does not move as
    // it moves a mean. The aggregate rows (mean, median, stddev, cv) are
    // summaries of those same runs, and a coefficient of variation is no time
    // at all, so they are left out; only when no single run was reported does
    // the median row (or else the mean row) stand in.
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& r : Runs) {
            const double time = clock_ == CpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") summaries_[name] = time;
                else if (r.aggregate_name == "mean") summaries_.emplace(name, time);
                continue;
            }
            std::vector<double>& times = runs_[name];
            times.push_back(time);
            Times[name] = Median(times);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : summaries_) Times.emplace(name, time);
        if (print_) print_(Times);
    }

    // The middle time, or the mean of the two middle ones.
    static double Median(std::vector<double> Times)
    {
        if (Times.empty()) return 0;
        const size_t half = Times.size() / 2;
        std::nth_element(Times.begin(), Times.begin() + half, Times.end());
        if (Times.size() % 2) return Times[half];
        const double upper = Times[half];
        return (upper + *std::max_element(Times.begin(), Times.begin() + half)) / 2;
    }

    TTimes Times;

private:
    std::map<std::string, std::vector<double>> runs_;
    TTimes summaries_;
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
