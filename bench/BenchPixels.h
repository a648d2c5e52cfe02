#pragma once
// What a drawing benchmark checks after it drew. A figure measured on a picture that lacks part of its
// data (curves off the scale or at the wrong height, a tenth of the curves or points left out) times less
// than the user's drawing, so the benchmarks compare the picture with what their data must give:
//   - how many pixels of the plot area the drawing changed (a floor for any drawing);
//   - the curves of a spectrum graph, each specimen in a line colour of its own that names it, against the
//     same curves drawn from the specimens' own data, each at its own pixels by a plain rasteriser: every
//     curve that shows on top somewhere in that reference must show in the graph's picture too;
//   - the points of an a*b* diagram: the pixel at the centre of each point must show the fill of the point
//     drawn last over it.
// A check that fails stops the benchmark with a failing exit status.
#include "BenchGoal.h"
#include "base/Colour32.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "model/Specimen.h"

#include <QImage>
#include <QRect>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv::bench {

// Pixels inside area whose colour differs between the two pictures (of one size).
inline std::int64_t ChangedPixels(const QImage& before, const QImage& after, QRect area)
{
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    area = area.intersected(a.rect()).intersected(b.rect());
    std::int64_t changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            changed += ra[x] != rb[x] ? 1 : 0;
    }
    return changed;
}

// Pixels inside area that differ from the background colour.
inline std::int64_t PixelsOtherThan(const QImage& picture, QRgb background, QRect area)
{
    QImage blank(picture.size(), QImage::Format_RGB32);
    blank.fill(background);
    return ChangedPixels(blank, picture, area);
}

// The share of area's pixels a count makes.
inline double Coverage(std::int64_t pixels, QRect area)
{
    const double all = std::max(1.0, static_cast<double>(area.width()) * static_cast<double>(area.height()));
    return static_cast<double>(pixels) / all;
}

// The plot area of a graph's picture on screen: the page's data rectangle at the screen's resolution (the
// page is laid out with the canvas's proportions and drawn at the resolution that fits it).
inline QRect ScreenPlotArea(const Graph2D& g)
{
    const double scale = std::min(g.ScreenPicture.width() / static_cast<double>(g.OffscreenPicture.width()),
                                  g.ScreenPicture.height() / static_cast<double>(g.OffscreenPicture.height()));
    const QRectF page = g.DataRectPixels();
    return QRectF(page.topLeft() * scale, page.size() * scale).toAlignedRect();
}

// Stops the benchmark, with a message and a failing exit status, when a drawing covered less of its plot
// area than its data must.
inline void RequireDrawn(benchmark::State& state, double coverage, double least, const std::string& what)
{
    state.counters[what + "_plot_covered"] = coverage;
    if (coverage >= least)
        return;
    FailGuard(state, what + " drew too little: " + std::to_string(coverage * 100.0) + " % of its plot area, at least " +
                         std::to_string(least * 100.0) + " % expected");
}

// The line colour that names specimen i in a picture: the colour value i + 1 (black is no specimen). Up to
// 16 million specimens; the plot's own greys and white lie above any count a benchmark uses.
inline Colour32 IdentityColour(std::size_t i) { return Colour32{static_cast<std::uint32_t>(i + 1) & 0xFFFFFFu}; }
inline void ColourEachSpecimen(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        specimens[i]->SpotColor = IdentityColour(i);
        specimens[i]->DrawWithSpecColor = false;
    }
}

// Where a graph's data lie in its picture on screen, worked out from the axes' data window and the plot
// area alone (not from the graph's drawing code).
struct ScreenMapping {
    QRectF area;
    double minH = 0.0, maxH = 1.0, minV = 0.0, maxV = 1.0;
    double pixelsPerPoint = 1.0;

    explicit ScreenMapping(const Graph2D& g)
    {
        const double scale = std::min(g.ScreenPicture.width() / static_cast<double>(g.OffscreenPicture.width()),
                                      g.ScreenPicture.height() / static_cast<double>(g.OffscreenPicture.height()));
        const QRectF page = g.DataRectPixels();
        area = QRectF(page.topLeft() * scale, page.size() * scale);
        minH = g.WindowMinH[1];
        maxH = g.WindowMaxH[1];
        minV = g.WindowMinV[1];
        maxV = g.WindowMaxV[1];
        pixelsPerPoint = g.OnePoint * scale;
    }
    QPointF Map(double x, double y) const
    {
        return {area.left() + (x - minH) / (maxH - minH) * area.width(),
                area.bottom() - (y - minV) / (maxV - minV) * area.height()};
    }
};

// What the comparison of a spectrum graph with its reference found.
struct CurveComparison {
    std::size_t curvesOnTop = 0;  // curves on top at 10 pixels of the reference at least
    std::size_t curvesShown = 0;  // of those, curves the graph's picture shows at half those pixels at least
    std::int64_t pixelsOnTop = 0; // reference pixels where a curve is on top
    std::int64_t pixelsAgreeing = 0;
};

// Writes a line of the given width into a 32-bit picture, each pixel whole, within clip: along the line's
// main direction every pixel column (row) whose centre the segment spans, across it the pixels whose centres
// lie within half the width (measured square to the line) of the segment, one pixel at least. A plain
// rasteriser, many times faster than QPainter's over the 35 million segments of 100,000 curves.
inline void PlotSegment(QImage& picture, const QRect& clip, QPointF a, QPointF b, double width, QRgb colour)
{
    auto* bits = reinterpret_cast<QRgb*>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const bool flat = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    // Walk along u (x for a flat segment, y for a steep one), fill across v.
    double ua = flat ? a.x() : a.y(), va = flat ? a.y() : a.x(), ub = flat ? b.x() : b.y(), vb = flat ? b.y() : b.x();
    if (ua > ub) {
        std::swap(ua, ub);
        std::swap(va, vb);
    }
    const double slope = ub == ua ? 0.0 : (vb - va) / (ub - ua);
    const double half = std::max(0.5, width / 2.0 * std::sqrt(1.0 + slope * slope));
    const int uMin = flat ? clip.left() : clip.top(), uMax = flat ? clip.right() : clip.bottom();
    const int vMin = flat ? clip.top() : clip.left(), vMax = flat ? clip.bottom() : clip.right();
    const int first = std::max(uMin, static_cast<int>(std::ceil(ua - 0.5)));
    const int last = std::min(uMax, static_cast<int>(std::floor(ub - 0.5)));
    for (int u = first; u <= last; ++u) {
        const double v = va + (u + 0.5 - ua) * slope;
        const int from = std::max(vMin, static_cast<int>(std::ceil(v - half - 0.5)));
        const int to = std::min(vMax, static_cast<int>(std::floor(v + half - 0.5)));
        for (int w = from; w <= to; ++w)
            bits[flat ? static_cast<qsizetype>(w) * stride + u : static_cast<qsizetype>(u) * stride + w] = colour;
    }
}

// The curves of the specimens, in the order the graph draws them, each at its own pixels (PlotSegment, the
// graph's line width) from each specimen's own data: its 1-nm data over its measured range (oneNm) or its
// samples, times plotScale (100 on a percent axis). Each is drawn in the colour that names it
// (IdentityColour of its position in drawn).
inline QImage ReferenceCurves(const Graph2D& g, const std::vector<const Specimen*>& drawn, bool oneNm,
                              double plotScale, double lineWidthPoints)
{
    const ScreenMapping map(g);
    QImage reference(g.ScreenPicture.size(), QImage::Format_RGB32);
    reference.fill(0u);
    const QRect clip = map.area.toAlignedRect().intersected(reference.rect());
    const double width = lineWidthPoints * map.pixelsPerPoint;
    std::vector<QPointF> line;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Specimen& s = *drawn[i];
        line.clear();
        if (oneNm && s.Data1nmAvailable) {
            const auto from = std::max<std::int64_t>(std::min<std::int64_t>(s.DataStart, s.DataEnd), 380);
            const auto to = std::min<std::int64_t>(std::max<std::int64_t>(s.DataStart, s.DataEnd), 780);
            const Spectrum401 oneNm = s.Copy1nm();
            for (std::int64_t nm = from; nm <= to; ++nm)
                line.push_back(map.Map(static_cast<double>(nm), oneNm[static_cast<std::size_t>(nm - 380)] * plotScale));
        } else {
            for (std::size_t k = 0; k < s.DataOriginal.size(); ++k)
                line.push_back(map.Map(s.DataStart + static_cast<double>(k) * s.DataInc, s.DataOriginal[k] * plotScale));
        }
        const QRgb colour = 0xFF000000u | IdentityColour(i).value;
        for (std::size_t k = 1; k < line.size(); ++k)
            PlotSegment(reference, clip, line[k - 1], line[k], width, colour);
    }
    return reference;
}

// Compares the graph's picture on screen with the reference, per curve at its own pixels. Two rasterisers
// place a line's pixels differently by up to one pixel, so a reference pixel agrees when the picture shows
// the same curve there or at one of its eight neighbours.
inline CurveComparison CompareCurves(const QImage& picture, const QImage& reference, std::size_t curves, QRect area)
{
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    area = area.intersected(shown.rect().adjusted(1, 1, -1, -1)).intersected(reference.rect());
    std::vector<std::uint32_t> onTop(curves, 0), agreed(curves, 0);
    CurveComparison c;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        const QRgb* rows[3] = {reinterpret_cast<const QRgb*>(shown.constScanLine(y - 1)),
                               reinterpret_cast<const QRgb*>(shown.constScanLine(y)),
                               reinterpret_cast<const QRgb*>(shown.constScanLine(y + 1))};
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t id = r[x] & 0xFFFFFFu;
            if (id == 0 || id > curves)
                continue;
            ++c.pixelsOnTop;
            ++onTop[id - 1];
            bool near = false;
            for (const QRgb* row : rows)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || (row[x + dx] & 0xFFFFFFu) == id;
            if (near) {
                ++c.pixelsAgreeing;
                ++agreed[id - 1];
            }
        }
    }
    // A curve on top at a few pixels only may lose them to its neighbours by the rasterisers' differences.
    constexpr std::uint32_t least = 10;
    for (std::size_t i = 0; i < curves; ++i) {
        if (onTop[i] < least)
            continue;
        ++c.curvesOnTop;
        c.curvesShown += agreed[i] * 2 >= onTop[i] ? 1 : 0;
    }
    return c;
}

// Stops the benchmark unless the spectrum graph shows its curves as the reference does: at least
// `curveShare` of the curves on top in the reference show in the picture, and `pixelShare` of the
// reference's curve pixels agree. Reports both shares as counters. The graph's own drawing and the mapping
// worked out here differ by a pixel in places.
inline void RequireCurvesAsReference(benchmark::State& state, const Graph2D& g, const std::vector<const Specimen*>& drawn,
                                     bool oneNm, double plotScale, double lineWidthPoints, double curveShare,
                                     double pixelShare)
{
    const QImage reference = ReferenceCurves(g, drawn, oneNm, plotScale, lineWidthPoints);
    const CurveComparison c = CompareCurves(g.ScreenPicture, reference, drawn.size(), ScreenPlotArea(g).adjusted(1, 1, -1, -1));
    const double curves = c.curvesOnTop == 0 ? 0.0 : static_cast<double>(c.curvesShown) / static_cast<double>(c.curvesOnTop);
    const double pixels = c.pixelsOnTop == 0 ? 0.0 : static_cast<double>(c.pixelsAgreeing) / static_cast<double>(c.pixelsOnTop);
    state.counters["curves_shown_share"] = curves;
    state.counters["curve_pixels_agreeing"] = pixels;
    state.counters["curves_on_top"] = static_cast<double>(c.curvesOnTop);
    if (c.curvesOnTop == 0 || curves < curveShare || pixels < pixelShare)
        FailGuard(state, "the spectrum graph differs from its curves drawn from the specimens' data: " +
                             std::to_string(c.curvesShown) + " of " + std::to_string(c.curvesOnTop) +
                             " curves shown (at least " + std::to_string(curveShare * 100.0) + " % expected), " +
                             std::to_string(pixels * 100.0) + " % of their pixels agreeing (at least " +
                             std::to_string(pixelShare * 100.0) + " % expected)");
}

// One point of an a*b* diagram as drawn: its place in the data and its fill colour.
struct DiagramPoint {
    double x = 0.0, y = 0.0;
    QRgb fill = 0;
};

// Stops the benchmark unless each point's centre shows the fill of the last point drawn over it (the point
// itself, or a later one whose marker surely covers that centre), for at least `share` of the points whose
// centre no later marker's edge comes near. As with the curves, the centre worked out here may lie a pixel
// away from the graph's own, so the fill may show at the centre pixel or one of its eight neighbours.
// markerPoints: the markers' size (diameter) in points.
inline void RequirePointsAsDrawn(benchmark::State& state, const Graph2D& g, const std::vector<DiagramPoint>& points,
                                 double markerPoints, double share)
{
    const ScreenMapping map(g);
    const QImage shown = g.ScreenPicture.convertToFormat(QImage::Format_RGB32);
    const double radius = markerPoints * map.pixelsPerPoint / 2.0;
    // Within inner of a centre a later marker's fill surely covers all nine pixels; beyond outer it surely
    // covers none of them.
    const double inner = std::max(0.0, radius - 3.5), outer = radius + 3.0;
    const double cell = std::max(1.0, outer);
    std::vector<QPointF> at(points.size());
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
    const auto key = [cell](double x, double y) {
        return static_cast<std::int64_t>(std::floor(x / cell)) * 1000003 + static_cast<std::int64_t>(std::floor(y / cell));
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        at[i] = map.Map(points[i].x, points[i].y);
        grid[key(at[i].x(), at[i].y())].push_back(i);
    }
    const QRectF inside = map.area.adjusted(outer, outer, -outer, -outer);
    std::size_t checked = 0, agreeing = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF c = at[i];
        if (!inside.contains(c))
            continue;
        std::size_t last = i;
        bool ambiguous = false;
        for (int dx = -1; dx <= 1 && !ambiguous; ++dx)
            for (int dy = -1; dy <= 1 && !ambiguous; ++dy) {
                const auto found = grid.find(key(c.x() + dx * cell, c.y() + dy * cell));
                if (found == grid.end())
                    continue;
                for (const std::size_t j : found->second) {
                    if (j <= i)
                        continue;
                    const double d = std::hypot(at[j].x() - c.x(), at[j].y() - c.y());
                    if (d < inner)
                        last = std::max(last, j);
                    else if (d <= outer)
                        ambiguous = true;
                }
            }
        if (ambiguous)
            continue;
        ++checked;
        const int px = static_cast<int>(std::floor(c.x())), py = static_cast<int>(std::floor(c.y()));
        bool seen = false;
        for (int dy = -1; dy <= 1; ++dy) {
            const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(py + dy));
            for (int dx = -1; dx <= 1; ++dx)
                seen = seen || (row[px + dx] & 0xFFFFFFu) == (points[last].fill & 0xFFFFFFu);
        }
        agreeing += seen ? 1 : 0;
    }
    const double agreed = checked == 0 ? 0.0 : static_cast<double>(agreeing) / static_cast<double>(checked);
    state.counters["ab_points_checked"] = static_cast<double>(checked);
    state.counters["ab_points_agreeing"] = agreed;
    if (checked == 0 || agreed < share)
        FailGuard(state, "the a*b* diagram does not show its points: " + std::to_string(agreeing) + " of " +
                             std::to_string(checked) + " point centres show the fill of the point on top (at least " +
                             std::to_string(share * 100.0) + " % expected)");
}

} // namespace kv::bench
