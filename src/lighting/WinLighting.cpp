/*
 * Runs the lighting window: it keeps the light sources, shows the selected one's values and
 * graphs, and handles paste, drop, copy, export and the report. New sources pass through
 * appendOwnSources, which extends sources_ and the list model together so that row n stands for
 * sources_[n]; showLastSource then selects the last row and SelectTest fills the panel and graphs.
 * The report depends on that agreement, taking its pictures from the graphs and its figures from
 * the selected row. While updating_ is set, the selection handler ignores changes the code makes
 * to the list itself.
 */
#include "lighting/WinLighting.h"

#include "collection/FileDialogs.h"
#include "collection/MenuBar.h"
#include "collection/PastedText.h"
#include "collection/SpecimenMime.h"
#include "collection/WinProgress.h"
#include "colour/ReferenceTables.h"
#include "files/SafeWrite.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "lighting/LightingDisplay.h"
#include "lighting/LightingExchange.h"
#include "lighting/TM30Report.h"
#include "pdf/gPDF.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>
#include <string_view>

namespace kv {
namespace {

// The vector graphic's background, shared by successive windows so that it is drawn once. A null
// image means it has still to be made, which setUpGraphs does on first need.
QImage& VectorBackground()
{
    static QImage picture;
    return picture;
}

std::function<QImage()>& VectorBackgroundSource()
{
    static std::function<QImage()> source;
    return source;
}

// The guarded pointer turns null by itself when the window is destroyed, so no caller is left with
// a dangling address after a close.
QPointer<WinLighting>& Instance()
{
    static QPointer<WinLighting> window;
    return window;
}

constexpr char kOutOfRange[] = "Analysis unavailable. The CCT is Out-of-Range.";

// Labels share a height of 20 and are centred vertically, so align should carry the horizontal
// part only. The font is touched for bold labels alone; the others keep what they inherit.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w, bool bold,
                  Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, 20);
    label->setAlignment(align | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

// ---- Dialogs ----

LightingDialogs::PatchAnswer QtLightingDialogs::askPatchValues(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Lighting"),
                    QStringLiteral("Do you want to include the individual patch values?"), QMessageBox::NoButton,
                    parent);
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    // Whatever is neither Yes nor No, including a dialog dismissed without a button, counts as
    // Cancel, so an export never starts by accident.
    if (box.clickedButton() == yes) return PatchAnswer::Yes;
    if (box.clickedButton() == no) return PatchAnswer::No;
    return PatchAnswer::Cancel;
}

QString QtLightingDialogs::chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedName,
                                          const QString& filter)
{
    return ChooseFileToSave(parent, caption, proposedName, filter);
}

void QtLightingDialogs::showMessage(QWidget* parent, const QString& message)
{
    QMessageBox::information(parent, QStringLiteral("Lighting"), message);
}

// ---- The window ----

void WinLighting::SetVectorGraphBackground(std::function<QImage()> source)
{
    VectorBackgroundSource() = std::move(source);
    VectorBackground() = QImage();
}

// Without dialogs from the caller the Qt ones are used, so dialogs_ is not null. The controls must
// exist before the menu bar is installed, since enabling its items asks the list for its
// selection.
WinLighting::WinLighting(std::shared_ptr<LightingDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<QtLightingDialogs>())
{
    setObjectName(QStringLiteral("WinLighting"));
    setWindowTitle(QStringLiteral("Lighting"));
    // Closing destroys the window together with its sources, and the pointer in Instance() becomes
    // null, so the next request builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    MarkDocumentWindow(this);
    BuildReferenceTables();
    buildControls();
    // Without the program's bar, a plain one of its own.
    QMenuBar* bar = WindowMenuBar(this);
    installMenuBar(bar ? bar : BuildMenuBar(this));
    // A bar inside the window takes its height from the client area, so the fixed size grows by
    // that much and the content keeps kWidth by kHeight. A native bar lies outside the window and
    // adds nothing.
    const int barHeight = menuBar_ && !menuBar_->isNativeMenuBar() ? menuBar_->sizeHint().height() : 0;
    setFixedSize(kWidth, kHeight + barHeight);
    setUpGraphs();
    // The collection illuminant as it stands now; a later choice reaches only a window opened after it.
    const auto row = static_cast<std::size_t>(
        std::clamp<std::int64_t>(AppInstance().CollIlluminant, 0, kBuiltInIlluminantCount - 1));
    currentIlluminant_ = gIlluminantSPD[row];
}

WinLighting::~WinLighting() = default;

void WinLighting::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("LightingContent"));
    central->setFixedSize(kWidth, kHeight);
    setCentralWidget(central);

    GroupBox3 = new QGroupBox(QStringLiteral("Test Light Sources"), central);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(10, 10, 226, 509);
    QFont bold = GroupBox3->font();
    bold.setBold(true);
    GroupBox3->setFont(bold);
    // Controls inside a bold-captioned group box are plain: a font that only equals the default would
    // still inherit the group's bold.
    QFont plain = font();
    plain.setBold(false);

    LstTestSrc = new CustomListBoxLighting(GroupBox3);
    LstTestSrc->setObjectName(QStringLiteral("LstTestSrc"));
    LstTestSrc->setFont(plain);
    LstTestSrc->setGeometry(8, 20, 210, 430);
    model_ = new QStandardItemModel(0, 1, this);
    // setModel gives the view a new selection model, so the connection to selectionChanged below
    // has to come after it.
    LstTestSrc->setModel(model_);
    LstTestSrc->setSelectionMode(QAbstractItemView::SingleSelection);
    LstTestSrc->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstTestSrc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstTestSrc->horizontalHeader()->hide();
    LstTestSrc->verticalHeader()->hide();
    LstTestSrc->horizontalHeader()->setStretchLastSection(true);
    LstTestSrc->setShowGrid(false);
    LstTestSrc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstTestSrc->setDragEnabled(false);
    LstTestSrc->setAcceptDrops(true);
    LstTestSrc->viewport()->setAcceptDrops(true);
    LstTestSrc->setDragDropMode(QAbstractItemView::DropOnly);
    // Drag and drop events of an item view arrive at its viewport, not at the view itself, which
    // is why the filter and the accepted drops are set there.
    LstTestSrc->viewport()->installEventFilter(this);
    connect(LstTestSrc->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { listSelectionChanged(); });

    PushButton1 = new QPushButton(QStringLiteral("Clear"), GroupBox3);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setFont(plain);
    PushButton1->setGeometry(73, 470, 80, 20);
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { Clear(); });

    const auto graph = [central](const char* name, int x, int y, int w, int h) {
        auto* view = new Graph2DView(central);
        view->setObjectName(QString::fromLatin1(name));
        view->setGeometry(x, y, w, h);
        return view;
    };
    // Created in this order so that where they overlap the later lies over the earlier as laid out.
    GraphSource = graph("GraphSource", 255, 50, 340, 150);
    GraphCSF = graph("GraphCSF", 255, 520, 690, 190);
    // GraphSource ends at y = 200 and this graph starts at 190, covering its last ten pixels. It
    // ends at 530 and likewise covers the top ten of GraphCSF, which starts at 520 and was
    // therefore created earlier.
    GraphCV = graph("GraphCV", 255, 190, 340, 340);
    GraphLCS = graph("GraphLCS", 605, 130, 340, 130);
    GraphLHS = graph("GraphLHS", 605, 265, 340, 130);
    GraphLCF = graph("GraphLCF", 605, 400, 340, 130);

    TxtNote = new QPlainTextEdit(central);
    TxtNote->setObjectName(QStringLiteral("TxtNote"));
    TxtNote->setGeometry(605, 70, 308, 45);
    // The note is for display; SelectTest fills it and showBuiltState empties it.
    TxtNote->setEnabled(false);
    TxtNote->setTabChangesFocus(true);
    TxtNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MakeLabel(central, "Label34", QStringLiteral("Note:"), 605, 52, 40, true);

    MakeLabel(central, "Label30", QStringLiteral("x:"), 594, 31, 20, true, Qt::AlignRight);
    Lblx = MakeLabel(central, "Lblx", QString(), 619, 31, 55, false);
    MakeLabel(central, "Label32", QStringLiteral("y:"), 679, 31, 20, true, Qt::AlignRight);
    Lbly = MakeLabel(central, "Lbly", QString(), 704, 31, 55, false);
    MakeLabel(central, "Label31", QStringLiteral("u':"), 762, 31, 20, true, Qt::AlignRight);
    Lbluprime = MakeLabel(central, "Lbluprime", QString(), 787, 31, 55, false);
    MakeLabel(central, "Label33", QStringLiteral("v':"), 847, 31, 20, true, Qt::AlignRight);
    Lblvprime = MakeLabel(central, "Lblvprime", QString(), 872, 31, 55, false);

    auto* rectangle = new QFrame(central);
    rectangle->setObjectName(QStringLiteral("Rectangle1"));
    rectangle->setGeometry(20, 540, 216, 150);
    rectangle->setFrameShape(QFrame::Box);
    rectangle->setLineWidth(1);
    rectangle->setAutoFillBackground(true);
    QPalette white = rectangle->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    rectangle->setPalette(white);
    // The panel's labels lie inside the white box, placed in its own coordinates.
    const auto inBox = [rectangle](const char* name, const QString& text, int x, int y, int w, bool isBold,
                                   Qt::Alignment align) {
        // Positions are given in the window's content coordinates and shifted by the box's origin
        // (20, 540): Label1 at (58, 545) lands at (38, 5) inside the box.
        return MakeLabel(rectangle, name, text, x - 20, y - 540, w, isBold, align);
    };
    inBox("Label1", QStringLiteral("CIE 13.3-1995"), 58, 545, 140, true, Qt::AlignHCenter);
    inBox("Label6", QStringLiteral("(CRI)"), 58, 562, 140, true, Qt::AlignHCenter);
    inBox("Label2", QStringLiteral("Ra"), 60, 585, 50, false, Qt::AlignRight);
    inBox("Label3", QStringLiteral("R1-14"), 60, 610, 50, false, Qt::AlignRight);
    inBox("Label4", QStringLiteral("R9"), 60, 635, 50, false, Qt::AlignRight);
    inBox("Label5", QStringLiteral("R12"), 60, 660, 50, false, Qt::AlignRight);
    LblCRIRa = inBox("LblCRIRa", QString(), 120, 585, 50, false, Qt::AlignLeft);
    LblCRIR114 = inBox("LblCRIR114", QString(), 120, 610, 50, false, Qt::AlignLeft);
    LblCRIR9 = inBox("LblCRIR9", QString(), 120, 635, 50, false, Qt::AlignLeft);
    LblCRIR12 = inBox("LblCRIR12", QString(), 120, 660, 50, false, Qt::AlignLeft);

    LbLOOR = MakeLabel(central, "LbLOOR", QString::fromLatin1(kOutOfRange), 255, 20, 340, true);
    QPalette red = LbLOOR->palette();
    red.setColor(QPalette::WindowText, QColor(224, 0, 0));
    LbLOOR->setPalette(red);
    // Hidden until SelectTest meets a source without a correlated colour temperature.
    LbLOOR->hide();

    setTabOrder(PushButton1, LstTestSrc);
    setTabOrder(LstTestSrc, GraphSource);
    setTabOrder(GraphSource, GraphCSF);
    setTabOrder(GraphCSF, GraphCV);
    setTabOrder(GraphCV, GraphLCS);
    setTabOrder(GraphLCS, GraphLHS);
    setTabOrder(GraphLHS, GraphLCF);
}

void WinLighting::setUpGraphs()
{
    // The picture is made once and reused by later windows. A source set through
    // SetVectorGraphBackground takes precedence over the built-in drawing; if it returns a null
    // image, the next window asks it again.
    if (VectorBackground().isNull())
        VectorBackground() = VectorBackgroundSource() ? VectorBackgroundSource()() : DrawVectorGraphBackground();
    const char decimal = AppInstance().DecimalChar;
    // The graphs take their page proportions from their size as laid out: a hidden window has had no
    // resize event yet, and the report draws the graphs before the window may ever have been shown.
    for (Graph2DView* view : graphs()) {
        view->graph().SetDecimalChar(decimal);
        view->graph().SetCanvasSize(view->width(), view->height());
    }
    SetUpSourceGraph(GraphSource->graph());
    SetUpVectorGraph(GraphCV->graph(), VectorBackground());
    SetUpChromaShiftGraph(GraphLCS->graph());
    SetUpHueShiftGraph(GraphLHS->graph());
    SetUpLocalFidelityGraph(GraphLCF->graph());
    SetUpSampleFidelityGraph(GraphCSF->graph());
    for (Graph2DView* view : graphs())
        view->Redraw();
}

// The six graphs for the loops that treat them alike. A new graph has to be added here as well, or
// it misses its canvas size, its clearing and its redraws.
std::vector<Graph2DView*> WinLighting::graphs() const
{
    return {GraphSource, GraphLCS, GraphLHS, GraphLCF, GraphCSF, GraphCV};
}

// The window becomes the bar's parent and so its owner. The handlers capture this, which is sound
// because the bar does not outlive the window while it stays its child.
void WinLighting::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr) return;
    bar->setParent(this);
    setMenuBar(bar);
    menuBar_ = bar;
    BindMenuHandler(bar, QStringLiteral("FileExport"), [this] { fileExport(); });
    BindMenuHandler(bar, QStringLiteral("FileCreateReport"), [this] { fileCreateReport(); });
    BindMenuHandler(bar, QStringLiteral("EditCopy"), [this] {
        // The check comes first because ProcessCopyString returns an empty text without a
        // selection, and setting that would wipe what the clipboard holds.
        if (OffersCopy()) QApplication::clipboard()->setText(ProcessCopyString());
    });
    BindMenuHandler(bar, QStringLiteral("EditPaste"), [this] {
        if (const PastedText text = PastedText::OfClipboard()) ProcessPasteText(text);
    });
    // A bar of the window's own closes the window; the shell's binds Close itself.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    SetMenuEnabler(bar, [this](QMenuBar&) { updateMenuItems(); });
    // Run once now, so that the items are right before a menu is first opened.
    RunMenuEnabling(bar);
}

void WinLighting::updateMenuItems()
{
    if (menuBar_ == nullptr) return;
    const auto set = [this](const char* name, bool enabled) {
        // An item the bar does not have is passed over, so bars with fewer commands work too.
        if (QAction* item = FindMenuItem(menuBar_, QString::fromLatin1(name))) item->setEnabled(enabled);
    };
    set("EditPaste", true);
    set("EditCopy", OffersCopy());
    set("FileExport", !sources_.empty());
    // The report is of the selected source.
    set("FileCreateReport", selectedRow() >= 0);
}

// ---- Sources ----

void WinLighting::appendSource(const Specimen& specimen)
{
    auto copy = std::make_shared<Specimen>();
    CopySpecimen(specimen, *copy);
    appendOwnSources({std::move(copy)});
}

// Takes over specimens that belong to nobody else; none may be null, as Id1 is read at once.
// sources_ is filled before the rows appear in the model, so a handler woken by the insertion
// finds a source behind each row. All rows go in with one call, and the model then owns the items.
void WinLighting::appendOwnSources(std::vector<std::shared_ptr<Specimen>> copies)
{
    QList<QStandardItem*> items;
    items.reserve(static_cast<qsizetype>(copies.size()));
    for (auto& copy : copies) {
        auto* item = new QStandardItem(QString::fromStdString(copy->Id1));
        item->setEditable(false);
        item->setDropEnabled(false);
        items.push_back(item);
        sources_.push_back(std::move(copy));
    }
    model_->invisibleRootItem()->appendRows(items);
}

void WinLighting::Src_Add_Specimen(const Specimen& specimen)
{
    appendSource(specimen);
    showLastSource();
}

void WinLighting::showLastSource()
{
    // The selection made here must not show the source a second time through the list's handler.
    const int last = sourceCount() - 1;
    // The earlier value is restored rather than false, so a caller that has already silenced the
    // handler stays silenced.
    const bool before = updating_;
    updating_ = true;
    selectRow(last);
    updating_ = before;
    // Called directly because the handler ignored the selection just made. Expects at least one
    // source; with none, SelectTest returns at once and the display stays as it was.
    SelectTest(last);
}

void WinLighting::AddSources(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    // From the first copy to the last source shown.
    ProgressOperation progress(QStringLiteral("Copying %1 light sources").arg(specimens.size()),
                               static_cast<std::int64_t>(specimens.size()), specimens.size() >= kDropProgressFrom, this);
    std::vector<std::shared_ptr<Specimen>> copies;
    copies.reserve(specimens.size());
    for (const auto& specimen : specimens) {
        // Null entries are dropped before they reach appendOwnSources. Progress counts copies
        // made, so with nulls in the list it ends below the announced total.
        if (!specimen) continue;
        copies.push_back(std::make_shared<Specimen>());
        CopySpecimen(*specimen, *copies.back());
        progress.advance(static_cast<std::int64_t>(copies.size()));
    }
    // With nothing to add, the present selection and display are left alone.
    if (copies.empty()) return;
    appendOwnSources(std::move(copies));
    showLastSource();
}

void WinLighting::Clear()
{
    // Removing the rows changes the selection while sources_ is still full. Without the flag the
    // handler could show a source that is about to go.
    updating_ = true;
    model_->removeRows(0, model_->rowCount());
    updating_ = false;
    sources_.clear();
    showBuiltState();
}

// Empties panel and graphs but leaves the frames, scales and labels from setUpGraphs, so the next
// SelectTest can fill the graphs without setting them up again.
void WinLighting::showBuiltState()
{
    // With no source there are no values: the panel is empty rather than naming a source.
    for (QLabel* label : {Lblx, Lbly, Lbluprime, Lblvprime, LblCRIRa, LblCRIR114, LblCRIR9, LblCRIR12})
        label->clear();
    TxtNote->clear();
    LbLOOR->hide();
    for (Graph2DView* view : graphs()) {
        view->graph().DeleteAllGroups();
        view->graph().DeleteAllNotes();
        view->Redraw();
    }
    GraphSource->graph().ShowLegend = false;
}

// Gives -1 when nothing is selected, which callers test before they index sources_.
int WinLighting::selectedRow() const
{
    const QModelIndexList rows = LstTestSrc->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

void WinLighting::selectRow(int row)
{
    QItemSelectionModel* selection = LstTestSrc->selectionModel();
    const QModelIndex index = model_->index(row, 0);
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current index, where keyboard navigation starts, without touching the
    // selection made in the line above.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    LstTestSrc->scrollTo(index);
}

void WinLighting::listSelectionChanged()
{
    if (updating_) return;
    const int row = selectedRow();
    // When the selection has become empty the last source shown stays on display; Clear is what
    // empties it.
    if (row >= 0 && row < sourceCount()) SelectTest(row);
}

// Shows a source without selecting its row. Copy and report go by the selected row, so a caller
// has to keep the two in step, as showLastSource does. An index out of range changes nothing.
void WinLighting::SelectTest(int index)
{
    if (index < 0 || index >= sourceCount()) return;
    const Specimen& s = *sources_[static_cast<std::size_t>(index)];
    const char decimal = AppInstance().DecimalChar;
    const LightingValues values = SelectedSourceValues(s, decimal);
    LbLOOR->setVisible(values.outOfRange);
    Lblx->setText(values.x);
    Lbly->setText(values.y);
    Lbluprime->setText(values.uprime);
    Lblvprime->setText(values.vprime);
    TxtNote->setPlainText(values.note);
    LblCRIRa->setText(values.ra);
    LblCRIR114->setText(values.r1to14);
    LblCRIR9->setText(values.r9);
    LblCRIR12->setText(values.r12);
    ShowSourceGraph(GraphSource->graph(), s);
    ShowVectorGraph(GraphCV->graph(), s, decimal);
    ShowSampleFidelityGraph(GraphCSF->graph(), s);
    ShowChromaShiftGraph(GraphLCS->graph(), s, decimal);
    ShowHueShiftGraph(GraphLHS->graph(), s, decimal);
    ShowLocalFidelityGraph(GraphLCF->graph(), s, decimal);
    for (Graph2DView* view : graphs())
        view->Redraw();
}

// ---- Clipboard and drops ----

QString WinLighting::ProcessCopyString()
{
    const int row = selectedRow();
    if (row < 0 || row >= sourceCount()) return {};
    return QString::fromStdString(SpecimenClipboardRecord(source(row), AppInstance().DecimalChar));
}

// The illuminant is the one fixed when the window opened, whereas the monitor's values and the
// decimal character are read from the settings at each paste.
LightingPasteConditions WinLighting::pasteConditions() const
{
    const App& app = AppInstance();
    LightingPasteConditions conditions;
    conditions.illuminant = currentIlluminant_;
    conditions.xyzToRgb = app.MonXYZtoRGB;
    conditions.invGamma = app.MonInvGamma;
    conditions.compand = static_cast<int>(app.MonCompand);
    conditions.decimalChar = app.DecimalChar;
    return conditions;
}

void WinLighting::ProcessPasteString(const QString& text)
{
    ProcessPasteText(PastedText::OfText(text));
}

void WinLighting::ProcessPasteText(const PastedText& text)
{
    // From the text's first byte taken to the last source shown; a refusal is said once the dialog is down.
    const LongWork work;
    // Declared outside the block so that the result outlives the progress dialog: the block's end
    // takes the dialog down, and only then do the messages below appear.
    PastedLightSources pasted;
    {
        // The dialog comes up as the paste starts, from the records counted in the clipboard's bytes; the
        // bytes are checked as UTF-8 and read under it.
        const auto records = static_cast<std::int64_t>(text.records());
        ProgressOperation progress(QStringLiteral("Pasting %1 light sources").arg(records), records,
                                   records >= kPasteProgressFrom, this);
        pasted = ReadPastedLightSources(text.utf8(), pasteConditions(), [&progress](std::size_t read) {
            progress.advance(static_cast<std::int64_t>(read));
        });
        // The two calls stay inside the block so that the progress dialog covers them as well.
        // When every record was skipped or failed, the list and its selection do not change.
        if (pasted.error.empty() && !pasted.sources.empty()) {
            // The pasted sources belong to no one else and come as the window's own copies.
            appendOwnSources(std::move(pasted.sources));
            showLastSource();
        }
    }
    if (!pasted.error.empty()) {
        dialogs_->showMessage(this, QString::fromStdString(pasted.error));
        return;
    }
    // Failures are reported even when other records were added: of ten lamps with two unevaluated,
    // eight are in the list by the time this message names the 2.
    if (pasted.unevaluated > 0)
        dialogs_->showMessage(this, QStringLiteral("%1 of the pasted light sources could not be evaluated: their "
                                                   "spectra do not cover enough of 380 nm to 780 nm.")
                                        .arg(pasted.unevaluated));
}

// Returns true when the drop added at least one source. Specimens dragged within the program are
// taken directly; anything else is treated as pasted text, with the same computation and messages.
bool WinLighting::dropOnList(const QMimeData* mime)
{
    if (mime == nullptr) return false;
    const LongWork work; // to the dropped sources shown
    if (const auto drag = LocalSpecimenDrag(mime)) {
        const ResolvedDrag resolved = ResolveSpecimenDrag(*drag);
        if (!resolved.ok()) {
            dialogs_->showMessage(this, resolved.error);
            // A drag that cannot be resolved ends here and is not tried again as text.
            return false;
        }
        std::vector<std::shared_ptr<Specimen>> lamps;
        // Other spectrum types are left out, so a mixed selection adds just its lamps.
        for (const auto& specimen : resolved.specimens)
            if (specimen && specimen->Type == SpectrumType::EmissiveLight) lamps.push_back(specimen);
        AddSources(lamps);
        return !lamps.empty();
    }
    const PastedText text = PastedText::Of(mime);
    if (!text) return false;
    const int before = sourceCount();
    ProcessPasteText(text);
    // ProcessPasteText returns nothing, so success is read from the growth of the list.
    return sourceCount() > before;
}

bool WinLighting::eventFilter(QObject* watched, QEvent* event)
{
    if (LstTestSrc != nullptr && watched == LstTestSrc->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt's drag-enter and drag-move events both derive from QDropEvent, so one cast serves
            // both cases.
            auto* drag = static_cast<QDropEvent*>(event);
            const QMimeData* mime = drag->mimeData();
            if (OffersSpecimensOrText(mime)) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Returning true keeps the list view's own handling from running, which could
            // otherwise change the answer given here.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The copy action tells the drag's origin that its specimens stay where they are. The
            // event is answered before the work starts, so the answer does not depend on what
            // dropOnList returns.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            dropOnList(drop->mimeData());
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WinLighting::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange arrives on losing the focus as well; the second test limits the redraw to
    // the window becoming active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        for (Graph2DView* view : graphs())
            view->Redraw();
    }
}

// ---- Export ----

void WinLighting::fileExport()
{
    if (sources_.empty()) return;
    // Both questions come before any work, and backing out of either leaves no file.
    const LightingDialogs::PatchAnswer answer = dialogs_->askPatchValues(this);
    if (answer == LightingDialogs::PatchAnswer::Cancel) return;
    const QString path = dialogs_->chooseSaveFile(this, QStringLiteral("Export CRI"), QStringLiteral("Untitled.txt"),
                                                  QStringLiteral("Text (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    ExportCRI(answer == LightingDialogs::PatchAnswer::Yes, path);
}

// Asks nothing, so it can be called without the menu. The whole text is built before the file is
// touched, and all sources are exported, not just the selected one.
bool WinLighting::ExportCRI(bool patchValues, const QString& path)
{
    if (sources_.empty()) return false;
    const std::string text = CRIExportText(sources_, patchValues);
    // WriteFileSafely returns a value on failure alone; its reason is appended to the message.
    if (const auto failure = WriteFileSafely(path, text)) {
        dialogs_->showMessage(this, QString::fromLatin1(kCRIExportOpenError) + QLatin1Char(' ') + *failure);
        return false;
    }
    return true;
}

// ---- TM-30 report ----

void WinLighting::fileCreateReport()
{
    const int row = selectedRow();
    if (row < 0) return;
    const QString path =
        dialogs_->chooseSaveFile(this, QStringLiteral("TM-30 Report"),
                                 QString::fromStdString(source(row).Id1) + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    CreateTM30ReportPDF(path);
}

// Can be called without the menu, so it checks the selection itself and says why there is no
// report. False means that a message has been shown.
bool WinLighting::CreateTM30ReportPDF(const QString& path)
{
    const int row = selectedRow();
    if (row < 0) {
        dialogs_->showMessage(this, QStringLiteral("Select the light source to put in the report first."));
        return false;
    }
    // The graphs show the selected source; each is drawn afresh for the page at its print resolution.
    TM30ReportPictures pictures;
    pictures.source = GraphSource->graph().GraphPicture();
    pictures.vector = GraphCV->graph().GraphPicture();
    pictures.chromaShift = GraphLCS->graph().GraphPicture();
    pictures.hueShift = GraphLHS->graph().GraphPicture();
    pictures.localFidelity = GraphLCF->graph().GraphPicture();
    pictures.sampleFidelity = GraphCSF->graph().GraphPicture();
    // The pictures were drawn at print resolution, so the views are asked to draw for the screen
    // again.
    for (Graph2DView* view : graphs())
        view->Redraw();
    gPDF pdf;
    DrawTM30Report(pdf, source(row), pictures, QDate::currentDate().toString(Qt::ISODate),
                   QCoreApplication::applicationVersion(), AppInstance().DecimalChar);
    // Output gives back an error text on failure and nothing on success, so entering this branch
    // means the report was not written.
    if (const auto error = pdf.Output(path)) {
        dialogs_->showMessage(this, QStringLiteral("** Error ** The report could not be written to ") + path +
                                        QStringLiteral(": ") + *error);
        return false;
    }
    return true;
}

// ---- Instance ----

WinLighting* WinLightingInstance()
{
    QPointer<WinLighting>& window = Instance();
    if (window.isNull()) window = new WinLighting();
    return window.data();
}

// Never creates a window: null means that none is open, so callers have to test the result.
WinLighting* ExistingWinLighting()
{
    return Instance().data();
}

} // namespace kv
