// Markers painted from sprites against the same markers painted by QPainter: on a phase of the pixel
// grid the pixels must be the very same, anywhere else they are the same marker moved to the nearest phase.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/G2DGroup.h"
#include "graph/G2DMarkerSprites.h"
#include "graph/Graph2D.h"

#include "GraphCanvas.h"

namespace kv {
namespace {

constexpr int kSide = 120;
constexpr double kPhase = 1.0 / G2DMarkerSprites::kPhases;

// A background that is not one colour, so a blend that rounds differently shows.
QImage Background(QImage::Format format)
{
    QImage image(kSide, kSide, format);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int a = format == QImage::Format_RGB32 ? 255 : 128 + (x * 7 + y) % 128;
            // Premultiplied: no channel above the alpha.
            image.setPixel(x, y, qRgba((x * 37) % a, (y * 53) % a, ((x + y) * 11) % a, a));
        }
    }
    return image;
}

struct Marker {
    QPointF centre;
    double radius;
    QPen pen;
    QBrush brush;
};

QImage PaintDirect(QImage image, const std::vector<Marker>& markers)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Marker& m : markers) {
        p.setPen(m.pen);
        p.setBrush(m.brush);
        p.drawEllipse(m.centre, m.radius, m.radius);
    }
    return image;
}

// Painted from sprites as the drawing pass does, QPainter drawing what they refuse; counts the markers
// the sprites painted.
QImage PaintSprites(QImage image, const std::vector<Marker>& markers, int* painted = nullptr)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    G2DMarkerSprites sprites(p, 1);
    EXPECT_TRUE(sprites.Usable());
    int n = 0;
    for (const Marker& m : markers) {
        if (sprites.Draw(m.centre, m.radius, m.pen, m.brush)) {
            ++n;
        } else {
            p.setPen(m.pen);
            p.setBrush(m.brush);
            p.drawEllipse(m.centre, m.radius, m.radius);
        }
    }
    if (painted != nullptr) *painted = n;
    return image;
}

// The largest difference of one channel (alpha included) between two pictures, and where it first is.
struct Difference {
    int most = 0;
    std::string where = "nowhere";
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > d.most) {
                d.most = most;
                d.where = QStringLiteral("(%1, %2): %3 against %4")
                              .arg(x)
                              .arg(y)
                              .arg(p, 8, 16)
                              .arg(q, 8, 16)
                              .toStdString();
            }
        }
    }
    return d;
}

QPen Outline(QColor colour, double width) { return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin); }

struct Look {
    double diameter, outlineWidth;  // outline 0: none
    QColor fill, outline;           // fill invalid: none
};

// Every phase, each marker overlapping its neighbours' fringes; then markers cut by each edge. The
// largest difference of a channel between QPainter's picture and the sprites' on each picture format.
Difference MostDifference(const Look& look)
{
    const QPen pen = look.outlineWidth > 0.0 ? Outline(look.outline, look.outlineWidth) : QPen(Qt::NoPen);
    const QBrush brush = look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush);
    const double r = look.diameter / 2.0;
    std::vector<Marker> markers;
    for (int fy = 0; fy < G2DMarkerSprites::kPhases; ++fy)
        for (int fx = 0; fx < G2DMarkerSprites::kPhases; ++fx)
            markers.push_back({QPointF(30 + 8 * fx + fx * kPhase, 30 + 8 * fy + fy * kPhase), r, pen, brush});
    for (const QPointF c : {QPointF(-1.375, 50.5), QPointF(kSide - 0.625, 20.25), QPointF(40.125, -2.0),
                            QPointF(70.0, kSide + 1.875), QPointF(-3.5, -3.5)})
        markers.push_back({c, r, pen, brush});
    // Markers that just stay inside an edge, in the first and last rows too: the rows the sprites blend
    // are wider than the marker and are cut at the picture's edge (a sanitized build sees any blend past
    // the picture's first or last pixel).
    const double reach = r + look.outlineWidth / 2.0;
    auto onGrid = [](double x) { return std::floor(x / kPhase) * kPhase; };
    for (int k = 0; k < 8; ++k) {
        const double nearEnd = onGrid(kSide - reach - 0.375 - 0.5 * k);
        const double nearStart = onGrid(reach + 0.375 + 0.5 * k + kPhase);
        markers.push_back({QPointF(nearEnd, 98.0 + 2.5 * k), r, pen, brush});
        markers.push_back({QPointF(nearStart, 99.0 + 2.5 * k), r, pen, brush});
        markers.push_back({QPointF(nearEnd, nearEnd), r, pen, brush});
        markers.push_back({QPointF(nearStart, nearStart), r, pen, brush});
    }
    Difference most;
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage direct = PaintDirect(Background(format), markers);
        int painted = 0;
        const QImage sprites = PaintSprites(Background(format), markers, &painted);
        // Only markers cut by the edge, and thin outlines without fill, are left to QPainter.
        if (look.fill.isValid() || look.outlineWidth > 1.0) {
            EXPECT_GE(painted, G2DMarkerSprites::kPhases * G2DMarkerSprites::kPhases) << look.diameter;
        }
        const Difference d = Compare(direct, sprites);
        if (d.most > most.most) most = d;
    }
    return most;
}

TEST(G2DMarkerSprites, OnThePhaseGridTheyPaintExactlyWhatQPainterPaints)
{
    const std::vector<Look> looks = {
        {7.097, 1.0139, QColor(200, 30, 60), Qt::black},  // the graph window's markers on a 511-pixel canvas
        {9.72, 1.39, QColor(10, 250, 120), Qt::black},
        {1.07, 0.5, Qt::red, Qt::black},                 // smaller than the outline is wide
        {0.87, 0.97, Qt::red, Qt::black},                // a thin outline overlapping itself
        {3.3, 0.3, Qt::yellow, QColor(0, 0, 0, 128)},    // hairline, see-through outline
        {12.3, 4.1, QColor(20, 40, 230, 90), Qt::darkGreen},  // see-through fill, thick outline
        {16.6, 2.3, QColor(), QColor(255, 0, 255, 200)}, // outline alone
        {5.55, 0.0, QColor(90, 90, 90), QColor()},       // fill alone
        {0.0, 1.5, Qt::cyan, Qt::blue},                  // no size: what QPainter makes of it
        {40.3, 3.1, Qt::green, Qt::black},               // a large one
    };
    for (const Look& look : looks) {
        const Difference d = MostDifference(look);
        EXPECT_EQ(d.most, 0) << "diameter " << look.diameter << ", outline " << look.outlineWidth << " at " << d.where;
    }
}

// A circle whose size is a sum of a few powers of two puts points of QPainter's flattened curves on
// rounding ties that depend on the whole-pixel position too, so QPainter itself does not draw it alike
// at every whole-pixel shift: up to 14 steps of 255 in a fringe pixel. A sprite is QPainter's drawing at
// another whole-pixel position and differs by as much there, no more.
TEST(G2DMarkerSprites, SizesOnRoundingTiesDifferByAFewStepsInFringePixels)
{
    const std::vector<Look> looks = {
        {1.0, 0.0, Qt::red, QColor()},     {2.0, 1.01, Qt::red, Qt::black}, {0.5, 1.5, Qt::red, Qt::black},
        {1.0, 3.0, Qt::red, Qt::black},    {5.0, 3.0, Qt::red, Qt::black},  {4.0, 1.0, Qt::red, Qt::black},
    };
    for (const Look& look : looks) {
        const Difference d = MostDifference(look);
        EXPECT_LE(d.most, 16) << "diameter " << look.diameter << ", outline " << look.outlineWidth << " at " << d.where;
    }
}

TEST(G2DMarkerSprites, OffTheGridAMarkerMovesToTheNearestPhase)
{
    const QPen pen = Outline(Qt::black, 1.3);
    const QBrush brush(QColor(180, 100, 20));
    for (const QPointF centre : {QPointF(40.03, 41.97), QPointF(60.0624, 60.0626), QPointF(17.5 + 1e-9, 80.49)}) {
        const QPointF snapped = G2DMarkerSprites::Snapped(centre);
        EXPECT_LE(std::abs(snapped.x() - centre.x()), kPhase / 2.0);
        EXPECT_LE(std::abs(snapped.y() - centre.y()), kPhase / 2.0);
        const QImage direct = PaintDirect(Background(QImage::Format_RGB32), {{snapped, 4.0, pen, brush}});
        const QImage sprites = PaintSprites(Background(QImage::Format_RGB32), {{centre, 4.0, pen, brush}});
        EXPECT_TRUE(direct == sprites) << Compare(direct, sprites).where;
    }
}

TEST(G2DMarkerSprites, APictureOrPenTheyCannotCopyExactlyIsLeftToQPainter)
{
    QImage rgb(40, 40, QImage::Format_RGB32);
    QImage straightAlpha(40, 40, QImage::Format_ARGB32);
    const QBrush fill(Qt::red);
    {
        QPainter p(&straightAlpha);
        EXPECT_FALSE(G2DMarkerSprites(p).Usable());
    }
    QPainter p(&rgb);
    p.scale(2.0, 2.0);
    EXPECT_FALSE(G2DMarkerSprites(p).Usable());
    p.resetTransform();
    p.setClipRect(0, 0, 20, 20);
    EXPECT_FALSE(G2DMarkerSprites(p).Usable());
    p.setClipping(false);
    p.setOpacity(0.5);
    EXPECT_FALSE(G2DMarkerSprites(p).Usable());
    p.setOpacity(1.0);
    G2DMarkerSprites sprites(p);
    ASSERT_TRUE(sprites.Usable());
    EXPECT_FALSE(sprites.Draw({20, 20}, 4.0, QPen(Qt::black, 1.0, Qt::DashLine), fill));
    EXPECT_FALSE(sprites.Draw({20, 20}, 4.0, Qt::NoPen, QBrush(Qt::red, Qt::Dense4Pattern)));
    EXPECT_FALSE(sprites.Draw({20, 20}, 400.0, Qt::NoPen, fill));
    EXPECT_FALSE(sprites.Draw({NAN, 20}, 4.0, Qt::NoPen, fill));
}

TEST(G2DMarkerSprites, AShapeOnlyAFewMarkersHaveIsLeftToQPainter)
{
    QImage picture(100, 100, QImage::Format_RGB32);
    QPainter p(&picture);
    G2DMarkerSprites sprites(p);
    const QPen pen = Outline(Qt::black, 1.25);
    const QBrush fill(Qt::red);
    // Every marker a size of its own: rendering each one's sprites would cost far more than drawing it.
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(sprites.Draw({50, 50}, 3.0 + 0.0173 * i, pen, fill)) << i;
    // A size many markers share gets its sprites once enough of them are met.
    for (int i = 1; i < G2DMarkerSprites::kUsesBeforeRendering; ++i)
        EXPECT_FALSE(sprites.Draw({50, 50}, 2.7182, pen, fill)) << i;
    EXPECT_TRUE(sprites.Draw({50, 50}, 2.7182, pen, fill));
}

// The drawing pass takes sprites where it can: a set drawn on an unclipped picture is the set drawn by
// QPainter alone (a clip over the whole picture turns sprites off) when its points lie on the phase grid.
TEST(G2DMarkerSprites, TheDrawingPassPaintsTheSameSetEitherWay)
{
    // Outlines wider than a pixel, the same to the last bit; and thin ones, which QPainter strokes over
    // the sprites' fill, the same but for a faint fringe.
    for (const double onePoint : {1.37, 0.9}) {
        SCOPED_TRACE(onePoint);
        test::GraphCanvas canvas;
        canvas.graph.OnePoint = onePoint;
        G2DGroup set;
        // Enough markers of each look for the pass to render its sprites; world x is pixel 50 + 2x, so
        // sixteenths are phases.
        for (int i = 0; i < 450; ++i) {
            G2DPoint p;
            p.X = 5.0 + (i % 45) * 2.0 + (i % 8) / 16.0;
            p.Y = 10.0 + (i / 45) * 9.0 + (i * 3 % 8) / 16.0;
            p.Size = 4.0 + (i % 3);
            p.FillColor = Colour32::fromRgb(20 * (i % 12), 255 - 6 * i, 100);
            p.FillOpacity = i % 4 == 0 ? 60.0 : 100.0;
            p.OutlineColor = Colour32::fromRgb(0, 0, 0);
            p.OutlineWidth = i % 7 == 0 ? 0.0 : 1.0;
            set.AddPoint(p);
        }
        canvas.graph.AddGroup(set);
        QImage blank(301, 301, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QImage pictures[2];
        for (const bool clipped : {false, true}) {
            QImage picture = blank.copy();
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing, true);
            if (clipped) p.setClipRect(picture.rect());
            DrawGroupList(p, canvas.graph, canvas.graph.DataGroups, true);
            p.end();
            pictures[clipped ? 1 : 0] = picture;
        }
        EXPECT_NE(pictures[0], blank);
        const Difference d = Compare(pictures[0], pictures[1]);
        EXPECT_LE(d.most, onePoint > 1.0 ? 0 : 8) << d.where;
    }
}

}  // namespace
TEST(G2DMarkerSpritesPrepared, PaintedInColumnsAsDrawPaintsThem)
{
    // Fills of several sizes, opaque and see-through, and a wide outline, at centres off the phases, over
    // a background of many colours: painted column range by column range, the pixels are Draw's.
    std::vector<Marker> markers;
    const QColor colours[] = {QColor(200, 30, 90), QColor(20, 160, 40, 120), QColor(0, 0, 255)};
    for (int i = 0; i < 60; ++i) {
        const QColor colour = colours[i % 3];
        const QPen pen = i % 5 == 4 ? QPen(QColor(10, 10, 10), 2.5) : QPen(Qt::NoPen);
        markers.push_back({QPointF(15 + (i * 37) % 90 + 0.37 * (i % 7), 15 + (i * 53) % 90 + 0.29 * (i % 5)),
                           0.7 + (i % 4) * 1.3, pen, QBrush(colour)});
    }
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage background = Background(format);
        QImage drawn = background;
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing, true);
            G2DMarkerSprites sprites(p, 0);
            for (const Marker& m : markers) ASSERT_TRUE(sprites.Draw(m.centre, m.radius, m.pen, m.brush));
        }
        QImage painted = background;
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing, true);
            G2DMarkerSprites sprites(p, 0);
            for (const Marker& m : markers) {
                const G2DMarkerSprites::Stamp stamp = sprites.Prepare(m.radius, m.pen, m.brush);
                ASSERT_TRUE(stamp.Usable());
                for (int from = 0; from < kSide; from += 7) {
                    ASSERT_TRUE(sprites.Paint(stamp, m.centre, from, from + 7));
                }
            }
        }
        EXPECT_TRUE(painted == drawn) << format;
    }
}

}  // namespace kv
