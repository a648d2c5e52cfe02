#include "measure/WinMeasSpecRefl.h"

#include "base/NumberParse.h"
#include "measure/AcquirerDispatch.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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


} // namespace

WinMeasSpecRefl::WinMeasSpecRefl(QWidget* parent) : MeasurementWindow(parent)
{
    setObjectName(QStringLiteral("WinMeasSpecRefl"));
    setWindowTitle(QStringLiteral("Measure Reflective Specimens"));
    setWindowFlag(Qt::Tool);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);

    // Group boxes first, so that the controls placed over them draw on top.
    GrpNaming = Place<QGroupBox>(this, "GrpNaming", 10, 30, 320, 70);
    auto* info = Place<QGroupBox>(this, "GroupBox1", 10, 105, 320, 275);
    info->setTitle(QStringLiteral("Specimen Information"));
    auto* measurement = Place<QGroupBox>(this, "GrpMeasurement", 10, 389, 320, 106);
    measurement->setTitle(QStringLiteral("Measurement"));
    auto* routing = Place<QGroupBox>(this, "GroupBox2", 10, 502, 320, 95);
    routing->setTitle(QStringLiteral("Specimen Routing"));
    for (QGroupBox* group : {info, measurement, routing}) {
        QFont title = group->font();
        title.setBold(true);
        group->setFont(title);
    }

    ChkAutoNaming = Place<QCheckBox>(this, "ChkAutoNaming", 20, 5, 130, 20);
    ChkAutoNaming->setText(QStringLiteral("Auto Naming"));
    ChkAutoNaming->setChecked(true);
    QFont bold = ChkAutoNaming->font();
    bold.setBold(true);
    ChkAutoNaming->setFont(bold);

    Caption(this, "StaticText11", "Prefix:", 15, 36, 105, false);
    FldIdRoot = Place<QLineEdit>(this, "FldIdRoot", 15, 54, 105, 18);
    FldIdRoot->setText(QStringLiteral("Untitled"));
    Caption(this, "StaticText14", "Separator:", 124, 36, 72, false);
    CmbSeparator = Items(Place<QComboBox>(this, "CmbSeparator", 124, 54, 72, 18), {"-", "_", "space", "none"}, 0);
    CmbSeparator->setEditable(true);
    Caption(this, "StaticText12", "Value:", 200, 36, 42, false);
    FldIdNum = Place<QLineEdit>(this, "FldIdNum", 200, 54, 42, 18);
    FldIdNum->setText(QStringLiteral("0"));
    Caption(this, "StaticText16", "Inc:", 246, 36, 32, false);
    FldIdInc = Place<QLineEdit>(this, "FldIdInc", 246, 54, 32, 18);
    FldIdInc->setText(QStringLiteral("1")); // names move on by one unless the user says otherwise
    Caption(this, "StaticText15", "Digits:", 282, 36, 44, false);
    PopNumDigits = Items(Place<QComboBox>(this, "PopNumDigits", 282, 54, 44, 20), {"1", "2", "3", "4", "5"}, 0);
    Caption(this, "StaticText13", "Example:", 15, 75, 62);
    TxtExampleId = Place<QLabel>(this, "TxtExampleId", 80, 75, 240, 18);
    // The naming controls stand on the window over the group's frame; they hide and show with it.
    namingControls_.push_back(GrpNaming);
    for (const char* name : {"StaticText11", "FldIdRoot", "StaticText14", "CmbSeparator", "StaticText12", "FldIdNum",
                             "StaticText16", "FldIdInc", "StaticText15", "PopNumDigits", "StaticText13", "TxtExampleId"})
        namingControls_.push_back(findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly));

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
    Caption(this, "StaticText42", "Surface:", 22, 305, 114);
    CmbSurface = Items(Place<QComboBox>(this, "CmbSurface", 140, 306, 182, 18), {"Matte", "Semigloss", "Gloss"}, 0);
    CmbSurface->setEditable(true);
    Caption(this, "StaticText52", "Note:", 22, 323, 114);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", 140, 326, 182, 44);
    FldInfoNotes->setTabChangesFocus(true);

    Caption(this, "StaticText8", "Measurements/Specimen:", 14, 409, 160);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", 176, 410, 44, 20);
    FldNMeasure->setRange(1, 9999);
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", 224, 409, 100, 20);
    Caption(this, "TxtBacking", "Backing:", 16, 433, 55);
    CmbBacking = Items(Place<QComboBox>(this, "CmbBacking", 75, 434, 122, 18), {"white", "black", "self", "n/a"}, 0);
    CmbBacking->setEditable(true);
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", 224, 434, 100, 20);
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
    Caption(this, "TxtBacking1", "Meas. Note:", 12, 455, 76);
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", 90, 457, 234, 34);
    FldAcquireNotes->setTabChangesFocus(true);

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 22, 520, 160, 20);
    CheckBox1->setText(QStringLiteral("Current collection"));
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    ChkDifference = Place<QCheckBox>(this, "ChkDifference", 22, 545, 90, 20);
    ChkDifference->setText(QStringLiteral("Difference - "));
    PopRouteDiff = Items(Place<QComboBox>(this, "PopRouteDiff", 115, 546, 160, 20), {"Reference", "Test"}, 1);
    // Kept unticked and out of sight: no search routing exists.
    ChkSearch = Place<QCheckBox>(this, "ChkSearch", 22, 570, 200, 20);
    ChkSearch->setText(QStringLiteral("Search"));
    ChkSearch->hide();

    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 60, 605, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 200, 605, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    BtnMeasure->setDefault(true);
    BtnMeasure->setEnabled(false); // until an instrument is handed over
    BtnStartStop->setEnabled(false);

    // Tab goes through the specimen's description first, then the measurement, the naming, the buttons
    // and the routing.
    QWidget* const order[] = {FldIdentifier1, FldIdentifier2, FldIdentifier3, FldMaterial, FldManufacturer, FldModel,
                              FldSerialNum, FldProdDate, FldOriginator, CmbSurface, FldInfoNotes, FldNMeasure,
                              CmbBacking, FldAcquireNotes, ChkAudio, FldIdRoot, CmbSeparator, FldIdNum, FldIdInc,
                              PopNumDigits, BtnMeasure, BtnStartStop, ChkAutoNaming, ChkDifference, PopRouteDiff};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(FldIdRoot, &QLineEdit::textChanged, this, &WinMeasSpecRefl::namingChanged);
    connect(FldIdNum, &QLineEdit::textChanged, this, &WinMeasSpecRefl::namingChanged);
    connect(FldIdInc, &QLineEdit::textChanged, this, &WinMeasSpecRefl::namingChanged);
    connect(PopNumDigits, &QComboBox::currentIndexChanged, this, &WinMeasSpecRefl::namingChanged);
    connect(CmbSeparator, &QComboBox::currentTextChanged, this, &WinMeasSpecRefl::namingChanged);
    connect(ChkAutoNaming, &QCheckBox::toggled, this, &WinMeasSpecRefl::autoNamingToggled);
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { setReadingsPerSpecimen(n); });
    connect(BtnMeasure, &QPushButton::clicked, this, [this] { measure(); });
    connect(BtnStartStop, &QPushButton::clicked, this, &WinMeasSpecRefl::startStop);
    connect(this, &MeasurementWindow::progressChanged, TxtMeasureNum, &QLabel::setText);

    TxtMeasureNum->setText(progressText());
    namingChanged();
}

void WinMeasSpecRefl::connectInstrument(std::unique_ptr<Acquirer> acquirer)
{
    if (!acquirer) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
    }
    setAcquirer(std::move(acquirer));
    setButtonsForInstrument();
    takeInstrumentFromApp();
}

// Start waits for the instrument's own button and Measure triggers a reading from here: an instrument
// without a button to poll has no Start, and one whose readings start only at the instrument has no Measure.
void WinMeasSpecRefl::setButtonsForInstrument()
{
    const QString name = acquirer() ? DispatchName(acquirer()->instrument()) : QString();
    const auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const bool connected = acquirer() != nullptr;
    BtnStartStop->setEnabled(connected && !is("Photo Research"));
    BtnMeasure->setEnabled(connected && !is("ColorEye XTH") && !is("eXact") && !is("FD-7"));
}

void WinMeasSpecRefl::autoNamingToggled(bool on)
{
    for (QWidget* w : namingControls_)
        w->setVisible(on);
    namingChanged();
}

void WinMeasSpecRefl::keyPressEvent(QKeyEvent* event)
{
    // Return measures, as the window's default button, while Measure can be pressed; the text areas keep
    // Return for their new lines.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && BtnMeasure->isEnabled()) {
        BtnMeasure->click();
        event->accept();
        return;
    }
    MeasurementWindow::keyPressEvent(event);
}

void WinMeasSpecRefl::takeInstrumentFromApp()
{
    const App& app = AppInstance();
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    f.serialNumber = QString::fromStdString(app.InstrumentSerialNumber);
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    f.type = static_cast<SpectrumType>(app.SpectrumType);
    setInstrumentFields(f);
}

bool WinMeasSpecRefl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FldProdDate && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        productionDateFocus(event->type() == QEvent::FocusIn);
    return MeasurementWindow::eventFilter(watched, event);
}

// The field shows what it will store: a date in its normal form in black, or the grey pattern, which the
// specimens take as no date. Typing starts from an empty field.
void WinMeasSpecRefl::productionDateFocus(bool in)
{
    const QString pattern = QString::fromLatin1(kProductionDatePlaceholder);
    QPalette pal = FldProdDate->palette();
    if (in) {
        pal.setColor(QPalette::Text, Qt::black);
        FldProdDate->setPalette(pal);
        if (FldProdDate->text() == pattern)
            FldProdDate->clear();
        return;
    }
    if (const std::optional<QString> date = NormalProductionDate(FldProdDate->text())) {
        FldProdDate->setText(*date);
        return;
    }
    pal.setColor(QPalette::Text, QColor(160, 160, 160));
    FldProdDate->setPalette(pal);
    FldProdDate->setText(pattern);
}

void WinMeasSpecRefl::namingChanged()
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

SpecimenFields WinMeasSpecRefl::specimenFields() const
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
    f.surface = CmbSurface->currentText();
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.backing = CmbBacking->currentText();
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasSpecRefl::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAutoNaming->isChecked()) {
        FldIdNum->setText(QString::number(NextIdNumber(idNum_, FldIdInc->text())));
        FldIdentifier1->setText(TxtExampleId->text());
    }
    // Without automatic naming, or one reading a specimen, the identifier is ready to be typed over.
    if (!ChkAutoNaming->isChecked() || readingsPerSpecimen() <= 1)
        FldIdentifier1->selectAll();
    if (ChkAudio->isChecked())
        playCue(kDoneNote);
}

// The cues do not hold the window up: the next reading may be taken at once.
void WinMeasSpecRefl::readingCounted()
{
    if (ChkAudio->isChecked())
        playCue(kNextNote);
}

std::vector<SpecimenRoute> WinMeasSpecRefl::completionRoutes() const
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

void WinMeasSpecRefl::seriesLocked(bool locked) { FldNMeasure->setEnabled(!locked); }

void WinMeasSpecRefl::startStop()
{
    if (polling()) {
        stopPolling();
        BtnStartStop->setText(QStringLiteral("Start"));
        // A specimen left half measured at Stop is dropped, and its count may be changed again.
        restartSpecimen();
    } else {
        startPolling();
        BtnStartStop->setText(QStringLiteral("Stop"));
    }
}

void WinMeasSpecRefl::closeEvent(QCloseEvent* event)
{
    stopPolling();
    BtnStartStop->setText(QStringLiteral("Start"));
    // An instrument the window lets go of is no longer connected, and the application must say so.
    if (acquirer() && acquirer()->ReleaseOnClose()) {
        AppInstance().InstrumentConnected = false;
        connectInstrument(nullptr);
    }
    MeasurementWindow::closeEvent(event);
}

namespace {
QPointer<WinMeasSpecRefl>& Instance()
{
    static QPointer<WinMeasSpecRefl> window;
    return window;
}
} // namespace

WinMeasSpecRefl* WinMeasSpecReflInstance()
{
    if (Instance().isNull())
        Instance() = new WinMeasSpecRefl;
    return Instance().data();
}

WinMeasSpecRefl* WinMeasSpecReflIfOpen() { return Instance().data(); }

} // namespace kv
