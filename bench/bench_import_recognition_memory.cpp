// The memory File > Import's recognition takes beyond the file's bytes, on the file that costs it most: a data
// format on one line of the shortest fields ("a a a ...", and the same in Windows-1252 text, "\xE9 \xE9 ..."),
// with no numbered SPECTRAL_NM, so that the whole line is gone through. Only whether some field is a numbered
// SPECTRAL_NM decides, so no list of the fields is kept: the heap's peak beyond the file must stay within a few
// kilobytes whatever the file's size (before, a view of every field: 9 to 12 bytes per byte of the file). At
// two sizes, so that the report shows the peak does not grow with the file. Every allocation of the process is
// counted, and the peak taken during the recognition.
#include "BenchGoal.h"
#include "BenchHeap.h"
#include "app/ImportClassifier.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr long long kMostBytes = 4096;

// A CGATS.17 file whose data format is one line of the field, repeated to the size in MiB.
std::string HostileFormatLine(const std::string& field, long long mebibytes)
{
    std::string text = "CGATS.17\nBEGIN_DATA_FORMAT\n";
    const auto size = static_cast<std::size_t>(mebibytes) << 20;
    text.reserve(size);
    while (text.size() + field.size() <= size) text += field;
    return text;
}

void BM_RecognitionMemoryOfOneFormatLine(benchmark::State& state)
{
    const bool windows1252 = state.range(0) != 0;
    const std::string file = HostileFormatLine(windows1252 ? "\xE9 " : "a ", state.range(1));
    long long beyond = 0;
    for (auto _ : state) {
        const long long before = kv::bench::RestartHeapPeak();
        const kv::ImportFormat format = kv::ClassifyImportFile(file);
        beyond = kv::bench::HeapPeak() - before;
        if (format != kv::ImportFormat::CGATS17)
            kv::bench::FailGuard(state, "the file was not recognised as CGATS.17");
    }
    state.counters["input_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["peak_bytes"] = static_cast<double>(beyond);
    char figure[48];
    std::snprintf(figure, sizeof figure, "%lld bytes", beyond);
    kv::bench::ReportGoal(state, windows1252 ? "Recognition, a format line of \\xE9 fields" : "Recognition, a format line of a fields",
                          "at most 4 KB beyond the file, whatever its size", figure, beyond <= kMostBytes);
}
BENCHMARK(BM_RecognitionMemoryOfOneFormatLine)
    ->ArgsProduct({{0, 1}, {8, 64}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
