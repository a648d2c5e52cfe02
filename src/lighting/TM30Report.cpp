/*
 * Lays out the TM-30 report at fixed page positions, with y growing downward. DrawTM30Report
 * places the graph pictures first, then the texts and the CRI box over them, and ends with the
 * note, which may open further pages. Font, weight and size are state of the gPDF that stays in
 * force between calls, so Title and Footer set what they need and the code after them sets its own
 * again.
 */
#include "lighting/TM30Report.h"

#include "lighting/LightingDisplay.h"
#include "pdf/gPDF.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace kv {
namespace {

constexpr double kNoteX = 108.0;
constexpr double kNoteLimit = 324.0;
constexpr double kNoteLine = 12.0;
constexpr double kFooterY = 756.0;
// The last baseline a note line may take above the footer.
constexpr double kNoteBottom = kFooterY - 2.0 * kNoteLine;

// The width is measured in the font now set, so weight and size must be chosen before the call.
// The left edge is cut to a whole unit: a text 101 wide centred on 306 starts at 255, not 255.5.
void Centred(gPDF& pdf, const QString& text, double centre, double y)
{
    pdf.DrawString(text, std::trunc(centre - pdf.Stringwidth(text) / 2.0), y);
}

void Title(gPDF& pdf)
{
    pdf.TextFont(QStringLiteral("Arial"));
    pdf.Bold(true);
    pdf.TextSize(14);
    pdf.ForeColor(0x000000);
    Centred(pdf, QStringLiteral("ANSI/IES TM-30-20 Color Rendition Report"), pdf.Width() / 2.0, 50);
}

// Leaves the size at 6 and the weight plain; anything drawn afterwards has to set its own.
void Footer(gPDF& pdf, const QString& version)
{
    pdf.Bold(false);
    pdf.TextSize(6);
    Centred(pdf,
            QStringLiteral("Colors are for visual orientation purposes only. Created with Kelvandrite ") + version +
                QStringLiteral("."),
            pdf.Width() / 2.0, kFooterY);
}

// The note's lines: words are added while the line so far ends at or left of the limit, so a line may
// reach past it by one word and a single long word stands whole.
std::vector<QString> NoteLines(gPDF& pdf, const QString& note)
{
    std::vector<QString> lines;
    // An empty note splits into one empty word, so value(0) is valid and a single blank line
    // results. Each word carries a trailing blank, which counts in the measured width.
    const QStringList words = note.split(QLatin1Char(' '));
    QString line = words.value(0) + QLatin1Char(' ');
    for (qsizetype k = 1; k < words.size(); ++k) {
        const QString word = words[k] + QLatin1Char(' ');
        // The line starts at 108 and the limit is 324, so another word is added while the text
        // measures less than 217: at 216.8 it is cut to 216 and still passes.
        if (std::trunc(pdf.Stringwidth(line)) + kNoteX <= kNoteLimit) {
            line += word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.isEmpty()) lines.push_back(line);
    return lines;
}

} // namespace

void DrawTM30Report(gPDF& pdf, const Specimen& s, const TM30ReportPictures& pictures, const QString& date,
                    const QString& version, char decimalChar)
{
    pdf.Margins(0, 0, 0, 0);
    Title(pdf);
    // A null picture leaves its area blank; otherwise the whole image is scaled into the given
    // rectangle.
    const auto picture = [&pdf](const QImage& image, double x, double y, double w, double h) {
        if (!image.isNull()) pdf.DrawPicture(image, x, y, w, h, 0, 0, image.width(), image.height());
    };
    picture(pictures.source, 54, 115, 234, 108);
    picture(pictures.vector, 54, 241, 252, 252);
    picture(pictures.chromaShift, 324, 126, 252, 126);
    picture(pictures.hueShift, 324, 252, 252, 126);
    picture(pictures.localFidelity, 324, 378, 252, 126);
    picture(pictures.sampleFidelity, 36, 504, 558, 180);

    pdf.Bold(true);
    pdf.TextSize(9);
    pdf.ForeColor(0x000000);
    pdf.DrawString(QStringLiteral("Source:"), 72, 79);
    pdf.DrawString(QStringLiteral("Date:"), 72, 103);
    pdf.DrawString(QStringLiteral("Manufacturer:"), 324, 79);
    pdf.DrawString(QStringLiteral("Model:"), 324, 103);
    pdf.Bold(false);
    pdf.DrawString(QString::fromStdString(s.Id1), 115, 79);
    pdf.DrawString(date, 115, 103);
    pdf.DrawString(QString::fromStdString(s.Manufacturer), 396, 79);
    pdf.DrawString(QString::fromStdString(s.Model), 396, 103);

    const LightingValues v = SelectedSourceValues(s, decimalChar);
    pdf.DrawString(QStringLiteral("x"), 360, 684);
    pdf.DrawString(QStringLiteral("y"), 360, 696);
    pdf.DrawString(QStringLiteral("u'"), 360, 708);
    pdf.DrawString(QStringLiteral("v'"), 360, 720);
    pdf.DrawString(v.x, 378, 684);
    pdf.DrawString(v.y, 378, 696);
    pdf.DrawString(v.uprime, 378, 708);
    pdf.DrawString(v.vprime, 378, 720);

    // The box starts at 666, above the lower edge of the sample fidelity picture at 504 + 180 =
    // 684, so it has to be drawn after the pictures. Its centre is 450 + 117 / 2 = 508.5, used for
    // the two headings.
    pdf.DrawRect(450, 666, 117, 79, false);
    Centred(pdf, QStringLiteral("CIE 13.3-1995"), 508.5, 684);
    Centred(pdf, QStringLiteral("(CRI)"), 508.5, 696);
    pdf.DrawString(QStringLiteral("Ra"), 462, 714);
    pdf.DrawString(QStringLiteral("R9"), 462, 732);
    pdf.DrawString(QStringLiteral("R1-14"), 511, 714);
    pdf.DrawString(QStringLiteral("R12"), 511, 732);
    pdf.DrawString(v.ra, 477, 714);
    pdf.DrawString(v.r9, 477, 732);
    pdf.DrawString(v.r1to14, 540, 714);
    pdf.DrawString(v.r12, 540, 732);

    pdf.Bold(true);
    pdf.DrawString(QStringLiteral("Note:"), 72, 684);
    pdf.Bold(false);
    double y = 684;
    for (const QString& line : NoteLines(pdf, v.note)) {
        // The last baseline allowed is 756 - 24 = 732. Starting at 684, the first page takes five
        // lines (684, 696, 708, 720, 732), and the sixth, due at 744, opens a new page. The test
        // runs before each line, so a very long note can open several pages.
        if (y > kNoteBottom) {
            // The note goes on on a page of its own, under the title, never over the footer.
            Footer(pdf, version);
            pdf.NextPage();
            Title(pdf);
            pdf.Bold(true);
            pdf.TextSize(9);
            pdf.DrawString(QStringLiteral("Note (continued):"), 72, 84);
            pdf.Bold(false);
            y = 108;
        }
        pdf.DrawString(line, kNoteX, y);
        y += kNoteLine;
    }
    Footer(pdf, version);
}

} // namespace kv
