#pragma once

// Many round markers painted on several threads with the very pixels painting them one after another gives.
//
// The sprites fill a marker quickly, but a thin outline (one device pixel or less) is stroked by QPainter
// one marker at a time, and at a million markers that stroking is most of the graph's drawing. The markers
// are first planned in list order on the calling thread (which shapes are rendered depends on the markers
// met before). The picture is then cut into square tiles, which worker threads take in turn, the busiest
// first. A worker paints, in list order, the markers whose ink may meet its tile onto a picture of its own:
// the tile's pixels from the picture, with a margin all round wider than any marker, so that no marker it
// paints reaches the edge of that picture unless it also reaches the same edge of the real one. Its
// painter is moved by whole pixels only, which leaves every coordinate the stroker sees exactly as it is
// on the real picture, up to that move. A pixel's new value depends on its old value and on the markers
// over it alone, so the tile's own pixels, copied back, are the pixels the real picture would get.
//
// Before painting, a worker drops the markers that leave no trace in its tile: a sprite's opaque fill
// covering a pixel whole puts its colour there whatever lay beneath, so a marker whose every pixel in the
// tile some later marker covers so is painted over entirely. On a small diagram of a large selection,
// markers hundreds deep, nearly all are.

#include <QBrush>
#include <QPen>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

#include "graph/G2DMarkerSprites.h"

class QPainter;

namespace kv {

class G2DMarkerBatch {
public:
    // Markers in a set below which painting them one after another costs less than cutting tiles.
    static constexpr std::size_t kFewestMarkers = 4096;

    // The sprites of the painter that paints the picture; they must be Usable.
    explicit G2DMarkerBatch(G2DMarkerSprites& sprites);

    // Room for this many markers more.
    void Reserve(std::size_t markers) { entries_.reserve(entries_.size() + markers); }

    // The next marker, as p.drawEllipse(centre, radius, radius) with this pen and brush paints it where
    // the sprites leave it to QPainter, as the sprites paint it otherwise.
    void Add(QPointF centre, double radius, const QPen& pen, const QBrush& brush);

    // Paints every marker added, in order, onto the sprites' picture through p (the painter of that
    // picture) and clears the batch. threads: worker threads, 0 for one per core; with one, for a small
    // set, or for one whose markers reach too far for tiles, the markers are painted one after another
    // through p (leaving out those painted over whole).
    void Paint(QPainter& p, int threads);

private:
    enum class Way : std::uint8_t { Sprite, Painter };
    struct Entry {
        G2DMarkerSprites::Planned plan;  // a painter's marker: its centre, and the pixels it may ink
        std::uint32_t look = 0;          // its pen and radius (and for a painter's marker, its brush)
        Way way = Way::Sprite;
        bool later = false;              // its colours decided, its place not yet
    };
    struct Look {
        QPen pen;
        QBrush brush;
        double radius = 0.0;
        bool withBrush = false;
    };

    // The pixels a marker with a thin outline inks (its fill and outline), for each phase of its centre:
    // per row from the pixel holding the centre, the first and last column inked, rows with none left out.
    struct Ink {
        double radius = 0.0;
        QPen pen;
        std::vector<std::int32_t> rows;    // dy, first, last for each row, phase after phase
        std::vector<std::uint32_t> start;  // per phase, its first row (in threes); one more at the end
    };
    // thin: per look, whether sprite markers of that look have a thin outline.
    void ListInks(bool antialiased, const std::vector<bool>& thin);

    std::uint32_t LookFor(const QPen& pen, const QBrush* brush, double radius);
    void PaintEntry(QPainter& painter, const Entry& entry, uchar* bits, qsizetype bytesPerLine,
                    std::int64_t firstRow, std::int64_t firstColumn, std::int64_t columns,
                    std::uint32_t& lastLook) const;
    std::vector<std::uint32_t> Seen(const std::uint32_t* markers, std::size_t count, const QRect& area) const;
    void PaintInOrder(QPainter& p, const std::vector<std::uint32_t>& visible) const;
    void PaintInTiles(QPainter& p, int threads, int reach, const std::vector<std::uint32_t>& inside) const;

    G2DMarkerSprites& sprites_;
    std::vector<Entry> entries_;
    std::vector<Look> looks_;
    // The last marker was planned a sprite's way, with this look and brush style: the next like it is too.
    bool repeating_ = false;
    std::uint32_t repeatLook_ = 0;
    Qt::BrushStyle repeatBrush_ = Qt::NoBrush;
    std::vector<std::unique_ptr<Ink>> inks_;
    std::vector<const Ink*> inkOfLook_;  // per look, the pixels its thin-outlined sprite markers ink; or none
};

}  // namespace kv
