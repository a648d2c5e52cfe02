#pragma once
// A bare graph for drawing tests: the data window 0..100 x 0..100 lies on pixels 50..250 of a 301 x 301
// white picture, so world (x, y) is pixel (50 + 2x, 250 - 2y); one point is one pixel.
#include "graph/G2DGroup.h"
#include "graph/G2DNote.h"
#include "graph/Graph2D.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace kv::test {

struct GraphCanvas {
    Graph2D graph;
    GraphCanvas()
    {
        // The format the graph itself draws on, where markers of a common look come from sprites.
        graph.OffscreenPicture = QImage(301, 301, QImage::Format_RGB32);
        graph.OffscreenPicture.fill(Qt::white);
        graph.OnePoint = 1.0;
        graph.DefineWindow(1, 0.0, 100.0, 0.0, 100.0);
        graph.DefineViewport(1, 50.0, 250.0, 50.0, 250.0);
    }
    void Draw() { DrawGroups(graph.DataGroups, true); }
    void DrawRegions() { DrawGroups(graph.Regions, false); }
    void DrawNotes()
    {
        QPainter p(&graph.OffscreenPicture);
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawNoteList(p, graph, graph.Notes);
    }
    QColor At(double x, double y) const
    {
        return graph.OffscreenPicture.pixelColor(static_cast<int>(std::lround(50 + 2 * x)),
                                                 static_cast<int>(std::lround(250 - 2 * y)));
    }
    QColor Pixel(int px, int py) const { return graph.OffscreenPicture.pixelColor(px, py); }
    // Pixels of a rectangle (device pixels) that are not white.
    int Inked(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (graph.OffscreenPicture.pixelColor(x, y) != QColor(Qt::white)) ++n;
        return n;
    }

private:
    void DrawGroups(const std::vector<G2DGroup>& list, bool barsAllowed)
    {
        QPainter p(&graph.OffscreenPicture);
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawGroupList(p, graph, list, barsAllowed);
    }
};

} // namespace kv::test
