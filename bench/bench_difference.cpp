// Dropping 100,000 reflective tests sampled in 36 bands (380-730 nm) on one reference, as the difference
// window takes a drop: a copy of each computed under the window's settings, then the pairs, verdicts and
// statistics. Against the colorimetry of the same specimens alone (copied and computed on every core, as
// the drop does), measured in the same run.
//
// Counters: seconds_per_drop (target < 3 s in a release build), tests_per_second,
// ratio_to_colorimetry (the whole drop over copying and computing the specimens; target < 1.5).
#include "BenchSpectra.h"
#include "colour/ReferenceTables.h"
#include "model/DifferenceEngine.h"
#include "model/Recalculate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace kv {
namespace {

constexpr std::size_t kTests = 100000;

const std::vector<std::shared_ptr<const Specimen>>& Tests()
{
    static const std::vector<std::shared_ptr<const Specimen>> specimens = [] {
        BuildReferenceTables();
        std::vector<std::shared_ptr<const Specimen>> list;
        list.reserve(kTests);
        for (std::size_t i = 0; i < kTests; ++i) {
            list.push_back(bench::MakeSpecimen(i, bench::k380To730));
        }
        return list;
    }();
    return specimens;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DropTestsOnOneReference(benchmark::State& state)
{
    const auto& tests = Tests();
    const auto reference = tests[kTests / 2];
    double drop = 0.0, colorimetry = 0.0;
    for (auto _ : state) {
        DifferenceEngine engine;
        engine.addReference(*reference);
        auto start = std::chrono::steady_clock::now();
        engine.addTests(tests);
        benchmark::DoNotOptimize(engine.statistics());
        drop += Seconds(start);

        start = std::chrono::steady_clock::now();
        const auto copies = ComputedCopies(tests, engine.viewing());
        benchmark::DoNotOptimize(copies.data());
        colorimetry += Seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["seconds_per_drop"] = drop / n;
    state.counters["tests_per_second"] = static_cast<double>(kTests) * n / drop;
    state.counters["ratio_to_colorimetry"] = drop / colorimetry;
}
BENCHMARK(BM_DropTestsOnOneReference)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace kv
