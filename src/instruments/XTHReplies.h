#pragma once
// Parsers of the ColorEye XTH's replies. A measurement reply is lines ended by CR LF and closed by the
// prompt ">"; a block is seven lines holding 40 reflectances in percent, six lines of six values and one
// of four, from 360 to 750 nm at 10 nm.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

inline constexpr std::size_t kXTHValues = 40;
using XTHSpectrum = std::array<double, kXTHValues>; // reflectance as a fraction, 360 + 10 i nm

// True when the answer to "v" is a whole line (ended by CR) holding a version: a "." at its second
// character or later, with a digit on either side. A line cut short arrives without its CR.
bool XTHVersionAccepted(std::string_view answer);
// The serial number: the answer to "R" up to its first CR, trimmed; empty (no serial number) when the line
// has no CR (cut short), is empty (the answer began with CR) or holds anything but letters, digits and "-".
std::string XTHSerialNumber(std::string_view resetAnswer);

// The longest measurement reply the instrument sends is two blocks of seven lines; input gathered beyond
// this bound without the prompt is no reply.
inline constexpr std::size_t kXTHMaxReplyBytes = 16 * 1024;

// The measurement-type code of a geometry and aperture ("Sphere-SCI", "5 mm" ...), 0 when there is none.
int XTHMeasureCode(std::string_view geometry, std::string_view aperture);

struct XTHMeasurement {
    std::optional<XTHSpectrum> sci; // specular component included
    std::optional<XTHSpectrum> sce; // specular component excluded
};
// The blocks that the code names: 2 and 4 SCI at line 2; 1 and 8 SCE at line 2; 3 and 12 SCI at line 2
// and SCE at line 11. Nothing for another code, and nothing for a reply that lacks a line of a block or a
// number of a line: missing values are refused, not stored as zeros.
std::optional<XTHMeasurement> ParseXTHMeasurement(std::string_view reply, int code);

} // namespace kv
