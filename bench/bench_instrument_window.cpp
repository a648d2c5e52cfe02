// Opening the instrument window: the discovery of every attached i1 device and the building of its 32
// controls, with nine i1Pro and nine i1Pro3 simulated devices beside none.
#include "measure/WinInstrument.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <benchmark/benchmark.h>

namespace {

QString SimFolder() { return QStringLiteral(KV_SIM_DIR); }

void EnsureApplication()
{
    // QApplication keeps a reference to argc and needs argv for its whole life, so these must
    // outlive the call.
    static int argc = 1;
    static char name[] = "bench_instrument_window";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        // The platform plugin is chosen while QApplication is constructed, so the variable has to
        // be set first; a value already given is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// The settings outlast lib: QLibrary's destructor does not unload the library, so the count set
// here stays in the process after this returns.
void SetDevices(const char* library, int count)
{
    QLibrary lib(QDir(SimFolder()).filePath(QString::fromLatin1(library)));
    lib.load();
    reinterpret_cast<void (*)()>(lib.resolve("KvSim_Reset"))();
    reinterpret_cast<void (*)(int)>(lib.resolve("KvSim_SetLogging"))(0);
    reinterpret_cast<void (*)(int)>(lib.resolve("KvSim_SetDeviceCount"))(count);
}

void BM_OpenInstrumentWindow(benchmark::State& state)
{
    EnsureApplication();
    const int devices = static_cast<int>(state.range(0));
    SetDevices("i1Pro64", devices);
    SetDevices("i1Pro364", devices);
    kv::App app;
    for (auto _ : state) {
        auto* window = new kv::WinInstrument(app, SimFolder(), {});
        benchmark::DoNotOptimize(window->session().rows.size());
        // Deleting inside the timed loop makes each iteration's time cover closing the window as
        // well as opening it.
        delete window;
    }
}
BENCHMARK(BM_OpenInstrumentWindow)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace
