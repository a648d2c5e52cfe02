#pragma once
// Every benchmark says its goal and whether this run met it. A missed goal never fails the run (times follow
// the machine's load); only a guard on missing work does.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::bench {

// what: the operation timed; goal: what its figure should be, in words; figure: what this run measured.
// Said in the benchmark's label, so that it stands once on the benchmark's own line of the report, and as
// the counter goal_met (1 or 0).
inline void ReportGoal(benchmark::State& state, const std::string& what, const std::string& goal,
                       const std::string& figure, bool met)
{
    state.counters["goal_met"] = met ? 1.0 : 0.0;
    state.SetLabel(what + ": goal " + goal + "; this run " + figure + ": " + (met ? "met" : "NOT met"));
}

// A guard on missing work: stops the benchmark with the message and a failing exit status.
[[noreturn]] inline void FailGuard(benchmark::State& state, const std::string& message)
{
    state.SkipWithError(message.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// The goal of a command on a shown window over n specimens: 0.25 s at 100,000, 1.5 s at 1,000,000 (between,
// the limit for the larger). Its words for the label, and the limit.
struct WindowGoal {
    std::string words;
    double seconds;
};
inline WindowGoal WindowGoalFor(std::size_t n)
{
    if (n > 100000)
        return {"1,000,000 specimens within 1.5 s", 1.5};
    return {"100,000 specimens within 0.25 s", 0.25};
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

// A ratio as "x1.23".
inline std::string RatioText(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "x%.2f", ratio);
    return text;
}

} // namespace kv::bench
