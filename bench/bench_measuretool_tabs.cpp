// The MeasureTool import of files whose rows begin with many kinds of TABs, beside a plain file of the same size:
// a spreadsheet's copy may put every row behind its own number of TABs, and the reader's choice among the
// readings those TABs offer must cost in proportion to the file, not to the readings. Goal: each such file is
// read, or refused, within 3 times the plain file's time, with a heap peak within 2 times the plain file's.
// Every allocation of the process is counted, and the peak taken during the read.
#include "BenchHeap.h"
#include "BenchGoal.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr double kMostTimes = 3.0;
constexpr double kMostMemory = 2.0;

// A CMYK chart's format line of 36 wavelengths (380-730 nm), with or without its colorants.
std::string Header(std::size_t sets, bool cmyk)
{
    std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(sets) +
                       "\r\nBEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME";
    if (cmyk)
        text += "\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K";
    for (int w = 380; w <= 730; w += 10)
        text += "\tnm" + std::to_string(w);
    return text + "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
}

// Row i of a chart: its number, name, colorants and 36 reflectances.
std::string Row(std::size_t i, bool cmyk)
{
    std::string row = std::to_string(i);
    row.append("\tP").append(std::to_string(i));
    if (cmyk)
        for (std::size_t c = 0; c < 4; ++c)
            row.append("\t").append(std::to_string((i + 17 * c) % 101));
    char value[16];
    for (int k = 0; k < 36; ++k) {
        std::snprintf(value, sizeof value, "\t%.4f", 0.05 + 0.9 * static_cast<double>((i * 37 + k * 11) % 101) / 100.0);
        row += value;
    }
    return row + "\r\n";
}

struct Chart {
    std::string text;
    std::size_t rows = 0;
};

Chart Finish(std::string header, std::string rows, std::size_t count)
{
    return {std::move(header) + std::move(rows) + "END_DATA\r\n", count};
}

// Every row behind its own number of TABs, 1 to `count`.
Chart EachRowItsOwnTabs(std::size_t count)
{
    std::string rows;
    for (std::size_t i = 1; i <= count; ++i)
        rows += std::string(i, '\t') + Row(i, true);
    return Finish(Header(count, true), std::move(rows), count);
}

// Short rows (a placeholder for a name, one for the colorant, three values), each its own group: behind 1 to
// `count` TABs.
Chart ShortRowsEachAGroup(std::size_t count)
{
    std::string header = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(count) +
                         "\r\nBEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570\r\n"
                         "END_DATA_FORMAT\r\nBEGIN_DATA\r\n";
    std::string rows;
    for (std::size_t i = 1; i <= count; ++i)
        rows += std::string(i, '\t') + std::to_string(i) + "\tn/a\tn/a\t0.1\t0.2\t0.3\r\n";
    return Finish(std::move(header), std::move(rows), count);
}

// Ten groups of short rows (behind 0 to 9 TABs, in turn): the name and every colorant a per-cent placeholder
// (the names above 100 %, so that none is a text a colorant holds), three values and one beyond the last name.
Chart TenGroupsOfPlaceholders(std::size_t count)
{
    std::string header = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(count) +
                         "\r\nBEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\t"
                         "nm560\tnm570\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
    std::string rows;
    for (std::size_t i = 1; i <= count; ++i) {
        rows.append(i % 10, '\t').append(std::to_string(i)).append("\t").append(std::to_string(101 + i % 100)).append("%");
        for (std::size_t c = 0; c < 4; ++c)
            rows.append("\t").append(std::to_string((i + 17 * c) % 101)).append("%");
        rows.append("\t0.1\t0.2\t0.3\t0.4\r\n");
    }
    return Finish(std::move(header), std::move(rows), count);
}

// A plain chart of at least `bytes` bytes: no TABs before any row.
Chart PlainOfSize(std::size_t bytes)
{
    std::string rows;
    std::size_t count = 0;
    const std::size_t header = Header(0, true).size();
    while (header + rows.size() + 10 < bytes)
        rows += Row(++count, true);
    return Finish(Header(count, true), std::move(rows), count);
}

struct Reading {
    double seconds = 0.0;
    long long peak = 0;
    std::size_t read = 0; // the specimens read; 0 where the file was refused
};

Reading ReadOnce(const std::string& text)
{
    const long long before = kv::bench::RestartHeapPeak();
    const auto start = std::chrono::steady_clock::now();
    auto result = kv::ReadMeasureToolText(text, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long peak = kv::bench::HeapPeak() - before;
    const std::size_t read = result.document ? result.document->count() : 0;
    result.document.reset();
    return {seconds, peak, read};
}

void Measure(benchmark::State& state, const Chart& chart, const std::string& what)
{
    kv::BuildReferenceTables();
    const Chart plain = PlainOfSize(chart.text.size());
    {
        // The plain file of the same size is read whole: the comparison is with a real import.
        const auto r = kv::ReadMeasureToolText(plain.text, {});
        if (!r.document || r.document->count() != plain.rows)
            kv::bench::FailGuard(state, "the plain chart was not read: " + r.message);
    }
    double worst = 0.0, plainBest = 1e300;
    long long worstPeak = 0, plainPeak = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        const Reading w = ReadOnce(chart.text);
        read = w.read;
        state.PauseTiming();
        const Reading p = ReadOnce(plain.text);
        state.ResumeTiming();
        worst = std::max(worst, w.seconds);
        worstPeak = std::max(worstPeak, w.peak);
        plainBest = std::min(plainBest, p.seconds);
        plainPeak = std::max(plainPeak, p.peak);
    }
    const double times = worst / plainBest;
    const double memory = static_cast<double>(worstPeak) / static_cast<double>(std::max(1LL, plainPeak));
    state.counters["input_MB"] = static_cast<double>(chart.text.size()) / 1e6;
    state.counters["rows"] = static_cast<double>(chart.rows);
    state.counters["rows_read"] = static_cast<double>(read);
    state.counters["times_plain"] = times;
    state.counters["memory_plain"] = memory;
    state.counters["peak_MB"] = static_cast<double>(worstPeak) / 1e6;
    state.counters["plain_peak_MB"] = static_cast<double>(plainPeak) / 1e6;
    const std::string figure = kv::bench::SecondsText(worst) + " (" + kv::bench::RatioText(times) +
                               " the plain file's " + kv::bench::SecondsText(plainBest) + "), heap peak " +
                               kv::bench::RatioText(memory);
    kv::bench::ReportGoal(state, "MeasureTool import, " + what,
                          "within 3x the time and 2x the memory of a plain file of the same size", figure,
                          times <= kMostTimes && memory <= kMostMemory);
}

void BM_MeasureToolEachRowItsOwnTabs1MB(benchmark::State& state)
{
    static const Chart chart = EachRowItsOwnTabs(1150);
    Measure(state, chart, "1 MB, every row behind its own number of TABs");
}
BENCHMARK(BM_MeasureToolEachRowItsOwnTabs1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeasureToolEachRowItsOwnTabs31MB(benchmark::State& state)
{
    static const Chart chart = EachRowItsOwnTabs(7700);
    Measure(state, chart, "31 MB, every row behind its own number of TABs");
}
BENCHMARK(BM_MeasureToolEachRowItsOwnTabs31MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MeasureToolShortRowsEachAGroup(benchmark::State& state)
{
    static const Chart chart = ShortRowsEachAGroup(800);
    Measure(state, chart, "800 short rows, each a group of its own");
}
BENCHMARK(BM_MeasureToolShortRowsEachAGroup)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MeasureToolTenGroupsOfPlaceholders(benchmark::State& state)
{
    static const Chart chart = TenGroupsOfPlaceholders(100'000);
    Measure(state, chart, "ten groups of rows with per-cent placeholders");
}
BENCHMARK(BM_MeasureToolTenGroupsOfPlaceholders)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
