#pragma once

// A console reporter that, after the usual table, prints the ratio of two benchmarks' times per iteration: the
// medians when the run had repetitions (--benchmark_repetitions=N), else the single runs. Each line says which
// time it divides (CPU or wall) and whether it used medians, so a figure is never mistaken for an instruction count.
// InterleavedRatio measures two sizes of one workload in turn in one process, for ratios the machine's load would
// otherwise move between separate runs.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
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

/// CPU time of the calling thread, in nanoseconds (time the system gives to other work is not counted).
inline double ThreadCpuNanos()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

/// The median of values (reorders them); 0 when empty.
inline double Median(std::vector<double>& values)
{
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// A small and a large size of one workload measured in one process: each round times one sample of each, the
/// two in turn with the first of them alternating, so that the machine's load and what one size leaves in the
/// caches fall on both alike. The ratio is that of the medians of the thread's CPU time per sample.
class InterleavedRatio {
public:
    /// room: the samples kept of each size (later rounds run but are not kept, so nothing allocates while timing).
    explicit InterleavedRatio(std::size_t room)
    {
        small_.reserve(room);
        large_.reserve(room);
    }

    /// One sample of each: small() and large() are the timed work, nothing else is timed.
    template <class Small, class Large>
    void Round(Small&& small, Large&& large)
    {
        const auto nothing = [] {};
        Round(nothing, small, nothing, large);
    }

    /// One sample of each, each side's prepare() run untimed just before its timed work.
    template <class PrepareSmall, class Small, class PrepareLarge, class Large>
    void Round(PrepareSmall&& prepareSmall, Small&& small, PrepareLarge&& prepareLarge, Large&& large)
    {
        if (smallFirst_) {
            Time(prepareSmall, small, small_);
            Time(prepareLarge, large, large_);
        } else {
            Time(prepareLarge, large, large_);
            Time(prepareSmall, small, small_);
        }
        smallFirst_ = !smallFirst_;
    }

    /// Prints "<label>: <small> us, <large> us (...): <ratio> x" with the target, and sets the run's counters.
    void Report(benchmark::State& state, const char* smallName, const char* largeName, const char* label,
                double target)
    {
        const std::size_t samples = std::min(small_.size(), large_.size());
        const double small = Median(small_);
        const double large = Median(large_);
        const double ratio = small > 0.0 ? large / small : 0.0;
        state.counters["us_" + std::string(smallName)] = small / 1000.0;
        state.counters["us_" + std::string(largeName)] = large / 1000.0;
        state.counters["ratio"] = ratio;
        std::printf("%s: %s %.1f us, %s %.1f us (medians of thread CPU time over %zu samples of each, taken in "
                    "turn): %.3f x (target <= %.2f x)\n",
                    label, smallName, small / 1000.0, largeName, large / 1000.0, samples, ratio, target);
    }

private:
    template <class Prepare, class Work>
    static void Time(Prepare& prepare, Work& work, std::vector<double>& samples)
    {
        prepare();
        const double start = ThreadCpuNanos();
        work();
        const double elapsed = ThreadCpuNanos() - start;
        if (samples.size() < samples.capacity()) {
            samples.push_back(elapsed);
        }
    }

    std::vector<double> small_;
    std::vector<double> large_;
    bool smallFirst_ = true;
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
