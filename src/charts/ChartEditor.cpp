/*
 * Runs the life of a chart being edited: building its patch list, opening and saving it as a text
 * file, and asking about unsaved changes before it goes. Patches live in the model and the view
 * shows them; edits in the model, typing in marked fields and the commands here all set one
 * modified flag through setChartModified. Every way out passes through mayClose, which reads that
 * flag together with a second one for changes the user has already given up. The naming controls
 * built here feed a live example identifier.
 */
#include "charts/ChartEditor.h"
#include "collection/FileDialogs.h"
#include "collection/WindowEnd.h"

#include "base/NamingSeparator.h"
#include "base/NumberParse.h"
#include "charts/ChartPatchView.h"
#include "settings/AppSettings.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableView>
#include <QTimer>

namespace kv {

namespace {
// The length is passed along, so the view need not end in a null character.
QString Str(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
const QString kLostExplanation = QStringLiteral("Your changes will be lost if you do not save them.");
} // namespace

QString ChartEditorDialogs::chooseChartToOpen(QWidget* parent)
{
    return ChooseFileToOpen(parent, QStringLiteral("Open Chart"), QStringLiteral("Text Files (*.txt);;All files (*)"));
}

QString ChartEditorDialogs::chooseChartToSave(QWidget* parent, const QString& proposedName)
{
    return ChooseFileToSave(parent, QStringLiteral("Save Chart"), proposedName, QStringLiteral("Text Files (*.txt)"));
}

ChartEditor::ChartEditor(ChartType type, QWidget* parent)
    : QMainWindow(parent), dialogs_(std::make_shared<ChartEditorDialogs>()), type_(type),
      model_(new ChartPatchModel(type, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetEndOrder(this, EndOrder::AsksFirst); // a changed chart is asked about before anything closes
    connect(model_, &ChartPatchModel::edited, this, [this] {
        setChartModified(true);
        chartChanged();
    });
}

// Sets LstPatches, which deleteSelectedPatches uses without a null check, so the view must exist
// before that runs.
QTableView* ChartEditor::createPatchView(QWidget* parent)
{
    auto* view = new ChartPatchView(model_, parent);
    view->setObjectName(QStringLiteral("LstPatches"));
    for (const auto& key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}) {
        // With WidgetShortcut the keys act only while the list itself has the focus; Backspace in
        // a header field or in an open cell editor still edits text.
        auto* shortcut = new QShortcut(key, view, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { deleteSelectedPatches(); });
    }
    LstPatches = view;
    return view;
}

void ChartEditor::markOnEdit(QLineEdit* field)
{
    // textEdited fires for typing but not for setText, so filling a field from code does not mark
    // the chart as changed.
    connect(field, &QLineEdit::textEdited, this, [this] { setChartModified(true); });
}

// Connects the line edits that exist at the time of the call, so it belongs after the controls are
// built, and once only: a second call would make one Return add the patches twice. Editors inside
// the patch list are passed over, as Return there ends a cell edit.
void ChartEditor::addPatchesOnReturn()
{
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (LstPatches != nullptr && LstPatches->isAncestorOf(field))
            continue;
        connect(field, &QLineEdit::returnPressed, this, [this] {
            // Cleared before the field's own handling runs, so a refusal found by the timer below
            // belongs to this Return and not to an earlier one.
            entryRefused_ = false;
            // Queued: the field's editing-finished handling, which follows returnPressed, takes the entry first.
            QTimer::singleShot(0, this, [this] {
                if (!entryRefused_ && BtnAddPatches->isEnabled())
                    addPatches();
                entryRefused_ = false;
            });
        });
    }
}

void ChartEditor::setChartModified(bool modified)
{
    modified_ = modified;
    changesGivenUp_ = false; // a change made after the answer is asked about again
    setWindowModified(modified);
}

// True only when a file was written; mayClose relies on this to keep the editor open otherwise.
bool ChartEditor::chartSave()
{
    if (model_->patches().empty())
        return false;
    const QString path = dialogs_->chooseChartToSave(this, FldChartName->text() + QStringLiteral(".txt"));
    if (path.isEmpty())
        return false;
    // A true result from WriteChartFile means failure, and the chart then stays marked as changed.
    if (WriteChartFile(path, chart(), AppInstance().DecimalChar)) {
        dialogs_->showMessage(this, Str(kChartUnableToWrite));
        return false;
    }
    setChartModified(false);
    return true;
}

void ChartEditor::chartOpen()
{
    const QString path = dialogs_->chooseChartToOpen(this);
    if (path.isEmpty())
        return;
    // Typed header edits count as much as patches: an empty list does not make them worthless.
    if (modified_ &&
        !dialogs_->confirm(this, QStringLiteral("Replace the chart in the editor by the chart file?"),
                           kLostExplanation, CollectionDialogs::ConfirmButtons{QStringLiteral("Replace"),
                                                                               QStringLiteral("Cancel")}))
        return;
    // The file is read in full before the editor is touched, so a failed read leaves the present
    // chart as it was. A failure without a message ends quietly.
    ChartReadResult read = ReadChartFileAt(path, type_, AppInstance().DecimalChar);
    if (!read.chart) {
        if (!read.message.empty())
            dialogs_->showMessage(this, QString::fromStdString(read.message));
        return;
    }
    // The header goes first, while the chart is still whole; the next line moves its patches out.
    applyChart(*read.chart);
    model_->replace(std::move(read.chart->patches));
    // A chart just read counts as changed, so that closing asks whether to keep it.
    setChartModified(true);
    BtnAddPatches->setEnabled(true);
    BtnClearAll->setEnabled(true);
    FldChartName->setFocus();
    chartChanged();
}

void ChartEditor::eraseChart()
{
    model_->clear();
    setChartModified(true);
    chartChanged();
}

void ChartEditor::deleteSelectedPatches()
{
    // Rows are collected before anything is removed, because removal alters the selection. They
    // come in selection order: ranges 5 to 6 and then 2 give 5, 6, 2.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : LstPatches->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    if (rows.empty())
        return;
    // A removal of many scattered rows resets the list; the user stays where they were in it.
    QScrollBar* scroll = LstPatches->verticalScrollBar();
    const int position = scroll->value();
    model_->removeRowsAt(std::move(rows));
    scroll->setValue(position);
    setChartModified(true);
    chartChanged();
}

// True means the caller may go ahead: nothing is unsaved, the changes were saved, or the user gave
// them up.
bool ChartEditor::mayClose(const QString& message, bool closing)
{
    if (!modified_ || changesGivenUp_)
        return true;
    switch (dialogs_->askSaveChanges(this, message, kLostExplanation)) {
    case CollectionDialogs::SaveChoice::Cancel: return false;
    case CollectionDialogs::SaveChoice::DontSave:
        // At the session's end the editor and its chart stay until the end itself closes it.
        if (closing)
            setChartModified(false);
        else
            changesGivenUp_ = true;
        return true;
    case CollectionDialogs::SaveChoice::Save:
        // Nothing written (an empty chart, a cancelled dialog, a failed write): the chart stays open.
        return chartSave();
    }
    return false;
}

bool ChartEditor::askBeforeSessionEnd()
{
    return mayClose(QStringLiteral("Do you want to save the changes you made to the chart?"), false);
}

// Asks with the chart's name in the text, then closes. The guard makes closeEvent skip its own
// question. Deletion on close is deferred to the event loop, so the editor still exists when the
// guard restores the flag.
void ChartEditor::done()
{
    if (!mayClose(QStringLiteral("Do you want to save the changes you made in the chart \"%1\"?")
                      .arg(FldChartName->text())))
        return;
    QScopedValueRollback guard(closingAsked_, true);
    close();
}

void ChartEditor::closeEvent(QCloseEvent* event)
{
    if (!closingAsked_ && !mayClose(QStringLiteral("Do you want to save the changes you made to the chart?"))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QComboBox* ChartEditor::createSeparatorBox(QWidget* parent, const char* name)
{
    auto* box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    // Typed separators do not join the list, and without a completer a typed "s" is not filled out
    // to "space".
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems({QStringLiteral("-"), QStringLiteral("_"), QStringLiteral("space"), QStringLiteral("none")});
    return box;
}

QComboBox* ChartEditor::createNamingControls(QWidget* parent, const char* separatorName)
{
    FldIdRoot = Named(new QLineEdit(QStringLiteral("Untitled"), parent), "FldIdRoot");
    separator_ = createSeparatorBox(parent, separatorName);
    FldIdNum = Named(new QLineEdit(QStringLiteral("0"), parent), "FldIdNum");
    PopNumDigits = Named(new QComboBox(parent), "PopNumDigits");
    PopNumDigits->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                            QStringLiteral("5")});
    TxtExampleId = Named(new QLabel(parent), "TxtExampleId");
    // Connected after the starting values are in, since namingChanged reads all four controls and
    // would otherwise run while some are still null. The example label therefore stays empty until
    // the first change or a direct call.
    connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { namingChanged(); });
    connect(FldIdNum, &QLineEdit::textChanged, this, [this] { namingChanged(); });
    connect(separator_, &QComboBox::currentTextChanged, this, [this] { namingChanged(); });
    connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this] { namingChanged(); });
    return separator_;
}

ChartNaming ChartEditor::naming() const
{
    ChartNaming n;
    n.root = FldIdRoot->text().toStdString();
    n.separator = NamingSeparator(separator_->currentText().toStdString());
    n.number = ParseInteger(FldIdNum->text().toStdString(), AppInstance().DecimalChar);
    // Taken from the text and not the index, which is one lower: "3" sits at index 2.
    n.digits = static_cast<int>(ParseInteger(PopNumDigits->currentText().toStdString()));
    return n;
}

void ChartEditor::namingChanged()
{
    const ChartNaming n = naming();
    // Outside 1 to 5 digits the label keeps its last example.
    if (n.digits >= 1 && n.digits <= 5)
        TxtExampleId->setText(QString::fromStdString(n.identifier()));
}

} // namespace kv
