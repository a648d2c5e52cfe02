// The cost of going through the library binding (look-up kept after the first call, result wrapped)
// against calling the same simulated entry point directly through a pointer resolved once.
#include "instruments/I1Pro.h"

#include <QDir>
#include <QLibrary>

#include <benchmark/benchmark.h>

namespace {

QString SimFolder() { return QStringLiteral(KV_SIM_DIR); }

struct Sim {
    QLibrary library{QDir(SimFolder()).filePath(QStringLiteral("i1Pro64"))};
    kv::DeviceHandle device = nullptr;
    Sim()
    {
        library.load();
        reinterpret_cast<void (*)()>(library.resolve("KvSim_Reset"))();
        // The call log would dominate both sides; the comparison is of the call path alone.
        reinterpret_cast<void (*)(int)>(library.resolve("KvSim_SetLogging"))(0);
        device = reinterpret_cast<void* (*)(int)>(library.resolve("KvSim_DeviceHandle"))(0);
    }
};

void BM_DirectButtonStatus(benchmark::State& state)
{
    Sim sim;
    auto* function = reinterpret_cast<std::int64_t (*)(void*)>(sim.library.resolve("I1_GetButtonStatusD"));
    for (auto _ : state) {
        bool pressed = function(sim.device) == kv::kI1ButtonPressed;
        benchmark::DoNotOptimize(pressed);
    }
}
BENCHMARK(BM_DirectButtonStatus);

void BM_BindingButtonStatus(benchmark::State& state)
{
    Sim sim;
    kv::I1Library lib(kv::I1Library::Model::I1Pro, SimFolder());
    for (auto _ : state) {
        bool pressed = false;
        kv::InstrumentResult r = lib.GetButtonStatus(sim.device, pressed);
        benchmark::DoNotOptimize(r.ok);
        benchmark::DoNotOptimize(pressed);
    }
}
BENCHMARK(BM_BindingButtonStatus);

void BM_DirectSpectrum(benchmark::State& state)
{
    Sim sim;
    auto* function = reinterpret_cast<std::int64_t (*)(void*, float*, std::int64_t)>(sim.library.resolve("I1_GetSpectrum"));
    std::vector<double> values(36);
    for (auto _ : state) {
        float buffer[36];
        if (function(sim.device, buffer, 0) == 0)
            for (int i = 0; i < 36; ++i) values[static_cast<std::size_t>(i)] = buffer[i];
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_DirectSpectrum);

void BM_BindingSpectrum(benchmark::State& state)
{
    Sim sim;
    kv::I1Library lib(kv::I1Library::Model::I1Pro, SimFolder());
    std::vector<double> values(36);
    for (auto _ : state) {
        kv::InstrumentResult r = lib.GetSpectrum(sim.device, 0, values);
        benchmark::DoNotOptimize(r.ok);
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_BindingSpectrum);

} // namespace
