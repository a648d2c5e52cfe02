#include "lighting/LightingDisplay.h"

#include "base/FormatMask.h"
#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace kv {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kGridPoints = kGridSize;
constexpr Colour32 kBlack = Colour32::fromRgb(0, 0, 0);
constexpr Colour32 kRed = Colour32::fromRgb(255, 0, 0);
constexpr Colour32 kSpokeGrey = Colour32::fromRgb(166, 166, 166);
constexpr Colour32 kBinNumberGrey = Colour32::fromRgb(80, 80, 80);
constexpr double kLocalFidelityTop = 140.0;

Colour32 BinColour(std::size_t bin)
{
    return Colour32::fromRgb(static_cast<int>(gTM30HueBinRed[bin]), static_cast<int>(gTM30HueBinGreen[bin]),
                             static_cast<int>(gTM30HueBinBlue[bin]));
}

Colour32 SampleColour(std::size_t sample)
{
    return Colour32::fromRgb(static_cast<int>(gTM30CESRed[sample]), static_cast<int>(gTM30CESGreen[sample]),
                             static_cast<int>(gTM30CESBlue[sample]));
}

// Element i of a TM-30 array, or NaN where the source has none: an array left empty because the
// rendering could not be computed holds no zeros to draw.
double BinValue(const std::vector<double>& values, std::size_t i)
{
    return i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN();
}

std::string Mask(double value, const char* mask, char decimalChar)
{
    return std::isfinite(value) ? FormatMask(value, mask, decimalChar) : std::string();
}

G2DPoint Polar(double radius, double degrees)
{
    G2DPoint p;
    p.X = radius * std::cos(degrees * kPi / 180.0);
    p.Y = radius * std::sin(degrees * kPi / 180.0);
    return p;
}

// The settings every graph of the window shares, as it is created.
void CommonLook(Graph2D& g)
{
    g.AxesColor = Colour32::fromRgb(192, 192, 192);
    g.GridLineColor = Colour32::fromRgb(224, 224, 224);
    g.ScaleLineRectColor = kBlack;
    g.ScaleLineRectFillColor = Colour32::fromRgb(255, 255, 255);
    g.TickMarkLabelColor = kBlack;
    g.TitleColor = kBlack;
    g.TitleFont = g.ScaleLabelFont = g.TickMarkLabelFont = QStringLiteral("SmallSystem");
    g.TitleFontBold = g.ScaleLabelBold = false;
    g.TitleText.clear();
    g.ShowAxes = true;
    g.ShowLegend = false;
    g.ShowBackgroundImage = false;
    g.DisplayLabel = false;
    g.ShowScaleLabelH = g.ShowScaleLabelV = true;
    g.ShowTickMarkLabelsH = g.ShowTickMarkLabelsV = true;
    g.PageResolution = 360.0;
    g.OnePoint = 5.0;
    g.MagEnabledH = g.MagEnabledV = false;
    g.ShowMagnification = false;
    g.ShowGridH = g.ShowGridV = false;
}

void Frame(Graph2D& g, double x, double y, double w, double h, double spacing)
{
    g.SetDataRectangle(x, y, w, h);
    g.SetDataRectSpacing(spacing);
    g.SetScaleLabelSpacingH(0.45);
    g.SetScaleLabelSpacingV(0.5);
}

void ClearGraph(Graph2D& g, bool notes)
{
    g.DeleteAllGroups();
    if (notes) g.DeleteAllNotes();
}

void MarkForRedrawing(Graph2D& g)
{
    g.NeedsRedrawing = true;
}

// A bar of the window's bar graphs in its own colour, outlineWidth points wide. A value the source does
// not have stands as an invisible point, which keeps its bin's place and name.
G2DPoint Bar(std::size_t index, double value, double low, double high, Colour32 colour, double outlineWidth)
{
    G2DPoint bar;
    bar.X = static_cast<double>(index);
    bar.Y = std::isfinite(value) ? std::clamp(value, low, high) : value;
    bar.Visible = std::isfinite(value);
    bar.FillColor = colour;
    bar.OutlineColor = colour;
    bar.OutlineWidth = outlineWidth;
    bar.OutlineOpacity = 100.0;
    return bar;
}

// The vertical scale of a hue-bin graph.
struct BinScale {
    double low;
    double high;
    double major;
    double minor;
    const char* tickMask;
};

// A bar graph of the 16 hue-angle bins with `label` up its side. The window shows these graphs small,
// where text is held at a readable size that outgrows the page: the frame leaves room on the left for
// the tick labels and a title on two lines, and below for the bin numbers and their title.
void SetUpHueBinGraph(Graph2D& g, double spacing, const BinScale& v, const QString& label)
{
    CommonLook(g);
    Frame(g, 1.3, 0.75, 5.55, 1.5, spacing);
    g.SetScaleLabelFontSize(10);
    // Half a bin beyond the first and last bars, so that neither stands on the frame.
    g.SetScaleLimitsH(-0.5, 15.5);
    g.SetScaleLimitsV(v.low, v.high);
    g.SetScaleH("bar", -0.5, 15.5, 1.0, 1.0);
    g.SetScaleV("linear", v.low, v.high, v.major, v.minor);
    g.ScaleLabelV = label;
    g.ScaleLabelH = QStringLiteral("Hue Angle Bin");
    g.SetTickMarkLabelFontSize(10);
    g.TickMarkLabelFormatH = std::string("0");
    g.TickMarkLabelFormatV = std::string(v.tickMask);
    g.Initialize();
}

void SetUpShiftGraph(Graph2D& g, double limit, const QString& label, const char* tickMask)
{
    SetUpHueBinGraph(g, 0.04, {-limit, limit, 0.2, 0.1, tickMask}, label);
}

// The bars and turned value labels of a hue-bin shift graph. A label reads along its bar, beyond the
// bar's end; where that would leave the scale (a shift near or beyond the edge) it goes inside the bar,
// ending at the cut end, so that every bin the source has shows its value.
void ShowShiftGraph(Graph2D& g, const std::vector<double>& values, double limit, bool percent, char decimalChar)
{
    ClearGraph(g, true);
    G2DGroup bars, labels;
    for (std::size_t i = 0; i < kTM30BinCount; ++i) {
        const double v = BinValue(values, i);
        bars.AddPoint(Bar(i, v, -limit, limit, BinColour(i), 8.0));
        if (!std::isfinite(v)) continue;
        const double shown = std::clamp(v, -limit, limit);
        G2DPoint label;
        label.X = static_cast<double>(i);
        // A label is as long as about three quarters of the half-scale on the window's small graph: it
        // stands beyond the bar's end only where that leaves it inside the frame, else inside the bar,
        // ending at the bar's end.
        const bool beyond = std::abs(shown) <= 0.25 * limit;
        const bool up = (v >= 0) == beyond;
        label.Y = up ? shown + 0.03 : shown - 0.03;
        label.HAlign = up ? kAlignLeft : kAlignRight;
        label.VAlign = kAlignCentre;
        label.TextString = Mask(percent ? v * 100.0 : v, percent ? "-#0" : "-0.##", decimalChar);
        if (percent) label.TextString.push_back('%');
        label.TextRotation = 270.0 * kPi / 180.0;
        label.Size = 9.0;
        labels.AddPoint(label);
    }
    // Bin numbers come from the bars' names, whether or not the bin has a bar.
    for (std::size_t i = 0; i < bars.Group.size(); ++i) bars.Group[i].Name = FormatMask(double(i + 1), "#");
    g.AddGroup(std::move(bars));
    g.AddNote(labels);
    MarkForRedrawing(g);
}

} // namespace

QString ShownValue(double value, const char* mask, char decimalChar)
{
    return QString::fromStdString(Mask(value, mask, decimalChar));
}

LightingValues SelectedSourceValues(const Specimen& s, char decimalChar)
{
    LightingValues v;
    v.outOfRange = !(s.CCT > 0);
    v.x = ShownValue(s.xc, "0.0000", decimalChar);
    v.y = ShownValue(s.yc, "0.0000", decimalChar);
    v.uprime = ShownValue(s.uprime, "0.0000", decimalChar);
    v.vprime = ShownValue(s.vprime, "0.0000", decimalChar);
    v.note = QString::fromStdString(s.Note);
    // Results never computed leave the panel empty rather than showing zeros.
    if (s.CRIR.size() >= kCRISampleCount) {
        v.ra = ShownValue(s.CRI8, "###", decimalChar);
        v.r1to14 = ShownValue(s.CRI14, "###", decimalChar);
        v.r9 = ShownValue(s.CRIR[8], "-###", decimalChar);
        v.r12 = ShownValue(s.CRIR[11], "-###", decimalChar);
    }
    return v;
}

// ---- Set-up ----

void SetUpSourceGraph(Graph2D& g)
{
    CommonLook(g);
    Frame(g, 0.8, 0.8, 5.95, 1.5, 0.04);
    g.SetScaleLabelFontSize(10);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 100);
    g.SetScaleH("linear", 380, 780, 50, 10);
    g.SetScaleV("linear", 0, 100, 25, 25);
    g.ScaleLabelV = QStringLiteral("Radiant Power");
    g.ScaleLabelH = QStringLiteral("Wavelength (nm)");
    g.SetTickMarkLabelFontSize(10);
    g.TickMarkLabelFormatH = std::string("0");
    g.TickMarkLabelFormatV = std::string("-0");
    g.SetTitleSpacing(0.15);
    g.SetTitleFontSize(12);
    g.Initialize();
}

void SetUpVectorGraph(Graph2D& g, const QImage& background)
{
    CommonLook(g);
    Frame(g, 0.7, 0.7, 6.0, 6.0, 0.04);
    g.SetScaleLabelFontSize(10);
    g.SetScaleLimitsH(-1.5, 1.5);
    g.SetScaleLimitsV(-1.5, 1.5);
    g.SetScaleH("linear", -1.5, 1.5, 0.5, 0.5);
    g.SetScaleV("linear", -1.5, 1.5, 0.5, 0.5);
    g.ScaleLabelV.clear();
    g.ScaleLabelH.clear();
    g.BackgroundImage = background;
    g.ShowBackgroundImage = true;
    g.Initialize();
}

void SetUpSampleFidelityGraph(Graph2D& g)
{
    CommonLook(g);
    Frame(g, 0.7, 0.55, 6.0, 1.0, 0.02);
    g.SetScaleLabelFontSize(8);
    g.SetScaleLimitsH(-0.5, 98.5);
    g.SetScaleLimitsV(0, 100);
    g.SetScaleH("bar", -0.5, 98.5, 5, 1);
    // Labelled every 20: eleven labels would touch at a readable size on the window's graph.
    g.SetScaleV("linear", 0, 100, 20, 10);
    g.ScaleLabelH.clear();
    g.ScaleLabelV = QStringLiteral("Color Sample Fidelity (Rf)");
    g.SetTickMarkLabelFontSize(6);
    g.TickMarkLabelFormatH = std::string("0");
    g.TickMarkLabelFormatV = std::string("0");
    g.SetTickMarkSizeMinor(0.03);
    g.SetTickMarkSizeMajor(0.06);
    g.ShowAxes = false;
    g.Initialize();
}

void SetUpChromaShiftGraph(Graph2D& g)
{
    SetUpShiftGraph(g, 0.4, QStringLiteral("Local Chroma Shift (Rcs)"), "-0%");
}

void SetUpHueShiftGraph(Graph2D& g)
{
    SetUpShiftGraph(g, 0.5, QStringLiteral("Local Hue Shift (Rhs)"), "-0.0");
}

void SetUpLocalFidelityGraph(Graph2D& g)
{
    // Room above a full bar for its value, read upward as the shift graphs' values are; labelled every
    // 50 so that the tick labels stay apart on the window's small graph.
    SetUpHueBinGraph(g, 0.03, {0, kLocalFidelityTop, 50, 10, "0"}, QStringLiteral("Local Color Fidelity (Rf)"));
}

// ---- Contents ----

void ShowSourceGraph(Graph2D& g, const Specimen& s)
{
    ClearGraph(g, false);
    g.ShowLegend = true;
    g.ScaleLineRectFillColor = Colour32::fromRgb(255, 255, 255);
    g.ShowBackgroundImage = false;
    MarkForRedrawing(g);
    const double k = 100.0 / std::max(s.TMSPDRefMax, s.TMSPDTstMax);
    if (!std::isfinite(k) || !(k > 0) || s.TMSPDRef.size() < kGridPoints || s.TMSPDTst.size() < kGridPoints)
        return; // no TM-30 spectra to draw
    const auto curve = [&](const std::vector<double>& spd, const char* name, Colour32 colour, double width,
                           double legendMarker, const std::string& pointName) {
        G2DGroup group;
        group.Group.reserve(kGridPoints);
        for (std::size_t i = 0; i < kGridPoints; ++i) {
            G2DPoint p;
            p.X = 380.0 + static_cast<double>(i);
            p.Y = k * spd[i];
            p.Name = pointName;
            group.AddPoint(p);
        }
        group.Name = name;
        group.LineColor = colour;
        group.FillColor = colour;
        group.LineWidth = width;
        group.Size = width;
        group.Connect = true;
        group.DrawWithGroupAttributes = true;
        group.LegendMarkerSize = legendMarker;
        group.OutlineOpacity = 0.0;
        g.AddGroup(std::move(group));
    };
    curve(s.TMSPDRef, "Reference", kBlack, 1.0, 0.0, std::string());
    curve(s.TMSPDTst, "Test", kRed, 2.0, 1.0, s.Id1);
}

void ShowVectorGraph(Graph2D& g, const Specimen& s, char decimalChar)
{
    ClearGraph(g, true);

    G2DGroup binNumbers, inner, outer;
    for (std::size_t k = 0; k < kTM30BinCount; ++k) {
        G2DPoint number = Polar(1.4, 11.25 + 22.5 * static_cast<double>(k));
        number.TextString = FormatMask(static_cast<double>(k + 1), "##");
        // Centred on its place, so that the numbers of the bins beside the +a' axis stay off the frame,
        // and darker than the spokes so that they read over the sectors' colours.
        number.HAlign = kAlignCentre;
        number.VAlign = kAlignCentre;
        number.FillColor = kBinNumberGrey;
        number.Size = 12.0;
        binNumbers.AddPoint(number);
        inner.AddPoint(Polar(0.02, 22.5 * static_cast<double>(k + 1)));
        outer.AddPoint(Polar(1.4, 22.5 * static_cast<double>(k + 1)));
    }
    g.AddNote(binNumbers);

    inner.DrawWithGroupAttributes = true;
    inner.Pair = true;
    inner.PairGroup = 1;
    inner.PairLineColor = inner.FillColor = inner.OutlineColor = kSpokeGrey;
    inner.Size = 0.01;
    outer.DrawWithGroupAttributes = true;
    outer.OutlineColor = kSpokeGrey;
    outer.Size = 0.01;
    g.AddGroup(std::move(inner));
    g.AddGroup(std::move(outer));

    // An empty hue bin has no points: both stay invisible, so the bins around it keep their pairing.
    const auto polygon = [](const std::vector<double>& xs, const std::vector<double>& ys) {
        G2DGroup group;
        for (std::size_t k = 0; k < kTM30BinCount; ++k) {
            G2DPoint p;
            p.X = BinValue(xs, k);
            p.Y = BinValue(ys, k);
            p.Visible = std::isfinite(p.X) && std::isfinite(p.Y);
            group.AddPoint(p);
        }
        group.Connect = true;
        group.JoinEnds = true;
        return group;
    };
    G2DGroup reference = polygon(s.TMxref, s.TMyref);
    G2DGroup test = polygon(s.TMxtst, s.TMytst);
    test.LineColor = kRed;
    test.LineWidth = 1.5;
    reference.Pair = true;
    reference.PairGroup = 3;
    reference.Arrows = true;
    reference.ArrowLength = 7.0;
    reference.ArrowWidth = 7.0;
    g.AddGroup(std::move(reference));
    g.AddGroup(std::move(test));
    MarkForRedrawing(g);

    // Each figure stands in its corner with its caption inward of it; both are anchored at their edge
    // nearest the corner, so that text held larger on a small screen grows away from the other.
    G2DGroup figures;
    G2DPoint text;
    text.TextBold = true;
    text.Size = 16.0;
    text.FillColor = kBlack;
    const auto add = [&](G2DGroup& group, std::string string, double x, double y, int alignH) {
        text.TextString = std::move(string);
        text.X = x;
        text.Y = y;
        text.HAlign = alignH;
        text.VAlign = y > 0 ? kAlignTop : kAlignBottom;
        group.AddPoint(text);
    };
    // Rf and Rg of a source whose rendering was never computed are no scores of 0.
    const bool rendered = !s.TMRfces.empty();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    add(figures, Mask(rendered ? s.TMRf : nan, "###", decimalChar), -1.46, 1.47, kAlignLeft);
    add(figures, s.CCT > 0 ? Mask(s.CCT, "#####", decimalChar) : std::string("OOR"), -1.46, -1.47, kAlignLeft);
    add(figures, Mask(rendered ? s.TMRg : nan, "###", decimalChar), 1.46, 1.47, kAlignRight);
    add(figures, Mask(s.duv, "-0.####", decimalChar), 1.46, -1.47, kAlignRight);
    g.AddNote(figures);

    G2DGroup captions;
    text.TextBold = false;
    text.Size = 10.0;
    add(captions, "Rf", -1.46, 1.32, kAlignLeft);
    add(captions, "CCT", -1.46, -1.32, kAlignLeft);
    add(captions, "Rg", 1.46, 1.32, kAlignRight);
    add(captions, "Duv", 1.46, -1.32, kAlignRight);
    g.AddNote(captions);
}

void ShowSampleFidelityGraph(Graph2D& g, const Specimen& s)
{
    ClearGraph(g, true);
    G2DGroup bars;
    bars.Group.reserve(kTM30SampleCount);
    for (std::size_t i = 0; i < kTM30SampleCount; ++i) {
        G2DPoint bar = Bar(i, BinValue(s.TMRfces, i), 0.0, 100.0, SampleColour(i), 3.75);
        bar.Name = "CES";
        bar.Name.append(FormatMask(static_cast<double>(i + 1), "0#"));
        bars.AddPoint(bar);
    }
    g.AddGroup(std::move(bars));
    MarkForRedrawing(g);
}

void ShowChromaShiftGraph(Graph2D& g, const Specimen& s, char decimalChar)
{
    ShowShiftGraph(g, s.TMrcs, 0.4, true, decimalChar);
}

void ShowHueShiftGraph(Graph2D& g, const Specimen& s, char decimalChar)
{
    ShowShiftGraph(g, s.TMrhs, 0.5, false, decimalChar);
}

void ShowLocalFidelityGraph(Graph2D& g, const Specimen& s, char decimalChar)
{
    ClearGraph(g, true);
    G2DGroup bars, labels;
    for (std::size_t i = 0; i < kTM30BinCount; ++i) {
        const double v = BinValue(s.TMlcf, i);
        G2DPoint bar = Bar(i, v, 0.0, kLocalFidelityTop, BinColour(i), 8.0);
        bar.Name = FormatMask(static_cast<double>(i + 1), "#");
        bars.AddPoint(bar);
        if (!std::isfinite(v)) continue;
        // Read upward from just above the bar: sixteen three-digit values side by side would run into
        // one another at a readable size.
        G2DPoint label;
        label.X = static_cast<double>(i);
        label.Y = std::clamp(v, 0.0, 100.0) + 2.0;
        label.TextString = Mask(v, "##", decimalChar);
        label.HAlign = kAlignLeft;
        label.VAlign = kAlignCentre;
        label.TextRotation = 270.0 * kPi / 180.0;
        label.Size = 9.0;
        labels.AddPoint(label);
    }
    g.AddGroup(std::move(bars));
    g.AddNote(labels);
    MarkForRedrawing(g);
}

// ---- Background of the colour vector graphic ----

QRgb VectorGraphSectorColour(int bin)
{
    const auto light = [](std::int64_t c) { return static_cast<int>(std::lround(c + (255 - c) * 0.35)); };
    const auto b = static_cast<std::size_t>(std::clamp(bin, 0, kTM30HueBins - 1));
    return qRgb(light(gTM30HueBinRed[b]), light(gTM30HueBinGreen[b]), light(gTM30HueBinBlue[b]));
}

QImage DrawVectorGraphBackground(int pixels)
{
    BuildReferenceTables();
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double unit = pixels / 3.0; // pixels per unit of a' and b'
    const QPointF centre(pixels / 2.0, pixels / 2.0);
    const QRectF disc(centre.x() - 1.5 * unit, centre.y() - 1.5 * unit, 3.0 * unit, 3.0 * unit);
    p.setPen(Qt::NoPen);
    for (int bin = 0; bin < kTM30HueBins; ++bin) {
        QPainterPath sector(centre);
        // Qt counts angles counter-clockwise on screen, as the graph's a' and b' axes do.
        sector.arcTo(disc, 22.5 * bin, 22.5);
        sector.closeSubpath();
        const QColor colour = QColor::fromRgb(VectorGraphSectorColour(bin));
        p.setBrush(colour);
        p.setPen(QPen(colour, 1.0)); // closes the hairline seams between neighbouring sectors
        p.drawPath(sector);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, std::max(1.0, pixels / 300.0)));
    p.drawEllipse(centre, unit, unit);
    return image;
}

} // namespace kv
