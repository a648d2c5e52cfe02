// The collection window's specimen list: selection, deleting, reordering and dragging of rows, the
// information fields and their edit lock, copy and paste of specimens, the custom illuminant and relative
// reference fields, the value columns and the transposition of a chart's rows.
#include "collection/WinCollection.h"

#include "settings/AppSettings.h"
#include "base/NumberParse.h"
#include "collection/PastedText.h"
#include "collection/SpecimenListModel.h"
#include "collection/SpecimenMime.h"
#include "collection/SpecimenTextBytes.h"
#include "collection/WinProgress.h"
#include "files/CgatsWriter.h"
#include "files/SpecimenSwatch.h"
#include "model/IsoDate.h"
#include "model/Recalculate.h"
#include "model/SpecimenClipboard.h"
#include "model/SpecimenColumns.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>

namespace kv {

namespace {

QString Str(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

char DecimalChar()
{
    return AppInstance().DecimalChar;
}

WinCollection::SpecimenEditor& Editor()
{
    static WinCollection::SpecimenEditor editor;
    return editor;
}

// The text properties the information fields write, by the field's name.
const std::map<QString, std::string Specimen::*>& TextFields()
{
    static const std::map<QString, std::string Specimen::*> fields = {
        {QStringLiteral("FldIdentifier1"), &Specimen::Id1},
        {QStringLiteral("FldIdentifier2"), &Specimen::Id2},
        {QStringLiteral("FldIdentifier3"), &Specimen::Id3},
        {QStringLiteral("FldMaterial"), &Specimen::Material},
        {QStringLiteral("FldManufacturer"), &Specimen::Manufacturer},
        {QStringLiteral("FldModel"), &Specimen::Model},
        {QStringLiteral("FldSerialNum"), &Specimen::SerialNumber},
        {QStringLiteral("FldOriginator"), &Specimen::Originator},
        {QStringLiteral("CmbSurface"), &Specimen::Surface},
        {QStringLiteral("FldInfoNotes"), &Specimen::Note},
        {QStringLiteral("FldInstrument"), &Specimen::Instrument},
        {QStringLiteral("FldInstrSerNum"), &Specimen::InstrSerNum},
        {QStringLiteral("FldGeometry"), &Specimen::Geometry},
        {QStringLiteral("FldAperture"), &Specimen::Aperture},
        {QStringLiteral("FldFilter"), &Specimen::Filter},
        {QStringLiteral("FldLightSource"), &Specimen::InstrIlluminant},
        {QStringLiteral("CmbBacking"), &Specimen::Backing},
        {QStringLiteral("FldAcquireNotes"), &Specimen::AcquireNote},
    };
    return fields;
}

QString FieldText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->toPlainText();
    return {};
}

// True when the user changed the field's text since it was last filled.
bool FieldEdited(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->isModified();
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit() == nullptr || combo->lineEdit()->isModified();
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return text->document()->isModified();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->document()->isModified();
    return true;
}

QString WriteOwnText(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    return Str(SpecimenClipboardText(specimens, DecimalChar()));
}

std::vector<std::shared_ptr<Specimen>> ReadOwnText(const QString& text)
{
    return ReadSpecimenClipboardText(text.toStdString(), DecimalChar()).specimens;
}

using ReadFunction = std::vector<std::shared_ptr<Specimen>> (*)(const QString&);

// True when the codec in force is the program's own text form, read here with its checks and messages.
bool OwnCodecInForce()
{
    const auto* read = WinCollection::specimenTextCodec().read.target<ReadFunction>();
    return read != nullptr && *read == &ReadOwnText;
}

using WriteFunction = QString (*)(const std::vector<std::shared_ptr<Specimen>>&);

// True when the codec in force writes the program's own text form, which is then written as bytes.
bool OwnWriterInForce()
{
    const auto* write = WinCollection::specimenTextCodec().write.target<WriteFunction>();
    return write != nullptr && *write == &WriteOwnText;
}

// The records of a text that a codec installed in place of the program's own form reads.
ClipboardReadResult ReadByCodec(const QString& text)
{
    ClipboardReadResult result;
    const auto& codec = WinCollection::specimenTextCodec();
    if (!codec.read)
        return result;
    for (auto& specimen : codec.read(text))
        if (specimen)
            result.specimens.push_back(std::move(specimen));
    return result;
}

// Specimens of a clipboard text: the program's own text form, read from the text's UTF-8 bytes by the reader
// that refuses a bad record with its message and tells how far it has come, or the records of a codec
// installed in its place.
ClipboardReadResult ReadSpecimens(const PastedText& text, const ClipboardReadProgress& progress = {})
{
    if (!OwnCodecInForce())
        return ReadByCodec(text.toString());
    return ReadSpecimenClipboardText(text.utf8(), DecimalChar(), {}, progress);
}

ClipboardReadResult ReadViewing(const PastedText& pasted, ViewingSpecimenField field)
{
    if (OwnCodecInForce())
        return ReadViewingSpecimen(pasted.utf8(), field, DecimalChar());
    // The first record only: up to the first form feed, or the whole text.
    const QString text = pasted.toString();
    const qsizetype end = text.indexOf(QChar(12));
    ClipboardReadResult result = ReadByCodec(end >= 0 ? text.left(end + 1) : text + QChar(12));
    if (result.specimens.empty()) {
        result.error = "The clipboard holds no specimen.";
        return result;
    }
    result.specimens.resize(1);
    std::string refusal = ViewingSpecimenRefusal(*result.specimens.front(), field, true);
    if (refusal.empty())
        result.specimens.front()->Init1nmData();
    if (!refusal.empty()) {
        result.specimens.clear();
        result.error = std::move(refusal);
    }
    return result;
}

QString WriteSpecimens(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    const auto& codec = WinCollection::specimenTextCodec();
    if (!codec.write || specimens.empty())
        return {};
    return codec.write(specimens);
}

const QString kDateMessage = QStringLiteral("Could not convert the text to a valid date.");

} // namespace

// Events of the list and its neighbours that the window answers, and the window's place in the registry
// of specimen sources.
class WinCollectionListEvents : public QObject, public SpecimenSource {
public:
    explicit WinCollectionListEvents(WinCollection* window) : QObject(window), window_(window) {}
    ~WinCollectionListEvents() override { unregister(); }

    void setId(std::uint64_t id) { id_ = id; }
    void unregister()
    {
        if (id_ != 0)
            UnregisterSpecimenSource(id_);
        id_ = 0;
    }

    std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const override
    {
        return window_->document_->specimen(index);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        WinCollection& w = *window_;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == w.LstId) {
                // Backspace and the delete key ask to delete; every other key (letters included) is the
                // list's own.
                const auto* press = static_cast<QKeyEvent*>(event);
                const int key = press->key();
                if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
                    w.promptDeleteSpecimens();
                    return true;
                }
                if (press->matches(QKeySequence::SelectAll)) {
                    w.selectAllSpecimens();
                    return true;
                }
            }
            break;
        case QEvent::FocusOut:
            if (auto* field = qobject_cast<QWidget*>(watched)) {
                if (field == w.FldCreated || field == w.FldProdDate)
                    w.applyDateField(static_cast<QLineEdit*>(field));
                else
                    w.applyInformationField(field);
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (OffersSpecimensOrText(drag->mimeData())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const int field = watched == w.FldRelative->viewport() ? 1 : 0;
            drop->setDropAction(Qt::CopyAction);
            if (w.dropOnViewingField(drop->mimeData(), field))
                drop->accept();
            else
                drop->ignore();
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    WinCollection* window_;
    std::uint64_t id_ = 0;
};

void WinCollection::SetSpecimenEditor(SpecimenEditor editor)
{
    Editor() = std::move(editor);
}

void WinCollection::setUpSpecimenList()
{
    auto* events = new WinCollectionListEvents(this);
    listEvents_ = events;
    specimenSourceId_ = RegisterSpecimenSource(events);
    events->setId(specimenSourceId_);
    // A closed window offers nothing more to a drag, even before it is deleted.
    connect(this, &WinCollection::windowClosed, events, [events] { events->unregister(); });

    model_->setDragSourceId(specimenSourceId_);
    ColumnContext context;
    context.decimalChar = DecimalChar();
    model_->setColumnContext(context);
    model_->setDropHandler([this](const QMimeData* mime, int row) { return dropOnList(mime, row); });

    LstId->setDragEnabled(true);
    LstId->setAcceptDrops(true);
    LstId->viewport()->setAcceptDrops(true);
    LstId->setDragDropMode(QAbstractItemView::DragDrop);
    LstId->setDefaultDropAction(Qt::CopyAction);
    LstId->setDragDropOverwriteMode(false);
    LstId->setDropIndicatorShown(true);
    LstId->installEventFilter(events);
    connect(LstId->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { keepSelection(); });
    connect(LstId, &QAbstractItemView::doubleClicked, this, [this] { editSelectedSpecimen(); });
    // The "+" button asks the editor for a new specimen, once an editor is installed.
    BtnAddSpecimen->setEnabled(static_cast<bool>(Editor()));
    connect(BtnAddSpecimen, &QPushButton::clicked, this, [this] {
        if (Editor())
            Editor()(*this, nullptr);
    });

    // Information fields: an edit is taken when the field loses the focus, and on Enter in a line.
    QList<QWidget*> fields;
    for (QLineEdit* field : infoTextFields_)
        fields.push_back(field);
    fields << FldInfoNotes << FldAcquireNotes << CmbSurface << CmbBacking;
    for (QWidget* field : fields)
        field->installEventFilter(events);
    for (QLineEdit* field : infoTextFields_) {
        connect(field, &QLineEdit::returnPressed, this, [this, field] {
            if (field == FldCreated || field == FldProdDate)
                applyDateField(field);
            else
                applyInformationField(field);
        });
    }
    for (QComboBox* combo : {CmbSurface, CmbBacking}) {
        // The combo boxes take any typed text and do not complete it from their items.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (QLineEdit* line = combo->lineEdit()) {
            line->installEventFilter(events);
            connect(line, &QLineEdit::returnPressed, this, [this, combo] { applyInformationField(combo); });
        }
    }
    connect(FldCreated, &QLineEdit::textChanged, this, [this] { createdNotProcessed_ = true; });
    connect(FldProdDate, &QLineEdit::textChanged, this, [this] { prodNotProcessed_ = true; });
    connect(PopType, &QComboBox::activated, this, [this](int row) { applySpectrumType(row); });

    // The custom illuminant and relative reference fields take dropped specimens.
    for (auto* list : {FldCustomIlluminant, FldRelative}) {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(events);
    }

    // List-columns and transposition pages.
    connect(PopNCol, &QComboBox::activated, this, [this](int n) {
        if (!updating_)
            setValueColumnCount(n);
    });
    for (int k = 0; k < 7; ++k)
        connect(popCol_[static_cast<std::size_t>(k)], &QComboBox::activated, this, [this, k](int item) {
            if (!updating_)
                setValueColumnItem(k, item);
        });
    BtnTranspose->setEnabled(true);
    connect(BtnTranspose, &QPushButton::clicked, this, [this] { transposeRows(); });
    connect(PopLightUnits, &QComboBox::currentIndexChanged, this, [this](int units) {
        ColumnContext c = model_->columnContext();
        c.lightUnits = units;
        model_->setColumnContext(c);
    });
}

// ---- Selection ------------------------------------------------------------------------------------

void WinCollection::keepSelection()
{
    // A list with rows is not left without a selected row: when the selection is still empty once the
    // current event is handled (so that code clearing the selection before choosing another is not
    // overtaken), the last row is selected.
    if (updateInProgress_ || model_->rowCount() == 0 || LstId->selectionModel()->hasSelection())
        return;
    QTimer::singleShot(0, this, [this] {
        if (!updateInProgress_ && model_->rowCount() > 0 && !LstId->selectionModel()->hasSelection())
            selectRows({model_->rowCount() - 1});
    });
}

void WinCollection::selectRows(const std::vector<int>& rows)
{
    // One range per run of consecutive rows: Qt compares selections range against range.
    const QItemSelection selection = RowRanges(*model_, rows, model_->columnCount() - 1);
    if (!rows.empty() && rows.back() >= 0 && rows.back() < model_->rowCount()) {
        LstId->selectionModel()->setCurrentIndex(model_->index(rows.back(), 1), QItemSelectionModel::NoUpdate);
        LstId->scrollTo(model_->index(rows.back(), 1));
    }
    // The ranges already span whole rows; the Rows flag would have Qt widen them range by range, each
    // merged against all before it.
    LstId->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void WinCollection::deselectAll()
{
    LstId->clearSelection();
}

void WinCollection::selectAllSpecimens()
{
    const auto rows = static_cast<std::size_t>(model_->rowCount());
    // To the inspector and both graphs showing every row.
    const ProgressOperation progress(QStringLiteral("Selecting %1 specimens").arg(rows), 1,
                                     rows >= kSelectAllProgressFrom, this);
    LstId->selectAll();
}

void WinCollection::sortList(int column, Qt::SortOrder order)
{
    const std::size_t selected = SelectedRowsOf(*LstId->selectionModel()).size();
    // To the selected rows shown in their new order.
    const ProgressOperation progress(QStringLiteral("Sorting %1 specimens").arg(model_->rowCount()), 1,
                                     selected >= kSortProgressFrom, this);
    model_->sort(column, order);
}

// ---- Deleting -------------------------------------------------------------------------------------

bool WinCollection::promptDeleteSpecimens()
{
    CollectionDialogs::ConfirmButtons buttons;
    buttons.accept = QStringLiteral("Delete");
    buttons.reject = QStringLiteral("Cancel");
    buttons.acceptIsDefault = true;
    buttons.caution = true;
    if (!dialogs_->confirm(this, QStringLiteral("Do you want to delete the selected specimens from the collection?"),
                           QStringLiteral("This operation cannot be undone."), buttons))
        return false;
    deleteSpecimens();
    return true;
}

void WinCollection::deleteSpecimens()
{
    std::vector<std::size_t> selected = selectedSpecimenIndices();
    // To the last remaining row shown as the selection.
    const ProgressOperation progress(QStringLiteral("Deleting %1 specimens").arg(selected.size()), 1,
                                     static_cast<std::size_t>(model_->rowCount()) >= kDeleteProgressFrom, this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    updateInProgress_ = true;
    model_->removeSpecimens(std::move(selected));
    updateInProgress_ = false;
    updateCount();
    if (model_->rowCount() > 0)
        selectRows({model_->rowCount() - 1});
    else
        selectionChanged(); // an empty collection shows nothing
    setListModified();
    QApplication::restoreOverrideCursor();
}

// ---- Copy and paste ---------------------------------------------------------------------------------

WinCollection::SpecimenTextCodec WinCollection::defaultSpecimenTextCodec()
{
    SpecimenTextCodec codec;
    codec.write = &WriteOwnText;
    codec.read = static_cast<ReadFunction>(&ReadOwnText);
    return codec;
}

bool WinCollection::OffersCopy() const
{
    return static_cast<bool>(specimenTextCodec().write);
}

QString WinCollection::ProcessCopyString()
{
    return WriteSpecimens(selectedSpecimens());
}

void WinCollection::ProcessCopyUtf8(const std::function<void(QByteArray)>& place)
{
    const std::vector<std::shared_ptr<Specimen>> specimens = selectedSpecimens();
    if (!OwnWriterInForce()) {
        place(WriteSpecimens(specimens).toUtf8());
        return;
    }
    std::vector<CopyLeftOut> leftOut;
    QByteArray bytes = SpecimenTextBytes(specimens, DecimalChar(), QStringLiteral("Copying %1 specimens to the clipboard"),
                                         this, &leftOut);
    place(std::move(bytes));
    // Named once the copy's progress is down, as an export names the rows it leaves out, and once the text
    // stands on the clipboard: the message tells what the clipboard holds (nothing, when every specimen is
    // left out), and another program may read it while the message stands.
    if (!leftOut.empty())
        dialogs_->showMessage(this, Str(CopyLeftOutMessage(leftOut, leftOut.size() == specimens.size())));
}

void WinCollection::addSpecimens(std::vector<std::shared_ptr<Specimen>> specimens, bool dropped)
{
    std::erase(specimens, nullptr);
    if (specimens.empty())
        return;
    const LongWork work; // to the new specimens shown and selected
    const std::size_t n = specimens.size();
    const QString message = (dropped ? QStringLiteral("Copying %1 specimens") : QStringLiteral("Pasting %1 specimens")).arg(n);
    // The new specimens belong to no document yet: they are computed over the cores under a copy of the
    // viewing settings, then join the collection and its list in one insertion. Dropped specimens are
    // copied under the progress dialog, which goes down before the last copy joins; the last then brings
    // the views up to date once, as its selection does for a paste. The copies themselves are taken under
    // the dialog too, on this thread, which owns the source's document: they take longer than computing
    // them, and a dialog that came up only after them would leave a long drop looking frozen.
    const CollectionViewing viewing = DetachedViewing(document_->viewing());
    auto& list = document_->specimens();
    const auto append = [&](std::size_t from, std::size_t to) {
        if (from == to)
            return;
        list.insert(list.end(), std::make_move_iterator(specimens.begin() + static_cast<std::ptrdiff_t>(from)),
                    std::make_move_iterator(specimens.begin() + static_cast<std::ptrdiff_t>(to)));
        const QScopedValueRollback<bool> holdViews(updateInProgress_, true);
        model_->appendLastSpecimens(to - from);
    };
    {
        // A drop's bar runs over the copies, then over the computing.
        const std::size_t copying = dropped ? n : 0;
        ProgressOperation progress(message, static_cast<std::int64_t>(copying + n), dropped || n >= kAddProgressFrom);
        for (std::size_t i = 0; i < copying; ++i) {
            // An independent copy: the source keeps its specimen as it is.
            auto copy = std::make_shared<Specimen>();
            CopySpecimen(*specimens[i], *copy);
            specimens[i] = std::move(copy);
            progress.advance(static_cast<std::int64_t>(i + 1));
        }
        const std::size_t shownMost = dropped ? n - 1 : n;
        ParallelControl control;
        control.progress = [&progress, copying, shownMost](std::size_t done, std::size_t) {
            progress.advance(static_cast<std::int64_t>(copying + std::min(done, shownMost)));
        };
        ComputeSpecimens(specimens, [&viewing](Specimen& s) { return ComputeAsAdded(s, viewing); }, control);
        append(0, dropped ? n - 1 : n);
        if (dropped)
            progress.takeDown();
    }
    if (dropped)
        append(n - 1, n);
    updateCount();
    setListModified();
    selectRows({model_->rowCount() - 1}); // the last new specimen alone
}

void WinCollection::addNewSpecimens(std::vector<std::shared_ptr<Specimen>> specimens)
{
    addSpecimens(std::move(specimens), false);
}

void WinCollection::addPastedSpecimens(std::vector<std::shared_ptr<Specimen>> specimens)
{
    addSpecimens(std::move(specimens), false);
}

bool WinCollection::addSpecimensOfText(const PastedText& text, const QString& noRecord)
{
    // From the text's first byte taken to the new specimens shown: the records are read under the dialog
    // that their computing then takes over, and a refusal is said once it is down. The dialog comes up as
    // the paste starts, from the records counted in the clipboard's bytes.
    const LongWork work;
    ClipboardReadResult read;
    bool added = false;
    {
        const std::size_t records = text.records();
        ProgressOperation progress(QStringLiteral("Pasting %1 specimens").arg(records),
                                   static_cast<std::int64_t>(records), records >= kAddProgressFrom, this);
        read = ReadSpecimens(text, [&progress](std::size_t done) { progress.advance(static_cast<std::int64_t>(done)); });
        added = read.ok() && !read.specimens.empty();
        if (added)
            addPastedSpecimens(std::move(read.specimens));
    }
    if (!read.ok()) {
        // One bad record refuses the whole text: nothing is added.
        dialogs_->showMessage(this, Str(read.error));
        return false;
    }
    if (!added) {
        // Text without a specimen record: say so rather than leave the user wondering.
        dialogs_->showMessage(this, noRecord);
        return false;
    }
    return true;
}

void WinCollection::ProcessPasteString(const QString& text)
{
    ProcessPasteText(PastedText::OfText(text));
}

void WinCollection::ProcessPasteText(const PastedText& text)
{
    if (addSpecimensOfText(text, QStringLiteral("Nothing was pasted: the clipboard text holds no specimen record.")))
        updateMenuItems();
}

void WinCollection::setViewingSpecimen(std::shared_ptr<Specimen> specimen, int field)
{
    CollectionViewing& viewing = document_->viewing();
    const QString id = Str(specimen->Id1);
    if (field == 0) {
        viewing.customIlluminant = std::move(specimen);
        viewing.customIlluminantDefined = true;
        FldCustomIlluminant->clear();
        FldCustomIlluminant->addItem(id);
        FldCustomIlluminant->setCurrentRow(0);
        // A new custom illuminant takes effect at once while "Custom" is the illuminant in force.
        if (viewing.illuminant == CodeOf(Illuminant::Custom)) {
            viewing.setIlluminant(viewing.illuminant);
            viewingSettingsChanged();
        }
        return;
    }
    viewing.relativeReference = std::move(specimen);
    viewing.relative = true;
    FldRelative->clear();
    FldRelative->addItem(id);
    FldRelative->setCurrentRow(0);
    ChkRelative->setChecked(true);
    ChkRelative->setEnabled(true);
    viewingSettingsChanged();
}

void WinCollection::ProcessPasteStringCustIllumRef(const QString& text)
{
    ProcessPasteTextCustIllumRef(PastedText::OfText(text));
}

void WinCollection::ProcessPasteTextCustIllumRef(const PastedText& text)
{
    if (selectedList_ != 0 && selectedList_ != 1)
        return;
    const auto field = selectedList_ == 0 ? ViewingSpecimenField::CustomIlluminant : ViewingSpecimenField::RelativeReference;
    ClipboardReadResult read = ReadViewing(text, field);
    if (!read.ok()) {
        dialogs_->showMessage(this, Str(read.error));
        return;
    }
    std::shared_ptr<Specimen> specimen = read.specimens.front();
    if (field == ViewingSpecimenField::RelativeReference) {
        // The reference contributes its own results (its Y above all): computed under this collection's
        // settings, never relative to the reference it replaces.
        CollectionViewing absolute = document_->viewing();
        absolute.relative = false;
        ComputeUnderViewing(*specimen, absolute);
    }
    setViewingSpecimen(std::move(specimen), selectedList_);
}

// ---- Drops ----------------------------------------------------------------------------------------

bool WinCollection::dropOnList(const QMimeData* mime, int row)
{
    if (mime == nullptr)
        return false;
    const LongWork work;
    if (const auto drag = LocalSpecimenDrag(mime)) {
        if (drag->sourceId == specimenSourceId_) {
            // Rows of this list: moved, not copied.
            const auto rows = model_->rowsOfSpecimens(drag->indices);
            if (!rows || rows->empty())
                return false;
            const ProgressOperation progress(QStringLiteral("Moving %1 specimens").arg(rows->size()), 1,
                                             rows->size() >= kMoveProgressFrom, this);
            std::vector<int> moved;
            {
                // The views are shown once, below, for the rows as they are selected there. The selection
                // is let go of before the move and made again after it: carried through the move, each of its
                // rows would be followed on its own, at a cost that grows faster than the rows.
                const QScopedValueRollback<bool> keep(reselectingShownRows_, true);
                const QScopedValueRollback<bool> hold(updateInProgress_, true);
                LstId->selectionModel()->clearSelection();
                moved = model_->moveRowsTo(*rows, row);
                selectRows(moved);
            }
            if (moved.empty())
                return false;
            setListModified();
            showSelectionViews();
            return true;
        }
        const ResolvedDrag resolved = ResolveSpecimenDrag(*drag);
        if (!resolved.ok()) {
            dialogs_->showMessage(this, resolved.error);
            return false;
        }
        addDroppedSpecimens(resolved.specimens);
        return true;
    }
    const PastedText text = PastedText::Of(mime);
    if (!text)
        return false;
    // Specimen records from another program (or another running copy of this one).
    return addSpecimensOfText(text, QStringLiteral("The dropped text holds no specimen."));
}

void WinCollection::addDroppedSpecimens(const std::vector<std::shared_ptr<Specimen>>& sources)
{
    // Independent copies, each computed under this window's settings.
    addSpecimens(sources, true);
}

bool WinCollection::dropOnViewingField(const QMimeData* mime, int field)
{
    if (mime == nullptr || (field != 0 && field != 1))
        return false;
    const auto kind = field == 0 ? ViewingSpecimenField::CustomIlluminant : ViewingSpecimenField::RelativeReference;
    if (const auto drag = LocalSpecimenDrag(mime)) {
        if (drag->indices.empty())
            return false;
        SpecimenDragData first = *drag;
        first.indices.resize(1); // the topmost dragged row
        const ResolvedDrag resolved = ResolveSpecimenDrag(first);
        if (!resolved.ok()) {
            dialogs_->showMessage(this, resolved.error);
            return false;
        }
        std::shared_ptr<Specimen> specimen = resolved.specimens.front();
        const std::string refusal = ViewingSpecimenRefusal(*specimen, kind, false);
        if (!refusal.empty()) {
            dialogs_->showMessage(this, Str(refusal));
            return false;
        }
        if (drag->sourceId != specimenSourceId_) {
            // A specimen of another collection: this window takes a copy of its own.
            auto copy = std::make_shared<Specimen>();
            CopySpecimen(*specimen, *copy);
            CollectionViewing absolute = document_->viewing();
            absolute.relative = false;
            ComputeUnderViewing(*copy, absolute);
            specimen = std::move(copy);
        }
        if (field == 0 && !specimen->Data1nmAvailable && !specimen->Init1nmData()) {
            dialogs_->showMessage(this, QStringLiteral("The specimen's spectrum does not cover enough of 380 nm to "
                                                       "780 nm to serve as the custom illuminant."));
            return false;
        }
        setViewingSpecimen(std::move(specimen), field);
        return true;
    }
    const PastedText text = PastedText::Of(mime);
    if (!text)
        return false;
    const int before = selectedList_;
    selectedList_ = field;
    ProcessPasteTextCustIllumRef(text);
    selectedList_ = before;
    return true;
}

// ---- Information fields -------------------------------------------------------------------------------

void WinCollection::applyInformationField(QWidget* field)
{
    if (field == nullptr || !toolEditValue_)
        return;
    // A combo box's line edit stands for its combo box.
    if (auto* parentCombo = qobject_cast<QComboBox*>(field->parentWidget()); parentCombo != nullptr &&
                                                                             parentCombo->lineEdit() == field)
        field = parentCombo;
    const QString name = field->objectName();
    const std::vector<std::size_t> selected = selectedSpecimenIndices();
    if (selected.empty())
        return;
    // With several specimens selected the fields stand empty: only a field the user edited is written
    // into them, so that leaving an untouched field never wipes their texts.
    if (selected.size() > 1 && !FieldEdited(field))
        return;
    const QString text = FieldText(field);
    if (name == QLatin1String("FldNMeasure")) {
        const std::int64_t n = ParseInteger(text.toStdString(), DecimalChar());
        for (std::size_t index : selected)
            document_->specimen(index)->NMeasurements = n;
        setListModified();
        return;
    }
    const auto it = TextFields().find(name);
    if (it == TextFields().end())
        return;
    const std::string value = text.toStdString();
    for (std::size_t index : selected) {
        document_->specimen(index).get()->*(it->second) = value;
        if (it->second == &Specimen::Id1)
            model_->specimenChanged(index);
    }
    if (it->second == &Specimen::Id1)
        selectionChanged();
    else
        model_->refreshValues(); // value columns may show the edited property
    setListModified();
}

void WinCollection::applyDateField(QLineEdit* field)
{
    if (field == nullptr)
        return;
    bool& armed = field == FldCreated ? createdNotProcessed_ : prodNotProcessed_;
    const QString text = field->text();
    if (text.isEmpty())
        return; // emptying a date field never clears a stored date
    std::string normalised;
    if (!ParseDateISO8601(text.toStdString(), normalised)) {
        if (!armed)
            return;
        armed = false;
        {
            const QSignalBlocker block(field);
            field->clear();
        }
        field->setFocus();
        dialogs_->showMessage(this, kDateMessage);
        return;
    }
    // A longer text (a date and a time) is kept as typed once its date is valid.
    const QString value = text.size() <= 10 ? Str(normalised) : text;
    field->setText(value);
    if (toolEditValue_) {
        const std::vector<std::size_t> selected = selectedSpecimenIndices();
        for (std::size_t index : selected) {
            auto specimen = document_->specimen(index);
            (field == FldCreated ? specimen->AcquireDate : specimen->ProductionDate) = value.toStdString();
        }
        if (!selected.empty()) {
            model_->refreshValues();
            setListModified();
        }
    }
    armed = true;
}

void WinCollection::applySpectrumType(int row)
{
    if (!toolEditValue_ || row < 0 || row > 4)
        return;
    const std::vector<std::size_t> selected = selectedSpecimenIndices();
    if (selected.empty())
        return;
    for (std::size_t index : selected)
        document_->specimen(index)->Type = static_cast<SpectrumType>(row);
    setListModified();
    viewingSettingsChanged(true); // every specimen recomputed, rows, swatches, inspector and graphs shown anew
}

// ---- Double click -----------------------------------------------------------------------------------

void WinCollection::editSelectedSpecimen()
{
    const std::vector<std::size_t> selected = selectedSpecimenIndices();
    if (!Editor() || selected.empty())
        return;
    // The editor works on a copy; what it makes becomes a new specimen.
    auto copy = std::make_shared<Specimen>();
    CopySpecimen(*document_->specimen(selected.front()), *copy);
    Editor()(*this, std::move(copy));
}

// ---- Value columns and transposition ----------------------------------------------------------------

void WinCollection::setValueColumnCount(int count)
{
    count = std::clamp(count, 0, kMaxValueColumns);
    QStringList headings;
    for (int k = 0; k < 7; ++k) {
        const bool shown = k < count;
        popCol_[static_cast<std::size_t>(k)]->setVisible(shown);
        txtCol_[static_cast<std::size_t>(k)]->setVisible(shown);
        if (shown) {
            QComboBox* popup = popCol_[static_cast<std::size_t>(k)];
            if (popup->currentIndex() < 0)
                popup->setCurrentIndex(1);
            headings << popup->currentText();
        }
    }
    setValueHeadingsKeepingSelection(headings);
    auto* header = LstId->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    LstId->setColumnWidth(0, kSwatchColumnWidth);
    for (int c = 1; c < model_->columnCount(); ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    // A sort by a column that is gone no longer holds.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() >= model_->columnCount())
        header->setSortIndicatorShown(false);
}

void WinCollection::setValueColumnItem(int column, int item)
{
    if (column < 0 || column >= model_->valueHeadings().size() || item < 0 ||
        item >= static_cast<int>(kColumnItemCount))
        return;
    QStringList headings = model_->valueHeadings();
    headings[column] = popCol_[static_cast<std::size_t>(column)]->itemText(item);
    setValueHeadingsKeepingSelection(headings);
    for (int c = 1; c < model_->columnCount(); ++c)
        LstId->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
}

void WinCollection::setValueHeadingsKeepingSelection(const QStringList& headings)
{
    // New columns rebuild the list's rows; the selection, which the inspector and graphs show, stays.
    const std::vector<std::size_t> selected = selectedSpecimenIndices();
    const int current = LstId->currentIndex().row();
    const int scrolled = LstId->verticalScrollBar()->value();
    model_->setValueHeadings(headings);
    if (selected.empty())
        return;
    std::vector<int> rows;
    rows.reserve(selected.size());
    for (std::size_t index : selected)
        if (const int row = model_->rowOfSpecimen(index); row >= 0)
            rows.push_back(row);
    // The rows keep their order, so the same specimens come back selected: the inspector and both graphs
    // already show them and are not rebuilt, nor does the list scroll away from where the user was.
    {
        const QScopedValueRollback<bool> keep(reselectingShownRows_, true);
        LstId->selectionModel()->setCurrentIndex(model_->index(current, 1), QItemSelectionModel::NoUpdate);
        LstId->selectionModel()->select(RowRanges(*model_, rows, model_->columnCount() - 1),
                                        QItemSelectionModel::ClearAndSelect);
    }
    LstId->verticalScrollBar()->setValue(scrolled);
    if (selectedSpecimenIndices() != selected)
        selectionChanged();
}

bool WinCollection::transposeRows()
{
    if (updating_ || (!enableSave_ && !enableSaveAs_))
        return false;
    auto* header = LstId->horizontalHeader();
    TransposeRequest request;
    request.columnsText = TxtCols->text().toStdString();
    request.rowsText = TxtRows->text().toStdString();
    request.selectedOnly = PopTransposeSelect->currentText() == QLatin1String("Selected");
    request.horizontalToVertical = PopTransposeOrientation->currentIndex() == 0;
    request.listSorted = header->isSortIndicatorShown();
    request.decimalChar = DecimalChar();
    header->setSortIndicatorShown(false);

    std::vector<TransposeRow> rows(static_cast<std::size_t>(model_->rowCount()));
    for (int r = 0; r < model_->rowCount(); ++r) {
        TransposeRow& row = rows[static_cast<std::size_t>(r)];
        row.specimenIndex = model_->specimenIndex(r);
        row.type = document_->specimen(row.specimenIndex)->Type;
    }
    for (int r : SelectedRowsOf(*LstId->selectionModel()))
        rows[static_cast<std::size_t>(r)].selected = true;
    const TransposeResult result = TransposeRows(request, rows);
    for (const std::string& message : result.messages)
        dialogs_->showMessage(this, Str(message));
    if (!result.ok())
        return false;
    updateInProgress_ = true;
    model_->setRowOrder(result.order);
    LstId->clearSelection();
    updateInProgress_ = false;
    setListModified();
    showSelectionViews();
    return true;
}

} // namespace kv
