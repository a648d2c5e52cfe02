// Five hundred records read from a PR-xxx's memory into a collection, the instrument answering in-process
// on a clock whose waits are due at once, so that what is timed is the program's own work: the exchange,
// the parsing, the conversion and the filing. The floor is filing the same specimens alone, timed in the
// same run.
#include "BenchGoal.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "measure/PRxxxMemoryImport.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include "PRxxxMemoryLink.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kRecords = 500;

void Setup()
{
    static int argc = 1;
    static char name[] = "bench_pr_import";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static const bool tables = (kv::BuildReferenceTables(), kv::AppInstance().ApplyStartupValues('.'), true);
    (void)tables;
    kv::TickClock::setTickSource([now = std::make_shared<std::int64_t>(0)] { return *now += 1000; });
}

std::vector<kv::sim::PRSimFile> Memory()
{
    kv::sim::PRSimFile file{"DISPLAY.mea", {}, 0};
    // Each reply is written once beforehand: the instrument's formatting of its numbers is not the program's.
    for (int i = 1; i <= kRecords; ++i) {
        kv::sim::PRSimRecord r = kv::sim::PRSimStored(std::to_string(i), "3-1-2026 10:00:00", 2, 4, 0.1 + i * 0.001);
        r.reply = kv::sim::PRxxxSim::SpectrumReply(0, r.accessory, r.step, r.level);
        file.records.push_back(std::move(r));
    }
    return {file};
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The records of the memory as the import makes them, read once.
std::vector<std::shared_ptr<kv::Specimen>> Import(kv::PRxxx& pr, kv::WinCollection* into)
{
    std::vector<std::shared_ptr<kv::Specimen>> read;
    kv::PRImportHooks hooks;
    hooks.fileImported = [&](kv::PRImportedCollection&& c) {
        if (into)
            into->addNewSpecimens(c.specimens);
        read = std::move(c.specimens);
    };
    kv::PRxxxMemoryImport import(pr, std::move(hooks));
    import.Run({{"DISPLAY.mea", std::to_string(kRecords)}});
    return read;
}

std::unique_ptr<kv::PRxxx> Connected()
{
    auto pr = std::make_unique<kv::PRxxx>([] { return std::make_unique<kv::sim::PRxxxMemoryLink>(Memory()); });
    if (!pr->connect(QStringLiteral("memory")).ok || !pr->querySerialNumber().ok || !pr->queryInstrumentName().ok ||
        !pr->queryAccessories().ok)
        return nullptr;
    return pr;
}

double FileAlone(const std::vector<std::shared_ptr<kv::Specimen>>& specimens)
{
    kv::WinCollection collection(std::make_shared<kv::CollectionDocument>());
    std::vector<std::shared_ptr<kv::Specimen>> copies;
    for (const auto& s : specimens)
        copies.push_back(std::make_shared<kv::Specimen>(*s));
    const auto start = std::chrono::steady_clock::now();
    collection.addNewSpecimens(std::move(copies));
    return Seconds(std::chrono::steady_clock::now() - start);
}

void BM_PRAddSpecimenAlone(benchmark::State& state)
{
    Setup();
    auto pr = Connected();
    const auto specimens = pr ? Import(*pr, nullptr) : std::vector<std::shared_ptr<kv::Specimen>>{};
    if (specimens.size() != kRecords) {
        kv::bench::FailGuard(state, "the in-process instrument did not give its records");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        const double s = FileAlone(specimens);
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["ms_per_record"] = total / static_cast<double>(state.iterations()) / kRecords * 1e3;
}
BENCHMARK(BM_PRAddSpecimenAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PRImport500Records(benchmark::State& state)
{
    Setup();
    auto pr = Connected();
    if (!pr) {
        kv::bench::FailGuard(state, "no in-process instrument");
        return;
    }
    // The floor, timed in the same run: the same specimens filed without the instrument.
    const auto specimens = Import(*pr, nullptr);
    double floor = FileAlone(specimens);
    for (int i = 0; i < 2; ++i)
        floor = std::min(floor, FileAlone(specimens));
    double total = 0.0;
    std::size_t filed = 0;
    for (auto _ : state) {
        kv::WinCollection collection(std::make_shared<kv::CollectionDocument>());
        const auto start = std::chrono::steady_clock::now();
        Import(*pr, &collection);
        const double s = Seconds(std::chrono::steady_clock::now() - start);
        total += s;
        state.SetIterationTime(s);
        filed = collection.document()->specimens().size();
    }
    const double each = total / static_cast<double>(state.iterations()) / kRecords;
    state.counters["ms_per_record"] = each * 1e3;
    if (floor > 0.0)
        state.counters["x_add_specimen"] = each * kRecords / floor;
    if (filed != static_cast<std::size_t>(kRecords))
        kv::bench::FailGuard(state, "not every record was filed");
}
BENCHMARK(BM_PRImport500Records)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
