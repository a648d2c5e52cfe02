/*
 * Writes the colour differences of chosen test rows as tab-separated text, handing it piece by
 * piece to a sink. One table of columns drives the threshold lines, the format line and the cells
 * of a data row, so a column is added or changed in that table alone. An export first settles on a
 * single specimen kind and counts its rows, because the header states the number of rows before
 * the rows come. Then the header is built, the rows are formatted in parallel runs, and the runs
 * reach the sink in row order. If the sink refuses a piece, the export ends without counts.
 */
#include "model/DifferenceExport.h"

#include "base/FormatMask.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

namespace {

// The kinds serve as bits of a mask: a column lists the kinds it applies to and is tested with &.
// The enumerators must therefore be distinct single bits, and none may be 0, since 0 stands for
// "no kind found" while exporting.
constexpr unsigned R = static_cast<unsigned>(DiffExportKind::Reflective);
constexpr unsigned T = static_cast<unsigned>(DiffExportKind::Transmissive);
constexpr unsigned E = static_cast<unsigned>(DiffExportKind::Emissive);
constexpr unsigned RT = R | T;
constexpr unsigned RTE = R | T | E;

using O = DiffExportOptions;
using P = PairDifferences;
using Th = DifferenceThresholds;

// One entry per value column. L* is one quantity in CIELAB and CIELUV, so the L* of every CIELUV group is
// judged under the CIELAB qualifier's name and the one L* threshold. The CIECAM02 a and b columns carry
// "AC"/"BC" while their threshold lines say "A"/"B".
constexpr DiffExportColumn kColumns[] = {
    {&O::dE1976, RT, "DE_1976", "DE_1976_Q", "THRESHOLD_DE1976", &P::dEab, &Th::dEab, true},
    {&O::dE1994, RT, "DE_1994", "DE_1994_Q", "THRESHOLD_DE1994", &P::dE94, &Th::dE94, true},
    {&O::dECMC, RT, "DE_CMC", "DE_CMC_Q", "THRESHOLD_DECMC", &P::dECMC, &Th::dECMC, true},
    {&O::dE2000, RT, "DE_2000", "DE_2000_Q", "THRESHOLD_DE2000", &P::dE2000, &Th::dE2000, true},
    {&O::XYZ, RTE, "D_XYZ_X", "D_XYZ_X_Q", "THRESHOLD_XYZ_X", &P::dXt, &Th::dXt, false},
    {&O::XYZ, RTE, "D_XYZ_Y", "D_XYZ_Y_Q", "THRESHOLD_XYZ_Y", &P::dYt, &Th::dYt, false},
    {&O::XYZ, RTE, "D_XYZ_Z", "D_XYZ_Z_Q", "THRESHOLD_XYZ_Z", &P::dZt, &Th::dZt, false},
    {&O::xyY, RTE, "D_XYY_X", "D_XYY_X_Q", "THRESHOLD_XYY_X", &P::dxc, &Th::dxc, false},
    {&O::xyY, RTE, "D_XYY_Y", "D_XYY_Y_Q", "THRESHOLD_XYY_Y", &P::dyc, &Th::dyc, false},
    {&O::xyY, RTE, "D_XYY_CAPY", "D_XYY_CAPY_Q", "THRESHOLD_XYY_CAPY", &P::dYt, &Th::dYt, false},
    {&O::spectralSum, RTE, "D_SPECTRAL_SUM", "D_SPECTRAL_SUM_Q", "THRESHOLD_SPECTRAL_SUM", &P::dSum, &Th::dSum, false},
    {&O::Lab, RTE, "D_LAB_L", "D_LAB_L_Q", "THRESHOLD_LAB_L", &P::dLstar, &Th::dLstar, false},
    {&O::Lab, RTE, "D_LAB_A", "D_LAB_A_Q", "THRESHOLD_LAB_A", &P::dastar, &Th::dastar, false},
    {&O::Lab, RTE, "D_LAB_B", "D_LAB_B_Q", "THRESHOLD_LAB_B", &P::dbstar, &Th::dbstar, false},
    {&O::LCHab, RTE, "D_LAB_L", "D_LAB_L_Q", "THRESHOLD_LAB_L", &P::dLstar, &Th::dLstar, false},
    {&O::LCHab, RTE, "D_LAB_C", "D_LAB_C_Q", "THRESHOLD_LAB_C", &P::dCstarab, &Th::dCstarab, false},
    {&O::LCHab, RTE, "D_LAB_H", "D_LAB_H_Q", "THRESHOLD_LAB_H", &P::dhab, &Th::dhab, false},
    {&O::LabCh, RTE, "D_LAB_L", "D_LAB_L_Q", "THRESHOLD_LAB_L", &P::dLstar, &Th::dLstar, false},
    {&O::LabCh, RTE, "D_LAB_A", "D_LAB_A_Q", "THRESHOLD_LAB_A", &P::dastar, &Th::dastar, false},
    {&O::LabCh, RTE, "D_LAB_B", "D_LAB_B_Q", "THRESHOLD_LAB_B", &P::dbstar, &Th::dbstar, false},
    {&O::LabCh, RTE, "D_LAB_C", "D_LAB_C_Q", "THRESHOLD_LAB_C", &P::dCstarab, &Th::dCstarab, false},
    {&O::LabCh, RTE, "D_LAB_H", "D_LAB_H_Q", "THRESHOLD_LAB_H", &P::dhab, &Th::dhab, false},
    {&O::Luv, RTE, "D_LUV_L", "D_LAB_L_Q", "THRESHOLD_LUV_L", &P::dLstar, &Th::dLstar, false},
    {&O::Luv, RTE, "D_LUV_U", "D_LUV_U_Q", "THRESHOLD_LUV_U", &P::dustar, &Th::dustar, false},
    {&O::Luv, RTE, "D_LUV_V", "D_LUV_V_Q", "THRESHOLD_LUV_V", &P::dvstar, &Th::dvstar, false},
    {&O::LChuv, RTE, "D_LUV_L", "D_LAB_L_Q", "THRESHOLD_LUV_L", &P::dLstar, &Th::dLstar, false},
    {&O::LChuv, RTE, "D_LUV_C", "D_LUV_C_Q", "THRESHOLD_LUV_C", &P::dCstaruv, &Th::dCstaruv, false},
    {&O::LChuv, RTE, "D_LUV_H", "D_LUV_H_Q", "THRESHOLD_LUV_H", &P::dhuv, &Th::dhuv, false},
    {&O::LuvChs, RTE, "D_LUV_L", "D_LAB_L_Q", "THRESHOLD_LUV_L", &P::dLstar, &Th::dLstar, false},
    {&O::LuvChs, RTE, "D_LUV_U", "D_LUV_U_Q", "THRESHOLD_LUV_U", &P::dustar, &Th::dustar, false},
    {&O::LuvChs, RTE, "D_LUV_V", "D_LUV_V_Q", "THRESHOLD_LUV_V", &P::dvstar, &Th::dvstar, false},
    {&O::LuvChs, RTE, "D_LUV_C", "D_LUV_C_Q", "THRESHOLD_LUV_C", &P::dCstaruv, &Th::dCstaruv, false},
    {&O::LuvChs, RTE, "D_LUV_H", "D_LUV_H_Q", "THRESHOLD_LUV_H", &P::dhuv, &Th::dhuv, false},
    {&O::LuvChs, RTE, "D_LUV_S", "D_LUV_S_Q", "THRESHOLD_LUV_S", &P::dsuv, &Th::dsuv, false},
    {&O::JCh, RTE, "D_JCH_J", "D_JCH_J_Q", "THRESHOLD_JCH_J", &P::dJCIE, &Th::dJCIE, false},
    {&O::JCh, RTE, "D_JCH_C", "D_JCH_C_Q", "THRESHOLD_JCH_C", &P::dCCIE, &Th::dCCIE, false},
    {&O::JCh, RTE, "D_JCH_H", "D_JCH_H_Q", "THRESHOLD_JCH_H", &P::dhCIE, &Th::dhCIE, false},
    {&O::Jab, RTE, "D_JCH_J", "D_JCH_J_Q", "THRESHOLD_JCH_J", &P::dJCIE, &Th::dJCIE, false},
    {&O::Jab, RTE, "D_JCH_AC", "D_JCH_AC_Q", "THRESHOLD_JCH_A", &P::dacCIE, &Th::dacCIE, false},
    {&O::Jab, RTE, "D_JCH_BC", "D_JCH_BC_Q", "THRESHOLD_JCH_B", &P::dbcCIE, &Th::dbcCIE, false},
    {&O::JChab, RTE, "D_JCH_J", "D_JCH_J_Q", "THRESHOLD_JCH_J", &P::dJCIE, &Th::dJCIE, false},
    {&O::JChab, RTE, "D_JCH_C", "D_JCH_C_Q", "THRESHOLD_JCH_C", &P::dCCIE, &Th::dCCIE, false},
    {&O::JChab, RTE, "D_JCH_H", "D_JCH_H_Q", "THRESHOLD_JCH_H", &P::dhCIE, &Th::dhCIE, false},
    {&O::JChab, RTE, "D_JCH_AC", "D_JCH_AC_Q", "THRESHOLD_JCH_A", &P::dacCIE, &Th::dacCIE, false},
    {&O::JChab, RTE, "D_JCH_BC", "D_JCH_BC_Q", "THRESHOLD_JCH_B", &P::dbcCIE, &Th::dbcCIE, false},
    {&O::statusV, RT, "D_STATUS_V", "D_STATUS_V_Q", "THRESHOLD_STATUS_V", &P::dVdens, &Th::dVdens, false},
    {&O::ISO1, R, "D_ISO1", "D_ISO1_Q", "THRESHOLD_ISO1", &P::dISO1, &Th::dISO1, false},
    {&O::ISO2, R, "D_ISO2", "D_ISO2_Q", "THRESHOLD_ISO2", &P::dISO2, &Th::dISO2, false},
    {&O::statusA, RT, "D_STATUS_A_R", "D_STATUS_A_R_Q", "THRESHOLD_STATUS_A_R", &P::dAdensR, &Th::dAdensR, false},
    {&O::statusA, RT, "D_STATUS_A_G", "D_STATUS_A_G_Q", "THRESHOLD_STATUS_A_G", &P::dAdensG, &Th::dAdensG, false},
    {&O::statusA, RT, "D_STATUS_A_B", "D_STATUS_A_B_Q", "THRESHOLD_STATUS_A_B", &P::dAdensB, &Th::dAdensB, false},
    {&O::statusE, R, "D_STATUS_E_R", "D_STATUS_E_R_Q", "THRESHOLD_STATUS_E_R", &P::dEdensR, &Th::dEdensR, false},
    {&O::statusE, R, "D_STATUS_E_G", "D_STATUS_E_G_Q", "THRESHOLD_STATUS_E_G", &P::dEdensG, &Th::dEdensG, false},
    {&O::statusE, R, "D_STATUS_E_B", "D_STATUS_E_B_Q", "THRESHOLD_STATUS_E_B", &P::dEdensB, &Th::dEdensB, false},
    {&O::statusI, R, "D_STATUS_I_R", "D_STATUS_I_R_Q", "THRESHOLD_STATUS_I_R", &P::dIdensR, &Th::dIdensR, false},
    {&O::statusI, R, "D_STATUS_I_G", "D_STATUS_I_G_Q", "THRESHOLD_STATUS_I_G", &P::dIdensG, &Th::dIdensG, false},
    {&O::statusI, R, "D_STATUS_I_B", "D_STATUS_I_B_Q", "THRESHOLD_STATUS_I_B", &P::dIdensB, &Th::dIdensB, false},
    {&O::statusM, T, "D_STATUS_M_R", "D_STATUS_M_R_Q", "THRESHOLD_STATUS_M_R", &P::dMdensR, &Th::dMdensR, false},
    {&O::statusM, T, "D_STATUS_M_G", "D_STATUS_M_G_Q", "THRESHOLD_STATUS_M_G", &P::dMdensG, &Th::dMdensG, false},
    {&O::statusM, T, "D_STATUS_M_B", "D_STATUS_M_B_Q", "THRESHOLD_STATUS_M_B", &P::dMdensB, &Th::dMdensB, false},
    {&O::statusT, R, "D_STATUS_T_R", "D_STATUS_T_R_Q", "THRESHOLD_STATUS_T_R", &P::dTdensR, &Th::dTdensR, false},
    {&O::statusT, R, "D_STATUS_T_G", "D_STATUS_T_G_Q", "THRESHOLD_STATUS_T_G", &P::dTdensG, &Th::dTdensG, false},
    {&O::statusT, R, "D_STATUS_T_B", "D_STATUS_T_B_Q", "THRESHOLD_STATUS_T_B", &P::dTdensB, &Th::dTdensB, false},
    {&O::ICCT, E, "D_DCCT", "D_DCCT_Q", "THRESHOLD_DCCT", &P::dCCT, &Th::dCCT, false},
};

// Lines end in CR LF on every platform, so the sink has to store the bytes untranslated; a Windows
// text-mode stream would turn each ending into CR CR LF.
constexpr const char* kEol = "\r\n";

// Both the format line and the list of columns used for the cells go through this test, in table
// order, which keeps each cell under its own name. With kind 0 it is false for every column,
// leaving ID1 alone in the format line.
bool Carries(const DiffExportColumn& c, const DiffExportOptions& o, unsigned kind)
{
    return o.*(c.option) && (c.kinds & kind) != 0;
}

// An identifier holding a TAB, CR or LF would split its row.
void AppendField(std::string& out, std::string_view text)
{
    // Only the text appended here is scanned. The string may already hold earlier rows, whose tabs
    // and line ends must survive.
    const std::size_t at = out.size();
    out += text;
    for (std::size_t i = at; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
}

// Appends the shortest text that reads back as the same double, such as 0,25 for 0.25 with a
// decimal comma. A value that is not a number adds nothing, so its cell stays empty.
void AppendNumber(std::string& out, double value, char decimalChar)
{
    if (std::isnan(value))
        return;
    // Written in place: the shortest text of a double is at most 24 characters.
    constexpr std::size_t kLongest = 32;
    // The position is kept as an index because the resize may move the buffer; the pointer is
    // taken only afterwards. The second resize only shrinks, so the pointers stay good for the
    // replacement loop.
    const std::size_t at = out.size();
    out.resize(at + kLongest);
    char* const first = out.data() + at;
    const auto res = std::to_chars(first, first + kLongest, value);
    out.resize(static_cast<std::size_t>(res.ptr - out.data()));
    if (decimalChar != '.')
        for (char* p = first; p != res.ptr; ++p)
            if (*p == '.')
                *p = decimalChar;
}

// A value passes when its magnitude is at most the threshold; a value that is not a number fails.
bool Within(double value, double threshold)
{
    // A comparison with NaN is false, so no separate test is needed for it. Against a threshold of
    // 5, a signed difference of -5 passes and -5.1 fails.
    return std::fabs(value) <= threshold;
}

// Compared tests, and tests that could not be computed: their row says so in place of values.
bool HasRow(const TestEntry& t)
{
    // Tests without a reference or with mismatched types get no row and are counted as left out.
    // The null check lets the callers read the specimen's type and identifier directly.
    return (t.state == PairState::Compared || t.state == PairState::NotComputed) && t.specimen != nullptr;
}

// One file holds one kind, since the columns depend on it. In a file settled as reflective, a
// transmissive test is left out even when it was compared.
bool Writable(const TestEntry& t, unsigned kind)
{
    if (!HasRow(t))
        return false;
    const auto k = ExportKindOf(t.specimen->Type);
    return k && static_cast<unsigned>(*k) == kind;
}

} // namespace

// Where groups overlap, only the widest is turned on: LabCh already holds the columns of Lab and
// LCHab, and with all three on D_LAB_L would be written three times. The same goes for the CIELUV
// and CIECAM02 groups. The narrower ones are cleared explicitly, so the result doesn't hang on
// their defaults.
DiffExportOptions DiffExportOptions::SelectAll()
{
    DiffExportOptions o;
    o.dE1976 = o.dE1994 = o.dECMC = o.dE2000 = true;
    o.spectrum = true;
    o.XYZ = o.xyY = o.spectralSum = true;
    o.Lab = o.LCHab = false;
    o.LabCh = true;
    o.Luv = o.LChuv = false;
    o.LuvChs = true;
    o.JCh = o.Jab = false;
    o.JChab = true;
    o.ICCT = o.statusV = o.ISO1 = o.ISO2 = true;
    o.statusA = o.statusE = o.statusI = o.statusM = o.statusT = true;
    return o;
}

// Clears just two options and takes the others as constructed. An option whose default is on must
// be cleared here as well, or it would remain selected.
DiffExportOptions DiffExportOptions::DeselectAll()
{
    DiffExportOptions o;
    o.dE1976 = o.Lab = false;
    return o;
}

// Light sources and monitor colours share one kind, so both can stand in the same file. A type
// outside the four has no kind, and its tests are never written.
std::optional<DiffExportKind> ExportKindOf(SpectrumType type)
{
    switch (type) {
    case SpectrumType::Reflective: return DiffExportKind::Reflective;
    case SpectrumType::Transmissive: return DiffExportKind::Transmissive;
    case SpectrumType::EmissiveLight:
    case SpectrumType::EmissiveMonitor: return DiffExportKind::Emissive;
    default: return std::nullopt;
    }
}

// The table has static storage, so the span stays valid for the whole run of the program. Its
// order is the order of the columns in the file.
std::span<const DiffExportColumn> DiffExportColumns()
{
    return kColumns;
}

// Gives the same text as a value cell of the export, which means an empty string for NaN.
std::string ExportNumber(double value, char decimalChar)
{
    std::string s;
    AppendNumber(s, value, decimalChar);
    return s;
}

// The sink is called from the calling thread, with pieces that must be joined in the order
// received. A piece is valid only during its call, because the buffer behind it is cleared or
// destroyed afterwards. When the sink returns false nothing more is sent, but what it already took
// is not withdrawn.
std::optional<DiffExportCounts> WriteDifferenceExport(const DiffExportInput& input, const DiffExportOptions& options,
                                                      char decimalChar,
                                                      const std::function<bool(std::string_view)>& sink)
{
    DiffExportCounts counts;

    // The first exported test that can be written settles the kind of the whole file.
    unsigned kind = 0;
    for (std::size_t row : input.rows) {
        // A row beyond the list is passed over here and counted as left out below.
        if (row >= input.tests.size())
            continue;
        const TestEntry& t = input.tests[row];
        if (HasRow(t)) {
            // A test whose type has no kind doesn't end the search; the next row is tried.
            if (const auto k = ExportKindOf(t.specimen->Type)) {
                kind = static_cast<unsigned>(*k);
                break;
            }
        }
    }
    // The rows are written under this same condition, so NUMBER_OF_SETS matches the data lines.
    // Written and left out add up to the number of rows asked for, with a row listed twice counted
    // twice; the not-computed ones are part of the written.
    for (std::size_t row : input.rows) {
        if (row < input.tests.size() && kind != 0 && Writable(input.tests[row], kind)) {
            ++counts.written;
            if (input.tests[row].state == PairState::NotComputed)
                ++counts.notComputed;
        } else
            ++counts.leftOut;
    }

    std::string out;
    out.reserve(1 << 16);
    const auto line = [&](std::string_view key, std::string_view value) {
        out += key;
        out += '\t';
        out += value;
        out += kEol;
    };
    // An empty buffer counts as success without a call to the sink, so this can be asked before
    // every run although only the first has the header to send.
    const auto flushed = [&](bool force) {
        if (!force && out.size() < (1u << 16))
            return true;
        const bool ok = out.empty() || sink(out);
        out.clear();
        return ok;
    };

    out += "Kelvandrite Differences";
    out += kEol;
    line("STATISTICS_DE_METRIC", MetricName(input.metric));
    // The same figures, rounded the same way, as the difference window's statistics.
    const auto stat = [&](double RunStatistics::* field) {
        // Without statistics the value is empty, but the key's line is still written.
        return input.statistics ? FormatMask((*input.statistics).*field, "#0.00", decimalChar) : std::string();
    };
    line("ALL_MEAN", stat(&RunStatistics::mean));
    line("ALL_MAXIMUM", stat(&RunStatistics::maximum));
    line("ALL_STD_DEV", stat(&RunStatistics::stdDev));

    for (const DiffExportColumn& c : kColumns) {
        // Columns marked for the header show their threshold whatever the kind: an emissive file
        // with dE1976 selected has a THRESHOLD_DE1976 line but no DE_1976 column. The others need
        // a matching kind.
        if (!(options.*(c.option)) || !(c.headerThreshold || (c.kinds & kind) != 0))
            continue;
        out += c.thresholdKey;
        out += '\t';
        AppendNumber(out, input.thresholds.*(c.threshold), decimalChar);
        out += kEol;
    }

    line("NUMBER_OF_SETS", std::to_string(counts.written));
    out += "BEGIN_FORMAT";
    out += kEol;
    // Here a tab follows each name, whereas in the data rows it precedes each cell. The format
    // line thus ends in a tab and a data row does not.
    out += "ID1\t";
    for (const DiffExportColumn& c : kColumns) {
        if (!Carries(c, options, kind))
            continue;
        out += c.column;
        out += '\t';
        out += c.qualifier;
        out += '\t';
    }
    out += kEol;
    out += "END_FORMAT";
    out += kEol;
    out += "BEGIN_DATA";
    out += kEol;

    // Only the columns this file carries are walked for every row.
    std::vector<const DiffExportColumn*> carried;
    for (const DiffExportColumn& c : kColumns)
        if (Carries(c, options, kind))
            carried.push_back(&c);

    // The rows are written over the cores, a run of consecutive rows per task, and handed to the sink in
    // their order; a few runs at a time, so that a large export never stands whole in memory.
    const auto writeRow = [&](std::string& text, const TestEntry& t) {
        AppendField(text, t.specimen->Id1);
        if (t.state == PairState::NotComputed) {
            // No value was made: every value cell stays empty and its verdict says why.
            for (std::size_t k = 0; k < carried.size(); ++k) {
                // The first tab opens the empty value cell, the second the verdict cell, so the
                // row keeps as many cells as a compared one.
                text += "\t\t";
                text += PairStateText(PairState::NotComputed);
            }
        } else {
            for (const DiffExportColumn* c : carried) {
                // Each column is judged by its own threshold, whichever metric was chosen for the
                // statistics. A CCT difference that doesn't exist gives an empty cell followed by
                // Fail.
                const double v = t.differences.*(c->value);
                text += '\t';
                AppendNumber(text, v, decimalChar);
                text += Within(v, input.thresholds.*(c->threshold)) ? "\tPass" : "\tFail";
            }
        }
        text += kEol;
    };
    constexpr std::size_t kRowsPerRun = 256;
    const std::size_t rowCount = kind == 0 ? 0 : input.rows.size();
    // Rounds up so that a short last run counts: 600 rows make 855 / 256 = 3 runs, of 256, 256 and
    // 88 rows.
    const std::size_t runs = (rowCount + kRowsPerRun - 1) / kRowsPerRun;
    ParallelControl control;
    // Below 5000 rows a single thread does the work; from there on, 0 leaves the number of threads
    // to the parallel helper.
    control.threads = rowCount < 5000 ? 1 : 0;
    // Bounds the text held at once to four runs per thread: 1024 rows with one thread, 8192 with
    // eight.
    const std::size_t runsAtOnce = std::size_t{4} * ParallelThreadCount(control.threads);
    for (std::size_t firstRun = 0; firstRun < runs; firstRun += runsAtOnce) {
        const std::size_t count = std::min(runsAtOnce, runs - firstRun);
        const std::vector<std::string> texts = *ParallelMap<std::string>(
            count,
            [&](std::size_t k) {
                std::string text;
                // firstRun + k is the run's number in the whole export. With firstRun 4 and k 1
                // the run covers positions 1280 up to, but not including, 1536 of the row list.
                // Each task fills only its own string and merely reads the shared input.
                const std::size_t begin = (firstRun + k) * kRowsPerRun;
                const std::size_t end = std::min(rowCount, begin + kRowsPerRun);
                for (std::size_t i = begin; i < end; ++i) {
                    const std::size_t row = input.rows[i];
                    if (row < input.tests.size() && Writable(input.tests[row], kind))
                        writeRow(text, input.tests[row]);
                }
                return text;
            },
            control);
        // The buffered header goes out ahead of the first run that has text. A run whose rows were
        // all left out is empty and skipped; if that holds for all of them, the header leaves
        // together with END_DATA below.
        for (const std::string& text : texts)
            if (!text.empty() && !(flushed(true) && sink(text)))
                return std::nullopt;
    }
    out += "END_DATA";
    out += kEol;
    if (!flushed(true))
        return std::nullopt;
    return counts;
}

// Collects the pieces in one string, so here the whole export does stand in memory. The sink never
// refuses, and the counts are handed over only if the caller passed a place for them.
std::string DifferenceExportText(const DiffExportInput& input, const DiffExportOptions& options, char decimalChar,
                                 DiffExportCounts* counts)
{
    std::string text;
    const auto result = WriteDifferenceExport(input, options, decimalChar, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    if (counts != nullptr && result)
        *counts = *result;
    return text;
}

// The rows are indices into the engine's test list as it stands at this call, not into a filtered
// or sorted view.
DiffExportInput ExportInputOf(const DifferenceEngine& engine, std::span<const std::size_t> rows)
{
    DiffExportInput in;
    in.tests = engine.tests();
    in.rows = rows;
    in.metric = engine.metric();
    // These figures cover all compared tests of the engine with a numeric value, not just the
    // exported rows, so they may differ from what the file's own rows would give.
    in.statistics = engine.statistics();
    in.thresholds = engine.thresholds();
    return in;
}

} // namespace kv
