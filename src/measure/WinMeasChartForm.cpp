/*
 * Supplies the controls, wiring and behaviour the chart windows have in common. A derived
 * constructor calls the place functions and then finishForm, which connects the controls to the
 * run and so needs them to exist. From then on the controls act on run_, and its signals update
 * the progress text, sound the tones and show the filing date. Specimens are filled through
 * specimenFields, which reads the controls when it is called. Closing stops the run, lets the
 * derived window tidy up and only then releases the reader.
 */
#include "measure/WinMeasChartForm.h"
#include "collection/DefaultButton.h"
#include "collection/FileDialogs.h"
#include "collection/TextFields.h"
#include "collection/WindowPlacement.h"

#include "measure/ChartPatchSpecimen.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kv {

using form::Caption;
using form::Place;

namespace {

// Grey for the placeholder, black for what the user types.
void SetDateColour(QLineEdit* field, bool placeholder)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Text, placeholder ? QColor(160, 160, 160) : QColor(0, 0, 0));
    field->setPalette(p);
}

// Tidies a date field on focus changes. It only observes: every path returns false, so the line
// edit still handles the event itself.
class ProductionDateFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = qobject_cast<QLineEdit*>(watched);
        // Focus changes that FocusGoesToOwnMenu reports are passed over, so neither text nor
        // colour changes on them.
        if (!field || FocusGoesToOwnMenu(field, event))
            return false;
        const QString placeholder = QString::fromLatin1(kProductionDatePlaceholder);
        if (event->type() == QEvent::FocusIn) {
            SetDateColour(field, false);
            // The placeholder is real text at this point and would otherwise have to be deleted by
            // hand. Case is ignored, so a typed "yyyy-mm-dd" is cleared as well.
            if (field->text().compare(placeholder, Qt::CaseInsensitive) == 0)
                field->clear();
        } else if (event->type() == QEvent::FocusOut) {
            // A readable date is replaced by its normal form and keeps the black set on entry.
            if (const auto date = NormalProductionDate(field->text())) {
                field->setText(*date);
            } else {
                SetDateColour(field, true);
                // This becomes the field's actual text, so code that reads the date must not take
                // text() as it stands; specimenFields passes it through ProductionDateText.
                field->setText(placeholder);
            }
        }
        return false;
    }
};

// Reflective leaves the switch for the last return, which gives the function a result on every
// path.
ChartType TypeOf(ChartWindowKind kind)
{
    switch (kind) {
    case ChartWindowKind::Transmissive:
        return ChartType::Transmissive;
    case ChartWindowKind::Monitor:
        return ChartType::EmissiveMonitor;
    case ChartWindowKind::Reflective:
        break;
    }
    return ChartType::Reflective;
}

} // namespace

void MakeProductionDateField(QLineEdit* field)
{
    // Qt's own placeholder serves an empty field that has not yet had the focus; after that the
    // filter writes the text itself.
    field->setPlaceholderText(QString::fromLatin1(kProductionDatePlaceholder));
    // The field is the filter's parent and deletes it along with itself.
    field->installEventFilter(new ProductionDateFilter(field));
}

// Creates no controls: the button, label and field pointers stay null until the derived
// constructor calls the place functions.
WinMeasChartForm::WinMeasChartForm(const ChartWindowFrame& frame, ChartRun::Kind runKind, QWidget* parent)
    : MeasurementWindow(parent), run_(runKind), frame_(frame)
{
    form::FrameWindow(this, frame.name, frame.title, frame.size.width(), frame.size.height());
}

void WinMeasChartForm::placeOpen(const QRect& button, const char* text, const QRect& chartName)
{
    BtnOpenChart = Place<QPushButton>(this, "BtnOpenChart", button);
    BtnOpenChart->setText(QString::fromUtf8(text));
    TxtChartName = Place<QLabel>(this, "TxtChartName", chartName);
}

void WinMeasChartForm::placeDescription(std::initializer_list<form::FieldRow> rows, const DescriptionPlaces& places)
{
    // Writes the created line edits through the pointers in rows. FldProdDate must be among them,
    // because the next line uses it without a check. Captions start at 16 and are 114 wide, fields
    // start at 134 and are 182 wide, and the date and note below keep the same columns.
    form::PlaceFieldRows(this, rows, {16, 114, 134, 182, places.fieldHeight});
    MakeProductionDateField(FldProdDate);
    Caption(this, places.dateCaption, "Date:", 16, places.dateTop, 114);
    TxtAcquireDate = Place<QLabel>(this, "TxtAcquireDate", 134, places.dateTop, 182, 20);
    Caption(this, places.noteCaption, "Note:", 16, places.noteTop, 114);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", places.notes);
}

void WinMeasChartForm::placeCount(const char* captionName, const QRect& caption, const QRect& field,
                                  const QRect& progress)
{
    Caption(this, captionName, "Measurements/Specimen:", caption);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", field);
    FldNMeasure->setRange(1, 9999);
    // valueChanged is not connected until finishForm, so the run is not told of this initial 1,
    // only of later changes.
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", progress);
}

void WinMeasChartForm::placeAudio(const QRect& place)
{
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", place);
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
}

void WinMeasChartForm::placeAcquireNotes(const QRect& caption, const QRect& notes)
{
    Caption(this, "TxtBacking1", "Meas. Note:", caption);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", notes);
}

// Both buttons wait for a chart.
void WinMeasChartForm::placeStartStop(int left, int top)
{
    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", left, top, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnStartStop->setEnabled(false);
}

void WinMeasChartForm::placeMeasure(int left, int top)
{
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", left, top, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    MakeDefaultButton(BtnMeasure);
    BtnMeasure->setEnabled(false);
}

void WinMeasChartForm::finishForm()
{
    run_.setMessageSink([this](const QString& m) { showMessage(m); });
    run_.setBeep([] { QApplication::beep(); });
    // specimenFields is virtual and is called at filling time, so the specimens get what the
    // fields hold then, including what a derived window adds.
    run_.setFiller(PatchFiller([this] { return specimenFields(); }));
    connect(&run_, &ChartRun::progressChanged, TxtMeasureNum, &QLabel::setText);
    // The number of readings must not change while the run has a series locked.
    connect(&run_, &ChartRun::seriesLocked, this, [this](bool locked) { FldNMeasure->setEnabled(!locked); });
    connect(&run_, &ChartRun::readingCounted, this, [this] {
        if (ChkAudio->isChecked())
            playCue(kNextNote);
    });
    connect(&run_, &ChartRun::patchFiled, this, [this](int, const QString& date) { afterFiling(date); });

    connect(BtnOpenChart, &QPushButton::clicked, this, &WinMeasChartForm::openChart);
    connect(BtnStartStop, &QPushButton::clicked, this, [this] { startStop(); });
    // The lambda calls the virtual function, so the button does what the derived window defines.
    connect(BtnMeasure, &QPushButton::clicked, this, [this] { measureNow(); });
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { run_.setReadingsPerPatch(n); });

    // progressChanged reports only later changes, so the starting text is fetched here.
    TxtMeasureNum->setText(run_.progressText());
}

void WinMeasChartForm::connectInstrument(std::unique_ptr<Acquirer> acquirer, bool measureButton)
{
    // The run becomes the reader's owner; nullptr takes the present reader away.
    run_.setAcquirer(std::move(acquirer));
    // Set before showState, which may consult measureButton() to enable Measure.
    measureButton_ = measureButton;
    takeInstrumentFromApp();
    showState();
}

void WinMeasChartForm::takeInstrumentFromApp()
{
    const InstrumentFields f = ChartInstrumentFields(frame_.kind, AppInstance());
    // The same fields go to the window's own copy and to the run, so that both describe one
    // instrument.
    setInstrumentFields(f);
    run_.setInstrumentFields(f);
}

bool WinMeasChartForm::refusedWithoutReader()
{
    // The reader decides, not the connected flag: an instrument can be connected that this window
    // has no reader for, and the second message is for that case.
    if (run_.acquirer())
        return false;
    const App& app = AppInstance();
    if (!app.InstrumentConnected || app.InstrumentName.empty())
        showMessage(QStringLiteral("No instrument is connected: connect and calibrate one in the instrument window."));
    else
        showMessage(QStringLiteral("This window cannot read the %1.").arg(QString::fromStdString(app.InstrumentName)));
    return true;
}

void WinMeasChartForm::openChart()
{
    const QString path = ChooseFileToOpen(this, QStringLiteral("Open Chart"),
                                          QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    // The result can be ignored, since a refusal has been dealt with inside the call.
    openChartFile(path);
}

ChartReadResult WinMeasChartForm::readChart(const QString& path)
{
    ChartReadResult read = ReadChartFileAt(path, TypeOf(frame_.kind), AppInstance().DecimalChar);
    if (!read.chart && !read.message.empty())
        showMessage(QString::fromStdString(read.message));
    return read;
}

SpecimenFields WinMeasChartForm::specimenFields() const
{
    // Rows a window does not place leave null pointers: the monitor window has no material, the
    // sheet windows no model. These give an empty string. The production date and both notes are
    // read without this check and must have been placed.
    const auto text = [](const QLineEdit* field) { return field ? field->text() : QString(); };
    SpecimenFields f;
    f.material = text(FldMaterial);
    f.manufacturer = text(FldManufacturer);
    f.model = text(FldModel);
    f.serialNumber = text(FldSerialNum);
    f.productionDate = ProductionDateText(FldProdDate->text());
    f.originator = text(FldOriginator);
    f.note = FldInfoNotes->toPlainText();
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasChartForm::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAudio->isChecked())
        playCue(kDoneNote);
}

void WinMeasChartForm::closeEvent(QCloseEvent* event)
{
    // Stopped first, so that closing() and the release of the reader do not meet a run in
    // progress.
    run_.stop();
    closing();
    // An instrument the window lets go of is no longer connected, and the application must say so.
    if (run_.acquirer() && run_.acquirer()->ReleaseOnClose()) {
        // Cleared before the call below, which reads the application's instrument fields again and
        // refreshes the buttons; the monitor window's Open button depends on this flag.
        AppInstance().InstrumentConnected = false;
        connectInstrument(nullptr);
    }
    MeasurementWindow::closeEvent(event);
}

void WinMeasChartForm::moveEvent(QMoveEvent* event)
{
    // Without a place to remember, the stored position stays as it was.
    if (const std::optional<QPoint> place = FramePlaceToRemember(this)) {
        App& app = AppInstance();
        // The frame names the App members to write, so this one handler stores the position of
        // each kind of window under its own settings.
        app.*frame_.left = place->x();
        app.*frame_.top = place->y();
    }
    MeasurementWindow::moveEvent(event);
}

} // namespace kv
