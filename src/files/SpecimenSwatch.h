#pragma once
// The small colour swatch at the start of every specimen list row.
#include "model/ColourBox.h"

#include <QImage>

namespace kv {

inline constexpr int kSwatchWidth = 20;
inline constexpr int kSwatchHeight = 11;

// A new 20 x 11 picture filled with the specimen's colour on the monitor (ColorBoxRGB), with a one-pixel
// black outline; the colour shows in the inner 18 x 9 pixels. The specimen is not changed.
QImage MakeColorBoxPicture(const Specimen& specimen, const MonitorModel& monitor);

} // namespace kv
