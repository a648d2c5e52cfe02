// MeasureTool rows in every layout of their table's family: format line and rows behind their own TABs, a
// nameless sample number's column, SAMPLE_NAME first, empty sample numbers and names, names as written, columns
// of text and numbers before the spectrum, placeholders in the colorants, values and text beyond the last name,
// rows cut short. Each chart is judged by its bytes: read as written, or, where another table of the family
// writes the same text, read as that one or refused at a row the text to which leaves in doubt; a row cut short
// is refused at its line unless the text is another whole table's.
#include "files/CgatsReader.h"

#include "MeasureToolRowCharts.h"
#include "MeasureToolTextRowCharts.h"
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

using testing::OnGrid;
using testing::RowChart;
using testing::RowOutcome;
using testing::RowRead;
using testing::RowsOf;

class MeasureToolRowLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

bool RowRefusal(const TextImportResult& r)
{
    return !r.document && (r.message.starts_with(kMeasureToolConversionError) ||
                           r.message.starts_with(kCgatsNotANumber)); // a row short of the values its format names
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

// A chart's rows, split into two or three blocks before rows drawn at random (or left in one), and the line of
// each row in the text so split (from 1). The blocks stand under the header's NUMBER_OF_SETS of the whole, or
// each under its own, counting its own rows.
struct SplitChart {
    std::string text;
    std::vector<std::size_t> rowLines;
};

SplitChart SplitIntoBlocks(const std::string& text, std::size_t rows, std::mt19937_64& random, bool inBlocks,
                           bool ownSets = false)
{
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find(lineEnd, at);
        lines.push_back(text.substr(at, end - at));
        at = end + lineEnd.size();
    }
    const std::size_t begin = static_cast<std::size_t>(std::find(lines.begin(), lines.end(), "BEGIN_DATA") - lines.begin());
    // Blocks begin before rows 1 .. rows - 1 (from 0): one or two of them.
    std::vector<std::size_t> before;
    for (std::size_t r = 1; r < rows && inBlocks; ++r)
        before.push_back(r);
    std::shuffle(before.begin(), before.end(), random);
    if (inBlocks)
        before.resize(std::min<std::size_t>(before.size(), 1 + random() % 2));
    std::sort(before.begin(), before.end());
    // Each block's rows: up to the next block's first.
    const auto blockRows = [&](std::size_t first) {
        const auto next = std::upper_bound(before.begin(), before.end(), first);
        return std::to_string((next == before.end() ? rows : *next) - first);
    };
    SplitChart split;
    std::size_t line = 0;
    const auto add = [&](const std::string& l) {
        split.text += l + lineEnd;
        ++line;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ownSets && lines[i].starts_with("NUMBER_OF_SETS\t")) {
            add("NUMBER_OF_SETS\t" + blockRows(0));
            continue;
        }
        if (i > begin && i <= begin + rows) {
            if (std::binary_search(before.begin(), before.end(), i - begin - 1)) {
                add("END_DATA");
                if (ownSets)
                    add("NUMBER_OF_SETS\t" + blockRows(i - begin - 1));
                add("BEGIN_DATA");
            }
            split.rowLines.push_back(line + 1);
        }
        add(lines[i]);
    }
    return split;
}

// The line a refusal names ("... Line 12, field nm560."), and the row it stands at (from 0), where it is one of
// rowLines.
std::optional<std::size_t> RefusalLine(const std::string& message)
{
    const std::size_t at = message.find(" Line ");
    if (at == std::string::npos)
        return std::nullopt;
    std::size_t end = at + 6;
    while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
        ++end;
    if (end == at + 6)
        return std::nullopt;
    return std::stoul(message.substr(at + 6, end - at - 6));
}

std::optional<std::size_t> RefusedRow(const std::string& message, const std::vector<std::size_t>& rowLines)
{
    const auto line = RefusalLine(message);
    const auto row = line ? std::find(rowLines.begin(), rowLines.end(), *line) : rowLines.end();
    if (row == rowLines.end())
        return std::nullopt;
    return static_cast<std::size_t>(row - rowLines.begin());
}

// A refusal's message with its line told as the row it stands at ("row 2"), where it is one of rowLines.
std::string AtRow(const std::string& message, const std::vector<std::size_t>& rowLines)
{
    const auto line = RefusalLine(message);
    if (!line)
        return message;
    const std::size_t at = message.find(" Line ");
    const std::size_t end = at + 6 + std::to_string(*line).size();
    const auto row = RefusedRow(message, rowLines);
    return message.substr(0, at) + (row ? " row " + std::to_string(*row) : " line " + std::to_string(*line)) +
           message.substr(end);
}

// Whether a refusal says that the row it names reads two ways where the chart's bytes say so: the written reading,
// or a whole twin's, reads that row only in ways that move a name into a colorant; or a whole twin reads that row
// otherwise than it was written (a copy whose rows of one TAB group stand in two layouts, read whole only by a table
// that takes the row's name for its sample number and a colorant's value for its name).
bool RefusedForANameMoved(const RowChart& c, const TextImportResult& r, std::optional<std::size_t> row)
{
    if (r.document || !row || r.message.find("The row reads two ways: ") == std::string::npos)
        return false;
    if (std::any_of(c.doubt.twins.begin(), c.doubt.twins.end(), [&](const std::vector<RowRead>& twin) {
            return *row < twin.size() && *row < c.rows.size() && twin[*row] != c.rows[*row];
        }))
        return true;
    const testing::ChartLines lines = testing::LinesOf(c.text);
    const testing::RowWays ways =
        testing::WaysOf({lines.formatLine, lines.rows, testing::ColumnsBefore(lines.formatLine, c.count), c.count});
    std::vector<std::vector<RowRead>> readings = c.doubt.twins;
    readings.push_back(c.rows);
    return std::any_of(readings.begin(), readings.end(), [&](const std::vector<RowRead>& reading) {
        return reading.size() == ways.rows.size() && *row < reading.size() &&
               testing::WaysReading(ways, reading, *row) == testing::RowReadBy::OnlyWaysMovingAName;
    });
}

// Whether the refusal's name ("The row reads two ways: X as its name, ...") is one that some way of the refused row
// takes from another that reads it as the row's name (told from the bytes).
bool TakesTheNamedName(const RowChart& c, const TextImportResult& r, std::size_t row)
{
    const std::string marker = "The row reads two ways: ";
    const std::size_t at = r.message.find(marker);
    const std::size_t end = r.message.rfind(" as its name, or ");
    if (at == std::string::npos || end == std::string::npos || end < at + marker.size())
        return false;
    const std::string name = r.message.substr(at + marker.size(), end - at - marker.size());
    const testing::ChartLines lines = testing::LinesOf(c.text);
    const testing::RowWays ways =
        testing::WaysOf({lines.formatLine, lines.rows, testing::ColumnsBefore(lines.formatLine, c.count), c.count});
    return row < ways.rows.size() && std::any_of(ways.rows[row].begin(), ways.rows[row].end(),
                                                 [&](const testing::RowWay& w) { return w.read && w.moved == name; });
}

// What the reader made of a chart's text, judged by the chart's bytes.
RowOutcome Judge(const RowChart& c, const TextImportResult& r, const std::vector<std::size_t>& rowLines)
{
    if (r.document)
        return testing::JudgeReading(c, RowsOf(*r.document), OnGrid(*r.document, c.start, c.step, c.count));
    const auto row = RefusedRow(r.message, rowLines);
    if (RefusedForANameMoved(c, r, row))
        return RowOutcome::RefusedNameMoved;
    const RowOutcome o = testing::JudgeRefusal(c, row, RowRefusal(r));
    // A chart that no table holds to its end may be refused earlier, at a row where the only tables that held the
    // rows before it take a patch's name that another way of that row reads as its name (told from the bytes).
    const bool refusedAnyway = c.cutRow || std::find(c.doubt.held.begin(), c.doubt.held.end(), false) != c.doubt.held.end() ||
                               std::find(c.doubt.open.begin(), c.doubt.open.end(), true) != c.doubt.open.end();
    if (o == RowOutcome::RefusedPlain && refusedAnyway && row && TakesTheNamedName(c, r, *row))
        return RowOutcome::RefusedNameMoved;
    return o;
}

std::string Answer(const TextImportResult& r, const std::vector<std::size_t>& rowLines)
{
    return r.document ? "read as" + Shown(RowsOf(*r.document)) : "refused: " + AtRow(r.message, rowLines);
}

// What the bytes leave open, for a failure's message.
std::string Open(const RowChart& c)
{
    std::string out = "written" + Shown(c.rows);
    if (c.cutRow)
        out += "\nrow " + std::to_string(*c.cutRow) + " cut short";
    for (const auto& twin : c.doubt.twins)
        out += "\na whole twin" + Shown(twin);
    for (std::size_t r = 0; r < c.doubt.open.size(); ++r)
        if (c.doubt.open[r] || !c.doubt.held[r])
            out += "\nat row " + std::to_string(r) + (c.doubt.open[r] ? ": in doubt" : ": held by no table");
    return out;
}

// Generated charts on a fixed seed, each judged by its bytes, in one block and split into blocks; `shifted`: the
// spreadsheet copies whose rows of one TAB group stand in two layouts (a row a TAB deeper with its sample number
// beside rows with an empty one behind the same TABs), drawn on a seed of their own, read only as a table that
// holds every row as a writer writes it, else refused. KV_MEASURETOOL_ROW_CHARTS (or KV_MEASURETOOL_ROW_SHIFTED)
// and KV_MEASURETOOL_ROW_SEED for a longer run; KV_MEASURETOOL_ROW_REPORT=<file> (<file>.shifted) writes one line
// a chart, TABs between: index, kind, marked/cut/plain/shifted, outcome, how it was read or the refusal's message,
// what the generator chose, and the outcome split into blocks; KV_MEASURETOOL_ROW_SHOW=<index> prints that chart,
// its answer and what its bytes leave open.
void ReadGeneratedCharts(bool shifted)
{
    const char* charts = std::getenv(shifted ? "KV_MEASURETOOL_ROW_SHIFTED" : "KV_MEASURETOOL_ROW_CHARTS");
    const char* seedText = std::getenv("KV_MEASURETOOL_ROW_SEED");
    const char* reportPath = std::getenv("KV_MEASURETOOL_ROW_REPORT");
    const char* showText = std::getenv("KV_MEASURETOOL_ROW_SHOW");
    const int showIndex = showText ? std::atoi(showText) : -1;
    const std::uint64_t seed = (seedText ? std::strtoull(seedText, nullptr, 10) : 20270102) + (shifted ? 2 : 0);
    const int count = charts ? std::atoi(charts) : shifted ? 2000 : 5000;
    std::mt19937_64 random(seed);
    // The blocks are drawn apart from the charts, so that the charts are those of the seed.
    std::mt19937_64 blocks(seed + 1);
    std::ofstream report;
    if (reportPath)
        report.open(std::string(reportPath) + (shifted ? ".shifted" : ""));
    std::map<std::string, int> outcomes, byKind, splitOutcomes;
    int marked = 0, cut = 0, unwritten = 0, namelessEmpty = 0, withinTabs = 0, nameFirst = 0, split = 0,
        ownSets = 0, splitOtherwise = 0, faults = 0, splitFaults = 0, shiftedHeld = 0, shiftedNone = 0,
        inTwoLayouts = 0;
    std::map<std::string, int> forms; // of the shifted copies: colorants, and where the deeper row stands
    // Up to five failures of each kind are shown in full.
    std::map<std::string, int> shown;
    const auto show = [&](const std::string& kind, const std::string& text) {
        if (shown[kind]++ < 5)
            ADD_FAILURE() << text;
    };
    for (int i = 0; i < count; ++i) {
        const RowChart c = testing::GenerateRowChart(random, shifted);
        const auto where = [&] {
            return "seed " + std::to_string(seed) + ", chart " + std::to_string(i) + ": " + c.description + "\n" +
                   testing::ShownText(c.text);
        };
        // The generator's own check: its table takes the text apart into what it wrote.
        if (!testing::UnwritesAsWritten(c)) {
            ++unwritten;
            show("generator", "the generator's table does not take its text apart as written; " + where());
        }
        marked += c.doubt.Marked() && !c.cutRow;
        cut += c.cutRow.has_value();
        namelessEmpty += c.kind.find("nameless column") != std::string::npos &&
                         c.kind.find("empty sample numbers") != std::string::npos;
        withinTabs += c.kind.find("within the format line's TABs") != std::string::npos;
        nameFirst += c.kind.find("SAMPLE_NAME first") != std::string::npos;
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        // A row of one layout read straight in gives what the choice among layouts gives, row by row.
        const TextImportResult chosen = ReadMeasureToolTextTuned(c.text, {}, {.oneLayoutStraightIn = false});
        if (r.message != chosen.message || !r.document != !chosen.document ||
            (r.document && RowsOf(*r.document) != RowsOf(*chosen.document)))
            show("straight in", "read straight in: " + (r.document ? Shown(RowsOf(*r.document)) : r.message) +
                                    "\nthrough the choice: " +
                                    (chosen.document ? Shown(RowsOf(*chosen.document)) : chosen.message) + "\n" + where());
        const std::vector<std::size_t> oneBlock = SplitIntoBlocks(c.text, c.rows.size(), blocks, false).rowLines;
        const RowOutcome outcome = Judge(c, r, oneBlock);
        if (i == showIndex)
            std::cout << "== chart " << i << ", " << testing::RowOutcomeName(outcome) << ": " << Answer(r, oneBlock) << "\n" << Open(c) << "\n"
                      << where() << "\n";
        if (testing::RowFault(outcome)) {
            ++faults;
            show(testing::RowOutcomeName(outcome), std::string(testing::RowOutcomeName(outcome)) + ": " +
                                                       Answer(r, oneBlock) + "\n" + Open(c) + "\n" + where());
        }
        // The same rows in two or three blocks, under one NUMBER_OF_SETS or each block under its own: judged
        // by the bytes as well, and read the same, or refused at the same row.
        std::string splitOutcome;
        if (c.rows.size() > 1) {
            ++split;
            const bool own = blocks() % 2 == 0;
            ownSets += own;
            const SplitChart s = SplitIntoBlocks(c.text, c.rows.size(), blocks, true, own);
            const TextImportResult sr = ReadMeasureToolText(s.text, {});
            const RowOutcome so = Judge(c, sr, s.rowLines);
            splitOutcome = testing::RowOutcomeName(so);
            ++splitOutcomes[splitOutcome];
            const auto what = [&] {
                return std::string(own ? "each block under its own NUMBER_OF_SETS" : "in blocks") + ": " +
                       Answer(sr, s.rowLines) + "\nin one block: " + Answer(r, oneBlock) + "\n" + Open(c) + "\n" +
                       testing::ShownText(s.text) + "\n" + where();
            };
            if (testing::RowFault(so)) {
                ++splitFaults;
                show(std::string("split, ") + splitOutcome, splitOutcome + " " + what());
            }
            const std::string one = r.document ? Shown(RowsOf(*r.document)) : AtRow(r.message, oneBlock);
            const std::string several = sr.document ? Shown(RowsOf(*sr.document)) : AtRow(sr.message, s.rowLines);
            if (one != several || (r.document && sr.document &&
                                   !OnGrid(*sr.document, r.document->specimen(0)->DataStart,
                                           r.document->specimen(0)->DataInc, r.document->specimen(0)->DataOriginal.size()))) {
                ++splitOtherwise;
                show("blocks", "read otherwise " + what());
            }
        }
        // A chart in two layouts: one that some table holds whole, or one that must be refused.
        const bool heldWhole = c.doubt.writtenWhole || !c.doubt.twins.empty();
        shiftedHeld += c.shifted && !c.cutRow && heldWhole;
        shiftedNone += c.shifted && !c.cutRow && !heldWhole;
        for (const char* form : {"RGB", "CMYK", "spectral"})
            forms[form] += c.shifted && c.kind.starts_with(form);
        for (const char* where : {"the first row deeper", "the last row deeper"})
            forms[where] += c.shifted && c.kind.find(where) != std::string::npos;
        // ... and its rows of one TAB group at two TABs of indentation.
        for (std::size_t r = 0; c.shifted && r < c.rows.size(); ++r)
            if (c.rowTabs[r] != c.rowTabs[c.writers.members[c.writers.groupOf[r]].front()]) {
                ++inTwoLayouts;
                break;
            }
        const std::string label = c.cutRow          ? "cut"
                                  : c.shifted       ? (heldWhole ? "shifted, a table whole" : "shifted, no table whole")
                                  : c.doubt.Marked() ? "marked"
                                                     : "plain";
        ++outcomes[std::string(testing::RowOutcomeName(outcome)) + ", " + label];
        ++byKind[c.kind + ": " + label + ", " + testing::RowOutcomeName(outcome)];
        if (report.is_open())
            report << i << "\t" << c.kind << "\t" << label << "\t" << testing::RowOutcomeName(outcome) << "\t"
                   << (r.document ? std::string() : r.message) << "\t" << c.description << "\t" << splitOutcome
                   << "\n";
    }
    for (const auto& [what, n] : byKind)
        std::cout << "  " << n << " " << what << "\n";
    std::cout << "in one block:";
    for (const auto& [what, n] : outcomes)
        std::cout << " " << what << " " << n << ";";
    std::cout << "\nsplit into blocks (" << ownSets << " each under its own NUMBER_OF_SETS):";
    for (const auto& [what, n] : splitOutcomes)
        std::cout << " " << what << " " << n << ";";
    std::cout << "\n"
              << marked << " marked and " << cut << " cut of " << count << "; " << namelessEmpty
              << " with a nameless column over empty sample numbers, " << withinTabs
              << " with empty sample numbers within the format line's TABs, " << nameFirst
              << " with SAMPLE_NAME first; " << split << " split into blocks, read otherwise so " << splitOtherwise
              << "; " << inTwoLayouts << " in two layouts of a TAB group, " << shiftedHeld << " of them with a table whole, "
              << shiftedNone << " with none\n";
    EXPECT_EQ(unwritten, 0);
    EXPECT_EQ(faults, 0) << "read wrong, refused where the bytes are one table's, or refused with another message";
    EXPECT_EQ(splitFaults, 0) << "the same, split into blocks";
    EXPECT_EQ(splitOtherwise, 0);
    // The draw reaches both kinds of doubt, and the layouts the second class and the nameless column read, so
    // that the counts say what the reader was tried on.
    if (!shifted && count >= 1000) {
        EXPECT_GT(marked, count / 50);
        EXPECT_GT(cut, count / 50);
        EXPECT_GT(namelessEmpty, count / 50);
        EXPECT_GT(withinTabs, count / 50);
        EXPECT_GT(nameFirst, count / 50);
        EXPECT_GT(ownSets, count / 50);
    }
    EXPECT_EQ(inTwoLayouts, shifted ? count : 0);
    // The shifted copies come in RGB, CMYK and with no colorant, the deeper row first and last.
    if (shifted && count >= 1000) {
        EXPECT_GT(shiftedHeld, count / 50);
        EXPECT_GT(shiftedNone, count / 4);
        for (const char* form : {"RGB", "CMYK", "spectral"})
            EXPECT_GT(forms[form], count / 50) << form;
        EXPECT_GT(forms["the first row deeper"], count / 4);
        EXPECT_GT(forms["the last row deeper"], count / 4);
    }
}

TEST_F(MeasureToolRowLayout, GeneratedChartsAreReadAsTheirBytesAllow)
{
    ReadGeneratedCharts(false);
}

// Spreadsheet copies in RGB, CMYK and with no colorant, the paper row a TAB deeper first or last: never read with
// a name or a colorant value from another column.
TEST_F(MeasureToolRowLayout, ShiftedCopiesAreReadOnlyAsATableThatHoldsEveryRow)
{
    ReadGeneratedCharts(true);
}

// The generator's un-writing on texts worked out by hand: each layout a row's TABs offer in each way of reading
// the format line, its class, and what it holds; the family's tables, and what they leave open.
TEST_F(MeasureToolRowLayout, TheGeneratorFindsTheTablesOfAText)
{
    const std::vector<std::string> plain{"SampleID", "SAMPLE_NAME"}, nameOnly{"SAMPLE_NAME"};
    // The layout of a group at `rowTabs` TABs in the way of reading with or without the nameless column.
    const auto layout = [](const testing::RowUnwriting& u, std::size_t g, bool nameless,
                           std::size_t rowTabs) -> const testing::RowLayout* {
        for (const auto& l : u.layouts[g])
            if (u.readings[l.reading].nameless == nameless && l.rowTabs == rowTabs)
                return &l;
        return nullptr;
    };
    // Sample number "1" and name 1.1, or an empty sample number, name "1" and 0.3 beyond the last name; both
    // of the first class (the format line has no TAB), and no third layout for a row of one TAB.
    const auto two = testing::UnwriteChart("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
                                           {"\t\"1\"\t1.1\t0.1\t0.2\t0.3"}, plain, 3);
    ASSERT_EQ(two.readings.size(), 1u);
    ASSERT_EQ(two.layouts[0].size(), 2u);
    ASSERT_TRUE(layout(two, 0, false, 1) && layout(two, 0, false, 0));
    EXPECT_TRUE(layout(two, 0, false, 1)->firstClass && layout(two, 0, false, 0)->firstClass);
    EXPECT_EQ(layout(two, 0, false, 1)->rows[0].read, (RowRead{"1.1", {0.1, 0.2, 0.3}}));
    EXPECT_EQ(layout(two, 0, false, 0)->rows[0].read, (RowRead{"1", {1.1, 0.1, 0.2}}));
    // Named 11, the layout a field over reads 11 among 0.1 and 0.2, values of two scales, and holds the row in none.
    const auto scales = testing::UnwriteChart("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
                                              {"\t\"1\"\t11\t0.1\t0.2\t0.3"}, plain, 3);
    EXPECT_EQ(layout(scales, 0, false, 1)->rows[0].read, (RowRead{"11", {0.1, 0.2, 0.3}}));
    EXPECT_EQ(layout(scales, 0, false, 0)->rows[0].read, std::nullopt);
    EXPECT_TRUE(testing::RowTwoScales({11, 0.1, 0.2}));
    EXPECT_FALSE(testing::RowTwoScales({2.5, 1.9, 0.3})); // rising past 2 with no gap
    EXPECT_FALSE(testing::RowTwoScales({11, 20, 0.2}));   // half of them on the scale of 11
    // The format line's TAB is the table's too: the row's TAB taken as an empty sample number is of the second
    // class, and holds the row one column over (A01 the name).
    const auto indented = testing::UnwriteChart("\tSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
                                                {"\tA01\t1.1\t0.1\t0.2\t0.3"}, plain, 3);
    ASSERT_EQ(indented.readings.size(), 1u); // no nameless column beside SampleID
    EXPECT_TRUE(layout(indented, 0, false, 1)->firstClass);
    EXPECT_FALSE(layout(indented, 0, false, 0)->firstClass);
    EXPECT_EQ(layout(indented, 0, false, 0)->rows[0].read, (RowRead{"A01", {1.1, 0.1, 0.2}}));
    // Rows behind fewer TABs than the format line: all of them indentation is of the first class.
    const auto shallower = testing::UnwriteChart("\t\tSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
                                                 {"\tA1\t11\t0.1\t0.2\t0.3"}, plain, 3);
    EXPECT_TRUE(layout(shallower, 0, false, 1)->firstClass);
    EXPECT_FALSE(layout(shallower, 0, false, 0)->firstClass);
    // Three empty first fields are no layout: a row of three TABs is offered 3, 2 and 1.
    const auto deep = testing::UnwriteChart("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t\t\t0.1\t0.2\t0.3"},
                                            plain, 3);
    EXPECT_EQ(deep.layouts[0].size(), 3u);
    EXPECT_EQ(layout(deep, 0, false, 0), nullptr);
    // A format line's TAB before SAMPLE_NAME and RGB_R: a nameless column, or indentation over a table whose
    // first column is the sample number's and the name's at once.
    const std::vector<std::string> nameRgb{"SAMPLE_NAME", "RGB_R"};
    const auto bothWays = testing::UnwriteChart("\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
                                                {"1\t11\t0.1\t0.2\t0.3\t0.4"}, nameRgb, 3);
    ASSERT_EQ(bothWays.readings.size(), 2u);
    EXPECT_EQ(bothWays.readings[0].indent, 1u);
    EXPECT_EQ(bothWays.readings[1].indent, 0u);
    EXPECT_EQ(layout(bothWays, 0, false, 0)->rows[0].read, (RowRead{"1", {0.1, 0.2, 0.3}}));
    EXPECT_EQ(layout(bothWays, 0, true, 0)->rows[0].read, (RowRead{"11", {0.2, 0.3, 0.4}}));
    // SAMPLE_NAME alone before the spectrum: no table of one column, the nameless column only.
    const auto nameAlone = testing::UnwriteChart("\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"1\t11\t0.1\t0.2\t0.3"},
                                                 nameOnly, 3);
    ASSERT_EQ(nameAlone.readings.size(), 1u);
    EXPECT_TRUE(nameAlone.readings[0].nameless);
    // MeasureTool's colorants hold numbers, nothing or a placeholder: a patch's name there is no table of the
    // family, in any letters; x, n/a, 100% or "100" are placeholders, "" and a date are not.
    const std::vector<std::string> rgb{"SampleID", "SAMPLE_NAME", "RGB_R"};
    const auto colorant = testing::UnwriteChart("SampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
                                                {"\t1\tA1\t10\t0.1\t0.2\t0.3", "\t\tA2\t\t0.4\t0.5\t0.6"}, rgb, 3);
    EXPECT_EQ(layout(colorant, 0, false, 0)->rows[0].read, std::nullopt); // RGB_R "A1"
    EXPECT_EQ(layout(colorant, 1, false, 1)->rows[0].read, (RowRead{"A2", {0.4, 0.5, 0.6}})); // RGB_R empty
    const auto black = testing::UnwriteChart("SampleID\tSAMPLE_NAME\tcmyk_k\tnm550\tnm560\tnm570",
                                             {"\t1\tA1\t10\t0.1\t0.2\t0.3"}, {"SampleID", "SAMPLE_NAME", "cmyk_k"}, 3);
    EXPECT_EQ(layout(black, 0, false, 0)->rows[0].read, std::nullopt); // CMYK_K "A1"
    for (const char* word : {"x", "n/a", "#N/A", "--", "100%", "\"100\"", "ff"})
        EXPECT_TRUE(testing::RowPlaceholder(word)) << word;
    for (const char* word : {"\"\"", "A1", "Paper", "3/7/2024", "100", "\"A\""})
        EXPECT_FALSE(testing::RowPlaceholder(word)) << word;
    const auto lone = testing::UnwriteChart("SampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\tnm570",
                                            {"1\tA1\tx\t0.1\t0.2\t0.3"}, rgb, 3);
    EXPECT_EQ(layout(lone, 0, false, 0)->rows[0].read, (RowRead{"A1", {0.1, 0.2, 0.3}}));
    // The paper row a TAB deeper than the nameless column's rows: its own layout holds n/a in CMYK_C; the
    // indented table's holds Paper there, no table of the family.
    const std::vector<std::string> nameCmyk{"SAMPLE_NAME", "CMYK_C", "CMYK_M"};
    const auto paper = testing::UnwriteChart("\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tnm550\tnm560\tnm570",
                                             {"\t1\tPaper\tn/a\t0\t0.1\t0.2\t0.3"}, nameCmyk, 3);
    EXPECT_EQ(layout(paper, 0, true, 1)->rows[0].read, (RowRead{"Paper", {0.1, 0.2, 0.3}}));
    EXPECT_EQ(layout(paper, 0, false, 1)->rows[0].read, std::nullopt);
    EXPECT_EQ(layout(paper, 0, true, 0)->rows[0].read, std::nullopt);

    // The tables, and what the text leaves open. A table holds the rows up to the first it does not write so.
    const auto doubt = [](const std::string& format, const std::vector<std::string>& rows,
                          const std::vector<RowRead>& written, const std::vector<std::string>& before,
                          std::size_t spectral = 3) {
        return testing::DoubtOf(testing::UnwriteChart(format, rows, before, spectral), written);
    };
    const RowRead a{"1.1", {0.1, 0.2, 0.3}}, b{"12", {0.4, 0.5, 0.6}};
    // "1" and 1.1, or "" and "1": a whole twin, in doubt at the row.
    const auto twin = doubt("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", {"\t\"1\"\t1.1\t0.1\t0.2\t0.3"}, {a}, plain);
    EXPECT_EQ(twin.twins, (std::vector<std::vector<RowRead>>{{{"1", {1.1, 0.1, 0.2}}}}));
    EXPECT_EQ(twin.open, std::vector<bool>{true});
    // In doubt at the first row, though the second settles it (a quoted name where the other table needs a
    // number): no whole twin, and the second row is one table's.
    const auto inTurn = doubt("SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570",
                              {"\t\"1\"\t1.1\t0.1\t0.2\t0.3", "\t\"2\"\t\"12\"\t0.4\t0.5\t0.6"}, {a, b}, plain);
    EXPECT_TRUE(inTurn.twins.empty());
    EXPECT_EQ(inTurn.open, (std::vector<bool>{true, false}));
    EXPECT_TRUE(inTurn.Marked());
    // A spreadsheet copy, SAMPLE_NAME first behind a TAB, the paper row W1 first with n/a in every colorant and a
    // value beyond on every row: the nameless column's table a field over would name the paper row n/a, a text
    // it holds in a colorant, so no other table writes it.
    const std::vector<std::string> copy{"SAMPLE_NAME", "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
    const std::string copyFormat = "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570";
    const auto spreadsheet = doubt(copyFormat,
                                   {"\tW1\tn/a\tn/a\tn/a\tn/a\t0.91\t0.92\t0.93\t0.94",
                                    "\tC100\t100\t0\t0\t0\t0.4\t0.5\t0.6\t0.7"},
                                   {{"W1", {0.91, 0.92, 0.93}}, {"C100", {0.4, 0.5, 0.6}}}, copy);
    EXPECT_FALSE(spreadsheet.Marked());
    // ... with numbers in the paper row's colorants it would: W1 and C100 the sample numbers, "0" and "100" the
    // names. A patch's name is no sample number: named Paper, the row stands in no other table.
    const auto numbers = doubt(copyFormat,
                               {"\tW1\t0\t0\t0\t0\t0.91\t0.92\t0.93\t0.94",
                                "\tC100\t100\t0\t0\t0\t0.4\t0.5\t0.6\t0.7"},
                               {{"W1", {0.91, 0.92, 0.93}}, {"C100", {0.4, 0.5, 0.6}}}, copy);
    EXPECT_EQ(numbers.twins, (std::vector<std::vector<RowRead>>{{{"0", {0.92, 0.93, 0.94}}, {"100", {0.5, 0.6, 0.7}}}}));
    const auto paperRow = doubt(copyFormat,
                                {"\tPaper\t0\t0\t0\t0\t0.91\t0.92\t0.93\t0.94",
                                 "\tC100\t100\t0\t0\t0\t0.4\t0.5\t0.6\t0.7"},
                                {{"Paper", {0.91, 0.92, 0.93}}, {"C100", {0.4, 0.5, 0.6}}}, copy);
    EXPECT_FALSE(paperRow.Marked());
    for (const char* number : {"", "12", "\"12\"", "A01", "C100"})
        EXPECT_TRUE(testing::RowSampleNumber(number)) << number;
    for (const char* text : {"1.000380", "Paper", "Red patch", "\"\"", "A", "R1C1", "n/a"})
        EXPECT_FALSE(testing::RowSampleNumber(text)) << text;
    // A row missing its last value with a placeholder in a colorant but the last: the table a field over holds
    // the patch's name in a colorant, so no table holds the text to that row.
    const auto cut = doubt("\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tnm550\tnm560\tnm570",
                           {"2\tA2\t20\t0\t0\t0\t0.4\t0.5\t0.6", "\t1\tPaper\tn/a\t0\t0\t0\t0.91\t0.92\t"},
                           {{"A2", b.values}, {"Paper", {0.91, 0.92, 0.93}}}, copy);
    EXPECT_TRUE(cut.twins.empty());
    EXPECT_EQ(cut.held, (std::vector<bool>{true, false}));
    EXPECT_EQ(cut.open, (std::vector<bool>{false, false}));
    // A row a TAB deeper with its sample number beside one whose sample number is emptied behind the same TAB: no
    // layout of the family holds both. Asked again, with any text in a colorant, the layout that takes the TAB for
    // an empty sample number holds both, the first named 1 with Paper in RGB_R. Where a row that some layout holds
    // as a writer writes it is held only in such a layout, no table holds the text whole, and the second row none.
    const std::string rgbFormat = "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tnm550\tnm560\tnm570";
    const std::vector<std::string> rgbBefore{"SampleID", "SAMPLE_NAME", "RGB_R", "RGB_G", "RGB_B"};
    const std::vector<std::string> shiftedRows{"\t1\tPaper\t255\t255\t255\t0.91\t0.92\t0.93",
                                               "\tCyan\t0\t255\t255\t0.21\t0.52\t0.63"};
    // With 255 in RGB_B, that layout reads 255 among 0.91 and 0.92, two scales, and holds the first row in none.
    const std::vector<std::string> oneScaleRows{"\t1\tPaper\t255\t255\t1\t0.91\t0.92\t0.93",
                                                "\tCyan\t0\t255\t255\t0.21\t0.52\t0.63"};
    const auto anyText = testing::DoubtOf(testing::UnwriteAsAsked(rgbFormat, oneScaleRows, rgbBefore, 3), {});
    EXPECT_EQ(anyText.twins,
              (std::vector<std::vector<RowRead>>{{{"1", {1, 0.91, 0.92}}, {"Cyan", {0.21, 0.52, 0.63}}}}));
    EXPECT_TRUE(testing::DoubtOf(testing::UnwriteAsAsked(rgbFormat, shiftedRows, rgbBefore, 3), {}).twins.empty());
    const auto writersFirst =
        testing::DoubtOf(testing::UnwriteAsAsked(rgbFormat, shiftedRows, rgbBefore, 3, true), {});
    EXPECT_TRUE(writersFirst.twins.empty());
    EXPECT_EQ(writersFirst.held, (std::vector<bool>{true, false}));
    // Names as written.
    EXPECT_EQ(testing::RowName("\"A\"B\"C\""), "ABC");
    EXPECT_EQ(testing::RowName("\"5\"\" tile\""), "5\" tile");
    EXPECT_EQ(testing::RowName("5\" tile"), "5\" tile");
    EXPECT_EQ(testing::RowName("\"\""), "");
}

// Every whole reading of a literal file's rows by the family's tables, and whether the text to some row leaves
// the tables in doubt (or is held by none).
struct Unwritten {
    std::vector<std::vector<RowRead>> whole;
    bool doubt = false;
};

Unwritten UnwrittenReadings(const std::string& text)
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
    const testing::RowUnwriting u = testing::UnwriteAsAsked(*format, rows, before, spectral);
    const testing::RowDoubt d = testing::DoubtOf(u, {});
    Unwritten out{d.twins, false};
    for (std::size_t r = 0; r < rows.size(); ++r)
        out.doubt = out.doubt || d.open[r] || !d.held[r];
    return out;
}

// Literal files, each with the reader's answer worked out by hand, and that answer held to what the family's
// tables allow.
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
    const std::string copy = "\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\t" + nm;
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
        {"a row deeper, sample number \"1\", name 1.1", file(plain, {"\t\"1\"\t1.1\t" + v1}), refused},
        {"a row deeper, sample number A01, name 1.1", file(plain, {"\tA01\t1.1\t" + v1}), refused},
        // ... named 11, the other way reads 11 among 0.1 and 0.2: values of two scales, so it holds no row.
        {"a row deeper, sample number \"1\", name 11", file(plain, {"\t\"1\"\t11\t" + v1}), {{"11", a}}},
        {"a row deeper, sample number A01, name 11", file(plain, {"\tA01\t11\t" + v1}), {{"11", a}}},
        // ... but read where a later row of the same TABs fills the table one way only: the rows are read in
        // the tables that hold them all.
        {"a row deeper in doubt before one that fills the table one way only",
         file(plain, {"\t\"1\"\t11\t" + v1, "\t\"2\"\t\"A2\"\t" + v2}), {{"11", a}, {"A2", b}}},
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
        {"a nameless column, the first row's sample number empty",
         file("\tSAMPLE_NAME\t" + nm, {"\tA1\t" + v1, "2\tA2\t" + v2}), {{"A1", a}, {"A2", b}}},
        {"a nameless column, a later row's sample number empty",
         file("\tSAMPLE_NAME\t" + nm, {"1\tA1\t" + v1, "\tA2\t" + v2}), {{"A1", a}, {"A2", b}}},
        {"a nameless column, every sample number empty", file("\tSAMPLE_NAME\t" + nm, {"\tA1\t" + v1, "\tA2\t" + v2}),
         {{"A1", a}, {"A2", b}}},
        // The nameless column's TAB is RGB_R's in the indented way: text there shows the row one column over.
        {"a nameless column over RGB, the first row's sample number empty",
         file("\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm,
              {"\tA1\t10\t20\t30\t" + v1, "2\tA2\t40\t50\t60\t" + v2}),
         {{"A1", a}, {"A2", b}}},
        {"a nameless column over RGB, rows behind a TAB with sample numbers",
         file("\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm,
              {"\t1\tP1\t100\t110\t120\t" + v1, "\t2\tP2\t130\t140\t150\t" + v2}),
         {{"P1", a}, {"P2", b}}},
        // Rows of two TABs: the first an empty sample number and A1, the second would put A2 in a colorant in
        // every layout its TABs offer: no table of the family holds it, and the file is refused at that row.
        {"rows behind two TABs over RGB, then a sample number behind as many",
         file("SAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm,
              {"\t\tA1\t10\t20\t30\t" + v1, "\t\t2\tA2\t40\t50\t60\t" + v2}),
         refused, true},
        {"rows behind two TABs over SampleID and RGB, then a sample number behind as many",
         file("SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm,
              {"\t\tA1\t10\t20\t30\t" + v1, "\t\t2\tA2\t40\t50\t60\t" + v2}),
         refused},
        {"a row deeper over CMYK_K alone", file("SampleID\tSAMPLE_NAME\tCMYK_K\t" + nm, {"\t1\tA1\t10\t" + v1}),
         {{"A1", a}}},
        {"a row deeper over rgb_r in small letters", file("SampleID\tSAMPLE_NAME\trgb_r\t" + nm, {"\t1\tA1\t10\t" + v1}),
         {{"A1", a}}},
        // A row of one layout is read whatever its colorants hold.
        {"text in CMYK_C, one layout", file(cmyk, {"1\tA1\tx\t0\t0\t0\t" + v1}), {{"A1", a}}},
        // Text in a colorant field by field: the paper row a TAB deeper than the rows of the nameless column.
        {"the paper row a TAB deeper, n/a in CMYK_C",
         file("\tSAMPLE_NAME\tCMYK_C\tCMYK_M\t" + nm, {"\t1\tPaper\tn/a\t0\t" + v1, "2\tA2\t20\t0\t" + v2}),
         {{"Paper", a}, {"A2", b}}},
        // Empty sample numbers within the format line's TABs: the TAB taken as indentation leaves the row a
        // value short, so the layout of the second class reads it.
        {"a format line behind a TAB over empty sample numbers behind it",
         file("\t" + plain, {"\tP1\t" + v1, "\tP2\t" + v2}), {{"P1", a}, {"P2", b}}},
        {"the same with quoted names", file("\t" + plain, {"\t\"P1\"\t" + v1, "\t\"P2\"\t" + v2}),
         {{"P1", a}, {"P2", b}}},
        {"a format line behind two TABs over empty sample numbers behind one",
         file("\t\t" + plain, {"\t\tA1\t" + v1, "\t\tA2\t" + v2}), {{"A1", a}, {"A2", b}}},
        {"a nameless column behind a TAB more, an empty sample number, then a sample number",
         file("\t\tSAMPLE_NAME\t" + nm, {"\tA1\t" + v1, "1\tA2\t" + v2}), {{"A1", a}, {"A2", b}}},
        // The nameless way is offered the first row, which stands in it (its TAB an empty sample number), though
        // the indented way's layout of the first class reads it: the nameless way stays open for the second.
        {"a nameless column behind a TAB more over RGB, an empty sample number, then a sample number",
         file("\t\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm,
              {"\tA1\t10\t20\t30\t" + v1, "1\tA2\t40\t50\t60\t" + v2}),
         {{"A1", a}, {"A2", b}}},
        // A row behind the nameless column's TAB: its TABs the nameless way's indentation, and the layout that
        // takes one of them for an empty sample number (the name "", 11 at 550 nm) of the second class.
        {"a nameless column behind two TABs, a row behind three, name 11",
         file("\t\t\tSAMPLE_NAME\t" + nm, {"\t\t\t11\t" + v1}), {{"11", a}}},
        // The nameless way stands under the first row, its TAB an empty sample number, reading it as written;
        // under the second, sample number 2, the name "12" in Patch and 74 in SAMPLE_NAME, all of the first class.
        {"a row that keeps the nameless way open, then one it reads otherwise",
         file("\t\tPatch\tSAMPLE_NAME\tRGB_R\t" + nm,
              {"\t1\t\"11\"\t37\t" + v1, "2\t\"12\"\t74\t" + v2 + "\t0.9"}),
         refused},
        {"names in quotes with quotes inside", file(plain, {"1\t\"A\"B\"C\"\t" + v1, "2\t\"5\"\" tile\"\t" + v2}),
         {{"ABC", a}, {"5\" tile", b}}},
        // Spreadsheet copies: SAMPLE_NAME first behind a TAB, a value beyond the last name on every row. The
        // nameless column's table a field over would read the paper row's n/a as its name, a text it holds in a
        // colorant: no table of the family, so each is read as written.
        {"a spreadsheet copy, the paper row first with n/a in every colorant",
         file(copy, {"\tPaper\tn/a\tn/a\tn/a\tn/a\t" + v1 + "\t0.35", "\tC100\t100\t0\t0\t0\t" + v2 + "\t0.65"}),
         {{"Paper", a}, {"C100", b}}},
        {"a spreadsheet copy, the paper row last",
         file(copy, {"\tC100\t100\t0\t0\t0\t" + v2 + "\t0.65", "\tPaper\tn/a\tn/a\tn/a\tn/a\t" + v1 + "\t0.35"}),
         {{"C100", b}, {"Paper", a}}},
        {"a spreadsheet copy with n/a in every colorant of every row",
         file(copy, {"\tP1\tn/a\tn/a\tn/a\tn/a\t" + v1 + "\t0.35", "\tP2\tn/a\tn/a\tn/a\tn/a\t" + v2 + "\t0.65"}),
         {{"P1", a}, {"P2", b}}},
        {"an RGB spreadsheet copy with ff in every colorant",
         file("\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm, {"\tP1\tff\tff\tff\t" + v1 + "\t0.35", "\tP2\tff\tff\tff\t" + v2 + "\t0.65"}),
         {{"P1", a}, {"P2", b}}},
        {"the paper row a TAB deeper with a value beyond, then rows a value short in the nameless column",
         file(copy, {"\t\tPaper\tn/a\tn/a\tn/a\tn/a\t" + v1 + "\t0.35", "\tA2\t20\t0\t0\t0\t" + v2}),
         {{"Paper", a}, {"A2", b}}},
        // A row missing its last value, cut off or as an empty last cell, a placeholder in a colorant but the
        // last: the reading a field over would hold the patch's name in a colorant, so it is refused at the row.
        {"the paper row's last cell empty, n/a in CMYK_C",
         file("\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\t" + nm,
              {"\t1\tPaper\tn/a\t0\t0\t0\t0.91\t0.92\t", "2\tA2\t20\t0\t0\t0\t" + v2}),
         refused},
        {"an RGB row cut short, N/A in RGB_R", file("SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm,
                                                    {"\t2\tB\tN/A\t51\t25\t0.4\t0.5"}),
         refused},
        {"a row cut short behind three TABs, x in CMYK_M",
         file("\t\t" + cmyk, {"\t\t\tTile\t43\tx\t59\t38.2\t0.2\t0.3"}), refused},
        // The README's examples. Refused in doubt: two whole tables whose layouts of the row come in the same turn.
        {"a row deeper, a number its name, a value beyond", file(plain, {"\t1\t1.01\t" + v1 + "\t0.9"}), refused},
        // ... but 101 among 0.1 and 0.2 is of another scale: the row is 101.
        {"a row deeper, a number of another scale its name, a value beyond",
         file(plain, {"\t1\t101\t" + v1 + "\t0.9"}), {{"101", a}}},
        {"a row deeper, the sample number X1, a value beyond", file(plain, {"\tX1\t1.5\t1.5\t1.5\t1.5"}), refused},
        // ... its name 0.5, a reflectance factor that the other way reads as its first value: the row is X1.
        {"a row deeper, the sample number X1, named 0.5, a value beyond", file(plain, {"\tX1\t0.5\t0.5\t0.5\t0.5"}),
         {{"X1", {0.5, 0.5, 0.5}}}},
        // Read as written: the other reading takes the patch's name "Red" for its Patch.
        {"a row with fewer TABs than the format line, a value beyond",
         file("\tPatch\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\t" + nm, {"\"2\"\t\"Red\"\t74\t134\t194\t" + v2 + "\t0.9"}),
         {{"Red", b}}},
        {"a spreadsheet copy of rows behind no TAB, a value beyond",
         file(copy, {"A2\t20\t0\t0\t0\t" + v2 + "\t0.7", "A3\t40\t0\t0\t0\t" + v2 + "\t0.7"}), refused},
        // Read another way: a twin of fewer texts in its colorants, rows a value short two columns over, and a
        // colorant holding a date rules its layout out.
        {"a quoted number name beside numbers in the colorants",
         file(cmyk, {"\t1\t\"101\"\t0\t0\t0\t100\t" + v1}), {{"101", a}}},
        {"rows a value short read two columns over",
         file("\t\tPatch\tLocation\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\t" + nm,
              {"\t\t1\t\"101\"\t101\t151\t201\t251\t0.5", "\t\t2\t\"102\"\t102\t152\t202\t252\t0.6"}),
         {{"", {201, 251, 0.5}}, {"", {202, 252, 0.6}}}},
        {"a date where CMYK_C stands one layout over",
         file("\tKey\tPatch\tCMYK_C\tDATE\tTIME\tCMYK_K\t" + nm,
              {"\t\"11\"\t10\t2024-03-07\t09:01\t100%\t" + v1 + "\t0.4\t0.5"}),
         {{"11", a}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + testing::ShownText(c.text));
        // The hand's reading is one that the bytes allow: a whole table's; a refusal stands where the text to a
        // row leaves the tables in doubt (or is no table's), with one whole table or none where the hand says.
        const Unwritten unwritten = UnwrittenReadings(c.text);
        if (c.rows.empty()) {
            EXPECT_TRUE(unwritten.doubt) << "refused, and the text to every row is one table's";
            EXPECT_EQ(unwritten.whole.size() == 1, c.whole) << "the family finds " << unwritten.whole.size()
                                                            << " whole tables";
        } else {
            EXPECT_NE(std::find(unwritten.whole.begin(), unwritten.whole.end(), c.rows), unwritten.whole.end())
                << "no whole table of the family reads it so";
        }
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

// Rows behind many numbers of TABs: each number of TABs offers the rows its layouts, and the tables they make
// multiply; beyond 65,536 the file is refused at its first row, before that it is read.
TEST_F(MeasureToolRowLayout, RowsOfMoreKindsOfTABsThanTheTablesAllowAreRefused)
{
    const auto file = [](int kinds) {
        std::string text = "LGOROWLENGTH\t1\nNUMBER_OF_SETS\t" + std::to_string(kinds) +
                           "\nBEGIN_DATA_FORMAT\nSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570\nEND_DATA_FORMAT\nBEGIN_DATA\n";
        for (int t = 1; t <= kinds; ++t)
            text += std::string(static_cast<std::size_t>(t), '\t') + "A" + std::to_string(t) + "\t0.1\t0.2\t0.3\n";
        return text + "END_DATA\n";
    };
    // Rows behind 1 to 10 TABs: 2 x 3^9 tables, each row an empty sample number and its name.
    const TextImportResult read = ReadMeasureToolText(file(10), {});
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->count(), 10u);
    EXPECT_EQ(read.document->specimen(9)->Id1, "A10");
    // Rows behind 1 to 11 TABs: 2 x 3^10 tables.
    const TextImportResult refused = ReadMeasureToolText(file(11), {});
    EXPECT_FALSE(refused.document);
    EXPECT_EQ(refused.message, std::string(kMeasureToolConversionError) +
                                   "the data format. Its rows offer more than 65,536 ways to read the TABs they "
                                   "begin with. Line 7.");

    // Both readings of a format line behind a TAB with no SampleID, rows behind 2 to `deepest` TABs, each row
    // K1 and its name in the indented table and in the nameless column's alike: 3^9 or 3^10 tables in each
    // reading, and the two readings' tables counted together.
    const auto both = [](std::size_t deepest) {
        std::string text = "LGOROWLENGTH\t1\nNUMBER_OF_SETS\t" + std::to_string(deepest - 1) +
                           "\nBEGIN_DATA_FORMAT\n\tKey\tSAMPLE_NAME\tnm550\tnm560\tnm570\nEND_DATA_FORMAT\nBEGIN_DATA\n";
        for (std::size_t t = 2; t <= deepest; ++t)
            text += std::string(t, '\t') + "K1\tA" + std::to_string(t) + "\t0.1\t0.2\t0.3\n";
        return text + "END_DATA\n";
    };
    // 2 x 3^9 = 39,366 tables: read.
    const TextImportResult bothRead = ReadMeasureToolText(both(10), {});
    ASSERT_TRUE(bothRead.document) << bothRead.message;
    ASSERT_EQ(bothRead.document->count(), 9u);
    EXPECT_EQ(bothRead.document->specimen(0)->Id1, "A2");
    EXPECT_EQ(bothRead.document->specimen(8)->Id1, "A10");
    // 2 x 3^10 = 118,098 tables, 59,049 in each reading: refused.
    const TextImportResult bothRefused = ReadMeasureToolText(both(11), {});
    EXPECT_FALSE(bothRefused.document);
    EXPECT_EQ(bothRefused.message, std::string(kMeasureToolConversionError) +
                                       "the data format. Its rows offer more than 65,536 ways to read the TABs "
                                       "they begin with. Line 7.");
}

// The tables weighed are bounded over the whole file, not only under each format line: a file of many format
// lines whose rows each make the search weigh many tables is read as far as the bound allows, and refused at the
// first row of the format line past it, saying why; the same format lines fewer are read.
TEST_F(MeasureToolRowLayout, TheTablesWeighedAreBoundedOverTheWholeFile)
{
    // Under a format line behind two TABs, nine rows behind 0 to 8 TABs: 8,748 tables in its two readings, many
    // weighed to show that none reads a row otherwise than the one taken in as early a turn. Before them, a plain
    // block of `plainRows` rows (its rows add to what the file may weigh, though it weighs nothing); after them,
    // one whose row only the second look reads, with Red in RGB_R (that look's count is its own).
    const auto file = [](std::size_t formatLines, std::size_t plainRows = 0, bool textAfter = false) {
        std::string text = "LGOROWLENGTH\t1\nNUMBER_OF_SETS\t" +
                           std::to_string(9 * formatLines + plainRows + (textAfter ? 1 : 0)) + "\n";
        if (plainRows > 0) {
            text += "BEGIN_DATA_FORMAT\nSampleID\tSAMPLE_NAME\tnm550\tnm560\nEND_DATA_FORMAT\nBEGIN_DATA\n";
            for (std::size_t i = 1; i <= plainRows; ++i)
                text += std::to_string(i) + "\tA" + std::to_string(i) + "\t0.1\t0.2\n";
            text += "END_DATA\n";
        }
        for (std::size_t f = 0; f < formatLines; ++f) {
            text += "BEGIN_DATA_FORMAT\n\t\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\nEND_DATA_FORMAT\nBEGIN_DATA\n";
            for (std::size_t t = 0; t < 9; ++t)
                text += std::string(t, '\t') + std::to_string(t) + "\tx\t5\t0.3\t0.4\n";
            text += "END_DATA\n";
        }
        if (textAfter)
            text += "BEGIN_DATA_FORMAT\nSampleID\tSAMPLE_NAME\tRGB_R\tnm550\tnm560\nEND_DATA_FORMAT\nBEGIN_DATA\n"
                    "\t1\tA1\tRed\t0.1\t0.2\nEND_DATA\n";
        return text;
    };
    // Read past the bound's reach of the first look: 300 such format lines, then the second look's own.
    const TextImportResult second = ReadMeasureToolText(file(300, 0, true), {});
    ASSERT_TRUE(second.document) << second.message;
    ASSERT_EQ(second.document->count(), 2701u);
    EXPECT_EQ(second.document->specimen(2700)->Id1, "A1");
    EXPECT_EQ(second.document->specimen(2700)->DataOriginal, (std::vector<double>{0.1, 0.2}));
    const TextImportResult read = ReadMeasureToolText(file(100), {});
    ASSERT_TRUE(read.document) << read.message;
    EXPECT_EQ(read.document->count(), 900u);
    EXPECT_EQ(read.document->specimen(899)->Id1, "x");
    const TextImportResult refused = ReadMeasureToolText(file(2000), {});
    ASSERT_FALSE(refused.document);
    const std::string why = std::string(kMeasureToolConversionError) +
                            "the data format. Its rows and those of the format lines before it offer more ways to "
                            "read the TABs they begin with than the reader weighs in one file. Line ";
    ASSERT_EQ(refused.message.substr(0, why.size()), why) << refused.message;
    // The first row of the 561st format line: 2 header lines, then 14 lines for each format line.
    EXPECT_EQ(std::stoul(refused.message.substr(why.size())), 2 + 14 * 560 + 5u) << refused.message;
    // Each row of the file adds to the bound, a plain block's too: after 1,000 plain rows, the 570th.
    const TextImportResult later = ReadMeasureToolText(file(2000, 1000), {});
    ASSERT_FALSE(later.document);
    ASSERT_EQ(later.message.substr(0, why.size()), why) << later.message;
    EXPECT_EQ(std::stoul(later.message.substr(why.size())), 2 + 1005 + 14 * 569 + 5u) << later.message; // the plain block 1,005 lines
}

// Blocks of rows, each read up to the NUMBER_OF_SETS in force at its BEGIN_DATA: one count in the header for
// every block, or each block's own, under one format line or a second; a block longer than its count is read to
// the count.
TEST_F(MeasureToolRowLayout, EveryBlockIsReadUpToItsCount)
{
    const std::string head = "LGOROWLENGTH\t1\r\n";
    const std::string format = "BEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570\r\nEND_DATA_FORMAT\r\n";
    const auto sets = [](int n) {
        std::string line = "NUMBER_OF_SETS\t";
        line.append(std::to_string(n)).append("\r\n");
        return line;
    };
    // A block of rows `first` .. `first + n - 1`, row r named Ar with values r.1, r.2, r.3.
    const auto block = [](int first, int n) {
        std::string text = "BEGIN_DATA\r\n";
        for (int r = first; r < first + n; ++r) {
            const std::string rs = std::to_string(r);
            text += rs + "\tA" + rs + "\t" + rs + ".1\t" + rs + ".2\t" + rs + ".3\r\n";
        }
        return text + "END_DATA\r\n";
    };
    const auto rows = [](int n) {
        std::vector<RowRead> out;
        for (int r = 1; r <= n; ++r)
            out.push_back({std::string("A").append(std::to_string(r)), {r + 0.1, r + 0.2, r + 0.3}});
        return out;
    };
    const struct {
        const char* what;
        std::string text;
        int rows;
    } cases[] = {
        {"two blocks of two under one NUMBER_OF_SETS 2", head + sets(2) + format + block(1, 2) + block(3, 2), 4},
        {"two blocks of two, each under its own", head + sets(2) + format + block(1, 2) + sets(2) + block(3, 2), 4},
        {"three blocks of two, each under its own",
         head + sets(2) + format + block(1, 2) + sets(2) + block(3, 2) + sets(2) + block(5, 2), 6},
        {"blocks of one and three, each under its own", head + sets(1) + format + block(1, 1) + sets(3) + block(2, 3), 4},
        {"two blocks under the count of the whole", head + sets(4) + format + block(1, 3) + block(4, 1), 4},
        {"a second format line, each with its own count and block",
         head + sets(2) + format + block(1, 2) + sets(2) + format + block(3, 2), 4},
        {"a block of five under three", head + sets(3) + format + block(1, 5), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + "\n" + testing::ShownText(c.text));
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        ASSERT_TRUE(r.document) << r.message;
        EXPECT_EQ(RowsOf(*r.document), rows(c.rows));
    }
}

} // namespace
} // namespace kv
