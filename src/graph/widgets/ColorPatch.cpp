/*
 * Paints one or two specimens as rounded patches in the colours they would have on the display.
 * Each paint fetches the display model once, from the installed source or the sRGB default, and
 * DrawPatches passes it to DrawPatch for each specimen present. DrawPatch gets the colour from
 * DisplayColour and returns what it painted, from which the identifier's grey is picked. The
 * source is shared by all patches.
 */
#include "graph/widgets/ColorPatch.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>

#include "colour/CIECAM02.h"
#include "files/SpecimenSwatch.h"
#include "model/Specimen.h"

namespace kv {

namespace {

// A function-local static is built on first use, so a source can be installed before any patch
// exists.
std::function<PatchDisplayModel()>& DisplaySource()
{
    static std::function<PatchDisplayModel()> source;
    return source;
}

constexpr double kArc = 16.0;  // arc width and height of the rounded corners, pixels

}  // namespace

// Green contributes most to perceived lightness, so it alone decides the contrast; exactly 128
// still gets the light grey.
QColor ColorPatch::IdentifierColour(const PatchRgb& patch)
{
    return patch.green > 128 ? QColor(64, 64, 64) : QColor(200, 200, 200);
}

ColorPatch::ColorPatch(QWidget* parent) : QWidget(parent)
{
    // Lets whatever lies behind the control show outside the rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    resize(100, 100);
}

std::optional<PatchRgb> ColorPatch::DisplayColour(const Specimen& specimen, const PatchDisplayModel& display)
{
    if (!ColourAvailable(specimen))
        return std::nullopt;
    // Complete adaptation: F = 1 with both adapting luminances 1000 cd/m2 gives D = 1.
    const XYZ adapted = CMCCAT2000Adapt(specimen.Xt, specimen.Yt, specimen.Zt, specimen.Xn, specimen.Yn, specimen.Zn,
                                        display.white[0], display.white[1], display.white[2], 1.0, 1000.0, 1000.0);
    const RGB8 rgb = XYZtoRGB8(adapted.X, adapted.Y, adapted.Z, display.matrix, display.inverseGamma, display.compand);
    return PatchRgb{rgb.red, rgb.green, rgb.blue};
}

// Triggers no repaint: existing patches use the new source when they next paint. An empty function
// brings back the sRGB default.
void ColorPatch::SetDisplayModelSource(std::function<PatchDisplayModel()> source)
{
    DisplaySource() = std::move(source);
}

PatchDisplayModel ColorPatch::SRGBDisplay()
{
    static const PatchDisplayModel model = [] {
        PatchDisplayModel m;
        // The call fills m.matrix through its last argument and returns the inverse gamma, so both
        // come from the same space.
        m.inverseGamma = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, m.matrix).value_or(0.0);
        m.compand = CompandingKindForName("sRGB");
        m.white = {95.047, 100.0, 108.883};  // D65, CIE 1931 observer
        return m;
    }();
    return model;
}

PatchDisplayModel ColorPatch::CurrentDisplayModel()
{
    return DisplaySource() ? DisplaySource()() : SRGBDisplay();
}

void ColorPatch::DrawPatches(QPainter& g) const
{
    if (NumColorsToShow != 1 && NumColorsToShow != 2) {
        return;
    }
    const double w = width();
    const double h = height();
    // Read once per paint, so both patches are shown under the same model.
    const PatchDisplayModel display = CurrentDisplayModel();
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(Qt::NoPen);

    // A missing specimen leaves its patch (and its identifier) unpainted.
    std::optional<PatchRgb> reference;
    if (RefSpecimen)
        reference = DrawPatch(g, QRectF(0.0, 0.0, w, h), *RefSpecimen, display);
    if (NumColorsToShow == 2) {
        QFont font = g.font();
        font.setPointSizeF(10.0);
        g.setFont(font);
        // The reference's identifier is written before the test patch is painted, so the test
        // patch would cover any text that reaches it.
        if (reference && ShowIdentifiers) {
            g.setPen(IdentifierColour(*reference));
            g.drawText(QPointF(5.0, h - 5.0), QString::fromStdString(RefSpecimen->Id1));
        }
        if (TestSpecimen) {
            // In a 100 by 100 control the test patch spans 20 to 80 both ways, and its identifier
            // starts at (25, 75).
            const PatchRgb test = DrawPatch(g, QRectF(0.2 * w, 0.2 * h, 0.6 * w, 0.6 * h), *TestSpecimen, display);
            if (ShowIdentifiers) {
                g.setPen(IdentifierColour(test));
                g.drawText(QPointF(0.2 * w + 5.0, 0.8 * h - 5.0), QString::fromStdString(TestSpecimen->Id1));
            }
        }
    }
    g.restore();
}

PatchRgb ColorPatch::DrawPatch(QPainter& g, const QRectF& area, const Specimen& specimen,
                               const PatchDisplayModel& display) const
{
    const std::optional<PatchRgb> colour = DisplayColour(specimen, display);
    const QColor fill = colour ? QColor(colour->red, colour->green, colour->blue) : palette().color(QPalette::Window);
    // Width 0 is a cosmetic pen, one device pixel wide at any scale.
    g.setPen(colour ? QPen(Qt::NoPen) : QPen(QColor(128, 128, 128), 0));
    g.setBrush(fill);
    // The half-pixel inset keeps the outline within the area and on whole pixels. Qt takes radii
    // here, so the arc width of 16 is halved to 8.
    g.drawRoundedRect(colour ? area : area.adjusted(0.5, 0.5, -0.5, -0.5), kArc / 2.0, kArc / 2.0);
    g.setPen(Qt::NoPen);
    if (!colour) {
        // Kept inside the rounded corners.
        const double inset = kArc / 2.0 * (1.0 - 1.0 / std::sqrt(2.0)) + 1.0;
        // The inset is 8 × (1 − 0.7071) + 1, about 3.3 pixels: where the corner arc crosses the
        // diagonal, plus one for the outline.
        DrawNoColourMark(g, area.adjusted(inset, inset, -inset, -inset));
    }
    // Without a colour the window's own fill is returned, so the identifier still contrasts with
    // what is on screen.
    return colour.value_or(PatchRgb{fill.red(), fill.green(), fill.blue()});
}

void ColorPatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawPatches(p);
}

}  // namespace kv
