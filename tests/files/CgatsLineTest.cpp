// The CGATS line helpers, held against hand-worked lines: fields closed by TABs, quoted text kept whole,
// and the quoted value of a header line.
#include "files/CgatsLine.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(CgatsLine, ConvertLineClosesEveryFieldWithOneTab)
{
    const Case cases[] = {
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
        {"\xC3\xA9 \xC3\xBFx", "\xC3\xA9\tx\t"},       // e acute kept, y diaeresis (255) dropped
        {"A \x01 B", "A\t\tB\t"},                      // a dropped character still separates two blanks
        {"\xE2\x82\xAC\t\xE4\xB8\xAD", "\xE2\x82\xAC\t\xE4\xB8\xAD\t"}, // characters above 255 are text
        {"x\x7Fy", "xy\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertLine(c.in), c.out) << c.in;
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

} // namespace
} // namespace kv
