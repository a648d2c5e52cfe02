#include "collection/SpecimenReport.h"

#include "collection/CollectionDialogs.h"
#include "collection/SpectrumGraph.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "collection/WindowTitle.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "model/CollectionDocument.h"
#include "model/InspectorText.h"
#include "model/ReportGroupLines.h"
#include "model/Specimen.h"
#include "pdf/PdfPictureQueue.h"
#include "pdf/PdfShape.h"
#include "pdf/PdfText.h"
#include "pdf/gPDF.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cmath>

namespace kv {

namespace {

constexpr double kColumns[7] = {72, 180, 252, 324, 396, 468, 540};
constexpr int kRow = 12;
// Where the one-line values of the metadata columns end: the gap a label keeps before its column short of
// the right column's labels at 360, and at the right margin.
constexpr double kLeftValueEnd = 360 - 7.2, kRightValueEnd = 540;
// The least time between two paintings of the progress dialog while pages are drawn.
constexpr qint64 kProgressFrameMs = 40;

QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::function<QString(QWidget*, const QString&)>& FileChooser()
{
    static std::function<QString(QWidget*, const QString&)> chooser = [](QWidget* parent, const QString& proposed) {
        return ChooseFileToSave(parent, QStringLiteral("Create Report"), proposed, QStringLiteral("PDF (*.pdf)"));
    };
    return chooser;
}

// Splits a note into the lines of its column: words are added while the line so far ends at or left of the
// limit, so a line may reach past it by one word and a single long word stands whole.
std::vector<QString> WrapNote(gPDF& pdf, const QString& note, double x, double limit)
{
    std::vector<QString> lines;
    const QStringList words = note.split(QLatin1Char(' '));
    QString line = words.value(0) + QLatin1Char(' ');
    for (qsizetype k = 1; k < words.size(); ++k) {
        const QString word = words[k] + QLatin1Char(' ');
        if (static_cast<int>(pdf.Stringwidth(line)) + x <= limit) {
            line += word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    lines.push_back(line);
    return lines;
}

// The longest start of s that fits width with an ellipsis after it, or s itself when it fits whole.
QString Elided(gPDF& pdf, const QString& s, double width)
{
    if (pdf.Stringwidth(s) <= width) return s;
    const QString ellipsis(QChar(0x2026));
    const double room = width - pdf.Stringwidth(ellipsis);
    qsizetype fits = 0, fails = s.size();
    while (fails - fits > 1) {
        const qsizetype n = (fits + fails) / 2;
        (pdf.Stringwidth(s.left(n)) <= room ? fits : fails) = n;
    }
    return s.left(fits).trimmed() + ellipsis;
}

// One page of the report, which moves on to a continuation page (headed by the specimen's title) wherever
// its body would reach the footer.
class PageWriter {
public:
    // The logo is the settings' logo, encoded once for every page.
    PageWriter(gPDF& pdf, const Specimen& specimen, const SpecimenReportSettings& settings,
               const std::optional<PdfPicture>& logo)
        : pdf_(pdf), specimen_(specimen), settings_(settings), logo_(logo)
    {
    }

    void draw(const std::optional<PdfPicture>& spectrum)
    {
        header(spectrum);
        metadata();
        colorimetry();
        footer();
    }

private:
    void style(bool bold, double size)
    {
        pdf_.TextFont(QStringLiteral("Arial"));
        pdf_.Bold(bold);
        pdf_.TextSize(size);
        pdf_.ForeColor(0x000000);
    }

    void text(const QString& s, double x, double y) { pdf_.DrawString(s, std::trunc(x), y, 0, false); }

    // A one-line value ends with an ellipsis where it would pass `right`: the rows are fixed, and a longer
    // value would run into the labels of the next column or past the page's margin.
    void value(const QString& s, double x, double y, double right)
    {
        x = std::trunc(x);
        text(Elided(pdf_, s, right - x), x, y);
    }

    void centred(const QString& s, double y) { text(s, pdf_.Width() / 2 - pdf_.Stringwidth(s) / 2, y); }

    void footer()
    {
        style(false, 9);
        centred(QStringLiteral("Colors are for visual orientation purposes only. Created with Kelvandrite ") +
                    settings_.version + QLatin1Char('.'),
                kReportFooterY);
    }

    // Makes room for a line at y + height: past the body's end the page is finished and the body goes on
    // below the title of a continuation page.
    double room(double y, double height = 0)
    {
        if (y + height <= kReportBodyBottom) return y;
        const bool bold = pdf_.Bold();
        footer();
        pdf_.NextPage();
        style(true, 14);
        centred(Text(specimen_.Id1), 72);
        style(bold, 9);
        return 72 + 36;
    }

    void header(const std::optional<PdfPicture>& spectrum)
    {
        double y = 36;
        double logoHeight = 0;
        const QImage& logo = settings_.logo;
        if (!logo.isNull()) {
            const double ppiX = logo.dotsPerMeterX() > 0 ? logo.dotsPerMeterX() * 0.0254 : 72.0;
            const double ppiY = logo.dotsPerMeterY() > 0 ? logo.dotsPerMeterY() * 0.0254 : 72.0;
            double w = std::trunc(logo.width() * 72.0 / ppiX);
            double h = std::trunc(logo.height() * 72.0 / ppiY);
            // A logo taller than the body is drawn smaller, keeping its shape.
            const double tallest = kReportBodyBottom - 36 - 36;
            if (h > tallest) {
                w = std::trunc(w * tallest / h);
                h = tallest;
            }
            if (logo_) pdf_.DrawPicture(*logo_, 72, 36, w, h);
            logoHeight = h;
        }
        // Title, spectrum and swatch stay together: when they do not fit below the logo they open a page of
        // their own.
        if (36 + logoHeight + 36 + 18 + 162 > kReportBodyBottom) {
            footer();
            pdf_.NextPage();
            logoHeight = 0;
        }
        style(true, 14);
        y = 36 + logoHeight + 36;
        centred(Text(specimen_.Id1), y);
        y = std::trunc(y + 18);
        if (spectrum) pdf_.DrawPicture(*spectrum, 72, y, 396, 162);
        y = std::trunc(y + 22.77);
        colourPatch(477, y, 90, 126);
        style(true, 9);
        y0_ = std::trunc(y + 180);
    }

    void metadata()
    {
        const Specimen& s = specimen_;
        const QString left[][2] = {{QStringLiteral("Identifier 2:"), Text(s.Id2)},
                                   {QStringLiteral("Identifier 3:"), Text(s.Id3)},
                                   {QStringLiteral("Material:"), Text(s.Material)},
                                   {QStringLiteral("Manufacturer:"), Text(s.Manufacturer)},
                                   {QStringLiteral("Model:"), Text(s.Model)},
                                   {QStringLiteral("Production Date:"), Text(s.ProductionDate)},
                                   {QStringLiteral("Serial Number:"), Text(s.SerialNumber)},
                                   {QStringLiteral("Originator:"), Text(s.Originator)},
                                   {QStringLiteral("Creation Date:"), Text(s.AcquireDate)},
                                   {QStringLiteral("Surface:"), Text(s.Surface)},
                                   {QStringLiteral("Note:"), QString()}};
        const QString right[][2] = {{QStringLiteral("Instrument:"), Text(s.Instrument)},
                                    {QStringLiteral("Serial Number:"), Text(s.InstrSerNum)},
                                    {QStringLiteral("Geometry:"), Text(s.Geometry)},
                                    {QStringLiteral("Instr. Illum.:"), Text(s.InstrIlluminant)},
                                    {QStringLiteral("Aperture:"), Text(s.Aperture)},
                                    {QStringLiteral("Filter:"), Text(s.Filter)},
                                    {QStringLiteral("Backing:"), Text(s.Backing)},
                                    {QStringLiteral("Meas./Specimen:"), QString::number(s.NMeasurements)},
                                    {QStringLiteral("Measurement Note:"), QString()}};
        // A value starts at its column, or a few points after a label that reaches past it ("Measurement
        // Note:" in bold is wider than its column), so that label and value never run together.
        double leftX[11], rightX[9];
        style(true, 9);
        for (int row = 0; row < 11; ++row)
            leftX[row] = std::max(151.0, std::ceil(72 + pdf_.Stringwidth(left[row][0]) + 3.6));
        for (int row = 0; row < 9; ++row)
            rightX[row] = std::max(439.0, std::ceil(360 + pdf_.Stringwidth(right[row][0]) + 3.6));
        const double noteX = leftX[10], acquireNoteX = rightX[8];
        style(false, 9);
        const std::vector<QString> note = WrapNote(pdf_, Text(s.Note), noteX, 302);
        const std::vector<QString> acquireNote = WrapNote(pdf_, Text(s.AcquireNote), acquireNoteX, 540);
        // Row by row, both columns together, so that a page break takes both along.
        const std::size_t leftRows = 10 + note.size(), rightRows = 8 + acquireNote.size();
        double y = y0_;
        double leftBottom = y, rightBottom = y;
        for (std::size_t row = 0; row < std::max(leftRows, rightRows); ++row) {
            const double before = y;
            y = room(y);
            if (y < before) leftBottom = rightBottom = y - kRow; // a column that ended stays on the page before
            if (row < leftRows) {
                if (row <= 10) {
                    pdf_.Bold(true);
                    text(left[row][0], 72, y);
                    pdf_.Bold(false);
                }
                if (row < 10)
                    value(left[row][1], leftX[row], y, kLeftValueEnd);
                else
                    text(note[row - 10], noteX, y);
                leftBottom = y;
            }
            if (row < rightRows) {
                if (row <= 8) {
                    pdf_.Bold(true);
                    text(right[row][0], 360, y);
                    pdf_.Bold(false);
                }
                if (row < 8)
                    value(right[row][1], rightX[row], y, kRightValueEnd);
                else
                    text(acquireNote[row - 8], acquireNoteX, y);
                rightBottom = y;
            }
            y += kRow;
        }
        headingY_ = std::max(rightBottom + 78, leftBottom + 54);
        notesBottom_ = std::max(leftBottom, rightBottom);
    }

    // A label ending 7.2 points before its column; a sign the text fonts lack (the sum sign) is set in Symbol.
    void label(const std::string& s, int column, double y)
    {
        if (s.empty()) return;
        const QString l = Text(s);
        const bool symbol = pdf::EncodeText(l, pdf::kHelvetica).find('?') != std::string::npos &&
                            !l.contains(QLatin1Char('?'));
        if (symbol) pdf_.TextFont(QStringLiteral("Symbol"));
        text(l, kColumns[column] - pdf_.Stringwidth(l) - 7.2, y);
        if (symbol) pdf_.TextFont(QStringLiteral("Arial"));
    }

    // One line per group, on the seven columns: every group of a specimen fits its page under a logo.
    void colorimetry()
    {
        const std::vector<std::string_view> keys =
            settings_.groups ? settings_.groups(static_cast<int>(specimen_.Type)) : std::vector<std::string_view>{};
        std::vector<ReportGroupLine> lines;
        if (specimen_.ResultsAvailable) {
            for (std::string_view key : keys)
                if (std::optional<ReportGroupLine> line = ReportGroupLineFor(key, specimen_, settings_.inspector))
                    lines.push_back(std::move(*line));
        } else if (!keys.empty()) {
            // Its values would be the zeros of results never computed: the page says why there are none.
            ReportGroupLine why;
            why.title = NotComputedText(specimen_, settings_.inspector.relative);
            lines.push_back(std::move(why));
        }
        // The heading stands at its place below the notes; where the lines would then pass the end of the
        // body (a long measurement note under a logo), the section moves up into the gap, keeping two lines
        // below the notes, so that the specimen stays on its page.
        double y = headingY_;
        const double height = lines.empty() ? 0 : 18 + kRow * static_cast<double>(lines.size() - 1);
        if (y + height > kReportBodyBottom) y = std::max(kReportBodyBottom - height, notesBottom_ + 2 * kRow);
        y = room(y);
        style(true, 9);
        centred(QStringLiteral("Colorimetry"), y);
        pdf_.Bold(false);
        text(settings_.obsIllum, 540, y);
        y += 18;
        for (const ReportGroupLine& line : lines) {
            y = room(y);
            pdf_.Bold(true);
            text(Text(line.title), kColumns[0], y);
            pdf_.Bold(false);
            for (int cell = 0; cell < 6; ++cell) label(line.labels[cell], cell + 1, y);
            for (int cell = 0; cell < 6; ++cell)
                if (!line.values[cell].empty()) text(Text(line.values[cell]), kColumns[cell + 1], y);
            // Between the blue value and the next column.
            if (line.clipped) clipMarker(kColumns[4] - 7.2, y);
            y += kRow;
        }
    }

    // The specimen's colour as a rounded patch; without results there is no colour to print, and the patch
    // is an empty outline struck through, as on screen, rather than the black of zero values.
    void colourPatch(double x, double y, double width, double height)
    {
        constexpr double kArc = 16;
        if (specimen_.ResultsAvailable) {
            const Colour32 c = specimen_.SpecColor;
            pdf_.ForeColor((static_cast<std::uint32_t>(c.red()) << 16) |
                           (static_cast<std::uint32_t>(c.green()) << 8) | c.blue());
            pdf_.DrawRoundRect(x, y, width, height, kArc, kArc, true);
            return;
        }
        pdf_.ForeColor(0x808080);
        pdf_.DrawRoundRect(x, y, width, height, kArc, kArc, false);
        // Inside the rounded corners.
        const double inset = std::ceil(kArc / 2 * (1 - 1 / std::sqrt(2.0)));
        pdf_.ForeColor(0xCC0000);
        pdf_.DrawLine(x + inset, y + height - inset, x + width - inset, y + inset);
    }

    // A small yellow warning triangle beside a colour scaled back into the 8-bit range.
    void clipMarker(double x, double y)
    {
        pdf::PdfShape marker = pdf::PdfShape::Polygon({{0, 0}, {4, 8}, {-4, 8}}, 0xFFFF00, 0x000000);
        pdf_.DrawObject(marker, std::trunc(x), y - 7);
    }

    gPDF& pdf_;
    const Specimen& specimen_;
    const SpecimenReportSettings& settings_;
    const std::optional<PdfPicture>& logo_;
    double y0_ = 0;
    double headingY_ = 0;
    double notesBottom_ = 0;
};

} // namespace

void DrawSpecimenReport(gPDF& pdf, const std::vector<std::shared_ptr<const Specimen>>& specimens,
                        const SpecimenReportSettings& settings, const std::function<void(int)>& progress)
{
    pdf.Margins(0, 0, 0, 0);
    const std::optional<PdfPicture> logo =
        settings.logo.isNull() ? std::nullopt : gPDF::EncodePicture(settings.logo);
    // Each spectrum is rendered here, in page order, and encoded on a worker while the next one is
    // rendered; a page is drawn once its picture is ready, so the document is the same as one drawn
    // picture by picture.
    PdfPictureQueue pictures;
    std::size_t drawn = 0;
    const auto drawNext = [&] {
        const std::optional<PdfPicture> spectrum = pictures.take();
        PageWriter(pdf, *specimens[drawn], settings, logo).draw(spectrum);
        if (++drawn < specimens.size()) pdf.NextPage();
    };
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        if (progress) progress(static_cast<int>(i));
        pictures.push(settings.spectrumPicture ? settings.spectrumPicture(specimens[i]) : QImage());
        while (pictures.ready()) drawNext();
    }
    while (drawn < specimens.size()) drawNext();
}

ReportSpectrumPictures::ReportSpectrumPictures(Graph2D& graph, SpectrumGraphSettings settings,
                                               SpectrumAxisSettings axis, QImage spectralBackground)
    : graph_(graph),
      settings_(std::move(settings)),
      axis_(axis),
      background_(std::move(spectralBackground)),
      canvasWidth_(graph.CanvasWidth),
      canvasHeight_(graph.CanvasHeight),
      resolution_(graph.PageResolution)
{
    // The graph keeps the proportions the window gives it. Its page is about 9.5 inches wide; 120 pixels
    // to its inch give some 200 pixels to the inch of the 5.5-inch picture on the report.
    graph_.SetPageResolution(120);
    graph_.SetCanvasSize(canvasWidth_, canvasHeight_); // makes the offscreen picture at the new resolution
}

ReportSpectrumPictures::~ReportSpectrumPictures()
{
    graph_.SetPageResolution(resolution_);
    graph_.SetCanvasSize(canvasWidth_, canvasHeight_);
}

QImage ReportSpectrumPictures::operator()(const std::shared_ptr<const Specimen>& specimen)
{
    UpdateSpectrumGraph(graph_, SpectrumGraphInput{{ListedSpecimen{specimen, true}}, settings_, axis_, background_});
    return graph_.GraphPicture();
}

void SetReportFileChooser(std::function<QString(QWidget*, const QString&)> chooser)
{
    FileChooser() = std::move(chooser);
}

void RunSpecimenReport(WinCollection& window)
{
    const std::vector<std::size_t> rows = window.selectedSpecimenIndices();
    if (rows.empty()) {
        window.dialogs().showMessage(&window, QStringLiteral("Select the specimens to put in the report first."));
        return;
    }
    const QString path = FileChooser()(
        &window, QDir(FileDialogFolder(QString::fromStdString(window.document()->fileName())))
                     .filePath(ProposedFileName(FileNameOf(window.documentTitle()) + QStringLiteral(".pdf"))));
    if (path.isEmpty()) return;
    // From the first page drawn to the file written.
    const LongWork work;

    std::vector<std::shared_ptr<const Specimen>> specimens;
    for (std::size_t index : rows)
        if (auto s = window.document()->specimen(index)) specimens.push_back(std::move(s));

    const App& app = AppInstance();
    SpecimenReportSettings settings;
    settings.inspector = window.inspectorSettings();
    settings.obsIllum = window.obsIllum();
    if (app.PDFReportUseLogo && !app.PDFReportLogo.isEmpty()) settings.logo.loadFromData(app.PDFReportLogo);
    settings.version = QCoreApplication::applicationVersion();
    settings.groups = [&app](int type) { return app.ShownResultGroups(type); };
    // Each page shows its own specimen, drawn with the window's graph settings; the window's graph gets
    // its own rows back afterwards.
    std::optional<ReportSpectrumPictures> pictures;
    pictures.emplace(window.SpectrumGraph->graph(), window.spectrumGraphSettings(), SpectrumAxisSettingsFrom(app),
                     window.spectrumBackground_);
    settings.spectrumPicture = [&](const std::shared_ptr<const Specimen>& specimen) { return (*pictures)(specimen); };

    std::optional<QString> error;
    {
        // The dialog stands until the report is written, and goes as the work ends.
        ProgressOperation operation(QStringLiteral("Creating report for %1 specimens.").arg(specimens.size()),
                                    static_cast<std::int64_t>(specimens.size()) - 1, true, &window);
        WinProgress* progress = WinProgressInstance();
        gPDF pdf;
        // A page takes a millisecond or two: painting the dialog for each would cost as much as the pages. It
        // is painted when a page begins at least a frame's time after the last painting, and for the last page.
        QElapsedTimer sincePainted;
        sincePainted.start();
        const int lastPage = static_cast<int>(specimens.size()) - 1;
        DrawSpecimenReport(pdf, specimens, settings, [&](int page) {
            if (page != 0 && page != lastPage && sincePainted.elapsed() < kProgressFrameMs) return;
            progress->SetMessage(QStringLiteral("Page %1 of %2").arg(page + 1).arg(specimens.size()));
            progress->SetValue(page);
            progress->RefreshNow();
            sincePainted.restart();
        });
        pictures.reset();
        window.updateSpectrumGraph();
        error = pdf.Output(path);
    }
    if (error)
        window.dialogs().showMessage(&window, QStringLiteral("** Error ** The report could not be written to ") +
                                                  path + QStringLiteral(": ") + *error);
}

} // namespace kv
