#include "graph/G2DMarkerBatch.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "graph/G2DDrawList.h"
#include "model/ParallelMap.h"

namespace kv {

namespace {

// A marker whose ink may span more pixels than this across (a huge marker, or one without a finite place)
// would need margins as large as the picture: the batch is then painted in order.
constexpr int kLongestReach = 160;
// Tiles are squares of this side, or of the largest marker's: small enough that a crowd of markers on a
// small diagram is shared among the threads, large enough that a marker, painted in every tile it meets,
// meets few.
constexpr int kLeastTileSide = 16;
constexpr std::uint32_t kNoLook = std::numeric_limits<std::uint32_t>::max();

}  // namespace

G2DMarkerBatch::G2DMarkerBatch(G2DMarkerSprites& sprites) : sprites_(sprites) {}

std::uint32_t G2DMarkerBatch::LookFor(const QPen& pen, const QBrush* brush, double radius)
{
    // Neighbouring markers mostly share their pen and size; a marker the sprites paint needs no brush (its
    // fill colour is planned), so a set whose every point has a colour of its own keeps one look.
    if (!looks_.empty()) {
        const Look& last = looks_.back();
        if (last.radius == radius && last.pen == pen &&
            (brush == nullptr || (last.withBrush && last.brush == *brush))) {
            return static_cast<std::uint32_t>(looks_.size() - 1);
        }
    }
    looks_.push_back({pen, brush != nullptr ? *brush : QBrush(Qt::NoBrush), radius, brush != nullptr});
    return static_cast<std::uint32_t>(looks_.size() - 1);
}

void G2DMarkerBatch::Add(QPointF centre, double radius, const QPen& pen, const QBrush& brush)
{
    Entry entry;
    // A run of markers of one size, pen and brush style, the usual set, is decided on once: each further
    // marker is only placed.
    const bool again = repeating_ && radius == looks_[repeatLook_].radius && brush.style() == repeatBrush_ &&
                       pen == looks_[repeatLook_].pen;
    if (again && sprites_.PlanLater(centre, brush, entry.plan)) {
        entry.look = repeatLook_;
        entry.later = true;
        entries_.push_back(entry);
        return;
    }
    if (again && sprites_.PlanAgain(centre, brush, entry.plan)) {
        if (entry.plan.shape != nullptr || entry.plan.thin) {
            entry.look = repeatLook_;
            entries_.push_back(entry);
        }
        return;
    }
    repeating_ = false;
    if (sprites_.Plan(centre, radius, pen, brush, entry.plan)) {
        if (entry.plan.shape == nullptr && !entry.plan.thin) {
            return;  // nothing to paint
        }
        entry.look = LookFor(pen, nullptr, radius);
        repeating_ = entry.plan.shape != nullptr || entry.plan.thin;
        repeatLook_ = entry.look;
        repeatBrush_ = brush.style();
    } else {
        // QPainter's marker: the pixels its fill and outline may ink, with a pixel of antialiased fringe and
        // a mitred corner of the flattened outline to spare. A marker without a finite place or size
        // reaches everywhere, and the batch is then painted in order.
        entry.way = Way::Painter;
        entry.plan.centre = centre;
        double half = 0.0;
        if (pen.style() != Qt::NoPen) {
            const double width = std::max(1.0, pen.widthF());
            const bool mitred = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
            half = width / 2.0 * (mitred ? std::max(1.0, pen.miterLimit()) : 1.0);
        }
        const double top = std::floor(centre.y() - radius - half) - 2.0;
        const double bottom = std::floor(centre.y() + radius + half) + 2.0;
        const double left = std::floor(centre.x() - radius - half) - 2.0;
        const double right = std::floor(centre.x() + radius + half) + 2.0;
        constexpr double kFar = 1.0e8;
        const bool placed = top > -kFar && bottom < kFar && left > -kFar && right < kFar;  // false for NaN
        constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
        entry.plan.top = placed ? static_cast<int>(top) : kLeast;
        entry.plan.bottom = placed ? static_cast<int>(bottom) : kMost;
        entry.plan.left = placed ? static_cast<int>(left) : kLeast;
        entry.plan.right = placed ? static_cast<int>(right) : kMost;
        entry.look = LookFor(pen, &brush, radius);
    }
    entries_.push_back(entry);
}

void G2DMarkerBatch::PaintEntry(QPainter& painter, const Entry& entry, uchar* bits, qsizetype bytesPerLine,
                                std::int64_t firstRow, std::int64_t firstColumn, std::int64_t columns,
                                std::uint32_t& lastLook) const
{
    const Look& look = looks_[entry.look];
    // The painter keeps the pen and brush it was last handed: a look's pen and brush for QPainter's
    // marker, its pen and no brush for an outline over a sprite.
    const std::uint32_t handing = 2 * entry.look + (entry.way == Way::Painter ? 1 : 0);
    const bool handed = lastLook == handing;
    lastLook = handing;
    if (entry.way == Way::Painter) {
        if (!handed) {
            painter.setPen(look.pen);
            painter.setBrush(look.brush);
        }
        painter.drawEllipse(entry.plan.centre, look.radius, look.radius);
        return;
    }
    sprites_.Blend(entry.plan, bits, bytesPerLine, firstRow, firstColumn, columns);
    if (entry.plan.thin) {
        if (!handed) {
            painter.setPen(look.pen);
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(entry.plan.centre, look.radius, look.radius);
    }
}

std::vector<std::uint32_t> G2DMarkerBatch::Seen(const std::uint32_t* markers, std::size_t count, const QRect& area) const
{
    // From the last marker back: a marker all of whose pixels in the area later markers paint over whole
    // leaves no trace there and is not painted. At a million markers on a small diagram nearly all are.
    //
    // The pixels a marker may ink: for an outline stroked over a sprite, those whose centres lie within two
    // pixels of its circle (the thin stroker inks the pixels about the path, and the sprite's fill lies
    // within the circle and its fringe); for any other marker, the rectangle about it. The round ones are
    // listed once for each phase of the centre, row by row from the pixel holding the centre.
    constexpr int kPhases = G2DMarkerSprites::kPhases;
    struct Row {
        int dy, first, last;
    };
    struct Disk {
        double radius;
        std::vector<std::vector<Row>> phases;  // an empty list: not made yet (a disk has a row at least)
    };
    std::vector<Disk> disks;  // the sizes met most recently last
    const auto rowsOf = [&](double radius, int fx, int fy) -> const std::vector<Row>& {
        auto disk = std::find_if(disks.rbegin(), disks.rend(), [&](const Disk& d) { return d.radius == radius; });
        if (disk == disks.rend()) {
            if (disks.size() >= 8) {
                disks.erase(disks.begin());
            }
            disks.push_back({radius, std::vector<std::vector<Row>>(kPhases * kPhases)});
            disk = disks.rbegin();
        }
        std::vector<Row>& rows = disk->phases[static_cast<std::size_t>(fy * kPhases + fx)];
        if (rows.empty()) {
            const double reach = radius + 2.0;
            const double cx = static_cast<double>(fx) / kPhases, cy = static_cast<double>(fy) / kPhases;
            const int extent = static_cast<int>(std::ceil(reach)) + 1;
            for (int dy = -extent; dy <= extent; ++dy) {
                const double d = dy + 0.5 - cy;
                if (std::abs(d) <= reach) {
                    const double half = std::sqrt(reach * reach - d * d);
                    rows.push_back({dy, static_cast<int>(std::ceil(cx - half - 0.5)),
                                    static_cast<int>(std::floor(cx + half - 0.5))});
                }
            }
        }
        return rows;
    };
    const auto columns = static_cast<std::size_t>(area.width());
    std::vector<std::uint8_t> paintedOver(columns * static_cast<std::size_t>(area.height()), 0);
    // A tile's rows, as wide as the usual tile, are also kept as bits, a row tested in one step: a crowd's
    // markers, nearly all tested whole before they are found painted over, make this the loop that counts.
    const bool asBits = columns <= 64;
    std::vector<std::uint64_t> bits(asBits ? static_cast<std::size_t>(area.height()) : 0, 0);
    const auto covered = [&](int y, int x0, int x1) {
        x0 = std::max(x0, area.left());
        x1 = std::min(x1, area.right());
        if (x0 > x1) {
            return true;
        }
        if (asBits) {
            const int from = x0 - area.left(), span = x1 - x0 + 1;
            const std::uint64_t wanted = (span == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << span) - 1) << from;
            return (bits[static_cast<std::size_t>(y - area.top())] & wanted) == wanted;
        }
        const std::uint8_t* row = paintedOver.data() + static_cast<std::size_t>(y - area.top()) * columns;
        for (int x = x0; x <= x1; ++x) {
            if (row[x - area.left()] == 0) {
                return false;
            }
        }
        return true;
    };
    std::vector<std::uint32_t> seen;
    for (std::size_t n = count; n-- > 0;) {
        const Entry& e = entries_[markers[n]];
        const G2DMarkerSprites::Planned& plan = e.plan;
        bool hidden = true;
        if (e.way == Way::Sprite && plan.thin) {
            // The centre lies on the phase grid, so these are whole numbers, exactly.
            const auto qx = static_cast<std::int64_t>(plan.centre.x() * kPhases);
            const auto qy = static_cast<std::int64_t>(plan.centre.y() * kPhases);
            const std::int64_t px = (qx >= 0 ? qx : qx - (kPhases - 1)) / kPhases;
            const std::int64_t py = (qy >= 0 ? qy : qy - (kPhases - 1)) / kPhases;
            const int fx = static_cast<int>(qx - px * kPhases), fy = static_cast<int>(qy - py * kPhases);
            const auto inRow = [&](std::int64_t dy, std::int64_t firstColumn, std::int64_t lastColumn) {
                const std::int64_t y = py + dy;
                return y < area.top() || y > area.bottom() ||
                       covered(static_cast<int>(y), static_cast<int>(px + firstColumn), static_cast<int>(px + lastColumn));
            };
            if (const Ink* ink = e.look < inkOfLook_.size() ? inkOfLook_[e.look] : nullptr) {
                const auto phase = static_cast<std::size_t>(fy * kPhases + fx);
                for (std::uint32_t r = ink->start[phase]; r < ink->start[phase + 1] && hidden; ++r) {
                    hidden = inRow(ink->rows[3 * r], ink->rows[3 * r + 1], ink->rows[3 * r + 2]);
                }
            } else {
                for (const Row& row : rowsOf(looks_[e.look].radius, fx, fy)) {
                    if (!inRow(row.dy, row.first, row.last)) {
                        hidden = false;
                        break;
                    }
                }
            }
        } else {
            const int y0 = std::max(area.top(), plan.top), y1 = std::min(area.bottom(), plan.bottom);
            for (int y = y0; y <= y1 && hidden; ++y) {
                hidden = covered(y, plan.left, plan.right);
            }
        }
        if (hidden) {
            continue;
        }
        seen.push_back(markers[n]);
        if (e.way == Way::Sprite) {
            sprites_.MarkPaintedOver(plan, paintedOver.data(), area);
            if (asBits) {
                const int y0 = std::max(area.top(), plan.top), y1 = std::min(area.bottom(), plan.bottom);
                for (int y = y0; y <= y1; ++y) {
                    const auto r = static_cast<std::size_t>(y - area.top());
                    const std::uint8_t* row = paintedOver.data() + r * columns;
                    std::uint64_t b = 0;
                    for (std::size_t x = 0; x < columns; ++x) {
                        b |= static_cast<std::uint64_t>(row[x] != 0) << x;
                    }
                    bits[r] = b;
                }
            }
        }
    }
    std::reverse(seen.begin(), seen.end());
    return seen;
}

void G2DMarkerBatch::ListInks(bool antialiased, const std::vector<bool>& thin)
{
    // Rendered here by QPainter itself, the fill and then the outline of each phase onto a transparent
    // atlas, as a marker paints them: a pixel left without alpha was never blended at all. Far fewer pixels
    // than the disk about the circle's rim, which spares painting most markers of a crowd stacked on
    // few positions, their fringes beyond the reach of any later marker's solid fill.
    constexpr int kPhases = G2DMarkerSprites::kPhases;
    inkOfLook_.assign(looks_.size(), nullptr);
    const auto sameOutline = [](const QPen& a, const QPen& b) {
        return a.widthF() == b.widthF() && a.capStyle() == b.capStyle() && a.joinStyle() == b.joinStyle() &&
               a.miterLimit() == b.miterLimit();
    };
    for (std::size_t l = 0; l < looks_.size(); ++l) {
        if (!thin[l]) {
            continue;
        }
        const Look& look = looks_[l];
        const auto known = std::find_if(inks_.begin(), inks_.end(), [&](const std::unique_ptr<Ink>& ink) {
            return ink->radius == look.radius && sameOutline(ink->pen, look.pen);
        });
        if (known != inks_.end()) {
            inkOfLook_[l] = known->get();
            continue;
        }
        auto ink = std::make_unique<Ink>();
        ink->radius = look.radius;
        ink->pen = QPen(QBrush(Qt::white), look.pen.widthF(), Qt::SolidLine, look.pen.capStyle(), look.pen.joinStyle());
        ink->pen.setMiterLimit(look.pen.miterLimit());
        // A thin outline (at most a pixel wide) inks no pixel farther than two pixels from its circle.
        const int margin = static_cast<int>(std::ceil(look.radius)) + 4;
        const int cell = 2 * margin + 2;
        QImage atlas(kPhases * cell, kPhases * cell, QImage::Format_ARGB32_Premultiplied);
        atlas.fill(Qt::transparent);
        {
            QPainter a(&atlas);
            a.setRenderHint(QPainter::Antialiasing, antialiased);
            for (int fy = 0; fy < kPhases; ++fy) {
                for (int fx = 0; fx < kPhases; ++fx) {
                    const QPointF centre(fx * cell + margin + static_cast<double>(fx) / kPhases,
                                         fy * cell + margin + static_cast<double>(fy) / kPhases);
                    a.setPen(Qt::NoPen);
                    a.setBrush(Qt::white);
                    a.drawEllipse(centre, look.radius, look.radius);
                    a.setPen(ink->pen);
                    a.setBrush(Qt::NoBrush);
                    a.drawEllipse(centre, look.radius, look.radius);
                }
            }
        }
        bool fits = true;
        for (int fy = 0; fy < kPhases; ++fy) {
            for (int fx = 0; fx < kPhases; ++fx) {
                ink->start.push_back(static_cast<std::uint32_t>(ink->rows.size() / 3));
                for (int y = 0; y < cell; ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(atlas.constScanLine(fy * cell + y)) + fx * cell;
                    int first = cell, last = -1;
                    for (int x = 0; x < cell; ++x) {
                        if (qAlpha(line[x]) != 0) {
                            first = std::min(first, x);
                            last = x;
                        }
                    }
                    if (last >= 0) {
                        ink->rows.insert(ink->rows.end(), {y - margin, first - margin, last - margin});
                        fits = fits && first > 0 && last < cell - 1 && y > 0 && y < cell - 1;
                    }
                }
            }
        }
        ink->start.push_back(static_cast<std::uint32_t>(ink->rows.size() / 3));
        if (!fits) {
            continue;  // the disk about the rim serves
        }
        inkOfLook_[l] = ink.get();
        inks_.push_back(std::move(ink));
    }
}

void G2DMarkerBatch::PaintInOrder(QPainter& p, const std::vector<std::uint32_t>& visible) const
{
    auto* picture = static_cast<QImage*>(p.device());
    std::uint32_t lastLook = kNoLook;
    for (const std::uint32_t k : visible) {
        PaintEntry(p, entries_[k], sprites_.PictureBits(), picture->bytesPerLine(), 0, 0, picture->width(), lastLook);
    }
}

void G2DMarkerBatch::Paint(QPainter& p, int threads)
{
    auto* picture = static_cast<QImage*>(p.device());
    const QRect whole = picture->rect();
    // On every thread, in pieces of the list: the markers only decided on as they were added are placed;
    // those wholly beyond the picture, which paint nothing, are left out, and the largest of the others
    // sets the tiles' margins.
    constexpr std::size_t kPiece = 8192;
    struct Piece {
        std::vector<std::uint32_t> inside;
        std::vector<std::uint32_t> thinLooks;  // the looks of its sprites with thin outlines
        int reach = 0;
        bool far = false;
    };
    std::vector<Piece> pieces((entries_.size() + kPiece - 1) / kPiece);
    ParallelControl placing;
    placing.threads = ParallelThreadCount(static_cast<unsigned>(std::max(0, threads)));
    ParallelFor(
        pieces.size(),
        [&](std::size_t index) {
            Piece& piece = pieces[index];
            const std::size_t end = std::min(entries_.size(), (index + 1) * kPiece);
            piece.inside.reserve(end - index * kPiece);
            for (std::size_t k = index * kPiece; k < end; ++k) {
                Entry& e = entries_[k];
                if (e.later) {
                    sprites_.PlaceLater(e.plan, looks_[e.look].radius);
                    e.later = false;
                }
                const G2DMarkerSprites::Planned& plan = e.plan;
                if (plan.bottom < 0 || plan.top > whole.bottom() || plan.right < 0 || plan.left > whole.right()) {
                    continue;
                }
                piece.inside.push_back(static_cast<std::uint32_t>(k));
                if (e.way == Way::Sprite && plan.thin && (piece.thinLooks.empty() || piece.thinLooks.back() != e.look)) {
                    piece.thinLooks.push_back(e.look);
                }
                const std::int64_t tall = std::int64_t{plan.bottom} - plan.top + 1;
                const std::int64_t wide = std::int64_t{plan.right} - plan.left + 1;
                piece.far = piece.far || tall > kLongestReach || wide > kLongestReach;
                piece.reach =
                    std::max(piece.reach, static_cast<int>(std::min<std::int64_t>(std::max(tall, wide), kLongestReach)));
            }
        },
        placing);
    std::vector<std::uint32_t> inside;
    std::vector<bool> thin(looks_.size(), false);
    int reach = 0;
    bool far = false;
    {
        std::size_t total = 0;
        for (const Piece& piece : pieces) {
            total += piece.inside.size();
        }
        inside.reserve(total);
    }
    for (Piece& piece : pieces) {
        inside.insert(inside.end(), piece.inside.begin(), piece.inside.end());
        piece.inside = {};
        for (const std::uint32_t look : piece.thinLooks) {
            thin[look] = true;
        }
        reach = std::max(reach, piece.reach);
        far = far || piece.far;
    }
    ListInks(p.testRenderHint(QPainter::Antialiasing), thin);
    const bool tiled = !far && inside.size() >= kFewestMarkers &&
                       ParallelThreadCount(static_cast<unsigned>(std::max(0, threads))) > 1;
    if (tiled) {
        PaintInTiles(p, threads, reach, inside);
    } else {
        PaintInOrder(p, Seen(inside.data(), inside.size(), whole));
    }
    entries_.clear();
    looks_.clear();
    inkOfLook_.clear();
    repeating_ = false;
}

void G2DMarkerBatch::PaintInTiles(QPainter& p, int threads, int reach, const std::vector<std::uint32_t>& inside) const
{
    auto* picture = static_cast<QImage*>(p.device());
    const int width = picture->width(), height = picture->height();
    const QImage::Format format = picture->format();
    const QPainter::RenderHints hints = p.renderHints();
    uchar* const bits = sprites_.PictureBits();
    const qsizetype bytesPerLine = picture->bytesPerLine();

    // Each tile's markers in list order: a marker in every tile it may ink.
    const int side = std::max(kLeastTileSide, reach);
    const int across = (width + side - 1) / side, down = (height + side - 1) / side;
    const auto tiles = static_cast<std::size_t>(across) * static_cast<std::size_t>(down);
    struct Span {
        int first, last;
    };
    const auto spanOf = [side](int from, int to, int count) {
        return Span{std::clamp(from, 0, count * side - 1) / side, std::clamp(to, 0, count * side - 1) / side};
    };
    const auto forTiles = [&](const G2DMarkerSprites::Planned& plan, const auto& f) {
        const Span columns = spanOf(plan.left, plan.right, across), rows = spanOf(plan.top, plan.bottom, down);
        for (int ty = rows.first; ty <= rows.last; ++ty) {
            for (int tx = columns.first; tx <= columns.last; ++tx) {
                f(static_cast<std::size_t>(ty) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx));
            }
        }
    };
    // Listed on every thread: the markers cut into pieces in list order, each piece counts its markers per
    // tile, and then writes them from where the pieces before it in that tile end.
    const std::size_t pieces = std::clamp<std::size_t>(inside.size() / 16384, 16, 64);
    const auto pieceStart = [&](std::size_t piece) { return inside.size() * piece / pieces; };
    std::vector<std::uint32_t> counts(pieces * tiles, 0);
    ParallelControl listing;
    listing.threads = ParallelThreadCount(static_cast<unsigned>(std::max(0, threads)));
    ParallelFor(
        pieces,
        [&](std::size_t piece) {
            std::uint32_t* count = counts.data() + piece * tiles;
            for (std::size_t i = pieceStart(piece); i < pieceStart(piece + 1); ++i) {
                forTiles(entries_[inside[i]].plan, [&](std::size_t t) { ++count[t]; });
            }
        },
        listing);
    std::vector<std::size_t> first(tiles + 1, 0);
    std::vector<std::size_t> next(pieces * tiles);
    for (std::size_t t = 0, at = 0; t < tiles; ++t) {
        first[t] = at;
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            next[piece * tiles + t] = at;
            at += counts[piece * tiles + t];
        }
        first[t + 1] = at;
    }
    std::vector<std::uint32_t> members(first[tiles]);
    ParallelFor(
        pieces,
        [&](std::size_t piece) {
            std::size_t* at = next.data() + piece * tiles;
            for (std::size_t i = pieceStart(piece); i < pieceStart(piece + 1); ++i) {
                forTiles(entries_[inside[i]].plan, [&](std::size_t t) { members[at[t]++] = inside[i]; });
            }
        },
        listing);
    // The busiest tiles first: threads taking them in turn then finish together.
    std::vector<std::uint32_t> order;
    for (std::size_t t = 0; t < tiles; ++t) {
        if (first[t + 1] > first[t]) {
            order.push_back(static_cast<std::uint32_t>(t));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return first[a + 1] - first[a] > first[b + 1] - first[b];
    });

    // A tile holding a large share of the markers (a crowd on a small diagram) would keep one thread busy
    // long after the others: it is painted in quarters, each with the markers that meet it, of which far
    // fewer are left uncovered than in the whole tile.
    const unsigned threadCount = ParallelThreadCount(static_cast<unsigned>(std::max(0, threads)));
    const std::size_t crowded = inside.size() / (2 * std::size_t{threadCount}) + 1;
    struct Task {
        std::uint32_t tile;
        int quarter;  // 0: the whole tile; 1 to 4: a quarter of it
    };
    std::vector<Task> tasks;
    for (const std::uint32_t t : order) {
        if (first[t + 1] - first[t] >= crowded && threadCount > 1) {
            for (int quarter = 1; quarter <= 4; ++quarter) {
                tasks.push_back({t, quarter});
            }
        } else {
            tasks.push_back({t, 0});
        }
    }

    const auto paintTile = [&](std::size_t i) {
        const std::size_t t = tasks[i].tile;
        int left = static_cast<int>(t % static_cast<std::size_t>(across)) * side;
        int top = static_cast<int>(t / static_cast<std::size_t>(across)) * side;
        int right = std::min(width, left + side), bottom = std::min(height, top + side);
        const std::uint32_t* listed = members.data() + first[t];
        std::size_t count = first[t + 1] - first[t];
        thread_local std::vector<std::uint32_t> quarterMembers;
        if (const int quarter = tasks[i].quarter; quarter > 0) {
            const int half = side / 2;
            left += (quarter - 1) % 2 == 0 ? 0 : half;
            top += (quarter - 1) / 2 == 0 ? 0 : half;
            right = (quarter - 1) % 2 == 0 ? std::min(right, left + half) : right;
            bottom = (quarter - 1) / 2 == 0 ? std::min(bottom, top + half) : bottom;
            if (left >= right || top >= bottom) {
                return;
            }
            quarterMembers.clear();
            for (std::size_t m = 0; m < count; ++m) {
                const G2DMarkerSprites::Planned& plan = entries_[listed[m]].plan;
                if (plan.left < right && plan.right >= left && plan.top < bottom && plan.bottom >= top) {
                    quarterMembers.push_back(listed[m]);
                }
            }
            listed = quarterMembers.data();
            count = quarterMembers.size();
        }
        // The margins take whole any marker that meets the tile; where a margin would pass the picture's edge
        // the tile's picture stops there too, and is not moved along an edge where it starts at the
        // picture's first row or column.
        const int fromX = std::max(0, left - reach), toX = std::min(width, right + reach);
        const int fromY = std::max(0, top - reach), toY = std::min(height, bottom + reach);
        const std::vector<std::uint32_t> seen = Seen(listed, count, QRect(left, top, right - left, bottom - top));
        if (seen.empty()) {
            return;
        }
        // Each thread keeps its tile's pixels from one tile to the next: tiles of large markers would
        // otherwise take their memory from the system and give it back, each time.
        thread_local std::vector<QRgb> pixels;
        const qsizetype ownLine = 4 * static_cast<qsizetype>(toX - fromX);
        pixels.assign(static_cast<std::size_t>(toX - fromX) * static_cast<std::size_t>(toY - fromY), 0);
        auto* const own = reinterpret_cast<uchar*>(pixels.data());
        QImage tile(own, toX - fromX, toY - fromY, ownLine, format);
        const auto tileBytes = static_cast<std::size_t>(4 * (right - left));
        for (int y = top; y < bottom; ++y) {
            std::memcpy(own + static_cast<qsizetype>(y - fromY) * ownLine + 4 * (left - fromX),
                        bits + static_cast<qsizetype>(y) * bytesPerLine + 4 * left, tileBytes);
        }
        {
            QPainter q(&tile);
            q.setRenderHints(hints);
            if (fromX > 0 || fromY > 0) {
                q.translate(-static_cast<double>(fromX), -static_cast<double>(fromY));
            }
            std::uint32_t lastLook = kNoLook;
            for (const std::uint32_t k : seen) {
                PaintEntry(q, entries_[k], own, ownLine, fromY, fromX, toX - fromX, lastLook);
            }
        }
        for (int y = top; y < bottom; ++y) {
            std::memcpy(bits + static_cast<qsizetype>(y) * bytesPerLine + 4 * left,
                        own + static_cast<qsizetype>(y - fromY) * ownLine + 4 * (left - fromX), tileBytes);
        }
    };
    ParallelControl control;
    control.threads = threadCount;
    ParallelFor(tasks.size(), paintTile, control);
}

}  // namespace kv
