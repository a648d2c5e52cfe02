#pragma once
// The chart-image maker: laid out for describing an image of a chart whose patches come from specimens
// (patch list, layout, chart size and units, output space, viewing conditions, surround colour). None of
// its actions exists yet: only the surround colour can be picked, and nothing reads what the window holds.
// The palette's button for it stays hidden.
#include "base/Colour32.h"

#include <QImage>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace kv {

class ColorSelector;

class WinMakeImageFromSpecimens : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 870;
    static constexpr int kHeight = 650;

    explicit WinMakeImageFromSpecimens(QWidget* parent = nullptr);

    // The pictures of the two patch-order buttons (the application's by_rows and by_columns).
    static void SetPatchOrderIcons(const QImage& byRows, const QImage& byColumns);

    // Picks the surround colour with the colour dialog, starting from the one the selector shows; a cancel
    // keeps it. The selector and SurroundColor always agree.
    void pickSurroundColour();

    // Kept for the chart definition the window is laid out for; nothing reads them yet.
    bool ChartWidthDefined = false;
    bool ChartHeightDefined = false;
    QString SeparatorString;
    bool ChartReflModified = false;
    bool ByRows = true;
    Colour32 SurroundColor = Colour32::fromRgb(255, 255, 255);

    QTableWidget* LstPatches = nullptr;
    QTabWidget* TabLayout = nullptr;
    QToolButton* BvlByRows = nullptr;
    QToolButton* BvlByColumns = nullptr;
    QPushButton* BtnAddPatches = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* BtnCreate = nullptr;
    QPushButton* BtnOpen = nullptr;
    QLineEdit* FldChartName = nullptr;
    QLineEdit* FldChartSizeH = nullptr;
    QLineEdit* FldChartSizeV = nullptr;
    QComboBox* PopUnits = nullptr;
    QComboBox* PopRGBSpace = nullptr;
    QComboBox* PopObserver = nullptr;
    QComboBox* PopIlluminant = nullptr;
    QRadioButton* RdoLab = nullptr;
    QRadioButton* RdoRGB = nullptr;
    ColorSelector* CSelSurround = nullptr;
    QWidget* CanChart = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* groupBox1_ = nullptr;
};

// The one chart-image maker, built when none is open.
WinMakeImageFromSpecimens* WinMakeImageFromSpecimensInstance();

} // namespace kv
