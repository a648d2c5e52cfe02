#include "base/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

std::vector<std::string> ReadAll(std::string_view bytes) {
    TextLineReader reader(bytes);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line)) lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(TextLinesTest, ReaderAcceptsEveryLineEnd) {
    EXPECT_EQ(ReadAll(""), Lines{});
    EXPECT_EQ(ReadAll("a"), Lines{"a"});
    EXPECT_EQ(ReadAll("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(ReadAll("a\r\n"), Lines{"a"});
    EXPECT_EQ(ReadAll("a\r\n\r\nb\r"), (Lines{"a", "", "b"}));
    EXPECT_EQ(ReadAll("\n\n"), (Lines{"", ""}));
    EXPECT_EQ(ReadAll("a\n\rb"), (Lines{"a", "", "b"}));  // LF then CR: two line ends
    EXPECT_EQ(ReadAll("a\rb\rc\nd\re\n"), (Lines{"a", "b", "c", "d", "e"}));  // CR-ended lines before an LF
    EXPECT_EQ(ReadAll("x\ty\t\r\n"), Lines{"x\ty\t"});
}

TEST(TextLinesTest, ReaderSkipsByteOrderMarkAndDecodesEachLine) {
    EXPECT_EQ(ReadAll("\xEF\xBB\xBFKelvandrite\t5.0\r\n"), Lines{"Kelvandrite\t5.0"});
    // UTF-8 stays as it is; a Windows-1252 line is converted on its own.
    EXPECT_EQ(ReadAll("Caf\xC3\xA9\r\nCaf\xE9 \x80\x93\r\n"),
              (Lines{"Caf\xC3\xA9", "Caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9C"}));
    TextLineReader owned(std::string("one\ntwo"));
    std::string line;
    ASSERT_TRUE(owned.readLine(line));
    ASSERT_TRUE(owned.readLine(line));
    EXPECT_EQ(line, "two");
    EXPECT_EQ(owned.lineNumber(), 2u);
    EXPECT_FALSE(owned.readLine(line));
    EXPECT_TRUE(line.empty());
}

TEST(TextLinesTest, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("2\xC2\xB0 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xB0"));
    EXPECT_EQ(Windows1252ToUtf8("\xB0\x81\xFF"), "\xC2\xB0\xC2\x81\xC3\xBF");
}

// ASCII is passed over a word at a time: a byte that is not ASCII is looked at wherever it falls in a
// word, and a sequence may begin in one word and end in the next, or be cut by the end of the text.
TEST(TextLinesTest, Utf8ValidationWhereverTheNonAsciiByteFalls) {
    const std::string ascii(24, 'a');
    for (std::size_t p = 0; p <= ascii.size(); ++p) {
        SCOPED_TRACE(p);
        const auto at = [&](std::string_view sequence) { return ascii.substr(0, p) + std::string(sequence) + ascii.substr(p); };
        EXPECT_FALSE(IsValidUtf8(at("\xB0")));
        EXPECT_TRUE(IsValidUtf8(at("\xE2\x82\xAC")));
        EXPECT_FALSE(IsValidUtf8(at("\xED\xA0\x80")));  // surrogate
        EXPECT_FALSE(IsValidUtf8(ascii.substr(0, p) + "\xF0\x9F\x98"));  // cut short by the end
        EXPECT_TRUE(IsValidUtf8(ascii.substr(0, p) + "\xF0\x9F\x98\x80"));
        EXPECT_TRUE(IsValidUtf8(ascii.substr(0, p)));
    }
}

// The search looks only where the needle's first letter stands, in either case: every place is still
// found, the first one from `from` on, as a comparison at each byte finds it.
TEST(TextLinesTest, FindIgnoreCaseFindsTheFirstPlaceFromWhereItStarts) {
    const auto atEachByte = [](std::string_view text, std::string_view needle, std::size_t from) {
        for (std::size_t i = from; i <= text.size() && needle.size() <= text.size() - i; ++i)
            if (EqualsIgnoreCase(text.substr(i, needle.size()), needle)) return i;
        return std::string_view::npos;
    };
    const std::vector<std::string> texts = {"", "a", "A", "aaab", "AaAb", "xSPECTRAL_nmSpectral_NM", "spectral_n",
                                            "b\xC1\xE1" "c", "1.5,2.5;3", "END_DATAEND_data", "aAaAaAaA", "xaaab", "AaAaB"};
    const std::vector<std::string> needles = {"", "a", "A", "aab", "AB", "SPECTRAL_NM", "spectral_nm", "\xE1",
                                              "\xC1" "c", ",2", "end_data", "aAa", "b", "zz"};
    for (const std::string& text : texts)
        for (const std::string& needle : needles)
            for (std::size_t from = 0; from <= text.size() + 1; ++from)
                EXPECT_EQ(FindIgnoreCase(text, needle, from), atEachByte(text, needle, from))
                    << '"' << text << "\" \"" << needle << "\" " << from;
}

TEST(TextLinesTest, WriterKeepsEveryRecordOnOneLine) {
    TextLineWriter w;
    w.addField("Kelvandrite").addField("5.0").endLine();
    w.addField("a\tb").addField("line1\r\nline2").addField("").endLine();
    w.writeLine("BEGIN_DATA");
    w.addRaw("0.5").addRaw("\t").addRaw("0.25").addRaw("\t").endLine();
    EXPECT_EQ(w.text(), "Kelvandrite\t5.0\r\na b\tline1  line2\t\r\nBEGIN_DATA\r\n0.5 0.25 \r\n");

    TextLineWriter comma(',');
    comma.addField("x").addField("y").endLine();
    EXPECT_EQ(comma.take(), "x,y\r\n");
    EXPECT_TRUE(comma.text().empty());
}

TEST(TextLinesTest, TrimAndCaseInsensitiveKeys) {
    EXPECT_EQ(TrimBlanks(" \t key\r\n"), "key");
    EXPECT_EQ(TrimBlanks(" \t\r\n"), "");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
    EXPECT_TRUE(EqualsIgnoreCase("COLLECTION_OBSERVER", "collection_Observer"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_TRUE(StartsWithIgnoreCase("Kelvandrite 5 Chart", "KELVANDRITE"));
    EXPECT_FALSE(StartsWithIgnoreCase("Kel", "Kelvandrite"));
    EXPECT_TRUE(EndsWithIgnoreCase("coll.KV3", ".kv3"));
    EXPECT_TRUE(ContainsIgnoreCase("begin_data_format", "DATA"));
    EXPECT_FALSE(ContainsIgnoreCase("abc", "abcd"));
    EXPECT_EQ(FindIgnoreCase("aXbxc", "X", 2), 3u);
    EXPECT_EQ(FindIgnoreCase("abc", "", 3), 3u);
    EXPECT_EQ(FindIgnoreCase("abc", "a", 4), std::string_view::npos);
    EXPECT_EQ(ToUpperAscii("Emissive_monitor \xC3\xA9"), "EMISSIVE_MONITOR \xC3\xA9");
    EXPECT_EQ(ToLowerAscii("D65"), "d65");
}

// Cut into runs and read run by run, a text gives the lines it gives whole, whatever its line ends and
// lengths and wherever the cuts would fall.
TEST(TextLinesTest, RunsOfWholeLinesReadAsTheWhole) {
    std::string varied;
    for (int i = 0; i < 300; ++i) varied += std::string(static_cast<std::size_t>(i * 7 % 23), 'a' + i % 26) + "\n";
    std::string mixed;
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
    for (int i = 0; i < 200; ++i) mixed += std::to_string(i * 31) + ends[i % 5];
    std::string marks;  // lines that begin with a byte-order mark, which only the text's own start may lose
    for (int i = 0; i < 100; ++i) marks += (i % 3 ? std::string("\xEF\xBB\xBF") : std::string()) + "m" + std::to_string(i) + "\r\n";
    const std::string texts[] = {
        varied,
        mixed,
        "\xEF\xBB\xBF" + marks,
        marks + "last line without an end",
        std::string(5000, 'x'),  // one line, nowhere to cut
        "\r\n\r\n\r\n\r\n\r\n\r\n",
        "a\rb",
        "\n",
    };
    for (const std::string& text : texts) {
        const Lines whole = ReadAll(text);
        for (const std::size_t runs : {1u, 2u, 3u, 7u, 16u, 64u, 1000u}) {
            SCOPED_TRACE(text.substr(0, 20) + " in " + std::to_string(runs));
            const std::vector<std::size_t> cut = LineRunEnds(text, runs);
            ASSERT_FALSE(cut.empty());
            EXPECT_LE(cut.size(), runs);
            EXPECT_EQ(cut.back(), text.size());
            Lines joined;
            std::size_t from = 0, lines = 0;
            for (const std::size_t end : cut) {
                ASSERT_GT(end, from);
                const std::string_view run = std::string_view(text).substr(from, end - from);
                if (from > 0) {
                    EXPECT_NE(run.substr(0, 3), "\xEF\xBB\xBF");
                }
                TextLineReader reader(run);
                std::string line;
                while (reader.readLine(line)) joined.push_back(line);
                lines += reader.lineNumber();
                from = end;
            }
            EXPECT_EQ(joined, whole);
            EXPECT_EQ(lines, whole.size());
        }
    }
    EXPECT_TRUE(LineRunEnds("", 4).empty());
    // Long enough, a text is cut into as many runs as asked.
    EXPECT_EQ(LineRunEnds(varied, 16).size(), 16u);
}

// The look goes through the lines' bytes as they stand; its answer is the one the decoded lines give, whatever
// the line ends, a byte-order mark or Windows-1252 bytes next to or inside the mark. A mark on the last line
// counts for nothing, even when a line end follows it.
TEST(TextLinesTest, MarkBeforeTheLastLineFoundAsInTheDecodedLines) {
    const auto inDecodedLines = [](std::string_view bytes, std::string_view mark) {
        TextLineReader reader(bytes);
        std::string line;
        while (reader.readLine(line))
            if (ContainsIgnoreCase(line, mark)) return !reader.atEnd();
        return false;
    };
    const struct {
        const char* text;
        bool holds;
    } cases[] = {
        {"nm560\r\nx", true},
        {"NM560\nx", true},
        {"a\rnm560\rb", true},
        {"nm560\r\n\r\n", true},  // an empty line is a line
        {"\xEF\xBB\xBFnm560\r\nx", true},
        {"\xE9nm560\x80\r\nx", true},
        {"caf\xC3\xA9 nm560\r\nx", true},
        {"\xE2\x82nm560\r\nx", true},  // a cut UTF-8 sequence: the line is taken as Windows-1252
        {"nm560", false},
        {"nm560\r\n", false},
        {"a\r\nnm560\r", false},
        {"\xEF\xBB\xBF", false},
        {"", false},
        {"nm5\r\n60\r\nx", false},
        {"nm\xE9" "560\r\nx", false},
        {"nm5\xC3\xA9" "60\r\nx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HoldsMarkBeforeLastLine(c.text, "nm560"), c.holds);
        EXPECT_EQ(inDecodedLines(c.text, "nm560"), c.holds);
    }
}

// A reader sent on past lines that another reader went through numbers the lines after them as the whole
// text's reader would.
TEST(TextLinesTest, ReaderGoesOnWhereAnotherLeftOff) {
    const std::string text = "a\r\nb\r\nc\rd\ne";
    TextLineReader reader(text);
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(reader.position(), 3u);
    reader.skipTo(text.find('d'), 2);  // b and c read elsewhere
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "d");
    EXPECT_EQ(reader.lineNumber(), 4u);
    std::string_view raw;
    ASSERT_TRUE(reader.readRawLine(raw));
    EXPECT_EQ(raw, "e");
    EXPECT_TRUE(reader.atEnd());
}

}  // namespace
}  // namespace kv
