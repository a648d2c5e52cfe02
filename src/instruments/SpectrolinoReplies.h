#pragma once
// Parsers of the Spectrolino's answers. An answer is one line that begins with ":"; its fields are the
// pieces between single blanks, counted from 1 at the start of the received text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

inline constexpr std::size_t kSpectrolinoValues = 36; // 380 to 730 nm at 10 nm

// True when the text from its first ":" begins with the expected answer (any case).
bool SpectrolinoAccepted(std::string_view answer, std::string_view expected);
// True once the text holds a ":" and ends its line with CR LF after it.
bool SpectrolinoAnswerComplete(std::string_view text);
// Serial number text of an identification answer ("; 181"): field 31 x 65536 + field 30; empty unless it
// names the Spectrolino and both fields are whole numbers whose serial fits 64 bits.
std::string SpectrolinoSerialNumber(std::string_view answer);
// Filter code of the answer to "; 0" (field 7), nothing when the answer is not ": 11" or the field is no
// whole number.
std::optional<std::int64_t> SpectrolinoFilterCode(std::string_view answer);
// The filter's name: "None", "Polarizer", "D65", "UV-Cut", "Undefined" for 0, 4 and 6, else empty.
std::string_view SpectrolinoFilterName(std::int64_t code);
// The status of the answer to "; 7": the first value after ": 18"; 0 (no measurement waiting) when nothing
// with ":" came or that value is no whole number.
std::int64_t SpectrolinoStatus(std::string_view answer);
// The 36 values after the ": 185 9 0" marker; nothing when the marker is missing or fewer than 36
// numbers follow it (a short answer is refused, not padded with zeros).
std::optional<std::array<double, kSpectrolinoValues>> SpectrolinoSpectrum(std::string_view answer);

} // namespace kv
