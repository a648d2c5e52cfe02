#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Writes a number through a format mask, the one formatter behind every text file, clipboard text,
// report and display of the program.
//
//   "0"   a digit that is always written; in the integer part the forced digits run from the leftmost
//         "0" to the decimal separator ("0#" writes 01 for 1, "#0" writes 0 for 0).
//   "#"   a digit written only where significant: no leading zeros, no trailing zeros after the
//         separator. A mask with no "0" writes 0 as nothing at all ("###" and "#" give "").
//   "."   the decimal separator, written as decimalChar. Digits after it give the maximum number of
//         decimals, "0"s among them the minimum. A separator with no decimal left after it is dropped.
//   "-"   the place of the sign: "-" before a negative value, nothing otherwise. "+" writes "+" or "-".
//         Without either, a negative value still gets its "-" in front of its first digit.
//   "%"   multiplies the value by 100 and writes a literal "%".
//   "E" / "e" followed by "+", "-" or nothing, then "0"/"#" exponent digits: scientific notation
//         with one digit before the separator. "+" writes the exponent's sign always, "-" or nothing
//         only a minus; each "0" is a forced exponent digit (at least one digit is always written).
//         The letter is written in the case the mask gives it.
//   "\"   writes the next mask character literally; any other character is written as it stands.
//
// Rounding is half away from zero applied to the shortest decimal text that reads back as the same
// double, so 0.125 and 2.675 round up at the last decimal as a reader of the number expects. A
// value that rounds to zero is written without a minus sign. No digit grouping is ever written.
// NaN and infinities are written "NaN", "Inf" and "-Inf".
std::string FormatMask(double value, std::string_view mask, char decimalChar = '.');

// A mask read once, for a writer that puts many numbers through the same mask (a clipboard text of millions
// of values): each number is appended to the text in place, exactly as FormatMask writes it, without
// reading the mask again or allocating beyond the text's own growth. FormatMask is this class used once.
class NumberMask {
public:
    explicit NumberMask(std::string_view mask);
    void AppendTo(std::string& out, double value, char decimalChar = '.') const;
    std::string Format(double value, char decimalChar = '.') const;
    bool percent() const { return percent_; } // the value is written times 100

private:
    enum class Kind : unsigned char { Literal, Sign, IntDigit, Point, Exponent, Percent };
    struct Token {
        Kind kind;
        char ch = 0;  // the literal, the sign character, or the exponent letter
    };
    std::vector<Token> tokens_;
    int intForced_ = 0;   // integer digits always written
    int fracMin_ = 0;     // decimals always written
    int fracMax_ = 0;     // decimals at most
    bool scientific_ = false;
    char expSign_ = 0;    // '+' always signed, '-' or 0 minus only
    int expForced_ = 1;   // exponent digits always written
    bool percent_ = false;
};

// True when the text FormatMask writes of value under mask is read back, by the readers' one number rule
// (ParseNumber with decimalChar, then WithinSingleRange), as a number a collection file holds. A writer asks
// it of the value as it prints it, scaled as it prints it: a value within range may round past the largest
// Single in the digits a mask keeps (3.4028235E+38 is "3.402824E+38" in seven digits), and a fraction that
// is held may not be once written as a percentage. Not-a-number and the infinities are never held.
bool PrintedWithinSingleRange(double value, std::string_view mask, char decimalChar = '.');
bool PrintedWithinSingleRange(double value, const NumberMask& mask, char decimalChar = '.');

// Input masks of text fields: each "9" admits one optional digit and "." the decimal separator
// (decimalChar or "."); any other mask character must be typed as it stands. "9999.9999" takes at most
// four digits before and four after the separator; "99999999" at most eight digits. No letters, signs
// or exponents.
bool FitsInputMask(std::string_view text, std::string_view mask, char decimalChar = '.');

}  // namespace kv
