// Searching a 100,000-specimen collection of reflective spectra for 10 references, as the search window
// does under its progress display, against a plain loop over the same million spectral RMS differences
// measured in the same run.
//
// Counters: seconds_per_search (target < 1 s in a release build), candidates_per_second (reference and
// candidate pairs), ratio_to_plain_loop (target at most 1.2).
#include "BenchSpectra.h"
#include "model/ParallelMap.h"
#include "colour/Whiteness.h"
#include "model/SpectralSearch.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>

namespace kv {
namespace {

constexpr std::size_t kSpecimens = 100000;
constexpr std::size_t kReferences = 10;

std::shared_ptr<Specimen> Gaussian(std::size_t i)
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    s->Id1 = "Patch " + std::to_string(i);
    bench::Fill1nm(*s, i);
    return s;
}

const SearchSource& Collection()
{
    static const SearchSource source = [] {
        SearchSource s;
        s.title = "Paints";
        s.specimens.reserve(kSpecimens);
        for (std::size_t i = 0; i < kSpecimens; ++i)
            s.specimens.push_back(Gaussian(i));
        return s;
    }();
    return source;
}

std::vector<std::shared_ptr<const Specimen>> References()
{
    std::vector<std::shared_ptr<const Specimen>> refs;
    for (std::size_t r = 0; r < kReferences; ++r)
        refs.push_back(Gaussian(r * 9973 + 5));
    return refs;
}

// The plain loop on as many threads as the search runs on: the candidates shared out among them, each
// thread counting its own below-tolerance pairs.
double PlainLoopSeconds(const std::vector<std::shared_ptr<const Specimen>>& refs, const SearchSource& source)
{
    const auto start = std::chrono::steady_clock::now();
    const std::size_t n = source.specimens.size();
    std::atomic<std::size_t> below{0};
    ParallelFor(n, [&](std::size_t i) {
        std::size_t mine = 0;
        for (const auto& r : refs)
            mine += SpectralRMSDifference(r->Data1nm, source.specimens[i]->Data1nm) < 0.05 ? 1 : 0;
        below += mine;
    });
    benchmark::DoNotOptimize(below.load());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SearchCollection(benchmark::State& state)
{
    const SearchSource& source = Collection();
    const auto refs = References();
    const std::vector<SearchSource> sources{source};
    double searchSeconds = 0.0, plainSeconds = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const SearchOutcome out = SearchSpectralMatches(refs, sources, 0.05, [](std::int64_t, std::int64_t) {});
        benchmark::DoNotOptimize(out.groups.data());
        searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        plainSeconds += PlainLoopSeconds(refs, source);
        ++runs;
    }
    const double pairs = static_cast<double>(kSpecimens * kReferences);
    state.counters["seconds_per_search"] = searchSeconds / static_cast<double>(runs);
    state.counters["candidates_per_second"] = pairs * static_cast<double>(runs) / searchSeconds;
    state.counters["ratio_to_plain_loop"] = searchSeconds / plainSeconds;
    state.counters["threads"] = static_cast<double>(ParallelThreadCount());
}
BENCHMARK(BM_SearchCollection)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kv
