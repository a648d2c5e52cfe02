#pragma once
// Every benchmark says its goal and whether this run met it. A missed goal never fails the run (times follow
// the machine's load); only a guard on missing work does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::bench {

// what: the operation timed; goal: what its figure should be, in words; figure: what this run measured.
inline void ReportGoal(benchmark::State& state, const std::string& what, const std::string& goal,
                       const std::string& figure, bool met)
{
    state.counters["goal_met"] = met ? 1.0 : 0.0;
    std::printf("%s: goal %s; this run %s: %s\n", what.c_str(), goal.c_str(), figure.c_str(), met ? "met" : "NOT met");
    std::fflush(stdout);
}

// A guard on missing work: stops the benchmark with the message and a failing exit status.
[[noreturn]] inline void FailGuard(benchmark::State& state, const std::string& message)
{
    state.SkipWithError(message.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Seconds as "0.123 s", or "1.23 ms" below a tenth of a second.
inline std::string SecondsText(double seconds)
{
    char text[32];
    if (seconds < 0.1)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

} // namespace kv::bench
