// Spreadsheet copies of tint charts keyed by their inks (MeasureToolInkCharts.h), judged by what their generator
// wrote: read as written, or as a writer's table of the same bytes that moves no name (a twin), or refused where
// such a twin reads the rows otherwise; refused where the written table is the only writer's only as listed, each
// with its message; never read with a name moved into a colorant or a colorant's value at the first wavelength.
#include "files/CgatsReader.h"

#include "MeasureToolFamilyReport.h"
#include "MeasureToolInkCharts.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

using testing::RowRead;
using testing::TextRowOutcome;

class MeasureToolInkCharts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

std::string Shown(const TextImportResult& r)
{
    if (!r.document)
        return "refused: " + r.message;
    std::string out = "read as";
    for (const RowRead& row : testing::RowsOf(*r.document)) {
        out.append("\n  [").append(row.name).append("]");
        for (std::size_t v = 0; v < row.values.size() && v < 4; ++v)
            out.append(" ").append(std::to_string(row.values[v]));
        if (row.values.size() > 4)
            out.append(" ...");
    }
    return out;
}

// The charts refused though the written table is the only writer's table of their bytes that moves no name: each
// row so refused is read whole by another layout too, in doubt. Each with its refusal.
const std::map<int, std::string>& RefusedInDoubt()
{
    static const std::string format = std::string(kMeasureToolConversionError) + "the data format. ";
    static const std::string number = std::string(kCgatsNotANumber) + " ";
    static const std::map<int, std::string> charts{
        {236, format + "Line 7. The row reads two ways: Paper as its name, or in RGB_R."},
        {293, format + "Line 7."},
        {304, format + "Line 8. The row reads two ways: \"1.5\" as its name, or as its SampleID."},
        {367, format + "Line 9. The row reads two ways: \"4\" as its name, or in CMYK_K."},
        {420, format + "Line 7. The row reads two ways: \"0\" as its name, or in CMYK_C."},
        {504, format + "Line 10."},
        {532, format + "Line 7."},
        {550, format + "Line 9. The row reads two ways: \"2.5\" as its name, or as its SampleID."},
        {604, format + "Line 7."},
        {619, format + "Line 9. The row reads two ways: Paper as its name, or in CMYK_K."},
        {792, format + "Line 8. The row reads two ways: \"1.5\" as its name, or as its SampleID."},
        {794, format + "Line 7. The row reads two ways: Substrate as its name, or in CMYK_C."},
        {830, format + "Line 8. The row reads two ways: \"20\" as its name, or in CMYK_C."},
        {836, format + "Line 7. The row reads two ways: \"0\" as its name, or in RGB_R."},
        {869, format + "Line 10. The row reads two ways: \"3.5\" as its name, or as its Key."},
        {924, format + "Line 7."},
        {969, format + "Line 8. The row reads two ways: \"50\" as its name, or in RGB_R."},
        {982, format + "Line 7. The row reads two ways: \"0.5\" as its name, or as its Key."},
        {1105, format + "Line 9."},
        {1285, format + "Line 8. The row reads two ways: \"1.5\" as its name, or as its Key."},
        {1293, format + "Line 7. The row reads two ways: Paper as its name, or in RGB_R."},
        {1363, format + "Line 9. The row reads two ways: \"2.5\" as its name, or as its Key."},
        {1456, format + "Line 7."},
        {1462, format + "Line 10. The row reads two ways: \"3.5\" as its name, or as its Key."},
        {1515, format + "Line 8. The row reads two ways: \"1.5\" as its name, or as its Key."},
        {1564, format + "Line 7."},
        {1578, format + "Line 10. The row reads two ways: Substrate as its name, or in CMYK_K."},
        {1848, format + "Line 7."},
        {1899, format + "Line 8. The row reads two ways: \"1.5\" as its name, or as its Key."},
        {1991, format + "Line 8."},
    };
    return charts;
}

// The charts that the build before the second look weighed names moved (c4ae2af) read with rows one field over,
// each with a value beyond its last name: the only ones the manual's Limits excuse so.
const std::set<int>& ReadOneFieldOverBefore()
{
    static const std::set<int> charts{
        6, 16, 101, 103, 216, 220, 225, 277, 290, 325, 370, 400, 430, 447, 463, 469, 506, 536, 567, 581, 595, 776,
        784, 788, 813, 842, 846, 885, 900, 951, 968, 1024, 1114, 1129, 1161, 1203, 1219, 1270, 1274, 1384, 1424,
        1465, 1500, 1523, 1540, 1561, 1739, 1813, 1863, 1873, 1904, 1940};
    return charts;
}

// The charts this build still reads wrongly, each with the verdict it gets now and what is wrong with it: a reading
// that changes fails the test until its entry goes (or moves to a list above), and a fault not here fails it.
struct KnownFault {
    std::string verdict;
    std::string what;
};
const std::map<int, KnownFault>& KnownFaults()
{
    static const std::map<int, KnownFault> charts;
    return charts;
}

// On a fixed seed (KV_MEASURETOOL_INK_CHARTS and KV_MEASURETOOL_INK_SEED for another run); the charts and what this
// build makes of them are written where MeasureToolFamilyReport.h says.
TEST_F(MeasureToolInkCharts, ChartsKeyedByTheirInksAreReadAsWrittenOrRefusedInDoubt)
{
    const char* charts = std::getenv("KV_MEASURETOOL_INK_CHARTS");
    const char* seedText = std::getenv("KV_MEASURETOOL_INK_SEED");
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 20270104;
    const int count = charts ? std::atoi(charts) : 2000;
    const bool listed = !charts && !seedText;
    // KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER: the Limits' reading one field over excused wherever it stands, as the
    // list above is found from the build before.
    const bool excuseEveryOneFieldOver = std::getenv("KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER") != nullptr;
    testing::FamilyReport report("ink-charts");
    std::mt19937_64 random(seed);
    std::map<std::string, int> verdicts, shown;
    std::map<std::string, std::map<std::string, int>> byKind;
    int inDoubt = 0, knownFaults = 0, copies = 0, deeper = 0, wholeCharts = 0, unwritten = 0, faults = 0;
    for (int i = 0; i < count; ++i) {
        const testing::InkChart ink = testing::GenerateInkChart(random);
        const testing::TextRowChart& c = ink.chart;
        copies += c.copy;
        deeper += ink.kind.find("deeper") != std::string::npos;
        wholeCharts += c.rows.size() > 20;
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        std::optional<std::vector<RowRead>> read;
        if (r.document) {
            read = testing::RowsOf(*r.document);
            if (!testing::OnGrid(*r.document, c.start, c.step, c.columns.spectral))
                read->push_back({"(off the grid)", {}});
        }
        const testing::WritersTables w = testing::WritersTablesOf(c, true);
        // The generator's own check: where no TAB group stands in two layouts, the written table is a writer's
        // (the family writes no text in a colorant) and reads the rows as written.
        if (!c.copy && !(w.writtenIsWriters && std::any_of(w.whole.begin(), w.whole.end(), [&](const auto& t) {
                return t.read == c.rows;
            })))
            ++unwritten;
        const TextRowOutcome o =
            testing::JudgeTextRow(c, w, read, excuseEveryOneFieldOver || (listed && ReadOneFieldOverBefore().contains(i)));
        const std::string verdict = testing::TextRowVerdict(c, o, w, read);
        ++verdicts[verdict];
        ++byKind[ink.kind][verdict];
        report.Add(i, ink.kind, verdict, read ? &*read : nullptr, r.message, c.text, c.rows);
        if (const auto known = KnownFaults().find(i); listed && known != KnownFaults().end()) {
            ++knownFaults;
            EXPECT_EQ(verdict, known->second.verdict)
                << "chart " << i << ", listed as a known fault (" << known->second.what << "): " << c.description
                << "\n" << Shown(r);
            continue;
        }
        const auto refused = RefusedInDoubt().find(i);
        if (listed && refused != RefusedInDoubt().end()) {
            ++inDoubt;
            EXPECT_EQ(r.message, refused->second) << "chart " << i << ", listed as refused in doubt: " << c.description;
            EXPECT_EQ(o, TextRowOutcome::RefusedOnlyWritten) << "chart " << i;
            continue;
        }
        faults += testing::TextRowFault(o);
        if (testing::TextRowFault(o) && shown[verdict]++ < 6) {
            const std::string moved = testing::FirstRowMovingAName(w.ways, read);
            ADD_FAILURE() << verdict << ": seed " << seed << ", chart " << i << ": " << c.description << "\n"
                          << moved << Shown(r) << "\n" << testing::ShownText(c.text);
        }
    }
    for (const auto& [verdict, n] : verdicts)
        std::cout << verdict << ": " << n << "\n";
    if (std::getenv("KV_MEASURETOOL_INK_KINDS"))
        for (const auto& [kind, counts] : byKind) {
            std::cout << "  " << kind << ":";
            for (const auto& [verdict, n] : counts)
                std::cout << " " << verdict << " " << n << ";";
            std::cout << "\n";
        }
    EXPECT_EQ(unwritten, 0) << "charts whose written table is no writer's or does not read them as written";
    EXPECT_EQ(faults, 0) << "read with a name moved, one field over where the build before did not, or otherwise, or "
                            "refused where the written table is the only writer's, and not listed";
    if (listed) {
        EXPECT_EQ(inDoubt, static_cast<int>(RefusedInDoubt().size()));
        EXPECT_EQ(knownFaults, static_cast<int>(KnownFaults().size()));
    }
    // The draw reaches what the family is for: read as written, spreadsheet copies of two layouts in a TAB group,
    // rows a TAB deeper, and whole charts.
    if (count >= 1000) {
        EXPECT_GT(verdicts["as written"], count / 4);
        EXPECT_GT(copies, count / 20);
        EXPECT_GT(deeper, count / 4);
        EXPECT_GT(wholeCharts, count / 20);
    }
}

// The judge on charts worked out by hand, each under its format line with three spectral columns from 550 nm: the
// readings of the build before this one (1d354c0) that move a name or read a colorant's value at 550 nm are faults,
// and refusals are refused where the written table is the only writer's; the rows as written are read as written.
TEST_F(MeasureToolInkCharts, TheJudgeFaultsANameMovedAndARefusalOfTheOnlyWritersTable)
{
    struct Case {
        const char* what;
        std::string format;
        bool nameless;
        std::vector<testing::HandRow> rows;
        std::vector<RowRead> before; // as 1d354c0 reads it, nothing where it refuses
    };
    const std::string nm = "\tnm550\tnm560\tnm570";
    const std::vector<Case> cases{
        {"a chart keyed by its inks", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm, false,
         {{"\tCyan\tPaper\t0\t0\t0\t0\t0.91\t0.92\t0.93\t0.5", 1, "Cyan", "Paper", {0.91, 0.92, 0.93}, true},
          {"\tMagenta\t102\t7\t20\t33\t46\t0.08\t0.09\t0.10\t0.5", 1, "Magenta", "102", {0.08, 0.09, 0.10}, true},
          {"\tYellow\t103\t14\t27\t40\t53\t0.12\t0.13\t0.14\t0.5", 1, "Yellow", "103", {0.12, 0.13, 0.14}, true}},
         {{"Cyan", {0, 0.91, 0.92}}, {"Magenta", {46, 0.08, 0.09}}, {"Yellow", {53, 0.12, 0.13}}}},
        {"a tint keyed by its ink",
         "\tKey\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm, false,
         {{"\t\tCyan\t0%\t236\t152\t6\t0\t45\t58\t27\t0.47\t0.57\t0.04", 2, "Cyan", "0%", {0.47, 0.57, 0.04}}},
         {{"Cyan", {27, 0.47, 0.57}}}},
        {"a tint keyed TBD a TAB deeper", "\tSampleID\tSAMPLE_NAME\tRGB_R" + nm, false,
         {{"\t\tTBD\t50%\t255\t0.1\t0.2\t0.3", 2, "TBD", "50%", {0.1, 0.2, 0.3}}},
         {{"TBD", {255, 0.1, 0.2}}}},
        {"a row a TAB deeper keyed by a fraction", "\tSAMPLE_NAME\tCMYK_K" + nm, true,
         {{"\t4.2%\t0\t0.1\t0.2\t0.3", 0, "", "4.2%", {0.1, 0.2, 0.3}},
          {"2.5\t8.3%\t7\t0.4\t0.5\t0.6", 0, "2.5", "8.3%", {0.4, 0.5, 0.6}}},
         {{"4.2%", {0.1, 0.2, 0.3}}, {"2.5", {7, 0.4, 0.5}}}},
        {"a patch measured twice, keyed by fractions", "\tSampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm, false,
         {{"\t1.5\tCyan\t0\t71\tTBD\t0.1\t0.2\t0.3", 1, "1.5", "Cyan", {0.1, 0.2, 0.3}},
          {"\t2.5\tMagenta\t53\t124\t195\t0.4\t0.5\t0.6", 1, "2.5", "Magenta", {0.4, 0.5, 0.6}},
          {"\t3.5\tMagenta\t239\t54\t125\t0.7\t0.8\t0.9", 1, "3.5", "Magenta", {0.7, 0.8, 0.9}}},
         {}},
    };
    for (const Case& k : cases) {
        testing::TextRowChart c = testing::HandChart(k.format, k.nameless, k.rows);
        SCOPED_TRACE(std::string(k.what) + "\n" + testing::ShownText(k.format + "\n" + c.columns.rows.front()));
        const testing::WritersTables w = testing::WritersTablesOf(c, true);
        EXPECT_EQ(testing::JudgeTextRow(c, w, c.rows), TextRowOutcome::AsWritten);
        // No other writer's table that moves no name, and none that reads a value beyond where the rows end: a
        // refusal is a fault unless listed in doubt (as the fraction-keyed row a TAB deeper may be).
        EXPECT_EQ(testing::JudgeTextRow(c, w, std::nullopt), TextRowOutcome::RefusedOnlyWritten);
        if (!k.before.empty()) {
            const TextRowOutcome o = testing::JudgeTextRow(c, w, k.before);
            EXPECT_TRUE(testing::TextRowFault(o)) << testing::TextRowOutcomeName(o);
            EXPECT_EQ(testing::TextRowVerdict(c, o, w, k.before), "a name moved");
        }
    }
}

} // namespace
} // namespace kv
