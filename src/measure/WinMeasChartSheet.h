#pragma once
// The window in which a printed sheet chart (reflective or transmissive) is measured patch by patch: the
// chart read from its file and drawn to scale, a click picking the patch to measure next, the chart's
// descriptive fields, the readings per patch, and Start/Stop and Measure over the chart run. The two
// sheet windows differ in title, size, canvas and the backing field alone.
#include "measure/ChartCanvas.h"
#include "measure/ChartRun.h"
#include "measure/MeasurementWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

// Makes a line edit a production date field: the date is rewritten when the focus leaves it, and an empty
// or unreadable entry shows the grey placeholder "YYYY-MM-DD", which entering the field clears.
void MakeProductionDateField(QLineEdit* field);

class WinMeasChartSheet : public MeasurementWindow {
    Q_OBJECT
public:
    ChartRun& run() { return run_; }
    ChartType chartType() const { return type_; }

    // The instrument window hands over the connected instrument's reader (nullptr when there is none for
    // this window); the specimens carry the instrument's fields as the application holds them.
    // measureButton false: the instrument reads only on its own button (the FD-7), and Measure stays disabled.
    void connectInstrument(std::unique_ptr<Acquirer> acquirer, bool measureButton = true);
    void takeInstrumentFromApp();

    // The Open button: a file dialog, then openChartFile. Cancelling says nothing.
    void openChart();
    // Reads a chart file of this window's type; false (and the window unchanged) when it was refused, the
    // reason shown.
    bool openChartFile(const QString& path);

    // Start/Stop and Measure as the buttons do them.
    void startStop();
    void measureNow();

    QPushButton* BtnOpenChart;
    QLabel *TxtChartName, *TxtInstructions, *TxtMeasureNum, *TxtAcquireDate;
    ChartCanvas* CanChart;
    QSpinBox* FldNMeasure; // the field and its arrows in one control
    QComboBox* CmbBacking = nullptr; // reflective charts only
    QCheckBox *ChkAudio, *ChkDifference, *CheckBox1;
    QComboBox* PopRouteDiff;
    QPlainTextEdit *FldAcquireNotes, *FldInfoNotes;
    QLineEdit *FldManufacturer, *FldMaterial, *FldSerialNum, *FldProdDate, *FldOriginator;
    QPushButton *BtnMeasure, *BtnStartStop;

protected:
    explicit WinMeasChartSheet(ChartType type, QWidget* parent = nullptr);

    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    std::vector<SpecimenRoute> completionRoutes() const override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    bool measureButton_ = true;
    // Why Start or Measure cannot go on with the connected instrument; empty when they can.
    QString readerRefusal() const;
    void showRunState();
    void patchChanged();

    ChartType type_;
    ChartRun run_{ChartRun::Kind::Sheet};
};

} // namespace kv
