// File > Open and File > Save of a large collection file as the user meets them, beside the file layer
// alone, with the memory the open takes.
//
// Open: a new collection window is made and shown, the file on disk read and its specimens computed under
// the progress window, the window filled and both graphs painted. The file was written before the run
// and its pages are dropped from the system's cache before every open (flushed, then let go with
// posix_fadvise), so that each open reads the disk as a file the program did not just write; the first
// open of the run is reported apart (first_open_s). Save: File > Save of that window over its own file
// through the safe writer. Beside each, the floor: the file layer's open (every core) and save of the
// same file and document.
//
// Runs at 10,000 and 100,000 specimens with the growth between them; KV_BENCH_SPECIMENS=1000000 sets the
// larger size to the full one, KV_BENCH_REPEATS repeats each size (the median is reported).
// Counters: file_open_s / file_save_s (the floors), ratio_to_file, first_open_s, growth, peak_MB.
#include "BenchCollectionFile.h"
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/WinCollection.h"
#include "settings/AppSettings.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "model/ParallelMap.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::int64_t Specimens()
{
    return static_cast<std::int64_t>(kv::bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000));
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
    explicit BigFile(std::size_t n)
    {
        kv::BuildReferenceTables();
        const kv::bench::RepeatedRecords r = kv::bench::MakeRepeatedRecords(n);
        path = dir.filePath("big.kelvandrite");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(r.head.data(), static_cast<qint64>(r.head.size()));
        for (std::size_t done = 0; done < n;) {
            const std::size_t take = std::min(kv::bench::RepeatedRecords::kDistinct, n - done);
            file.write(r.records.data(), static_cast<qint64>(take * r.recordBytes));
            done += take;
        }
    }
};

// Flushes the file to disk and lets the system's cache drop its pages, so that the next read comes from
// the disk as far as an unprivileged process can ask for it.
void DropFromCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

class SilentDialogs : public kv::QtCollectionDialogs {
public:
    int messages = 0;
    void showMessage(QWidget*, const QString&) override { ++messages; }
};

using kv::bench::SecondsSince;

struct Opened {
    std::unique_ptr<kv::WinCollection> window;
    std::shared_ptr<SilentDialogs> dialogs = std::make_shared<SilentDialogs>();
    double seconds = 0.0;
};

// File > Open into a new shown window, timed from the command to the window painted.
Opened OpenInWindow(const QString& path)
{
    Opened o;
    const auto start = std::chrono::steady_clock::now();
    o.window = std::make_unique<kv::WinCollection>(std::make_shared<kv::CollectionDocument>());
    o.window->setAttribute(Qt::WA_DeleteOnClose, false);
    o.window->setDialogs(o.dialogs);
    const bool opened = o.window->openFile(path);
    o.window->show();
    QApplication::processEvents();
    o.window->spectrumGraph().CanGraph()->repaint();
    o.window->chromaticityGraph().CanGraph()->repaint();
    o.seconds = SecondsSince(start);
    if (!opened)
        o.window.reset();
    return o;
}

void BM_OpenCollection(benchmark::State& state)
{
    kv::bench::StartedApplication();
    const auto n = static_cast<std::size_t>(state.range(0));
    const BigFile file(n);
    std::size_t count = 0;
    double command = 0.0, floor = 0.0, first = -1.0;
    for (auto _ : state) {
        DropFromCache(file.path);
        Opened o = OpenInWindow(file.path);
        state.SetIterationTime(o.seconds);
        command += o.seconds;
        if (first < 0.0)
            first = o.seconds;
        count = o.window ? o.window->document()->count() : 0;
        o.window.reset();

        DropFromCache(file.path);
        kv::CollectionReadSettings settings;
        settings.drawWithSpecimenColor = kv::AppInstance().CollSpecDrawWithSpecimenColor;
        const auto start = std::chrono::steady_clock::now();
        const auto read = kv::OpenCollectionFile(file.path, settings);
        floor += SecondsSince(start);
        if (!read.document || read.document->count() != n)
            count = 0;
    }
    if (count != n) {
        kv::bench::FailGuard(state, "the collection did not open whole");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["file_open_s"] = floor / runs;
    state.counters["ratio_to_file"] = command / floor;
    state.counters["first_open_s"] = first;
    state.counters["cores"] = kv::ParallelThreadCount();
    state.counters["peak_MB"] = ProcessMemory("VmHWM") / 1e6;
    kv::bench::ReportGrowth(state, "open", command / runs, 10000, Specimens());
    if (state.range(0) == 100000)
        kv::bench::ReportGoal(state, "File > Open", "100,000 specimens into a shown window within 0.5 s",
                              kv::bench::SecondsText(command / runs), command / runs <= 0.5);
}
BENCHMARK(BM_OpenCollection)->Apply([](benchmark::internal::Benchmark* b) { kv::bench::AtTwoSizes(b, 10000, Specimens()); });

void BM_SaveCollection(benchmark::State& state)
{
    kv::bench::StartedApplication();
    const auto n = static_cast<std::size_t>(state.range(0));
    const BigFile file(n);
    Opened o = OpenInWindow(file.path);
    if (!o.window) {
        kv::bench::FailGuard(state, "the collection did not open");
        return;
    }
    auto copy = kv::OpenCollectionFile(file.path, kv::CollectionReadSettings{});
    copy.document->setFileName(file.dir.filePath("floor.kelvandrite").toStdString());
    double command = 0.0, floor = 0.0;
    bool saved = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        saved = o.window->save() && saved;
        QApplication::processEvents();
        const double one = SecondsSince(start);
        command += one;
        state.SetIterationTime(one);

        start = std::chrono::steady_clock::now();
        saved = kv::SaveCollection(*copy.document, kv::kCollectionVersion50).written && saved;
        floor += SecondsSince(start);
    }
    if (!saved || o.dialogs->messages != 0 || QFile(file.path).size() != QFile(file.dir.filePath("floor.kelvandrite")).size()) {
        kv::bench::FailGuard(state, "the collection was not saved whole");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["file_save_s"] = floor / runs;
    state.counters["ratio_to_file"] = command / floor;
    state.counters["MB"] = static_cast<double>(QFile(file.path).size()) / 1e6;
    kv::bench::ReportGrowth(state, "save", command / runs, 10000, Specimens());
    if (state.range(0) == 100000)
        kv::bench::ReportGoal(state, "File > Save", "100,000 specimens within 0.5 s", kv::bench::SecondsText(command / runs),
                              command / runs <= 0.5);
}
BENCHMARK(BM_SaveCollection)->Apply([](benchmark::internal::Benchmark* b) { kv::bench::AtTwoSizes(b, 10000, Specimens()); });

} // namespace
