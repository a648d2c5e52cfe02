/*
 * Runs the difference window: specimens go into engine_, which pairs tests with references and
 * compares them, and the window shows the two lists, the statistics and the selected pair as
 * figures, colour patches and a spectral curve. An edit is read from its control, put into a copy
 * of the engine's values and handed back; the fields are then written anew from the engine, so a
 * refused entry gives way to the value in force. Changes to the lists, settings or viewing end in
 * refresh(), which updates the list models first, then the selection, the statistics and the shown
 * pair. updating_ is true while code fills the fields, so that their handlers do not answer to it.
 * selectedList_ (0 references, 1 tests) names the list that copy and paste work on.
 */
#include "difference/WinDifference.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "collection/CollectionWidgets.h"
#include "collection/PastedText.h"
#include "collection/SpecimenMime.h"
#include "collection/FileDialogs.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "difference/DifferenceListModel.h"
#include "difference/WinDiffExport.h"
#include "difference/WinDiffGraphChart.h"
#include "files/SafeRead.h"
#include "files/SafeWrite.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/Graph2DPictureFiles.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "model/MeasuredRange.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// The length is passed along because a string_view need not end in a zero character.
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Asked afresh at each use, so formatting and parsing follow the setting as it stands; the graph
// is the exception, as it is given the character once, in the constructor.
char DecimalChar()
{
    return AppInstance().DecimalChar;
}

// The CIECAM02 surrounds of the popup, in its order: c, Nc, F (CIE 159:2004).
struct Surround { double c, Nc, F; };
// The popup's row number indexes this table directly. A row added or moved here needs the same
// change in the popup, in kAverageSurround and in the limits written out in SurroundIndex() and
// viewingControlChanged().
constexpr Surround kSurrounds[] = {{0.525, 0.8, 0.8}, {0.59, 0.9, 0.9}, {0.69, 1.0, 1.0}};
constexpr int kAverageSurround = 2;

// The surround row of c, Nc and F; a triple that is none of the three counts as average.
int SurroundIndex(double c, double Nc, double F)
{
    // All three values must agree within 1e-9, which forgives rounding in a stored number but no
    // real difference: 0.59, 0.9, 0.9 is row 1, while 0.59, 0.9, 0.8 matches no row and gives row
    // 2.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(kSurrounds[i].c - c) < 1e-9 && std::fabs(kSurrounds[i].Nc - Nc) < 1e-9 &&
            std::fabs(kSurrounds[i].F - F) < 1e-9)
            return i;
    return kAverageSurround;
}

int SurroundIndex(const CollectionViewing& v)
{
    return SurroundIndex(v.c, v.Nc, v.F);
}

const QColor kPassText(0, 144, 0);
const QColor kFailText(224, 32, 0);

// Writes the threshold, weight and luminance fields. Their handlers read the text back with the
// same DecimalChar(), so a decimal comma written here is understood there.
std::string Number(double v)
{
    return FormatMask(v, "0.######", DecimalChar());
}

// A QPointer turns null by itself when the window is destroyed. Since closing deletes the window,
// the next request finds null and makes a new one instead of using a dangling pointer.
QPointer<WinDifference>& Instance()
{
    static QPointer<WinDifference> instance;
    return instance;
}

} // namespace

// ---- Dialogs --------------------------------------------------------------------------------------------------

QString DifferenceDialogs::chooseSettingsFileToSave(QWidget* parent, const QString& proposedPath)
{
    // The callers take an empty path as a cancelled dialog and end without a message.
    return ChooseFileToSave(parent, QStringLiteral("Save Difference Settings"), proposedPath,
                            QStringLiteral("Text files (*.txt);;All files (*)"));
}

QString DifferenceDialogs::chooseExportFileToSave(QWidget* parent, const QString& proposedPath)
{
    return ChooseFileToSave(parent, QStringLiteral("Export Differences"), proposedPath,
                            QStringLiteral("Text files (*.txt);;All files (*)"));
}

QString DifferenceDialogs::chooseSettingsFileToOpen(QWidget* parent)
{
    return ChooseFileToOpen(parent, QStringLiteral("Open Difference Settings"),
                            QStringLiteral("Text files (*.txt);;All files (*)"));
}

// Gives null when no window is open. Callers that merely want to look use this one, as
// WinDifferenceInstance() would bring a window into being.
WinDifference* ExistingWinDifference()
{
    return Instance();
}

WinDifference* WinDifferenceInstance()
{
    // The menu bar comes after construction, so the refresh() in the constructor runs without one;
    // installMenuBar() makes up for it by running the menu enabling at its end.
    if (!Instance()) {
        Instance() = new WinDifference;
        // Whoever asks first (the tool palette or a measurement window), the window has its menus.
        if (QMenuBar* bar = WindowMenuBar(Instance()))
            Instance()->installMenuBar(bar);
    }
    return Instance();
}

// ---- Creation -------------------------------------------------------------------------------------------------

WinDifference::WinDifference(QWidget* parent) : QMainWindow(parent), dialogs_(std::make_shared<DifferenceDialogs>())
{
    setObjectName(QStringLiteral("WinDifference"));
    setWindowTitle(QStringLiteral("Difference"));
    // Closing ends the window with its lists and edits; the next one starts again from the preferences.
    setAttribute(Qt::WA_DeleteOnClose, true);
    MarkDocumentWindow(this);
    // Fills engine_ and needs no control, so it can come before createControls().
    // loadGraphLookFromApp() has to wait, because it writes to the graph, the grid check box and
    // the line width field.
    loadSettingsFromApp();
    createControls();
    refModel_->setMonitor(MonitorFromAppSettings());
    testModel_->setMonitor(MonitorFromAppSettings());

    // The difference graph: wavelength across, test minus reference in percent up.
    Graph2D& g = DiffGraph->graph();
    g.SetMagnifications({0.25, 0.3333, 0.5, 0.6667, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10}, 4);
    g.MagEnabledH = false;
    // Room below the frame for the tick labels and the axis title under them.
    g.SetDataRectangle(0.95, 0.6, 5.85, 1.65);
    g.SetDataRectSpacing(0.04);
    g.TickMarkLabelFormatH = std::string(1, '0');
    g.ScaleLabelH = QStringLiteral("Wavelength, nm");
    g.SetScaleLabelSpacingH(0.45);
    g.ScaleLabelV = QStringLiteral("Difference, %");
    g.SetScaleLabelSpacingV(0.75);
    g.SetScaleLabelFontSize(10);
    g.SetScaleLimitsH(380, 780);
    // The plotted value is 100 * (test - reference), so spectra with values between 0 and 1 stay
    // inside these limits: 0.85 against 0.60 is drawn at 25.
    g.SetScaleLimitsV(-100, 100);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", -100, 100, 25, 25);
    g.SetTickMarkLabelFontSize(10);
    g.TickMarkLabelFormatV = std::string("-0", 2);
    g.SetDecimalChar(DecimalChar());
    DiffGraph->Initialize();
    loadGraphLookFromApp();

    // From here on a change to a control reaches its handler. The two calls that follow fill the
    // fields under updating_, so that starting up does not count as a series of edits.
    connectControls();
    showSettings();
    showViewing();
    applyGraphLook();
    refresh();
    resize(content_->width() + 20, content_->height() + 20);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // Keeps the window on a small screen: with 1366 by 728 pixels free it becomes at most 1346
        // wide and 668 high. Without a primary screen the size set above stands.
        resize(std::min(width(), free.width() - 20), std::min(height(), free.height() - 60));
    }
}

WinDifference::~WinDifference()
{
    // The fields are child widgets, deleted by the base class after engine_ and the other members
    // are gone. A field that lost the focus at that moment could still send editingFinished to a
    // handler that uses them.
    DisconnectFieldsFrom(this);
}

// A null pointer is ignored, so dialogs_ keeps an object and the rest of the class can call it
// without a test.
void WinDifference::setDialogs(std::shared_ptr<DifferenceDialogs> dialogs)
{
    if (dialogs)
        dialogs_ = std::move(dialogs);
}

// A new window starts from the difference settings of the preferences; what the user then changes in it
// stays its own. A stored value the window cannot use (an unknown illuminant, a luminance outside 0-1000,
// a weight of 0 or less, an unknown metric) gives the value a window has without preferences.
void WinDifference::loadSettingsFromApp()
{
    const App& app = AppInstance();
    CollectionViewing v = CollectionViewing::Defaults();
    // A stored 1 selects the 10° observer; whatever else is stored gives 0, the 2° observer. The
    // number is also the row of PopObserver.
    v.observer = app.DiffObserver == 1 ? 1 : 0;
    // A preference naming no built-in illuminant (the custom one among them) gives D65.
    const auto illuminant = static_cast<int>(app.DiffIlluminant);
    v.setIlluminant(illuminant >= 0 && illuminant < kBuiltInIlluminantCount ? illuminant : CodeOf(Illuminant::D65));
    // The condition spells out what is accepted, so a NaN, which fails both comparisons, ends at
    // 200 as well.
    v.La = app.DiffLuminanceAmbient >= 0.0 && app.DiffLuminanceAmbient <= 1000.0 ? app.DiffLuminanceAmbient : 200.0;
    // The surround popup offers three rows: the fields show what the engine computes with.
    const Surround& surround = kSurrounds[SurroundIndex(app.DiffCcoef, app.DiffChromInductFactor, app.DiffDegreeOfAdapt)];
    v.c = surround.c;
    v.Nc = surround.Nc;
    v.F = surround.F;
    const MonitorModel monitor = MonitorFromAppSettings();
    v.xyzToRgb = monitor.xyzToRgb;
    v.invGamma = monitor.invGamma;
    v.compand = static_cast<int>(app.MonCompand);
    // The constructor calls this with both lists still empty, so there is nothing to recalculate
    // and no progress window is needed, unlike in viewingControlChanged().
    engine_.setViewing(v);

    // The weights go in by position: l and c of CMC, then kL, kC and kH of dE94, then the same
    // three of dE2000. A change in the order of DifferenceWeights has to be repeated here.
    engine_.setWeights({app.DiffCMCl, app.DiffCMCc, app.DiffkL94, app.DiffkC94, app.DiffkH94, app.DiffkL2000,
                        app.DiffkC2000, app.DiffkH2000});
    engine_.setMetric(MetricFromName(app.DiffPassFailMetric).value_or(PassFailMetric::dEab));

    // A threshold added to DifferenceThresholds also needs its assignment here; without it the
    // window would start with the default whatever the preferences hold.
    DifferenceThresholds t;
    t.dXt = app.DiffThreshdXt, t.dYt = app.DiffThreshdYt, t.dZt = app.DiffThreshdZt;
    t.dxc = app.DiffThreshdxc, t.dyc = app.DiffThreshdyc, t.dSum = app.DiffThreshdSum;
    t.dLstar = app.DiffThreshdLstar, t.dastar = app.DiffThreshdastar, t.dbstar = app.DiffThreshdbstar;
    t.dCstarab = app.DiffThreshdCstarab, t.dhab = app.DiffThreshdhab, t.dEc = app.DiffThreshdEC;
    t.dustar = app.DiffThreshdustar, t.dvstar = app.DiffThreshdvstar, t.dCstaruv = app.DiffThreshdCstaruv;
    t.dhuv = app.DiffThreshdhuv, t.dsuv = app.DiffThreshdsuv;
    t.dJCIE = app.DiffThreshdJCIE, t.dCCIE = app.DiffThreshdCCIE, t.dhCIE = app.DiffThreshdHCIE;
    t.dacCIE = app.DiffThreshdacCIE, t.dbcCIE = app.DiffThreshdbcCIE;
    t.dcd = app.DiffThreshdcd, t.dlux = app.DiffThreshdlux, t.dCCT = app.DiffThreshdCCT;
    t.dVdens = app.DiffThreshdVdens, t.dISO1 = app.DiffThreshdISO1, t.dISO2 = app.DiffThreshdISO2;
    t.dAdensR = app.DiffThreshdAdensR, t.dAdensG = app.DiffThreshdAdensG, t.dAdensB = app.DiffThreshdAdensB;
    t.dEdensR = app.DiffThreshdEdensR, t.dEdensG = app.DiffThreshdEdensG, t.dEdensB = app.DiffThreshdEdensB;
    t.dIdensR = app.DiffThreshdIdensR, t.dIdensG = app.DiffThreshdIdensG, t.dIdensB = app.DiffThreshdIdensB;
    t.dMdensR = app.DiffThreshdMdensR, t.dMdensG = app.DiffThreshdMdensG, t.dMdensB = app.DiffThreshdMdensB;
    t.dTdensR = app.DiffThreshdTdensR, t.dTdensG = app.DiffThreshdTdensG, t.dTdensB = app.DiffThreshdTdensB;
    t.dEab = app.DiffThreshdEab, t.dECMC = app.DiffThreshdECMC, t.dE94 = app.DiffThreshdE94;
    t.dE2000 = app.DiffThreshdE2000;
    engine_.setThresholds(t);
}

// The graph's look as the preferences keep it for the difference graph.
void WinDifference::loadGraphLookFromApp()
{
    const App& app = AppInstance();
    Graph2D& g = DiffGraph->graph();
    g.GridLineColor = app.DiffSpecGridLineColor;
    g.AxesColor = app.DiffSpecAxesLineColor;
    g.ScaleLineRectFillColor = app.DiffSpecBackgroundColor;
    lineColour_ = app.DiffSpecLineColor;
    // Clamped while still 64 bits wide and narrowed afterwards; the other way round a huge stored
    // width could wrap to some unrelated number. A stored 0 gives 1, a stored 5000000000 gives 9.
    lineWidth_ = static_cast<int>(std::clamp<std::int64_t>(app.DiffSpecLineWidth, 1, 9));
    // Without the block, a call made once the controls are connected would run applyGraphLook()
    // from inside this method. The caller applies the look when everything is loaded.
    const QSignalBlocker block(ChkShowGrid);
    // The preferences keep the two grid directions apart, the window has one box for both: if
    // either is stored as on, the box is checked and applyGraphLook() draws both.
    ChkShowGrid->setChecked(app.DiffSpecShowGridH || app.DiffSpecShowGridV);
    FldLineWidth->setText(QString::number(lineWidth_));
}

void WinDifference::connectControls()
{
    connect(BvlDeltaE, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(BvlGraph, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(BvlChromaticity, &QPushButton::clicked, this, [this] { showPage(2); });
    connect(BtnSaveDiffSet, &QPushButton::clicked, this, [this] { saveSettingsFile(); });
    connect(BtnOpenDiffSet, &QPushButton::clicked, this, [this] { openSettingsFile(); });
    connect(BtnShowChart, &QPushButton::clicked, this, [this] { showChart(); });
    connect(PopPFMetric, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (updating_ || row < 0)
            return;
        // The row picks the metric from kPassFailMetrics, while showSettings() sets the row from
        // the metric's enum value. The table and the enum must therefore keep the same order.
        engine_.setMetric(kPassFailMetrics[static_cast<std::size_t>(row)]);
        refresh();
    });
    // The handler is given the field and looks up its member with at(), which throws for a field
    // the map lacks, so just the fields of this map may be connected to it. The plain pointer is
    // copied because a structured binding cannot be captured in every C++ standard.
    for (auto& [field, member] : thresholdFields_) {
        QLineEdit* f = field;
        connect(f, &QLineEdit::editingFinished, this, [this, f] { thresholdFieldEdited(f); });
    }
    for (auto& [field, member] : weightFields_) {
        QLineEdit* f = field;
        connect(f, &QLineEdit::editingFinished, this, [this, f] { weightFieldEdited(f); });
    }
    // One handler serves the three popups, as it reads the whole set of viewing controls whichever
    // of them changed.
    for (QComboBox* pop : {PopObserver, PopIlluminant, PopViewCond})
        connect(pop, &QComboBox::currentIndexChanged, this, [this] { viewingControlChanged(); });
    connect(SldLa, &QSlider::valueChanged, this, [this](int value) {
        if (updating_)
            return;
        const QSignalBlocker block(FldCIECAM02La);
        // The field has to be written before the call below: viewingControlChanged() prefers the
        // number in the field to the slider, so a field left at the old value would undo the
        // slider's move.
        FldCIECAM02La->setText(QString::number(value));
        viewingControlChanged();
    });
    connect(FldCIECAM02La, &QLineEdit::editingFinished, this, [this] { laFieldEdited(); });

    connect(ChkShowGrid, &QCheckBox::toggled, this, [this] { applyGraphLook(); });
    connect(CSelGrid, &ColorSelector::pressed, this, [this] { chooseGraphColour(CSelGrid, QStringLiteral("Grid colour:")); });
    connect(CSelBackground, &ColorSelector::pressed, this,
            [this] { chooseGraphColour(CSelBackground, QStringLiteral("Background colour:")); });
    connect(CSelLine, &ColorSelector::pressed, this, [this] { chooseGraphColour(CSelLine, QStringLiteral("Line colour:")); });
    connect(FldLineWidth, &QLineEdit::editingFinished, this, [this] { lineWidthEdited(); });
    // The arrows step from the width in use and then take the path of a typed width, so the limits
    // and the redraw stay in one place. At 9 a further step up leaves 9.
    connect(UpDownArrows3, &UpDownArrows::up, this, [this] {
        FldLineWidth->setText(QString::number(std::min(lineWidth_ + 1, 9)));
        lineWidthEdited();
    });
    connect(UpDownArrows3, &UpDownArrows::down, this, [this] {
        FldLineWidth->setText(QString::number(std::max(lineWidth_ - 1, 1)));
        lineWidthEdited();
    });

    // A test chosen in the list shows its pair; choosing references (to copy or delete them) changes nothing
    // shown.
    connect(LstTest->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Marking the partner changes the selection of LstReference, for which no handler is
        // connected here, so the two lists cannot set each other off in a loop.
        showSelectedTest();
        markPairedReference();
    });
    // Reference row r stands beside test row r: the reference list follows the test list's scrolling.
    connect(LstTest->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { LstReference->verticalScrollBar()->setValue(value); });
}

// ---- Lists ----------------------------------------------------------------------------------------------------

void WinDifference::AddReference(const Specimen& specimen)
{
    // Meant for a single specimen: the window is refreshed on each call. For a batch,
    // addReferences() refreshes once at the end.
    engine_.addReference(specimen);
    refresh();
}

void WinDifference::AddTest(const Specimen& specimen)
{
    engine_.addTest(specimen);
    refresh();
}

namespace {

// Many specimens are computed under the progress window; a few come in at once without it.
constexpr std::size_t kProgressFrom = 200;

// Calls work in place and returns when it has returned, so the references captured by work and by
// the progress callback stay valid throughout. With 199 specimens work gets an empty control and
// no window appears; from 200 on the control reports to the progress window, which closes when
// this function ends.
template <class Work>
void UnderProgress(const QString& message, std::size_t count, Work work)
{
    if (count < kProgressFrom) {
        work(ParallelControl{});
        return;
    }
    ProgressOperation progress(message, static_cast<std::int64_t>(count));
    ParallelControl control;
    control.progress = [&progress](std::size_t done, std::size_t) { progress.advance(static_cast<std::int64_t>(done)); };
    work(control);
}

} // namespace

void WinDifference::addReferences(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    const LongWork work; // to the lists shown anew
    // A vector of pointers to Specimen does not convert to one of pointers to const Specimen,
    // hence this second vector. It copies the shared pointers, not the specimens.
    std::vector<std::shared_ptr<const Specimen>> given(specimens.begin(), specimens.end());
    UnderProgress(QStringLiteral("Adding %1 references").arg(given.size()), given.size(),
                  [&](const ParallelControl& control) { engine_.addReferences(given, control); });
    // Once for the whole batch, and after UnderProgress() has ended and its progress window with
    // it.
    refresh();
}

void WinDifference::addTests(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    const LongWork work;
    std::vector<std::shared_ptr<const Specimen>> given(specimens.begin(), specimens.end());
    UnderProgress(QStringLiteral("Adding %1 tests").arg(given.size()), given.size(),
                  [&](const ParallelControl& control) { engine_.addTests(given, control); });
    refresh();
}

// A list of 0 means the references, another number the tests. The selection model reports rows in
// the order of its ranges, not from top to bottom, so they are sorted: copied text then follows
// the order of the list. A row counts when all its columns are selected.
std::vector<std::size_t> WinDifference::selectedRows(int list) const
{
    const CustomListBoxDifference* view = list == 0 ? LstReference : LstTest;
    std::vector<std::size_t> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(i.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void WinDifference::deleteSelectedReferences()
{
    // The rows are read before the selection is cleared, since afterwards there would be none to
    // read. Clearing it before the removal keeps the old row numbers from selecting whichever
    // specimens move up into them.
    const std::vector<std::size_t> rows = selectedRows(0);
    LstReference->clearSelection();
    engine_.removeReferences(rows);
    refresh();
}

void WinDifference::deleteSelectedTests()
{
    const std::vector<std::size_t> rows = selectedRows(1);
    // With the selection gone, the refresh() below finds no shown test and brings up the first
    // remaining one, provided there is a reference too.
    LstTest->clearSelection();
    engine_.removeTests(rows);
    refresh();
}

void WinDifference::moveTests(const std::vector<std::size_t>& rows, std::size_t before)
{
    // The moved tests stay selected, so the shown test is still the one the user was looking at.
    std::vector<std::shared_ptr<Specimen>> moved;
    // Rows change with the move, so the tests are remembered by their specimen pointers: one that
    // goes from row 0 to row 2 is found again at row 2. Rows beyond the list are passed over.
    for (std::size_t r : rows)
        if (r < engine_.tests().size())
            moved.push_back(engine_.tests()[r].specimen);
    engine_.moveTests(rows, before);
    // The model must have the new order before the selection is built from its indexes, or the
    // wrong rows would be selected.
    refresh();
    // Covers every column of a row, because selectedRows() and selectedTest() do not see a row
    // that is selected in part.
    QItemSelection selection;
    for (std::size_t r = 0; r < engine_.tests().size(); ++r)
        if (std::find(moved.begin(), moved.end(), engine_.tests()[r].specimen) != moved.end())
            selection.select(testModel_->index(static_cast<int>(r), 0),
                             testModel_->index(static_cast<int>(r), testModel_->columnCount() - 1));
    // Replaces the selection refresh() may have made in one call, so the handler does not run for
    // every single row.
    LstTest->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool WinDifference::dropSpecimens(const QMimeData* mime, int list)
{
    if (mime == nullptr)
        return false;
    const LongWork work;
    // A specimen drag is settled in this branch, whether it is taken or refused. It does not fall
    // through to the text below, so a refusal cannot be followed by a second attempt on the same
    // data.
    if (HasSpecimenDrag(mime)) {
        const auto drag = LocalSpecimenDrag(mime);
        if (!drag) {
            dialogs_->showMessage(this, QStringLiteral("The dragged specimens belong to another program."));
            return false;
        }
        // A closed source window or an index it does not hold refuses the whole drop.
        const ResolvedDrag resolved = ResolveSpecimenDrag(*drag);
        if (!resolved.ok()) {
            dialogs_->showMessage(this, resolved.error);
            return false;
        }
        list == 0 ? addReferences(resolved.specimens) : addTests(resolved.specimens);
        return true;
    }
    const PastedText text = PastedText::Of(mime);
    if (!text)
        return false;
    // ProcessPasteString() adds to the list named by selectedList_, so the target is set for the
    // length of the call and the former one put back. The text counts as taken even if the paste
    // had to report that it could not be used.
    const int before = selectedList_;
    selectedList_ = list;
    ProcessPasteString(text.toString());
    selectedList_ = before;
    return true;
}

bool WinDifference::eventFilter(QObject* watched, QEvent* event)
{
    // Both the list and its viewport are watched: keys and focus go to the list, while drags and
    // drops arrive at the viewport. The null tests matter for events that come in while the lists
    // are still being made.
    const bool refList = watched == LstReference || (LstReference && watched == LstReference->viewport());
    const bool testList = watched == LstTest || (LstTest && watched == LstTest->viewport());
    if (!refList && !testList)
        return QMainWindow::eventFilter(watched, event);
    const int list = refList ? 0 : 1;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Remembers the list used last, so that copy and paste know which one is meant. The event
        // itself goes on to the base class.
        selectedList_ = list;
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            list == 0 ? deleteSelectedReferences() : deleteSelectedTests();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events both derive from QDropEvent, so this cast holds for
        // either case label.
        auto* drag = static_cast<QDropEvent*>(event);
        const QMimeData* mime = drag->mimeData();
        // Rows count as a move when they come from the test list and stay in it. Dragged to the
        // reference list they do not qualify and are judged like other data.
        const bool rows = list == 1 && drag->source() == LstTest && !DraggedDifferenceRows(mime).empty();
        if (rows || OffersSpecimensOrText(mime)) {
            // The action is set and then accepted as it is; acceptProposedAction() would put the
            // source's proposal in its place.
            drag->setDropAction(rows ? Qt::MoveAction : Qt::CopyAction);
            drag->accept();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* mime = drop->mimeData();
        if (list == 1 && drop->source() == LstTest) {
            const std::vector<std::size_t> rows = DraggedDifferenceRows(mime);
            // The drop position is relative to the viewport, which is what indexAt() expects. A
            // drop below the last row has no valid index, and the rows then move to the end of the
            // list.
            const QModelIndex at = LstTest->indexAt(drop->position().toPoint());
            moveTests(rows, at.isValid() ? static_cast<std::size_t>(at.row()) : engine_.tests().size());
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            return true;
        }
        selectedList_ = list;
        if (dropSpecimens(mime, list)) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        // The event counts as handled after a refusal too; otherwise the list view's own drop code
        // would go on to work with the same data.
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Clipboard ------------------------------------------------------------------------------------------------

bool WinDifference::OffersCopy() const
{
    // Asked before each shortcut: whether anything is selected, without listing 100,000 selected rows.
    const CustomListBoxDifference* view = selectedList_ == 0 ? LstReference : LstTest;
    return view->selectionModel()->hasSelection();
}

QString WinDifference::ProcessCopyString()
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (std::size_t r : selectedRows(selectedList_))
        specimens.push_back(selectedList_ == 0 ? engine_.references()[r] : engine_.tests()[r].specimen);
    // Written with the same decimal character that ProcessPasteString() reads with.
    return Text(SpecimenClipboardText(specimens, DecimalChar()));
}

void WinDifference::ProcessPasteString(const QString& text)
{
    ClipboardReadResult read = ReadSpecimenClipboardText(text.toStdString(), DecimalChar());
    // Unreadable text and readable text without a specimen have separate messages, and both return
    // before either list is touched.
    if (!read.ok()) {
        dialogs_->showMessage(this, Text(read.error));
        return;
    }
    if (read.specimens.empty()) {
        dialogs_->showMessage(this, QStringLiteral("Nothing was pasted: the clipboard text holds no specimen record."));
        return;
    }
    selectedList_ == 0 ? addReferences(read.specimens) : addTests(read.specimens);
}

// ---- Settings -------------------------------------------------------------------------------------------------

DifferenceSettings WinDifference::settings() const
{
    return {engine_.weights(), engine_.metric(), engine_.thresholds()};
}

void WinDifference::applySettings(const DifferenceSettings& s)
{
    // The three parts are taken one by one: if the weights are refused, the thresholds and the
    // metric of the new settings still apply, and showSettings() shows the weights that remain in
    // force.
    engine_.setThresholds(s.thresholds);
    engine_.setMetric(s.metric);
    if (!engine_.setWeights(s.weights))
        dialogs_->showMessage(this, QString::fromLatin1(kWeightNotPositiveMessage));
    showSettings();
    refresh();
}

void WinDifference::showSettings()
{
    // Keeps the metric popup's handler from taking setCurrentIndex() for a choice of the user. The
    // rollback restores the former value and not simply false, so the method can also be called
    // while an outer one holds the flag.
    const QScopedValueRollback<bool> hold(updating_, true);
    for (auto& [field, member] : thresholdFields_)
        field->setText(Text(Number(engine_.thresholds().*member)));
    for (auto& [field, member] : weightFields_)
        field->setText(Text(Number(engine_.weights().*member)));
    PopPFMetric->setCurrentIndex(static_cast<int>(engine_.metric()));
}

void WinDifference::showViewing()
{
    const QScopedValueRollback<bool> hold(updating_, true);
    const CollectionViewing& v = engine_.viewing();
    PopObserver->setCurrentIndex(v.observer);
    PopIlluminant->setCurrentIndex(v.illuminant);
    PopViewCond->setCurrentIndex(SurroundIndex(v));
    // The slider moves in whole steps and the field keeps the decimals: a luminance of 63.66 puts
    // the slider at 64 and leaves 63.66 in the field.
    SldLa->setValue(static_cast<int>(std::lround(v.La)));
    FldCIECAM02La->setText(Text(Number(v.La)));
    updateObsIllum();
}

// Built from the engine's viewing, not from the popups' current rows, so the text names what the
// shown results were computed with. The illuminant code serves as the popup row, as in
// showViewing().
void WinDifference::updateObsIllum()
{
    const CollectionViewing& v = engine_.viewing();
    TxtObsIllum->setText((v.observer == 1 ? QStringLiteral("10°") : QStringLiteral("2°")) + QStringLiteral("/") +
                         PopIlluminant->itemText(v.illuminant) + QStringLiteral(" Abs"));
}

void WinDifference::viewingControlChanged()
{
    if (updating_)
        return;
    // Starting from a copy keeps the parts no control stands for, such as the monitor matrix,
    // gamma and companding; a new CollectionViewing would lose them.
    CollectionViewing v = engine_.viewing();
    v.observer = PopObserver->currentIndex();
    v.illuminant = PopIlluminant->currentIndex();
    // A popup without a current row reports -1, which the clamp turns into row 0 rather than an
    // index outside the table.
    const Surround& s = kSurrounds[std::clamp(PopViewCond->currentIndex(), 0, 2)];
    v.c = s.c, v.Nc = s.Nc, v.F = s.F;
    v.La = SldLa->value();
    const bool laFromField = IsNumeric(FldCIECAM02La->text().toStdString(), DecimalChar());
    // The field takes precedence because the slider's value is rounded; the slider counts when the
    // field holds no number.
    if (laFromField)
        v.La = ParseNumber(FldCIECAM02La->text().toStdString(), DecimalChar());
    // A change of viewing concerns references and tests alike, so both lists count towards the
    // progress total: 150 references and 100 tests make 250, enough for the progress window.
    const std::size_t held = engine_.references().size() + engine_.tests().size();
    UnderProgress(QStringLiteral("Recalculating %1 specimens").arg(held), held,
                  [&](const ParallelControl& control) { engine_.setViewing(v, control); });
    showViewing();
    refresh();
}

void WinDifference::laFieldEdited()
{
    if (updating_)
        return;
    const std::string text = FldCIECAM02La->text().toStdString();
    const double la = ParseNumber(text, DecimalChar());
    if (!IsNumeric(text, DecimalChar()) || la < 0.0 || la > 1000.0) {
        dialogs_->showMessage(this, QStringLiteral("The adapting luminance must lie between 0 and 1000 cd/m^2."));
        // Puts the luminance in force back in the field, so that the refused number does not stay
        // there as if it applied.
        showViewing();
        return;
    }
    // Leaving the field also ends an edit when nothing was typed. This return saves recalculating
    // all specimens for the same luminance.
    if (la == engine_.viewing().La)
        return;
    viewingControlChanged();
}

void WinDifference::weightFieldEdited(QLineEdit* field)
{
    if (updating_)
        return;
    const std::string text = field->text().toStdString();
    DifferenceWeights w = engine_.weights();
    const double value = ParseNumber(text, DecimalChar());
    if (w.*weightFields_.at(field) == value && IsNumeric(text, DecimalChar()))
        return;
    // Text that is no number becomes 0, which the engine refuses as a weight. One message thus
    // covers both mistakes, and showSettings() below brings the former weight back.
    w.*weightFields_.at(field) = IsNumeric(text, DecimalChar()) ? value : 0.0;
    if (!engine_.setWeights(w))
        dialogs_->showMessage(this, QString::fromLatin1(kWeightNotPositiveMessage));
    showSettings();
    refresh();
}

void WinDifference::thresholdFieldEdited(QLineEdit* field)
{
    if (updating_)
        return;
    const std::string text = field->text().toStdString();
    const double value = ParseNumber(text, DecimalChar());
    DifferenceThresholds t = engine_.thresholds();
    // A threshold of 0 is allowed and passes nothing but an exact match, since a difference is
    // within its limit when its size is no greater than the threshold. Infinity is refused because
    // with it no finite difference could fail.
    if (!IsNumeric(text, DecimalChar()) || !std::isfinite(value) || value < 0.0) {
        dialogs_->showMessage(this, QStringLiteral("A threshold must be a number of 0 or more."));
        showSettings();
        return;
    }
    if (t.*thresholdFields_.at(field) == value)
        return;
    t.*thresholdFields_.at(field) = value;
    engine_.setThresholds(t);
    showSettings();
    refresh();
}

bool WinDifference::saveSettingsFile()
{
    const QString path =
        dialogs_->chooseSettingsFileToSave(this, QDir(FileDialogFolder()).filePath(QStringLiteral("Untitled.txt")));
    if (path.isEmpty())
        return false;
    // Done before writing, so the next dialog opens in the chosen folder even if this file cannot
    // be written.
    RememberFileDialogFolder(path);
    // WriteFileSafely() gives back a reason on failure and nothing on success, so entering this
    // branch means the file was not written.
    if (const auto failure = WriteFileSafely(path, WriteDifferenceSettings(settings(), DecimalChar()))) {
        dialogs_->showMessage(this, QStringLiteral("** Error ** Unable to write the difference settings file: ") + *failure);
        return false;
    }
    return true;
}

WinDifference::ExportOutcome WinDifference::exportDifferences(const DiffExportOptions& options)
{
    const auto& tests = engine_.tests();
    if (tests.empty())
        return ExportOutcome::NoTests;
    std::vector<std::size_t> rows;
    if (options.allTests) {
        rows.resize(tests.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = i;
    } else {
        rows = selectedRows(1);
        std::sort(rows.begin(), rows.end());
    }
    // With the window title "Difference" the proposed name is "Difference_Diff.txt".
    const QString path = dialogs_->chooseExportFileToSave(
        this, QDir(FileDialogFolder()).filePath(windowTitle() + QStringLiteral("_Diff.txt")));
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    RememberFileDialogFolder(path);

    const DiffExportInput input = ExportInputOf(engine_, rows);
    // Declared outside the writer because the messages below need the counts after the file is
    // finished. An empty value means the export was broken off, and the writer then returns false
    // so that the writing as a whole counts as failed.
    std::optional<DiffExportCounts> counts;
    const auto failure = WriteFileSafely(path, [&](const SafeWriteSink& sink) {
        counts = WriteDifferenceExport(input, options, DecimalChar(), sink);
        return counts.has_value();
    });
    if (failure || !counts) {
        dialogs_->showMessage(this, QStringLiteral("Error writing to the difference export file."));
        return ExportOutcome::Failed;
    }
    // The file is complete at this point, so these messages inform and the outcome stays Written.
    // Tests left out are missing from the file; tests not computed stand in it without values,
    // hence two separate counts.
    if (counts->leftOut > 0) {
        const QString n = QString::number(counts->leftOut);
        dialogs_->showMessage(
            this, (counts->leftOut == 1 ? QStringLiteral("1 test was") : n + QStringLiteral(" tests were")) +
                      QStringLiteral(" left out of the export: a test without a reference, with a reference of "
                                     "another type, or of another kind than the first exported test."));
    }
    if (counts->notComputed > 0)
        dialogs_->showMessage(this, QStringLiteral("Tests written as \"Not computed\", without values: %1. Their "
                                                   "colorimetry or that of their reference could not be computed (a "
                                                   "sampling step the 1-nm grid cannot take).")
                                        .arg(counts->notComputed));
    return ExportOutcome::Written;
}

void WinDifference::showExportDialog()
{
    WinDiffExport* dialog = WinDiffExportInstance();
    // show() alone would leave a dialog that is already open behind the other windows; the next
    // two calls bring it forward and give it the focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void WinDifference::showChart()
{
    WinDiffGraphChart* chart = WinDiffGraphChartInstance();
    chart->show();
    chart->raise();
    chart->activateWindow();
}

bool WinDifference::openSettingsFile()
{
    const QString path = dialogs_->chooseSettingsFileToOpen(this);
    if (path.isEmpty())
        return false;
    // Only a regular file, read whole: a FIFO or device must not hang the window, and a file too large to
    // be a settings file is refused rather than read in part.
    const FileReadResult file = ReadRegularFile(path, kMaxDifferenceSettingsFileBytes);
    // A file that went away after it was chosen is passed over like a cancelled dialog.
    if (file.status == FileReadStatus::Missing)
        return false;
    // A missing file has been dealt with above, so what gets a message here is a file that was
    // there and could not be used.
    if (!file.ok()) {
        dialogs_->showMessage(
            this, file.status == FileReadStatus::TooLarge
                      ? QStringLiteral("The file is too large to be a difference settings file; it was not read.")
                      : QStringLiteral("Unable to open the difference settings file: ") + file.error);
        return false;
    }
    const QByteArray& bytes = file.bytes;
    RememberFileDialogFolder(path);
    QString name = QFileInfo(path).fileName();
    // The four characters are the ending with its dot, in capitals or not: "Print.TXT" is shown as
    // "Print".
    if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        name.chop(4);
    LblDiffSetFile->setText(name);
    const std::string text = DecodeTextBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const DifferenceSettingsRead read = ReadDifferenceSettings(text, settings(), DecimalChar());
    if (!read.ok()) {
        dialogs_->showMessage(this, Text(read.error));
        return false;
    }
    // Reached after the text was read without error, so a refused file leaves the settings as they
    // were. The notes follow when the fields already show the new values.
    applySettings(read.settings);
    if (!read.notes.empty()) {
        QStringList notes;
        for (const std::string& n : read.notes)
            notes << Text(n);
        dialogs_->showMessage(this, notes.join(QLatin1Char('\n')));
    }
    return true;
}

// ---- Display --------------------------------------------------------------------------------------------------

QLabel* WinDifference::label(const char* name) const
{
    // Searches by object name on each call and gives null for a name that is not there. The show()
    // helper in showSelectedTest() passes over such a name; the other callers use the result at
    // once, so their labels must exist under exactly those names.
    return content_->findChild<QLabel*>(QString::fromLatin1(name));
}

// The numbers 0, 1 and 2 are the order of the pages in PnlProperties and must agree with the
// buttons in connectControls(). setChecked() does not send clicked(), so setting the buttons here
// does not lead back into this method.
void WinDifference::showPage(int page)
{
    PnlProperties->setCurrentIndex(page);
    BvlDeltaE->setChecked(page == 0);
    BvlGraph->setChecked(page == 1);
    BvlChromaticity->setChecked(page == 2);
}

void WinDifference::refresh()
{
    // Read before the models are refreshed, since that can take the selection away.
    const int selected = selectedTest();
    refModel_->refresh();
    testModel_->refresh();
    const auto count = [](std::size_t n) {
        return QString::number(n) + (n == 1 ? QStringLiteral(" specimen") : QStringLiteral(" specimens"));
    };
    LblNRefSpecimens->setText(count(engine_.references().size()));
    LblNTestSpecimens->setText(count(engine_.tests().size()));
    // The lists keep their selections while their rows stay; after a deletion the test shown before stays
    // shown, or the first one comes up.
    const int rows = static_cast<int>(engine_.tests().size());
    // Nothing is selected while there are no references to compare with. If row 4 was shown and 3
    // tests remain, 4 is no longer a row and row 0 comes up.
    if (selectedTest() < 0 && rows > 0 && !engine_.references().empty())
        LstTest->selectRow(selected >= 0 && selected < rows ? selected : 0);
    showStatistics();
    // Called outright although selectRow() may already have led here: when the selection did not
    // change no signal was sent, yet the metric, a threshold or the viewing may have changed what
    // must be shown.
    showSelectedTest();
    updateMenuItems();
    // Sent last, so that whoever listens finds the lists, the statistics and the shown pair up to
    // date.
    emit resultsChanged();
}

void WinDifference::showStatistics()
{
    const auto stats = engine_.statistics();
    label("LblMetric")->setText(Text(MetricName(engine_.metric())));
    const auto f = [](double v) { return Text(FormatMask(v, "#0.00", DecimalChar())); };
    // Statistics over no compared test leave the labels empty.
    label("LblMean")->setText(stats ? f(stats->mean) : QString());
    label("LblStdDev")->setText(stats ? f(stats->stdDev) : QString());
    label("LblMaximum")->setText(stats ? f(stats->maximum) : QString());
}

int WinDifference::selectedTest() const
{
    // Covers a call made before the lists exist.
    if (LstTest == nullptr)
        return -1;
    const QModelIndexList rows = LstTest->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    // With several tests selected the topmost one is shown. The selection model does not promise
    // an order, so the lowest row is searched for: from rows 7, 3 and 5 it is 3.
    int first = rows.front().row();
    for (const QModelIndex& i : rows)
        first = std::min(first, i.row());
    return first;
}

void WinDifference::selectTest(int row)
{
    if (row < 0 || row >= static_cast<int>(engine_.tests().size())) {
        LstTest->clearSelection();
        return;
    }
    LstTest->selectRow(row);
    LstTest->scrollTo(testModel_->index(row, 1));
    // Selecting a row that is already selected sends no signal, so the pair and its reference are
    // brought up to date directly.
    showSelectedTest();
    markPairedReference();
}

void WinDifference::markPairedReference()
{
    // Without a shown test the reference list is left alone, and references the user has picked
    // for copying or deleting stay selected.
    const int row = selectedTest();
    if (row < 0 || row >= static_cast<int>(engine_.tests().size()))
        return;
    // The mark always follows the test shown, or the mark of the test shown before would pass for its
    // partner: a test paired with a reference marks it, even one of another kind or without colorimetry
    // (the reason stands beside it); a test without a partner marks none.
    const auto paired = engine_.referenceFor(static_cast<std::size_t>(row));
    if (!paired || *paired >= engine_.references().size()) {
        LstReference->selectionModel()->clear();
        return;
    }
    const QModelIndex reference = refModel_->index(static_cast<int>(*paired), 1);
    // Makes the reference the current row as well as the selected one, so that the arrow keys
    // carry on from it.
    LstReference->selectionModel()->setCurrentIndex(
        reference, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    LstReference->scrollTo(reference);
}

void WinDifference::clearDifferences()
{
    // Finds the difference labels by the start of their object names, "Lbld" with a small d. A new
    // label for a difference needs such a name, or it would keep the figure of an earlier pair;
    // names that begin with "LblD" are not touched.
    for (QLabel* l : content_->findChildren<QLabel*>())
        if (l->objectName().startsWith(QStringLiteral("Lbld")))
            l->clear();
    LblPassFail->clear();
    // A long reason may have been set in smaller type, so the font kept in the property is
    // restored before the next text.
    LblPassFail->setFont(LblPassFail->property("kvBaseFont").value<QFont>());
    PnlDensity->setCurrentIndex(0);
    Graph2D& g = DiffGraph->graph();
    g.DeleteAllGroups();
    DiffGraph->Redraw();
}

void WinDifference::showSelectedTest()
{
    const int row = selectedTest();
    // Everything is cleared first, so the early returns below cannot leave figures or a curve of
    // an earlier pair behind.
    clearDifferences();
    if (row < 0 || row >= static_cast<int>(engine_.tests().size())) {
        // Without a test the first reference is shown as a single colour, or no colour if there is
        // none.
        ColorPatch1->RefSpecimen = engine_.references().empty() ? nullptr : engine_.references().front();
        ColorPatch1->TestSpecimen = nullptr;
        ColorPatch1->NumColorsToShow = ColorPatch1->RefSpecimen ? 1 : 0;
        ColorPatch1->update();
        return;
    }
    const TestEntry& t = engine_.tests()[static_cast<std::size_t>(row)];
    const auto reference = engine_.referenceFor(static_cast<std::size_t>(row));
    ColorPatch1->TestSpecimen = t.specimen;
    ColorPatch1->RefSpecimen = reference ? engine_.references()[*reference] : nullptr;
    // Only a pair of one kind shows its colours: side by side, specimens of two kinds would mislead. One
    // without results shows the no-colour form beside its partner's colour.
    ColorPatch1->NumColorsToShow = t.state == PairState::Compared || t.state == PairState::NotComputed ? 2 : 0;
    ColorPatch1->update();
    if (t.state != PairState::Compared) {
        // No partner, another kind or no colorimetry: the reason, and nothing of an earlier pair.
        LblPassFail->setStyleSheet(QStringLiteral("color: rgb(224, 32, 0)"));
        LblPassFail->setText(Text(PairStateText(t.state)));
        FitCaptionFont(LblPassFail, 8);
        return;
    }
    const PairDifferences& d = t.differences;
    const DifferenceThresholds& th = engine_.thresholds();
    const char dc = DecimalChar();
    const auto show = [&](const char* name, double value, double threshold, std::string_view mask) {
        QLabel* l = label(name);
        if (l == nullptr)
            return;
        // The limit itself counts as within, and a signed difference is judged by its size: -0.4
        // is within 0.5. The full value is compared, not the rounded text, so 1.004 against a
        // threshold of 1 reads 1.00 and is still red.
        const bool within = std::fabs(value) <= threshold;
        l->setStyleSheet(within ? QStringLiteral("color: rgb(0, 144, 0)") : QStringLiteral("color: rgb(224, 32, 0)"));
        if (!std::isfinite(value)) {
            l->clear();
            return;
        }
        // A value too long for its place (the tristimulus values of a bright lamp) is shown whole: in a
        // smaller type, then without decimals, then in exponent form.
        for (std::string_view m : {mask, std::string_view("-0"), std::string_view("-0.0E+0")}) {
            // An attempt that failed has already reduced the font, so each mask starts again from
            // the full size. If even the exponent form does not fit, it stays as the last one
            // tried.
            l->setFont(l->property("kvBaseFont").value<QFont>());
            l->setText(Text(FormatMask(value, m, dc)));
            if (FitCaptionFont(l, 7))
                break;
        }
    };
    // The colour differences are distances and have no sign, so their masks lack the leading "-"
    // that the component differences below carry.
    show("LbldEab", d.dEab, th.dEab, "#0.00");
    show("LbldECMC", d.dECMC, th.dECMC, "#0.00");
    show("LbldE94", d.dE94, th.dE94, "#0.00");
    show("LbldE2000", d.dE2000, th.dE2000, "#0.00");
    show("LbldXt", d.dXt, th.dXt, "-#0.0");
    show("LbldYt", d.dYt, th.dYt, "-#0.0");
    show("LbldZt", d.dZt, th.dZt, "-#0.0");
    show("Lbldxc", d.dxc, th.dxc, "-#0.0000");
    show("Lbldyc", d.dyc, th.dyc, "-#0.0000");
    show("LbldSum", d.dSum, th.dSum, "-#0.0");
    show("LbldLstar", d.dLstar, th.dLstar, "-#0.0");
    show("Lbldastar", d.dastar, th.dastar, "-#0.0");
    show("Lbldbstar", d.dbstar, th.dbstar, "-#0.0");
    show("LbldCstarab", d.dCstarab, th.dCstarab, "-#0.0");
    show("LbldHstarab", d.dhab, th.dhab, "-#0.0");
    show("LbldEc", d.dEc, th.dEc, "#0.0");
    show("Lbldustar", d.dustar, th.dustar, "-#0.0");
    show("Lbldvstar", d.dvstar, th.dvstar, "-#0.0");
    show("LbldCstaruv", d.dCstaruv, th.dCstaruv, "-#0.0");
    show("LbldHstaruv", d.dhuv, th.dhuv, "-#0.0");
    show("Lbldsuv", d.dsuv, th.dsuv, "-#0.0");
    show("LbldJCIE", d.dJCIE, th.dJCIE, "-#0.0");
    show("LbldCCIE", d.dCCIE, th.dCCIE, "-#0.0");
    show("LbldhCIE", d.dhCIE, th.dhCIE, "-#0.0");
    show("LbldacCIE", d.dacCIE, th.dacCIE, "-#0.0");
    show("LbldbcCIE", d.dbcCIE, th.dbcCIE, "-#0.0");

    // Compared specimens are of one kind, so the type of the test decides the density page for the
    // pair. A type that none of the branches names keeps page 0, set by clearDifferences().
    const SpectrumType type = t.specimen->Type;
    if (type == SpectrumType::EmissiveLight || type == SpectrumType::EmissiveMonitor) {
        PnlDensity->setCurrentIndex(1);
        const bool light = type == SpectrumType::EmissiveLight;
        // One label serves both quantities: a light is judged in lux against dlux, a monitor in
        // cd/m^2 against dcd.
        show("LbldPhoto", d.dPhoto, light ? th.dlux : th.dcd, "-#0.0");
        label("LbldPhoto")->setText(label("LbldPhoto")->text() + (light ? QStringLiteral(" lux") : QStringLiteral(" cd/m^2")));
        // The unit makes the text longer than the one show() fitted, so it has to be fitted once
        // more.
        FitCaptionFont(label("LbldPhoto"), 7);
        if (d.cctAvailable()) {
            show("LbldCCT", d.dCCT, th.dCCT, "-#0");
            label("LbldCCT")->setText(label("LbldCCT")->text() + QStringLiteral(" K"));
            FitCaptionFont(label("LbldCCT"), 7);
        } else {
            // show() is not called on this path, so the colour must be set here; clearing the
            // label removed its text but not the colour of an earlier pair.
            label("LbldCCT")->setStyleSheet(QStringLiteral("color: rgb(224, 32, 0)"));
            label("LbldCCT")->setText(QStringLiteral("OOR"));
        }
    } else if (type == SpectrumType::Reflective) {
        PnlDensity->setCurrentIndex(2);
        show("LbldVdensr", d.dVdens, th.dVdens, "-#0.000");
        show("LbldISO1", d.dISO1, th.dISO1, "-#0.000");
        show("LbldISO2", d.dISO2, th.dISO2, "-#0.000");
        show("LbldAdensRr", d.dAdensR, th.dAdensR, "-#0.000");
        show("LbldAdensGr", d.dAdensG, th.dAdensG, "-#0.000");
        show("LbldAdensBr", d.dAdensB, th.dAdensB, "-#0.000");
        show("LbldEdensR", d.dEdensR, th.dEdensR, "-#0.000");
        show("LbldEdensG", d.dEdensG, th.dEdensG, "-#0.000");
        show("LbldEdensB", d.dEdensB, th.dEdensB, "-#0.000");
        show("LbldIdensR", d.dIdensR, th.dIdensR, "-#0.000");
        show("LbldIdensG", d.dIdensG, th.dIdensG, "-#0.000");
        show("LbldIdensB", d.dIdensB, th.dIdensB, "-#0.000");
        show("LbldTdensR", d.dTdensR, th.dTdensR, "-#0.000");
        show("LbldTdensG", d.dTdensG, th.dTdensG, "-#0.000");
        show("LbldTdensB", d.dTdensB, th.dTdensB, "-#0.000");
    } else if (type == SpectrumType::Transmissive) {
        PnlDensity->setCurrentIndex(3);
        // The visual and A densities stand on both density pages, fed from the same fields of d.
        // The labels of this page end in t and those of the reflective page in r, which keeps the
        // names apart.
        show("LbldVdenst", d.dVdens, th.dVdens, "-#0.000");
        show("LbldAdensRt", d.dAdensR, th.dAdensR, "-#0.000");
        show("LbldAdensGt", d.dAdensG, th.dAdensG, "-#0.000");
        show("LbldAdensBt", d.dAdensB, th.dAdensB, "-#0.000");
        show("LbldMdensRt", d.dMdensR, th.dMdensR, "-#0.000");
        show("LbldMdensGt", d.dMdensG, th.dMdensG, "-#0.000");
        show("LbldMdensBt", d.dMdensB, th.dMdensB, "-#0.000");
    }

    // The verdict is the engine's and is not worked out from the label colours, which judge every
    // figure by its own threshold.
    LblPassFail->setStyleSheet(t.pass ? QStringLiteral("color: rgb(0, 144, 0)") : QStringLiteral("color: rgb(224, 32, 0)"));
    LblPassFail->setText(t.pass ? QStringLiteral("Pass") : QStringLiteral("Fail"));

    // The spectral difference, test minus reference, in percent, over the range both spectra were measured:
    // beyond it one of them holds no value, and a difference from zero would be invented.
    const Specimen& r = *engine_.references()[t.referenceIndex];
    const auto shared = SharedGridRange(r, *t.specimen);
    if (!shared) {
        DiffGraph->Redraw();
        return;
    }
    G2DGroup curve;
    // Both ends are included, hence the 1: from 400 to 700 nm there are 301 points.
    curve.Coordinates.reserve(static_cast<std::size_t>(shared->end - shared->start + 1));
    // The spectra are used through references that may lie in these buffers. There is one for
    // each, so that the second reading cannot overwrite the first, and they live until the curve
    // is built.
    Spectrum401 testScratch, referenceScratch;
    const Spectrum401& test1nm = t.specimen->Read1nm(testScratch);
    const Spectrum401& reference1nm = r.Read1nm(referenceScratch);
    for (std::int64_t nm = shared->start; nm <= shared->end; ++nm) {
        // The arrays start at kGridStart, so that wavelength has index 0 and each further
        // nanometre is one place on.
        const auto i = static_cast<std::size_t>(nm - kGridStart);
        curve.AddCoordinates(static_cast<double>(nm), 100.0 * (test1nm[i] - reference1nm[i]));
    }
    curve.Connect = true;
    curve.DrawWithGroupAttributes = true;
    curve.LineColor = curve.FillColor = curve.OutlineColor = curve.PairLineColor = lineColour_;
    curve.LineWidth = lineWidth_;
    // With no symbol size and no outline, the connecting line is all that is drawn.
    curve.Size = 0;
    curve.OutlineWidth = 0;
    curve.OutlineOpacity = 0;
    DiffGraph->graph().AddGroup(std::move(curve));
    DiffGraph->Redraw();
}

// ---- Graph look ---------------------------------------------------------------------------------------------

void WinDifference::applyGraphLook()
{
    Graph2D& g = DiffGraph->graph();
    g.ShowGridH = g.ShowGridV = ChkShowGrid->isChecked();
    // The swatches show the colours the graph draws with.
    {
        // Blocked so that showing a colour in a swatch is not taken for a choice made by the user.
        const QSignalBlocker b1(CSelGrid), b2(CSelBackground), b3(CSelLine);
        CSelGrid->setColour(g.GridLineColor);
        CSelBackground->setColour(g.ScaleLineRectFillColor);
        CSelLine->setColour(lineColour_);
    }
    // A curve already in the graph is recoloured where it is, without computing the pair again.
    // The attributes must match those showSelectedTest() gives a new curve, or the look would
    // change with the next selection.
    for (G2DGroup& group : g.DataGroups) {
        group.LineColor = group.FillColor = group.OutlineColor = group.PairLineColor = lineColour_;
        group.LineWidth = lineWidth_;
    }
    DiffGraph->Redraw();
}

void WinDifference::chooseGraphColour(ColorSelector* selector, const QString& prompt)
{
    // A cancelled dialog changes nothing.
    if (!selector->PickColour(prompt)) {
        // Sets the swatches back to the colours in use, in case the dialog changed the one it was
        // opened from.
        applyGraphLook();
        return;
    }
    Graph2D& g = DiffGraph->graph();
    // The grid swatch colours the axes too, although the preferences load the two separately;
    // after a choice here they are the same.
    if (selector == CSelGrid)
        g.GridLineColor = g.AxesColor = selector->colour();
    else if (selector == CSelBackground)
        g.ScaleLineRectFillColor = selector->colour();
    else
        lineColour_ = selector->colour();
    applyGraphLook();
}

void WinDifference::lineWidthEdited()
{
    const std::int64_t width = ParseInteger(FldLineWidth->text().toStdString(), DecimalChar());
    // A typed 12 becomes 9 and a typed 0 becomes 1; the field is then rewritten, so it shows the
    // width really drawn.
    lineWidth_ = static_cast<int>(std::clamp<std::int64_t>(width, 1, 9));
    FldLineWidth->setText(QString::number(lineWidth_));
    applyGraphLook();
}

// ---- Menus ----------------------------------------------------------------------------------------------------

void WinDifference::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr)
        return;
    // The bar becomes a child of the window and is deleted with it, which matters because the
    // handlers below hold a pointer to this window.
    bar->setParent(this);
    setMenuBar(bar);
    menuBar_ = bar;
    BindMenuHandler(bar, QStringLiteral("FileSaveGraph"), [this] { fileSaveGraph(); });
    BindMenuHandler(bar, QStringLiteral("FilePrint"), [this] { filePrint(); });
    BindMenuHandler(bar, QStringLiteral("FileExport"), [this] { showExportDialog(); });
    // Copy and paste go to the focused list, which names this window as their owner.
    BindMenuHandler(bar, QStringLiteral("EditCopy"), [] { DispatchEditCopy(); });
    BindMenuHandler(bar, QStringLiteral("EditPaste"), [] { DispatchEditPaste(); });
    // A bar that carries this property keeps its own Close command; on other bars the item closes
    // this window.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    // Runs each time the menu enabling is asked for, and refresh() asks for it, so Export follows
    // the test list as it fills and empties. An item the bar does not have is passed over.
    SetMenuEnabler(bar, [this](QMenuBar& b) {
        if (QAction* exportItem = FindMenuItem(&b, QStringLiteral("FileExport"))) {
            exportItem->setText(QStringLiteral("Export Differences..."));
            exportItem->setEnabled(!engine_.tests().empty());
        }
        if (QAction* copy = FindMenuItem(&b, QStringLiteral("EditCopy")))
            copy->setEnabled(OffersCopy());
    });
    updateMenuItems();
}

void WinDifference::updateMenuItems()
{
    // There is no bar yet when the constructor first refreshes the window.
    if (menuBar_ != nullptr)
        RunMenuEnabling(menuBar_);
}

bool WinDifference::fileSaveGraph()
{
    Graph2D& graph = DiffGraph->graph();
    // The answer holds the path together with the picture format, and is empty when the dialog was
    // cancelled.
    const auto target = dialogs_->chooseGraphPictureFile(this, QDir(FileDialogFolder()).filePath(graph.ProposedFileName()));
    if (!target)
        return false;
    RememberFileDialogFolder(target->path);
    const G2DSaveResult result = graph.SaveGraphAs(target->path, target->format);
    DiffGraph->CanGraph()->update();
    // The graph's own explanation is shown if it gave one, otherwise a general sentence, so a
    // failed save does not go by in silence.
    if (!result.saved)
        dialogs_->showMessage(this, result.message.isEmpty() ? QStringLiteral("** Error ** The graph could not be saved.")
                                                             : result.message);
    return result.saved;
}

bool WinDifference::filePrint()
{
    dialogs_->printGraph(this, *DiffGraph);
    return false;
}

} // namespace kv
