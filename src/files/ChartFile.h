#pragma once
// The chart file: the one stored form of a chart definition, shared by the three chart editors, the chart
// measurement windows and the chart difference map. Reading is pure (bytes in, a whole chart or the
// reason for refusing the file out); writing goes through WriteFileSafely, so a failed save never costs
// the old file.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class ChartType { Reflective, Transmissive, EmissiveMonitor };

// One patch as the editors hold it. Positions and sizes stay text, as typed or as the file holds them;
// ChartNumber turns them into numbers. The surface is for reflective charts, the RGB values for monitor
// charts; the other fields of a patch are unused by that chart type.
struct ChartFilePatch {
    std::string id;
    std::string surface;
    std::string left, top, width, height;
    std::int64_t red = 0, green = 0, blue = 0;
};

// A chart definition. The header fields are optional so that a reader can leave a field the file does not
// name as the window had it; the writer writes a missing field as empty.
struct ChartDefinition {
    ChartType type = ChartType::Reflective;
    std::optional<std::string> name;
    std::optional<bool> inches;
    std::optional<std::string> width, height;
    std::optional<std::string> describeUL, describeUR, describeLL, describeLR;
    std::optional<std::string> manufacturer, material;
    std::vector<ChartFilePatch> patches;
};

struct ChartReadResult {
    std::optional<ChartDefinition> chart; // at least one patch when present
    std::string message;                  // why the file was refused; empty with a chart, or with nothing to say
};

inline constexpr std::string_view kChartNotRecognized = "Error, not a recognized Kelvandrite chart file";
inline constexpr std::string_view kChartNotReflective = "Error, not a reflective chart file";
inline constexpr std::string_view kChartNotTransmissive = "Error, not a transmissive chart file";
inline constexpr std::string_view kChartNotMonitor = "Error, not an emissive-monitor chart file";
inline constexpr std::string_view kChartNoPatches = "Error, the chart file holds no patches.";
inline constexpr std::string_view kChartTooManyPatches = "Error, the chart file holds too many patches.";
inline constexpr std::string_view kChartUnableToRead = "Error, unable to open chart file.";
inline constexpr std::string_view kChartUnableToWrite = "** Error ** Unable to open chart file.";
// Starts the refusal of a file larger than kMaxChartFileBytes.
inline constexpr std::string_view kChartTooLarge = "Error, the chart file is too large";

// Most patches a chart file may hold; a larger chart is refused rather than filling memory.
inline constexpr std::size_t kMaxChartPatches = 1'000'000;
// Largest chart file an opener reads.
inline constexpr qint64 kMaxChartFileBytes = 256LL * 1024 * 1024;

// Reads a chart of the expected type. The data block runs from BEGIN_DATA to END_DATA (or the end of the
// file) whatever NUMBER_OF_SETS announces, but a file that ends inside it before the patches NUMBER_OF_SETS
// announces was cut short, and is refused; blank lines inside it are no patches. Every other line of the
// block must be a patch row of the chart's type: the identifier in double quotes, a reflective patch's
// surface in double quotes, then its numbers (read with decimalChar or "."; a monitor patch's channels whole
// numbers from 0 to 255), nothing but blank fields after them. A sheet chart's CHART_UNITS must be "CM" or
// "IN" and its CHART_WIDTH and CHART_HEIGHT a number or empty. A file with any other row or header value,
// or without a patch, is refused, the line and field named, and the file too when fileName is given.
ChartReadResult ReadChartFile(std::string_view bytes, ChartType expected, char decimalChar = '.',
                              std::string_view fileName = {});

// Reads the chart file at path as ReadChartFile does, its refusals naming the file. A file that does not
// exist gives neither a chart nor a message; one that cannot be read, or is larger than kMaxChartFileBytes,
// gives the reason.
ChartReadResult ReadChartFileAt(const QString& path, ChartType expected, char decimalChar = '.');

// The file's text. Quotes inside a quoted value become "'", and TAB, CR and LF become spaces, so a value
// can never end early or split a line; decimalChar in a sheet size or patch number is written as ".".
std::string ChartFileText(const ChartDefinition& chart, char decimalChar = '.');

// Writes the chart file at path; nothing on success, else the reason (the old file is left as it was).
std::optional<QString> WriteChartFile(const QString& path, const ChartDefinition& chart, char decimalChar = '.');

// A size or position field as a number, read with the locale's separator or ".".
double ChartNumber(std::string_view text, char decimalChar = '.');

// True when text is a whole chart number field: one finite number (blanks around it aside).
bool IsChartNumber(std::string_view text, char decimalChar = '.');

// A monitor patch's red, green or blue value as a display channel, 0 to 255 (a file holds no other).
inline int ChartChannel(std::int64_t value)
{
    return static_cast<int>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace kv
