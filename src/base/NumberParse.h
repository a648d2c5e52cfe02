#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

// The one parser for numbers typed by the user or read from the program's text files.
// Blanks (space, TAB, CR, LF) around the number are ignored; both decimalChar and "." are taken as
// the decimal separator; an optional sign and an exponent ("1.5E-03") are accepted. Like a plain
// leading-number reader it takes the longest number at the start of the text and ignores the rest:
// "12abc" gives 12. Empty or non-numeric text gives 0. Overflowing exponents give +-infinity.
double ParseNumber(std::string_view text, char decimalChar = '.');

// ParseNumber, truncated toward zero; NaN gives 0 and values beyond the 64-bit range are clamped.
std::int64_t ParseInteger(std::string_view text, char decimalChar = '.');

// True when the whole text (blanks around it aside) is one number in the form ParseNumber reads.
bool IsNumeric(std::string_view text, char decimalChar = '.');

// Plain leading-number reader for instrument replies and protocol fields: leading blanks skipped,
// "." is the only decimal separator, "&h" introduces a hexadecimal integer; reading stops at the
// first character that cannot continue the number. No number gives 0.
double LeadingNumber(std::string_view text);

}  // namespace kv
