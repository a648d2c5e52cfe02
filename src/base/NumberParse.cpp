#include "base/NumberParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Scan {
    double value = 0.0;
    bool found = false;        // at least one mantissa digit
    std::size_t end = 0;       // index just past the number
};

// Longest number at the start of text (after blanks): sign, digits, one separator ('.' or
// decimalChar), digits, and an exponent when at least one exponent digit follows the letter.
Scan ScanNumber(std::string_view text, char decimalChar) {
    Scan scan;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    std::string normal;  // "digits.digitsE-digits", for the locale-free std::from_chars
    int intDigits = 0;       // significant integer digits (leading zeros dropped)
    int fracLeadZeros = 0;   // zeros right after the separator before the first non-zero digit
    bool nonZeroSeen = false;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (text[i] != '0') nonZeroSeen = true;
        if (nonZeroSeen) ++intDigits;
        normal.push_back(text[i++]);
        ++digits;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == decimalChar)) {
        std::size_t j = i + 1;
        std::string frac;
        while (j < text.size() && IsDigit(text[j])) {
            if (!nonZeroSeen) {
                if (text[j] == '0') ++fracLeadZeros;
                else nonZeroSeen = true;
            }
            frac.push_back(text[j++]);
        }
        if (digits > 0 || !frac.empty()) {
            digits += frac.size();
            if (!frac.empty()) {
                normal += '.';
                normal += frac;
            }
            i = j;
        }
    }
    if (digits == 0) return scan;
    if (normal.front() == '.') normal.insert(normal.begin(), '0');
    scan.found = true;

    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
            normal += 'e';
            normal += std::to_string(exponent);
            i = j;
        }
    }
    scan.end = i;

    double value = 0.0;
    const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        const long long order = exponent + (intDigits > 0 ? intDigits : -fracLeadZeros);
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    scan.value = negative ? -value : value;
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

bool IsNumeric(std::string_view text, char decimalChar) {
    const Scan scan = ScanNumber(text, decimalChar);
    if (!scan.found) return false;
    for (std::size_t i = scan.end; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    return true;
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
