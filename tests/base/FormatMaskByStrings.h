#pragma once
// The format masks' writer as first written, with a string for every part of the number (its digits, the
// integer part, the decimals, the exponent): slow, but each step reads as the rules say. It serves as the
// reference that the program's formatter, which writes in place, must match byte for byte.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::test::strings {

enum class Kind { Literal, Sign, IntDigit, Point, FracDigit, Exponent, Percent };

struct Token {
    Kind kind;
    char ch = 0;  // the literal, the sign character, or the exponent letter
};

struct Mask {
    std::vector<Token> tokens;
    int intForced = 0;   // integer digits always written
    int fracMin = 0;     // decimals always written
    int fracMax = 0;     // decimals at most
    bool scientific = false;
    char expSign = 0;    // '+' always signed, '-' or 0 minus only
    int expForced = 1;   // exponent digits always written
    bool percent = false;
};

inline bool IsDigitPlaceholder(char c) { return c == '0' || c == '#'; }

inline Mask ParseMask(std::string_view m) {
    Mask mask;
    bool seenPoint = false;
    bool seenDigit = false;
    bool seenSign = false;
    bool firstIntZero = false;
    int lastFracZero = 0;  // 1-based position of the rightmost forced decimal
    for (std::size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        if (c == '\\') {
            if (i + 1 < m.size()) mask.tokens.push_back({Kind::Literal, m[++i]});
            continue;
        }
        if (IsDigitPlaceholder(c)) {
            seenDigit = true;
            if (seenPoint) {
                mask.tokens.push_back({Kind::FracDigit, c});
                ++mask.fracMax;
                if (c == '0') lastFracZero = mask.fracMax;
            } else {
                mask.tokens.push_back({Kind::IntDigit, c});
                if (c == '0') firstIntZero = true;
                if (firstIntZero) ++mask.intForced;
            }
            continue;
        }
        if (c == '.' && !seenPoint && !mask.scientific) {
            seenPoint = true;
            mask.tokens.push_back({Kind::Point, c});
            continue;
        }
        if ((c == 'E' || c == 'e') && seenDigit && !mask.scientific) {
            mask.scientific = true;
            std::size_t j = i + 1;
            if (j < m.size() && (m[j] == '+' || m[j] == '-')) mask.expSign = m[j++];
            int forced = 0;
            while (j < m.size() && IsDigitPlaceholder(m[j])) {
                if (m[j] == '0') ++forced;
                ++j;
            }
            mask.expForced = forced > 0 ? forced : 1;
            mask.tokens.push_back({Kind::Exponent, c});
            i = j - 1;
            continue;
        }
        if ((c == '-' || c == '+') && !seenDigit && !seenSign) {
            seenSign = true;
            mask.tokens.push_back({Kind::Sign, c});
            continue;
        }
        if (c == '%') {
            mask.percent = true;
            mask.tokens.push_back({Kind::Percent, c});
            continue;
        }
        mask.tokens.push_back({Kind::Literal, c});
    }
    mask.fracMin = lastFracZero;
    return mask;
}

// |value| as decimal digits ds (no leading zeros; empty for zero) and point position p:
// |value| = 0.ds x 10^p. Taken from the shortest text that reads back as the same double.
struct Decimal {
    std::string ds;
    int point = 0;
    bool isZero() const { return ds.empty(); }
};

inline Decimal ToDecimal(double value) {
    Decimal d;
    if (value == 0.0) return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.ds.push_back(text[i]);
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    d.point = exponent + 1;
    while (!d.ds.empty() && d.ds.back() == '0') d.ds.pop_back();
    return d;
}

// Keeps the first keep digits of ds, rounding half away from zero on the digit that follows.
inline void RoundToDigits(Decimal& d, int keep) {
    if (d.isZero() || keep >= static_cast<int>(d.ds.size())) return;
    if (keep < 0) {
        d.ds.clear();
        return;
    }
    const bool up = d.ds[static_cast<std::size_t>(keep)] >= '5';
    d.ds.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.ds[static_cast<std::size_t>(i)] == '9') {
            d.ds[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.ds[static_cast<std::size_t>(i)];
        } else {
            d.ds.insert(d.ds.begin(), '1');
            ++d.point;
        }
    }
    while (!d.ds.empty() && d.ds.back() == '0') d.ds.pop_back();
}

inline char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.ds.size()) ? d.ds[static_cast<std::size_t>(index)] : '0';
}

inline std::string Decimals(const Decimal& d, int firstIndex, int count, int minimum) {
    std::string frac;
    for (int i = 0; i < count; ++i) frac.push_back(DigitAt(d, firstIndex + i));
    while (static_cast<int>(frac.size()) > minimum && frac.back() == '0') frac.pop_back();
    return frac;
}

inline std::string FormatMaskByStrings(double value, std::string_view maskText, char decimalChar = '.') {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";

    const Mask mask = ParseMask(maskText);
    Decimal d = ToDecimal(value);
    if (mask.percent && !d.isZero()) d.point += 2;

    std::string intDigits;
    std::string fracDigits;
    std::string exponentText;
    if (mask.scientific) {
        RoundToDigits(d, 1 + mask.fracMax);
        const int exponent = d.isZero() ? 0 : d.point - 1;
        intDigits.push_back(d.isZero() ? '0' : d.ds[0]);
        fracDigits = Decimals(d, 1, mask.fracMax, mask.fracMin);
        std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
        if (static_cast<int>(digits.size()) < mask.expForced)
            digits.insert(0, static_cast<std::size_t>(mask.expForced) - digits.size(), '0');
        if (exponent < 0)
            exponentText.push_back('-');
        else if (mask.expSign == '+')
            exponentText.push_back('+');
        exponentText += digits;
    } else {
        RoundToDigits(d, d.point + mask.fracMax);
        for (int i = 0; i < d.point; ++i) intDigits.push_back(DigitAt(d, i));
        fracDigits = Decimals(d, d.point, mask.fracMax, mask.fracMin);
    }
    if (static_cast<int>(intDigits.size()) < mask.intForced)
        intDigits.insert(0, static_cast<std::size_t>(mask.intForced) - intDigits.size(), '0');

    // A value that rounds to zero has no sign.
    const bool negative = value < 0 && !d.isZero();

    std::string out;
    bool numberStarted = false;
    bool signWritten = false;
    auto startNumber = [&] {
        if (numberStarted) return;
        numberStarted = true;
        if (negative && !signWritten) {
            out.push_back('-');
            signWritten = true;
        }
    };
    bool intWritten = false;
    for (const Token& t : mask.tokens) {
        switch (t.kind) {
        case Kind::Literal:
            out.push_back(t.ch);
            break;
        case Kind::Percent:
            out.push_back('%');
            break;
        case Kind::Sign:
            if (negative) {
                out.push_back('-');
                signWritten = true;
            } else if (t.ch == '+') {
                out.push_back('+');
            }
            break;
        case Kind::IntDigit:
            if (!intWritten) {
                startNumber();
                out += intDigits;
                intWritten = true;
            }
            break;
        case Kind::Point:
            startNumber();
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            if (!fracDigits.empty()) {
                out.push_back(decimalChar);
                out += fracDigits;
            }
            break;
        case Kind::FracDigit:
            break;
        case Kind::Exponent:
            out.push_back(t.ch);
            out += exponentText;
            break;
        }
    }
    if (!intWritten && !intDigits.empty()) {
        // A mask without digit places (only literals) still shows the number at its end.
        startNumber();
        out += intDigits;
    }
    return out;
}

}  // namespace kv::test::strings
