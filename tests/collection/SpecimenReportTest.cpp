// The specimen report, read back with poppler: pages, their spectra, the logo, spilling bodies and failures.
#include "CollectionTestSupport.h"

#include "collection/MenuBar.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "base/FormatMask.h"
#include "model/CollectionDocument.h"
#include "model/Specimen.h"
#include "pdf/gPDF.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace kv {
namespace {

using test::FlatSpecimen;
using test::ScriptedDialogs;

// Returns standard output alone. A tool that is absent, fails or takes longer than 60 seconds
// shows only as empty or short text, so the callers' checks on the text are what catch it.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The same number as first and last page limits the output to one page, counted from 1. The final
// "-" sends the text to standard output, where Run reads it.
QString PageText(const QString& path, int page)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), path, QStringLiteral("-")});
}

// Output that is not a number gives 0, so a file that cannot be read fails any check for a page
// count.
int PageCount(const QString& path)
{
    return Run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}).trimmed().toInt();
}

// At 72 dots per inch one pixel is one PDF point, so callers can crop the image with page
// coordinates. With -singlefile the picture is named prefix.png, without a page number; if none
// was written the image is null.
QImage Render(const QString& path, int page, const QString& prefix)
{
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The baselines of the recorded texts.
std::vector<double> TextBaselines(const gPDF& pdf)
{
    std::vector<double> ys;
    for (const std::string& c : pdf.Commands()) {
        if (c.rfind("TEXT:", 0) != 0) continue;
        // A text command holds the text, a tab, then fields parted by "|", of which the second is
        // y. Cutting at the last tab keeps a tab or "|" inside the text from shifting the fields.
        const QStringList fields = QString::fromLatin1(c.substr(c.rfind('\t') + 1)).split(QLatin1Char('|'));
        ys.push_back(fields.value(1).toDouble());
    }
    return ys;
}

// A collection window with ten flat specimens, whose values run from 0.05 to 0.95 in steps of 0.1,
// with message boxes and the file dialog replaced. A test sets target to the path the user would
// pick; left empty, it is a cancelled dialog.
class SpecimenReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<ScriptedDialogs>();
        window = std::make_unique<WinCollection>();
        // The unique_ptr owns the window. Were it also deleted on closing, it would be deleted
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDialogs(dialogs);
        window->installMenuBar(BuildMenuBar());
        for (int i = 0; i < 10; ++i)
            window->addSpecimen(FlatSpecimen("Specimen " + std::to_string(i), 0.05 + 0.1 * i));
        // The chooser captures this fixture, so it is set afresh for every test. It records each
        // call, which lets a test tell a dialog that never opened from one that was cancelled.
        SetReportFileChooser([this](QWidget*, const QString& proposed) {
            ++fileDialogs;
            proposedName = proposed;
            return target;
        });
        // Ties the menu's report action to the real report. The command is static and outlives the
        // window, so TearDown clears it again.
        WinCollection::SetReportCommand(RunSpecimenReport);
    }
    void TearDown() override { WinCollection::SetReportCommand({}); }

    QTemporaryDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<WinCollection> window;
    QString target;
    QString proposedName;
    int fileDialogs = 0;
};

TEST_F(SpecimenReportTest, SelectedRowsGivePagesInListOrderEachWithItsOwnSpectrum)
{
    target = dir.filePath(QStringLiteral("report.pdf"));
    window->show(); // the graphs take their on-screen sizes
    // Selected out of order on purpose: the pages must come as 2, 4, 7, the order of the list.
    window->selectRows({7, 2, 4});
    QAction* create = window->menuBar()->findChild<QAction*>(QStringLiteral("FileCreateReport"));
    ASSERT_NE(create, nullptr);
    window->updateMenuItems();
    EXPECT_TRUE(create->isEnabled());
    // The checks follow at once, so the whole report, from the file dialog to the written file,
    // has to be done by the time trigger returns.
    create->trigger();
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_TRUE(proposedName.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_FALSE(WinProgressInstance()->isVisible());
    // However seldom the dialog is painted while pages are drawn, its bar reached the last page.
    EXPECT_EQ(WinProgressInstance()->value(), 2);
    EXPECT_GE(WinProgressInstance()->barRepaints(), 1);
    ASSERT_EQ(PageCount(target), 3);
    const char* titles[] = {"Specimen 2", "Specimen 4", "Specimen 7"};
    for (int page = 1; page <= 3; ++page) {
        const QString text = PageText(target, page);
        EXPECT_THAT(text.toStdString(), testing::HasSubstr(titles[page - 1])) << page;
        EXPECT_THAT(text.toStdString(), testing::HasSubstr("Colorimetry"));
        EXPECT_THAT(text.toStdString(), testing::HasSubstr("Colors are for visual orientation purposes only."));
    }
    // Each page's graph (72..468 x 90..252) shows its own flat spectrum: the three pictures differ.
    std::vector<QImage> graphs;
    for (int page = 1; page <= 3; ++page)
        graphs.push_back(Render(target, page, dir.filePath(QStringLiteral("p%1").arg(page))).copy(72, 90, 396, 162));
    // The specimens hold 0.25, 0.45 and 0.75. Equal neighbours would mean that a page was drawn
    // with the spectrum of the one before it.
    EXPECT_NE(graphs[0], graphs[1]);
    EXPECT_NE(graphs[1], graphs[2]);
    // The window's graph shows its own selection again.
    EXPECT_EQ(window->selectedSpecimenIndices(), (std::vector<std::size_t>{2, 4, 7}));
}

// After the report the window's graph shows the window's own selection: on screen, pixel for pixel, what it
// showed before, for a selection of one (the last page's specimen too) and of several.
TEST_F(SpecimenReportTest, TheWindowsGraphLooksAsBeforeTheReport)
{
    window->resize(1366, 768);
    window->show();
    QWidget* canvas = window->spectrumGraph().CanGraph();
    // Row 7 alone is also the last page of its own report, so a graph left as the report last drew
    // it would be hardest to tell there; the titles, sizes and pixels compared below cover that
    // case.
    for (const std::vector<int>& rows : {std::vector<int>{2, 4, 7}, std::vector<int>{7}, std::vector<int>{3, 1}}) {
        window->selectRows(rows);
        QApplication::processEvents();
        // Markers are drawn from pictures of their shape once a drawing has made them: a first drawing
        // has them from the painter.
        window->spectrumGraph().Redraw();
        canvas->grab();
        window->spectrumGraph().Redraw();
        const QImage before = canvas->grab().toImage();
        // A reference, so the checks after the report read the graph's present state. The values
        // to compare with are copied out of it first.
        const Graph2D& graph = window->spectrumGraph().graph();
        const QString title = graph.TitleText, label = graph.ScaleLabelV;
        const bool legend = graph.ShowLegend;
        const int width = graph.CanvasWidth, height = graph.CanvasHeight;
        target = dir.filePath(QStringLiteral("restored.pdf"));
        RunSpecimenReport(*window);
        ASSERT_TRUE(dialogs->messages.empty());
        // Lets repaints still waiting after the report take place before the window's picture is
        // taken again.
        QApplication::processEvents();
        EXPECT_EQ(graph.TitleText, title) << rows.size();
        EXPECT_EQ(graph.ScaleLabelV, label) << rows.size();
        EXPECT_EQ(graph.ShowLegend, legend) << rows.size();
        EXPECT_EQ(graph.CanvasWidth, width);
        EXPECT_EQ(graph.CanvasHeight, height);
        EXPECT_TRUE(canvas->grab().toImage() == before) << rows.size();
    }
}

TEST_F(SpecimenReportTest, WithALogoEveryReflectiveSpecimenIsOnePageWithItsCieluvSaturation)
{
    // A 144 by 72 point logo and the display settings as they come: every reflective group is shown.
    QImage logo(600, 300, QImage::Format_RGB32);
    // 600 by 300 pixels at 300 dots per inch are 2 by 1 inches, which is 144 by 72 points. QImage
    // counts in dots per metre, hence the division by 0.0254, giving 11811. The size on the page
    // follows from this resolution, not from the pixels alone.
    logo.fill(Qt::darkBlue);
    logo.setDotsPerMeterX(static_cast<int>(std::lround(300 / 0.0254)));
    logo.setDotsPerMeterY(static_cast<int>(std::lround(300 / 0.0254)));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    App& app = AppInstance();
    // These settings belong to the whole program. They are put back right after the report and
    // before the first check on it, since a failing ASSERT leaves the test at once and would hand
    // the logo on to later tests.
    const bool usedLogo = app.PDFReportUseLogo;
    const QByteArray oldLogo = app.PDFReportLogo;
    app.PDFReportUseLogo = true;
    app.PDFReportLogo = png;
    target = dir.filePath(QStringLiteral("logo.pdf"));
    // A measurement note of several lines takes room from the gap above the colorimetry, not a page.
    window->document()->specimen(5)->AcquireNote = "Measured three times on the black backing, averaged, UV excluded";
    window->selectRows({3, 5});
    RunSpecimenReport(*window);
    app.PDFReportUseLogo = usedLogo;
    app.PDFReportLogo = oldLogo;
    ASSERT_TRUE(dialogs->messages.empty());
    ASSERT_EQ(PageCount(target), 2);
    for (int page = 1; page <= 2; ++page) {
        const std::string text = PageText(target, page).toStdString();
        for (const char* line : {"CIE XYZ", "CIELAB 1976", "CIELUV 1976", "CIECAM02", "Dom. Wl. & Purity",
                                 "CIE 1976 UCS", "sRGB RGB", "Indices", "Status V", "Status ISO1", "Status ISO2",
                                 "Status A", "Status E", "Status I", "Status T"})
            EXPECT_THAT(text, testing::HasSubstr(line)) << page;
        // Pages follow the list, so page 1 is specimen 3 and page 2 is specimen 5, the one with
        // the long note.
        const Specimen& specimen = *window->document()->specimen(page == 1 ? 3 : 5);
        // Makes sure there is a real saturation to look for before its formatted text is searched
        // on the page.
        ASSERT_TRUE(std::isfinite(specimen.suv));
        EXPECT_THAT(text, testing::HasSubstr("s: " + FormatMask(specimen.suv, "#0.00"))) << page;
    }
}

TEST_F(SpecimenReportTest, NoSelectedRowSaysSoBeforeAnyDialog)
{
    target = dir.filePath(QStringLiteral("report.pdf"));
    window->selectRows({});
    RunSpecimenReport(*window);
    // The selection is checked before a name is asked for: the user gets one message and no file
    // dialog.
    EXPECT_EQ(fileDialogs, 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(target));
}

// The proposed file is named for the collection as its title is written, a "/" (which would name a folder)
// replaced.
TEST_F(SpecimenReportTest, TheProposedNameIsTheTitleAsWritten)
{
    window->setDocumentTitle(QStringLiteral("<b>BIG</b>"));
    window->selectRows({0});
    target.clear(); // the dialog cancelled
    RunSpecimenReport(*window);
    ASSERT_EQ(fileDialogs, 1);
    // Only the "/" of "</b>" becomes "_"; the tags themselves stay as typed. Had the slash been
    // kept, fileName() would give just "b>.pdf", the part after it.
    EXPECT_EQ(QFileInfo(proposedName).fileName(), QStringLiteral("<b>BIG<_b>.pdf"));
}

TEST_F(SpecimenReportTest, AFailedWriteShowsAnErrorHidesTheProgressAndKeepsTheOldFile)
{
    target = dir.filePath(QStringLiteral("report.pdf"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These ten bytes must still be there at the end, so the report may not empty or replace the
    // target before its own data is completely written.
    old.write("old report");
    old.close();
    window->selectRows({0, 1});
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default a write beyond the size limit ends the process with SIGXFSZ. With the signal
    // ignored the write fails with an error instead, which is the path under test.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, as an ordinary process could not raise
    // it again afterwards.
    small.rlim_cur = 2000; // the write stops part way, as on a full disk
    setrlimit(RLIMIT_FSIZE, &small);
    RunSpecimenReport(*window);
    // The limit goes back first and the signal second, so that no write can meet the small limit
    // while the signal is deadly again. Both hold for the whole process, so they are restored
    // before any check.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("** Error **")));
    EXPECT_FALSE(WinProgressInstance()->isVisible());
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("old report"));
}

// Settings with nothing but a version: no logo, no choice of groups and no spectrum picture. Each
// page test adds only what it is about.
SpecimenReportSettings PlainSettings()
{
    SpecimenReportSettings s;
    s.version = QStringLiteral("6.2.13");
    return s;
}

TEST(SpecimenReportPages, LogoIsDrawnAtItsPrintedSizeAndMovesThePageDown)
{
    test::EnsureApplication();
    QImage logo(600, 300, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.setDotsPerMeterX(static_cast<int>(std::lround(300 / 0.0254)));
    logo.setDotsPerMeterY(static_cast<int>(std::lround(300 / 0.0254)));
    SpecimenReportSettings settings = PlainSettings();
    settings.logo = logo;
    auto specimen = FlatSpecimen("Logo page", 50);
    gPDF pdf;
    DrawSpecimenReport(pdf, {specimen}, settings);
    // After the first field come x 72, y 36, width 144 and height 72, the height written as a
    // negative number. The pattern is a prefix, so later fields are left open.
    EXPECT_THAT(pdf.Commands(), testing::Contains(testing::StartsWith("IMAGE:0|72|36|144|-72|")));
    const std::vector<double> ys = TextBaselines(pdf);
    ASSERT_FALSE(ys.empty());
    // The logo's own height is what the page moves by: 72 + 72 = 144.
    EXPECT_EQ(ys.front(), 144); // the title, 72 below the top without a logo
    EXPECT_THAT(ys, testing::Contains(364.0)); // the first metadata row
    EXPECT_EQ(pdf.PageCount(), 1);
}

// The recorded texts with their x and y.
std::vector<std::pair<std::string, QPointF>> Texts(const gPDF& pdf)
{
    std::vector<std::pair<std::string, QPointF>> texts;
    for (const std::string& c : pdf.Commands()) {
        if (c.rfind("TEXT:", 0) != 0) continue;
        const std::size_t tab = c.rfind('\t');
        const QStringList fields = QString::fromLatin1(c.substr(tab + 1)).split(QLatin1Char('|'));
        // Skips the five characters of "TEXT:" and stops at the last tab. For "TEXT:Noted", a tab
        // and "72|144" this gives "Noted" at (72, 144).
        texts.emplace_back(c.substr(5, tab - 5), QPointF(fields.value(0).toDouble(), fields.value(1).toDouble()));
    }
    return texts;
}

TEST(SpecimenReportPages, TheColourPatchOfASpecimenWithoutResultsIsAStruckOutlineNeverBlack)
{
    test::EnsureApplication();
    // Draws a one-page report and keeps only what concerns the patch: rounded rectangles, filled
    // or outlined, whose x is 477, and lines, since the stroke through an empty patch is a line.
    const auto patchCommands = [](const Specimen& s) {
        gPDF pdf;
        DrawSpecimenReport(pdf, {std::make_shared<Specimen>(s)}, PlainSettings());
        std::vector<std::string> found;
        for (const std::string& c : pdf.Commands())
            if (c.find("ROUNDRECT:477|") != std::string::npos || c.rfind("DrawLine:", 0) == 0) found.push_back(c);
        return found;
    };
    auto computed = FlatSpecimen("Grey", 50);
    computed->ResultsAvailable = true; // as after its colorimetry
    computed->SpecColor = Colour32::fromRgb(128, 128, 128);
    const std::vector<std::string> filled = patchCommands(*computed);
    // Exactly one command: the fill, with no line through it.
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].rfind("FILLROUNDRECT:", 0), 0u);

    // Copied from the computed specimen, so the two differ only in what is set below. 21 values at
    // 20 nm cover 400 nm.
    Specimen grey20 = *computed; // sampled every 20 nm: no results, its colour never computed
    grey20.DataInc = 20;
    grey20.ResizeSampledData(21);
    grey20.ResultsAvailable = false;
    // Black is what a fill with the stored colour would show, so the outline proves that
    // ResultsAvailable decides and not the colour.
    grey20.SpecColor = Colour32::fromRgb(0, 0, 0);
    const std::vector<std::string> outline = patchCommands(grey20);
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].rfind("DRAWROUNDRECT:", 0), 0u);
    EXPECT_EQ(outline[1].rfind("DrawLine:", 0), 0u);

    // Its colorimetry is the reason there is none, not the zeros it holds.
    SpecimenReportSettings withGroups = PlainSettings();
    // Every call gives the same two groups. The views point at string literals, which live as long
    // as the program, so returning them is sound.
    withGroups.groups = [](int) { return std::vector<std::string_view>{"CIEXYZ", "CIELAB"}; };
    const auto texts = [&withGroups](const Specimen& s) {
        gPDF pdf;
        DrawSpecimenReport(pdf, {std::make_shared<Specimen>(s)}, withGroups);
        std::vector<std::string> found;
        for (const auto& [text, at] : Texts(pdf)) found.push_back(text);
        return found;
    };
    // The counter-check: with the same settings a computed specimen does show "CIE XYZ", so its
    // absence from the other page means something.
    const std::vector<std::string> computedTexts = texts(*computed);
    ASSERT_TRUE(std::find(computedTexts.begin(), computedTexts.end(), "CIE XYZ") != computedTexts.end());
    const std::vector<std::string> notComputed = texts(grey20);
    EXPECT_TRUE(std::find(notComputed.begin(), notComputed.end(), "Not computed: sampled every 20 nm") !=
                notComputed.end());
    EXPECT_TRUE(std::find(notComputed.begin(), notComputed.end(), "CIE XYZ") == notComputed.end());
    // A stored zero printed with two decimals would read "0.00".
    EXPECT_TRUE(std::find(notComputed.begin(), notComputed.end(), "0.00") == notComputed.end());
}

TEST(SpecimenReportPages, EveryMetadataValueStartsAfterItsBoldLabel)
{
    test::EnsureApplication();
    auto specimen = FlatSpecimen("Labels", 0.5);
    specimen->AcquireNote = "Measured twice on the black backing of the lab";
    specimen->ProductionDate = "2026-03-01";
    specimen->InstrSerNum = "SN-42";
    gPDF pdf;
    DrawSpecimenReport(pdf, {specimen}, PlainSettings());
    // Draws nothing and serves only to measure text. Its font, size and weight have to be those
    // the report uses for labels, or the widths compared below mean nothing.
    gPDF measure;
    measure.TextFont(QStringLiteral("Arial"));
    measure.TextSize(9);
    measure.Bold(true);
    const auto texts = Texts(pdf);
    const struct {
        const char* label;
        const char* value;
    } pairs[] = {{"Measurement Note:", "Measured"}, {"Production Date:", "2026-03-01"}, {"Serial Number:", "SN-42"}};
    for (const auto& pair : pairs) {
        const auto label = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == pair.label; });
        // The label must match whole, the value only by its beginning, because the note is broken
        // into lines and its first piece is longer than "Measured".
        const auto value = std::find_if(texts.begin(), texts.end(),
                                        [&](const auto& t) { return t.first.rfind(pair.value, 0) == 0; });
        ASSERT_NE(label, texts.end()) << pair.label;
        ASSERT_NE(value, texts.end()) << pair.value;
        EXPECT_EQ(label->second.y(), value->second.y()) << pair.label;
        // Both texts are placed by their left edge, so the value has to start at the label's x
        // plus the label's width in bold plus a gap of at least 3 points. Measuring in the regular
        // weight would come out too narrow.
        EXPECT_GE(value->second.x(), label->second.x() + measure.Stringwidth(QString::fromLatin1(pair.label)) + 3)
            << pair.label;
    }
    // Every line of the wrapped note starts where its first line does.
    const auto first = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.first.rfind("Measured", 0) == 0; });
    int lines = 0;
    for (const auto& t : texts) {
        const QString line = QString::fromLatin1(t.first).trimmed();
        // Picks out the pieces of the wrapped note: texts at or below its first line that are not
        // blank and occur within the note. All other texts are passed over.
        if (t.second.y() < first->second.y() || line.isEmpty() ||
            !QString::fromStdString(specimen->AcquireNote).contains(line))
            continue;
        ++lines;
        EXPECT_EQ(t.second.x(), first->second.x()) << t.first;
    }
    // Without a second line the loop above would have compared the first line only with itself.
    EXPECT_GE(lines, 2);
}

// A word and its box in points, measured from the top left corner of the page with y growing
// downwards, so top() is less than bottom().
struct Word {
    QString text;
    QRectF box;
};

// The words of a page with their boxes, as poppler lays them out.
std::vector<Word> PageWords(const QString& path, int page)
{
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                           QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    // Static, so the pattern is compiled once for all calls. The four numbers are the box's
    // corners and the fifth group is the word, in which poppler leaves characters such as "&" as
    // HTML entities.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

TEST(SpecimenReportPages, LongMetadataValuesAreElidedWithinTheirColumns)
{
    test::EnsureApplication();
    auto specimen = FlatSpecimen("Long values", 50);
    specimen->Material = "Polyethylene terephthalate film, matte coated on both sides, batch 7";
    specimen->Manufacturer = "Consolidated Specialty Coatings and Laminates Incorporated";
    specimen->Id2 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ"; // no blank to break at
    specimen->Instrument = "Benchtop sphere spectrophotometer, second generation";
    specimen->Backing = "Short";
    gPDF pdf;
    DrawSpecimenReport(pdf, {specimen}, PlainSettings());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    // Output returns an optional that holds something only when writing failed, so an empty one is
    // success.
    ASSERT_FALSE(pdf.Output(path).has_value());
    ASSERT_EQ(PageCount(path), 1);

    const std::vector<Word> words = PageWords(path, 1);
    const auto find = [&words](const QString& text) {
        return std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
    };
    // These two labels serve as rulers: their rows bound the band of one-line values, and the left
    // edge of "Instrument:" is where the right column starts.
    const auto instrument = find(QStringLiteral("Instrument:"));
    const auto backing = find(QStringLiteral("Backing:"));
    ASSERT_NE(instrument, words.end());
    ASSERT_NE(backing, words.end());
    // One point of slack on either side keeps the words of the two bounding rows themselves inside
    // the band.
    const double top = instrument->box.top() - 1, bottom = backing->box.bottom() + 1;
    int elided = 0;
    for (const Word& w : words) {
        if (w.box.top() < top || w.box.bottom() > bottom) continue; // the rows of one-line values only
        // A word that starts in the left column must end before the right one begins; any other
        // must end by the margin at 540, with half a point allowed for rounding.
        if (w.box.left() < instrument->box.left())
            EXPECT_LT(w.box.right(), instrument->box.left()) << w.text.toStdString(); // the left column
        else
            EXPECT_LE(w.box.right(), 540.5) << w.text.toStdString(); // the right margin
        // U+2026 is the ellipsis. It ends the last word of a shortened value, so each such value
        // counts once.
        if (w.text.endsWith(QChar(0x2026))) ++elided;
    }
    EXPECT_EQ(elided, 4); // Material, Manufacturer, Identifier 2 and Instrument
    // Short values and the words that fit are drawn whole.
    EXPECT_NE(find(QStringLiteral("Short")), words.end());
    EXPECT_NE(find(QStringLiteral("Polyethylene")), words.end());
}

TEST(SpecimenReportPages, ATallLogoIsShrunkToThePageAndTheBodyFollowsOnTheNext)
{
    test::EnsureApplication();
    QImage logo(300, 3000, QImage::Format_RGB32); // 41 inches tall at 72 pixels per inch
    logo.fill(Qt::darkRed);
    // 2835 dots per metre are 72 per inch, so the logo would be about 3000 points tall, several
    // times the height of a page.
    logo.setDotsPerMeterX(2835);
    logo.setDotsPerMeterY(2835);
    SpecimenReportSettings settings = PlainSettings();
    settings.logo = logo;
    gPDF pdf;
    DrawSpecimenReport(pdf, {FlatSpecimen("Tall", 0.5)}, settings);
    const auto image = std::find_if(pdf.Commands().begin(), pdf.Commands().end(),
                                    [](const std::string& c) { return c.rfind("IMAGE:", 0) == 0; });
    ASSERT_NE(image, pdf.Commands().end());
    const QStringList fields = QString::fromStdString(image->substr(6)).split(QLatin1Char('|'));
    // Field 4 is the height, recorded as negative, hence the sign. The body starts 36 points down,
    // so that much is taken from its bottom edge to get the room there is.
    EXPECT_LE(-fields[4].toDouble(), kReportBodyBottom - 36); // drawn no taller than the page body
    // The shrunken logo fills the first page, and everything else fits on the second.
    EXPECT_EQ(pdf.PageCount(), 2);
    // A baseline lies within the body or exactly on the footer line; anything else would be text
    // that has run off the body.
    for (double y : TextBaselines(pdf)) EXPECT_TRUE(y <= kReportBodyBottom || y == kReportFooterY) << y;
}

TEST(SpecimenReportPages, EveryPageCarriesItsOwnSpectrumInOrderUnderTheLogo)
{
    test::EnsureApplication();
    // Pictures of their own colour each, many more than are encoded at once; one specimen has none and
    // one spills onto continuation pages in the middle of the run.
    constexpr int kSpecimens = 30, kWithout = 11, kSpilling = 7;
    // Specimen 0 gives (30, 30, 30) and specimen 1 gives (70, 100, 140). The colours repeat after
    // 20 specimens, but neighbours differ by at least 40 in red, well above the tolerance of 12
    // used below, so a picture one page out of place is noticed.
    const auto colourOf = [](int k) { return QColor((40 * k) % 200 + 30, (70 * k) % 200 + 30, (110 * k) % 200 + 30); };
    std::vector<std::shared_ptr<const Specimen>> specimens;
    for (int k = 0; k < kSpecimens; ++k) {
        auto s = FlatSpecimen("Specimen " + std::to_string(k), 0.5);
        if (k == kSpilling) {
            QString note;
            for (int i = 0; i < 300; ++i) note += QStringLiteral("word%1 ").arg(i);
            s->AcquireNote = note.toStdString();
        }
        specimens.push_back(std::move(s));
    }
    QImage logo(288, 144, QImage::Format_ARGB32); // 144 by 72 points, its right half transparent
    logo.setDotsPerMeterX(static_cast<int>(std::lround(144 / 0.0254)));
    logo.setDotsPerMeterY(static_cast<int>(std::lround(144 / 0.0254)));
    // A new QImage holds undefined pixels, so it is cleared before the left half is painted. The
    // unnamed painter on the next line ends with its statement, before the logo is copied into the
    // settings.
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(0, 0, 144, 144, QColor(20, 20, 120));
    SpecimenReportSettings settings = PlainSettings();
    settings.logo = logo;
    std::vector<std::string> asked;
    // The picture's number is taken from the count of calls, not from the specimen. That is right
    // only if each specimen is asked for once and in page order, which is checked after the
    // drawing.
    settings.spectrumPicture = [&](const std::shared_ptr<const Specimen>& s) {
        asked.push_back(s->Id1);
        const int k = static_cast<int>(asked.size()) - 1;
        // A null image stands for a specimen without a picture; its page must stay white in that
        // place.
        if (k == kWithout) return QImage();
        QImage picture(400, 160, QImage::Format_RGB32);
        picture.fill(colourOf(k));
        return picture;
    };
    gPDF pdf;
    DrawSpecimenReport(pdf, specimens, settings);
    ASSERT_EQ(asked.size(), static_cast<std::size_t>(kSpecimens));
    for (int k = 0; k < kSpecimens; ++k) EXPECT_EQ(asked[k], specimens[k]->Id1); // in page order

    // The first page of each specimen is the one with the logo; its title and picture are its own.
    std::vector<int> firstPages;
    int page = 0;
    for (const std::string& c : pdf.Commands()) {
        // Counts the pages already ended, so page is the index from 0 of the one being drawn, as
        // pdf.Output with a painter takes it below. The spectra are IMAGE commands too, and only
        // the logo's place and size tell it apart.
        if (c == "ENDPAGE:") ++page;
        if (c.rfind("IMAGE:", 0) == 0 && c.find("|72|36|144|-72|") != std::string::npos) firstPages.push_back(page);
    }
    ASSERT_EQ(firstPages.size(), static_cast<std::size_t>(kSpecimens));
    EXPECT_GT(pdf.PageCount(), kSpecimens);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    };
    for (int k = 0; k < kSpecimens; ++k) {
        // A Letter page of 612 by 792 points at one pixel per point, so page coordinates are pixel
        // coordinates.
        QImage sheet(612, 792, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter p(&sheet);
            pdf.Output(p, firstPages[k]);
        }
        // The spectrum stands below the title, 162 points down under a logo 72 points tall.
        const QColor spectrum = sheet.pixelColor(270, 243);
        EXPECT_TRUE(near(spectrum, k == kWithout ? QColor(Qt::white) : colourOf(k)))
            << k << ": " << spectrum.name().toStdString();
        // The logo covers 72 to 216 across and 36 to 108 down. The points at 108 and 180 are the
        // middles of its left and right halves, at half its height. White in the right half shows
        // that transparency survives and does not turn black.
        EXPECT_TRUE(near(sheet.pixelColor(108, 72), QColor(20, 20, 120))) << k;
        EXPECT_TRUE(near(sheet.pixelColor(180, 72), QColor(Qt::white))) << k; // the logo's transparent half
    }
    const auto texts = Texts(pdf);
    for (int k = 0; k < kSpecimens; ++k) {
        const std::string title = "Specimen " + std::to_string(k);
        // All pages beyond one for each specimen belong to the one that spills, and each repeats
        // its title. With 32 pages, that title would be found 1 + 32 - 30 = 3 times.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == title; }),
                  k == kSpilling ? 1 + pdf.PageCount() - kSpecimens : 1)
            << title; // a continuation page repeats its title
    }
}

TEST(SpecimenReportPages, ALongNoteGoesOnBelowTheTitleOfANewPage)
{
    test::EnsureApplication();
    auto specimen = FlatSpecimen("Noted", 50);
    QString note;
    // The words are numbered, word0 to word399, so the text read back shows where the note was
    // broken and whether its end was lost.
    for (int i = 0; i < 400; ++i) note += QStringLiteral("word%1 ").arg(i);
    specimen->AcquireNote = note.trimmed().toStdString();
    gPDF pdf;
    DrawSpecimenReport(pdf, {specimen}, PlainSettings());
    ASSERT_GE(pdf.PageCount(), 2);
    for (double y : TextBaselines(pdf)) EXPECT_TRUE(y <= kReportBodyBottom || y == kReportFooterY) << y;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("noted.pdf"));
    ASSERT_FALSE(pdf.Output(path).has_value());
    // pdftotext counts pages from 1, so this is the first continuation page. Its text must begin
    // with the specimen's title, before any of the note.
    const QString second = PageText(path, 2);
    EXPECT_TRUE(second.startsWith(QStringLiteral("Noted"))) << second.left(40).toStdString();
    QString later; // the note's end and the colorimetry after it, on the continuation pages
    // The pages are joined because the note may end on any of them, and so that the order of its
    // last word and the colorimetry can be compared across a page break.
    for (int page = 2; page <= pdf.PageCount(); ++page) later += PageText(path, page);
    EXPECT_THAT(later.toStdString(), testing::HasSubstr("word399"));
    EXPECT_LT(later.indexOf(QStringLiteral("word399")), later.indexOf(QStringLiteral("Colorimetry")));
    EXPECT_THAT(PageText(path, 1).toStdString(), testing::HasSubstr("word0 word1"));
}

} // namespace
} // namespace kv
