/*
 * Checks and decodes the text replies of the ColorEye XTH, and turns a geometry and aperture into
 * a measurement code. ParseXTHMeasurement takes that code with the reply and lets it decide which
 * blocks are read and whether they count as SCI or SCE, so the codes in both places must agree.
 * The functions keep no state; a refused reply gives false, an empty string or an empty optional.
 */
#include "instruments/XTHReplies.h"

#include "instruments/ReplyFields.h"

namespace kv {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool XTHVersionAccepted(std::string_view answer)
{
    const std::size_t end = answer.find('\r');
    if (end == std::string_view::npos)
        return false;
    const std::string_view line = answer.substr(0, end);
    const std::size_t dot = line.find('.');
    // Only the first dot counts. The position tests precede the digit tests so that neither
    // neighbour is read outside the line: ".5" and "2." are both refused.
    return dot != std::string_view::npos && dot >= 1 && Digit(line[dot - 1]) && dot + 1 < line.size() &&
           Digit(line[dot + 1]);
}

std::string XTHSerialNumber(std::string_view resetAnswer)
{
    const std::size_t end = resetAnswer.find('\r');
    if (end == std::string_view::npos)
        return {};
    const std::string_view serial = Trimmed(resetAnswer.substr(0, end));
    for (const char c : serial)
        if (!(Digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-'))
            return {};
    return std::string(serial);
}

int XTHMeasureCode(std::string_view geometry, std::string_view aperture)
{
    const bool small = EqualsNoCase(aperture, "5 mm");
    const bool large = EqualsNoCase(aperture, "10 mm");
    // Past this test, not small means 10 mm. The 0 is a code that ParseXTHMeasurement refuses.
    if (!small && !large)
        return 0;
    if (EqualsNoCase(geometry, "Sphere-SCE"))
        return small ? 1 : 8;
    if (EqualsNoCase(geometry, "Sphere-SCI"))
        return small ? 2 : 4;
    if (EqualsNoCase(geometry, "Sphere-SCI+SCE"))
        return small ? 3 : 12;
    return 0;
}

namespace {

std::optional<XTHSpectrum> ParseBlock(std::string_view reply, int firstLine)
{
    XTHSpectrum values{};
    const int lines = PieceCount(reply, "\r\n");
    for (int k = 0; k < 7; ++k) {
        // The last piece is the prompt, not a line of values.
        if (firstLine + k >= lines)
            return std::nullopt;
        const std::string_view line = Piece(reply, "\r\n", firstLine + k);
        const int fields = k < 6 ? 6 : 4;
        for (int f = 1; f <= fields; ++f) {
            const std::string_view field = Piece(line, ",", f);
            if (!FieldIsNumber(field))
                return std::nullopt;
            // Field 6 of the sixth line (k = 5) fills index 35, and the last line's four fields
            // fill 36 to 39. A reading of 45.2 percent is stored as 0.452.
            values[static_cast<std::size_t>(k < 6 ? 6 * k + f - 1 : 35 + f)] = 0.01 * FieldNumber(field);
        }
    }
    return values;
}

} // namespace

std::optional<XTHMeasurement> ParseXTHMeasurement(std::string_view reply, int code)
{
    XTHMeasurement measurement;
    switch (code) {
    case 2:
    case 4:
        measurement.sci = ParseBlock(reply, 2);
        if (!measurement.sci)
            return std::nullopt;
        return measurement;
    case 1:
    case 8:
        measurement.sce = ParseBlock(reply, 2);
        if (!measurement.sce)
            return std::nullopt;
        return measurement;
    case 3:
    case 12:
        measurement.sci = ParseBlock(reply, 2);
        measurement.sce = ParseBlock(reply, 11);
        if (!measurement.sci || !measurement.sce)
            return std::nullopt;
        return measurement;
    default:
        return std::nullopt;
    }
}

} // namespace kv
