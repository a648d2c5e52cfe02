// Importing a CGATS.17 file of reflective specimens of 36 bands (380-730 nm, the shared benchmark spectra)
// with their colorimetry computed, against the plain work under it spread over the cores as the import
// spreads it: splitting the file's lines and converting its numbers (x_split_and_convert_cores). The
// one-thread split and convert is timed apart as a figure, not a ratio. The file holds 100,000 specimens
// (54 MB); KV_BENCH_CGATS_SPECIMENS sets another count. The user's command, File > Import from a file on disk to
// the shown window, is timed in bench_cgats_import.
#include "BenchGoal.h"
#include "BenchSpectra.h"
#include "BenchText.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsReader.h"
#include "model/ParallelMap.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

int SpecimenCount()
{
    if (const char* text = std::getenv("KV_BENCH_CGATS_SPECIMENS")) {
        const long n = std::strtol(text, nullptr, 10);
        if (n > 0 && n <= 10'000'000)
            return static_cast<int>(n);
    }
    return 100'000;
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
            const double v = kv::bench::Factor(static_cast<std::size_t>(i), 380.0 + 10.0 * j);
            if (!(v >= 0.0 && v <= 1.0)) {
                std::fprintf(stderr, "benchmark data out of range: Patch %d at %d nm = %g\n", i, 380 + 10 * j, v);
                std::exit(2);
            }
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
using kv::bench::SplitAndConvertOnCores;

void BM_CgatsSplitAndConvertBaseline(benchmark::State& state)
{
    const std::string& file = File();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitAndConvert(file));
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(SpecimenCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CgatsSplitAndConvertBaseline)->Unit(benchmark::kMillisecond);

void BM_CgatsSplitAndConvertOnCoresBaseline(benchmark::State& state)
{
    const std::string& file = File();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitAndConvertOnCores(file));
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(SpecimenCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CgatsSplitAndConvertOnCoresBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CgatsImportWithColorimetry(benchmark::State& state)
{
    const std::string& file = File();
    // One pass of the floor on the cores, timed in the same run, for the import's ratio to it.
    const auto coresStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SplitAndConvertOnCores(file));
    const double coresFloor = Seconds(std::chrono::steady_clock::now() - coresStart);

    // The program's first import meets memory the process has never touched: its figure is kept apart.
    static double firstImport = 0.0;
    std::size_t count = 0;
    double imported = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = kv::ReadCGATSText(file, kv::CgatsFlavour::CGATS17, {});
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        imported += seconds;
        if (firstImport == 0.0)
            firstImport = seconds;
        count = result.document ? result.document->count() : 0;
        benchmark::DoNotOptimize(result.document);
        state.PauseTiming(); // freeing the collection is not part of the import
        result.document.reset();
        state.ResumeTiming();
    }
    if (state.iterations() > 0 && coresFloor > 0.0) {
        const double perImport = imported / static_cast<double>(state.iterations());
        state.counters["x_split_and_convert_cores"] = perImport / coresFloor;
    }
    state.counters["first_import_s"] = firstImport;
    state.counters["specimens/s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    if (count != static_cast<std::size_t>(SpecimenCount()))
        kv::bench::FailGuard(state, "the file was not imported whole");
}
BENCHMARK(BM_CgatsImportWithColorimetry)->Unit(benchmark::kMillisecond)->UseRealTime();

// Refusing a file whose every record holds a word where a number stands: the refusal names the first
// one's line, and the time stays that of a read, however many records are refused (against the split and
// conversion floor of the same file, x_split_and_convert_cores).
void BM_CgatsRefusingEveryRecord(benchmark::State& state)
{
    std::string names = "SAMPLE_ID\tSAMPLE_NAME";
    std::string row = "1\tA1";
    for (int i = 0; i < 36; ++i) {
        names += "\tSPECTRAL_NM" + std::to_string(380 + 10 * i);
        row += "\tn/a";
    }
    const int records = SpecimenCount();
    std::string file = "CGATS.17\r\nKEYWORD\t\"SAMPLE_NAME\"\r\nNUMBER_OF_FIELDS\t38\r\nBEGIN_DATA_FORMAT\r\n" + names +
                       "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(records) + "\r\nBEGIN_DATA\r\n";
    for (int i = 0; i < records; ++i)
        file += row + "\r\n";
    file += "END_DATA\r\n";
    const auto coresStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SplitAndConvertOnCores(file));
    const double coresFloor = Seconds(std::chrono::steady_clock::now() - coresStart);
    double refused = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = kv::ReadCGATSText(file, kv::CgatsFlavour::XRite, {});
        refused += Seconds(std::chrono::steady_clock::now() - start);
        if (result.document)
            kv::bench::FailGuard(state, "a file of refused records was imported");
    }
    if (state.iterations() > 0 && coresFloor > 0.0)
        state.counters["x_split_and_convert_cores"] = refused / static_cast<double>(state.iterations()) / coresFloor;
}
BENCHMARK(BM_CgatsRefusingEveryRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
