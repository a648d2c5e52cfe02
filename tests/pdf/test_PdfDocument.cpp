// The document model and the file: commands, page set-up, numbers, the file frame and its readers.
#include "PdfReaders.h"

#include "pdf/gPDF.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>

namespace kv {
namespace {

using test::WrittenPdf;

// Numbers keep at most four decimals, rounded, and lose trailing zeros: 2/3 gives 0.6667 and
// 12.00004 gives 12. A small negative value rounds to zero but keeps its sign, so -0.00001 is
// expected as "-0".
TEST(PdfNumbers, NumbersAndColoursAreWrittenWithAPointAndNoTrailingZeros)
{
    const std::pair<double, const char*> numbers[] = {{612, "612"},         {0, "0"},          {0.5, "0.5"},
                                                      {-3.25, "-3.25"},     {1.0 / 3, "0.3333"}, {2.0 / 3, "0.6667"},
                                                      {12.00004, "12"},     {-0.00001, "-0"},  {1234567.125, "1234567.125"}};
    for (auto [value, text] : numbers) EXPECT_EQ(gPDF::Num(value), text) << value;
    // 0x80 is 128 of 255, about 0.50196. Four decimals would give 0.502, so the expected 0.5 pins
    // a coarser rounding for colours than for coordinates.
    EXPECT_EQ(gPDF::ColorCode(0x808080), "0.5 0.5 0.5");
    EXPECT_EQ(gPDF::ColorCode(0xFF0000), "1 0 0");
    // Only the low 24 bits are the colour: the leading byte 7F is dropped and FF8000 remains.
    EXPECT_EQ(gPDF::ColorDecode("&h7FFF8000"), 0xFF8000u);
    EXPECT_EQ(gPDF::ColorDecode(gPDF::ColorEncode(0x123456)), 0x123456u);
}

TEST(PdfNumbers, LiteralStringsAreEscapedAndTextStringsBeyondLatin1AreUtf16)
{
    EXPECT_EQ(gPDF::Safe("a(b)\\c"), "a\\(b\\)\\\\c");
    EXPECT_EQ(gPDF::Safe("50%"), "50\\%");
    // A byte above ASCII becomes a backslash and three octal digits: E9 is 233, which is 351 in
    // octal.
    EXPECT_EQ(gPDF::Safe("\xE9"), "\\351");
    EXPECT_EQ(gPDF::TextString(QStringLiteral("Caf\u00e9")), "(Caf\\351)");
    // One character outside Latin-1 switches the whole string to hexadecimal UTF-16 behind the
    // byte order mark FEFF, so the plain digit 1 also takes two bytes, 0031.
    EXPECT_EQ(gPDF::TextString(QStringLiteral("\u20ac1")), "<FEFF20AC0031>");
}

TEST(PdfNumbers, IdentifierIsARandomVersion4Uuid)
{
    const std::string a = gPDF::Uuid(), b = gPDF::Uuid();
    // The fixed 4 is the version digit, and the first digit of the fourth group is limited to 8,
    // 9, A or B by the variant bits. The pattern has to match the whole string.
    EXPECT_THAT(a, testing::MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
    EXPECT_NE(a, b);
}

TEST(PdfDocument, PageSizesAndMarginsGiveTheDrawableArea)
{
    // An empty or unknown name such as B5 falls back to Letter, 612 by 792, and the case of a name
    // does not matter. Margins are set to zero below so that width and height are those of the
    // sheet itself.
    const struct {
        const char* name;
        double width, height;
    } sizes[] = {{"", 612, 792}, {"B5", 612, 792}, {"a4", 594, 842}, {"A3", 842, 1188}, {"A1", 1684, 2383}};
    for (const auto& s : sizes) {
        gPDF pdf(QString::fromLatin1(s.name));
        pdf.Margins(0, 0, 0, 0);
        EXPECT_EQ(pdf.Width(), s.width) << s.name;
        EXPECT_EQ(pdf.Height(), s.height) << s.name;
    }
    gPDF pdf;
    // Without a call to Margins each pair of opposite margins takes 36 points: 612 - 576 and 792 -
    // 756.
    EXPECT_EQ(pdf.Width(), 576);
    EXPECT_EQ(pdf.Height(), 756);
    EXPECT_EQ(pdf.TextAscent(), 7);
    EXPECT_EQ(pdf.TextHeight(), 10);
    // Margins are given in inches in the order left, right, top, bottom. A negative one counts as
    // 0, 0.1 inch is 7.2 points and becomes 8, and a third of an inch is 24.
    pdf.Margins(-1, 0.1, 1.0 / 3, 0);
    EXPECT_EQ(pdf.Left(), 0);
    EXPECT_EQ(pdf.Width(), 612 - 8);
    EXPECT_EQ(pdf.Top(), 24);
    // Heights are whole numbers: a tenth of a point less than 10 already reports 9, while the
    // ascent stays at 7.
    pdf.TextSize(9.9);
    EXPECT_EQ(pdf.TextAscent(), 7);
    EXPECT_EQ(pdf.TextHeight(), 9);
}

TEST(PdfDocument, AttributesRecordOnlyChangesAndColourRunsCollapse)
{
    gPDF pdf;
    // These values equal the ones a new document starts with, so the command list must stay empty.
    // The font name is compared without regard to case and is reported with its usual capital.
    pdf.Bold(false);
    pdf.TextSize(10);
    pdf.PenWidth(1);
    pdf.TextFont(QStringLiteral("helvetica"));
    EXPECT_TRUE(pdf.Commands().empty());
    EXPECT_EQ(pdf.TextFont(), QStringLiteral("Helvetica"));

    pdf.DrawLine(0, 0, 1, 1);
    // Nothing is drawn between the two colours, so only the second is recorded.
    pdf.ForeColor(0xFF0000);
    pdf.ForeColor(0x0000FF);
    pdf.DrawRect(10, 20, 100, 50);
    pdf.TextSize(0.0);
    pdf.TextSize(5);
    pdf.TextSize(std::nan("")); // no size: the one in force stays, and later text stays visible
    // Widths below 0.25 are raised to it, as the size of 5 above is raised to 8. The repeated call
    // changes nothing and adds no command, and the infinite width is ignored.
    pdf.PenWidth(0.1);
    pdf.PenWidth(0.1);
    pdf.PenWidth(std::numeric_limits<double>::infinity());
    pdf.TextFont(QStringLiteral("  Arial "));
    pdf.FillRoundRect(0, 0, 200, 30, 8, 8);
    EXPECT_THAT(pdf.Commands(),
                testing::ElementsAre("DrawLine:0|0|1|1", "COLOR:&h000000FF", "DRAWRECT:10|20|100|50", "TextSize:8",
                                     "PENWIDTH:0.25", "FONT:Arial", "FILLROUNDRECT:0|0|200|30|8|8"));
    EXPECT_EQ(pdf.TextSize(), 8);
    EXPECT_EQ(pdf.PenWidth(), 0.25);
}

TEST(PdfDocument, FarOffCoordinatesAreClampedToNumbersEveryReaderTakes)
{
    // Values are limited to a thousand million in either direction; those inside the range, like
    // 123456789.5, pass unchanged.
    EXPECT_EQ(gPDF::Num(1e20), "1000000000");
    EXPECT_EQ(gPDF::Num(-1e20), "-1000000000");
    EXPECT_EQ(gPDF::Num(123456789.5), "123456789.5");
    gPDF pdf;
    pdf.DrawLine(1e20, -1e20, 10, 10);
    pdf.TextSize(1e20);
    pdf.DrawString(QStringLiteral("far"), 1e20, 50);
    pdf.DrawRect(-1e300, 0, 1e300, 1e20);
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    // qpdf reports warnings on its error stream, so an empty stream is checked as well as the exit
    // code.
    const test::ToolResult check = file.qpdfCheck();
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.err.isEmpty()) << check.err.toStdString();
}

TEST(PdfDocument, OneTextPageHasTheDocumentedObjectsAndAByteExactFrame)
{
    gPDF pdf;
    pdf.DrawString(QStringLiteral("Hello"), 10, 20);
    const std::string file = pdf.OutputBytes();
    ASSERT_FALSE(file.empty());
    // The header takes 9 bytes and the comment line of high bytes 22, which puts the first object
    // at offset 31. A change to either line moves every offset in the table.
    EXPECT_EQ(file.substr(0, 9), "%PDF-1.7\n");
    EXPECT_EQ(file.substr(9, 22), "%\xC3\x82\xC2\xB8\xC3\x83\xC2\xB4\xC3\x82\xC2\x84\xC3\x83\xC2\xA7\xC3\x83\xC2\x87\n");
    EXPECT_EQ(file.substr(31, 8), "1 0 obj\n");

    // The cross-reference table: 20-byte entries, each pointing at its object's header line.
    const std::size_t xref = file.rfind("\nxref\n") + 1;
    // The search runs from the end, and the 10 skipped characters are the keyword and its newline.
    // The number behind it must be the offset of the table found above.
    const std::size_t startxref = file.rfind("startxref\n");
    EXPECT_EQ(std::stoul(file.substr(startxref + 10)), xref);
    EXPECT_EQ(file.substr(xref, 9), "xref\n0 8\n");
    const std::size_t table = xref + 9;
    EXPECT_EQ(file.substr(table, 20), "0000000000 65535 f \n");
    // Entry k starts 20 * k bytes into the table, so object 3 is read at table + 60. Its first 10
    // digits are the offset, and the text there must be the object's own header, such as "3 0
    // obj".
    for (int k = 1; k < 8; ++k) {
        const std::string entry = file.substr(table + 20 * static_cast<std::size_t>(k), 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n");
        const std::size_t offset = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(file.substr(offset, std::to_string(k).size() + 6), std::to_string(k) + " 0 obj") << k;
    }
    EXPECT_NE(file.find("/Size 8\n/Info 1 0 R\n/Root 4 0 R\n"), std::string::npos);
    EXPECT_NE(file.find("/Kids [6 0 R]"), std::string::npos);
    // The crop box is the sheet less the default margins of 18 points: 612 - 18 = 594 and 792 - 18
    // = 774.
    EXPECT_NE(file.find("/MediaBox [0 0 612 792]\n/CropBox [18 18 594 774]"), std::string::npos);
    EXPECT_NE(file.find("<</Type /Font /Subtype /Type1 /Name /F5 /BaseFont /Helvetica/Encoding /WinAnsiEncoding >>"),
              std::string::npos);
    // Drawing positions count from the top left inside the margins, the file's from the bottom
    // left of the sheet: x is 18 + 10 = 28 and y is 792 - 18 - 20 = 754.
    EXPECT_NE(file.find("BT /F5 10 Tf 28 754 Td\n(Hello) Tj\nET\n"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 6), "%%EOF\n");
}

TEST(PdfDocument, EveryOutputGivesTheSameFileButItsIdentifierAndDates)
{
    gPDF pdf;
    pdf.TextFont(QStringLiteral("Times New Roman"));
    pdf.Bold(true);
    pdf.DrawString(QStringLiteral("Title"), 10, 20);
    pdf.NextPage();
    pdf.TextFont(QStringLiteral("Courier"));
    pdf.DrawString(QStringLiteral("x"), 10, 20);
    // Removes the identifier and the digits of the dates, the parts allowed to differ. Reading as
    // Latin-1 maps each byte to one character, so binary data is compared unaltered.
    auto strip = [](std::string s) {
        static const QRegularExpression volatileParts(QStringLiteral("/ID\\[<[0-9A-F]+><[0-9A-F]+>\\]|\\(D:[0-9]+"));
        return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())).replace(volatileParts, QString());
    };
    const std::string first = pdf.OutputBytes();
    const std::string second = pdf.OutputBytes();
    EXPECT_EQ(strip(first), strip(second));
    EXPECT_NE(first, second); // a new identifier every time
    // Times New Roman is written as the standard font Times. Bold was set on the first page only,
    // and Courier-Bold shows that it carries over to the next.
    EXPECT_NE(second.find("/BaseFont /Times-Bold"), std::string::npos);
    EXPECT_NE(second.find("/BaseFont /Courier-Bold"), std::string::npos);
    // Drawing after an output goes on behind the last page.
    pdf.DrawLine(0, 0, 5, 5);
    EXPECT_EQ(pdf.Commands().back(), "DrawLine:0|0|5|5");
    // The output closed the second page, so the new line opens a third instead of changing a page
    // already written.
    EXPECT_EQ(pdf.PageCount(), 3);
}

TEST(PdfDocument, ReadersOpenTheFileAndFindItsPagesAndText)
{
    gPDF pdf;
    // The sigma sends the title down the UTF-16 path, while the author's name fits Latin-1 and
    // takes the escaped one.
    pdf.Title(QStringLiteral("Batch (7) \\ \u03a3 test"));
    pdf.Author(QStringLiteral("J\u00fcrgen"));
    pdf.DrawString(QStringLiteral("First page"), 72, 72);
    pdf.NextPage();
    pdf.NextPage(); // an empty page between two
    pdf.DrawString(QStringLiteral("Third page"), 72, 72);
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok()) << file.error().toStdString();
    const test::ToolResult check = file.qpdfCheck();
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_THAT(check.out.toStdString(), testing::HasSubstr("No syntax or stream encoding errors"));
    EXPECT_EQ(file.pages(), 3);
    EXPECT_THAT(file.text(1).toStdString(), testing::HasSubstr("First page"));
    // Trimming matters because pdftotext ends a page with a form feed even when it has no text.
    EXPECT_EQ(file.text(2).trimmed(), QString());
    EXPECT_THAT(file.text(3).toStdString(), testing::HasSubstr("Third page"));
    const test::ToolResult info = test::RunTool(QStringLiteral("pdfinfo"), {file.path()});
    EXPECT_THAT(info.out.toStdString(), testing::HasSubstr("Batch (7) \\ \u03a3 test"));
    EXPECT_THAT(info.out.toStdString(), testing::HasSubstr("J\u00fcrgen"));
}

TEST(PdfDocument, NothingDrawnWritesNothingAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();

    gPDF pdf;
    // A document without any drawing must return an error before the existing file is touched.
    const auto error = pdf.Output(path);
    ASSERT_TRUE(error.has_value());
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("old content"));
}

// Writes the document over an old file while a file size limit stops the write part way, as a full disk
// does: the failure is reported and the old file stands as it was, alone in its folder.
void ExpectACutShortWriteKeepsTheOldFile(gPDF& pdf, rlim_t limit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that Output can report.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto error = pdf.Output(path);
    // The limit holds for the whole process and is inherited by the tools it starts, so it is
    // lifted before any check can leave the function early.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(error.has_value());
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("old content"));
    // No partly written or temporary file may be left beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

TEST(PdfDocument, AFailedWriteIsReportedKeepsTheOldFileAndTheDocumentStaysUsable)
{
    gPDF pdf;
    for (int i = 0; i < 50; ++i) pdf.DrawString(QStringLiteral("A line that makes the file large enough"), 0, 10 * i);
    ExpectACutShortWriteKeepsTheOldFile(pdf, 1000);
    pdf.Bold(true); // recording goes on
    EXPECT_EQ(pdf.Commands().back(), "Bold:True");
    QTemporaryDir dir;
    // The same document now goes out without a limit, so the earlier failure left nothing behind
    // in it.
    EXPECT_FALSE(pdf.Output(dir.filePath(QStringLiteral("report.pdf"))).has_value());
}

TEST(PdfDocument, AFileOfManyPiecesIsTheDocumentItsBytesGiveAndFailsWholeWhenCutShort)
{
    // Pages of text and pictures, some of them larger than a written piece, over several pieces in all.
    gPDF pdf;
    // Noise hardly compresses, which keeps the pictures large, and the fixed seed gives the same
    // pixels on each run. A wide picture holds 900 * 800 * 3 = 2,160,000 bytes of colour, a narrow
    // one 144,000.
    QRandomGenerator noise(7);
    for (int page = 0; page < 12; ++page) {
        if (page) pdf.NextPage();
        for (int line = 0; line < 40; ++line) pdf.DrawString(QStringLiteral("Page %1 line %2").arg(page).arg(line), 36, 12 * line);
        QImage picture(page % 3 == 0 ? 900 : 60, 800, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, noise.generate() | 0xFF000000u);
        pdf.DrawPicture(picture, 36, 500, 200, 150);
    }
    static const QRegularExpression varying(QStringLiteral("/ID\\[<[0-9A-F]+><[0-9A-F]+>\\]|\\(D:[0-9]+"));
    const auto stable = [](const QByteArray& bytes) { return QString::fromLatin1(bytes).replace(varying, QString()); };
    const std::string bytes = pdf.OutputBytes();
    // 5 << 19 is 2,621,440 bytes. The limit of 3 << 19 used at the end, 1,572,864, is one and a
    // half pieces, so the write fails with one piece already out.
    ASSERT_GT(bytes.size(), 5u << 19); // two and a half pieces
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok()) << file.error().toStdString();
    QFile written(file.path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(stable(written.readAll()), stable(QByteArray::fromStdString(bytes)));
    EXPECT_EQ(file.qpdfCheck().exitCode, 0) << file.qpdfCheck().out.toStdString();
    EXPECT_EQ(file.pages(), 12);

    // Cut short after a piece has gone out.
    ExpectACutShortWriteKeepsTheOldFile(pdf, 3u << 19);
}

TEST(PdfDocument, ReuseEmptiesTheDocumentAndKeepsItsSetUp)
{
    gPDF pdf;
    pdf.Title(QStringLiteral("Kept"));
    // One inch on the left and half an inch at the bottom become the 72 and 36 of the crop box
    // checked below.
    pdf.Margins(1, 0, 0, 0.5);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    pdf.DrawPicture(picture, 0, 0, 10, 10);
    pdf.Form_CheckBox(QStringLiteral("c"), QRectF(0, 0, 10, 10), true);
    pdf.Reuse();
    EXPECT_TRUE(pdf.Commands().empty());
    pdf.DrawString(QStringLiteral("again"), 0, 10);
    const std::string file = pdf.OutputBytes();
    // The picture and the field drawn before Reuse must be gone from the new file, while the title
    // and margins remain.
    EXPECT_EQ(file.find("/XObject"), std::string::npos);
    EXPECT_EQ(file.find("/AcroForm"), std::string::npos);
    EXPECT_NE(file.find("/Title (Kept)"), std::string::npos);
    EXPECT_NE(file.find("/CropBox [72 36 612 792]"), std::string::npos);
}

} // namespace
} // namespace kv
