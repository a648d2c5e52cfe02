// The reading series against the plain loop a reader would write by hand (sum, extremes, sum and sum of
// squares per value, one pass a reading), and against bare sums and squares for scale: the series keeps a
// first reading and a shifted sum as well, and should cost at most half as much again as the bare sums.
#include "model/ReadingSeries.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::size_t kValues = 3 * 401;

std::vector<double> Reading(int r)
{
    std::vector<double> v(kValues);
    for (std::size_t i = 0; i < kValues; ++i)
        v[i] = 0.3 + 0.001 * static_cast<double>((i * 7 + static_cast<std::size_t>(r)) % 13);
    return v;
}

void BM_ReadingSeries(benchmark::State& state)
{
    const std::vector<std::vector<double>> readings{Reading(0), Reading(1), Reading(2), Reading(3)};
    for (auto _ : state) {
        kv::ReadingSeries s(3, 401);
        for (int r = 0; r < state.range(0); ++r)
            s.Add(std::span<const double>(readings[static_cast<std::size_t>(r) & 3]));
        benchmark::DoNotOptimize(s.StdDev(2));
    }
}
BENCHMARK(BM_ReadingSeries)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PlainSums(benchmark::State& state)
{
    const std::vector<std::vector<double>> readings{Reading(0), Reading(1), Reading(2), Reading(3)};
    for (auto _ : state) {
        std::vector<double> sum(kValues, 0.0), squares(kValues, 0.0);
        for (int r = 0; r < state.range(0); ++r) {
            const double* x = readings[static_cast<std::size_t>(r) & 3].data();
            for (std::size_t i = 0; i < kValues; ++i) {
                sum[i] += x[i];
                squares[i] += x[i] * x[i];
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(sum.data());
        benchmark::DoNotOptimize(squares.data());
    }
}
BENCHMARK(BM_PlainSums)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_HandLoop(benchmark::State& state)
{
    const std::vector<std::vector<double>> readings{Reading(0), Reading(1), Reading(2), Reading(3)};
    for (auto _ : state) {
        std::vector<double> avg(kValues, 0.0), lo(kValues, 1e300), hi(kValues, -1e300), sumx(kValues, 0.0),
            sumx2(kValues, 0.0);
        for (int r = 0; r < state.range(0); ++r) {
            const double* x = readings[static_cast<std::size_t>(r) & 3].data();
            for (std::size_t i = 0; i < kValues; ++i) {
                const double v = x[i];
                avg[i] += v;
                lo[i] = v < lo[i] ? v : lo[i];
                hi[i] = v > hi[i] ? v : hi[i];
                sumx[i] += v;
                sumx2[i] += v * v;
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(avg.data());
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
        benchmark::DoNotOptimize(sumx2.data());
    }
}
BENCHMARK(BM_HandLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
