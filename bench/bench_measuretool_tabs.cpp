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
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr double kMostTimes = 3.0;
constexpr double kMostMemory = 2.0;

// A chart's header and format line: `columns` are the names before the spectrum, `waves` its wavelengths.
std::string Header(std::size_t sets, const std::string& columns, int from, int to)
{
    std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(sets) + "\r\nBEGIN_DATA_FORMAT\r\n" + columns;
    for (int w = from; w <= to; w += 10)
        text.append("\tnm").append(std::to_string(w));
    return text + "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
}

// One kind of chart: its format line, row i as written after its TABs, and the TABs row i begins with.
struct Kind {
    std::string columns;
    int from = 380, to = 730;
    std::string (*row)(std::size_t i) = nullptr;
    std::size_t (*tabs)(std::size_t i) = nullptr;
};

// A CMYK chart's row i: its number, name, colorants and 36 reflectances.
std::string CmykRow(std::size_t i)
{
    std::string row = std::to_string(i);
    row.append("\tP").append(std::to_string(i));
    for (std::size_t c = 0; c < 4; ++c)
        row.append("\t").append(std::to_string((i + 17 * c) % 101));
    char value[16];
    for (int k = 0; k < 36; ++k) {
        std::snprintf(value, sizeof value, "\t%.4f", 0.05 + 0.9 * static_cast<double>((i * 37 + k * 11) % 101) / 100.0);
        row += value;
    }
    return row + "\r\n";
}
const std::string kCmykColumns = "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K";

struct Chart {
    std::string text;
    std::size_t rows = 0;
};

// A chart of `count` rows, each behind its TABs.
Chart Rows(const Kind& kind, std::size_t count)
{
    std::string text = Header(count, kind.columns, kind.from, kind.to);
    for (std::size_t i = 1; i <= count; ++i)
        text.append(kind.tabs(i), '\t').append(kind.row(i));
    return {text + "END_DATA\r\n", count};
}

// The same kind of chart with no TABs before any row, of as many rows as make it as large as `bytes`.
Chart PlainOfSize(const Kind& kind, std::size_t bytes)
{
    std::string rows;
    std::size_t count = 0;
    const std::size_t header = Header(0, kind.columns, kind.from, kind.to).size();
    while (header + rows.size() + 10 < bytes)
        rows += kind.row(++count);
    return {Header(count, kind.columns, kind.from, kind.to) + rows + "END_DATA\r\n", count};
}

// Every CMYK row behind its own number of TABs, 1 on.
const Kind kEachRowItsOwnTabs{kCmykColumns, 380, 730, CmykRow, [](std::size_t i) { return i; }};

// Short rows (a placeholder for a name, one for the colorant, three values), each a group of its own.
const Kind kShortRowsEachAGroup{"SampleID\tSAMPLE_NAME\tCMYK_C", 550, 570,
                                [](std::size_t i) { return std::to_string(i) + "\tn/a\tn/a\t0.1\t0.2\t0.3\r\n"; },
                                [](std::size_t i) { return i; }};

// Ten groups of short rows (behind 0 to 9 TABs, in turn): the name and every colorant a per-cent placeholder
// (the names above 100 %, so that none is a text a colorant holds), three values and one beyond the last name,
// so that a reading a field over holds each row too.
const Kind kTenGroupsOfPlaceholders{kCmykColumns, 550, 570,
                                    [](std::size_t i) {
                                        std::string row = std::to_string(i);
                                        row.append("\t").append(std::to_string(101 + i % 100)).append("%");
                                        for (std::size_t c = 0; c < 4; ++c)
                                            row.append("\t").append(std::to_string((i + 17 * c) % 101)).append("%");
                                        return row + "\t0.1\t0.2\t0.3\t0.4\r\n";
                                    },
                                    [](std::size_t i) { return i % 10; }};

// Ten short rows, each behind its own number of TABs (1 to 10): a file of 400 bytes whose TABs offer 39,366
// tables, which the reader must weigh in the time of the file, not of the tables.
const Kind kTenRowsEachItsOwnTabs{"SampleID\tSAMPLE_NAME\tCMYK_C", 550, 570,
                                  [](std::size_t i) {
                                      return std::to_string(i) + "\tP" + std::to_string(i) + "\tn/a\t0.1\t0.2\t0.3\r\n";
                                  },
                                  [](std::size_t i) { return i; }};

// Rows of four numbers under a format line of two wavelengths, the row as written after its TABs.
const Kind kFourNumbers{"SampleID\tSAMPLE_NAME", 550, 560, [](std::size_t) { return std::string("1\t2\t3\t4\r\n"); },
                        [](std::size_t i) { return 1 + i; }};

// A file of `sections` format lines, each over rows 1 to 10 of a kind behind their TABs.
Chart ManyFormatLines(const Kind& kind, std::size_t sections)
{
    std::string names = kind.columns;
    for (int w = kind.from; w <= kind.to; w += 10)
        names.append("\tnm").append(std::to_string(w));
    std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(sections * 10) + "\r\n";
    for (std::size_t s = 0; s < sections; ++s) {
        text.append("BEGIN_DATA_FORMAT\r\n").append(names).append("\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n");
        for (std::size_t i = 1; i <= 10; ++i)
            text.append(kind.tabs(i), '\t').append(kind.row(i));
        text.append("END_DATA\r\n");
    }
    return {text, sections * 10};
}

// Rows behind 1 to 10 TABs whose names are the texts that the row before holds in CMYK_C, so that the tables
// reach no further than the names allow: under each format line none holds the rows as a writer writes them,
// and asked again with any text in a colorant, many are weighed to find how far they go.
const Kind kNamesInColorants{"SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M", 550, 570,
                             [](std::size_t i) {
                                 return std::to_string(i) + "\tT" + std::to_string(i) + "\tT" + std::to_string(i + 1) +
                                        "\tn/a\t0.1\t0.2\t0.3\r\n";
                             },
                             [](std::size_t i) { return i; }};

// Ten groups of rows (behind 2 to 11 TABs, in turn) with every colorant filled: a number for a name and per-cent
// placeholders in five colorants that rise row by row, so that the layouts hold many texts, each in the rows of
// several groups, and two values beyond the last name.
const Kind kTenGroupsOfRisingPerCents{"SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", 550, 570,
                                      [](std::size_t i) {
                                          std::string row = std::to_string(i) + "\t0";
                                          for (std::size_t c = 0; c < 5; ++c)
                                              row.append("\t").append(std::to_string(i + c)).append("%");
                                          return row + "\t0\t0\t0.1\t0.2\t0.3\t0.4\t0.5\r\n";
                                      },
                                      [](std::size_t i) { return 2 + i % 10; }};

// Chart kinds as spreadsheet copies of instrument charts hold them.

// A reflectance as a spectrophotometer's export prints it (four decimals): the paper's white pulled down in the
// ink's band, in proportion to the tint; row `i` shifts it a little, so that no two rows are alike.
std::string InkReflectance(std::size_t ink, int tint, int w, std::size_t i)
{
    static const double centres[] = {650, 540, 440, 550};
    static const double widths[] = {70, 50, 45, 1000};
    const double band = std::exp(-std::pow((w - centres[ink % 4]) / widths[ink % 4], 2));
    const double paper = 0.86 + 0.04 * std::sin(w / 60.0);
    char value[16];
    std::snprintf(value, sizeof value, "%.4f", paper * (1 - 0.9 * band * tint / 100.0) + 0.0001 * static_cast<double>(i % 97));
    return value;
}

const char* const kInks[] = {"Cyan", "Magenta", "Yellow", "Black"};

// Row i of a tint of ink `ink`: the CMYK colorants (the ink's tint, the others 0) and 36 reflectances.
std::string TintValues(std::size_t ink, int tint, std::size_t i)
{
    std::string row;
    for (std::size_t c = 0; c < 4; ++c)
        row.append("\t").append(std::to_string(c == ink ? tint : 0));
    for (int w = 380; w <= 730; w += 10)
        row.append("\t").append(InkReflectance(ink, tint, w, i));
    return row;
}

// The same rows as `Rows` makes, as many as make the chart as large as `bytes`.
Chart RowsOfSize(const Kind& kind, std::size_t bytes)
{
    std::string rows;
    std::size_t count = 0;
    const std::size_t header = Header(0, kind.columns, kind.from, kind.to).size();
    while (header + rows.size() + 10 < bytes) {
        ++count;
        rows.append(kind.tabs(count), '\t').append(kind.row(count));
    }
    return {Header(count, kind.columns, kind.from, kind.to) + rows + "END_DATA\r\n", count};
}

// The papers' names a copy holds.
const char* const kPapers[] = {"Paper", "PAPER", "Substrate", "paper white", "Media"};

// Rows keyed by their inks behind two TABs, under a format line behind as many whose key's column has no name (a
// spreadsheet's copy from its third column on), named as tints, every 7th row as the paper.
const Kind kInkKeyedBehindTwoTabs{"\t\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", 380, 730,
                                  [](std::size_t i) {
                                      const std::size_t ink = (i / 11) % 4;
                                      const int tint = static_cast<int>(i % 11) * 10;
                                      const bool paper = i % 7 == 0;
                                      return std::string(kInks[ink]) + "\t" +
                                             (paper ? std::string(kPapers[(i / 7) % std::size(kPapers)])
                                                    : std::to_string(tint) + "%") +
                                             TintValues(ink, paper ? 0 : tint, i) + "\r\n";
                                  },
                                  [](std::size_t) { return std::size_t{2}; }};

// Rows behind a TAB under a Key column that cycles through every kind of key a copy holds, TBD in CMYK_K and a
// value beyond the last name on every other row.
const Kind kEveryKindOfKey{"Key\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", 380, 730,
                           [](std::size_t i) {
                               const std::string n = std::to_string(i);
                               const std::string keys[] = {kInks[i % 4], "TBD", "N.A.", "none", n + ".5",
                                                           "\"" + n + ".5\"", "P-" + n, "#" + n, "Row " + n,
                                                           "A" + n + "-a", "2024-03-07", n, "\"" + n + "\"",
                                                           "K" + n, "Patch " + n, "A0" + n};
                               const std::size_t ink = i % 4;
                               const int tint = static_cast<int>(i % 21) * 5;
                               std::string row = keys[i % std::size(keys)] + "\t" + std::to_string(tint) + "%" +
                                                 TintValues(ink, tint, i);
                               if (i % 2 == 0) {
                                   // TBD in CMYK_K: the fourth colorant's field, after the key and the name.
                                   std::size_t at = 0;
                                   for (int f = 0; f < 5; ++f)
                                       at = row.find('\t', at) + 1;
                                   row.replace(at, row.find('\t', at) - at, "TBD");
                                   row += "\t0.5";
                               }
                               return row + "\r\n";
                           },
                           [](std::size_t) { return std::size_t{1}; }};

// A four-ink tint chart keyed by its inks in the column with no name, 0% to 100% by 2 (204 patches) between two
// paper rows, again and again: the paper first and last of each chart, the first keyed by the first ink, the last
// by Paper.
const Kind kFourInkTintChart{"\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", 380, 730,
                             [](std::size_t i) {
                                 const std::size_t at = (i - 1) % 206;
                                 if (at == 0 || at == 205)
                                     return std::string(at == 0 ? "Cyan" : "Paper") + "\tPaper" + TintValues(0, 0, i) +
                                            "\r\n";
                                 const std::size_t ink = (at - 1) / 51;
                                 const int tint = static_cast<int>((at - 1) % 51) * 2;
                                 return std::string(kInks[ink]) + "\t" + std::to_string(tint) + "%" +
                                        TintValues(ink, tint, i) + "\r\n";
                             },
                             [](std::size_t) { return std::size_t{0}; }};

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

// `small`: a file read in microseconds, whose best time is weighed (its worst would be the machine's).
void Measure(benchmark::State& state, const Kind& kind, const Chart& chart, const std::string& what, bool small = false)
{
    kv::BuildReferenceTables();
    const Chart plain = PlainOfSize(kind, chart.text.size());
    {
        // The plain file of the same size is read whole: the comparison is with a real import.
        const auto r = kv::ReadMeasureToolText(plain.text, {});
        if (!r.document || r.document->count() != plain.rows)
            kv::bench::FailGuard(state, "the plain chart was not read: " + r.message);
    }
    double worst = 0.0, best = 1e300, plainBest = 1e300;
    long long worstPeak = 0, plainPeak = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        const Reading w = ReadOnce(chart.text);
        read = w.read;
        state.PauseTiming();
        const Reading p = ReadOnce(plain.text);
        state.ResumeTiming();
        worst = std::max(worst, w.seconds);
        best = std::min(best, w.seconds);
        worstPeak = std::max(worstPeak, w.peak);
        plainBest = std::min(plainBest, p.seconds);
        plainPeak = std::max(plainPeak, p.peak);
    }
    const double times = (small ? best : worst) / plainBest;
    const double memory = static_cast<double>(worstPeak) / static_cast<double>(std::max(1LL, plainPeak));
    state.counters["input_MB"] = static_cast<double>(chart.text.size()) / 1e6;
    state.counters["rows"] = static_cast<double>(chart.rows);
    state.counters["rows_read"] = static_cast<double>(read);
    state.counters["times_plain"] = times;
    state.counters["memory_plain"] = memory;
    state.counters["peak_MB"] = static_cast<double>(worstPeak) / 1e6;
    state.counters["plain_peak_MB"] = static_cast<double>(plainPeak) / 1e6;
    const std::string figure = kv::bench::SecondsText(small ? best : worst) + " (" + kv::bench::RatioText(times) +
                               " the plain file's " + kv::bench::SecondsText(plainBest) + "), heap peak " +
                               kv::bench::RatioText(memory);
    kv::bench::ReportGoal(state, "MeasureTool import, " + what,
                          "within 3x the time and 2x the memory of a plain file of the same size", figure,
                          times <= kMostTimes && memory <= kMostMemory);
}

void BM_MeasureToolEachRowItsOwnTabs1MB(benchmark::State& state)
{
    static const Chart chart = Rows(kEachRowItsOwnTabs, 1150);
    Measure(state, kEachRowItsOwnTabs, chart, "1 MB, every row behind its own number of TABs");
}
BENCHMARK(BM_MeasureToolEachRowItsOwnTabs1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MeasureToolEachRowItsOwnTabs31MB(benchmark::State& state)
{
    static const Chart chart = Rows(kEachRowItsOwnTabs, 7700);
    Measure(state, kEachRowItsOwnTabs, chart, "31 MB, every row behind its own number of TABs");
}
BENCHMARK(BM_MeasureToolEachRowItsOwnTabs31MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MeasureToolShortRowsEachAGroup(benchmark::State& state)
{
    static const Chart chart = Rows(kShortRowsEachAGroup, 800);
    Measure(state, kShortRowsEachAGroup, chart, "800 short rows, each a group of its own");
}
BENCHMARK(BM_MeasureToolShortRowsEachAGroup)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MeasureToolTenGroupsOfPlaceholders(benchmark::State& state)
{
    static const Chart chart = Rows(kTenGroupsOfPlaceholders, 100'000);
    Measure(state, kTenGroupsOfPlaceholders, chart, "ten groups of rows with per-cent placeholders");
}
BENCHMARK(BM_MeasureToolTenGroupsOfPlaceholders)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MeasureToolTenRowsEachItsOwnTabs(benchmark::State& state)
{
    static const Chart chart = Rows(kTenRowsEachItsOwnTabs, 10);
    Measure(state, kTenRowsEachItsOwnTabs, chart, "ten rows, each behind its own number of TABs", true);
}
BENCHMARK(BM_MeasureToolTenRowsEachItsOwnTabs)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same ten rows of short rows named n/a beside n/a in CMYK_C: every table holds a name that is a text it
// holds, and none is whole.
void BM_MeasureToolTenShortRowsEachItsOwnTabs(benchmark::State& state)
{
    static const Chart chart = Rows(kShortRowsEachAGroup, 10);
    Measure(state, kShortRowsEachAGroup, chart, "ten rows named as their colorant, each behind its own number of TABs",
            true);
}
BENCHMARK(BM_MeasureToolTenShortRowsEachItsOwnTabs)->Unit(benchmark::kMicrosecond)->Iterations(200);

// 4,310 format lines, each over ten rows of four numbers behind 2 to 11 TABs (1 MB): 59,049 tables under each,
// all whole, none holding a text, which the reader must not weigh anew for every format line.
void BM_MeasureToolManyFormatLines(benchmark::State& state)
{
    static const Chart chart = ManyFormatLines(kFourNumbers, 4310);
    Measure(state, kFourNumbers, chart, "4,310 format lines, each over ten rows behind 2 to 11 TABs");
}
BENCHMARK(BM_MeasureToolManyFormatLines)->Unit(benchmark::kMillisecond)->Iterations(2);

// 4,000 format lines, each over ten rows named as colorant texts of other rows (1.7 MB): the tables weighed
// are bounded over the whole file.
void BM_MeasureToolManyFormatLinesOfNamesInColorants(benchmark::State& state)
{
    static const Chart chart = ManyFormatLines(kNamesInColorants, 4000);
    Measure(state, kNamesInColorants, chart, "4,000 format lines, each over ten rows named as colorant texts");
}
BENCHMARK(BM_MeasureToolManyFormatLinesOfNamesInColorants)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MeasureToolTenGroupsOfRisingPerCents(benchmark::State& state)
{
    static const Chart chart = Rows(kTenGroupsOfRisingPerCents, 100'000);
    Measure(state, kTenGroupsOfRisingPerCents, chart, "ten groups of rows with rising per-cent placeholders");
}
BENCHMARK(BM_MeasureToolTenGroupsOfRisingPerCents)->Unit(benchmark::kMillisecond)->Iterations(2);

// 1 MB of rows keyed by their inks behind two TABs, every 7th named as a paper.
void BM_MeasureToolInkKeyedBehindTwoTabs1MB(benchmark::State& state)
{
    static const Chart chart = RowsOfSize(kInkKeyedBehindTwoTabs, 1'000'000);
    Measure(state, kInkKeyedBehindTwoTabs, chart, "1 MB, rows keyed by their inks behind two TABs, every 7th a paper");
}
BENCHMARK(BM_MeasureToolInkKeyedBehindTwoTabs1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1 MB of rows behind a TAB under a Key column of every kind of key, TBD in CMYK_K and a value beyond on every
// other row.
void BM_MeasureToolEveryKindOfKey1MB(benchmark::State& state)
{
    static const Chart chart = RowsOfSize(kEveryKindOfKey, 1'000'000);
    Measure(state, kEveryKindOfKey, chart, "1 MB, a Key of every kind behind a TAB, TBD in CMYK_K and a value beyond on every other row");
}
BENCHMARK(BM_MeasureToolEveryKindOfKey1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1 MB of four-ink tint charts keyed by their inks, the paper first and last of each.
void BM_MeasureToolFourInkTintChart1MB(benchmark::State& state)
{
    static const Chart chart = RowsOfSize(kFourInkTintChart, 1'000'000);
    Measure(state, kFourInkTintChart, chart, "1 MB, four-ink tint charts keyed by their inks, the paper first and last");
}
BENCHMARK(BM_MeasureToolFourInkTintChart1MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
