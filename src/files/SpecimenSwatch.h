#pragma once
// The small colour swatch at the start of every specimen list row, and the mark that every swatch and
// colour patch shows in place of a colour for a specimen without results.
#include "model/ColourBox.h"

#include <QImage>
#include <QRgb>

class QPainter;
class QRectF;

namespace kv {

inline constexpr int kSwatchWidth = 20;
inline constexpr int kSwatchHeight = 11;
// The width of a list column that shows the swatch whole, with the item view's margin on either side.
inline constexpr int kSwatchColumnWidth = kSwatchWidth + 6;

// The swatch colour of a specimen without results. Fully transparent, so no specimen's colour (always
// opaque) can be taken for it.
inline constexpr QRgb kNoSwatchColour = 0;

// A specimen's swatch colour on the monitor (ColorBoxRGB), opaque; kNoSwatchColour when it has no results.
QRgb SwatchRgb(const Specimen& specimen, const MonitorModel& monitor);

// A new 20 x 11 picture with a one-pixel black outline, filled inside with the colour; for
// kNoSwatchColour the inside is left empty (the list's own background shows) and struck through by the
// no-colour mark, never painted black as zero tristimulus values would be.
QImage SwatchPicture(QRgb colour);

// The swatch picture of a specimen: SwatchPicture(SwatchRgb(...)). The specimen is not changed.
QImage MakeColorBoxPicture(const Specimen& specimen, const MonitorModel& monitor);

// The mark of "no colour": one thin red line from the lower left corner of the area to its upper right,
// the sign drawing programs give a fill that is not there.
void DrawNoColourMark(QPainter& painter, const QRectF& area);

} // namespace kv
