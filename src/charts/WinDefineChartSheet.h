#pragma once
// The reflective and the transmissive chart editors: a sheet of patches laid out as rectangular arrays or
// one at a time, with the chart's name, unit, size, corner descriptions, maker and material, and a preview
// drawn to scale. The two differ only in the reflective patches' surface.
#include "charts/ChartEditor.h"
#include "charts/ChartGeneration.h"

#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace kv {

class WinDefineChartSheet : public ChartEditor {
    Q_OBJECT

public:
    WinDefineChartSheet(ChartType type, QWidget* parent = nullptr);
    ~WinDefineChartSheet() override;

    ChartDefinition chart() const override;
    // Add Patches: the array of the "Rectangular" page or the single patch of the "Arbitrary" page.
    void addPatches() override;
    bool byRows() const { return byRows_; }
    void setByRows(bool byRows);
    // Where the preview puts the sheet and each patch, in the canvas's pixels (empty sheet: none).
    QRectF sheetRect() const;
    std::vector<QRectF> patchRects() const;

    QLineEdit* FldManufacturer = nullptr;
    QLineEdit* FldMaterial = nullptr;
    QComboBox* PopUnits = nullptr;
    QLineEdit* FldChartSizeH = nullptr;
    QLineEdit* FldChartSizeV = nullptr;
    std::array<QPlainTextEdit*, 4> FldDescribe = {}; // upper left, upper right, lower left, lower right
    QComboBox* CmbSurface = nullptr;                  // reflective only
    QTabWidget* TabLayout = nullptr;
    QLineEdit* FldRectNumH = nullptr;
    QLineEdit* FldRectNumV = nullptr;
    QLineEdit* FldRectSpaceH = nullptr;
    QLineEdit* FldRectSpaceV = nullptr;
    QLineEdit* FldRectSizeW = nullptr;
    QLineEdit* FldRectSizeH = nullptr;
    QLineEdit* FldRectP1ULX = nullptr;
    QLineEdit* FldRectP1ULY = nullptr;
    QComboBox* CmbSeparatorRG = nullptr;
    QToolButton* BvlByRows = nullptr;
    QToolButton* BvlByColumns = nullptr;
    QLineEdit* FldArbLocX = nullptr;
    QLineEdit* FldArbLocY = nullptr;
    QLineEdit* FldArbSizeH = nullptr;
    QLineEdit* FldArbSizeV = nullptr;
    QLineEdit* FldId = nullptr;
    QWidget* CanChart = nullptr;

protected:
    void applyChart(const ChartDefinition& chart) override;
    void chartChanged() override;

private:
    void createControls();
    void sizeEdited();
    double number(const QLineEdit* field) const;

    ChartType type_;
    bool byRows_ = true;
    bool widthDefined_ = false, heightDefined_ = false;
};

class WinDefineChartRefl : public WinDefineChartSheet {
    Q_OBJECT
public:
    explicit WinDefineChartRefl(QWidget* parent = nullptr) : WinDefineChartSheet(ChartType::Reflective, parent) {}
};

class WinDefineChartTrans : public WinDefineChartSheet {
    Q_OBJECT
public:
    explicit WinDefineChartTrans(QWidget* parent = nullptr) : WinDefineChartSheet(ChartType::Transmissive, parent) {}
};

// The one editor of each kind, built when none is open.
WinDefineChartRefl* WinDefineChartReflInstance();
WinDefineChartTrans* WinDefineChartTransInstance();

} // namespace kv
