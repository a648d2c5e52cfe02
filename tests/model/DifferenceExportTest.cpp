// The difference export text: hand-checked files per kind, the kind rule of mixed runs, and for many
// option subsets that every row holds exactly the columns its format line names, each value reading back
// as the engine's double and each verdict matching its threshold.
#include "model/DifferenceExport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace kv {
namespace {

using P = PairDifferences;

// Each call makes its own Specimen, so changing one entry's Id1 leaves the others alone; copies of
// one entry share it. The differences keep their defaults, which the expected files show as 0 with
// the verdict Pass, so a case sets just the quantities it cares about.
TestEntry Entry(const char* id, SpectrumType type, PairState state = PairState::Compared)
{
    TestEntry t;
    t.specimen = std::make_shared<Specimen>();
    t.specimen->Id1 = id;
    t.specimen->Type = type;
    t.state = state;
    return t;
}

// Empty fields are kept: n separators give n + 1 parts, so "ID1\t" splits into "ID1" and "". The
// checks on the TAB that ends the format line rely on this. The separator must not be empty, or
// the search would find it at the same place for ever.
std::vector<std::string> Split(const std::string& text, const std::string& sep)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = text.find(sep, at);
        if (next == std::string::npos) {
            parts.push_back(text.substr(at));
            return parts;
        }
        parts.push_back(text.substr(at, next - at));
        at = next + sep.size();
    }
}

// The whole file is compared as one string, so the order of header lines and columns, the CRLF
// line ends and the TAB that closes the format line but not the data rows are all pinned.
TEST(DifferenceExport, ReflectiveFileHandChecked)
{
    // The TAB inside the second identifier must come out as a space ("R 2"); written as it is, it
    // would split the field and shift every later column of the row.
    std::vector<TestEntry> tests = {Entry("R1", SpectrumType::Reflective), Entry("R\t2", SpectrumType::Reflective)};
    tests[0].differences.dEab = 1.5;
    tests[0].differences.dLstar = -0.5;
    tests[0].differences.dastar = -5; // at the threshold: passes
    // Just above the threshold of 5, and the verdict is Fail although the value would look like 5
    // if rounded. The sign plays no part in a verdict: -7 fails below just as 7 would.
    tests[0].differences.dbstar = 5.0000001;
    tests[0].differences.dustar = 0.1;
    tests[0].differences.dvstar = -7;
    tests[1].differences.dEab = 6.25;
    // Lab and Luv share this one lightness difference, so it appears in both D_LAB_L and D_LUV_L.
    // It also shows that small values are written in exponent form, 1e-07.
    tests[1].differences.dLstar = 1e-7;
    const std::vector<std::size_t> rows = {0, 1};
    DiffExportInput in;
    in.tests = tests;
    in.rows = rows;
    // The members are the count, the mean, the standard deviation and the maximum, while the file
    // writes the maximum before the deviation. For 1.5 and 6.25 the mean is 3.875 and the
    // deviation 2.375; the header rounds them to 3.88 and 2.38, whereas row values are never
    // rounded.
    in.statistics = RunStatistics{2, 3.875, 2.375, 6.25};
    DiffExportOptions o = DiffExportOptions::DeselectAll();
    o.dE1976 = o.Lab = o.Luv = true;
    o.statusM = true; // transmissive only: no trace in a reflective file
    // Selecting the spectrum adds neither a threshold line nor a column to the expected text.
    o.spectrum = true;
    DiffExportCounts counts;
    const std::string text = DifferenceExportText(in, o, '.', &counts);
    EXPECT_EQ(text, "Kelvandrite Differences\r\n"
                    "STATISTICS_DE_METRIC\tdE(ab)\r\n"
                    "ALL_MEAN\t3.88\r\n"
                    "ALL_MAXIMUM\t6.25\r\n"
                    "ALL_STD_DEV\t2.38\r\n"
                    "THRESHOLD_DE1976\t5\r\n"
                    "THRESHOLD_LAB_L\t5\r\n"
                    "THRESHOLD_LAB_A\t5\r\n"
                    "THRESHOLD_LAB_B\t5\r\n"
                    "THRESHOLD_LUV_L\t5\r\n"
                    "THRESHOLD_LUV_U\t5\r\n"
                    "THRESHOLD_LUV_V\t5\r\n"
                    "NUMBER_OF_SETS\t2\r\n"
                    "BEGIN_FORMAT\r\n"
                    "ID1\tDE_1976\tDE_1976_Q\tD_LAB_L\tD_LAB_L_Q\tD_LAB_A\tD_LAB_A_Q\tD_LAB_B\tD_LAB_B_Q\t"
                    "D_LUV_L\tD_LAB_L_Q\tD_LUV_U\tD_LUV_U_Q\tD_LUV_V\tD_LUV_V_Q\t\r\n"
                    "END_FORMAT\r\n"
                    "BEGIN_DATA\r\n"
                    "R1\t1.5\tPass\t-0.5\tPass\t-5\tPass\t5.0000001\tFail\t-0.5\tPass\t0.1\tPass\t-7\tFail\r\n"
                    "R 2\t6.25\tFail\t1e-07\tPass\t0\tPass\t0\tPass\t1e-07\tPass\t0\tPass\t0\tPass\r\n"
                    "END_DATA\r\n");
    EXPECT_EQ(counts.written, 2u);
    EXPECT_EQ(counts.leftOut, 0u);
}

TEST(DifferenceExport, TransmissiveWithCommaAndNoOptions)
{
    std::vector<TestEntry> tests = {Entry("T1", SpectrumType::Transmissive)};
    // The magnitude 0.0025 exceeds the threshold of 0.002, so this fails, while the 0.2 below
    // equals its threshold and passes.
    tests[0].differences.dxc = -0.0025;
    tests[0].differences.dMdensG = 0.2;
    tests[0].differences.dISO1 = 9; // reflective only
    const std::vector<std::size_t> rows = {0};
    DiffExportInput in;
    in.tests = tests;
    in.rows = rows;
    // The tests here have a dEab of 0, so the 0,13 in the header can come only from these given
    // statistics, not from a sum over the rows. 0.125 is exact in binary, a true tie between two
    // decimals, and must round up to 0,13; rounding half to even would give 0,12.
    in.statistics = RunStatistics{1, 0.125, 0, 0.125};
    DiffExportOptions o = DiffExportOptions::DeselectAll();
    // ISO1 and ICCT do not apply to transmissive tests, so although they are selected they must
    // leave no threshold line and no column.
    o.xyY = o.statusM = o.ISO1 = o.ICCT = true;
    EXPECT_EQ(DifferenceExportText(in, o, ','),
              "Kelvandrite Differences\r\n"
              "STATISTICS_DE_METRIC\tdE(ab)\r\n"
              "ALL_MEAN\t0,13\r\n"
              "ALL_MAXIMUM\t0,13\r\n"
              "ALL_STD_DEV\t0,00\r\n"
              "THRESHOLD_XYY_X\t0,002\r\n"
              "THRESHOLD_XYY_Y\t0,002\r\n"
              "THRESHOLD_XYY_CAPY\t5\r\n"
              "THRESHOLD_STATUS_M_R\t0,2\r\n"
              "THRESHOLD_STATUS_M_G\t0,2\r\n"
              "THRESHOLD_STATUS_M_B\t0,2\r\n"
              "NUMBER_OF_SETS\t1\r\n"
              "BEGIN_FORMAT\r\n"
              "ID1\tD_XYY_X\tD_XYY_X_Q\tD_XYY_Y\tD_XYY_Y_Q\tD_XYY_CAPY\tD_XYY_CAPY_Q\t"
              "D_STATUS_M_R\tD_STATUS_M_R_Q\tD_STATUS_M_G\tD_STATUS_M_G_Q\tD_STATUS_M_B\tD_STATUS_M_B_Q\t\r\n"
              "END_FORMAT\r\n"
              "BEGIN_DATA\r\n"
              "T1\t-0,0025\tFail\t0\tPass\t0\tPass\t0\tPass\t0,2\tPass\t0\tPass\r\n"
              "END_DATA\r\n");

    // No group at all: the bare frame, the format line "ID1" and its TAB.
    const std::string none = DifferenceExportText(in, DiffExportOptions::DeselectAll(), '.');
    // Matching ALL_STD_DEV directly followed by NUMBER_OF_SETS proves that no threshold line
    // stands between them. The test still gets its row, holding the identifier alone, because the
    // options choose columns and not rows.
    EXPECT_NE(none.find("ALL_STD_DEV\t0.00\r\nNUMBER_OF_SETS\t1\r\nBEGIN_FORMAT\r\nID1\t\r\nEND_FORMAT\r\n"
                        "BEGIN_DATA\r\nT1\r\nEND_DATA\r\n"),
              std::string::npos)
        << none;
}

TEST(DifferenceExport, EmissiveCctOutOfRangeIsAnEmptyFailingField)
{
    // Light and monitor are different types, yet both rows are written to one file: the two
    // emissive types count as the same kind.
    std::vector<TestEntry> tests = {Entry("Lamp", SpectrumType::EmissiveLight),
                                    Entry("Screen", SpectrumType::EmissiveMonitor)};
    // The magnitude equals the CCT threshold of 100, so the verdict is Pass.
    tests[0].differences.dCCT = -100;
    tests[0].differences.dXt = 2;
    tests[0].differences.dEab = 99; // no colour-difference column for light sources
    // A difference that is not a number keeps its column as an empty field, so the row still lines
    // up with the format line, and its verdict is Fail.
    tests[1].differences.dCCT = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::size_t> rows = {0, 1};
    DiffExportInput in;
    in.tests = tests;
    in.rows = rows;
    in.metric = PassFailMetric::dCCT;
    // Without statistics the three ALL_ lines stay in the header with nothing after their TAB.
    in.statistics = std::nullopt; // no test with a CCT difference: the window shows no statistics
    DiffExportOptions o = DiffExportOptions::DeselectAll();
    // The three options behave differently for light sources: ICCT gives a threshold line and a
    // column pair, dE2000 gives its threshold line but no column, and statusA leaves no trace.
    o.ICCT = o.dE2000 = o.statusA = true;
    EXPECT_EQ(DifferenceExportText(in, o, '.'),
              "Kelvandrite Differences\r\n"
              "STATISTICS_DE_METRIC\tdCCT\r\n"
              "ALL_MEAN\t\r\n"
              "ALL_MAXIMUM\t\r\n"
              "ALL_STD_DEV\t\r\n"
              "THRESHOLD_DE2000\t5\r\n"
              "THRESHOLD_DCCT\t100\r\n"
              "NUMBER_OF_SETS\t2\r\n"
              "BEGIN_FORMAT\r\n"
              "ID1\tD_DCCT\tD_DCCT_Q\t\r\n"
              "END_FORMAT\r\n"
              "BEGIN_DATA\r\n"
              "Lamp\t-100\tPass\r\n"
              "Screen\t\tFail\r\n"
              "END_DATA\r\n");
}

TEST(DifferenceExport, MixedKindsFollowTheFirstWritableExportedTest)
{
    // The positions matter, as the cases below refer to them by index. NoRef is transmissive and
    // stands before A, so a kind taken from the first test with a suitable type, without looking
    // at its state, would come out wrong.
    std::vector<TestEntry> tests = {
        Entry("Obs", SpectrumType::Observer),
        Entry("NoRef", SpectrumType::Transmissive, PairState::NoReference),
        Entry("A", SpectrumType::Reflective),
        Entry("B", SpectrumType::Transmissive),
        Entry("C", SpectrumType::Reflective, PairState::MismatchedTypes),
        Entry("D", SpectrumType::Reflective),
    };
    DiffExportOptions o = DiffExportOptions::DeselectAll();
    // With both groups on, the first column after ID1 reveals the kind chosen: Status E for a
    // reflective file, Status M for a transmissive one.
    o.statusE = o.statusM = true;
    // The rows are indices into the list above. A null firstColumn means that no kind could be
    // chosen, so the format line must be just ID1 and its TAB.
    struct Case {
        std::vector<std::size_t> rows;
        const char* firstColumn;
        std::vector<std::string> ids;
        std::size_t leftOut;
    };
    // In the first case A sets the kind to reflective, so A and D are written, and Obs, NoRef, B
    // and C make the 4 left out. In the second B comes first and makes the file transmissive, so D
    // is the one left out.
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, "D_STATUS_E_R", {"A", "D"}, 4},
        {{3, 5}, "D_STATUS_M_R", {"B"}, 1}, // a selection
        {{0, 1, 4}, nullptr, {}, 3},          // nothing writable: no block, no rows
        {{}, nullptr, {}, 0},
    };
    for (const Case& c : cases) {
        DiffExportInput in;
        in.tests = tests;
        in.rows = c.rows;
        DiffExportCounts counts;
        const std::string text = DifferenceExportText(in, o, '.', &counts);
        const auto lines = Split(text, "\r\n");
        std::vector<std::string> ids;
        bool data = false;
        std::string format;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The order of these checks keeps the marker lines out of the identifiers: END_DATA
            // switches collecting off before the line is taken, and BEGIN_DATA switches it on only
            // after.
            if (lines[i] == "END_DATA")
                data = false;
            if (data)
                ids.push_back(Split(lines[i], "\t")[0]);
            if (lines[i] == "BEGIN_DATA")
                data = true;
            if (lines[i] == "BEGIN_FORMAT")
                format = lines[i + 1];
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(counts.written, c.ids.size());
        EXPECT_EQ(counts.leftOut, c.leftOut);
        // The header counts the rows written, not the rows asked for: 2 for the first case,
        // although 6 were passed.
        EXPECT_NE(text.find("NUMBER_OF_SETS\t" + std::to_string(c.ids.size()) + "\r\n"), std::string::npos);
        if (c.firstColumn != nullptr)
            EXPECT_EQ(Split(format, "\t")[1], c.firstColumn);
        else
            EXPECT_EQ(format, "ID1\t");
    }
}

TEST(DifferenceExport, ThresholdBlocksWithEveryOptionHaveTheirLineCounts)
{
    // 4 colour-difference lines in the header, then 56, 48 and 42 lines of the kind's block.
    const struct {
        SpectrumType type;
        // Threshold lines and value columns differ for the emissive types alone: the 4
        // colour-difference thresholds are written in the header, but light sources have no such
        // columns, so 46 lines go with 42 columns.
        std::size_t lines, columns;
    } kinds[] = {{SpectrumType::Reflective, 60, 60},
                 {SpectrumType::Transmissive, 52, 52},
                 {SpectrumType::EmissiveLight, 46, 42},
                 {SpectrumType::EmissiveMonitor, 46, 42}};
    DiffExportOptions all = DiffExportOptions::SelectAll();
    // These groups are switched on explicitly, so the counts below hold for every group whatever
    // SelectAll picks. Groups overlap, so a column name may occur more than once in the format
    // line, and the counts include the repeats.
    all.Lab = all.LCHab = all.Luv = all.LChuv = all.JCh = all.Jab = true;
    for (const auto& k : kinds) {
        std::vector<TestEntry> tests = {Entry("X", k.type)};
        const std::vector<std::size_t> rows = {0};
        DiffExportInput in;
        in.tests = tests;
        in.rows = rows;
        const std::string text = DifferenceExportText(in, all, '.');
        std::size_t thresholdLines = 0, at = 0;
        // Searching with the preceding line end counts only lines that start with THRESHOLD_.
        // Stepping one character past each hit makes the search move on instead of finding the
        // same line again.
        while ((at = text.find("\r\nTHRESHOLD_", at)) != std::string::npos) {
            ++thresholdLines;
            ++at;
        }
        EXPECT_EQ(thresholdLines, k.lines) << static_cast<int>(k.type);
        const std::size_t f = text.find("ID1\t");
        const auto names = Split(text.substr(f, text.find("\r\n", f) - f), "\t");
        // For reflective tests this is 1 + 2 * 60 + 1 = 122 fields, since each value column is
        // followed by its verdict column.
        EXPECT_EQ(names.size(), 1 + 2 * k.columns + 1); // ID1, the pairs, the empty field after the last TAB
    }
}

// Every option subset of up to two groups, and all of them, for every kind: the format line names as
// many columns as each row holds; each value reads back as the very double of the quantity its column
// names, and each verdict is that value's against the quantity's threshold.
TEST(DifferenceExport, EveryRowMatchesItsFormatLine)
{
    // Each value column name is bound to the difference it shows and the threshold it is judged
    // by. Some names share a quantity: D_LAB_L and D_LUV_L are both dLstar, and D_XYZ_Y and
    // D_XYY_CAPY are both dYt. A new column needs an entry here, as the lookup below throws for a
    // name it does not know.
    const std::map<std::string, std::pair<double P::*, double DifferenceThresholds::*>> quantity = {
        {"DE_1976", {&P::dEab, &DifferenceThresholds::dEab}},
        {"DE_1994", {&P::dE94, &DifferenceThresholds::dE94}},
        {"DE_CMC", {&P::dECMC, &DifferenceThresholds::dECMC}},
        {"DE_2000", {&P::dE2000, &DifferenceThresholds::dE2000}},
        {"D_XYZ_X", {&P::dXt, &DifferenceThresholds::dXt}},
        {"D_XYZ_Y", {&P::dYt, &DifferenceThresholds::dYt}},
        {"D_XYZ_Z", {&P::dZt, &DifferenceThresholds::dZt}},
        {"D_XYY_X", {&P::dxc, &DifferenceThresholds::dxc}},
        {"D_XYY_Y", {&P::dyc, &DifferenceThresholds::dyc}},
        {"D_XYY_CAPY", {&P::dYt, &DifferenceThresholds::dYt}},
        {"D_SPECTRAL_SUM", {&P::dSum, &DifferenceThresholds::dSum}},
        {"D_LAB_L", {&P::dLstar, &DifferenceThresholds::dLstar}},
        {"D_LAB_A", {&P::dastar, &DifferenceThresholds::dastar}},
        {"D_LAB_B", {&P::dbstar, &DifferenceThresholds::dbstar}},
        {"D_LAB_C", {&P::dCstarab, &DifferenceThresholds::dCstarab}},
        {"D_LAB_H", {&P::dhab, &DifferenceThresholds::dhab}},
        {"D_LUV_L", {&P::dLstar, &DifferenceThresholds::dLstar}},
        {"D_LUV_U", {&P::dustar, &DifferenceThresholds::dustar}},
        {"D_LUV_V", {&P::dvstar, &DifferenceThresholds::dvstar}},
        {"D_LUV_C", {&P::dCstaruv, &DifferenceThresholds::dCstaruv}},
        {"D_LUV_H", {&P::dhuv, &DifferenceThresholds::dhuv}},
        {"D_LUV_S", {&P::dsuv, &DifferenceThresholds::dsuv}},
        {"D_JCH_J", {&P::dJCIE, &DifferenceThresholds::dJCIE}},
        {"D_JCH_C", {&P::dCCIE, &DifferenceThresholds::dCCIE}},
        {"D_JCH_H", {&P::dhCIE, &DifferenceThresholds::dhCIE}},
        {"D_JCH_AC", {&P::dacCIE, &DifferenceThresholds::dacCIE}},
        {"D_JCH_BC", {&P::dbcCIE, &DifferenceThresholds::dbcCIE}},
        {"D_STATUS_V", {&P::dVdens, &DifferenceThresholds::dVdens}},
        {"D_ISO1", {&P::dISO1, &DifferenceThresholds::dISO1}},
        {"D_ISO2", {&P::dISO2, &DifferenceThresholds::dISO2}},
        {"D_STATUS_A_R", {&P::dAdensR, &DifferenceThresholds::dAdensR}},
        {"D_STATUS_A_G", {&P::dAdensG, &DifferenceThresholds::dAdensG}},
        {"D_STATUS_A_B", {&P::dAdensB, &DifferenceThresholds::dAdensB}},
        {"D_STATUS_E_R", {&P::dEdensR, &DifferenceThresholds::dEdensR}},
        {"D_STATUS_E_G", {&P::dEdensG, &DifferenceThresholds::dEdensG}},
        {"D_STATUS_E_B", {&P::dEdensB, &DifferenceThresholds::dEdensB}},
        {"D_STATUS_I_R", {&P::dIdensR, &DifferenceThresholds::dIdensR}},
        {"D_STATUS_I_G", {&P::dIdensG, &DifferenceThresholds::dIdensG}},
        {"D_STATUS_I_B", {&P::dIdensB, &DifferenceThresholds::dIdensB}},
        {"D_STATUS_M_R", {&P::dMdensR, &DifferenceThresholds::dMdensR}},
        {"D_STATUS_M_G", {&P::dMdensG, &DifferenceThresholds::dMdensG}},
        {"D_STATUS_M_B", {&P::dMdensB, &DifferenceThresholds::dMdensB}},
        {"D_STATUS_T_R", {&P::dTdensR, &DifferenceThresholds::dTdensR}},
        {"D_STATUS_T_G", {&P::dTdensG, &DifferenceThresholds::dTdensG}},
        {"D_STATUS_T_B", {&P::dTdensB, &DifferenceThresholds::dTdensB}},
        {"D_DCCT", {&P::dCCT, &DifferenceThresholds::dCCT}},
    };
    // Distinct, awkward values and thresholds around them, so a column bound to the wrong quantity or
    // threshold shows.
    DifferenceThresholds thresholds;
    std::vector<TestEntry> tests;
    for (SpectrumType type : {SpectrumType::Reflective, SpectrumType::Transmissive, SpectrumType::EmissiveLight}) {
        TestEntry t = Entry("T", type);
        // The index starts again for each type, so all three tests get the same values and the one
        // set of thresholds fits them all.
        int i = 0;
        for (const auto& [name, q] : quantity) {
            // A quantity with two names is set twice, but value and threshold are always written
            // with the same i, so they stay a pair. For i = 1 the value is -1.1 / 3 and the
            // threshold has the same magnitude, which passes at the limit; for i = 3 the threshold
            // is 1e-9 below 3.1 / 3, so it fails. The signs alternate to catch a verdict that
            // ignores the magnitude.
            t.differences.*(q.first) = (i % 2 ? -1.0 : 1.0) * (0.1 + i) / 3.0;
            thresholds.*(q.second) = (0.1 + i) / 3.0 + (i % 3 == 0 ? -1e-9 : 0.0);
            ++i;
        }
        tests.push_back(t);
    }

    const std::vector<bool DiffExportOptions::*> groups = {
        &DiffExportOptions::dE1976, &DiffExportOptions::dE1994, &DiffExportOptions::dECMC,
        &DiffExportOptions::dE2000, &DiffExportOptions::spectrum, &DiffExportOptions::XYZ,
        &DiffExportOptions::xyY, &DiffExportOptions::spectralSum, &DiffExportOptions::Lab,
        &DiffExportOptions::LCHab, &DiffExportOptions::LabCh, &DiffExportOptions::Luv,
        &DiffExportOptions::LChuv, &DiffExportOptions::LuvChs, &DiffExportOptions::JCh,
        &DiffExportOptions::Jab, &DiffExportOptions::JChab, &DiffExportOptions::ICCT,
        &DiffExportOptions::statusV, &DiffExportOptions::ISO1, &DiffExportOptions::ISO2,
        &DiffExportOptions::statusA, &DiffExportOptions::statusE, &DiffExportOptions::statusI,
        &DiffExportOptions::statusM, &DiffExportOptions::statusT};
    std::vector<DiffExportOptions> subsets = {DiffExportOptions::DeselectAll(), DiffExportOptions::SelectAll()};
    // Starting b at a includes each group on its own, when both indices are the same. The 26
    // groups give 26 * 27 / 2 = 351 subsets, besides the empty one and SelectAll.
    for (std::size_t a = 0; a < groups.size(); ++a)
        for (std::size_t b = a; b < groups.size(); ++b) {
            DiffExportOptions o = DiffExportOptions::DeselectAll();
            o.*(groups[a]) = o.*(groups[b]) = true;
            subsets.push_back(o);
        }

    std::size_t checkedValues = 0;
    for (std::size_t k = 0; k < tests.size(); ++k) {
        // Each test is exported alone, so its own type sets the kind of the file and the row is
        // never left out.
        const std::vector<std::size_t> rows = {k};
        DiffExportInput in;
        in.tests = tests;
        in.rows = rows;
        in.thresholds = thresholds;
        for (const DiffExportOptions& o : subsets) {
            const auto lines = Split(DifferenceExportText(in, o, '.'), "\r\n");
            // The line offsets used from here on follow from the fixed frame: BEGIN_FORMAT at f,
            // then the names, END_FORMAT, BEGIN_DATA, the single row and END_DATA.
            std::size_t f = 0;
            while (lines[f] != "BEGIN_FORMAT")
                ++f;
            auto names = Split(lines[f + 1], "\t");
            // The format line ends with a TAB and the row does not, so the empty last name is
            // checked and dropped before the two are compared.
            ASSERT_EQ(names.back(), "");
            names.pop_back();
            ASSERT_EQ(lines[f + 3], "BEGIN_DATA");
            const auto fields = Split(lines[f + 4], "\t");
            // This has to be an assertion that stops the test, because the loop below uses the
            // indices of the names to read the fields.
            ASSERT_EQ(fields.size(), names.size());
            ASSERT_EQ(lines[f + 5], "END_DATA");
            for (std::size_t c = 1; c + 1 < names.size(); c += 2) {
                const auto q = quantity.at(names[c]);
                const std::string& qualifier = names[c + 1];
                // The verdict column takes the name of its value column with _Q added, except that
                // D_LUV_L is followed by D_LAB_L_Q.
                EXPECT_EQ(qualifier, names[c].starts_with("D_LUV_L") ? "D_LAB_L_Q" : names[c] + "_Q");
                // No stored value is 0, so a field that cannot be parsed leaves the 0 in place and
                // fails the comparison. Equality is exact on purpose: the text must read back as
                // the same double.
                double read = 0;
                std::from_chars(fields[c].data(), fields[c].data() + fields[c].size(), read);
                const double stored = tests[k].differences.*(q.first);
                EXPECT_EQ(read, stored) << names[c];
                EXPECT_EQ(fields[c + 1], std::fabs(stored) <= thresholds.*(q.second) ? "Pass" : "Fail") << names[c];
                ++checkedValues;
            }
        }
    }
    // Guards against passing with nothing checked, for example if the exports held no columns.
    EXPECT_GT(checkedValues, 1000u);
}

// A long export is written in runs of rows over the cores: each row must still be the row an export of
// that test alone writes, in the order of the exported rows, with the left-out rows and the rows that were
// not computed where they fall, and every piece must reach the sink once, in order.
TEST(DifferenceExport, ALongExportHoldsEachRowAsItsOwnExportWritesIt)
{
    std::vector<TestEntry> tests;
    // Compared and NotComputed rows are written, NoReference rows are left out. The periods 4, 7,
    // 11 and 13 used below share no factor, so states, identifiers with a TAB, types and missing
    // values meet in every combination.
    const PairState states[] = {PairState::Compared, PairState::Compared, PairState::NotComputed, PairState::NoReference};
    for (int i = 0; i < 12345; ++i) {
        tests.push_back(Entry(i % 7 == 0 ? "tab\there" : "T", i % 11 == 5 ? SpectrumType::Transmissive : SpectrumType::Reflective,
                              states[i % 4]));
        // The number makes each identifier unique, so a lost, doubled or misplaced row changes the
        // text.
        tests.back().specimen->Id1 += std::to_string(i);
        tests.back().differences.dEab = i % 13 == 0 ? std::numeric_limits<double>::quiet_NaN() : i / 997.0;
        tests.back().differences.dLstar = -i * 1e-3;
        tests.back().differences.dCCIE = 5.0 - (i % 3);
    }
    std::vector<std::size_t> rows;
    // 7919 and 12345 have no common factor, so the products modulo the size visit each index
    // exactly once. The first is 0, a reflective compared test, which fixes the kind of the whole
    // export.
    for (std::size_t i = 0; i < tests.size(); ++i)
        rows.push_back((i * 7919) % tests.size()); // every test once, out of list order
    rows.insert(rows.begin() + 100, tests.size() + 3); // a row the list does not hold is left out
    DiffExportInput in;
    in.tests = tests;
    in.rows = rows;
    for (const char decimalChar : {'.', ','}) {
        DiffExportCounts counts;
        std::string pieces;
        // The sink returns true to go on. An empty piece would be an error, and the joined pieces
        // must equal the text that DifferenceExportText returns.
        const auto result = WriteDifferenceExport(in, DiffExportOptions::SelectAll(), decimalChar, [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            pieces += piece;
            return true;
        });
        ASSERT_TRUE(result);
        EXPECT_EQ(pieces, DifferenceExportText(in, DiffExportOptions::SelectAll(), decimalChar, &counts));

        std::string expected;
        std::size_t written = 0;
        // The expected data is built from exports of one row each. A transmissive test exported
        // alone sets its own kind and is written, so rows that the long export must leave out are
        // skipped by their type and state, not by an empty lone export. The index is checked
        // first, as one row lies beyond the list.
        for (std::size_t row : rows) {
            const std::size_t one[] = {row};
            DiffExportInput alone = in;
            alone.rows = one;
            const std::string text = DifferenceExportText(alone, DiffExportOptions::SelectAll(), decimalChar);
            // 12 is the length of "BEGIN_DATA\r\n", so begin is the start of the first row; begin
            // equals end when there are no rows.
            const std::size_t begin = text.find("BEGIN_DATA\r\n") + 12, end = text.find("END_DATA\r\n", begin);
            // Rows with a result of the first exported test's kind (reflective) are written.
            if (row >= tests.size() || tests[row].specimen->Type != SpectrumType::Reflective ||
                tests[row].state == PairState::NoReference)
                continue;
            ASSERT_NE(begin, end) << "row " << row;
            ++written;
            expected += text.substr(begin, end - begin);
        }
        const std::size_t data = pieces.find("BEGIN_DATA\r\n") + 12;
        // The 10 characters taken off are the closing "END_DATA\r\n", which the next check
        // compares by itself.
        EXPECT_EQ(pieces.substr(data, pieces.size() - data - 10), expected);
        EXPECT_EQ(pieces.substr(pieces.size() - 10), "END_DATA\r\n");
        EXPECT_EQ(result->written, written);
        // The index beyond the list counts as left out too, since it is part of rows.
        EXPECT_EQ(result->leftOut, rows.size() - written);
    }

    // A sink that refuses its third piece is not called again.
    int calls = 0;
    // Reaching a third call also shows that an export of this size is handed over in several
    // pieces.
    EXPECT_FALSE(WriteDifferenceExport(in, DiffExportOptions::SelectAll(), '.', [&](std::string_view) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
}

TEST(DifferenceExport, NumbersAreTheShortestRoundTripText)
{
    // The sum is not the double nearest to 0.3, so 17 digits are needed to read it back, while
    // 0.002 below needs no more than its own. A value that is not a number gives empty text, which
    // is where the empty CCT field comes from.
    EXPECT_EQ(ExportNumber(0.1 + 0.2, '.'), "0.30000000000000004");
    EXPECT_EQ(ExportNumber(-1.25, ','), "-1,25");
    EXPECT_EQ(ExportNumber(0.002, '.'), "0.002");
    EXPECT_EQ(ExportNumber(std::numeric_limits<double>::quiet_NaN(), '.'), "");
}

TEST(DifferenceExport, ARefusingSinkStopsTheExport)
{
    // All 3000 entries are copies of one and share its specimen, which is enough here because
    // nothing changes it.
    std::vector<TestEntry> tests(3000, Entry("Long identifier of a test specimen", SpectrumType::Reflective));
    std::vector<std::size_t> rows(tests.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    DiffExportInput in;
    in.tests = tests;
    in.rows = rows;
    int pieces = 0;
    // Refusing the very first piece must end the export with no result and no further call, not
    // even for the closing lines.
    const auto result = WriteDifferenceExport(in, DiffExportOptions::SelectAll(), '.', [&](std::string_view) {
        ++pieces;
        return false;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(pieces, 1);
}

} // namespace
} // namespace kv
