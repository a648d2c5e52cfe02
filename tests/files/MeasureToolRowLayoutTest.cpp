// MeasureTool rows in every layout of their table's family: format line and rows behind their own TABs, a
// nameless sample number's column, empty sample numbers and names, names as written, columns of text and
// numbers before the spectrum, values beyond the last name. A chart is read as written, or, where another
// layout writes the same text, refused or read as one of them; a row cut short is refused unless the text is
// another whole chart.
#include "files/CgatsReader.h"

#include "MeasureToolRowCharts.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kv::testing {
inline void PrintTo(const RowRead& r, std::ostream* os)
{
    *os << "[" << r.name << "]";
    for (const double v : r.values)
        *os << " " << v;
}
} // namespace kv::testing

namespace kv {
namespace {

using testing::RowChart;
using testing::RowRead;

class MeasureToolRowLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

bool RowRefusal(const TextImportResult& r)
{
    return !r.document && (r.message.starts_with(kMeasureToolConversionError) ||
                           r.message.starts_with(kCgatsNotANumber)); // a row short of the values its format names
}

// The rows of a document as read, and whether its grid is the one given.
std::vector<RowRead> RowsOf(const CollectionDocument& doc)
{
    std::vector<RowRead> rows;
    for (const auto& s : doc.specimens())
        rows.push_back({s->Id1, s->DataOriginal});
    return rows;
}

bool OnGrid(const CollectionDocument& doc, std::int64_t start, std::int64_t step, std::size_t count)
{
    for (const auto& s : doc.specimens())
        if (s->DataStart != start || s->DataInc != step || s->NumData != static_cast<std::int64_t>(count) ||
            s->DataEnd != start + step * static_cast<std::int64_t>(count - 1) || s->DataOriginal.size() != count)
            return false;
    return true;
}

std::string Shown(const std::vector<RowRead>& rows)
{
    std::string out;
    for (const auto& r : rows) {
        out.append("\n  [").append(r.name).append("]");
        for (const double v : r.values)
            out.append(" ").append(std::to_string(v));
    }
    return out;
}

// Generated charts on a fixed seed (KV_MEASURETOOL_ROW_CHARTS and KV_MEASURETOOL_ROW_SEED for a longer run;
// KV_MEASURETOOL_ROW_REPORT=<file> writes one line a chart: index, kind, marked/cut/plain, outcome).
TEST_F(MeasureToolRowLayout, GeneratedChartsAreReadAsWrittenOrRefusedOnlyWhereAnotherLayoutWritesThem)
{
    const char* charts = std::getenv("KV_MEASURETOOL_ROW_CHARTS");
    const char* seedText = std::getenv("KV_MEASURETOOL_ROW_SEED");
    const char* reportPath = std::getenv("KV_MEASURETOOL_ROW_REPORT");
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 20270102;
    const int count = charts ? std::atoi(charts) : 5000;
    std::mt19937_64 random(seed);
    std::ofstream report;
    if (reportPath)
        report.open(reportPath);
    std::map<std::string, int> outcomes, byKind;
    int readRight = 0, readAsAnother = 0, readWrong = 0, refusedMarked = 0, refusedCut = 0, refusedPlain = 0,
        marked = 0, cut = 0, unwritten = 0;
    // Up to five failures of each kind are shown in full.
    std::map<std::string, int> shown;
    const auto show = [&](const std::string& kind, const std::string& text) {
        if (shown[kind]++ < 5)
            ADD_FAILURE() << text;
    };
    for (int i = 0; i < count; ++i) {
        const RowChart c = testing::GenerateRowChart(random);
        const std::string where = "seed " + std::to_string(seed) + ", chart " + std::to_string(i) + ": " +
                                  c.description + "\n" + testing::ShownText(c.text);
        // The generator's own check: its layout takes the text apart into what it wrote.
        if (!testing::UnwritesAsWritten(c)) {
            ++unwritten;
            show("generator", "the generator's layout does not take its text apart as written; " + where);
        }
        marked += c.marked && !c.cut;
        cut += c.cut;
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        // A row of one layout read straight in gives what the choice among layouts gives, row by row.
        const TextImportResult chosen = ReadMeasureToolTextTuned(c.text, {}, {.oneLayoutStraightIn = false});
        if (r.message != chosen.message || !r.document != !chosen.document ||
            (r.document && RowsOf(*r.document) != RowsOf(*chosen.document)))
            show("straight in", "read straight in: " + (r.document ? Shown(RowsOf(*r.document)) : r.message) +
                                    "\nthrough the choice: " +
                                    (chosen.document ? Shown(RowsOf(*chosen.document)) : chosen.message) + "\n" + where);
        std::string outcome, detail, fault, faultKind;
        if (r.document) {
            const std::vector<RowRead> rows = RowsOf(*r.document);
            const bool grid = OnGrid(*r.document, c.start, c.step, c.count);
            if (grid && !c.cut && rows == c.rows) {
                outcome = "read right";
                ++readRight;
            } else if (grid && c.marked && testing::ReadAsAnotherWay(c, rows)) {
                outcome = "read right";
                detail = "as another layout writes it";
                ++readAsAnother;
            } else {
                outcome = "read wrong";
                ++readWrong;
                faultKind = "read wrong";
                fault = std::string(grid ? "" : "off the grid; ") + (c.cut ? "cut, " : "") + "read as" + Shown(rows) +
                        "\nwritten" + Shown(c.rows);
            }
        } else {
            outcome = "refused";
            if (!RowRefusal(r))
                faultKind = detail = "message", fault = "refused with another message: " + r.message;
            else if (c.cut)
                ++refusedCut;
            else if (c.marked)
                ++refusedMarked;
            else {
                ++refusedPlain;
                faultKind = "refused";
                fault = "refused, and no other layout writes it: " + r.message + "\nwritten" + Shown(c.rows);
            }
        }
        const std::string label = c.cut ? "cut" : c.marked ? "marked" : "plain";
        ++outcomes[outcome + ", " + label];
        ++byKind[c.kind + ": " + label + ", " + outcome];
        if (report.is_open())
            report << i << "\t" << c.kind << "\t" << label << "\t" << outcome << (detail.empty() ? "" : "\t") << detail
                   << "\n";
        if (!fault.empty())
            show(faultKind, fault + "\n" + where);
    }
    for (const auto& [what, n] : outcomes)
        std::cout << n << " " << what << "\n";
    for (const auto& [what, n] : byKind)
        std::cout << "  " << n << " " << what << "\n";
    std::cout << "read right " << readRight + readAsAnother << " (as another layout writes it " << readAsAnother
              << "), read wrong " << readWrong << ", refused " << refusedMarked + refusedCut + refusedPlain
              << " (marked " << refusedMarked << ", cut " << refusedCut << ", neither " << refusedPlain << "); "
              << marked << " marked and " << cut << " cut of " << count << "\n";
    EXPECT_EQ(unwritten, 0);
    EXPECT_EQ(readWrong, 0);
    EXPECT_EQ(refusedPlain, 0);
    // The draw reaches both kinds of doubt, so that the counts say what the reader was tried on.
    if (count >= 1000) {
        EXPECT_GT(marked, count / 50);
        EXPECT_GT(cut, count / 50);
    }
}

// The generator's un-writing on texts worked out by hand: a row behind more TABs than its format line reads
// two ways where its fields allow both, one way where only one fills the table.
TEST_F(MeasureToolRowLayout, TheGeneratorFindsTheOtherLayoutsOfAText)
{
    const std::vector<std::string> before{"SampleID", "SAMPLE_NAME"};
    const auto ways = [&](const std::string& format, const std::vector<std::string>& rows) {
        std::vector<std::size_t> groupOf(rows.size(), 0);
        return testing::UnwriteChart(format, rows, before, 3, groupOf, 1);
    };
    // Sample number "1" and name 11, or an empty sample number, name "1" and 0.3 beyond the last name.
    const auto two = ways("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t\"1\"\t11\t0.1\t0.2\t0.3"});
    ASSERT_EQ(two.size(), 1u);
    ASSERT_EQ(two[0].groups[0].size(), 2u);
    EXPECT_EQ(two[0].groups[0][0].rowTabs, 1u);
    EXPECT_EQ(two[0].groups[0][0].rows[0], (RowRead{"11", {0.1, 0.2, 0.3}}));
    EXPECT_EQ(two[0].groups[0][1].rowTabs, 0u);
    EXPECT_EQ(two[0].groups[0][1].rows[0], (RowRead{"1", {11, 0.1, 0.2}}));
    // A quoted name where the other way needs a number: one way.
    const auto one = ways("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t\"1\"\t11\t0.1\t0.2\t0.3", "\t2\t\"A2\"\t0.4\t0.5\t0.6"});
    ASSERT_EQ(one[0].groups[0].size(), 1u);
    EXPECT_EQ(one[0].groups[0][0].rowTabs, 1u);
    // The format line's TAB is the table's too: the row stands at it alone.
    const auto indented = ways("\tSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\tA01\t11\t0.1\t0.2\t0.3"});
    ASSERT_EQ(indented.size(), 1u);
    ASSERT_EQ(indented[0].groups[0].size(), 1u);
    EXPECT_EQ(indented[0].groups[0][0].rows[0], (RowRead{"11", {0.1, 0.2, 0.3}}));
    // A format line's TAB before SAMPLE_NAME: a nameless column, or indentation over a table whose first
    // column is the sample number's and the name's at once.
    const std::vector<std::string> nameOnly{"SAMPLE_NAME"};
    const auto bothWays = testing::UnwriteChart("\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"1\t11\t0.1\t0.2\t0.3"},
                                                nameOnly, 3, {0}, 1);
    ASSERT_EQ(bothWays.size(), 2u);
    EXPECT_FALSE(bothWays[0].nameless);
    ASSERT_EQ(bothWays[0].groups[0].size(), 1u);
    EXPECT_EQ(bothWays[0].groups[0][0].rows[0], (RowRead{"1", {11, 0.1, 0.2}}));
    EXPECT_TRUE(bothWays[1].nameless);
    ASSERT_EQ(bothWays[1].groups[0].size(), 1u);
    EXPECT_EQ(bothWays[1].groups[0][0].rows[0], (RowRead{"11", {0.1, 0.2, 0.3}}));
    // A nameless column over a row deeper than its format line: its TAB is a TAB of both, neither way stands.
    const auto deeper = testing::UnwriteChart("\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t1\tA1\t0.1\t0.2\t0.3"},
                                              nameOnly, 3, {0}, 1);
    ASSERT_EQ(deeper.size(), 2u);
    EXPECT_FALSE(deeper[0].Whole());
    EXPECT_FALSE(deeper[1].Whole());
}

// Every reading of a literal file's rows by the generator's un-writing: each whole way, each group at each of
// its indentations.
std::vector<std::vector<RowRead>> UnwrittenReadings(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    const auto format = std::find(lines.begin(), lines.end(), "BEGIN_DATA_FORMAT") + 1;
    const auto data = std::find(lines.begin(), lines.end(), "BEGIN_DATA") + 1;
    const std::vector<std::string> rows(data, lines.end() - 1);
    std::vector<std::string> before;
    for (const auto f : testing::TakeLine(*format).fields)
        if (!f.starts_with("nm"))
            before.emplace_back(f);
    const std::size_t spectral = testing::TakeLine(*format).fields.size() - before.size();
    std::vector<std::size_t> groupOf, tabs;
    for (const auto& row : rows) {
        const std::size_t t = testing::TakeLine(row).tabs;
        const auto at = std::find(tabs.begin(), tabs.end(), t);
        groupOf.push_back(static_cast<std::size_t>(at - tabs.begin()));
        if (at == tabs.end())
            tabs.push_back(t);
    }
    std::vector<std::vector<RowRead>> readings;
    for (const auto& way : testing::UnwriteChart(*format, rows, before, spectral, groupOf, tabs.size())) {
        std::vector<std::vector<RowRead>> partial{std::vector<RowRead>(rows.size())};
        for (std::size_t g = 0; g < tabs.size(); ++g) {
            std::vector<std::vector<RowRead>> next;
            for (const auto& p : partial)
                for (const auto& gw : way.groups[g]) {
                    auto r = p;
                    for (std::size_t i = 0, k = 0; i < rows.size(); ++i)
                        if (groupOf[i] == g)
                            r[i] = gw.rows[k++];
                    next.push_back(r);
                }
            partial = next;
        }
        for (const auto& r : partial)
            if (std::find(readings.begin(), readings.end(), r) == readings.end())
                readings.push_back(r);
    }
    return readings;
}

// Literal files, each with its reading worked out by hand from the family of layouts (and the generator's
// un-writing of the same text held to it: one reading where the hand found one, two or none where it found a
// refusal).
TEST_F(MeasureToolRowLayout, HandWrittenRowsReadOrRefused)
{
    const auto file = [](const std::string& format, const std::vector<std::string>& rows) {
        std::string text = "LGOROWLENGTH\t1\r\nNUMBER_OF_SETS\t" + std::to_string(rows.size()) +
                           "\r\nBEGIN_DATA_FORMAT\r\n" + format + "\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
        for (const auto& row : rows)
            text += row + "\r\n";
        return text + "END_DATA\r\n";
    };
    const std::string nm = "nm550\tnm560\tnm570";
    const std::string plain = "SampleID\tSAMPLE_NAME\t" + nm;
    const std::string cmyk = "SampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\t" + nm;
    const std::string v1 = "0.1\t0.2\t0.3", v2 = "0.4\t0.5\t0.6";
    const std::vector<double> a{0.1, 0.2, 0.3}, b{0.4, 0.5, 0.6};
    const std::string tabs9(9, '\t'), tabs3000(3000, '\t');
    const std::vector<RowRead> refused; // no rows: the file is refused
    struct Case {
        const char* what;
        std::string text;
        std::vector<RowRead> rows;
        bool whole = false; // refused at a row whose text to there is another table's, though the whole is not
    };
    const Case cases[] = {
        {"table behind a TAB, sample numbers A01", file("\t" + plain, {"\tA01\t11\t" + v1, "\tA02\t12\t" + v2}),
         {{"11", a}, {"12", b}}},
        {"the same with CMYK columns", file("\t" + cmyk, {"\tA01\t11\t0\t10\t20\t30\t" + v1, "\tA02\t12\t5\t15\t25\t35\t" + v2}),
         {{"11", a}, {"12", b}}},
        {"the same with sample number \"1\"", file("\t" + plain, {"\t\"1\"\t11\t" + v1, "\t\"2\"\t12\t" + v2}),
         {{"11", a}, {"12", b}}},
        {"the same with empty names, bare and quoted", file("\t" + plain, {"\tA01\t\t" + v1, "\tA02\t\"\"\t" + v2}),
         {{"", a}, {"", b}}},
        {"table behind two TABs", file("\t\t" + plain, {"\t\tA01\t11\t" + v1, "\t\tA02\t12\t" + v2}),
         {{"11", a}, {"12", b}}},
        {"table behind nine TABs", file(tabs9 + plain, {tabs9 + "A01\t11\t" + v1, tabs9 + "A02\t12\t" + v2}),
         {{"11", a}, {"12", b}}},
        {"table behind 3,000 TABs", file(tabs3000 + plain, {tabs3000 + "A01\t11\t" + v1, tabs3000 + "A02\t12\t" + v2}),
         {{"11", a}, {"12", b}}},
        {"format line behind blanks and a TAB", file("  \t" + plain, {"\tA01\t11\t" + v1}), {{"11", a}}},
        // A row a TAB deeper than its format line: sample number and bare number name, or an empty sample number,
        // that number the name and the last value beyond the last name.
        {"a row deeper, sample number \"1\", name 11", file(plain, {"\t\"1\"\t11\t" + v1}), refused},
        {"a row deeper, sample number A01, name 11", file(plain, {"\tA01\t11\t" + v1}), refused},
        // ... refused at that row, though a later row of the same TABs fills the table one way only: the rows
        // are read in turn.
        {"a row deeper in doubt before one that fills the table one way only",
         file(plain, {"\t\"1\"\t11\t" + v1, "\t\"2\"\t\"A2\"\t" + v2}), refused, true},
        // ... a quoted name where the other way needs a number.
        {"a row deeper, name \"11\" in quotes", file(plain, {"\tA01\t\"11\"\t" + v1}), {{"11", a}}},
        // An empty sample number and name 11: the other way is a value short, unless one stands beyond.
        {"an empty sample number, name 11", file(plain, {"\t11\t" + v1}), {{"11", a}}},
        {"an empty sample number, name 11, a value beyond", file(plain, {"\t11\t" + v1 + "\t0.9"}), refused},
        {"format line behind nine TABs, a row of none with a value beyond",
         file(tabs9 + plain, {"1\tA1\t" + v1 + "\t0.9"}), {{"A1", a}}},
        {"one row deeper, one with a value beyond", file(plain, {"\t1\t\"A1\"\t" + v1, "2\t\"A2\"\t" + v2 + "\t0.7"}),
         {{"A1", a}, {"A2", b}}},
        {"dates and times, an empty sample number",
         file("SampleID\tSAMPLE_NAME\tDATE\tTIME\t" + nm,
              {"\"1\"\t\"A1\"\t2024-03-07\t09:01\t" + v1, "\t\"A2\"\t3/7/2024\t09:02\t" + v2}),
         {{"A1", a}, {"A2", b}}},
        {"status and location, an empty sample number",
         file("SampleID\tSAMPLE_NAME\tSTATUS\tSAMPLE_LOC\t" + nm,
              {"\"1\"\t\"A1\"\tOK\tR1C1\t" + v1, "\t\"A2\"\tOK\tR1C2\t" + v2}),
         {{"A1", a}, {"A2", b}}},
        {"an empty sample number and an empty name", file(plain, {"\t\t" + v1}), {{"", a}}},
        {"names with a quote, bare", file(plain, {"1\tTile 12\"\t" + v1, "2\t5\" tile\t" + v2, "3\tA\"B\"C\t" + v1}),
         {{"Tile 12\"", a}, {"5\" tile", b}, {"A\"B\"C", a}}},
        {"a nameless column", file("\tSAMPLE_NAME\t" + nm, {"1\tA1\t" + v1, "2\tA2\t" + v2}), {{"A1", a}, {"A2", b}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + testing::ShownText(c.text));
        const auto unwritten = UnwrittenReadings(c.text);
        if (c.rows.empty())
            EXPECT_EQ(unwritten.size() == 1, c.whole) << "the un-writing finds " << unwritten.size() << " readings";
        else
            EXPECT_EQ(unwritten, std::vector<std::vector<RowRead>>{c.rows}) << "the un-writing disagrees";
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        if (c.rows.empty()) {
            EXPECT_TRUE(RowRefusal(r)) << (r.document ? "read as" + Shown(RowsOf(*r.document)) : r.message);
            continue;
        }
        if (!r.document) {
            ADD_FAILURE() << "refused: " << r.message;
            continue;
        }
        EXPECT_TRUE(OnGrid(*r.document, 550, 10, 3));
        EXPECT_EQ(RowsOf(*r.document), c.rows) << "read as" << Shown(RowsOf(*r.document));
    }
}

} // namespace
} // namespace kv
