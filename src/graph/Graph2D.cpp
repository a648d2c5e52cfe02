#include "graph/Graph2D.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/FormatMask.h"
#include "graph/G2DDrawList.h"
#include "graph/G2DGroup.h"

namespace kv {

namespace {

// Largest offscreen picture side: beyond it a graph would take hundreds of megabytes.
constexpr int kMaxPictureSide = 16384;

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsScaleWord(const std::string& t) { return t == "linear" || t == "log" || t == "dot" || t == "bar"; }

std::optional<double> ScaleValueOn(const std::string& scaleType, double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (scaleType != "log") return value;
    if (value <= 0.0) return std::nullopt;
    return std::log10(value);
}

}  // namespace

QColor ToQColor(Colour32 colour) {
    return QColor(colour.red(), colour.green(), colour.blue(), colour.opacity());
}

Graph2D::Graph2D() = default;
Graph2D::~Graph2D() = default;

// ---- Page model ------------------------------------------------------------------------------------

void Graph2D::Initialize() {
    PointsToInches = 1.0 / 72.0;
    PointsToCentimeters = 2.54 / 72.0;
    MagH = 1.0;
    MagV = 1.0;
    GraphNotEmpty = false;
    BindPageAttributes();
    MakeOffscreen();
    initialized_ = true;
}

void Graph2D::SetPageMargins(double left, double right, double top, double bottom) {
    PageMarginLeft = std::max(left, 0.0);
    PageMarginRight = std::max(right, 0.0);
    PageMarginTop = std::max(top, 0.0);
    PageMarginBottom = std::max(bottom, 0.0);
}

void Graph2D::SelectPageSize(int pageSize, int orientation) {
    PageSize = pageSize;
    PageOrientation = orientation;
}

void Graph2D::SetPageResolution(double pixelsPerUnit) {
    PageResolution = std::max(pixelsPerUnit, 1.0);
    // Before Initialize the conversion constants are not yet set; a point is 1/72 inch all the same.
    const double toInches = PointsToInches != 0.0 ? PointsToInches : 1.0 / 72.0;
    const double toCm = PointsToCentimeters != 0.0 ? PointsToCentimeters : 2.54 / 72.0;
    OnePoint = PageUnits != 0 ? PageResolution * toCm : PageResolution * toInches;
}

void Graph2D::SetDataRectangle(double x, double y, double width, double height) {
    DataRectX = x;
    DataRectY = y;
    DataRectWidth = width;
    DataRectHeight = height;
}

void Graph2D::SetCanvasSize(int width, int height) {
    CanvasWidth = std::max(width, 0);
    CanvasHeight = std::max(height, 0);
    if (!initialized_) return;
    BindPageAttributes();
    MakeOffscreen();
    NeedsRedrawing = true;
}

void Graph2D::BindPageAttributes() {
    if (PageSize == 1) {
        PageMaxWidth = PageOrientation == 1 ? 29.7 : 21.0;
        PageMaxHeight = PageOrientation == 1 ? 21.0 : 29.7;
        PageUnits = 1;
    } else {
        PageMaxWidth = PageOrientation == 1 ? 11.0 : 8.5;
        PageMaxHeight = PageOrientation == 1 ? 8.5 : 11.0;
        PageUnits = 0;
    }
    PageWidth = PageMaxWidth - PageMarginLeft - PageMarginRight;
    PageHeight = PageMaxHeight - PageMarginTop - PageMarginBottom;
    const double w = CanvasWidth, h = CanvasHeight;
    const double m = std::max(w, h);
    if (m <= 0.0) {
        // A canvas with no area has no proportions: take it as square.
        OffscreenAspectRatioH = 1.0;
        OffscreenAspectRatioV = 1.0;
    } else {
        OffscreenAspectRatioH = w / m;
        OffscreenAspectRatioV = h / m;
    }
    if (OffscreenAspectRatioV <= OffscreenAspectRatioH)
        PageHeight = OffscreenAspectRatioV * PageWidth;
    else
        PageWidth = OffscreenAspectRatioH * PageHeight;
}

void Graph2D::MakeOffscreen() {
    const double w = PageResolution * PageWidth;
    const double h = PageResolution * PageHeight;
    OffscreenWidth = std::isfinite(w) ? static_cast<int>(std::clamp(w, 0.0, double(kMaxPictureSide))) : 0;
    OffscreenHeight = std::isfinite(h) ? static_cast<int>(std::clamp(h, 0.0, double(kMaxPictureSide))) : 0;
    const int pw = std::max(OffscreenWidth, 1), ph = std::max(OffscreenHeight, 1);
    // A picture of another size than the page asks for is made anew, so a resized graph is drawn at
    // its new shape and not stretched.
    // The page picture is as large as the page at PageResolution (2520 x 2520 pixels, 25 MB, for a square
    // screen graph), yet only a printed page, a picture file or a copy draws into it: the screen draws into a
    // picture of its own. It is left unwritten here, since every rendering erases it white before it draws,
    // so that a window's graphs touch none of its memory for pages they never draw, neither when the window
    // is made nor again when it is laid out and the page takes the canvas's proportions.
    if (OffscreenPicture.isNull() || OffscreenPicture.width() != pw || OffscreenPicture.height() != ph)
        OffscreenPicture = QImage(pw, ph, QImage::Format_RGB32);
    const double perMetre = PageUnits != 0 ? PageResolution * 100.0 : PageResolution / 0.0254;
    OffscreenPicture.setDotsPerMeterX(static_cast<int>(std::lround(perMetre)));
    OffscreenPicture.setDotsPerMeterY(static_cast<int>(std::lround(perMetre)));
}

void Graph2D::BindGraphAttributes() {
    const int W = OffscreenPicture.width(), H = OffscreenPicture.height();
    DefineWindow(0, 0.0, PageWidth, 0.0, PageHeight);
    DefineViewport(0, 0.0, W - 1.0, 0.0, H - 1.0);
    DefineWindow(1, ScaleMinH, ScaleMaxH, ScaleMinV, ScaleMaxV);
    ScaleRangeH = WindowMaxH[1] - WindowMinH[1];
    ScaleRangeV = WindowMaxV[1] - WindowMinV[1];
    ScaleRangeH2 = ScaleRangeH / 2.0;
    ScaleRangeV2 = ScaleRangeV / 2.0;
    ScaleLineRectMidH = DataRectX + 0.5 * DataRectWidth;
    ScaleLineRectMidV = DataRectY + 0.5 * DataRectHeight;
    ScaleLineRectH = DataRectX - DataRectSpacing;
    ScaleLineRectV = DataRectY - DataRectSpacing;
    ScaleLineRectWidth = DataRectWidth + 2.0 * DataRectSpacing;
    ScaleLineRectHeight = DataRectHeight + 2.0 * DataRectSpacing;
    const double R = PageResolution;
    DefineViewport(1, DataRectX * R, (DataRectX + DataRectWidth) * R, DataRectY * R,
                   (DataRectY + DataRectHeight) * R);
    ScrollMinH = ScaleLimitMinH + ScaleRangeH2;
    ScrollMaxH = ScaleLimitMaxH - ScaleRangeH2;
    ScrollMinV = ScaleLimitMinV + ScaleRangeV2;
    ScrollMaxV = ScaleLimitMaxV - ScaleRangeV2;
    ScrollPosH = WindowMinH[1] + ScaleRangeH2;
    ScrollPosV = WindowMinV[1] + ScaleRangeV2;
    // The vertical bar's range is taken reversed: its top stands for the top of the data.
    auto toBar = [](double v, const G2DScrollBar& bar) {
        if (!std::isfinite(v)) return bar.Value;
        return static_cast<int>(std::clamp(std::trunc(v), double(bar.Minimum), double(bar.Maximum)));
    };
    double r = 0.0;
    MapWnToVp1D(ScrollPosH, ScrollMinH, ScrollMaxH, ScrH.Minimum, ScrH.Maximum, r);
    ScrH.Value = toBar(r, ScrH);
    MapWnToVp1D(ScrollPosV, ScrollMinV, ScrollMaxV, ScrV.Maximum, ScrV.Minimum, r);
    ScrV.Value = toBar(r, ScrV);
    // A bar shows while a magnified view leaves room to scroll: at the factor 1 neither shows, so that a
    // click or a key on the graph never brings one in over the graph's right edge or its tick labels.
    ScrH.Visible = MagH > 1.0 && ScaleRangeH < WorldRangeH;
    ScrV.Visible = MagV > 1.0 && ScaleRangeV < WorldRangeV;
}

// ---- Transforms --------------------------------------------------------------------------------------

void Graph2D::DefineWindow(int pair, double minH, double maxH, double minV, double maxV) {
    WindowMinH.at(pair) = minH;
    WindowMaxH.at(pair) = maxH;
    WindowMinV.at(pair) = minV;
    WindowMaxV.at(pair) = maxV;
}

void Graph2D::DefineViewport(int pair, double minH, double maxH, double minV, double maxV) {
    ViewportMinH.at(pair) = minH;
    ViewportMaxH.at(pair) = maxH;
    ViewportMinV.at(pair) = minV;
    ViewportMaxV.at(pair) = maxV;
}

void Graph2D::TransformCoordinates(int pair, double x, double y, double& deviceX, double& deviceY) const {
    const auto i = static_cast<std::size_t>(pair);
    double px = 0.0, py = 0.0;
    WindowToViewport2D(x, y, WindowMinH.at(i), WindowMaxH.at(i), WindowMinV.at(i), WindowMaxV.at(i),
                       ViewportMinH.at(i), ViewportMaxH.at(i), ViewportMinV.at(i), ViewportMaxV.at(i), px, py);
    deviceX = px;
    deviceY = static_cast<double>(OffscreenPicture.height() - 1) - py;
}

bool Graph2D::TransformData(double x, double y, QPointF& device) const {
    double dx = 0.0, dy = 0.0;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    TransformCoordinates(1, x, y, dx, dy);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    device = QPointF(dx, dy);
    return true;
}

void Graph2D::WindowToViewport2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                 double vMinH, double vMaxH, double vMinV, double vMaxV, double& outX,
                                 double& outY) {
    if (wMaxH - wMinH == 0.0 || wMaxV - wMinV == 0.0) return;
    outX = vMinH + ((vMaxH - vMinH) * (x - wMinH)) / (wMaxH - wMinH);
    outY = vMinV + ((vMaxV - vMinV) * (y - wMinV)) / (wMaxV - wMinV);
}

void Graph2D::ViewportToWindow2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                 double vMinH, double vMaxH, double vMinV, double vMaxV, double& outX,
                                 double& outY) {
    if (vMaxH - vMinH == 0.0 || vMaxV - vMinV == 0.0) return;
    outX = wMinH + ((wMaxH - wMinH) * (x - vMinH)) / (vMaxH - vMinH);
    outY = wMinV + ((wMaxV - wMinV) * (y - vMinV)) / (vMaxV - vMinV);
}

void Graph2D::MapWnToVp1D(double value, double wMin, double wMax, double vMin, double vMax, double& result) {
    if (wMax - wMin == 0.0) return;
    result = vMin + ((vMax - vMin) * (value - wMin)) / (wMax - wMin);
}

bool Graph2D::ClipPoint2D(double x, double y, double minH, double maxH, double minV, double maxV) {
    return minH <= x && x <= maxH && minV <= y && y <= maxV;
}

bool Graph2D::ClipLine2D(double x1, double y1, double x2, double y2, double minH, double maxH, double minV,
                         double maxV, double& cx1, double& cy1, double& cx2, double& cy2) {
    auto code = [&](double x, double y) {
        int c = 0;
        if (x < minH)
            c = 1;
        else if (x > maxH)
            c = 2;
        if (y < minV)
            c += 4;
        else if (y > maxV)
            c += 8;
        return c;
    };
    // Move one end onto the first edge its code names, the other end giving the direction.
    auto move = [&](int c, double& x, double& y, double ox, double oy) {
        if (c & 8) {
            x = x + (ox - x) * (maxV - y) / (oy - y);
            y = maxV;
        } else if (c & 4) {
            x = x + (ox - x) * (minV - y) / (oy - y);
            y = minV;
        } else if (c & 2) {
            y = y + (oy - y) * (maxH - x) / (ox - x);
            x = maxH;
        } else if (c & 1) {
            y = y + (oy - y) * (minH - x) / (ox - x);
            x = minH;
        }
    };
    bool result = false;
    // Every pass brings at least one end onto an edge line; a handful of passes always settles, and the
    // bound keeps a not-a-number coordinate from looping.
    for (int pass = 0; pass < 16; ++pass) {
        const int c1 = code(x1, y1), c2 = code(x2, y2);
        if ((c1 & c2) != 0) {
            result = false;
            break;
        }
        if ((c1 | c2) == 0) {
            result = true;
            break;
        }
        move(c1, x1, y1, x2, y2);
        move(c2, x2, y2, x1, y1);
    }
    cx1 = x1;
    cy1 = y1;
    cx2 = x2;
    cy2 = y2;
    return result && std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

std::optional<double> Graph2D::ScaleValueH(double value) const { return ScaleValueOn(ScaleTypeH, value); }
std::optional<double> Graph2D::ScaleValueV(double value) const { return ScaleValueOn(ScaleTypeV, value); }

void Graph2D::ToScaleValues(G2DGroup& group, bool logH, bool logV) {
    if (!logH && !logV) return;
    static const std::string kLog = "log";
    const auto scaled = [](double value) {
        return ScaleValueOn(kLog, value).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    for (G2DPoint& point : group.Group) {
        if (logH) point.X = scaled(point.X);
        if (logV) point.Y = scaled(point.Y);
    }
    for (G2DXY& point : group.Coordinates) {
        if (logH) point.X = g2d::CompactLog(point.X);
        if (logV) point.Y = g2d::CompactLog(point.Y);
    }
    // Points read from values are taken to their scale values as they are read.
    group.Samples.logH = group.Samples.logH || logH;
    group.Samples.logV = group.Samples.logV || logV;
}

float g2d::CompactLog(float value) {
    static const std::string kLog = "log";
    // Beyond a float's range upward stays beyond it (drawn at the window's top); 0 and below have no logarithm.
    if (value == std::numeric_limits<float>::infinity()) return value;
    return static_cast<float>(ScaleValueOn(kLog, value).value_or(std::numeric_limits<double>::quiet_NaN()));
}

QRectF Graph2D::DataRectPixels() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TransformCoordinates(1, WindowMinH[1], WindowMinV[1], x1, y1);
    TransformCoordinates(1, WindowMaxH[1], WindowMaxV[1], x2, y2);
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

QRectF Graph2D::FrameInsidePixels() const {
    const double grow = DataRectSpacing * PageResolution - ScaleLineRectLineSize / 2.0;
    return DataRectPixels().adjusted(-grow, -grow, grow, grow);
}

// ---- Setters -------------------------------------------------------------------------------------------

void Graph2D::SetTitleFontSize(double size) { TitleFontSize = std::max(size, 0.0); }
void Graph2D::SetTitleSpacing(double spacing) { TitleSpacing = std::max(spacing, 0.0); }
void Graph2D::SetDataRectSpacing(double spacing) { DataRectSpacing = std::max(spacing, 0.0); }
void Graph2D::SetScaleLabelFontSize(double size) { ScaleLabelFontSize = std::max(size, 0.0); }
void Graph2D::SetScaleLabelSpacingH(double spacing) { ScaleLabelSpacingH = std::max(spacing, 0.0); }

void Graph2D::SetScaleLabelSpacingV(double spacing) {
    // The label may not come closer to the frame than its own height.
    const double bound = PageUnits == 0 ? ScaleLabelFontSize * (1.0 / 72.0) : ScaleLabelFontSize * (2.54 / 72.0);
    ScaleLabelSpacingV = std::max(spacing, bound);
}

void Graph2D::SetTickMarkSizeMajor(double length) { TickMarkSizeMajor = std::max(length, 0.0); }
void Graph2D::SetTickMarkSizeMinor(double length) { TickMarkSizeMinor = std::max(length, 0.0); }
void Graph2D::SetTickMarkLabelFontSize(double size) { TickMarkLabelFontSize = std::max(size, 0.0); }

void Graph2D::SetScaleH(const std::string& type, double minimum, double maximum, double major, double minor) {
    const std::string t = Lower(type);
    HScaleType = t;
    if (minor == 0.0) minor = major;
    if (!IsScaleWord(t)) return;
    DefaultScaleTypeH = t;
    DefaultScaleMinH = std::max(minimum, ScaleLimitMinH);
    DefaultScaleMaxH = std::min(maximum, ScaleLimitMaxH);
    DefaultScaleRangeH = DefaultScaleMaxH - DefaultScaleMinH;
    DefaultScaleDivMajorH = major;
    DefaultScaleDivMinorH = minor;
    ScaleTypeH = t;
    ScaleMinH = DefaultScaleMinH;
    ScaleMaxH = DefaultScaleMaxH;
    ScaleRangeH = (ScaleMaxH - ScaleMinH) / MagH;
    ScaleDivMajorH = major;
    ScaleDivMinorH = minor;
}

void Graph2D::SetScaleV(const std::string& type, double minimum, double maximum, double major, double minor) {
    const std::string t = Lower(type);
    VScaleType = t;
    if (minor == 0.0) minor = major;
    if (!IsScaleWord(t)) return;
    DefaultScaleTypeV = t;
    DefaultScaleMinV = std::max(minimum, ScaleLimitMinV);
    DefaultScaleMaxV = std::min(maximum, ScaleLimitMaxV);
    DefaultScaleRangeV = DefaultScaleMaxV - DefaultScaleMinV;
    DefaultScaleDivMajorV = major;
    DefaultScaleDivMinorV = minor;
    ScaleTypeV = t;
    ScaleMinV = DefaultScaleMinV;
    ScaleMaxV = DefaultScaleMaxV;
    ScaleRangeV = (ScaleMaxV - ScaleMinV) / MagV;
    ScaleDivMajorV = major;
    ScaleDivMinorV = minor;
}

void Graph2D::SetScaleLimitsH(double minimum, double maximum) {
    ScaleLimitMinH = minimum;
    ScaleLimitMaxH = maximum;
}

void Graph2D::SetScaleLimitsV(double minimum, double maximum) {
    ScaleLimitMinV = minimum;
    ScaleLimitMaxV = maximum;
}

void Graph2D::SetPickTolerance(double horizontal, double vertical) {
    PickToleranceH = horizontal;
    PickToleranceV = vertical;
}

void Graph2D::SetDecimalChar(char decimalChar) {
    if (decimalChar == DecimalChar) return;
    DecimalChar = decimalChar;
    NeedsRedrawing = true;
}

void Graph2D::DeleteAllGroups() { DataGroups.clear(); }

// ---- Tick arithmetic -------------------------------------------------------------------------------------

std::vector<double> Graph2D::SteppedValues(double start, double end, double step) {
    // More ticks than this would fill the frame solid; a scale like that is drawn without them.
    constexpr double kMaxValues = 10000.0;
    std::vector<double> values;
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(end)) return values;
    const double count = (end - start) / step;
    if (!(count < kMaxValues)) return values;
    for (double t = start; step < 0.0 ? !(t < end) : !(t > end); t += step) {
        values.push_back(t);
        if (values.size() > static_cast<std::size_t>(kMaxValues)) return {};
    }
    return values;
}

std::string Graph2D::TickLabelH(double value) const { return FormatMask(value, TickMarkLabelFormatH, DecimalChar); }
std::string Graph2D::TickLabelV(double value) const { return FormatMask(value, TickMarkLabelFormatV, DecimalChar); }

// ---- Interaction ------------------------------------------------------------------------------------------

bool Graph2D::MouseDown(int x, int y) {
    if (DataGroups.empty()) return false;
    if (CanvasWidth <= 0 || CanvasHeight <= 0) return true;
    const double h = x * ViewportMaxH[0] / CanvasWidth;
    const double v = static_cast<double>(CanvasHeight - y - 1) * ViewportMaxV[0] / CanvasHeight;
    if (!(ViewportMinH[1] <= h && h <= ViewportMaxH[1] && ViewportMinV[1] <= v && v <= ViewportMaxV[1]))
        return true;
    double wh = 0.0, wv = 0.0;
    ViewportToWindow2D(h, v, WindowMinH[1], WindowMaxH[1], WindowMinV[1], WindowMaxV[1], ViewportMinH[1],
                       ViewportMaxH[1], ViewportMinV[1], ViewportMaxV[1], wh, wv);
    // The later group wins, and within a group the later point.
    auto hit = [&](double px, double py) {
        return px - PickToleranceH <= wh && wh <= px + PickToleranceH && py - PickToleranceV <= wv &&
               wv <= py + PickToleranceV;
    };
    auto show = [&](const std::string& name, double px, double py) {
        LabelX = x;
        LabelY = static_cast<double>(CanvasHeight - y - 2);
        LabelText = QString::fromStdString(name) + QStringLiteral(": ") + QString::fromStdString(TickLabelH(px)) +
                    QStringLiteral("; ") + QString::fromStdString(TickLabelV(py));
        DisplayLabel = true;
    };
    DisplayLabel = false;
    std::vector<G2DXY> read;  // the points of a set that reads them, one set after another
    for (auto g = DataGroups.rbegin(); g != DataGroups.rend(); ++g) {
        if (g->IsCompact()) {
            if (g->Coordinates.empty()) {
                read.clear();
                g->Samples.Append(0, g->Samples.count, read);
            }
            const std::vector<G2DXY>& points = g->Coordinates.empty() ? read : g->Coordinates;
            for (auto p = points.rbegin(); p != points.rend(); ++p)
                if (hit(p->X, p->Y)) {
                    show(g->Name, p->X, p->Y);
                    return true;
                }
            continue;
        }
        for (auto p = g->Group.rbegin(); p != g->Group.rend(); ++p)
            if (hit(p->X, p->Y)) {
                show(p->Name, p->X, p->Y);
                return true;
            }
    }
    return true;
}

void Graph2D::MouseUp() { DisplayLabel = false; }

bool Graph2D::KeyUp(QChar key, bool control) {
    if (Magnifications.empty() || !HasFocus) return false;
    const int last = static_cast<int>(Magnifications.size()) - 1;
    if ((key == u'=' || key == u'+') && control)
        MagnificationIndex = std::min(MagnificationIndex + 1, last);
    else if (key == u'-' && control)
        MagnificationIndex = std::max(MagnificationIndex - 1, 0);
    else if (key == u'0' && control)
        MagnificationIndex = MagDefaultIndex;
    MagIndexH = MagEnabledH ? MagnificationIndex : MagDefaultIndex;
    MagIndexV = MagEnabledV ? MagnificationIndex : MagDefaultIndex;
    MagnificationUpdate();
    return GraphNotEmpty;
}

void Graph2D::SetMagnifications(const std::vector<double>& steps, int defaultIndex) {
    Magnifications = steps;
    for (double& m : Magnifications)
        if (!(m > 0.0) || !std::isfinite(m)) m = 1.0;
    const int last = static_cast<int>(Magnifications.size()) - 1;
    const int d = std::max(std::min(defaultIndex, last), 0);
    MagDefaultIndex = d;
    MagnificationIndex = d;
}

bool Graph2D::ResetMagnification() {
    if (Magnifications.empty() || !HasFocus) return false;
    MagnificationIndex = MagDefaultIndex;
    MagIndexH = MagDefaultIndex;
    MagIndexV = MagDefaultIndex;
    MagnificationUpdate();
    return GraphNotEmpty;
}

void Graph2D::MagnificationUpdate() {
    const int last = static_cast<int>(Magnifications.size()) - 1;
    MagH = Magnifications[static_cast<std::size_t>(std::clamp(MagIndexH, 0, last))];
    MagV = Magnifications[static_cast<std::size_t>(std::clamp(MagIndexV, 0, last))];
    ScaleRangeH = (DefaultScaleMaxH - DefaultScaleMinH) / MagH;
    ScaleRangeV = (DefaultScaleMaxV - DefaultScaleMinV) / MagV;
    ScaleRangeH2 = ScaleRangeH / 2.0;
    ScaleRangeV2 = ScaleRangeV / 2.0;
    // The view centre stays; a range that would pass a limit is cut there.
    ScaleMinH = std::max(ScrollPosH - ScaleRangeH2, ScaleLimitMinH);
    ScaleMaxH = std::min(ScrollPosH + ScaleRangeH2, ScaleLimitMaxH);
    ScaleMinV = std::max(ScrollPosV - ScaleRangeV2, ScaleLimitMinV);
    ScaleMaxV = std::min(ScrollPosV + ScaleRangeV2, ScaleLimitMaxV);
    DefineWindow(1, ScaleMinH, ScaleMaxH, ScaleMinV, ScaleMaxV);
    ScrollMinH = ScaleLimitMinH + ScaleRangeH2;
    ScrollMaxH = ScaleLimitMaxH - ScaleRangeH2;
    ScrollMinV = ScaleLimitMinV + ScaleRangeV2;
    ScrollMaxV = ScaleLimitMaxV - ScaleRangeV2;
    WorldRangeH = ScaleLimitMaxH - ScaleLimitMinH;
    WorldRangeV = ScaleLimitMaxV - ScaleLimitMinV;
    ScrH.Visible = MagH > 1.0;
    ScrV.Visible = MagV > 1.0;
    if (GraphNotEmpty) NeedsRedrawing = true;
}

bool Graph2D::ScrollHChanged(int value) {
    ScrH.Value = value;
    MapWnToVp1D(value, ScrH.Minimum, ScrH.Maximum, ScrollMinH, ScrollMaxH, ScrollPosH);
    ScaleMinH = ScrollPosH - ScaleRangeH2;
    ScaleMaxH = ScrollPosH + ScaleRangeH2;
    WindowMinH[1] = ScaleMinH;
    WindowMaxH[1] = ScaleMaxH;
    if (GraphNotEmpty) NeedsRedrawing = true;
    return GraphNotEmpty;
}

bool Graph2D::ScrollVChanged(int value) {
    ScrV.Value = value;
    // The top of the bar shows the highest values.
    MapWnToVp1D(ScrV.Maximum - value, ScrV.Minimum, ScrV.Maximum, ScrollMinV, ScrollMaxV, ScrollPosV);
    ScaleMinV = ScrollPosV - ScaleRangeV2;
    ScaleMaxV = ScrollPosV + ScaleRangeV2;
    WindowMinV[1] = ScaleMinV;
    WindowMaxV[1] = ScaleMaxV;
    if (GraphNotEmpty) NeedsRedrawing = true;
    return GraphNotEmpty;
}

QString Graph2D::ProposedFileName() const {
    if (DataGroups.size() == 1 && !DataGroups[0].Name.empty()) return QString::fromStdString(DataGroups[0].Name);
    return QStringLiteral("Untitled Graph");
}

}  // namespace kv
