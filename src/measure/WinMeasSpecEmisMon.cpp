#include "measure/WinMeasSpecEmisMon.h"

#include "base/NumberParse.h"
#include "measure/AcquirerEmissive.h"
#include "measure/WinMonitorSpec.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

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

QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top, int width, bool right = true)
{
    auto* l = Place<QLabel>(parent, name, left, top, width, 20);
    l->setText(QString::fromUtf8(text));
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox* Separators(QComboBox* box)
{
    for (const char* item : {"-", "_", "space", "none"})
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(0);
    box->setEditable(true);
    return box;
}

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

std::int64_t WholeNumber(const QString& text)
{
    const double v = ParseNumber(text.trimmed().toStdString());
    return std::isfinite(v) ? static_cast<std::int64_t>(std::clamp(std::trunc(v), -1e15, 1e15)) : 0;
}

} // namespace

WinMeasSpecEmisMon::WinMeasSpecEmisMon(QWidget* parent) : MeasurementWindow(parent)
{
    setObjectName(QStringLiteral("WinMeasSpecEmisMon"));
    setWindowTitle(QStringLiteral("Measure Monitor Specimens"));
    setWindowFlag(Qt::Tool);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);

    // Group boxes first, so that the controls placed over them draw on top. The naming controls live in
    // their group, which auto naming shows and hides as one.
    GrpNaming = Place<QGroupBox>(this, "GrpNaming", 10, 26, 320, 90);
    auto* info = Place<QGroupBox>(this, "GroupBox1", 10, 122, 320, 250);
    info->setTitle(QStringLiteral("Specimen Information"));
    auto* measurement = Place<QGroupBox>(this, "GrpMeasurement", 10, 378, 320, 104);
    measurement->setTitle(QStringLiteral("Measurement"));
    auto* patch = Place<QGroupBox>(this, "GroupBox2", 10, 488, 320, 130);
    patch->setTitle(QStringLiteral("RGB Patch"));
    for (QGroupBox* group : {info, measurement, patch})
        group->setFont(Bold(group->font()));

    ChkAutoNaming = Place<QCheckBox>(this, "ChkAutoNaming", 20, 5, 130, 20);
    ChkAutoNaming->setText(QStringLiteral("Auto Naming"));
    ChkAutoNaming->setChecked(true);
    ChkAutoNaming->setFont(Bold(ChkAutoNaming->font()));

    ChkRGBName = Place<QCheckBox>(GrpNaming, "ChkRGBName", 40, 3, 110, 20);
    ChkRGBName->setText(QStringLiteral("RGB Name"));
    PnlNaming = Place<QStackedWidget>(GrpNaming, "PnlNaming", 2, 21, 316, 42);
    auto* counter = new QWidget(PnlNaming);
    auto* rgb = new QWidget(PnlNaming);
    PnlNaming->addWidget(counter);
    PnlNaming->addWidget(rgb);

    Caption(counter, "StaticText11", "Prefix:", 6, 0, 110, false);
    FldIdRoot = Place<QLineEdit>(counter, "FldIdRoot", 6, 20, 110, 18);
    FldIdRoot->setText(QStringLiteral("Untitled"));
    Caption(counter, "StaticText12", "Separator:", 120, 0, 72, false);
    CmbSeparator = Separators(Place<QComboBox>(counter, "CmbSeparator", 120, 20, 72, 18));
    Caption(counter, "StaticText16", "Value:", 196, 0, 42, false);
    FldIdNum = Place<QLineEdit>(counter, "FldIdNum", 196, 20, 42, 18);
    FldIdNum->setText(QStringLiteral("0"));
    Caption(counter, "StaticText19", "Inc:", 242, 0, 28, false);
    FldIdInc = Place<QLineEdit>(counter, "FldIdInc", 242, 20, 28, 18);
    FldIdInc->setText(QStringLiteral("1"));
    Caption(counter, "StaticText15", "Digits:", 270, 0, 44);
    PopNumDigits = Place<QComboBox>(counter, "PopNumDigits", 272, 20, 42, 20);
    for (const char* item : {"1", "2", "3", "4", "5"})
        PopNumDigits->addItem(QString::fromLatin1(item));

    TxtNameR = Place<QLabel>(rgb, "TxtNameR", 4, 20, 44, 18);
    Caption(rgb, "StaticText17", "Separator:", 52, 0, 72, false);
    CmbSeparatorRG = Separators(Place<QComboBox>(rgb, "CmbSeparatorRG", 52, 20, 72, 18));
    TxtNameG = Place<QLabel>(rgb, "TxtNameG", 128, 20, 44, 18);
    Caption(rgb, "StaticText18", "Separator:", 176, 0, 72, false);
    CmbSeparatorGB = Separators(Place<QComboBox>(rgb, "CmbSeparatorGB", 176, 20, 72, 18));
    TxtNameB = Place<QLabel>(rgb, "TxtNameB", 252, 20, 44, 18);
    const char* names[] = {"R000", "G000", "B000"};
    QLabel* nameLabels[] = {TxtNameR, TxtNameG, TxtNameB};
    for (int i = 0; i < 3; ++i) {
        nameLabels[i]->setText(QString::fromLatin1(names[i]));
        nameLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Caption(GrpNaming, "StaticText13", "Example:", 5, 66, 58);
    TxtExampleId = Place<QLabel>(GrpNaming, "TxtExampleId", 66, 66, 248, 18);

    struct Row {
        QLineEdit** field;
        const char* name;
        const char* labelName;
        const char* caption;
        int top;
    };
    const Row rows[] = {{&FldIdentifier1, "FldIdentifier1", "StaticText44", "Identifier 1:", 142},
                        {&FldIdentifier2, "FldIdentifier2", "StaticText45", "Identifier 2:", 160},
                        {&FldIdentifier3, "FldIdentifier3", "StaticText46", "Identifier 3:", 178},
                        {&FldMaterial, "FldMaterial", "StaticText41", "Material:", 196},
                        {&FldManufacturer, "FldManufacturer", "StaticText47", "Manufacturer:", 214},
                        {&FldModel, "FldModel", "StaticText53", "Model:", 232},
                        {&FldSerialNum, "FldSerialNum", "StaticText49", "Serial Number:", 250},
                        {&FldProdDate, "FldProdDate", "StaticText48", "Production Date:", 268},
                        {&FldOriginator, "FldOriginator", "StaticText50", "Originator:", 286}};
    for (const Row& r : rows) {
        Caption(this, r.labelName, r.caption, 16, r.top - 1, 114);
        *r.field = Place<QLineEdit>(this, r.name, 134, r.top, 182, 18);
    }
    FldProdDate->setPlaceholderText(QString::fromLatin1(kProductionDatePlaceholder));
    // Leaving the field (or pressing Return in it) normalises the date.
    FldProdDate->installEventFilter(this);
    connect(FldProdDate, &QLineEdit::editingFinished, this, &WinMeasSpecEmisMon::leaveProductionDate);
    Caption(this, "StaticText51", "Date:", 16, 304, 114);
    TxtAcquireDate = Place<QLabel>(this, "TxtAcquireDate", 134, 304, 182, 20);
    Caption(this, "StaticText52", "Note:", 16, 319, 114);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", 135, 322, 182, 44);

    Caption(this, "StaticText8", "Measurements/Specimen:", 14, 398, 156);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", 172, 399, 44, 20);
    FldNMeasure->setRange(1, 9999);
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", 222, 398, 100, 20);
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", 20, 420, 110, 20);
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
    Caption(this, "TxtBacking1", "Meas. Note:", 12, 442, 76);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", 90, 444, 228, 34);

    struct ChannelRow {
        const char* label;
        const char* caption;
        const char* field;
        const char* slider;
        int labelTop, fieldTop, sliderTop;
    };
    const ChannelRow channelRows[] = {{"StaticText1", "Red:", "FldRed", "SldRed", 503, 521, 518},
                                      {"StaticText2", "Green:", "FldGrn", "SldGrn", 538, 556, 553},
                                      {"StaticText3", "Blue:", "FldBlu", "SldBlu", 573, 593, 590}};
    const QChar letters[] = {QLatin1Char('R'), QLatin1Char('G'), QLatin1Char('B')};
    for (int i = 0; i < 3; ++i) {
        const ChannelRow& r = channelRows[i];
        Caption(this, r.label, r.caption, 16, r.labelTop, 44, false);
        auto* field = Place<QLineEdit>(this, r.field, 16, r.fieldTop, 40, 18);
        field->setText(QStringLiteral("0"));
        auto* slider = Place<QSlider>(this, r.slider, 62, r.sliderTop, 256, 28);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setTracking(false);
        channels_[i] = {field, slider, nameLabels[i], letters[i]};
    }
    FldRed = channels_[0].field;
    FldGrn = channels_[1].field;
    FldBlu = channels_[2].field;
    SldRed = channels_[0].slider;
    SldGrn = channels_[1].slider;
    SldBlu = channels_[2].slider;

    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 60, 627, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 200, 627, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    BtnMeasure->setDefault(true);
    BtnMeasure->setEnabled(false);
    BtnStartStop->setEnabled(false); // until an instrument is handed over

    connect(FldIdRoot, &QLineEdit::textChanged, this, &WinMeasSpecEmisMon::namingChanged);
    connect(FldIdNum, &QLineEdit::textChanged, this, &WinMeasSpecEmisMon::namingChanged);
    connect(FldIdInc, &QLineEdit::textChanged, this, &WinMeasSpecEmisMon::namingChanged);
    connect(PopNumDigits, &QComboBox::currentIndexChanged, this, &WinMeasSpecEmisMon::namingChanged);
    for (QComboBox* box : {CmbSeparator, CmbSeparatorRG, CmbSeparatorGB})
        connect(box, &QComboBox::currentTextChanged, this, &WinMeasSpecEmisMon::namingChanged);
    connect(ChkRGBName, &QCheckBox::toggled, this, &WinMeasSpecEmisMon::namingChanged);
    connect(ChkAutoNaming, &QCheckBox::toggled, this, &WinMeasSpecEmisMon::autoNamingChanged);
    for (const Channel& c : channels_) {
        connect(c.field, &QLineEdit::editingFinished, this, [this, c] { channelTyped(c); });
        connect(c.slider, &QSlider::valueChanged, this, [this, c] { channelMoved(c); });
    }
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { setReadingsPerSpecimen(n); });
    connect(BtnMeasure, &QPushButton::clicked, this, &WinMeasSpecEmisMon::measureNow);
    connect(BtnStartStop, &QPushButton::clicked, this, &WinMeasSpecEmisMon::startStop);
    connect(this, &MeasurementWindow::progressChanged, TxtMeasureNum, &QLabel::setText);

    TxtMeasureNum->setText(progressText());
    namingChanged();
}

int WinMeasSpecEmisMon::red() const { return SldRed->value(); }
int WinMeasSpecEmisMon::green() const { return SldGrn->value(); }
int WinMeasSpecEmisMon::blue() const { return SldBlu->value(); }

void WinMeasSpecEmisMon::connectInstrument(std::unique_ptr<Acquirer> acquirer)
{
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    feed_.connect(std::move(acquirer));
    takeInstrumentFromApp();
    updateButtons();
}

// With an instrument connected the buttons answer: a reader measures, any other instrument is named in the
// refusal. A Photo Research instrument is read by the Measure button alone; the others by the Measure
// button during a run and by their own button on the run's ticks.
void WinMeasSpecEmisMon::updateButtons()
{
    const bool connected = AppInstance().InstrumentConnected || feed_.reader() != nullptr;
    const bool measureOnly = DispatchName(instrumentFields().instrument) == QLatin1String("Photo Research");
    BtnStartStop->setEnabled(connected && !measureOnly);
    BtnMeasure->setEnabled(connected && (measureOnly || polling()));
}

bool WinMeasSpecEmisMon::readable()
{
    if (feed_.reader())
        return true;
    const QString name = instrumentFields().instrument;
    showMessage(name.isEmpty() ? QStringLiteral("No instrument is connected.")
                               : EmissiveRefusal(EmissiveWindow::Monitor, name));
    return false;
}

void WinMeasSpecEmisMon::measureNow()
{
    if (!readable())
        return;
    measure();
    // A reading on a new grid (a Photo Research reply in another step) is held back until the series is
    // shaped for it; a specimen begun on the old grid starts again.
    if (feed_.takeHeld())
        showMessage(QString::fromLatin1(kEmissiveGridChangedMessage));
}

void WinMeasSpecEmisMon::takeInstrumentFromApp()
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
}

void WinMeasSpecEmisMon::namingChanged()
{
    if (ChkRGBName->isChecked()) {
        PnlNaming->setCurrentIndex(1);
        for (const Channel& c : channels_)
            c.name->setText(c.letter + c.field->text());
        TxtExampleId->setText(TxtNameR->text() + SeparatorFromText(CmbSeparatorRG->currentText()) + TxtNameG->text() +
                              SeparatorFromText(CmbSeparatorGB->currentText()) + TxtNameB->text());
    } else {
        PnlNaming->setCurrentIndex(0);
        idNum_ = ParseInteger(FldIdNum->text().toStdString());
        const QString example = ExampleIdentifier(FldIdRoot->text(), SeparatorFromText(CmbSeparator->currentText()),
                                                  ParseNumber(FldIdNum->text().toStdString()),
                                                  PopNumDigits->currentIndex() + 1);
        TxtExampleId->setText(example);
    }
    if (ChkAutoNaming->isChecked())
        FldIdentifier1->setText(TxtExampleId->text());
}

void WinMeasSpecEmisMon::autoNamingChanged()
{
    GrpNaming->setVisible(ChkAutoNaming->isChecked());
    namingChanged();
}

void WinMeasSpecEmisMon::channelTyped(const Channel& channel)
{
    // A number typed past 0-255 is brought within it before it reaches the slider, the name or the swatch.
    const int value = WinMonitorSpec::Channel(WholeNumber(channel.field->text()));
    const QSignalBlocker block(channel.slider);
    channel.slider->setValue(value);
    channelMoved(channel);
}

void WinMeasSpecEmisMon::channelMoved(const Channel& channel)
{
    const QString text = QString::number(channel.slider->value());
    channel.field->setText(text);
    channel.name->setText(channel.letter + text);
    namingChanged();
    showOnSwatch();
}

void WinMeasSpecEmisMon::showOnSwatch()
{
    // The swatch belongs to monitor measurement; another kind of measurement leaves it alone.
    if (AppInstance().SpectrumType != static_cast<int>(SpectrumType::EmissiveMonitor))
        return;
    WinMonitorSpec* swatch = WinMonitorSpecInstance();
    if (!swatch->isVisible())
        swatch->showSized(swatch->size());
    swatch->showColour(red(), green(), blue());
    swatchShown_ = true;
}

void WinMeasSpecEmisMon::leaveProductionDate()
{
    const std::optional<QString> date = NormalProductionDate(FldProdDate->text());
    // No date shows as the empty field's placeholder.
    FldProdDate->setText(date.value_or(QString()));
}

bool WinMeasSpecEmisMon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FldProdDate && event->type() == QEvent::FocusOut)
        leaveProductionDate();
    return MeasurementWindow::eventFilter(watched, event);
}

SpecimenFields WinMeasSpecEmisMon::specimenFields() const
{
    SpecimenFields f;
    f.id1 = FldIdentifier1->text();
    f.id2 = FldIdentifier2->text();
    f.id3 = FldIdentifier3->text();
    f.material = FldMaterial->text();
    f.manufacturer = FldManufacturer->text();
    f.model = FldModel->text();
    f.serialNumber = FldSerialNum->text();
    f.productionDate = NormalProductionDate(FldProdDate->text()).value_or(QString());
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasSpecEmisMon::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAutoNaming->isChecked()) {
        FldIdNum->setText(QString::number(NextIdNumber(idNum_, FldIdInc->text())));
        // In RGB naming the counter moves on unseen, for when counter naming is chosen again.
        idNum_ = ParseInteger(FldIdNum->text().toStdString());
        FldIdentifier1->setText(TxtExampleId->text());
    } else {
        FldIdentifier1->selectAll();
    }
    if (readingsPerSpecimen() <= 1)
        FldIdentifier1->selectAll();
    if (ChkAudio->isChecked())
        playCue(kDoneNote);
}

void WinMeasSpecEmisMon::readingCounted()
{
    if (ChkAudio->isChecked())
        playCue(kNextNote);
}

void WinMeasSpecEmisMon::seriesLocked(bool locked) { FldNMeasure->setEnabled(!locked); }

void WinMeasSpecEmisMon::startStop()
{
    if (polling()) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
        restartSpecimen();
    } else {
        if (!readable())
            return;
        startPolling();
        BtnStartStop->setText(QStringLiteral("Stop"));
    }
    updateButtons();
}

void WinMeasSpecEmisMon::showEvent(QShowEvent* event)
{
    MeasurementWindow::showEvent(event);
    if (!swatchShown_)
        showOnSwatch();
}

void WinMeasSpecEmisMon::moveEvent(QMoveEvent* event)
{
    MeasurementWindow::moveEvent(event);
    if (isVisible()) {
        App& app = AppInstance();
        app.WMeasSpecEmisMonLeft = x();
        app.WMeasSpecEmisMonTop = y();
    }
}

void WinMeasSpecEmisMon::closeEvent(QCloseEvent* event)
{
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    // An instrument the window lets go of is no longer connected, and the application must say so.
    // The reader goes in any case: the instrument window may disconnect the driver behind it, and an
    // opening hands over the reader of the instrument connected then.
    if (feed_.reader() && feed_.reader()->ReleaseOnClose())
        AppInstance().InstrumentConnected = false;
    connectInstrument(nullptr);
    if (swatchShown_ && AppInstance().SpectrumType == static_cast<int>(SpectrumType::EmissiveMonitor))
        if (WinMonitorSpec* swatch = WinMonitorSpecIfOpen())
            swatch->hideSwatch();
    swatchShown_ = false;
    MeasurementWindow::closeEvent(event);
}

namespace {
QPointer<WinMeasSpecEmisMon>& Instance()
{
    static QPointer<WinMeasSpecEmisMon> window;
    return window;
}
} // namespace

WinMeasSpecEmisMon* WinMeasSpecEmisMonInstance()
{
    if (Instance().isNull()) {
        Instance() = new WinMeasSpecEmisMon;
        // A closed window is gone: the next opening starts from the opening values.
        Instance()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Instance().data();
}

WinMeasSpecEmisMon* WinMeasSpecEmisMonIfOpen() { return Instance().data(); }

} // namespace kv
