#include "files/SpecimenSwatch.h"

namespace kv {

QImage MakeColorBoxPicture(const Specimen& specimen, const MonitorModel& monitor)
{
    const RGB8 rgb = ColorBoxRGB(specimen, monitor);
    QImage picture(kSwatchWidth, kSwatchHeight, QImage::Format_RGB32);
    picture.fill(qRgb(rgb.red, rgb.green, rgb.blue));
    const QRgb black = qRgb(0, 0, 0);
    for (int x = 0; x < kSwatchWidth; ++x) {
        picture.setPixel(x, 0, black);
        picture.setPixel(x, kSwatchHeight - 1, black);
    }
    for (int y = 0; y < kSwatchHeight; ++y) {
        picture.setPixel(0, y, black);
        picture.setPixel(kSwatchWidth - 1, y, black);
    }
    return picture;
}

} // namespace kv
