// Spreadsheet copies of charts keyed by their inks or colour names (MeasureToolCopyCharts.h), judged by what their
// generator wrote: read as written, or as a writer's table of the same bytes that moves no name and reads each row's
// spectrum on one scale (a twin), or refused; never read with a name moved into a colorant, and, where the written
// table is the only such writer's table, never read otherwise than as written. The charts this build reads wrongly
// are held at what it makes of them, so that a change to any of them fails the test until its entry goes.
#include "files/CgatsReader.h"

#include "MeasureToolCopyCharts.h"
#include "MeasureToolFamilyReport.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using testing::RowRead;
using testing::TextRowOutcome;

class MeasureToolCopyCharts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// The tables of a chart's bytes, less those that read some row's spectrum on two scales: such a table is no twin,
// whatever else it holds.
testing::WritersTables OneScaleTables(const testing::TextRowChart& c)
{
    testing::WritersTables w = testing::WritersTablesOf(c, true);
    std::erase_if(w.whole, [](const testing::WritersTables::Whole& t) { return testing::AnyRowOnTwoScales(t.read); });
    return w;
}

// What a build makes of a chart, in a line: the refusal's message after the reader's common words, or each row's
// name and its value at the first wavelength.
std::string Answer(const TextImportResult& r, const std::optional<std::vector<RowRead>>& read)
{
    if (!read) {
        std::string m = r.message;
        for (const std::string& prefix : {std::string(kMeasureToolConversionError) + "the data format. ",
                                          std::string(kCgatsNotANumber) + " "})
            if (m.starts_with(prefix))
                m = m.substr(prefix.size());
        return "refused: " + m;
    }
    std::string out;
    for (const RowRead& row : *read) {
        char value[24] = "";
        if (!row.values.empty())
            std::snprintf(value, sizeof value, " %g", row.values.front());
        out.append(out.empty() ? "" : " | ").append(row.name).append(value);
    }
    return out;
}

// The charts this build reads wrongly, each with its verdict and what it makes of it (Answer): a reading that
// changes fails the test until its entry goes, and a fault not here fails it.
struct KnownFault {
    const char* verdict;
    const char* answer;
};
const std::map<int, KnownFault>& KnownFaults()
{
    static const std::map<int, KnownFault> charts{
        {44, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Yellow as its name, or as its Key.)"}},
        {54, {"refused in doubt", R"(refused: Line 7.)"}},
        {67, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Yellow as its name, or as its SampleID.)"}},
        {82, {"refused in doubt", R"(refused: Line 7.)"}},
        {113, {"refused in doubt", R"(refused: Line 7, field nm550.)"}},
        {118, {"refused in doubt", R"(refused: Line 8.)"}},
        {125, {"refused in doubt", R"(refused: Line 14. The row reads two ways: Blue as its name, or as its Key.)"}},
        {155, {"refused in doubt", R"(refused: Line 14. The row reads two ways: Green as its name, or as its Key.)"}},
        {175, {"read otherwise", R"(128 0.49 | 100 0.07 | 50 0.79 | 0 0.61 | Paper 0.91)"}},
        {211, {"refused in doubt", R"(refused: Line 7. The row reads two ways, and nothing in the file tells which.)"}},
        {218, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Blue as its name, or as its Key.)"}},
        {232, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Green as its name, or as its Patch.)"}},
        {259, {"refused in doubt", R"(refused: Line 7.)"}},
        {261, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Magenta as its name, or as its Key.)"}},
        {295, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Cyan as its name, or as its Key.)"}},
        {325, {"refused in doubt",
             R"(refused: Line 21. The row reads two ways: Yellow as its name, or as its sample number.)"}},
        {327, {"refused in doubt", R"(refused: Line 15. The row reads two ways: 9 as its name, or as its Key.)"}},
        {335, {"refused in doubt", R"(refused: Line 7, field nm550.)"}},
        {358, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Cyan as its name, or as its SampleID.)"}},
        {376, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Yellow as its name, or as its Key.)"}},
        {391, {"read otherwise", R"(Patch 1 0.81 | 146 0.34 | Patch 3 0.24 | paper white 0.91)"}},
        {392, {"refused in doubt",
             R"(refused: Line 7. The row reads two ways: Yellow as its name, or as its SampleID.)"}},
        {394, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: P2 as its name, or as its sample number.)"}},
        {429, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Magenta as its name, or in CMYK_C.)"}},
        {473, {"refused in doubt",
             R"(refused: Line 7. The row reads two ways: Cyan as its name, or as its SampleID.)"}},
        {505, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: paper white as its name, or in CMYK_K.)"}},
        {515, {"refused in doubt",
             R"(refused: Line 7. The row reads two ways: Yellow as its name, or as its SampleID.)"}},
        {540, {"refused in doubt", R"(refused: Line 10. The row reads two ways: Yellow as its name, or as its Key.)"}},
        {566, {"refused in doubt",
             R"(refused: Line 17. The row reads two ways: Cyan as its name, or as its SampleID.)"}},
        {567, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {586, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Blue as its name, or as its Key.)"}},
        {659, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Cyan as its name, or as its SampleID.)"}},
        {660, {"refused in doubt",
             R"(refused: Line 17. The row reads two ways: Black as its name, or as its sample number.)"}},
        {703, {"refused in doubt", R"(refused: Line 8.)"}},
        {705, {"refused in doubt",
             R"(refused: Line 7. The row reads two ways: Green as its name, or as its sample number.)"}},
        {708, {"refused in doubt",
             R"(refused: Line 7. The row reads two ways: Blue as its name, or as its sample number.)"}},
        {719, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Black as its name, or in RGB_R.)"}},
        {757, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Cyan as its name, or as its Key.)"}},
        {758, {"refused in doubt", R"(refused: Line 8. The row reads two ways: 2 as its name, or as its Key.)"}},
        {799, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Blue as its name, or as its Key.)"}},
        {806, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Yellow as its name, or as its Key.)"}},
        {819, {"refused in doubt", R"(refused: Line 12. The row reads two ways: Black as its name, or as its Patch.)"}},
        {834, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Green as its name, or as its Key.)"}},
        {838, {"read otherwise",
             R"(50 0.5078 | 0.1074 0.1985 | 0.9082 0.9117 | 0.9063 0.9117 | 0.4955 0.4963 | 100 0.0787 | 50 0.79)"
             R"(74 | 100 0.6806 | 50 0.5158 | 100 0.1154 | 50 0.9162 | 100 0.9143 | 50 0.5035 | 100 0.0867 | 50 )"
             R"(0.8054 | 100 0.6886 | 50 0.5238)"}},
        {875, {"read otherwise",
             R"(107 0.6 | 108 0.59 | - 0.45 | - 0.82 | 111 0.31 | 112 0.25 | 113 0.4 | 114 0.26 | 115 0.61 | 116)"
             R"( 0.6 | 117 0.46 | 118 0.82 | 119 0.32 | - 0.25 | 121 0.41 | 122 0.27 | 0.62 0.66 | Paper 0.93)"}},
        {887, {"read otherwise", R"(Patch 1 0.72 | 146 0.84 | Substrate 0.86 | Patch 4 0.25 | Patch 5 0.43)"}},
        {894, {"refused in doubt",
             R"(refused: Line 9. The row reads two ways: Cyan as its name, or as its SampleID.)"}},
        {896, {"refused in doubt", R"(refused: Line 7. The row reads two ways: Magenta as its name, or as its Key.)"}},
        {953, {"read otherwise", R"(paper white 0.9092 | 0 0.9107 | 100 0.9053)"}},
        {959, {"refused in doubt", R"(refused: Line 8.)"}},
        {968, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {976, {"refused in doubt", R"(refused: Line 7, field nm550.)"}},
    };
    return charts;
}

// Whether a verdict is a fault the test may not leave unlisted.
bool Fault(TextRowOutcome o)
{
    return testing::TextRowFault(o);
}

// On a fixed seed (KV_MEASURETOOL_COPY_CHARTS and KV_MEASURETOOL_COPY_SEED for another run); the charts and what this
// build makes of them are written where MeasureToolFamilyReport.h says.
TEST_F(MeasureToolCopyCharts, CopiesKeyedByTheirInksOrColourNamesMoveNoNameAndReadAsWrittenWhereOnlyTheWrittenTableIs)
{
    const char* charts = std::getenv("KV_MEASURETOOL_COPY_CHARTS");
    const char* seedText = std::getenv("KV_MEASURETOOL_COPY_SEED");
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 20270104156;
    const int count = charts ? std::atoi(charts) : 1000;
    const bool listed = !charts && !seedText;
    const bool excuseOneFieldOver = std::getenv("KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER") != nullptr;
    testing::FamilyReport report("copy-charts");
    std::mt19937_64 random(seed);
    std::map<std::string, int> verdicts, shown;
    std::map<std::string, std::map<std::string, int>> byKind;
    int knownFaults = 0, copies = 0, deeper = 0, beyond = 0, unwritten = 0, faults = 0, twoScaleTables = 0,
        readOnTwoScales = 0, onlyWritten = 0;
    std::string unlisted;
    for (int i = 0; i < count; ++i) {
        const testing::CopyChart copy = testing::GenerateCopyChart(random);
        const testing::TextRowChart& c = copy.chart;
        copies += c.copy;
        deeper += copy.kind.find("deeper") != std::string::npos;
        beyond += copy.kind.find("beyond") != std::string::npos;
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        std::optional<std::vector<RowRead>> read;
        if (r.document) {
            read = testing::RowsOf(*r.document);
            if (!testing::OnGrid(*r.document, c.start, c.step, c.columns.spectral))
                read->push_back({"(off the grid)", {}});
        }
        const testing::WritersTables all = testing::WritersTablesOf(c, true);
        const testing::WritersTables w = OneScaleTables(c);
        twoScaleTables += all.whole.size() != w.whole.size();
        // The generator's own check: where no TAB group stands in two layouts, the written table is a writer's
        // and reads the rows as written.
        if (!c.copy && !(w.writtenIsWriters &&
                         std::any_of(w.whole.begin(), w.whole.end(), [&](const auto& t) { return t.read == c.rows; })))
            ++unwritten;
        const TextRowOutcome o = testing::JudgeTextRow(c, w, read, excuseOneFieldOver);
        const std::string verdict = testing::TextRowVerdict(c, o, w, read);
        onlyWritten += testing::JudgeTextRow(c, w, std::nullopt) == TextRowOutcome::RefusedOnlyWritten;
        readOnTwoScales += read && *read != c.rows && testing::AnyRowOnTwoScales(*read);
        ++verdicts[verdict];
        ++byKind[copy.kind][verdict];
        const std::string answer = Answer(r, read);
        report.Add(i, copy.kind, verdict, read ? &*read : nullptr, r.message, c.text, c.rows);
        if (const auto known = KnownFaults().find(i); listed && known != KnownFaults().end()) {
            ++knownFaults;
            EXPECT_EQ(verdict, known->second.verdict) << "chart " << i << ", listed as a known fault: " << c.description
                                                      << "\n" << answer << "\n" << testing::ShownText(c.text);
            EXPECT_EQ(answer, known->second.answer) << "chart " << i << ", listed as a known fault: " << c.description;
            continue;
        }
        if (!Fault(o))
            continue;
        ++faults;
        if (listed)
            unlisted += "        {" + std::to_string(i) + ", {\"" + verdict + "\", R\"(" + answer + ")\"}},\n";
        if (shown[verdict]++ < 6) {
            const std::string moved = testing::FirstRowMovingAName(w.ways, read);
            ADD_FAILURE() << verdict << ": seed " << seed << ", chart " << i << ": " << c.description << "\n" << moved
                          << (read && testing::AnyRowOnTwoScales(*read) ? "a row's spectrum read on two scales\n" : "")
                          << answer << "\n" << testing::ShownText(c.text);
        }
    }
    for (const auto& [verdict, n] : verdicts)
        std::cout << verdict << ": " << n << "\n";
    std::cout << "read otherwise with a row on two scales: " << readOnTwoScales << "; charts with a table on two scales: "
              << twoScaleTables << "; the written table the only writer's: " << onlyWritten << "\n";
    if (std::getenv("KV_MEASURETOOL_COPY_KINDS")) {
        for (const auto& [kind, counts] : byKind) {
            std::cout << "  " << kind << ":";
            for (const auto& [verdict, n] : counts)
                std::cout << " " << verdict << " " << n << ";";
            std::cout << "\n";
        }
    }
    EXPECT_EQ(unwritten, 0) << "charts whose written table is no writer's or does not read them as written";
    EXPECT_EQ(faults, 0) << "seed " << seed << ": read with a name moved, or otherwise than as written where the written "
                            "table is the only writer's, or refused so, and not listed:\n" << unlisted;
    if (listed) {
        EXPECT_EQ(knownFaults, static_cast<int>(KnownFaults().size()));
    }
    // The draw reaches what the family is for: read as written, copies of two layouts in a TAB group, rows a TAB
    // deeper, values beyond, tables that read a spectrum on two scales, and charts that only the written table reads.
    if (count >= 1000) {
        EXPECT_GT(verdicts["as written"], count / 4);
        EXPECT_GT(copies, count / 50);
        EXPECT_GT(deeper, count / 4);
        EXPECT_GT(beyond, count / 2);
        EXPECT_GT(twoScaleTables, count / 10);
        EXPECT_GT(onlyWritten, count / 4);
    }
}

// The judge on charts worked out by hand, each under its format line with three spectral columns from 550 nm: a
// colorant's 99.7 or 189 read among reflectance factors leaves a reading no twin, so that only the written table is
// left and the reading is a fault, where without the scale it would pass as a twin; a name moved is a fault too.
TEST_F(MeasureToolCopyCharts, TheJudgeWeighsTheScaleOfARowsSpectrumAndFaultsANameMoved)
{
    struct Case {
        const char* what;
        std::string format;
        bool nameless;
        std::vector<testing::HandRow> rows;
        std::vector<RowRead> wrong; // a reading that a build gave
        const char* verdict;        // the judge's verdict of it
        const char* verdictByAnyScale; // the same by the tables of any scale
    };
    const std::string nm = "\tnm550\tnm560\tnm570";
    const std::vector<Case> cases{
        {"keyed by its inks, no value beyond: Paper read in CMYK_C", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm,
         false,
         {{"\tCyan\tPaper\t0\t0\t0\t0\t0.91\t0.92\t0.93", 1, "Cyan", "Paper", {0.91, 0.92, 0.93}},
          {"\tMagenta\t102\t7\t20\t33\t46\t0.08\t0.09\t0.10", 1, "Magenta", "102", {0.08, 0.09, 0.10}}},
         {{"Cyan", {0, 0.91, 0.92}}, {"Magenta", {46, 0.08, 0.09}}},
         "a name moved",
         "a name moved"},
        {"keyed by colour names, a value beyond: a CMYK_K of 99.7 and 48 read at 550 nm",
         "\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm, false,
         {{"\tCyan\t101\t46\t79\t20\t99.7\t0.27\t0.30\t0.68\t0.5", 1, "Cyan", "101", {0.27, 0.30, 0.68}, true},
          {"\tRed\t121\t42\t44\t64\t48\t0.66\t0.63\t0.25\t0.5", 1, "Red", "121", {0.66, 0.63, 0.25}, true}},
         {{"Cyan", {99.7, 0.27, 0.30}}, {"Red", {48, 0.66, 0.63}}},
         "read otherwise",
         "as a twin"},
        {"tints keyed by their ink a TAB deeper than SampleID, a value beyond: RGB_B's 230 and 189 read at 550 nm",
         "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm, false,
         {{"\tBlack\t10\t230\t230\t230\t0.81\t0.82\t0.83\t0.5", 1, "Black", "10", {0.81, 0.82, 0.83}, true},
          {"\tBlack\t30\t119\t187\t189\t0.51\t0.52\t0.53\t0.5", 1, "Black", "30", {0.51, 0.52, 0.53}, true}},
         {{"Black", {230, 0.81, 0.82}}, {"Black", {189, 0.51, 0.52}}},
         "read otherwise",
         "as a twin"},
        {"the same named \"10\" and \"30\": a placeholder moved into RGB_R, the ink's name protecting it",
         "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm, false,
         {{"\tBlack\t\"10\"\t230\t230\t230\t0.81\t0.82\t0.83\t0.5", 1, "Black", "\"10\"", {0.81, 0.82, 0.83}, true},
          {"\tBlack\t\"30\"\t119\t187\t189\t0.51\t0.52\t0.53\t0.5", 1, "Black", "\"30\"", {0.51, 0.52, 0.53}, true}},
         {{"Black", {230, 0.81, 0.82}}, {"Black", {189, 0.51, 0.52}}},
         "a name moved",
         "a name moved"},
    };
    for (const Case& k : cases) {
        testing::TextRowChart c = testing::HandChart(k.format, k.nameless, k.rows);
        SCOPED_TRACE(std::string(k.what) + "\n" + testing::ShownText(k.format + "\n" + c.columns.rows.back()));
        EXPECT_TRUE(testing::AnyRowOnTwoScales(k.wrong));
        EXPECT_FALSE(testing::AnyRowOnTwoScales(c.rows));
        const testing::WritersTables w = OneScaleTables(c);
        EXPECT_EQ(testing::JudgeTextRow(c, w, c.rows), TextRowOutcome::AsWritten);
        // Only the written table is left: a refusal is a fault, and so is the wrong reading.
        EXPECT_EQ(testing::JudgeTextRow(c, w, std::nullopt), TextRowOutcome::RefusedOnlyWritten);
        const TextRowOutcome o = testing::JudgeTextRow(c, w, k.wrong);
        EXPECT_TRUE(Fault(o)) << testing::TextRowOutcomeName(o);
        EXPECT_EQ(testing::TextRowVerdict(c, o, w, k.wrong), k.verdict);
        const testing::WritersTables any = testing::WritersTablesOf(c, true);
        EXPECT_EQ(testing::TextRowVerdict(c, testing::JudgeTextRow(c, any, k.wrong), any, k.wrong), k.verdictByAnyScale);
    }
}

} // namespace
} // namespace kv
