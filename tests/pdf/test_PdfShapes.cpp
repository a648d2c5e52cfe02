// Vector shapes: every kind written into the file and painted by the replay from one outline, placed by its
// groups, and painted only where a border or fill shows.
#include "PdfReaders.h"

#include "pdf/PdfShape.h"
#include "pdf/gPDF.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

using pdf::PdfShape;
using test::WrittenPdf;

// The content stream of the document's only page.
std::string Content(gPDF& pdf)
{
    const std::string file = pdf.OutputBytes();
    const std::size_t start = file.rfind("\nstream\n") + 8;
    const std::size_t end = file.rfind("endstream");
    return file.substr(start, end - start);
}

// The box of everything not paper-white inside the region (image pixels).
QRect InkBox(const QImage& image, const QRect& region)
{
    QRect box;
    for (int y = std::max(0, region.top()); y <= std::min(image.height() - 1, region.bottom()); ++y)
        for (int x = std::max(0, region.left()); x <= std::min(image.width() - 1, region.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) < 160)
                box = box.isNull() ? QRect(x, y, 1, 1) : box.united(QRect(x, y, 1, 1));
        }
    return box;
}

PdfShape Shape(PdfShape::Kind kind, double w, double h, std::uint32_t fill)
{
    PdfShape s;
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.fill = true;
    s.fillColor = fill;
    s.border = false;
    return s;
}

PdfShape Text(const char* text, const char* font, double size)
{
    PdfShape s;
    s.kind = PdfShape::Kind::Text;
    s.text = QString::fromLatin1(text);
    s.textFont = QString::fromLatin1(font);
    s.textSize = size;
    s.fill = true;
    s.fillColor = 0x000000;
    return s;
}

struct Case {
    const char* what;
    PdfShape shape;
    QPointF at;
    QRectF expected; // the ink in page points; empty: compared with the reader only
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"rectangle about its centre", Shape(PdfShape::Kind::Rectangle, 60, 30, 0xC00000), {100, 100},
                     {70, 85, 60, 30}});
    cases.push_back({"oval", Shape(PdfShape::Kind::Oval, 60, 30, 0x00A000), {250, 100}, {220, 85, 60, 30}});
    PdfShape round = Shape(PdfShape::Kind::RoundRect, 60, 40, 0x0000C0);
    round.cornerWidth = round.cornerHeight = 12;
    cases.push_back({"rounded rectangle", round, {400, 100}, {370, 80, 60, 40}});
    PdfShape pie = Shape(PdfShape::Kind::Arc, 80, 80, 0xC000C0);
    pie.arcAngle = 90; // from the right, counter-clockwise: the upper right quarter, closed through the centre
    cases.push_back({"filled arc", pie, {100, 250}, {100, 210, 40, 40}});
    PdfShape arc = Shape(PdfShape::Kind::Arc, 80, 40, 0);
    arc.fill = false;
    arc.border = true;
    arc.borderWidth = 2;
    arc.startAngle = 180;
    arc.arcAngle = -180; // the upper half, clockwise from the left
    cases.push_back({"open arc", arc, {250, 250}, {209, 229, 82, 21}});
    PdfShape curve = Shape(PdfShape::Kind::Curve, 0, 0, 0);
    curve.fill = false;
    curve.border = true;
    curve.borderWidth = 3;
    curve.points = {{-30, 20}, {-30, -20}, {30, -20}, {30, 20}};
    cases.push_back({"cubic curve", curve, {400, 250}, {}});
    // A group at (400, 400) turned a quarter left and doubled: its member 20 to the right of the group's
    // origin, 10 by 4, lands 40 above it, 8 wide and 20 high.
    PdfShape group;
    group.kind = PdfShape::Kind::Group;
    group.rotation = 90;
    group.scale = 2;
    PdfShape member = Shape(PdfShape::Kind::Rectangle, 10, 4, 0x0060C0);
    member.x = 20;
    group.members = {member};
    cases.push_back({"turned and scaled group", group, {400, 400}, {396, 350, 8, 20}});
    PdfShape centred = Text("HHH", "Arial", 20);
    centred.bold = true;
    centred.hAlign = PdfShape::HAlign::Centre;
    centred.vAlign = PdfShape::VAlign::Top; // the ascent (15) below the anchor, capitals 14.4 high
    cases.push_back({"centred bold text from its top", centred, {100, 400}, {}});
    PdfShape right = Text("Hi", "Times", 12);
    right.italic = true;
    right.scale = 2;
    right.hAlign = PdfShape::HAlign::Right;
    cases.push_back({"right-aligned scaled italic text", right, {250, 400}, {}});
    // A figure of two curves: one outline, closed and filled.
    PdfShape lens = Shape(PdfShape::Kind::Figure, 0, 0, 0x008080);
    PdfShape upper = Shape(PdfShape::Kind::Curve, 0, 0, 0), lower = upper;
    upper.points = {{-40, 0}, {0, -40}, {40, 0}};
    lower.points = {{40, 0}, {20, 30}, {-20, 30}, {-40, 0}};
    lens.members = {upper, lower};
    cases.push_back({"figure of curves", lens, {100, 550}, {}});
    PdfShape turned = Text("Turned", "Courier", 14);
    turned.rotation = 90;
    cases.push_back({"turned text", turned, {250, 550}, {}});
    return cases;
}

TEST(PdfShapes, EveryKindIsWrittenAndPaintedAlikeWhereItsGeometryPutsIt)
{
    test::EnsureGuiApplication();
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    const std::vector<Case> cases = Cases();
    for (const Case& c : cases) pdf.DrawObject(c.shape, c.at.x(), c.at.y());
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.qpdfCheck().exitCode, 0);
    const QImage rendered = file.render(1, 144).convertToFormat(QImage::Format_RGB32);
    QImage replayed(rendered.size(), QImage::Format_RGB32);
    replayed.fill(Qt::white);
    {
        QPainter p(&replayed);
        p.scale(2, 2);
        pdf.Output(p, 0);
    }
    for (const Case& c : cases) {
        // Each shape alone in the 140-point square around its drawing point.
        const QRect region(QPoint(static_cast<int>(c.at.x() - 70) * 2, static_cast<int>(c.at.y() - 70) * 2),
                           QSize(280, 280));
        const QRect fromFile = InkBox(rendered, region), painted = InkBox(replayed, region);
        ASSERT_FALSE(fromFile.isNull()) << c.what;
        EXPECT_NEAR(fromFile.left(), painted.left(), 2) << c.what;
        EXPECT_NEAR(fromFile.right(), painted.right(), 2) << c.what;
        EXPECT_NEAR(fromFile.top(), painted.top(), 2) << c.what;
        EXPECT_NEAR(fromFile.bottom(), painted.bottom(), 2) << c.what;
        if (c.expected.isEmpty()) continue;
        EXPECT_NEAR(fromFile.left() / 2.0, c.expected.left(), 1.5) << c.what;
        EXPECT_NEAR((fromFile.right() + 1) / 2.0, c.expected.right(), 1.5) << c.what;
        EXPECT_NEAR(fromFile.top() / 2.0, c.expected.top(), 1.5) << c.what;
        EXPECT_NEAR((fromFile.bottom() + 1) / 2.0, c.expected.bottom(), 1.5) << c.what;
    }
    // Capitals centred on the anchor, hanging from it: their tops 15 - 14.4 below it, the baseline at 415.
    const QRect centred = InkBox(rendered, QRect(30 * 2, 330 * 2, 280, 280));
    EXPECT_NEAR((centred.left() + centred.right() + 1) / 4.0, 100, 1);
    EXPECT_NEAR(centred.top() / 2.0, 400.6, 1);
    EXPECT_NEAR((centred.bottom() + 1) / 2.0, 415, 1);
    // Right-aligned: the italic's ink ends at the anchor; twice the size: capitals some 16 points high.
    const QRect right = InkBox(rendered, QRect(180 * 2, 330 * 2, 280, 280));
    EXPECT_NEAR((right.right() + 1) / 2.0, 250, 2);
    EXPECT_NEAR((right.bottom() + 1 - right.top()) / 2.0, 0.662 * 24, 1.5);
    // The rounded corner leaves the paper showing; the turned text runs upward from its anchor.
    EXPECT_EQ(rendered.pixelColor(371 * 2, 81 * 2), QColor(Qt::white));
    const QRect turned = InkBox(rendered, QRect(180 * 2, 480 * 2, 280, 280));
    EXPECT_GT(turned.height(), 3 * turned.width());
    EXPECT_LE(turned.bottom() / 2.0, 551);
    // The text shapes' fonts are declared: Helvetica-Bold for bold Arial, Times-Italic, Courier.
    const std::string bytes = pdf.OutputBytes();
    for (const char* font : {"/BaseFont /Helvetica-Bold", "/BaseFont /Times-Italic", "/BaseFont /Courier"})
        EXPECT_NE(bytes.find(font), std::string::npos) << font;
}

TEST(PdfShapes, TextShapesWriteTheirFirstLineInTheirOwnFont)
{
    gPDF pdf;
    pdf.DrawString(QStringLiteral("page text"), 10, 10);
    PdfShape lines = Text("  First line\tend\nSecond line", "Times", 12);
    PdfShape again = Text("Again", "Times", 12);
    PdfShape blank = Text(" \t ", "Times", 12);
    pdf.DrawObject(lines, 100, 100);
    pdf.DrawObject(again, 100, 120);
    pdf.DrawObject(blank, 100, 140);
    pdf.DrawString(QStringLiteral("more page text"), 10, 30);
    const std::string content = Content(pdf);
    EXPECT_NE(content.find("/F9 12 Tf (First line end) Tj"), std::string::npos) << content;
    EXPECT_EQ(content.find("Second"), std::string::npos);
    // Each shape selects its font inside its own q ... Q, and the page's next text selects its own again.
    EXPECT_NE(content.find("/F9 12 Tf (Again) Tj"), std::string::npos) << content;
    EXPECT_EQ(std::count(content.begin(), content.end(), 'q'), 2);
    EXPECT_NE(content.find("/F5 10 Tf " ), content.rfind("/F5 10 Tf "));
}

TEST(PdfShapes, ABorderOrFillIsPaintedOnlyWhereItShows)
{
    const struct {
        bool fill;
        std::uint32_t fillColor;
        bool border;
        std::uint32_t borderColor;
        double borderWidth;
        const char* paint; // the painting operator, or "" for nothing written
    } rows[] = {
        {true, 0x102030, true, 0x000000, 1, "b"},
        {true, 0x102030, true, 0x000000, 0, "f"},   // width 0: no border
        {true, 0x102030, true, 0x000000, 0.9, "f"}, // whole points: below 1 is none
        {true, 0x102030, true, 0xFAFAFA, 2, "f"},   // a near-white border is never painted
        {true, 0xF9FFFF, true, 0xFAFAFA, 2, "f"},   // 249 red is a colour
        {true, 0xFAFAFA, true, 0x000000, 1, "s"},   // a near-white fill is never painted
        {true, 0xFFFFFF, true, 0x000000, 0, ""},
        {false, 0x102030, false, 0x000000, 1, ""},
        {false, 0x102030, true, 0x000000, -3, ""},
    };
    for (const auto& r : rows) {
        PdfShape s = Shape(PdfShape::Kind::Rectangle, 20, 10, r.fillColor);
        s.rotation = 30; // written as its outline
        s.fill = r.fill;
        s.border = r.border;
        s.borderColor = r.borderColor;
        s.borderWidth = r.borderWidth;
        gPDF pdf;
        pdf.DrawLine(0, 0, 1, 1); // the page has content either way
        pdf.DrawObject(s, 100, 100);
        const std::string content = Content(pdf);
        const std::string label = std::to_string(r.fillColor) + "/" + std::to_string(r.borderColor) + "/" +
                                  std::to_string(r.borderWidth);
        if (*r.paint == 0) {
            EXPECT_EQ(content.find(" m\n"), content.rfind(" m\n")) << label; // the line's move only
            continue;
        }
        EXPECT_NE(content.find(std::string("\n") + r.paint + "\n"), std::string::npos) << label << "\n" << content;
        if (std::string(r.paint) == "b" || std::string(r.paint) == "s") {
            EXPECT_NE(content.find(std::to_string(static_cast<int>(r.borderWidth)) + " w"), std::string::npos) << label;
        }
    }
    // A white text shape writes no text.
    PdfShape white = Text("Invisible", "Helvetica", 12);
    white.fillColor = 0xFFFFFF;
    white.border = false;
    gPDF pdf;
    pdf.DrawLine(0, 0, 1, 1);
    pdf.DrawObject(white, 100, 100);
    EXPECT_EQ(Content(pdf).find("Tj"), std::string::npos);
}

} // namespace
} // namespace kv
