/*
 * Turns quantity codes, a window size and a screen width into settings for a Graph2D. SetUpGraph2D
 * writes the page layout and fonts and calls SetGraph2DAxis once per direction, which looks the
 * quantity up in the axis table and passes its tick format through TickMaskWithUnits. LocusRegion
 * and KeepAspect touch no graph and return a value computed from their arguments. Nothing is
 * remembered between calls, so a single axis can be set again later without repeating the rest.
 */
#include "graph2d/Graph2DAxes.h"

#include "graph/Graph2D.h"
#include "model/AxisQuantities.h"

#include <algorithm>
#include <cmath>

namespace kv {

std::string TickMaskWithUnits(std::string_view mask)
{
    std::string out(mask);
    // The units place of a number ends where its decimals (or the mask) begin.
    std::size_t units = out.find('.');
    if (units == std::string::npos) units = out.size();
    const std::size_t first = out.find_first_of("#0");
    // Left alone are masks without a digit place before the decimals (".00" has first = 1 and
    // units = 0) and masks with a '0' among the whole digits. A '0' behind the point does not
    // count, because its index is not below units.
    if (first == std::string::npos || first >= units || out.find('0', first) < units) return out;
    for (std::size_t i = units; i-- > first;)
        if (out[i] == '#') {
            out[i] = '0';
            break;
        }
    return out;
}

void SetGraph2DAxis(Graph2D& graph, bool horizontal, int quantity, std::size_t longestGroup)
{
    const AxisQuantity* q = FindAxisQuantity(quantity);
    // A code that is not in the table is drawn as specimen positions instead of being refused.
    if (q == nullptr) q = FindAxisQuantity(kAxisSpecimenPosition);
    auto limits = [&](double a, double b) { horizontal ? graph.SetScaleLimitsH(a, b) : graph.SetScaleLimitsV(a, b); };
    auto scale = [&](const char* type, double a, double b, double major, double minor) {
        horizontal ? graph.SetScaleH(type, a, b, major, minor) : graph.SetScaleV(type, a, b, major, minor);
    };
    if (q->value == nullptr) {
        // Positions 0 to the last of the longest group, so that no group's points lie beyond the limits;
        // at least two positions, so that the scale has a length.
        const double last = std::max<double>(1.0, static_cast<double>(longestGroup) - 1.0);
        // The count becomes a double before the subtraction, so an empty graph gives -1, raised to
        // 1, and not a wrapped size_t. With a longest group of 30, last is 29: the horizontal
        // scale first shows 0 to 23 and can scroll to 29, while the vertical one shows 0 to 29 at
        // once.
        const double shown = std::min(last, horizontal ? 23.0 : 47.0);
        limits(0.0, last);
        scale("dot", 0.0, shown, 1.0, 1.0);
        (horizontal ? graph.ShowScaleLabelH : graph.ShowScaleLabelV) = false;
        return;
    }
    limits(q->worldLimitMin, q->worldLimitMax);
    scale("linear", q->worldMin, q->worldMax, q->worldInc, q->worldInc);
    const QString label = QString::fromUtf8(q->axisLabel.data(), static_cast<qsizetype>(q->axisLabel.size()));
    const std::string format = TickMaskWithUnits(q->scaleFormat);
    if (horizontal) {
        graph.ScaleLabelH = label;
        graph.ShowScaleLabelH = true;
        graph.TickMarkLabelFormatH = format;
    } else {
        graph.ScaleLabelV = label;
        graph.ShowScaleLabelV = true;
        graph.TickMarkLabelFormatV = format;
    }
}

void SetUpGraph2D(Graph2D& graph, int horizontalQuantity, int verticalQuantity, std::size_t longestGroup,
                  int screenWidth)
{
    graph.SetDataRectangle(1.0, 1.0, 5.5, 5.5);
    graph.SetDataRectSpacing(0.04);
    graph.SetTitleSpacing(0.25);
    graph.SetTitleFontSize(12.0);
    graph.TitleFontBold = true;
    SetGraph2DAxis(graph, true, horizontalQuantity, longestGroup);
    graph.SetScaleLabelSpacingH(0.9);
    SetGraph2DAxis(graph, false, verticalQuantity, longestGroup);
    graph.SetScaleLabelSpacingV(0.9);
    graph.SetScaleLabelFontSize(9.0);
    graph.SetTickMarkLabelFontSize(9.0);
    const double pick = screenWidth < 2000 ? 3.0 : 6.0;
    graph.SetPickTolerance(pick, pick);
    graph.SetMagnifications({0.25, 0.3333, 0.5, 0.6667, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10}, kGraph2DMagDefault);
    graph.MagEnabledH = true;
    graph.MagEnabledV = true;
}

G2DGroup LocusRegion(int observer, int horizontalQuantity, int verticalQuantity, Colour32 colour, double lineWidth)
{
    G2DGroup locus;
    locus.Name = "locus";
    locus.LineColor = colour;
    locus.FillColor = colour;
    locus.LineWidth = lineWidth;
    locus.Connect = true;
    locus.JoinEnds = true; // the line of purples
    locus.OutlineWidth = 0.0;
    locus.DrawWithGroupAttributes = true;
    // A line only: no marker at each wavelength.
    locus.Size = 0.0;
    locus.FillOpacity = 0.0;
    locus.OutlineOpacity = 0.0;
    locus.Visible = true;
    G2DPoint point;
    // Names count up by one from here, so they fit only a point list that starts at 380 nm and
    // advances in steps of 1 nm.
    int nm = 380;
    for (const LocusPoint& p : SpectralLocusPoints(observer, horizontalQuantity, verticalQuantity)) {
        point.X = p.h;
        point.Y = p.v;
        point.Name = std::to_string(nm++) + " nm";
        locus.AddPoint(point);
    }
    return locus;
}

QSize KeepAspect(QSize wanted, double ratio, QSize minimum)
{
    // Written as a negation so that a NaN ratio is caught as well as zero and negative ones; the
    // divisions below therefore have a positive divisor.
    if (!(ratio > 0.0)) return wanted.expandedTo(minimum);
    int w = wanted.width(), h = wanted.height();
    if (w >= h) {
        w = std::max(w, minimum.width());
        h = static_cast<int>(std::lround(w * ratio));
        // Raising the height recomputes the width. With ratio 0.5 and minimum 600 by 500, a wanted
        // 800 by 700 first gives a height of 400, which is raised to 500, and the width becomes
        // 1000.
        if (h < minimum.height()) {
            h = minimum.height();
            w = static_cast<int>(std::lround(h / ratio));
        }
    } else {
        h = std::max(h, minimum.height());
        w = static_cast<int>(std::lround(h / ratio));
        if (w < minimum.width()) {
            w = minimum.width();
            h = static_cast<int>(std::lround(w * ratio));
        }
    }
    return {w, h};
}

} // namespace kv
