// Recalculating a 100,000-specimen collection after its illuminant changed, as the collection window does
// under its progress display, against the tristimulus integration alone over the same spectra measured in
// the same run.
//
// Counters: seconds_per_collection (target < 2 s in a release build), specimens_per_second,
// ratio_to_tristimulus (the whole recalculation over one XYZFromSpectrum per specimen).
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "model/Recalculate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace kv {
namespace {

constexpr std::size_t kSpecimens = 100000;

// Reflective specimens sampled at 10 nm from 380 to 780 nm, computed once under D65 as a collection holds
// them before the change.
const std::vector<std::shared_ptr<Specimen>>& Collection()
{
    static const std::vector<std::shared_ptr<Specimen>> specimens = [] {
        BuildReferenceTables();
        const auto viewing = CollectionViewing::Defaults();
        std::vector<std::shared_ptr<Specimen>> list;
        list.reserve(kSpecimens);
        for (std::size_t i = 0; i < kSpecimens; ++i) {
            auto s = std::make_shared<Specimen>();
            s->Type = SpectrumType::Reflective;
            s->DataStart = 380;
            s->DataEnd = 780;
            s->DataInc = 10;
            s->ResizeSampledData(41);
            const double peak = 400.0 + static_cast<double>(i % 360);
            const double width = 30.0 + static_cast<double>(i % 70);
            for (std::size_t k = 0; k < 41; ++k) {
                const double nm = 380.0 + 10.0 * static_cast<double>(k);
                s->DataOriginal[k] = 0.03 + 0.9 * std::exp(-std::pow((nm - peak) / width, 2));
            }
            ComputeUnderViewing(*s, viewing);
            list.push_back(std::move(s));
        }
        return list;
    }();
    return specimens;
}

double TristimulusSeconds(const std::vector<std::shared_ptr<Specimen>>& specimens, const Spectrum401& illuminant)
{
    const auto start = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (const auto& s : specimens)
        sum += XYZFromSpectrum(0, illuminant, s->Data1nm)->Y;
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RecalculateAfterIlluminantChange(benchmark::State& state)
{
    const auto& specimens = Collection();
    auto viewing = CollectionViewing::Defaults();
    const int illuminants[] = {CodeOf(Illuminant::A), CodeOf(Illuminant::D50), CodeOf(Illuminant::F11)};
    std::size_t round = 0;
    std::size_t progressCalls = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        viewing.setIlluminant(illuminants[round++ % 3]);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const auto result = RecalculateCollection(specimens, viewing, [&](std::size_t, std::size_t) { ++progressCalls; });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
        if (result.computed != kSpecimens)
            state.SkipWithError("a specimen could not be computed");
    }
    const double perCollection = seconds / static_cast<double>(state.iterations());
    state.counters["seconds_per_collection"] = perCollection;
    state.counters["specimens_per_second"] = static_cast<double>(kSpecimens) / perCollection;
    state.counters["ratio_to_tristimulus"] = perCollection / TristimulusSeconds(specimens, viewing.currentIlluminant);
    benchmark::DoNotOptimize(progressCalls);
}
BENCHMARK(BM_RecalculateAfterIlluminantChange)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kv
