#pragma once
// The difference export: the difference window's results as a tab-separated text for spreadsheets and
// quality systems. One column table drives all of it: the threshold lines, the line of column names and
// every data row walk the same table, so a row always holds exactly the columns its format line names.
//
// The file, every line ended by CR LF:
//   Kelvandrite Differences
//   STATISTICS_DE_METRIC, ALL_MEAN, ALL_MAXIMUM, ALL_STD_DEV   the window's own statistics ("#0.00")
//   THRESHOLD_DE1976 ... THRESHOLD_DE2000                       the chosen colour differences' thresholds
//   THRESHOLD_...                                              the thresholds of the chosen groups
//   NUMBER_OF_SETS                                             the number of data rows written
//   BEGIN_FORMAT / ID1 and the column names, each ended by TAB / END_FORMAT
//   BEGIN_DATA / one row per written test / END_DATA
//
// The kind (reflective, transmissive, or emissive: light sources and monitor colours) of the first
// exported test that can be written settles the threshold lines, the format line and which tests are
// written: a test of another kind, one without a reference or one whose reference is of another type
// would not fit the columns, so it is left out and counted. A test of the file's kind whose colorimetry
// could not be computed (it or its reference) is written with every value cell empty and "Not computed"
// in every Pass/Fail cell, never as a difference from zeros.
#include "model/DifferenceEngine.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// What the export carries: all tests or only the selected ones, and the groups of differences.
struct DiffExportOptions {
    bool allTests = true;
    bool dE1976 = true, dE1994 = false, dECMC = false, dE2000 = false;
    bool spectrum = false; // offered by no kind: the spectra are not exported
    bool XYZ = false, xyY = false, spectralSum = false;
    bool Lab = true, LCHab = false, LabCh = false;
    bool Luv = false, LChuv = false, LuvChs = false;
    bool JCh = false, Jab = false, JChab = false;
    bool ICCT = false;
    bool statusV = false, ISO1 = false, ISO2 = false;
    bool statusA = false, statusE = false, statusI = false, statusM = false, statusT = false;

    // "Select All": every group, but the three combined groups stand for their parts.
    static DiffExportOptions SelectAll();
    // "Deselect All": no group.
    static DiffExportOptions DeselectAll();
    friend bool operator==(const DiffExportOptions&, const DiffExportOptions&) = default;
};

// The kinds of test the export has columns for.
enum class DiffExportKind : unsigned { Reflective = 1, Transmissive = 2, Emissive = 4 };

// The export's kind of a spectrum type; nothing for an observer or an unknown type.
std::optional<DiffExportKind> ExportKindOf(SpectrumType type);

// One value column with its Pass/Fail qualifier.
struct DiffExportColumn {
    bool DiffExportOptions::* option;
    unsigned kinds;            // DiffExportKind bits of the tests that carry it
    const char* column;        // value column of the format line
    const char* qualifier;     // its Pass/Fail column
    const char* thresholdKey;  // its THRESHOLD_ line
    double PairDifferences::* value;
    double DifferenceThresholds::* threshold;
    bool headerThreshold;      // the colour differences' thresholds stand in the header for every kind
};

// The table, in the order of the file.
std::span<const DiffExportColumn> DiffExportColumns();

// The shortest text that reads back as the same double, with the given decimal separator; empty for a
// value that is not a number (a CCT difference out of range).
std::string ExportNumber(double value, char decimalChar);

// What the export wrote.
struct DiffExportCounts {
    std::size_t written = 0;  // data rows
    std::size_t leftOut = 0;  // exported rows left out: another kind, no reference or mismatched types
    std::size_t notComputed = 0; // written rows that say "Not computed" in place of values
};

// Everything the export reads of the difference window, at the moment of writing.
struct DiffExportInput {
    std::span<const TestEntry> tests;
    std::span<const std::size_t> rows; // the exported test rows, in list order
    PassFailMetric metric = PassFailMetric::dEab;
    std::optional<RunStatistics> statistics; // the window's statistics; nothing leaves the values empty
    DifferenceThresholds thresholds;
};

// Hands the whole export text, piece by piece, to sink; stops, returning nothing, as soon as the sink
// refuses a piece.
std::optional<DiffExportCounts> WriteDifferenceExport(const DiffExportInput& input, const DiffExportOptions& options,
                                                      char decimalChar,
                                                      const std::function<bool(std::string_view)>& sink);

// The same into one string.
std::string DifferenceExportText(const DiffExportInput& input, const DiffExportOptions& options, char decimalChar,
                                 DiffExportCounts* counts = nullptr);

// The input for the engine's current results: every test row, or only the listed ones.
DiffExportInput ExportInputOf(const DifferenceEngine& engine, std::span<const std::size_t> rows);

} // namespace kv
