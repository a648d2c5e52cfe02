#include "base/NumberParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

struct ParseCase {
    const char* text;
    char decimalChar;
    double expected;
};

TEST(NumberParseTest, ParseNumberReadsTypedAndFileText) {
    const ParseCase cases[] = {
        {"", '.', 0},
        {"   ", '.', 0},
        {"abc", '.', 0},
        {"-", '.', 0},
        {".", '.', 0},
        {"12abc", '.', 12},
        {"  42  ", '.', 42},
        {"\t-3.25\r\n", '.', -3.25},
        {"+7", '.', 7},
        {".5", '.', 0.5},
        {"5.", '.', 5},
        {"1,5", ',', 1.5},
        {"1.5", ',', 1.5},    // "." is always taken as well
        {"1,5", '.', 1},      // a comma is no separator under a point locale
        {"5.000000E-01", '.', 0.5},
        {"5,000000E-01", ',', 0.5},
        {"2.000000E02", '.', 200},
        {"1.25000000E+1", '.', 12.5},
        {"1.0E0", '.', 1},
        {"1.23e-2", '.', 0.0123},
        {"3e", '.', 3},       // a letter without exponent digits ends the number
        {"3e+", '.', 3},
        {"1.2.3", '.', 1.2},
        {"0.1", '.', 0.1},
        {"1e-400", '.', 0},
    };
    for (const ParseCase& c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(c.text, c.decimalChar), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseNumber("1e400", '.'), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseNumber("-1e400", '.'), -std::numeric_limits<double>::infinity());
}

TEST(NumberParseTest, ParseIntegerTruncatesTowardZero) {
    EXPECT_EQ(ParseInteger("7.9", '.'), 7);
    EXPECT_EQ(ParseInteger("-7.9", '.'), -7);
    EXPECT_EQ(ParseInteger("12,99", ','), 12);
    EXPECT_EQ(ParseInteger("x", '.'), 0);
    EXPECT_EQ(ParseInteger("1e30", '.'), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ParseInteger("-1e30", '.'), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseInteger("9007199254740993", '.'), 9007199254740992);  // nearest double
}

TEST(NumberParseTest, IsNumericWantsTheWholeText) {
    EXPECT_TRUE(IsNumeric(" 2024 ", '.'));
    EXPECT_TRUE(IsNumeric("-1.5E-3", '.'));
    EXPECT_TRUE(IsNumeric("1,5", ','));
    EXPECT_FALSE(IsNumeric("1,5", '.'));
    EXPECT_FALSE(IsNumeric("12abc", '.'));
    EXPECT_FALSE(IsNumeric("", '.'));
    EXPECT_FALSE(IsNumeric("-", '.'));
}

// A whole-number field is decided on its digits: exact to the last digit within 64 bits, refused beyond,
// and a fraction refused however small, where a double would hold it as a neighbouring whole number.
TEST(NumberParseTest, WholeNumbersAreDecidedOnTheirDigits) {
    using S = WholeNumberStatus;
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        char decimalChar;
        S status;
        std::int64_t value;  // when read
    };
    const Case cases[] = {
        {"400", '.', S::Read, 400},
        {" 400\r\n", '.', S::Read, 400},
        {"+5", '.', S::Read, 5},
        {"-0", '.', S::Read, 0},
        {"-0.0", '.', S::Read, 0},
        {"0E999999999999999999", '.', S::Read, 0},
        {"000400", '.', S::Read, 400},
        {"400.0", '.', S::Read, 400},
        {"400.", '.', S::Read, 400},
        {"400,0", ',', S::Read, 400},
        {"400.0", ',', S::Read, 400},  // "." is always a decimal separator as well
        {"4.0E+02", '.', S::Read, 400},
        {"4E2", '.', S::Read, 400},
        {"4.5E+01", '.', S::Read, 45},
        {"0.045e3", '.', S::Read, 45},
        {"45000e-3", '.', S::Read, 45},
        {"9007199254740993", '.', S::Read, 9007199254740993},        // 2^53 + 1
        {"1234567890123456789", '.', S::Read, 1234567890123456789},
        {"9223372036854775807", '.', S::Read, kMost},
        {"-9223372036854775808", '.', S::Read, kLeast},
        {"922337203685477580.7E1", '.', S::Read, kMost},
        {"9223372036854775808", '.', S::OutOfRange, 0},              // 2^63
        {"-9223372036854775809", '.', S::OutOfRange, 0},
        {"1e19", '.', S::OutOfRange, 0},
        {"99999999999999999999", '.', S::OutOfRange, 0},
        {"1e400", '.', S::OutOfRange, 0},
        {"1E999999999999999999999", '.', S::OutOfRange, 0},
        {"400.00000000000001", '.', S::Fraction, 0},
        {"4.000000000000000001E2", '.', S::Fraction, 0},
        {"254.99999999999999", '.', S::Fraction, 0},
        {"500,00000000000001", ',', S::Fraction, 0},
        {"400.7", '.', S::Fraction, 0},
        {"4.007E+02", '.', S::Fraction, 0},
        {"45E-1", '.', S::Fraction, 0},
        {"1e-400", '.', S::Fraction, 0},
        {"0.5", '.', S::Fraction, 0},
        {"400,5", '.', S::NotANumber, 0},  // a comma is no separator here: "400" and more
        {"", '.', S::NotANumber, 0},
        {"   ", '.', S::NotANumber, 0},
        {"abc", '.', S::NotANumber, 0},
        {"12abc", '.', S::NotANumber, 0},
        {"1 2", '.', S::NotANumber, 0},
        {"--1", '.', S::NotANumber, 0},
        {".", '.', S::NotANumber, 0},
        {"4E", '.', S::NotANumber, 0},
        {"inf", '.', S::NotANumber, 0},
        {"nan", '.', S::NotANumber, 0},
        {"0x10", '.', S::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const WholeNumberRead w = ParseWholeNumber(c.text, c.decimalChar);
        EXPECT_EQ(w.status, c.status) << '"' << c.text << '"';
        if (c.status == S::Read) {
            EXPECT_EQ(w.value, c.value) << '"' << c.text << '"';
        }
        EXPECT_EQ(w.ok(), c.status == S::Read) << '"' << c.text << '"';
    }

    // In digits alone a separator or a power of ten is no whole number, whatever its value.
    for (const char* text : {"400.0", "400,0", "4E2", "1,000", "400."})
        EXPECT_EQ(ParseWholeNumber(text, ',', WholeNumberForm::DigitsOnly).status, S::NotANumber) << text;
    EXPECT_EQ(ParseWholeNumber(" -9007199254740993 ", '.', WholeNumberForm::DigitsOnly).value, -9007199254740993);
    EXPECT_EQ(ParseWholeNumber("9223372036854775808", '.', WholeNumberForm::DigitsOnly).status, S::OutOfRange);

    // A unit may follow the number of a field; its length is the number's alone.
    EXPECT_EQ(NumberLength("380 nm", '.'), 3u);
    EXPECT_EQ(NumberLength("  -4,5E+2x", ','), 9u);
    EXPECT_EQ(NumberLength("4E", '.'), 1u);
    EXPECT_EQ(NumberLength("nm380", '.'), 0u);

    // Every whole number that the writers print reads back as itself, around the limits of a double and of
    // 64 bits alike.
    for (std::int64_t base : {std::int64_t{1} << 53, kMost - 1000, kLeast + 1000, std::int64_t{0}})
        for (std::int64_t k = -3; k <= 3; ++k) {
            const std::int64_t n = base + k;
            const WholeNumberRead w = ParseWholeNumber(std::to_string(n));
            ASSERT_TRUE(w.ok()) << n;
            EXPECT_EQ(w.value, n);
        }
}

// A collection file stores Singles: what rounds to a finite one is held, what rounds to infinity is not.
TEST(NumberParseTest, WithinSingleRangeIsWhatRoundsToAFiniteSingle) {
    const double largest = std::numeric_limits<float>::max();
    const double halfUlpBeyond = 0x1.ffffffp+127; // rounds to even, which is infinity
    const struct {
        double value;
        bool held;
    } cases[] = {
        {0.0, true},           {-0.0, true},
        {1e-50, true},         {largest, true},
        {-largest, true},      {3.40282347e38, true},
        {std::nextafter(halfUlpBeyond, 0.0), true},
        {halfUlpBeyond, false}, {-halfUlpBeyond, false},
        {3.4028236e38, false}, {1e39, false},
        {-1e39, false},        {std::numeric_limits<double>::max(), false},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
        {std::nan(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithinSingleRange(c.value), c.held) << c.value;
        // Where it says held, the Single is finite; the conversion itself is only made where it is defined.
        if (c.held) {
            EXPECT_TRUE(std::isfinite(static_cast<float>(c.value))) << c.value;
        }
    }
}

TEST(NumberParseTest, LeadingNumberOfInstrumentReplies) {
    EXPECT_DOUBLE_EQ(LeadingNumber("00000,123.5"), 0);
    EXPECT_DOUBLE_EQ(LeadingNumber(" 123.5,0.25"), 123.5);
    EXPECT_DOUBLE_EQ(LeadingNumber("-4.5E+2 W"), -450);
    EXPECT_DOUBLE_EQ(LeadingNumber("1,5"), 1);
    EXPECT_DOUBLE_EQ(LeadingNumber("&hFF"), 255);
    EXPECT_DOUBLE_EQ(LeadingNumber("&h80zz"), 128);
    EXPECT_DOUBLE_EQ(LeadingNumber("OK"), 0);
    EXPECT_DOUBLE_EQ(LeadingNumber(""), 0);
}

}  // namespace
}  // namespace kv
