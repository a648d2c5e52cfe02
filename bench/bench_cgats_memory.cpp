// The memory a CGATS import takes beyond the specimens it makes, in bytes per byte of the file, for files
// as they come and for files of nothing but lines: the reader's own working storage (its index of the
// file's lines, the records found, the results gathered) must stay within a small multiple of the file,
// at most 4 bytes per byte, so that a file of blank lines is refused as what it is and not for want of
// memory. Every allocation of the process is counted, on every thread, and the peak taken during the read.
#include "BenchHeap.h"
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr double kMostBytesPerByte = 4.0;

const std::string kFormat = "CGATS.17\r\nORIGINATOR\t\"bench\"\r\nNUMBER_OF_FIELDS\t7\r\nBEGIN_DATA_FORMAT\r\n"
                            "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\r\n"
                            "END_DATA_FORMAT\r\n";

// Reflective specimens of 36 bands (the shared benchmark spectra) as the program exports them.
std::string Specimens(int count)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"bench\"\r\nNUMBER_OF_FIELDS\t73\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\t";
    for (int j = 0; j < 36; ++j)
        text += "SPECTRAL_NM\tSPECTRAL_DEC\t";
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(count) + "\r\nBEGIN_DATA\r\n";
    char buffer[64];
    for (int i = 0; i < count; ++i) {
        text += "\"Patch " + std::to_string(i) + "\"\t";
        for (int j = 0; j < 36; ++j) {
            std::snprintf(buffer, sizeof buffer, "%d\t%.6f\t", 380 + 10 * j,
                          kv::bench::Factor(static_cast<std::size_t>(i), 380.0 + 10.0 * j));
            text += buffer;
        }
        text += "\r\n";
    }
    return text + "END_DATA\r\n";
}

// A data block of one record among 20 MB of blank lines, never closed: refused as cut.
std::string BlankLines()
{
    std::string text = kFormat + "NUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n\"a\"\t400\t0.5\t410\t0.5\t420\t0.5\r\n";
    text.append(20'000'000, '\n');
    return text;
}

// 20 MB of the shortest lines that hold a field, unknown keywords in the header: read, and nothing made.
std::string ShortLines()
{
    std::string text = kFormat;
    for (std::size_t i = 0; i < 10'000'000; ++i)
        text += "K\n";
    return text + "NUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n\"a\"\t400\t0.5\t410\t0.5\t420\t0.5\r\nEND_DATA\r\n";
}

void Measure(benchmark::State& state, const std::string& file, bool whole)
{
    kv::BuildReferenceTables();
    double perByte = 0.0;
    for (auto _ : state) {
        const long long before = kv::bench::RestartHeapPeak();
        auto result = kv::ReadCGATSText(file, kv::CgatsFlavour::CGATS17, {});
        const long long peak = kv::bench::HeapPeak();
        long long specimens = 0;
        if (result.document)
            for (const auto& s : result.document->specimens())
                specimens += static_cast<long long>(s->Footprint());
        perByte = static_cast<double>(peak - before - specimens) / static_cast<double>(file.size());
        if (bool(result.document) != whole)
            kv::bench::FailGuard(state, ("unexpected outcome: " + result.message).c_str());
        state.PauseTiming();
        result.document.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_input_byte"] = perByte;
    state.counters["input_MB"] = static_cast<double>(file.size()) / 1e6;
    char figure[40];
    std::snprintf(figure, sizeof figure, "%.2f bytes per byte", perByte);
    kv::bench::ReportGoal(state, "CGATS import working memory", "at most 4 bytes per byte of the file", figure,
                          perByte <= kMostBytesPerByte);
    if (perByte > kMostBytesPerByte)
        kv::bench::FailGuard(state, "the reader takes more than 4 bytes of memory per byte of the file");
}

void BM_CgatsMemorySpecimens(benchmark::State& state)
{
    static const std::string file = Specimens(100'000);
    Measure(state, file, true);
}
BENCHMARK(BM_CgatsMemorySpecimens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CgatsMemoryBlankLines(benchmark::State& state)
{
    static const std::string file = BlankLines();
    Measure(state, file, false);
}
BENCHMARK(BM_CgatsMemoryBlankLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CgatsMemoryShortLines(benchmark::State& state)
{
    static const std::string file = ShortLines();
    Measure(state, file, true);
}
BENCHMARK(BM_CgatsMemoryShortLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
