// Colour rendering of one light source (CIE F2): the CIE 13.3 indices and the TM-30 calculation, each
// timed beside one plain tristimulus integration of the same spectrum. Neither may touch the heap: every
// run counts the allocations made inside the timed loop and fails when there are any.
#include "BenchGoal.h"
#include "colour/CCT.h"
#include "colour/ColourRendering.h"
#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/TM30.h"
#include "colour/Tristimulus.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> gAllocations{0};

} // namespace

// Each form out of line, as the library's own: gcc 14 takes a malloc inlined from the replaced new
// and a free inlined from the replaced delete for a mismatched pair (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace kv;

constexpr int kF2Row = 8;

struct Source {
    const Spectrum401* spd = nullptr;
    double cct = -1, uPrime = 0, vPrime = 0;
};

Source F2()
{
    BuildReferenceTables();
    Source s;
    s.spd = &gIlluminantSPD[kF2Row];
    const XYZ xyz = ComputeEmissiveXYZ(*s.spd, 0);
    const Chromaticity c = XYZtoxy(xyz.X, xyz.Y, xyz.Z);
    CCTRobertson(c.x, c.y, s.cct);
    const LuvPrime uv = XYZtoLuvPrime(xyz.X, xyz.Y, xyz.Z, xyz.X, xyz.Y, xyz.Z);
    s.uPrime = uv.uPrime;
    s.vPrime = uv.vPrime;
    return s;
}

// Runs the loop and reports heap allocations per iteration; any allocation fails the benchmark.
template <class Body>
void TimedWithoutAllocation(benchmark::State& state, Body body)
{
    const long long before = gAllocations.load();
    for (auto _ : state)
        body();
    const long long made = gAllocations.load() - before;
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    if (made != 0)
        kv::bench::FailGuard(state, "heap allocation inside the timed loop");
}

void BM_BaselineEmissiveXYZ(benchmark::State& state)
{
    const Source s = F2();
    TimedWithoutAllocation(state, [&] {
        XYZ xyz = ComputeEmissiveXYZ(*s.spd, 1);
        benchmark::DoNotOptimize(xyz);
    });
}
BENCHMARK(BM_BaselineEmissiveXYZ);

void BM_CIE133ColourRendering(benchmark::State& state)
{
    const Source s = F2();
    double ra = 0, r14 = 0, dc = 0;
    std::array<double, kTCSRows> ri{}, dE{};
    TimedWithoutAllocation(state, [&] {
        bool all = ColorRenderingIndex(*s.spd, s.cct, s.uPrime, s.vPrime, ra, r14, dc, ri, dE);
        benchmark::DoNotOptimize(all);
        benchmark::ClobberMemory();
    });
    state.counters["Ra"] = ra;
}
BENCHMARK(BM_CIE133ColourRendering)->Unit(benchmark::kMicrosecond);

void BM_TM30(benchmark::State& state)
{
    const Source s = F2();
    static TM30Result result; // the caller's storage, as a specimen keeps it
    TimedWithoutAllocation(state, [&] {
        bool done = ComputeTM30(s.cct, *s.spd, result);
        benchmark::DoNotOptimize(done);
        benchmark::ClobberMemory();
    });
    state.counters["Rf"] = result.TMRf;
    state.counters["Rg"] = result.TMRg;
}
BENCHMARK(BM_TM30)->Unit(benchmark::kMicrosecond);

} // namespace
