/*
 * Exercises Graph2D from page set-up to output: coordinate transforms, scales, offscreen
 * rendering, picking, zooming, saving and printing. A typical test sizes the canvas, sets the
 * resolution, data rectangle, limits and scales, then calls Initialize, which makes
 * OffscreenPicture. RenderOffscreen draws into that picture, and the tests use
 * TransformCoordinates to find the pixel where a page position (pair 0) or a data value (pair 1)
 * should appear. Limits go in before scales because the scale setters clamp to them. Tests that
 * create pictures call EnsureApplication first, and each test builds its own graph, so no state
 * passes between them.
 */
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include <cmath>
#include <limits>

#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "TestApplication.h"
#include "graph/Graph2DPictureFiles.h"

namespace kv {

namespace {

// Infinity and NaN serve as input that arithmetic and comparisons treat specially: NaN fails
// ordered comparisons, and infinity as a limit leaves finite scale ends unclamped.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Transforms return fractional pixels, so the position is rounded to the nearest one, not cut off.
// On a 700-pixel picture of a 7 inch page, 0.75 inch through pair 0 is 0.75 * 699 / 7 = 74.89,
// which reads column 75 where a plain cast would read 74.
QColor Pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// A spectral graph as the collection window sets one up, at a small resolution to keep tests quick.
void SetUpSpectral(Graph2D& g, int canvasW = 400, int canvasH = 300, double resolution = 100) {
    // With the default arguments the 4:3 canvas gives a page of 7 by 5.25 inches, hence a picture
    // of 700 by 525 pixels. The data rectangle then covers columns 75 to 625, and many expected
    // numbers below rest on these sizes. Changing a value here shifts them.
    g.SetCanvasSize(canvasW, canvasH);
    g.SetDataRectangle(0.75, 0.7, 5.5, 3.5);
    g.SetScaleLimitsH(380, 780);
    // The limits come before the scales, since SetScaleH and SetScaleV cut their ends to whatever
    // limits are in force when they are called.
    g.SetScaleLimitsV(-10, 100);
    g.SetScaleH("linear", 380, 780, 100, 20);
    g.SetScaleV("linear", -10, 100, 10, 5);
    g.SetPageResolution(resolution);
    g.Initialize();
}

// Builds a group from x, y pairs and names the points by position, P0, P1 and so on, so that they
// can be told apart in labels. An empty list gives a group with a name and no points.
G2DGroup GroupOf(std::initializer_list<std::pair<double, double>> xy, const std::string& name = "G") {
    G2DGroup group;
    group.Name = name;
    int i = 0;
    for (auto [x, y] : xy) {
        G2DPoint p;
        p.X = x;
        p.Y = y;
        p.Name = (QStringLiteral("P") + QString::number(i++)).toStdString();
        group.Group.push_back(p);
    }
    return group;
}

}  // namespace

// ---- Page model -------------------------------------------------------------------------------------------

TEST(Graph2DPage, DefaultsBeforeAnything) {
    // No application object is needed here because nothing is drawn: the picture stays null until
    // Initialize. OnePoint is the number of pixels in a typographic point, 360 / 72 = 5 at the
    // starting resolution.
    Graph2D g;
    EXPECT_EQ(g.ScaleTypeH, "linear");
    EXPECT_EQ(g.TickMarkLabelFormatV, "-0.0");
    EXPECT_DOUBLE_EQ(g.ScaleDivMinorH, 1.0);
    EXPECT_DOUBLE_EQ(g.ScaleDivMinorV, 0.0);
    EXPECT_DOUBLE_EQ(g.OnePoint, 5.0);
    EXPECT_DOUBLE_EQ(g.PageMaxWidth, 11.0);
    EXPECT_TRUE(g.OffscreenPicture.isNull());
    EXPECT_FALSE(g.GraphNotEmpty);
    EXPECT_TRUE(g.ShowAxes);
    EXPECT_FALSE(g.ShowLegend);
}

TEST(Graph2DPage, PageShapedToCanvas) {
    test::EnsureApplication();
    // The input is the canvas in pixels, the paper and its orientation; the rest is the expected
    // page, picture and unit code. The page takes the canvas's proportions: for 300 by 400 the
    // height of 10 stays and the width becomes 10 * 300 / 400 = 7.5.
    struct Case {
        int w, h, pageSize, orientation;
        double pageW, pageH;
        int picW, picH, units;
    };
    const Case cases[] = {
        {400, 300, 0, 0, 7.0, 5.25, 2520, 1890, 0},   // wide canvas keeps the page width
        {300, 400, 0, 0, 7.5, 10.0, 2700, 3600, 0},   // tall canvas keeps the page height
        {500, 500, 0, 0, 7.0, 7.0, 2520, 2520, 0},    // square
        {400, 300, 7, 0, 7.0, 5.25, 2520, 1890, 0},   // unknown paper is US Letter
        {400, 200, 1, 1, 28.2, 14.1, 10152, 5076, 1}, // A4 landscape in centimetres
    };
    for (const Case& c : cases) {
        Graph2D g;
        g.SetCanvasSize(c.w, c.h);
        g.SelectPageSize(c.pageSize, c.orientation);
        g.Initialize();
        EXPECT_NEAR(g.PageWidth, c.pageW, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(g.PageHeight, c.pageH, 1e-9) << c.w << "x" << c.h;
        // The picture is the page size times 360 in either unit: 7 * 360 = 2520 for inches and
        // 28.2 * 360 = 10152 for centimetres.
        EXPECT_EQ(g.OffscreenPicture.width(), c.picW);
        EXPECT_EQ(g.OffscreenPicture.height(), c.picH);
        EXPECT_EQ(g.PageUnits, c.units);
        EXPECT_DOUBLE_EQ(g.OnePoint, 5.0);  // only SetPageResolution recomputes it
    }
}

TEST(Graph2DPage, SettersClamp) {
    Graph2D g;
    // Values out of range are moved to the nearest allowed one, not refused: the resolution has a
    // floor of 1, margins and font sizes a floor of 0.
    g.SetPageResolution(0.25);
    EXPECT_DOUBLE_EQ(g.PageResolution, 1.0);
    g.SetPageMargins(-1, 0.5, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(g.PageMarginLeft, 0.0);
    g.SetTitleFontSize(-3);
    EXPECT_DOUBLE_EQ(g.TitleFontSize, 0.0);
    // The label spacing has a floor of 10 points, 10 / 72 = 0.139 inch. So 0.05 is raised to it,
    // while 0.65 lies above it and is kept as given.
    g.SetScaleLabelSpacingV(0.05);
    EXPECT_DOUBLE_EQ(g.ScaleLabelSpacingV, 10.0 / 72.0);
    g.SetScaleLabelSpacingV(0.65);
    EXPECT_DOUBLE_EQ(g.ScaleLabelSpacingV, 0.65);
}

TEST(Graph2DPage, ResizedGraphRemakesItsPicture) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g, 400, 300);
    EXPECT_EQ(g.OffscreenPicture.size(), QSize(700, 525));
    // The flag is cleared by hand so that the check below proves the resize itself raised it
    // again.
    g.NeedsRedrawing = false;
    // Once the graph is initialized, a new canvas size takes effect at once: the square canvas
    // makes the page 7 by 7 inches and the picture 700 by 700, with no second Initialize.
    g.SetCanvasSize(400, 400);
    EXPECT_EQ(g.OffscreenPicture.size(), QSize(700, 700));
    EXPECT_TRUE(g.NeedsRedrawing);
    // The page is drawn at the new shape: the frame's top-left corner is where pair 0 now puts it.
    ASSERT_TRUE(g.RenderOffscreen());
    double x = 0, y = 0;
    g.TransformCoordinates(0, g.ScaleLineRectH, g.ScaleLineRectV + g.ScaleLineRectHeight, x, y);
    EXPECT_EQ(Pixel(g.OffscreenPicture, x, y), QColor(Qt::black));
}

TEST(Graph2DPage, CanvasWithoutAreaStillGivesAPicture) {
    test::EnsureApplication();
    Graph2D g;
    // A canvas of 0 by 0 has no proportions to give the page, and the ratio would divide by zero.
    // Initialize must still come up with a picture that can be painted on.
    g.SetCanvasSize(0, 0);
    g.Initialize();
    EXPECT_FALSE(g.OffscreenPicture.isNull());
    g.NeedsRedrawing = true;
    EXPECT_TRUE(g.RenderOffscreen());
}

// ---- Transforms -------------------------------------------------------------------------------------------

TEST(Graph2DTransform, PagePairCorners) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g);
    g.BindGraphAttributes();
    // Pixel rows count downward while page and data heights count upward, so height 0 lands on the
    // last row, H - 1 = 524. The bottom of the scale, 0.7 inch up, is then row 524 - 70 = 454 and
    // its top row 524 - 420 = 104.
    const int W = g.OffscreenPicture.width(), H = g.OffscreenPicture.height();
    double x = 0, y = 0;
    g.TransformCoordinates(0, 0, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, H - 1.0);
    // Pair 0 stretches the whole page over pixels 0 to W - 1, so the page's right edge is still a
    // valid column, 699, and not one past the end.
    g.TransformCoordinates(0, g.PageWidth, g.PageHeight, x, y);
    EXPECT_DOUBLE_EQ(x, W - 1.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    // Pair 1 puts the scale's ends on the data rectangle's edges at PageResolution exactly.
    g.TransformCoordinates(1, 380, -10, x, y);
    EXPECT_DOUBLE_EQ(x, 75.0);
    EXPECT_DOUBLE_EQ(y, H - 1.0 - 70.0);
    g.TransformCoordinates(1, 780, 100, x, y);
    EXPECT_DOUBLE_EQ(x, 625.0);
    EXPECT_DOUBLE_EQ(y, H - 1.0 - 420.0);
}

TEST(Graph2DTransform, ZeroExtentsLeaveResultsAlone) {
    double r = 42.0;
    // The window runs from 3 to 3, so mapping would divide by zero. The result is an in-out
    // argument and keeps what the caller put there, so callers must initialize it.
    Graph2D::MapWnToVp1D(5, 3, 3, 0, 100, r);
    EXPECT_DOUBLE_EQ(r, 42.0);
    double x = 1, y = 2;
    // Only the vertical window is empty here, yet x is left alone too, although 5 in 0 to 10 would
    // map to 50. Both results are written or neither is.
    Graph2D::WindowToViewport2D(5, 5, 0, 10, 4, 4, 0, 100, 0, 100, x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    // The way back with proper extents does write its results: 50 of 100 pixels is 5 of 10 units,
    // on both axes.
    Graph2D::ViewportToWindow2D(50, 50, 0, 10, 0, 10, 0, 100, 0, 100, x, y);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, 5.0);
}

TEST(Graph2DTransform, ClipPointAndLine) {
    // The bounds belong to the rectangle: a point exactly on the corner (10, 10) counts as inside,
    // and one just past the edge does not.
    EXPECT_TRUE(Graph2D::ClipPoint2D(0, 5, 0, 10, 0, 10));
    EXPECT_TRUE(Graph2D::ClipPoint2D(10, 10, 0, 10, 0, 10));
    EXPECT_FALSE(Graph2D::ClipPoint2D(10.0001, 5, 0, 10, 0, 10));
    // A segment, whether any of it shows in the square from 0 to 10, and its expected ends after
    // clipping. The last case follows x + y = 11, so cutting at y = 10 gives x = 1 and cutting at
    // x = 10 gives y = 1.
    struct Case {
        double x1, y1, x2, y2;
        bool visible;
        double cx1, cy1, cx2, cy2;
    };
    const Case cases[] = {
        {1, 1, 9, 9, true, 1, 1, 9, 9},        // inside: unchanged
        {-5, 1, -1, 9, false, 0, 0, 0, 0},     // wholly left
        {5, 5, 5, 20, true, 5, 5, 5, 10},      // out over the top edge
        {-5, 5, 15, 5, true, 0, 5, 10, 5},     // across from left to right
        {-5, -5, 15, 15, true, 0, 0, 10, 10},  // corner to corner
        {-1, 12, 12, -1, true, 1, 10, 10, 1},  // diagonal clipped at both ends
    };
    for (const Case& c : cases) {
        double a = 0, b = 0, d = 0, e = 0;
        const bool v = Graph2D::ClipLine2D(c.x1, c.y1, c.x2, c.y2, 0, 10, 0, 10, a, b, d, e);
        EXPECT_EQ(v, c.visible) << c.x1 << "," << c.y1;
        // The clipped ends are compared only when a part of the line shows; for a hidden line the
        // zeros in the table are mere fillers.
        if (v && c.visible) {
            EXPECT_NEAR(a, c.cx1, 1e-12);
            EXPECT_NEAR(b, c.cy1, 1e-12);
            EXPECT_NEAR(d, c.cx2, 1e-12);
            EXPECT_NEAR(e, c.cy2, 1e-12);
        }
    }
    double a = 0, b = 0, d = 0, e = 0;
    // NaN compares false with every bound, so a test of the kind "is it outside" would let it
    // through. The line has to be rejected as not visible.
    EXPECT_FALSE(Graph2D::ClipLine2D(kNaN, 1, 5, 5, 0, 10, 0, 10, a, b, d, e));
}

TEST(Graph2DTransform, LogScaleSkipsValuesWithoutALogarithm) {
    Graph2D g;
    // Limits and ends of a log scale are given as exponents: -2 to 2 stands for 0.01 to 100. The
    // type name is matched without regard to case and stored in lower case.
    g.SetScaleLimitsH(-2, 3);
    g.SetScaleH("LOG", -2, 2, 1, 0.5);
    EXPECT_EQ(g.ScaleTypeH, "log");
    // ScaleValueH turns a data value into a scale position, here log10(100) = 2. It returns an
    // empty optional where there is none, so callers must check before they dereference.
    EXPECT_DOUBLE_EQ(*g.ScaleValueH(100.0), 2.0);
    EXPECT_FALSE(g.ScaleValueH(0.0).has_value());
    EXPECT_FALSE(g.ScaleValueH(-3.0).has_value());
    EXPECT_FALSE(g.ScaleValueH(kInf).has_value());
    EXPECT_DOUBLE_EQ(*g.ScaleValueV(-3.0), -3.0);  // the linear scale takes any finite value
    EXPECT_FALSE(g.ScaleValueV(kNaN).has_value());
}

// ---- Scales -----------------------------------------------------------------------------------------------

TEST(Graph2DScale, SetScaleClampsAndStores) {
    Graph2D g;
    g.SetScaleLimitsH(380, 780);
    // A minor division of 0 is replaced by the major one, 100. Both ranges are the distance
    // between the ends, 780 - 380 = 400.
    g.SetScaleH("linear", 380, 780, 100, 0);
    EXPECT_DOUBLE_EQ(g.ScaleDivMinorH, 100.0);
    EXPECT_DOUBLE_EQ(g.DefaultScaleRangeH, 400.0);
    EXPECT_DOUBLE_EQ(g.ScaleRangeH, 400.0);

    g.SetScaleLimitsH(0, 16);
    // Both ends lie outside the limits, so -1 is raised to 0 and 20 is lowered to 16.
    g.SetScaleH("bar", -1, 20, 1, 1);
    EXPECT_DOUBLE_EQ(g.ScaleMinH, 0.0);
    EXPECT_DOUBLE_EQ(g.ScaleMaxH, 16.0);

    // Shows why the limits must be set first: without them the upper end is cut to 0 while the
    // lower stays at 380, which gives a range of 0 - 380 = -380.
    Graph2D unlimited;
    unlimited.SetScaleH("linear", 380, 780, 50, 10);
    EXPECT_DOUBLE_EQ(unlimited.ScaleMinH, 380.0);
    EXPECT_DOUBLE_EQ(unlimited.ScaleMaxH, 0.0);
    EXPECT_DOUBLE_EQ(unlimited.DefaultScaleRangeH, -380.0);

    // An unknown type is remembered in HScaleType in lower case, but the scale in force does not
    // change: type and ends stay those of the bar scale, and the numbers passed along are ignored.
    g.SetScaleH("Lineer", 1, 2, 3, 4);
    EXPECT_EQ(g.HScaleType, "lineer");
    EXPECT_EQ(g.ScaleTypeH, "bar");
    EXPECT_DOUBLE_EQ(g.ScaleMaxH, 16.0);
}

TEST(Graph2DScale, SteppedValuesIncludeTheEndAndNeverHang) {
    // The count includes both ends when the step meets the end exactly: 380 to 780 by 20 gives 400
    // / 20 + 1 = 21 values. Otherwise the series stops at the last value before the end, as with
    // 700 on the way to 780.
    struct Case {
        double start, end, step;
        std::size_t count;
        double first, last;
    };
    const Case cases[] = {
        {380, 780, 20, 21, 380, 780},
        {400, 780, 100, 4, 400, 700},
        {0, 0.3, 0.1, 3, 0, 0.2},  // repeated addition overshoots 0.3
        {0, 1, 0.5, 3, 0, 1},
        {10, 0, -5, 3, 10, 0},     // a negative step runs downward
    };
    for (const Case& c : cases) {
        const auto v = Graph2D::SteppedValues(c.start, c.end, c.step);
        // The size is asserted first because front and back on an empty vector are undefined
        // behaviour. The last value gets a small tolerance, as fractional steps carry rounding
        // errors.
        ASSERT_EQ(v.size(), c.count) << c.start << ".." << c.end << " by " << c.step;
        EXPECT_DOUBLE_EQ(v.front(), c.first);
        EXPECT_NEAR(v.back(), c.last, 1e-12);
    }
    // Steps that would never end or never start.
    EXPECT_TRUE(Graph2D::SteppedValues(0, 10, 0).empty());
    EXPECT_TRUE(Graph2D::SteppedValues(kNaN, 10, 1).empty());
    EXPECT_TRUE(Graph2D::SteppedValues(0, 10, kInf).empty());
    EXPECT_TRUE(Graph2D::SteppedValues(0, kInf, 1).empty());
    // The step points away from the end, so stepping would move off from it for good. The result
    // is an empty list.
    EXPECT_TRUE(Graph2D::SteppedValues(10, 0, 1).empty());
    EXPECT_TRUE(Graph2D::SteppedValues(0, 1e9, 1).empty());      // too many to show
    EXPECT_TRUE(Graph2D::SteppedValues(1e300, 2e300, 1).empty());  // the step is lost in the value
}

TEST(Graph2DScale, TickLabelTextsFollowTheMasks) {
    Graph2D g;
    // The starting mask "-0.0" asks for one decimal, so 400 reads 400.0. The two scales have their
    // own masks, and DecimalChar replaces the point in the finished text.
    EXPECT_EQ(g.TickLabelH(400), "400.0");
    EXPECT_EQ(g.TickLabelH(-0.5), "-0.5");
    g.TickMarkLabelFormatV = std::string(1, '0');
    EXPECT_EQ(g.TickLabelV(100), "100");
    g.DecimalChar = ',';
    EXPECT_EQ(g.TickLabelH(0.5), "0,5");
}

// ---- Rendering --------------------------------------------------------------------------------------------

TEST(Graph2DRender, FrameAxesAndGridWhereTheTransformPutsThem) {
    // Pixels are compared with exact colours, so the sampled spots must lie well inside a line or
    // an area, away from blended edges. That is why this test uses the higher resolution.
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g, 400, 300, 360);  // lines of one point are five pixels wide here
    g.ShowGridH = true;
    // Colours are written as red, green and blue bytes from high to low. Grid, axes and fill each
    // get a different one, so a pixel tells which element was drawn there last.
    g.GridLineColor = Colour32{0x00FF00};
    g.AxesColor = Colour32{0xFF0000};
    g.ScaleLineRectFillColor = Colour32{0xFFFFC0};
    g.NeedsRedrawing = true;
    ASSERT_TRUE(g.RenderOffscreen());
    const QImage& im = g.OffscreenPicture;
    double x = 0, y = 0;
    // The horizontal axis at value 0; no vertical axis, as 0 lies outside 380..780.
    g.TransformCoordinates(1, 450, 0, x, y);
    EXPECT_EQ(Pixel(im, x, y), QColor(Qt::red));
    // Grid lines at the major divisions only, over the frame's fill elsewhere.
    g.TransformCoordinates(1, 500, 50, x, y);
    EXPECT_EQ(Pixel(im, x, y), QColor(Qt::green));
    g.TransformCoordinates(1, 450, 50, x, y);
    EXPECT_EQ(Pixel(im, x, y), QColor(0xFF, 0xFF, 0xC0));
    // Outside the frame the page is white.
    EXPECT_EQ(im.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_TRUE(g.GraphNotEmpty);
}

// The search window's spectral graph puts its vertical label as far left of the frame as the frame is
// from the page's edge: the label stays whole on the page, not a column of dots at its edge.
TEST(Graph2DRender, VerticalLabelAtTheMarginStaysOnThePage) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(700, 260);
    g.SetPageResolution(100);
    g.SetDataRectangle(0.85, 0.3, 6, 2);
    g.SetDataRectSpacing(0.04);
    g.ScaleLabelV = QStringLiteral("Reflectance, %");
    g.SetScaleLabelSpacingV(0.85);
    g.SetScaleLabelFontSize(10);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 400);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", 0, 100, 25, 25);
    // Tick labels would stand between the label and the frame; without them the dark pixels in the
    // scanned columns can only come from the label.
    g.ShowTickMarkLabelsV = false;
    g.Initialize();
    g.NeedsRedrawing = true;
    ASSERT_TRUE(g.RenderOffscreen());
    const QImage& im = g.OffscreenPicture;
    // Columns left of the frame that hold ink, and the rows the ink spans.
    int columns = 0, top = im.height(), bottom = -1;
    const int frameLeft = 40; // the tick marks begin some 0.73 inch from the page's left edge
    for (int x = 0; x < frameLeft; ++x) {
        bool ink = false;
        for (int y = 0; y < im.height(); ++y) {
            // Only the darker half of the grey range counts as ink, so the pale fringe of smoothed
            // letters does not widen the result.
            if (qGray(im.pixel(x, y)) < 128) {
                ink = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        columns += ink ? 1 : 0;
    }
    // 10 points at 100 pixels an inch: letters about 14 pixels high, across the columns; the text runs
    // along the rows, far longer than it is high.
    EXPECT_GE(columns, 9);
    EXPECT_GT(bottom - top, 60);
}

TEST(Graph2DRender, BothAxesCrossAtTheOrigin) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(400, 400);
    g.SetPageResolution(360);
    g.SetDataRectangle(1, 1, 5, 5);
    g.SetScaleLimitsH(-10, 10);
    g.SetScaleLimitsV(-10, 10);
    g.SetScaleH("linear", -10, 10, 5, 1);
    g.SetScaleV("linear", -10, 10, 5, 1);
    g.AxesColor = Colour32{0x0000FF};
    g.Initialize();
    ASSERT_TRUE(g.RenderOffscreen());
    double x = 0, y = 0;
    // Each axis is sampled 7 units from the crossing, where only one of the two can have coloured
    // the pixel. A graph that drew just one axis would fail one of the checks.
    g.TransformCoordinates(1, 0, 7, x, y);
    EXPECT_EQ(Pixel(g.OffscreenPicture, x, y), QColor(Qt::blue));
    g.TransformCoordinates(1, -7, 0, x, y);
    EXPECT_EQ(Pixel(g.OffscreenPicture, x, y), QColor(Qt::blue));
}

TEST(Graph2DRender, LogScaleGridAtWholeDecadesOnly) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(400, 300);
    g.SetPageResolution(360);
    g.SetDataRectangle(0.75, 0.7, 5.5, 3.5);
    g.SetScaleLimitsH(380, 780);
    // The vertical scale runs in exponents, from 10^-0.5, about 0.32, up to 100. Whole decades
    // inside it are 0, 1 and 2, while the scale's own start of -0.5 is none.
    g.SetScaleLimitsV(-0.5, 2);
    g.SetScaleH("linear", 380, 780, 100, 20);
    g.SetScaleV("log", -0.5, 2, 0.5, 0.5);
    g.ShowGridV = true;
    g.ShowAxes = false;
    g.GridLineColor = Colour32{0x0000FF};
    g.Initialize();
    ASSERT_TRUE(g.RenderOffscreen());
    double x = 0, y = 0;
    for (double decade : {0.0, 1.0, 2.0}) {
        g.TransformCoordinates(1, 590, decade, x, y);
        EXPECT_EQ(Pixel(g.OffscreenPicture, x, y), QColor(Qt::blue)) << decade;
    }
    // Pair 1 expects the exponent, so the logarithm is taken here first. The value 5 sits at
    // 0.699, between the lines for 1 and 10, where the page must stay white.
    g.TransformCoordinates(1, 590, std::log10(5.0), x, y);
    EXPECT_EQ(Pixel(g.OffscreenPicture, x, y), QColor(Qt::white));
}

TEST(Graph2DRender, DegenerateScalesRenderWithoutHanging) {
    test::EnsureApplication();
    struct Case {
        const char* type;
        double lo, hi, major, minor;
    };
    const Case cases[] = {
        {"linear", 0, 10, 0, 0},      // no division at all
        {"linear", 0, 10, kInf, kInf},
        {"log", 0, 2, 0, 0},          // log ticks need no division, labels none
        {"dot", 0, 10, 0, 0},
        {"linear", 0, 1e12, 1, 1},    // too many ticks to draw
    };
    for (const Case& c : cases) {
        Graph2D g;
        g.SetCanvasSize(200, 150);
        g.SetPageResolution(30);
        // Infinite limits keep the setters from clamping, so the odd ends and divisions in the
        // table reach the drawing code as written.
        g.SetScaleLimitsH(-kInf, kInf);
        g.SetScaleLimitsV(-kInf, kInf);
        g.SetScaleH(c.type, c.lo, c.hi, c.major, c.minor);
        g.SetScaleV(c.type, c.lo, c.hi, c.major, c.minor);
        g.ShowGridH = g.ShowGridV = true;
        g.Initialize();
        // The point at (0, 0) also matters for the log case: 0 has no logarithm, so the renderer
        // has to cope with a point that has no position.
        g.DataGroups.push_back(GroupOf({{0, 0}, {1, 1}}));
        EXPECT_TRUE(g.RenderOffscreen()) << c.type;
    }
    // A log scale whose limit is the logarithm of 0.
    Graph2D g;
    g.SetCanvasSize(200, 150);
    g.SetPageResolution(30);
    g.SetScaleLimitsV(-kInf, 2);
    g.SetScaleV("log", -kInf, 2, 1, 1);
    g.ShowGridV = true;
    g.Initialize();
    EXPECT_TRUE(g.RenderOffscreen());
}

TEST(Graph2DRender, DrawGraphOnlyWhenAsked) {
    test::EnsureApplication();
    Graph2D g;
    QImage target(200, 150, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    {
        QPainter p(&target);
        g.NeedsRedrawing = true;
        EXPECT_FALSE(g.DrawGraph(p, target.size()));  // no picture before Initialize
    }
    SetUpSpectral(g);
    g.NeedsRedrawing = false;
    {
        QPainter p(&target);
        // With the flag down the call returns false and touches neither the target, which stays
        // magenta, nor GraphNotEmpty. A drawing call lowers the flag itself, so callers raise it
        // for each new draw.
        EXPECT_FALSE(g.DrawGraph(p, target.size()));
    }
    EXPECT_EQ(target.pixelColor(100, 10), QColor(Qt::magenta));
    EXPECT_FALSE(g.GraphNotEmpty);
    g.NeedsRedrawing = true;
    {
        QPainter p(&target);
        EXPECT_TRUE(g.DrawGraph(p, target.size()));
    }
    EXPECT_FALSE(g.NeedsRedrawing);
    EXPECT_TRUE(g.GraphNotEmpty);
    EXPECT_EQ(target.pixelColor(100, 10), QColor(Qt::white));  // the whole target gets the graph
}

TEST(Graph2DRender, LegendMarkerInTheGroupsColours) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g);
    g.ShowLegend = true;
    G2DGroup group = GroupOf({{500, 50}}, "Sample");
    // Fill and outline share one colour, so the check does not depend on whether the sampled pixel
    // falls on the marker's edge or inside it.
    group.FillColor = Colour32{0xFF00FF};
    group.OutlineColor = Colour32{0xFF00FF};
    group.LegendMarkerSize = 8;
    g.DataGroups.push_back(group);
    g.BindGraphAttributes();
    ASSERT_TRUE(g.RenderOffscreen());
    double px = 0, py = 0;
    // The legend row starts at the data rectangle's left edge, two major tick lengths above the
    // frame. The marker's centre is half a label's height further up, and since rows count
    // downward that offset is subtracted below.
    g.TransformCoordinates(0, g.DataRectX, g.ScaleLineRectV + g.ScaleLineRectHeight + 2 * g.TickMarkSizeMajor, px,
                           py);
    const double h = 0.5 * g.TickMarkLabelFontSize * g.OnePoint;
    EXPECT_EQ(Pixel(g.OffscreenPicture, px, py - h), QColor(Qt::magenta));
}

TEST(Graph2DRender, ArrowHeadTipAndZeroLength) {
    test::EnsureApplication();
    Graph2D g;
    // With one pixel to a point, inset, head length and head width can be read directly as pixels.
    g.OnePoint = 1.0;
    QImage im(100, 100, QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter p(&im);
    // Both ends coincide, so the arrow has no direction, and scaling by its length would divide by
    // zero. The image must stay untouched.
    g.DrawArrow(p, 50, 50, 50, 50, 0, 10, 10, Colour32{0xFF0000}, Colour32{0xFF0000});
    p.end();
    EXPECT_EQ(im.pixelColor(50, 50), QColor(Qt::white));  // no length, no head
    p.begin(&im);
    // The line runs from 10 to 90. An inset of 10 pulls the tip back to 80, and a head length of
    // 20 puts the base at 60. Columns 55 and 85 lie on that line yet stay white, so only the head
    // is drawn, without a shaft.
    g.DrawArrow(p, 10, 50, 90, 50, 10, 20, 10, Colour32{0xFF0000}, Colour32{0xFF0000});
    p.end();
    EXPECT_EQ(im.pixelColor(75, 50), QColor(Qt::red));    // inside the head: tip at 80, base at 60
    EXPECT_EQ(im.pixelColor(85, 50), QColor(Qt::white));  // beyond the inset tip
    EXPECT_EQ(im.pixelColor(55, 50), QColor(Qt::white));  // behind the base
}

TEST(Graph2DRender, CategoryScalesOutsideTheFirstGroupAreGuarded) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(300, 200);
    g.SetPageResolution(40);
    g.SetScaleLimitsH(-5, 50);
    g.SetScaleLimitsV(-5, 50);
    // Bar and dot scales number the points of the first group. It holds three here, so the
    // positions -2, -1 and 3 to 20 match no point, and looking up a name for them must not index
    // outside the group.
    g.SetScaleH("bar", -2, 20, 1, 1);
    g.SetScaleV("dot", -2, 20, 1, 1);
    g.Initialize();
    g.DataGroups.push_back(GroupOf({{0, 0}, {1, 1}, {2, 2}}));
    g.DataGroups[0].Group[1].Name = "A name far longer than twenty characters";
    EXPECT_TRUE(g.RenderOffscreen());
}

// ---- Interaction ------------------------------------------------------------------------------------------

TEST(Graph2DPick, LabelOfTheLastPointHit) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g);
    EXPECT_FALSE(g.MouseDown(10, 10));  // no data groups
    g.DataGroups.push_back(GroupOf({{500, 50}}, "first"));
    g.DataGroups.push_back(GroupOf({{500, 50}, {600, 20}}, "second"));
    // Both groups have a point at (500, 50), and only the name tells which was picked. The later
    // group wins, so the label must begin with Red and not with P0.
    g.DataGroups[1].Group[0].Name = "Red";
    g.SetPickTolerance(5, 5);
    ASSERT_TRUE(g.RenderOffscreen());
    // Canvas pixel of the data point (the canvas shows the picture stretched).
    double x = 0, y = 0;
    g.TransformCoordinates(1, 500, 50, x, y);
    // Mouse positions are in canvas pixels, so the picture's pixel is scaled down. The point lies
    // at about (240, 263) in the 700 by 525 picture, which comes to (137, 150) on the 400 by 300
    // canvas.
    const int cx = static_cast<int>(std::lround(x * g.CanvasWidth / g.ViewportMaxH[0]));
    const int cy = static_cast<int>(std::lround(y * g.CanvasHeight / (g.OffscreenPicture.height())));
    EXPECT_TRUE(g.MouseDown(cx, cy));
    EXPECT_TRUE(g.DisplayLabel);
    EXPECT_TRUE(g.LabelText.startsWith(QStringLiteral("Red: ")));
    EXPECT_TRUE(g.LabelText.contains(QStringLiteral("; ")));
    g.MouseUp();
    EXPECT_FALSE(g.DisplayLabel);
    // A press in the margin picks nothing but still wants its release.
    EXPECT_TRUE(g.MouseDown(1, 1));
    EXPECT_FALSE(g.DisplayLabel);
}

TEST(Graph2DPick, APointReadFromValuesIsPickedWithItsCurvesName) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g);
    // A curve can take its points from runs of values instead of a point list. Run returns a view
    // of the vector held in this object and leaves the caller's buffer unused, so the object must
    // outlive the view; the shared pointer in the group keeps it alive.
    struct Runs : G2DValueRuns {
        std::vector<double> values{0.2, 0.5, 0.7};
        std::span<const double> Run(std::size_t, std::vector<double>&) const override { return values; }
        std::size_t RunSize(std::size_t) const override { return values.size(); }
    };
    G2DGroup curve;
    curve.Name = "Read";
    curve.Samples.runs = std::make_shared<Runs>();
    curve.Samples.count = 3;
    // Point i lies at x0 + i * dx, with its value times the multiplier: 0.2, 0.5 and 0.7 become
    // (500, 20), (550, 50) and (600, 70).
    curve.Samples.x0 = 500;
    curve.Samples.dx = 50;
    curve.Samples.multiplier = 100;  // the middle point at (550, 50)
    g.DataGroups.push_back(curve);
    g.SetPickTolerance(5, 5);
    ASSERT_TRUE(g.RenderOffscreen());
    const auto canvas = [&g](double wx, double wy) {
        double x = 0, y = 0;
        g.TransformCoordinates(1, wx, wy, x, y);
        return QPoint(static_cast<int>(std::lround(x * g.CanvasWidth / g.ViewportMaxH[0])),
                      static_cast<int>(std::lround(y * g.CanvasHeight / (g.OffscreenPicture.height()))));
    };
    EXPECT_TRUE(g.MouseDown(canvas(550, 50).x(), canvas(550, 50).y()));
    EXPECT_TRUE(g.DisplayLabel);
    EXPECT_TRUE(g.LabelText.startsWith(QStringLiteral("Read: 550"))) << g.LabelText.toStdString();
    g.MouseUp();
    // The height 20 belongs to the point at 500. At 550 the curve is at 50, far outside the
    // tolerance, so x and y must both be near the same point.
    EXPECT_TRUE(g.MouseDown(canvas(550, 20).x(), canvas(550, 20).y()));
    EXPECT_FALSE(g.DisplayLabel) << "no point of the curve there";
}

TEST(Graph2DPick, LabelTextFormat) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(100, 100);
    g.SetPageResolution(10);
    // The data rectangle fills the whole 7 by 7 inch page, so canvas pixels and data units nearly
    // coincide on both axes.
    g.SetDataRectangle(0, 0, 7, 7);
    g.SetScaleLimitsH(0, 100);
    g.SetScaleLimitsV(0, 100);
    g.SetScaleH("linear", 0, 100, 10, 10);
    g.SetScaleV("linear", 0, 100, 10, 10);
    g.Initialize();
    g.BindGraphAttributes();
    g.DataGroups.push_back(GroupOf({{50, 25}}, "g"));
    g.DataGroups[0].Group[0].Name = "";
    // The wide tolerance lets a press at the centre reach the point at (50, 25). The label then
    // shows the point's own values, since the pressed spot itself would read about 50 and 50.
    g.SetPickTolerance(100, 100);
    EXPECT_TRUE(g.MouseDown(50, 50));
    EXPECT_EQ(g.LabelText, QStringLiteral(": 50.0; 25.0"));
    // The label's height is the canvas height less the pressed row and a gap of 2, which makes 48.
    EXPECT_DOUBLE_EQ(g.LabelY, 100 - 50 - 2);
}

TEST(Graph2DZoom, KeysStepThroughTheFactors) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g);
    g.MagEnabledH = true;
    g.RenderOffscreen();
    // Bad settings are mended: the factor -2 becomes 1, and the default index 9 is brought down to
    // the last one, 3.
    g.SetMagnifications({1, 2, -2, 4}, 9);
    EXPECT_EQ(g.MagDefaultIndex, 3);
    EXPECT_DOUBLE_EQ(g.Magnifications[2], 1.0);
    g.SetMagnifications({1, 2, 4}, 0);
    EXPECT_FALSE(g.KeyUp(u'+', true));  // without the focus nothing happens
    EXPECT_DOUBLE_EQ(g.MagH, 1.0);
    g.HasFocus = true;
    g.NeedsRedrawing = false;
    EXPECT_TRUE(g.KeyUp(u'+', true));
    EXPECT_TRUE(g.NeedsRedrawing);
    EXPECT_DOUBLE_EQ(g.MagH, 2.0);
    EXPECT_DOUBLE_EQ(g.MagV, 1.0);  // zooming is off on the vertical scale
    // Zooming keeps the middle of the view: the range of 400 halves to 200 around 580, which gives
    // 480 to 680. As part of the scale is now hidden, the scroll bar appears.
    EXPECT_DOUBLE_EQ(g.ScaleMinH, 480.0);
    EXPECT_DOUBLE_EQ(g.ScaleMaxH, 680.0);
    EXPECT_TRUE(g.ScrH.Visible);
    // The = key zooms in like +. The first press reaches the last factor, index 2, and the second
    // has nowhere to go, so the index must stop there and not run past the list.
    g.KeyUp(u'=', true);
    g.KeyUp(u'=', true);
    EXPECT_EQ(g.MagnificationIndex, 2);
    // The 0 key returns to the default index, which brings back the full scale and hides the bar.
    g.KeyUp(u'0', true);
    EXPECT_EQ(g.MagnificationIndex, 0);
    EXPECT_DOUBLE_EQ(g.ScaleMinH, 380.0);
    EXPECT_FALSE(g.ScrH.Visible);
}

TEST(Graph2DZoom, ScrollingMovesTheView) {
    test::EnsureApplication();
    Graph2D g;
    SetUpSpectral(g);
    g.MagEnabledH = g.MagEnabledV = true;
    g.HasFocus = true;
    g.RenderOffscreen();
    g.SetMagnifications({1, 2}, 0);
    g.KeyUp(u'+', true);
    g.RenderOffscreen();
    // The zoomed view is centred, with 100 units hidden on either side, and the bar shows this as
    // 5000. Position 0 moves the view to the start of the scale, 380 to 580.
    EXPECT_EQ(g.ScrH.Value, 5000);
    g.ScrollHChanged(0);
    EXPECT_DOUBLE_EQ(g.ScaleMinH, 380.0);
    EXPECT_DOUBLE_EQ(g.ScaleMaxH, 580.0);
    // The vertical bar runs from the top down while values grow upward, so position 0 means the
    // upper half: the range of 110 halves to 55 and the view is 45 to 100.
    g.ScrollVChanged(0);  // the top of the bar shows the top of the data
    EXPECT_DOUBLE_EQ(g.ScaleMaxV, 100.0);
    // Rendering again must leave both bars at 0. If the bar and the view were converted by
    // different rules, the bar would jump after a redraw.
    g.RenderOffscreen();
    EXPECT_EQ(g.ScrH.Value, 0);
    EXPECT_EQ(g.ScrV.Value, 0);
}

// ---- Printing and saving ----------------------------------------------------------------------------------

TEST(Graph2DSave, EachFormatByExtension) {
    test::EnsureApplication();
    // The directory and its files are removed when this object is destroyed. The file opened in
    // the loop is closed before that, at the end of each pass.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Graph2D g;
    SetUpSpectral(g);
    g.ShowAxes = false;
    // An extension the graph can write decides the format, whatever was chosen and in either
    // letter case, and only the last extension counts. With none, or an unknown one such as .bmp,
    // the chosen format is used and its extension is added. The first bytes of the file prove
    // which encoder ran.
    struct Case {
        QString name;
        G2DPictureFormat chosen;
        QString written;
        QByteArray magic;
    };
    const Case cases[] = {
        {"a.png", G2DPictureFormat::Jpeg, "a.png", "\x89PNG"},
        {"b.JPG", G2DPictureFormat::Png, "b.JPG", "\xFF\xD8"},
        {"c.jfx", G2DPictureFormat::Png, "c.jfx", "II*"},
        {"d.tiff", G2DPictureFormat::Png, "d.tiff", "II*"},
        {"e.gif", G2DPictureFormat::Png, "e.gif", "GIF89a"},
        {"x.b.png", G2DPictureFormat::Gif, "x.b.png", "\x89PNG"},
        {"Untitled Graph", G2DPictureFormat::Png, "Untitled Graph.png", "\x89PNG"},
        {"f.bmp", G2DPictureFormat::Gif, "f.bmp.gif", "GIF89a"},
    };
    for (const Case& c : cases) {
        const G2DSaveResult r = g.SaveGraphAs(dir.filePath(c.name), c.chosen);
        ASSERT_TRUE(r.saved) << c.name.toStdString() << ": " << r.message.toStdString();
        EXPECT_EQ(r.path, dir.filePath(c.written));
        QFile f(r.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(c.magic.size()) == c.magic) << c.name.toStdString();
    }
}

TEST(Graph2DSave, SavedPictureIsTheWholeGraphWithoutOverlays) {
    test::EnsureApplication();
    QTemporaryDir dir;
    Graph2D g;
    SetUpSpectral(g);
    // A pick label is switched on in the page's corner. It belongs to the screen view only, so
    // neither GraphPicture nor the saved file may show it.
    g.DisplayLabel = true;
    g.LabelText = QStringLiteral("Overlay");
    g.LabelX = 0;
    g.LabelY = 0;
    const QImage reference = g.GraphPicture();
    const G2DSaveResult png = g.SaveGraphAs(dir.filePath("g.png"), G2DPictureFormat::Png);
    ASSERT_TRUE(png.saved);
    const QImage saved(png.path);
    EXPECT_EQ(saved.size(), g.OffscreenPicture.size());
    // The loader picks its own pixel format, so the picture is converted before the comparison,
    // which then concerns the colours alone.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), reference);
    // PNG stores resolution as whole pixels per metre: 100 per inch becomes 3937, and times 0.0254
    // that is just under 100, hence the tolerance.
    EXPECT_NEAR(saved.dotsPerMeterX() * 0.0254, 100.0, 0.5);
    // The GIF written here reads back with the same pixels where the graph has few colours.
    g.ShowAxes = false;
    const G2DSaveResult gif = g.SaveGraphAs(dir.filePath("g.gif"), G2DPictureFormat::Gif);
    ASSERT_TRUE(gif.saved);
    const QImage gifBack(gif.path);
    ASSERT_EQ(gifBack.size(), saved.size());
    EXPECT_EQ(gifBack.pixelColor(5, 5), QColor(Qt::white));
}

TEST(Graph2DSave, PicturesReadBackThroughTheirLibraries) {
    test::EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Graph2D g;
    SetUpSpectral(g);
    const QImage reference = g.GraphPicture();
    // TIFF is written by Qt's plug-in on libtiff: lossless, with the picture's resolution.
    const G2DSaveResult tiff = g.SaveGraphAs(dir.filePath("g.tif"), G2DPictureFormat::Tiff);
    ASSERT_TRUE(tiff.saved) << tiff.message.toStdString();
    const QImage tiffBack(tiff.path);
    ASSERT_FALSE(tiffBack.isNull());
    EXPECT_EQ(tiffBack.convertToFormat(QImage::Format_RGB32), reference);
    EXPECT_NEAR(tiffBack.dotsPerMeterX() * 0.0254, 100.0, 0.5);

    // GIF through giflib: a picture of few colours comes back pixel for pixel; the antialiased graph
    // has thousands and goes through the median-cut quantizer, which keeps every pixel close.
    QImage few(40, 30, QImage::Format_RGB32);
    few.fill(QColor(10, 20, 30));
    // The second colour runs down a diagonal that wraps to the top after 30 columns, so swapped
    // axes or shifted rows would not go unnoticed.
    for (int x = 0; x < 40; ++x) few.setPixelColor(x, x % 30, QColor(200, 100, 50));
    const QByteArray exact = EncodeGif(few);
    ASSERT_TRUE(exact.startsWith("GIF89a"));
    EXPECT_EQ(QImage::fromData(exact, "GIF").convertToFormat(QImage::Format_RGB32), few);

    const G2DSaveResult gif = g.SaveGraphAs(dir.filePath("g.gif"), G2DPictureFormat::Gif);
    ASSERT_TRUE(gif.saved) << gif.message.toStdString();
    const QImage gifBack = QImage(gif.path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(gifBack.size(), reference.size());
    int worst = 0;
    // Reading each seventh pixel both ways checks 100 * 75 = 7500 places, which keeps the test
    // quick. The largest difference in any one channel is kept, and up to 24 of 255 is accepted.
    for (int y = 0; y < reference.height(); y += 7)
        for (int x = 0; x < reference.width(); x += 7) {
            const QRgb a = reference.pixel(x, y), b = gifBack.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 24);
    // A null image gives an empty byte array, so a caller can tell failure by the size.
    EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
}

TEST(Graph2DSave, NothingToSaveBeforeInitialize) {
    test::EnsureApplication();
    QTemporaryDir dir;
    Graph2D g;
    // Without a picture the save must fail cleanly: a message for the user, and no empty file left
    // under the requested name.
    const G2DSaveResult r = g.SaveGraphAs(dir.filePath("a.png"), G2DPictureFormat::Png);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("a.png")));
}

TEST(Graph2DSave, ProposedName) {
    Graph2D g;
    // The group's name is proposed only when there is exactly one group. With none or with several
    // no single name fits, and the general one is used.
    EXPECT_EQ(g.ProposedFileName(), QStringLiteral("Untitled Graph"));
    g.DataGroups.push_back(GroupOf({}, "Sample"));
    EXPECT_EQ(g.ProposedFileName(), QStringLiteral("Sample"));
    g.DataGroups.push_back(GroupOf({}, "Other"));
    EXPECT_EQ(g.ProposedFileName(), QStringLiteral("Untitled Graph"));
}

TEST(Graph2DPrint, PrintsOnePageToAPdf) {
    test::EnsureApplication();
    QTemporaryDir dir;
    Graph2D g;
    SetUpSpectral(g);
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file lets the print path run on a machine without a printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("graph.pdf"));
    g.PrintTo(printer);
    // The printing flag must be down again after the call, or later drawing would still be treated
    // as printing. A finished print also counts as a completed draw, as the next two checks show.
    EXPECT_FALSE(g.printing);
    EXPECT_FALSE(g.NeedsRedrawing);
    EXPECT_TRUE(g.GraphNotEmpty);
    QFile f(dir.filePath("graph.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == QByteArray("%PDF-"));
}

}  // namespace kv
