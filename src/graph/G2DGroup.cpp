#include "graph/G2DGroup.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "graph/G2DDrawList.h"
#include "graph/G2DMarkerBatch.h"
#include "graph/G2DMarkerSprites.h"
#include "graph/Graph2D.h"

namespace kv {

using namespace g2d;

std::size_t G2DSampledPoints::Size() const
{
    if (!runs) {
        return 0;
    }
    const std::size_t held = runs->RunSize(index);
    return first >= held ? 0 : std::min(count, held - first);
}

float G2DSampledPoints::XAt(std::size_t k) const
{
    const float x = CompactValue(x0 + dx * static_cast<double>(k));
    return logH ? CompactLog(x) : x;
}

void G2DSampledPoints::Append(std::size_t from, std::size_t to, std::vector<G2DXY>& out) const
{
    if (!runs) {
        return;
    }
    thread_local std::vector<double> scratch;
    const std::span<const double> values = runs->Run(index, scratch);
    const std::size_t end = first >= values.size() ? 0 : std::min({to, count, values.size() - first});
    if (from >= end) {
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + (end - from));
    G2DXY* points = out.data() + at - from;
    const double* read = values.data() + first;
    for (std::size_t k = from; k < end; ++k) {
        points[k] = {CompactValue(x0 + dx * static_cast<double>(k)), CompactValue(read[k] * multiplier)};
    }
    if (logH || logV) {
        for (std::size_t k = from; k < end; ++k) {
            if (logH) {
                points[k].X = CompactLog(points[k].X);
            }
            if (logV) {
                points[k].Y = CompactLog(points[k].Y);
            }
        }
    }
}

std::vector<G2DXY> G2DGroup::CompactPoints() const
{
    if (!Coordinates.empty()) {
        return Coordinates;
    }
    std::vector<G2DXY> points;
    Samples.Append(0, Samples.count, points);
    return points;
}

G2DGroup CopyGroupAttributes(const G2DGroup& source, bool withLegendMarkerSize)
{
    G2DGroup copy;
    copy.ArrowLength = source.ArrowLength;
    copy.Arrows = source.Arrows;
    copy.ArrowWidth = source.ArrowWidth;
    copy.Connect = source.Connect;
    copy.DrawWithGroupAttributes = source.DrawWithGroupAttributes;
    copy.FillColor = source.FillColor;
    copy.FillOpacity = source.FillOpacity;
    copy.JoinEnds = source.JoinEnds;
    if (withLegendMarkerSize) {
        copy.LegendMarkerSize = source.LegendMarkerSize;
    }
    copy.LineColor = source.LineColor;
    copy.LineOpacity = source.LineOpacity;
    copy.LineWidth = source.LineWidth;
    copy.Name = source.Name;
    copy.OutlineColor = source.OutlineColor;
    copy.OutlineOpacity = source.OutlineOpacity;
    copy.OutlineWidth = source.OutlineWidth;
    copy.Pair = source.Pair;
    copy.PairGroup = source.PairGroup;
    copy.PairLineColor = source.PairLineColor;
    copy.PairLineOpacity = source.PairLineOpacity;
    copy.PairLineWidth = source.PairLineWidth;
    copy.Size = source.Size;
    copy.Visible = source.Visible;
    return copy;
}

QColor G2DColour(Colour32 colour, double opacityPercent)
{
    QColor result = ToQColor(colour);
    double fraction = opacityPercent / 100.0;
    if (!(fraction > 0.0)) {
        fraction = 0.0;  // also not a number
    } else if (fraction > 1.0) {
        fraction = 1.0;
    }
    result.setAlphaF(static_cast<float>(result.alphaF() * fraction));
    return result;
}

QPen G2DLinePen(Colour32 colour, double opacityPercent, double widthPixels, Qt::PenCapStyle cap)
{
    const QColor c = G2DColour(colour, opacityPercent);
    if (!(widthPixels > 0.0) || !std::isfinite(widthPixels) || c.alpha() == 0) {
        return QPen(Qt::NoPen);
    }
    QPen pen(c, widthPixels, Qt::SolidLine, cap, Qt::RoundJoin);
    return pen;
}

QBrush G2DFillBrush(Colour32 colour, double opacityPercent)
{
    const QColor c = G2DColour(colour, opacityPercent);
    return c.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(c);
}

// ---- Data sets of the graph ----------------------------------------------------------------------

void Graph2D::AddGroup(const G2DGroup& group)
{
    // The stored set is built whole before it joins the list, so a failure leaves the graph as it was;
    // the caller's set is only read.
    try {
        G2DGroup stored = CopyGroupAttributes(group, true);
        stored.Group = group.Group;
        stored.Coordinates = group.Coordinates;
        stored.Samples = group.Samples;
        AddGroup(std::move(stored));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Unable to allocate storage for group " + group.Name);
    }
}

void Graph2D::AddGroup(G2DGroup&& group)
{
    // The points are taken over rather than copied: a large selection is not held twice. On a
    // logarithmic scale the stored points hold the logarithms.
    try {
        G2DGroup stored = CopyGroupAttributes(group, true);
        stored.Group = std::move(group.Group);
        stored.Coordinates = std::move(group.Coordinates);
        stored.Samples = std::move(group.Samples);
        ToScaleValues(stored, ScaleTypeH == "log", ScaleTypeV == "log");
        DataGroups.push_back(std::move(stored));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Unable to allocate storage for group " + group.Name);
    }
}

void Graph2D::ReplaceAllGroups(std::vector<G2DGroup>&& groups)
{
    std::vector<G2DGroup> old;
    old.swap(DataGroups);
    DataGroups = std::move(groups);
    // A large selection holds a few hundred thousand blocks of memory: given back on several threads.
    constexpr std::size_t kFreedAlone = 20000;
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = static_cast<int>(std::min<std::size_t>({hardware, 16, old.size() / kFreedAlone + 1}));
    InRanges(old.size(), threads, [&old](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            std::vector<G2DXY>().swap(old[i].Coordinates);
            std::vector<G2DPoint>().swap(old[i].Group);
            std::string().swap(old[i].Name);
            old[i].Samples.runs.reset();
        }
    });
}

void Graph2D::DeleteGroup(std::int64_t index)
{
    // Later sets move down by one; no PairGroup is renumbered (a pair group left beyond the end of the
    // list draws no pair lines).
    if (index >= 0 && index < static_cast<std::int64_t>(DataGroups.size())) {
        DataGroups.erase(DataGroups.begin() + index);
    }
}

void Graph2D::DrawData(QPainter& p)
{
    if (!curveLayer_) {
        curveLayer_ = std::make_unique<G2DCurveLayer>();
    }
    DrawGroupList(p, *this, DataGroups, true, curveLayer_.get());
}

// ---- Drawing a list of sets ----------------------------------------------------------------------

namespace {

bool IsVisible(const G2DPoint& point) { return point.Visible; }
bool IsVisible(const G2DXY&) { return true; }

// Calls f with the set's points in whichever form it holds them.
template <class F>
void WithPoints(const G2DGroup& set, F&& f)
{
    if (!set.Coordinates.empty()) {
        f(set.Coordinates);
    } else if (set.IsCompact()) {
        f(set.CompactPoints());
    } else {
        f(set.Group);
    }
}

template <class Points>
void DrawConnectingLine(QPainter& p, const DataWindow& window, const G2DGroup& set, const Points& points,
                        double onePoint)
{
    const QPen pen = G2DLinePen(set.LineColor, set.LineOpacity, set.LineWidth * onePoint, Qt::RoundCap);
    if (pen.style() == Qt::NoPen) {
        return;
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    std::size_t first = 0;
    while (first < points.size() && !Drawable(points[first])) {
        ++first;
    }
    if (first == points.size()) {
        return;  // nothing visible: no line, and no closing segment either
    }
    // Runs of unclipped segments are stroked as one polyline (round joins close the corners, and a
    // see-through line gets no darker spots at its joints); a clipped segment ends the run.
    std::vector<QPointF> run;
    run.reserve(points.size() + 1);
    auto flush = [&] {
        if (run.size() >= 2) {
            p.drawPolyline(run.data(), static_cast<int>(run.size()));
        }
        run.clear();
    };
    auto segment = [&](double x1, double y1, double x2, double y2) {
        double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
        if (!window.Clip(x1, y1, x2, y2, cx1, cy1, cx2, cy2)) {
            flush();
            return;
        }
        const bool startsWhereRunEnds = !run.empty() && cx1 == x1 && cy1 == y1;
        if (!startsWhereRunEnds) {
            flush();
            run.push_back(window.Map(cx1, cy1));
        }
        run.push_back(window.Map(cx2, cy2));
        if (cx2 != x2 || cy2 != y2) {
            flush(); // the line leaves the window here
        }
    };
    // The line runs from each visible point to the next one, bridging invisible points; a segment is
    // clipped to the data window, and the next one starts from the point itself, not the clipped end.
    const auto& start = window.Placed(points[first]);
    double x = start.X;
    double y = start.Y;
    for (std::size_t i = first + 1; i < points.size(); ++i) {
        if (Drawable(points[i])) {
            const auto& at = window.Placed(points[i]);
            segment(x, y, at.X, at.Y);
            x = at.X;
            y = at.Y;
        }
    }
    if (set.JoinEnds) {
        segment(x, y, start.X, start.Y);
    }
    flush();
}

// Index of the first visible point at or after from, or the end.
template <class Points>
std::size_t NextVisible(const Points& points, std::size_t from)
{
    while (from < points.size() && !IsVisible(points[from])) {
        ++from;
    }
    return from;
}

double SizeOf(const G2DGroup&, const G2DPoint& point) { return point.Size; }
double SizeOf(const G2DGroup& set, const G2DXY&) { return set.Size; }

template <class Own, class Other>
void DrawPairLines(QPainter& p, const Graph2D& graph, const DataWindow& window, const G2DGroup& set, const Own& own,
                   const Other& other)
{
    const double onePoint = graph.OnePoint;
    const QPen pen = G2DLinePen(set.PairLineColor, set.PairLineOpacity, set.PairLineWidth * onePoint, Qt::FlatCap);
    // The k-th visible point of the set meets the k-th visible point of its partner; a pair with an
    // end that has no finite position (a value of 0 or below on a logarithmic scale) draws nothing but
    // keeps the pairing in step.
    for (std::size_t a = NextVisible(own, 0), b = NextVisible(other, 0); a < own.size() && b < other.size();
         a = NextVisible(own, a + 1), b = NextVisible(other, b + 1)) {
        const auto& from = own[a];
        const auto& to = other[b];
        if (!Drawable(from) || !Drawable(to)) {
            continue;
        }
        double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
        const auto& fromAt = window.Placed(from);
        const auto& toAt = window.Placed(to);
        if (!window.Clip(fromAt.X, fromAt.Y, toAt.X, toAt.Y, cx1, cy1, cx2, cy2)) {
            continue;
        }
        const QPointF start = window.Map(cx1, cy1);
        const QPointF end = window.Map(cx2, cy2);
        if (pen.style() != Qt::NoPen) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawLine(start, end);
        }
        // The head stops half the own point's marker short of the drawn end; a line of no length has
        // no direction and gets no head.
        const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
        if (set.Arrows && length > 0.0 && std::isfinite(length)) {
            graph.DrawArrow(p, start.x(), start.y(), end.x(), end.y(), SizeOf(set, from) * onePoint / 2.0, set.ArrowLength,
                            set.ArrowWidth, set.PairLineColor, set.PairLineColor);
        }
    }
}

// Threads painting a large set's markers: as the graph asks, else one per core up to 16.
int MarkerThreads(int asked)
{
    if (asked > 0) {
        return asked;
    }
    return static_cast<int>(std::min(16u, std::max(1u, std::thread::hardware_concurrency())));
}

template <class Points>
void DrawMarkers(QPainter& p, G2DMarkerSprites& sprites, const DataWindow& window, const G2DGroup& set,
                 const Points& points, double onePoint)
{
    // A set drawn with its own attributes looks the same at every point: when that look has neither
    // outline nor fill, or no size, there is nothing to draw (spectra are lines without markers).
    if (set.DrawWithGroupAttributes || set.IsCompact()) {
        const PointLook look = set.IsCompact() ? LookOf(set, G2DXY{}) : LookOf(set, G2DPoint{});
        const bool noOutline =
            G2DLinePen(look.outline, look.outlineOpacity, look.outlineWidth * onePoint, Qt::FlatCap).style() ==
            Qt::NoPen;
        const bool noFill = G2DFillBrush(look.fill, look.fillOpacity).style() == Qt::NoBrush;
        if ((noOutline && noFill) || !(look.size > 0.0)) {
            return;
        }
    }
    // Many markers are painted together on several threads, with the pixels painting them in turn gives.
    std::optional<G2DMarkerBatch> batch;
    if (points.size() >= G2DMarkerBatch::kFewestMarkers && sprites.Usable()) {
        batch.emplace(sprites);
        batch->Reserve(points.size());
    }
    QPen pen(Qt::NoPen);
    QBrush brush(Qt::NoBrush);
    p.setPen(pen);
    p.setBrush(brush);
    // Neighbouring points mostly share their look; the pen and brush are only made anew when it changes,
    // and only handed to the painter for a marker the sprites leave to it (the sprites may have left the
    // painter with an outline's pen).
    PointLook look{};
    bool first = true;
    // For a large set, which points are drawn and where they land is found on every thread first.
    std::vector<QPointF> places;
    std::vector<std::uint8_t> drawn;
    if (batch) {
        places.resize(points.size());
        drawn.resize(points.size());
        InRanges(points.size(), MarkerThreads(window.graph.DrawingThreads), [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const auto& at = window.Placed(points[i]);
                drawn[i] = Drawable(points[i]) && window.Contains(at.X, at.Y) ? 1 : 0;
                if (drawn[i] != 0) {
                    places[i] = window.Map(at.X, at.Y);
                }
            }
        });
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& point = points[i];
        const auto& at = window.Placed(point);
        // A marker is drawn whole when its centre lies in the window (border included), and not at all
        // otherwise.
        if (batch ? drawn[i] == 0 : !Drawable(point) || !window.Contains(at.X, at.Y)) {
            continue;
        }
        const PointLook pointLook = LookOf(set, point);
        if (first || !(pointLook == look)) {
            const bool outlineChanged = first || pointLook.outline != look.outline ||
                                        !(pointLook.outlineOpacity == look.outlineOpacity) ||
                                        !(pointLook.outlineWidth == look.outlineWidth);
            const bool fillChanged =
                first || pointLook.fill != look.fill || !(pointLook.fillOpacity == look.fillOpacity);
            first = false;
            look = pointLook;
            if (outlineChanged) {
                pen = G2DLinePen(look.outline, look.outlineOpacity, look.outlineWidth * onePoint, Qt::FlatCap);
            }
            if (fillChanged) {
                // As G2DFillBrush, but a brush that stays a solid one takes its new colour in place:
                // each specimen has its own, and a brush made anew for each costs an allocation.
                const QColor colour = G2DColour(look.fill, look.fillOpacity);
                if (colour.alpha() == 0) {
                    brush = QBrush(Qt::NoBrush);
                } else if (brush.style() == Qt::SolidPattern) {
                    brush.setColor(colour);
                } else {
                    brush = QBrush(colour);
                }
            }
        }
        const double radius = look.size * onePoint / 2.0;
        if (!std::isfinite(radius) || radius < 0.0) {
            continue;
        }
        // Sprites paint the marker as drawEllipse would, its centre on the nearest eighth of a pixel;
        // what they cannot paint exactly QPainter draws.
        const QPointF centre = batch ? places[i] : window.Map(at.X, at.Y);
        if (batch) {
            batch->Add(centre, radius, pen, brush);
        } else if (!sprites.Draw(centre, radius, pen, brush)) {
            p.setPen(pen);
            p.setBrush(brush);
            p.drawEllipse(centre, radius, radius);
        }
    }
    if (batch) {
        batch->Paint(p, MarkerThreads(window.graph.DrawingThreads));
    }
}

// Bars stand on the zero line of the value axis (world value 0; on a logarithmic scale the value 1):
// vertical bars when the horizontal scale is the bar scale, horizontal bars otherwise. A bar is as
// thick as the outline width, in the outline colour. It is clipped to the inside of the frame, not to
// the data rectangle: a bar at either end of the scale stands on the rectangle's edge and would lose
// half its width there.
template <class Points>
void DrawBars(QPainter& p, const Graph2D& graph, const DataWindow& window, const G2DGroup& set, const Points& points)
{
    const bool vertical = graph.HScaleType == "bar";
    p.save();
    p.setClipRect(graph.FrameInsidePixels());
    p.setBrush(Qt::NoBrush);
    QPen pen(Qt::NoPen);
    p.setPen(pen);
    for (const auto& point : points) {
        const auto& at = window.Placed(point);
        if (!Drawable(point) || !window.Contains(at.X, at.Y)) {
            continue;
        }
        const PointLook look = LookOf(set, point);
        const QPen newPen =
            G2DLinePen(look.outline, look.outlineOpacity, look.outlineWidth * graph.OnePoint, Qt::FlatCap);
        if (newPen.style() == Qt::NoPen) {
            continue;
        }
        if (newPen != pen) {
            pen = newPen;
            p.setPen(pen);
        }
        const QPointF top = window.Map(at.X, at.Y);
        const QPointF origin = window.Map(0.0, 0.0);
        if (vertical) {
            p.drawLine(QPointF(top.x(), origin.y()), top);
        } else {
            p.drawLine(QPointF(origin.x(), top.y()), top);
        }
    }
    p.restore();
}

}  // namespace

void DrawGroupList(QPainter& p, const Graph2D& graph, const std::vector<G2DGroup>& list, bool barsAllowed,
                   G2DCurveLayer* layer)
{
    if (list.empty()) {
        return;
    }
    p.save();
    const DataWindow window{graph};
    const double onePoint = graph.OnePoint;
    const bool bars = barsAllowed && (graph.HScaleType == "bar" || graph.VScaleType == "bar");
    std::size_t compactLinePoints = 0;
    for (const G2DGroup& set : list) {
        if (set.Visible && set.Connect) {
            compactLinePoints += set.CompactSize();
        }
    }
    QImage* const picture = compactLinePoints > kManyLinePoints ? DirectPicture(p) : nullptr;
    G2DMarkerSprites sprites(p);
    if (picture != nullptr && !bars && DrawStriped(*picture, graph, window, list, sprites, layer)) {
        p.restore();
        return;
    }
    for (const G2DGroup& set : list) {
        if (!set.Visible) {
            continue;
        }
        if (set.Connect) {
            if (!(picture != nullptr && set.IsCompact() && DrawLineDirect(*picture, window, set, onePoint))) {
                WithPoints(set, [&](const auto& points) { DrawConnectingLine(p, window, set, points, onePoint); });
            }
        }
        if (set.Pair && set.PairGroup >= 0 && set.PairGroup < static_cast<std::int64_t>(list.size())) {
            const G2DGroup& partner = list[static_cast<std::size_t>(set.PairGroup)];
            WithPoints(set, [&](const auto& own) {
                WithPoints(partner, [&](const auto& other) { DrawPairLines(p, graph, window, set, own, other); });
            });
        }
        if (bars) {
            WithPoints(set, [&](const auto& points) { DrawBars(p, graph, window, set, points); });
        } else {
            WithPoints(set, [&](const auto& points) { DrawMarkers(p, sprites, window, set, points, onePoint); });
        }
    }
    p.restore();
}

}  // namespace kv
