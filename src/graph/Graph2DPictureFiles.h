#pragma once

// GIF writing through giflib: Qt reads GIF but has no writer for it. The other picture formats are
// written by Qt's own image writers (TIFF by its image-format plug-in on libtiff).

#include <QByteArray>
#include <QImage>

namespace kv {

// GIF89a with one global colour table, LZW-compressed by giflib. A picture of at most 256 colours is
// written exactly; a richer one is reduced to 256 by giflib's median-cut quantizer. Empty for a null
// picture, one larger than 65535 pixels on a side, or when giflib fails.
QByteArray EncodeGif(const QImage& picture);

}  // namespace kv
