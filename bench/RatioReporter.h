#pragma once

// Keeps each run's time so that a program can print, after the runs, how a
// benchmark compares with its peer measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // "<ours>: N.NNx the speed of <peer>", when both ran.
    void printRatio(const char *ours, const char *peer) const
    {
        const auto a = times.find(ours);
        const auto b = times.find(peer);
        if (a != times.end() && b != times.end() && a->second > 0)
            std::printf("%s: %.2fx the speed of %s\n", ours, b->second / a->second, peer);
    }

    std::map<std::string, double> times;
};
