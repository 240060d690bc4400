#pragma once
// A console reporter that keeps each benchmark's real time per iteration (the best repetition,
// or the median when repetitions are reported as aggregates only), so that a benchmark program
// can print, after the usual table, its ratios to the baselines and its time limits.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) {
                continue;
            }
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            std::map<std::string, double>* table = nullptr;
            if (run.run_type == Run::RT_Iteration) {
                table = &seconds_;
            } else if (run.aggregate_name == "median") {
                table = &medians_;
            } else {
                continue;
            }
            auto [entry, added] = table->try_emplace(name, seconds);
            if (!added) {
                entry->second = std::min(entry->second, seconds);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (seconds_.empty()) {
            seconds_ = medians_;
        }
        Summary();
    }

protected:
    // Prints the program's own figures once every benchmark has run.
    virtual void Summary() = 0;

    // "name / base = ratio   target ..."; nothing when either did not run.
    void Ratio(const char* name, const char* base, const char* target = "") const {
        const auto a = seconds_.find(name);
        const auto b = seconds_.find(base);
        if (a == seconds_.end() || b == seconds_.end()) {
            return;
        }
        std::printf("  %-40s / %-28s = %6.2f   %s%s\n", name, base, a->second / b->second,
                    *target ? "target " : "", target);
    }

    // "name  time ms   target < limit ms"; nothing when it did not run.
    void Limit(const char* name, double seconds) const {
        const auto a = seconds_.find(name);
        if (a == seconds_.end()) {
            return;
        }
        std::printf("  %-71s %8.2f ms   target < %.0f ms\n", name, a->second * 1e3, seconds * 1e3);
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> medians_;
};

// The main of a benchmark program that reports through `reporter`.
inline int RunBenchmarks(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
