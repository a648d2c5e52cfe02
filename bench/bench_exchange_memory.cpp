// The memory an exchange import takes on every core against one thread's, on a file of one sound block
// followed by 8,000,000 stray END_DATA lines (80 MB): counted as the file plus the peak of the heap during the
// read, on every thread, as a measure of the process would count it. Every core may not take more than twice
// what one thread takes.
#include "BenchGoal.h"
#include "BenchHeap.h"
#include "BenchText.h"
#include "colour/ReferenceTables.h"
#include "files/ExchangeText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// The file's bytes and the peak of the heap beyond them while it is read on the threads.
double BytesOfRead(const std::string& file, unsigned threads, std::size_t& specimens)
{
    kv::TextImportSettings settings;
    settings.readerThreads = threads;
    const long long before = kv::bench::RestartHeapPeak();
    kv::TextImportResult result = kv::ReadExchangeText(file, settings);
    const long long peak = kv::bench::HeapPeak();
    specimens = result.document ? result.document->count() : 0;
    return static_cast<double>(file.size()) + static_cast<double>(peak - before);
}

void BM_ExchangeMemoryStrayEndDataLines(benchmark::State& state)
{
    kv::BuildReferenceTables();
    static const std::string file = kv::bench::ExchangeWithStrayEndData(8'000'000);
    std::size_t oneCount = 0, count = 0;
    double oneThread = 0.0, everyCore = 0.0;
    for (auto _ : state) {
        oneThread = BytesOfRead(file, 1, oneCount);
        everyCore = BytesOfRead(file, 0, count);
    }
    state.counters["one_thread_MB"] = oneThread / 1e6;
    state.counters["every_core_MB"] = everyCore / 1e6;
    state.counters["x_one_thread"] = everyCore / oneThread;
    if (count != 1000 || oneCount != 1000)
        kv::bench::FailGuard(state, "the sound block was not read whole");
    char figure[100];
    std::snprintf(figure, sizeof figure, "%.1f MB against one thread's %.1f MB", everyCore / 1e6, oneThread / 1e6);
    kv::bench::ReportGoal(state, "Exchange import memory on every core", "at most twice one thread's", figure,
                          everyCore <= 2.0 * oneThread);
}
BENCHMARK(BM_ExchangeMemoryStrayEndDataLines)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
