// The drawing pass of a graph: frame, ticks, grids, axes, tick labels, scale labels and legend, with
// the data sets, regions and notes drawn in between by their own files.

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/FormatMask.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"

namespace kv {

namespace {

// Decades a logarithmic scale may span before its ticks and labels are left out.
constexpr double kMaxDecades = 400.0;

// Whole exponents from floor(lo) to ceil(hi); nothing for limits that are not finite or too far apart.
std::vector<double> DecadeExponents(double lo, double hi, bool lastIsCeilMinusOne) {
    // Limits 0.3 to 2.5 give 0, 1, 2, 3, or 0, 1, 2 when lastIsCeilMinusOne is set. Ticks use the
    // shorter run because each of their decades already reaches up to the next exponent; grids and
    // labels need the exponent at the top itself. The run may start below lo and end above hi, so
    // callers filter what they get.
    std::vector<double> out;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return out;
    const double first = std::floor(lo);
    const double last = lastIsCeilMinusOne ? std::ceil(hi) - 1.0 : std::ceil(hi);
    // Checked before the loop, so that absurd limits cannot fill the vector. Limits in reverse
    // order make last smaller than first, and the loop then adds nothing.
    if (last - first > kMaxDecades) return out;
    for (double e = first; e <= last; e += 1.0) out.push_back(e);
    return out;
}

// The remainder is taken with floor, so it also works below zero: with a major step of 2, -4
// leaves 0 and is major, -3 leaves 1 and is not. A major step of 0 gives not-a-number, which
// equals nothing, so every tick is then a minor one.
bool IsMajor(double t, double major) { return t - std::floor(t / major) * major == 0.0; }

// The width is in pixels of the picture being painted. The flat cap ends a line exactly at its end
// points; Qt's default square cap would lengthen each tick and grid line by half the pen width at
// both ends.
QPen LinePen(Colour32 colour, double width) {
    QPen pen(ToQColor(colour));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Category names are cut by characters, never by measuring.
QString CutName(const std::string& name, int whole) {
    // The three dots count towards the limit: with whole at 20, a name of 25 characters keeps its
    // first 17 plus the dots, and one of exactly 20 stays as it is.
    const QString s = QString::fromStdString(name);
    if (s.size() <= whole) return s;
    return s.left(whole - 3) + QStringLiteral("...");
}

}  // namespace

// MinTextPixels is 0 except while RenderScreenPicture runs, so printed and saved pictures keep the
// true size. On a small canvas where OnePoint is 0.5, a 9 point text would be 4.5 pixels and is
// raised to 9.
double Graph2D::TextPixels(double points) const {
    return std::max(points * OnePoint, MinTextPixels);
}

// Starts from the application's font and replaces only the family, so a placeholder name or an
// empty one keeps the application's own.
QFont Graph2D::MakeFont(const QString& fontName, double sizePixels, bool bold, bool italic) {
    QFont font = QGuiApplication::font();
    if (fontName.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0 &&
        fontName.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) != 0 && !fontName.isEmpty())
        font.setFamily(fontName);
    // Qt takes only whole pixel sizes above 0, hence the rounding and the floor of 1. A size that
    // is not finite is replaced first, because rounding it to an integer has no defined result.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::isfinite(sizePixels) ? sizePixels : 1.0))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Measures with the font MakeFont builds, rounded size included, so the width agrees with a text
// drawn from the same arguments.
double Graph2D::CalculateStringLength(const QString& text, double size, const QString& fontName, bool bold,
                                      bool italic) {
    return QFontMetricsF(MakeFont(fontName, size, bold, italic)).horizontalAdvance(text);
}

void Graph2D::DrawTextShape(QPainter& p, double x, double y, const QString& text, const QFont& font,
                            Colour32 colour, double rotation, int alignH, int alignV) {
    if (text.isEmpty()) return;
    // The offsets dx and dy are worked out in the text's own unrotated frame, from the anchor to
    // the start of the baseline. A centred text 80 pixels wide gets a dx of -40.
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    double dx = 0.0;
    if (alignH == kAlignCentre)
        dx = -w / 2.0;
    else if (alignH == kAlignRight)
        dx = -w;
    // With an ascent of 12 and a descent of 4, top alignment moves the baseline down by 12, the
    // middle by 4, and bottom alignment moves it up by 4.
    double dy = 0.0;  // from the anchor to the baseline
    if (alignV == kAlignTop)
        dy = fm.ascent();
    else if (alignV == kAlignCentre)
        dy = (fm.ascent() - fm.descent()) / 2.0;
    else if (alignV == kAlignBottom)
        dy = -fm.descent();
    p.save();
    p.setFont(font);
    p.setPen(ToQColor(colour));
    // The origin moves to the anchor before the turn, so the text rotates about its anchor and the
    // alignment offsets turn with it. In the other order the anchor itself would swing around the
    // picture's corner. Qt takes degrees, and a positive angle turns clockwise because y runs
    // downward.
    p.translate(x, y);
    if (rotation != 0.0) p.rotate(rotation * 180.0 / std::numbers::pi);
    p.drawText(QPointF(dx, dy), text);
    p.restore();
}

void Graph2D::DrawArrow(QPainter& p, double startX, double startY, double endX, double endY, double inset,
                        double headLength, double headWidth, Colour32 fill, Colour32 border) const {
    // Everything is measured along the unit vector (ux, uy) from the start point; the start only
    // gives the direction, and no shaft is drawn here.
    const double dx = endX - startX, dy = endY - startY;
    const double L = std::hypot(dx, dy);
    // A line of no length has no direction, so it gets no head.
    if (!(L > 0.0) || !std::isfinite(L)) return;
    const double ux = dx / L, uy = dy / L;
    // Distance from the start to the base of the head. For a line of 100 pixels with an inset of
    // 5, a head length of 4 points and OnePoint at 5, the tip lies at 95 and the base at 75. The
    // head is not shortened for a short line, so b can be negative and the base then falls behind
    // the start.
    const double b = L - headLength * OnePoint - inset;
    const double w = headWidth * OnePoint / 2.0;
    const QPointF tip(std::round(startX + (L - inset) * ux), std::round(startY + (L - inset) * uy));
    const double bx = startX + b * ux, by = startY + b * uy;
    // (uy, -ux) is the direction across the line. For an arrow pointing right it is (0, -1), which
    // puts c1 half the head width above the line and c2 the same distance below.
    const QPointF c1(std::round(bx + w * uy), std::round(by - w * ux));
    const QPointF c2(std::round(bx - w * uy), std::round(by + w * ux));
    p.save();
    p.setPen(QPen(ToQColor(border), 1.0));
    p.setBrush(ToQColor(fill));
    p.drawPolygon(QPolygonF({tip, c1, c2}));
    p.restore();
}

// ---- The pass --------------------------------------------------------------------------------------------

bool Graph2D::RenderOffscreen() {
    // Both pictures are rendered through this method: it paints onto whatever OffscreenPicture
    // holds at the moment, which RenderScreenPicture uses by swapping its own picture in.
    if (OffscreenPicture.isNull()) return false;
    // Must come before any drawing: the transforms have to match the current PageResolution, which
    // RenderScreenPicture changes just before it calls here.
    BindGraphAttributes();
    QPainter p(&OffscreenPicture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Each step paints over the ones before it, so the order is the layering. The frame fills its
    // inside and would hide anything drawn earlier there; the background image covers that fill,
    // and the grids and axes lie on the image. Regions, data and notes come last, in that order.
    EraseGraph(p);
    DrawScaleLineRect(p);
    DrawBackgroundImage(p);
    DrawTitle(p);
    DrawTicksH(p);
    DrawTicksV(p);
    DrawGridH(p);
    DrawGridV(p);
    DrawAxes(p);
    DrawTickLabelsH(p);
    DrawTickLabelsV(p);
    DrawScaleLabelH(p);
    DrawScaleLabelV(p);
    DrawLegend(p);
    DrawRegions(p);
    DrawData(p);
    DrawNotes(p);
    p.end();
    // EraseGraph cleared this flag at the start of the pass, so it is set again only once
    // everything has been drawn.
    GraphNotEmpty = true;
    ++Renderings;
    return true;
}

bool Graph2D::RenderScreenPicture(QSize pixels, double devicePixelRatio) {
    // The comparisons are written as "not greater than 0" so that a page size that is not a number
    // is refused too.
    if (OffscreenPicture.isNull() || pixels.isEmpty() || !(PageWidth > 0.0) || !(PageHeight > 0.0)) return false;
    // The page keeps its layout in page units; only the pixels a page unit takes change, so that the
    // page fills the canvas. The page has the canvas's proportions, so one resolution fits both ways.
    const double resolution = std::min(pixels.width() / PageWidth, pixels.height() / PageHeight);
    if (!(resolution > 0.0) || !std::isfinite(resolution)) return false;
    // These three members are changed for the screen and put back below. Nothing between here and
    // the restoring may return early, or the graph would keep screen values for its next print or
    // save.
    const double pageResolution = PageResolution, onePoint = OnePoint, frameLine = ScaleLineRectLineSize;
    // The drawing code knows only OffscreenPicture, so the page picture is parked in this local
    // while the screen picture takes its place. Swapping exchanges the images without copying
    // pixels.
    QImage page;
    page.swap(OffscreenPicture);
    // A picture of the right size and format is used again from one rendering to the next. Its old
    // contents do not matter, because the pass starts by painting it white.
    if (ScreenPicture.size() != pixels || ScreenPicture.format() != page.format())
        ScreenPicture = QImage(pixels, page.format());
    // A ratio left from the previous rendering would make the painter scale its coordinates, while
    // all drawing here counts in device pixels. The real ratio is set again once the painting is
    // done.
    ScreenPicture.setDevicePixelRatio(1.0);
    OffscreenPicture.swap(ScreenPicture);
    PageResolution = resolution;
    // Pixels per point, from the 72 points in an inch or in 2.54 centimetres. A canvas 1100 pixels
    // wide for an 11 inch page gives a resolution of 100 and a OnePoint of about 1.39.
    OnePoint = resolution * (PageUnits != 0 ? 2.54 / 72.0 : 1.0 / 72.0);
    // The frame line is given in pixels of the page picture; on screen it keeps its share of the page.
    ScaleLineRectLineSize = std::max(1.0, frameLine * resolution / pageResolution);
    // A small canvas would shrink text below what a person reads.
    MinTextPixels = kMinScreenTextPixels;
    const bool rendered = RenderOffscreen();
    MinTextPixels = 0.0;
    ScaleLineRectLineSize = frameLine;
    // The order of the two swaps matters: the first hands the finished rendering back to
    // ScreenPicture, the second returns the parked page picture to OffscreenPicture.
    OffscreenPicture.swap(ScreenPicture);
    OffscreenPicture.swap(page);
    PageResolution = pageResolution;
    OnePoint = onePoint;
    // The transforms describe the offscreen picture again; the picking arithmetic works in proportions
    // of the canvas and is the same on either picture.
    BindGraphAttributes();
    // From here on the picture reports its size in logical pixels, so a painter shows it at the
    // canvas's size and not enlarged by the ratio.
    ScreenPicture.setDevicePixelRatio(devicePixelRatio > 0.0 ? devicePixelRatio : 1.0);
    return rendered;
}

bool Graph2D::DrawGraph(QPainter& g, QSize targetSize) {
    // Without a pending redraw nothing is painted on g, and false tells the caller so. The null
    // check also guards the divisions by the picture's width and height below.
    if (OffscreenPicture.isNull() || !NeedsRedrawing) return false;
    RenderOffscreen();
    const int w = OffscreenPicture.width(), h = OffscreenPicture.height();
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (printing) {
        // The page width is filled with the graph's proportions kept, from the top-left corner; a graph
        // taller than wide is fitted to the page height instead where the width would run off it.
        double tw = targetSize.width();
        // A picture of 1100 by 850 on a page 2000 pixels wide becomes 2000 by 1545. A tall one of
        // 850 by 1100 would need 2588; if the page is only 2400 high it becomes 1854 by 2400.
        double th = std::trunc(tw * h / w);
        if (th > targetSize.height() && h > w) {
            th = targetSize.height();
            tw = std::trunc(th * w / h);
        }
        g.drawImage(QRectF(0, 0, tw, th), OffscreenPicture);
    } else {
        g.drawImage(QRectF(0, 0, targetSize.width(), targetSize.height()), OffscreenPicture);
        // Drawn on the target after the picture, so the overlays keep their size in canvas pixels
        // and are never part of a printed page or of OffscreenPicture.
        DrawScreenOverlays(g, targetSize.height());
    }
    g.restore();
    NeedsRedrawing = false;
    return true;
}

void Graph2D::DrawScreenOverlays(QPainter& g, int canvasHeight) const {
    g.save();
    if (ShowMagnification) {
        QFont font = g.font();
        font.setPointSizeF(9.0);
        g.setFont(font);
        g.setPen(QColor(0xA0, 0xA0, 0xA0));
        // Only the vertical factor is shown, with its baseline one pixel above the bottom edge of
        // the canvas.
        g.drawText(QPointF(3.0, canvasHeight - 1.0),
                   QStringLiteral("x") + QString::fromStdString(FormatMask(MagV, "#0.00", DecimalChar)));
    }
    if (DisplayLabel) {
        // The box spans from 16 to 2 pixels above the pressed point, the text centred on the point.
        const QFont font = MakeFont(QStringLiteral("System"), 10.0, false, false);
        // The measured width serves both the white box, which is 2 pixels wider on either side,
        // and the start of the text. LabelY counts upward and is therefore subtracted from the
        // height: on a canvas 400 high with LabelY at 100, the baseline lies at 293.
        const double m = QFontMetricsF(font).horizontalAdvance(LabelText);
        g.fillRect(QRectF(LabelX - m / 2.0 - 2.0, canvasHeight - LabelY - 18.0, m + 4.0, 14.0), Qt::white);
        g.setFont(font);
        g.setPen(Qt::black);
        g.drawText(QPointF(LabelX - m / 2.0, canvasHeight - LabelY - 7.0), LabelText);
    }
    g.restore();
}

void Graph2D::EraseGraph(QPainter& p) {
    // The whole picture is covered, since a new one holds undefined pixels and a used one the
    // previous graph. The flag stays false until RenderOffscreen completes the pass.
    p.fillRect(QRect(0, 0, OffscreenPicture.width(), OffscreenPicture.height()), Qt::white);
    GraphNotEmpty = false;
}

void Graph2D::DrawScaleLineRect(QPainter& p) {
    // The centre is mapped and the rectangle built around it from its rounded size, 5.7 by 3.5
    // page units at 360 pixels giving 2052 by 1260. The pen straddles the edge, half of the line
    // falling inside and half outside; the miter join keeps the corners square.
    double cx = 0, cy = 0;
    TransformCoordinates(0, ScaleLineRectMidH, ScaleLineRectMidV, cx, cy);
    const double w = std::round(ScaleLineRectWidth * PageResolution);
    const double h = std::round(ScaleLineRectHeight * PageResolution);
    p.save();
    QPen pen(ToQColor(ScaleLineRectColor));
    pen.setWidthF(ScaleLineRectLineSize);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(ToQColor(ScaleLineRectFillColor));
    p.drawRect(QRectF(cx - w / 2.0, cy - h / 2.0, w, h));
    p.restore();
}

void Graph2D::DrawBackgroundImage(QPainter& p) {
    if (!ShowBackgroundImage || BackgroundImage.isNull()) return;
    // The image is taken to cover the full scale limits, not the range on show, so zooming and
    // scrolling cut out the matching part of it.
    const double pw = BackgroundImage.width(), ph = BackgroundImage.height();
    // Maps scale values to image pixels with y counted upward. With limits of 0 to 10 and an image
    // 1000 pixels wide, a scale from 2 to 4 selects columns 200 to 400.
    auto map = [&](double x, double y, double& mx, double& my) {
        WindowToViewport2D(x, y, ScaleLimitMinH, ScaleLimitMaxH, ScaleLimitMinV, ScaleLimitMaxV, 0.0, pw, 0.0, ph,
                           mx, my);
    };
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    map(ScaleMinH, ScaleMinV, minX, minY);
    map(ScaleMaxH, ScaleMaxV, maxX, maxY);
    const double left = std::round(minX);
    // Image rows count from the top, so the vertical values are flipped. For an image 500 high
    // over limits 0 to 10, a scale from 2 to 8 maps to 100 and 400, which become a top of 100 and
    // a height of 300.
    const double top = ph - std::round(maxY);
    const QRectF source(left, top, std::round(maxX) - left, (ph - std::round(minY)) - top);
    double dx = 0, dy = 0;
    // Page units run upward, so the top-left corner of the data rectangle is at its y plus its
    // height.
    TransformCoordinates(0, DataRectX, DataRectY + DataRectHeight, dx, dy);
    const QRectF dest(std::round(dx), std::round(dy), std::round(DataRectWidth * PageResolution),
                      std::round(DataRectHeight * PageResolution));
    // A scale of no extent, or one whose maximum lies below its minimum, selects nothing to draw.
    if (source.width() <= 0 || source.height() <= 0) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(dest, BackgroundImage, source);
    p.restore();
}

void Graph2D::DrawTitle(QPainter& p) {
    // The anchor lies TitleSpacing above the frame and holds the bottom of the text, so a larger
    // font grows away from the frame. An empty title draws nothing.
    double x = 0, y = 0;
    TransformCoordinates(0, ScaleLineRectMidH, ScaleLineRectV + ScaleLineRectHeight + TitleSpacing, x, y);
    DrawTextShape(p, x, y, TitleText, MakeFont(TitleFont, TextPixels(TitleFontSize), TitleFontBold, false),
                  TitleColor, 0.0, kAlignCentre, kAlignBottom);
}

void Graph2D::DrawScaleLabelH(QPainter& p) {
    if (!ShowScaleLabelH) return;
    // The bottom of the label sits ScaleLabelSpacingH below the frame and the text rises from
    // there towards the tick labels, so a larger font needs a larger spacing.
    double x = 0, y = 0;
    TransformCoordinates(0, ScaleLineRectMidH, ScaleLineRectV - ScaleLabelSpacingH, x, y);
    DrawTextShape(p, x, y, ScaleLabelH, MakeFont(ScaleLabelFont, TextPixels(ScaleLabelFontSize), ScaleLabelBold, false),
                  Colour32{0x000000}, 0.0, kAlignCentre, kAlignBottom);
}

void Graph2D::DrawScaleLabelV(QPainter& p) {
    if (!ShowScaleLabelV) return;
    double x = 0, y = 0;
    TransformCoordinates(0, ScaleLineRectH - ScaleLabelSpacingV, ScaleLineRectMidV, x, y);
    const double size = TextPixels(ScaleLabelFontSize);
    // Measured with the same size, family and weight as the font drawn, because half of this
    // length places the start of the text. The horizontal code passed below is neither centre nor
    // right, so the text starts at that point and runs upward from it.
    const double m = CalculateStringLength(ScaleLabelV, size, ScaleLabelFont, ScaleLabelBold, false);
    const QFont font = MakeFont(ScaleLabelFont, size, ScaleLabelBold, false);
    // The line is centred on the anchor across its direction. A spacing as wide as the margin left of the
    // frame would put the anchor on the page's edge and cut the label down to a column of dots: it is
    // kept on the page whole.
    const QFontMetricsF fm(font);
    x = std::max(x, (fm.ascent() + fm.descent()) / 2.0);
    // Turned a quarter counter-clockwise so it reads upward, and moved down by half its length so it
    // is centred on the frame's height.
    DrawTextShape(p, x, y + m / 2.0, ScaleLabelV, font, Colour32{0x000000}, 1.5 * std::numbers::pi, kAlignTop,
                  kAlignCentre);
}

void Graph2D::DrawAxes(QPainter& p) {
    if (!ShowAxes) return;
    p.save();
    p.setPen(LinePen(AxesColor, OnePoint));
    // The painter does not clip, so each axis is cut to the data window before it is mapped. The
    // clipped ends are meaningful only when ClipLine2D answers true; an axis outside the window is
    // left out.
    auto axis = [&](double x1, double y1, double x2, double y2) {
        double a = 0, b = 0, c = 0, d = 0;
        if (!ClipLine2D(x1, y1, x2, y2, WindowMinH[1], WindowMaxH[1], WindowMinV[1], WindowMaxV[1], a, b, c, d))
            return;
        double X = 0, Y = 0, X2 = 0, Y2 = 0;
        TransformCoordinates(1, a, b, X, Y);
        TransformCoordinates(1, c, d, X2, Y2);
        p.drawLine(QPointF(X, Y), QPointF(X2, Y2));
    };
    // The axes run through scale value 0 across the full limits. On a logarithmic scale that value
    // stands for the data value 1.
    axis(ScaleLimitMinH, 0.0, ScaleLimitMaxH, 0.0);
    axis(0.0, ScaleLimitMinV, 0.0, ScaleLimitMaxV);
    p.restore();
}

// ---- Ticks and grids -------------------------------------------------------------------------------------

void Graph2D::DrawTicksH(QPainter& p) {
    const std::string& t = ScaleTypeH;
    std::vector<double> positions;
    if (t == "linear" || t == "dot" || t == "bar") {
        const double minor = ScaleDivMinorH;
        // Starts at the first multiple of the minor step inside the scale: a minimum of 0.7 with a
        // step of 0.5 starts at 1.0. A step of 0 makes the start not a number, and SteppedValues
        // returns nothing for such a step.
        positions = SteppedValues(std::ceil(ScaleMinH / minor) * minor, ScaleMaxH, minor);
    } else if (t == "log") {
        for (double e : DecadeExponents(ScaleMinH, ScaleMaxH, true)) {
            const double pw = std::pow(10.0, e);
            // Gives 1 to 10 times the decade. The tenth falls where the next decade's first tick
            // is drawn, but is needed at the top: limits of 0 to 2 use exponents 0 and 1, and the
            // tick at 2 comes from 10 + 9 * 10 = 100.
            for (int v = 0; v <= 9; ++v) {
                const double s = std::log(pw + v * pw) / std::log(10.0);
                // The first decade begins at or below the minimum. With a minimum of 0.5, the
                // ticks for 1, 2 and 3 (0, 0.301, 0.477) are dropped and 4 (0.602) is the first
                // kept.
                if (ScaleMinH <= s && s <= ScaleMaxH) positions.push_back(s);
            }
        }
    } else {
        return;
    }
    p.save();
    p.setPen(LinePen(ScaleLineRectColor, OnePoint));
    double dummy = 0, yBottom = 0, yTop = 0;
    TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV, dummy, yBottom);
    TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV + ScaleLineRectHeight, dummy, yTop);
    for (double s : positions) {
        double x = 0, y = 0;
        // Only x is taken from this mapping. The vertical ends come from pair 0, since ticks
        // belong to the frame and are measured in page units.
        TransformCoordinates(1, s, ScaleLineRectV, x, y);
        // Each position gets two ticks of the same length, one down from the bottom edge and one
        // up from the top edge, both pointing out of the frame.
        const double len = IsMajor(s, ScaleDivMajorH) ? TickMarkSizeMajor : TickMarkSizeMinor;
        double y2 = 0;
        TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV - len, dummy, y2);
        p.drawLine(QPointF(x, yBottom), QPointF(x, y2));
        TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV + ScaleLineRectHeight + len, dummy, y2);
        p.drawLine(QPointF(x, yTop), QPointF(x, y2));
    }
    p.restore();
}

void Graph2D::DrawTicksV(QPainter& p) {
    // The same positions as in DrawTicksH, worked out from the vertical scale. The ticks point
    // outward from the left and right edges, and here only y comes from pair 1.
    const std::string& t = ScaleTypeV;
    std::vector<double> positions;
    if (t == "linear" || t == "dot" || t == "bar") {
        const double minor = ScaleDivMinorV;
        positions = SteppedValues(std::ceil(ScaleMinV / minor) * minor, ScaleMaxV, minor);
    } else if (t == "log") {
        for (double e : DecadeExponents(ScaleMinV, ScaleMaxV, true)) {
            const double pw = std::pow(10.0, e);
            for (int v = 0; v <= 9; ++v) {
                const double s = std::log(pw + v * pw) / std::log(10.0);
                if (ScaleMinV <= s && s <= ScaleMaxV) positions.push_back(s);
            }
        }
    } else {
        return;
    }
    p.save();
    p.setPen(LinePen(ScaleLineRectColor, OnePoint));
    double dummy = 0, xLeft = 0, xRight = 0;
    TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV, xLeft, dummy);
    TransformCoordinates(0, ScaleLineRectH + ScaleLineRectWidth, ScaleLineRectV, xRight, dummy);
    for (double s : positions) {
        double x = 0, y = 0;
        TransformCoordinates(1, ScaleLineRectH, s, x, y);
        const double len = IsMajor(s, ScaleDivMajorV) ? TickMarkSizeMajor : TickMarkSizeMinor;
        double x2 = 0;
        TransformCoordinates(0, ScaleLineRectH - len, ScaleLineRectV, x2, dummy);
        p.drawLine(QPointF(xLeft, y), QPointF(x2, y));
        TransformCoordinates(0, ScaleLineRectH + ScaleLineRectWidth + len, ScaleLineRectV, x2, dummy);
        p.drawLine(QPointF(xRight, y), QPointF(x2, y));
    }
    p.restore();
}

void Graph2D::DrawGridH(QPainter& p) {
    if (!ShowGridH) return;
    std::vector<double> positions;
    // Grid lines stand at the major steps only, or at whole decades on a logarithmic scale. "dot"
    // and "bar" scales leave the list empty and get no lines.
    if (ScaleTypeH == "linear") {
        const double major = ScaleDivMajorH;
        positions = SteppedValues(std::ceil(ScaleMinH / major) * major, ScaleMaxH, major);
    } else if (ScaleTypeH == "log") {
        // Asks for the exponent at the top as well: with limits of 0 to 2 the line at 2 would
        // otherwise be missing. Exponents beyond the limits are filtered out here.
        for (double e : DecadeExponents(ScaleMinH, ScaleMaxH, false))
            if (ScaleMinH <= e && e <= ScaleMaxH) positions.push_back(e);
    }
    p.save();
    p.setPen(LinePen(GridLineColor, OnePoint));
    for (double t : positions) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Both ends go through pair 1, so a line spans the scale's own range and not the frame,
        // which is larger by its spacing.
        TransformCoordinates(1, t, ScaleMinV, x1, y1);
        TransformCoordinates(1, t, ScaleMaxV, x2, y2);
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    p.restore();
}

void Graph2D::DrawGridV(QPainter& p) {
    if (!ShowGridV) return;
    // Follows DrawGridH with the scales exchanged: horizontal lines at the vertical scale's major
    // steps or whole decades.
    std::vector<double> positions;
    if (ScaleTypeV == "linear") {
        const double major = ScaleDivMajorV;
        positions = SteppedValues(std::ceil(ScaleMinV / major) * major, ScaleMaxV, major);
    } else if (ScaleTypeV == "log") {
        for (double e : DecadeExponents(ScaleMinV, ScaleMaxV, false))
            if (ScaleMinV <= e && e <= ScaleMaxV) positions.push_back(e);
    }
    p.save();
    p.setPen(LinePen(GridLineColor, OnePoint));
    for (double t : positions) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        TransformCoordinates(1, ScaleMinH, t, x1, y1);
        TransformCoordinates(1, ScaleMaxH, t, x2, y2);
        p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    p.restore();
}

// ---- Tick labels -----------------------------------------------------------------------------------------

void Graph2D::DrawTickLabelsH(QPainter& p) {
    if (!ShowTickMarkLabelsH) return;
    const std::string& type = ScaleTypeH;
    // These scales show the names of the points instead of numbers.
    if (type == "dot" || type == "bar") {
        DrawTickLabelsCategory(p, true);
        return;
    }
    std::vector<std::pair<double, double>> labels;  // position, value shown
    if (type == "linear") {
        const double major = ScaleDivMajorH;
        // The same start and step as the grid, so labels and grid lines share their positions.
        for (double t : SteppedValues(std::ceil(ScaleMinH / major) * major, ScaleMaxH, major)) labels.emplace_back(t, t);
    } else if (type == "log") {
        for (double e : DecadeExponents(ScaleMinH, ScaleMaxH, false)) {
            const double pw = std::pow(10.0, e);
            if (ScaleMinH <= e && e <= ScaleMaxH) labels.emplace_back(e, pw);
            // Between decades only the fivefold value is labelled. Limits of 0 to 2 give 1, 5, 10,
            // 50 and 100, with 50 placed at 1.699; 500 would fall at 2.699 and is dropped.
            const double q = 5.0 * pw, s = std::log(q) / std::log(10.0);
            if (ScaleMinH <= s && s <= ScaleMaxH) labels.emplace_back(s, q);
        }
    } else {
        return;
    }
    const QFont font = MakeFont(TickMarkLabelFont, TextPixels(TickMarkLabelFontSize), false, false);
    double dummy = 0, y = 0;
    // The tops of the labels touch the ends of the major ticks, whatever length the tick at a
    // label has.
    TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV - TickMarkSizeMajor, dummy, y);
    for (const auto& [t, value] : labels) {
        double x = 0, yy = 0;
        TransformCoordinates(1, t, ScaleLineRectV, x, yy);
        DrawTextShape(p, x, y, QString::fromStdString(TickLabelH(value)), font, TickMarkLabelColor, 0.0, kAlignCentre,
                      kAlignTop);
    }
}

void Graph2D::DrawTickLabelsV(QPainter& p) {
    if (!ShowTickMarkLabelsV) return;
    const std::string& type = ScaleTypeV;
    if (type == "dot" || type == "bar") {
        DrawTickLabelsCategory(p, false);
        return;
    }
    // Position and value shown, as in DrawTickLabelsH: equal on a linear scale, the exponent and
    // its power on a logarithmic one.
    std::vector<std::pair<double, double>> labels;
    if (type == "linear") {
        const double major = ScaleDivMajorV;
        for (double t : SteppedValues(std::ceil(ScaleMinV / major) * major, ScaleMaxV, major)) labels.emplace_back(t, t);
    } else if (type == "log") {
        for (double e : DecadeExponents(ScaleMinV, ScaleMaxV, false)) {
            const double pw = std::pow(10.0, e);
            if (ScaleMinV <= e && e <= ScaleMaxV) labels.emplace_back(e, pw);
            const double q = 5.0 * pw, s = std::log(q) / std::log(10.0);
            if (ScaleMinV <= s && s <= ScaleMaxV) labels.emplace_back(s, q);
        }
    } else {
        return;
    }
    const QFont font = MakeFont(TickMarkLabelFont, TextPixels(TickMarkLabelFontSize), false, false);
    // One and a half points in page units, which keeps the right-aligned numbers off the ends of
    // the major ticks.
    const double gap = 1.5 * (PageUnits == 0 ? 1.0 / 72.0 : 2.54 / 72.0);
    double x = 0, dummy = 0;
    TransformCoordinates(0, ScaleLineRectH - TickMarkSizeMajor - gap, ScaleLineRectV, x, dummy);
    for (const auto& [t, value] : labels) {
        double xx = 0, y = 0;
        TransformCoordinates(1, ScaleLineRectH, t, xx, y);
        DrawTextShape(p, x, y, QString::fromStdString(TickLabelV(value)), font, TickMarkLabelColor, 0.0, kAlignRight,
                      kAlignCentre);
    }
}

void Graph2D::DrawTickLabelsCategory(QPainter& p, bool horizontal) {
    // The names come from the first group alone, whatever other groups the graph holds.
    if (DataGroups.empty()) return;
    const auto& points = DataGroups[0].Group;
    const double lo = horizontal ? ScaleMinH : ScaleMinV;
    const double hi = horizontal ? ScaleMaxH : ScaleMaxV;
    const double major = horizontal ? ScaleDivMajorH : ScaleDivMajorV;
    const bool bar = (horizontal ? ScaleTypeH : ScaleTypeV) == "bar";
    const QFont font = MakeFont(TickMarkLabelFont, TextPixels(TickMarkLabelFontSize), false, false);
    const double gap = 1.5 * (PageUnits == 0 ? 1.0 / 72.0 : 2.54 / 72.0);
    double acrossX = 0, acrossY = 0, dummy = 0;
    // The coordinate across the scale is the same for all labels, so it is found once: acrossY for
    // names below the frame, acrossX for names to its left.
    TransformCoordinates(0, ScaleLineRectH, ScaleLineRectV - TickMarkSizeMajor, dummy, acrossY);
    TransformCoordinates(0, ScaleLineRectH - TickMarkSizeMajor - gap, ScaleLineRectV, acrossX, dummy);
    const std::vector<double> positions = SteppedValues(std::ceil(lo / major) * major, hi, major);
    if (positions.empty()) return;
    // With a lower limit of 3 and a major step of 2 the positions are 4, 6, 8. A horizontal bar
    // scale names points 4, 6, 8 there, while the others name points 4, 5, 6.
    double k = std::trunc(positions.front());
    for (double t : positions) {
        // The horizontal bar scale names the point at the label's position, the others count on.
        const double index = horizontal && bar ? std::trunc(t) : k;
        // Advanced before the skip below, so that a position without a point does not shift the
        // names after it.
        k += 1.0;
        // A position with no point in the first group gets no label.
        if (!(index >= 0.0) || index >= static_cast<double>(points.size())) continue;
        // The conversion relies on the check above: a negative or not-a-number index has no valid
        // unsigned value.
        const std::string& name = points[static_cast<std::size_t>(index)].Name;
        double x = 0, y = 0;
        if (horizontal) {
            // Names below the frame are turned 30 degrees counter-clockwise and end at their
            // position, so they rise from the lower left and long neighbours overlap less. That
            // leaves room for 20 characters, against 11 beside the frame.
            TransformCoordinates(1, t, ScaleLineRectV, x, y);
            DrawTextShape(p, x, acrossY, CutName(name, 20), font, TickMarkLabelColor, -std::numbers::pi / 6.0,
                          kAlignRight, kAlignTop);
        } else {
            TransformCoordinates(1, ScaleLineRectH, t, x, y);
            DrawTextShape(p, acrossX, y, CutName(name, 11), font, TickMarkLabelColor, 0.0, kAlignRight, kAlignCentre);
        }
    }
}

// ---- Legend ----------------------------------------------------------------------------------------------

void Graph2D::DrawLegend(QPainter& p) {
    if (!ShowLegend) return;
    // Half the height of the text in pixels. The line and marker are raised by it, because the
    // anchor is the bottom of the name and they belong at its middle.
    const double h = 0.5 * TickMarkLabelFontSize * OnePoint;
    const QFont font = MakeFont(QStringLiteral("System"), TextPixels(TickMarkLabelFontSize), false, false);
    // Room for two rows of four; further groups get no entry.
    const std::size_t m = std::min<std::size_t>(DataGroups.size(), 8);
    for (std::size_t k = 0; k < m; ++k) {
        const G2DGroup& g = DataGroups[k];
        // Whole-number division gives the row and the remainder the column: group 5 goes to row 1,
        // column 1.
        const double r = static_cast<double>(k / 4), c = static_cast<double>(k % 4);
        const double x = DataRectX + c * DataRectWidth / 4.0;
        // Rows stack upward from the frame. With major ticks of 0.1 they lie 0.2 and 0.4 page
        // units above it, clear of the ticks along the top edge.
        const double y = ScaleLineRectV + ScaleLineRectHeight + 2.0 * TickMarkSizeMajor * (r + 1.0);
        double px = 0, py = 0;
        TransformCoordinates(0, x, y, px, py);
        p.save();
        p.setPen(LinePen(g.LineColor.opaque(), g.LineWidth * OnePoint));
        // Within an entry the marker is centred on the left end, the line runs from 0.05 to 0.2
        // page units and the name starts at 0.25, so the three offsets have to be changed
        // together.
        p.drawLine(QPointF(px + 0.05 * PageResolution, py - h), QPointF(px + 0.2 * PageResolution, py - h));
        const double d = g.LegendMarkerSize * OnePoint;
        QPen outline(ToQColor(g.OutlineColor.opaque()));
        outline.setWidthF(g.OutlineWidth * OnePoint);
        p.setPen(outline);
        p.setBrush(ToQColor(g.FillColor.opaque()));
        // drawEllipse takes radii, so the marker's diameter is halved.
        p.drawEllipse(QPointF(px, py - h), d / 2.0, d / 2.0);
        p.restore();
        double tx = 0, ty = 0;
        TransformCoordinates(0, x + 0.25, y, tx, ty);
        // Cut to 15 characters without the dots CutName adds, which keeps a name from running far
        // into the next column.
        DrawTextShape(p, tx, ty, QString::fromStdString(g.Name).left(15), font, TitleColor, 0.0, kAlignLeft,
                      kAlignBottom);
    }
}

}  // namespace kv
