#pragma once
// "Measure Monitor Chart": the RGB patches of a monitor chart shown one after another on the display
// (through the swatch hook), each measured after the display has settled, on the chart run. With Auto
// Measure ticked Start measures the whole chart; unticked, Measure takes the current patch alone and
// Start waits for the instrument's own button at each patch. Stop (or Escape) holds the run at once.
#include "measure/WinMeasChartForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;

namespace kv {

class WinMeasChartEmisMon final : public WinMeasChartForm {
    Q_OBJECT
public:
    static constexpr int kWidth = 334;
    static constexpr int kHeight = 500;
    // The run's clock: fine enough for a settle time given in tenths of a second.
    static constexpr int kTickMs = 100;

    explicit WinMeasChartEmisMon(QWidget* parent = nullptr);
    ~WinMeasChartEmisMon() override;

    // Shows a patch's colour on the display, and takes the display's swatch away when the window closes.
    void setSwatch(ChartRun::Swatch show, std::function<void()> hide);

    bool openChartFile(const QString& path) override;
    void startStop() override;
    void measureNow() override;

    QLabel *TxtNPatches, *TxtCurrentPatch;
    QLineEdit* FldNSecs;
    QSlider* SldNSecs;
    QProgressBar* PrgPatch;
    QCheckBox* ChkAutoMeasure;

protected:
    void showState() override;
    void closing() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void settleFromField();

    std::function<void()> hideSwatch_;
};

WinMeasChartEmisMon* WinMeasChartEmisMonInstance();
WinMeasChartEmisMon* WinMeasChartEmisMonIfOpen();

} // namespace kv
