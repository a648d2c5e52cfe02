/*
 * Reduces a specimen to one QRgb and paints it as a framed swatch, with kNoSwatchColour carrying
 * the case of no results between the two steps.
 */
#include "files/SpecimenSwatch.h"

#include <QPainter>
#include <QPen>

namespace kv {

QRgb SwatchRgb(const Specimen& specimen, const MonitorModel& monitor)
{
    const std::optional<RGB8> rgb = ColorBoxRGB(specimen, monitor);
    return rgb ? qRgb(rgb->red, rgb->green, rgb->blue) : kNoSwatchColour;
}

QImage SwatchPicture(QRgb colour)
{
    QImage picture(kSwatchWidth, kSwatchHeight, QImage::Format_ARGB32);
    // fromRgb ignores alpha, so the value 0 would come out opaque black without its own case.
    picture.fill(colour == kNoSwatchColour ? QColor(Qt::transparent) : QColor::fromRgb(colour));
    QPainter painter(&picture);
    if (colour == kNoSwatchColour)
        DrawNoColourMark(painter, QRectF(1, 1, kSwatchWidth - 2, kSwatchHeight - 2));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // The pen adds one pixel to each size, hence the - 1.
    painter.drawRect(0, 0, kSwatchWidth - 1, kSwatchHeight - 1);
    return picture;
}

QImage MakeColorBoxPicture(const Specimen& specimen, const MonitorModel& monitor)
{
    return SwatchPicture(SwatchRgb(specimen, monitor));
}

void DrawNoColourMark(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false); // as crisp on a large patch as on a swatch
    painter.setPen(QPen(QColor(204, 0, 0), 0)); // cosmetic: one pixel at any size
    // The far edges lie one past the last pixel: area (1, 1, 18, 9) gives a line from (1, 9) to
    // (18, 1).
    painter.drawLine(area.bottomLeft() - QPointF(0, 1), area.topRight() - QPointF(1, 0));
    painter.restore();
}

} // namespace kv
