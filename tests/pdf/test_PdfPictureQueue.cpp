// Pictures encoded ahead of their page, on worker threads or not: the document is the one the picture
// itself gives, and pictures come back in the order they were given.
#include "PdfReaders.h"

#include "pdf/PdfPictureQueue.h"
#include "pdf/gPDF.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kv {
namespace {

// The file's bytes without the two parts that differ on every output (identifier and dates).
QString Stable(gPDF& pdf)
{
    static const QRegularExpression varying(QStringLiteral("/ID\\[<[0-9A-F]+><[0-9A-F]+>\\]|\\(D:[0-9]+"));
    const std::string bytes = pdf.OutputBytes();
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).replace(varying, QString());
}

// A picture told apart from its neighbours by its colour and a bar at its own height.
QImage Numbered(int k, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(60 + k % 7, 40, format);
    picture.fill(QColor((37 * k) % 256, (91 * k) % 256, (53 * k + 40) % 256));
    QPainter p(&picture);
    p.fillRect(0, k % 40, picture.width(), 2, Qt::black);
    return picture;
}

TEST(PdfPictureQueue, AnEncodedPictureDrawsTheSameDocumentAsThePictureItself)
{
    test::EnsureGuiApplication();
    QImage transparent = Numbered(3, QImage::Format_ARGB32);
    {
        QPainter p(&transparent);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, 20, 20, Qt::transparent);
    }
    struct Case {
        const char* name;
        QImage picture;
        int sx, sy, sw, sh;
        double width, height;
    };
    const Case cases[] = {
        {"whole", Numbered(1), 0, 0, 61, 40, 200, 100},
        {"a part of it", Numbered(2), 10, 5, 30, 20, 72, 72},
        {"a part reaching past its edges", Numbered(2), -5, 30, 100, 100, 50, 20},
        {"transparent parts on white", transparent, 0, 0, 63, 40, 120, 80},
        {"at its own size", Numbered(4), 0, 0, 64, 40, -1, -1},
        {"an empty part", Numbered(5), 70, 0, 10, 10, 50, 50},
        {"no room on the page", Numbered(6), 0, 0, 66, 40, 0, 50},
        {"a null picture", QImage(), 0, 0, 10, 10, 50, 50},
    };
    for (const Case& c : cases) {
        gPDF direct, encoded;
        for (gPDF* pdf : {&direct, &encoded}) {
            pdf->DrawString(QStringLiteral("before"), 10, 10);
            if (pdf == &direct) {
                pdf->DrawPicture(c.picture, 20, 30, c.width, c.height, c.sx, c.sy, c.sw, c.sh);
            } else if (const auto picture = gPDF::EncodePicture(c.picture, c.sx, c.sy, c.sw, c.sh)) {
                pdf->DrawPicture(*picture, 20, 30, c.width, c.height);
            }
            pdf->DrawString(QStringLiteral("after"), 10, 200);
        }
        EXPECT_EQ(Stable(direct), Stable(encoded)) << c.name;
    }
    // The picture is on the page, drawn at its place, once.
    gPDF pdf;
    pdf.Margins(0, 0, 0, 0);
    const auto picture = gPDF::EncodePicture(Numbered(9));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixelWidth, 62);
    EXPECT_EQ(picture->pixelHeight, 40);
    pdf.DrawPicture(*picture, 100, 100, 124, 80);
    test::WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    const QImage page = file.render(1, 72);
    const QColor expected = Numbered(9).pixelColor(30, 30);
    const QColor seen = page.pixelColor(160, 160);
    EXPECT_NEAR(seen.red(), expected.red(), 12);
    EXPECT_NEAR(seen.green(), expected.green(), 12);
    EXPECT_NEAR(seen.blue(), expected.blue(), 12);
}

TEST(PdfPictureQueue, PicturesComeBackInTheirOrderEncodedAsAlone)
{
    test::EnsureGuiApplication();
    std::vector<QImage> pictures;
    for (int k = 0; k < 40; ++k) pictures.push_back(k == 17 ? QImage() : Numbered(k));
    for (int threads : {0, 1, 2}) {
        PdfPictureQueue queue(threads);
        EXPECT_EQ(queue.threads(), static_cast<unsigned>(threads));
        EXPECT_FALSE(queue.ready());
        EXPECT_FALSE(queue.take().has_value()) << "nothing was given";
        std::vector<std::optional<PdfPicture>> back;
        // Taken while later pictures are still being given, as a report takes them, then the rest.
        for (const QImage& picture : pictures) {
            queue.push(picture);
            if (queue.pending() > 5) back.push_back(queue.take());
        }
        while (queue.pending() > 0) back.push_back(queue.take());
        ASSERT_EQ(back.size(), pictures.size()) << threads;
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            const std::optional<PdfPicture> alone = gPDF::EncodePicture(pictures[k]);
            ASSERT_EQ(back[k].has_value(), alone.has_value()) << threads << " picture " << k;
            if (!alone) continue;
            EXPECT_EQ(back[k]->jpeg, alone->jpeg) << threads << " picture " << k;
            EXPECT_EQ(back[k]->pixelWidth, alone->pixelWidth);
            EXPECT_EQ(back[k]->pixelHeight, alone->pixelHeight);
        }
    }
}

TEST(PdfPictureQueue, PicturesNeverTakenAreDroppedWithTheQueue)
{
    test::EnsureGuiApplication();
    PdfPictureQueue queue(2);
    for (int k = 0; k < 12; ++k) queue.push(Numbered(k));
    EXPECT_EQ(queue.pending(), 12u);
    // Leaving the scope waits for the workers and frees the pictures (the sanitizers' build checks that).
}

} // namespace
} // namespace kv
