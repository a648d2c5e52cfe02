#pragma once
// The chart difference map as a plain drawing: a chart's sheet with every patch filled in the colour of
// its difference zone, its difference in the middle and its name in the corner. It draws onto any paint
// device (the canvas, a printer page, a picture), so what the screen shows, what is printed and what is
// saved are one drawing.
#include "model/DifferenceEngine.h"
#include "model/DifferenceZones.h"

#include <QColor>
#include <QRectF>
#include <QSize>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kv {

struct DiffMapPatch {
    double left = 0, top = 0, width = 0, height = 0; // chart units, y growing downward
    std::string name;
    std::optional<double> delta; // the paired test's difference; nothing when no test supplies one
};

// The five zone colours, lowest difference first (the legend's swatches use them too).
QColor DiffZoneColour(int zone);
// The fill of a patch with no difference, or a difference of 0 or less.
inline const QColor kNoZoneColour = QColor(255, 255, 255);
// 0 to 4, or nothing for a patch drawn white (no difference, or one of 0 or less). The first limit in
// order that is not below the difference decides.
std::optional<int> DiffZoneOf(std::optional<double> delta, const DiffZoneLimits& limits);

class DiffChartMap {
public:
    bool hasChart() const { return sheetWidth_ > 0 && sheetHeight_ > 0; }
    double sheetWidth() const { return sheetWidth_; }
    double sheetHeight() const { return sheetHeight_; }
    const std::vector<DiffMapPatch>& patches() const { return patches_; }

    // A fresh chart: the sheet and its patches replace the earlier chart's entirely. False, with the map
    // as it was, for a sheet size of 0 or less.
    bool setChart(double sheetWidth, double sheetHeight, std::vector<DiffMapPatch> patches);

    // Patch j takes test row j's value under the metric whenever that test has one (compared with its
    // reference, and a number); every other patch has none.
    void pairWith(const DifferenceEngine& engine);

    DiffZoneLimits zones = kDefaultZoneLimits;
    QColor surround = QColor(0, 0, 0);
    char decimalChar = '.'; // of the difference shown in each patch

    // The sheet's proportions: the longer side 1, the shorter short / long; (0, 0) before any chart.
    double aspectW() const;
    double aspectH() const;
    // Size of a picture of the map whose longer side is longSide pixels.
    QSize pictureSize(int longSide) const;

    // Draws the whole map stretched onto target (device coordinates). textUnit is the size of one point of
    // the map's texts in device pixels (values 12 units high, names 9). Nothing is drawn before a chart.
    void render(QPainter& painter, const QRectF& target, double textUnit) const;
    // The map with its proportions kept, at the upper-left corner of the area (a printer page).
    QRectF fittedTarget(const QRectF& area) const;

private:
    double sheetWidth_ = 0, sheetHeight_ = 0;
    std::vector<DiffMapPatch> patches_;
};

} // namespace kv
