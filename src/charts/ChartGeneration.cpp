/*
 * Turns naming rules, array geometry and sample counts into lists of patches. GenerateArray makes
 * sheet patches, whose positions and sizes are stored as text, and refuses bad input with nullopt.
 * MonitorCube and MonitorRamp take their channel values from MonitorLevels, so a sample count out
 * of range gives them an empty list instead. Running numbers are counted in a local copy, and the
 * caller's naming keeps its number.
 */
#include "charts/ChartGeneration.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kv {

// The sign follows the separator and is not counted in the width: with root "A", separator "-" and
// 3 digits, 7 gives "A-007" and -7 gives "A--007". A longer number is written whole, so 1234 stays
// "1234".
std::string ChartNaming::identifier(std::int64_t n) const
{
    // The magnitude as unsigned, so that the most negative number has one too.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digitsText = std::to_string(magnitude);
    // The clamp also keeps a zero or negative digit count from becoming a huge unsigned width.
    const std::size_t width = static_cast<std::size_t>(std::clamp(digits, 1, 5));
    std::string out;
    out.reserve(root.size() + separator.size() + width + digitsText.size() + 1);
    out.append(root).append(separator);
    if (n < 0)
        out.push_back('-');
    // The test guards the subtraction, which is unsigned and would wrap for a number longer than
    // the width.
    if (digitsText.size() < width)
        out.append(width - digitsText.size(), '0');
    out.append(digitsText);
    return out;
}

// Twelve significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3". The decimal point is
// "." whatever the locale.
std::string ChartPositionText(double value)
{
    return QString::number(value, 'g', 12).toStdString();
}

std::optional<std::vector<ChartFilePatch>> GenerateArray(const ChartArray& a, const ChartNaming& naming,
                                                         const std::string& surface)
{
    // Written so that NaN fails every test.
    if (!(a.columns > 0 && a.rows > 0 && a.left >= 0 && a.top >= 0 && a.width > 0 && a.height > 0 && a.gapH >= 0 &&
          a.gapV >= 0))
        return std::nullopt;
    // Dividing instead of multiplying keeps huge counts from overflowing; columns is known to be
    // positive here. With 3 columns, at most 333333 rows pass.
    if (a.columns > kMaxArrayPatches || a.rows > kMaxArrayPatches / a.columns)
        return std::nullopt;
    const double px = a.width + a.gapH, py = a.height + a.gapV;
    std::vector<ChartFilePatch> patches;
    patches.reserve(static_cast<std::size_t>(a.columns * a.rows));
    std::int64_t n = naming.number;
    // A size typed with more than a number ("2cm" reads as 2) is written as the number it was read as.
    const std::string widthText = IsChartNumber(a.widthText, a.decimalChar) ? a.widthText : ChartPositionText(a.width);
    const std::string heightText =
        IsChartNumber(a.heightText, a.decimalChar) ? a.heightText : ChartPositionText(a.height);
    // Each call takes the next number, so the order of the calls is the order of the numbering.
    // Positions come from the row and column index rather than a running sum, so rounding errors
    // do not pile up.
    const auto add = [&](std::int64_t r, std::int64_t c) {
        ChartFilePatch p;
        p.id = naming.identifier(n++);
        p.surface = surface;
        p.left = ChartPositionText(static_cast<double>(c) * px + a.left);
        p.top = ChartPositionText(static_cast<double>(r) * py + a.top);
        p.width = widthText;
        p.height = heightText;
        patches.push_back(std::move(p));
    };
    // With 2 columns and 3 rows, the second patch is at row 0, column 1 by rows, but at row 1,
    // column 0 by columns.
    if (a.byRows) {
        for (std::int64_t r = 0; r < a.rows; ++r)
            for (std::int64_t c = 0; c < a.columns; ++c)
                add(r, c);
    } else {
        for (std::int64_t c = 0; c < a.columns; ++c)
            for (std::int64_t r = 0; r < a.rows; ++r)
                add(r, c);
    }
    return patches;
}

std::vector<int> MonitorLevels(std::int64_t n)
{
    std::vector<int> levels;
    // The lower limit also keeps n - 1 from being zero in the division below.
    if (n < kMinMonitorSamples || n > kMaxMonitorSamples)
        return levels;
    const double step = 255.0 / static_cast<double>(n - 1);
    // Halves round away from zero: n 3 has a step of 127.5 and gives 0, 128, 255.
    for (std::int64_t j = 0; j < n; ++j)
        levels.push_back(static_cast<int>(std::lround(static_cast<double>(j) * step)));
    return levels;
}

std::string RgbName(std::int64_t r, std::int64_t g, std::int64_t b, const std::string& sepRG, const std::string& sepGB)
{
    const auto component = [](std::string& out, char letter, std::int64_t v) {
        // Room for the longest 64-bit number, 20 characters with its sign, and the closing null.
        char digits[24];
        std::snprintf(digits, sizeof digits, "%03lld", static_cast<long long>(v));
        out.push_back(letter);
        out.append(digits);
    };
    std::string out;
    component(out, 'R', r);
    out.append(sepRG);
    component(out, 'G', g);
    out.append(sepGB);
    component(out, 'B', b);
    return out;
}

std::vector<ChartFilePatch> MonitorCube(std::int64_t n, bool rgbNames, const ChartNaming& naming,
                                        const std::string& sepRG, const std::string& sepGB)
{
    const std::vector<int> levels = MonitorLevels(n);
    std::vector<ChartFilePatch> patches;
    patches.reserve(levels.size() * levels.size() * levels.size());
    std::int64_t number = naming.number;
    // The nesting sets the patch order: with n 2 the list starts (0,0,0), (255,0,0), (0,255,0),
    // (255,255,0).
    for (int blue : levels)
        for (int green : levels)
            for (int red : levels) {
                ChartFilePatch p;
                p.red = red;
                p.green = green;
                p.blue = blue;
                p.id = rgbNames ? RgbName(red, green, blue, sepRG, sepGB) : naming.identifier(number);
                ++number;
                patches.push_back(std::move(p));
            }
    return patches;
}

std::vector<ChartFilePatch> MonitorRamp(std::int64_t n, RampColour colour, const std::string& sepRG,
                                        const std::string& sepGB)
{
    std::vector<ChartFilePatch> patches;
    for (int v : MonitorLevels(n)) {
        ChartFilePatch p;
        // A mixed colour drives each of its channels at the same level: Cyan at 128 is
        // (0,128,128). The first patch is black for every colour, so ramps made with the same
        // separators share that identifier.
        const bool r = colour == RampColour::White || colour == RampColour::Red || colour == RampColour::Magenta ||
                       colour == RampColour::Yellow;
        const bool g = colour == RampColour::White || colour == RampColour::Green || colour == RampColour::Cyan ||
                       colour == RampColour::Yellow;
        const bool b = colour == RampColour::White || colour == RampColour::Blue || colour == RampColour::Cyan ||
                       colour == RampColour::Magenta;
        p.red = r ? v : 0;
        p.green = g ? v : 0;
        p.blue = b ? v : 0;
        p.id = RgbName(p.red, p.green, p.blue, sepRG, sepGB);
        patches.push_back(std::move(p));
    }
    return patches;
}

} // namespace kv
