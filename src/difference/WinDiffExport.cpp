/*
 * Builds the export dialog in fixed positions and translates between its check boxes and a
 * DiffExportOptions value. Each box is stored in boxes_ beside a pointer to the option it stands
 * for, so options() and setOptions() are plain loops over that table. updateDone() follows the
 * current difference window and enables Done while that window has tests. Done passes the choices
 * to the window and closes, which deletes the dialog, whereas Cancel only hides it and so keeps
 * the choices.
 */
#include "difference/WinDiffExport.h"

#include "collection/CollectionWidgets.h"
#include "collection/DefaultButton.h"
#include "difference/WinDifference.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

namespace {

// The QPointer clears itself when the dialog is deleted, which is how the next request knows to
// make a new one.
QPointer<WinDiffExport>& Instance()
{
    static QPointer<WinDiffExport> instance;
    return instance;
}

// Positions are given in dialog coordinates; for a control inside a group, origin is the group's
// corner and is taken off. RdoAll at (85, 30) in the group at (10, 10) ends up at (75, 20) within
// it.
template <class W>
W* Place(W* w, const char* name, int x, int y, int width, int height, QPoint origin = {})
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x - origin.x(), y - origin.y(), width, height);
    return w;
}

const QString kDelta = QStringLiteral("\u2206");

} // namespace

// Only a newly made dialog is shown here. One hidden by Cancel is returned as it stands, and
// showing it again is up to the caller.
WinDiffExport* WinDiffExportInstance()
{
    if (!Instance()) {
        Instance() = new WinDiffExport;
        Instance()->show();
    }
    return Instance();
}

WinDiffExport::WinDiffExport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinDiffExport"));
    setWindowTitle(QStringLiteral("Export Differences"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(360, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    QFont small = font();
    small.setPointSize(9);
    small.setBold(false); // stated, so the controls inside the bold-captioned groups do not inherit it
    setFont(small);
    QFont bold = small;
    bold.setBold(true);
    QFont buttons = small;
    buttons.setPointSize(10);

    // Tab order follows the creation order of the design: Cancel, Done, the tests, then the groups.
    BtnCancel = Place(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancel", 68, 365, 69, 22);
    BtnDone = Place(new QPushButton(QStringLiteral("Done"), this), "BtnDone", 223, 365, 69, 22);
    BtnCancel->setFont(buttons);
    BtnDone->setFont(buttons);
    MakeDefaultButton(BtnDone);

    GrpSpecimensToExport = Place(new QGroupBox(QStringLiteral("Specimens to Export"), this), "GrpSpecimensToExport",
                                 10, 10, 340, 50);
    GrpSpecimensToExport->setFont(bold);
    const QPoint s(10, 10);
    RdoAll = Place(new QRadioButton(QStringLiteral("All"), GrpSpecimensToExport), "RdoAll", 85, 30, 90, 20, s);
    RdoSelected =
        Place(new QRadioButton(QStringLiteral("Selected"), GrpSpecimensToExport), "RdoSelected", 200, 30, 100, 20, s);
    RdoAll->setFont(small);
    RdoSelected->setFont(small);
    RdoAll->setChecked(true);

    GrpDataToExport = Place(new QGroupBox(QStringLiteral("Data to Export"), this), "GrpDataToExport", 10, 70, 340, 285);
    GrpDataToExport->setFont(bold);
    const QPoint d(10, 70);
    // Makes one box and enters it in boxes_ with its option. A box made any other way would be
    // missed by options(), setOptions(), Select All and Deselect All.
    const auto check = [&](const char* name, const QString& caption, int x, int y, int w, bool DiffExportOptions::* o) {
        auto* box = Place(new QCheckBox(kDelta + caption, GrpDataToExport), name, x, y, w, 20, d);
        box->setFont(small);
        boxes_.push_back({box, o});
        return box;
    };
    using O = DiffExportOptions;
    ChkSpectrum = check("ChkSpectrum", QStringLiteral("Spectrum"), 20, 150, 110, &O::spectrum);
    // Hidden and disabled, but still in boxes_, so its option keeps travelling through
    // setOptions() and options() like the others.
    ChkSpectrum->setVisible(false);
    ChkSpectrum->setEnabled(false);
    // In the order keyboard focus takes them. The dialog and its columns are wider than first drawn so
    // that the longest captions show whole in the fonts of every platform.
    check("ChkXYZ", QStringLiteral("XYZ"), 20, 175, 110, &O::XYZ);
    check("ChkxyY", QStringLiteral("yY"), 130, 175, 110, &O::xyY);
    check("ChkLab", QStringLiteral("L*a*b*"), 20, 200, 110, &O::Lab);
    check("ChkLCHab", QStringLiteral("L*C*h(ab)"), 130, 200, 110, &O::LCHab);
    check("ChkLabCh", QStringLiteral("L*a*b*C*h"), 240, 200, 105, &O::LabCh);
    check("ChkLuv", QStringLiteral("L*u*v*"), 20, 225, 110, &O::Luv);
    check("ChkLChuv", QStringLiteral("L*C*h*(uv)"), 130, 225, 110, &O::LChuv);
    check("ChkLuvChs", QStringLiteral("L*u*v*C*hs"), 240, 225, 105, &O::LuvChs);
    check("ChkJCh", QStringLiteral("JCh"), 20, 250, 110, &O::JCh);
    check("ChkJab", QStringLiteral("Jab"), 130, 250, 110, &O::Jab);
    check("ChkJChab", QStringLiteral("JChab"), 240, 250, 105, &O::JChab);
    check("ChkICCT", QStringLiteral("I,CCT"), 20, 275, 110, &O::ICCT);
    check("ChkStatusV", QStringLiteral("Status V"), 130, 275, 110, &O::statusV);
    check("ChkISO1", QStringLiteral("ISO 1"), 240, 275, 105, &O::ISO1);
    check("ChkISO2", QStringLiteral("ISO 2"), 20, 300, 110, &O::ISO2);
    check("ChkStatusA", QStringLiteral("Status A"), 130, 300, 110, &O::statusA);
    check("ChkStatusE", QStringLiteral("Status E"), 240, 300, 105, &O::statusE);
    check("ChkStatusI", QStringLiteral("Status I"), 20, 325, 110, &O::statusI);
    check("ChkStatusM", QStringLiteral("Status M"), 130, 325, 110, &O::statusM);
    check("ChkStatusT", QStringLiteral("Status T"), 240, 325, 105, &O::statusT);
    check("ChkSpectralSum", QStringLiteral("\u2211"), 240, 175, 105, &O::spectralSum);
    BtnAll = Place(new QPushButton(QStringLiteral("Select All"), GrpDataToExport), "BtnAll", 50, 90, 100, 20, d);
    BtnReset = Place(new QPushButton(QStringLiteral("Deselect All"), GrpDataToExport), "BtnReset", 210, 90, 100, 20, d);
    BtnAll->setFont(small);
    BtnReset->setFont(small);
    BtnAll->setAutoDefault(false);
    BtnReset->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    check("ChkdE1976", QStringLiteral("E1976"), 20, 125, 80, &O::dE1976);
    check("ChkdE1994", QStringLiteral("E1994"), 102, 125, 80, &O::dE1994);
    check("ChkdECMC", QStringLiteral("ECMC"), 184, 125, 80, &O::dECMC);
    check("ChkdE2000", QStringLiteral("E2000"), 266, 125, 80, &O::dE2000);

    // Has to follow the last check() call, since it sets only the boxes already in the table.
    setOptions(DiffExportOptions{});
    FitCaptions(this, 9);

    connect(BtnCancel, &QPushButton::clicked, this, &WinDiffExport::BtnCancel_Action);
    connect(BtnDone, &QPushButton::clicked, this, &WinDiffExport::BtnDone_Action);
    connect(BtnAll, &QPushButton::clicked, this, &WinDiffExport::BtnAll_Action);
    connect(BtnReset, &QPushButton::clicked, this, &WinDiffExport::BtnReset_Action);
    updateDone();
}

DiffExportOptions WinDiffExport::options() const
{
    DiffExportOptions o;
    o.allTests = RdoAll->isChecked();
    for (const Box& b : boxes_)
        o.*(b.option) = b.box->isChecked();
    return o;
}

// Both radio buttons are set because Qt ignores unchecking the checked button of an exclusive
// group. For allTests = false the first line therefore does nothing to a checked RdoAll, and
// checking RdoSelected is what switches it off.
void WinDiffExport::setOptions(const DiffExportOptions& options)
{
    RdoAll->setChecked(options.allTests);
    RdoSelected->setChecked(!options.allTests);
    for (const Box& b : boxes_)
        b.box->setChecked(options.*(b.option));
}

void WinDiffExport::updateDone()
{
    // Follow the difference window's results without ever making a difference window.
    WinDifference* window = ExistingWinDifference();
    // Connections are made only when the window differs from the one watched, so repeated calls
    // don't stack them up. A destroyed window has already cleared watched_, and there is nothing
    // to disconnect.
    if (window != watched_) {
        if (watched_)
            disconnect(watched_, nullptr, this, nullptr);
        watched_ = window;
        if (window != nullptr) {
            connect(window, &WinDifference::resultsChanged, this, &WinDiffExport::updateDone);
            // Queued, so that updateDone() looks for a window after the old one's destructor has
            // finished and not in the middle of it.
            connect(window, &QObject::destroyed, this, &WinDiffExport::updateDone, Qt::QueuedConnection);
        }
    }
    BtnDone->setEnabled(window != nullptr && !window->engine().tests().empty());
}

void WinDiffExport::showEvent(QShowEvent* event)
{
    updateDone();
    QWidget::showEvent(event);
}

void WinDiffExport::BtnDone_Action()
{
    // The button's state is brought up to date first, because this method is public and can be
    // called without a click. Any outcome other than Failed closes the dialog.
    updateDone();
    WinDifference* window = ExistingWinDifference();
    if (!BtnDone->isEnabled() || window == nullptr)
        return;
    // A failed write was reported by the export; the dialog stays for another try.
    if (window->exportDifferences(options()) == WinDifference::ExportOutcome::Failed)
        return;
    close();
}

// Hiding doesn't trigger the deletion on close. The boxes stay as they were, and showEvent()
// refreshes Done when the dialog returns.
void WinDiffExport::BtnCancel_Action()
{
    hide();
}

void WinDiffExport::BtnAll_Action()
{
    // setOptions() also sets the radio buttons, so the present choice of tests is copied into the
    // new options first; otherwise Select All would change which tests are exported.
    setOptions([this] {
        DiffExportOptions o = DiffExportOptions::SelectAll();
        o.allTests = RdoAll->isChecked();
        return o;
    }());
}

void WinDiffExport::BtnReset_Action()
{
    DiffExportOptions o = DiffExportOptions::DeselectAll();
    o.allTests = RdoAll->isChecked();
    // The hidden spectrum box stays ticked after Deselect All, as the user has no way to tick it
    // again.
    o.spectrum = true;
    setOptions(o);
}

} // namespace kv
