// The MeasureTool reader's rule for where the spectrum begins, on generated charts and on the program's own
// export of every grid it writes: a chart is read whole with every value at its own wavelength, or refused;
// never a value dropped, read at another wavelength or taken from a colorant column.
#include "files/CgatsReader.h"

#include "CgatsFixtures.h"
#include "MeasureToolCharts.h"
#include "MeasureToolRowCharts.h"
#include "colour/ReferenceTables.h"
#include "files/CgatsWriter.h"
#include "files/CollectionFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

namespace kv {
namespace {

using testing::ChartOutcome;
using testing::EncodedValue;
using testing::GeneratedChart;

class MeasureToolReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A MeasureTool file of one format line and its rows, CR LF: NUMBER_OF_SETS the row count unless given, the block
// closed by `end`.
std::string TableFile(const std::string& format, const std::vector<std::string>& rows, int sets = 0,
                      const std::string& end = "END_DATA")
{
    std::vector<std::string> lines{"LGOROWLENGTH\t1",
                                   "NUMBER_OF_SETS\t" + std::to_string(sets ? sets : static_cast<int>(rows.size())),
                                   "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT", "BEGIN_DATA"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    lines.push_back(end);
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// A table of rows and what a file of them reads: each row's name and its values at 550, 560 and 570 nm (the
// first row 0.1 0.2 0.3 and the second 0.4 0.5 0.6 where none are given) or from its own first wavelength, or
// the refusal's message.
struct RowsCase {
    std::string what;
    std::string text;
    std::vector<std::string> names = {"A1", "A2"};
    std::vector<std::vector<double>> values = {};
    std::string refusal = {};              // not empty: refused with this message
    std::vector<std::int64_t> starts = {}; // each row's first wavelength, where it is not 550 nm
};

// Reads each case, with every row of one layout read straight in and again through the choice among layouts.
void ExpectRowsRead(const std::vector<RowsCase>& cases)
{
    const std::vector<double> a{0.1, 0.2, 0.3}, b{0.4, 0.5, 0.6};
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(c.text));
        for (const bool straightIn : {true, false}) {
            const TextImportResult r = ReadMeasureToolTextTuned(c.text, {}, {.oneLayoutStraightIn = straightIn});
            if (!c.refusal.empty()) {
                EXPECT_FALSE(r.document);
                EXPECT_EQ(r.message, c.refusal);
                continue;
            }
            if (!r.document || r.document->count() != c.names.size()) {
                ADD_FAILURE() << (r.document ? std::to_string(r.document->count()) + " rows read" : r.message);
                continue;
            }
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                const Specimen& s = *r.document->specimen(i);
                const std::int64_t start = c.starts.empty() ? 550 : c.starts[i];
                const std::vector<double>& values = c.values.empty() ? (i == 0 ? a : b) : c.values[i];
                EXPECT_EQ(s.Id1, c.names[i]) << "row " << i + 1;
                EXPECT_EQ(s.DataStart, start) << "row " << i + 1;
                EXPECT_EQ(s.DataInc, 10) << "row " << i + 1;
                EXPECT_EQ(s.DataEnd, start + 10 * static_cast<std::int64_t>(values.size() - 1)) << "row " << i + 1;
                EXPECT_EQ(s.DataOriginal, values) << "row " << i + 1;
            }
        }
    }
}

// What a refusal in doubt says after its line.
const std::string kInDoubt = " The row reads two ways, and nothing in the file tells which.";

bool ConversionRefusal(const TextImportResult& r)
{
    return !r.document && (r.message.starts_with(kMeasureToolConversionError) ||
                           r.message.starts_with(kCgatsNotANumber)); // a row short of the values its format names
}

// Whether a document read from a chart holds exactly the chart's rows: names, grid, and each value the one of
// its row and wavelength. Says what differs first.
::testing::AssertionResult ReadRight(const CollectionDocument& doc, const GeneratedChart& c)
{
    if (doc.count() != c.names.size())
        return ::testing::AssertionFailure() << doc.count() << " specimens, not " << c.names.size();
    for (std::size_t r = 0; r < doc.count(); ++r) {
        const Specimen& s = *doc.specimen(r);
        const std::int64_t end = c.start + c.step * static_cast<std::int64_t>(c.count - 1);
        if (s.Id1 != c.names[r])
            return ::testing::AssertionFailure() << "row " << r + 1 << " named \"" << s.Id1 << "\"";
        if (s.DataStart != c.start || s.DataInc != c.step || s.DataEnd != end || s.DataOriginal.size() != c.count ||
            s.NumData != static_cast<std::int64_t>(c.count))
            return ::testing::AssertionFailure() << "row " << r + 1 << " read " << s.DataStart << "+" << s.DataInc
                                                 << " to " << s.DataEnd << ", " << s.DataOriginal.size() << " values";
        for (std::size_t k = 0; k < c.count; ++k) {
            const std::int64_t w = c.start + c.step * static_cast<std::int64_t>(k);
            const double expected = std::strtod(EncodedValue(static_cast<int>(r + 1), w).c_str(), nullptr);
            if (s.DataOriginal[k] != expected)
                return ::testing::AssertionFailure() << "row " << r + 1 << " at " << w << " nm holds "
                                                     << s.DataOriginal[k] << ", not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// Generated charts (6,000 on a fixed seed, named by a failure) over colorant sets (numbered inks and channels
// among them), patch names and names that are numbers, quoted or not, grids from two columns and instruments'
// grids (from 340-420 nm by 1-20 nm), header marks, gaps, repeats, formats naming fewer wavelengths than the
// rows hold, format lines and rows each behind none, one or two TABs (the format line behind blanks too),
// sample numbers empty or quoted, values beyond the last name, a last row cut short, the ends of short blocks
// and line ends. The oracle is the chart's own layout, what it is, not how the reader finds it: a document read
// holds the chart's own names and values; a chart is refused only where its names leave the grid in doubt or
// the rule of the fields places one of its rows no way or two (tests/files/MeasureToolCharts.h).
TEST_F(MeasureToolReader, GeneratedChartsAreReadRightOrRefused)
{
    // A longer run: KV_MEASURETOOL_CHARTS (and KV_MEASURETOOL_SEED) in the environment.
    const char* charts = std::getenv("KV_MEASURETOOL_CHARTS");
    const char* seed = std::getenv("KV_MEASURETOOL_SEED");
    const std::uint64_t kSeed = seed ? std::strtoull(seed, nullptr, 10) : 20270101;
    const int kCharts = charts ? std::atoi(charts) : 6000;
    std::mt19937_64 random(kSeed);
    std::map<std::string, int> read, refused;
    int failures = 0, redrawn = 0;
    for (int i = 0; i < kCharts && failures < 10; ++i) {
        const GeneratedChart c = testing::GenerateChart(random);
        redrawn += c.redrawn;
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", chart " + std::to_string(i) + ": " + c.description +
                     "\n" + c.text);
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        // Whatever the chart, a document read from it is right.
        if (r.document) {
            EXPECT_TRUE(ReadRight(*r.document, c));
        }
        switch (c.outcome) {
        case ChartOutcome::Read: EXPECT_TRUE(r.document) << r.message; break;
        case ChartOutcome::Refused: EXPECT_TRUE(ConversionRefusal(r)) << r.message; break;
        case ChartOutcome::NoSpectralData:
            EXPECT_FALSE(r.document);
            EXPECT_EQ(r.message, kMeasureToolNoSpectralData);
            break;
        }
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before)
            ++failures;
        ++(r.document ? read : refused)[c.why];
    }
    // Every kind of chart comes up, and so the counts below say what the reader was tried on.
    EXPECT_GE(read.size(), 8u);
    EXPECT_GE(refused.size(), 4u);
    for (const auto& [why, n] : read)
        std::cout << "read right: " << n << " " << why << "\n";
    for (const auto& [why, n] : refused)
        std::cout << "refused: " << n << " " << why << "\n";
    std::cout << "drawn again, their fields those of another layout: " << redrawn << "\n";
}

// A chart of the given format names (after SampleID and SAMPLE_NAME) whose rows hold, column by column, the
// value of the wavelength given, or a colorant's value where it is 0; two rows, the first named `patch`, the
// second P2 (its columns those of `second` when given).
std::string Chart(const std::vector<std::string>& names, const std::vector<std::int64_t>& columns,
                  const std::string& patch = "P1", const std::vector<std::int64_t>& second = {})
{
    std::string format = "SampleID\tSAMPLE_NAME";
    for (const auto& name : names)
        format += "\t" + name;
    std::vector<std::string> rows;
    for (int r = 1; r <= 2; ++r) {
        std::string row = std::to_string(r) + "\t\"" + (r == 1 ? patch : "P2") + "\"";
        for (const auto w : r == 2 && !second.empty() ? second : columns)
            row.append("\t").append(w == 0 ? std::string("255") : EncodedValue(r, w));
        rows.push_back(row);
    }
    return testing::Lines({"LGOROWLENGTH\t1", "NUMBER_OF_SETS\t2", "BEGIN_DATA_FORMAT", format, "END_DATA_FORMAT",
                           "BEGIN_DATA", rows[0], rows[1], "END_DATA"});
}

std::vector<std::string> Nm(std::int64_t from, std::int64_t step, std::int64_t to)
{
    std::vector<std::string> names;
    for (std::int64_t w = from; w <= to; w += step)
        names.push_back("nm" + std::to_string(w));
    return names;
}

// Names of other letters, one to a column (A380, B390, ..., Z630, A640 ...).
std::vector<std::string> Letters(std::int64_t from, std::int64_t step, std::int64_t to)
{
    std::vector<std::string> names;
    for (std::int64_t w = from; w <= to; w += step)
        names.push_back(std::string(1, static_cast<char>('A' + names.size() % 26)) + std::to_string(w));
    return names;
}

std::vector<std::int64_t> Wavelengths(std::int64_t from, std::int64_t step, std::int64_t to)
{
    std::vector<std::int64_t> w;
    for (std::int64_t x = from; x <= to; x += step)
        w.push_back(x);
    return w;
}

template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The layouts that a chart's names alone leave in doubt, and those they settle, each as a person would meet
// it; the grid read, or a refusal.
TEST_F(MeasureToolReader, WhereTheNamesLeaveADoubtTheFileIsRefused)
{
    const std::string format = std::string(kMeasureToolConversionError) + "the data format.";
    const std::vector<std::int64_t> rgb{0, 0, 0}, cmyk{0, 0, 0, 0};
    const std::vector<std::string> ties{"A500", "B510", "C520", "D530", "E570"};
    struct Case {
        const char* what;
        std::string text;
        std::int64_t start = 0, step = 0, count = 0; // 0: refused with `refusal`
        std::string refusal = {};
    };
    const Case cases[] = {
        {"a gap before the spectrum beside a patch RGB_Red",
         Chart({"nm530", "nm550", "nm560", "nm570", "nm580"}, {530, 550, 560, 570, 580}, "RGB_Red"), 0, 0, 0, format},
        {"a gap inside the spectrum beside a patch CMYK_Cyan",
         Chart({"nm520", "nm530", "nm540", "nm560", "nm570", "nm580"}, {520, 530, 540, 560, 570, 580}, "CMYK_Cyan"),
         0, 0, 0, format},
        {"a repeated first column", Chart({"nm530", "nm530", "nm540", "nm550", "nm560"}, {530, 530, 540, 550, 560}),
         0, 0, 0, format},
        {"CMYK colorants C100 .. K100 before a spectrum of one column beside a patch RGB_Red",
         Chart({"C100", "M100", "Y100", "K100", "nm560"}, cmyk + std::vector<std::int64_t>{560}, "RGB_Red"), 0, 0, 0,
         format},
        {"CMYK colorants C0 .. K0 before a grid from 20 nm",
         Chart(std::vector<std::string>{"C0", "M0", "Y0", "K0"} + Nm(20, 20, 600), cmyk + Wavelengths(20, 20, 600),
               "RGB_Red"),
         0, 0, 0, format},
        {"RGB colorants named NM380 before 400-700 nm by 20",
         Chart(std::vector<std::string>{"NM380", "NM380", "NM380"} + Nm(400, 20, 700), rgb + Wavelengths(400, 20, 700)),
         0, 0, 0, format},
        {"colorants that name none of the grid's wavelengths, C100 .. K100 beside a patch CMYK_Cyan",
         Chart(std::vector<std::string>{"C100", "M100", "Y100", "K100"} + Nm(500, 20, 600),
               cmyk + Wavelengths(500, 20, 600), "CMYK_Cyan"),
         500, 20, 6},
        {"a format naming fewer wavelengths than its rows hold values",
         Chart({"nm540", "nm550", "nm580"}, Wavelengths(540, 10, 580), "nm560"), 540, 10, 5},
        {"a format naming its first wavelengths and its last",
         Chart({"nm540", "nm550", "nm560", "nm600"}, Wavelengths(540, 10, 600)), 540, 10, 7},
        {"fewer names after RGB colorants",
         Chart({"RGB_R", "RGB_G", "RGB_B", "nm540", "nm550", "nm580"}, rgb + Wavelengths(540, 10, 580), "nm560"), 540,
         10, 5},
        // Names of other letters, as a format may give them: A500 .. D530 then E570 is a spectrum of 500-570
        // nm named in part, or one of 500-530 and 570 nm with a gap, or three colorants and a grid of 530
        // and 570 nm. The gap and the colorants would drop values: only the first is read, and rows that do
        // not hold its values are refused.
        {"names of a spectrum named in part or with a gap, rows of the spectrum named in part",
         Chart(ties, Wavelengths(500, 10, 570), "nm560"), 500, 10, 8},
        {"names of a spectrum named in part or with a gap, rows of three colorants and two values",
         Chart(ties, rgb + std::vector<std::int64_t>{530, 570}, "nm560"), 0, 0, 0,
         RefusalAt(kCgatsNotANumber, 7, "nm550")},
        {"names of a spectrum named in part or with a gap, a row of each",
         Chart(ties, Wavelengths(500, 10, 570), "nm560", rgb + std::vector<std::int64_t>{530, 570}), 0, 0, 0,
         RefusalAt(kCgatsNotANumber, 8, "nm550")},
        // Names of other letters with a gap: the names before it are more of the spectrum, never colorants.
        {"A520 B530 C540, a gap, D560 E570 F580",
         Chart({"A520", "B530", "C540", "D560", "E570", "F580"}, {520, 530, 540, 560, 570, 580}, "nm560"), 0, 0, 0,
         format},
        {"A540, a gap, B560 C570", Chart({"A540", "B560", "C570"}, {540, 560, 570}, "nm560"), 0, 0, 0, format},
        {"A520 .. D550, a gap, E570 F580 G590",
         Chart({"A520", "B530", "C540", "D550", "E570", "F580", "G590"}, {520, 530, 540, 550, 570, 580, 590},
               "nm560"),
         0, 0, 0, format},
        {"RGB colorants, then A520 B530 C540, a gap, D560 E570 F580",
         Chart({"RGB_R", "RGB_G", "RGB_B", "A520", "B530", "C540", "D560", "E570", "F580"},
               rgb + std::vector<std::int64_t>{520, 530, 540, 560, 570, 580}, "nm560"),
         0, 0, 0, format},
        {"A525 B535 C545 beside a grid of D560 E570 F580",
         Chart({"A525", "B535", "C545", "D560", "E570", "F580"}, {525, 535, 545, 560, 570, 580}, "nm560"), 0, 0,
         0, format},
        // Out of the spectrum's reach (28 steps below it), a lone name on its grid is a colorant, as C100 ..
        // K100 are: no spectrum leaves 27 of its wavelengths out between its first column and the rest.
        {"a lone column K100 before a grid from 380 nm, on the grid 28 steps below it",
         Chart(std::vector<std::string>{"RGB_R", "RGB_G", "K100"} + Letters(380, 10, 730),
               rgb + Wavelengths(380, 10, 730), "nm560"),
         380, 10, 36},
        {"a lone column K100 before a grid from 140 nm by 10, on the grid four steps below it",
         Chart(std::vector<std::string>{"RGB_R", "RGB_G", "K100"} + Letters(140, 10, 560),
               rgb + Wavelengths(140, 10, 560), "nm560"),
         0, 0, 0, format},
        // Two names that rise to the spectrum within its reach, off its grid: more of it, sampled beside it.
        {"A535 B545 before nm560 nm570 nm580",
         Chart({"A535", "B545", "nm560", "nm570", "nm580"}, {535, 545, 560, 570, 580}), 0, 0, 0, format},
        // A step below on a grid by 1, Q379 runs on into it: its first wavelength, read with it.
        {"Q379 a step below a grid from 380 nm by 1",
         Chart(std::vector<std::string>{"Q379"} + Nm(380, 1, 560), std::vector<std::int64_t>{379} + Wavelengths(380, 1, 560)),
         379, 1, 182},
        {"Q379 within a step below a grid from 380 nm by 10",
         Chart(std::vector<std::string>{"Q379"} + Nm(380, 10, 730), std::vector<std::int64_t>{0} + Wavelengths(380, 10, 730)),
         0, 0, 0, format},
        {"X555 inside the span of a grid from 550 nm by 10, off the grid",
         Chart({"RGB_R", "RGB_G", "X555", "nm550", "nm560", "nm570"}, rgb + Wavelengths(550, 10, 570)), 0, 0, 0,
         format},
        {"a lone column X545 within a step below a grid from 550 nm by 10",
         Chart({"RGB_R", "RGB_G", "X545", "nm550", "nm560", "nm570"}, rgb + Wavelengths(550, 10, 570)), 0, 0, 0,
         format},
        // Two names swapped inside the run: the names before the swap would be dropped.
        {"nm400 nm420 nm410 nm430 inside 380-730 nm",
         Chart(Nm(380, 10, 400) + std::vector<std::string>{"nm420", "nm410"} + Nm(430, 10, 730),
               Wavelengths(380, 10, 400) + std::vector<std::int64_t>{420, 410} + Wavelengths(430, 10, 730)),
         0, 0, 0, format},
        {"names of other letters with 420 and 410 swapped inside 380-730 nm",
         Chart(Letters(380, 10, 400) + std::vector<std::string>{"Y420", "Z410"} + Letters(430, 10, 730),
               Wavelengths(380, 10, 400) + std::vector<std::int64_t>{420, 410} + Wavelengths(430, 10, 730), "nm560"),
         0, 0, 0, format},
        {"A390 B380 C400: a name within the span of a grid of 380 and 400 nm",
         Chart({"A390", "B380", "C400"}, {390, 380, 400}, "nm560"), 0, 0, 0, format},
        // Colorants that cannot be read as wavelengths of the spectrum stay colorants.
        {"RGB_R RGB_G RGB_B before names of other letters from 380 nm",
         Chart(std::vector<std::string>{"RGB_R", "RGB_G", "RGB_B"} + Letters(380, 10, 730),
               rgb + Wavelengths(380, 10, 730), "nm560"),
         380, 10, 36},
        {"RGB_R1 RGB_G1 RGB_B1 before a spectrum from 380 nm",
         Chart(std::vector<std::string>{"RGB_R1", "RGB_G1", "RGB_B1"} + Nm(380, 10, 730),
               rgb + Wavelengths(380, 10, 730)),
         380, 10, 36},
        {"a lone RGB_R1 before a spectrum from 380 nm, off its grid",
         Chart(std::vector<std::string>{"RGB_R1"} + Nm(380, 10, 730),
               std::vector<std::int64_t>{0} + Wavelengths(380, 10, 730)),
         380, 10, 36},
        {"C100 M100 Y100 K100 before names of other letters from 380 nm",
         Chart(std::vector<std::string>{"C100", "M100", "Y100", "K100"} + Letters(380, 10, 730),
               cmyk + Wavelengths(380, 10, 730), "nm560"),
         380, 10, 36},
        {"RGB_R1 RGB_G1 RGB_B1 five steps below a spectrum from 51 nm by 10",
         Chart(std::vector<std::string>{"RGB_R1", "RGB_G1", "RGB_B1"} + Nm(51, 10, 601),
               rgb + Wavelengths(51, 10, 601), "nm560"),
         51, 10, 56},
        // Numbered alike, but near the spectrum, where the last may be its own after a gap (C0 .. K0 and X0
        // before A80 B120, a spectrum from 0 nm by 40 without 40), or one of them is (nm0 and N0 before z1
        // z13, a grid of 1 and 13 nm): in doubt.
        {"RGB_R1 RGB_G1 RGB_B1 four steps below a spectrum from 41 nm by 10",
         Chart(std::vector<std::string>{"RGB_R1", "RGB_G1", "RGB_B1"} + Nm(41, 10, 601),
               rgb + Wavelengths(41, 10, 601), "nm560"),
         0, 0, 0, format},
        {"C0 M0 Y0 K0 X0, a gap, A80 B120 C160",
         Chart({"C0", "M0", "Y0", "K0", "X0", "A80", "B120", "C160"}, cmyk + std::vector<std::int64_t>{0, 80, 120, 160},
               "nm560"),
         0, 0, 0, format},
        {"RGB_R1 RGB_G1 RGB_B1 within a step below a spectrum from 10 nm by 10",
         Chart(std::vector<std::string>{"RGB_R1", "RGB_G1", "RGB_B1"} + Nm(10, 10, 600),
               rgb + Wavelengths(10, 10, 600)),
         0, 0, 0, format},
        {"nm0 M Y K, then N0 z1 z13",
         Chart({"nm0", "M", "Y", "K", "N0", "z1", "z13"}, cmyk + Wavelengths(0, 1, 13), "nm560"), 0, 0, 0, format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        if (c.count == 0) {
            EXPECT_FALSE(r.document);
            // Refused at the format line, saying why.
            if (c.refusal == format)
                EXPECT_TRUE(r.message.starts_with(format + " Line 4") && r.message.size() > format.size() + 9)
                    << r.message;
            else
                EXPECT_EQ(r.message, c.refusal);
            continue;
        }
        ASSERT_TRUE(r.document) << r.message;
        GeneratedChart chart;
        chart.start = c.start;
        chart.step = c.step;
        chart.count = static_cast<std::size_t>(c.count);
        chart.names = {c.text.find("CMYK_Cyan") != std::string::npos ? "CMYK_Cyan"
                       : c.text.find("\"nm560\"") != std::string::npos  ? "nm560"
                                                                        : "P1",
                       "P2"};
        EXPECT_TRUE(ReadRight(*r.document, chart));
    }
}

// A row whose sample number is empty begins with a TAB, which is no blank to trim: every field after it keeps
// its place. With a field more than its format, the same fields are a row behind a TAB whose sample number is
// "P1" and whose name is 0.55: a quote decides nothing, and the file is refused.
TEST_F(MeasureToolReader, ARowWithAnEmptySampleNumberKeepsItsFields)
{
    const std::string names = "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    const std::string extra = "\t\"P1\"\t0.55\t0.56\t0.57\t0.58";
    const std::string whole = "\t\"P1\"\t0.55\t0.56\t0.57";
    const std::string doubt = std::string(kMeasureToolConversionError) + "the data format. Line ";
    const struct {
        const char* what;
        std::string text;
        std::string refusal = {}; // not empty: refused with this message
    } cases[] = {
        {"no field more", TableFile(names, {whole})},
        {"no field more, blanks before its TAB", TableFile(names, {"  " + whole})},
        {"no field more beside a row with its number", TableFile(names, {"1\t\"P1\"\t0.55\t0.56\t0.57", whole})},
        {"no field more, END_DATA behind a TAB", TableFile(names, {whole, "\tEND_DATA"})},
        // A field more: the other way names the row 0.55, a reflectance factor that this way reads as its first
        // value, keyed "P1": the row is "P1", the 0.58 beyond its last name.
        {"a field more", TableFile(names, {extra})},
        {"a field more, blanks before its TAB", TableFile(names, {"  " + extra})},
        {"a field more beside a row with its number", TableFile(names, {"1\t\"P1\"\t0.55\t0.56\t0.57", extra})},
        // ... but named 1.55, which may be a patch's number, it reads two ways.
        {"a field more, the other way's name 1.55", TableFile(names, {"\t\"P1\"\t1.55\t0.56\t0.57\t0.58"}),
         doubt + "7." + kInDoubt},
        // ... but a field more of another scale, 777 among 0.56 and 0.57, is a value beyond.
        {"a field more of another scale", TableFile(names, {"\t\"P1\"\t0.55\t0.56\t0.57\t777"})},
        // Under a format line behind a TAB whose first name is SAMPLE_NAME: as the indented table's row (that
        // column the sample number's and the name's), or with the TAB for the nameless sample-number column.
        {"the format line's first field empty too", TableFile("\tSAMPLE_NAME\tnm550\tnm560\tnm570", {whole})},
        {"the format line's first field empty too, beside a row with its number",
         TableFile("\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"1\t\"P1\"\t0.55\t0.56\t0.57", whole})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        if (!c.refusal.empty()) {
            EXPECT_FALSE(r.document);
            EXPECT_EQ(r.message, c.refusal);
            continue;
        }
        ASSERT_TRUE(r.document) << r.message;
        for (const auto& s : r.document->specimens()) {
            EXPECT_EQ(s->Id1, "P1");
            EXPECT_EQ(s->DataStart, 550);
            EXPECT_EQ(s->DataInc, 10);
            EXPECT_EQ(s->DataEnd, 570);
            EXPECT_EQ(s->DataOriginal, (std::vector<double>{0.55, 0.56, 0.57}));
        }
    }
    // A row named END_DATA behind an empty sample number is a row, not the block's end.
    const TextImportResult named = ReadMeasureToolText(TableFile(names, {"\tEND_DATA\t0.55\t0.56\t0.57"}), {});
    ASSERT_TRUE(named.document) << named.message;
    ASSERT_EQ(named.document->count(), 1u);
    EXPECT_EQ(named.document->specimen(0)->Id1, "END_DATA");
}

// Inks and channels numbered from 1 (two rising names among them) are colorants at every step from 1 to 20 nm
// and every start from 380 to 560 nm: far below the spectrum, out of its reach, whatever its step.
TEST_F(MeasureToolReader, NumberedColorantsFarBelowTheSpectrumStayColorantsAtEveryStep)
{
    const std::vector<std::vector<std::string>> sets{
        {"SPOT1", "SPOT2"},
        {"Ink1", "Ink2", "Ink3", "Ink4"},
        {"C1", "M2", "Y3", "K4"},
        {"Channel1", "Channel2", "Channel3", "Channel4", "Channel5", "Channel6", "Channel7"},
        {"X01", "X02", "X03", "X04", "X05", "X06", "X07", "X08", "X09", "X10", "X11", "X12"},
        {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K", "SPOT1", "SPOT2"},
        {"C100", "M100", "Y100", "K100"},
        {"K100"},
    };
    for (const auto& set : sets)
        for (const std::int64_t start : {380, 400, 550, 560})
            for (std::int64_t step = 1; step <= 20; ++step) {
                const std::int64_t end = start + step * ((730 - start) / step);
                std::string what;
                for (const auto& name : set)
                    what += name + " ";
                SCOPED_TRACE(what + "before nm" + std::to_string(start) + " by " + std::to_string(step));
                const TextImportResult r = ReadMeasureToolText(Chart(set + Nm(start, step, end),
                                                                     std::vector<std::int64_t>(set.size(), 0) +
                                                                         Wavelengths(start, step, end),
                                                                     "nm560"),
                                                               {});
                ASSERT_TRUE(r.document) << r.message;
                GeneratedChart chart;
                chart.start = start;
                chart.step = step;
                chart.count = static_cast<std::size_t>((end - start) / step + 1);
                chart.names = {"nm560", "P2"};
                EXPECT_TRUE(ReadRight(*r.document, chart));
            }
    // Near a spectrum that starts low, the same names are its first wavelengths with a gap, or may be.
    for (const std::int64_t start : {4, 6}) {
        const TextImportResult r = ReadMeasureToolText(
            Chart(std::vector<std::string>{"SPOT1", "SPOT2"} + Nm(start, 1, 40), std::vector<std::int64_t>{1, 2} + Wavelengths(start, 1, 40),
                  "nm560"),
            {});
        EXPECT_FALSE(r.document) << start;
        EXPECT_EQ(r.message, RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 4,
                                       start == 4 ? "SPOT1" : "SPOT2") +
                                 " It may be a column of the spectrum, which begins at nm" + std::to_string(start) + ".")
            << start;
    }
}

// A format line indented by a TAB is read at its own columns: its rows may be indented with it, or not, or
// have an empty sample number, or its TAB stand for the sample number's column; where a row may mean two of
// these with different names or values, a name in quotes settles it, or the file is refused.
TEST_F(MeasureToolReader, AnIndentedFormatLineIsReadAtItsOwnColumns)
{
    const std::string names = "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    const std::string rgbNames = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string values = "0.55\t0.56\t0.57";
    const std::string doubt = std::string(kMeasureToolConversionError) + "the data format. Line 7." + kInDoubt;
    const struct {
        const char* what;
        std::string text;
        std::string refusal = {}; // empty: read, every row "P1" with the values at 550, 560 and 570 nm
    } cases[] = {
        {"over rows that are not indented, a field more", TableFile("\t" + names, {"1\t\"P1\"\t" + values + "\t777"})},
        {"over rows that are not indented", TableFile("\t" + names, {"1\t\"P1\"\t" + values})},
        {"over rows that are not indented, unquoted names",
         TableFile("\t" + names, {"1\tP1\t" + values, "2\tP1\t" + values})},
        {"first named SAMPLE_ID", TableFile("\tSAMPLE_ID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"1\t\"P1\"\t" + values})},
        {"the whole table indented",
         TableFile("\t" + names, {"\t1\t\"P1\"\t" + values, "\t2\tP1\t" + values}, 0, "\tEND_DATA")},
        {"the whole table indented, a sample number empty", TableFile("\t" + names, {"\t\t\"P1\"\t" + values})},
        {"the whole RGB table indented", TableFile("\t" + rgbNames, {"\t1\t\"P1\"\t255\t0\t0\t" + values})},
        {"first named SAMPLE_NAME, the TAB for the sample number's column",
         TableFile("\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570", {"1\t\"P1\"\t255\t0\t0\t" + values})},
        {"first named Patch, then SAMPLE_NAME",
         TableFile("\tPatch\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"1\t\"P1\"\t" + values})},
        {"the whole RGB table indented, unquoted names", TableFile("\t" + rgbNames, {"\t1\tP1\t255\t0\t0\t" + values})},
        // A TAB both lines begin with is the table's indentation first; where that leaves the row a value short,
        // the row's TAB is its empty sample number.
        {"a sample number empty", TableFile("\t" + names, {"1\t\"P1\"\t" + values, "\t\"P1\"\t" + values})},
        {"a sample number empty, unquoted", TableFile("\t" + names, {"\tP1\t" + values})},
        {"a sample number empty, the format line behind two TABs", TableFile("\t\t" + names, {"\tP1\t" + values})},
        {"a sample number empty, every row", TableFile("\t" + names, {"\t\"P1\"\t" + values, "\t\"P1\"\t" + values})},
        // The same lines are a row with the format line's TAB for its sample number and one with a value beyond
        // the last name under the format line indented: nothing tells them apart.
        {"the whole RGB table indented, a value left out",
         TableFile("\t" + rgbNames, {"\t1\t\"P1\"\t255\t0\t0\t0.55\t0.56"}),
         RefusalAt(kCgatsNotANumber, 7, "nm570")},
        // Read with the format line indented, its second column RGB_R would hold the name "P1": the TAB is the
        // sample number's column.
        {"first named Patch, over rows that are not indented",
         TableFile("\tPatch\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570", {"1\t\"P1\"\t255\t0\t0\t" + values})},
        {"first named Patch, over rows that are not indented, a colorant column of another name",
         TableFile("\tPatch\tR\tG\tB\tnm550\tnm560\tnm570", {"1\t\"P1\"\t255\t0\t0\t" + values}), doubt},
        // A block shorter than its NUMBER_OF_SETS ends at END_DATA behind one TAB or two.
        {"<TAB><TAB>END_DATA after a short block", TableFile(names, {"1\t\"P1\"\t" + values}, 3, "\t\tEND_DATA")},
        {"<TAB>END_DATA after a short indented block",
         TableFile("\t" + names, {"\t1\t\"P1\"\t" + values, "\t2\t\"P1\"\t" + values}, 4, "\tEND_DATA")},
        {"<TAB><TAB>END_DATA after a short indented block",
         TableFile("\t" + names, {"\t1\t\"P1\"\t" + values}, 2, "\t\tEND_DATA")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        if (!c.refusal.empty()) {
            EXPECT_FALSE(r.document);
            EXPECT_EQ(r.message, c.refusal);
            continue;
        }
        ASSERT_TRUE(r.document) << r.message;
        for (const auto& s : r.document->specimens()) {
            EXPECT_EQ(s->Id1, "P1");
            EXPECT_EQ(s->DataStart, 550);
            EXPECT_EQ(s->DataInc, 10);
            EXPECT_EQ(s->DataEnd, 570);
            EXPECT_EQ(s->DataOriginal, (std::vector<double>{0.55, 0.56, 0.57}));
        }
    }
}

// A row stands under the format line field for field: a row with as many fields as the format line as it
// stands, one that holds more only by TABs at its start indented by those, a format line that holds more
// only by TABs indented by those. Where a row could stand two ways with different names or values, a colorant
// or sample number's column holding text rules a way out and a name in quotes settles it; otherwise, and
// where the row stands no way at all, the file is refused. Every file reads A1 and A2 (or the names given)
// at 550-570 nm.
TEST_F(MeasureToolReader, ARowIsReadAtTheColumnsItsFieldsStandIn)
{
    const std::string cmyk = "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const std::string rgb = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string spectral = "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    const std::string k100 = "\t0\t0\t0\t100\t0.1\t0.2\t0.3", k40 = "\t0\t0\t0\t40\t0.4\t0.5\t0.6";
    const std::string blue = "\t0\t0\t255\t0.1\t0.2\t0.3", red = "\t255\t0\t0\t0.4\t0.5\t0.6";
    const std::string first = "\t0.1\t0.2\t0.3", second = "\t0.4\t0.5\t0.6";
    const std::vector<double> a{0.1, 0.2, 0.3}, b{0.4, 0.5, 0.6};
    const std::string doubt = std::string(kMeasureToolConversionError) + "the data format. Line 7." + kInDoubt;
    const std::string issueFile = "LGOROWLENGTH\t6\nNUMBER_OF_SETS\t2\nBEGIN_DATA_FORMAT\n" + cmyk +
                                  "\nEND_DATA_FORMAT\nBEGIN_DATA\n\t1\tA1" + k100 + "\n\t2\tA2" + k40 + "\nEND_DATA\n";
    std::vector<RowsCase> cases{
        // A row two TABs deeper that no layout holds, where the tables that go furthest stop at it for other
        // groups' rows: refused naming what one of its own layouts lacks.
        {"a row two TABs deeper that none holds, named by what it lacks",
         TableFile("\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
                   {"11\t\"100\"\t97\t157\t1.1\t1.2\t1.3\t0.9", "12\t74\t134\t194\t2.1\t2.2\t2.3\t0.9",
                    "7\t111\t171\t231\t3.1\t3.2\t3.3\t0.9", "\t\t0.5\t148\t\"100\"\t12\t4.1\t4.2\t4.3\t0.9"}),
         {}, {}, RefusalAt(kCgatsNotANumber, 10, "nm550")},
        // Rows behind TABs under a format line that is not: each TAB an indentation; read as an empty sample
        // number, the CMYK_C column would hold the name.
        {"CMYK, the rows behind a TAB", issueFile},
        {"CMYK, the rows behind a TAB, names quoted", TableFile(cmyk, {"\t1\t\"A1\"" + k100, "\t2\t\"A2\"" + k40})},
        {"CMYK, the rows behind two TABs", TableFile(cmyk, {"\t\t1\tA1" + k100, "\t\t2\tA2" + k40})},
        {"CMYK, the format line behind blanks", TableFile("   " + cmyk, {"\t1\tA1" + k100, "\t2\tA2" + k40})},
        {"RGB, the rows behind a TAB", TableFile(rgb, {"\t1\tA1" + blue, "\t2\tA2" + red})},
        {"RGB, the rows behind two TABs, names quoted", TableFile(rgb, {"\t\t1\t\"A1\"" + blue, "\t\t2\t\"A2\"" + red})},
        {"spectral, the rows behind a TAB", TableFile(spectral, {"\t1\tA1" + first, "\t2\tA2" + second})},
        {"CMYK, names that are numbers in quotes, the rows behind a TAB",
         TableFile(cmyk, {"\t1\t\"101\"" + k100, "\t2\t\"102\"" + k40}), {"101", "102"}},
        {"spectral, names that are numbers in quotes, the rows behind a TAB",
         TableFile(spectral, {"\t1\t\"101\"" + first, "\t2\t\"102\"" + second}), {"101", "102"}},
        // A flat spectrum equal to the K colorant: the same values either way, the name only one way.
        {"CMYK, a flat spectrum equal to K, the rows behind a TAB",
         TableFile(cmyk, {"\t1\tBlack\t0\t0\t0\t100\t100\t100\t100", "\t2\tGrey\t0\t0\t0\t40\t40\t40\t40"}),
         {"Black", "Grey"}, {{100, 100, 100}, {40, 40, 40}}},
        {"CMYK, a flat spectrum equal to K, the whole table indented",
         TableFile("\t" + cmyk, {"\t1\tBlack\t0\t0\t0\t100\t100\t100\t100", "\t2\tGrey\t0\t0\t0\t40\t40\t40\t40"}),
         {"Black", "Grey"}, {{100, 100, 100}, {40, 40, 40}}},
        // Indented tables: the format line and its rows behind a TAB, the name in the table's second column.
        {"the whole table indented, names that are numbers",
         TableFile("\t" + spectral, {"\t1\t101" + first, "\t2\t102" + second}), {"101", "102"}},
        {"the whole table indented, sample numbers and names quoted",
         TableFile("\t" + spectral, {"\t\"1\"\t\"A1\"" + first, "\t\"2\"\t\"A2\"" + second})},
        {"the whole CMYK table indented, names that are numbers",
         TableFile("\t" + cmyk, {"\t1\t101" + k100, "\t2\t102" + k40}), {"101", "102"}},
        // Sample numbers that are text, as many charts number their patches: the row as it stands.
        {"the whole table indented, sample numbers that are text",
         TableFile("\t" + spectral, {"\tA01\tRed" + first, "\tA02\tGreen" + second}), {"Red", "Green"}},
        {"the whole CMYK table indented, sample numbers that are text",
         TableFile("\t" + cmyk, {"\tA01\tRed" + k100, "\tA02\tGreen" + k40}), {"Red", "Green"}},
        // The TAB both lines begin with is the table's indentation first: a row behind it whose first field is
        // its name is a value short so, and is read with that TAB for its empty sample number; one with a field
        // more is read at the columns its fields stand in under the indented table, its first field the sample
        // number ("101" too), but where that field is no sample number ("" in quotes): then the TAB is the empty
        // sample number's and "" the name.
        {"the format line and the rows behind a TAB, the names first",
         TableFile("\t" + spectral, {"\tA1" + first, "\tA2" + second})},
        {"the format line and the rows behind a TAB, names that are numbers first",
         TableFile("\t" + spectral, {"\t101" + first, "\t102" + second}), {"101", "102"}},
        {"the format line and the row behind a TAB, \"\" first, a field more",
         TableFile("\t" + spectral, {"\t\"\"" + first + "\t999"}), {""}, {a}},
        {"the format line and the rows behind a TAB, \"101\" first, a field more",
         TableFile("\t" + rgb, {"\t\"101\"" + blue + "\t0.9", "\t\"102\"" + red + "\t0.9"}), {"0", "255"},
         {{0.2, 0.3, 0.9}, {0.5, 0.6, 0.9}}},
        // ... but where that reads 999 among 0.2 and 0.3, values of two scales, the quoted number is the name.
        {"the format line and the rows behind a TAB, \"101\" first, a field more of another scale",
         TableFile("\t" + rgb, {"\t\"101\"" + blue + "\t999", "\t\"102\"" + red + "\t999"}), {"101", "102"}},
        {"the RGB format line and the row behind a TAB, a name first, under a format line of other names",
         TableFile("\tPatch\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570", {"\t\"P1\"\t255\t0\t0" + first}), {"255"}, {a}},
        // The format line's TAB for the sample number's column.
        {"<TAB>SAMPLE_NAME over rows that are not indented",
         TableFile("\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570", {"1\tA1" + blue, "2\tA2" + red})},
        // The rows the fields leave in doubt: behind a TAB with one field more than the format line, names
        // that are numbers and colorants that are numbers: indented, or an empty sample number and a value
        // beyond the last name.
        {"CMYK, names that are numbers, the rows behind a TAB",
         TableFile(cmyk, {"\t1\t1.01\t0\t0\t0\t1" + first, "\t2\t1.02\t0\t0\t0\t0.4" + second}), {}, {}, doubt},
        {"spectral, names that are numbers, the rows behind a TAB",
         TableFile(spectral, {"\t1\t1.01" + first, "\t2\t1.02" + second}), {}, {}, doubt},
        // ... where the other way reads a colorant's 100 or a name's 101 among 0.1 and 0.2, values of two scales, the
        // rows are read as written.
        {"CMYK, names that are numbers of another scale, the rows behind a TAB",
         TableFile(cmyk, {"\t1\t101" + k100, "\t2\t102" + k40}), {"101", "102"}},
        {"spectral, names that are numbers of another scale, the rows behind a TAB",
         TableFile(spectral, {"\t1\t101" + first, "\t2\t102" + second}), {"101", "102"}},
        // Rows cut short: refused, never read one column over.
        {"RGB, the rows behind a TAB, the second cut short",
         TableFile(rgb, {"\t1\tA1" + blue, "\t2\tA2\t255\t0\t0\t0.4\t0.5"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"RGB, the rows behind a TAB, the second cut short and named by a number",
         TableFile(rgb, {"\t1\tA1" + blue, "\t2\t102\t255\t0\t0\t0.4\t0.5"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"CMYK, the row behind a TAB cut short", TableFile(cmyk, {"\t1\tA1\t0\t0\t0\t100\t0.1\t0.2"}), {}, {},
         RefusalAt(kCgatsNotANumber, 7, "nm570")},
        {"spectral, the whole table indented, the second row cut short",
         TableFile("\t" + spectral, {"\t1\tA1" + first, "\t2\tA2\t0.4\t0.5"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        // A row that begins with other TABs than the rows before it is judged by its own fields.
        {"a row behind a TAB among rows that are not, under an indented table",
         TableFile("\t" + spectral, {"\t1\tA1" + first, "2\tA2" + second})},
        // A later row with the TABs of the rows before it stands in their layout: a row behind a TAB whose
        // colorants, read as an empty sample number's, would hold its name is refused as cut short.
        {"CMYK, the rows behind a TAB, the second cut short and named by a number",
         TableFile(cmyk, {"\t1\tA1" + k100, "\t2\t102\t0\t0\t0\t40\t0.4\t0.5"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
    };
    // The six pairs of names a table may give its sample number's and its name's columns: an indented table
    // reads its names from the second, behind one TAB or two.
    for (const auto& [number, name] : std::vector<std::pair<std::string, std::string>>{
             {"Index", "Label"}, {"Sample", "Label"}, {"Patch", "Location"}, {"#", "Label"}, {"Key", "Patch"},
             {"Sample", "Patch"}}) {
        const std::string format = "\t" + number + "\t" + name + "\tnm550\tnm560\tnm570";
        cases.push_back({number + "/" + name + ", the table indented", TableFile(format, {"\t1\tA1" + first, "\t2\tA2" + second})});
        cases.push_back({number + "/" + name + ", the rows behind two TABs",
                         TableFile(format, {"\t\t1\tA1" + first, "\t\t2\tA2" + second})});
        cases.push_back({number + "/" + name + ", CMYK, the table indented",
                         TableFile("\t" + number + "\t" + name + "\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
                                   {"\t1\tA1" + k100, "\t2\tA2" + k40})});
    }
    ExpectRowsRead(cases);
}

// Both readings of a format line behind a TAB (its TAB the table's indentation, or the nameless sample-number
// column) are open to every row, whatever its TABs; MeasureTool's own colorants hold no text in any layout of a
// row that the format line and its TABs let stand more than one way, also where the rows before it left it one;
// a reading one row did not stand in is given up for the rest of its block, and every block begins with both.
TEST_F(MeasureToolReader, EveryRowIsOfferedBothReadingsOfItsFormatLine)
{
    const std::string namelessRgb = "\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string rgb = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string cmyk = "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const std::string spectral = "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    const std::string status = "SampleID\tSAMPLE_NAME\tSTATUS\tnm550\tnm560\tnm570";
    // Under this one the nameless column's reading names its rows from ID: each row stands in one reading only.
    const std::string idFirst = "\tID\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    const std::string first = "\t0.1\t0.2\t0.3", second = "\t0.4\t0.5\t0.6";
    const std::vector<double> a{0.1, 0.2, 0.3}, b{0.4, 0.5, 0.6}, c{0.7, 0.8, 0.9};
    const std::string doubt = std::string(kMeasureToolConversionError) + "the data format. Line ";
    std::vector<RowsCase> cases{
        // The first row behind the TAB, an empty sample number: both readings place it alike; the second stands
        // in the nameless column's alone, and the third, behind the TAB again, there too.
        {"nameless column, the first row without a sample number",
         TableFile(namelessRgb, {"\tA1\t10\t20\t30" + first, "2\tA2\t40\t50\t60" + second})},
        {"nameless column, rows with and without a sample number",
         TableFile(namelessRgb, {"\tA1\t10\t20\t30" + first, "2\tA2\t40\t50\t60" + second,
                                 "\tA3\t70\t80\t90\t0.7\t0.8\t0.9"}),
         {"A1", "A2", "A3"}, {a, b, c}},
        {"nameless column, rows behind a TAB with a sample number",
         TableFile(namelessRgb, {"\t1\tP1\t100\t0\t0" + first, "\t2\tP2\t0\t100\t0" + second}), {"P1", "P2"}},
        {"nameless column, a spectral chart", TableFile("\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"1\tA1" + first, "\tA2" + second})},
        // Rows behind two TABs under a format line with none: the first an empty sample number's; the second,
        // with its sample number, would put its name in RGB_R.
        {"rows behind two TABs, the second with its sample number",
         TableFile(rgb, {"\t\tA1\t10\t20\t30" + first, "\t\t2\tA2\t10\t20\t30" + second}), {}, {}, doubt + "8. The row reads two ways: A2 as its name, or in RGB_R."},
        // A row that only one layout could hold is read as it stands, whatever its colorants hold.
        {"one layout, text in CMYK_C", TableFile(cmyk, {"1\tA1\tx\t0\t0\t0" + first, "2\tA2\t0\t0\t0\t0" + second})},
        // An empty colorant holds no text.
        {"an empty colorant, the rows behind a TAB", TableFile(rgb, {"\t1\tA1\t\t20\t30" + first, "\t2\tA2\t10\t\t" + second})},
        // At most two empty first fields: an empty sample number and an empty name.
        {"two empty first fields", TableFile(status, {"\t\tOK" + first}), {""}, {a}},
        {"three empty first fields", TableFile(status, {"\t\t\t0.1\t0.2\t0.3"}), {}, {}, RefusalAt(kCgatsNotANumber, 7, "nm570")},
        // Layouts that place a row agree only with the same name and the same values.
        {"the same values, other names", TableFile(spectral, {"\tX1\t1.5\t1.5\t1.5\t1.5"}), {}, {}, doubt + "7." + kInDoubt},
        // ... but where the other name is a reflectance factor below 1 that this layout reads as its first value,
        // the row is X1.
        {"the same values, the other name a reflectance factor", TableFile(spectral, {"\tX1\t0.5\t0.5\t0.5\t0.5"}),
         {"X1"}, {{0.5, 0.5, 0.5}}},
        {"the same name, other values", TableFile(status, {"\tX1\tX1" + first + "\t0.4"}), {}, {}, doubt + "7." + kInDoubt},
        // A letter alone is no sample number: the only table is the one whose TAB is the empty sample number's.
        {"a letter first, a value beyond", TableFile(spectral, {"\tX\t0.5\t0.5\t0.5\t0.5"}), {"X"}, {{0.5, 0.5, 0.5}}},
        // A sample number of other signs, where no table of sample numbers is whole and no layout reads the row
        // cut short: the tables of any sample number are taken.
        {"a sample number of other signs", TableFile(spectral, {"\tP-1\tRed" + first, "\tP-2\tGreen" + second}),
         {"Red", "Green"}},
        // ... but never beside a layout that reads the row cut short.
        {"a sample number of other signs, a row cut short", TableFile(spectral, {"\tP-1\tRed\t0.1\t0.2"}), {}, {},
         RefusalAt(kCgatsNotANumber, 7, "nm570")},
        // A colorant's text that no device writes leaves no table whole where the TABs offer more than one: the
        // rows are asked again with any text in a colorant, and read in the table that holds fewer of them.
        {"a colorant's text of no device", TableFile(cmyk, {"\t1\tRed\tN.A.\t0\t0\t0" + first}), {"Red"}},
        // The first row stands in the nameless column's reading alone, so the indented reading is given up:
        // the second row, which only that reading places (an empty sample number and name), is refused.
        {"a reading given up for the block",
         TableFile(idFirst, {"x1\t1\tA1" + first, "\t\t0.4\t0.5\t0.6"}), {}, {}, RefusalAt(kCgatsNotANumber, 8, "nm570")},
        // ... and in the next block too: the blocks share the format line.
        {"a reading given up for the file",
         TableFile(idFirst, {"x1\t1\tA1" + first, "END_DATA", "BEGIN_DATA", "\t\t0.4\t0.5\t0.6"}, 2), {}, {},
         RefusalAt(kCgatsNotANumber, 10, "nm570")},
    };
    // Each of MeasureTool's colorants, alone before the spectrum: read as an empty sample number's, the row behind
    // a TAB would hold its name there.
    for (const char* colorant : {"RGB_R", "RGB_G", "RGB_B", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"})
        cases.push_back(RowsCase{std::string(colorant) + " alone, the rows behind a TAB",
                         TableFile("SampleID\tSAMPLE_NAME\t" + std::string(colorant) + "\tnm550\tnm560\tnm570",
                                   {"\t1\tA1\t40" + first, "\t2\tA2\t60" + second})});
    ExpectRowsRead(cases);
}

// The blocks of a file share its one format line: what a row settles (a reading given up, the layouts of the
// rows with its TABs) holds in every block after it, so the rows read the same, or are refused at the same row,
// in one block or in several.
TEST_F(MeasureToolReader, TheRowsOfEveryBlockAreReadAsOneTable)
{
    const std::string first = "\t0.1\t0.2\t0.3", second = "\t0.4\t0.5\t0.6";
    const std::string spectral = "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    struct BlockCase {
        std::string what, format;
        std::vector<std::string> rows;
        std::vector<std::string> names;
        int refusedRow = -1; // from 0; -1: read
        std::string field = "nm570";
    };
    const std::vector<BlockCase> blockCases{
        // The nameless column's reading alone places the first row (its TIME a name otherwise): the second, its
        // sample number empty, is read in it, never with its TIME for its name.
        {"a TIME column", "\tName\tTIME\tComment\tnm550\tnm560\tnm570",
         {"1\tM\t14:03:22\tglossy" + first, "\tBlue\t1403\t" + second}, {"M", "Blue"}},
        {"a colorant and a spot colour", "\tLabel\tRGB_R\tRGB_G\tRGB_B\tSPOT1\tnm550\tnm560\tnm570",
         {"1\tTile 12\"\t10\t20\t30\t5" + first, "\tTile 15\"\t20\t30\t40\t6" + second}, {"Tile 12\"", "Tile 15\""}},
        {"a row cut short behind two TABs", "\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tSTATUS\tnm550\tnm560\tnm570",
         {"1\tA1\t10\t20\t30\tOK" + first, "\t\t103\t213\t134\t0\t0.4\t0.5"}, {}, 1},
        {"a format line behind two TABs, an empty name", "\t\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\t1\tRed\t255\t0\t0" + first, "2\t\t0\t0\t255" + second}, {"Red", ""}},
        // A row that would be in doubt on its own (an empty sample number, a value beyond the last name) stands
        // where the row before it with its TABs stood.
        {"an empty sample number and a value beyond, after a row of the same TABs", spectral,
         {"\t\"A1\"" + first, "\t11" + second + "\t0.9"}, {"A1", "11"}},
    };
    std::vector<RowsCase> cases;
    for (const BlockCase& c : blockCases)
        for (const bool split : {false, true}) {
            std::vector<std::string> rows = c.rows;
            if (split)
                rows.insert(rows.begin() + 1, {"END_DATA", "BEGIN_DATA"});
            const int line = 7 + c.refusedRow + (split && c.refusedRow > 0 ? 2 : 0);
            cases.push_back({c.what + (split ? ", in two blocks" : ", in one block"),
                             TableFile(c.format, rows, static_cast<int>(c.rows.size())), c.names, {},
                             c.refusedRow < 0 ? "" : RefusalAt(kCgatsNotANumber, line, c.field)});
        }
    ExpectRowsRead(cases);
}

// Text in MeasureTool's colorants rules out the layouts that hold it where another layout offered to the row
// holds numbers or nothing there; where every layout holds text there, it shows nothing and the row is read as
// without it. Layouts that place a row alike agree only with the same name and every value the same.
// A chart that one table alone holds is read in it, each case beside its shifted twins: the same rows with a
// value beyond the last name (the rows one field later in the layout a TAB over) and a value short.
TEST_F(MeasureToolReader, AChartThatOneTableAloneHoldsIsReadInIt)
{
    const std::string nm = "\tnm550\tnm560\tnm570";
    const std::string conversion = std::string(kMeasureToolConversionError) + "the data format. Line ";
    const std::string cmykC = "SampleID\tSAMPLE_NAME\tCMYK_C" + nm;
    const std::string rgb = "SampleID\tSample_Name\tRGB_R\tRGB_G\tRGB_B" + nm;
    const std::vector<RowsCase> cases{
        // A bare number is never the same field as a number in quotes: the sample number 100 and the name 100
        // beside "100" in another row's colorant.
        {"the sample number 100 beside \"100\" in a colorant",
         TableFile(cmykC, {"\t100\tPaper\tn/a\t0.1\t0.2\t0.3", "2\tRed\t\"100\"\t0.4\t0.5\t0.6"}), {"Paper", "Red"}},
        {"... with a value beyond the last name",
         TableFile(cmykC, {"\t100\tPaper\tn/a\t0.1\t0.2\t0.3\t0.9", "2\tRed\t\"100\"\t0.4\t0.5\t0.6\t0.9"}),
         {"Paper", "Red"}},
        {"... the first row a value short", TableFile(cmykC, {"\t100\tPaper\tn/a\t0.1\t0.2", "2\tRed\t\"100\"\t0.4\t0.5\t0.6"}),
         {}, {}, RefusalAt(kCgatsNotANumber, 7, "nm570")},
        {"the name 100 beside \"100\" in a colorant",
         TableFile(cmykC, {"\t1\t100\tn/a\t0.1\t0.2\t0.3", "2\tRed\t\"100\"\t0.4\t0.5\t0.6"}), {"100", "Red"}},
        // ... but the name "100" as written is the text "100": no table holds the second row.
        {"the name \"100\" beside \"100\" in a colorant",
         TableFile(cmykC, {"\t1\t\"100\"\tn/a\t0.1\t0.2\t0.3", "2\tRed\t\"100\"\t0.4\t0.5\t0.6"}), {}, {},
         conversion + "8."},
        // Rows an empty sample number and a placeholder's word for a name behind, the last a value short: the table that reads the
        // TABs as an empty sample number and an empty name holds every row only by reading a value beyond the
        // last name in the rows the writer's holds whole, so the file is refused at the row cut short.
        {"the last row a value short, the others whole beside a table two fields over",
         TableFile(rgb, {"\t\t?\t64\t64\t255\t0.1\t0.2\t0.3", "\t\t--\t64\t64\t255\t0.4\t0.5"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"... every row whole", TableFile(rgb, {"\t\t?\t64\t64\t255\t0.1\t0.2\t0.3", "\t\t--\t64\t64\t255\t0.4\t0.5\t0.6"}),
         {"?", "--"}},
        // ... with quoted numbers for names and a value beyond: the table two fields over would hold "2" in RGB_R,
        // which the writer's reads as the name with a number in every colorant, so the row reads two ways.
        {"... quoted numbers for names, the second row a value beyond",
         TableFile(rgb, {"\t\t\"1\"\t64\t64\t255\t0.1\t0.2", "\t\t\"2\"\t64\t64\t255\t0.4\t0.5\t0.6\t0.9"}), {}, {},
         conversion + "8. The row reads two ways: \"2\" as its name, or in RGB_R."},
        {"... a row in the middle a value short",
         TableFile(rgb, {"\t\t?\t64\t64\t255\t0.1\t0.2\t0.3", "\t\t--\t64\t64\t255\t0.4\t0.5",
                         "\t\tx\t64\t64\t255\t0.1\t0.2\t0.3"}),
         {}, {}, RefusalAt(kCgatsNotANumber, 8, "nm570")},
        // ... but where the rows the writer's table holds have a value beyond the last name, or the row cut short
        // comes first in its group, the table a field over reads no value beyond that the writer's does not: the
        // whole one is read.
        {"... the first row a value short, the second a value beyond",
         TableFile(rgb, {"\t\t?\t64\t64\t0.9\t0.1\t0.2", "\t\t--\t64\t64\t0.9\t0.4\t0.5\t0.6\t0.9"}),
         {"", ""}, {{0.9, 0.1, 0.2}, {0.9, 0.4, 0.5}}},
        // ... unless that reads a colorant's 255 among 0.4 and 0.5, values of two scales, in a row that the writer's
        // reads on one: refused there.
        {"... the first row a value short, the second a value beyond, 255 in RGB_B",
         TableFile(rgb, {"\t\t?\t64\t64\t255\t0.1\t0.2", "\t\t--\t64\t64\t255\t0.4\t0.5\t0.6\t0.9"}), {}, {},
         conversion + "8, field nm550: 255. The row's values stand on two scales."},
        // Keys that are not a whole number after letters: the indented table takes them for no sample number,
        // the nameless column's reads every row a value short with them in it. No table holds the rows as a
        // writer writes them and no layout reads a row cut short as one does, so the rows are asked again with
        // any sample number (and any text in a colorant): the indented table alone holds them.
        {"keys P-1 and P-2 under a format line behind a TAB",
         TableFile("\tKey\tSAMPLE_NAME" + nm, {"P-1\tRed\t0.3\t0.2\t0.4", "P-2\tGreen\t0.5\t0.6\t0.7"}), {"Red", "Green"},
         {{0.3, 0.2, 0.4}, {0.5, 0.6, 0.7}}},
        {"keys A1-a and A1-b with RGB columns",
         TableFile("\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm,
                   {"A1-a\tRed\t10\t20\t30\t0.3\t0.2\t0.4", "A1-b\tGreen\t40\t50\t60\t0.5\t0.6\t0.7"}),
         {"Red", "Green"}, {{0.3, 0.2, 0.4}, {0.5, 0.6, 0.7}}},
        // ... a value beyond the last name on each row: the nameless column's table would take Red and Green for
        // its Key, the names of rows keyed P-1 and P-2, which keep their names as rows keyed 1 and 2 do.
        {"... a value beyond the last name",
         TableFile("\tKey\tSAMPLE_NAME" + nm, {"P-1\tRed\t0.3\t0.2\t0.4\t0.9", "P-2\tGreen\t0.5\t0.6\t0.7\t0.9"}),
         {"Red", "Green"}, {{0.3, 0.2, 0.4}, {0.5, 0.6, 0.7}}},
        // ... the last row a value short: refused at that row, where the table asked again stops.
        {"... the last row a value short",
         TableFile("\tKey\tSAMPLE_NAME" + nm, {"P-1\tRed\t0.3\t0.2\t0.4", "P-2\tGreen\t0.5\t0.6"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        // A text no device writes: the paper row, its key empty, N.A. in CMYK_C. Its TAB read as indentation
        // leaves it a value short with PAPER for a key, no sample number; read as an empty key it holds the row
        // with N.A. in CMYK_C, the only table that does with any text in a colorant.
        {"N.A. in the paper row's CMYK_C, its key empty",
         TableFile("Key\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm,
                   {"3\t\"\"\t97.3\t10\t20\t30\t0.1\t0.2\t0.3", "\tPAPER\tN.A.\t30.8\t53.1\t34.3\t0.4\t0.5\t0.6"}),
         {"", "PAPER"}},
        {"... the paper row a value short",
         TableFile("Key\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm,
                   {"3\t\"\"\t97.3\t10\t20\t30\t0.1\t0.2\t0.3", "\tPAPER\tN.A.\t30.8\t53.1\t34.3\t0.4\t0.5"}),
         {}, {}, RefusalAt(kCgatsNotANumber, 8, "nm570")},
        // TBD in a colorant: asked again, the table that holds fewer texts in that row is read.
        {"TBD in CMYK_C of a row behind a TAB",
         TableFile("SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm,
                   {"1\tA1\t10\t20\t30\t40\t0.1\t0.2\t0.3", "\t2\tA2\tTBD\t20\t30\t40\t0.4\t0.5\t0.6"}),
         {"A1", "A2"}},
        // ... but where a table holding more texts holds no more in a row it reads otherwise, the rows are in
        // doubt, and the file is refused naming the text that ruled the writer's table out.
        {"a sample number where the format line has none, asked again",
         TableFile("SAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm,
                   {"\t\tA1\t10\t20\t30\t0.1\t0.2\t0.3", "\t\t2\tA2\t40\t50\t60\t0.4\t0.5\t0.6"}),
         {}, {}, conversion + "8, field RGB_R: A2."},
    };
    ExpectRowsRead(cases);
}

// How the whole tables are weighed: texts held in colorants, each counted once in a table however many groups
// hold it; turns; names and sample numbers against colorant texts; the first row that two whole tables read
// otherwise; what a row cut short is.
TEST_F(MeasureToolReader, WholeTablesAreWeighedByTextsTurnsAndRows)
{
    const std::string nm = "\tnm550\tnm560\tnm570";
    const std::string conversion = std::string(kMeasureToolConversionError) + "the data format. Line ";
    const std::vector<RowsCase> cases{
        // n/a in CMYK_C of the second row and in CMYK_M of the third, each behind TABs of its own: the tables that
        // hold it in both count it once, and read the rows as the others do up to the third, where they part.
        {"one text in two groups counts once",
         TableFile("\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M" + nm,
                   {"\tP1\tA\t0.4\t0.4\t0.3\t0.5\t0.5\t0.4", "\t\t1\tA\tn/a\tx\t0.4\t0.3\t0.1",
                    "\t\t\t\t1\tn/a\t0.3\t0.3\t0.2\t0.4\t0.5\t0.6"}),
         {}, {}, conversion + "9." + kInDoubt},
        // A row behind the format line's TAB with a value beyond the last name, under no SampleID: the nameless
        // column's layout (its TAB the empty sample number, Red the key) comes in an earlier turn than the one
        // that takes the TAB for an empty key, but takes the patch's name Red for its key, which the other reads
        // as the name of a row as a writer writes it: Red, with the value beyond.
        {"a patch's name taken for the key in the earlier turn", TableFile("\tKey\tSAMPLE_NAME" + nm, {"\tRed\t0.1\t0.2\t0.3\t0.9"}),
         {"Red"}, {{0.1, 0.2, 0.3}}},
        // A key of a key's form is one: the earlier turn read.
        {"the earlier turn read", TableFile("\tKey\tSAMPLE_NAME" + nm, {"\tP-1\t0.1\t0.2\t0.3\t0.9"}), {"0.1"},
         {{0.2, 0.3, 0.9}}},
        // A sample number that the same table holds in a colorant rules the table out, as a name does.
        {"the sample number TBD beside TBD in CMYK_C",
         TableFile("\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M" + nm, {"\tTBD\t100\tTBD\t0.3\t0.1\t0.2\t0.3"}), {}, {},
         conversion + "7, field CMYK_C: TBD."},
        {"the sample number N.A. beside N.A. in CMYK_C",
         TableFile("\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M" + nm, {"\tN.A.\t100\tN.A.\t0.3\t0.1\t0.2\t0.3"}), {}, {},
         conversion + "7, field CMYK_C: N.A."},
        // Whole tables that read the first row otherwise, however many others read a later row otherwise: the
        // file is refused at the first.
        {"refused at the first row in doubt",
         TableFile("\tKey\tSAMPLE_NAME\tCMYK_C" + nm,
                   {"\t\t\tP1\t1\t0.2\t0.4\t0.5\t0.6\t0.3\t0.1", "1\tA\t0.4\t0.2\t0.1\t0.1\t0.6"}),
         {}, {}, conversion + "7." + kInDoubt},
        // A row whose last field is a value in quotes is no row cut short: P-1 leaves no table that holds the rows
        // as a writer writes them, they are asked again with any sample number, and the file is refused at the
        // row with the quoted value.
        {"a quoted last value is no row cut short",
         TableFile("SampleID\tSAMPLE_NAME" + nm, {"\tP-1\tRed\t0.1\t0.2\t0.3", "A2\tGreen\t0.4\t0.5\t\"0.6\""}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
    };
    ExpectRowsRead(cases);

    // Rows of one layout each are read as they stand, whatever their names, sample numbers and colorants hold
    // (the choice among layouts would find no table that holds them).
    for (const std::string& text :
         {TableFile("SampleID\tSAMPLE_NAME\tCMYK_C" + nm, {"1\t\"\"\t\"\"\t0.1\t0.2\t0.3"}),
          TableFile("SampleID\tSAMPLE_NAME\tCMYK_C" + nm, {"1\tn/a\tn/a\t0.1\t0.2\t0.3", "2\tP-2\tTBD\t0.4\t0.5\t0.6"})}) {
        SCOPED_TRACE(testing::ShownText(text));
        const TextImportResult r = ReadMeasureToolText(text, {});
        ASSERT_TRUE(r.document) << r.message;
        EXPECT_EQ(r.document->specimen(0)->Id1, text.find("P-2") == std::string::npos ? "" : "n/a");
    }
}

// Rows each behind TABs of their own make groups of their own, and the tables multiply with them (up to 59,049
// here, of three layouts a group); the reader weighs them all without building each. Rows behind 1 to 10 TABs
// are held by the first table of all; rows behind 2i TABs, those of odd i with an empty sample number besides
// (a TAB more), only by the table that takes the second layout in every other group, far down the search. Where
// no table is whole, the refusal comes from those that go furthest, wherever they stand in the search.
TEST_F(MeasureToolReader, RowsBehindTabsOfTheirOwnAreWeighedOverEveryTable)
{
    const std::string numbered = "SampleID\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570";
    const std::string nameless = "\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570";
    // Row i behind `tabs` TABs: its sample number (or none, its field empty), its name, n/a in CMYK_C and its
    // values i.1 i.2 i.3 (or those given).
    const auto row = [](std::size_t i, std::size_t tabs, bool number, const std::string& name = "",
                        const std::string& values = "") {
        const std::string n = std::to_string(i);
        std::string line(tabs, '\t');
        if (number)
            line.append(n).append("\t");
        line.append(name.empty() ? std::string("A").append(n) : name).append("\tn/a\t");
        if (values.empty())
            line.append(n).append(".1\t").append(n).append(".2\t").append(n).append(".3");
        else
            line.append(values);
        return line;
    };
    // Rows 1 to `count`, each behind i TABs (`spread`: behind 2i, the odd ones without a sample number).
    const auto chart = [&](const std::string& format, std::size_t count, bool spread,
                           const std::map<std::size_t, std::pair<std::string, std::string>>& changed = {}) {
        std::vector<std::string> rows;
        for (std::size_t i = 1; i <= count; ++i) {
            const auto at = changed.find(i);
            const std::string name = at == changed.end() ? "" : at->second.first;
            const std::string values = at == changed.end() ? "" : at->second.second;
            if (format != numbered)
                rows.push_back(row(i, i, false, name, values));
            else if (!spread)
                rows.push_back(row(i, i, true, name, values));
            else
                rows.push_back(i % 2 == 0 ? row(i, 2 * i, true, name, values) : row(i, 2 * i + 1, false, name, values));
        }
        return TableFile(format, rows);
    };
    const auto read = [](std::size_t count) {
        std::vector<std::string> names;
        std::vector<std::vector<double>> values;
        for (std::size_t i = 1; i <= count; ++i) {
            const double n = static_cast<double>(i);
            names.push_back(std::string("A").append(std::to_string(i)));
            values.push_back({n + 0.1, n + 0.2, n + 0.3});
        }
        return std::make_pair(names, values);
    };
    const std::string conversion = std::string(kMeasureToolConversionError) + "the data format. Line ";
    const auto [ten, tenValues] = read(10);
    const auto [eight, eightValues] = read(8);
    // Every row named n/a; every row with a value beyond its last name.
    std::map<std::size_t, std::pair<std::string, std::string>> namedNa, beyond;
    for (std::size_t i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        namedNa[i] = {"n/a", ""};
        beyond[i] = {"", n + ".1\t" + n + ".2\t" + n + ".3\t0.4"};
    }
    const std::vector<RowsCase> cases{
        {"behind 1 to 10 TABs: the first table", chart(numbered, 10, false), ten, tenValues},
        {"behind 2 to 21 TABs: a table far down the search", chart(numbered, 10, true), ten, tenValues},
        {"nameless column's reading besides, behind 1 to 8 TABs", chart(nameless, 8, false), eight, eightValues},
        {"the last row's last value a text: no table whole",
         chart(numbered, 10, false, {{10, {"", "10.1\t10.2\tx"}}}), {}, {}, RefusalAt(kCgatsNotANumber, 16, "nm570")},
        {"... where the tables that go furthest stand far down the search",
         chart(numbered, 10, true, {{10, {"", "10.1\tx\t10.3"}}}), {}, {}, RefusalAt(kCgatsNotANumber, 16, "nm560")},
        {"a row cut short far down the search", chart(numbered, 10, true, {{9, {"", "9.1\t9.2"}}}), {}, {},
         RefusalAt(kCgatsNotANumber, 15, "nm570")},
        {"... and in both readings", chart(nameless, 8, false, {{8, {"", "8.1\t8.2"}}}), {}, {},
         RefusalAt(kCgatsNotANumber, 14, "nm570")},
        // The fifth row's name is n/a, the text the colorant holds in every row: the tables hold no row from it.
        {"a name that a colorant holds", chart(numbered, 10, true, {{5, {"n/a", ""}}}), {}, {},
         RefusalAt(kCgatsNotANumber, 11, "nm570")},
        // Every table holds its first row's name as a text in a colorant: none holds a row, and the refusal is
        // the first row's, in the layout that reads its spectrum a field over.
        {"every name one that a colorant holds", chart(numbered, 10, false, namedNa), {}, {},
         RefusalAt(kCgatsNotANumber, 7, "nm550")},
        // A value beyond each row's last name: the layouts that take a TAB for an empty name hold the rows too, a
        // table weighed beside the one taken stops at the second row, and the rows are refused there.
        {"both readings, a value beyond every row", chart(nameless, 8, false, beyond), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm550")},
        // 2 x 3^10 tables, more than 65,536: refused at the first row before any is weighed, saying why.
        {"rows behind 1 to 11 TABs: too many tables", chart(numbered, 11, false), {}, {},
         RefusalAt(std::string(kMeasureToolConversionError) + "the data format. Its rows offer more than 65,536 "
                                                              "ways to read the TABs they begin with.",
                   7)},
    };
    ExpectRowsRead(cases);
}

// A row cut short beside a table that holds every row by reading, two fields over, a colorant's 255 among the
// spectral values: that table reads them on two scales, so the file is refused at the row cut short (or where the
// scales part), never read with every name empty and 255 at 550 nm. So it is whatever the rows around the cut,
// their texts and values beyond hold.
TEST_F(MeasureToolReader, ARowCutShortBesideATableReadingAColorantAmongTheSpectrumIsRefused)
{
    const std::string rgb = "SampleID\tSample_Name\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string row1 = "\t\t?\t64\t64\t255\t0.1\t0.2\t0.3";
    const std::string scales = std::string(kMeasureToolConversionError) + "the data format. Line ";
    const std::vector<RowsCase> cases{
        {"a row cut short, a group between held alike",
         TableFile(rgb, {row1, "\t\t\t--\t64\t64\t255\t0.4\t0.5\t0.6", "\t\tx\t64\t64\t255\t0.7\t0.8"}),
         {}, {}, RefusalAt(kCgatsNotANumber, 9, "nm570")},
        {"as many colorant texts before the cut",
         TableFile(rgb, {"\t\t1\tn/a\t64\t255\t0.1\t0.2\t0.3", "\t\t2\tn/a\t64\t255\t0.4\t0.5"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"the last value a text", TableFile(rgb, {row1, "\t\t--\t64\t64\t255\t0.4\t0.5\tx"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"two rows cut short",
         TableFile(rgb, {row1, "\t\t--\t64\t64\t255\t0.4\t0.5", "\t\tx\t64\t64\t255\t0.7\t0.8"}), {}, {},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"the row cut short the first of its group",
         TableFile(rgb, {row1, "\t\t\t--\t64\t64\t255\t0.4\t0.5", "\t\t\t?\t64\t64\t255\t0.7\t0.8\t0.9"}), {}, {},
         scales + "9, field nm550: 255. The row's values stand on two scales."},
        {"a value beyond in a row the other table holds",
         TableFile(rgb, {row1, "\t\t--\t64\t64\t255\t0.4\t0.5\t0.6\t0.9", "\t\tx\t64\t64\t255\t0.7\t0.8"}), {}, {},
         RefusalAt(kCgatsNotANumber, 9, "nm570")},
        {"a group whose spectrum ends where the one taken ends it",
         TableFile("\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
                   {"1\tK1\t?\t64\t64\t255\t0.1\t0.2\t0.3", "\tK3\tA3\t10\t20\t30\t0.7\t0.8\t0.9",
                    "2\tK2\t--\t64\t64\t255\t0.4\t0.5"}),
         {}, {}, RefusalAt(kCgatsNotANumber, 9, "nm570")},
        {"the table stops at a name before the row cut short",
         TableFile(rgb, {"\t\t?\tn/a\t64\t255\t0.1\t0.2\t0.3", "\t\tn/a\t64\t64\t255\t0.4\t0.5\t0.6",
                         "\t\tx\t64\t64\t255\t0.7\t0.8"}),
         {}, {}, scales + "8."},
    };
    ExpectRowsRead(cases);
}

// Asked again, two whole tables that read a row otherwise with as many texts in it leave the rows in doubt,
// whichever of them is taken. Each row behind a TAB holds a text in CMYK_C where its TAB is indentation, and
// another in CMYK_M where the TAB is an empty sample number (the first text in DATE), with a value beyond the last
// name in both: as far shifted in either. The one taken holds the same text in every row, the other two.
TEST_F(MeasureToolReader, ASecondLookTieOfAsManyTextsIsInDoubtWhicheverTableIsTaken)
{
    const std::string format = "SampleID\tSAMPLE_NAME\tCMYK_C\tDATE\tCMYK_M\tnm550\tnm560\tnm570";
    const std::string refused = std::string(kMeasureToolConversionError) + "the data format. Line 7, field CMYK_C: TBD.";
    const std::vector<RowsCase> cases{
        {"the TAB indentation in the one taken",
         TableFile(format, {"\t1\t5\tTBD\tQQ\t0.7\t0.1\t0.2\t0.3\t0.4", "\t2\t6\tTBD\tRR\t0.8\t0.4\t0.5\t0.6\t0.7"}), {}, {},
         refused},
        {"the TAB an empty sample number in the one taken",
         TableFile(format, {"\t1\t5\tTBD\tRR\t0.7\t0.1\t0.2\t0.3\t0.4", "\t2\t6\tQQ\tRR\t0.8\t0.4\t0.5\t0.6\t0.7"}), {}, {},
         refused},
    };
    ExpectRowsRead(cases);
}

TEST_F(MeasureToolReader, TextInAColorantIsEvidenceAmongTheLayouts)
{
    const std::string cmyk = "\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const std::string rgb = "\tSampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::string first = "\t0.1\t0.2\t0.3", second = "\t0.4\t0.5\t0.6";
    const std::vector<double> paper{0.91, 0.92, 0.93};
    const std::string patch = "\tSAMPLE_NAME\tnm550\tnm560\tnm570";
    const std::string doubt = std::string(kMeasureToolConversionError) + "the data format. Line 7." + kInDoubt;
    const std::vector<RowsCase> cases{
        {"n/a in every colorant of the paper patch", TableFile(cmyk, {"\t1\tPaper\tn/a\tn/a\tn/a\tn/a\t0.91\t0.92\t0.93"}),
         {"Paper"}, {paper}},
        {"- in the paper patch's colorants, a later row",
         TableFile(cmyk, {"\t1\tA1\t0\t10\t20\t30" + first, "\t2\tPaper\t-\t-\t-\t-\t0.91\t0.92\t0.93"}),
         {"A1", "Paper"}, {{0.1, 0.2, 0.3}, paper}},
        {"100% in CMYK_C", TableFile(cmyk, {"\t1\tA1\t100%\t0\t0\t0" + first, "\t2\tA2\t0\t100%\t0\t0" + second})},
        {"\"100\" in RGB_R", TableFile(rgb, {"\t1\tA1\t\"100\"\t0\t0" + first, "\t2\tA2\t\"100\"\t0\t0" + second})},
        {"ff in RGB_G", TableFile(rgb, {"\t1\tA1\t0\tff\t0" + first, "\t2\tA2\t0\tff\t0" + second})},
        // Where another layout holds numbers there, even one the row is too short for, the text rules its own out.
        {"a name in CMYK_C where the row is cut short as written",
         TableFile(cmyk.substr(1), {"\t1\tA1\t0\t0\t0\t100\t0.1\t0.2"}), {}, {}, RefusalAt(kCgatsNotANumber, 7, "nm570")},
        {"a name in RGB_R where the row's own layout holds numbers",
         TableFile(rgb.substr(1), {"\t1\tA1\t10\t20\t30" + first}), {"A1"}},
        // Every layout holds text in a colorant and they read the row otherwise: the rows before it with its TABs
        // are no guide to it.
        {"text in every layout, which read it otherwise",
         TableFile("SAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
                   {"\t\tA1\t10\t20\t30" + first, "\t\t2\tA2\t40\t50\t60" + second}),
         {}, {}, std::string(kMeasureToolConversionError) + "the data format. Line 8, field RGB_R: A2."},
        // ... but a reading that a row before it gave up stays given up.
        {"text in every layout, the other reading given up",
         TableFile("\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tnm550\tnm560\tnm570",
                   {"1\tA1\t0\t0" + first, "2\tPaper\tn/a\t7\t0.91\t0.92\t0.93\t0.94"}),
         {"A1", "Paper"}, {{0.1, 0.2, 0.3}, paper}},
        // Two layouts placing the row with the name 5: values that differ in the last, a middle or the first.
        {"agreement but the last value", TableFile("\tPatch" + patch, {"1\t5\t5\t5\t5\t0.7"}), {}, {}, doubt},
        {"agreement but a middle value", TableFile("\tPatch" + patch, {"1\t5\t5\t5\t2.6\t2.6"}), {}, {}, doubt},
        {"agreement but the first value", TableFile("\tPatch" + patch, {"1\t5\t5\t2.6\t2.6\t2.6"}), {}, {}, doubt},
        {"agreement in the name and every value", TableFile("\tPatch" + patch, {"1\t5\t5\t5\t5\t5"}), {"5"}, {{5, 5, 5}}},
    };
    ExpectRowsRead(cases);
}

// Text in MeasureTool's colorants is evidence by which texts they hold: a layout that places a row is given up where
// another layout that places it holds fewer texts in colorants, the first holding one that the other holds in none;
// texts that every layout placing the row holds alike tell nothing. Each file is read
// straight in and through the choice among layouts, every row named and valued at its own grid, or refused.
TEST_F(MeasureToolReader, TextInAColorantIsEvidenceByTheTextsItHolds)
{
    struct Row {
        std::string name;
        std::int64_t start = 550;
        std::vector<double> values;
    };
    struct Case {
        std::string what, text;
        std::vector<Row> rows; // none: refused
        std::string refusal = {};
    };
    // A file of blocks, each under its own format line or the one before it: {format line or "", rows}.
    const auto blocks = [](const std::vector<std::pair<std::string, std::vector<std::string>>>& parts) {
        std::size_t sets = 0;
        for (const auto& part : parts)
            sets += part.second.size();
        std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(sets) + "\r\n";
        for (const auto& [format, rows] : parts) {
            if (!format.empty())
                text += "BEGIN_DATA_FORMAT\r\n" + format + "\r\nEND_DATA_FORMAT\r\n";
            text += "BEGIN_DATA\r\n";
            for (const auto& row : rows)
                text += row + "\r\n";
            text += "END_DATA\r\n";
        }
        return text;
    };
    const std::string nm = "\tnm550\tnm560\tnm570";
    const std::string cmykNames = "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm;
    const std::string rgbNames = "\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm;
    const std::string paperValues = "\t0.91\t0.92\t0.93", a2 = "2\tA2\t20\t0\t0\t0\t0.4\t0.5\t0.6";
    const std::vector<double> paper{0.91, 0.92, 0.93}, a{0.1, 0.2, 0.3}, b{0.4, 0.5, 0.6};
    const std::string doubt = std::string(kMeasureToolConversionError) + "the data format. Line ";
    std::vector<Case> cases;
    // A format line behind a TAB with no SampleID, its rows in the nameless column; the paper row a TAB deeper,
    // text in one colorant. The indented table holds "Paper" in CMYK_C and the text in CMYK_M, the nameless
    // column the text in CMYK_C alone: it is Paper, not "1" with 0 at 550 nm.
    for (const char* text : {"n/a", "-", "100%", "ff"}) {
        const std::string paperRow = std::string("\t1\tPaper\t") + text + "\t0\t0\t0" + paperValues;
        cases.push_back({std::string("the paper row a TAB deeper, ") + text + " in CMYK_C",
                         blocks({{cmykNames, {paperRow, a2}}}), {{"Paper", 550, paper}, {"A2", 550, b}}});
        // A spreadsheet's copy: the format line behind two TABs, the rows behind one, the paper behind two.
        cases.push_back({std::string("a spreadsheet's copy, the paper row first, ") + text + " in CMYK_C",
                         blocks({{"\t" + cmykNames, {"\t" + paperRow, "\t" + a2}}}),
                         {{"Paper", 550, paper}, {"A2", 550, b}}});
    }
    cases.push_back({"a spreadsheet's copy, the paper row after the others",
                     blocks({{"\t" + cmykNames, {"\t" + a2, "\t\t1\tPaper\tn/a\t0\t0\t0" + paperValues}}}),
                     {{"A2", 550, b}, {"Paper", 550, paper}}});
    // The paper row first after a second format line: the rows after it are read as the first rows of a file.
    cases.push_back({"the paper row first after a second format line",
                     blocks({{"SampleID" + cmykNames, {"1\tA1\t0\t0\t0\t0\t0.1\t0.2\t0.3"}},
                             {cmykNames, {"\t1\tPaper\tn/a\t0\t0\t0" + paperValues, a2}}}),
                     {{"A1", 550, a}, {"Paper", 550, paper}, {"A2", 550, b}}});
    // RGB: text in RGB_G alone; the indented table holds "Paper" in RGB_R as well. With 255 there it is the same.
    for (const char* green : {"-", "255"})
        cases.push_back({std::string("RGB paper row, ") + green + " in RGB_G",
                         blocks({{rgbNames, {std::string("\t1\tPaper\t255\t") + green + "\t255" + paperValues}}}),
                         {{"Paper", 550, paper}}});
    // The whole chart in the nameless column, n/a on every colorant of the paper patch.
    cases.push_back({"n/a in every colorant of a paper row a TAB deeper",
                     blocks({{cmykNames, {"\t1\tPaper\tn/a\tn/a\tn/a\tn/a" + paperValues, a2}}}),
                     {{"Paper", 550, paper}, {"A2", 550, b}}});
    // What a change of the rule would read otherwise, though every other file reads the same.
    // The evidence of a reading that the rows before closed: the first row, behind no TAB, stands in the indented
    // table alone (the nameless column reads it a value short), which gives up the nameless column. The second,
    // behind two TABs, holds "A3" where the indented table's RGB_R stands (its RGB_G empty leaves the layout a TAB
    // further in a value short); only the nameless column, given up, reads it with numbers in every colorant, and
    // that is enough: refused, never read as the name 3 with 90 at 550 nm, saying why.
    cases.push_back({"text in RGB_R where only a reading given up holds a number",
                     blocks({{rgbNames, {"A1\t10\t20\t30\t0.1\t0.2\t0.3", "\t\t3\tA3\t70\t\t90\t0.7\t0.8\t0.9"}}}),
                     {}, RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 8) +
                             " The row reads two ways: A3 as its name, or in RGB_R."});
    // A layout with numbers in its colorants but text in its spectrum is no evidence: the paper row's n/a in
    // RGB_B is read as without it, though the layout behind one TAB fewer holds 255 there (and n/a at 550 nm).
    cases.push_back({"numbers in the colorants and text in the spectrum beside text in a colorant",
                     blocks({{"SampleID\tSAMPLE_NAME\tSTATUS\tRGB_R\tRGB_G\tRGB_B" + nm,
                              {"\t1\tPaper\t\t255\t255\tn/a" + paperValues}}}),
                     {{"Paper", 550, paper}}});
    // A second format line is read anew: its readings, its rows' layouts and its grid are its own.
    cases.push_back({"a second format line, SampleID then the nameless column",
                     blocks({{"SampleID\tSAMPLE_NAME" + nm, {"1\tA\t0.1\t0.2\t0.3"}},
                             {"\tSAMPLE_NAME" + nm, {"2\tB\t0.4\t0.5\t0.6"}}}),
                     {{"A", 550, a}, {"B", 550, b}}});
    cases.push_back({"a second format line, the nameless column then SampleID behind a TAB",
                     blocks({{"\tSAMPLE_NAME" + nm, {"1\tA\t0.1\t0.2\t0.3"}},
                             {"\tSampleID\tSAMPLE_NAME" + nm, {"\t2\tB\t0.4\t0.5\t0.6"}}}),
                     {{"A", 550, a}, {"B", 550, b}}});
    cases.push_back({"a second format line, another grid",
                     blocks({{"SampleID\tSAMPLE_NAME" + nm, {"1\tA\t0.1\t0.2\t0.3"}},
                             {"SampleID\tSAMPLE_NAME\tnm400\tnm410\tnm420\tnm430", {"2\tB\t0.4\t0.5\t0.6\t0.7"}}}),
                     {{"A", 550, a}, {"B", 400, {0.4, 0.5, 0.6, 0.7}}}});
    std::vector<RowsCase> table;
    for (const Case& c : cases) {
        RowsCase& t = table.emplace_back(RowsCase{c.what, c.text, {}, {}, c.refusal});
        for (const Row& row : c.rows) {
            t.names.push_back(row.name);
            t.values.push_back(row.values);
            t.starts.push_back(row.start);
        }
    }
    ExpectRowsRead(table);

    // The file of a whole spectrum, 380 to 730 nm: the paper row read with its 36 values, none a wavelength late.
    std::string format = cmykNames.substr(0, cmykNames.size() - nm.size()), paperRow = "\t1\tPaper\tn/a\t0\t0\t0",
                row2 = "2\tA2\t20\t0\t0\t0";
    std::vector<double> spectrum;
    for (int k = 0; k < 36; ++k) {
        // 0.1001, 0.1101 ... 0.4501
        const std::string value = std::to_string(1001 + 100 * k);
        format.append("\tnm").append(std::to_string(380 + 10 * k));
        paperRow.append("\t0.").append(value);
        row2.append("\t0.5");
        spectrum.push_back(std::strtod(("0." + value).c_str(), nullptr));
    }
    const TextImportResult whole = ReadMeasureToolText(blocks({{format, {paperRow, row2}}}), {});
    ASSERT_TRUE(whole.document) << whole.message;
    ASSERT_EQ(whole.document->count(), 2u);
    EXPECT_EQ(whole.document->specimen(0)->Id1, "Paper");
    EXPECT_EQ(whole.document->specimen(0)->DataStart, 380);
    EXPECT_EQ(whole.document->specimen(0)->DataEnd, 730);
    EXPECT_EQ(whole.document->specimen(0)->DataOriginal, spectrum);
}

// Which texts the colorants hold tells a layout from the layout one field over: a layout that holds a text there
// (a patch's name) that another, placing the row or reading it as far as a row cut short goes, holds in none of
// its colorants, the rest of its texts the other's too, is given up; texts the layouts hold alike tell nothing.
// Spreadsheet copies (the table behind TABs, no SampleID, a value beyond the last name) read in their own layout,
// the paper patch first or last; a row that the layout one field over reads only by holding the patch's name
// in a colorant, and that is a value short in its own, is refused at that value.
TEST_F(MeasureToolReader, WhichTextsTheColorantsHoldTellALayoutFromTheOneAFieldOver)
{
    // A chart of 380 to 730 nm, 36 values a row, behind `tabs` TABs: its format line names them all, or ends at
    // 720 nm (a value beyond the last name in every row). Rows Paper, then C100, M100, Y100, K100 (R, G, B for
    // RGB), the paper row first or last, with `paper` in every colorant; `every` puts it in every row's.
    struct Copy {
        std::string what;
        bool rgb;
        std::string paper;
        bool every = false, paperLast = false, formatWhole = false;
        std::size_t tabs = 1;
    };
    std::vector<Copy> copies;
    for (const std::size_t tabs : {1u, 2u})
        for (const bool last : {false, true})
            for (const bool whole : {false, true}) {
                const std::string where = std::string(last ? ", the paper row last" : ", the paper row first") +
                                          (whole ? ", the format line whole and a stray value" : "") + ", behind " +
                                          std::to_string(tabs) + " TABs";
                for (const char* text : {"n/a", "-", "100%"})
                    copies.push_back({std::string(text) + " in every colorant of the paper row" + where, false, text,
                                      false, last, whole, tabs});
                copies.push_back({"n/a in every colorant of every row" + where, false, "n/a", true, last, whole, tabs});
                copies.push_back({"RGB, ff in every colorant of the paper row" + where, true, "ff", false, last, whole, tabs});
                copies.push_back({"RGB, ff in every colorant of every row" + where, true, "ff", true, last, whole, tabs});
            }
    std::vector<RowsCase> cases;
    for (const Copy& c : copies) {
        const std::vector<std::string> colorants =
            c.rgb ? std::vector<std::string>{"RGB_R", "RGB_G", "RGB_B"}
                  : std::vector<std::string>{"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
        const std::vector<std::string> names =
            c.rgb ? std::vector<std::string>{"Paper", "R", "G", "B"}
                  : std::vector<std::string>{"Paper", "C100", "M100", "Y100", "K100"};
        const std::string indent(c.tabs, '\t');
        std::string format = indent + "SAMPLE_NAME";
        for (const auto& name : colorants)
            format += "\t" + name;
        for (std::int64_t w = 380; w <= (c.formatWhole ? 730 : 720); w += 10)
            format += "\tnm" + std::to_string(w);
        const std::size_t count = c.formatWhole ? 36 : 35;
        RowsCase& t = cases.emplace_back(RowsCase{c.what, "", {}, {}, {}, {}});
        std::vector<std::string> rows;
        for (std::size_t r = 0; r < names.size(); ++r) {
            std::string row = indent + names[r];
            for (std::size_t k = 0; k < colorants.size(); ++k)
                row += "\t" + (r == 0 || c.every ? c.paper : std::string(k + 1 == r ? "100" : "0"));
            std::vector<double> values;
            for (std::size_t k = 0; k < 36 + (r == 0 && c.formatWhole ? 1 : 0); ++k) {
                const std::string value = "0." + std::to_string(r + 1) + (k < 10 ? "0" : "") + std::to_string(k);
                row += "\t" + value;
                if (k < count)
                    values.push_back(std::strtod(value.c_str(), nullptr));
            }
            rows.push_back(row);
            t.names.push_back(names[r]);
            t.values.push_back(values);
            t.starts.push_back(380);
        }
        if (c.paperLast) {
            std::rotate(rows.begin(), rows.begin() + 1, rows.end());
            std::rotate(t.names.begin(), t.names.begin() + 1, t.names.end());
            std::rotate(t.values.begin(), t.values.begin() + 1, t.values.end());
        }
        t.text = TableFile(format, rows);
    }

    const std::string nameless = "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const std::string a2 = "2\tA2\t20\t0\t0\t0\t0.4\t0.5\t0.6";
    const std::vector<double> paper{0.91, 0.92, 0.93}, b{0.4, 0.5, 0.6};
    // The paper row a TAB deeper than the rows after it, a value beyond: the rows after it stand in the indented
    // table alone, and so does it.
    cases.push_back({"the paper row a TAB deeper, n/a in every colorant and a value beyond",
                     TableFile(nameless, {"\t\tPaper\tn/a\tn/a\tn/a\tn/a\t0.91\t0.92\t0.93\t0.94",
                                          "\tA2\t20\t0\t0\t0\t0.4\t0.5\t0.6"}),
                     {"Paper", "A2"}, {paper, b}});
    // A row a value short in its own layout, text in a colorant: the layout one field over holds the patch's name
    // there too, and is given up; the row is refused at the value it lacks, cut off or an empty last cell.
    for (const char* text : {"n/a", "N/A", "#N/A", "-", "--", "100%", "\"100\"", "ff", "?"})
        for (std::size_t at = 0; at < 3; ++at)
            for (const bool emptyCell : {false, true}) {
                std::string row = "\t1\tPaper";
                for (std::size_t k = 0; k < 4; ++k)
                    row.append("\t").append(k == at ? text : "0");
                cases.push_back({std::string(text) + " in colorant " + std::to_string(at + 1) + ", the last value " +
                                     (emptyCell ? "an empty cell" : "cut off"),
                                 TableFile(nameless, {row + "\t0.91\t0.92" + (emptyCell ? "\t" : ""), a2}), {}, {},
                                 RefusalAt(kCgatsNotANumber, 7, "nm570")});
            }
    std::string whole = "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K", paper36 = "\t1\tPaper\tn/a\t0\t0\t0",
                row36 = "2\tA2\t20\t0\t0\t0";
    for (std::int64_t w = 380; w <= 730; w += 10) {
        whole += "\tnm" + std::to_string(w);
        paper36 += w < 730 ? "\t0.9" : "\t";
        row36 += "\t0.5";
    }
    cases.push_back({"380 to 730 nm, the paper row's 730 nm cell empty", TableFile(whole, {paper36, row36}), {}, {},
                     RefusalAt(kCgatsNotANumber, 7, "nm730")});
    // The text one field over lands in a column that is not MeasureTool's own (DATE): the shifted layout still
    // holds the patch's name in CMYK_C, a text more than the row's own layout holds.
    cases.push_back({"- in CMYK_C before a DATE column, the last cell empty",
                     TableFile("\tSAMPLE_NAME\tCMYK_C\tDATE\tTIME\tCMYK_K\tnm550\tnm560\tnm570",
                               {"\t1\tA1\t-\t2024-03-07\t09:01\t85\t0.1\t0.2\t"}),
                     {}, {}, RefusalAt(kCgatsNotANumber, 7, "nm570")});
    // ... but a layout cut short that holds as many texts, another one (its STATUS's OK in RGB_R), gives up none:
    // the row behind fewer TABs than its format line, an empty sample number and name, 100% in RGB_R.
    cases.push_back({"100% in RGB_R beside OK in STATUS, an empty sample number and name",
                     TableFile("\t\tSampleID\tSAMPLE_NAME\tRGB_R\tSTATUS\tnm550\tnm560\tnm570",
                               {"\t\"\"\t100%\tOK\t0.1\t0.2\t0.3"}),
                     {""}, {{0.1, 0.2, 0.3}}});
    // A text that a row before holds in a colorant is no name: the row behind a TAB is P2 with #N/A in RGB_R, not
    // the sample number P2 and the name #N/A with 45 in RGB_R and its first value in CMYK_K.
    cases.push_back({"#N/A in RGB_R of every row, an empty sample number and a value beyond",
                     TableFile("SampleID\tSAMPLE_NAME\tRGB_R\tCMYK_K\tnm550\tnm560\tnm570",
                               {"A01\tA1\t#N/A\t35\t0.1\t0.2\t0.3\t0.9", "\tA2\t#N/A\t45\t0.4\t0.5\t0.6\t0.9"})});
    cases.push_back({"RGB behind an empty first field, N/A in RGB_R, a value short",
                     TableFile("SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
                               {"\t2\tB\tN/A\t51\t25\t0.4\t0.5"}),
                     {}, {}, RefusalAt(kCgatsNotANumber, 7, "nm570")});
    cases.push_back({"CMYK behind two TABs, an empty sample number, x in CMYK_M, a value short",
                     TableFile("\t\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
                               {"\t\t\tTile\t43\tx\t59\t38.2\t0.2\t0.3"}),
                     {}, {}, RefusalAt(kCgatsNotANumber, 7, "nm570")});
    ExpectRowsRead(cases);
}

// Every data block is read, each row a specimen of its own: at each BEGIN_DATA, up to the NUMBER_OF_SETS that
// the latest line of it before it gives (the first where none comes before it), or to its END_DATA; rows beyond
// the count are not read. Each NUMBER_OF_SETS line is checked as the first is.
TEST_F(MeasureToolReader, EveryDataBlockIsReadUpToTheNumberOfSetsInForceAtIt)
{
    const std::string format = "BEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570\r\nEND_DATA_FORMAT\r\n";
    // A file of its parts in order: "F" the format line, "S<n>" a NUMBER_OF_SETS line, "B<n>" a block of n rows,
    // numbered on from 1 through the file, row i named Ai and valued 0.i1, 0.i2, 0.i3.
    const auto file = [&](const std::vector<std::string>& parts) {
        std::string text = "LGOROWLENGTH\t1\r\n";
        int next = 0;
        for (const std::string& part : parts) {
            const std::string n = part.substr(1);
            if (part == "F") {
                text += format;
            } else if (part[0] == 'S') {
                text += "NUMBER_OF_SETS\t" + n + "\r\n";
            } else {
                text += "BEGIN_DATA\r\n";
                for (int r = 0; r < std::stoi(n); ++r) {
                    const std::string i = std::to_string(++next);
                    text += i + "\tA" + i + "\t0." + i + "1\t0." + i + "2\t0." + i + "3\r\n";
                }
                text += "END_DATA\r\n";
            }
        }
        return text;
    };
    struct BlockCase {
        std::string what;
        std::vector<std::string> parts;
        int read = 0; // the rows read, A1 on; 0: refused
        std::string refusal = {};
    };
    const std::vector<BlockCase> cases{
        {"two blocks of two under one NUMBER_OF_SETS 2", {"S2", "F", "B2", "B2"}, 4},
        {"two blocks of two, NUMBER_OF_SETS 2 before each", {"S2", "F", "B2", "S2", "B2"}, 4},
        {"three blocks of two under NUMBER_OF_SETS 2", {"S2", "F", "B2", "B2", "B2"}, 6},
        {"a second format line with its own NUMBER_OF_SETS", {"S2", "F", "B2", "S2", "F", "B2"}, 4},
        {"a chart of 6 in blocks of 2 under NUMBER_OF_SETS 6", {"S6", "F", "B2", "B2", "B2"}, 6},
        {"5 rows under NUMBER_OF_SETS 3", {"S3", "F", "B5"}, 3},
        {"a second NUMBER_OF_SETS of 1 before a block of 2", {"S2", "F", "B2", "S1", "B2"}, 3},
        {"a second NUMBER_OF_SETS of 0", {"S2", "F", "B2", "S0", "B2"}, 2},
        {"the first NUMBER_OF_SETS after the first block", {"F", "B2", "S2", "B2"}, 4},
        // Lines 1 LGOROWLENGTH, 2 NUMBER_OF_SETS, 3-5 the format, 6-9 the first block: the second count on 10.
        {"a second NUMBER_OF_SETS with a fraction", {"S2", "F", "B2", "S2.5", "B2"}, 0,
         RefusalAt(kCgatsNotANumber, 10, "NUMBER_OF_SETS")},
        {"a second NUMBER_OF_SETS beyond the specimen limit",
         {"S2", "F", "B2", "S" + std::to_string(kMaxImportedSpecimens + 1), "B2"}, 0, std::string(kSpecimenStorageError)},
    };
    for (const BlockCase& c : cases) {
        const std::string text = file(c.parts);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(text));
        const TextImportResult r = ReadMeasureToolText(text, {});
        if (!c.refusal.empty()) {
            EXPECT_FALSE(r.document);
            EXPECT_EQ(r.message, c.refusal);
            continue;
        }
        ASSERT_TRUE(r.document) << r.message;
        ASSERT_EQ(r.document->count(), static_cast<std::size_t>(c.read));
        for (int i = 1; i <= c.read; ++i) {
            const Specimen& s = *r.document->specimen(static_cast<std::size_t>(i - 1));
            const std::string n = std::to_string(i);
            EXPECT_EQ(s.Id1, "A" + n);
            EXPECT_EQ(s.DataOriginal, (std::vector<double>{std::strtod(("0." + n + "1").c_str(), nullptr),
                                                           std::strtod(("0." + n + "2").c_str(), nullptr),
                                                           std::strtod(("0." + n + "3").c_str(), nullptr)}));
        }
    }
}

// The reader's limit of 3001 values a spectrum: a row at the limit is read whole, and one column more before
// it that could be the spectrum's own refuses the file at its format line, before any row is stored.
TEST_F(MeasureToolReader, ASpectrumAtTheValueLimitAndOneColumnBeforeIt)
{
    const TextImportResult atLimit = ReadMeasureToolText(Chart(Nm(1, 1, 3001), Wavelengths(1, 1, 3001)), {});
    ASSERT_TRUE(atLimit.document) << atLimit.message;
    EXPECT_EQ(atLimit.document->specimen(0)->DataOriginal.size(), 3001u);
    EXPECT_EQ(atLimit.document->specimen(1)->DataOriginal.back(), std::strtod(EncodedValue(2, 3001).c_str(), nullptr));

    // nm0 before nm1 .. nm3001 makes a spectrum of 3002 values, or a column before one of 3001 that names its
    // wavelength a step before: neither is read.
    const TextImportResult over = ReadMeasureToolText(Chart(Nm(0, 1, 3001), Wavelengths(0, 1, 3001)), {});
    EXPECT_FALSE(over.document);
    const std::string tooMany = RefusalAt(std::string(kMeasureToolConversionError) + "the data format.", 4, "nm3001") +
                                " The spectrum from nm0 holds more than 3001 values.";
    EXPECT_EQ(over.message, tooMany);
    const TextImportResult beside =
        ReadMeasureToolText(Chart(std::vector<std::string>{"RGB_R", "RGB_G"} + Nm(0, 1, 3001),
                                  std::vector<std::int64_t>{0, 0} + Wavelengths(0, 1, 3001)),
                            {});
    EXPECT_FALSE(beside.document);
    EXPECT_EQ(beside.message, tooMany);
}

// A format line refused for its column names names its line, the column and why.
TEST_F(MeasureToolReader, AFormatLineRefusedForItsNamesSaysWhichColumnAndWhy)
{
    const std::string format = std::string(kMeasureToolConversionError) + "the data format.";
    const std::string row = "1\tA1\t0.1\t0.2\t0.3\t0.4";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm575\tnm580",
         RefusalAt(format, 4, "nm575") + " It stands off the spectrum's grid, from nm550 by 10 nm."},
        {"SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570\tnm575",
         RefusalAt(format, 4, "nm575") + " It stands off the spectrum's grid, from nm550 by 10 nm."},
        {"SampleID\tSAMPLE_NAME\t380nm\tnm380\tnm390\tnm560",
         RefusalAt(format, 4, "380nm") + " It may be a column of the spectrum, which begins at nm380."},
        {"SampleID\tSAMPLE_NAME\tnm560\tnm550\tnm560\tnm570",
         RefusalAt(format, 4, "nm550") + " It does not rise from nm560 before it."},
        {"SampleID\tSAMPLE_NAME\tnm550\tnm550\tnm560\tnm570",
         RefusalAt(format, 4, "nm550") + " It does not rise from nm550 before it."},
        {"SampleID\tSAMPLE_NAME\tnm560\tnm560\tnm570\tnm580.5",
         RefusalAt(format, 4, "nm580.5") + " Its wavelength is no whole number."},
        {"SampleID\tSAMPLE_NAME\tnm560 R\tG\tB\tDATE", RefusalAt(format, 4) + " The format line names no spectrum on one grid."},
    };
    for (const auto& [names, message] : cases) {
        SCOPED_TRACE(names);
        const TextImportResult r = ReadMeasureToolText(TableFile(names, {row}), {});
        EXPECT_FALSE(r.document);
        EXPECT_EQ(r.message, message);
    }
}

// The manual's examples, each in the manual's minimal file: its header, then the format line on line 3 and the rows
// from line 7.
TEST_F(MeasureToolReader, TheManualsExamplesReadAsItSays)
{
    const auto minimal = [](const std::string& format, const std::vector<std::string>& rows) {
        std::string text = "LGOROWLENGTH\t6\nBEGIN_DATA_FORMAT\n" + format + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t" +
                           std::to_string(rows.size()) + "\nBEGIN_DATA\n";
        for (const std::string& row : rows)
            text += row + "\n";
        return text + "END_DATA\n";
    };
    const std::string format = std::string(kMeasureToolConversionError) + "the data format.";
    std::string nm380to780, nm0to3001;
    for (int w = 380; w <= 780; w += 10)
        nm380to780.append("\tnm").append(std::to_string(w));
    for (int w = 0; w <= 3001; ++w)
        nm0to3001.append("\tnm").append(std::to_string(w));
    const auto values = [](double first, int count) {
        std::string text;
        for (int k = 0; k < count; ++k)
            text.append("\t").append(std::to_string(first + 0.0001 * k));
        return text;
    };
    const std::string cut = "SampleID\tSample_Name\tRGB_R\tRGB_G\tRGB_B" + nm380to780;
    const std::string red = "\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    struct Case {
        std::string what, format;
        std::vector<std::string> rows;
        std::string outcome; // the refusal, or the names read
    };
    const std::string sampleRgb = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::vector<Case> cases{
        {"one scale: 99.7 among 0.27 and 0.30",
         "\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tCyan\t101\t46\t79\t20\t99.7\t0.27\t0.30\t0.68"}, "101"},
        {"one scale: a reflectance factor in a colorant beside a whole one",
         "\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tnm550\tnm560\tnm570",
         {"\tP1\tRed\t\"100\"\t7\t0.60\t0.61\t0.62\t0.9"}, "Red"},
        {"... beside colorants with a fraction, none a reflectance factor",
         "\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tnm550\tnm560\tnm570",
         {"\tP1\tRed\t\"100\"\t49.8\t0.60\t0.61\t0.62\t0.9"}, "Red"},
        {"one scale: a reflectance factor as the name", "\tSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
         {"\t\t\t\"40\"\t0.5911\t0.6285\t0.6803\t0.5"}, "40"},
        {"one scale: refused naming the value", sampleRgb,
         {"\tCyan\t0\t255\t255\t0.21\t0.52\t0.63", "\t5\tn/a\t255\t128\t177\t0.1\t0.2\t0.3"},
         RefusalAt(format, 8, "nm550: 177") + " The row's values stand on two scales."},
        {"one scale: a placeholder word named, a colorant's 1 first in the other spectrum", sampleRgb,
         {"\tCyan\t0\t255\t255\t0.21\t0.52\t0.63", "\t5\tn/a\t1\t0\t1\t0.1\t0.2\t0.3"}, format + " Line 8."},
        {"a placeholder word named, a fraction in RGB_B", sampleRgb,
         {"\tCyan\t0\t255\t255\t0.21\t0.52\t0.63", "\t5\tn/a\t1\t0\t0.5\t0.1\t0.2\t0.3"}, "Cyan 5"},
        {"one scale: a colorant's whole number first in the spectrum, a value beyond",
         "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t1\tCyan\t10\t10\t0\t0\t0\t0.89\t0.88\t0.87", "\t2\tCyan\t20\t20\t0\t0\t0\t0.86\t0.85\t0.83"},
         "10 20"},
        {"a date in RGB_R, named though the other layout lacks a value",
         "\tSampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\tA1\t2024-03-07\t20\t30\t0.1\t0.2\t0.3", "\tA2\t2024-03-07\t40\t50\t0.4\t0.5\t0.6"},
         RefusalAt(format, 7, "RGB_R: 2024-03-07")},
        // A placeholder word keeps the name as a sample number or a key, in a column of the format line's or the
        // nameless one.
        {"a placeholder word as the sample number", "SampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         {"\tn/a\t\"100\"\t1\t0.1\t0.2\t0.3"}, "100"},
        {"... as the key", "Key\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570", {"\t-\t\"100\"\t1\t0.1\t0.2\t0.3"}, "100"},
        {"... in the nameless column", "\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570", {"n/a\t\"100\"\t1\t0.1\t0.2\t0.3"},
         "100"},
        // The let-off of a column of one text, the text first taken past the first rows.
        {"a column of one text, taken first at the sixth row", "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tnm550\tnm560\tnm570",
         {"1\tA1\t\"100\"\t5\t0.1\t0.2\t0.3", "2\tA2\t\"100\"\t5\t0.1\t0.2\t0.3", "3\tA3\t\"100\"\t5\t0.1\t0.2\t0.3",
          "4\tA4\t\"100\"\t5\t0.1\t0.2\t0.3", "5\tA5\t\"100\"\t5\t0.1\t0.2\t0.3", "\tA6\t\"100\"\t5\t0.1\t0.2\t0.3\t0.9"},
         "A1 A2 A3 A4 A5 A6"},
        // The order of the rows: the first row a layout does not hold decides whether it reads a row cut short.
        {"the order of the rows: the row a layout reads cut short first", "\t\tPatch\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         {"\t\tP1\tCyan\t50%\t0.710\t0.711\t0.712", "\t\t1.5\tRed\tN.A.\t0.70\t0.71\t0.72"},
         RefusalAt(format, 8, "RGB_R: N.A.")},
        {"... the other way round", "\t\tPatch\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         {"\t\t1.5\tRed\tN.A.\t0.70\t0.71\t0.72", "\t\tP1\tCyan\t50%\t0.710\t0.711\t0.712"}, "Red Cyan"},
        {"quoted fraction keys beside a column of one text", "\t\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\"6.5\"\tC 100%\t100\t2024-03-07\t0\t0\t0.11\t0.12\t0.13", "\t\"7.5\"\t0%\t0\t2024-03-07\t0\t0\t0.21\t0.22\t0.23"},
         RefusalAt(format, 8, "CMYK_M: 2024-03-07")},
        {"refused in doubt: a bare number named", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
         {"\t1\t0.5\t0.1\t0.2\t0.3\t0.9"}, format + " Line 7. The row reads two ways, and nothing in the file tells which."},
        {"... named 101", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t1\t101\t0.1\t0.2\t0.3\t0.9"}, "101"},
        {"limits: a bare number named, no value beyond", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
         {"\t1\t0.5\t0.1\t0.2\t0.3"}, format + " Line 7. The row reads two ways, and nothing in the file tells which."},
        {"... named 101", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t1\t101\t0.1\t0.2\t0.3"}, "101"},
        {"... quoted", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t1\t\"0.5\"\t0.1\t0.2\t0.3\t0.9"}, "0.5"},
        {"a key of no writer's form", "Key\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\tP-1\t0.5\t0.1\t0.2\t0.3\t0.9"}, "P-1"},
        {"... named 101", "Key\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\tP-1\t101\t0.1\t0.2\t0.3\t0.9"}, "101"},
        {"a patch's name in STATUS", "SampleID\tSAMPLE_NAME\tSTATUS\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\tCyan\tOK\t0\t255\t255\t0.21\t0.52\t0.63\t0.7", "\t6\tPaper\t1\t1\t1\t0.91\t0.92\t0.93\t0.94"},
         "Cyan 6"},
        {"... a colorant's 1 first in the spectrum", "SampleID\tSAMPLE_NAME\tSTATUS\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\tCyan\tOK\t0\t255\t255\t0.21\t0.52\t0.63\t0.7", "\t6\tPaper\t1\t1\t1\t1\t0.91\t0.92\t0.93\t0.94"},
         format + " Line 8."},
        {"one scale: a colorant's 0.0 first before 0.86, the values beyond", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t2\tCyan\t20\t19.8\t0.0\t0.0\t0.0\t0.86\t0.85\t0.84\t0.5"},
         format + " Line 7. The row reads two ways: Cyan as its name, or in CMYK_C."},
        {"column names: off the grid", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm575\tnm580", {"1\tRed\t0.1\t0.2\t0.3\t0.4"},
         RefusalAt(format, 3, "nm575") + " It stands off the spectrum's grid, from nm550 by 10 nm."},
        {"column names: 380nm", "SampleID\tSAMPLE_NAME\t380nm\tnm380\tnm390\tnm560", {"1\tRed\t0.1\t0.2\t0.3\t0.4"},
         RefusalAt(format, 3, "380nm") + " It may be a column of the spectrum, which begins at nm380."},
        {"column names: a repeat", "SampleID\tSAMPLE_NAME\tnm550\tnm550\tnm560\tnm570", {"1\tRed\t0.1\t0.2\t0.3\t0.4"},
         RefusalAt(format, 3, "nm550") + " It does not rise from nm550 before it."},
        {"column names: a fraction", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570.5", {"1\tRed\t0.1\t0.2\t0.3"},
         RefusalAt(format, 3, "nm570.5") + " Its wavelength is no whole number."},
        {"column names: too many values", "SampleID\tSAMPLE_NAME" + nm0to3001, {"1\tRed" + values(0.1, 3002)},
         RefusalAt(format, 3, "nm3001") + " The spectrum from nm0 holds more than 3001 values."},
        {"a row cut short beside a table that reads beyond", cut,
         {"\t\t-\t64\t64\t255" + values(0.7694, 41), "\t\t-\t64\t64\t255" + values(0.7701, 40)},
         RefusalAt(kCgatsNotANumber, 8, "nm780")},
        {"... with names in quotes", cut,
         {"\t\t\"1\"\t64\t64\t255" + values(0.7694, 41), "\t\t\"2\"\t64\t64\t255" + values(0.7701, 40)},
         RefusalAt(kCgatsNotANumber, 8, "nm780")},
        {"... with bare numbers", cut,
         {"\t\t1\t64\t64\t255" + values(0.7694, 41), "\t\t2\t64\t64\t255" + values(0.7701, 40)},
         RefusalAt(kCgatsNotANumber, 8, "nm780")},
        {"a paper row keyed by its name beside TBD, rows after it without a value beyond", red,
         {"\tRed\tRed\tTBD\t134\t200\t0.1\t0.2\t0.3\t0.9", "\t2\tGreen\t0\t255\t0\t0.4\t0.5\t0.6",
          "\t3\tBlue\t0\t0\t255\t0.7\t0.8\t0.9"},
         "Red Green Blue"},
        {"a row cut short only where it would be keyed by a name", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\tCyan\tN.A.\t35\t60\t85\t0.1\t0.2\t0.3"}, "Cyan"},
        {"a row cut short only where it would be named N.A.", "\tKey\tSAMPLE_NAME\tRGB_R\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\"12\"\tN.A.\t35\t0.1\t0.2\t0.3"}, "12"},
        {"... but a row a value short keyed P-1 is cut short", "\tKey\tSAMPLE_NAME\tRGB_R\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tP-1\tA1\t12\t13\t0.1\t0.2"}, RefusalAt(kCgatsNotANumber, 7, "nm570")},
        {"a table of an earlier turn that stops where it would key a row by its name",
         "\tKey\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\tA1\t0.1\t0.2\t0.3\t0.9", "\tCyan\t0.4\t0.5\t0.6\t0.9"},
         "A1 Cyan"},
        {"one field over with a value beyond: a name that could be a sample number",
         "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tMid grey 1\tN.A.\t35\t60\t85\t0.1\t0.2\t0.3\t0.9"}, "N.A."},
        {"... without the value beyond", "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tMid grey 1\tN.A.\t35\t60\t85\t0.1\t0.2\t0.3"}, "Mid grey 1"},
        {"a key of a key's form with a value beyond keeps the name as a key of 2 does",
         "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"P-1\tRed\tTBD\t35\t60\t85\t0.1\t0.2\t0.3\t0.9"}, "Red"},
        {"... as does a key of 2", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"2\tRed\tTBD\t35\t60\t85\t0.1\t0.2\t0.3\t0.9"}, "Red"},
        {"... without the value beyond", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"P-1\tRed\tTBD\t35\t60\t85\t0.1\t0.2\t0.3"}, "Red"},
        {"a copy's row named by a quoted number, never read one field over with a bare number for its name",
         "Key\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\tA1-a\tMagenta\t37\t97\t157\t0.1\t0.2\t0.3\t0.9", "\t\"100\"\t74\t134\t194\t0.4\t0.5\t0.6\t0.9"},
         format + " Line 8. The row reads two ways: \"100\" as its name, or as its Key."},
        {"... without the value beyond", "Key\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\tA1-a\tMagenta\t37\t97\t157\t0.1\t0.2\t0.3", "\t\"100\"\t74\t134\t194\t0.4\t0.5\t0.6"},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"a name of a key's form with a value beyond, refused in doubt", "\tKey\tSAMPLE_NAME\tnm550\tnm560\tnm570",
         {"\"1\"\tMid grey 1\t0.1\t0.2\t0.3\t0.9"}, format + " Line 7. The row reads two ways, and nothing in the file tells which."},
        {"... without the value beyond", "\tKey\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\"1\"\tMid grey 1\t0.1\t0.2\t0.3"},
         "Mid grey 1"},
        {"a value beyond where the names change places both ways", "Key\tSAMPLE_NAME\tRGB_R\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tYellow\t2024-03-07\t35\t0.1\t0.2\t0.3\t0.9", "\tPaper\t2024-03-07\t45\t0.4\t0.5\t0.6\t0.9"}, "Yellow Paper"},
        {"one table only, read as it stands", "\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         {"1\tPaper\t37\t0.1\t0.2\t0.3", "0.5\t148\t0.7\t0.8\t0.9\t0.9"}, "Paper 148"},
        {"... under a format line of two TABs", "\t\tSample\tLabel\tRGB_R\tSTATUS\tnm550\tnm560\tnm570",
         {"\tP-1\tRed\t37\tOK\t0.1\t0.2\t0.3\t0.9", "Green\t74\tOK\t0.4\t0.5\t0.6\t0.9"}, "Red 74"},
        {"a quoted number named, standing in a colorant of another row as a placeholder",
         "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tnm550\tnm560\tnm570",
         {"\t\"100\"\tN.A.\t35\t0.1\t0.2\t0.3", "\"2\"\t\"100\"\t20\t45\t0.4\t0.5\t0.6"}, "100 100"},
        {"... a row that lost its sample number where one table alone holds every row",
         "\t\tPatch\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         {"\t\"1\"\tPaper\t37\t0.1\t0.2\t0.3", "\t12\t74\t0.4\t0.5\t0.6\t0.9"}, "Paper 74"},
        {"no patch's name taken: a chart keyed by its inks", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tCyan\tPaper\t0\t0\t0\t0\t0.91\t0.92\t0.93\t0.5", "\tMagenta\t102\t7\t20\t33\t46\t0.08\t0.09\t0.10\t0.5"},
         "Paper 102"},
        {"no patch's name taken: a tint keyed by its ink, the other reading a value beyond",
         "\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\tCyan\t0%\t236\t152\t6\t0\t45\t58\t27\t0.47\t0.57\t0.04"}, "0%"},
        {"no patch's name taken: TBD as the sample number", "\tSampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
         {"\t\tTBD\t50%\t255\t0.1\t0.2\t0.3"}, "50%"},
        {"no patch's name taken: fractions as sample numbers",
         "\tSampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\t1.5\tCyan\t0\t71\tTBD\t0.1\t0.2\t0.3", "\t2.5\tMagenta\t53\t124\t195\t0.4\t0.5\t0.6",
          "\t3.5\tMagenta\t239\t54\t125\t0.7\t0.8\t0.9"},
         "Cyan Magenta Magenta"},
        {"no patch's name taken: keys P-1 and P-2 a TAB deeper", "Key\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570",
         {"\tP-1\t0%\t0\t0.1\t0.2\t0.3", "\tP-2\t50%\t50\t0.4\t0.5\t0.6"}, "0% 50%"},
        {"no patch's name taken: a text in a colorant, whatever the other layout's key",
         "SampleID\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\tPaper\tPAPER\t0\t0.8703\t0.8638\t0.8571\t0.5", "\t\t0%\t0\t0.8704\t0.8639\t0.8572"},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"no patch's name taken: a quoted number keyed, a bare number named, beside a row that rules the other out",
         "\tKey\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\t\"0\"\t0\t0.8703\t0.8638\t0.8571\t0.8505", "\t\t#2\tPaper\t0\t0.8704\t0.8639\t0.8572\t0.8506"},
         format + " Line 8. The row reads two ways: Paper as its name, or in CMYK_K."},
        {"... a quoted number as the sample number in the column with no name",
         "\tSAMPLE_NAME\tRGB_R\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\"100\"\t37\t35\t0.1\t0.2\t0.3\t0.9", "\tA02\tPaper\t74\t45\t0.4\t0.5\t0.6\t0.9"},
         format + " Line 8. The row reads two ways: Paper as its name, or in RGB_R."},
        {"a table of an earlier turn stops where it takes a name, reading the same spectrum as the one taken",
         "\tKey\tPatch\tDATE\tnm550\tnm560\tnm570",
         {"\t1\tPaper\t2024-03-07\t0.1\t0.2\t0.3\t0.9", "\t\"\"\t2024-03-07\t0.4\t0.5\t0.6\t0.9"},
         format + " Line 8. The row reads two ways: \"\" as its name, or as its Key."},
        {"... a table of an earlier turn stops where it takes a name that the one taken does not read as the name",
         "\tIndex\tLabel\tRGB_R\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\tTile\t37\t35\t0.1\t0.2\t0.3\t0.9", "\t\t\"2\"\tPaper\t74\t45\t0.4\t0.5\t0.6\t0.9"},
         format + " Line 8. The row reads two ways: Paper as its name, or in RGB_R."},
        {"... a name of text for the sample number", "\t\tSample\tLabel\tDATE\tnm550\tnm560\tnm570",
         {"\t\t\"1\"\tPaper\t2024-03-07\t0.1\t0.2\t0.3\t0.9", "\t\tA\"B\"C\t2024-03-07\t0.4\t0.5\t0.6\t0.9",
          "\t\"3\"\tA\"B\"C\t2024-03-07\t0.7\t0.8\t0.9\t0.9"},
         format + " Line 8. The row reads two ways: A\"B\"C as its name, or as its Sample."},
        {"... a writer's sample number keying a bare number", "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tnm550\tnm560\tnm570",
         {"\tP1\t10\t35\t0.1\t0.2\t0.3\t0.9", "\t102\tPaper\t20\t45\t0.4\t0.5\t0.6"},
         format + " Line 8. The row reads two ways: Paper as its name, or in CMYK_C."},
        {"... a bare whole number keying a bare number", "\tSAMPLE_NAME\tRGB_R\tRGB_G\tnm550\tnm560\tnm570",
         {"\t7\t37\t97\t0.1\t0.2\t0.3\t0.9", "\t2\tBlue\t74\t134\t0.4\t0.5\t0.6"},
         format + " Line 8. The row reads two ways: Blue as its name, or in RGB_R."},
        {"... beside a row whose names change places both ways", "\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570",
         {"\t\"0\"\t0\t0.87\t0.86\t0.85\t0.5", "P-2\t\"50\"\t50\t0.8\t0.7\t0.6",
          "\tP-3\tSubstrate\t0\t0.88\t0.87\t0.86"},
         format + " Line 9. The row reads two ways: Substrate as its name, or in CMYK_C."},
        {"as a writer writes it: a quoted fraction keys a row in the column with no name",
         "\tSAMPLE_NAME\tCMYK_C\tnm550\tnm560\tnm570",
         {"\t\"0.5\"\t0%\t0\t0.8703\t0.8638\t0.8571", "\t\"1.5\"\tPaper\t0\t0.8704\t0.8639\t0.8572"}, "0% Paper"},
        {"names that change places: an ink's name as the key, a value beyond on that row alone",
         "Key\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\t\tCyan\tSubstrate\t255\t255\t255\t0.8751\t0.8810\t0.8864", "\t\t0%\t255\t255\t255\t0.8752\t0.8811\t0.8865"},
         RefusalAt(kCgatsNotANumber, 8, "nm570")},
        {"... the key Paper, the row behind the same TABs as the tint", "Key\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570",
         {"\t\t0%\t255\t255\t255\t0.8621\t0.8687\t0.8751", "\t\tPaper\tSubstrate\t255\t255\t255\t0.8622\t0.8688\t0.8752"},
         format + " Line 8. The row reads two ways: Substrate as its name, or in RGB_R."},
        {"an ink's name keying a tint in the column with no name, beside the paper row keyed Paper",
         "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
         {"\t\tBlack\t\"0\"\t0\t0\t0\t0\t0.8703\t0.8638\t0.8571", "\t\tPaper\tPAPER\t0\t0\t0\t0\t0.8704\t0.8639\t0.8572"},
         "0 PAPER"},
        {"... the tints with a value beyond", "\tSAMPLE_NAME\tCMYK_K\tnm550\tnm560\tnm570",
         {"\tMagenta\t\"0\"\t0\t0.8751\t0.8810\t0.8864\t0.5", "\tMagenta\t\"20\"\t0\t0.8751\t0.8809\t0.8860\t0.5",
          "\tPaper\tPAPER\t0\t0.8753\t0.8812\t0.8866"},
         "0 20 PAPER"},
        {"... rows after it keyed K2, K3 with a value beyond", red,
         {"\tRed\tRed\tTBD\t134\t200\t0.1\t0.2\t0.3\t0.9", "\tK2\tGreen\t0\t255\t0\t0.4\t0.5\t0.6\t0.9",
          "\tK3\tBlue\t0\t0\t255\t0.7\t0.8\t0.9\t0.9"},
         "Red Green Blue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextImportResult r = ReadMeasureToolText(minimal(c.format, c.rows), {});
        std::string outcome = r.message;
        if (r.document)
            for (std::size_t i = 0; i < r.document->count(); ++i)
                outcome.append(i ? " " : "").append(r.document->specimen(i)->Id1);
        EXPECT_EQ(outcome, c.outcome);
    }
}

// The program's MeasureTool export of every grid it writes (10 nm within 380-780 nm, through 560 nm, two
// columns and up), its rows named for the marks of RGB and CMYK charts, is read back whole.
TEST_F(MeasureToolReader, TheExportOfEveryGridItWritesIsReadBack)
{
    int grids = 0;
    for (std::int64_t start = 380; start <= 560; start += 10)
        for (std::int64_t end = 560; end <= 780; end += 10) {
            if (end == start)
                continue;
            ++grids;
            SCOPED_TRACE(std::to_string(start) + "-" + std::to_string(end) + " nm");
            std::vector<std::shared_ptr<Specimen>> rows;
            for (const char* name : {"RGB_Red", "CMYK_Cyan", "RGB_R1", "CMYK_C 100", "", "101", "0.5", "nm560", "END_DATA",
                                     " padded ", "A01", "ภาษาไทย", "x\"y"}) {
                auto s = std::make_shared<Specimen>();
                s->Type = SpectrumType::Reflective;
                s->Id1 = name;
                s->DataStart = start;
                s->DataEnd = end;
                s->DataInc = 10;
                s->ResizeSampledData((end - start) / 10 + 1);
                for (std::size_t k = 0; k < s->DataOriginal.size(); ++k)
                    s->DataOriginal[k] = 0.25 + 0.001 * static_cast<double>(k) + 0.1 * static_cast<double>(rows.size());
                rows.push_back(std::move(s));
            }
            const ExportText text = WriteMeasureToolText(rows, {});
            ASSERT_TRUE(text.bytes) << text.message;
            const TextImportResult r = ReadMeasureToolText(*text.bytes, {});
            ASSERT_TRUE(r.document) << r.message;
            ASSERT_EQ(r.document->count(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Specimen& a = *rows[i];
                const Specimen& b = *r.document->specimen(i);
                // The writer writes a name's double quote as a single one (its names stand in quotes).
                std::string written = a.Id1;
                std::replace(written.begin(), written.end(), '"', '\'');
                EXPECT_EQ(b.Id1, written);
                EXPECT_EQ(b.DataStart, start);
                EXPECT_EQ(b.DataInc, 10);
                EXPECT_EQ(b.DataEnd, end);
                ASSERT_EQ(b.DataOriginal.size(), a.DataOriginal.size());
                for (std::size_t k = 0; k < a.DataOriginal.size(); ++k)
                    EXPECT_NEAR(b.DataOriginal[k], a.DataOriginal[k], 5e-7) << start + 10 * static_cast<std::int64_t>(k);
            }
        }
    EXPECT_EQ(grids, 19 * 23 - 1);
}

} // namespace
} // namespace kv
