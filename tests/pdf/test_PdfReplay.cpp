// The replay onto a painter against poppler's rendering of the written file: the ink of every word and of
// the watermark must stand where the reader puts it, at any resolution and under the caller's transform.
#include "PdfReaders.h"

#include "pdf/PdfText.h"
#include "pdf/gPDF.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kv {
namespace {

using test::WrittenPdf;

bool Ink(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 140;
}

// The bounding boxes of the words: rows of ink make the lines, and in each line a run of ink columns ends
// where `gap` blank columns follow.
std::vector<QRect> WordBoxes(const QImage& image, int gap)
{
    std::vector<QRect> boxes;
    int y = 0;
    while (y < image.height()) {
        auto rowHasInk = [&](int row) {
            for (int x = 0; x < image.width(); ++x)
                if (Ink(image, x, row)) return true;
            return false;
        };
        if (!rowHasInk(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < image.height() && rowHasInk(y)) ++y;
        const int bottom = y - 1;
        int x = 0, blank = gap;
        QRect word;
        for (; x < image.width(); ++x) {
            bool ink = false;
            for (int r = top; r <= bottom && !ink; ++r) ink = Ink(image, x, r);
            if (ink) {
                if (blank >= gap && !word.isNull()) boxes.push_back(word);
                if (blank >= gap) word = QRect();
                word = word.isNull() ? QRect(x, top, 1, bottom - top + 1) : word.united(QRect(x, top, 1, 1));
                blank = 0;
            } else {
                ++blank;
            }
        }
        if (!word.isNull()) {
            // The word's own rows: the line's band may be taller than its letters.
            int t = word.bottom(), b = word.top();
            for (int r = top; r <= bottom; ++r)
                for (int c = word.left(); c <= word.right(); ++c)
                    if (Ink(image, c, r)) {
                        t = std::min(t, r);
                        b = std::max(b, r);
                    }
            word.setTop(t);
            word.setBottom(b);
            boxes.push_back(word);
        }
    }
    return boxes;
}

QImage Replayed(gPDF& pdf, int page, int scale)
{
    // A QImage reports 96 dots per inch: text sized for the device rather than the page would show here.
    QImage image(612 * scale, 792 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    pdf.Output(p, page);
    return image;
}

void ExpectSameBoxes(const std::vector<QRect>& rendered, const std::vector<QRect>& replayed, int tolerance,
                     const char* what)
{
    ASSERT_EQ(rendered.size(), replayed.size()) << what;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const QRect a = rendered[i], b = replayed[i];
        EXPECT_NEAR(a.left(), b.left(), tolerance) << what << " word " << i;
        EXPECT_NEAR(a.right(), b.right(), tolerance) << what << " word " << i;
        EXPECT_NEAR(a.top(), b.top(), tolerance) << what << " word " << i;
        EXPECT_NEAR(a.bottom(), b.bottom(), tolerance) << what << " word " << i;
    }
}

TEST(PdfReplay, EveryWordStandsWhereTheReaderPutsItAtOneAndTwoTimes)
{
    test::EnsureGuiApplication();
    gPDF pdf;
    pdf.Margins(0.5, 0.5, 0.5, 0.5);
    const struct {
        const char* font;
        double size;
        bool bold, italic;
        const char* text;
    } lines[] = {{"Helvetica", 14, false, false, "Replay check WWW mmm iii"},
                 {"Arial", 9, true, false, "Measurement Note: small bold labels"},
                 {"Times New Roman", 18, false, true, "Italic Times with wide gaps"},
                 {"Courier", 12, true, false, "Courier 0123 fixed"},
                 {"Helvetica", 24, true, true, "Large Bold Oblique"},
                 {"Symbol", 16, false, false, "\u03a3: \u03b1\u03b2\u03b3 \u2211\u221e"},
                 {"ZapfDingbats", 14, false, false, "\u2605\u25cf \u260e"}};
    double y = 40;
    for (const auto& l : lines) {
        pdf.TextFont(QString::fromLatin1(l.font));
        const QString text = QString::fromUtf8(l.text);
        ASSERT_FALSE(pdf::EncodeText(text, pdf::StandardFont(l.font, false, false)).find('?') != std::string::npos) << l.text;
        pdf.TextSize(l.size);
        pdf.Bold(l.bold);
        pdf.Italic(l.italic);
        pdf.DrawString(text, 20, y);
        y += 50;
    }
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    for (int scale : {1, 2}) {
        const QImage rendered = file.render(1, 72 * scale).convertToFormat(QImage::Format_RGB32);
        const QImage replayed = Replayed(pdf, 0, scale);
        ASSERT_EQ(rendered.size(), replayed.size());
        // Word gaps are a space wide (2.5 points and more here); most letters stand closer.
        const std::vector<QRect> expected = WordBoxes(rendered, 3 * scale);
        ASSERT_GE(expected.size(), 25u) << scale; // every word, some split where letters stand apart
        ExpectSameBoxes(expected, WordBoxes(replayed, 3 * scale), scale, scale == 1 ? "1x" : "2x");
    }
}

// The ink's bounding box on the whole page.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) box = box.isNull() ? QRect(x, y, 1, 1) : box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(PdfReplay, TheWatermarkIsOnEveryPageThroughTheCallersTransform)
{
    test::EnsureGuiApplication();
    gPDF pdf;
    pdf.WaterMark(QStringLiteral("DRAFT"), 0x000000);
    for (int page = 0; page < 3; ++page) {
        if (page > 0) pdf.NextPage();
        pdf.ClearRect(0, 0, 1, 1); // the page holds something, nothing that inks
    }
    WrittenPdf file(pdf);
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(file.pages(), 3);
    const QRect expected = InkBox(file.render(2, 144).convertToFormat(QImage::Format_RGB32));
    ASSERT_FALSE(expected.isNull());
    for (int page = 0; page < 3; ++page) {
        const QRect box = InkBox(Replayed(pdf, page, 2));
        EXPECT_NEAR(box.left(), expected.left(), 3) << page;
        EXPECT_NEAR(box.right(), expected.right(), 3) << page;
        EXPECT_NEAR(box.top(), expected.top(), 3) << page;
        EXPECT_NEAR(box.bottom(), expected.bottom(), 3) << page;
    }
}

} // namespace
} // namespace kv
