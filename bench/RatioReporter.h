#pragma once

// A console reporter that, after the usual table, prints the ratio of two benchmarks' times per iteration: the
// medians when the run had repetitions (--benchmark_repetitions=N), else the single runs. Each line says which
// time it divides (CPU or wall) and whether it used medians, so a figure is never mistaken for an instruction count.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct RatioPair {
    std::string numerator;   ///< full run name, e.g. "BM_AnimatedHumanoids/400"
    std::string denominator;
    std::string label;       ///< printed before the figure
    double target = 0.0;     ///< printed as "(target <= x)" when above 0
};

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    /// wallTime: divide real (wall) times; otherwise CPU times.
    RatioReporter(std::vector<RatioPair> pairs, bool wallTime)
        : benchmark::ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular), pairs_(std::move(pairs)),
          wall_(wallTime)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            // Repetitions are reported under the aggregate's own name; the pair names the benchmark itself.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            Entry& entry = times_[name];
            if (median || !entry.median) {
                entry.time = wall_ ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                entry.median = median;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const RatioPair& pair : pairs_) {
            const auto top = times_.find(pair.numerator);
            const auto bottom = times_.find(pair.denominator);
            if (top == times_.end() || bottom == times_.end() || bottom->second.time <= 0.0)
                continue;
            std::printf("%s: %.3f x (%s time%s)", pair.label.c_str(), top->second.time / bottom->second.time,
                        wall_ ? "wall" : "CPU", top->second.median ? ", medians" : ", single runs");
            if (pair.target > 0.0)
                std::printf(" (target <= %.2f x)", pair.target);
            std::printf("\n");
        }
    }

private:
    struct Entry {
        double time = 0.0;
        bool median = false;
    };
    std::vector<RatioPair> pairs_;
    bool wall_ = false;
    std::map<std::string, Entry> times_;
};

/// BENCHMARK_MAIN with a ratio reporter.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioPair> pairs, bool wallTime)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(pairs), wallTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
