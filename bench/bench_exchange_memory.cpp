// The memory an exchange import takes on several threads against one thread's, on hostile files of one sound
// block followed by lines that cost one thread next to nothing: 8,000,000 stray END_DATA lines (80 MB),
// 4,000,000 empty data blocks (88 MB), 1,000,000 empty blocks of their own format each (180 MB). Counted as the
// file plus the peak of the heap during the read, on every thread, as a measure of the process would count
// it. Four threads and every core may each take at most 1.5 times what one thread takes.
#include "BenchGoal.h"
#include "BenchHeap.h"
#include "BenchText.h"
#include "colour/ReferenceTables.h"
#include "files/ExchangeText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr double kMostOfOneThread = 1.5;

struct Read {
    double bytes = 0.0; // the file's and the peak of the heap beyond them while it is read
    double seconds = 0.0;
    std::size_t specimens = 0;
};

Read ReadOn(const std::string& file, unsigned threads)
{
    kv::TextImportSettings settings;
    settings.readerThreads = threads;
    const long long before = kv::bench::RestartHeapPeak();
    const auto start = std::chrono::steady_clock::now();
    kv::TextImportResult result = kv::ReadExchangeText(file, settings);
    Read read;
    read.seconds = kv::bench::Seconds(std::chrono::steady_clock::now() - start);
    read.bytes = static_cast<double>(file.size()) + static_cast<double>(kv::bench::HeapPeak() - before);
    read.specimens = result.document ? result.document->count() : 0;
    return read;
}

void Measure(benchmark::State& state, const std::string& file)
{
    kv::BuildReferenceTables();
    Read one, four, every;
    for (auto _ : state) {
        one = ReadOn(file, 1);
        four = ReadOn(file, 4);
        every = ReadOn(file, 0);
    }
    const double oneThread = one.bytes, fourThreads = four.bytes, everyCore = every.bytes;
    const double most = std::max(fourThreads, everyCore);
    state.counters["input_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["one_thread_MB"] = oneThread / 1e6;
    state.counters["four_threads_MB"] = fourThreads / 1e6;
    state.counters["every_core_MB"] = everyCore / 1e6;
    state.counters["x_one_thread"] = most / oneThread;
    state.counters["one_thread_s"] = one.seconds;
    state.counters["four_threads_s"] = four.seconds;
    state.counters["every_core_s"] = every.seconds;
    if (one.specimens != 1000 || four.specimens != 1000 || every.specimens != 1000)
        kv::bench::FailGuard(state, "the sound block was not read whole");
    char figure[120];
    std::snprintf(figure, sizeof figure, "%.1f MB on four threads, %.1f MB on every core, one thread's %.1f MB",
                  fourThreads / 1e6, everyCore / 1e6, oneThread / 1e6);
    const bool met = most <= kMostOfOneThread * oneThread;
    kv::bench::ReportGoal(state, "Exchange import memory on several threads", "at most 1.5 times one thread's",
                          figure, met);
    if (!met)
        kv::bench::FailGuard(state, "reading on several threads takes more than 1.5 times one thread's memory: " +
                                        std::string(figure));
}

void BM_ExchangeMemoryStrayEndDataLines(benchmark::State& state)
{
    static const std::string file = kv::bench::ExchangeWithStrayEndData(8'000'000);
    Measure(state, file);
}
BENCHMARK(BM_ExchangeMemoryStrayEndDataLines)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExchangeMemoryEmptyBlocks(benchmark::State& state)
{
    static const std::string file = kv::bench::ExchangeWithEmptyBlocks(4'000'000);
    Measure(state, file);
}
BENCHMARK(BM_ExchangeMemoryEmptyBlocks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExchangeMemoryEmptyFormattedBlocks(benchmark::State& state)
{
    static const std::string file = kv::bench::ExchangeWithEmptyFormattedBlocks(1'000'000);
    Measure(state, file);
}
BENCHMARK(BM_ExchangeMemoryEmptyFormattedBlocks)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
