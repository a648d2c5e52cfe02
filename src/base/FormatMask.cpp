#include "base/FormatMask.h"

#include "base/NumberParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace kv {
namespace {

bool IsDigitPlaceholder(char c) { return c == '0' || c == '#'; }

// |value| as decimal digits (no leading or trailing zeros; none for zero) and point position:
// |value| = 0.digits x 10^point. Taken from the shortest text that reads back as the same double, which
// has at most 17 digits, so the digits stand in a buffer of their own rather than a string.
struct Decimal {
    char ds[24];
    int size = 0;
    int point = 0;
    bool isZero() const { return size == 0; }
    char at(int index) const { return index >= 0 && index < size ? ds[index] : '0'; }
};

void ToDecimal(double value, Decimal& d) {
    if (value == 0.0) return;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char* p = buf;
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p != '.') d.ds[d.size++] = *p;
    int exponent = 0;
    if (p != res.ptr) {
        ++p;
        if (p != res.ptr && *p == '+') ++p;
        std::from_chars(p, res.ptr, exponent);
    }
    d.point = exponent + 1;
    while (d.size > 0 && d.ds[d.size - 1] == '0') --d.size;
}

// Keeps the first keep digits, rounding half away from zero on the digit that follows.
void RoundToDigits(Decimal& d, int keep) {
    if (d.isZero() || keep >= d.size) return;
    if (keep < 0) {
        d.size = 0;
        return;
    }
    const bool up = d.ds[keep] >= '5';
    d.size = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.ds[i] == '9') {
            d.ds[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.ds[i];
        } else {
            std::memmove(d.ds + 1, d.ds, static_cast<std::size_t>(d.size));
            d.ds[0] = '1';
            ++d.size;
            ++d.point;
        }
    }
    while (d.size > 0 && d.ds[d.size - 1] == '0') --d.size;
}

// The digits and point of |value| rounded to `digits` significant digits (at most seven), the same as
// RoundToDigits makes of its shortest text, found without writing that text (which costs most of a number's
// writing): the value scaled by a power of ten that a double holds exactly, in one rounding, then rounded as a
// whole number. The shortest text lies within half a unit in the last place of the value, and the scaling errs
// by as little again; so the two roundings part only for a value within a few such units of a tie, and a value
// within a ten-millionth of a tie is left to the text, as are zero and values beyond the powers of ten a double
// holds exactly (below 1E-16 or above 1E28). False when left.
bool RoundedWithoutText(double value, int digits, Decimal& d) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kMostPower = 22;
    if (digits < 1 || digits > 7 || value == 0.0) return false;
    const double a = std::fabs(value);
    const double low = kPowers[digits - 1], high = kPowers[digits];
    // a = m x 10^-k with m in [10^(digits-1), 10^digits): k from the binary exponent, one off at most.
    int binary = 0;
    std::frexp(a, &binary);
    int k = digits - 1 - static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
    const auto scaled = [a](int power) {
        if (power > kMostPower || power < -kMostPower) return std::numeric_limits<double>::quiet_NaN();
        return power >= 0 ? a * kPowers[power] : a / kPowers[-power];
    };
    double m = scaled(k);
    if (m >= high)
        m = scaled(--k);
    else if (m < low)
        m = scaled(++k);
    if (!(m >= low && m < high)) return false;
    double whole = std::floor(m);
    const double fraction = m - whole;
    if (std::fabs(fraction - 0.5) < 1e-7) return false;
    if (fraction > 0.5) whole += 1.0;
    int exponent = digits - 1 - k;
    if (whole >= high) {  // 9.9999996 rounds to 10.00000: the next power of ten
        whole = low;
        ++exponent;
    }
    auto n = static_cast<std::uint64_t>(whole);
    for (int i = digits - 1; i >= 0; --i) {
        d.ds[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    d.size = digits;
    while (d.size > 0 && d.ds[d.size - 1] == '0') --d.size;
    d.point = exponent + 1;
    return true;
}

}  // namespace

NumberMask::NumberMask(std::string_view m) {
    bool seenPoint = false;
    bool seenDigit = false;
    bool seenSign = false;
    bool seenIntPlace = false;
    bool firstIntZero = false;
    int lastFracZero = 0;  // 1-based position of the rightmost forced decimal
    for (std::size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        if (c == '\\') {
            if (i + 1 < m.size()) tokens_.push_back({Kind::Literal, m[++i]});
            continue;
        }
        if (IsDigitPlaceholder(c)) {
            seenDigit = true;
            // The digits are written where the first integer place stands (or the point, when it comes
            // first): the other places only count, and are kept as no token of their own.
            if (seenPoint) {
                ++fracMax_;
                if (c == '0') lastFracZero = fracMax_;
            } else {
                if (!seenIntPlace) tokens_.push_back({Kind::IntDigit, c});
                seenIntPlace = true;
                if (c == '0') firstIntZero = true;
                if (firstIntZero) ++intForced_;
            }
            continue;
        }
        if (c == '.' && !seenPoint && !scientific_) {
            seenPoint = true;
            tokens_.push_back({Kind::Point, c});
            continue;
        }
        if ((c == 'E' || c == 'e') && seenDigit && !scientific_) {
            scientific_ = true;
            std::size_t j = i + 1;
            if (j < m.size() && (m[j] == '+' || m[j] == '-')) expSign_ = m[j++];
            int forced = 0;
            while (j < m.size() && IsDigitPlaceholder(m[j])) {
                if (m[j] == '0') ++forced;
                ++j;
            }
            expForced_ = forced > 0 ? forced : 1;
            tokens_.push_back({Kind::Exponent, c});
            i = j - 1;
            continue;
        }
        if ((c == '-' || c == '+') && !seenDigit && !seenSign) {
            seenSign = true;
            tokens_.push_back({Kind::Sign, c});
            continue;
        }
        if (c == '%') {
            percent_ = true;
            tokens_.push_back({Kind::Percent, c});
            continue;
        }
        tokens_.push_back({Kind::Literal, c});
    }
    fracMin_ = lastFracZero;
}

void NumberMask::AppendTo(std::string& out, double value, char decimalChar) const {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Inf" : "Inf";
        return;
    }

    Decimal d;
    const bool rounded = scientific_ && !percent_ && RoundedWithoutText(value, 1 + fracMax_, d);
    if (!rounded) ToDecimal(value, d);
    if (percent_ && !d.isZero()) d.point += 2;

    int exponent = 0;
    int fracFirst = 0;  // the index of the first decimal among the digits
    if (scientific_) {
        if (!rounded) RoundToDigits(d, 1 + fracMax_);
        exponent = d.isZero() ? 0 : d.point - 1;
        fracFirst = 1;
    } else {
        RoundToDigits(d, d.point + fracMax_);
        fracFirst = d.point;
    }
    // The integer part: one digit in scientific notation, else the digits before the point, with zeros in
    // front up to the forced digits.
    const int intCount = scientific_ ? 1 : std::max(d.point, 0);
    const int intPad = std::max(intForced_ - intCount, 0);
    const bool hasInt = intCount + intPad > 0;
    // The decimals: those up to the last significant one, at least the forced ones.
    int fracCount = std::clamp(d.size - fracFirst, 0, fracMax_);
    while (fracCount > fracMin_ && d.at(fracFirst + fracCount - 1) == '0') --fracCount;
    fracCount = std::max(fracCount, fracMin_);

    // A value that rounds to zero has no sign.
    const bool negative = value < 0 && !d.isZero();

    // Written through a pointer into room for the longest the parts can make, rather than character by
    // character into the string: a copy of many specimens writes millions of numbers.
    const std::size_t longest =
        tokens_.size() + 16 + static_cast<std::size_t>(intPad + intCount + fracCount + expForced_);
    char local[160];
    const std::size_t at = out.size();
    char* const first = longest <= sizeof local ? local : (out.resize(at + longest), out.data() + at);
    char* p = first;

    bool numberStarted = false;
    bool signWritten = false;
    const auto startNumber = [&] {
        if (numberStarted) return;
        numberStarted = true;
        if (negative && !signWritten) {
            *p++ = '-';
            signWritten = true;
        }
    };
    const auto writeInt = [&] {
        for (int i = 0; i < intPad; ++i) *p++ = '0';
        if (scientific_)
            *p++ = d.isZero() ? '0' : d.ds[0];
        else
            for (int i = 0; i < intCount; ++i) *p++ = d.at(i);
    };
    bool intWritten = false;
    for (const Token& t : tokens_) {
        switch (t.kind) {
        case Kind::Literal:
            *p++ = t.ch;
            break;
        case Kind::Percent:
            *p++ = '%';
            break;
        case Kind::Sign:
            if (negative) {
                *p++ = '-';
                signWritten = true;
            } else if (t.ch == '+') {
                *p++ = '+';
            }
            break;
        case Kind::IntDigit:
            if (!intWritten) {
                startNumber();
                writeInt();
                intWritten = true;
            }
            break;
        case Kind::Point:
            startNumber();
            if (!intWritten) {
                writeInt();
                intWritten = true;
            }
            if (fracCount > 0) {
                *p++ = decimalChar;
                for (int i = 0; i < fracCount; ++i) *p++ = d.at(fracFirst + i);
            }
            break;
        case Kind::Exponent: {
            *p++ = t.ch;
            if (exponent < 0)
                *p++ = '-';
            else if (expSign_ == '+')
                *p++ = '+';
            char digits[8];
            const auto res = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent);
            for (auto written = res.ptr - digits; written < expForced_; ++written) *p++ = '0';
            for (const char* q = digits; q != res.ptr; ++q) *p++ = *q;
            break;
        }
        }
    }
    if (!intWritten && hasInt) {
        // A mask without digit places (only literals) still shows the number at its end.
        startNumber();
        writeInt();
    }
    if (first == local)
        out.append(local, p);
    else
        out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string NumberMask::Format(double value, char decimalChar) const {
    std::string out;
    AppendTo(out, value, decimalChar);
    return out;
}

std::string FormatMask(double value, std::string_view mask, char decimalChar) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    return NumberMask(mask).Format(value, decimalChar);
}

bool FitsInputMask(std::string_view text, std::string_view mask, char decimalChar) {
    // The mask read as a chain of states, one per mask position, all followed at once over the text: each
    // text character is looked at once for every live position, never by backtracking (which takes time
    // exponential in the number of "9"s when the text does not fit), so the work grows only with the text's
    // length times the mask's.
    const std::size_t n = mask.size();
    std::vector<char> live(n + 1, 0);
    std::vector<char> next(n + 1, 0);
    // A "9" may stand for no digit at all, so whatever reaches it reaches the position after it too.
    const auto close = [&](std::vector<char>& states) {
        for (std::size_t j = 0; j < n; ++j)
            if (states[j] && mask[j] == '9') states[j + 1] = 1;
    };
    live[0] = 1;
    close(live);
    for (const char c : text) {
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t j = 0; j < n; ++j) {
            if (!live[j]) continue;
            const char m = mask[j];
            const bool takes = m == '9'   ? c >= '0' && c <= '9'
                               : m == '.' ? c == '.' || c == decimalChar
                                          : c == m;
            if (takes) next[j + 1] = any = true;
        }
        if (!any) return false;
        close(next);
        live.swap(next);
    }
    // The whole mask used, or a separator reached with nothing left to type: it may be left out, and so
    // may everything after it.
    if (live[n]) return true;
    for (std::size_t j = 0; j < n; ++j)
        if (live[j] && mask[j] == '.') return true;
    return false;
}

}  // namespace kv

namespace kv {
namespace {

// Below this size no mask's rounding reaches the largest Single (3.40282347E+38): the fewest digits a writer
// keeps are seven, which move a value by at most a part in two million, and a mask of fixed decimals writes
// every integer digit. Every value but those at the very top of the range is so decided without printing it.
constexpr double kFarBelowTheTop = 3.4e38;

} // namespace

bool PrintedWithinSingleRange(double value, const NumberMask& mask, char decimalChar) {
    if (!std::isfinite(value)) return false;
    if (std::fabs(value) < (mask.percent() ? kFarBelowTheTop / 100.0 : kFarBelowTheTop)) return true;
    return WithinSingleRange(ParseNumber(mask.Format(value, decimalChar), decimalChar));
}

bool PrintedWithinSingleRange(double value, std::string_view mask, char decimalChar) {
    if (!std::isfinite(value)) return false;
    if (std::fabs(value) < kFarBelowTheTop && mask.find('%') == std::string_view::npos) return true;
    return PrintedWithinSingleRange(value, NumberMask(mask), decimalChar);
}

}  // namespace kv
