// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the registered benchmarks and then prints, for each pair, the subject's time per
// iteration over its reference's, measured in the same run, beside the target ratio: a limit
// the subject must stay under, or (at_least) a gain it must reach. Times are CPU times (user and
// system), which other work on a busy machine disturbs far less than wall-clock times; with
// repetitions, the fastest repetition of each counts.
//
//     int main(int argc, char** argv)
//     {
//         return run_with_ratios(argc, argv, {{"BM_pack_read", "BM_inflate_crc", 1.1}});
//     }
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct bench_ratio {
    std::string subject;
    std::string reference;
    double target;
    bool at_least = false;
};

class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                double seconds = run.GetAdjustedCPUTime() * multiplier(run.time_unit);
                auto [it, added] = times_.emplace(run.run_name.function_name, seconds);
                if (!added && seconds < it->second)
                    it->second = seconds;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& times() const { return times_; }

private:
    static double multiplier(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        default:
            return 1.0;
        }
    }
    std::map<std::string, double> times_;
};

inline int run_with_ratios(int argc, char** argv, const std::vector<bench_ratio>& ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-40s %-34s %10s %9s\n", "subject", "reference", "ratio", "target");
    for (const bench_ratio& r : ratios) {
        auto s = reporter.times().find(r.subject);
        auto f = reporter.times().find(r.reference);
        if (s == reporter.times().end() || f == reporter.times().end() || f->second <= 0)
            continue;
        double ratio = s->second / f->second;
        bool ok = r.at_least ? ratio >= r.target : ratio <= r.target;
        std::printf("%-40s %-34s %10.2f %s%7.2f %s\n", r.subject.c_str(), r.reference.c_str(), ratio,
                    r.at_least ? ">=" : "<=", r.target, ok ? "ok" : "MISSED");
    }
    return 0;
}
