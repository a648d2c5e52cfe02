#include "measure/WinMeasSpecTrans.h"

#include "base/NumberParse.h"
#include "measure/AcquirerDispatch.h"
#include "model/IsoDate.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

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

QComboBox* Items(QComboBox* box, std::initializer_list<const char*> items, int selected)
{
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(selected);
    return box;
}

bool IsPhotoResearch(const QString& name) { return name.startsWith(QLatin1String("PR"), Qt::CaseInsensitive); }

} // namespace

WinMeasSpecTrans::WinMeasSpecTrans(QWidget* parent) : MeasurementWindow(parent)
{
    setObjectName(QStringLiteral("WinMeasSpecTrans"));
    setWindowTitle(QStringLiteral("Measure Transmissive Specimens"));
    setWindowFlag(Qt::Tool);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);

    // Group boxes first, so that the controls placed over them draw on top.
    auto* naming = Place<QGroupBox>(this, "GrpNaming", 10, 30, 320, 70);
    auto* info = Place<QGroupBox>(this, "GroupBox1", 10, 105, 320, 252);
    info->setTitle(QStringLiteral("Specimen Information"));
    auto* measurement = Place<QGroupBox>(this, "GrpMeasurement", 10, 363, 320, 110);
    measurement->setTitle(QStringLiteral("Measurement"));
    auto* routing = Place<QGroupBox>(this, "GroupBox2", 10, 480, 320, 99);
    routing->setTitle(QStringLiteral("Specimen Routing"));

    ChkAutoNaming = Place<QCheckBox>(this, "ChkAutoNaming", 20, 5, 130, 20);
    ChkAutoNaming->setText(QStringLiteral("Auto Naming"));
    ChkAutoNaming->setChecked(true);
    QFont bold = ChkAutoNaming->font();
    bold.setBold(true);
    ChkAutoNaming->setFont(bold);

    // The naming controls live in their group, so unticking Auto Naming hides them with it.
    const QPoint g = naming->pos();
    auto inGroup = [g](QWidget* w) { w->move(w->pos() - g); };
    inGroup(Caption(naming, "StaticText11", "Prefix:", 15, 33, 105, false));
    FldIdRoot = Place<QLineEdit>(naming, "FldIdRoot", 15, 51, 105, 18);
    FldIdRoot->setText(QStringLiteral("Untitled"));
    inGroup(Caption(naming, "StaticText14", "Separator:", 124, 33, 72, false));
    CmbSeparator = Items(Place<QComboBox>(naming, "CmbSeparator", 124, 51, 72, 18), {"-", "_", "space", "none"}, 0);
    CmbSeparator->setEditable(true);
    inGroup(Caption(naming, "StaticText12", "Value:", 200, 33, 42, false));
    FldIdNum = Place<QLineEdit>(naming, "FldIdNum", 200, 51, 42, 18);
    inGroup(Caption(naming, "StaticText16", "Inc:", 246, 33, 32, false));
    FldIdInc = Place<QLineEdit>(naming, "FldIdInc", 246, 51, 32, 18);
    inGroup(Caption(naming, "StaticText15", "Digits:", 282, 33, 44, false));
    PopNumDigits = Items(Place<QComboBox>(naming, "PopNumDigits", 282, 51, 44, 20), {"1", "2", "3", "4", "5"}, 0);
    inGroup(Caption(naming, "StaticText13", "Example:", 15, 72, 62));
    TxtExampleId = Place<QLabel>(naming, "TxtExampleId", 80, 72, 240, 18);
    for (QWidget* w : {static_cast<QWidget*>(FldIdRoot), static_cast<QWidget*>(CmbSeparator),
                       static_cast<QWidget*>(FldIdNum), static_cast<QWidget*>(FldIdInc),
                       static_cast<QWidget*>(PopNumDigits), static_cast<QWidget*>(TxtExampleId)})
        inGroup(w);

    struct Row {
        QLineEdit** field;
        const char* name;
        const char* labelName;
        const char* caption;
        int top;
    };
    const Row rows[] = {{&FldIdentifier1, "FldIdentifier1", "StaticText44", "Identifier 1:", 125},
                        {&FldIdentifier2, "FldIdentifier2", "StaticText45", "Identifier 2:", 143},
                        {&FldIdentifier3, "FldIdentifier3", "StaticText46", "Identifier 3:", 161},
                        {&FldMaterial, "FldMaterial", "StaticText41", "Material:", 179},
                        {&FldManufacturer, "FldManufacturer", "StaticText47", "Manufacturer:", 197},
                        {&FldModel, "FldModel", "StaticText53", "Model:", 215},
                        {&FldSerialNum, "FldSerialNum", "StaticText49", "Serial Number:", 233},
                        {&FldProdDate, "FldProdDate", "StaticText48", "Production Date:", 251},
                        {&FldOriginator, "FldOriginator", "StaticText50", "Originator:", 269}};
    for (const Row& r : rows) {
        Caption(this, r.labelName, r.caption, 22, r.top - 1, 114);
        *r.field = Place<QLineEdit>(this, r.name, 140, r.top, 182, 18);
    }
    FldProdDate->setPlaceholderText(QString::fromLatin1(kProductionDatePlaceholder));
    FldProdDate->installEventFilter(this);
    Caption(this, "StaticText51", "Date:", 22, 287, 114);
    TxtAcquireDate = Place<QLabel>(this, "TxtAcquireDate", 140, 287, 182, 20);
    Caption(this, "StaticText52", "Note:", 22, 303, 114);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", 140, 306, 182, 44);
    FldInfoNotes->setTabChangesFocus(true);

    Caption(this, "StaticText8", "Measurements/Specimen:", 14, 383, 160);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", 176, 384, 44, 20);
    FldNMeasure->setRange(1, 9999);
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", 224, 383, 100, 20);
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", 20, 408, 100, 20);
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
    Caption(this, "TxtBacking1", "Meas. Note:", 12, 429, 76);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", 90, 431, 234, 34);
    FldAcquireNotes->setTabChangesFocus(true);

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 22, 498, 160, 20);
    CheckBox1->setText(QStringLiteral("Current collection"));
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    ChkDifference = Place<QCheckBox>(this, "ChkDifference", 22, 525, 90, 20);
    ChkDifference->setText(QStringLiteral("Difference - "));
    PopRouteDiff = Items(Place<QComboBox>(this, "PopRouteDiff", 115, 526, 160, 20), {"Reference", "Test"}, 1);

    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 60, 590, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 200, 590, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    BtnMeasure->setDefault(true);

    connect(FldIdRoot, &QLineEdit::textChanged, this, &WinMeasSpecTrans::namingChanged);
    connect(FldIdNum, &QLineEdit::textChanged, this, &WinMeasSpecTrans::namingChanged);
    connect(FldIdInc, &QLineEdit::textChanged, this, &WinMeasSpecTrans::namingChanged);
    connect(PopNumDigits, &QComboBox::currentIndexChanged, this, &WinMeasSpecTrans::namingChanged);
    connect(CmbSeparator, &QComboBox::currentTextChanged, this, &WinMeasSpecTrans::namingChanged);
    connect(ChkAutoNaming, &QCheckBox::toggled, this, [this, naming](bool on) {
        naming->setVisible(on);
        namingChanged();
    });
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { setReadingsPerSpecimen(n); });
    connect(BtnMeasure, &QPushButton::clicked, this, &WinMeasSpecTrans::measureNow);
    connect(BtnStartStop, &QPushButton::clicked, this, &WinMeasSpecTrans::startStop);
    connect(this, &MeasurementWindow::progressChanged, TxtMeasureNum, &QLabel::setText);

    // A new window counts from 0 by 1.
    FldIdNum->setText(QStringLiteral("0"));
    FldIdInc->setText(QStringLiteral("1"));
    TxtMeasureNum->setText(progressText());
    namingChanged();
    takeInstrumentFromApp();
    updateButtons();
}

QString WinMeasSpecTrans::CannotReadMessage(const QString& instrumentName)
{
    return QStringLiteral("Transmissive specimens cannot be measured with the %1.").arg(instrumentName);
}

void WinMeasSpecTrans::connectInstrument(std::unique_ptr<Acquirer> acquirer)
{
    if (!acquirer) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
    }
    setAcquirer(std::move(acquirer));
    takeInstrumentFromApp();
    updateButtons();
}

void WinMeasSpecTrans::takeInstrumentFromApp()
{
    const App& app = AppInstance();
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    f.serialNumber = QString::fromStdString(app.InstrumentSerialNumber);
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    f.type = SpectrumType::Transmissive;
    setInstrumentFields(f);
}

// With an instrument connected both buttons answer: a reader measures, any other instrument is named in
// the refusal. A Photo Research instrument reads from the Measure button only.
void WinMeasSpecTrans::updateButtons()
{
    const bool connected = AppInstance().InstrumentConnected || acquirer() != nullptr;
    const bool measureOnly = IsPhotoResearch(instrumentFields().instrument);
    BtnMeasure->setEnabled(connected);
    BtnStartStop->setEnabled(connected && !measureOnly);
}

bool WinMeasSpecTrans::readable()
{
    if (acquirer())
        return true;
    const QString name = instrumentFields().instrument;
    showMessage(name.isEmpty() ? QStringLiteral("No instrument is connected.") : CannotReadMessage(name));
    return false;
}

void WinMeasSpecTrans::measureNow()
{
    if (readable())
        measure();
}

void WinMeasSpecTrans::namingChanged()
{
    idNum_ = ParseInteger(FldIdNum->text().toStdString());
    const QString example = ExampleIdentifier(FldIdRoot->text(), SeparatorFromText(CmbSeparator->currentText()),
                                              ParseNumber(FldIdNum->text().toStdString()),
                                              PopNumDigits->currentIndex() + 1);
    if (!example.isEmpty())
        TxtExampleId->setText(example);
    if (ChkAutoNaming->isChecked())
        FldIdentifier1->setText(TxtExampleId->text());
}

SpecimenFields WinMeasSpecTrans::specimenFields() const
{
    SpecimenFields f;
    f.id1 = FldIdentifier1->text();
    f.id2 = FldIdentifier2->text();
    f.id3 = FldIdentifier3->text();
    f.material = FldMaterial->text();
    f.manufacturer = FldManufacturer->text();
    f.model = FldModel->text();
    f.serialNumber = FldSerialNum->text();
    f.productionDate = FldProdDate->text();
    // A transmissive specimen has neither surface nor backing, whichever instrument measured it.
    f.surface = QStringLiteral("N/A");
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.backing = QStringLiteral("N/A");
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasSpecTrans::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAutoNaming->isChecked()) {
        FldIdNum->setText(QString::number(NextIdNumber(idNum_, FldIdInc->text())));
        FldIdentifier1->setText(TxtExampleId->text());
    }
    // Ready to be typed over.
    if (!ChkAutoNaming->isChecked() || readingsPerSpecimen() == 1)
        FldIdentifier1->selectAll();
    if (ChkAudio->isChecked())
        QApplication::beep();
}

// The cues do not hold the window up: the next reading may be taken at once.
void WinMeasSpecTrans::readingCounted()
{
    if (ChkAudio->isChecked())
        QApplication::beep();
}

std::vector<SpecimenRoute> WinMeasSpecTrans::completionRoutes() const
{
    if (!ChkDifference->isChecked())
        return {};
    switch (PopRouteDiff->currentIndex()) {
    case 0:
        return {SpecimenRoute::DifferenceReference};
    case 1:
        return {SpecimenRoute::DifferenceTest};
    default:
        return {};
    }
}

void WinMeasSpecTrans::seriesLocked(bool locked) { FldNMeasure->setEnabled(!locked); }

void WinMeasSpecTrans::startStop()
{
    if (polling()) {
        stopPolling();
        restartSpecimen(); // readings of an unfinished specimen are dropped
        BtnStartStop->setText(QStringLiteral("Start"));
    } else if (readable()) {
        startPolling();
        BtnStartStop->setText(QStringLiteral("Stop"));
    }
}

void WinMeasSpecTrans::closeEvent(QCloseEvent* event)
{
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    // An instrument the window lets go of (the PR-xxx leaves remote mode) is no longer connected, and the
    // application must say so.
    if (acquirer() && acquirer()->ReleaseOnClose()) {
        AppInstance().InstrumentConnected = false;
        connectInstrument(nullptr);
    }
    MeasurementWindow::closeEvent(event);
}

bool WinMeasSpecTrans::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FldProdDate) {
        if (event->type() == QEvent::FocusIn) {
            QPalette p = FldProdDate->palette();
            p.setColor(QPalette::Text, Qt::black);
            FldProdDate->setPalette(p);
            if (FldProdDate->text().compare(QLatin1String(kProductionDatePlaceholder), Qt::CaseInsensitive) == 0)
                FldProdDate->clear();
        } else if (event->type() == QEvent::FocusOut) {
            productionDateLeft();
        }
    }
    return MeasurementWindow::eventFilter(watched, event);
}

void WinMeasSpecTrans::productionDateLeft()
{
    const QString typed = FldProdDate->text().trimmed();
    std::string date;
    // A date is at most "YYYY-MM-DD": anything longer is no production date.
    if (typed.size() <= 10 && ParseDateISO8601(typed.toStdString(), date)) {
        FldProdDate->setText(QString::fromStdString(date));
        return;
    }
    QPalette p = FldProdDate->palette();
    p.setColor(QPalette::Text, QColor(160, 160, 160));
    FldProdDate->setPalette(p);
    FldProdDate->setText(QString::fromLatin1(kProductionDatePlaceholder));
}

// The next opening, in this run or the next, places the window where the user left it. Moves before the
// window is shown (the opener placing it) are the stored position itself.
void WinMeasSpecTrans::moveEvent(QMoveEvent* event)
{
    MeasurementWindow::moveEvent(event);
    if (!isVisible())
        return;
    App& app = AppInstance();
    app.WMeasSpecTransLeft = x();
    app.WMeasSpecTransTop = y();
}

namespace {
QPointer<WinMeasSpecTrans>& Instance()
{
    static QPointer<WinMeasSpecTrans> window;
    return window;
}
} // namespace

WinMeasSpecTrans* WinMeasSpecTransInstance()
{
    if (Instance().isNull())
        Instance() = new WinMeasSpecTrans;
    return Instance().data();
}

WinMeasSpecTrans* WinMeasSpecTransIfOpen() { return Instance().data(); }

} // namespace kv
