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
