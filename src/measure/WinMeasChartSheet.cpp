#include "measure/WinMeasChartSheet.h"

#include "collection/FrontCollection.h"
#include "files/SafeRead.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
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

QGroupBox* Group(QWidget* parent, const char* name, const char* title, QRect r)
{
    auto* g = Place<QGroupBox>(parent, name, r.left(), r.top(), r.width(), r.height());
    g->setTitle(QString::fromUtf8(title));
    return g;
}

// Where the two sheet windows differ.
struct SheetLayout {
    const char* objectName;
    const char* title;
    QSize size;
    QRect grpChart, canvas, instructions, grpMeasurement, grpRouting;
    int captionLeft, captionWidth;
    QRect audio, noteCaption, notes;
    int routingTop;
    int buttonsTop;
};

const SheetLayout& LayoutFor(ChartType type)
{
    static const SheetLayout reflective{"WinMeasChartRefl",
                                        "Measure Reflective Chart Patches Individually",
                                        {845, 560},
                                        {335, 17, 500, 535},
                                        {345, 28, 480, 480},
                                        {345, 515, 480, 30},
                                        {10, 265, 314, 120},
                                        {10, 405, 320, 110},
                                        16,
                                        114,
                                        {230, 311, 90, 20},
                                        {10, 336, 74, 18},
                                        {86, 336, 230, 40},
                                        423,
                                        525};
    static const SheetLayout transmissive{"WinMeasChartTrans",
                                          "Measure Transmissive Chart",
                                          {785, 520},
                                          {335, 17, 440, 495},
                                          {345, 28, 420, 420},
                                          {345, 464, 420, 30},
                                          {10, 265, 314, 110},
                                          {10, 380, 314, 97},
                                          16,
                                          114,
                                          {20, 311, 90, 20},
                                          {10, 336, 74, 18},
                                          {86, 336, 230, 30},
                                          398,
                                          485};
    return type == ChartType::Transmissive ? transmissive : reflective;
}

QString Text(const std::optional<std::string>& s) { return QString::fromStdString(s.value_or(std::string())); }

// Grey for the placeholder, black for what the user types.
void SetDateColour(QLineEdit* field, bool placeholder)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Text, placeholder ? QColor(160, 160, 160) : QColor(0, 0, 0));
    field->setPalette(p);
}

class ProductionDateFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field)
            return false;
        const QString placeholder = QString::fromLatin1(kProductionDatePlaceholder);
        if (event->type() == QEvent::FocusIn) {
            SetDateColour(field, false);
            if (field->text().compare(placeholder, Qt::CaseInsensitive) == 0)
                field->clear();
        } else if (event->type() == QEvent::FocusOut) {
            if (const auto date = NormalProductionDate(field->text())) {
                field->setText(*date);
            } else {
                SetDateColour(field, true);
                field->setText(placeholder);
            }
        }
        return false;
    }
};

} // namespace

void MakeProductionDateField(QLineEdit* field)
{
    field->setPlaceholderText(QString::fromLatin1(kProductionDatePlaceholder));
    field->installEventFilter(new ProductionDateFilter(field));
}

WinMeasChartSheet::WinMeasChartSheet(ChartType type, QWidget* parent) : MeasurementWindow(parent), type_(type)
{
    const SheetLayout& L = LayoutFor(type);
    const bool reflective = type == ChartType::Reflective;
    setObjectName(QString::fromLatin1(L.objectName));
    setWindowTitle(QString::fromLatin1(L.title));
    setWindowFlag(Qt::Tool);
    setFixedSize(L.size);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(pal);

    // Group boxes first, so that the controls placed over them draw on top.
    Group(this, "GroupBox2", "Chart", {10, 5, 314, 50});
    auto* chartGroup = Place<QGroupBox>(this, "GrpChart", L.grpChart.left(), L.grpChart.top(), L.grpChart.width(),
                                        L.grpChart.height());
    (void)chartGroup;
    Group(this, "GrpMeasurement", "Measurement", L.grpMeasurement);
    Group(this, "GroupBox1", "Chart Information", {10, 60, 314, 200});
    Group(this, "GroupBox3", "Specimen Routing", L.grpRouting);

    BtnOpenChart = Place<QPushButton>(this, "BtnOpenChart", 20, 25, 80, 22);
    BtnOpenChart->setText(QStringLiteral("Open..."));
    TxtChartName = Place<QLabel>(this, "TxtChartName", 110, 25, 208, 20);

    CanChart = Place<ChartCanvas>(this, "CanChart", L.canvas.left(), L.canvas.top(), L.canvas.width(),
                                  L.canvas.height());
    CanChart->setRun(&run_);
    TxtInstructions = Place<QLabel>(this, "TxtInstructions", L.instructions.left(), L.instructions.top(),
                                    L.instructions.width(), L.instructions.height());
    TxtInstructions->setWordWrap(true);
    QFont big = TxtInstructions->font();
    big.setBold(true);
    big.setPointSize(12);
    TxtInstructions->setFont(big);

    struct Row {
        QLineEdit** field;
        const char* name;
        const char* labelName;
        const char* caption;
        int top;
    };
    const Row rows[] = {{&FldManufacturer, "FldManufacturer", "StaticText4", "Manufacturer:", 80},
                        {&FldMaterial, "FldMaterial", "StaticText12", "Material:", 101},
                        {&FldSerialNum, "FldSerialNum", "StaticText6", "Serial Number:", 122},
                        {&FldProdDate, "FldProdDate", "StaticText5", "Production Date:", 144},
                        {&FldOriginator, "FldOriginator", "StaticText7", "Originator:", 166}};
    for (const Row& r : rows) {
        Caption(this, r.labelName, r.caption, L.captionLeft, r.top - 1, L.captionWidth);
        *r.field = Place<QLineEdit>(this, r.name, 134, r.top, 182, 19);
    }
    MakeProductionDateField(FldProdDate);
    Caption(this, "StaticText8", "Date:", L.captionLeft, 188, L.captionWidth);
    TxtAcquireDate = Place<QLabel>(this, "TxtAcquireDate", 134, 188, 182, 20);
    Caption(this, "StaticText9", "Note:", L.captionLeft, 208, L.captionWidth);
    FldInfoNotes = Place<QPlainTextEdit>(this, "FldInfoNotes", 134, 211, 182, 44);

    Caption(this, "StaticText2", "Measurements/Specimen:", 10, 286, 156);
    FldNMeasure = Place<QSpinBox>(this, "FldNMeasure", 168, 286, 44, 20);
    FldNMeasure->setRange(1, 9999);
    FldNMeasure->setValue(1);
    TxtMeasureNum = Place<QLabel>(this, "TxtMeasureNum", 216, 286, 104, 20);
    if (reflective) {
        Caption(this, "TxtBacking", "Backing:", 16, 311, 57);
        CmbBacking = Place<QComboBox>(this, "CmbBacking", 76, 311, 140, 20);
        for (const char* item : {"White", "Black", "Self", "Substrate"})
            CmbBacking->addItem(QString::fromLatin1(item));
        CmbBacking->setEditable(true);
        CmbBacking->setCompleter(nullptr);
    }
    ChkAudio = Place<QCheckBox>(this, "ChkAudio", L.audio.left(), L.audio.top(), L.audio.width(), L.audio.height());
    ChkAudio->setText(QStringLiteral("Audio tone"));
    ChkAudio->setChecked(true);
    Caption(this, "TxtBacking1", "Meas. Note:", L.noteCaption.left(), L.noteCaption.top(), L.noteCaption.width(),
            L.noteCaption.height());
    FldAcquireNotes = Place<QPlainTextEdit>(this, "FldAcquireNotes", L.notes.left(), L.notes.top(), L.notes.width(),
                                            L.notes.height());

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 22, L.routingTop, 160, 20);
    CheckBox1->setText(QStringLiteral("Current collection"));
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
    ChkDifference = Place<QCheckBox>(this, "ChkDifference", 22, L.routingTop + 25, 90, 20);
    ChkDifference->setText(QStringLiteral("Difference - "));
    PopRouteDiff = Place<QComboBox>(this, "PopRouteDiff", 115, L.routingTop + 26, 160, 20);
    PopRouteDiff->addItems({QStringLiteral("Reference"), QStringLiteral("Test")});
    PopRouteDiff->setCurrentIndex(1);

    BtnStartStop = Place<QPushButton>(this, "BtnStartStop", 30, L.buttonsTop, 80, 22);
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnStartStop->setEnabled(false);
    BtnMeasure = Place<QPushButton>(this, "BtnMeasure", 220, L.buttonsTop, 80, 22);
    BtnMeasure->setText(QStringLiteral("Measure"));
    BtnMeasure->setDefault(true);
    BtnMeasure->setEnabled(false);

    run_.setMessageSink([this](const QString& m) { showMessage(m); });
    run_.setBeep([] { QApplication::beep(); });
    run_.setFiller([this](const ChartPatchRef&, SpecimenFields& f) { f = specimenFields(); });
    // Filed into the front collection, then handed to the routes the window's controls choose.
    run_.setHandOff([this](std::vector<std::shared_ptr<Specimen>>& specimens) {
        const std::vector<std::shared_ptr<Specimen>> filed = specimens;
        if (AddToFrontCollection(specimens) == nullptr)
            return false;
        route(filed);
        return true;
    });
    connect(&run_, &ChartRun::progressChanged, TxtMeasureNum, &QLabel::setText);
    connect(&run_, &ChartRun::seriesLocked, this, [this](bool locked) { FldNMeasure->setEnabled(!locked); });
    connect(&run_, &ChartRun::readingCounted, this, [this] {
        if (ChkAudio->isChecked())
            playCue(kNextNote);
    });
    connect(&run_, &ChartRun::patchFiled, this, [this](int, const QString& date) { afterFiling(date); });
    connect(&run_, &ChartRun::patchChanged, this, &WinMeasChartSheet::patchChanged);
    connect(&run_, &ChartRun::runningChanged, this, &WinMeasChartSheet::showRunState);

    connect(BtnOpenChart, &QPushButton::clicked, this, &WinMeasChartSheet::openChart);
    connect(BtnStartStop, &QPushButton::clicked, this, &WinMeasChartSheet::startStop);
    connect(BtnMeasure, &QPushButton::clicked, this, &WinMeasChartSheet::measureNow);
    connect(FldNMeasure, &QSpinBox::valueChanged, this, [this](int n) { run_.setReadingsPerPatch(n); });

    TxtMeasureNum->setText(run_.progressText());
}

void WinMeasChartSheet::connectInstrument(std::unique_ptr<Acquirer> acquirer, bool measureButton)
{
    run_.setAcquirer(std::move(acquirer));
    measureButton_ = measureButton;
    takeInstrumentFromApp();
    showRunState();
}

void WinMeasChartSheet::takeInstrumentFromApp()
{
    const App& app = AppInstance();
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    f.serialNumber = QString::fromStdString(app.InstrumentSerialNumber);
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    f.type = type_ == ChartType::Transmissive ? SpectrumType::Transmissive : SpectrumType::Reflective;
    setInstrumentFields(f);
    run_.setInstrumentFields(f);
}

QString WinMeasChartSheet::readerRefusal() const
{
    if (run_.acquirer())
        return {};
    const App& app = AppInstance();
    if (!app.InstrumentConnected || app.InstrumentName.empty())
        return QStringLiteral("No instrument is connected: connect and calibrate one in the instrument window.");
    return QStringLiteral("This window cannot read the %1.").arg(QString::fromStdString(app.InstrumentName));
}

void WinMeasChartSheet::openChart()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    openChartFile(path);
}

bool WinMeasChartSheet::openChartFile(const QString& path)
{
    const FileReadResult file = ReadRegularFile(path, kMaxChartFileBytes);
    if (file.status == FileReadStatus::Missing)
        return false;
    if (!file.ok()) {
        showMessage(QString::fromLatin1(kChartUnableToRead.data(), static_cast<qsizetype>(kChartUnableToRead.size())));
        return false;
    }
    const ChartReadResult read =
        ReadChartFile(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())), type_);
    if (!read.chart) {
        showMessage(QString::fromStdString(read.message));
        return false;
    }
    if (!run_.setChart(LayoutOfChart(*read.chart, AppInstance().DecimalChar))) {
        // Only a reading in progress refuses a chart the reader accepted.
        showMessage(QStringLiteral("Wait until the reading in progress is done."));
        return false;
    }
    // A field the file does not name keeps what the window had.
    if (read.chart->name)
        TxtChartName->setText(Text(read.chart->name));
    if (read.chart->manufacturer)
        FldManufacturer->setText(Text(read.chart->manufacturer));
    if (read.chart->material)
        FldMaterial->setText(Text(read.chart->material));
    return true;
}

void WinMeasChartSheet::startStop()
{
    if (run_.running()) {
        run_.stop();
        return;
    }
    if (const QString refusal = readerRefusal(); !refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    run_.start();
}

void WinMeasChartSheet::measureNow()
{
    if (!measureButton_)
        return;
    if (const QString refusal = readerRefusal(); !refusal.isEmpty()) {
        showMessage(refusal);
        return;
    }
    run_.measure();
}

void WinMeasChartSheet::showRunState()
{
    const bool running = run_.running();
    BtnStartStop->setEnabled(run_.hasChart());
    BtnStartStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // The reflective window measures on the button within a run; the transmissive one whenever a chart is
    // open.
    BtnMeasure->setEnabled(measureButton_ && run_.hasChart() && (type_ == ChartType::Transmissive || running));
    if (!running)
        FldNMeasure->setEnabled(true);
}

void WinMeasChartSheet::patchChanged()
{
    showRunState();
    if (run_.hasChart())
        TxtInstructions->setText(QStringLiteral("Measure patch: ") + run_.currentPatch().name);
}

SpecimenFields WinMeasChartSheet::specimenFields() const
{
    SpecimenFields f;
    f.material = FldMaterial->text();
    f.manufacturer = FldManufacturer->text();
    f.serialNumber = FldSerialNum->text();
    f.productionDate = ProductionDateText(FldProdDate->text());
    f.originator = FldOriginator->text();
    f.note = FldInfoNotes->toPlainText();
    f.backing = CmbBacking ? CmbBacking->currentText() : QString();
    f.acquireNote = FldAcquireNotes->toPlainText();
    return f;
}

void WinMeasChartSheet::afterFiling(const QString& acquireDate)
{
    TxtAcquireDate->setText(acquireDate);
    if (ChkAudio->isChecked())
        playCue(kDoneNote);
}

std::vector<SpecimenRoute> WinMeasChartSheet::completionRoutes() const
{
    if (!ChkDifference->isChecked())
        return {};
    return {PopRouteDiff->currentIndex() == 0 ? SpecimenRoute::DifferenceReference : SpecimenRoute::DifferenceTest};
}

void WinMeasChartSheet::closeEvent(QCloseEvent* event)
{
    run_.stop();
    // An instrument the window lets go of is no longer connected, and the application must say so.
    if (run_.acquirer() && run_.acquirer()->ReleaseOnClose()) {
        AppInstance().InstrumentConnected = false;
        connectInstrument(nullptr);
    }
    MeasurementWindow::closeEvent(event);
}

void WinMeasChartSheet::moveEvent(QMoveEvent* event)
{
    App& app = AppInstance();
    const bool trans = type_ == ChartType::Transmissive;
    (trans ? app.WMeasChartTransLeft : app.WMeasChartReflLeft) = x();
    (trans ? app.WMeasChartTransTop : app.WMeasChartReflTop) = y();
    MeasurementWindow::moveEvent(event);
}

} // namespace kv
