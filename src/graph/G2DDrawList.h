#pragma once

// What the drawing of a list of sets (G2DGroup.cpp) and the drawing of many curves straight into the
// picture (G2DManyCurves.cpp) share. For the graph's own drawing only.

#include <QImage>
#include <QPointF>

#include <cmath>
#include <cstddef>
#include <limits>
#include <algorithm>
#include <thread>
#include <vector>

#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "model/WorkerPool.h"

class QPainter;

namespace kv {

class G2DMarkerSprites;

namespace g2d {

inline bool Drawable(const G2DPoint& point)
{
    return point.Visible && std::isfinite(point.X) && std::isfinite(point.Y);
}

// A compact coordinate holds the value as drawn in a float: one beyond a float's range (a percentage of
// 3.4E+38, a value not finite after its scaling) is an infinity on its side, drawn at the data window's
// edge there (Placed), as a value above the scale leaves the plot at its top; not a number is no value
// (none given, or 0 or below on a logarithmic scale), left out like an invisible point.
inline bool Drawable(const G2DXY& point)
{
    return !std::isnan(point.X) && !std::isnan(point.Y);
}

// A point where it is drawn, in world coordinates of the data window.
struct PlacedXY {
    double X = 0.0;
    double Y = 0.0;
};

inline bool Drawable(const PlacedXY& point)
{
    return !std::isnan(point.X) && !std::isnan(point.Y);
}

// A compact coordinate beyond a float's range at the edge of [low, high] on its side.
inline double AtEdge(float value, double low, double high)
{
    return value == std::numeric_limits<float>::infinity()    ? high
           : value == -std::numeric_limits<float>::infinity() ? low
                                                              : static_cast<double>(value);
}

// A compact coordinate on a logarithmic scale: its base-10 logarithm, not a number for 0 or below, and
// still beyond a float's range where it was beyond it upward.
float CompactLog(float value);

// The data window of coordinate system 1 and the map onto the offscreen picture.
struct DataWindow {
    const Graph2D& graph;
    double minH = graph.WindowMinH[1];
    double maxH = graph.WindowMaxH[1];
    double minV = graph.WindowMinV[1];
    double maxV = graph.WindowMaxV[1];

    bool Contains(double x, double y) const { return Graph2D::ClipPoint2D(x, y, minH, maxH, minV, maxV); }
    bool Clip(double x1, double y1, double x2, double y2, double& cx1, double& cy1, double& cx2,
              double& cy2) const
    {
        return Graph2D::ClipLine2D(x1, y1, x2, y2, minH, maxH, minV, maxV, cx1, cy1, cx2, cy2);
    }
    // Where a point is drawn: a compact one beyond a float's range at the window's edge on its side, any
    // other where it stands.
    PlacedXY Placed(const G2DXY& point) const
    {
        return {AtEdge(point.X, std::min(minH, maxH), std::max(minH, maxH)),
                AtEdge(point.Y, std::min(minV, maxV), std::max(minV, maxV))};
    }
    const G2DPoint& Placed(const G2DPoint& point) const { return point; }
    QPointF Map(double x, double y) const
    {
        QPointF device;
        graph.TransformCoordinates(1, x, y, device.rx(), device.ry());
        return device;
    }
};

// Marker and bar look from the set or from the point.
struct PointLook {
    double size, fillOpacity, outlineOpacity, outlineWidth;
    Colour32 fill, outline;
    friend bool operator==(const PointLook&, const PointLook&) = default;
};

inline PointLook LookOf(const G2DGroup& set, const G2DPoint& point)
{
    if (set.DrawWithGroupAttributes) {
        return {set.Size, set.FillOpacity, set.OutlineOpacity, set.OutlineWidth, set.FillColor, set.OutlineColor};
    }
    return {point.Size, point.FillOpacity, point.OutlineOpacity, point.OutlineWidth, point.FillColor,
            point.OutlineColor};
}

// A compact point has no look of its own.
inline PointLook LookOf(const G2DGroup& set, const G2DXY&)
{
    return {set.Size, set.FillOpacity, set.OutlineOpacity, set.OutlineWidth, set.FillColor, set.OutlineColor};
}

// Compact line points in one list beyond which the lines are drawn straight into the picture: some 125
// spectra on the 1-nm grid, or 1,600 sampled every 10 nm.
constexpr std::size_t kManyLinePoints = 50000;

// The picture the painter draws on, when its pixels can be written directly: a 32-bit image at one
// device pixel per pixel, painted without transform or clipping (the drawing pass of the graph).
QImage* DirectPicture(QPainter& p);

// The connecting line of a compact set written straight into the picture; false (nothing drawn) for a
// line that is not opaque, which needs the painter's blending.
bool DrawLineDirect(QImage& image, const DataWindow& window, const G2DGroup& set, double onePoint);

// Every visible set of the list drawn straight into the picture in vertical stripes, on several threads;
// false, with nothing drawn, when some set needs the painter. With a layer, lines alone are drawn into it
// and laid on the picture, or laid again when they stay as they were.
bool DrawStriped(QImage& image, const Graph2D& graph, const DataWindow& window, const std::vector<G2DGroup>& list,
                 G2DMarkerSprites& sprites, G2DCurveLayer* layer);

// Runs work(from, to) over [0, count) cut into as many ranges as threads, each range by one thread (the
// calling thread and threads of the program's pool).
template <class Work>
inline void InRanges(std::size_t count, int threads, const Work& work)
{
    const auto n = static_cast<std::size_t>(std::max(1, threads));
    if (n == 1 || count < n) {
        work(std::size_t{0}, count);
        return;
    }
    RunOnThreads(static_cast<unsigned>(n), [&work, count, n](unsigned t) { work(count * t / n, count * (t + 1) / n); });
}

}  // namespace g2d
}  // namespace kv
