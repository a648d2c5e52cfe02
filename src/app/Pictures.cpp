#include "app/Pictures.h"

#include "lighting/LightingDisplay.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {
namespace {

// A rough display colour of a wavelength, for a decorative band only (no colorimetry rests on it).
QColor WavelengthColour(double nm)
{
    double r = 0, g = 0, b = 0;
    if (nm < 440) { r = (440 - nm) / 60; b = 1; }
    else if (nm < 490) { g = (nm - 440) / 50; b = 1; }
    else if (nm < 510) { g = 1; b = (510 - nm) / 20; }
    else if (nm < 580) { r = (nm - 510) / 70; g = 1; }
    else if (nm < 645) { r = 1; g = (645 - nm) / 65; }
    else { r = 1; }
    double fade = 1.0;
    if (nm < 420) fade = 0.3 + 0.7 * (nm - 380) / 40;
    else if (nm > 700) fade = 0.3 + 0.7 * (780 - nm) / 80;
    auto c = [fade](double v) { return std::clamp(static_cast<int>(255 * std::pow(v * fade, 0.8)), 0, 255); };
    return QColor(c(r), c(g), c(b));
}

QImage DrawAbPlane()
{
    QImage image(255, 255, QImage::Format_RGB32);
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 255; ++x) {
            const double a = x - 127.0, b = 127.0 - y;
            const double hue = std::atan2(b, a) / (2 * std::numbers::pi);
            const double chroma = std::min(1.0, std::hypot(a, b) / 127.0);
            image.setPixelColor(x, y, QColor::fromHsvF(hue < 0 ? hue + 1 : hue, 0.8 * chroma, 0.45 + 0.2 * chroma));
        }
    return image;
}

QImage DrawPatchOrder(bool byColumns)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.drawRect(2 + 10 * i, 2 + 10 * j, 8, 8);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    for (int k = 0; k < 3; ++k) {
        const int c = 6 + 10 * k;
        if (byColumns) p.drawLine(c, 4, c, 28);
        else p.drawLine(4, c, 28, c);
    }
    return image;
}

QImage DrawChartIcon(bool cube)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (!cube) {
        for (int i = 0; i < 8; ++i) p.fillRect(2 + 3 * i + i / 2, 10, 3, 12, QColor::fromRgb(32 * i, 32 * i, 32 * i));
    } else {
        const QColor corners[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::white, Qt::black};
        for (int i = 0; i < 8; ++i) p.fillRect(2 + 7 * (i % 4), 6 + 11 * (i / 4), 6, 10, corners[i]);
    }
    return image;
}

QImage DrawSpectrum()
{
    QImage image(401, 40, QImage::Format_RGB32);
    for (int x = 0; x < 401; ++x) {
        const QColor c = WavelengthColour(380 + x);
        for (int y = 0; y < 40; ++y) image.setPixelColor(x, y, c);
    }
    return image;
}

} // namespace

const QImage& ab_T25_255x255() { static const QImage image = DrawAbPlane(); return image; }
const QImage& by_columns() { static const QImage image = DrawPatchOrder(true); return image; }
const QImage& by_rows() { static const QImage image = DrawPatchOrder(false); return image; }
const QImage& chart1D_icon() { static const QImage image = DrawChartIcon(false); return image; }
const QImage& chart3D_icon() { static const QImage image = DrawChartIcon(true); return image; }
const QImage& spectrum_background() { static const QImage image = DrawSpectrum(); return image; }
const QImage& CVG_Background() { static const QImage image = DrawVectorGraphBackground(); return image; }

} // namespace kv
