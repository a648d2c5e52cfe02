#include "graph/G2DMarkerSprites.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Larger markers are few on any graph and gain nothing from a sprite the size of the atlas they need.
constexpr double kMaxRadius = 40.0;
// Shapes kept in one pass; a set whose every point has its own size is drawn directly past this.
constexpr std::size_t kMaxShapes = 32;
// Shapes kept from one pass to the next (some 170 kB each for the usual marker).
constexpr std::size_t kRecentShapes = 8;
constexpr std::size_t kRecentBytes = std::size_t{4} << 20;
// Shapes counted while too few markers have them to be worth rendering.
constexpr std::size_t kCandidates = 64;

// QPainter's raster engine multiplies a premultiplied channel by a coverage or an inverse alpha with this
// rounding (t = x a; (t + t/256 + 128) / 256, all within 16 bits); the sprites must round alike.
inline std::uint16_t ByteMul(std::uint16_t x, std::uint16_t a)
{
    const std::uint16_t t = static_cast<std::uint16_t>(x * a);
    return static_cast<std::uint16_t>((t + (t >> 8) + 0x80) >> 8);
}

// The four channels of a pixel, each in 16 bits of a word, and back (a sum past 255 keeps its low byte,
// as a cast to a byte does).
constexpr std::uint64_t kLowBytes = 0x00ff00ff00ff00ffULL;
inline std::uint64_t Spread(QRgb pixel)
{
    std::uint64_t v = pixel;
    v = (v | (v << 16)) & 0x0000ffff0000ffffULL;
    return (v | (v << 8)) & kLowBytes;
}
inline QRgb Gather(std::uint64_t v)
{
    v &= kLowBytes;
    v = (v | (v >> 8)) & 0x0000ffff0000ffffULL;
    return static_cast<QRgb>(v | (v >> 16));
}
// ByteMul on the four channels at once: no channel's product, nor its sum with the rounding terms, passes
// 16 bits.
inline std::uint64_t ByteMul4(std::uint64_t channels, std::uint16_t a)
{
    const std::uint64_t t = channels * a;
    return ((t + ((t >> 8) & kLowBytes) + 0x0080008000800080ULL) >> 8) & kLowBytes;
}

// One layer of a sprite row blended source-over into the picture, as the raster engine blends a solid
// span of that coverage: source = colour x coverage, pixel = source + pixel x (255 - source alpha).
// Each byte stands alone (a pixel's coverage is repeated in its four channels), so the compiler can
// blend many channels at once; a coverage of 0 leaves the pixel as it is, one of 255 with an opaque
// colour puts the colour there, exactly as the raster engine's shortcuts do.
void BlendLayer(std::uint8_t* __restrict pixels, const std::uint8_t* __restrict coverage,
                const std::uint8_t* __restrict colour, std::uint16_t alpha, std::size_t bytes)
{
    for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint16_t a = coverage[k];
        const std::uint16_t source = ByteMul(colour[k], a);
        const std::uint16_t keep = static_cast<std::uint16_t>(255 - ByteMul(alpha, a));
        pixels[k] = static_cast<std::uint8_t>(source + ByteMul(pixels[k], keep));
    }
}

// The fill and then the outline over it, in one pass over the row.
void BlendLayers(std::uint8_t* __restrict pixels, const std::uint8_t* __restrict fill,
                 const std::uint8_t* __restrict fillColour, std::uint16_t fillAlpha,
                 const std::uint8_t* __restrict stroke, const std::uint8_t* __restrict strokeColour,
                 std::uint16_t strokeAlpha, std::size_t bytes)
{
    for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint16_t f = fill[k];
        const std::uint16_t filled = static_cast<std::uint16_t>(
            ByteMul(fillColour[k], f) + ByteMul(pixels[k], static_cast<std::uint16_t>(255 - ByteMul(fillAlpha, f))));
        const std::uint16_t s = stroke[k];
        pixels[k] = static_cast<std::uint8_t>(
            ByteMul(strokeColour[k], s) + ByteMul(filled, static_cast<std::uint16_t>(255 - ByteMul(strokeAlpha, s))));
    }
}

// The same for an opaque fill and outline, the usual markers: a colour of alpha 255 times a coverage
// has that coverage as its alpha, which spares a multiplication a layer.
void BlendOpaqueLayers(std::uint8_t* __restrict pixels, const std::uint8_t* __restrict fill,
                       const std::uint8_t* __restrict fillColour, const std::uint8_t* __restrict stroke,
                       const std::uint8_t* __restrict strokeColour, std::size_t bytes)
{
    for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint16_t f = fill[k];
        const std::uint16_t filled = static_cast<std::uint16_t>(ByteMul(fillColour[k], f) +
                                                                ByteMul(pixels[k], static_cast<std::uint16_t>(255 - f)));
        const std::uint16_t s = stroke[k];
        pixels[k] = static_cast<std::uint8_t>(ByteMul(strokeColour[k], s) +
                                              ByteMul(filled, static_cast<std::uint16_t>(255 - s)));
    }
}

QImage* SpritePicture(QPainter& p)
{
    QPaintDevice* device = p.device();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) {
        return nullptr;
    }
    if (image->devicePixelRatio() != 1.0 || !p.transform().isIdentity() || p.hasClipping() || p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return nullptr;
    }
    return image;
}

// std::llround (halves away from zero) without the library call, for |v| below 2^52, where taking the
// whole part off leaves the fraction exactly.
std::int64_t RoundHalfAway(double v)
{
    auto whole = static_cast<std::int64_t>(v);
    const double fraction = v - static_cast<double>(whole);
    if (fraction >= 0.5) {
        ++whole;
    } else if (fraction <= -0.5) {
        --whole;
    }
    return whole;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Where a marker lands: its centre in phase steps, the cell of its phase, and the picture pixel that
// cell (0, 0) of the sprite lands on.
struct Placement {
    std::int64_t qx, qy;
    std::size_t index;
    std::int64_t left, top;
};

Placement Place(QPointF centre, int margin, int phases)
{
    Placement at{};
    at.qx = RoundHalfAway(centre.x() * phases);
    at.qy = RoundHalfAway(centre.y() * phases);
    const std::int64_t px = FloorDiv(at.qx, phases), py = FloorDiv(at.qy, phases);
    at.index = static_cast<std::size_t>((at.qy - py * phases) * phases + (at.qx - px * phases));
    at.left = px - margin;
    at.top = py - margin;
    return at;
}

}  // namespace

// One marker shape (size, outline width and pen style, filled or not) at every phase: the coverage of
// its fill and of its outline, each rendered alone onto a transparent atlas, one cell per phase.
struct G2DMarkerSprites::Shape {
    double radius = 0.0;
    double width = 0.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 2.0;
    bool filled = false;
    bool stroked = false;
    bool antialiased = true;

    int waiting = 0;  // markers of this shape met before it was rendered
    bool usable = false;
    int margin = 0;  // cell pixels from the cell's corner to the pixel holding the centre
    int cell = 0;
    // kPhases^2 cells of cell x cell coverage, row by row, each pixel's coverage in its four channels.
    std::vector<std::uint8_t> fill, stroke;
    std::vector<QRect> inked;                // per cell, the pixels with any coverage
    // Per cell and row, the columns [first, end) with any coverage: a circle fills little of its square.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> spans;
    // For a fill without outline, per cell the pixels with any coverage, in the order the spans blend
    // them: a small marker covers a dozen pixels, which are quicker blended one by one than row by row.
    struct Covered {
        std::uint8_t x, y, coverage;
    };
    std::vector<Covered> covered;
    std::vector<std::uint32_t> coveredStart;  // per cell, its first entry; one more at the end

    void ListCovered()
    {
        if (!filled || stroked || !covered.empty()) {
            return;
        }
        const auto c = static_cast<std::size_t>(cell);
        coveredStart.assign(kPhases * kPhases + 1, 0);
        for (std::size_t index = 0; index < static_cast<std::size_t>(kPhases * kPhases); ++index) {
            coveredStart[index] = static_cast<std::uint32_t>(covered.size());
            for (std::size_t y = 0; y < c; ++y) {
                for (std::size_t x = 0; x < c; ++x) {
                    const std::uint8_t a = fill[4 * (index * c * c + y * c + x)];
                    if (a != 0) {
                        covered.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), a});
                    }
                }
            }
        }
        coveredStart.back() = static_cast<std::uint32_t>(covered.size());
    }

    bool Matches(double r, const QPen& pen, bool f, bool s, bool aa) const
    {
        if (r != radius || f != filled || s != stroked || aa != antialiased) {
            return false;
        }
        return !s || (pen.widthF() == width && pen.capStyle() == cap && pen.joinStyle() == join &&
                      pen.miterLimit() == miterLimit);
    }

    void Render(bool antialiased)
    {
        // The margin holds the outline's outer half and the antialiased fringe; a cell whose border
        // row or column gets any coverage proves it too small, and the shape is then drawn directly.
        margin = static_cast<int>(std::ceil(radius + (stroked ? width / 2.0 : 0.0))) + 3;
        cell = 2 * margin + 2;
        if (cell > 255) {
            return;  // an outline far wider than the marker: rows of columns held in bytes cannot span it
        }
        const int cells = kPhases * kPhases;
        const std::size_t cellPixels = static_cast<std::size_t>(cell) * static_cast<std::size_t>(cell);
        fill.assign(filled ? 4 * cellPixels * cells : 0, 0);
        stroke.assign(stroked ? 4 * cellPixels * cells : 0, 0);
        inked.assign(cells, QRect());
        spans.assign(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cell), {0, 0});
        QImage atlas(kPhases * cell, kPhases * cell, QImage::Format_ARGB32_Premultiplied);
        if (atlas.isNull()) {
            return;
        }
        auto layer = [&](std::vector<std::uint8_t>& coverage, const QPen& pen, const QBrush& brush) {
            atlas.fill(Qt::transparent);
            {
                QPainter a(&atlas);
                a.setRenderHint(QPainter::Antialiasing, antialiased);
                a.setPen(pen);
                a.setBrush(brush);
                for (int fy = 0; fy < kPhases; ++fy) {
                    for (int fx = 0; fx < kPhases; ++fx) {
                        a.drawEllipse(QPointF(fx * cell + margin + double(fx) / kPhases,
                                              fy * cell + margin + double(fy) / kPhases),
                                      radius, radius);
                    }
                }
            }
            // White source-over onto nothing leaves each pixel's coverage as its alpha.
            bool fits = true;
            for (int fy = 0; fy < kPhases; ++fy) {
                for (int fx = 0; fx < kPhases; ++fx) {
                    const std::size_t index = static_cast<std::size_t>(fy * kPhases + fx);
                    std::uint8_t* out = coverage.data() + 4 * index * cellPixels;
                    QRect& ink = inked[index];
                    for (int y = 0; y < cell; ++y) {
                        const auto* line = reinterpret_cast<const QRgb*>(atlas.constScanLine(fy * cell + y)) + fx * cell;
                        for (int x = 0; x < cell; ++x) {
                            const int alpha = qAlpha(line[x]);
                            std::fill_n(out + 4 * (y * cell + x), 4, static_cast<std::uint8_t>(alpha));
                            if (alpha != 0) {
                                ink |= QRect(x, y, 1, 1);
                                auto& span = spans[index * static_cast<std::size_t>(cell) + static_cast<std::size_t>(y)];
                                if (span.first == span.second) {
                                    span = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x + 1)};
                                } else {
                                    span.first = std::min(span.first, static_cast<std::uint8_t>(x));
                                    span.second = std::max(span.second, static_cast<std::uint8_t>(x + 1));
                                }
                                fits = fits && x > 0 && y > 0 && x < cell - 1 && y < cell - 1;
                            }
                        }
                    }
                }
            }
            return fits;
        };
        bool fits = true;
        if (filled) {
            fits = layer(fill, Qt::NoPen, QBrush(Qt::white)) && fits;
        }
        if (stroked) {
            QPen pen(QBrush(Qt::white), width, Qt::SolidLine, cap, join);
            pen.setMiterLimit(miterLimit);
            fits = layer(stroke, pen, Qt::NoBrush) && fits;
        }
        usable = fits;
        // Spans widened to whole groups of four pixels blend in whole vector steps; the pixels added
        // have no coverage, and blending nothing leaves a pixel exactly as it was.
        for (auto& span : spans) {
            if (span.first == span.second) {
                continue;
            }
            const int width = std::min(cell, (span.second - span.first + 3) / 4 * 4);
            const int first = std::min<int>(span.first, cell - width);
            span = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first + width)};
        }
    }
};

G2DMarkerSprites::G2DMarkerSprites(QPainter& p, int usesBeforeRendering)
    : painter_(p),
      picture_(SpritePicture(p)),
      antialiased_(p.testRenderHint(QPainter::Antialiasing)),
      usesBeforeRendering_(usesBeforeRendering)
{
    if (picture_ != nullptr) {
        bits_ = picture_->bits();
    }
}

G2DMarkerSprites::~G2DMarkerSprites() = default;

QPointF G2DMarkerSprites::Snapped(QPointF centre)
{
    return {std::round(centre.x() * kPhases) / kPhases, std::round(centre.y() * kPhases) / kPhases};
}

// The shapes of recent passes: a graph redrawn as its window is moved or resized over the same canvas
// finds its markers rendered already. The drawing runs on the user-interface thread alone.
std::vector<std::shared_ptr<G2DMarkerSprites::Shape>>& G2DMarkerSprites::RecentShapes()
{
    static std::vector<std::shared_ptr<Shape>> recent;
    return recent;
}

void G2DMarkerSprites::ForgetRecentShapes() { RecentShapes().clear(); }

const G2DMarkerSprites::Shape* G2DMarkerSprites::ShapeFor(double radius, const QPen& pen, bool filled, bool stroked)
{
    if (last_ != nullptr && last_->Matches(radius, pen, filled, stroked, antialiased_)) {
        return last_;
    }
    for (const auto& known : shapes_) {
        if (known->Matches(radius, pen, filled, stroked, antialiased_)) {
            last_ = known.get();
            return last_;
        }
    }
    if (shapes_.size() >= kMaxShapes) {
        return nullptr;
    }
    auto& recent = RecentShapes();
    for (const auto& known : recent) {
        if (known->Matches(radius, pen, filled, stroked, antialiased_)) {
            shapes_.push_back(known);
            last_ = known.get();
            return last_;
        }
    }
    // Rendering every phase costs about as much as drawing a few dozen markers: a shape only a few
    // markers have is left to QPainter. The shapes waiting are counted in a short list whose oldest
    // entry gives way, so a set whose every point has a size of its own does not crowd out the rest.
    auto waiting = std::find_if(candidates_.begin(), candidates_.end(), [&](const std::shared_ptr<Shape>& c) {
        return c->Matches(radius, pen, filled, stroked, antialiased_);
    });
    if (waiting == candidates_.end()) {
        auto shape = std::make_shared<Shape>();
        shape->radius = radius;
        shape->filled = filled;
        shape->stroked = stroked;
        shape->antialiased = antialiased_;
        if (stroked) {
            shape->width = pen.widthF();
            shape->cap = pen.capStyle();
            shape->join = pen.joinStyle();
            shape->miterLimit = pen.miterLimit();
        }
        if (candidates_.size() >= kCandidates) {
            candidates_.erase(candidates_.begin());
        }
        candidates_.push_back(std::move(shape));
        waiting = candidates_.end() - 1;
    }
    if (++(*waiting)->waiting < usesBeforeRendering_) {
        return nullptr;
    }
    std::shared_ptr<Shape> shape = std::move(*waiting);
    candidates_.erase(waiting);
    shape->Render(antialiased_);
    if (recent.size() >= kRecentShapes) {
        recent.erase(recent.begin());
    }
    recent.push_back(shape);
    // What is kept between passes stays small: the largest markers' sprites (megabytes each) give way first
    // to the newest shape.
    const auto bytes = [](const Shape& s) { return s.fill.size() + s.stroke.size(); };
    std::size_t kept = 0;
    for (const auto& s : recent)
        kept += bytes(*s);
    while (kept > kRecentBytes && recent.size() > 1) {
        kept -= bytes(*recent.front());
        recent.erase(recent.begin());
    }
    shapes_.push_back(shape);
    last_ = shape.get();
    return last_;
}

QRgb G2DMarkerSprites::Premultiplied(const QColor& colour)
{
    const QRgb rgba = colour.rgba();
    if (qAlpha(rgba) == 255) {
        return rgba;
    }
    // A see-through colour is premultiplied the way the raster engine does it (its own precision and
    // rounding): a whole pixel painted over nothing keeps exactly that value.
    const auto found = premultiplied_.find(rgba);
    if (found != premultiplied_.end()) {
        return found->second;
    }
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    {
        QPainter q(&pixel);
        q.setPen(Qt::NoPen);
        q.setBrush(colour);
        q.drawRect(QRectF(0.0, 0.0, 1.0, 1.0));
    }
    const QRgb value = reinterpret_cast<const QRgb*>(pixel.constScanLine(0))[0];
    premultiplied_.emplace(rgba, value);
    return value;
}

bool G2DMarkerSprites::Plan(QPointF centre, double radius, const QPen& pen, const QBrush& brush, Planned& plan)
{
    plan = Planned{};
    repeat_ = {};
    if (picture_ == nullptr) {
        return false;
    }
    const bool stroked = pen.style() != Qt::NoPen;
    const bool filled = brush.style() != Qt::NoBrush;
    if (stroked && (pen.style() != Qt::SolidLine || !pen.isSolid() || pen.isCosmetic() ||
                    !(pen.widthF() > 0.0) || !std::isfinite(pen.widthF()))) {
        return false;
    }
    if (filled && brush.style() != Qt::SolidPattern) {
        return false;
    }
    if (!(radius >= 0.0 && radius <= kMaxRadius) || !std::isfinite(centre.x()) || !std::isfinite(centre.y()) ||
        std::abs(centre.x()) > 1.0e7 || std::abs(centre.y()) > 1.0e7) {
        return false;
    }
    if (!stroked && !filled) {
        return true;
    }
    // QPainter strokes an outline of one device pixel or less with its thin-line stroker, which blends
    // a pixel where two pieces of the flattened circle meet twice over: no single coverage gives that
    // pixel, so such an outline is stroked by QPainter over the fill from the sprite. That stroker is
    // quick; the wide one is what the sprites save.
    const bool thin = stroked && pen.widthF() <= 1.0;
    if (thin && !filled) {
        return false;
    }
    const Shape* shape = ShapeFor(radius, pen, filled, stroked && !thin);
    if (shape == nullptr || !shape->usable) {
        return false;
    }
    repeat_ = {shape, filled, thin, radius, shape->stroked ? Premultiplied(pen.color()) : 0};
    return PlanAt(centre, brush, plan);
}

bool G2DMarkerSprites::PlanAgain(QPointF centre, const QBrush& brush, Planned& plan)
{
    plan = Planned{};
    if (repeat_.shape == nullptr || !std::isfinite(centre.x()) || !std::isfinite(centre.y()) ||
        std::abs(centre.x()) > 1.0e7 || std::abs(centre.y()) > 1.0e7) {
        return false;
    }
    return PlanAt(centre, brush, plan);
}

bool G2DMarkerSprites::PlanAt(QPointF centre, const QBrush& brush, Planned& plan)
{
    if (!Placed(repeat_.shape, repeat_.thin, repeat_.radius, centre, plan)) {
        return false;
    }
    if (plan.shape != nullptr) {
        plan.fill = repeat_.filled ? Premultiplied(brush.color()) : 0;
        plan.stroke = repeat_.stroke;
    }
    return true;
}

bool G2DMarkerSprites::PlanLater(QPointF centre, const QBrush& brush, Planned& plan)
{
    // Far enough inside the picture that no phase of the centre brings the sprite's cell to an edge.
    const Shape* shape = repeat_.shape;
    if (shape == nullptr || !(centre.x() >= shape->margin + 2.0 && centre.x() <= picture_->width() - shape->margin - 3.0 &&
                              centre.y() >= shape->margin + 2.0 && centre.y() <= picture_->height() - shape->margin - 3.0)) {
        return false;
    }
    plan = Planned{};
    plan.shape = shape;
    plan.centre = centre;
    plan.thin = repeat_.thin;
    plan.fill = repeat_.filled ? Premultiplied(brush.color()) : 0;
    plan.stroke = repeat_.stroke;
    return true;
}

void G2DMarkerSprites::PlaceLater(Planned& plan, double radius) const
{
    const QRgb fill = plan.fill, stroke = plan.stroke;
    const Shape* shape = plan.shape;
    const QPointF centre = plan.centre;
    Placed(shape, plan.thin, radius, centre, plan);
    plan.fill = fill;
    plan.stroke = stroke;
}

bool G2DMarkerSprites::Placed(const Shape* shape, bool thin, double radius, QPointF centre, Planned& plan) const
{
    plan = Planned{};
    const Placement at = Place(centre, shape->margin, kPhases);
    const QRect& ink = shape->inked[at.index];
    const std::int64_t x0 = at.left + ink.left(), x1 = at.left + ink.right();
    const std::int64_t y0 = at.top + ink.top(), y1 = at.top + ink.bottom();
    // A marker cut by the picture's edge, one of a few at most, is left to QPainter, which clips the
    // thin outline along a path of its own there.
    if (!ink.isEmpty() && (x0 < 0 || y0 < 0 || x1 >= picture_->width() || y1 >= picture_->height())) {
        return false;
    }
    plan.centre = QPointF(double(at.qx) / kPhases, double(at.qy) / kPhases);
    plan.thin = thin;
    if (!ink.isEmpty()) {
        plan.shape = shape;
        plan.top = static_cast<int>(y0);
        plan.bottom = static_cast<int>(y1);
        plan.left = static_cast<int>(x0);
        plan.right = static_cast<int>(x1);
    } else {
        plan.top = plan.left = std::numeric_limits<int>::max();
        plan.bottom = plan.right = std::numeric_limits<int>::min();
    }
    if (thin) {
        // The thin stroker inks the pixels a pixel about the path, which runs at the radius (the fill's
        // own fringe reaches no further); a row more on each side spares any doubt.
        const double x = plan.centre.x(), y = plan.centre.y();
        plan.top = std::min(plan.top, static_cast<int>(std::floor(y - radius)) - 2);
        plan.bottom = std::max(plan.bottom, static_cast<int>(std::floor(y + radius)) + 2);
        plan.left = std::min(plan.left, static_cast<int>(std::floor(x - radius)) - 2);
        plan.right = std::max(plan.right, static_cast<int>(std::floor(x + radius)) + 2);
    }
    return true;
}

void G2DMarkerSprites::Blend(const Planned& plan, uchar* bits, qsizetype bytesPerLine, std::int64_t firstRow,
                             std::int64_t firstColumn, std::int64_t columns) const
{
    if (plan.shape == nullptr) {
        return;
    }
    const Shape& shape = *plan.shape;
    const Placement at = Place(plan.centre, shape.margin, kPhases);
    const QRect& ink = shape.inked[at.index];
    Blit(shape, at.index, at.left, at.top, at.top + ink.top(), at.top + ink.bottom(), plan.fill, plan.stroke,
         firstColumn, firstColumn + columns, bits, bytesPerLine, firstRow, firstColumn);
}

void G2DMarkerSprites::MarkPaintedOver(const Planned& plan, std::uint8_t* mask, const QRect& area) const
{
    // A full coverage of an opaque colour puts the colour itself in the pixel (and an outline in the sprite
    // is blended over that colour alone).
    if (plan.shape == nullptr || !plan.shape->filled || qAlpha(plan.fill) != 255) {
        return;
    }
    const Shape& shape = *plan.shape;
    const Placement at = Place(plan.centre, shape.margin, kPhases);
    const auto cell = static_cast<std::int64_t>(shape.cell);
    const std::uint8_t* coverage = shape.fill.data() + 4 * static_cast<std::int64_t>(at.index) * cell * cell;
    const QRect& ink = shape.inked[at.index];
    const std::int64_t y0 = std::max<std::int64_t>(ink.top(), area.top() - at.top);
    const std::int64_t y1 = std::min<std::int64_t>(ink.bottom(), area.bottom() - at.top);
    const std::int64_t x0 = std::max<std::int64_t>(ink.left(), area.left() - at.left);
    const std::int64_t x1 = std::min<std::int64_t>(ink.right(), area.right() - at.left);
    for (std::int64_t y = y0; y <= y1; ++y) {
        std::uint8_t* row = mask + (at.top + y - area.top()) * area.width() + (at.left - area.left());
        const std::uint8_t* cells = coverage + 4 * y * cell;
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (cells[4 * x] == 255) {
                row[x] = 1;
            }
        }
    }
}

bool G2DMarkerSprites::Draw(QPointF centre, double radius, const QPen& pen, const QBrush& brush)
{
    Planned plan;
    if (!Plan(centre, radius, pen, brush, plan)) {
        return false;
    }
    Blend(plan, bits_, picture_->bytesPerLine(), 0, 0, picture_->width());
    if (plan.thin) {
        // The painter is left with the outline's pen and no brush: the next marker's outline finds them
        // set (the painter passes over a pen or brush it holds already), and whoever draws with the
        // painter next sets its own.
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(plan.centre, radius, radius);
    }
    return true;
}

G2DMarkerSprites::Stamp G2DMarkerSprites::Prepare(double radius, const QPen& pen, const QBrush& brush)
{
    Stamp stamp;
    if (picture_ == nullptr) {
        return stamp;
    }
    const bool stroked = pen.style() != Qt::NoPen;
    const bool filled = brush.style() != Qt::NoBrush;
    if (stroked && (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.isCosmetic() ||
                    !(pen.widthF() > 1.0) || !std::isfinite(pen.widthF()))) {
        return stamp;  // a thin outline is stroked by QPainter
    }
    if ((filled && brush.style() != Qt::SolidPattern) || !(radius >= 0.0 && radius <= kMaxRadius)) {
        return stamp;
    }
    if (!stroked && !filled) {
        stamp.empty = true;
        return stamp;
    }
    const int uses = usesBeforeRendering_;
    usesBeforeRendering_ = 0;
    const Shape* shape = ShapeFor(radius, pen, filled, stroked);
    usesBeforeRendering_ = uses;
    if (shape == nullptr || !shape->usable) {
        return stamp;
    }
    const_cast<Shape*>(shape)->ListCovered();
    stamp.shape = shape;
    stamp.fill = filled ? Premultiplied(brush.color()) : 0;
    stamp.stroke = stroked ? Premultiplied(pen.color()) : 0;
    stamp.reach = std::max(shape->margin, shape->cell - 1 - shape->margin) + 1;
    return stamp;
}

bool G2DMarkerSprites::Paint(const Stamp& stamp, QPointF centre, int from, int to) const
{
    if (stamp.empty) {
        return true;
    }
    const Shape* shape = stamp.shape;
    if (shape == nullptr || !std::isfinite(centre.x()) || !std::isfinite(centre.y()) ||
        std::abs(centre.x()) > 1.0e7 || std::abs(centre.y()) > 1.0e7) {
        return false;
    }
    const Placement at = Place(centre, shape->margin, kPhases);
    const std::int64_t left = at.left, top = at.top;
    const std::size_t index = at.index;
    const QRect& ink = shape->inked[index];
    if (ink.isEmpty()) {
        return true;
    }
    const std::int64_t x0 = left + ink.left(), x1 = left + ink.right();
    const std::int64_t y0 = top + ink.top(), y1 = top + ink.bottom();
    if (x0 < 0 || y0 < 0 || x1 >= picture_->width() || y1 >= picture_->height()) {
        return false;
    }
    if (x1 < from || x0 >= to) {
        return true;
    }
    if (shape->covered.empty()) {
        Blit(*shape, index, left, top, y0, y1, stamp.fill, stamp.stroke, from, to, bits_, picture_->bytesPerLine(), 0, 0);
        return true;
    }
    // The fill alone, pixel by pixel, with the arithmetic of BlendLayer on the four channels at once (each
    // in 16 bits of one word, where no product or sum reaches into the next): a pixel of full coverage
    // under an opaque colour takes the colour.
    const qsizetype bytesPerLine = picture_->bytesPerLine();
    const QRgb colour = stamp.fill;
    const std::uint64_t colourChannels = Spread(colour);
    const auto alpha = static_cast<std::uint16_t>(qAlpha(colour));
    for (std::uint32_t k = shape->coveredStart[index]; k < shape->coveredStart[index + 1]; ++k) {
        const Shape::Covered& c = shape->covered[k];
        const std::int64_t x = left + c.x;
        if (x < from || x >= to) {
            continue;
        }
        auto* pixel = reinterpret_cast<QRgb*>(bits_ + (top + c.y) * bytesPerLine) + x;
        if (c.coverage == 255 && alpha == 255) {
            *pixel = colour;
            continue;
        }
        const auto keep = static_cast<std::uint16_t>(255 - ByteMul(alpha, c.coverage));
        *pixel = Gather(ByteMul4(colourChannels, c.coverage) + ByteMul4(Spread(*pixel), keep));
    }
    return true;
}

void G2DMarkerSprites::Blit(const Shape& shape, std::size_t index, std::int64_t left, std::int64_t top,
                            std::int64_t y0, std::int64_t y1, QRgb fillColour, QRgb strokeColour, std::int64_t from,
                            std::int64_t to, uchar* bits, qsizetype bytesPerLine, std::int64_t firstRow,
                            std::int64_t firstColumn) const
{
    const auto cell = static_cast<std::size_t>(shape.cell);
    const std::uint8_t* fill = shape.filled ? shape.fill.data() + 4 * index * cell * cell : nullptr;
    const std::uint8_t* stroke = shape.stroked ? shape.stroke.data() + 4 * index * cell * cell : nullptr;
    // The colours repeated along a row, in the picture's byte order.
    QRgb fillRow[256], strokeRow[256];
    std::fill_n(fillRow, cell, fillColour);
    std::fill_n(strokeRow, cell, strokeColour);
    const auto* fillBytes = reinterpret_cast<const std::uint8_t*>(fillRow);
    const auto* strokeBytes = reinterpret_cast<const std::uint8_t*>(strokeRow);
    for (std::int64_t y = y0; y <= y1; ++y) {
        const auto cellRow = static_cast<std::size_t>(y - top);
        const auto& cellSpan = shape.spans[index * cell + cellRow];
        // A widened span may reach past the picture's edge (or the columns asked for) where the marker
        // itself does not.
        const std::int64_t first = std::max<std::int64_t>(cellSpan.first, std::max<std::int64_t>(0, from) - left);
        const std::int64_t end =
            std::min<std::int64_t>(cellSpan.second, std::min<std::int64_t>(picture_->width(), to) - left);
        if (first >= end) {
            continue;
        }
        const std::pair<std::int64_t, std::int64_t> span{first, end};
        const std::size_t bytes = 4 * static_cast<std::size_t>(span.second - span.first);
        std::uint8_t* pixels = bits + (y - firstRow) * bytesPerLine + 4 * (left + span.first - firstColumn);
        const std::size_t at = 4 * (cellRow * cell + span.first);
        if (fill != nullptr && stroke != nullptr && qAlpha(fillColour) == 255 && qAlpha(strokeColour) == 255) {
            BlendOpaqueLayers(pixels, fill + at, fillBytes, stroke + at, strokeBytes, bytes);
        } else if (fill != nullptr && stroke != nullptr) {
            BlendLayers(pixels, fill + at, fillBytes, static_cast<std::uint16_t>(qAlpha(fillColour)), stroke + at,
                        strokeBytes, static_cast<std::uint16_t>(qAlpha(strokeColour)), bytes);
        } else if (fill != nullptr) {
            BlendLayer(pixels, fill + at, fillBytes, static_cast<std::uint16_t>(qAlpha(fillColour)), bytes);
        } else if (stroke != nullptr) {
            BlendLayer(pixels, stroke + at, strokeBytes, static_cast<std::uint16_t>(qAlpha(strokeColour)), bytes);
        }
    }
}

}  // namespace kv
