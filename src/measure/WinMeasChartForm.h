#pragma once
// The form the chart measurement windows share around their chart run: Open and the chart's name, the
// chart's descriptive fields, the readings per patch, the audio tone, the measurement note and the two
// buttons, with what they do in every chart window alike (the connected instrument's fields, the refusal
// without a reader, reading a chart file, filing, closing and the stored position). A window places the
// parts where its design has them and adds its own controls and run states.
#include "measure/ChartReaders.h"
#include "measure/ChartRun.h"
#include "measure/MeasurementWindow.h"
#include "measure/FormLayout.h"

#include <QPointer>
#include <QRect>

#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

class App;

// Makes a line edit a production date field: the date is rewritten when the focus leaves it, and an empty
// or unreadable entry shows the grey placeholder "YYYY-MM-DD", which entering the field clears.
void MakeProductionDateField(QLineEdit* field);

// What sets one chart window apart beyond its controls.
struct ChartWindowFrame {
    ChartWindowKind kind;
    const char* name;
    const char* title;
    QSize size;
    std::int64_t App::*left; // where App keeps the window's position
    std::int64_t App::*top;
};

class WinMeasChartForm : public MeasurementWindow {
    Q_OBJECT
public:
    ChartRun& run() { return run_; }

    // The instrument window hands over the connected instrument's reader (nullptr when there is none for
    // this window); the specimens carry the instrument's fields as the application holds them.
    // measureButton false: the instrument reads only on its own button (the FD-7), and Measure stays disabled.
    void connectInstrument(std::unique_ptr<Acquirer> acquirer, bool measureButton = true);
    void takeInstrumentFromApp();

    // The Open button: a file dialog (cancelling says nothing), then openChartFile.
    void openChart();
    // Reads a chart file of this window's type; false (and the window unchanged) when it was refused, the
    // reason shown.
    virtual bool openChartFile(const QString& path) = 0;
    // Start/Stop and Measure as the buttons do them.
    virtual void startStop() = 0;
    virtual void measureNow() = 0;

    QPushButton *BtnOpenChart = nullptr, *BtnStartStop = nullptr, *BtnMeasure = nullptr;
    QLabel *TxtChartName = nullptr, *TxtMeasureNum = nullptr, *TxtAcquireDate = nullptr;
    QSpinBox* FldNMeasure = nullptr; // the field and its arrows in one control
    QCheckBox* ChkAudio = nullptr;
    QPlainTextEdit *FldAcquireNotes = nullptr, *FldInfoNotes = nullptr;
    // The descriptive fields; those a window does not have stay null.
    QLineEdit *FldManufacturer = nullptr, *FldMaterial = nullptr, *FldModel = nullptr, *FldSerialNum = nullptr,
              *FldProdDate = nullptr, *FldOriginator = nullptr;

protected:
    WinMeasChartForm(const ChartWindowFrame& frame, ChartRun::Kind runKind, QWidget* parent);

    struct DescriptionPlaces {
        int fieldHeight;
        const char* dateCaption;
        int dateTop;
        const char* noteCaption;
        int noteTop;
        QRect notes;
    };
    // The parts in the order the form is built, which is also the order Tab takes; a window adds its own
    // controls between them.
    void placeOpen(const QRect& button, const char* text, const QRect& chartName);
    // The descriptive rows, then the acquisition date and the note under them.
    void placeDescription(std::initializer_list<form::FieldRow> rows, const DescriptionPlaces& places);
    void placeCount(const char* captionName, const QRect& caption, const QRect& field, const QRect& progress);
    void placeAudio(const QRect& place);
    void placeAcquireNotes(const QRect& caption, const QRect& notes);
    void placeStartStop(int left, int top);
    void placeMeasure(int left, int top);
    // Connects the run and the form's parts, and shows the run's progress.
    void finishForm();

    // Shows which buttons the run and the instrument allow.
    virtual void showState() = 0;
    // Closing, once the run is stopped and before the reader is let go of.
    virtual void closing() {}
    bool measureButton() const { return measureButton_; }
    // True, having said why, when there is no reader of the connected instrument for this window.
    bool refusedWithoutReader();
    // The chart in a file, of the window's type; none, the reason shown, when it was refused (a file that
    // went missing says nothing).
    ChartReadResult readChart(const QString& path);

    SpecimenFields specimenFields() const override;
    void afterFiling(const QString& acquireDate) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    ChartRun run_;

private:
    ChartWindowFrame frame_;
    bool measureButton_ = true;
};

// The one window of a kind, made (to be deleted on closing) on the first call that asks for it; a new one
// after it was closed.
template <class W>
W* ChartWindowInstance(bool create)
{
    static QPointer<W> window;
    if (window.isNull() && create) {
        window = new W;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window.data();
}

} // namespace kv
