/*
 * Builds the reflective and the transmissive sheet window from one class, with the geometry taken
 * from a table and the few differences in behaviour decided by type_. The run's signals refresh
 * the buttons and the instruction line. Finished specimens come back through the hand-off set in
 * the constructor, which files them in the front collection and then passes them to route. The
 * hand-off and signal connections are made before finishForm completes the wiring.
 */
#include "measure/WinMeasChartSheet.h"

#include "collection/FrontCollection.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kv {

namespace {

using form::Caption;
using form::Group;
using form::Items;
using form::Place;

// Where the two sheet windows differ.
struct SheetLayout {
    // LayoutFor fills this by position, so the order of the fields must match the order of its
    // initialisers.
    ChartWindowFrame frame;
    QRect grpChart, canvas, instructions, grpMeasurement, grpRouting;
    QRect audio, notes;
    // Top of the first routing row; the Difference row is placed 25 below it, so 423 puts that row
    // at 448.
    int routingTop;
    int buttonsTop;
};

// The table is built once and lives as long as the program, so the returned reference stays valid.
const SheetLayout& LayoutFor(ChartType type)
{
    static const SheetLayout layouts[] = {
        {{ChartWindowKind::Reflective, "WinMeasChartRefl", "Measure Reflective Chart Patches Individually",
          {845, 560}, &App::WMeasChartReflLeft, &App::WMeasChartReflTop},
         {335, 17, 500, 535}, {345, 28, 480, 480}, {345, 515, 480, 30}, {10, 265, 314, 120}, {10, 405, 320, 110},
         {230, 311, 90, 20}, {86, 336, 230, 40}, 423, 525},
        {{ChartWindowKind::Transmissive, "WinMeasChartTrans", "Measure Transmissive Chart", {785, 520},
          &App::WMeasChartTransLeft, &App::WMeasChartTransTop},
         {335, 17, 440, 495}, {345, 28, 420, 420}, {345, 464, 420, 30}, {10, 265, 314, 110}, {10, 380, 314, 97},
         {20, 311, 90, 20}, {86, 336, 230, 30}, 398, 485},
    };
    // Any type other than Transmissive gets the reflective layout.
    return layouts[type == ChartType::Transmissive ? 1 : 0];
}

QString Text(const std::optional<std::string>& s) { return QString::fromStdString(s.value_or(std::string())); }

} // namespace

// The base needs the frame before the body runs, hence the lookup here and again below.
WinMeasChartSheet::WinMeasChartSheet(ChartType type, QWidget* parent)
    : WinMeasChartForm(LayoutFor(type).frame, ChartRun::Kind::Sheet, parent), type_(type)
{
    const SheetLayout& L = LayoutFor(type);

    // Group boxes first, so that the controls placed over them draw on top.
    Group(this, "GroupBox2", {10, 5, 314, 50}, "Chart");
    Group(this, "GrpChart", L.grpChart);
    Group(this, "GrpMeasurement", L.grpMeasurement, "Measurement");
    Group(this, "GroupBox1", {10, 60, 314, 200}, "Chart Information");
    Group(this, "GroupBox3", L.grpRouting, "Specimen Routing");

    placeOpen({20, 25, 80, 22}, "Open...", {110, 25, 208, 20});

    CanChart = Place<ChartCanvas>(this, "CanChart", L.canvas);
    CanChart->setRun(&run_);
    TxtInstructions = Place<QLabel>(this, "TxtInstructions", L.instructions);
    TxtInstructions->setWordWrap(true);
    QFont big = TxtInstructions->font();
    big.setBold(true);
    big.setPointSize(12);
    TxtInstructions->setFont(big);

    placeDescription({{&FldManufacturer, "FldManufacturer", "StaticText4", "Manufacturer:", 80},
                      {&FldMaterial, "FldMaterial", "StaticText12", "Material:", 101},
                      {&FldSerialNum, "FldSerialNum", "StaticText6", "Serial Number:", 122},
                      {&FldProdDate, "FldProdDate", "StaticText5", "Production Date:", 144},
                      {&FldOriginator, "FldOriginator", "StaticText7", "Originator:", 166}},
                     {19, "StaticText8", 188, "StaticText9", 208, {134, 211, 182, 44}});

    placeCount("StaticText2", {10, 286, 156, 20}, {168, 286, 44, 20}, {216, 286, 104, 20});
    // Only the reflective window has this box; specimenFields tests the pointer before using it.
    if (type == ChartType::Reflective) {
        Caption(this, "TxtBacking", "Backing:", 16, 311, 57);
        CmbBacking = Items(Place<QComboBox>(this, "CmbBacking", 76, 311, 140, 20),
                           {"White", "Black", "Self", "Substrate"}, 0);
        form::NoCompletion(CmbBacking);
    }
    placeAudio(L.audio);
    placeAcquireNotes({10, 336, 74, 18}, L.notes);

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 22, L.routingTop, 160, 20);
    CheckBox1->setText(QStringLiteral("Current collection"));
    CheckBox1->setChecked(true);
    // Ticked and locked, because filing in the front collection is not a choice: the hand-off
    // below does it without looking at this box.
    CheckBox1->setEnabled(false);
    ChkDifference = Place<QCheckBox>(this, "ChkDifference", 22, L.routingTop + 25, 90, 20);
    ChkDifference->setText(QStringLiteral("Difference - "));
    // completionRoutes goes by the index, so the order of the entries matters: 0 is Reference, and
    // 1, the starting choice, is Test.
    PopRouteDiff =
        Items(Place<QComboBox>(this, "PopRouteDiff", 115, L.routingTop + 26, 160, 20), {"Reference", "Test"}, 1);

    placeStartStop(30, L.buttonsTop);
    placeMeasure(220, L.buttonsTop);

    // Filed into the front collection, then handed to the routes the window's controls choose.
    run_.setHandOff([this](std::vector<std::shared_ptr<Specimen>>& specimens) {
        // Copied first, because AddToFrontCollection is given the vector itself. The copy shares
        // the same specimens, so route gets them all whatever is left in the original.
        const std::vector<std::shared_ptr<Specimen>> filed = specimens;
        // With no collection to take them, the specimens are not routed either, and the run is
        // told by the false result.
        if (AddToFrontCollection(specimens) == nullptr)
            return false;
        route(filed);
        return true;
    });
    connect(&run_, &ChartRun::patchChanged, this, &WinMeasChartSheet::patchChanged);
    connect(&run_, &ChartRun::runningChanged, this, &WinMeasChartSheet::showState);
    finishForm();
}

bool WinMeasChartSheet::openChartFile(const QString& path)
{
    // readChart has shown the reason where there is one, so a refusal needs no further message
    // here.
    const ChartReadResult read = readChart(path);
    if (!read.chart)
        return false;
    if (!run_.setChart(LayoutOfChart(*read.chart, AppInstance().DecimalChar))) {
        // Only a reading in progress refuses a chart the reader accepted.
        showMessage(QStringLiteral("Wait until the reading in progress is done."));
        return false;
    }
    // A field the file does not name keeps what the window had.
    if (read.chart->name)
        TxtChartName->setText(Text(read.chart->name));
    // Manufacturer and material go into the editable fields, so they reach the specimens through
    // specimenFields and can still be corrected by the user.
    if (read.chart->manufacturer)
        FldManufacturer->setText(Text(read.chart->manufacturer));
    if (read.chart->material)
        FldMaterial->setText(Text(read.chart->material));
    return true;
}

void WinMeasChartSheet::startStop()
{
    // The same button stops a run, and that needs no reader; only starting asks for one.
    if (run_.running()) {
        run_.stop();
        return;
    }
    if (!refusedWithoutReader())
        run_.start();
}

void WinMeasChartSheet::measureNow()
{
    // With an instrument that reads only on its own button this does nothing and shows no message,
    // since measureButton() is tested first.
    if (measureButton() && !refusedWithoutReader())
        run_.measure();
}

void WinMeasChartSheet::showState()
{
    const bool running = run_.running();
    BtnStartStop->setEnabled(run_.hasChart());
    BtnStartStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // The reflective window measures on the button within a run; the transmissive one whenever a chart is
    // open.
    BtnMeasure->setEnabled(measureButton() && run_.hasChart() && (type_ == ChartType::Transmissive || running));
    // seriesLocked can disable the field. It is opened again only outside a run, so a lock set
    // during the run holds.
    if (!running)
        FldNMeasure->setEnabled(true);
}

void WinMeasChartSheet::patchChanged()
{
    showState();
    // currentPatch is asked only when there is a chart; otherwise the instruction keeps its last
    // text.
    if (run_.hasChart())
        TxtInstructions->setText(QStringLiteral("Measure patch: ") + run_.currentPatch().name);
}

SpecimenFields WinMeasChartSheet::specimenFields() const
{
    // The base collects the shared fields and this adds the backing, which stays empty in the
    // transmissive window.
    SpecimenFields f = WinMeasChartForm::specimenFields();
    f.backing = CmbBacking ? CmbBacking->currentText() : QString();
    return f;
}

std::vector<SpecimenRoute> WinMeasChartSheet::completionRoutes() const
{
    // Gives at most one route beyond the collection. The controls are read at each call, so the
    // choice standing at that moment counts.
    if (!ChkDifference->isChecked())
        return {};
    return {PopRouteDiff->currentIndex() == 0 ? SpecimenRoute::DifferenceReference : SpecimenRoute::DifferenceTest};
}

} // namespace kv
