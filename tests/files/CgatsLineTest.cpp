// The CGATS line helpers, held against hand-worked lines: fields closed by TABs, quoted text kept whole,
// and the quoted value of a header line.
#include "files/CgatsLine.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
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
        {"1 \"a\tb  ", "1\t\"a\tb  \t"},               // and its blanks, closed by the line's end
        {"\"a \t", "\"a \t"},                          // a TAB after a blank between quotes is dropped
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

// Lines whose converted fields are pieces of the line are split where they stand, to the same fields as
// the conversion's; the others are left to the conversion. Lines of several fields joined must give the
// fields of their converted texts joined, as a record spread over lines is read.
TEST(CgatsLine, FieldsInPlaceAreTheConvertedFields)
{
    struct InPlace {
        std::string in;
        bool inPlace;
    };
    const InPlace cases[] = {
        {"", true},
        {"  \t ", true},
        {"  1 A1   0.5", true},
        {"1\t\tA1\t 0.5\t", true},
        {"1 \"Red  patch\" 0.25", true},
        {"\"a\tb\"", true},
        {"\"a\tb c\" d", true},          // a TAB between quotes closes a field; the blank after it opens one
        {"1 \"a b 2", true},
        {"\"\"", true},
        {"a\"b c\"d e", true},
        {"x\r\ny z", true},                // a line ends at its CR or LF
        {"x y\nz", true},
        {"\"a \tb\"", false},             // the TAB after a quoted blank is dropped
        {"1 \"a\tb  ", true},              // ends after a quoted blank, which the line's end closes
        {"A \x01 B", false},
        {"x\x7Fy", false},
        {"\xC3\xA9 x", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> fields = {"kept"};
        const bool inPlace = AppendFieldsInPlace(c.in, fields);
        EXPECT_EQ(inPlace, c.inPlace) << c.in;
        if (!inPlace)
            continue;
        const std::string_view line = std::string_view(c.in).substr(0, c.in.find_first_of("\r\n"));
        std::vector<std::string_view> converted;
        const std::string text = "kept\t" + ConvertLine(line);
        SplitTabFields(text, converted);
        EXPECT_EQ(fields, converted) << c.in;
        for (std::size_t k = 1; k < fields.size(); ++k)
            EXPECT_TRUE(fields[k].data() >= c.in.data() && fields[k].data() + fields[k].size() <= c.in.data() + c.in.size())
                << c.in;
    }

    // Random lines of the characters that matter, joined in twos.
    std::mt19937 random(20261219);
    const std::string alphabet = "ab1.\"\"  \t\t\x01\x7F\xC3";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 12);
    const auto randomLine = [&] {
        std::string line;
        for (std::size_t k = length(random); k > 0; --k)
            line += alphabet[pick(random)];
        return line;
    };
    int inPlaceCount = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string a = randomLine(), b = randomLine();
        // Converted lines joined hold the fields of each in turn, whatever quotes they leave open: a record
        // spread over lines reads the fields its lines hold.
        std::vector<std::string_view> first, second, joined;
        const std::string ca = ConvertLine(a), cb = ConvertLine(b), both = ca + cb;
        SplitTabFields(ca, first);
        SplitTabFields(cb, second);
        SplitTabFields(both, joined);
        std::vector<std::string> apart(first.begin(), first.end()), together(joined.begin(), joined.end());
        apart.insert(apart.end(), second.begin(), second.end());
        EXPECT_EQ(together, apart) << '[' << a << "] [" << b << ']';
        std::vector<std::string_view> fields;
        if (!AppendFieldsInPlace(a, fields) || !AppendFieldsInPlace(b, fields))
            continue;
        ++inPlaceCount;
        std::vector<std::string_view> converted;
        const std::string text = ConvertLine(a) + ConvertLine(b);
        SplitTabFields(text, converted);
        EXPECT_EQ(fields, converted) << '[' << a << "] [" << b << ']';
    }
    EXPECT_GT(inPlaceCount, 1000); // the comparison ran on many pairs, not on none
}

// Measuring an ASCII line in one pass gives the conversion's shape and the line's end; a line with a byte
// above 127 is only measured.
TEST(CgatsLine, AsciiShapeIsThatOfTheConvertedLine)
{
    std::mt19937 random(20261220);
    const std::string alphabet = "END_AT\"  \t\x01\x7F";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 24);
    std::vector<std::string> lines;
    for (const auto& c : ConvertCases())
        lines.push_back(c.in);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (std::size_t k = length(random); k > 0; --k)
            line += alphabet[pick(random)];
        lines.push_back(line);
    }
    for (const std::string& line : lines)
        for (const char* end : {"", "\r\nnext \xC3\xA9", "\nnext", "\rnext"}) {
            const AsciiLineShape measured = ShapeOfAsciiLine(line + end);
            EXPECT_EQ(measured.length, line.size()) << line;
            const bool ascii = std::ranges::all_of(line, [](char c) { return static_cast<unsigned char>(c) < 128; });
            EXPECT_EQ(measured.ascii, ascii) << line;
            if (!ascii)
                continue;
            const ConvertedLineShape shape = ShapeOfConvertedLine(line);
            EXPECT_EQ(measured.shape.fields, shape.fields) << line;
            EXPECT_EQ(measured.shape.firstLength, shape.firstLength) << line;
            EXPECT_EQ(measured.shape.firstField(), shape.firstField()) << line;
        }
}

// The fields as the readers read a line: decoded (UTF-8, else Windows-1252), converted, split.
std::vector<std::string> FieldsAsRead(std::string_view line)
{
    const std::string converted = ConvertLine(DecodeTextBytes(line));
    std::vector<std::string_view> fields;
    SplitTabFields(converted, fields);
    return {fields.begin(), fields.end()};
}

std::string_view AsciiPrefix(std::string_view text)
{
    const auto high = std::ranges::find_if(text, [](char c) { return static_cast<unsigned char>(c) >= 128; });
    return text.substr(0, static_cast<std::size_t>(high - text.begin()));
}

// The heads of a line's fields, as the line stands, are those of its fields as read: the same fields, each
// with the same ASCII text up to the head's capacity and, when it holds a character above U+007F there, a
// byte above 127 where it stands; an ASCII field with its length. Lines of UTF-8 and of Windows-1252 differ
// where U+00FF (C3 BF, or FF) is dropped. The look ends where it is told to.
TEST(CgatsLine, FieldHeadsAreThoseOfTheFieldsAsRead)
{
    std::vector<std::string> lines;
    for (const auto& c : ConvertCases())
        lines.push_back(c.in);
    for (const char* line : {"\xC3\xBF \x01 SPECTRAL_NM400", "\xE9 \xC3\xBF SPECTRAL_NM400", "\xFF END_DATA_FORMAT \xE9",
                             "SPECTRAL\xC3\xBF_NM400 \xE9", "caf\xC3\xA9 0123456789012345678901234567890123\xE9 x",
                             "\"open \xE9 \t q", "\xE0\x80\x80 a", "0123456789012345678901234567890\xC3\xA9 b"})
        lines.emplace_back(line);
    std::mt19937 random(20261231);
    const std::string alphabet = "aN_0\"  \t\t\x01\x7F\xC3\xBF\xA9\xE9\xFF";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (std::size_t k = length(random); k > 0; --k)
            line += alphabet[pick(random)];
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        const std::vector<std::string> read = FieldsAsRead(line);
        std::vector<std::pair<std::string, std::size_t>> heads;
        LookAtFieldHeads(line, [&](std::string_view head, std::size_t length) {
            heads.emplace_back(head, length);
            return true;
        });
        ASSERT_EQ(heads.size(), read.size()) << line;
        for (std::size_t k = 0; k < read.size(); ++k) {
            const std::string_view field = read[k], head = heads[k].first;
            const std::string_view ascii = AsciiPrefix(field).substr(0, FieldHeadCapacity);
            EXPECT_EQ(AsciiPrefix(head), ascii) << line << " field " << k;
            if (ascii.size() == field.size()) {
                EXPECT_EQ(heads[k].second, field.size()) << line << " field " << k;
            } else if (ascii.size() < FieldHeadCapacity) {
                EXPECT_GT(head.size(), ascii.size()) << line << " field " << k;
            }
        }
        // Told to stop at the second field, it looks at no third.
        std::size_t looked = 0;
        LookAtFieldHeads(line, [&](std::string_view, std::size_t) { return ++looked < 2; });
        EXPECT_EQ(looked, std::min<std::size_t>(read.size(), 2)) << line;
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
        // A field that must hold a whole number holds one number: a fraction that a double keeps is one to
        // the whole-number reader too, and a whole number a double holds exactly has the double's value.
        const auto strict = CgatsStrictNumber(text);
        const auto whole = CgatsStrictInteger(text);
        if (!strict || *strict != std::trunc(*strict)) {
            EXPECT_EQ(whole, std::nullopt) << text;
        } else if (std::fabs(*strict) < 0x1p53 && whole) {
            EXPECT_EQ(static_cast<double>(*whole), *strict) << text;
        }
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

// A whole-number field (a wavelength, a count) is read only when it holds a whole number: a fraction would be
// cut away without a word. Whole numbers written with decimals or a power of ten, as some writers write them,
// are read.
TEST(CgatsLine, WholeNumberFieldsHoldWholeNumbers)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[]{
        {"400", 400},       {"400.0", 400},       {"400,000", 400},     {"4.0E+02", 400},     {"4E2", 400},
        {"-5", -5},         {"-0.0", 0},          {"+600.00", 600},     {"400.7", std::nullopt},
        {"500,2", std::nullopt},  {"9.9", std::nullopt},  {"-1.9", std::nullopt},  {"4.007E+02", std::nullopt},
        {"1E-3", std::nullopt},   {"0.5", std::nullopt},  {"abc", std::nullopt},   {"", std::nullopt},
        {"1e400", std::nullopt},
        // Decided on the digits, not on the nearest double: exact to the last digit within 64 bits, refused
        // beyond, and a fraction too small for a double to keep is still a fraction.
        {"9007199254740993", 9007199254740993},        {"1234567890123456789", 1234567890123456789},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},         {"1e19", std::nullopt},
        {"99999999999999999999", std::nullopt},        {"-9223372036854775809", std::nullopt},
        {"400.00000000000001", std::nullopt},          {"4.000000000000000001E2", std::nullopt},
        {"500,00000000000001", std::nullopt},          {"254.99999999999999", std::nullopt},
        {"4.5E+01", 45},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(CgatsStrictInteger(text), value) << text;
}

} // namespace
} // namespace kv
