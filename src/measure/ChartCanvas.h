#pragma once
// The sheet chart as the reflective and transmissive chart windows show it: the sheet to scale in the
// canvas's upper-left corner, each patch filled with its colour (white until measured), the current patch
// in a wide blue frame, and a click picking the patch under it. The geometry is free functions so that it
// can be checked without a screen.
#include "measure/ChartRun.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace kv {

// One scale for both axes: the smaller of (canvas width - 1) / sheet width and (canvas height - 1) /
// sheet height, so the sheet keeps its proportions and fits with its right and bottom edges on the last
// pixel. Without a usable sheet size (0, negative, not a number) there is no scale.
struct ChartScale {
    double s = 0;
    int sheetWidth = 0, sheetHeight = 0; // the sheet in pixels, rounded
    bool valid() const { return s > 0 && sheetWidth > 0 && sheetHeight > 0; }
};
ChartScale ScaleChart(double sheetWidth, double sheetHeight, QSize canvas);

// A patch in pixels: each of its four numbers scaled and rounded on its own.
QRect PatchPixels(const ChartScale& scale, const ChartPatch& patch);

// The patch under a canvas pixel, tested in chart units against the patches' own numbers, edges included;
// the lowest index wins where patches touch or overlap.
std::optional<std::size_t> PatchAtPixel(const ChartLayout& chart, const ChartScale& scale, QPoint pixel);

// Every pixel a patch's fill, frame and outline can touch (a pixel of margin around them).
QRect PatchFootprint(const ChartScale& scale, const ChartPatch& patch);

// Draws the chart into a clear canvas of the given size (nothing without a usable sheet size); current is
// the framed patch (none when past the end). With a region, only the patches whose footprint meets it are
// drawn, in the same order as always, so that a painter clipped to that region gets the same pixels there
// as from drawing them all.
void PaintChart(QPainter& painter, QSize canvas, const ChartLayout& chart, const std::vector<QColor>& colours,
                std::optional<std::size_t> current, const QRegion* within = nullptr);

// The canvas widget over a chart run: it picks on a click, and when the run's patch changes it repaints
// only the patches whose colour or frame differ from what it last showed (a chart of a thousand patches
// is measured patch by patch); another chart repaints it whole.
class ChartCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit ChartCanvas(QWidget* parent = nullptr);
    void setRun(ChartRun* run);

signals:
    // A click picked a patch (the run took it).
    void patchPicked(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<std::size_t> currentPatch() const;
    void showChange();

    QPointer<ChartRun> run_;
    // What the last update asked to show, against which the next change is measured; wholeChart: the
    // next change repaints everything.
    std::vector<QColor> shownColours_;
    std::optional<std::size_t> shownCurrent_;
    bool wholeChart_ = true;
};

} // namespace kv
