#pragma once
// The window in which a printed sheet chart (reflective or transmissive) is measured patch by patch: the
// chart read from its file and drawn to scale, a click picking the patch to measure next, the chart's
// descriptive fields, the readings per patch, and Start/Stop and Measure over the chart run. The two
// sheet windows differ in title, size, canvas and the backing field alone.
#include "measure/ChartCanvas.h"
#include "measure/WinMeasChartForm.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace kv {

class WinMeasChartSheet : public WinMeasChartForm {
    Q_OBJECT
public:
    ChartType chartType() const { return type_; }

    bool openChartFile(const QString& path) override;
    void startStop() override;
    void measureNow() override;

    QLabel* TxtInstructions;
    ChartCanvas* CanChart;
    QComboBox* CmbBacking = nullptr; // reflective charts only
    QCheckBox *ChkDifference, *CheckBox1;
    QComboBox* PopRouteDiff;

protected:
    explicit WinMeasChartSheet(ChartType type, QWidget* parent = nullptr);

    SpecimenFields specimenFields() const override;
    std::vector<SpecimenRoute> completionRoutes() const override;
    void showState() override;

private:
    void patchChanged();

    ChartType type_;
};

} // namespace kv
