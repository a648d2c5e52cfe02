// Many markers painted in tiles on several threads, and those painted over whole by later ones left out,
// against the same markers painted one after another (the sprites where they can, QPainter for the rest):
// the pixels must be the very same.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graph/G2DGroup.h"
#include "graph/G2DMarkerBatch.h"
#include "graph/G2DMarkerSprites.h"
#include "graph/Graph2D.h"

#include "GraphCanvas.h"

namespace kv {
namespace {

constexpr int kWidth = 257;
constexpr int kHeight = 331;

struct Marker {
    QPointF centre;
    double radius;
    QPen pen;
    QBrush brush;
};

// A background of many colours (premultiplied where the format has alpha), so that a marker blended over
// the wrong pixels, or twice, shows.
QImage Background(QImage::Format format)
{
    QImage image(kWidth, kHeight, format);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int a = format == QImage::Format_RGB32 ? 255 : 100 + (x * 5 + y * 3) % 156;
            image.setPixel(x, y, qRgba((x * 37) % a, (y * 53) % a, ((x + y) * 11) % a, a));
        }
    }
    return image;
}

// One after another, as the drawing pass paints a small set.
QImage PaintInTurn(QImage image, const std::vector<Marker>& markers)
{
    G2DMarkerSprites::ForgetRecentShapes();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    G2DMarkerSprites sprites(p);
    for (const Marker& m : markers) {
        if (!sprites.Draw(m.centre, m.radius, m.pen, m.brush)) {
            p.setPen(m.pen);
            p.setBrush(m.brush);
            p.drawEllipse(m.centre, m.radius, m.radius);
        }
    }
    return image;
}

QImage PaintBatched(QImage image, const std::vector<Marker>& markers, int threads)
{
    G2DMarkerSprites::ForgetRecentShapes();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    G2DMarkerSprites sprites(p);
    EXPECT_TRUE(sprites.Usable());
    G2DMarkerBatch batch(sprites);
    for (const Marker& m : markers) batch.Add(m.centre, m.radius, m.pen, m.brush);
    batch.Paint(p, threads);
    return image;
}

std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16)
                    .toStdString();
    return "nowhere";
}

QPen Outline(QColor colour, double width) { return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin); }

// Centres crowded into a few rows (so that many markers meet several tiles and many are painted over), the
// rest anywhere, a few cut by the picture's edges; half of them on the eighth-pixel grid.
QPointF Centre(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double x = 0.0, y = 0.0;
    const double pick = unit(random);
    if (pick < 0.6) {
        std::normal_distribution<double> crowd(kHeight * 0.4, 6.0);
        x = 10.0 + unit(random) * (kWidth - 20.0);
        y = crowd(random);
    } else if (pick < 0.95) {
        x = 10.0 + unit(random) * (kWidth - 20.0);
        y = 10.0 + unit(random) * (kHeight - 20.0);
    } else {
        x = -8.0 + unit(random) * (kWidth + 16.0);
        y = -8.0 + unit(random) * (kHeight + 16.0);
    }
    if (unit(random) < 0.5) {
        x = std::round(x * 8.0) / 8.0;
        y = std::round(y * 8.0) / 8.0;
    }
    return {x, y};
}

QColor RandomColour(std::mt19937& random, bool seeThrough)
{
    std::uniform_int_distribution<int> byte(0, 255);
    return QColor(byte(random), byte(random), byte(random), seeThrough ? byte(random) : 255);
}

// The graph window's look: markers of one size with a colour each and a thin black outline.
std::vector<Marker> WindowMarkers(std::mt19937& random)
{
    std::vector<Marker> markers;
    const QPen pen = Outline(Qt::black, 0.92);
    for (int i = 0; i < 20000; ++i) markers.push_back({Centre(random), 4.6, pen, QBrush(RandomColour(random, false))});
    return markers;
}

// A crowd as on a small diagram of a large selection: markers hundreds deep, nearly all of them painted
// over whole by later ones, black and white among the colours so that a trace of a marker left out shows.
std::vector<Marker> Crowd(std::mt19937& random)
{
    std::vector<Marker> markers;
    std::uniform_real_distribution<double> spot(100.0, 160.0);
    const QPen pen = Outline(Qt::black, 0.92);
    for (int i = 0; i < 40000; ++i) {
        const QColor colour = i % 3 == 0 ? QColor(Qt::white) : i % 3 == 1 ? QColor(Qt::black) : RandomColour(random, false);
        markers.push_back({QPointF(spot(random), spot(random)), i % 2 == 0 ? 4.6 : 2.9, pen, QBrush(colour)});
    }
    return markers;
}

// Markers stacked thousands deep on a few positions along a line, as near-neutral specimens lie on an a*b*
// diagram: their fringes across the line lie beyond any later marker's solid fill, so only the pixels each
// marker really inks tell whether it is painted over. Two sizes, with outlines from a hair to a pixel.
std::vector<Marker> Stacks(std::mt19937& random)
{
    std::vector<Marker> markers;
    std::uniform_int_distribution<int> step(0, 47);
    const QPen pens[] = {Outline(Qt::black, 0.47619), Outline(Qt::black, 0.92), Outline(QColor(0, 0, 160), 1.0)};
    for (int i = 0; i < 30000; ++i) {
        const int s = step(random);
        const QColor colour = i % 3 == 0 ? QColor(Qt::white) : i % 3 == 1 ? QColor(Qt::black) : RandomColour(random, false);
        markers.push_back({QPointF(128.375 + (s % 3) / 8.0, 150.0 + s / 8.0), i % 5 == 0 ? 4.6 : 2.38095,
                           pens[(i / 7) % 3], QBrush(colour)});
    }
    return markers;
}

// Sizes, outlines thin and wide, see-through colours, outlines alone and fills alone, and pens the sprites
// leave to QPainter, mixed in runs so that markers of different ways overlap in list order.
std::vector<Marker> MixedMarkers(std::mt19937& random)
{
    const double radii[] = {0.6, 2.2, 3.3, 6.65, 11.0, 45.0};
    const double widths[] = {0.0, 0.5, 1.0, 1.4, 3.0};
    std::uniform_int_distribution<int> any(0, 1 << 20);
    std::vector<Marker> markers;
    Marker look{};
    for (int i = 0; i < 12000; ++i) {
        if (i % 7 == 0) {
            const double width = widths[any(random) % 5];
            look.radius = radii[any(random) % 6];
            look.pen = width > 0.0 ? Outline(RandomColour(random, any(random) % 3 == 0), width) : QPen(Qt::NoPen);
            if (any(random) % 23 == 0) look.pen.setStyle(Qt::DashLine);
        }
        look.brush = any(random) % 9 == 0 ? QBrush(Qt::NoBrush) : QBrush(RandomColour(random, any(random) % 4 == 0));
        look.centre = Centre(random);
        markers.push_back(look);
    }
    return markers;
}

// Every marker a size of its own, which the sprites leave to QPainter whole.
std::vector<Marker> SizesOfTheirOwn(std::mt19937& random)
{
    std::vector<Marker> markers;
    for (int i = 0; i < 5000; ++i)
        markers.push_back({Centre(random), 2.0 + 0.001 * i, Outline(Qt::darkBlue, 1.0), QBrush(RandomColour(random, true))});
    return markers;
}

// One marker far larger than a tile's margins may be among them: the set is then painted in turn.
std::vector<Marker> OneHugeMarker(std::mt19937& random)
{
    std::vector<Marker> markers = WindowMarkers(random);
    markers.resize(6000);
    markers.insert(markers.begin() + 3000, {QPointF(120.3, 150.7), 140.0, Outline(Qt::red, 2.0), QBrush(QColor(0, 0, 255, 60))});
    return markers;
}

TEST(G2DMarkerBatch, TilesOnSeveralThreadsPaintThePixelsOfPaintingInTurn)
{
    const struct {
        const char* name;
        std::function<std::vector<Marker>(std::mt19937&)> make;
    } cases[] = {
        {"the window's markers", WindowMarkers},
        {"a crowd", Crowd},
        {"stacks along a line", Stacks},
        {"mixed looks", MixedMarkers},
        {"sizes of their own", SizesOfTheirOwn},
        {"one huge marker", OneHugeMarker},
    };
    for (const auto& c : cases) {
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            SCOPED_TRACE(std::string(c.name) + (format == QImage::Format_RGB32 ? ", opaque" : ", with alpha"));
            std::mt19937 random(48);
            const std::vector<Marker> markers = c.make(random);
            const QImage background = Background(format);
            const QImage inTurn = PaintInTurn(background, markers);
            ASSERT_NE(inTurn, background);
            // One thread paints in turn through the painter, leaving out what is painted over; three, eight
            // and fifteen paint tiles on threads of their own.
            for (const int threads : {1, 3, 8, 15}) {
                const QImage batched = PaintBatched(background, markers, threads);
                EXPECT_TRUE(batched == inTurn) << threads << " threads, first difference at "
                                               << FirstDifference(batched, inTurn);
            }
        }
    }
}

// A marker is left out when later ones cover every pixel its thin outline may ink, taken to be those whose
// centres lie within two pixels of the circle: QPainter's thin stroker, at every phase and many sizes,
// inks no pixel beyond.
TEST(G2DMarkerBatch, AThinOutlineInksNoPixelFartherThanTwoPixelsFromItsCircle)
{
    constexpr int kPhases = G2DMarkerSprites::kPhases;
    for (const double radius : {0.3, 0.6, 1.2, 2.38, 3.3, 4.6, 6.65, 11.0, 23.5, 39.9}) {
        for (const double width : {0.2, 0.92, 1.0}) {
            for (int phase = 0; phase < kPhases * kPhases; ++phase) {
                const QPointF centre(50.0 + static_cast<double>(phase % kPhases) / kPhases,
                                     50.0 + static_cast<double>(phase / kPhases) / kPhases);
                QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter p(&image);
                    p.setRenderHint(QPainter::Antialiasing, true);
                    p.setPen(Outline(Qt::black, width));
                    p.drawEllipse(centre, radius, radius);
                }
                double farthest = 0.0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (qAlpha(image.pixel(x, y)) != 0)
                            farthest = std::max(farthest, std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()));
                ASSERT_GT(farthest, 0.0) << radius;
                EXPECT_LE(farthest, radius + 2.0) << "radius " << radius << ", width " << width << ", phase " << phase;
            }
        }
    }
}

// The drawing pass hands a large set to the batch: its picture is the same however many threads the
// graph may use.
TEST(G2DMarkerBatch, TheDrawingPassPaintsALargeSetAlikeOnAnyNumberOfThreads)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0.0, 100.0);
    G2DGroup set;
    for (std::size_t i = 0; i < G2DMarkerBatch::kFewestMarkers * 2; ++i) {
        G2DPoint p;
        p.X = place(random);
        p.Y = 40.0 + place(random) / 10.0;
        p.Size = 6.0;
        p.FillColor = Colour32::fromRgb(static_cast<int>(i % 256), static_cast<int>(i * 7 % 256), 90);
        p.OutlineColor = Colour32::fromRgb(0, 0, 0);
        p.OutlineWidth = 0.8;
        set.AddPoint(p);
    }
    QImage pictures[2];
    for (const int threads : {1, 12}) {
        G2DMarkerSprites::ForgetRecentShapes();
        test::GraphCanvas canvas;
        canvas.graph.DrawingThreads = threads;
        canvas.graph.AddGroup(set);
        canvas.Draw();
        pictures[threads == 1 ? 0 : 1] = canvas.graph.OffscreenPicture;
    }
    test::GraphCanvas blank;
    EXPECT_NE(pictures[0], blank.graph.OffscreenPicture);
    EXPECT_TRUE(pictures[0] == pictures[1]) << FirstDifference(pictures[0], pictures[1]);
}

// A large set, hidden points and points beyond the window among its markers, against the same markers
// split into sets too small for the batch, which the drawing pass paints one after another.
TEST(G2DMarkerBatch, TheDrawingPassPaintsALargeSetAsItPaintsSmallOnesInTurn)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(0.0, 100.0);
    const std::size_t drawn = 2 * (G2DMarkerBatch::kFewestMarkers - 1);
    G2DGroup large;
    G2DGroup halves[2];
    for (std::size_t i = 0; i < drawn; ++i) {
        G2DPoint p;
        p.X = 30.0 + place(random) / 3.0;
        p.Y = i % 5 == 0 ? place(random) : 45.0 + place(random) / 10.0;
        p.Size = i % 2 == 0 ? 5.0 : 7.5;
        p.FillColor = Colour32::fromRgb(static_cast<int>(i % 256), static_cast<int>(i * 7 % 256), 90);
        p.OutlineColor = Colour32::fromRgb(0, 0, 0);
        p.OutlineWidth = 0.8;
        large.AddPoint(p);
        halves[i < drawn / 2 ? 0 : 1].AddPoint(p);
        if (i % 9 == 0) {
            G2DPoint hidden = p;
            hidden.Visible = false;
            hidden.FillColor = Colour32::fromRgb(255, 0, 0);
            large.AddPoint(hidden);
            G2DPoint beyond = p;
            beyond.X = i % 2 == 0 ? 100.5 : -3.0;
            beyond.FillColor = Colour32::fromRgb(0, 255, 0);
            large.AddPoint(beyond);
        }
    }
    ASSERT_GE(large.Group.size(), G2DMarkerBatch::kFewestMarkers);
    ASSERT_LT(halves[1].Group.size(), G2DMarkerBatch::kFewestMarkers);
    G2DMarkerSprites::ForgetRecentShapes();
    test::GraphCanvas batched;
    batched.graph.DrawingThreads = 6;
    batched.graph.AddGroup(large);
    batched.Draw();
    G2DMarkerSprites::ForgetRecentShapes();
    test::GraphCanvas inTurn;
    inTurn.graph.AddGroup(halves[0]);
    inTurn.graph.AddGroup(halves[1]);
    inTurn.Draw();
    test::GraphCanvas blank;
    EXPECT_NE(inTurn.graph.OffscreenPicture, blank.graph.OffscreenPicture);
    EXPECT_TRUE(batched.graph.OffscreenPicture == inTurn.graph.OffscreenPicture)
        << FirstDifference(batched.graph.OffscreenPicture, inTurn.graph.OffscreenPicture);
}

}  // namespace
}  // namespace kv
