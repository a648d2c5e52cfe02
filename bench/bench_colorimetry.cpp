// Colorimetry hot paths against simple baselines measured in the same run:
//  - tristimulus integration of one 401-value spectrum against a plain three-way dot product over the
//    same arrays (the memory traffic and multiply-adds that no integration can avoid);
//  - CIEDE2000 against Little CMS's cmsCIE2000DeltaE on the same pairs.
// Each comparison reports the time ratio as the counter "ratio" (ours / baseline).
#include "BenchGoal.h"
#include "base/Enums.h"
#include "colour/ColourDifference.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"

#include <benchmark/benchmark.h>

#ifdef KV_HAVE_LCMS2
#include <lcms2.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const kv::Spectrum401& SampleReflectance() {
    static const kv::Spectrum401 spectrum = [] {
        kv::Spectrum401 s;
        for (int i = 0; i < kv::kGridSize; ++i)
            s[i] = 0.45 + 0.35 * std::sin(i / 37.0);
        return s;
    }();
    return spectrum;
}

const kv::Spectrum401& D65() {
    kv::BuildReferenceTables();
    return kv::gIlluminantSPD[kv::CodeOf(kv::Illuminant::D65)];
}

// The baseline: three dot products of the spectrum with the colour-matching functions.
kv::XYZ DotProduct3(const kv::Spectrum401& r) {
    const kv::Spectrum401& xb = kv::gCIE1931xBar;
    const kv::Spectrum401& yb = kv::gCIE1931yBar;
    const kv::Spectrum401& zb = kv::gCIE1931zBar;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < kv::kGridSize; ++i) {
        sx += r[i] * xb[i];
        sy += r[i] * yb[i];
        sz += r[i] * zb[i];
    }
    return {sx, sy, sz};
}

void BM_DotProductBaseline(benchmark::State& state) {
    const kv::Spectrum401& sample = SampleReflectance();
    kv::BuildReferenceTables();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sample.data());
        kv::XYZ xyz = DotProduct3(sample);
        benchmark::DoNotOptimize(xyz);
    }
}
BENCHMARK(BM_DotProductBaseline);

void BM_XYZFromSpectrum(benchmark::State& state) {
    const kv::Spectrum401& sample = SampleReflectance();
    const kv::Spectrum401& illum = D65();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sample.data());
        auto xyz = kv::XYZFromSpectrum(0, illum, sample);
        benchmark::DoNotOptimize(xyz);
    }
}
BENCHMARK(BM_XYZFromSpectrum);

// Both loops timed in alternating blocks within one benchmark, so the ratio is immune to drift between
// separate runs. Target: ratio <= 2.
void BM_XYZFromSpectrumVsDotProduct(benchmark::State& state) {
    const kv::Spectrum401& sample = SampleReflectance();
    const kv::Spectrum401& illum = D65();
    constexpr int kBlock = 256;
    Clock::duration ours{}, base{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int k = 0; k < kBlock; ++k) {
            benchmark::DoNotOptimize(sample.data());
            kv::XYZ xyz = DotProduct3(sample);
            benchmark::DoNotOptimize(xyz);
        }
        auto t1 = Clock::now();
        for (int k = 0; k < kBlock; ++k) {
            benchmark::DoNotOptimize(sample.data());
            auto xyz = kv::XYZFromSpectrum(0, illum, sample);
            benchmark::DoNotOptimize(xyz);
        }
        auto t2 = Clock::now();
        base += t1 - t0;
        ours += t2 - t1;
    }
    const double ratio = static_cast<double>(ours.count()) / static_cast<double>(base.count());
    state.counters["ratio"] = ratio;
    state.SetItemsProcessed(state.iterations() * kBlock);
    kv::bench::ReportGoal(state, "Tristimulus integration", "at most 2 times a plain dot product",
                          kv::bench::RatioText(ratio), ratio <= 2.0);
}
BENCHMARK(BM_XYZFromSpectrumVsDotProduct);

struct LabPair {
    double L1, a1, b1, L2, a2, b2;
};

// Pairs spread over the CIELAB gamut, with near-neutral and opposite-hue cases mixed in.
const std::vector<LabPair>& Pairs() {
    static const std::vector<LabPair> pairs = [] {
        std::mt19937 gen(20240517);
        std::uniform_real_distribution<double> L(0.0, 100.0), ab(-110.0, 110.0), near(-3.0, 3.0);
        std::vector<LabPair> v;
        for (int i = 0; i < 1024; ++i) {
            if (i % 8 == 0)
                v.push_back({L(gen), near(gen), near(gen), L(gen), near(gen), near(gen)});
            else
                v.push_back({L(gen), ab(gen), ab(gen), L(gen), ab(gen), ab(gen)});
        }
        return v;
    }();
    return pairs;
}

void BM_DeltaE2000(benchmark::State& state) {
    const auto& pairs = Pairs();
    for (auto _ : state) {
        double sum = 0.0;
        for (const LabPair& p : pairs)
            sum += kv::DeltaE2000(p.L1, p.a1, p.b1, p.L2, p.a2, p.b2, 1.0, 1.0, 1.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_DeltaE2000);

#ifdef KV_HAVE_LCMS2
// Both work in double; they may part in the last digits, never in the fourth decimal.
constexpr double kAgreement = 1e-6;

const std::vector<std::array<cmsCIELab, 2>>& LcmsPairs() {
    static const std::vector<std::array<cmsCIELab, 2>> pairs = [] {
        std::vector<std::array<cmsCIELab, 2>> v;
        for (const LabPair& p : Pairs())
            v.push_back({cmsCIELab{p.L1, p.a1, p.b1}, cmsCIELab{p.L2, p.a2, p.b2}});
        return v;
    }();
    return pairs;
}

void BM_LcmsCIE2000DeltaE(benchmark::State& state) {
    const auto& pairs = LcmsPairs();
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& p : pairs)
            sum += cmsCIE2000DeltaE(&p[0], &p[1], 1.0, 1.0, 1.0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_LcmsCIE2000DeltaE);

// Alternating blocks as above. Target: ratio <= 1 (at least as fast as Little CMS).
// Speeds are compared only once both give the same differences on these pairs.
void BM_DeltaE2000VsLcms(benchmark::State& state) {
    const auto& pairs = Pairs();
    const auto& lcms = LcmsPairs();
    double largest = 0.0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const LabPair& p = pairs[i];
        const double ours = kv::DeltaE2000(p.L1, p.a1, p.b1, p.L2, p.a2, p.b2, 1.0, 1.0, 1.0);
        const double theirs = cmsCIE2000DeltaE(&lcms[i][0], &lcms[i][1], 1.0, 1.0, 1.0);
        largest = std::max(largest, std::abs(ours - theirs));
        if (!(std::abs(ours - theirs) <= kAgreement)) {
            const std::string message = "the two CIEDE2000 differ on pair " + std::to_string(i) + ": " +
                                        std::to_string(ours) + " against " + std::to_string(theirs);
            kv::bench::FailGuard(state, message.c_str());
            std::fprintf(stderr, "%s\n", message.c_str());
            std::exit(1);
        }
    }
    state.counters["largest_difference"] = largest;
    Clock::duration ours{}, base{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        double s1 = 0.0;
        for (const auto& p : lcms)
            s1 += cmsCIE2000DeltaE(&p[0], &p[1], 1.0, 1.0, 1.0);
        benchmark::DoNotOptimize(s1);
        auto t1 = Clock::now();
        double s2 = 0.0;
        for (const LabPair& p : pairs)
            s2 += kv::DeltaE2000(p.L1, p.a1, p.b1, p.L2, p.a2, p.b2, 1.0, 1.0, 1.0);
        benchmark::DoNotOptimize(s2);
        auto t2 = Clock::now();
        base += t1 - t0;
        ours += t2 - t1;
    }
    const double ratio = static_cast<double>(ours.count()) / static_cast<double>(base.count());
    state.counters["ratio"] = ratio;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
    kv::bench::ReportGoal(state, "Colour difference", "at least as fast as Little CMS",
                          kv::bench::RatioText(ratio), ratio <= 1.0);
}
BENCHMARK(BM_DeltaE2000VsLcms);
#endif

} // namespace
