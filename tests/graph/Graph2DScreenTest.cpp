// The graph on screen: rendered at the canvas's own pixels, once for each change of what it shows; the
// pick label drawn over the last rendering; labels with the program's decimal separator; many curves held
// compact and drawn directly.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>
#include <memory>
#include <span>
#include <string>

#include "GraphCanvas.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "TestApplication.h"
#include "graph/widgets/Graph2DView.h"

namespace kv {

namespace {

// A spectral graph on a canvas of the collection window's size.
void SetUpSpectrumPage(Graph2D& g) {
    g.SetDataRectangle(0.85, 0.28, 6.0, 2.5);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 100);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", 0, 100, 50, 10);
    g.TickMarkLabelFormatV = "0.0";
    g.SetPickTolerance(5, 5);
}

// A flat curve of 41 points across the scale from `from` to `to`.
G2DGroup Curve(const std::string& name, double level, Colour32 colour, double from = 380, double to = 780) {
    G2DGroup curve;
    curve.Name = name;
    curve.Connect = true;
    curve.DrawWithGroupAttributes = true;
    curve.LineColor = colour;
    curve.LineWidth = 2;
    curve.OutlineOpacity = 0;
    curve.FillOpacity = 0;
    for (int k = 0; k <= 40; ++k) curve.AddCoordinates(from + (to - from) * k / 40.0, level);
    return curve;
}

struct ViewFixture : ::testing::Test {
    std::unique_ptr<Graph2DView> made;  // made once the application exists
    Graph2DView& view() { return *made; }
    void SetUp() override {
        test::EnsureApplication();
        made = std::make_unique<Graph2DView>();
        view().resize(516, 256);  // a canvas of 500 x 240
        SetUpSpectrumPage(view().graph());
        view().Initialize();
        view().graph().AddGroup(Curve("Patch", 40, Colour32::fromRgb(200, 0, 0)));
        view().Redraw();
    }
    void Paint() { view().CanGraph()->grab(); }
    QPoint CanvasPixelOf(double x, double y) {
        const Graph2D& g = view().graph();
        double px = 0, py = 0;
        g.TransformCoordinates(1, x, y, px, py);
        return QPoint(static_cast<int>(std::lround(px * g.CanvasWidth / g.OffscreenPicture.width())),
                      static_cast<int>(std::lround(py * g.CanvasHeight / g.OffscreenPicture.height())));
    }
    void Mouse(QEvent::Type type, QPoint at) {
        // A mouse of the test's own: Qt's implicit primary device outlives the application at exit.
        const QPointingDevice mouse;
        QMouseEvent e(type, QPointF(at), QPointF(view().CanGraph()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier, &mouse);
        QApplication::sendEvent(view().CanGraph(), &e);
    }
};

TEST_F(ViewFixture, RenderedOnceForEachChangeAtTheCanvasOwnPixels) {
    const std::uint64_t before = view().graph().Renderings;
    Paint();
    EXPECT_EQ(view().graph().Renderings, before + 1);
    const QImage& shown = view().graph().ScreenPicture;
    EXPECT_EQ(shown.size(), view().CanGraph()->size() * view().CanGraph()->devicePixelRatio());
    // The page picture for saving and printing keeps its own resolution.
    EXPECT_EQ(view().graph().OffscreenPicture.width(), static_cast<int>(view().graph().PageResolution * view().graph().PageWidth));

    // Paints with nothing changed show the last rendering.
    Paint();
    Paint();
    EXPECT_EQ(view().graph().Renderings, before + 1);
    view().Redraw();
    Paint();
    EXPECT_EQ(view().graph().Renderings, before + 2);
}

TEST_F(ViewFixture, PickLabelIsDrawnOverTheLastRendering) {
    Paint();
    const std::uint64_t rendered = view().graph().Renderings;
    const QImage plain = view().CanGraph()->grab().toImage();
    const QPoint at = CanvasPixelOf(500, 40);
    Mouse(QEvent::MouseButtonPress, at);
    ASSERT_TRUE(view().graph().DisplayLabel);
    EXPECT_EQ(view().graph().LabelText, QStringLiteral("Patch: 500.0; 40.0"));
    EXPECT_FALSE(view().graph().NeedsRedrawing);
    const QImage labelled = view().CanGraph()->grab().toImage();
    EXPECT_NE(labelled, plain) << "the label is shown";
    Mouse(QEvent::MouseButtonRelease, at);
    EXPECT_FALSE(view().graph().DisplayLabel);
    EXPECT_EQ(view().CanGraph()->grab().toImage(), plain) << "the release takes the label away";
    EXPECT_EQ(view().graph().Renderings, rendered) << "neither press nor release renders the graph";
}

TEST(Graph2DScreenPicture, PageResolutionAndPictureStayForSavingAndPrinting) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(500, 240);
    SetUpSpectrumPage(g);
    g.Initialize();
    const double resolution = g.PageResolution, onePoint = g.OnePoint;
    const QSize page = g.OffscreenPicture.size();
    ASSERT_TRUE(g.RenderScreenPicture(QSize(1000, 480), 2.0));
    EXPECT_EQ(g.ScreenPicture.size(), QSize(1000, 480));
    EXPECT_EQ(g.ScreenPicture.devicePixelRatio(), 2.0);
    EXPECT_EQ(g.PageResolution, resolution);
    EXPECT_EQ(g.OnePoint, onePoint);
    EXPECT_EQ(g.OffscreenPicture.size(), page);
    // The transforms describe the page picture again: its data rectangle lies on it.
    EXPECT_NEAR(g.DataRectPixels().left(), 0.85 * resolution, 1.0);
    EXPECT_FALSE(Graph2D().RenderScreenPicture(QSize(10, 10), 1.0)) << "nothing before Initialize";
}

TEST(Graph2DDecimalSeparator, TickZoomAndPickLabels) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(500, 240);
    SetUpSpectrumPage(g);
    g.Initialize();
    g.RenderOffscreen();
    g.NeedsRedrawing = false;
    g.SetDecimalChar(',');
    EXPECT_TRUE(g.NeedsRedrawing) << "labels change: the graph is drawn again";
    EXPECT_EQ(g.TickLabelV(50), "50,0");
    g.AddGroup(Curve("Patch", 40, Colour32::fromRgb(0, 0, 0)));
    g.SetPickTolerance(100, 100);
    g.RenderOffscreen();
    ASSERT_TRUE(g.MouseDown(250, 120));
    EXPECT_TRUE(g.LabelText.contains(QStringLiteral(",0"))) << g.LabelText.toStdString();
    EXPECT_FALSE(g.LabelText.contains(u'.')) << g.LabelText.toStdString();
}

// ---- Compact sets ----------------------------------------------------------------------------------------

using test::GraphCanvas;

TEST(G2DCompactSets, DrawnAndPickedLikePointsWithTheSetsLookAndName) {
    test::EnsureApplication();
    GraphCanvas c;
    G2DGroup curve = Curve("Patch 7", 50, Colour32::fromRgb(0, 0, 255));
    curve.Coordinates = {{10, 50}, {90, 50}};
    c.graph.AddGroup(curve);
    c.Draw();
    EXPECT_EQ(c.At(50, 50), QColor(0, 0, 255));
    EXPECT_EQ(c.At(50, 60), QColor(Qt::white));

    // A log scale stores the logarithms, as for full points; a value of 0 has none and is skipped.
    Graph2D log;
    log.ScaleTypeV = "log";
    G2DGroup decades;
    decades.Coordinates = {{1, 100}, {2, 0}};
    log.AddGroup(std::move(decades));
    EXPECT_FLOAT_EQ(log.DataGroups[0].Coordinates[0].Y, 2.0f);
    EXPECT_TRUE(std::isnan(log.DataGroups[0].Coordinates[1].Y));
}

TEST(G2DCompactSets, ManyCurvesAreWrittenStraightIntoThePicture) {
    test::EnsureApplication();
    GraphCanvas c;
    // 1,300 curves of 41 points: beyond what the painter strokes in good time.
    for (int i = 0; i < 1300; ++i) c.graph.AddGroup(Curve("c", 10 + (i % 80), Colour32::fromRgb(0, 128, 0), 0, 100));
    G2DGroup last = Curve("last", 95, Colour32::fromRgb(255, 0, 0), 0, 100);
    last.LineWidth = 3;
    c.graph.AddGroup(last);
    c.Draw();
    // Every pixel of the line in its own colour (no blending with the paper), three pixels thick about
    // the line at pixel row 60, not beyond.
    int red = 0;
    for (int y = 50; y <= 70; ++y) {
        const QColor at = c.Pixel(150, y);
        EXPECT_TRUE(at == QColor(255, 0, 0) || at == QColor(Qt::white)) << y;
        red += at == QColor(255, 0, 0) ? 1 : 0;
        if (y < 58 || y > 61) {
            EXPECT_EQ(at, QColor(Qt::white)) << y;
        }
    }
    EXPECT_EQ(red, 3);
    EXPECT_EQ(c.At(50, 40), QColor(0, 128, 0));
    // A see-through line needs blending and still goes through the painter.
    GraphCanvas glass;
    for (int i = 0; i < 1300; ++i) glass.graph.AddGroup(Curve("c", 10, Colour32::fromRgb(0, 128, 0), 0, 100));
    G2DGroup faint = Curve("faint", 80, Colour32::fromRgb(255, 0, 0), 0, 100);
    faint.LineOpacity = 50;
    glass.graph.AddGroup(faint);
    glass.Draw();
    const QColor mixed = glass.At(50, 80);
    EXPECT_EQ(mixed.red(), 255);
    EXPECT_GT(mixed.green(), 100) << "half the paper shows through";
}

// Curves of varied shapes and colours with a round marker at each point, as the spectrum graph draws
// them (and a third as bare thin lines); some rise out of the data window and are clipped, some are
// sampled unevenly, one runs backwards and one is closed.
std::vector<G2DGroup> MarkedCurves(int count) {
    std::vector<G2DGroup> curves;
    for (int i = 0; i < count; ++i) {
        const Colour32 colour = Colour32::fromRgb(i * 37 % 256, i * 91 % 256, i * 53 % 256);
        G2DGroup curve = Curve("c", 0, colour, 0, 100);
        curve.Coordinates.clear();
        for (int k = 0; k <= 40; ++k) {
            const double x = i % 5 == 4 ? 100.0 * (k / 40.0) * (k / 40.0) : 2.5 * k;  // some unevenly spaced
            curve.AddCoordinates(x, 50 + (i % 4 == 0 ? 6 : 55) * std::sin(x / (7.0 + i % 13) + i));
        }
        curve.FillColor = colour;
        curve.FillOpacity = i % 3 == 0 ? 0 : 100;  // some thin lines bare, without markers or joints
        curve.LineWidth = i % 3 == 0 ? 1 : 2;
        curve.Size = 2;
        curves.push_back(std::move(curve));
    }
    std::reverse(curves[1].Coordinates.begin(), curves[1].Coordinates.end());
    curves[2].JoinEnds = true;
    return curves;
}

// Curves too many for the painter, as their own drawing and as the painter draws them; nothing else in
// the list is visible.
QImage DrawnCurves(const std::vector<G2DGroup>& curves, int threads, bool manyPoints) {
    GraphCanvas c;
    c.graph.DrawingThreads = threads;
    for (const G2DGroup& curve : curves) c.graph.AddGroup(curve);
    if (manyPoints) {
        G2DGroup outside = Curve("outside", 0, Colour32::fromRgb(0, 0, 0), 0, 100);
        outside.Coordinates.assign(60000, G2DXY{50.0f, 1000.0f});
        c.graph.AddGroup(std::move(outside));
    }
    c.Draw();
    return c.graph.OffscreenPicture;
}

TEST(G2DCompactSets, ManyCurvesDrawnInStripesMatchOneThreadPixelForPixel) {
    test::EnsureApplication();
    const std::vector<G2DGroup> curves = MarkedCurves(1500);
    const QImage one = DrawnCurves(curves, 1, false);
    GraphCanvas blank;
    int inked = 0;
    for (int y = 50; y <= 250; ++y)
        for (int x = 50; x <= 250; ++x) inked += one.pixel(x, y) != blank.graph.OffscreenPicture.pixel(x, y) ? 1 : 0;
    EXPECT_GT(inked, 201 * 201 * 9 / 10) << "the curves cover the data window";
    // Stripes meet anywhere along lines and markers: every split gives the same pixels.
    for (int threads : {2, 3, 7, 16}) EXPECT_TRUE(DrawnCurves(curves, threads, false) == one) << threads;
}

// Many bare curves (no markers) drawn onto a picture that already holds something under them (stripes
// of grey, as grid lines would be), with or without a kept layer of their lines.
QImage OverBackground(GraphCanvas& c, int background, G2DCurveLayer* layer) {
    c.graph.OffscreenPicture.fill(Qt::white);
    {
        QPainter p(&c.graph.OffscreenPicture);
        for (int x = 50 + background; x <= 250; x += 7) p.fillRect(x, 40, 2, 220, QColor(200, 200, 200));
    }
    QPainter p(&c.graph.OffscreenPicture);
    DrawGroupList(p, c.graph, c.graph.DataGroups, true, layer);
    p.end();
    return c.graph.OffscreenPicture.copy();
}

TEST(G2DCompactSets, KeptCurveLayerGivesThePixelsOfADrawingAnew) {
    test::EnsureApplication();
    std::vector<G2DGroup> curves = MarkedCurves(1500);
    for (G2DGroup& curve : curves) curve.FillOpacity = curve.OutlineOpacity = 0;  // lines alone
    GraphCanvas kept;
    for (const G2DGroup& curve : curves) kept.graph.AddGroup(curve);
    G2DCurveLayer layer;
    GraphCanvas fresh;
    const auto anew = [&](int background) {
        fresh.graph.DataGroups = kept.graph.DataGroups;
        fresh.graph.DefineViewport(1, kept.graph.ViewportMinH[1], kept.graph.ViewportMaxH[1],
                                   kept.graph.ViewportMinV[1], kept.graph.ViewportMaxV[1]);
        return OverBackground(fresh, background, nullptr);
    };
    ASSERT_TRUE(OverBackground(kept, 0, &layer) == anew(0));
    ASSERT_FALSE(layer.pixels.isNull()) << "lines alone are kept";
    // Only what lies under the curves changed: the kept lines are laid on it.
    EXPECT_TRUE(OverBackground(kept, 3, &layer) == anew(3));
    // Only the colours changed (specimens drawn in their own colours under another light): the kept
    // lines are laid in the new colours, not drawn again.
    const std::uint64_t where = layer.key;
    for (std::size_t i = 0; i < kept.graph.DataGroups.size(); ++i)
        kept.graph.DataGroups[i].LineColor = Colour32::fromRgb(40, static_cast<int>(i % 200), static_cast<int>(i % 5) * 50);
    EXPECT_TRUE(OverBackground(kept, 0, &layer) == anew(0));
    EXPECT_EQ(layer.key, where) << "the same lines are kept";

    // Any change of a curve, its look, the list or the map is drawn anew.
    struct Change {
        const char* what;
        std::function<void(Graph2D&)> apply;
    };
    const Change changes[] = {
        {"one point moved", [](Graph2D& g) { g.DataGroups[1496].Coordinates[20].Y += 5.0f; }},
        {"one colour", [](Graph2D& g) { g.DataGroups[1499].LineColor = Colour32::fromRgb(255, 0, 0); }},
        {"every colour",
         [](Graph2D& g) {
             for (std::size_t i = 0; i < g.DataGroups.size(); ++i)
                 g.DataGroups[i].LineColor = Colour32::fromRgb(static_cast<int>(i % 251), 40, static_cast<int>(i % 7) * 30);
         }},
        {"one width", [](Graph2D& g) { g.DataGroups[1200].LineWidth = 4; }},
        {"one hidden", [](Graph2D& g) { g.DataGroups[1498].Visible = false; }},
        {"two swapped", [](Graph2D& g) { std::swap(g.DataGroups[10], g.DataGroups[1497]); }},
        {"one curve closed", [](Graph2D& g) { g.DataGroups[1495].JoinEnds = true; }},
        {"the map", [](Graph2D& g) { g.DefineViewport(1, 60.0, 240.0, 50.0, 250.0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(kept.graph);
        EXPECT_TRUE(OverBackground(kept, 0, &layer) == anew(0));
    }
    // A picture of another size.
    kept.graph.OffscreenPicture = QImage(280, 301, QImage::Format_RGB32);
    fresh.graph.OffscreenPicture = QImage(280, 301, QImage::Format_RGB32);
    EXPECT_TRUE(OverBackground(kept, 1, &layer) == anew(1));
}

// Runs of values held outside the graph, as a spectrum graph's specimens hold their samples.
class HeldRuns : public G2DValueRuns {
public:
    std::vector<std::vector<double>> runs;
    std::span<const double> Run(std::size_t index, std::vector<double>&) const override { return runs[index]; }
    std::size_t RunSize(std::size_t index) const override { return runs[index].size(); }
};

// Runs that tell what their values are made from, as the specimens of a spectrum graph do: a curve is then
// fingerprinted without its values being made, and surveyed as its line is drawn.
class FingerprintedRuns : public HeldRuns {
public:
    std::optional<std::uint64_t> RunFingerprint(std::size_t index) const override {
        return Fingerprint(runs[index], std::span<const std::int64_t>());
    }
};

// Curves that read their points from values (evenly spaced, some starting inside their run, some with a
// value of 0 that a logarithmic scale cannot show), and the same curves with the points they give held.
struct ReadAndHeld {
    std::shared_ptr<HeldRuns> values = std::make_shared<HeldRuns>();
    std::vector<G2DGroup> read, held;
};

ReadAndHeld CurvesReadAndHeld(int count, bool markers, bool fingerprinted = false) {
    ReadAndHeld c;
    if (fingerprinted) c.values = std::make_shared<FingerprintedRuns>();
    for (int i = 0; i < count; ++i) {
        std::vector<double> run(120);
        for (std::size_t k = 0; k < run.size(); ++k)
            run[k] = 0.45 + 0.4 * std::sin(0.07 * static_cast<double>(k) * (1 + i % 7) + i);
        run[static_cast<std::size_t>(i % 120)] = i % 9 == 0 ? 0.0 : run[static_cast<std::size_t>(i % 120)];
        c.values->runs.push_back(run);
        G2DGroup curve = Curve("c" + std::to_string(i), 0, Colour32::fromRgb(i * 37 % 256, i * 91 % 256, i * 53 % 256));
        curve.Coordinates.clear();
        curve.FillColor = curve.LineColor;
        curve.FillOpacity = markers ? 100 : 0;
        curve.Size = 2;
        G2DSampledPoints points;
        points.runs = c.values;
        points.index = static_cast<std::size_t>(i);
        points.first = static_cast<std::size_t>(i % 3) * 10;
        points.count = 100;
        points.x0 = -3.0 + i % 5;
        points.dx = i % 4 == 0 ? 1.0 : 1.05;
        points.multiplier = 95.0 + i % 11;
        G2DGroup held = curve;
        for (std::size_t k = 0; k < points.count; ++k)
            held.AddCoordinates(points.x0 + points.dx * static_cast<double>(k), run[points.first + k] * points.multiplier);
        curve.Samples = points;
        c.read.push_back(std::move(curve));
        c.held.push_back(std::move(held));
    }
    return c;
}

QImage Drawn(const std::vector<G2DGroup>& curves, bool logV, int threads, G2DCurveLayer* layer = nullptr) {
    GraphCanvas c;
    if (logV) {
        c.graph.SetScaleV("log", -1.0, 2.0, 1.0, 1.0);
        c.graph.DefineWindow(1, 0.0, 100.0, -1.0, 2.0);
    }
    c.graph.DrawingThreads = threads;
    for (const G2DGroup& curve : curves) c.graph.AddGroup(curve);
    QPainter p(&c.graph.OffscreenPicture);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawGroupList(p, c.graph, c.graph.DataGroups, true, layer);
    p.end();
    return c.graph.OffscreenPicture;
}

TEST(G2DCompactSets, CurvesReadFromValuesDrawAsTheirPointsHeld) {
    test::EnsureApplication();
    struct Case {
        int count;     // a few go through the painter, many are written straight into the picture
        bool markers;  // markers blend, so many marked curves are drawn in stripes; bare lines in runs
        bool logV;
        int threads;
        bool fingerprinted = false;  // runs that tell what they are made from
    };
    for (const Case& k : {Case{6, true, false, 0}, Case{6, false, true, 0}, Case{700, false, false, 0},
                          Case{700, false, true, 0}, Case{700, false, false, 1}, Case{700, true, false, 0},
                          Case{700, true, true, 3}, Case{700, false, false, 0, true}, Case{700, false, true, 0, true},
                          Case{700, false, true, 1, true}, Case{700, true, true, 3, true}}) {
        const ReadAndHeld curves = CurvesReadAndHeld(k.count, k.markers, k.fingerprinted);
        const std::string what = std::to_string(k.count) + (k.markers ? " marked" : " bare") + (k.logV ? " log" : "") +
                                 " threads " + std::to_string(k.threads) + (k.fingerprinted ? " fingerprinted" : "");
        // Markers' sprites are kept from one drawing to the next (the first drawing of a look leaves its
        // first markers to QPainter): a drawing beforehand makes every drawing compared here a later one.
        Drawn(curves.held, k.logV, k.threads);
        const QImage held = Drawn(curves.held, k.logV, k.threads);
        G2DCurveLayer layer;
        EXPECT_TRUE(Drawn(curves.read, k.logV, k.threads, &layer) == held) << what;
        EXPECT_TRUE(Drawn(curves.read, k.logV, k.threads) == held) << what;
        int inked = 0;
        for (int y = 50; y <= 250; ++y)
            for (int x = 50; x <= 250; ++x) inked += held.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        EXPECT_GT(inked, 2000)
            << what << ": the curves ink the picture";
    }
}

TEST(G2DCompactSets, AWideLineAtTheEdgeOfCurvesDrawnOverItStillShowsBeyondThem) {
    test::EnsureApplication();
    // A wide red line, then a band of thin curves from 40 to 60 drawn over it: the red line lies inside
    // the band but reaches a pixel beyond its top, where nothing covers it.
    std::vector<G2DGroup> curves{Curve("wide", 57, Colour32::fromRgb(255, 0, 0), 0, 100)};
    curves[0].LineWidth = 16;
    for (int i = 0; i <= 1300; ++i)
        curves.push_back(Curve("band", 40.0 + 20.0 * i / 1300.0, Colour32::fromRgb(0, 0, 255), 0, 100));
    // On one thread the band is drawn before the wide line, which meets it written already.
    G2DCurveLayer layer;
    const QImage kept = Drawn(curves, false, 1, &layer);
    EXPECT_TRUE(kept == Drawn(curves, false, 0));
    // World 60 is pixel row 130, the band's top edge (two pixels wide, 129 and 130); the wide line
    // about row 136 shows above it.
    EXPECT_EQ(kept.pixel(150, 128), qRgb(255, 0, 0));
    EXPECT_EQ(kept.pixel(150, 127), qRgb(255, 255, 255));
    EXPECT_EQ(kept.pixel(150, 140), qRgb(0, 0, 255));
}

TEST(G2DCompactSets, ACurveLeavingCurvesDrawnOverItShowsWhereItLeavesThem) {
    test::EnsureApplication();
    // A red curve of many points along the middle of a band of thin curves drawn over it, rising out of
    // the band at 70 and running on above it: long stretches of it lie where the band wrote every pixel,
    // and the stretch where it leaves must still be drawn.
    G2DGroup red = Curve("red", 0, Colour32::fromRgb(255, 0, 0), 0, 100);
    red.Coordinates.clear();
    for (int k = 0; k <= 200; ++k) red.AddCoordinates(k / 2.0, k < 140 ? 50.0 : 80.0);
    std::vector<G2DGroup> curves{red};
    for (int i = 0; i <= 1300; ++i)
        curves.push_back(Curve("band", 40.0 + 20.0 * i / 1300.0, Colour32::fromRgb(0, 0, 255), 0, 100));
    for (int threads : {1, 0}) {
        G2DCurveLayer layer;
        const QImage kept = Drawn(curves, false, threads, &layer);
        EXPECT_TRUE(kept == Drawn(curves, false, threads)) << threads;
        // World 80 is about pixel row 90; from world 70 (column 190) to 100 (column 250) the red line
        // runs there alone.
        int red = 0;
        for (int y = 85; y <= 95; ++y)
            for (int x = 195; x <= 245; ++x) red += kept.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        EXPECT_GE(red, 2 * 51) << threads;
        EXPECT_EQ(kept.pixel(150, 150), qRgb(0, 0, 255)) << threads << ": the band lies over the red line";
    }
}

TEST(G2DCompactSets, ARunShorterThanItsCurveIsReadAsItStands) {
    test::EnsureApplication();
    ReadAndHeld curves = CurvesReadAndHeld(700, false);
    GraphCanvas c;
    for (const G2DGroup& curve : curves.read) c.graph.AddGroup(curve);
    // The owner's values shrink after the graph took the curves: they are read no further than they go.
    curves.values->runs[5].resize(40);
    curves.values->runs[6].clear();
    EXPECT_EQ(c.graph.DataGroups[5].CompactSize(), 40u - c.graph.DataGroups[5].Samples.first);
    EXPECT_EQ(c.graph.DataGroups[5].CompactPoints().size(), 40u - c.graph.DataGroups[5].Samples.first);
    EXPECT_FALSE(c.graph.DataGroups[6].IsCompact());
    c.Draw();
    EXPECT_GT(c.Inked(50, 50, 250, 250), 20000);
}

TEST(G2DCompactSets, ManyCurvesLookAsThePainterDrawsThem) {
    test::EnsureApplication();
    // A few curves go through the painter; with a large set beside them (drawn nowhere) they take the
    // drawing of many curves. Every clearly inked pixel of either picture has one of the other within a
    // pixel: the curves lie where the painter puts them, up to its antialiased fringe.
    const std::vector<G2DGroup> curves = MarkedCurves(12);
    const QImage painter = DrawnCurves(curves, 0, false);
    const QImage direct = DrawnCurves(curves, 0, true);
    const auto inked = [](const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::min({qRed(p), qGreen(p), qBlue(p)}) < 160;
    };
    const auto near = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked(image, x + dx, y + dy)) return true;
        return false;
    };
    int checked = 0, missed = 0;
    for (int y = 1; y < painter.height() - 1; ++y) {
        for (int x = 1; x < painter.width() - 1; ++x) {
            for (const auto& [one, other] : {std::pair{&painter, &direct}, std::pair{&direct, &painter}}) {
                if (!inked(*one, x, y)) continue;
                ++checked;
                missed += near(*other, x, y) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(checked, 6000);
    EXPECT_LT(missed, checked / 100) << missed << " of " << checked;
}

TEST(G2DCompactSets, RoundMarkersWithinTheLineLeaveOnlyTheirFringe) {
    test::EnsureApplication();
    // Each marked curve against the same curve drawn as its bare line followed by its markers alone (what
    // the line and its markers once painted, in that order): the pictures differ only where the markers'
    // antialiased fringe blended into a pixel; every pixel of a curve's own colour or of the paper stays.
    // Curves dense (a point every pixel) and sparse (one every ten), clipped and not; markers as wide as
    // the line and wider (drawn whole).
    for (const auto& [step, size] : {std::pair{0.5, 2.0}, {2.5, 2.0}, {10.0, 2.0}, {2.5, 4.0}}) {
        std::vector<G2DGroup> marked = MarkedCurves(40);
        std::vector<G2DGroup> apart;
        std::vector<QRgb> pure;
        for (G2DGroup& curve : marked) {
            std::vector<G2DXY> points;
            for (double x = 0; x <= 100.0; x += step)
                points.push_back({static_cast<float>(x), static_cast<float>(50 + 55 * std::sin(x / 9.0 + pure.size()))});
            curve.Coordinates = points;
            curve.JoinEnds = false;
            curve.Size = size;
            G2DGroup line = curve, markers = curve;
            line.Size = 0;
            markers.Connect = false;
            apart.push_back(std::move(line));
            apart.push_back(std::move(markers));
            pure.push_back(ToQColor(curve.LineColor).rgb());
        }
        const QImage now = DrawnCurves(marked, 1, true);
        const QImage before = DrawnCurves(apart, 1, true);
        const QRgb paper = GraphCanvas().graph.OffscreenPicture.pixel(150, 150);
        const auto isPure = [&](QRgb p) {
            return p == paper || std::find(pure.begin(), pure.end(), p) != pure.end();
        };
        int fringe = 0, inked = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                inked += was != paper ? 1 : 0;
                if (now.pixel(x, y) == was) continue;
                ++fringe;
                EXPECT_FALSE(isPure(was)) << step << ": " << x << "," << y;
            }
        }
        EXPECT_GT(inked, 5000) << step;
        EXPECT_LT(fringe, inked / 4) << step;
    }
}

// ---- Bars ------------------------------------------------------------------------------------------------

TEST(G2DBars, BarsAtTheEndsOfTheScaleKeepTheirWholeWidth) {
    test::EnsureApplication();
    GraphCanvas c;
    c.graph.HScaleType = "bar";
    G2DGroup g;
    g.DrawWithGroupAttributes = true;
    g.OutlineColor = Colour32::fromRgb(0, 0, 255);
    g.OutlineWidth = 6;
    G2DPoint p;
    p.Y = 50;
    for (double x : {0.0, 50.0, 100.0}) {
        p.X = x;
        g.AddPoint(p);
    }
    c.graph.AddGroup(g);
    c.Draw();
    // Bars stand at pixel columns 50, 150 and 250; the data rectangle ends at 50 and 250.
    auto inked = [&](int centre) { return c.Inked(centre - 5, 200, centre + 5, 200); };
    EXPECT_EQ(inked(150), 6);
    EXPECT_EQ(inked(50), 6) << "the first bar is not cut at the data rectangle";
    EXPECT_EQ(inked(250), 6) << "nor the last";
}

}  // namespace
}  // namespace kv
