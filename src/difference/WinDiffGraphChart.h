#pragma once
// The chart difference map window: a chart's sheet with every patch coloured by the difference zone of
// the test at the same position in the difference window, the zone limits and the surround colour beside
// it; the map prints on one page and saves as a JPEG, PNG, TIFF or GIF picture. The drawing itself is
// DiffChartMap's, onto whatever device asks for it.
#include "collection/CollectionDialogs.h"
#include "difference/DiffChartMap.h"
#include "graph/widgets/Graph2DView.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPrinter;
class QPushButton;

namespace kv {

class ColorSelector;
class DifferenceEngine;

class WinDiffGraphChart : public QMainWindow {
    Q_OBJECT

public:
    explicit WinDiffGraphChart(QWidget* parent = nullptr);
    ~WinDiffGraphChart() override;

    const DiffChartMap& map() const { return map_; }

    // A chart's sheet and patches replace the map's, and each patch takes the difference of its test in
    // the engine (none given: no differences). A sheet of 0 or less is refused with a message, the map
    // left as it was. The canvas takes the sheet's proportions at the size of its longer side.
    bool loadChart(double sheetWidth, double sheetHeight, std::vector<DiffMapPatch> patches,
                   const DifferenceEngine* engine);

    // Reads a reflective chart file into the map, each patch paired with the difference window's test
    // (when that window exists). A refused or unreadable file is reported and leaves the map as it was.
    bool openChartFile(const QString& path);
    // The Open Chart button: asks for a file (cancelling says nothing) and opens it.
    void chartOpen();
    // Where chartOpen asks for a file; empty when cancelled. Tests answer it.
    void setChartFileChooser(std::function<QString(QWidget*)> chooser) { chooseChartFile_ = std::move(chooser); }

    // A zone limit typed into field k (0-3), as when the field loses the focus; false when refused.
    bool zoneEdited(int k);
    // The surround colour (from the swatch or a caller).
    void setSurround(const QColor& colour);

    // Draws the map on one page, its proportions kept; false (reported) when the printer cannot be used.
    bool printTo(QPrinter& printer);
    // Menu commands: Print (the page set-up first when none is kept), Page Setup, Save Graph.
    bool filePrint();
    bool filePageSetup();
    bool fileSaveGraph();
    // The map as a picture whose longer side is longSide pixels, drawn as a saved picture is.
    QImage picture(int longSide = 3600) const;

    void installMenuBar(QMenuBar* bar);
    bool hasMenuBar() const { return menuBar_ != nullptr; }
    void setDialogs(std::shared_ptr<CollectionDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    QWidget* CanGraph = nullptr;
    QPushButton* BtnOpenChart = nullptr;
    ColorSelector* RctSurround = nullptr;
    QLabel* LblChartFileName = nullptr;
    std::array<QLineEdit*, 4> FldZone = {};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void paintCanvas(QPainter& painter);
    void fitToSheet();
    void showZones(int from, int to);

    DiffChartMap map_;
    std::shared_ptr<CollectionDialogs> dialogs_;
    std::function<QString(QWidget*)> chooseChartFile_;
    G2DStoredPrintSetup printSetup_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* content_ = nullptr;
    bool refusingZone_ = false;
    bool fitting_ = false;

    friend class DiffChartCanvas;
};

// The one chart difference map, made on first use with the program's menu bar (WindowMenuBar), or a plain
// one of its own without the program.
WinDiffGraphChart* WinDiffGraphChartInstance();

} // namespace kv
