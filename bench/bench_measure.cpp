// A hundred five-reading specimens measured through the simulated i1Pro by the Measure button, each filed
// into a collection as a user's run would file it.
#include "BenchGoal.h"
#include "BenchWindows.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "measure/Acquirer.h"
#include "measure/MeasurementWindow.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <benchmark/benchmark.h>

namespace {

class BenchWindow final : public kv::MeasurementWindow {
    kv::SpecimenFields specimenFields() const override { return {}; }
    void afterFiling(const QString&) override {}
};

void BM_HundredFiveReadingSpecimens(benchmark::State& state)
{
    // As the program starts (on the offscreen platform where no display is given).
    kv::bench::StartedApplication();
    const QString folder = QStringLiteral(KV_SIM_DIR);
    QLibrary sim(QDir(folder).filePath(QStringLiteral("i1Pro64")));
    if (!sim.load()) {
        kv::bench::FailGuard(state, "no simulated i1Pro");
        return;
    }
    auto* device = reinterpret_cast<void* (*)(int)>(sim.resolve("KvSim_DeviceHandle"))(0);
    reinterpret_cast<void (*)(int)>(sim.resolve("KvSim_SetLogging"))(0);
    kv::I1Library lib(kv::I1Library::Model::I1Pro, folder);
    for (auto _ : state) {
        auto collection = std::make_unique<kv::WinCollection>(std::make_shared<kv::CollectionDocument>());
        kv::SetFrontCollectionProvider([&](bool) { return collection.get(); });
        BenchWindow window;
        window.setMessageSink([](const QString&) {});
        window.setBeep([] {});
        window.setAcquirer(kv::MakeI1Acquirer({&lib, device, QStringLiteral("M1"), {}}));
        window.setReadingsPerSpecimen(5);
        for (int i = 0; i < 500; ++i)
            window.measure();
        if (collection->document()->specimens().size() != 100)
            kv::bench::FailGuard(state, "not every specimen was filed");
        kv::SetFrontCollectionProvider(nullptr);
    }
}
BENCHMARK(BM_HundredFiveReadingSpecimens)->Unit(benchmark::kMillisecond);

} // namespace
