// Exporting reflective specimens as exchange text version 5 with every quantity, and importing that file
// back with its colorimetry computed, against the plain work under a reader: splitting the file's lines
// and converting its numbers, on as many threads as the reader uses (x_split_and_convert_cores; the one-thread
// figure is timed apart). 10,000 specimens by default so that a short run stays quick;
// KV_BENCH_EXCHANGE_SPECIMENS sets another count (100000 for the full-size figure). The user's command,
// File > Import through the shell from a file on disk into a new shown window (its recognition included),
// runs at 10,000 and 100,000 with the growth between them, on a file of one data block and on one of a block
// per specimen; KV_BENCH_REPEATS repeats it.
// A hostile file of millions of stray END_DATA lines is read on every core against one thread.
#include "BenchGoal.h"
#include "BenchProgram.h"
#include "BenchSpectra.h"
#include "BenchText.h"
#include "BenchWindows.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "files/ExchangeText.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <utility>
#include <cstdlib>
#include <string>

namespace {

int SpecimenCount()
{
    if (const char* text = std::getenv("KV_BENCH_EXCHANGE_SPECIMENS")) {
        const long n = std::strtol(text, nullptr, 10);
        if (n > 0 && n <= 10'000'000)
            return static_cast<int>(n);
    }
    return 10'000;
}

// Reflective specimens of 36 bands at 10 nm with their colorimetry, as an export finds them.
kv::CollectionDocument MakeCollection(int n)
{
    kv::BuildReferenceTables();
    kv::CollectionDocument d;
    d.setViewing(kv::CollectionViewing::Defaults());
    for (int i = 0; i < n; ++i) {
        auto s = kv::bench::MakeSpecimen(static_cast<std::size_t>(i), kv::bench::k380To730);
        s->Instrument = "i1Pro";
        kv::ComputeAsRead(*s, d.viewing());
        d.specimens().push_back(std::move(s));
    }
    return d;
}

const kv::CollectionDocument& Collection()
{
    static const kv::CollectionDocument doc = MakeCollection(SpecimenCount());
    return doc;
}

kv::ExchangeExportOptions EveryOption()
{
    kv::ExchangeExportOptions o;
    o.version = kv::ExchangeVersion::V5;
    auto& q = o.quantities;
    for (bool* b : {&q.spectrum, &q.xyz, &q.xyY, &q.spectralSum, &q.lab, &q.lchab, &q.labch, &q.luv, &q.lchuv,
                    &q.luvchs, &q.jch, &q.jab, &q.jchab, &q.uv, &q.nmpe, &q.rgb, &q.icct, &q.indices, &q.ri,
                    &q.statusV, &q.statusA, &q.statusE, &q.statusI, &q.statusM, &q.statusT})
        *b = true;
    return o;
}

const std::string& File()
{
    static const std::string file =
        *kv::WriteExchangeText(Collection(), Collection().specimens(), EveryOption()).bytes;
    return file;
}

using kv::bench::Seconds;
using kv::bench::SplitAndConvert;
using kv::bench::SplitAndConvertOnCores;

// The floor on the cores the reader uses; the best of three runs, so that one slow start does not lower
// the ratio.
double FloorSeconds()
{
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SplitAndConvertOnCores(File()));
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void BM_ExchangeSplitAndConvertBaseline(benchmark::State& state)
{
    const std::string& file = File();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitAndConvert(file));
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(SpecimenCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExchangeSplitAndConvertBaseline)->Unit(benchmark::kMillisecond);

void BM_ExchangeSplitAndConvertOnCoresBaseline(benchmark::State& state)
{
    const std::string& file = File();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitAndConvertOnCores(file));
    state.counters["threads"] = static_cast<double>(kv::ParallelThreadCount());
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(SpecimenCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExchangeSplitAndConvertOnCoresBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExchangeExportEveryOption(benchmark::State& state)
{
    const kv::CollectionDocument& doc = Collection();
    const double floor = FloorSeconds();
    double exported = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kv::ExportText text = kv::WriteExchangeText(doc, doc.specimens(), EveryOption());
        exported += Seconds(std::chrono::steady_clock::now() - start);
        bytes = text.bytes ? text.bytes->size() : 0;
        benchmark::DoNotOptimize(text.bytes);
    }
    if (state.iterations() > 0 && floor > 0.0)
        state.counters["x_split_and_convert_cores"] = exported / static_cast<double>(state.iterations()) / floor;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    if (bytes == 0)
        kv::bench::FailGuard(state, "nothing was written");
}
BENCHMARK(BM_ExchangeExportEveryOption)->Unit(benchmark::kMillisecond);

void BM_ExchangeImportWithColorimetry(benchmark::State& state)
{
    const std::string& file = File();
    const double floor = FloorSeconds();
    std::size_t count = 0;
    double imported = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = kv::ReadExchangeText(file, {});
        imported += Seconds(std::chrono::steady_clock::now() - start);
        count = result.document ? result.document->count() : 0;
        benchmark::DoNotOptimize(result.document);
        state.PauseTiming();
        result.document.reset();
        state.ResumeTiming();
    }
    if (state.iterations() > 0 && floor > 0.0)
        state.counters["x_split_and_convert_cores"] = imported / static_cast<double>(state.iterations()) / floor;
    if (count != static_cast<std::size_t>(SpecimenCount()))
        kv::bench::FailGuard(state, "the file was not imported whole");
}
BENCHMARK(BM_ExchangeImportWithColorimetry)->Unit(benchmark::kMillisecond);

// An exchange file of n specimens on disk, written once: all in one data block, or each in a block of its own
// (each specimen has a note of its own, which its block carries).
QString ImportFile(int n, bool blockEach, std::string& bytes)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, bool>, std::string> written;
    const QString path = dir.filePath(QStringLiteral("import%1%2.txt").arg(n).arg(blockEach ? "blocks" : ""));
    auto found = written.find({n, blockEach});
    if (found == written.end()) {
        kv::CollectionDocument doc = MakeCollection(n);
        if (blockEach)
            for (std::size_t i = 0; i < doc.specimens().size(); ++i)
                doc.specimens()[i]->Note = "note " + std::to_string(i);
        std::string text = *kv::WriteExchangeText(doc, doc.specimens(), EveryOption()).bytes;
        if (!kv::bench::WriteFile(path, text))
            text.clear();
        found = written.emplace(std::make_pair(n, blockEach), std::move(text)).first;
    }
    bytes = found->second;
    return path;
}

// File > Import through the shell's own command on the file at path: read from disk, recognised, read by the
// reader recognition chooses under the progress window, and the new window shown, until the program is idle.
// Beside it, one more paint of the window's two graphs (graph_paint_s). The window goes afterwards (deleted,
// not closed: an imported collection is unsaved, and closing would ask about it), and its memory is given back
// to the system, so that the next import meets fresh memory.
struct ImportTimes {
    double seconds = 0.0;
    double graphPaint = 0.0;
    std::size_t specimens = 0;
};

ImportTimes ImportThroughTheShell(const QString& path)
{
    kv::Shell& shell = kv::bench::ProgramShell();
    ImportTimes times;
    const auto start = std::chrono::steady_clock::now();
    auto* window = qobject_cast<kv::WinCollection*>(shell.ImportChosenFile(path));
    times.seconds = Seconds(kv::bench::ProcessEventsUntilIdle() - start);
    if (!window)
        return times;
    times.specimens = window->document()->count();
    const auto painting = std::chrono::steady_clock::now();
    window->spectrumGraph().CanGraph()->repaint();
    window->chromaticityGraph().CanGraph()->repaint();
    times.graphPaint = Seconds(std::chrono::steady_clock::now() - painting);
    delete window;
    kv::bench::ProcessEventsUntilIdle();
    malloc_trim(0);
    return times;
}

// One run at the size state.range(0), with the reader alone on the same bytes beside it (readerSeconds). The
// run at 100,000 reports its growth over the one at 10,000 (about 10 for work in proportion to the specimens).
void TimeImportCommand(benchmark::State& state, const QString& path, const std::function<double()>& readerSeconds)
{
    static double smallSeconds = 0.0;
    const auto n = static_cast<std::size_t>(state.range(0));
    ImportTimes last;
    for (auto _ : state) {
        last = ImportThroughTheShell(path);
        state.SetIterationTime(last.seconds);
    }
    state.counters["reader_s"] = readerSeconds();
    state.counters["graph_paint_s"] = last.graphPaint;
    if (n == 10000)
        smallSeconds = last.seconds;
    else if (n == 100000 && smallSeconds > 0.0)
        state.counters["growth_from_10k"] = last.seconds / smallSeconds;
    if (last.specimens != n)
        kv::bench::FailGuard(state, "the file was not imported whole");
    if (n == 100000)
        kv::bench::ReportGoal(state, "File > Import", "100,000 specimens into a shown window within 0.5 s",
                              kv::bench::SecondsText(last.seconds), last.seconds <= 0.5);
}

// File > Import of an exchange file on disk into a new, shown window, at 10,000 and 100,000 specimens; the
// larger reports its growth over the smaller (about 10 for work in proportion to the specimens) and the
// reader's own time on the same bytes beside it. The file holds one data block, or (ManyBlocks) a block for
// each specimen.
void ImportCommandIntoWindow(benchmark::State& state, bool blockEach)
{
    std::string file;
    const QString path = ImportFile(static_cast<int>(state.range(0)), blockEach, file);
    if (file.empty()) {
        kv::bench::FailGuard(state, "the file could not be written");
        return;
    }
    TimeImportCommand(state, path, [&file] {
        const auto start = std::chrono::steady_clock::now();
        kv::TextImportResult read = kv::ReadExchangeText(file, {});
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        benchmark::DoNotOptimize(read.document); // freed after the clock stopped, as the window keeps it
        return seconds;
    });
    state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
}

void BM_ExchangeImportCommandIntoWindow(benchmark::State& state) { ImportCommandIntoWindow(state, false); }
BENCHMARK(BM_ExchangeImportCommandIntoWindow)->Apply([](benchmark::internal::Benchmark* b) {
    kv::bench::AtTwoSizes(b, 10000, 100000);
});

void BM_ExchangeManyBlocksImportCommandIntoWindow(benchmark::State& state) { ImportCommandIntoWindow(state, true); }
BENCHMARK(BM_ExchangeManyBlocksImportCommandIntoWindow)->Apply([](benchmark::internal::Benchmark* b) {
    kv::bench::AtTwoSizes(b, 10000, 100000);
});

} // namespace

// A file of one sound block followed by 8,000,000 stray END_DATA lines (80 MB), read on one thread and then on
// every core: the cores may not cost more than one thread does, beyond a small constant. Reported against one
// thread's time, measured in the same run; more than twice it fails.
void BM_ExchangeStrayEndDataLinesOnEveryCore(benchmark::State& state)
{
    static const std::string file = kv::bench::ExchangeWithStrayEndData(8'000'000);
    const auto read = [](unsigned threads) {
        kv::TextImportSettings settings;
        settings.readerThreads = threads;
        const auto start = std::chrono::steady_clock::now();
        kv::TextImportResult result = kv::ReadExchangeText(file, settings);
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        return std::make_pair(seconds, result.document ? result.document->count() : 0);
    };
    const auto [oneThread, oneCount] = read(1);
    double everyCore = 0.0;
    std::size_t count = 0;
    for (auto _ : state) {
        const auto [seconds, n] = read(0);
        everyCore += seconds;
        count = n;
    }
    if (state.iterations() == 0)
        return;
    const double ratio = everyCore / static_cast<double>(state.iterations()) / oneThread;
    state.counters["one_thread_s"] = oneThread;
    state.counters["x_one_thread"] = ratio;
    if (count != 1000 || oneCount != 1000)
        kv::bench::FailGuard(state, "the sound block was not read whole");
    kv::bench::ReportGoal(state, "Exchange import of stray END_DATA lines on every core", "at most twice one thread's time",
                          kv::bench::RatioText(ratio) + " of one thread's " + kv::bench::SecondsText(oneThread),
                          ratio <= 2.0);
}
BENCHMARK(BM_ExchangeStrayEndDataLinesOnEveryCore)->Unit(benchmark::kMillisecond)->Iterations(3);
