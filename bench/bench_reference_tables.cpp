// Start-up cost of the reference tables: every builder run once per iteration, against copying the
// same number of doubles as the tables hold.
#include "colour/ReferenceTables.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kTableDoubles = sizeof(kv::ReferenceTableStorage) / sizeof(double);

void BM_BuildAllReferenceTables(benchmark::State& state)
{
    for (auto _ : state) {
        kv::BuildCMFTables();
        kv::BuildDensityTables();
        kv::BuildIlluminantTables();
        kv::BuildTCSTables();
        kv::BuildEqualEnergyTable();
        kv::BuildTM30Tables();
        benchmark::DoNotOptimize(kv::WritableReferenceTables());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sizeof(kv::ReferenceTableStorage)));
}
BENCHMARK(BM_BuildAllReferenceTables)->Unit(benchmark::kMicrosecond);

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
void BM_BuildCMFTables(benchmark::State& state)
{
    for (auto _ : state)
        kv::BuildCMFTables();
}
BENCHMARK(BM_BuildCMFTables)->Unit(benchmark::kMicrosecond);

void BM_BuildTCSTables(benchmark::State& state)
{
    for (auto _ : state)
        kv::BuildTCSTables();
}
BENCHMARK(BM_BuildTCSTables)->Unit(benchmark::kMicrosecond);

void BM_BuildTM30Tables(benchmark::State& state)
{
    for (auto _ : state)
        kv::BuildTM30Tables();
}
BENCHMARK(BM_BuildTM30Tables)->Unit(benchmark::kMicrosecond);

} // namespace
