#include "charts/WinDefineChartEmisMon.h"

#include "base/NumberParse.h"
#include "collection/CollectionWidgets.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

namespace kv {

namespace {
QString Str(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QString& s) { return s.toStdString(); }
} // namespace

WinDefineChartEmisMon::WinDefineChartEmisMon(QWidget* parent) : ChartEditor(ChartType::EmissiveMonitor, parent)
{
    setObjectName(QStringLiteral("WinDefineChartEmisMon"));
    setWindowTitle(QStringLiteral("Define Monitor Chart[*]"));
    createControls();
    namingChanged();
    setChartModified(false);
}

void WinDefineChartEmisMon::createControls()
{
    QWidget* content = SetBackgroundPane(this, QStringLiteral("Content"), QColor(204, 204, 204));
    auto* grid = new QGridLayout(content);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name:"), content));
    FldChartName = Named(new QLineEdit(QStringLiteral("Untitled"), content), "FldChartName");
    nameRow->addWidget(FldChartName);
    grid->addLayout(nameRow, 0, 0);
    grid->addWidget(createPatchView(content), 1, 0, 2, 1);

    TabPanel1 = Named(new QTabWidget(content), "TabPanel1");
    auto* autoPage = new QWidget;
    auto* af = new QFormLayout(autoPage);
    FldSamples = Named(new QLineEdit(QStringLiteral("5"), autoPage), "FldSamples");
    af->addRow(QStringLiteral("Samples:"), FldSamples);
    Bvl3DChart = Named(new QRadioButton(QStringLiteral("3-D cube"), autoPage), "Bvl3DChart");
    Bvl1DChart = Named(new QRadioButton(QStringLiteral("1-D ramp"), autoPage), "Bvl1DChart");
    Bvl3DChart->setChecked(true);
    auto* kind = new QHBoxLayout;
    kind->addWidget(Bvl3DChart);
    kind->addWidget(Bvl1DChart);
    af->addRow(QStringLiteral("Set:"), kind);
    PopColor = Named(new QComboBox(autoPage), "PopColor");
    PopColor->addItems({QStringLiteral("White"), QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                        QStringLiteral("Cyan"), QStringLiteral("Magenta"), QStringLiteral("Yellow")});
    PopColor->setEnabled(false);
    af->addRow(QStringLiteral("Color:"), PopColor);
    ChkRGBName = Named(new QCheckBox(QStringLiteral("Name patches by RGB"), autoPage), "ChkRGBName");
    af->addRow(ChkRGBName);
    CmbSeparator = createNamingControls(autoPage, "CmbSeparator");
    af->addRow(QStringLiteral("Prefix:"), FldIdRoot);
    af->addRow(QStringLiteral("Separator:"), CmbSeparator);
    af->addRow(QStringLiteral("Value:"), FldIdNum);
    af->addRow(QStringLiteral("Digits:"), PopNumDigits);
    af->addRow(QStringLiteral("Example:"), TxtExampleId);
    TabPanel1->addTab(autoPage, QStringLiteral("Auto"));

    auto* manual = new QWidget;
    auto* mf = new QFormLayout(manual);
    const auto spin = [manual](const char* name) {
        auto* s = Named(new QSpinBox(manual), name);
        s->setRange(0, 255);
        return s;
    };
    SldRed = spin("SldRed");
    SldGrn = spin("SldGrn");
    SldBlu = spin("SldBlu");
    mf->addRow(QStringLiteral("Red:"), SldRed);
    mf->addRow(QStringLiteral("Green:"), SldGrn);
    mf->addRow(QStringLiteral("Blue:"), SldBlu);
    FldId = Named(new QLineEdit(manual), "FldId");
    mf->addRow(QStringLiteral("Id:"), FldId);
    TabPanel1->addTab(manual, QStringLiteral("Manual"));
    grid->addWidget(TabPanel1, 1, 1);

    auto* buttons = new QGridLayout;
    BtnAddPatches = Named(new QPushButton(QStringLiteral("Add Patches"), content), "BtnAddPatches");
    BtnClearAll = Named(new QPushButton(QStringLiteral("Clear All"), content), "BtnClearAll");
    BtnOpen = Named(new QPushButton(QStringLiteral("Open"), content), "BtnOpen");
    BtnSave = Named(new QPushButton(QStringLiteral("Save"), content), "BtnSave");
    BtnDone = Named(new QPushButton(QStringLiteral("Done"), content), "BtnDone");
    BtnAddPatches->setDefault(true);
    buttons->addWidget(BtnAddPatches, 0, 0);
    buttons->addWidget(BtnClearAll, 0, 1);
    buttons->addWidget(BtnOpen, 1, 0);
    buttons->addWidget(BtnSave, 1, 1);
    buttons->addWidget(BtnDone, 2, 1);
    grid->addLayout(buttons, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    setMinimumSize(640, 480);

    connect(BtnAddPatches, &QPushButton::clicked, this, [this] { addPatches(); });
    connect(BtnClearAll, &QPushButton::clicked, this, [this] { eraseChart(); });
    connect(BtnOpen, &QPushButton::clicked, this, [this] { chartOpen(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { chartSave(); });
    connect(BtnDone, &QPushButton::clicked, this, [this] { done(); });
    connect(Bvl1DChart, &QRadioButton::toggled, PopColor, &QWidget::setEnabled);
    connect(FldSamples, &QLineEdit::editingFinished, this, [this] {
        if (!FldSamples->text().isEmpty())
            samples();
    });
    markOnEdit(FldChartName);
}

std::optional<std::int64_t> WinDefineChartEmisMon::samples()
{
    const std::int64_t n = ParseInteger(Std(FldSamples->text()), AppInstance().DecimalChar);
    if (n >= kMinMonitorSamples && n <= kMaxMonitorSamples)
        return n;
    dialogs_->showMessage(this, QStringLiteral("Value must be between 2 and 17, inclusive"));
    FldSamples->clear();
    return std::nullopt;
}

void WinDefineChartEmisMon::addPatches()
{
    if (TabPanel1->currentIndex() == 0) {
        // Checked before anything is computed: 1 would divide by zero, and the cube grows as n³.
        const auto n = samples();
        if (!n)
            return;
        const std::string sep = SeparatorFromChoice(Std(CmbSeparator->currentText()));
        if (Bvl1DChart->isChecked())
            patchModel().append(MonitorRamp(*n, static_cast<RampColour>(PopColor->currentIndex()), sep, sep));
        else
            patchModel().append(MonitorCube(*n, ChkRGBName->isChecked(), naming(), sep, sep));
    } else {
        ChartFilePatch p;
        p.id = Std(FldId->text());
        p.red = SldRed->value();
        p.green = SldGrn->value();
        p.blue = SldBlu->value();
        patchModel().append({std::move(p)});
        FldId->selectAll();
    }
    setChartModified(true);
}

ChartDefinition WinDefineChartEmisMon::chart() const
{
    ChartDefinition c;
    c.type = ChartType::EmissiveMonitor;
    c.name = Std(FldChartName->text());
    c.patches = patches();
    return c;
}

void WinDefineChartEmisMon::applyChart(const ChartDefinition& c)
{
    if (c.name)
        FldChartName->setText(Str(*c.name));
}

WinDefineChartEmisMon* WinDefineChartEmisMonInstance()
{
    static QPointer<WinDefineChartEmisMon> instance;
    if (!instance)
        instance = new WinDefineChartEmisMon;
    return instance;
}

} // namespace kv
