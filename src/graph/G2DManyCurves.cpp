// Many curves drawn straight into a 32-bit picture: each line's pixels written whole, without
// antialiasing, and a large selection split into vertical stripes drawn by several threads.

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "graph/G2DDrawList.h"
#include "graph/G2DMarkerSprites.h"

namespace kv::g2d {

QImage* DirectPicture(QPainter& p)
{
    QPaintDevice* device = p.device();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                        f == QImage::Format_ARGB32_Premultiplied;
    if (!direct || image->devicePixelRatio() != 1.0 || !p.transform().isIdentity() || p.hasClipping()) {
        return nullptr;
    }
    return image;
}

namespace {

// The pixels of a picture written so far, a bit each.
class WrittenPixels {
public:
    explicit WrittenPixels(QSize size)
        : words_((std::max(0, size.width()) + 63) / 64),
          bits_(static_cast<std::size_t>(words_) * static_cast<std::size_t>(std::max(0, size.height())), 0)
    {
    }
    void Written(int r, int c)
    {
        bits_[static_cast<std::size_t>(r * words_ + (c >> 6))] |= std::uint64_t{1} << (c & 63);
    }
    // Whether every pixel of [c0, c1] x [r0, r1] is written.
    bool Whole(int c0, int c1, int r0, int r1) const
    {
        const int w0 = c0 >> 6, w1 = c1 >> 6;
        const std::uint64_t first = ~std::uint64_t{0} << (c0 & 63);
        const std::uint64_t last = ~std::uint64_t{0} >> (63 - (c1 & 63));
        for (int r = r0; r <= r1; ++r) {
            const std::uint64_t* row = bits_.data() + static_cast<std::size_t>(r * words_);
            for (int w = w0; w <= w1; ++w) {
                const std::uint64_t mask = (w == w0 ? first : ~std::uint64_t{0}) & (w == w1 ? last : ~std::uint64_t{0});
                if ((row[w] & mask) != mask) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    int words_;
    std::vector<std::uint64_t> bits_;
};

// Pixels are written directly, whole or not at all: a pixel belongs to the line when its centre lies
// within half the line's width of the segment, measured across the segment's main direction, so a line
// n pixels wide covers n pixels (one at least).
class DirectLine {
public:
    // Writes only the columns [from, to) of the picture whose pixels are bits. With a record of the
    // pixels written, only pixels still transparent are written (lines drawn from the last to the first
    // onto a transparent picture, where the first write to a pixel is the one that would have been made
    // last), each first write recorded.
    DirectLine(QRgb* bits, const QImage& image, QRgb colour, double halfWidth, int from, int to,
               WrittenPixels* written = nullptr)
        : bits_(bits),
          stride_(image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))),
          from_(std::max(from, 0)),
          to_(std::min(to, image.width())),
          height_(image.height()),
          colour_(colour),
          half_(halfWidth),
          written_(written)
    {
    }

    // Whether every pixel the segment from a to b and the square at b could write has been written
    // (so that, written once, they would change nothing): a box about both ends, as far as the line
    // reaches.
    // Ends known only to within slack pixels widen the box by as much.
    bool Covered(QPointF a, QPointF b, double slack = 0.0) const
    {
        // A segment's pixels lie within h of it across its main direction and the square's within half
        // the width: h is at most the larger by the square root of 2. Pixel centres are half a pixel in.
        // A little more, for bounds that came through a logarithm.
        const double reach = std::max(0.5, half_ * 1.4143) + 0.5 + 1.0e-3 + slack;
        const double left = std::min(a.x(), b.x()) - reach, right = std::max(a.x(), b.x()) + reach;
        const double top = std::min(a.y(), b.y()) - reach, bottom = std::max(a.y(), b.y()) + reach;
        if (written_ == nullptr || !(left > -1.0e6 && right < 1.0e6 && top > -1.0e6 && bottom < 1.0e6)) {
            return false;
        }
        // Rounded down and up through a truncation (the box lies well within the range of an int).
        const auto down = [](double v) {
            const int t = static_cast<int>(v);
            return t > v ? t - 1 : t;
        };
        const auto up = [](double v) {
            const int t = static_cast<int>(v);
            return t < v ? t + 1 : t;
        };
        const int c0 = std::max(down(left), from_);
        const int c1 = std::min(up(right), to_ - 1);
        const int r0 = std::max(down(top), 0);
        const int r1 = std::min(up(bottom), height_ - 1);
        return c0 > c1 || r0 > r1 || written_->Whole(c0, c1, r0, r1);
    }

    void Segment(QPointF a, QPointF b)
    {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        if (std::abs(dx) >= std::abs(dy)) {
            if (a.x() > b.x()) {
                std::swap(a, b);
            }
            const double slope = dx == 0.0 ? 0.0 : dy / dx;
            const double h = std::max(0.5, half_ * std::sqrt(1.0 + slope * slope));
            const int first = static_cast<int>(std::ceil(a.x() - 0.5));
            const int last = static_cast<int>(std::floor(b.x() - 0.5));
            for (int c = std::max(first, from_); c <= std::min(last, to_ - 1); ++c) {
                const double y = a.y() + (c + 0.5 - a.x()) * slope;
                Column(c, y - h, y + h);
            }
        } else {
            if (a.y() > b.y()) {
                std::swap(a, b);
            }
            const double slope = dx / dy;
            const double h = std::max(0.5, half_ * std::sqrt(1.0 + slope * slope));
            const int first = static_cast<int>(std::ceil(a.y() - 0.5));
            const int last = static_cast<int>(std::floor(b.y() - 0.5));
            for (int r = std::max(first, 0); r <= std::min(last, height_ - 1); ++r) {
                const double x = a.x() + (r + 0.5 - a.y()) * slope;
                Row(r, x - h, x + h);
            }
        }
    }

    // The square about a point: closes the joint between segments of different directions, and shows
    // a point the segments miss.
    void Dot(QPointF at)
    {
        const double h = std::max(0.5, half_);
        const int first = static_cast<int>(std::ceil(at.y() - h - 0.5));
        const int last = std::max(first, static_cast<int>(std::ceil(at.y() + h - 0.5)) - 1);
        // Every row of the square takes the same columns.
        const int left = static_cast<int>(std::ceil(at.x() - h - 0.5));
        const int right = std::min(std::max(left, static_cast<int>(std::ceil(at.x() + h - 0.5)) - 1), to_ - 1);
        for (int r = std::max(first, 0); r <= std::min(last, height_ - 1); ++r) {
            QRgb* line = bits_ + r * stride_;
            for (int c = std::max(left, from_); c <= right; ++c) {
                Put(line[c], r, c);
            }
        }
    }

private:
    // Pixels whose centres lie in [top, bottom), at least one.
    void Column(int c, double top, double bottom)
    {
        const int first = static_cast<int>(std::ceil(top - 0.5));
        const int last = std::max(first, static_cast<int>(std::ceil(bottom - 0.5)) - 1);
        for (int r = std::max(first, 0); r <= std::min(last, height_ - 1); ++r) {
            Put(bits_[r * stride_ + c], r, c);
        }
    }
    void Row(int r, double left, double right)
    {
        const int first = static_cast<int>(std::ceil(left - 0.5));
        const int last = std::max(first, static_cast<int>(std::ceil(right - 0.5)) - 1);
        QRgb* line = bits_ + r * stride_;
        for (int c = std::max(first, from_); c <= std::min(last, to_ - 1); ++c) {
            Put(line[c], r, c);
        }
    }
    void Put(QRgb& pixel, int r, int c) const
    {
        if (written_ == nullptr) {
            pixel = colour_;
        } else if (qAlpha(pixel) == 0) {
            pixel = colour_;
            written_->Written(r, c);
        }
    }

    QRgb* bits_;
    qsizetype stride_;
    int from_, to_, height_;
    QRgb colour_;
    double half_;
    WrittenPixels* written_;
};

// Walks the connecting line of a compact set as DrawConnectingLine does (invisible points bridged, each
// segment clipped to the data window), handing dot(point) the first point and segment(a, b) each drawn
// segment in device pixels.
template <class Map, class Dot, class Segment>
void WalkLine(const DataWindow& window, const G2DGroup& set, const std::vector<G2DXY>& points, const Map& map,
              Dot&& dot, Segment&& segment)
{
    std::size_t first = 0;
    while (first < points.size() && !Drawable(points[first])) {
        ++first;
    }
    if (first == points.size()) {
        return;
    }
    auto piece = [&](double x1, double y1, double x2, double y2) {
        double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
        if (window.Clip(x1, y1, x2, y2, cx1, cy1, cx2, cy2)) {
            segment(map(cx1, cy1), map(cx2, cy2));
        }
    };
    const PlacedXY start = window.Placed(points[first]);
    double x = start.X, y = start.Y;
    if (window.Contains(x, y)) {
        dot(map(x, y));
    }
    for (std::size_t i = first + 1; i < points.size(); ++i) {
        if (Drawable(points[i])) {
            const PlacedXY at = window.Placed(points[i]);
            piece(x, y, at.X, at.Y);
            x = at.X;
            y = at.Y;
        }
    }
    if (set.JoinEnds) {
        piece(x, y, start.X, start.Y);
    }
}

// The map of coordinate system 1 onto the picture, as Graph2D::TransformCoordinates computes it (the same
// arithmetic, so the same pixels), without its checks and look-ups for each point.
struct FastMap {
    double vMinH, dvH, wMinH, dwH, vMinV, dvV, wMinV, dwV, bottom;
    bool usable;
    explicit FastMap(const Graph2D& g)
        : vMinH(g.ViewportMinH[1]), dvH(g.ViewportMaxH[1] - g.ViewportMinH[1]), wMinH(g.WindowMinH[1]),
          dwH(g.WindowMaxH[1] - g.WindowMinH[1]), vMinV(g.ViewportMinV[1]),
          dvV(g.ViewportMaxV[1] - g.ViewportMinV[1]), wMinV(g.WindowMinV[1]),
          dwV(g.WindowMaxV[1] - g.WindowMinV[1]), bottom(static_cast<double>(g.OffscreenPicture.height() - 1)),
          usable(dwH != 0.0 && dwV != 0.0), perH(1.0 / dwH), perV(1.0 / dwV)
    {
    }
    double X(double x) const { return vMinH + (dvH * (x - wMinH)) / dwH; }
    double Y(double y) const { return bottom - (vMinV + (dvV * (y - wMinV)) / dwV); }
    QPointF operator()(double x, double y) const { return {X(x), Y(y)}; }
    // Where the map puts a point, to within kNearSlack pixels anywhere a box is looked up (within a
    // million pixels of the picture), without the divisions: for the bounds of a stretch of points.
    static constexpr double kNearSlack = 1.0e-6;
    QPointF Near(double x, double y) const
    {
        return {vMinH + dvH * (x - wMinH) * perH, bottom - (vMinV + dvV * (y - wMinV) * perV)};
    }
    double perH, perV;
};

// The X of each point of sets read on one grid, and where the map puts it: the spectra of a selection
// share their grid, whose points are then placed once for them all.
class GridColumns {
public:
    // Makes the table of the grid set reads its first n points on, unless it is the table held.
    void For(const G2DSampledPoints& read, std::size_t n, const FastMap& map)
    {
        if (!(held_ && read.x0 == x0_ && read.dx == dx_ && read.logH == logH_)) {
            held_ = true;
            x0_ = read.x0;
            dx_ = read.dx;
            logH_ = read.logH;
            x_.clear();
            mapped_.clear();
        }
        while (x_.size() < n) {
            const float x = read.XAt(x_.size());
            x_.push_back(x);
            mapped_.push_back(map.X(x));
        }
    }
    const float* X() const { return x_.data(); }
    const double* Mapped() const { return mapped_.data(); }

private:
    bool held_ = false;
    double x0_ = 0.0, dx_ = 0.0;
    bool logH_ = false;
    std::vector<float> x_;
    std::vector<double> mapped_;
};

}  // namespace

bool DrawLineDirect(QImage& image, const DataWindow& window, const G2DGroup& set, double onePoint)
{
    const QColor colour = G2DColour(set.LineColor, set.LineOpacity);
    const double width = set.LineWidth * onePoint;
    if (colour.alpha() != 255 || !(width > 0.0) || !std::isfinite(width)) {
        return false;
    }
    DirectLine line(reinterpret_cast<QRgb*>(image.bits()), image, colour.rgb(), width / 2.0, 0, image.width());
    const bool joints = width > 1.5;
    const std::vector<G2DXY> read = set.Coordinates.empty() ? set.CompactPoints() : std::vector<G2DXY>();
    WalkLine(
        window, set, set.Coordinates.empty() ? read : set.Coordinates, [&](double x, double y) { return window.Map(x, y); },
        [&](QPointF at) { line.Dot(at); },
        [&](QPointF a, QPointF b) {
            line.Segment(a, b);
            if (joints) {
                line.Dot(b);
            }
        });
    return true;
}

namespace {

// A set of many curves drawn in vertical stripes of the picture by several threads: each thread draws
// every set in list order (line, then markers), but writes only its own columns, so each pixel sees the
// same writes in the same order as when one thread draws the whole picture.
struct StripedSet {
    const G2DGroup* set;
    QRgb lineColour;
    double halfWidth;
    bool line, joints, markers;
    G2DMarkerSprites::Stamp stamp;
    // Every point drawable, in order of X, and the line not closed: a spectrum. A stripe then walks only
    // the points about its own columns.
    bool ordered;
    // Whether ordered has been found.
    bool surveyed = false;
};

bool OrderedInX(const G2DGroup& set, const std::vector<G2DXY>& points)
{
    if (set.JoinEnds) {
        return false;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!Drawable(points[i]) || (i > 0 && points[i].X < points[i - 1].X)) {
            return false;
        }
    }
    return true;
}

// A round marker no wider than its line, filled with the line's colour and without an outline, lies within
// the square the line puts at every point inside the data window: only its antialiased fringe would show,
// and with many curves drawing it costs as much as the lines themselves.
bool HiddenByJoints(const StripedSet& s, const QPen& pen, const QBrush& brush, double radius)
{
    return s.line && s.joints && pen.style() == Qt::NoPen && brush.style() == Qt::SolidPattern &&
           brush.color().alpha() == 255 && brush.color().rgb() == s.lineColour && radius <= s.halfWidth;
}

// What decides how a set is drawn in stripes, apart from its points: neighbouring sets of a large
// selection mostly share it, and are then prepared once.
struct StripedLook {
    bool connect;
    Colour32 lineColour;
    double lineOpacity, lineWidth;
    PointLook marker;
    friend bool operator==(const StripedLook&, const StripedLook&) = default;
};

// A set whose look differs from the one before only in the colour of its line (its markers' fill, if
// any, following the line as before, at the same opacities): a selection of specimens drawn each in its
// own colour. Where the set before drew no markers, this one draws none either, and its line differs in
// its colour alone.
bool RecolouredOnly(const StripedLook& look, const StripedLook& last)
{
    const auto rgb = [](Colour32 c) { return c.value & 0x00FFFFFFu; };
    if (look.lineColour.alpha() != last.lineColour.alpha() || look.marker.fill.alpha() != last.marker.fill.alpha() ||
        (rgb(look.marker.fill) == rgb(look.lineColour)) != (rgb(last.marker.fill) == rgb(last.lineColour))) {
        return false;
    }
    StripedLook same = look;
    same.lineColour = last.lineColour;
    same.marker.fill = last.marker.fill;
    return same == last;
}

StripedLook StripedLookOf(const G2DGroup& set)
{
    return {set.Connect, set.LineColor, set.LineOpacity, set.LineWidth, LookOf(set, G2DXY{})};
}

// What a set is to the preparation, found for every set on several threads before the sets are prepared in
// order: the groups of a million curves lie over hundreds of megabytes.
enum class SetFact : unsigned char {
    Hidden,
    NeedsPainter,
    // Visible, after a visible set whose look it shares but for its colours: its line colour is given.
    RecolouredFromBefore,
    Other,
};

bool NeedsPainter(const G2DGroup& set, std::size_t listSize)
{
    return !set.IsCompact() || (set.Pair && set.PairGroup >= 0 && set.PairGroup < static_cast<std::int64_t>(listSize));
}

// Prepares the sets for striped drawing: false when any visible set needs the painter (a see-through
// line, pair lines, points in full form, markers the sprites cannot paint, or markers that could be cut by
// the picture's edge). Whether each set is ordered is left to SurveyStriped, or to the drawing of a layer's
// lines, which surveys each set from the values it makes to draw it.
bool PrepareStriped(const Graph2D& graph, const std::vector<G2DGroup>& list, G2DMarkerSprites& sprites,
                    QRect picture, int threads, std::vector<StripedSet>& out)
{
    const double onePoint = graph.OnePoint;
    const QRectF data = graph.DataRectPixels();
    std::vector<SetFact> facts(list.size(), SetFact::Other);
    std::vector<QRgb> colours(list.size(), 0);
    InRanges(list.size(), list.size() < 20000 ? 1 : threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const G2DGroup& set = list[i];
            if (!set.Visible) {
                facts[i] = SetFact::Hidden;
            } else if (NeedsPainter(set, list.size())) {
                facts[i] = SetFact::NeedsPainter;
            } else if (i > 0 && list[i - 1].Visible && RecolouredOnly(StripedLookOf(set), StripedLookOf(list[i - 1]))) {
                facts[i] = SetFact::RecolouredFromBefore;
                colours[i] = G2DColour(set.LineColor, set.LineOpacity).rgb();
            }
        }
    });
    out.reserve(list.size());
    std::optional<StripedLook> lastLook;
    StripedSet lastSet{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const G2DGroup& set = list[i];
        if (facts[i] == SetFact::Hidden) {
            continue;
        }
        if (facts[i] == SetFact::NeedsPainter) {
            return false;
        }
        // The set before was prepared as a set of the last look, or as one differing from it in its
        // colours alone; this one differs from the set before in its colours alone, so from the last look
        // too (a look equal to the last differs in nothing), and is prepared as below would prepare it.
        if (facts[i] == SetFact::RecolouredFromBefore && lastSet.line && !lastSet.markers) {
            StripedSet s = lastSet;
            s.set = &set;
            s.lineColour = colours[i];
            out.push_back(s);
            continue;
        }
        const StripedLook look = StripedLookOf(set);
        if (lastLook == look) {
            StripedSet s = lastSet;
            s.set = &set;
            out.push_back(s);
            continue;
        }
        if (lastLook && lastSet.line && !lastSet.markers && RecolouredOnly(look, *lastLook)) {
            StripedSet s = lastSet;
            s.set = &set;
            s.lineColour = G2DColour(set.LineColor, set.LineOpacity).rgb();
            out.push_back(s);
            continue;
        }
        StripedSet s{&set, 0, 0.0, false, false, false, {}, false};
        if (set.Connect) {
            const QColor colour = G2DColour(set.LineColor, set.LineOpacity);
            const double width = set.LineWidth * onePoint;
            if (colour.alpha() != 255 || !(width > 0.0) || !std::isfinite(width)) {
                return false;
            }
            s.line = true;
            s.lineColour = colour.rgb();
            s.halfWidth = width / 2.0;
            s.joints = width > 1.5;
        }
        const PointLook& marker = look.marker;
        const QPen pen = G2DLinePen(marker.outline, marker.outlineOpacity, marker.outlineWidth * onePoint, Qt::FlatCap);
        const QBrush brush = G2DFillBrush(marker.fill, marker.fillOpacity);
        const double radius = marker.size * onePoint / 2.0;
        if ((pen.style() != Qt::NoPen || brush.style() != Qt::NoBrush) && marker.size > 0.0) {
            if (!std::isfinite(radius)) {
                return false;
            }
            s.stamp = sprites.Prepare(radius, pen, brush);
            if (!s.stamp.Usable()) {
                return false;
            }
            const double reach = s.stamp.reach + 1.0;
            if (!QRectF(picture).contains(data.adjusted(-reach, -reach, reach, reach))) {
                return false;
            }
            s.markers = !s.stamp.empty && !HiddenByJoints(s, pen, brush, radius);
        }
        lastLook = look;
        lastSet = s;
        out.push_back(s);
    }
    return true;
}

// The compact points of a set: those it holds, or those it reads, read into the buffer.
const std::vector<G2DXY>& HeldOrRead(const G2DGroup& set, std::vector<G2DXY>& buffer)
{
    if (!set.Coordinates.empty()) {
        return set.Coordinates;
    }
    buffer.clear();
    set.Samples.Append(0, set.Samples.count, buffer);
    return buffer;
}

// A 64-bit mix with every input bit reaching every output bit.
std::uint64_t Mixed(std::uint64_t h)
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

std::uint64_t Folded(std::uint64_t h, std::uint64_t value) { return Mixed(h ^ Mixed(value + 0x9e3779b97f4a7c15ULL)); }

std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// The points of a set in one number: each step a bijection of the running value, so that one point
// changed always changes it; two interleaved lanes keep the multiplier busy.
std::uint64_t PointsHash(const std::vector<G2DXY>& points)
{
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15ULL;
    std::uint64_t even = 0x243f6a8885a308d3ULL, odd = 0x13198a2e03707344ULL;
    std::size_t i = 0;
    for (; i + 1 < points.size(); i += 2) {
        even = (even ^ std::bit_cast<std::uint64_t>(points[i])) * k;
        odd = (odd ^ std::bit_cast<std::uint64_t>(points[i + 1])) * k;
        even ^= even >> 29;
        odd ^= odd >> 29;
    }
    if (i < points.size()) {
        even = (even ^ std::bit_cast<std::uint64_t>(points[i])) * k;
    }
    return Folded(Mixed(even), odd);
}

// Whether a set reads its points from a run rising in X, so that the run's values alone tell whether it is
// ordered (DrawableInOrder).
bool ReadsRisingInX(const G2DGroup& set)
{
    const G2DSampledPoints& read = set.Samples;
    return set.Coordinates.empty() && read.runs && !set.JoinEnds && read.dx > 0.0;
}

// For a set that ReadsRisingInX, from the values of its run: whether every one of its n points (n > 0) can
// be drawn and its X is finite, so that its points are ordered.
bool DrawableInOrder(const G2DSampledPoints& read, std::span<const double> run, std::size_t n)
{
    // X rises with k (a float rounding keeps the order) and is finite at both ends, so everywhere: on a
    // logarithmic scale the first X is then above 0.
    const bool finiteX = std::isfinite(read.XAt(0)) && std::isfinite(read.XAt(n - 1));
    const double* values = run.data() + read.first;
    const double multiplier = read.multiplier;
    const bool logV = read.logV;
    bool drawable = true;
    for (std::size_t j = 0; j < n; ++j) {
        // A point is drawn where it has a value, and on a logarithmic scale one above 0; a value beyond a
        // float's range stands at the window's edge.
        const float y = CompactValue(values[j] * multiplier);
        drawable &= !std::isnan(y) && (!logV || y > 0.0f);
    }
    return finiteX && drawable;
}

// For a set that reads its points rising in X: whether every point can be drawn (ordered is then set), and
// a fingerprint of the points, from the values and how they are read, without making the points. Nothing
// for any other set, whose points are then made and surveyed one by one.
std::optional<std::uint64_t> SurveyRead(const G2DGroup& set, bool& ordered)
{
    const G2DSampledPoints& read = set.Samples;
    if (!ReadsRisingInX(set)) {
        return std::nullopt;
    }
    thread_local std::vector<double> scratch;
    const std::span<const double> run = read.runs->Run(read.index, scratch);
    const std::size_t n = read.Size();
    if (n == 0) {
        return std::nullopt;
    }
    ordered = DrawableInOrder(read, run, n);
    const double* values = run.data() + read.first;
    std::uint64_t even = 0x243f6a8885a308d3ULL, odd = 0x13198a2e03707344ULL;
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15ULL;
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        even = (even ^ BitsOf(values[i])) * k;
        odd = (odd ^ BitsOf(values[i + 1])) * k;
        even ^= even >> 29;
        odd ^= odd >> 29;
    }
    if (i < n) {
        even = (even ^ BitsOf(values[i])) * k;
    }
    std::uint64_t h = Folded(Mixed(even), odd);
    for (const double v : {read.x0, read.dx, read.multiplier}) {
        h = Folded(h, BitsOf(v));
    }
    return Folded(Folded(h, n), (read.logH ? 1U : 0U) | (read.logV ? 2U : 0U));
}

// The fingerprint of a set that reads its points from runs which tell what each is made from: its
// points known without making their values. Nothing for any other set.
std::optional<std::uint64_t> SourceFingerprint(const G2DGroup& set)
{
    const G2DSampledPoints& read = set.Samples;
    if (!set.Coordinates.empty() || !read.runs) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> run = read.runs->RunFingerprint(read.index);
    if (!run) {
        return std::nullopt;
    }
    std::uint64_t h = Folded(Folded(Folded(*run, read.first), read.count), read.Size());
    for (const double v : {read.x0, read.dx, read.multiplier}) {
        h = Folded(h, BitsOf(v));
    }
    return Folded(h, (read.logH ? 1U : 0U) | (read.logV ? 2U : 0U));
}

// Marks which sets are spectra, reading every point once on several threads; sets marked already are
// passed over.
void SurveyStriped(std::vector<StripedSet>& sets, int threads)
{
    InRanges(sets.size(), threads, [&](std::size_t from, std::size_t to) {
        std::vector<G2DXY> read;
        for (std::size_t i = from; i < to; ++i) {
            StripedSet& s = sets[i];
            if (s.surveyed) {
                continue;
            }
            s.surveyed = true;
            if (!SurveyRead(*s.set, s.ordered)) {
                s.ordered = OrderedInX(*s.set, HeldOrRead(*s.set, read));
            }
        }
    });
}

// Gives each set's fingerprint on several threads: its points and how its stripes are drawn, colour
// aside. A set whose runs tell what its points are made from is fingerprinted from that, and its points
// are neither made nor surveyed; every other set's points are read, and surveyed on the way.
void FingerprintStriped(std::vector<StripedSet>& sets, std::vector<std::uint64_t>& fingerprints, int threads)
{
    fingerprints.assign(sets.size(), 0);
    InRanges(sets.size(), threads, [&](std::size_t from, std::size_t to) {
        std::vector<G2DXY> read;
        for (std::size_t i = from; i < to; ++i) {
            StripedSet& s = sets[i];
            // The colour is left out: a layer keeps which set wrote each pixel, not its colour.
            std::uint64_t h = Folded(0, BitsOf(s.halfWidth));
            h = Folded(h, (s.line ? 1U : 0U) | (s.joints ? 2U : 0U) | (s.markers ? 4U : 0U) | (s.set->JoinEnds ? 8U : 0U));
            if (const std::optional<std::uint64_t> source = SourceFingerprint(*s.set)) {
                fingerprints[i] = Folded(h, *source);
                continue;
            }
            s.surveyed = true;
            if (const std::optional<std::uint64_t> values = SurveyRead(*s.set, s.ordered)) {
                fingerprints[i] = Folded(h, *values);
                continue;
            }
            const std::vector<G2DXY>& points = HeldOrRead(*s.set, read);
            s.ordered = OrderedInX(*s.set, points);
            h = Folded(h, points.size());
            fingerprints[i] = Folded(h, PointsHash(points));
        }
    });
}

// Where x would lie among points ordered in X if they were evenly spaced, as a spectrum's are.
template <class XOf>
std::size_t GridIndex(std::size_t n, const XOf& xOf, double x)
{
    if (n < 2 || !(xOf(n - 1) > xOf(0))) {
        return 0;
    }
    const double front = xOf(0);
    const double at = (x - front) / (xOf(n - 1) - front) * static_cast<double>(n - 1);
    if (!(at > 0.0)) {
        return 0;
    }
    return at >= static_cast<double>(n) ? n : static_cast<std::size_t>(std::ceil(at));
}

// The length of the prefix of points for which before holds, searched outward from guess: every stripe
// looks up every curve, and a binary search from the middle would touch memory all over each one.
template <class XOf, class Before>
std::size_t PrefixFrom(std::size_t n, const XOf& xOf, std::size_t guess, const Before& before)
{
    std::size_t lo = 0, hi = std::min(guess, n);  // the prefix ends within [lo, hi]
    std::size_t step = 1;
    if (hi < n && before(xOf(hi))) {
        lo = hi + 1;
        while (lo + step - 1 < n && before(xOf(lo + step - 1))) {
            lo += step;
            step *= 2;
        }
        hi = std::min(n, lo + step - 1);
    } else {
        while (hi >= step && !before(xOf(hi - step))) {
            hi -= step;
            step *= 2;
        }
        lo = hi >= step ? hi - step + 1 : 0;
    }
    while (lo < hi) {
        const std::size_t middle = lo + (hi - lo) / 2;
        if (before(xOf(middle))) {
            lo = middle + 1;
        } else {
            hi = middle;
        }
    }
    return lo;
}

// The points of an ordered set a stripe needs: those within [left, right] device columns and one more on
// each side, so that every segment reaching into the stripe is walked. xOf(k) is the X of point k of n.
template <class XOf>
std::pair<std::size_t, std::size_t> PointsAbout(std::size_t n, const XOf& xOf, const FastMap& map, double left,
                                                double right)
{
    // World X of the device columns (the horizontal scale may run either way).
    double a = map.wMinH + (left - map.vMinH) * map.dwH / map.dvH;
    double b = map.wMinH + (right - map.vMinH) * map.dwH / map.dvH;
    if (!(std::isfinite(a) && std::isfinite(b))) {
        return {0, n};
    }
    if (a > b) {
        std::swap(a, b);
    }
    std::size_t first = PrefixFrom(n, xOf, GridIndex(n, xOf, a), [a](float x) { return x < a; });
    std::size_t end = PrefixFrom(n, xOf, GridIndex(n, xOf, b), [b](float x) { return x <= b; });
    first = first > 0 ? first - 1 : 0;
    end = std::min(end + 1, n);
    return {first, std::max(first, end)};
}

// The points up to end of a set a stripe walks: in place where the set holds them, else each made from
// its value when it is asked for (a stretch passed over needs only the bounds of its values).
class StripePoints {
public:
    // Points [first, end) are read. Values a run makes when asked are written into scratch, which must
    // outlive these points; made, where not empty, holds the whole run made already.
    StripePoints(const G2DGroup& set, std::size_t first, std::size_t end, std::vector<double>& scratch,
                 std::span<const double> made = {})
    {
        if (!set.Coordinates.empty()) {
            held_ = set.Coordinates.data();
            end_ = std::min(end, set.Coordinates.size());
            return;
        }
        read_ = &set.Samples;
        const std::span<const double> run =
            !made.empty() ? made
            : read_->runs ? read_->runs->RunPart(read_->index, scratch, read_->first + first, read_->first + end)
                          : std::span<const double>();
        values_ = run.data() + std::min(read_->first, run.size());
        end_ = read_->first >= run.size() ? 0 : std::min({end, read_->count, run.size() - read_->first});
    }
    // Points read from values take their X from the table of their grid, made to cover every point read.
    void UseGrid(GridColumns& grid, const FastMap& map)
    {
        if (read_ == nullptr) {
            return;
        }
        grid.For(*read_, end_, map);
        gridX_ = grid.X();
        mappedX_ = grid.Mapped();
    }
    G2DXY at(std::size_t i) const
    {
        return held_ != nullptr ? held_[i] : G2DXY{gridX_ != nullptr ? gridX_[i] : read_->XAt(i), Y(values_[i])};
    }
    float X(std::size_t i) const { return held_ != nullptr ? held_[i].X : gridX_ != nullptr ? gridX_[i] : read_->XAt(i); }
    // map(p.X, p.Y) of point i placed at p, to the last bit.
    QPointF Mapped(std::size_t i, const PlacedXY& p, const FastMap& map) const
    {
        return {mappedX_ != nullptr ? mappedX_[i] : map.X(p.X), map.Y(p.Y)};
    }
    std::size_t end() const { return end_; }
    // The least and the greatest Y of points [from, to].
    std::pair<float, float> YRange(std::size_t from, std::size_t to) const
    {
        if (held_ != nullptr) {
            float low = held_[from].Y, high = low;
            for (std::size_t k = from + 1; k <= to; ++k) {
                low = std::min(low, held_[k].Y);
                high = std::max(high, held_[k].Y);
            }
            return {low, high};
        }
        // A point's Y rises with its value (falls, for a negative multiplier): the bounds of the values
        // give the bounds of the points.
        double low = values_[from], high = low;
        for (std::size_t k = from + 1; k <= to; ++k) {
            low = std::min(low, values_[k]);
            high = std::max(high, values_[k]);
        }
        return read_->multiplier < 0.0 ? std::pair{Y(high), Y(low)} : std::pair{Y(low), Y(high)};
    }

private:
    float Y(double value) const
    {
        const float y = CompactValue(value * read_->multiplier);
        return read_->logV ? CompactLog(y) : y;
    }
    const G2DXY* held_ = nullptr;
    const G2DSampledPoints* read_ = nullptr;
    const double* values_ = nullptr;
    std::size_t end_ = 0;
    const float* gridX_ = nullptr;
    const double* mappedX_ = nullptr;
};

// Points of a curve passed over together where everything about them is written already. Where a
// stretch was written whole, the next is tried twice as long, up to kLongestStretch: under a large
// selection most of a curve lies where earlier curves wrote every pixel, and one check of a long stretch
// there does the work of several short ones. A long stretch not written whole is tried again short.
constexpr std::size_t kStretch = 8;
constexpr std::size_t kLongestStretch = 64;

// A set not surveyed yet is surveyed here from the values made to draw it, which are then made once: only
// where the sets are drawn whole (once), each set by one thread.
void DrawStripe(QImage& image, QRgb* bits, const DataWindow& window, const FastMap& map,
                const G2DMarkerSprites& sprites, std::span<StripedSet> sets, int from, int to,
                bool once = false)
{
    std::vector<G2DXY> buffer;
    std::vector<double> scratch; // values a run makes, curve after curve
    GridColumns grid;
    std::optional<WrittenPixels> record;
    if (once) {
        record.emplace(image.size());
    }
    WrittenPixels* const written = record ? &*record : nullptr;
    for (std::size_t n = 0; n < sets.size(); ++n) {
        StripedSet& s = once ? sets[sets.size() - 1 - n] : sets[n];
        // Segments wholly left or right of the stripe are passed over before any pixel arithmetic.
        const double reach = std::max(s.halfWidth * 1.5, 1.0) + 2.0;
        const double left = from - reach, right = to + reach;
        const G2DGroup& set = *s.set;
        std::span<const double> made; // the whole run, made to survey the set
        if (once && !s.surveyed) {
            s.surveyed = true;
            if (ReadsRisingInX(set) && set.Samples.Size() > 0) {
                made = set.Samples.runs->Run(set.Samples.index, scratch);
                s.ordered = DrawableInOrder(set.Samples, made, set.Samples.Size());
            } else {
                s.ordered = OrderedInX(set, HeldOrRead(set, buffer));
            }
        }
        std::size_t first = 0, end = set.CompactSize();
        if (s.ordered) {
            const double markerReach = s.markers ? s.stamp.reach + 1.0 : 0.0;
            const double l = std::min(left, from - markerReach), r = std::max(right, to + markerReach);
            if (!set.Coordinates.empty()) {
                const G2DXY* held = set.Coordinates.data();
                std::tie(first, end) = PointsAbout(end, [held](std::size_t k) { return held[k].X; }, map, l, r);
            } else {
                const G2DSampledPoints& samples = set.Samples;
                std::tie(first, end) = PointsAbout(end, [&samples](std::size_t k) { return samples.XAt(k); }, map, l, r);
            }
            if (first == end) {
                continue;
            }
        }
        StripePoints points(set, first, end, scratch, made);
        end = points.end();
        points.UseGrid(grid, map);
        if (first >= end) {
            continue;
        }
        if (s.line && s.ordered) {
            DirectLine line(bits, image, s.lineColour, s.halfWidth, from, to, written);
            // A segment with both ends in the window is not clipped, and its start is where the last one
            // ended: each point is mapped once.
            const auto inside = [&window](const PlacedXY& q) {
                return window.minH <= q.X && q.X <= window.maxH && window.minV <= q.Y && q.Y <= window.maxV;
            };
            const PlacedXY start = window.Placed(points.at(first));
            bool lastInside = inside(start);
            QPointF last = lastInside ? points.Mapped(first, start, map) : QPointF();
            if (first == 0 && lastInside && !line.Covered(last, last)) {
                line.Dot(last);
            }
            std::size_t check = first + 1, stretch = kStretch;
            for (std::size_t i = first + 1; i < end; ++i) {
                // Written once, a stretch of points whose box is written whole already changes nothing:
                // the walk resumes at its last point as if it had gone through it.
                if (written != nullptr && i == check) {
                    std::size_t stop = 0;
                    bool covered = false;
                    for (;;) {
                        stop = std::min(i - 1 + stretch, end - 1);
                        const auto [low, high] = points.YRange(i - 1, stop);
                        covered = line.Covered(map.Near(points.X(i - 1), low), map.Near(points.X(stop), high),
                                               FastMap::kNearSlack);
                        if (covered || stretch == kStretch) {
                            break;
                        }
                        stretch = kStretch;
                    }
                    if (covered) {
                        const PlacedXY q = window.Placed(points.at(stop));
                        lastInside = inside(q);
                        if (lastInside) {
                            last = points.Mapped(stop, q, map);
                        }
                        i = stop;
                        check = stop + 1;
                        stretch = std::min(stretch * 2, kLongestStretch);
                        continue;
                    }
                    check = i + kStretch;
                }
                const PlacedXY p = window.Placed(points.at(i));
                const bool here = inside(p);
                QPointF a, b;
                if (lastInside && here) {
                    a = last;
                    b = points.Mapped(i, p, map);
                    last = b;
                } else {
                    const PlacedXY q = window.Placed(points.at(i - 1));
                    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
                    const bool drawn = window.Clip(q.X, q.Y, p.X, p.Y, cx1, cy1, cx2, cy2);
                    if (here) {
                        last = points.Mapped(i, p, map);
                    }
                    lastInside = here;
                    if (!drawn) {
                        continue;
                    }
                    a = map(cx1, cy1);
                    b = here ? last : map(cx2, cy2);
                }
                if (std::max(a.x(), b.x()) < left || std::min(a.x(), b.x()) > right) {
                    continue;
                }
                if (line.Covered(a, b)) {
                    continue;
                }
                line.Segment(a, b);
                if (s.joints) {
                    line.Dot(b);
                }
            }
        } else if (s.line) {
            DirectLine line(bits, image, s.lineColour, s.halfWidth, from, to, written);
            WalkLine(
                window, set, HeldOrRead(set, buffer), map,
                [&](QPointF at) {
                    if (at.x() >= left && at.x() <= right) {
                        line.Dot(at);
                    }
                },
                [&](QPointF a, QPointF b) {
                    if (std::max(a.x(), b.x()) < left || std::min(a.x(), b.x()) > right) {
                        return;
                    }
                    line.Segment(a, b);
                    if (s.joints) {
                        line.Dot(b);
                    }
                });
        }
        if (s.markers) {
            const double markerLeft = from - s.stamp.reach - 1.0, markerRight = to + s.stamp.reach + 1.0;
            for (std::size_t i = first; i < end; ++i) {
                const PlacedXY point = window.Placed(points.at(i));
                if (!Drawable(point) || !window.Contains(point.X, point.Y)) {
                    continue;
                }
                const QPointF centre = map(point.X, point.Y);
                if (centre.x() >= markerLeft && centre.x() <= markerRight) {
                    sprites.Paint(s.stamp, centre, from, to);
                }
            }
        }
    }
}

// Threads for striped drawing: as many as the processor has, up to a stripe of some 24 columns (each
// stripe walks the points about its own columns of every curve).
int StripeThreads(int columns, int asked)
{
    if (asked > 0) {
        return std::max(1, std::min(asked, columns));
    }
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    return std::max(1, std::min({static_cast<int>(hardware), 16, columns / 24}));
}

// A curve layer holds, for each pixel a line wrote, which set wrote it last rather than its colour: a
// change of colours alone (a selection drawn in the specimens' own colours under another illuminant)
// then recolours the kept pixels instead of drawing every curve again. The set's position is written
// in the colour bits of an opaque pixel, so the layer is drawn as before with these "colours".
constexpr std::size_t kLayerOwners = std::size_t{1} << 24;

QRgb OwnerPixel(std::size_t set) { return 0xFF000000u | static_cast<QRgb>(set); }

// Copies the inked pixels of a curve layer onto the picture, each in the colour of the set that wrote it:
// the pixels the layer's curves wrote, as they would have written them there.
void LayCurves(QImage& image, const QImage& layer, const std::vector<QRgb>& colours)
{
    const int w = std::min(image.width(), layer.width());
    for (int y = 0; y < std::min(image.height(), layer.height()); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t owner = from[x] & 0x00FFFFFFu;
            // A kept layer is laid only for as many sets as drew it; a pixel beyond them is left alone.
            if (qAlpha(from[x]) != 0 && owner < colours.size()) {
                to[x] = colours[owner];
            }
        }
    }
}

// Where the curve layer of these sets writes on this picture: the sets' fingerprints in order (their
// colours left out), the map and data window, and the picture's size.
std::uint64_t LayerKey(const std::vector<std::uint64_t>& fingerprints, const FastMap& map, const DataWindow& window,
                       QSize size)
{
    std::uint64_t h = Folded(0, fingerprints.size());
    for (std::uint64_t f : fingerprints) {
        h = Folded(h, f);
    }
    for (double v : {map.vMinH, map.dvH, map.wMinH, map.dwH, map.vMinV, map.dvV, map.wMinV, map.dwV, map.bottom,
                     window.minH, window.maxH, window.minV, window.maxV}) {
        h = Folded(h, BitsOf(v));
    }
    return Folded(h, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.width())) << 32) |
                         static_cast<std::uint32_t>(size.height()));
}

// Lines alone, drawn into a transparent picture by several threads, each drawing a run of the sets whole
// into a picture of its own, from the run's last set to its first and each pixel written once: what the
// last set over a pixel writes, as when the sets are drawn in order. A segment whose pixels are all
// written already (most of them, where a million curves lie over one another) is passed over. Each pixel
// then takes what the last run that wrote it wrote.
void DrawLinesInRuns(QImage& layer, const DataWindow& window, const FastMap& map, const G2DMarkerSprites& sprites,
                     std::vector<StripedSet>& sets, int threads)
{
    // A few tens of megabytes of pictures at most.
    const double pictureBytes = 4.0 * layer.width() * static_cast<double>(layer.height());
    const auto runs = static_cast<std::size_t>(
        std::clamp(std::min<double>(threads, 64.0e6 / std::max(1.0, pictureBytes)), 1.0, static_cast<double>(sets.size())));
    // Run 0 draws into the layer itself, each later one into a transparent picture of its own.
    std::vector<QImage> pictures(runs);
    std::vector<QRgb*> bits(runs);
    bits[0] = reinterpret_cast<QRgb*>(layer.bits());
    for (std::size_t r = 1; r < runs; ++r) {
        pictures[r] = QImage(layer.size(), QImage::Format_ARGB32);
        if (pictures[r].isNull()) {
            DrawStripe(layer, bits[0], window, map, sprites, sets, 0, layer.width(), true);
            return;
        }
        pictures[r].fill(Qt::transparent);
        bits[r] = reinterpret_cast<QRgb*>(pictures[r].bits());
    }
    InRanges(runs, static_cast<int>(runs), [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            const std::span<StripedSet> run(sets.data() + sets.size() * r / runs,
                                                  sets.size() * (r + 1) / runs - sets.size() * r / runs);
            DrawStripe(r == 0 ? layer : pictures[r], bits[r], window, map, sprites, run, 0, layer.width(), true);
        }
    });
    const qsizetype stride = layer.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    InRanges(static_cast<std::size_t>(layer.height()), static_cast<int>(runs), [&](std::size_t top, std::size_t bottom) {
        for (std::size_t y = top; y < bottom; ++y) {
            const qsizetype row = static_cast<qsizetype>(y) * stride;
            for (qsizetype x = 0; x < layer.width(); ++x) {
                for (std::size_t r = runs; r-- > 1;) {
                    const QRgb pixel = bits[r][row + x];
                    if (qAlpha(pixel) != 0) {
                        bits[0][row + x] = pixel;
                        break;
                    }
                }
            }
        }
    });
}

std::vector<QRgb> LineColours(const std::vector<StripedSet>& sets)
{
    std::vector<QRgb> colours(sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        colours[i] = sets[i].lineColour;
    }
    return colours;
}

void DrawStripes(QImage& image, const Graph2D& graph, const DataWindow& window, const FastMap& map,
                 const G2DMarkerSprites& sprites, std::vector<StripedSet>& sets, int threads)
{
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    if (threads == 1) {
        DrawStripe(image, bits, window, map, sprites, sets, 0, image.width());
        return;
    }
    const QRect data = graph.DataRectPixels().toAlignedRect().intersected(image.rect());
    RunOnThreads(static_cast<unsigned>(threads), [&](unsigned stripe) {
        const int t = static_cast<int>(stripe);
        const int from = t == 0 ? 0 : data.left() + data.width() * t / threads;
        const int to = t == threads - 1 ? image.width() : data.left() + data.width() * (t + 1) / threads;
        DrawStripe(image, bits, window, map, sprites, sets, from, to);
    });
}

}  // namespace

bool DrawStriped(QImage& image, const Graph2D& graph, const DataWindow& window, const std::vector<G2DGroup>& list,
                 G2DMarkerSprites& sprites, G2DCurveLayer* layer)
{
    const FastMap map(graph);
    if (!map.usable || !sprites.Usable()) {
        return false;
    }
    const QRect data = graph.DataRectPixels().toAlignedRect().intersected(image.rect());
    const int threads = data.isEmpty() ? 1 : StripeThreads(data.width(), graph.DrawingThreads);
    std::vector<StripedSet> sets;
    if (!PrepareStriped(graph, list, sprites, image.rect(), threads, sets)) {
        return false;
    }
    // Lines alone are written whole, whatever lies under them, so they can be drawn apart and laid on
    // the picture; markers blend with what is under them and are drawn in place.
    const bool layered = layer != nullptr && sets.size() < kLayerOwners &&
                         std::none_of(sets.begin(), sets.end(), [](const StripedSet& s) { return s.markers; });
    if (!layered) {
        SurveyStriped(sets, threads);
        DrawStripes(image, graph, window, map, sprites, sets, threads);
        return true;
    }
    std::vector<std::uint64_t> fingerprints;
    FingerprintStriped(sets, fingerprints, threads);
    const std::uint64_t key = LayerKey(fingerprints, map, window, image.size());
    if (layer->pixels.isNull() || layer->key != key || layer->pixels.size() != image.size()) {
        // The sets are surveyed as their lines are drawn, from the values made to draw them.
        layer->key = 0;
        layer->pixels = QImage(image.size(), QImage::Format_ARGB32);
        if (layer->pixels.isNull()) {
            SurveyStriped(sets, threads);
            DrawStripes(image, graph, window, map, sprites, sets, threads);
            return true;
        }
        layer->pixels.fill(Qt::transparent);
        const std::vector<QRgb> colours = LineColours(sets);
        for (std::size_t i = 0; i < sets.size(); ++i) {
            sets[i].lineColour = OwnerPixel(i);
        }
        DrawLinesInRuns(layer->pixels, window, map, sprites, sets, threads);
        layer->key = key;
        LayCurves(image, layer->pixels, colours);
        return true;
    }
    LayCurves(image, layer->pixels, LineColours(sets));
    return true;
}

}  // namespace kv::g2d

namespace kv {

std::uint64_t G2DValueRuns::Fingerprint(std::span<const double> values, std::span<const std::int64_t> numbers)
{
    using g2d::BitsOf;
    using g2d::Folded;
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15ULL;
    std::uint64_t even = 0x243f6a8885a308d3ULL, odd = 0x13198a2e03707344ULL;
    std::size_t i = 0;
    for (; i + 1 < values.size(); i += 2) {
        even = (even ^ BitsOf(values[i])) * k;
        odd = (odd ^ BitsOf(values[i + 1])) * k;
        even ^= even >> 29;
        odd ^= odd >> 29;
    }
    if (i < values.size()) {
        even = (even ^ BitsOf(values[i])) * k;
    }
    std::uint64_t h = Folded(Folded(g2d::Mixed(even), odd), values.size());
    for (const std::int64_t n : numbers) {
        h = Folded(h, static_cast<std::uint64_t>(n));
    }
    return h;
}

}  // namespace kv
