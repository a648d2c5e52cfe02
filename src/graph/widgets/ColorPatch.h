#pragma once

// How one or two specimens look on the user's display: a reference patch filling the control and,
// with a second specimen, a test patch centred on it (0.6 of its width and height), each a rounded
// rectangle, optionally with the specimen's first identifier written in it. A specimen without results
// has no colour to show: its patch is left the window's own colour inside a grey outline and struck
// through by the no-colour mark, as its list swatch is, never painted black.
//
// The colours are recomputed at every paint from the specimens' tristimulus values, adapted from
// each specimen's own white to the display white (CMCCAT2000, complete adaptation) and encoded with
// the display model (not the collection's RGB working space). The control holds the specimens shared,
// so it shows what they hold when it paints.

#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "colour/RGBSpaces.h"

class QPainter;

namespace kv {

class Specimen;

// The display (monitor) model a patch is shown with.
struct PatchDisplayModel {
    std::array<double, 3> white{};  // X, Y, Z of the display white, Y = 100
    RGBMatrix matrix{};             // XYZ to linear RGB
    double inverseGamma = 0.0;
    int compand = 0;  // transfer curve kind of XYZtoRGB8
};

struct PatchRgb {
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const PatchRgb&, const PatchRgb&) = default;
};

class ColorPatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorPatch(QWidget* parent = nullptr);

    std::shared_ptr<Specimen> RefSpecimen;
    std::shared_ptr<Specimen> TestSpecimen;
    // 1: reference patch only; 2: reference and test patch; anything else: nothing is painted.
    std::int64_t NumColorsToShow = 0;
    // Raised by owners that changed the specimens; painting does not consult it, a repaint does.
    bool NeedsRedrawing = false;
    // With two patches, write each specimen's first identifier into its patch.
    bool ShowIdentifiers = true;

    // Paints the patches for a control of the widget's current size.
    void DrawPatches(QPainter& g) const;

    // The display colour of a specimen under the given display model; nothing without results.
    static std::optional<PatchRgb> DisplayColour(const Specimen& specimen, const PatchDisplayModel& display);
    // Identifiers are written dark grey on a patch whose green is above 128, light grey otherwise.
    static QColor IdentifierColour(const PatchRgb& patch);

    // Where every patch takes the display model from at paint time: the application installs its
    // monitor settings here at start-up. Until then an sRGB display with a D65 white is assumed.
    static void SetDisplayModelSource(std::function<PatchDisplayModel()> source);
    static PatchDisplayModel CurrentDisplayModel();
    static PatchDisplayModel SRGBDisplay();

    QSize sizeHint() const override { return {100, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Paints one patch in the specimen's colour, or in the no-colour form; returns the colour the patch
    // shows, by which its identifier is written.
    PatchRgb DrawPatch(QPainter& g, const QRectF& area, const Specimen& specimen,
                       const PatchDisplayModel& display) const;
};

}  // namespace kv
