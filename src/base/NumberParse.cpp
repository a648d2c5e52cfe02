#include "base/NumberParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of the longest number at the start of text (after blanks): sign, digits, one separator
// ('.' or decimalChar), digits, and an exponent when at least one exponent digit follows the letter. Both
// readers take their number from these pieces, so a text is a number to the one exactly when it is to
// the other.
struct Lexeme {
    bool found = false;              // at least one mantissa digit
    bool negative = false;
    bool separator = false;          // a decimal separator belongs to the number
    std::string_view integer;        // the digits before the separator
    std::string_view fraction;       // the digits after it
    bool hasExponent = false;
    bool exponentNegative = false;
    std::string_view exponentDigits;
    std::size_t end = 0;             // index just past the number
};

Lexeme LexNumber(std::string_view text, char decimalChar) {
    Lexeme lex;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) lex.negative = text[i++] == '-';
    const std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    lex.integer = text.substr(intStart, i - intStart);
    if (i < text.size() && (text[i] == '.' || text[i] == decimalChar)) {
        std::size_t j = i + 1;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (!lex.integer.empty() || j > i + 1) {
            lex.separator = true;
            lex.fraction = text.substr(i + 1, j - i - 1);
            i = j;
        }
    }
    if (lex.integer.empty() && lex.fraction.empty()) return lex;
    lex.found = true;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        const std::size_t digitsStart = j;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (j > digitsStart) {
            lex.hasExponent = true;
            lex.exponentNegative = negative;
            lex.exponentDigits = text.substr(digitsStart, j - digitsStart);
            i = j;
        }
    }
    lex.end = i;
    return lex;
}

// True when nothing but blanks follows the number.
bool OnlyBlanksAfter(std::string_view text, const Lexeme& lex) {
    for (std::size_t i = lex.end; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    return true;
}

// The exponent's value, its size capped at limit: beyond it the number is out of any range anyway.
long long ExponentOf(const Lexeme& lex, long long limit) {
    long long exponent = 0;
    for (const char c : lex.exponentDigits)
        if (exponent < limit) exponent = exponent * 10 + (c - '0');
    return lex.exponentNegative ? -exponent : exponent;
}

struct Scan {
    double value = 0.0;
    bool found = false;
    std::size_t end = 0;
};

Scan ScanNumber(std::string_view text, char decimalChar) {
    Scan scan;
    const Lexeme lex = LexNumber(text, decimalChar);
    if (!lex.found) return scan;
    scan.found = true;
    scan.end = lex.end;

    // "digits.digitsE-digits", for the locale-free std::from_chars.
    std::string normal(lex.integer.empty() ? std::string_view("0") : lex.integer);
    if (!lex.fraction.empty()) {
        normal += '.';
        normal += lex.fraction;
    }
    const long long exponent = lex.hasExponent ? ExponentOf(lex, 100000) : 0;
    if (lex.hasExponent) {
        normal += 'e';
        normal += std::to_string(exponent);
    }
    double value = 0.0;
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Significant integer digits, or the zeros after the separator before the first non-zero digit.
        const std::size_t intDigits = lex.integer.size() - std::min(lex.integer.find_first_not_of('0'), lex.integer.size());
        const std::size_t fracLeadZeros = std::min(lex.fraction.find_first_not_of('0'), lex.fraction.size());
        const long long order = exponent + (intDigits > 0 ? static_cast<long long>(intDigits)
                                                          : -static_cast<long long>(fracLeadZeros));
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    scan.value = lex.negative ? -value : value;
    return scan;
}

}  // namespace

double ParseNumber(std::string_view text, char decimalChar) {
    return ScanNumber(text, decimalChar).value;
}

std::int64_t ParseInteger(std::string_view text, char decimalChar) {
    const double v = std::trunc(ParseNumber(text, decimalChar));
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or beyond it is clamped.
    constexpr double kLimit = 9223372036854775808.0;
    if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::size_t NumberLength(std::string_view text, char decimalChar) {
    const Lexeme lex = LexNumber(text, decimalChar);
    return lex.found ? lex.end : 0;
}

bool IsNumeric(std::string_view text, char decimalChar) {
    const Lexeme lex = LexNumber(text, decimalChar);
    return lex.found && OnlyBlanksAfter(text, lex);
}

WholeNumberRead ParseWholeNumber(std::string_view text, char decimalChar, WholeNumberForm form) {
    WholeNumberRead result;
    // The bulk of any file, a wavelength or a count in plain digits, read directly: 18 digits stay below 2^63.
    if (!text.empty() && text.size() <= 18 &&
        std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); })) {
        for (const char c : text) result.value = result.value * 10 + (c - '0');
        result.status = WholeNumberStatus::Read;
        return result;
    }
    const Lexeme lex = LexNumber(text, decimalChar);
    if (!lex.found || !OnlyBlanksAfter(text, lex) ||
        (form == WholeNumberForm::DigitsOnly && (lex.separator || lex.hasExponent)))
        return result;  // NotANumber

    // The value is digits x 10^shift, digits being the integer and fraction digits read as one run. Leading
    // zeros change nothing; each trailing zero moves the point one place. What remains is whole exactly
    // when the point lies at or after its last digit.
    std::string_view integer = lex.integer;
    std::string_view fraction = lex.fraction;
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    // Far beyond any length a text can have, and far short of overflowing the arithmetic below.
    constexpr long long kExponentLimit = 1'000'000'000'000LL;
    long long shift = (lex.hasExponent ? ExponentOf(lex, kExponentLimit) : 0) - static_cast<long long>(fraction.size());
    if (integer.empty()) fraction.remove_prefix(std::min(fraction.find_first_not_of('0'), fraction.size()));
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
        ++shift;
    }
    if (fraction.empty())
        while (!integer.empty() && integer.back() == '0') {
            integer.remove_suffix(1);
            ++shift;
        }
    const long long digits = static_cast<long long>(integer.size() + fraction.size());
    result.status = WholeNumberStatus::Read;
    if (digits == 0) return result;  // zero, whatever its sign and exponent
    if (shift < 0) {
        result.status = WholeNumberStatus::Fraction;
        return result;
    }
    // 2^63 has 19 digits: 20 or more are out of range, and 19 fit an unsigned 64-bit value.
    if (digits + shift > 19) {
        result.status = WholeNumberStatus::OutOfRange;
        return result;
    }
    std::uint64_t magnitude = 0;
    for (const char c : integer) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    for (const char c : fraction) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    for (long long k = 0; k < shift; ++k) magnitude *= 10;
    constexpr std::uint64_t kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > kMost + (lex.negative ? 1 : 0)) {
        result.status = WholeNumberStatus::OutOfRange;
        return result;
    }
    result.value = lex.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return result;
}

bool WithinSingleRange(double value) {
    // Half a unit in the last place beyond the largest Single, 2^128 - 2^103: what lies below it rounds to a
    // finite Single (3.40282347E+38, as writers print the largest, is stored as it); from it on, to infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
    return std::fabs(value) < kRoundsToInfinity;
}

bool AllWithinSingleRange(std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return WithinSingleRange(v); });
}

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'h' || text[i + 1] == 'H')) {
        double value = 0.0;
        for (i += 2; i < text.size(); ++i) {
            const char c = text[i];
            int digit;
            if (IsDigit(c)) digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else break;
            value = value * 16.0 + digit;
        }
        return value;
    }
    return ScanNumber(text.substr(i), '.').value;
}

}  // namespace kv
