/*
 * Carries a window's collection between its document and its files, and stops unsaved changes from
 * being lost without a question. Opening and reverting read into a separate result first and
 * replace the document only on success, then refresh the widgets from it. Save and Save As meet in
 * one write routine, whose success or failure travels back as a bool to the closing question, so a
 * cancelled or failed save keeps the window open. Flags for imported, modified and closing state
 * link these steps. Export and report run through commands registered for the whole program, while
 * picture saving and printing act on one of the window's two graphs.
 */
#include "collection/WinCollection.h"

#include "settings/AppSettings.h"
#include "collection/CollectionWidgets.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "collection/WindowTitle.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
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

// The function object is created on first use and handed out by reference, so the setter, the
// query and the menu action all work on the same one. It is shared by every window, which is why
// the command receives the window as an argument.
std::function<void(WinCollection&)>& ExportCommand()
{
    static std::function<void(WinCollection&)> command;
    return command;
}

std::function<void(WinCollection&)>& ReportCommand()
{
    static std::function<void(WinCollection&)> command;
    return command;
}

QString Str(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- File life cycle ---------------------------------------------------------------------------------

void WinCollection::markImported(bool imported)
{
    imported_ = imported;
    updateMenuItems();
}

// Tells whether a plain save can go back to the document's file: it must have one, not be marked
// as imported, and bear a name whose kind has a version code for writing. Save, revert and the
// proposed name depend on this answer.
bool WinCollection::hasOwnCollectionFile() const
{
    if (imported_ || !document_->hasFile())
        return false;
    const auto kind = FileKindForName(document_->fileName());
    return kind && WrittenVersionCode(*kind).has_value();
}

// Brings the widgets in line after the document was replaced. The selection is dropped before the
// model is reset, so no row of the former list is carried over to the new one.
void WinCollection::refreshAfterDocumentChange()
{
    LstId->clearSelection();
    model_->resetFromDocument(document_);
    syncColumnContext();
    LstId->horizontalHeader()->setSortIndicatorShown(false);
    FldDescription->setPlainText(QString::fromStdString(document_->description()));
    updateCount();
    updateTitle();
    // The document brought its own viewing settings (an import may name another illuminant): the heading
    // names them before the inspector shows the first values computed under them.
    updateObsIllum();
    selectionChanged();
    SpectrumGraph->Redraw();
    GraphChromaticity->Redraw();
}

// Reads without touching the window: the caller receives either a document or the messages
// explaining why there is none. The list of recent collections is passed along here, while revert
// passes null in its place.
CollectionReadResult WinCollection::ReadCollectionFile(const QString& path, const CollectionViewing& viewing)
{
    CollectionReadSettings settings;
    settings.viewing = viewing;
    settings.drawWithSpecimenColor = AppInstance().CollSpecDrawWithSpecimenColor;
    ProgressReadObserver progress;
    return OpenCollectionFile(path, settings, &AppInstance().RecentCollections, &progress);
}

// The file is read under the viewing settings of the document now open. If reading fails, that
// document and the flags stay as they were.
bool WinCollection::openFile(const QString& path)
{
    const LongWork work;
    CollectionReadResult read = ReadCollectionFile(path, document_->viewing());
    if (!read.document) {
        for (const std::string& message : read.messages)
            dialogs_->showMessage(this, QString::fromStdString(message));
        return false;
    }
    attachOpened(path, *read.document);
    return true;
}

// Moves the contents into the existing document object rather than exchanging the pointer, so
// holders of the pointer see the new collection. The caller's object is left moved-from.
void WinCollection::attachOpened(const QString& path, CollectionDocument& read)
{
    *document_ = std::move(read);
    RememberFileDialogFolder(path);
    imported_ = false;
    listModified_ = false;
    // An empty collection starts with both save commands disabled.
    enableSave_ = enableSaveAs_ = document_->count() > 0;
    refreshAfterDocumentChange();
    // A collection just opened shows its first specimen, with the list ready for the keyboard.
    if (model_->rowCount() > 0) {
        selectRows({0});
        LstId->setFocus();
    }
    updateMenuItems();
}

// With changeFile the path goes to SaveCollectionAs and version is not used; without it the
// document is saved under its own name with the given version, and path serves just the error
// text. False means nothing was written, and the modified state is then kept so that closing asks
// again.
bool WinCollection::writeDocument(const QString& path, std::int16_t version, bool changeFile)
{
    const LongWork work;
    // The order of the rows in the list goes to the save, so sorting the list matters for what is
    // written.
    const std::vector<std::size_t>& order = model_->rowOrder();
    const CollectionSaveResult result = changeFile ? SaveCollectionAs(*document_, path.toStdString(), order)
                                                   : SaveCollection(*document_, version, order);
    if (!result.written) {
        QString message = QString::fromStdString(result.message);
        if (message.isEmpty())
            message = QStringLiteral("** Error ** The collection could not be written to \"%1\".").arg(path);
        dialogs_->showMessage(this, message);
        return false;
    }
    // Once written, the collection counts as having its own file, so the next plain save need not
    // ask for a name if the file's kind can be written.
    imported_ = false;
    if (changeFile) {
        enableSave_ = true;
        enableSaveAs_ = true;
    }
    resetListModified();
    updateTitle();
    return true;
}

QString WinCollection::proposedSavePath() const
{
    // The collection's own name in its own folder: the file it came from (under the current kind's
    // extension when that file is of another format), else the window's title.
    const QString file = QString::fromStdString(document_->fileName());
    const QString extension = Str(FileKindExtension(CollectionFileKind::Current));
    QString name;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        // Only the last suffix is replaced for a foreign file: "run.2.txt" becomes "run.2" plus
        // the current kind's extension. An own file keeps its full name.
        name = hasOwnCollectionFile() ? info.fileName() : info.completeBaseName() + extension;
    } else {
        name = FileNameOf(documentTitle()) + extension; // a "/" in the title would name a folder
    }
    return QDir(FileDialogFolder(file)).filePath(name);
}

// Returns false both when the dialog is cancelled and when writing fails. The closing question
// relies on that to keep the window open.
bool WinCollection::saveAsTarget(const QString& suggestedName)
{
    const std::vector<CollectionFileKind> kinds = {CollectionFileKind::Current, CollectionFileKind::Version3,
                                                   CollectionFileKind::Version2};
    const auto target = dialogs_->chooseSaveFile(this, suggestedName, kinds);
    if (!target)
        return false;
    RememberFileDialogFolder(target->path);
    // A name without a written kind's extension gets the extension of the kind chosen in the dialog (the Qt
    // dialog has added it already, and asked before replacing the file it names).
    const QString path = CollectionSavePath(target->path, target->kind);
    // The version is derived from the completed path, so the extension has to be settled first.
    return writeDocument(path, VersionForSaveAs(path.toStdString()), true);
}

bool WinCollection::save()
{
    if (!hasOwnCollectionFile())
        return saveAs();
    return writeDocument(QString::fromStdString(document_->fileName()), kCollectionVersion50, false);
}

bool WinCollection::saveAs()
{
    return saveAsTarget(proposedSavePath());
}

// Reads the collection's own file again after a confirmation. Without such a file, on refusal or
// when reading fails, it returns false and the edited document remains.
bool WinCollection::revert()
{
    if (!hasOwnCollectionFile())
        return false;
    const QString message =
        QStringLiteral("Do you want to revert to the saved version of the collection \"%1\"?").arg(documentTitle());
    if (!dialogs_->confirm(this, message, QStringLiteral("Your changes will be lost.")))
        return false;
    const LongWork work;
    CollectionReadSettings settings;
    // The current viewing settings are handed to the reader, as when opening a file.
    settings.viewing = document_->viewing();
    settings.drawWithSpecimenColor = AppInstance().CollSpecDrawWithSpecimenColor;
    ProgressReadObserver progress;
    CollectionReadResult read =
        OpenCollectionFile(QString::fromStdString(document_->fileName()), settings, nullptr, &progress);
    if (!read.document) {
        for (const std::string& m : read.messages)
            dialogs_->showMessage(this, QString::fromStdString(m));
        return false;
    }
    *document_ = std::move(*read.document);
    listModified_ = false;
    setWindowModified(false);
    refreshAfterDocumentChange();
    updateMenuItems();
    return true;
}

QString WinCollection::promptTitle() const
{
    return QStringLiteral("Do you want to save the changes you made in the collection \"%1\"?").arg(documentTitle());
}

bool WinCollection::maybeClose()
{
    return changesGivenUp_ || askAboutChanges(true);
}

bool WinCollection::askBeforeSessionEnd()
{
    return changesGivenUp_ || askAboutChanges(false);
}

// True means the window may go. An unmodified or empty list passes without a question; otherwise
// the answer decides, and an unexpected one counts as Cancel.
bool WinCollection::askAboutChanges(bool closing)
{
    if (!listModified_ || model_->rowCount() == 0)
        return true;
    switch (dialogs_->askSaveChanges(this, promptTitle(),
                                     QStringLiteral("Your changes will be lost if you do not save them."))) {
    case CollectionDialogs::SaveChoice::Save:
        // A plain Save into the collection's own file when it has one, else Save As proposing its name
        // and folder. Cancelling the save dialog, or a failed write, keeps the window open with its changes.
        return save();
    case CollectionDialogs::SaveChoice::DontSave:
        // At the session's end the window and its changes stay until the end itself closes it.
        if (closing)
            resetListModified();
        else
            changesGivenUp_ = true;
        return true;
    case CollectionDialogs::SaveChoice::Cancel:
    default:
        return false;
    }
}

// Decides on a close request with two flags. The question runs its own event loop, during which
// another close event can arrive; closing_ catches that one. Once closing has been agreed,
// closeDecided_ lets a later close event through without asking again.
void WinCollection::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        // A close asked for while the question is open neither asks again nor closes.
        event->ignore();
        return;
    }
    closing_ = true;
    const bool mayClose = closeDecided_ || maybeClose();
    closing_ = false;
    if (!mayClose) {
        event->ignore();
        return;
    }
    closeDecided_ = true;
    // The signal goes out while the window still exists, before the event is accepted.
    emit windowClosed(this);
    event->accept();
}

// ---- Export, graph picture, printing, report ------------------------------------------------------------

void WinCollection::SetExportCommand(std::function<void(WinCollection&)> command)
{
    ExportCommand() = std::move(command);
}

void WinCollection::SetReportCommand(std::function<void(WinCollection&)> command)
{
    ReportCommand() = std::move(command);
}

bool WinCollection::hasExportCommand()
{
    return static_cast<bool>(ExportCommand());
}

bool WinCollection::hasReportCommand()
{
    return static_cast<bool>(ReportCommand());
}

// Returns whether a command was registered and run, not whether the export itself succeeded.
bool WinCollection::fileExport()
{
    if (!ExportCommand())
        return false;
    ExportCommand()(*this);
    return true;
}

// The spectrum graph is chosen when it has the focus. In every other case, including when neither
// graph has it, the chromaticity graph is.
Graph2DView& WinCollection::commandGraph() const
{
    return SpectrumGraph->graph().HasFocus ? *SpectrumGraph : *GraphChromaticity;
}

bool WinCollection::fileSaveGraph()
{
    Graph2DView& view = commandGraph();
    Graph2D& graph = view.graph();
    const QString folder = FileDialogFolder(QString::fromStdString(document_->fileName()));
    const auto target = dialogs_->chooseGraphPictureFile(this, QDir(folder).filePath(graph.ProposedFileName()));
    if (!target)
        return false;
    // The folder is remembered as soon as it is chosen, even if the picture then fails to save.
    RememberFileDialogFolder(target->path);
    const G2DSaveResult result = graph.SaveGraphAs(target->path, target->format);
    // A repaint is requested whatever the result. The graph's own message is preferred over the
    // general one on failure.
    view.CanGraph()->update();
    if (!result.saved)
        dialogs_->showMessage(this, result.message.isEmpty()
                                        ? QStringLiteral("** Error ** The graph could not be saved.")
                                        : result.message);
    return result.saved;
}

bool WinCollection::filePrint()
{
    dialogs_->printGraph(this, commandGraph());
    return false;
}

bool WinCollection::filePageSetup()
{
    // Cancelling the dialog yields no layout, and the stored one stays.
    if (const auto layout = dialogs_->pageSetup(this))
        printSetup_.StorePageLayout(*layout);
    return true;
}

bool WinCollection::fileCreateReport()
{
    if (!ReportCommand())
        return false;
    ReportCommand()(*this);
    return true;
}

} // namespace kv
