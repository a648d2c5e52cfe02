#include "collection/WinCollection.h"

#include "settings/AppSettings.h"
#include "collection/CollectionWidgets.h"
#include "collection/MenuBar.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "collection/WindowTitle.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

struct WinCollection::Placed {
    QWidget* widget;
    QRect design;
    unsigned locks;
};

namespace {

std::shared_ptr<CollectionDialogs>& DefaultDialogs()
{
    static std::shared_ptr<CollectionDialogs> dialogs = std::make_shared<QtCollectionDialogs>();
    return dialogs;
}

WinCollection::SpecimenTextCodec& Codec()
{
    static WinCollection::SpecimenTextCodec codec = WinCollection::defaultSpecimenTextCodec();
    return codec;
}

} // namespace

CollectionViewing ViewingFromAppSettings()
{
    const App& app = AppInstance();
    CollectionViewing viewing = CollectionViewing::Defaults();
    viewing.observer = app.CollObserver == 1 ? 1 : 0;
    if (app.CollIlluminant >= 0 && app.CollIlluminant < kBuiltInIlluminantCount)
        viewing.setIlluminant(static_cast<int>(app.CollIlluminant));
    if (!app.grgbname.empty() && app.ginvgamma > 0.0) {
        viewing.rgbSpace = app.grgbname;
        viewing.xyzToRgb = app.gXYZtoRGB;
        viewing.invGamma = app.ginvgamma;
        viewing.compand = static_cast<int>(app.gcompand);
    }
    // A new collection starts from the average surround at 200 cd/m2, whatever the program-wide values.
    viewing.La = 200.0;
    viewing.c = 0.69;
    viewing.Nc = 1.0;
    viewing.F = 1.0;
    viewing.relative = false;
    viewing.relativeReference = std::make_shared<Specimen>();
    viewing.relativeReference2Used = false;
    viewing.relativeReference2 = std::make_shared<Specimen>();
    viewing.customIlluminantDefined = false;
    viewing.customIlluminant = std::make_shared<Specimen>();
    return viewing;
}

// ---- Construction ---------------------------------------------------------------------------------

WinCollection::WinCollection(std::shared_ptr<CollectionDocument> document, QWidget* parent)
    : QMainWindow(parent),
      document_(document ? std::move(document) : std::make_shared<CollectionDocument>()),
      dialogs_(DefaultDialogs())
{
    setAttribute(Qt::WA_DeleteOnClose);
    MarkDocumentWindow(this);
    if (document_->count() == 0)
        document_->setViewing(ViewingFromAppSettings());
    model_ = std::make_unique<SpecimenListModel>(document_);
    model_->setMonitor(MonitorFromAppSettings());

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Content"));
    content_->setMinimumSize(kDesignWidth, kDesignHeight);
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(200, 200, 200));
    content_->setPalette(pal);
    QFont small = content_->font();
    small.setPixelSize(10);
    content_->setFont(small);
    content_->installEventFilter(this);
    // On a screen smaller than the layout the contents scroll, so that no control goes out of reach.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ContentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content_);
    setCentralWidget(scroll);

    createControls();
    SpectrumGraph->SetPrintSetup(&printSetup_);
    GraphChromaticity->SetPrintSetup(&printSetup_);
    setUpSpecimenList();
    syncColumnContext();
    connectViewingControls();
    connectGraphControls();
    resize(kDesignWidth, kDesignHeight);

    listModified_ = document_->modified();
    enableSave_ = enableSaveAs_ = document_->count() > 0 && document_->hasFile();
    openCollection();
    if (document_->count() > 0)
        updateCount();
    updateTitle();
    // The keyboard starts in the specimen list, so that Paste and the arrow keys work at once; in the
    // spectrum graph keys would zoom it unseen.
    LstId->setFocus(Qt::OtherFocusReason);
}

WinCollection::~WinCollection()
{
    // The list's event filter goes first: the focus leaving the fields while the widgets below are taken
    // down must not reach a window that is no longer whole.
    delete listEvents_;
    listEvents_ = nullptr;
    DisconnectFieldsFrom(this);
    // The graphs outlive the page set-up they were handed.
    SpectrumGraph->SetPrintSetup(nullptr);
    GraphChromaticity->SetPrintSetup(nullptr);
    // The view goes before the model it shows.
    delete LstId;
    LstId = nullptr;
}

// ---- Activation ----------------------------------------------------------------------------------------

bool WinCollection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Paint) {
        paintFrames();
        return false;
    }
    if (watched == content_ && event->type() == QEvent::Resize)
        applyLocks();
    if (watched == FldDescription && event->type() == QEvent::FocusOut) {
        // The note is taken over only while the edit lock is open, and leaving the field marks the
        // collection modified whether or not the text changed. A menu opening or the window going to the
        // back does not leave the field: the text is taken (so that Save writes it), but an unchanged
        // note does not mark the collection.
        if (toolEditValue_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
            const std::string text = FldDescription->toPlainText().toStdString();
            const bool changed = text != document_->description();
            document_->setDescription(text);
            if (left || changed)
                setListModified();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WinCollection::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            activate();
        } else {
            // Shown again from their last rendering: nothing they draw changes with the window's
            // activation, and rendering 100,000 curves anew at every change of window would take seconds.
            SpectrumGraph->CanGraph()->update();
            GraphChromaticity->CanGraph()->update();
        }
    }
}

void WinCollection::openCollection()
{
    if (collectionOpened_)
        return;
    const App& app = AppInstance();
    drawWithOriginalData_ = app.CollSpecDrawWithOriginalData;
    specGridColor_ = app.CollSpecGridLineColor.opaque();
    spectrumLineWidth_ = static_cast<int>(std::clamp<std::int64_t>(app.CollSpecLineWidth, 1, 9));
    setUpGraphs();
    updateObsIllum();
    collectionOpened_ = true;
    SpectrumGraph->Redraw();
    GraphChromaticity->Redraw();
}

void WinCollection::activate()
{
    if (menuBar_ != nullptr)
        if (auto* exportItem = menuBar_->findChild<QAction*>(QStringLiteral("FileExport")))
            exportItem->setText(QStringLiteral("Export..."));
    updating_ = true;
    SpectrumGraph->CanGraph()->update();
    GraphChromaticity->CanGraph()->update();
    const CollectionViewing& viewing = document_->viewing();
    PopYAxisScaling->setCurrentIndex(yAxisScaling_);
    ChkDataDisplay->setChecked(!drawWithOriginalData_);
    CSelGrid->setColour(specGridColor_);
    PopObserver->setCurrentIndex(viewing.observer);
    PopIlluminant->setCurrentIndex(viewing.illuminant);
    FldCIECAM02La->setText(QString::number(viewing.La, 'g', 15));
    SldLa->setValue(static_cast<int>(std::trunc(viewing.La)));
    PopViewCond->setCurrentIndex(viewing.F == 0.8 ? 0 : viewing.F == 0.9 ? 1 : 2);
    ChkShowMean->hide();
    const int space = rgbSpaceRow(viewing.rgbSpace);
    if (space >= 0)
        PopRGBSpace->setCurrentIndex(space);
    if (viewing.relativeReference && FldRelative->currentItem() != nullptr)
        FldRelative->currentItem()->setText(QString::fromStdString(viewing.relativeReference->Id1));
    ChkRelative->setChecked(viewing.relative);
    syncColumnPopups();
    if (AppInstance().MonRGBChanged && model_->rowCount() > 0)
        model_->setMonitor(MonitorFromAppSettings());
    updating_ = false;
    updateMenuItems();
}

void WinCollection::showPage(int page)
{
    PnlProperties->setCurrentIndex(page);
    for (int i = 0; i < 4; ++i)
        if (i != page)
            pageButtons_[static_cast<std::size_t>(i)]->setChecked(false);
    pageButtons_[static_cast<std::size_t>(page)]->setChecked(true);
}

void WinCollection::setEditLock(bool unlocked)
{
    toolEditValue_ = unlocked;
    BtnEdit->setChecked(unlocked);
    QPalette pal = BtnEdit->palette();
    pal.setColor(QPalette::ButtonText, unlocked ? QColor(255, 255, 0) : QColor(0, 0, 0));
    BtnEdit->setPalette(pal);
    for (QLineEdit* field : infoTextFields_)
        field->setReadOnly(!unlocked);
    FldInfoNotes->setReadOnly(!unlocked);
    FldAcquireNotes->setReadOnly(!unlocked);
    CmbSurface->setEnabled(unlocked);
    PopType->setEnabled(unlocked);
    CmbBacking->setEnabled(unlocked);
    if (!unlocked && model_->rowCount() > 0)
        setListModified();
}

// ---- Selection -------------------------------------------------------------------------------------

std::vector<std::size_t> WinCollection::selectedSpecimenIndices() const
{
    // A window destroyed while visible still hands focus changes to its fields after its list is gone.
    if (LstId == nullptr)
        return {};
    const std::vector<int> rows = SelectedRowsOf(*LstId->selectionModel());
    std::vector<std::size_t> indices;
    indices.reserve(rows.size());
    for (int row : rows)
        indices.push_back(model_->specimenIndex(row));
    return indices;
}

void WinCollection::selectionChanged()
{
    selectionChanged(GraphsToUpdate{});
}

void WinCollection::selectionChanged(GraphsToUpdate graphs)
{
    selectionChanged(selectedSpecimenIndices(), graphs);
}

void WinCollection::selectionChanged(const std::vector<std::size_t>& selected, GraphsToUpdate graphs)
{
    const std::size_t n = selected.size();
    ColorPatch1->setVisible(n <= 2);
    GrpDifferences->setVisible(n == 2);
    BtnAppendAverage->setVisible(n >= 2);
    FldIdentifier1->setVisible(n <= 1);
    showSelectionViews(selected, graphs);
    // The patch shows the first selected specimen and, with two selected, the second as its test colour.
    ColorPatch1->RefSpecimen = n >= 1 ? document_->specimen(selected[0]) : nullptr;
    ColorPatch1->TestSpecimen = n >= 2 ? document_->specimen(selected[1]) : nullptr;
    ColorPatch1->NumColorsToShow = static_cast<std::int64_t>(std::min<std::size_t>(n, 2));
    ColorPatch1->update();
    if (n == 0)
        return;
    if (n > 1) {
        // No one specimen's information stands for a selection of several.
        showInformation(nullptr);
        return;
    }
    showInformation(document_->specimen(selected[0]));
}

void WinCollection::showInformation(const std::shared_ptr<Specimen>& s)
{
    if (!s) {
        for (QLineEdit* field : infoTextFields_) {
            field->clear();
            field->setModified(false);
        }
        FldInfoNotes->clear();
        FldAcquireNotes->clear();
        PopType->setCurrentIndex(-1); // a type chosen while unlocked still applies to every selected one
        for (QComboBox* combo : {CmbSurface, CmbBacking}) {
            combo->setCurrentText(QString());
            if (combo->lineEdit() != nullptr)
                combo->lineEdit()->setModified(false);
        }
        FldInfoNotes->document()->setModified(false);
        FldAcquireNotes->document()->setModified(false);
        return;
    }
    {
        const std::pair<const char*, const std::string*> texts[] = {
            {"FldIdentifier1", &s->Id1},        {"FldIdentifier2", &s->Id2},       {"FldIdentifier3", &s->Id3},
            {"FldMaterial", &s->Material},      {"FldManufacturer", &s->Manufacturer}, {"FldModel", &s->Model},
            {"FldProdDate", &s->ProductionDate}, {"FldSerialNum", &s->SerialNumber}, {"FldOriginator", &s->Originator},
            {"FldCreated", &s->AcquireDate},    {"FldInstrument", &s->Instrument}, {"FldInstrSerNum", &s->InstrSerNum},
            {"FldGeometry", &s->Geometry},      {"FldAperture", &s->Aperture},     {"FldFilter", &s->Filter},
            {"FldLightSource", &s->InstrIlluminant}};
        for (const auto& [name, text] : texts)
            if (auto* field = content_->findChild<QLineEdit*>(QString::fromLatin1(name))) {
                field->setText(QString::fromStdString(*text));
                // A text longer than the field shows its start, where a name is told apart.
                field->setCursorPosition(0);
            }
        if (auto* field = content_->findChild<QLineEdit*>(QStringLiteral("FldNMeasure")))
            field->setText(QString::number(s->NMeasurements));
        FldInfoNotes->setPlainText(QString::fromStdString(s->Note));
        FldAcquireNotes->setPlainText(QString::fromStdString(s->AcquireNote));
        PopType->setCurrentIndex(static_cast<int>(s->Type));
        CmbSurface->setCurrentText(QString::fromStdString(s->Surface));
        CmbBacking->setCurrentText(QString::fromStdString(s->Backing));
        CmbSurface->setVisible(s->Type == SpectrumType::Reflective);
        FldDescription->setPlainText(QString::fromStdString(document_->description()));
        FldInfoNotes->document()->setModified(false);
        FldAcquireNotes->document()->setModified(false);
    }
    // The line controls show the specimen's own line settings, so that "Line" applies the colour shown.
    const bool was = std::exchange(updating_, true);
    CSelLine->setColour(s->SpotColor);
    (s->DrawWithSpecColor ? RdoSpecimen : RdoLine)->setChecked(true);
    updating_ = was;
}

// ---- Modified state, title, menus -------------------------------------------------------------------

void WinCollection::setListModified()
{
    listModified_ = true;
    changesGivenUp_ = false; // a change made after the answer is asked about again
    enableSave_ = true;
    enableSaveAs_ = true;
    document_->setModified();
    setWindowModified(true);
    updateMenuItems();
}

void WinCollection::resetListModified()
{
    listModified_ = false;
    document_->clearModified();
    setWindowModified(false);
    updateMenuItems();
}

QString WinCollection::documentTitle() const
{
    const QString title = QString::fromStdString(document_->title());
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

void WinCollection::setDocumentTitle(const QString& title)
{
    document_->setTitle(title.toStdString());
    updateTitle();
}

void WinCollection::updateTitle()
{
    // The title bar shows the title as written, a "[*]" of its own included.
    setWindowTitle(TitleWithModifiedMark(documentTitle()));
    setWindowModified(listModified_);
    emit documentTitleChanged(documentTitle());
}

void WinCollection::updateCount()
{
    const int n = model_->rowCount();
    TxtTotalSpecimens->setText(QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "specimen" : "specimens"));
}

void WinCollection::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr)
        return;
    bar->setParent(this);
    setMenuBar(bar);
    menuBar_ = bar;
    const auto item = [bar](const char* name) { return bar->findChild<QAction*>(QString::fromLatin1(name)); };
    const auto bind = [this, &item](const char* name, auto method) {
        QAction* action = item(name);
        if (action != nullptr)
            BindMenuHandler(action, [this, method] { (this->*method)(); });
        return action;
    };
    actSave_ = bind("FileSave", &WinCollection::save);
    actSaveAs_ = bind("FileSaveAs", &WinCollection::saveAs);
    actRevert_ = bind("FileReverttoSaved", &WinCollection::revert);
    actExport_ = bind("FileExport", &WinCollection::fileExport);
    actSaveGraph_ = bind("FileSaveGraph", &WinCollection::fileSaveGraph);
    actPrint_ = bind("FilePrint", &WinCollection::filePrint);
    actPageSetup_ = bind("FilePageSetup", &WinCollection::filePageSetup);
    actCreateReport_ = bind("FileCreateReport", &WinCollection::fileCreateReport);
    // The application's shared bar binds Close itself; a bar of the window's own needs it bound here.
    if (!bar->property("kvShellCommands").toBool()) {
        if (QAction* closeItem = item("FileClose"))
            BindMenuHandler(closeItem, [this] { close(); });
    }
    actCopy_ = item("EditCopy");
    actPaste_ = item("EditPaste");
    if (actCopy_ != nullptr)
        BindMenuHandler(actCopy_, [this] { editCopy(); });
    if (actPaste_ != nullptr)
        BindMenuHandler(actPaste_, [this] { editPaste(); });
    // Brought up to date before a menu opens and before a shortcut acts; there the graph items start greyed,
    // for the graph with the focus to enable.
    SetMenuEnabler(bar, [this](QMenuBar&) {
        for (QAction* graphItem : {actSaveGraph_, actPrint_, actPageSetup_})
            if (graphItem != nullptr)
                graphItem->setEnabled(false);
        updateMenuItems();
    });
    updateMenuItems();
}

void WinCollection::updateMenuItems()
{
    const bool allowed = enableSaveAs_ || listModified_;
    const bool codec = static_cast<bool>(Codec().read) && static_cast<bool>(Codec().write);
    if (actPaste_ != nullptr)
        actPaste_->setEnabled(codec);
    if (actSave_ != nullptr)
        actSave_->setEnabled(enableSave_);
    if (actSaveAs_ != nullptr)
        actSaveAs_->setEnabled(allowed);
    if (actCreateReport_ != nullptr)
        actCreateReport_->setEnabled(allowed && hasReportCommand());
    if (actExport_ != nullptr)
        actExport_->setEnabled(allowed && hasExportCommand());
    if (actCopy_ != nullptr)
        actCopy_->setEnabled(allowed && codec);
    if (actRevert_ != nullptr)
        actRevert_->setEnabled(listModified_ && hasOwnCollectionFile());
    // Save Graph, Page Setup and Print are the graphs' to enable, while one of them has the focus.
    for (const Graph2DView* view : {SpectrumGraph, GraphChromaticity})
        view->EnableMenuItems(actSaveGraph_, actPrint_, actPageSetup_);
}

namespace {

// The text editor that has the focus, when the command is a text command for it: Paste into an editable
// field, Copy from a field with selected text.
bool TextCommand(QWidget* focus, bool paste)
{
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (paste && !line->isReadOnly())
            line->paste();
        else if (!paste && line->hasSelectedText())
            line->copy();
        else
            return false;
        return true;
    }
    const auto run = [paste](auto* edit) {
        if (paste && !edit->isReadOnly())
            edit->paste();
        else if (!paste && edit->textCursor().hasSelection())
            edit->copy();
        else
            return false;
        return true;
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return run(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return run(plain);
    return false;
}

} // namespace

bool WinCollection::editCopy()
{
    return editCommand(false);
}

bool WinCollection::editPaste()
{
    return editCommand(true);
}

bool WinCollection::editCommand(bool paste)
{
    // The inspector's two lists take their own paste; a text field being edited takes the text commands;
    // from anywhere else in the window (the graphs, a button, a popup) the command goes to the specimen
    // list.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus)) {
        if (auto* target = dynamic_cast<EditCommandTarget*>(focus))
            return paste ? target->EditPaste() : target->EditCopy();
        if (TextCommand(focus, paste))
            return true;
    }
    return paste ? LstId->EditPaste() : LstId->EditCopy();
}

void WinCollection::SetSpecimenTextCodec(SpecimenTextCodec codec)
{
    Codec() = std::move(codec);
}

const WinCollection::SpecimenTextCodec& WinCollection::specimenTextCodec()
{
    return Codec();
}

void WinCollection::setDialogs(std::shared_ptr<CollectionDialogs> dialogs)
{
    if (dialogs)
        dialogs_ = std::move(dialogs);
}

void WinCollection::SetDefaultDialogs(std::shared_ptr<CollectionDialogs> dialogs)
{
    if (dialogs)
        DefaultDialogs() = std::move(dialogs);
}

// ---- Specimens and clipboard ------------------------------------------------------------------------

void WinCollection::computeUnderViewing(Specimen& specimen) const
{
    ComputeAsAdded(specimen, document_->viewing());
}

void WinCollection::addSpecimen(std::shared_ptr<Specimen> specimen)
{
    if (!specimen)
        return;
    computeUnderViewing(*specimen);
    document_->specimens().push_back(std::move(specimen));
    model_->appendLastSpecimen();
    updateCount();
    setListModified();
}

// Copy, paste and drops of specimens: WinCollectionList.cpp.

} // namespace kv
