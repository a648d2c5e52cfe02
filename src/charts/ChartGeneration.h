#pragma once
// Making patches: identifiers from a prefix, a separator and a padded number; rectangular arrays of sheet
// patches; monitor ramps and cubes of RGB levels. Pure, so that the editors only read their fields.
#include "files/ChartFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct ChartNaming {
    std::string root;          // the prefix
    std::string separator;     // between prefix and number
    std::int64_t number = 0;   // of the next patch
    int digits = 1;            // the number is padded with zeros to this many digits (1-5)
    std::string identifier(std::int64_t n) const;
    std::string identifier() const { return identifier(number); }
};

struct ChartArray {
    std::int64_t columns = 0, rows = 0;
    double left = 0, top = 0;         // the first patch's upper left corner
    double width = 0, height = 0;     // of every patch
    double gapH = 0, gapV = 0;        // between neighbouring patches
    std::string widthText, heightText; // the sizes as typed, which the patches keep when they are numbers
    char decimalChar = '.';            // the separator the typed sizes may use
    bool byRows = true;
};

// Most patches one array may add: a larger request is refused instead of exhausting memory.
inline constexpr std::int64_t kMaxArrayPatches = 1'000'000;

// The patches of the array, numbered from naming.number in the array's order; nothing when a count is not
// positive, a corner, size or gap is negative or not a number, a size is 0, or the array is too large.
std::optional<std::vector<ChartFilePatch>> GenerateArray(const ChartArray& array, const ChartNaming& naming,
                                                         const std::string& surface);

// A position as the patch list shows it.
std::string ChartPositionText(double value);

// The n levels from 0 to 255 in equal steps, rounded: n 7 gives 0, 43, 85, 128, 170, 213, 255. Empty unless
// n is 2 to 17.
std::vector<int> MonitorLevels(std::int64_t n);
inline constexpr std::int64_t kMinMonitorSamples = 2, kMaxMonitorSamples = 17;

// "R000-G128-B255" for (0, 128, 255) with "-" separators.
std::string RgbName(std::int64_t r, std::int64_t g, std::int64_t b, const std::string& sepRG, const std::string& sepGB);

enum class RampColour { White, Red, Green, Blue, Cyan, Magenta, Yellow };

// n³ patches, red fastest, blue slowest; named by RGB name or by the naming's running numbers.
std::vector<ChartFilePatch> MonitorCube(std::int64_t n, bool rgbNames, const ChartNaming& naming,
                                        const std::string& sepRG, const std::string& sepGB);
// n patches from black to the full colour, named by RGB name.
std::vector<ChartFilePatch> MonitorRamp(std::int64_t n, RampColour colour, const std::string& sepRG,
                                        const std::string& sepGB);

} // namespace kv
