/*
 * Builds the monitor chart window from the shared form parts and its own timing controls, and
 * keeps them in step with the chart run. Buttons and keys act on run_; its patchChanged and
 * runningChanged signals lead back to showState, which sets the buttons, the bar and the patch
 * label from the run's state. The settle time is taken from the text field: the slider writes into
 * the field, and settleFromField passes the field's value on. The constructor has to place the
 * controls before it connects them and calls finishForm.
 */
#include "measure/WinMeasChartEmisMon.h"

#include "base/NumberParse.h"
#include "collection/CollectionWidgets.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace kv {

namespace {

using form::Caption;
using form::Group;
using form::Place;

QString Text(const std::optional<std::string>& s) { return QString::fromStdString(s.value_or(std::string())); }

} // namespace

WinMeasChartEmisMon::WinMeasChartEmisMon(QWidget* parent)
    : WinMeasChartForm({ChartWindowKind::Monitor, "WinMeasChartEmisMon", "Measure Monitor Chart", {kWidth, kHeight},
                        &App::WMeasChartEmisMonLeft, &App::WMeasChartEmisMonTop},
                       ChartRun::Kind::Monitor, parent)
{
    // Siblings created later are stacked above earlier ones, so the boxes come before the controls
    // that lie inside them.
    Group(this, "GroupBox2", {10, 5, 314, 77}, "Chart");
    Group(this, "GroupBox1", {10, 87, 314, 178}, "Monitor Information");
    Group(this, "GrpMeasurement", {10, 270, 314, 222}, "Measurement");

    placeOpen({20, 25, 70, 22}, "Open", {100, 25, 214, 20});
    TxtNPatches = Place<QLabel>(this, "TxtNPatches", 100, 52, 214, 20);

    // There is no Material row, so FldMaterial stays null and specimenFields gives an empty
    // material.
    placeDescription({{&FldManufacturer, "FldManufacturer", "StaticText47", "Manufacturer:", 107},
                      {&FldModel, "FldModel", "StaticText41", "Model:", 125},
                      {&FldSerialNum, "FldSerialNum", "StaticText49", "Serial Number:", 143},
                      {&FldProdDate, "FldProdDate", "StaticText48", "Production Date:", 161},
                      {&FldOriginator, "FldOriginator", "StaticText50", "Originator:", 179}},
                     {18, "StaticText51", 197, "StaticText52", 215, {134, 217, 182, 42}});

    placeCount("StaticText8", {12, 290, 156, 20}, {170, 290, 40, 20}, {214, 290, 106, 20});
    placeAudio({24, 314, 110, 20});
    ChkAutoMeasure = Place<QCheckBox>(this, "ChkAutoMeasure", 142, 314, 120, 20);
    ChkAutoMeasure->setText(QStringLiteral("Auto Measure"));
    ChkAutoMeasure->setChecked(true);
    Caption(this, "StaticText9", "Time Between Patches (secs.):", 12, 338, 186);
    FldNSecs = Place<QLineEdit>(this, "FldNSecs", 200, 339, 30, 20);
    FldNSecs->setText(QStringLiteral("1"));
    SldNSecs = Place<QSlider>(this, "SldNSecs", 234, 338, 82, 25);
    SldNSecs->setOrientation(Qt::Horizontal);
    // The slider counts tenths of a second, 0.1 to 10.0 s. Its start value 10 matches the field's
    // "1", and is set before the connections below, so it does not rewrite the field.
    SldNSecs->setRange(1, 100);
    SldNSecs->setSingleStep(1);
    SldNSecs->setPageStep(10);
    SldNSecs->setValue(10);
    placeAcquireNotes({12, 366, 74, 18}, {88, 368, 228, 34});
    TxtCurrentPatch = Place<QLabel>(this, "TxtCurrentPatch", 114, 408, 200, 20);
    placeStartStop(20, 430);
    PrgPatch = Place<QProgressBar>(this, "PrgPatch", 114, 430, 200, 20);
    PrgPatch->setRange(0, 100);
    PrgPatch->setValue(0);
    PrgPatch->setFormat(QStringLiteral("%v of %m"));
    placeMeasure(127, 460);

    run_.setTickInterval(kTickMs);
    // Gives the run the initial one second; nothing has been edited yet that would do it.
    settleFromField();
    connect(&run_, &ChartRun::patchChanged, this, &WinMeasChartEmisMon::showState);
    connect(&run_, &ChartRun::runningChanged, this, &WinMeasChartEmisMon::showState);
    connect(ChkAutoMeasure, &QCheckBox::toggled, this, &WinMeasChartEmisMon::showState);
    // The field in seconds and the slider in tenths follow each other; the run reads the field.
    connect(SldNSecs, &QSlider::valueChanged, this, [this](int tenths) {
        // QString::number writes a point whatever the locale, but ParseNumber reads the field with
        // the user's DecimalChar. Slider 15 therefore becomes "1.5", or "1,5" when that character
        // is a comma.
        const QString text = QString::number(tenths / 10.0, 'f', 1);
        FldNSecs->setText(AppInstance().DecimalChar == ',' ? QString(text).replace(QLatin1Char('.'), QLatin1Char(','))
                                                          : text);
        // setText does not emit editingFinished, so the run has to be told here.
        settleFromField();
    });
    connect(FldNSecs, &QLineEdit::editingFinished, this, [this] {
        const double seconds = ParseNumber(FldNSecs->text().toStdString(), AppInstance().DecimalChar);
        // A non-finite value must not reach the cast to int below, which would be undefined; it
        // counts as 10 tenths, one second.
        const double tenths = std::isfinite(seconds) ? std::round(seconds * 10.0) : 10.0;
        const int before = SldNSecs->value();
        // A typed 2.34 gives 23 tenths; moving the slider there rewrites the field as "2.3" and
        // settles through the handler above. A typed 50 is held at 100 tenths.
        SldNSecs->setValue(static_cast<int>(std::clamp(tenths, 1.0, 100.0)));
        // setValue emits nothing when the value stays the same. With the slider at 10, a typed
        // 1.04 also rounds to 10, so the run is told here and the text stays as typed.
        if (SldNSecs->value() == before)
            settleFromField();
    });
    finishForm();
    showState();
}

WinMeasChartEmisMon::~WinMeasChartEmisMon()
{
    // The child widgets are deleted by the QWidget base, after hideSwatch_ and run_ are gone; a
    // signal from one of them at that point must not reach this window's handlers.
    DisconnectFieldsFrom(this);
}

void WinMeasChartEmisMon::settleFromField()
{
    run_.setSettleSeconds(ParseNumber(FldNSecs->text().toStdString(), AppInstance().DecimalChar));
}

// The run gets the hook that shows a patch; the hook that hides it stays here until closing() and
// may be empty.
void WinMeasChartEmisMon::setSwatch(ChartRun::Swatch show, std::function<void()> hide)
{
    run_.setSwatch(std::move(show));
    hideSwatch_ = std::move(hide);
}

bool WinMeasChartEmisMon::openChartFile(const QString& path)
{
    // No other chart while one is being measured.
    if (run_.running() || run_.busy())
        return false;
    const ChartReadResult read = readChart(path);
    if (!read.chart)
        return false;
    // Nothing in the window has been touched up to here, so a refusal leaves the former chart's
    // name and count standing.
    if (!run_.setChart(LayoutOfChart(*read.chart, AppInstance().DecimalChar)))
        return false;
    if (read.chart->name)
        TxtChartName->setText(Text(read.chart->name));
    TxtNPatches->setText(QStringLiteral("Number of Patches: %1").arg(run_.patchCount()));
    PrgPatch->setValue(0);
    // A finished run hides the bar, so a new chart has to bring it back.
    PrgPatch->setVisible(true);
    TxtCurrentPatch->clear();
    // Comes after the clearing: it sets the bar's range to the new patch count and, without Auto
    // Measure, names the first patch to measure.
    showState();
    return true;
}

void WinMeasChartEmisMon::startStop()
{
    if (run_.running()) {
        run_.stop();
        return;
    }
    if (refusedWithoutReader())
        return;
    // Read again, so that a time typed just before the click counts even if editingFinished has
    // not come yet.
    settleFromField();
    // Auto Measure: the window triggers each reading; without it each patch waits for the instrument's button.
    run_.start(!ChkAutoMeasure->isChecked());
}

void WinMeasChartEmisMon::measureNow()
{
    if (refusedWithoutReader())
        return;
    settleFromField();
    run_.measure();
}

void WinMeasChartEmisMon::showState()
{
    const bool chart = run_.hasChart();
    const bool running = run_.running();
    const bool automatic = ChkAutoMeasure->isChecked();
    BtnStartStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    BtnStartStop->setEnabled(chart);
    BtnMeasure->setEnabled(chart && !running && !automatic);
    BtnOpenChart->setEnabled(!running && AppInstance().InstrumentConnected);
    ChkAutoMeasure->setEnabled(!running);
    // seriesLocked can disable this field; outside a run it is opened again here.
    if (!running)
        FldNMeasure->setEnabled(true);
    if (!chart)
        return;
    // The limit is applied before the narrowing to int, so the cast cannot overflow.
    PrgPatch->setRange(0, static_cast<int>(std::min<std::size_t>(run_.patchCount(), kMaxChartPatches)));
    const ChartPatchRef patch = run_.currentPatch();
    if (running) {
        PrgPatch->setVisible(true);
        // The index counts from 0: the first of 24 patches shows as "1 of 24".
        PrgPatch->setValue(static_cast<int>(std::min<std::int64_t>(patch.index + 1, PrgPatch->maximum())));
        TxtCurrentPatch->setText(QStringLiteral("Measuring Patch: ") + patch.name);
    } else if (run_.finished()) {
        PrgPatch->setVisible(false);
        TxtCurrentPatch->setText(QStringLiteral("Finished"));
    } else if (!automatic) {
        TxtCurrentPatch->setText(QStringLiteral("Measuring Patch: ") + patch.name);
    } else {
        TxtCurrentPatch->clear();
    }
}

void WinMeasChartEmisMon::keyPressEvent(QKeyEvent* event)
{
    // Outside a run Escape is left to the base class.
    if (event->key() == Qt::Key_Escape && run_.running()) {
        run_.stop();
        event->accept();
        return;
    }
    WinMeasChartForm::keyPressEvent(event);
}

void WinMeasChartEmisMon::showEvent(QShowEvent* event)
{
    // The connection flag in App may have changed while the window was hidden, and no signal
    // connected here reports that.
    showState();
    WinMeasChartForm::showEvent(event);
}

void WinMeasChartEmisMon::closing()
{
    // The base's closeEvent has stopped the run before this call, so no patch is being measured
    // when its colour disappears.
    if (hideSwatch_)
        hideSwatch_();
    AppInstance().MeasChartSelected = false;
}

WinMeasChartEmisMon* WinMeasChartEmisMonInstance() { return ChartWindowInstance<WinMeasChartEmisMon>(true); }

WinMeasChartEmisMon* WinMeasChartEmisMonIfOpen() { return ChartWindowInstance<WinMeasChartEmisMon>(false); }

} // namespace kv
