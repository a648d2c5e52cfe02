// Paths, colours, pictures, shapes, the watermark and the replay onto a painter, checked on rendered pages.
#include "PdfReaders.h"

#include "pdf/PdfShape.h"
#include "pdf/gPDF.h"

#include <QPainter>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

using pdf::PdfShape;
using test::WrittenPdf;

bool Near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The content stream of the document's only page.
std::string Content(gPDF& pdf)
{
    const std::string file = pdf.OutputBytes();
    const std::size_t start = file.rfind("\nstream\n") + 8;
    const std::size_t end = file.rfind("endstream");
    return file.substr(start, end - start);
}

TEST(PdfGraphics, PathsAreWrittenInPageCoordinates)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    pdf.DrawLine(5, 5, 200, 5);
    pdf.DrawRect(10, 20, 100, 50);
    pdf.FillOval(10, 722, 100, 50);
    pdf.DrawRoundRect(10, 722, 100, 50, 20, 10);
    EXPECT_TRUE(pdf.DrawPolygon({10, 20, 30, 40, 50, 60}));
    EXPECT_FALSE(pdf.DrawPolygon({10, 20, 30}));
    EXPECT_TRUE(pdf.FillPolygon({10, 20}));
    pdf.PenStyle(1);
    pdf.PenWidth(3);
    pdf.DrawLine(0, 0, 1, 1);
    const std::string content = Content(pdf);
    EXPECT_THAT(content, testing::HasSubstr("1 w\n0 0 0 RG\n5 787 m 200 787 l S\n10 772 100 -50 re s\n"));
    // The oval's box runs from the page y 70 (its top) down to 20: four quarter curves from the left middle.
    EXPECT_THAT(content, testing::HasSubstr("0 0 0 rg\n10 45 m\n10 58.8071 32.3858 70 60 70 c\n"
                                            "87.6142 70 110 58.8071 110 45 c\n110 31.1929 87.6142 20 60 20 c\n"
                                            "32.3858 20 10 31.1929 10 45 c f\n"));
    EXPECT_THAT(content, testing::HasSubstr("100 20 m 110 20 110 25 v\n110 65 l 110 70 100 70 v\n"
                                            "20 70 l 10 70 10 65 v\n10 25 l 10 20 20 20 v\ns\n"));
    EXPECT_THAT(content, testing::HasSubstr("10 772 m\n30 752 l\n50 732 l\ns\n3 w\n[6 3] 0 d\n0 792 m 1 791 l S"));
    // The single vertex recorded nothing: no painting operator stands without a path.
    EXPECT_THAT(content, testing::Not(testing::HasSubstr("\nf\n3 w")));
}

TEST(PdfGraphics, ColoursPicturesAndClearingShowWhereDrawn)
{
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    pdf.ForeColor(0x2060C0);
    pdf.FillRect(72, 72, 144, 72);
    pdf.ClearRect(108, 90, 36, 36);
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(QColor(0, 160, 0));
    {
        QPainter p(&picture);
        p.fillRect(100, 0, 100, 100, QColor(220, 30, 30));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 50, 50, 50, Qt::transparent); // shows the page's white
    }
    pdf.DrawPicture(picture, 72, 216, 288, 144);
    pdf.DrawPicture(picture, 400, 216, 72, 72, 100, 0, 100, 100); // the red half only
    pdf.ForeColor(0xFFCC00);
    pdf.FillOval(72, 432, 144, 72);
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.qpdfCheck().exitCode, 0) << file.qpdfCheck().out.toStdString();
    const QImage page = file.render(1, 72);
    ASSERT_EQ(page.width(), 612);
    auto at = [&](int x, int y) { return page.pixelColor(x, y); };
    EXPECT_TRUE(Near(at(80, 80), QColor(0x20, 0x60, 0xC0)));
    EXPECT_TRUE(Near(at(126, 108), Qt::white)); // cleared
    EXPECT_TRUE(Near(at(100, 230), QColor(0, 160, 0)));   // picture's left half, upright
    EXPECT_TRUE(Near(at(300, 230), QColor(220, 30, 30))); // its right half
    EXPECT_TRUE(Near(at(90, 340), Qt::white));            // its transparent corner, bottom left
    EXPECT_TRUE(Near(at(436, 250), QColor(220, 30, 30)));
    EXPECT_TRUE(Near(at(144, 468), QColor(0xFF, 0xCC, 0x00)));
    EXPECT_TRUE(Near(at(75, 435), Qt::white)); // outside the oval, inside its box
    EXPECT_TRUE(Near(at(300, 600), Qt::white));
}

TEST(PdfGraphics, ShapesAreCopiedAndTheCallersShapesStayUntouched)
{
    PdfShape triangle = PdfShape::Polygon({{0, 0}, {4, 8}, {-4, 8}}, 0xFFFF00, 0x000000);
    PdfShape group;
    group.kind = PdfShape::Kind::Group;
    group.x = 10;
    PdfShape box;
    box.kind = PdfShape::Kind::Rectangle;
    box.x = 30; // its centre
    box.y = 5;
    box.width = 20;
    box.height = 10;
    box.fill = true;
    box.fillColor = 0x0000FF;
    box.border = false;
    group.members = {triangle, box};
    const PdfShape before = group;

    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    pdf.DrawObject(group, 100, 100);
    pdf.DrawObject(group, 100, 200);
    pdf.DrawObject(PdfShape{}, 0, 0); // a figure without points draws nothing
    EXPECT_EQ(group.members.size(), before.members.size());
    EXPECT_EQ(group.members[0].points, before.members[0].points);
    EXPECT_EQ(group.x, before.x);

    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.qpdfCheck().exitCode, 0);
    const QImage page = file.render(1, 144);
    for (int y : {100, 200}) {
        // Both copies at the same place relative to their drawing point: the triangle's inside at (110, y+6),
        // the box's at (135, y+5).
        EXPECT_TRUE(Near(page.pixelColor(110 * 2, (y + 6) * 2), QColor(255, 255, 0))) << y;
        EXPECT_TRUE(Near(page.pixelColor(135 * 2, (y + 5) * 2), QColor(0, 0, 255))) << y;
    }
}

// The centre of the watermark's ink on a rendered page, in page points.
QPointF InkCentre(const QImage& page, double scale)
{
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250) {
                sx += x;
                sy += y;
                n += 1;
            }
    return n > 0 ? QPointF(sx / n / scale, sy / n / scale) : QPointF(-1, -1);
}

TEST(PdfGraphics, WatermarkRunsAlongTheDiagonalOfEverySheet)
{
    for (const char* size : {"LETTER", "A4", "LEDGER", "A6"}) {
        gPDF pdf(QString::fromLatin1(size));
        pdf.WaterMark(QStringLiteral("HHHHH"), 0x000000);
        pdf.DrawLine(0, 0, 0, 0);
        WrittenPdf file(pdf);
        ASSERT_TRUE(file.ok());
        const QImage page = file.render(1, 36);
        const QPointF centre = InkCentre(page, 0.5);
        // The middle of the baseline is on the sheet's centre; the letters' middle lies half their height
        // (about 36 points) up the perpendicular of the diagonal.
        const double w = pdf.PageWidth(), h = pdf.PageHeight(), d = std::hypot(w, h);
        const QPointF expected(w / 2 - 36 * h / d, h / 2 - 36 * w / d);
        EXPECT_NEAR(centre.x(), expected.x(), 6) << size;
        EXPECT_NEAR(centre.y(), expected.y(), 6) << size;
    }
}

TEST(PdfGraphics, ReplayMatchesTheRenderedFileAndLeavesTheFileAlone)
{
    test::EnsureGuiApplication();
    gPDF pdf;
    pdf.Margins(0.5, 0.5, 0.5, 0.5);
    pdf.TextSize(14);
    pdf.DrawString(QStringLiteral("Replay \u00e9\u00b5 test"), 36, 40);
    pdf.ForeColor(0xC02020);
    pdf.FillRect(36, 80, 200, 60);
    pdf.ForeColor(0x2040A0);
    pdf.PenWidth(3);
    pdf.DrawOval(300, 80, 120, 60);
    pdf.FillRoundRect(36, 200, 150, 80, 30, 30);
    pdf.FillPolygon({300, 200, 420, 200, 360, 280});
    pdf.DrawObject(PdfShape::Polygon({{0, 0}, {40, 80}, {-40, 80}}, 0xFFFF00, 0x000000), 120, 320);
    QImage picture(50, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 150, 70));
    pdf.DrawPicture(picture, 300, 320, 100, 100);
    const std::string before = pdf.OutputBytes();

    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    const QImage rendered = file.render(1, 72).convertToFormat(QImage::Format_RGB32);
    QImage replayed(612, 792, QImage::Format_RGB32);
    replayed.fill(Qt::white);
    {
        QPainter p(&replayed);
        pdf.Output(p, 0);
    }
    ASSERT_EQ(rendered.size(), replayed.size());
    double difference = 0;
    for (int y = 0; y < 792; ++y)
        for (int x = 0; x < 612; ++x) difference += std::abs(qGray(rendered.pixel(x, y)) - qGray(replayed.pixel(x, y)));
    EXPECT_LT(difference / (612.0 * 792.0), 2.0); // mean grey difference per pixel, of 255
    for (QPoint probe : {QPoint(100, 146), QPoint(396, 146), QPoint(120, 390), QPoint(396, 396)})
        EXPECT_TRUE(Near(rendered.pixelColor(probe), replayed.pixelColor(probe))) << probe.x() << "," << probe.y();

    static const QRegularExpression id(QStringLiteral("/ID\\[<[0-9A-F]+><[0-9A-F]+>\\]|\\(D:[0-9]+"));
    const std::string after = pdf.OutputBytes();
    EXPECT_EQ(QString::fromLatin1(before.data(), static_cast<qsizetype>(before.size())).replace(id, QString()),
              QString::fromLatin1(after.data(), static_cast<qsizetype>(after.size())).replace(id, QString()));
}

} // namespace
} // namespace kv
