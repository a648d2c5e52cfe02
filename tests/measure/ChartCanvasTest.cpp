/*
 * Tests how a chart sheet is scaled onto a square canvas, which patch a pixel falls on, and which
 * pixels the painting leaves in an image. The scale computed from the sheet and canvas sizes feeds
 * both the pixel rectangles and the picking, so the picking test rests on numbers that the first
 * geometry test pins down. The painting test looks at pixels whose places follow from the same
 * scale, 41.9 for a 10 x 8 sheet on 420 pixels.
 */
#include "measure/ChartCanvas.h"

#include "MeasureTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

ChartPatch Patch(double left, double top, double width, double height)
{
    ChartPatch p;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    return p;
}

TEST(ChartCanvasGeometry, OneScaleFitsTheSheetAndEachPatchNumberIsRoundedOnItsOwn)
{
    struct Case {
        double sheetW, sheetH;
        int canvas;
        double s;
        QSize sheet;
        ChartPatch patch;
        QRect pixels;
    };
    // The scale is the smaller of (canvas - 1) / sheet width and (canvas - 1) / sheet height. For
    // 8.5 x 11 on 480 that is min(56.35, 43.55), so the sheet width becomes 370.1, rounded to 370,
    // and a patch top of 1 becomes 43.55, rounded to 44.
    const Case cases[] = {
        {10, 8, 420, 41.9, {419, 335}, Patch(1, 1, 2, 2), {42, 42, 84, 84}},
        {8.5, 11, 480, 479 / 11.0, {370, 479}, Patch(0.5, 1, 2.25, 2.25), {22, 44, 98, 98}},
        {20, 5, 480, 23.95, {479, 120}, Patch(0, 0, 20, 5), {0, 0, 479, 120}},
        {2, 1, 401, 200, {400, 200}, Patch(1.5, 0.25, 0.5, 0.75), {300, 50, 100, 150}},
    };
    for (const Case& c : cases) {
        const ChartScale scale = ScaleChart(c.sheetW, c.sheetH, {c.canvas, c.canvas});
        EXPECT_NEAR(scale.s, c.s, 1e-12) << c.sheetW << " x " << c.sheetH;
        EXPECT_EQ(QSize(scale.sheetWidth, scale.sheetHeight), c.sheet) << c.sheetW << " x " << c.sheetH;
        EXPECT_EQ(PatchPixels(scale, c.patch), c.pixels) << c.sheetW << " x " << c.sheetH;
    }
    // NaN has to be refused along with zero and negative sizes, although a plain test for size <=
    // 0 is false for it.
    for (double bad : {0.0, -3.0, std::nan("")})
        EXPECT_FALSE(ScaleChart(bad, 8, {420, 420}).valid()) << bad;
    EXPECT_FALSE(ScaleChart(10, 0, {420, 420}).valid());
}

TEST(ChartCanvasGeometry, PickingByPointTakesTheLowestIndexOnEdgesAndOverlaps)
{
    ChartLayout chart;
    chart.sheetWidth = 10;
    chart.sheetHeight = 8;
    // 0: (1,1)-(3,3); 1 and 2 share the edge x = 6; 3 lies over part of 1 with a higher index.
    chart.patches = {Patch(1, 1, 2, 2), Patch(4, 4, 2, 2), Patch(6, 4, 2, 2), Patch(5, 5, 2, 2)};
    const ChartScale scale = ScaleChart(10, 8, {420, 420});
    struct Case {
        QPoint pixel;
        std::optional<std::size_t> patch;
    };
    // Pixels go back to sheet units through the rounded sheet size: y = 42 * 8 / 335 = 1.0030,
    // where dividing by the scale of 41.9 would give 1.0024.
    const Case cases[] = {
        {{42, 42}, 0},                    // about (1.0024, 1.0030): just inside
        {{41, 42}, std::nullopt},         // x about 0.979: left of it
        {{251, 200}, 1},                  // x 5.99 inside 1
        {{230, 230}, 1},                  // (5.49, 5.49): 1 and 3 overlap, 1 wins
        {{285, 285}, 3},                  // (6.80, 6.81): 3 alone
        {{400, 20}, std::nullopt},        // between patches
        {{600, 600}, std::nullopt},       // outside the sheet
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatchAtPixel(chart, scale, c.pixel), c.patch) << c.pixel.x() << ", " << c.pixel.y();

    // At one pixel per unit the edge x = 6 shared by patches 1 and 2 is hit exactly: the lower index wins.
    ChartLayout unit = chart;
    unit.sheetWidth = unit.sheetHeight = 419;
    const ChartScale one = ScaleChart(419, 419, {420, 420});
    ASSERT_EQ(one.s, 1.0);
    // This point also lies on the top edge of patch 3, so three patches contain it.
    EXPECT_EQ(PatchAtPixel(unit, one, {6, 5}), 1u);
    EXPECT_EQ(PatchAtPixel(unit, one, {8, 6}), 2u) << "the far corner counts as inside";

    // A sheet so thin that it rounds to no pixel, and a chart without a size, pick nothing.
    ChartLayout thin = chart;
    // 1e-9 * 41.9 rounds to a height of 0, which cannot serve as a divisor when a pixel is turned
    // into sheet units.
    thin.sheetHeight = 1e-9;
    EXPECT_EQ(PatchAtPixel(thin, ScaleChart(thin.sheetWidth, thin.sheetHeight, {420, 420}), {42, 0}), std::nullopt);
    ChartLayout unsized = chart;
    unsized.sheetWidth = 0;
    EXPECT_EQ(PatchAtPixel(unsized, ScaleChart(0, 8, {420, 420}), {42, 42}), std::nullopt);
}

QImage Painted(const ChartLayout& chart, const std::vector<QColor>& colours, std::optional<std::size_t> current)
{
    QImage image(420, 420, QImage::Format_RGB32);
    // The chart is not drawn in magenta, so a pixel that still has this colour was left alone.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    PaintChart(painter, image.size(), chart, colours, current);
    return image;
}

TEST(ChartCanvasPainting, PatchesInTheirColoursTheCurrentOneFramedAndNoSizePaintsBlank)
{
    test::MeasureTestApp();
    ChartLayout chart;
    chart.sheetWidth = 10;
    chart.sheetHeight = 8;
    chart.patches = {Patch(1, 1, 2, 2), Patch(4, 1, 2, 2)};
    const QColor measured(200, 30, 40);
    // At 41.9 pixels a unit, patch 0 starts at pixel 42 and patch 1 at 4 * 41.9 = 167.6, rounded
    // to 168; both are 84 wide.
    const QImage image = Painted(chart, {measured, Qt::white}, 1);
    const QRgb blue = qRgb(46, 111, 253), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(84, 84), measured.rgb()) << "inside the measured patch";
    EXPECT_EQ(image.pixel(42, 60), black) << "its one-pixel outline";
    EXPECT_EQ(image.pixel(47, 60), measured.rgb()) << "no frame around a patch that is not current";
    // Patch 1 spans x 168-252: its frame is five pixels wide at the sides, the black outline over it.
    EXPECT_EQ(image.pixel(168, 60), black);
    EXPECT_EQ(image.pixel(171, 60), blue);
    EXPECT_EQ(image.pixel(249, 60), blue);
    EXPECT_EQ(image.pixel(210, 84), white) << "an unmeasured patch is white";
    // The sheet is 419 pixels wide and its right edge lies on column 419, the last of the 420; a
    // scale taken from the full 420 would push it off the image.
    EXPECT_EQ(image.pixel(419, 100), black) << "the sheet's right edge";
    EXPECT_EQ(image.pixel(100, 335), black) << "the sheet's bottom edge";
    EXPECT_EQ(image.pixel(100, 380), qRgb(255, 0, 255)) << "nothing is drawn outside the sheet";
    EXPECT_EQ(Painted(chart, {measured, Qt::white}, std::nullopt).pixel(171, 60), white)
        << "past the last patch nothing is framed";

    for (double width : {0.0, -1.0}) {
        chart.sheetWidth = width;
        // Patch 0 is passed as current, so a frame drawn in spite of the missing size would show
        // too.
        const QImage blank = Painted(chart, {measured, Qt::white}, 0);
        bool untouched = true;
        for (int y = 0; y < blank.height() && untouched; y += 7)
            for (int x = 0; x < blank.width(); x += 7)
                untouched = untouched && blank.pixel(x, y) == qRgb(255, 0, 255);
        EXPECT_TRUE(untouched) << "a sheet width of " << width << " draws nothing";
    }
}

} // namespace
} // namespace kv
