// Start-up cost of the reference tables: every builder that start-up runs, together and one at a time,
// against copying the same number of doubles as the tables hold; and the Planckian locus of the Duv work,
// which the build computes (start-up only reads it), timed as that computation, with a check that the
// built-in table is what the computation gives.
#include "BenchGoal.h"

#include "colour/PlanckianLocus.h"
#include "colour/ReferenceTables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kTableDoubles = sizeof(kv::ReferenceTableStorage) / sizeof(double);
constexpr double kStartGoalSeconds = 0.002; // a small share of a bare Qt window's start (30-60 ms)

void BuildEveryTable()
{
    kv::BuildCMFTables();
    kv::BuildDensityTables();
    kv::BuildIlluminantTables();
    kv::BuildTCSTables();
    kv::BuildEqualEnergyTable();
    kv::BuildTM30Tables();
}

void BM_BuildAllReferenceTables(benchmark::State& state)
{
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BuildEveryTable();
        benchmark::DoNotOptimize(kv::WritableReferenceTables());
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeof(kv::ReferenceTableStorage)));
    const double each = seconds / static_cast<double>(state.iterations());
    kv::bench::ReportGoal(state, "reference tables at start-up", "every table start-up builds within 2 ms",
                          kv::bench::SecondsText(each), each <= kStartGoalSeconds);
}
BENCHMARK(BM_BuildAllReferenceTables)->Iterations(100)->Unit(benchmark::kMicrosecond);

// Baseline: copy as many doubles as all the tables together hold.
void BM_BaselineCopySameNumberOfDoubles(benchmark::State& state)
{
    const std::vector<double> source(kTableDoubles, 0.5);
    std::vector<double> target(kTableDoubles);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kTableDoubles * sizeof(double));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTableDoubles * sizeof(double)));
}
BENCHMARK(BM_BaselineCopySameNumberOfDoubles)->Unit(benchmark::kMicrosecond);

// The tables one builder at a time, to see where the start-up time goes.
void BM_BuildOneTable(benchmark::State& state, void (*build)())
{
    for (auto _ : state) {
        build();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_BuildOneTable, CMF, kv::BuildCMFTables)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneTable, Density, kv::BuildDensityTables)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneTable, Illuminant, kv::BuildIlluminantTables)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneTable, TCS, kv::BuildTCSTables)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneTable, EqualEnergy, kv::BuildEqualEnergyTable)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildOneTable, TM30, kv::BuildTM30Tables)->Unit(benchmark::kMicrosecond);

// The Planckian locus (4,001 temperatures x 401 wavelengths), as the build computes it: what start-up would
// pay if it built the table. The built-in table must be that computation's result bit for bit, or the
// benchmark fails.
void BM_ComputePlanckianLocus(benchmark::State& state)
{
    kv::BuildReferenceTables();
    auto table = std::make_unique<kv::PlanckianLocusTable>();
    for (auto _ : state) {
        *table = kv::ComputePlanckianLocus(kv::gCIE1931xBar.data(), kv::gCIE1931yBar.data(), kv::gCIE1931zBar.data());
        benchmark::DoNotOptimize(table->data());
        benchmark::ClobberMemory();
    }
    if (std::memcmp(table->data(), kv::kPlanckianLocus.data(), sizeof(kv::PlanckianLocusTable)) != 0) {
        kv::bench::FailGuard(state, "the built-in Planckian locus differs from the computed one");
        std::fprintf(stderr, "the built-in Planckian locus differs from the computed one\n");
        std::exit(1);
    }
}
BENCHMARK(BM_ComputePlanckianLocus)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
