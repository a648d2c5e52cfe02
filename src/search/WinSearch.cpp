/*
 * Compares reference specimens with the specimens of the open collection windows and shows, for
 * one reference at a time, the matches, the colours and the spectral curves. References arrive by
 * drop, by paste or through addReferences, and each is kept as a private copy computed under
 * viewing settings that the constructor reads once. A search gathers the checked collections,
 * passes them with the references to SearchSpectralMatches and keeps the outcome; selectReference
 * then fills the result list from it, and selectResult adds the chosen match to the patch and the
 * graph. The display relies on references_, outcome_ and shownReference_ agreeing about which
 * index means which reference, so code that replaces one has to reset the others. While code
 * rebuilds the lists, updating_ is true and the selection handlers stand still.
 */
#include "search/WinSearch.h"

#include "collection/CollectionWidgets.h"
#include "collection/DefaultButton.h"
#include "collection/FileDialogs.h"
#include "collection/MenuBar.h"
#include "collection/PastedText.h"
#include "collection/SpecimenListModel.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "base/NumberParse.h"
#include "colour/ReferenceTables.h"
#include "files/SafeWrite.h"
#include "files/SpecimenSwatch.h"
#include "graph/widgets/SwatchDelegate.h"
#include "graph/G2DGroup.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "model/MeasuredRange.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

namespace {

// Data role on the swatch item (column 0) of a reference row: the reference's index in
// references_. Rows of the result list carry no such index; there the row number itself counts.
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr const char* kNoMatches = "No matches found";
// The result list shows differences to seven significant digits; the export writes them in full.
constexpr int kShownDigits = 7;

QString Str(const std::string& s) { return QString::fromStdString(s); }

// One set of hooks serves the whole program, built on first use. SetDefaultHooks changes its
// members in place, so a window that is already open uses the new ones at its next message or file
// choice.
WinSearch::Hooks& DefaultHooks()
{
    static WinSearch::Hooks hooks{
        [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QStringLiteral("Search"), text); },
        [](QWidget* parent, const QString& proposed) {
            return ChooseFileToSave(parent, QStringLiteral("Export Search Results"), proposed,
                                    QStringLiteral("Text Files (*.txt)"));
        },
    };
    return hooks;
}

// The window deletes itself when closed. A QPointer turns null at that moment, which is how
// WinSearchInstance knows that it has to make a new one.
QPointer<WinSearch>& Instance()
{
    static QPointer<WinSearch> window;
    return window;
}

// The swatches of the lists take the display model the colour patches paint with.
MonitorModel Monitor()
{
    const PatchDisplayModel display = ColorPatch::CurrentDisplayModel();
    MonitorModel m;
    m.white = display.white;
    m.xyzToRgb = display.matrix;
    m.invGamma = display.inverseGamma;
    return m;
}

// Rendered when a row is made, so a row keeps the picture of the display model that stood at that
// time.
QImage SwatchOf(const Specimen& s) { return MakeColorBoxPicture(s, Monitor()); }

// The viewing settings the search computes its references under, as plain values a worker thread can take.
struct ReferenceConditions {
    int observer = 0;
    Spectrum401 illuminant{};
    RGBMatrix rgbMatrix{};
    double invGamma = 0.0;
};

// The search's own copy of a reference, computed under its settings: computing the reference must not
// change what its collection shows.
void MakeReference(const Specimen& source, Specimen& copy, const ReferenceConditions& c)
{
    // The copy comes first because ComputeColorimetry works on the specimen it is called on;
    // source stays const and keeps the colorimetry its collection shows.
    CopySpecimen(source, copy);
    copy.ComputeColorimetry(c.observer, c.illuminant, false, nullptr, false, nullptr, 200.0, 0.69, 1.0, 1.0,
                            c.rgbMatrix, c.invGamma, 0);
}


// A reference list that takes specimens dropped from collection windows.
class ReferenceList : public CustomListBoxSearch {
public:
    ReferenceList(WinSearch* owner, QWidget* parent) : CustomListBoxSearch(parent), owner_(owner)
    {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        // A dropped specimen goes to the end of the list wherever the mouse lets go, so a mark
        // between two rows would promise a position that is not kept.
        setDropIndicatorShown(false);
    }

protected:
    // Enter and move events get the same answer, so a drag accepted at the edge stays accepted
    // while it crosses the rows. The data is not resolved until the drop.
    void dragEnterEvent(QDragEnterEvent* event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { accept(event); }
    void dropEvent(QDropEvent* event) override
    {
        // The drag's source learns from this answer whether the drop was taken. A drag that cannot
        // be resolved, or a text that added no reference, is ignored.
        if (owner_->dropOnReferences(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    template <class E>
    void accept(E* event)
    {
        if (OffersSpecimensOrText(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    WinSearch* owner_;
};

// The position is in the parent's coordinates, so captions on the property pages are passed with
// the pages' origin already subtracted.
QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int w, int h, bool bold, int size = 10)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(size);
    f.setBold(bold);
    label->setFont(f);
    label->setGeometry(x, y, w, h);
    return label;
}

// The settings common to the three lists. The resize mode set here applies to all columns at once,
// so a caller that wants one column to stretch has to say so after this call, or it would be set
// back to Fixed. The horizontal scroll bar is off, so the column widths have to fit the list's
// width.
void SetUpTable(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setHorizontalScrollBarPolicy(::Qt::ScrollBarAlwaysOff);
    view->setShowGrid(true);
}

} // namespace

// An empty member leaves the hook in force as it is, so a caller can replace the message box and
// keep the file dialog, or the reverse.
void WinSearch::SetDefaultHooks(Hooks hooks)
{
    if (hooks.showMessage)
        DefaultHooks().showMessage = std::move(hooks.showMessage);
    if (hooks.chooseSaveFile)
        DefaultHooks().chooseSaveFile = std::move(hooks.chooseSaveFile);
}

const WinSearch::Hooks& WinSearch::hooks() const
{
    return DefaultHooks();
}

// The order of the steps matters: setUpGraph reads the grid check box and listOpenCollections
// fills the collection list, and createControls makes both.
WinSearch::WinSearch(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WinSearch"));
    setWindowTitle(QStringLiteral("Search"));
    // Closing destroys the window together with its references and its search outcome; opening the
    // search again starts with empty lists.
    setAttribute(::Qt::WA_DeleteOnClose);
    SetBackgroundPane(this, QStringLiteral("content"), QColor(203, 203, 203))->setFixedSize(kWidth, kHeight);
    createControls();
    takeViewingSettings();
    setUpGraph();
    listOpenCollections();
    // Collections already on screen were listed by the call above; from here on the filter reports
    // those shown or hidden later. A window met by both ways gets one row, since followCollection
    // ignores one it already has.
    qApp->installEventFilter(this);
    // The keyboard starts where the tab order starts, whether the panel stands whole or is later moved into
    // a scroll area beside the palette, where the control that held the focus loses it.
    LstCollection->setFocus();
}

// Both steps run while the window is still whole. The child controls are deleted later, in the
// base class's destructor, when the members their handlers use are already gone.
WinSearch::~WinSearch()
{
    DisconnectFieldsFrom(this);
    qApp->removeEventFilter(this);
}

// Builds the controls at fixed positions, connects them and sets the starting values last. Those
// settings run the connected handlers, which draw on SpectrumGraph and write to the tolerance
// field, so these have to exist before the end of the method is reached. The graph's own colours
// and scales follow in setUpGraph.
void WinSearch::createControls()
{
    QWidget* w = centralWidget();
    const App& app = AppInstance();

    LstCollection = new QTableWidget(0, 2, w);
    LstCollection->setObjectName(QStringLiteral("LstCollection"));
    LstCollection->setGeometry(20, 273, 260, 338);
    LstCollection->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Collection")});
    SetUpTable(LstCollection);
    LstCollection->setColumnWidth(0, kSwatchColumnWidth);
    LstCollection->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Replaces the single selection that SetUpTable has just set: collections are chosen by their
    // check boxes, and a highlighted row would mean nothing here.
    LstCollection->setSelectionMode(QAbstractItemView::NoSelection);

    Caption(w, QStringLiteral("Search Within:"), 20, 253, 100, 20, true);
    Caption(w, QStringLiteral("For Matches To:"), 300, 253, 110, 20, true);
    Caption(w, QStringLiteral("Search Results:"), 580, 253, 110, 20, true);

    BtnSearch = new QPushButton(QStringLiteral("Search"), w);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnSearch->setGeometry(530, 621, 80, 20);
    MakeDefaultButton(BtnSearch);
    connect(BtnSearch, &QPushButton::clicked, this, &WinSearch::BtnSearch_Action);

    BtnClear = new QPushButton(QStringLiteral("Clear"), w);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClear->setGeometry(235, 621, 100, 20);
    connect(BtnClear, &QPushButton::clicked, this, &WinSearch::BtnClear_Action);

    // A white frame with rounded corners around the graph, its lower edge on the graph's.
    auto* frame = new QFrame(w);
    frame->setGeometry(187, 22, 496, 208);
    frame->setStyleSheet(QStringLiteral("QFrame { background: white; border: 3px solid black; border-radius: 8px; }"));
    SpectrumGraph = new Graph2DView(w);
    SpectrumGraph->setObjectName(QStringLiteral("SpectrumGraph"));
    SpectrumGraph->setGeometry(195, 30, 480, 200);
    SpectrumGraph->setFocusPolicy(::Qt::NoFocus);

    ColorPatch1 = new ColorPatch(w);
    ColorPatch1->setObjectName(QStringLiteral("ColorPatch1"));
    ColorPatch1->setGeometry(20, 20, 150, 208);
    ColorPatch1->ShowIdentifiers = true;

    referenceModel_ = new QStandardItemModel(0, 2, this);
    referenceModel_->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Id1")});
    LstReference = new ReferenceList(this, w);
    LstReference->setObjectName(QStringLiteral("LstReference"));
    // The model has to be in place before the lines below: column widths and a single column's
    // resize mode need columns to act on, and the view gets the selection model connected below
    // from this call.
    LstReference->setModel(referenceModel_);
    LstReference->setGeometry(300, 273, 260, 338);
    SetUpTable(LstReference);
    LstReference->setColumnWidth(0, kSwatchColumnWidth);
    LstReference->setItemDelegateForColumn(0, new SwatchDelegate(LstReference));
    LstReference->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // This connects to the selection model made for the present model. Giving the view another
    // model later would replace it, and the handler would stay behind on the old one.
    connect(LstReference->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Adding and removing rows can move the current row as well; updating_ keeps those
                // moves from being taken for a choice by the user. Without a current row,
                // current.row() is -1, which selectReference refuses.
                if (!updating_)
                    selectReference(current.row());
            });

    resultModel_ = new QStandardItemModel(0, 4, this);
    resultModel_->setHorizontalHeaderLabels(
        {QStringLiteral(" "), QStringLiteral("Id1"), QStringLiteral("Collection"), QStringLiteral("RMSD")});
    LstResults = new CustomListBoxSearch(w);
    LstResults->setObjectName(QStringLiteral("LstResults"));
    LstResults->setModel(resultModel_);
    LstResults->setGeometry(580, 273, 350, 338);
    SetUpTable(LstResults);
    LstResults->setColumnWidth(0, kSwatchColumnWidth);
    LstResults->setItemDelegateForColumn(0, new SwatchDelegate(LstResults));
    LstResults->setColumnWidth(1, 110);
    LstResults->setColumnWidth(3, 95);
    // The Collection column takes what the three fixed columns leave of the list's width.
    LstResults->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(LstResults->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!updating_)
                    selectResult(current.row());
            });
    setTabOrder(LstCollection, BtnSearch);
    setTabOrder(BtnSearch, BtnClear);
    setTabOrder(BtnClear, LstResults);
    setTabOrder(LstResults, LstReference);

    // The Properties box: a black title bar, a bar down its left side, and two buttons that act as the tabs
    // of its two pages.
    auto* title = new BlackBar(w);
    title->setGeometry(698, 20, 233, 20);
    QLabel* properties = Caption(title, QStringLiteral("Properties"), 5, 1, 90, 18, true);
    properties->setStyleSheet(QStringLiteral("color: white;"));
    (new BlackBar(w))->setGeometry(698, 40, 3, 210);
    BvlDeltaE = new QPushButton(QStringLiteral("Tolerance"), w);
    BvlDeltaE->setObjectName(QStringLiteral("BvlDeltaE"));
    BvlDeltaE->setGeometry(702, 40, 70, 20);
    BvlDeltaE->setToolTip(QStringLiteral("Search properties"));
    BvlGraph = new QPushButton(QStringLiteral("Graph"), w);
    BvlGraph->setObjectName(QStringLiteral("BvlGraph"));
    BvlGraph->setGeometry(774, 40, 60, 20);
    BvlGraph->setToolTip(QStringLiteral("Spectral graph properties"));
    for (QPushButton* b : {BvlDeltaE, BvlGraph}) {
        b->setCheckable(true);
        // A click on a tab does not take the keyboard focus itself. Copying depends on that focus:
        // ProcessCopyString picks its specimen by the list that holds it.
        b->setFocusPolicy(::Qt::NoFocus);
        QFont f = b->font();
        f.setPointSize(8);
        b->setFont(f);
    }
    connect(BvlDeltaE, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(BvlGraph, &QPushButton::clicked, this, [this] { showPage(1); });

    PnlProperties = new QStackedWidget(w);
    PnlProperties->setObjectName(QStringLiteral("PnlProperties"));
    PnlProperties->setGeometry(702, 60, 230, 190);
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    PnlProperties->addWidget(page0);
    PnlProperties->addWidget(page1);
    // Positions on the pages are written in window coordinates and moved by this origin: a caption
    // at 712, 68 in the window stands at 10, 8 on its page. The origin has to match the position
    // given to PnlProperties above.
    const int ox = 702, oy = 60; // the pages' origin in the window

    Caption(page0, QStringLiteral("Search Tolerance"), 712 - ox, 68 - oy, 140, 18, true, 11);
    SldTolerance = new QSlider(::Qt::Horizontal, page0);
    SldTolerance->setObjectName(QStringLiteral("SldTolerance"));
    SldTolerance->setGeometry(717 - ox, 96 - oy, 150, 28);
    // Hundredths of the tolerance.
    SldTolerance->setRange(static_cast<int>(std::lround(kLowestSearchTolerance * 100.0)),
                           static_cast<int>(std::lround(kHighestSearchTolerance * 100.0)));
    SldTolerance->setSingleStep(1);
    SldTolerance->setPageStep(1);
    FldTolerance = new QLineEdit(page0);
    FldTolerance->setObjectName(QStringLiteral("FldTolerance"));
    FldTolerance->setGeometry(877 - ox, 98 - oy, 40, 20);
    FldTolerance->setAlignment(::Qt::AlignRight);
    FldTolerance->setToolTip(QStringLiteral("A tolerance from %1 to %2")
                                 .arg(Str(SearchNumberText(kLowestSearchTolerance, AppInstance().DecimalChar)),
                                      Str(SearchNumberText(kHighestSearchTolerance, AppInstance().DecimalChar))));
    // Return or leaving the field takes a typed tolerance (Qt signals only a changed text on leaving).
    connect(FldTolerance, &QLineEdit::editingFinished, this, [this] { takeTypedTolerance(); });
    // Any change of the slider, by hand or by setTolerancePosition, makes its position the
    // tolerance, in whole hundredths: position 25 means 0.25. Code that wants to move the slider
    // and keep a finer value has to block this signal, as takeTypedTolerance does.
    connect(SldTolerance, &QSlider::valueChanged, this, [this](int v) {
        tolerance_ = v / 100.0;
        FldTolerance->setText(Str(SearchNumberText(tolerance_, AppInstance().DecimalChar)));
    });

    ChkShowGrid = new QCheckBox(QStringLiteral("Grid"), page1);
    ChkShowGrid->setObjectName(QStringLiteral("ChkShowGrid"));
    ChkShowGrid->setGeometry(707 - ox, 66 - oy, 80, 20);
    ChkShowGrid->setToolTip(QStringLiteral("Show spectrum graph grid"));
    connect(ChkShowGrid, &QCheckBox::toggled, this, &WinSearch::setShowGrid);
    // Makes one colour selector of the Graph page; y is in window coordinates. A press lets the
    // user pick, then hands apply the colour the selector holds and redraws. prompt and apply are
    // captured by value because the handler runs long after this call has returned.
    auto swatch = [&](const char* name, int y, Colour32 colour, const QString& prompt, auto apply) {
        auto* s = new ColorSelector(page1);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(732 - ox, y - oy, 40, 20);
        s->setColour(colour);
        connect(s, &ColorSelector::pressed, this, [this, s, prompt, apply] {
            s->PickColour(prompt);
            apply(s->colour());
            SpectrumGraph->Redraw();
        });
        return s;
    };
    RctGrid = swatch("RctGrid", 93, app.SearchSpecGridLineColor, QStringLiteral("Select the grid color"),
                     [this](Colour32 c) { SpectrumGraph->graph().GridLineColor = c; });
    auto separator = [page1](int y) {
        auto* line = new QFrame(page1);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(707 - 702, y - 60, 220, 4);
    };
    separator(117);
    Caption(page1, QStringLiteral("Background"), 707 - ox, 123 - oy, 100, 20, true);
    RctBackground = swatch("RctBackground", 147, app.SearchSpecBackgroundColor,
                           QStringLiteral("Select the background color"),
                           [this](Colour32 c) { SpectrumGraph->graph().ScaleLineRectFillColor = c; });
    separator(171);
    Caption(page1, QStringLiteral("Line"), 707 - ox, 177 - oy, 100, 20, true);
    RctLine = swatch("RctLine", 201, app.SearchSpecLineColor, QStringLiteral("Select the line color"),
                     [this](Colour32 c) {
                         // The first group is the reference's curve, since showReferenceCurve adds
                         // it before the match; the match keeps its red. The list is empty until a
                         // reference has been shown, and then the colour is simply read from
                         // RctLine when the first curve is made.
                         auto& groups = SpectrumGraph->graph().DataGroups;
                         if (!groups.empty())
                             groups.front().LineColor = c, groups.front().FillColor = c;
                     });
    FldLineWidth = new QLineEdit(page1);
    FldLineWidth->setObjectName(QStringLiteral("FldLineWidth"));
    FldLineWidth->setGeometry(842 - ox, 201 - oy, 40, 20);
    FldLineWidth->setAlignment(::Qt::AlignRight);
    connect(FldLineWidth, &QLineEdit::textChanged, this, &WinSearch::setLineWidthText);
    auto* arrows = new UpDownArrows(page1);
    arrows->setGeometry(886 - ox, 201 - oy, 13, 21);
    // Steps from the number in the field and stays within 1 to 9: up from 9 gives 10, which is
    // held at 9. The new text reaches the graph through textChanged.
    auto step = [this](int by) {
        const std::int64_t n = ParseInteger(FldLineWidth->text().toStdString(), AppInstance().DecimalChar);
        FldLineWidth->setText(QString::number(std::clamp<std::int64_t>(n + by, 1, 9)));
    };
    connect(arrows, &UpDownArrows::up, this, [step] { step(1); });
    connect(arrows, &UpDownArrows::down, this, [step] { step(-1); });
    QLabel* widthCaption = Caption(page1, QStringLiteral("Line width"), 828 - ox, 221 - oy, 70, 20, false);
    widthCaption->setAlignment(::Qt::AlignHCenter);

    // Starting values: the search settings of the preferences, a tolerance outside the slider's range
    // (an unset 0 among them) starting at the slider's lowest step.
    const double stored = app.SearchTolerance;
    tolerance_ = stored >= kLowestSearchTolerance && stored <= kHighestSearchTolerance ? stored : kLowestSearchTolerance;
    SldTolerance->setValue(static_cast<int>(std::lround(tolerance_ * 100.0)));
    // Written here as well as by the slider's handler: a slider that already stands at the wanted
    // position signals no change, and the field would stay empty.
    FldTolerance->setText(Str(SearchNumberText(tolerance_, app.DecimalChar)));
    // Held to the widths the arrows can reach, so a stored 0 starts as 1.
    lineWidth_ = static_cast<int>(std::clamp<std::int64_t>(app.SearchSpecLineWidth, 1, 9));
    FldLineWidth->setText(QString::number(lineWidth_));
    // One box stands for both directions of the grid, so it starts checked if either is stored as
    // shown; setUpGraph then gives both the state of the box.
    ChkShowGrid->setChecked(app.SearchSpecShowGridH || app.SearchSpecShowGridV);
    showPage(0);
    FitCaptions(w, 7);
}

// Clicking a checkable button toggles it, so a click on the tab already in front would release it.
// Both states are therefore set from the page number, and exactly one tab stays down.
void WinSearch::showPage(int page)
{
    PnlProperties->setCurrentIndex(page);
    BvlDeltaE->setChecked(page == 0);
    BvlGraph->setChecked(page == 1);
}

// Reads the settings into members from which addReferences and ProcessPasteText both build their
// conditions, so dropped and pasted references are computed alike and can be compared with each
// other.
void WinSearch::takeViewingSettings()
{
    const App& app = AppInstance();
    observer_ = static_cast<int>(app.CollObserver);
    // A stored illuminant outside the table is brought to the nearest row, -1 to row 0 for
    // instance, because the next line uses it as an index without a further check.
    const auto row = static_cast<std::size_t>(std::clamp<std::int64_t>(app.CollIlluminant, 0, kIlluminantRows - 1));
    illuminant_ = gIlluminantSPD[row];
    rgbMatrix_ = app.gXYZtoRGB;
    invGamma_ = app.ginvgamma;
}

// Sets the look of the graph before a reference is chosen. The horizontal axis stays at 380 to
// 780; showReferenceCurve later replaces the vertical scale, its label and its tick format to suit
// the reference's kind.
void WinSearch::setUpGraph()
{
    const App& app = AppInstance();
    Graph2D& g = SpectrumGraph->graph();
    g.AxesColor = Colour32::fromRgb(192, 192, 192);
    g.ScaleLineRectColor = Colour32::fromRgb(0, 0, 0);
    g.TickMarkLabelColor = Colour32::fromRgb(0, 0, 0);
    g.TitleColor = Colour32::fromRgb(0, 0, 0);
    g.ScaleLineRectFillColor = app.SearchSpecBackgroundColor;
    g.GridLineColor = app.SearchSpecGridLineColor;
    g.SetDataRectangle(0.85, 0.3, 6, 2);
    g.SetDataRectSpacing(0.04);
    g.ScaleLabelV = QStringLiteral("Reflectance, %");
    g.SetScaleLabelSpacingV(0.85);
    g.SetScaleLabelFontSize(10);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 400);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", 0, 100, 25, 25);
    g.SetTickMarkLabelFontSize(10);
    g.TickMarkLabelFormatH = std::string("0");
    g.TickMarkLabelFormatV = std::string("0");
    g.SetDecimalChar(app.DecimalChar);
    g.ShowGridH = ChkShowGrid->isChecked();
    g.ShowGridV = ChkShowGrid->isChecked();
    g.ShowLegend = true;
    g.ShowBackgroundImage = false;
    g.SetTitleFontSize(12);
    g.SetTitleSpacing(0.25);
    g.TitleFontBold = true;
    SpectrumGraph->Initialize();
}

// ---- The collections to search -----------------------------------------------------------------------

void WinSearch::listOpenCollections()
{
    // In the order the windows were opened (their source numbers rise with each new window): the
    // application's list of windows has no order of its own.
    std::vector<WinCollection*> open;
    // Only windows on screen are taken, the same rule eventFilter follows when it drops a
    // collection that is hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* collection = qobject_cast<WinCollection*>(w); collection && collection->isVisible())
            open.push_back(collection);
    std::sort(open.begin(), open.end(), [](const WinCollection* x, const WinCollection* y) {
        return x->specimenSourceId() < y->specimenSourceId();
    });
    for (WinCollection* collection : open)
        followCollection(collection);
}

// Adds a window as the last row, checked. Row i of LstCollection and collectionRows_[i] always
// belong to the same window, so both grow here together. Show events come again for a window
// already listed, hence the search for it first. A window hidden and shown again returns as a new
// last row, checked anew.
void WinSearch::followCollection(WinCollection* window)
{
    for (const auto& row : collectionRows_)
        if (row.data() == static_cast<QObject*>(window))
            return;
    const int r = LstCollection->rowCount();
    LstCollection->insertRow(r);
    auto* check = new QTableWidgetItem;
    check->setFlags(::Qt::ItemIsUserCheckable | ::Qt::ItemIsEnabled);
    check->setCheckState(::Qt::Checked);
    LstCollection->setItem(r, 0, check);
    auto* title = new QTableWidgetItem(window->documentTitle());
    title->setFlags(::Qt::ItemIsEnabled);
    LstCollection->setItem(r, 1, title);
    collectionRows_.emplace_back(static_cast<QObject*>(window));
    // The signal comes from QObject's destructor, when the window is no longer a WinCollection.
    // forgetCollection therefore takes a plain QObject and does no more than compare its address.
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { forgetCollection(gone); });
    connect(window, &WinCollection::documentTitleChanged, this, [this, window](const QString& text) {
        // The row is looked up at each change of title, since rows above it may have been removed
        // after the connection was made.
        for (std::size_t i = 0; i < collectionRows_.size(); ++i)
            if (collectionRows_[i].data() == static_cast<QObject*>(window))
                LstCollection->item(static_cast<int>(i), 1)->setText(text);
    });
}

// Takes the window's row and its entry out together, which keeps the two lists parallel. After a
// removal the next entry has moved to index i, so i advances only when nothing was removed. The
// standing search outcome is not touched: matches already found in that collection stay listed.
void WinSearch::forgetCollection(const QObject* window)
{
    for (std::size_t i = 0; i < collectionRows_.size();) {
        // A destroyed window's pointer has already gone null; both mean the row has no window any more.
        if (collectionRows_[i].isNull() || collectionRows_[i].data() == window) {
            LstCollection->removeRow(static_cast<int>(i));
            collectionRows_.erase(collectionRows_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Installed on the application, so it sees the events of every object; the event type is tested
// first and the cast is made for show and hide events alone. It only watches: the event goes on to
// its receiver by the base class's answer.
bool WinSearch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        if (auto* collection = qobject_cast<WinCollection*>(watched); collection && collection->isWindow()) {
            if (type == QEvent::Show)
                followCollection(collection);
            else
                forgetCollection(collection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

int WinSearch::collectionRowCount() const { return LstCollection->rowCount(); }

// Null for a row out of range and also for a window that has been destroyed while its row still
// stands, so callers have to test the result.
WinCollection* WinSearch::collectionAt(int row) const
{
    return row >= 0 && row < collectionRowCount()
               ? qobject_cast<WinCollection*>(collectionRows_[static_cast<std::size_t>(row)].data())
               : nullptr;
}

QString WinSearch::collectionTitleAt(int row) const
{
    return row >= 0 && row < collectionRowCount() ? LstCollection->item(row, 1)->text() : QString();
}

bool WinSearch::collectionChecked(int row) const
{
    return row >= 0 && row < collectionRowCount() && LstCollection->item(row, 0)->checkState() == ::Qt::Checked;
}

void WinSearch::setCollectionChecked(int row, bool checked)
{
    if (row >= 0 && row < collectionRowCount())
        LstCollection->item(row, 0)->setCheckState(checked ? ::Qt::Checked : ::Qt::Unchecked);
}

// ---- References ---------------------------------------------------------------------------------------

void WinSearch::addReferences(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    // From the first copy to the last reference listed.
    ProgressOperation progress(QStringLiteral("Copying %1 references").arg(specimens.size()),
                               static_cast<std::int64_t>(specimens.size()), specimens.size() >= kDropProgressFrom,
                               this);
    // Listing leaves the display as it is. A reference added here is shown when the user selects
    // it, or by the next search if no row is selected then.
    const QScopedValueRollback<bool> guard(updating_, true);
    const ReferenceConditions conditions{observer_, illuminant_, rgbMatrix_, invGamma_};
    std::int64_t done = 0;
    for (const auto& source : specimens) {
        // Counted before the test for null, so that the bar reaches its end even when some entries
        // are skipped.
        progress.advance(++done);
        if (!source)
            continue;
        auto copy = std::make_shared<Specimen>();
        MakeReference(*source, *copy, conditions);
        // The reference is stored before its row is made, because addReferenceRow takes its index
        // from the size of the list. The same specimen given twice becomes two references.
        references_.push_back(copy);
        addReferenceRow(*copy);
    }
    updateMenuItems();
}

// The specimen has to be the last element of references_ already: the third reference gets index
// 2. Called on an empty list, size() - 1 would wrap round to a huge number, which the readers of
// kIndexRole refuse as out of range.
void WinSearch::addReferenceRow(const Specimen& specimen)
{
    auto* swatch = new QStandardItem;
    swatch->setData(SwatchOf(specimen), ::Qt::DecorationRole);
    swatch->setData(static_cast<qulonglong>(references_.size() - 1), kIndexRole);
    auto* id = new QStandardItem(Str(specimen.Id1));
    referenceModel_->appendRow({swatch, id});
}

// Specimens dragged inside the program are tried first, then text. A specimen drag that cannot be
// resolved ends with its message and does not fall back to the text the same drag may carry.
bool WinSearch::dropOnReferences(const QMimeData* mime)
{
    if (mime == nullptr)
        return false;
    const LongWork work; // to the dropped references listed
    if (const auto drag = LocalSpecimenDrag(mime)) {
        const ResolvedDrag resolved = ResolveSpecimenDrag(*drag);
        if (!resolved.ok()) {
            hooks().showMessage(this, resolved.error);
            return false;
        }
        addReferences(resolved.specimens);
        return !resolved.specimens.empty();
    }
    if (const PastedText text = PastedText::Of(mime)) {
        // ProcessPasteText returns nothing and gives its own messages, so success is read from the
        // growth of the list.
        const std::size_t before = references_.size();
        ProcessPasteText(text);
        return references_.size() > before;
    }
    return false;
}

void WinSearch::ProcessPasteString(const QString& text)
{
    ProcessPasteText(PastedText::OfText(text));
}

void WinSearch::ProcessPasteText(const PastedText& text)
{
    // From the text's first byte taken to the last reference listed; a refusal is said once the dialog is
    // down.
    const LongWork work;
    ClipboardReadResult read;
    {
        // Each record is read and made a reference, then listed: the bar runs over both. The dialog comes up
        // as the paste starts, from the records counted in the clipboard's bytes, which are read under it.
        const auto records = static_cast<std::int64_t>(text.records());
        // Two steps for each record: with 100 records the bar has 200, the reading reports its
        // count first, and the listing goes on from 100.
        ProgressOperation progress(QStringLiteral("Pasting %1 references").arg(records), 2 * records,
                                   records >= kPasteProgressFrom, this);
        // Each reference is made by the thread that read its record, as a drop makes it from a specimen.
        BuildReferenceTables(); // read-only from here on, by every thread
        const ReferenceConditions conditions{observer_, illuminant_, rgbMatrix_, invGamma_};
        // Run by the reading threads, so it holds its own copy of the conditions and touches
        // nothing of the window. MakeReference needs a source and a separate target; the finished
        // copy then takes the place of the specimen that was read.
        const auto reference = [conditions](Specimen& s, bool) {
            Specimen own;
            MakeReference(s, own, conditions);
            s = std::move(own);
        };
        read = ReadSpecimenClipboardText(text.utf8(), AppInstance().DecimalChar, reference,
                                         [&progress](std::size_t done) { progress.advance(static_cast<std::int64_t>(done)); });
        if (read.ok()) {
            const QScopedValueRollback<bool> guard(updating_, true);
            std::int64_t listed = records;
            for (auto& own : read.specimens) {
                references_.push_back(std::move(own));
                addReferenceRow(*references_.back());
                progress.advance(++listed);
            }
        }
    }
    // A refused text has added nothing, since rows are made above only for an accepted read. The
    // references listed before stand unchanged.
    if (!read.ok()) {
        hooks().showMessage(this, Str(read.error));
        return;
    }
    if (read.specimens.empty()) {
        hooks().showMessage(this, QStringLiteral("Nothing was pasted: the clipboard text holds no specimen record."));
        return;
    }
    updateMenuItems();
}

// The list with the keyboard focus decides what is copied; with the focus elsewhere, or no usable
// row, the text is empty.
QString WinSearch::ProcessCopyString()
{
    std::shared_ptr<Specimen> chosen;
    if (LstResults->hasFocus()) {
        const int row = LstResults->currentIndex().row();
        if (outcome_ && shownReference_ >= 0 && row >= 0) {
            const SearchResultGroup& group = outcome_->groups[static_cast<std::size_t>(shownReference_)];
            // The "No matches found" row is row 0 of a group without specimens, so this test
            // rejects it and nothing is copied.
            if (static_cast<std::size_t>(row) < group.Specimens.size())
                chosen = group.Specimens[static_cast<std::size_t>(row)];
        }
    } else if (LstReference->hasFocus()) {
        const int row = selectedReferenceRow();
        if (row >= 0)
            chosen = references_[static_cast<std::size_t>(row)];
    }
    if (!chosen)
        return {};
    return Str(SpecimenClipboardRecord(*chosen, AppInstance().DecimalChar));
}

// Returns an index into references_, not a table row, or -1. A row can be current without being
// selected, so both are tested; a reference counts as chosen when its row is selected.
int WinSearch::selectedReferenceRow() const
{
    const QModelIndex current = LstReference->currentIndex();
    if (!current.isValid() || !LstReference->selectionModel()->isRowSelected(current.row(), {}))
        return -1;
    const QVariant index = referenceModel_->index(current.row(), 0).data(kIndexRole);
    const auto i = index.toULongLong();
    return i < references_.size() ? static_cast<int>(i) : -1;
}

// ---- Search -----------------------------------------------------------------------------------------------

void WinSearch::BtnSearch_Action()
{
    // From gathering the collections' specimens to the first match shown.
    const LongWork work;
    std::vector<SearchSource> sources;
    for (int row = 0; row < collectionRowCount(); ++row) {
        WinCollection* window = collectionAt(row);
        // Collections that are gone, hidden or unchecked take no part. A checked collection
        // without specimens is still passed on, as a source with an empty list.
        if (window == nullptr || !window->isVisible() || !collectionChecked(row))
            continue;
        SearchSource source;
        source.title = window->documentTitle().toStdString();
        // In the order the collection's list shows them, so equal differences keep the order the user sees.
        SpecimenListModel& model = window->specimenModel();
        source.specimens.reserve(static_cast<std::size_t>(model.rowCount()));
        for (int r = 0; r < model.rowCount(); ++r) {
            // The row shown is translated to the specimen's index in the document, which need not
            // be the same number once the list is sorted. An index without a specimen is skipped.
            const auto index = model.index(r, 0).data(SpecimenListModel::IndexRole).toULongLong();
            if (auto s = window->document()->specimen(index))
                source.specimens.push_back(std::move(s));
        }
        sources.push_back(std::move(source));
    }
    const std::vector<std::shared_ptr<const Specimen>> refs(references_.begin(), references_.end());
    std::int64_t total = 0;
    for (const auto& s : sources)
        total += static_cast<std::int64_t>(s.specimens.size());
    // The work is counted in comparisons: 3 references against 8000 specimens make 24000, which is
    // over the 20000 from which the progress is shown.
    total *= static_cast<std::int64_t>(refs.size());

    {
        const QScopedValueRollback<bool> guard(updating_, true);
        // The rows and shownReference_ point into the old outcome, so both are dropped before it
        // is replaced; an index left over could otherwise be used on groups it does not belong to.
        clearResultRows();
        shownReference_ = -1;
        ProgressOperation progress(QStringLiteral("Searching for spectral matches"), total, total >= 20000, this);
        outcome_ = SearchSpectralMatches(refs, sources, tolerance_,
                                         [&progress](std::int64_t done, std::int64_t) { progress.advance(done); });
    }
    updateMenuItems();
    if (referenceModel_->rowCount() == 0)
        return;
    int row = LstReference->currentIndex().row();
    // A reference the user has selected stays selected; otherwise the first is taken. The
    // selection is made quietly because selectReference is called below in either case: a row that
    // was already current would signal no change, and its new results would not appear.
    if (row < 0 || !LstReference->selectionModel()->isRowSelected(row, {})) {
        const QScopedValueRollback<bool> guard(updating_, true);
        LstReference->selectRow(0);
        row = 0;
    }
    selectReference(row);
    if (resultModel_->rowCount() > 0) {
        {
            const QScopedValueRollback<bool> guard(updating_, true);
            LstResults->selectRow(0);
        }
        // When the only row says that no match was found, selectResult finds no specimen for it
        // and returns, and the reference stays shown alone.
        selectResult(0);
    }
}

// Forgets the references and the outcome in one go, since shownReference_ indexes both. The guard
// matters here: removing rows moves the current row, and the handlers would look up references
// that are already gone. Check marks, tolerance and graph settings stay.
void WinSearch::BtnClear_Action()
{
    const QScopedValueRollback<bool> guard(updating_, true);
    references_.clear();
    outcome_.reset();
    shownReference_ = -1;
    referenceModel_->removeRows(0, referenceModel_->rowCount());
    clearResultRows();
    updateMenuItems();
}

// Goes through the slider, so the value is held to the slider's range, and the tolerance and its
// field follow through the slider's handler.
void WinSearch::setTolerancePosition(int hundredths)
{
    SldTolerance->setValue(hundredths);
}

bool WinSearch::takeTypedTolerance()
{
    const char decimal = AppInstance().DecimalChar;
    const std::string text = FldTolerance->text().trimmed().toStdString();
    std::optional<double> typed;
    // The program's decimal character is tried first, then the point, so with a decimal comma both
    // "0,25" and "0.25" can be typed. The first reading that counts as a number is kept.
    for (const char separator : {decimal, '.'})
        if (!typed && IsNumeric(text, separator))
            typed = ParseNumber(text, separator);
    // The test for a finite number is needed beside the limits: a NaN is neither below the lowest
    // nor above the highest and would pass both comparisons.
    if (!typed || !std::isfinite(*typed) || *typed < kLowestSearchTolerance || *typed > kHighestSearchTolerance) {
        // The tolerance in force is put back before the message opens. The message takes the focus
        // from the field, and leaving it then meets the restored text instead of the refused one.
        FldTolerance->setText(Str(SearchNumberText(tolerance_, decimal)));
        FldTolerance->setModified(false);
        hooks().showMessage(this, QStringLiteral("The search tolerance must be a number from %1 to %2.")
                                      .arg(Str(SearchNumberText(kLowestSearchTolerance, decimal)),
                                           Str(SearchNumberText(kHighestSearchTolerance, decimal))));
        return false;
    }
    tolerance_ = *typed;
    // The slider shows the nearest of its steps; the typed value stays the tolerance.
    {
        // Without the blocker the slider's handler would replace the typed value by the slider's
        // step: 0.123 moves the slider to 12, and the tolerance would become 0.12.
        const QSignalBlocker quiet(SldTolerance);
        SldTolerance->setValue(static_cast<int>(std::lround(tolerance_ * 100.0)));
    }
    FldTolerance->setText(Str(SearchNumberText(tolerance_, decimal)));
    FldTolerance->setModified(false);
    return true;
}

// ---- Display ------------------------------------------------------------------------------------------

void WinSearch::selectReference(int row)
{
    // A row of -1 comes here when the list has lost its current row; the display then stays as it
    // was.
    if (row < 0 || row >= referenceModel_->rowCount())
        return;
    const auto r = referenceModel_->index(row, 0).data(kIndexRole).toULongLong();
    if (r >= references_.size())
        return;
    const Specimen& reference = *references_[r];

    ColorPatch1->RefSpecimen = references_[r];
    // Back to one colour: the match shown in the second half belonged to the reference chosen
    // before.
    ColorPatch1->NumColorsToShow = 1;
    ColorPatch1->update();

    const QScopedValueRollback<bool> guard(updating_, true);
    clearResultRows();
    shownReference_ = -1;
    // Only a reference that the standing search looked for has results; one added since has none yet.
    if (outcome_ && r < outcome_->references.size() && outcome_->references[r] == references_[r]) {
        shownReference_ = static_cast<int>(r);
        const SearchResultGroup& group = outcome_->groups[r];
        const char decimal = AppInstance().DecimalChar;
        // Specimens, Metric1 and CollectionName run in parallel, entry k of each describing the
        // same match. Rows are added in that order, and selectResult and ProcessCopyString use the
        // row number as k, so the result list must not be sorted or filtered on its own.
        for (std::size_t k = 0; k < group.Specimens.size(); ++k) {
            auto* swatch = new QStandardItem;
            swatch->setData(SwatchOf(*group.Specimens[k]), ::Qt::DecorationRole);
            auto* metric = new QStandardItem(Str(SearchNumberText(group.Metric1[k], decimal, kShownDigits)));
            metric->setTextAlignment(::Qt::AlignRight | ::Qt::AlignVCenter);
            resultModel_->appendRow({swatch, new QStandardItem(Str(group.Specimens[k]->Id1)),
                                     new QStandardItem(Str(group.CollectionName[k])), metric});
        }
        if (group.Specimens.empty()) {
            resultModel_->appendRow({new QStandardItem, new QStandardItem(QString::fromLatin1(kNoMatches)),
                                     new QStandardItem, new QStandardItem});
            // The row stands for no specimen: its words run across the columns of one, read whole.
            LstResults->setSpan(0, 1, 1, resultModel_->columnCount() - 1);
        }
    }
    showReferenceCurve(reference, nullptr);
}

// The rows go with the span of a row that said no match was found.
void WinSearch::clearResultRows()
{
    LstResults->clearSpans();
    resultModel_->removeRows(0, resultModel_->rowCount());
}

// Works on the reference that selectReference showed last and needs its shownReference_. The row
// that says no match was found has no specimen behind it and is refused by the size test. Both
// curves are drawn anew, so the match chosen before disappears from the graph.
void WinSearch::selectResult(int row)
{
    if (!outcome_ || shownReference_ < 0 || row < 0)
        return;
    const SearchResultGroup& group = outcome_->groups[static_cast<std::size_t>(shownReference_)];
    if (static_cast<std::size_t>(row) >= group.Specimens.size())
        return;
    const auto& match = group.Specimens[static_cast<std::size_t>(row)];
    ColorPatch1->TestSpecimen = match;
    ColorPatch1->NumColorsToShow = 2;
    ColorPatch1->update();
    showReferenceCurve(*references_[static_cast<std::size_t>(shownReference_)], match.get());
}

// Draws the graph anew from no curves at all: the axis from the reference's kind, then the
// reference's curve, then the match's if there is one. The reference has to be the first group,
// because the line colour selector changes the first group.
void WinSearch::showReferenceCurve(const Specimen& reference, const Specimen* match)
{
    Graph2D& g = SpectrumGraph->graph();
    g.DeleteAllGroups();
    // The reference's kind sets the axis and the factor of both curves; the match's own kind plays no part.
    double factor = 100.0;
    switch (reference.Type) {
    case SpectrumType::EmissiveLight:
    case SpectrumType::EmissiveMonitor: {
        // The axis ends at the reference's highest value: a MaxVal of 0.5 gives 0 to 0.5 with
        // steps of 0.25 and 0.05. A spectrum without a positive value gets 1.0, which keeps the
        // axis from having no height.
        const double top = reference.MaxVal > 0.0 ? reference.MaxVal : 1.0;
        g.TickMarkLabelFormatV = std::string("-0.0e-0");
        g.ScaleLabelV = reference.Type == SpectrumType::EmissiveLight ? QStringLiteral("Emission, W/m^2")
                                                                       : QStringLiteral("Emission, W/(m^2 sr)");
        g.SetScaleV("linear", 0, top, top / 2, top / 10);
        // Emission is drawn in its own units. The other kinds keep the factor of 100, which turns
        // a reflectance of 0.42 into 42 percent.
        factor = 1.0;
        break;
    }
    case SpectrumType::Reflective:
    case SpectrumType::Transmissive:
        g.ScaleLabelV = reference.Type == SpectrumType::Reflective ? QStringLiteral("Reflectance, %")
                                                                    : QStringLiteral("Transmittance, %");
        g.SetScaleV("linear", 0, 100, 50, 10);
        g.TickMarkLabelFormatV = std::string("0.0");
        break;
    default:
        g.ScaleLabelV.clear();
        break;
    }
    auto curve = [factor](const Specimen& s, Colour32 colour, double width) {
        G2DGroup group;
        group.LineColor = colour;
        group.FillColor = colour;
        group.LineWidth = width;
        group.Connect = true;
        group.DrawWithGroupAttributes = true;
        group.Size = 2;
        group.OutlineOpacity = 0;
        group.Visible = true;
        group.LegendMarkerSize = 10;
        group.Name = s.Id1;
        // What was measured only: the 1-nm data over the measured range (a 380-730 nm measurement ends at
        // 730 nm, not in a fall to zero), or the samples of a spectrum the grid cannot take.
        const auto add = [&group, factor](double nm, double value) {
            G2DPoint p;
            p.X = nm;
            p.Y = value * factor;
            p.Size = 2;
            group.AddPoint(p);
        };
        // data1nm starts at kGridStart, so a wavelength is found at nm - kGridStart. The loop
        // includes both ends of the measured range.
        if (const auto range = MeasuredGridRange(s)) {
            const Spectrum401 data1nm = s.Copy1nm();
            for (std::int64_t nm = range->start; nm <= range->end; ++nm)
                add(static_cast<double>(nm), data1nm[static_cast<std::size_t>(nm - kGridStart)]);
        } else {
            for (const SpectralSample& sample : VisibleSamples(s))
                add(static_cast<double>(sample.nm), sample.value);
        }
        return group;
    };
    g.AddGroup(curve(reference, RctLine->colour(), lineWidth_));
    if (match != nullptr)
        g.AddGroup(curve(*match, Colour32::fromRgb(255, 0, 0), lineWidth_));
    SpectrumGraph->Redraw();
}

// The "No matches found" row is counted too, so a count of 1 does not by itself mean one match.
int WinSearch::resultRowCount() const { return resultModel_->rowCount(); }

// A row or column outside the list gives an empty text, as an invalid model index has no data.
QString WinSearch::resultCell(int row, int column) const
{
    return resultModel_->index(row, column).data().toString();
}

// Called by the check box and by code. When the box differs, setChecked calls this method a second
// time through toggled; the box then agrees, so the nesting ends there.
void WinSearch::setShowGrid(bool on)
{
    if (ChkShowGrid->isChecked() != on)
        ChkShowGrid->setChecked(on);
    SpectrumGraph->graph().ShowGridH = on;
    SpectrumGraph->graph().ShowGridV = on;
    SpectrumGraph->Redraw();
}

// Runs at every change of the text, not just when the field is left. The width is held to 1 to 9
// while the text stays as typed: "12" draws with 9. Unlike the line colour, the width applies to
// the reference's and the match's curve alike, and showReferenceCurve uses it for later curves.
void WinSearch::setLineWidthText(const QString& text)
{
    if (FldLineWidth->text() != text)
        FldLineWidth->setText(text); // comes back here through textChanged
    const std::int64_t n = ParseInteger(text.toStdString(), AppInstance().DecimalChar);
    lineWidth_ = static_cast<int>(std::clamp<std::int64_t>(n, 1, 9));
    auto& groups = SpectrumGraph->graph().DataGroups;
    for (auto& group : groups)
        group.LineWidth = lineWidth_;
    SpectrumGraph->Redraw();
}

// ---- Export and menus ---------------------------------------------------------------------------------

bool WinSearch::ExportSearchResults()
{
    // Writes the whole standing outcome, whichever reference is shown. False means no search yet,
    // a cancelled file choice or a failed write; the failed write is the one that brings up a
    // message.
    if (!outcome_)
        return false;
    const QString path = hooks().chooseSaveFile(this, QStringLiteral("Untitled.txt"));
    if (path.isEmpty())
        return false;
    const std::string text = SearchResultsText(*outcome_, AppInstance().DecimalChar);
    if (const auto error = WriteFileSafely(path, text)) {
        hooks().showMessage(this, QStringLiteral("** Error ** Unable to write the spectral search export file.\n") + *error);
        return false;
    }
    return true;
}

void WinSearch::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr)
        return;
    bar->setParent(this);
    setMenuBar(bar);
    menuBar_ = bar;
    if (QAction* exportItem = FindMenuItem(bar, QStringLiteral("FileExport")))
        exportItem->setText(QStringLiteral("Export Search Results..."));
    BindMenuHandler(bar, QStringLiteral("FileExport"), [this] { ExportSearchResults(); });
    BindMenuHandler(bar, QStringLiteral("EditCopy"), [] { DispatchEditCopy(); });
    BindMenuHandler(bar, QStringLiteral("EditPaste"), [] { DispatchEditPaste(); });
    // A bar with this property set keeps its own handling of the close item; otherwise the item
    // closes this window.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    // The enabler runs when updateMenuItems asks for it, so each change to references_ or outcome_
    // has to be followed by that call. Export needs a search outcome and Copy at least one
    // reference; Paste is always offered.
    SetMenuEnabler(bar, [this](QMenuBar& b) {
        if (QAction* item = FindMenuItem(&b, QStringLiteral("FileExport")))
            item->setEnabled(outcome_.has_value());
        if (QAction* item = FindMenuItem(&b, QStringLiteral("EditCopy")))
            item->setEnabled(!references_.empty());
        if (QAction* item = FindMenuItem(&b, QStringLiteral("EditPaste")))
            item->setEnabled(true);
    });
    updateMenuItems();
}

void WinSearch::updateMenuItems()
{
    // The window works without a menu bar; until installMenuBar has been called there is nothing
    // to update.
    if (menuBar_ != nullptr)
        RunMenuEnabling(menuBar_);
}

// Makes the window if none is open and returns it without showing it, which is left to the caller.
// The provider reads Instance() each time it is asked, so after the window has closed it answers
// null and not a stale pointer.
WinSearch* WinSearchInstance()
{
    if (Instance().isNull()) {
        Instance() = new WinSearch;
        SetSearchWindowProvider([]() -> SearchClipboardOwner* { return Instance().data(); });
    }
    return Instance().data();
}

// Never creates a window: null means that the search is not open.
WinSearch* WinSearchIfOpen()
{
    return Instance().data();
}

} // namespace kv
