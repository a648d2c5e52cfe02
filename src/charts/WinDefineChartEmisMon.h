#pragma once
// The monitor chart editor: a named list of RGB patches, made as a cube or a ramp of equally spaced levels
// or one colour at a time, saved as a monitor chart file.
#include "charts/ChartEditor.h"
#include "charts/ChartGeneration.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTabWidget;
class QRadioButton;

namespace kv {

class WinDefineChartEmisMon : public ChartEditor {
    Q_OBJECT

public:
    explicit WinDefineChartEmisMon(QWidget* parent = nullptr);

    ChartDefinition chart() const override;
    // Add Patches: a cube or ramp ("Auto" page, samples checked to be 2 to 17 first) or one patch ("Manual").
    void addPatches();

    QTabWidget* TabPanel1 = nullptr;
    QLineEdit* FldSamples = nullptr;
    QRadioButton* Bvl3DChart = nullptr;
    QRadioButton* Bvl1DChart = nullptr;
    QComboBox* PopColor = nullptr;
    QCheckBox* ChkRGBName = nullptr;
    QComboBox* CmbSeparator = nullptr;
    QSpinBox* SldRed = nullptr;
    QSpinBox* SldGrn = nullptr;
    QSpinBox* SldBlu = nullptr;
    QLineEdit* FldId = nullptr;
    QPushButton* BtnSave = nullptr;

protected:
    void applyChart(const ChartDefinition& chart) override;

private:
    void createControls();
    // The samples per dimension, or nothing (reported) when not 2 to 17.
    std::optional<std::int64_t> samples();
};

WinDefineChartEmisMon* WinDefineChartEmisMonInstance();

} // namespace kv
