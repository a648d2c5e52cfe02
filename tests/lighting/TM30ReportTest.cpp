// The TM-30 report of the selected source, read back with poppler's pdftotext.
#include "LightingTestSupport.h"

#include "lighting/WinLighting.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Blocks for up to a minute. A program that cannot be started gives an empty string rather than an
// error, so it shows up as a failed expectation in the caller.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PageText(const QString& path, int page)
{
    // First and last page are the same number, so only that page is read, and the final dash sends
    // the text to standard output. The layout option keeps lines in their place on the page, which
    // the footer check below relies on.
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
}

int PageCount(const QString& path)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    // Zero also stands for a file or tool that could not be read, so the page count assertions
    // fail in that case too.
    return 0;
}

// Answers at once in place of the user and records each proposed file name and message for the
// test to inspect.
class Dialogs : public LightingDialogs {
public:
    QString file;
    std::vector<QString> proposed, messages;
    PatchAnswer askPatchValues(QWidget*) override { return PatchAnswer::Cancel; }
    QString chooseSaveFile(QWidget*, const QString&, const QString& name, const QString&) override
    {
        proposed.push_back(name);
        return file;
    }
    void showMessage(QWidget*, const QString& m) override { messages.push_back(m); }
};

TEST(TM30Report, ThePageOfTheSelectedSource)
{
    QTemporaryDir dir;
    auto dialogs = std::make_shared<Dialogs>();
    dialogs->file = dir.filePath(QStringLiteral("f2.pdf"));
    WinLighting window(dialogs);
    auto f2 = test::Lamp(8, "CIE F2");
    f2->Manufacturer = "Acme Lamps";
    f2->Model = "CW40";
    f2->Note = "Cool white fluorescent.";
    // No row is selected explicitly: the expectations rest on the source added last being the
    // selected one, so F2 goes in second and is source(1) below.
    window.Src_Add_Specimen(*test::Lamp(0, "CIE A"));
    window.Src_Add_Specimen(*f2);
    window.fileCreateReport();
    ASSERT_EQ(dialogs->proposed.size(), 1u);
    EXPECT_EQ(dialogs->proposed[0], "CIE F2.pdf");
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].toStdString();
    ASSERT_EQ(PageCount(dialogs->file), 1);
    // The temporary folder goes away with the test, so this variable gives a path at which to keep
    // the PDF for viewing. QFile::copy does not replace a file already there.
    if (qEnvironmentVariableIsSet("TM30_REPORT_COPY")) QFile::copy(dialogs->file, qEnvironmentVariable("TM30_REPORT_COPY"));
    const QString text = PageText(dialogs->file, 1);
    for (const QString& expected :
         {QStringLiteral("ANSI/IES TM-30-20 Color Rendition Report"), QStringLiteral("CIE F2"),
          QStringLiteral("Acme Lamps"), QStringLiteral("CW40"), QDate::currentDate().toString(Qt::ISODate),
          QStringLiteral("Cool white fluorescent."), QStringLiteral("CIE 13.3-1995"), QStringLiteral("Ra"),
          QStringLiteral("64"), QStringLiteral("Colors are for visual orientation purposes only.")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(window.source(1).xc, 'f', 4))) << "x of the selected source";
}

TEST(TM30Report, ALongNoteGoesOnOnASecondPageAndNoSelectionWritesNothing)
{
    QTemporaryDir dir;
    auto dialogs = std::make_shared<Dialogs>();
    WinLighting window(dialogs);
    auto lamp = test::Lamp(19, "LED");
    QString note;
    // Every word of the note contains "word", so one search finds any part of it, while "lastword"
    // marks its end and must appear on the second page only.
    for (int i = 1; i <= 120; ++i) note += QStringLiteral("word%1 ").arg(i);
    note += QStringLiteral("lastword");
    lamp->Note = note.toStdString();
    window.Src_Add_Specimen(*lamp);
    const QString path = dir.filePath(QStringLiteral("led.pdf"));
    // Called with a path directly, so no file dialog is involved and the file member of the
    // dialogs can stay empty.
    ASSERT_TRUE(window.CreateTM30ReportPDF(path));
    ASSERT_EQ(PageCount(path), 2);
    const QString first = PageText(path, 1), second = PageText(path, 2);
    EXPECT_TRUE(second.contains(QStringLiteral("lastword")));
    EXPECT_FALSE(first.contains(QStringLiteral("lastword")));
    // Nothing of the note below the footer on the first page.
    const QStringList lines = first.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // For a string list, indexOf with an expression must match the whole line, hence the wildcards
    // on both sides. It returns -1 when no line matches, which the next assertion catches before
    // the loop would start at the top.
    const int footer = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(".*Colors are for visual.*"))));
    ASSERT_GE(footer, 0);
    for (int i = footer + 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].contains(QStringLiteral("word"))) << lines[i].toStdString();

    window.LstTestSrc->clearSelection();
    const QString none = dir.filePath(QStringLiteral("none.pdf"));
    EXPECT_FALSE(window.CreateTM30ReportPDF(none));
    EXPECT_FALSE(QFile::exists(none));
    // A count of exactly one covers both calls: the report that succeeded gave no message, and the
    // refused one gave a single message.
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

} // namespace
} // namespace kv
