#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

// What a whole-number field holds.
enum class WholeNumberStatus {
    Read,        // a whole number within 64 bits, in value
    NotANumber,  // empty, letters, more than one number, or a form the field does not take
    Fraction,    // a number with a fraction, however small
    OutOfRange,  // a whole number beyond 64 bits
};

struct WholeNumberRead {
    WholeNumberStatus status = WholeNumberStatus::NotANumber;
    std::int64_t value = 0;
    bool ok() const { return status == WholeNumberStatus::Read; }
};

// How a whole number may be written: as any number (400, 400.0, 4.0E+02), or in digits alone.
enum class WholeNumberForm { Decimal, DigitsOnly };

// The one reader of whole-number fields in files, clipboard texts and other programs' exports. The whole
// text (blanks around it aside) must be one number in the form IsNumeric takes, and it is decided on its
// digits, never through a double: 9007199254740993 is read as itself, 400.00000000000001 is a fraction,
// 2^63 is out of range. A power of ten moves the decimal point exactly (4.5E+01 is 45), and decimals that
// are all zeros are no fraction (400.0 and, with decimalChar ',', 400,0 are 400).
WholeNumberRead ParseWholeNumber(std::string_view text, char decimalChar = '.',
                                 WholeNumberForm form = WholeNumberForm::Decimal);

// The length of the number that ParseNumber reads at the start of text, the blanks before it included;
// 0 when the text starts with no number. For a field that holds a number followed by a unit ("380 nm").
std::size_t NumberLength(std::string_view text, char decimalChar = '.');

// True when the whole text (blanks around it aside) is one number in the form ParseNumber reads.
bool IsNumeric(std::string_view text, char decimalChar = '.');

// True when a value can be stored in a collection file, whose values are 32-bit Singles: a finite number
// that rounds to a finite Single (no larger in size than the largest, 3.4028235E+38, once rounded). A value
// beyond would be stored as infinity, so every reader refuses it where it comes in, as it refuses a field
// that holds no number.
bool WithinSingleRange(double value);
// True when every value is WithinSingleRange.
bool AllWithinSingleRange(std::span<const double> values);

// Plain leading-number reader for instrument replies and protocol fields: leading blanks skipped,
// "." is the only decimal separator, "&h" introduces a hexadecimal integer; reading stops at the
// first character that cannot continue the number. No number gives 0.
double LeadingNumber(std::string_view text);

}  // namespace kv
