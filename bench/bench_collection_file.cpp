// Opening and saving a large collection file, on every core against one thread in the same run, with the
// memory the open takes.
//
// The size is 100,000 specimens (what CI runs); set KV_BENCH_SPECIMENS=1000000 for the full-size figures
// (targets: open 1,000,000 with full colorimetry under 3 s, 100,000 under 0.4 s; save 1,000,000 under 2 s).
// Counters: cores; seconds (every core) and seconds_one_thread, speed_up; peak_MB (the process's peak
// resident memory after the opens) and bytes_per_specimen (resident memory the opened collection holds).
#include "BenchSpectra.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "model/ParallelMap.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::size_t Specimens()
{
    if (const char* text = std::getenv("KV_BENCH_SPECIMENS"))
        if (const long long n = std::atoll(text); n > 0)
            return static_cast<std::size_t>(n);
    return 100000;
}

// A memory figure of this process from /proc/self/status ("VmRSS", "VmHWM"), in bytes.
double ProcessMemory(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::atof(line.c_str() + key.size() + 1) * 1024.0;
    return 0.0;
}

// A version-50 file of n reflective specimens sampled at 10 nm over 380-780 nm: 1,000 distinct records
// repeated, written straight to disk so that making the file never holds a large collection.
struct BigFile {
    QTemporaryDir dir;
    QString path;
    BigFile()
    {
        kv::BuildReferenceTables();
        constexpr int kDistinct = 1000;
        kv::CollectionDocument doc;
        for (int i = 0; i < kDistinct; ++i) {
            auto s = kv::bench::MakeSpecimen(static_cast<std::size_t>(i), kv::bench::k380To780);
            s->Id1 = "Patch " + std::to_string(kDistinct + i); // every record the same length
            s->Instrument = "i1Pro";
            doc.specimens().push_back(s);
        }
        const std::string block = kv::EncodeCollection(doc, kv::kCollectionVersion50).bytes;
        const std::size_t header = 2 + 4 + 1; // version, count, empty description
        const std::string records = block.substr(header);
        const std::size_t n = Specimens();
        path = dir.filePath("big.kelvandrite");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        std::string head = block.substr(0, header);
        for (int k = 0; k < 4; ++k)
            head[2 + static_cast<std::size_t>(k)] = static_cast<char>((n >> (8 * (3 - k))) & 0xFF);
        file.write(head.data(), static_cast<qint64>(head.size()));
        const std::size_t recordBytes = records.size() / kDistinct;
        for (std::size_t done = 0; done < n;) {
            const std::size_t take = std::min<std::size_t>(kDistinct, n - done);
            file.write(records.data(), static_cast<qint64>(take * recordBytes));
            done += take;
        }
    }
};

BigFile& File()
{
    static BigFile file;
    return file;
}

double OpenSeconds(unsigned threads, std::size_t* count = nullptr, double* heldBytes = nullptr)
{
    kv::CollectionReadSettings settings;
    settings.threads = threads;
    const double before = ProcessMemory("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    auto result = kv::OpenCollectionFile(File().path, settings);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (count)
        *count = result.document ? result.document->count() : 0;
    if (heldBytes)
        *heldBytes = ProcessMemory("VmRSS") - before;
    return seconds;
}

void BM_OpenCollection(benchmark::State& state)
{
    const std::size_t n = Specimens();
    File();
    std::size_t count = 0;
    double held = 0.0, seconds = 0.0, single = 0.0;
    for (auto _ : state) {
        seconds = OpenSeconds(0, &count, &held);
        single = OpenSeconds(1);
        state.SetIterationTime(seconds);
    }
    if (count != n)
        state.SkipWithError("the collection did not open whole");
    state.counters["specimens"] = static_cast<double>(count);
    state.counters["cores"] = kv::ParallelThreadCount();
    state.counters["seconds"] = seconds;
    state.counters["seconds_one_thread"] = single;
    state.counters["speed_up"] = single / seconds;
    state.counters["peak_MB"] = ProcessMemory("VmHWM") / 1e6;
    state.counters["bytes_per_specimen"] = held / static_cast<double>(n);
}
BENCHMARK(BM_OpenCollection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveCollection(benchmark::State& state)
{
    auto opened = kv::OpenCollectionFile(File().path, kv::CollectionReadSettings{});
    if (!opened.document) {
        state.SkipWithError("the collection did not open");
        return;
    }
    opened.document->setFileName(File().dir.filePath("saved.kelvandrite").toStdString());
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto saved = kv::SaveCollection(*opened.document, kv::kCollectionVersion50);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!saved.written)
            state.SkipWithError("the collection was not saved");
    }
    state.counters["specimens"] = static_cast<double>(opened.document->count());
    state.counters["seconds"] = seconds;
    state.counters["MB_per_second"] = static_cast<double>(QFile(File().dir.filePath("saved.kelvandrite")).size()) / 1e6 / seconds;
}
BENCHMARK(BM_SaveCollection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
