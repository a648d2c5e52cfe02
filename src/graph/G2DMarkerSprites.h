#pragma once

// Round markers painted from coverage masks rendered once, in place of one QPainter ellipse each.
//
// Stroking and filling an antialiased circle through QPainter costs microseconds, and a graph of a large
// selection draws ten thousand of them. A marker of a given size and outline width looks the same
// wherever it stands, up to where its centre falls within a device pixel, so its fill and outline
// coverage are rendered by QPainter itself, once for each of kPhases x kPhases positions within a pixel,
// and each marker is then blended into the picture with the same arithmetic QPainter's raster engine
// uses for an antialiased solid span: a marker whose centre lies on a phase gets the pixels drawEllipse
// gives it, up to the one-pixel fringe differences QPainter itself shows between positions of small
// markers. Any other centre moves to the nearest phase, at most 1/(2 kPhases) of a device
// pixel in each direction. An outline of one device pixel or less is still stroked by QPainter (at the
// moved centre), over the fill from the sprite. A shape's sprites are rendered once enough of its markers
// are met to repay them (the first few are drawn by QPainter), and the last few shapes' sprites (a few
// megabytes at most) are kept from one pass to the next, so a redrawn graph renders none anew.
//
// Only a picture the painter writes one to one can be painted this way: a 32-bit premultiplied (or
// opaque) image at one device pixel per pixel, with no transform, clipping, opacity or composition
// mode on the painter. Anything else (a printer, a picture file's painter, a scaled preview) is drawn
// as before.

#include <QImage>
#include <QPen>
#include <QPointF>
#include <QBrush>
#include <QRect>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

namespace kv {

class G2DMarkerSprites {
public:
    static constexpr int kPhases = 8;
    // Markers of one shape drawn by QPainter before the shape's sprites are rendered.
    static constexpr int kUsesBeforeRendering = 48;

    explicit G2DMarkerSprites(QPainter& p, int usesBeforeRendering = kUsesBeforeRendering);
    G2DMarkerSprites(const G2DMarkerSprites&) = delete;
    G2DMarkerSprites& operator=(const G2DMarkerSprites&) = delete;
    ~G2DMarkerSprites();

    // Whether the painter's picture can take markers from sprites at all.
    bool Usable() const { return picture_ != nullptr; }

    // Paints what p.drawEllipse(centre, radius, radius) paints with this pen and brush (the fill, then
    // the outline over it), the centre moved to the nearest phase; an outline of one device pixel or
    // less, stroked by the painter, leaves it with that pen and no brush. False, with nothing painted,
    // for a marker this cannot paint exactly or gains nothing on (an unusual pen or brush, a thin outline
    // without fill, a size beyond the sprites' reach, a marker cut by the picture's edge, one of the
    // first markers of a shape): the caller draws that one itself.
    bool Draw(QPointF centre, double radius, const QPen& pen, const QBrush& brush);

    // The centre a marker is painted at: each coordinate rounded to the nearest 1/kPhases pixel.
    static QPointF Snapped(QPointF centre);
    // Forgets the shapes kept from earlier passes: the next pass starts as the first one does.
    static void ForgetRecentShapes();

private:
    struct Shape;

public:
    // How Draw paints one marker, decided apart from the painting: the shapes are rendered as their
    // markers are met, so the decisions are taken in list order, and the painting may follow elsewhere
    // (into pieces of a picture of the same format, on several threads).
    struct Planned {
        const Shape* shape = nullptr;  // the sprite blended; none: nothing to blend
        QRgb fill = 0, stroke = 0;
        QPointF centre;                // snapped, where a thin outline is stroked
        bool thin = false;             // an outline for QPainter to stroke over the sprite, at centre
        int top = 0, bottom = 0;       // the picture rows the marker may ink, both included
        int left = 0, right = 0;       // and its columns
    };
    // Decides what Draw(centre, radius, pen, brush) would paint, painting nothing. False for a marker
    // Draw leaves to its caller.
    bool Plan(QPointF centre, double radius, const QPen& pen, const QBrush& brush, Planned& plan);
    // Plan for a marker of the same radius, pen and brush style as the one Plan last decided on, where Plan
    // gave true with a sprite: the same shape, without asking again. False where Plan would be (a marker
    // cut by the picture's edge or without a finite place), and after any other Plan.
    bool PlanAgain(QPointF centre, const QBrush& brush, Planned& plan);
    // As PlanAgain for a marker far enough inside the picture that it cannot be cut by its edge, but only
    // the colours are decided now: PlaceLater, which may run on any thread, completes the plan. False
    // where PlanAgain is to be asked.
    bool PlanLater(QPointF centre, const QBrush& brush, Planned& plan);
    void PlaceLater(Planned& plan, double radius) const;
    // Blends a planned marker's sprite into a piece of the picture in its format: `columns` columns from
    // firstColumn and the rows from firstRow, their first pixel at bits; the marker's pixels beyond those
    // columns are left out. The thin outline is the caller's to stroke.
    void Blend(const Planned& plan, uchar* bits, qsizetype bytesPerLine, std::int64_t firstRow,
               std::int64_t firstColumn, std::int64_t columns) const;
    // Marks in mask (a byte per pixel of an area of the picture, row by row) the pixels of the area that a
    // planned marker's sprite paints over whole with an opaque fill: what lay there before is gone.
    void MarkPaintedOver(const Planned& plan, std::uint8_t* mask, const QRect& area) const;
    // The pixels of the painter's picture, when Usable.
    uchar* PictureBits() const { return bits_; }

    // One marker look prepared for painting many markers from several threads at once: the sprites Draw
    // blends, rendered now however few markers have the look. Not usable for a look Draw leaves to QPainter
    // in whole or part (an unusual pen or brush, a thin outline, a size beyond the sprites' reach).
    struct Stamp {
        const Shape* shape = nullptr;
        QRgb fill = 0, stroke = 0;
        int reach = 0;        // whole pixels a marker's ink may lie from its centre, at most
        bool empty = false;   // neither fill nor outline: nothing to paint
        bool Usable() const { return empty || shape != nullptr; }
    };
    Stamp Prepare(double radius, const QPen& pen, const QBrush& brush);
    // Paints a marker of a prepared look as Draw does, but only into the picture's columns [from, to). It
    // writes nothing but those pixels, so threads painting apart columns may run together. False, with
    // nothing painted, for a marker cut by the picture's edge (which Draw leaves to QPainter).
    bool Paint(const Stamp& stamp, QPointF centre, int from, int to) const;

private:
    static std::vector<std::shared_ptr<Shape>>& RecentShapes();
    const Shape* ShapeFor(double radius, const QPen& pen, bool filled, bool stroked);
    QRgb Premultiplied(const QColor& colour);
    bool PlanAt(QPointF centre, const QBrush& brush, Planned& plan);
    bool Placed(const Shape* shape, bool thin, double radius, QPointF centre, Planned& plan) const;
    void Blit(const Shape& shape, std::size_t index, std::int64_t left, std::int64_t top, std::int64_t y0,
              std::int64_t y1, QRgb fillColour, QRgb strokeColour, std::int64_t from, std::int64_t to,
              uchar* bits, qsizetype bytesPerLine, std::int64_t firstRow, std::int64_t firstColumn) const;

    QPainter& painter_;
    QImage* picture_ = nullptr;
    uchar* bits_ = nullptr;  // the picture's pixels, taken once: QImage::bits() is not for several threads
    bool antialiased_ = true;
    int usesBeforeRendering_ = kUsesBeforeRendering;
    std::vector<std::shared_ptr<Shape>> shapes_;      // rendered, in use in this pass
    std::vector<std::shared_ptr<Shape>> candidates_;  // not rendered yet
    const Shape* last_ = nullptr;
    struct Repeat {
        const Shape* shape = nullptr;  // the shape Plan last chose; none after a marker it left to QPainter
        bool filled = false, thin = false;
        double radius = 0.0;
        QRgb stroke = 0;
    } repeat_;
    std::unordered_map<QRgb, QRgb> premultiplied_;
};

}  // namespace kv
