#pragma once
// What a drawing benchmark checks after it drew: how many pixels of the plot area the drawing changed. A
// figure measured on a picture that stayed empty (curves off the scale, points off the plane, nothing
// selected) times no drawing at all, so the benchmarks stop when fewer pixels changed than their data must
// cover.
#include "graph/Graph2D.h"

#include <QImage>
#include <QRect>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    const std::string message = what + " drew too little: " + std::to_string(coverage * 100.0) +
                                " % of its plot area, at least " + std::to_string(least * 100.0) + " % expected";
    state.SkipWithError(message.c_str());
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

} // namespace kv::bench
