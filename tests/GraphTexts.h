#pragma once
// What a reader cannot read among the texts a graph painted (recorded through Graph2D::RecordTexts):
// a text smaller than the least screen size (for a screen rendering), one that runs off the picture,
// and two that lie over one another. Each fault is one line naming where it was seen.
#include "graph/Graph2D.h"

#include <QPolygonF>
#include <QSizeF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::test {

inline double PolygonArea(const QPolygonF& polygon)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2.0;
}

inline QStringList UnreadableTexts(const std::vector<G2DTextBox>& texts, const QSizeF& picture, bool screen,
                                   const QString& where)
{
    QStringList faults;
    const QRectF inside = QRectF(QPointF(0, 0), picture).adjusted(-1, -1, 1, 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const G2DTextBox& t = texts[i];
        if (screen && t.pixelSize < Graph2D::kMinScreenTextPixels)
            faults << QStringLiteral("%1 \"%2\" is %3 px").arg(where, t.text).arg(t.pixelSize);
        if (!inside.contains(t.corners.boundingRect()))
            faults << QStringLiteral("%1 \"%2\" runs off the %3 x %4 picture")
                          .arg(where, t.text)
                          .arg(picture.width())
                          .arg(picture.height());
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const G2DTextBox& u = texts[j];
            // Boxes reach from ascent to descent: lines that merely touch share less than a pixel row.
            const double shared = PolygonArea(t.corners.intersected(u.corners));
            if (shared > 0.5 * std::min(t.pixelSize, u.pixelSize))
                faults << QStringLiteral("%1 \"%2\" lies over \"%3\"").arg(where, t.text, u.text);
        }
    }
    return faults;
}

// Renders the graph for a screen of the given pixels and checks every text it painted.
inline QStringList UnreadableScreenTexts(Graph2D& graph, QSize pixels, const QString& where)
{
    std::vector<G2DTextBox> texts;
    Graph2D::RecordTexts(&texts);
    const bool rendered = graph.RenderScreenPicture(pixels, 1.0);
    Graph2D::RecordTexts(nullptr);
    if (!rendered)
        return {where + QStringLiteral(" was not rendered")};
    return UnreadableTexts(texts, QSizeF(pixels), true, where);
}

} // namespace kv::test
