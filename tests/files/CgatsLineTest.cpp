// The CGATS line helpers, held against hand-worked lines: fields closed by TABs, quoted text kept whole,
// and the quoted value of a header line.
#include "files/CgatsLine.h"

#include "base/NumberParse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>

namespace kv {
namespace {

struct Case {
    std::string in;
    std::string out;
};

const std::vector<Case>& ConvertCases()
{
    static const std::vector<Case> cases = {
        {"", ""},
        {"  \t ", ""},
        {"  1 A1   0.5", "1\tA1\t0.5\t"},
        {"1\t\tA1\t 0.5\t", "1\tA1\t0.5\t"},
        {"1 A1  ", "1\tA1\t"},
        {"1 \"Red  patch\" 0.25", "1\t\"Red  patch\"\t0.25\t"},
        {"\"a\tb\"", "\"a\tb\"\t"},
        {"\"a \tb\"", "\"a b\"\t"},
        {"\"\"", "\"\"\t"},
        {"1 \"a b 2", "1\t\"a b 2\t"},               // an unclosed quote holds the rest of the line
        {"1 \"a\tb  ", "1\t\"a\tb  "},                 // and its blanks, so that no TAB closes the line
        {"\xC3\xA9 \xC3\xBFx", "\xC3\xA9\tx\t"},       // e acute kept, y diaeresis (255) dropped
        {"A \x01 B", "A\t\tB\t"},                      // a dropped character still separates two blanks
        {"\xE2\x82\xAC\t\xE4\xB8\xAD", "\xE2\x82\xAC\t\xE4\xB8\xAD\t"}, // characters above 255 are text
        {"x\x7Fy", "xy\t"},
        {"\x01\x02 END_DATA", "END_DATA\t"},                       // dropped characters before the first field
        {"EN\x01" "D_DATA\tx", "END_DATA\tx\t"},                      // and inside it
        {"\"A very long first field\" 2", "\"A very long first field\"\t2\t"},
        {"  0123456789abcdef 1", "0123456789abcdef\t1\t"},       // a first field of exactly 16 bytes
    };
    return cases;
}

TEST(CgatsLine, ConvertLineClosesEveryFieldWithOneTab)
{
    for (const auto& c : ConvertCases()) {
        EXPECT_EQ(ConvertLine(c.in), c.out) << c.in;
        std::string appended = "kept\t";
        AppendConvertedLine(c.in, appended);
        EXPECT_EQ(appended, "kept\t" + c.out) << c.in;
    }
}

TEST(CgatsLine, ShapeIsThatOfTheConvertedLine)
{
    for (const auto& c : ConvertCases()) {
        std::vector<std::string_view> fields;
        SplitTabFields(c.out, fields);
        const ConvertedLineShape shape = ShapeOfConvertedLine(c.in);
        EXPECT_EQ(shape.fields, fields.size()) << c.in;
        const std::string_view first = FieldAt(fields, 1);
        EXPECT_EQ(shape.firstLength, first.size()) << c.in;
        EXPECT_EQ(shape.firstField(), first.size() <= ConvertedLineShape::firstCapacity ? first : "") << c.in;
    }
}

TEST(CgatsLine, GetQuotedStringTakesTheValueBetweenQuotes)
{
    const Case cases[] = {
        {"", ""},
        {"KEY \"abc\"", "abc"},
        {"KEY\t\"Red  patch\"\t", "Red  patch"},
        {"KEY abc", ""},
        {"KEY \"abc", ""},
        {"KEY \"\"", ""},
        {"KEY \"a\"\"b\"", "a\"b"},
        {"KEY \"abc\"\"\"", "abc\""},
        {"KEY \"a\"\"b\"\"\"", "a\"b\""},
        {"KEY \"a\"\"\"\"b\"\"\"", "a\""},
        {"KEY \"a\"\"\"\"b\"", "a\"\"\"b"},
        {"KEY \"\"\"\"", ""},
        {"KEY \"a\" \"b\"", "a b"},
        {"\"abc\" rest", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetQuotedString(c.in), c.out) << c.in;
}

TEST(CgatsLine, SplitTabFieldsCountsNoFieldAfterTheClosingTab)
{
    std::vector<std::string_view> f;
    SplitTabFields("1\tA1\t0.5\t", f);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[2], "0.5");
    EXPECT_EQ(FieldAt(f, 0), "");
    EXPECT_EQ(FieldAt(f, 4), "");
    SplitTabFields("", f);
    EXPECT_TRUE(f.empty());
    SplitTabFields("a\t\tb", f);
    EXPECT_EQ(f.size(), 3u);
}

// The quick reading of plain decimals must give the general parser's value to the last bit, and leave
// everything else to it.
TEST(CgatsLine, NumbersAreTheGeneralParsersToTheBit)
{
    const auto same = [](std::string_view text) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(CgatsNumber(text)), std::bit_cast<std::uint64_t>(ParseNumber(text, ',')))
            << text;
        EXPECT_EQ(CgatsInteger(text), ParseInteger(text, ',')) << text;
    };
    for (const char* text :
         {"", "0", "-0", "-0.0", "+5", "5.", ".5", "-.5", "1,5", "0,000001", "380", "-380", "000.5", "0.1", "0.7",
          "2.675", "0.30000000000000004", "123456789012345", "1234567890123456", "999999999999999.9",
          "0.123456789012345", "0.1234567890123456789", "99999999999999999999999", "-9223372036854775808",
          "9223372036854775807", "1e3", "1E-3", "1.5e", "12abc", "1.2.3", "1,2,3", "--1", "-", "+", " 1", "1 ",
          "\"1\"", "0x10", "inf", "nan", "1e400", "1e-400", "0.000000000000001"})
        same(text);

    // Decimals of every length up to and past the exact range, written as files hold them.
    std::mt19937_64 random(20261218);
    char buffer[48];
    for (int round = 0; round < 200000; ++round) {
        const int decimals = static_cast<int>(random() % 18);
        const double value = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 60));
        std::snprintf(buffer, sizeof buffer, "%s%.*f", round % 3 ? "" : "-", decimals, value);
        same(buffer);
    }
}

} // namespace
} // namespace kv
