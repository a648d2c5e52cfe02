#include "difference/DiffChartMap.h"

#include "base/FormatMask.h"
#include "graph/Graph2D.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace kv {

QColor DiffZoneColour(int zone)
{
    return ToQColor(kZoneColours[static_cast<std::size_t>(std::clamp(zone, 0, 4))]);
}

std::optional<int> DiffZoneOf(std::optional<double> delta, const DiffZoneLimits& limits)
{
    if (!delta || !(*delta > 0))
        return std::nullopt;
    for (int k = 0; k < 4; ++k)
        if (*delta <= limits[static_cast<std::size_t>(k)])
            return k;
    return 4;
}

bool DiffChartMap::setChart(double sheetWidth, double sheetHeight, std::vector<DiffMapPatch> patches)
{
    if (!(sheetWidth > 0) || !(sheetHeight > 0) || !std::isfinite(sheetWidth) || !std::isfinite(sheetHeight))
        return false;
    sheetWidth_ = sheetWidth;
    sheetHeight_ = sheetHeight;
    patches_ = std::move(patches);
    return true;
}

void DiffChartMap::pairWith(const DifferenceEngine& engine)
{
    const auto& tests = engine.tests();
    for (std::size_t j = 0; j < patches_.size(); ++j) {
        patches_[j].delta.reset();
        if (j >= tests.size() || tests[j].state != PairState::Compared)
            continue;
        const double v = MetricValue(tests[j].differences, engine.metric());
        if (!std::isnan(v))
            patches_[j].delta = v;
    }
}

double DiffChartMap::aspectW() const
{
    if (!hasChart())
        return 0;
    return sheetWidth_ >= sheetHeight_ ? 1.0 : sheetWidth_ / sheetHeight_;
}

double DiffChartMap::aspectH() const
{
    if (!hasChart())
        return 0;
    return sheetWidth_ >= sheetHeight_ ? sheetHeight_ / sheetWidth_ : 1.0;
}

QSize DiffChartMap::pictureSize(int longSide) const
{
    if (!hasChart())
        return {1, 1};
    return {std::max(1, static_cast<int>(std::lround(longSide * aspectW()))),
            std::max(1, static_cast<int>(std::lround(longSide * aspectH())))};
}

QRectF DiffChartMap::fittedTarget(const QRectF& area) const
{
    if (!hasChart())
        return area;
    const double scale = std::min(area.width() / sheetWidth_, area.height() / sheetHeight_);
    return {area.topLeft(), QSizeF(sheetWidth_ * scale, sheetHeight_ * scale)};
}

void DiffChartMap::render(QPainter& painter, const QRectF& target, double textUnit) const
{
    if (!hasChart() || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(target, surround);
    painter.setClipRect(target);

    const double sx = target.width() / sheetWidth_;
    const double sy = target.height() / sheetHeight_;
    QFont valueFont = painter.font();
    valueFont.setBold(true);
    valueFont.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * textUnit))));
    QFont nameFont = painter.font();
    nameFont.setBold(false);
    nameFont.setPixelSize(std::max(1, static_cast<int>(std::lround(9 * textUnit))));
    const QColor ink(0, 0, 0);

    for (const DiffMapPatch& p : patches_) {
        const QRectF r(target.left() + p.left * sx, target.top() + p.top * sy, p.width * sx, p.height * sy);
        const auto zone = DiffZoneOf(p.delta, zones);
        painter.fillRect(r, zone ? DiffZoneColour(*zone) : kNoZoneColour);
        painter.setPen(ink);
        if (p.delta && *p.delta >= 0) {
            painter.setFont(valueFont);
            const QString text = QString::fromStdString(FormatMask(*p.delta, "##0.00", decimalChar));
            // Centred on the patch's middle, free to run past its edges as a long value would.
            const QPointF c = r.center();
            const QRectF box(c.x() - 10000, c.y() - 10000, 20000, 20000);
            painter.drawText(box, Qt::AlignCenter, text);
        }
        painter.setFont(nameFont);
        const QPointF corner = r.topLeft() + QPointF(2 * textUnit, 2 * textUnit);
        painter.drawText(QRectF(corner, QSizeF(20000, 20000)), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(p.name));
    }
    painter.restore();
}

} // namespace kv
