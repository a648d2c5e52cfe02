#include "measure/WinMeasSpecEmis.h"

#include "base/NumberParse.h"
#include "model/IsoDate.h"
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
#include <QSpinBox>
#include <QTimer>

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

QString ConnectedName() { return DispatchName(QString::fromStdString(AppInstance().InstrumentName)); }

bool IsPR(const QString& dispatchName) { return dispatchName == QLatin1String("Photo Research"); }

void SetTextColour(QLineEdit* field, const QColor& colour)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Text, colour);
    field->setPalette(p);
}

const QColor kPlaceholderGrey(160, 160, 160);

} // namespace

WinMeasSpecEmis::WinMeasSpecEmis(QWidget* parent) : MeasurementWindow(parent)
{
    setObjectName(QStringLiteral("WinMeasSpecEmis"));
    setWindowTitle(QStringLiteral("Measure Light Sources"));
    setWindowFlag(Qt::Tool);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);

    // Group boxes first, so that the controls placed over them draw on top.
    GrpNaming = Place<QGroupBox>(this, "GrpNaming", 10, 30, 320, 70);
    auto* info = Place<QGroupBox>(this, "GroupBox1", 10, 105, 320, 250);
    info->setTitle(QStringLiteral("Specimen Information"));
    auto* measurement = Place<QGroupBox>(this, "GrpMeasurement", 10, 360, 320, 108);
    measurement->setTitle(QStringLiteral("Measurement"));
    auto* routing = Place<QGroupBox>(this, "GroupBox2", 10, 470, 320, 110);
    routing->setTitle(QStringLiteral("Specimen Routing"));

    ChkAutoNaming = Place<QCheckBox>(this, "ChkAutoNaming", 20, 5, 130, 20);
    ChkAutoNaming->setText(QStringLiteral("Auto Naming"));
    ChkAutoNaming->setChecked(true);
    QFont bold = ChkAutoNaming->font();
    bold.setBold(true);
    ChkAutoNaming->setFont(bold);

    namingControls_ << GrpNaming << Caption(this, "StaticText11", "Prefix:", 15, 34, 105, false);
    FldIdRoot = Place<QLineEdit>(this, "FldIdRoot", 15, 52, 105, 18);
    FldIdRoot->setText(QStringLiteral("Untitled"));
    namingControls_ << FldIdRoot << Caption(this, "StaticText12", "Separator:", 124, 34, 72, false);
    CmbSeparator = Items(Place<QComboBox>(this, "CmbSeparator", 124, 52, 72, 18), {"-", "_", "space", "none"}, 0);
    CmbSeparator->setEditable(true);
    CmbSeparator->setCompleter(nullptr);
    namingControls_ << CmbSeparator << Caption(this, "StaticText16", "Value:", 200, 34, 42, false);
    FldIdNum = Place<QLineEdit>(this, "FldIdNum", 200, 52, 42, 18);
    FldIdNum->setText(QStringLiteral("0"));
    namingControls_ << FldIdNum << Caption(this, "StaticText17", "Inc:", 246, 34, 32, false);
    FldIdInc = Place<QLineEdit>(this, "FldIdInc", 246, 52, 32, 18);
    FldIdInc->setText(QStringLiteral("1"));
    namingControls_ << FldIdInc << Caption(this, "StaticText15", "Digits:", 282, 34, 44, false);
    PopNumDigits = Items(Place<QComboBox>(this, "PopNumDigits", 282, 52, 44, 20), {"1", "2", "3", "4", "5"}, 0);
    namingControls_ << PopNumDigits << Caption(this, "StaticText13", "Example:", 15, 75, 62);
    TxtExampleId = Place<QLabel>(this, "TxtExampleId", 80, 75, 240, 18);
    namingControls_ << TxtExampleId;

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

    Caption(this, "StaticText8", "Measurements/Specimen:", 14, 380, 160);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", 176, 381, 44, 20);
    FldNMeasure->setRange(1, 9999);
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", 224, 380, 100, 20);
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", 22, 402, 110, 20);
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
    Caption(this, "TxtBacking1", "Meas. Note:", 12, 424, 76);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", 90, 426, 232, 34);

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 22, 487, 160, 20);
    CheckBox1->setText(QStringLiteral("Current collection"));
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    ChkLighting = Place<QCheckBox>(this, "ChkLighting", 22, 509, 240, 20);
    ChkLighting->setText(QStringLiteral("Lighting - Test light sources"));
    ChkDifference = Place<QCheckBox>(this, "ChkDifference", 22, 531, 90, 20);
    ChkDifference->setText(QStringLiteral("Difference - "));
    PopRouteDiff = Items(Place<QComboBox>(this, "PopRouteDiff", 115, 532, 160, 20), {"Reference", "Test"}, 1);

    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 60, 585, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 200, 585, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    BtnMeasure->setDefault(true);

    connect(FldIdRoot, &QLineEdit::textChanged, this, &WinMeasSpecEmis::namingChanged);
    connect(FldIdNum, &QLineEdit::textChanged, this, &WinMeasSpecEmis::namingChanged);
    connect(FldIdInc, &QLineEdit::textChanged, this, &WinMeasSpecEmis::namingChanged);
    connect(PopNumDigits, &QComboBox::currentIndexChanged, this, &WinMeasSpecEmis::namingChanged);
    connect(CmbSeparator, &QComboBox::currentTextChanged, this, &WinMeasSpecEmis::namingChanged);
    connect(ChkAutoNaming, &QCheckBox::toggled, this, &WinMeasSpecEmis::autoNamingToggled);
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { setReadingsPerSpecimen(n); });
    connect(BtnMeasure, &QPushButton::clicked, this, &WinMeasSpecEmis::measureNow);
    connect(BtnStartStop, &QPushButton::clicked, this, &WinMeasSpecEmis::startStop);
    connect(this, &MeasurementWindow::progressChanged, TxtMeasureNum, &QLabel::setText);

    TxtMeasureNum->setText(progressText());
    namingChanged();
    setButtons();
}

void WinMeasSpecEmis::connectInstrument(std::unique_ptr<Acquirer> acquirer)
{
    if (!acquirer) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
    }
    feed_.connect(std::move(acquirer));
    takeInstrumentFromApp();
    setButtons();
}

void WinMeasSpecEmis::takeInstrumentFromApp()
{
    const App& app = AppInstance();
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    // A lamp's record names the instrument, not the instrument's own serial number.
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    f.type = SpectrumType::EmissiveLight;
    setInstrumentFields(f);
}

// Idle: Start when an instrument is connected (it names one this window cannot read), Measure only for the
// PR-xxx, which is read on demand alone. Running: Measure too, except for the FD-7, read by its own button.
void WinMeasSpecEmis::setButtons()
{
    const bool reader = feed_.reader() != nullptr;
    const bool connected = AppInstance().InstrumentConnected || reader;
    const QString name = ConnectedName();
    BtnStartStop->setEnabled(connected && !(reader && IsPR(name)));
    BtnMeasure->setEnabled(reader && (IsPR(name) || (polling() && name != QLatin1String("FD-7"))));
}

void WinMeasSpecEmis::namingChanged()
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

void WinMeasSpecEmis::autoNamingToggled(bool on)
{
    for (QWidget* w : namingControls_)
        w->setVisible(on);
    if (on)
        FldIdentifier1->setText(TxtExampleId->text());
}

SpecimenFields WinMeasSpecEmis::specimenFields() const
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
    // A light source has no surface and is measured without a backing.
    f.surface = QStringLiteral("N/A");
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.backing = QStringLiteral("N/A");
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasSpecEmis::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAutoNaming->isChecked()) {
        FldIdNum->setText(QString::number(NextIdNumber(idNum_, FldIdInc->text())));
        FldIdentifier1->setText(TxtExampleId->text());
    } else {
        FldIdentifier1->selectAll();
    }
    // One reading per specimen: the name is ready to be typed over at once.
    if (readingsPerSpecimen() <= 1)
        FldIdentifier1->selectAll();
    if (ChkAudio->isChecked())
        QApplication::beep();
    scheduleHeldReadings();
}

void WinMeasSpecEmis::readingCounted()
{
    if (ChkAudio->isChecked())
        QApplication::beep();
    scheduleHeldReadings();
}

// A lamp goes to the lighting window before the difference window, whichever instrument measured it.
std::vector<SpecimenRoute> WinMeasSpecEmis::completionRoutes() const
{
    std::vector<SpecimenRoute> routes;
    if (ChkLighting->isChecked())
        routes.push_back(SpecimenRoute::Lighting);
    if (ChkDifference->isChecked()) {
        if (PopRouteDiff->currentIndex() == 0)
            routes.push_back(SpecimenRoute::DifferenceReference);
        else if (PopRouteDiff->currentIndex() == 1)
            routes.push_back(SpecimenRoute::DifferenceTest);
    }
    return routes;
}

void WinMeasSpecEmis::seriesLocked(bool locked) { FldNMeasure->setEnabled(!locked); }

void WinMeasSpecEmis::measureNow()
{
    measure();
    takeHeldReadings();
}

// The readings an instrument delivered together are taken one after the other once the reading in hand is
// dealt with; a new grid (a PR-xxx reply in another step) reshapes the series first.
void WinMeasSpecEmis::scheduleHeldReadings()
{
    if (feed_.holding())
        QTimer::singleShot(0, this, &WinMeasSpecEmis::takeHeldReadings);
}

void WinMeasSpecEmis::takeHeldReadings()
{
    if (feed_.takeHeld())
        showMessage(QString::fromLatin1(kEmissiveGridChangedMessage));
}

void WinMeasSpecEmis::startStop()
{
    if (polling()) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
        // Stop abandons the specimen in progress.
        restartSpecimen();
    } else {
        if (!feed_.reader()) {
            showMessage(EmissiveRefusal(EmissiveWindow::Light, QString::fromStdString(AppInstance().InstrumentName)));
            return;
        }
        startPolling();
        BtnStartStop->setText(QStringLiteral("Stop"));
    }
    setButtons();
}

bool WinMeasSpecEmis::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FldProdDate) {
        if (event->type() == QEvent::FocusIn) {
            SetTextColour(FldProdDate, Qt::black);
            if (FldProdDate->text() == QLatin1String(kProductionDatePlaceholder))
                FldProdDate->clear();
        } else if (event->type() == QEvent::FocusOut) {
            productionDateLeft();
        }
    }
    return MeasurementWindow::eventFilter(watched, event);
}

// A year, a year and month, or a whole date, in a few typed forms, becomes YYYY, YYYY-MM or YYYY-MM-DD;
// anything else becomes the grey placeholder, which a specimen stores as no date.
void WinMeasSpecEmis::productionDateLeft()
{
    const QString text = FldProdDate->text();
    std::string normalised;
    if (text.size() <= 10 && ParseDateISO8601(text.toStdString(), normalised)) {
        FldProdDate->setText(QString::fromStdString(normalised));
        return;
    }
    SetTextColour(FldProdDate, kPlaceholderGrey);
    FldProdDate->setText(QString::fromLatin1(kProductionDatePlaceholder));
}

void WinMeasSpecEmis::closeEvent(QCloseEvent* event)
{
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    // An instrument the window lets go of is no longer connected, and the application must say so. The
    // reader goes in any case: the instrument window may disconnect the driver behind it, and an opening
    // hands over the reader of the instrument connected then.
    if (feed_.reader() && feed_.reader()->ReleaseOnClose())
        AppInstance().InstrumentConnected = false;
    connectInstrument(nullptr);
    MeasurementWindow::closeEvent(event);
}

namespace {
QPointer<WinMeasSpecEmis>& Instance()
{
    static QPointer<WinMeasSpecEmis> window;
    return window;
}
} // namespace

WinMeasSpecEmis* WinMeasSpecEmisInstance()
{
    if (Instance().isNull())
        Instance() = new WinMeasSpecEmis;
    return Instance().data();
}

WinMeasSpecEmis* WinMeasSpecEmisIfOpen() { return Instance().data(); }

} // namespace kv
