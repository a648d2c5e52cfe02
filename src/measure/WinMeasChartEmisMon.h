#pragma once
// "Measure Monitor Chart": the RGB patches of a monitor chart shown one after another on the display
// (through the swatch hook), each measured after the display has settled, on the chart run. With Auto
// Measure ticked Start measures the whole chart; unticked, Measure takes the current patch alone and
// Start waits for the instrument's own button at each patch. Stop (or Escape) holds the run at once.
#include "measure/ChartRun.h"
#include "measure/MeasurementWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;

namespace kv {

class WinMeasChartEmisMon final : public MeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 334;
    static constexpr int kHeight = 500;
    // The run's clock: fine enough for a settle time given in tenths of a second.
    static constexpr int kTickMs = 100;

    explicit WinMeasChartEmisMon(QWidget* parent = nullptr);

    ChartRun& run() { return run_; }

    // The instrument window hands over the connected instrument's reader (nullptr when this window has
    // none for it).
    void connectInstrument(std::unique_ptr<Acquirer> acquirer);
    void takeInstrumentFromApp();
    // Shows a patch's colour on the display, and takes the display's swatch away when the window closes.
    void setSwatch(ChartRun::Swatch show, std::function<void()> hide);

    // The Open button: a file dialog (cancelling says nothing), then openChartFile.
    void openChart();
    bool openChartFile(const QString& path);
    void startStop();
    void measureNow();

    QPushButton *BtnOpenChart, *BtnStartStop, *BtnMeasure;
    QLabel *TxtChartName, *TxtNPatches, *TxtMeasureNum, *TxtCurrentPatch, *TxtAcquireDate;
    QSpinBox* FldNMeasure;
    QLineEdit* FldNSecs;
    QSlider* SldNSecs;
    QProgressBar* PrgPatch;
    QCheckBox *ChkAudio, *ChkAutoMeasure;
    QPlainTextEdit *FldAcquireNotes, *FldInfoNotes;
    QLineEdit *FldManufacturer, *FldModel, *FldSerialNum, *FldProdDate, *FldOriginator;

protected:
    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString readerRefusal() const;
    void showState();
    void settleFromField();

    ChartRun run_{ChartRun::Kind::Monitor};
    std::function<void()> hideSwatch_;
};

WinMeasChartEmisMon* WinMeasChartEmisMonInstance();
WinMeasChartEmisMon* WinMeasChartEmisMonIfOpen();

} // namespace kv
