#pragma once
// What a drawing benchmark checks after it drew. A figure measured on a picture that lacks part of its
// data (curves off the scale or at the wrong height, a tenth of the curves or points left out) times less
// than the user's drawing, so the benchmarks compare the picture with what their data must give:
//   - how many pixels of the plot area the drawing changed (a floor for any drawing);
//   - the curves of a spectrum graph, each specimen in a line colour of its own that names it, against the
//     same curves drawn from the specimens' own data, each at its own pixels by a plain rasteriser: every
//     curve that shows on top somewhere in that reference must show in the graph's picture too, none missing;
//   - the markers of an a*b* diagram against the same markers painted in turn by QPainter, wherever some
//     marker's fill lies beneath: the picture must match it, and every marker on top at a pixel is judged.
// Both judge every curve and marker on top, not a sample: the benchmark data's kinds of spectra take turns
// down the list, and a sample along that cycle misses a tenth left out in step with it. And as the curves
// and markers on top are nearly all among the last drawn, each graph is drawn once more where those drawn
// earlier show (the curves shuffled, the markers from a sample across the list) and judged alike, so that
// a tenth left out anywhere in the list shows.
// A check that fails stops the benchmark with a failing exit status.
#include "BenchGoal.h"
#include "BenchWindows.h"
#include "base/Colour32.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "model/Specimen.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <thread>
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

// Where a graph's data lie in its picture on screen, worked out from the page's layout (its data rectangle
// in page units, the page fitted to the picture as the screen rendering fits it, rows counted from the
// picture's bottom) and the axes' data window, not from the graph's drawing code.
struct ScreenMapping {
    QRectF area;
    double minH = 0.0, maxH = 1.0, minV = 0.0, maxV = 1.0;
    double pixelsPerPoint = 1.0;

    explicit ScreenMapping(const Graph2D& g)
    {
        const QSize pixels = g.ScreenPicture.size();
        const double resolution = std::min(pixels.width() / g.PageWidth, pixels.height() / g.PageHeight);
        const double bottom = pixels.height() - 1.0;
        area = QRectF(QPointF(g.DataRectX * resolution, bottom - (g.DataRectY + g.DataRectHeight) * resolution),
                      QPointF((g.DataRectX + g.DataRectWidth) * resolution, bottom - g.DataRectY * resolution));
        minH = g.WindowMinH[1];
        maxH = g.WindowMaxH[1];
        minV = g.WindowMinV[1];
        maxV = g.WindowMaxV[1];
        pixelsPerPoint = g.OnePoint / g.PageResolution * resolution;
    }
    QPointF Map(double x, double y) const
    {
        return {area.left() + (x - minH) / (maxH - minH) * area.width(),
                area.bottom() - (y - minV) / (maxV - minV) * area.height()};
    }
};

// Runs work(share, from, to) over [0, count) cut into contiguous shares, one a thread, as many as the
// machine has cores up to kMostShares (one for a small count); returns how many shares there were.
inline constexpr std::size_t kMostShares = 8;
template <class Work>
std::size_t InShares(std::size_t count, Work work)
{
    const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostShares);
    const std::size_t shares = count < 2000 ? 1 : cores;
    std::vector<std::thread> threads;
    for (std::size_t s = 0; s < shares; ++s) {
        const std::size_t from = count * s / shares, to = count * (s + 1) / shares;
        threads.emplace_back([&work, s, from, to] { work(s, from, to); });
    }
    for (std::thread& t : threads)
        t.join();
    return shares;
}

// Which of several things drawn in turn lies on top at each pixel of a picture, found on several threads:
// each thread draws a contiguous share of them, in order, numbering each pixel with the thing's position
// plus one, and a later thing lies over an earlier one, so the pixel's top-most thing is the highest number
// any share wrote there (0: nothing).
struct TopMost {
    int width = 0, height = 0;
    std::vector<std::uint32_t> number;

    TopMost(int w, int h) : width(std::max(0, w)), height(std::max(0, h)),
        number(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}
    void Merge(const TopMost& share)
    {
        for (std::size_t p = 0; p < number.size(); ++p)
            number[p] = std::max(number[p], share.number[p]);
    }
    // Numbers the pixels a disc covers whole (whole: every point of the pixel's square lies in it) or
    // touches (some point does), the disc given in this picture's pixels.
    void Covered(QPointF centre, double radius, std::uint32_t n) { Mark(centre, radius, n, true); }
    void Touched(QPointF centre, double radius, std::uint32_t n) { Mark(centre, radius, n, false); }

    // Whether, at some pixel the disc touches, no number above n stands.
    bool AnyTouchedAtOrBelow(QPointF centre, double radius, std::uint32_t n) const
    {
        bool found = false;
        Visit(centre, radius, false, [&](const std::size_t from, const std::size_t to) {
            for (std::size_t p = from; p <= to && !found; ++p)
                found = number[p] <= n;
            return !found;
        });
        return found;
    }

private:
    void Mark(QPointF centre, double radius, std::uint32_t n, bool whole)
    {
        Visit(centre, radius, whole, [&](const std::size_t from, const std::size_t to) {
            std::fill(number.begin() + static_cast<std::ptrdiff_t>(from), number.begin() + static_cast<std::ptrdiff_t>(to) + 1, n);
            return true;
        });
    }
    // Hands each row's run of pixels that the disc covers whole (or touches) to run(first, last), as
    // positions in number, while run asks for more.
    template <class Run>
    void Visit(QPointF c, double radius, bool whole, Run run) const
    {
        if (!(radius > 0.0))
            return;
        const int top = std::max(0, static_cast<int>(std::floor(c.y() - radius)));
        const int bottom = std::min(height - 1, static_cast<int>(std::ceil(c.y() + radius)));
        for (int y = top; y <= bottom; ++y) {
            // The row's point farthest from (whole) or nearest to the centre, up or down; then the columns
            // whose farthest (nearest) point lies within the disc.
            const double off = std::abs(y + 0.5 - c.y());
            const double dy = whole ? off + 0.5 : std::max(0.0, off - 0.5);
            if (dy >= radius)
                continue;
            const double half = std::sqrt(radius * radius - dy * dy);
            const int from = std::max(0, static_cast<int>(whole ? std::ceil(c.x() - half) : std::floor(c.x() - half)));
            const int to = std::min(width - 1, static_cast<int>(whole ? std::floor(c.x() + half) - 1.0 : std::ceil(c.x() + half) - 1.0));
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            if (from <= to && !run(row + static_cast<std::size_t>(from), row + static_cast<std::size_t>(to)))
                return;
        }
    }
};

// What the comparison of a spectrum graph with its reference found.
struct CurveComparison {
    std::size_t curvesOnTop = 0;      // curves on top at kLeastOnTop pixels of the reference at least
    std::size_t curvesShown = 0;      // of those, curves the graph's picture shows at their pixels
    std::int64_t pixelsOnTop = 0;     // reference pixels where a curve is on top
    std::int64_t pixelsAgreeing = 0;  // of those, pixels where the picture shows the same curve nearby
    std::vector<std::size_t> missing; // the first few curves on top in the reference that the picture lacks
};

// Hands ink(pixel) each pixel of a line of the given width, within clip, as its position in a picture
// stride pixels wide: along the line's main direction every pixel column (row) whose centre the segment
// spans, across it the pixels whose centres lie within half the width (measured square to the line) of the
// segment, one pixel at least. A plain rasteriser, many times faster than QPainter's over the 35 million
// segments of 100,000 curves.
template <class Ink>
inline void PlotSegment(qsizetype stride, const QRect& clip, QPointF a, QPointF b, double width, Ink ink)
{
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
            ink(flat ? static_cast<qsizetype>(w) * stride + u : static_cast<qsizetype>(u) * stride + w);
    }
}

// One order in which a graph's curves are drawn: the curve drawn k-th (curve[k]), and where each curve is
// drawn (place[curve[k]] == k).
struct DrawingOrder {
    std::vector<std::uint32_t> curve, place;

    // As listed.
    static DrawingOrder Listed(std::size_t n)
    {
        DrawingOrder o;
        o.curve.resize(n);
        std::iota(o.curve.begin(), o.curve.end(), 0u);
        o.place = o.curve;
        return o;
    }
    // Shuffled, the same way on every run.
    static DrawingOrder Shuffled(std::size_t n)
    {
        DrawingOrder o = Listed(n);
        std::mt19937_64 random(20260401);
        std::shuffle(o.curve.begin(), o.curve.end(), random);
        for (std::size_t k = 0; k < n; ++k)
            o.place[o.curve[k]] = static_cast<std::uint32_t>(k);
        return o;
    }
};

// The curves of the specimens (drawn[i], curve i), each at its own pixels (PlotSegment, the graph's line
// width) from its own data: its 1-nm data over its measured range (oneNm) or its samples, times plotScale
// (100 on a percent axis). For each of the orders given, the curve on top at each pixel of the graph's
// picture on screen, plus one (0: none): of the curves over a pixel, the one drawn last in that order.
// Drawn on several threads, each a contiguous share of the curves into arrays of its own, and merged.
inline std::vector<std::vector<std::uint32_t>> ReferenceCurves(const Graph2D& g, const std::vector<const Specimen*>& drawn,
                                                               bool oneNm, double plotScale, double lineWidthPoints,
                                                               const std::vector<DrawingOrder>& orders)
{
    const ScreenMapping map(g);
    const QSize size = g.ScreenPicture.size();
    const QRect clip = map.area.toAlignedRect().intersected(QRect(QPoint(0, 0), size));
    const double width = lineWidthPoints * map.pixelsPerPoint;
    const std::size_t pixels = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    // Per share, per order, per pixel: one more than the place of the curve drawn last there.
    std::vector<std::vector<std::vector<std::uint32_t>>> shares(kMostShares);
    const std::size_t used = InShares(drawn.size(), [&](std::size_t share, std::size_t from, std::size_t to) {
        std::vector<std::vector<std::uint32_t>>& top = shares[share];
        top.assign(orders.size(), std::vector<std::uint32_t>(pixels, 0));
        std::vector<QPointF> line;
        std::vector<std::uint32_t> place(orders.size());
        for (std::size_t i = from; i < to; ++i) {
            const Specimen& s = *drawn[i];
            line.clear();
            if (oneNm && s.Data1nmAvailable) {
                const auto first = std::max<std::int64_t>(std::min<std::int64_t>(s.DataStart, s.DataEnd), 380);
                const auto last = std::min<std::int64_t>(std::max<std::int64_t>(s.DataStart, s.DataEnd), 780);
                const Spectrum401 values = s.Copy1nm();
                for (std::int64_t nm = first; nm <= last; ++nm)
                    line.push_back(map.Map(static_cast<double>(nm), values[static_cast<std::size_t>(nm - 380)] * plotScale));
            } else {
                for (std::size_t k = 0; k < s.DataOriginal.size(); ++k)
                    line.push_back(map.Map(s.DataStart + static_cast<double>(k) * s.DataInc, s.DataOriginal[k] * plotScale));
            }
            for (std::size_t o = 0; o < orders.size(); ++o)
                place[o] = orders[o].place[i] + 1;
            for (std::size_t k = 1; k < line.size(); ++k)
                PlotSegment(size.width(), clip, line[k - 1], line[k], width, [&](qsizetype at) {
                    for (std::size_t o = 0; o < orders.size(); ++o) {
                        std::uint32_t& here = top[o][static_cast<std::size_t>(at)];
                        here = std::max(here, place[o]);
                    }
                });
        }
    });
    std::vector<std::vector<std::uint32_t>> reference = std::move(shares[0]);
    reference.resize(orders.size(), std::vector<std::uint32_t>(pixels, 0));
    for (std::size_t share = 1; share < used; ++share)
        for (std::size_t o = 0; o < orders.size(); ++o)
            for (std::size_t p = 0; p < pixels; ++p)
                reference[o][p] = std::max(reference[o][p], shares[share][o][p]);
    // From places to curves.
    for (std::size_t o = 0; o < orders.size(); ++o)
        for (std::uint32_t& here : reference[o])
            here = here == 0 ? 0 : orders[o].curve[here - 1] + 1;
    return reference;
}

// A curve on top at fewer reference pixels than this may lose them all to its neighbours by the
// rasterisers' differences, and is not judged.
inline constexpr std::uint32_t kLeastOnTop = 10;
// A curve shows when the picture has it near a quarter of the pixels where the reference has it on top
// (a curve drawn shows near two thirds and more; one left out, near none).
inline constexpr std::uint32_t kShownFraction = 4;
// Reference pixels on top that must find their curve nearby in the picture.
inline constexpr double kCurvePixelsAgreeing = 0.95;

// Compares the graph's picture on screen, each curve in the colour that names it (IdentityColour of its
// position in the list), with the reference (ReferenceCurves: per pixel, one more than the curve on top),
// per curve at its own pixels. Two rasterisers place a line's pixels differently by up to one pixel, so a
// reference pixel agrees when the picture shows the same curve there or at one of its eight neighbours. A
// curve the picture shows is found near a good part of the pixels where the reference has it on top; a
// curve the graph left out is found at none, its colour being its own.
inline CurveComparison CompareCurves(const QImage& picture, const std::vector<std::uint32_t>& reference, std::size_t curves, QRect area)
{
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    area = area.intersected(shown.rect().adjusted(1, 1, -1, -1));
    std::vector<std::uint32_t> onTop(curves, 0), agreed(curves, 0);
    CurveComparison c;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint32_t* r = reference.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width());
        const QRgb* rows[3] = {reinterpret_cast<const QRgb*>(shown.constScanLine(y - 1)),
                               reinterpret_cast<const QRgb*>(shown.constScanLine(y)),
                               reinterpret_cast<const QRgb*>(shown.constScanLine(y + 1))};
        for (int x = area.left(); x <= area.right(); ++x) {
            const std::uint32_t id = r[x];
            if (id == 0 || id > curves)
                continue;
            ++c.pixelsOnTop;
            ++onTop[id - 1];
            bool near = false;
            for (const QRgb* row : rows)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || (row[x + dx] & 0xFFFFFFu) == (IdentityColour(id - 1).value & 0xFFFFFFu);
            if (near) {
                ++c.pixelsAgreeing;
                ++agreed[id - 1];
            }
        }
    }
    for (std::size_t i = 0; i < curves; ++i) {
        if (onTop[i] < kLeastOnTop)
            continue;
        ++c.curvesOnTop;
        if (agreed[i] * kShownFraction >= onTop[i])
            ++c.curvesShown;
        else if (c.missing.size() < 5)
            c.missing.push_back(i);
    }
    return c;
}

// Positions as "12, 345, 6789".
inline std::string PositionsText(const std::vector<std::size_t>& positions)
{
    std::string text;
    for (const std::size_t p : positions)
        text += (text.empty() ? "" : ", ") + std::to_string(p);
    return text;
}

// Stops the benchmark unless the spectrum graph shows its curves as the reference does: every curve on top
// in the reference at kLeastOnTop pixels at least shows in the picture, and kCurvePixelsAgreeing of the
// reference's curve pixels agree. Every curve on top is judged, whichever of the data's kinds of spectra
// it is and wherever it stands in the list, and none may be missing: a kind of spectrum may have only a
// few curves on top (the near-blacks share the bottom of the graph), and a tenth of the curves left out
// one in ten, from any start, takes some of those on top with it.
// In the list's order, the curves on top are nearly all among the last drawn: a run of curves early in the
// list lies under the later ones at every pixel, and leaving it out changes no pixel, though drawing it
// takes its share of the time. So the graph is drawn once more with its curves in a shuffled order (the
// picture on screen put back after), where the curves on top come from everywhere in the list, and judged
// alike. Reports, for both orders, the curves judged, those missing and the share of pixels agreeing, and
// the guard's own seconds, as counters.
inline void RequireCurvesAsReference(benchmark::State& state, Graph2D& g, const std::vector<const Specimen*>& drawn,
                                     bool oneNm, double plotScale, double lineWidthPoints)
{
    const auto start = std::chrono::steady_clock::now();
    if (g.DataGroups.size() != drawn.size())
        FailGuard(state, "the spectrum graph holds " + std::to_string(g.DataGroups.size()) + " curves for " +
                             std::to_string(drawn.size()) + " specimens");
    const std::vector<DrawingOrder> orders = {DrawingOrder::Listed(drawn.size()), DrawingOrder::Shuffled(drawn.size())};
    const std::vector<std::vector<std::uint32_t>> reference = ReferenceCurves(g, drawn, oneNm, plotScale, lineWidthPoints, orders);
    const QRect area = ScreenPlotArea(g).adjusted(1, 1, -1, -1);
    const QImage listed = g.ScreenPicture;
    const CurveComparison inList = CompareCurves(listed, reference[0], drawn.size(), area);
    // The same curves drawn shuffled, then put back as they were.
    std::vector<G2DGroup> curves = std::move(g.DataGroups);
    g.DataGroups.clear();
    g.DataGroups.reserve(curves.size());
    for (const std::uint32_t i : orders[1].curve)
        g.DataGroups.push_back(std::move(curves[i]));
    const bool redraw = g.NeedsRedrawing;
    g.NeedsRedrawing = true;
    g.RenderScreenPicture(listed.size(), listed.devicePixelRatio());
    const CurveComparison shuffled = CompareCurves(g.ScreenPicture, reference[1], drawn.size(), area);
    for (std::size_t k = 0; k < curves.size(); ++k)
        curves[orders[1].curve[k]] = std::move(g.DataGroups[k]);
    g.DataGroups = std::move(curves);
    g.ScreenPicture = listed;
    g.NeedsRedrawing = redraw;
    const auto share = [](const CurveComparison& c) {
        return c.pixelsOnTop == 0 ? 0.0 : static_cast<double>(c.pixelsAgreeing) / static_cast<double>(c.pixelsOnTop);
    };
    state.counters["curves_on_top"] = static_cast<double>(inList.curvesOnTop);
    state.counters["curves_missing"] = static_cast<double>(inList.curvesOnTop - inList.curvesShown);
    state.counters["curve_pixels_agreeing"] = share(inList);
    state.counters["shuffled_curves_on_top"] = static_cast<double>(shuffled.curvesOnTop);
    state.counters["shuffled_curves_missing"] = static_cast<double>(shuffled.curvesOnTop - shuffled.curvesShown);
    state.counters["shuffled_curve_pixels_agreeing"] = share(shuffled);
    state.counters["curve_guard_s"] = SecondsSince(start);
    for (const auto& [c, order] : {std::pair{&inList, "in the list's order"}, std::pair{&shuffled, "in a shuffled order"}}) {
        const std::size_t missing = c->curvesOnTop - c->curvesShown;
        if (c->curvesOnTop != 0 && missing == 0 && share(*c) >= kCurvePixelsAgreeing)
            continue;
        FailGuard(state, std::string("the spectrum graph, drawn ") + order + ", differs from its curves drawn from the specimens' data: " +
                             std::to_string(missing) + " of " + std::to_string(c->curvesOnTop) + " curves on top missing (none may be" +
                             (c->missing.empty() ? "" : "; curves " + PositionsText(c->missing) + (missing > c->missing.size() ? ", ..." : "")) +
                             "), " + std::to_string(share(*c) * 100.0) + " % of their pixels agreeing (at least " +
                             std::to_string(kCurvePixelsAgreeing * 100.0) + " % expected)");
    }
}

// One point of an a*b* diagram as drawn: its place in the data and its fill colour.
struct DiagramPoint {
    double x = 0.0, y = 0.0;
    QRgb fill = 0;
};

// How far a pixel of a diagram's picture may lie from the same markers painted in turn by QPainter, in
// levels of each channel (the marker sprites give QPainter's very pixels, and are documented to differ at
// most at a fringe pixel).
inline constexpr int kLevelsApart = 2;
// Points of a diagram's sample drawn again: enough for the graph to paint its markers as it paints a large
// set, few enough that the first drawn still show.
inline constexpr std::size_t kSampledMarkers = 10000;

// What comparing a diagram's picture with its markers painted in turn found.
struct MarkerJudgement {
    std::size_t onTop = 0;             // markers on top at a pixel compared at least
    std::size_t differing = 0;         // of those, markers at some pixel of which the picture differs
    std::int64_t pixelsCompared = 0, pixelsDiffering = 0;
    int largest = 0;                   // the largest difference at a pixel, in levels of a channel
    std::vector<std::size_t> named;    // the first few markers that differ, as positions in the points
};

// Compares the diagram's picture on screen with its round markers (opaque fills of the points' colours,
// diameter markerPoints, an outline outlinePoints wide in outline) as their points place them, drawn in
// turn, each over those before: the same markers painted one after another by QPainter's own drawEllipse
// (its centre on the nearest eighth of a pixel, where the graph's marker sprites put it), at every pixel
// that some marker's fill covers whole (elsewhere the axes and the frame lie beneath). The markers that
// some later fill surely covers at every pixel they may ink leave no trace, and are left out of that
// painting, so that the cost grows with the markers and the picture's pixels alone. Each pixel compared
// counts for the marker on top there, so that a marker left out, moved or given a wrong colour is named.
inline MarkerJudgement JudgeMarkers(const Graph2D& g, const std::vector<DiagramPoint>& points, double markerPoints,
                                    double outlinePoints, QRgb outline)
{
    const ScreenMapping map(g);
    const QImage shown = g.ScreenPicture.convertToFormat(QImage::Format_RGB32);
    const double radius = markerPoints * map.pixelsPerPoint / 2.0;
    const double pen = outlinePoints * map.pixelsPerPoint;
    // The outline's ink reaches half its width (an antialiased line of a pixel or less, half a pixel)
    // either side of the marker's edge, and the centre may lie 1/16 of a pixel off in each direction.
    const double reach = std::max(pen, 1.0) / 2.0 + 0.1;
    const double fillWhole = radius - reach, inkAtAll = radius + reach;
    // Judged inside the plot area, clear of the frame drawn along its edge.
    const QRect judged = map.area.toAlignedRect().adjusted(2, 2, -2, -2).intersected(shown.rect());
    const QPointF origin = judged.topLeft();
    const auto place = [&](const DiagramPoint& p) { return map.Map(p.x, p.y) - origin; };
    // A marker is drawn when its centre lies in the data window, border included.
    const auto drawn = [&](const DiagramPoint& p) {
        return Graph2D::ClipPoint2D(p.x, p.y, map.minH, map.maxH, map.minV, map.maxV);
    };
    // Per pixel, the last marker whose fill covers it whole, and the last marker that may ink it at all.
    std::vector<TopMost> whole(kMostShares, TopMost(0, 0)), inked(kMostShares, TopMost(0, 0));
    const std::size_t shares = InShares(points.size(), [&](std::size_t share, std::size_t from, std::size_t to) {
        whole[share] = TopMost(judged.width(), judged.height());
        inked[share] = TopMost(judged.width(), judged.height());
        for (std::size_t i = from; i < to; ++i) {
            if (!drawn(points[i]))
                continue;
            whole[share].Covered(place(points[i]), fillWhole, static_cast<std::uint32_t>(i + 1));
            inked[share].Touched(place(points[i]), inkAtAll, static_cast<std::uint32_t>(i + 1));
        }
    });
    for (std::size_t s = 1; s < shares; ++s) {
        whole[0].Merge(whole[s]);
        inked[0].Merge(inked[s]);
    }
    const TopMost& wholeOf = whole[0];
    const TopMost& inkedOf = inked[0];
    // The markers that leave a trace: at some pixel they may ink, no later fill covers it whole.
    std::vector<std::uint8_t> trace(points.size(), 0);
    InShares(points.size(), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            trace[i] = drawn(points[i]) && wholeOf.AnyTouchedAtOrBelow(place(points[i]), inkAtAll, static_cast<std::uint32_t>(i + 1)) ? 1 : 0;
    });
    // Those markers painted in turn by QPainter.
    QImage reference(judged.size(), QImage::Format_RGB32);
    reference.fill(0u);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPen outlinePen = pen > 0.0 ? QPen(QColor::fromRgb(outline), pen, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin)
                                          : QPen(Qt::NoPen);
        painter.setPen(outlinePen);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (trace[i] == 0)
                continue;
            const QPointF c = place(points[i]);
            painter.setBrush(QColor::fromRgb(points[i].fill));
            painter.drawEllipse(QPointF(std::round(c.x() * 8.0) / 8.0, std::round(c.y() * 8.0) / 8.0), radius, radius);
        }
    }
    // Each pixel compared counts for the marker that may ink it last, the one on top there.
    MarkerJudgement j;
    std::vector<std::uint32_t> compared(points.size(), 0), differing(points.size(), 0);
    for (int y = 0; y < judged.height(); ++y) {
        const auto* picture = reinterpret_cast<const QRgb*>(shown.constScanLine(judged.top() + y)) + judged.left();
        const auto* expected = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(judged.width());
        for (int x = 0; x < judged.width(); ++x) {
            if (wholeOf.number[at + static_cast<std::size_t>(x)] == 0)
                continue;
            const std::uint32_t onTop = inkedOf.number[at + static_cast<std::size_t>(x)];
            const QRgb a = picture[x], b = expected[x];
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            j.largest = std::max(j.largest, difference);
            ++j.pixelsCompared;
            ++compared[onTop - 1];
            if (difference > kLevelsApart) {
                ++j.pixelsDiffering;
                ++differing[onTop - 1];
            }
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (compared[i] == 0)
            continue;
        ++j.onTop;
        if (differing[i] == 0)
            continue;
        ++j.differing;
        if (j.named.size() < 5)
            j.named.push_back(i);
    }
    return j;
}

// Stops the benchmark unless the diagram's picture shows its markers as JudgeMarkers paints them: none of
// the markers on top may differ, whatever its kind of colour or its place in the list. On a diagram of a
// large selection the markers on top are nearly all among the last drawn, and the earlier ones, painted
// over whole, leave no pixel to judge; so the diagram is drawn once more from a sample of
// kSampledMarkers of its points taken across the whole list (the picture on screen and the points put
// back after), where a good part of every run of markers shows, and judged alike. Reports, for both
// pictures, the markers judged and those that differ, the largest difference, and the guard's own seconds
// as counters.
inline void RequirePointsAsDrawn(benchmark::State& state, Graph2D& g, const std::vector<DiagramPoint>& points,
                                 double markerPoints, double outlinePoints, QRgb outline)
{
    const auto start = std::chrono::steady_clock::now();
    const MarkerJudgement all = JudgeMarkers(g, points, markerPoints, outlinePoints, outline);
    // The sample, in the list's order, drawn in the diagram's only set.
    std::vector<std::size_t> sample;
    MarkerJudgement sampled;
    if (points.size() > kSampledMarkers) {
        if (g.DataGroups.size() != 1 || g.DataGroups[0].Group.size() != points.size())
            FailGuard(state, "the a*b* diagram does not hold its points in one set of " + std::to_string(points.size()));
        std::mt19937_64 random(20260402);
        for (std::size_t i = 0; i < points.size() && sample.size() < kSampledMarkers; ++i)
            if (random() % (points.size() - i) < kSampledMarkers - sample.size())
                sample.push_back(i);
        std::vector<G2DPoint> held = std::move(g.DataGroups[0].Group);
        std::vector<DiagramPoint> some;
        g.DataGroups[0].Group.clear();
        for (const std::size_t i : sample) {
            g.DataGroups[0].Group.push_back(held[i]);
            some.push_back(points[i]);
        }
        const QImage shown = g.ScreenPicture;
        const bool redraw = g.NeedsRedrawing;
        g.NeedsRedrawing = true;
        g.RenderScreenPicture(shown.size(), shown.devicePixelRatio());
        sampled = JudgeMarkers(g, some, markerPoints, outlinePoints, outline);
        for (std::size_t& k : sampled.named)
            k = sample[k];
        g.DataGroups[0].Group = std::move(held);
        g.ScreenPicture = shown;
        g.NeedsRedrawing = redraw;
    }
    state.counters["ab_markers_on_top"] = static_cast<double>(all.onTop);
    state.counters["ab_markers_differing"] = static_cast<double>(all.differing);
    state.counters["ab_largest_difference"] = static_cast<double>(all.largest);
    state.counters["ab_sampled_markers_on_top"] = static_cast<double>(sampled.onTop);
    state.counters["ab_sampled_markers_differing"] = static_cast<double>(sampled.differing);
    state.counters["ab_guard_s"] = SecondsSince(start);
    const auto require = [&state](const MarkerJudgement& j, const std::string& drawn) {
        if (j.onTop != 0 && j.differing == 0)
            return;
        FailGuard(state, "the a*b* diagram, " + drawn + ", does not show its points as their data place them: " +
                             std::to_string(j.differing) + " of " + std::to_string(j.onTop) +
                             " markers on top differ from the same markers painted in turn" +
                             (j.named.empty() ? "" : " (points " + PositionsText(j.named) + (j.differing > j.named.size() ? ", ..." : "") + ")") +
                             "; " + std::to_string(j.pixelsDiffering) + " of " + std::to_string(j.pixelsCompared) +
                             " pixels more than " + std::to_string(kLevelsApart) + " levels apart");
    };
    require(all, "drawn whole");
    if (!sample.empty())
        require(sampled, "drawn from " + std::to_string(sample.size()) + " of its points");
}

} // namespace kv::bench
