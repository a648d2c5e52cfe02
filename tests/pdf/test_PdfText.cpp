// Standard fonts, widths, encoding and text output, read back by poppler.
#include "PdfReaders.h"

#include "pdf/PdfText.h"
#include "pdf/gPDF.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

using pdf::EncodeText;
using pdf::GlyphWidth;
using test::WrittenPdf;

// GlyphWidth gives a width for a font size of 1, so each result is multiplied by 1000 before it is
// compared with the tables, which are in thousandths of the size.
TEST(PdfFonts, WidthTableHoldsThePublishedSampleValues)
{
    // The published sample, less the columns of the euro, degree, plus-minus, micro and division signs (128,
    // 176, 177, 181, 247), where the sample departs from the glyphs' own metrics; those follow the metrics.
    const int codes[] = {32, 33, 48, 65, 73, 87, 97, 105, 109, 119};
    // Fonts listed together share one row because their glyphs have the same advances: the four
    // Courier fonts do, and so does each Helvetica weight with its oblique.
    const struct {
        std::vector<int> fonts;
        double widths[15];
    } rows[] = {
        {{1, 2, 3, 4}, {600.1, 600.1, 600.1, 600.1, 600.1, 600.1, 600.1, 600.1, 600.1, 600.1, 600.1, 399.9, 548.83, 576.17, 548.83}},
        {{5, 7}, {277.83, 277.83, 556.15, 666.99, 277.83, 943.85, 556.15, 222.17, 833.01, 722.17, 744.14, 399.9, 548.83, 576.17, 548.83}},
        {{6, 8}, {277.83, 333.01, 556.15, 722.17, 277.83, 943.85, 556.15, 277.83, 889.16, 777.83, 744.14, 399.9, 548.83, 576.17, 548.83}},
        {{9}, {250, 333.01, 500, 722.17, 333.01, 943.85, 443.85, 277.83, 777.83, 722.17, 744.14, 399.9, 548.83, 576.17, 548.83}},
        {{10}, {250, 333.01, 500, 722.17, 389.16, 1000, 500, 277.83, 833.01, 722.17, 744.14, 399.9, 548.83, 576.17, 548.83}},
        {{11}, {250, 333.01, 500, 610.84, 333.01, 833.01, 500, 277.83, 722.17, 666.99, 744.14, 399.9, 548.83, 576.17, 548.83}},
        {{12}, {250, 389.16, 500, 666.99, 389.16, 889.16, 500, 277.83, 777.83, 666.99, 744.14, 399.9, 548.83, 576.17, 548.83}},
    };
    // Ten columns are compared, one for each entry of codes. The rows are wider than that, so the
    // bound has to follow codes, not widths.
    for (const auto& row : rows)
        for (int font : row.fonts)
            for (int i = 0; i < 10; ++i)
                EXPECT_NEAR(GlyphWidth(font, static_cast<unsigned char>(codes[i])) * 1000, row.widths[i], 1e-9)
                    << "font " << font << " code " << codes[i];
    // Symbol and ZapfDingbats are measured by their own glyphs: Sigma (S) 592, Alpha (A) 722, dingbat 33 974.
    EXPECT_NEAR(GlyphWidth(13, 'S') * 1000, 591.8, 1e-9);
    EXPECT_NEAR(GlyphWidth(13, 'A') * 1000, 722.17, 1e-9);
    EXPECT_NEAR(GlyphWidth(14, 33) * 1000, 974.12, 1e-9);
    // Control codes must add nothing to a line's width in any of the 14 fonts. Code 127 is held to
    // the same rule only above font 4, which leaves the Courier fonts out.
    for (int font = 1; font <= 14; ++font) {
        for (int code = 0; code < 32; ++code) EXPECT_EQ(GlyphWidth(font, static_cast<unsigned char>(code)), 0.0);
        if (font > 4) {
            EXPECT_EQ(GlyphWidth(font, 127), 0.0);
        }
    }
    // These signs follow the glyphs' own metrics: plus-minus (177) in Helvetica is 583.98 here,
    // where the sample rows above have 548.83.
    const struct {
        int font;
        int code;
        double width;
    } metrics[] = {{5, 128, 556.15}, {5, 176, 399.9}, {5, 177, 583.98}, {5, 181, 556.15}, {5, 247, 583.98},
                   {9, 128, 500}, {9, 177, 563.96}, {1, 176, 600.1}, {5, 173, 333.01}, {12, 235, 443.85}};
    for (const auto& m : metrics)
        EXPECT_NEAR(GlyphWidth(m.font, static_cast<unsigned char>(m.code)) * 1000, m.width, 1e-9) << m.font << " " << m.code;
    gPDF pdf;
    pdf.TextSize(12);
    // A string's width is the plain sum of its advances, neither kerned nor rounded: H 722.17 + e
    // 556.15 + two l at 222.17 + o 556.15 = 2278.81 thousandths, times 12 gives 27.34572.
    EXPECT_NEAR(pdf.Stringwidth(QStringLiteral("Hello")), 27.34572, 1e-9);
}

// A style may come from the flags or from the name itself: Arial with the bold flag is 6, and
// arial-italic without flags is 7. Within a family, bold adds 1 to the number and italic adds 2,
// while Symbol stays 13 even when bold. A name that is not known as a whole falls back to
// Helvetica, so "Courier New Bold" gives 5 and not a Courier font.
TEST(PdfFonts, FontNamesMapOntoTheStandardFonts)
{
    const struct {
        const char* name;
        bool bold, italic;
        int number;
        const char* base;
    } cases[] = {{"Arial", true, false, 6, "Helvetica-Bold"},       {"arial-italic", false, false, 7, "Helvetica-Oblique"},
                 {"Times New Roman", true, true, 12, "Times-BoldItalic"}, {"Courier New", false, false, 1, "Courier"},
                 {"Helvetica-BoldOblique", false, false, 8, "Helvetica-BoldOblique"},
                 {"Times-Roman", false, false, 9, "Times-Roman"},   {"Symbol", true, false, 13, "Symbol"},
                 {"Zapf Dingbat", false, false, 14, "ZapfDingbats"}, {"helv", false, false, 5, "Helvetica"},
                 {"Courier New Bold", false, false, 5, "Helvetica"}, {"", false, false, 5, "Helvetica"},
                 {"Arial.ttf", false, false, 5, "Helvetica"}};
    for (const auto& c : cases) {
        std::string base;
        EXPECT_EQ(pdf::StandardFont(c.name, c.bold, c.italic, &base), c.number) << c.name;
        EXPECT_EQ(base, c.base) << c.name;
    }
    // The name is matched whole and without regard to case, so one extra letter makes it an
    // ordinary font.
    EXPECT_TRUE(pdf::IsSymbolFont("zapfdingbats"));
    EXPECT_FALSE(pdf::IsSymbolFont("Symbols"));
}

TEST(PdfFonts, TextBecomesWinAnsiCodesFromItsCodePoints)
{
    // Entities are replaced in a single pass: "&amp;lt;" ends as the text "&lt;" and is not read
    // again as "<". A lone "&" stays, a no-break space becomes a plain space, and a character
    // without a code becomes "?". The expected literal is split after \xFC because a hex escape
    // takes in every hex digit that follows, and "b" is one.
    const struct {
        QString text;
        std::string codes;
    } cases[] = {
        {QStringLiteral("a\u00fcb\u00b0c"), "a\xFC" "b\xB0" "c"},
        {QStringLiteral("\u20ac \u201cq\u201d"), "\x80 \x93q\x94"},
        {QStringLiteral("\u0394"), "?"},
        {QStringLiteral("x & y"), "x & y"},
        {QStringLiteral("&eacute;t&eacute;"), "\xE9t\xE9"},
        {QStringLiteral("&amp;lt; &AMP;"), "&lt; &"},
        {QStringLiteral("a\u00a0b&nbsp;c"), "a b c"},
        {QStringLiteral("\u00c0\u00ff"), "\xC0\xFF"}, // lead bytes of UTF-8 never meet the replacements
        {QString(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeText(c.text, pdf::kHelvetica), c.codes) << c.text.toStdString();
    // Symbol has its own code table, so Sigma is the byte of "S" and the micro sign that of "m".
    // DecodeCode goes the other way, from a byte to the character it shows in the given font.
    EXPECT_EQ(EncodeText(QStringLiteral("\u03a3\u00b5\u2264"), pdf::kSymbol), "Sm\xA3");
    EXPECT_EQ(pdf::DecodeCode('a', pdf::kSymbol), QStringLiteral("\u03b1"));
    EXPECT_EQ(pdf::DecodeCode('!', pdf::kZapfDingbats), QStringLiteral("\u2701"));
    EXPECT_EQ(pdf::DecodeCode(128, pdf::kHelvetica), QStringLiteral("\u20ac"));
}

TEST(PdfText, ReadersGetAccentsSignsAndSymbolsBack)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    pdf.TextFont(QStringLiteral("Arial"));
    // Parentheses and the backslash have a meaning inside a PDF string. Written unescaped, the
    // backslash before "b" would be read as a backspace and be missing from the extracted text.
    pdf.DrawString(QStringLiteral("Gr\u00fc\u00dfe 23 \u00b0C 550 \u00b5m 12 \u20ac (a\\b) 50%"), 72, 100);
    pdf.TextFont(QStringLiteral("Times"));
    pdf.Italic(true);
    pdf.DrawString(QStringLiteral("\u00e9t\u00e9 \u00bd"), 72, 130);
    pdf.TextFont(QStringLiteral("Symbol"));
    pdf.DrawString(QStringLiteral("\u03a3 \u03bb"), 72, 160);
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.qpdfCheck().exitCode, 0);
    const QString text = file.text();
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("Gr\u00fc\u00dfe 23 \u00b0C 550 \u00b5m 12 \u20ac (a\\b) 50%"));
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("\u00e9t\u00e9 \u00bd"));
    // The bytes written for Symbol are those of Latin letters; the reader must still give back the
    // Greek ones.
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("\u03a3"));
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("\u03bb"));
}

// Rightmost column holding ink darker than mid-grey in rows [top, bottom).
int RightmostInk(const QImage& image, int top, int bottom)
{
    // Stays -1 when the band holds no ink, which puts the edge at 0 and fails the caller's
    // comparison.
    int right = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
    return right;
}

TEST(PdfText, RightAlignedLabelEndsAtItsColumn)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    pdf.TextSize(24);
    // The ink of the last glyph, an underscore, overshoots its advance by 22 thousandths of the size.
    const double column = 400;
    // The advances summed by Stringwidth must match those the reader draws with, or the difference
    // moves the label's end. The second label puts the degree, micro and euro signs to the same
    // test.
    for (const QString& label : {QStringLiteral("Total_"), QStringLiteral("\u00b0\u00b5\u20ac_")}) {
        pdf.DrawString(label, column - pdf.Stringwidth(label), 100);
        pdf.NextPage();
    }
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    for (int page = 1; page <= 2; ++page) {
        const QImage image = file.render(page, 300);
        ASSERT_FALSE(image.isNull());
        // The band runs from the baseline at 100 points to 10 points below it, rows 416 to 457 at
        // 300 dots per inch, where the underscore lies.
        const int right = RightmostInk(image, 100 * 300 / 72, 110 * 300 / 72);
        // The expected edge is (400 + 0.528) * 300 / 72 = 1668.9 pixels; the tolerance of one
        // pixel is 0.24 points.
        EXPECT_NEAR(right + 1, (column + 0.022 * 24) * 300 / 72, 1.0) << page; // the pixel's right edge
    }
}

TEST(PdfText, LinesBreakAtLineFeedsWrapWidthsAndTheMargin)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    pdf.DrawString(QStringLiteral("one\r\ntwo\n\nfour\n"), 72, 72);
    // Helvetica 10: "alpha " is 26.1 points, so 60 points hold two words.
    pdf.DrawString(QStringLiteral("alpha beta gamma delta"), 72, 200, 60);
    // With the last argument true the text is not wrapped: it stays on one line and is cut with an
    // ellipsis, so its later words must not turn up anywhere on the page.
    pdf.DrawString(QStringLiteral("condensed text that runs on and on"), 72, 300, 60, true);
    // Without a wrap width the line is cut at the page's edge: 200 x's of 5 points each need far
    // more than the 540 points available. The text after the line feed must survive the cut.
    pdf.DrawString(QStringLiteral("clipped at the margin ") + QString(200, QLatin1Char('x')) + QStringLiteral("\nnext"), 72, 400);
    // Two lines of 10 points: "alpha beta" (46.7) and "gamma delta" (57.8) fit into 60, but adding
    // "gamma" to the first line would take 82.8.
    EXPECT_EQ(pdf.StringHeight(QStringLiteral("alpha beta gamma delta"), 60), 20);
    // A width of 0 means no wrapping. The blank line counts, the line feed at the end does not, so
    // there are four lines.
    EXPECT_EQ(pdf.StringHeight(QStringLiteral("one\ntwo\n\nfour\n"), 0), 40);
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    const QStringList lines = file.text(1).split(QLatin1Char('\n'));
    // indexOf gives -1 for a line that is not there, hence the checks against 0.
    auto index = [&](const QString& line) { return lines.indexOf(line); };
    EXPECT_GE(index(QStringLiteral("one")), 0);
    EXPECT_EQ(index(QStringLiteral("two")), index(QStringLiteral("one")) + 1);
    EXPECT_GE(index(QStringLiteral("alpha beta")), 0);
    EXPECT_GE(index(QStringLiteral("gamma delta")), 0);
    const QString all = file.text(1);
    EXPECT_THAT(all.toStdString(), testing::HasSubstr("condensed t\u2026"));
    EXPECT_THAT(all.toStdString(), testing::Not(testing::HasSubstr("runs")));
    EXPECT_GE(index(QStringLiteral("next")), 0);
    // The clipped line ends where its last character reaches the right edge of the page.
    const double room = 612 - 72;
    // value(0) gives an empty string when no line matches, so the width check below fails instead
    // of the access.
    const QString clippedLine = lines.filter(QStringLiteral("clipped")).value(0);
    const int xs = static_cast<int>(clippedLine.count(QLatin1Char('x')));
    const double clipped = pdf::TextWidth(5, 10, "clipped at the margin ") + xs * pdf::TextWidth(5, 10, "x");
    // The character that crosses the edge is still written: with it the line reaches the 540
    // points, without it the line falls short.
    EXPECT_GE(clipped, room);
    EXPECT_LT(clipped - pdf::TextWidth(5, 10, "x"), room);
}

TEST(PdfText, UnderlineTakesTheColourOfItsText)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    // Its black would show in the underline if the underline did not set its own colour.
    pdf.DrawLine(0, 10, 100, 10); // a black stroke before the text
    pdf.ForeColor(0xFF0000);
    pdf.Underline(true);
    pdf.TextSize(20);
    pdf.DrawString(QStringLiteral("under"), 72, 100);
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    const QImage image = file.render(1, 144);
    // 5.1 points below the baseline, in the middle of the word.
    const QColor under = image.pixelColor(static_cast<int>((72 + 20) * 2), static_cast<int>((100 + 5.1) * 2));
    EXPECT_GT(under.red(), 200);
    EXPECT_LT(under.green(), 60);
    EXPECT_LT(under.blue(), 60);
}

TEST(PdfText, StyledTextFlowsRunAfterRunAndStopsAtItsLimit)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    StyleRun plain{QStringLiteral("Plain "), QStringLiteral("Arial"), 10};
    StyleRun bold{QStringLiteral("bold\r\n\r\nred"), QStringLiteral("Times"), 12, true};
    bold.color = 0xFF0000;
    StyleRun wide{QStringLiteral(" ") + QString(60, QLatin1Char('W')), QStringLiteral("Arial"), 6};
    // The text starts at 72 with its top at 100, flows in a column 200 wide, and its baselines
    // must stay above 140.
    pdf.DrawStyledText({plain, bold, wide}, 72, 100, 200, 140);
    std::vector<std::string> texts;
    for (const std::string& c : pdf.Commands())
        if (c.rfind("TEXT:", 0) == 0) texts.push_back(c.substr(5));
    // The fixed indexes below need three entries, and the fourth makes sure that the loop over the
    // wide run checks something.
    ASSERT_GE(texts.size(), 4u);
    // The first baseline is the top plus the first run's ascent; the bold run goes on where "Plain " ended.
    EXPECT_EQ(texts[0], "Plain \t72|107|0|0");
    // The start of a run is cut to whole points: "Plain " is 25.01 wide, so 72 + 25.01 becomes 97.
    // The larger bold run keeps the baseline of the line it joins.
    EXPECT_EQ(texts[1], "bold\t" + gPDF::Num(std::trunc(72 + pdf::TextWidth(5, 10, "Plain "))) + "|107|0|0");
    // Two line breaks give one new line, a run's size (12) below.
    EXPECT_EQ(texts[2], "red\t72|119|0|0");
    // The wide run (size 6 is set at 8) breaks at a character, and stops before its baseline reaches 140.
    for (std::size_t i = 3; i < texts.size(); ++i) {
        // A command holds the text, a tab, then fields parted by "|", with x first and the
        // baseline second.
        const QStringList fields = QString::fromStdString(texts[i].substr(texts[i].find('\t') + 1)).split(QLatin1Char('|'));
        EXPECT_LT(fields[1].toDouble(), 140);
        // The column's right edge is 72 + 200 = 272; the extra thousandth absorbs rounding in the
        // sum.
        EXPECT_LE(fields[0].toDouble() + pdf::TextWidth(5, 8, texts[i].substr(0, texts[i].find('\t'))), 272.001);
    }
    // Drawing styled text changes the document's own text size, which stays at the last run's 8
    // afterwards.
    EXPECT_EQ(pdf.TextSize(), 8);
    EXPECT_TRUE(pdf.Commands().back().rfind("TEXT:", 0) == 0);

    // A run of nothing but spaces must leave no command at all, not even a font selection.
    gPDF empty;
    empty.DrawStyledText({StyleRun{QStringLiteral("   ")}}, 0, 0, 100, 100);
    EXPECT_TRUE(empty.Commands().empty());
}

} // namespace
} // namespace kv
