// Colorimetry of reflective specimens sampled at 10 nm, as a collection recalculates them when its viewing
// settings change, against the tristimulus integration alone measured in the same run.
//
// Counters: specimens_per_second; ratio_to_tristimulus (the full reflective pipeline's time per specimen
// over one XYZFromSpectrum; target <= 25); allocations_per_call (target 0).
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "model/Specimen.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long long> gAllocations{0};

} // namespace

// Each form out of line, as the library's own: gcc 14 takes a malloc inlined from the replaced new
// and a free inlined from the replaced delete for a mismatched pair (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kv {
namespace {

constexpr int kD65 = 4;
constexpr std::size_t kSpecimens = 64;

std::vector<Specimen> MakeSpecimens()
{
    std::vector<Specimen> specimens;
    specimens.reserve(kSpecimens);
    for (std::size_t i = 0; i < kSpecimens; ++i)
        specimens.push_back(*bench::MakeSpecimen(i, bench::k380To780));
    return specimens;
}

struct Settings {
    RGBMatrix matrix{};
    double invGamma = 0.0;
};

Settings SRGB()
{
    Settings s;
    s.invGamma = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, s.matrix).value_or(1.0 / 2.4);
    return s;
}

// Seconds per XYZFromSpectrum call over the same 1-nm spectra, best of a few rounds.
double TristimulusSecondsPerCall(const std::vector<Specimen>& specimens, const Spectrum401& illuminant)
{
    using Clock = std::chrono::steady_clock;
    // The integration alone: the 1-nm data are made before the clock starts.
    std::vector<Spectrum401> oneNm;
    for (const Specimen& s : specimens)
        oneNm.push_back(s.Copy1nm());
    constexpr int kRounds = 5;
    constexpr int kCalls = 20000;
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        for (int n = 0; n < kCalls; ++n) {
            auto xyz = XYZFromSpectrum(0, illuminant, oneNm[static_cast<std::size_t>(n) % kSpecimens]);
            benchmark::DoNotOptimize(xyz);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / kCalls;
        best = std::min(best, seconds);
    }
    return best;
}

void BM_ReflectivePipeline(benchmark::State& state)
{
    BuildReferenceTables();
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    const Settings rgb = SRGB();
    std::vector<Specimen> specimens = MakeSpecimens();
    for (Specimen& s : specimens) // the first call resamples; recalculation is what is measured
        s.ComputeColorimetry(0, d65, false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0, rgb.matrix, rgb.invGamma, 1);
    const double tristimulus = TristimulusSecondsPerCall(specimens, d65);

    using Clock = std::chrono::steady_clock;
    const long long allocationsBefore = gAllocations;
    std::size_t i = 0;
    long long calls = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        Specimen& s = specimens[i];
        i = (i + 1) % kSpecimens;
        bool ok = s.ComputeColorimetry(0, d65, false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0,
                                       rgb.matrix, rgb.invGamma, 1);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(s.Lstar);
        ++calls;
    }
    const double perCall = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(calls);
    const long long allocations = gAllocations - allocationsBefore;

    state.counters["specimens_per_second"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["tristimulus_ns"] = tristimulus * 1e9;
    state.counters["ratio_to_tristimulus"] = perCall / tristimulus;
    state.counters["allocations_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
    kv::bench::ReportGoal(state, "Specimen colorimetry", "at most 25 tristimulus integrations' time, no allocation",
                          kv::bench::RatioText(perCall / tristimulus) + ", " + std::to_string(allocations) +
                              " allocations",
                          perCall / tristimulus <= 25.0 && allocations == 0);
}
BENCHMARK(BM_ReflectivePipeline);

// A specimen's first colorimetry, resampling included (an import or a file being opened).
void BM_ReflectiveFirstComputation(benchmark::State& state)
{
    BuildReferenceTables();
    const Spectrum401& d65 = gIlluminantSPD[kD65];
    const Settings rgb = SRGB();
    std::vector<Specimen> specimens = MakeSpecimens();
    std::size_t i = 0;
    for (auto _ : state) {
        Specimen& s = specimens[i];
        i = (i + 1) % kSpecimens;
        s.Data1nmAvailable = false;
        bool ok = s.ComputeColorimetry(0, d65, false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0,
                                       rgb.matrix, rgb.invGamma, 1);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["specimens_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReflectiveFirstComputation);

} // namespace
} // namespace kv
