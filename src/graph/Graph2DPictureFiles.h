#pragma once

// Picture encoders for the formats a platform's image plug-ins may not write: TIFF and GIF. A saved
// graph uses the platform's writer where there is one and these otherwise.

#include <QByteArray>
#include <QImage>

namespace kv {

// Baseline TIFF 6.0: one strip of uncompressed 8-bit RGB, little-endian, with the picture's resolution
// (pixels per inch). Empty for a null picture.
QByteArray EncodeTiff(const QImage& picture);

// GIF89a with one global colour table and LZW-compressed pixels. A picture of at most 256 colours is
// written exactly; a richer one is mapped onto a fixed table of 6 red, 7 green and 6 blue levels.
// Empty for a null picture or one larger than 65535 pixels on a side.
QByteArray EncodeGif(const QImage& picture);

}  // namespace kv
