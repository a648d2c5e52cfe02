#include "measure/WinMeasChartEmisMon.h"

#include "base/NumberParse.h"
#include "files/SafeRead.h"
#include "measure/WinMeasChartSheet.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace kv {

namespace {

template <class W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top, int width, int height = 20)
{
    auto* l = Place<QLabel>(parent, name, left, top, width, height);
    l->setText(QString::fromUtf8(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QString Text(const std::optional<std::string>& s) { return QString::fromStdString(s.value_or(std::string())); }

} // namespace

WinMeasChartEmisMon::WinMeasChartEmisMon(QWidget* parent) : MeasurementWindow(parent)
{
    setObjectName(QStringLiteral("WinMeasChartEmisMon"));
    setWindowTitle(QStringLiteral("Measure Monitor Chart"));
    setWindowFlag(Qt::Tool);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);

    auto* chart = Place<QGroupBox>(this, "GroupBox2", 10, 5, 314, 77);
    chart->setTitle(QStringLiteral("Chart"));
    auto* info = Place<QGroupBox>(this, "GroupBox1", 10, 87, 314, 178);
    info->setTitle(QStringLiteral("Monitor Information"));
    auto* measurement = Place<QGroupBox>(this, "GrpMeasurement", 10, 270, 314, 222);
    measurement->setTitle(QStringLiteral("Measurement"));

    BtnOpenChart = Place<QPushButton>(this, "BtnOpenChart", 20, 25, 70, 22);
    BtnOpenChart->setText(QStringLiteral("Open"));
    TxtChartName = Place<QLabel>(this, "TxtChartName", 100, 25, 214, 20);
    TxtNPatches = Place<QLabel>(this, "TxtNPatches", 100, 52, 214, 20);

    struct Row {
        QLineEdit** field;
        const char* name;
        const char* labelName;
        const char* caption;
        int top;
    };
    const Row rows[] = {{&FldManufacturer, "FldManufacturer", "StaticText47", "Manufacturer:", 107},
                        {&FldModel, "FldModel", "StaticText41", "Model:", 125},
                        {&FldSerialNum, "FldSerialNum", "StaticText49", "Serial Number:", 143},
                        {&FldProdDate, "FldProdDate", "StaticText48", "Production Date:", 161},
                        {&FldOriginator, "FldOriginator", "StaticText50", "Originator:", 179}};
    for (const Row& r : rows) {
        Caption(this, r.labelName, r.caption, 16, r.top - 1, 114);
        *r.field = Place<QLineEdit>(this, r.name, 134, r.top, 182, 18);
    }
    MakeProductionDateField(FldProdDate);
    Caption(this, "StaticText51", "Date:", 16, 197, 114);
    TxtAcquireDate = Place<QLabel>(this, "TxtAcquireDate", 134, 197, 182, 20);
    Caption(this, "StaticText52", "Note:", 16, 215, 114);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", 134, 217, 182, 42);

    Caption(this, "StaticText8", "Measurements/Specimen:", 12, 290, 156);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", 170, 290, 40, 20);
    FldNMeasure->setRange(1, 9999);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", 214, 290, 106, 20);
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", 24, 314, 110, 20);
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
    ChkAutoMeasure = Place<QCheckBox>(this, "ChkAutoMeasure", 142, 314, 120, 20);
    ChkAutoMeasure->setText(QStringLiteral("Auto Measure"));
    ChkAutoMeasure->setChecked(true);
    Caption(this, "StaticText9", "Time Between Patches (secs.):", 12, 338, 186);
    FldNSecs = Place<QLineEdit>(this, "FldNSecs", 200, 339, 30, 20);
    FldNSecs->setText(QStringLiteral("1"));
    SldNSecs = Place<QSlider>(this, "SldNSecs", 234, 338, 82, 25);
    SldNSecs->setOrientation(Qt::Horizontal);
    SldNSecs->setRange(1, 100);
    SldNSecs->setSingleStep(1);
    SldNSecs->setPageStep(10);
    SldNSecs->setValue(10);
    Caption(this, "TxtBacking1", "Meas. Note:", 12, 366, 74, 18);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", 88, 368, 228, 34);
    TxtCurrentPatch = Place<QLabel>(this, "TxtCurrentPatch", 114, 408, 200, 20);
    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 20, 430, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnStartStop->setEnabled(false);
    PrgPatch = Place<QProgressBar>(this, "PrgPatch", 114, 430, 200, 20);
    PrgPatch->setRange(0, 100);
    PrgPatch->setValue(0);
    PrgPatch->setFormat(QStringLiteral("%v of %m"));
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 127, 460, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    BtnMeasure->setDefault(true);
    BtnMeasure->setEnabled(false);

    run_.setTickInterval(kTickMs);
    settleFromField();
    run_.setMessageSink([this](const QString& m) { showMessage(m); });
    run_.setBeep([] { QApplication::beep(); });
    run_.setFiller([this](const ChartPatchRef&, SpecimenFields& f) { f = specimenFields(); });
    connect(&run_, &ChartRun::progressChanged, TxtMeasureNum, &QLabel::setText);
    connect(&run_, &ChartRun::seriesLocked, this, [this](bool locked) { FldNMeasure->setEnabled(!locked); });
    connect(&run_, &ChartRun::readingCounted, this, [this] {
        if (ChkAudio->isChecked())
            playCue(kNextNote);
    });
    connect(&run_, &ChartRun::patchFiled, this, [this](int, const QString& date) { afterFiling(date); });
    connect(&run_, &ChartRun::patchChanged, this, &WinMeasChartEmisMon::showState);
    connect(&run_, &ChartRun::runningChanged, this, &WinMeasChartEmisMon::showState);

    connect(BtnOpenChart, &QPushButton::clicked, this, &WinMeasChartEmisMon::openChart);
    connect(BtnStartStop, &QPushButton::clicked, this, &WinMeasChartEmisMon::startStop);
    connect(BtnMeasure, &QPushButton::clicked, this, &WinMeasChartEmisMon::measureNow);
    connect(ChkAutoMeasure, &QCheckBox::toggled, this, &WinMeasChartEmisMon::showState);
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { run_.setReadingsPerPatch(n); });
    // The field in seconds and the slider in tenths follow each other; the run reads the field.
    connect(SldNSecs, &QSlider::valueChanged, this, [this](int tenths) {
        const QString text = QString::number(tenths / 10.0, 'f', 1);
        FldNSecs->setText(AppInstance().DecimalChar == ',' ? QString(text).replace(QLatin1Char('.'), QLatin1Char(','))
                                                          : text);
        settleFromField();
    });
    connect(FldNSecs, &QLineEdit::editingFinished, this, [this] {
        const double seconds = ParseNumber(FldNSecs->text().toStdString(), AppInstance().DecimalChar);
        const double tenths = std::isfinite(seconds) ? std::round(seconds * 10.0) : 10.0;
        const int before = SldNSecs->value();
        SldNSecs->setValue(static_cast<int>(std::clamp(tenths, 1.0, 100.0)));
        if (SldNSecs->value() == before)
            settleFromField();
    });

    TxtMeasureNum->setText(run_.progressText());
    showState();
}

void WinMeasChartEmisMon::settleFromField()
{
    run_.setSettleSeconds(ParseNumber(FldNSecs->text().toStdString(), AppInstance().DecimalChar));
}

void WinMeasChartEmisMon::connectInstrument(std::unique_ptr<Acquirer> acquirer)
{
    run_.setAcquirer(std::move(acquirer));
    takeInstrumentFromApp();
    showState();
}

void WinMeasChartEmisMon::takeInstrumentFromApp()
{
    const App& app = AppInstance();
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    f.serialNumber = QString::fromStdString(app.InstrumentSerialNumber);
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    f.type = SpectrumType::EmissiveMonitor;
    setInstrumentFields(f);
    run_.setInstrumentFields(f);
}

void WinMeasChartEmisMon::setSwatch(ChartRun::Swatch show, std::function<void()> hide)
{
    run_.setSwatch(std::move(show));
    hideSwatch_ = std::move(hide);
}

QString WinMeasChartEmisMon::readerRefusal() const
{
    if (run_.acquirer())
        return {};
    const App& app = AppInstance();
    if (!app.InstrumentConnected || app.InstrumentName.empty())
        return QStringLiteral("No instrument is connected: connect and calibrate one in the instrument window.");
    return QStringLiteral("This window cannot read the %1.").arg(QString::fromStdString(app.InstrumentName));
}

void WinMeasChartEmisMon::openChart()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    openChartFile(path);
}

bool WinMeasChartEmisMon::openChartFile(const QString& path)
{
    // No other chart while one is being measured.
    if (run_.running() || run_.busy())
        return false;
    const FileReadResult file = ReadRegularFile(path, kMaxChartFileBytes);
    if (file.status == FileReadStatus::Missing)
        return false;
    if (!file.ok()) {
        showMessage(QString::fromLatin1(kChartUnableToRead.data(), static_cast<qsizetype>(kChartUnableToRead.size())));
        return false;
    }
    const std::string_view bytes(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size()));
    const ChartReadResult read = ReadChartFile(bytes, ChartType::EmissiveMonitor);
    if (!read.chart) {
        showMessage(QString::fromStdString(read.message));
        return false;
    }
    if (!run_.setChart(LayoutOfChart(*read.chart, AppInstance().DecimalChar)))
        return false;
    if (read.chart->name)
        TxtChartName->setText(Text(read.chart->name));
    TxtNPatches->setText(QStringLiteral("Number of Patches: %1").arg(run_.patchCount()));
    PrgPatch->setValue(0);
    PrgPatch->setVisible(true);
    TxtCurrentPatch->clear();
    showState();
    return true;
}

void WinMeasChartEmisMon::startStop()
{
    if (run_.running()) {
        run_.stop();
        return;
    }
    if (const QString refusal = readerRefusal(); !refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    settleFromField();
    // Auto Measure: the window triggers each reading; without it each patch waits for the instrument's button.
    run_.start(!ChkAutoMeasure->isChecked());
}

void WinMeasChartEmisMon::measureNow()
{
    if (const QString refusal = readerRefusal(); !refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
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
    if (!running)
        FldNMeasure->setEnabled(true);
    if (!chart)
        return;
    PrgPatch->setRange(0, static_cast<int>(std::min<std::size_t>(run_.patchCount(), kMaxChartPatches)));
    const ChartPatchRef patch = run_.currentPatch();
    if (running) {
        PrgPatch->setVisible(true);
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

SpecimenFields WinMeasChartEmisMon::specimenFields() const
{
    SpecimenFields f;
    f.manufacturer = FldManufacturer->text();
    f.model = FldModel->text();
    f.serialNumber = FldSerialNum->text();
    f.productionDate = ProductionDateText(FldProdDate->text());
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasChartEmisMon::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAudio->isChecked())
        playCue(kDoneNote);
}

void WinMeasChartEmisMon::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && run_.running()) {
        run_.stop();
        event->accept();
        return;
    }
    MeasurementWindow::keyPressEvent(event);
}

void WinMeasChartEmisMon::showEvent(QShowEvent* event)
{
    showState();
    MeasurementWindow::showEvent(event);
}

void WinMeasChartEmisMon::closeEvent(QCloseEvent* event)
{
    run_.stop();
    if (hideSwatch_)
        hideSwatch_();
    AppInstance().MeasChartSelected = false;
    if (run_.acquirer() && run_.acquirer()->ReleaseOnClose()) {
        AppInstance().InstrumentConnected = false;
        connectInstrument(nullptr);
    }
    MeasurementWindow::closeEvent(event);
}

void WinMeasChartEmisMon::moveEvent(QMoveEvent* event)
{
    AppInstance().WMeasChartEmisMonLeft = x();
    AppInstance().WMeasChartEmisMonTop = y();
    MeasurementWindow::moveEvent(event);
}

namespace {
QPointer<WinMeasChartEmisMon>& Instance()
{
    static QPointer<WinMeasChartEmisMon> window;
    return window;
}
} // namespace

WinMeasChartEmisMon* WinMeasChartEmisMonInstance()
{
    if (Instance().isNull()) {
        Instance() = new WinMeasChartEmisMon;
        Instance()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Instance().data();
}

WinMeasChartEmisMon* WinMeasChartEmisMonIfOpen() { return Instance().data(); }

} // namespace kv
