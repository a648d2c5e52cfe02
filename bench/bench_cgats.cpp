// Importing a CGATS.17 file of reflective specimens of 36 bands with their colorimetry computed, against
// the plain work under it: splitting the file's lines and converting its numbers. The file holds 10,000
// specimens by default so that a short run stays quick; KV_BENCH_CGATS_SPECIMENS sets another count
// (100000 for the full-size figure).
#include "BenchText.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsReader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int SpecimenCount()
{
    if (const char* text = std::getenv("KV_BENCH_CGATS_SPECIMENS")) {
        const long n = std::strtol(text, nullptr, 10);
        if (n > 0 && n <= 10'000'000)
            return static_cast<int>(n);
    }
    return 10'000;
}

// The layout of the program's own export with every colorimetric group: identifier, XYZ, xyY, L*a*b*,
// then 36 pairs of wavelength and decimal value.
std::string MakeFile(int specimens)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"bench\"\r\nCREATED\t\"2026-12-17\"\r\n"
                       "INSTRUMENTATION\t\"i1Pro\"\r\nNUMBER_OF_FIELDS\t82\r\nBEGIN_DATA_FORMAT\r\n"
                       "SAMPLE_ID\tXYZ_X\tXYZ_Y\tXYZ_Z\tXYY_X\tXYY_Y\tXYY_CAPY\tLAB_L\tLAB_A\tLAB_B\t";
    for (int j = 0; j < 36; ++j)
        text += "SPECTRAL_NM\tSPECTRAL_DEC\t";
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(specimens) + "\r\nBEGIN_DATA\r\n";
    char buffer[64];
    for (int i = 0; i < specimens; ++i) {
        text += "\"Patch " + std::to_string(i) + "\"\t41.24\t35.50\t12.30\t0.46411\t0.39950\t35.50\t66.13\t-3.20\t3.20\t";
        for (int j = 0; j < 36; ++j) {
            const double v = 0.05 + 0.9 * ((i * 7 + j * 13) % 97) / 97.0;
            std::snprintf(buffer, sizeof buffer, "%d\t%.6f\t", 380 + 10 * j, v);
            text += buffer;
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
    return text;
}

const std::string& File()
{
    static const std::string file = [] {
        kv::BuildReferenceTables();
        return MakeFile(SpecimenCount());
    }();
    return file;
}

using kv::bench::Seconds;
using kv::bench::SplitAndConvert;

void BM_CgatsSplitAndConvertBaseline(benchmark::State& state)
{
    const std::string& file = File();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitAndConvert(file));
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(SpecimenCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CgatsSplitAndConvertBaseline)->Unit(benchmark::kMillisecond);

void BM_CgatsImportWithColorimetry(benchmark::State& state)
{
    const std::string& file = File();
    // One pass of the floor, timed in the same run, for the import's ratio to it.
    const auto floorStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SplitAndConvert(file));
    const double floor = Seconds(std::chrono::steady_clock::now() - floorStart);

    std::size_t count = 0;
    double imported = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = kv::ReadCGATSText(file, kv::CgatsFlavour::CGATS17, {});
        imported += Seconds(std::chrono::steady_clock::now() - start);
        count = result.document ? result.document->count() : 0;
        benchmark::DoNotOptimize(result.document);
        state.PauseTiming(); // freeing the collection is not part of the import
        result.document.reset();
        state.ResumeTiming();
    }
    if (state.iterations() > 0 && floor > 0.0)
        state.counters["x_split_and_convert"] = imported / static_cast<double>(state.iterations()) / floor;
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    if (count != static_cast<std::size_t>(SpecimenCount()))
        state.SkipWithError("the file was not imported whole");
}
BENCHMARK(BM_CgatsImportWithColorimetry)->Unit(benchmark::kMillisecond);

} // namespace
