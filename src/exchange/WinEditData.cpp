/*
 * Implements the spectral data editor window, where a specimen is typed in or a copy of one is
 * changed, then added to a collection. OpenSpecimenEditor loads the single window through
 * createNewSpecimen or editExistingSpecimen; buildTable fills the value table for a new grid, and
 * done checks the table and hands the specimen over. The table's texts hold the values until done
 * parses them, while gridStart_ and gridInc_ give each row its wavelength. They must therefore
 * change together with the rows. Hooks shared by the whole process can replace the message box and
 * the choice of collection.
 */
#include "exchange/WinEditData.h"

#include "base/FormatMask.h"
#include "collection/DefaultButton.h"
#include "collection/WinCollection.h"
#include "exchange/DataEntry.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace kv {
namespace {

WinEditData::Hooks& CurrentHooks()
{
    // Built on first use and shared by every caller. A hook left empty selects the normal
    // behaviour at the place where it is tested.
    static WinEditData::Hooks hooks;
    return hooks;
}

QString Str(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

char Decimal() { return AppInstance().DecimalChar; }

// The value cells' editor walks the "Value" column: Tab, Return, Enter and the down arrow open the next
// row's cell (Shift the previous one), the up arrow the previous one, and both ends wrap around, so a
// spectrum is typed without reaching for the mouse.
class ValueColumnDelegate : public QStyledItemDelegate {
public:
    ValueColumnDelegate(QTableWidget* table) : QStyledItemDelegate(table), table_(table) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        // Only key presses are taken over; focus changes and other events keep the base delegate's
        // handling.
        if (editor == nullptr || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            step = shift ? -1 : 1;
            break;
        // Qt reports Shift+Tab as Backtab, so this key already means backwards and Shift is not
        // consulted.
        case Qt::Key_Backtab:
        case Qt::Key_Up:
            step = -1;
            break;
        default:
            return QStyledItemDelegate::eventFilter(object, event);
        }
        const int rows = table_->rowCount();
        const int row = table_->currentRow();
        // The text is committed before the editor closes, otherwise the typed value would be lost.
        // NoHint keeps the view from choosing a next cell itself, since that is done below.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (rows > 0) {
            // Adding rows before the modulo keeps the result from going negative. With 41 rows,
            // stepping back from row 0 gives (0 - 1 + 41) % 41 = 40, and stepping on from row 40
            // gives 0. No current row counts as row 0.
            const int target = ((row < 0 ? 0 : row) + step + rows) % rows;
            table_->setCurrentCell(target, 1);
            table_->editItem(table_->item(target, 1));
        }
        // Reports the key as handled, so neither the editor nor the base delegate acts on it a
        // second time.
        return true;
    }

private:
    QTableWidget* table_;
};

} // namespace

// Replaces the whole set at once: a hook not filled in by the caller goes back to its default
// behaviour.
void WinEditData::SetHooks(Hooks hooks) { CurrentHooks() = std::move(hooks); }

WinEditData::WinEditData(QWidget* parent) : QWidget(parent, Qt::Window), specimen_(std::make_shared<Specimen>())
{
    setObjectName(QStringLiteral("WinEditData"));
    setWindowTitle(QStringLiteral("Data Editor"));
    // Closing destroys the window, which in turn empties the QPointer in WinEditDataInstance.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // A maxDigits of 0 means free text, as the default value needs for its decimals. The validator
    // only keeps the input to whole numbers; the real limits are applied by CheckEntryGrid.
    const auto field = [this](const char* name, int maxDigits) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        if (maxDigits > 0) {
            f->setMaxLength(maxDigits);
            f->setValidator(new QIntValidator(0, 9999, f));
        }
        f->setMaximumWidth(90);
        return f;
    };
    TxtId1 = new QLineEdit(this);
    TxtId1->setObjectName(QStringLiteral("TxtId1"));
    PopType = new QComboBox(this);
    PopType->setObjectName(QStringLiteral("PopType"));
    PopType->setMinimumWidth(170);
    // The order must match SpectrumType, because done casts the index to that enum and
    // editExistingSpecimen casts the other way.
    PopType->addItems({QStringLiteral("Emissive-Light"), QStringLiteral("Emissive-Monitor"), QStringLiteral("Observer"),
                       QStringLiteral("Reflective"), QStringLiteral("Transmissive")});
    LblType = label("LblType", "Type");
    LblStart = label("LblStart", "Start:");
    LblEnd = label("LblEnd", "End:");
    LblInc = label("LblInc", "Inc.:");
    TxtNmStart = field("TxtNmStart", 3);
    TxtNmEnd = field("TxtNmEnd", 4);
    TxtNmInc = field("TxtNmInc", 2);
    LblDefaultValue = label("LblDefaultValue", "Default Value");
    TxtDefaultValue = field("TxtDefaultValue", 0);
    TxtDefaultValue->setText(QStringLiteral("0.0"));
    LblDataRange = label("LblDataRange", "Data range");
    PopDataRange = new QComboBox(this);
    PopDataRange->setObjectName(QStringLiteral("PopDataRange"));
    PopDataRange->addItems({QStringLiteral("0-1"), QStringLiteral("0-100")});
    BtnEnter = new QPushButton(QStringLiteral("Enter"), this);
    BtnEnter->setObjectName(QStringLiteral("BtnEnter"));
    MakeDefaultButton(BtnEnter);
    BtnDone = new QPushButton(QStringLiteral("Done"), this);
    BtnDone->setObjectName(QStringLiteral("BtnDone"));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    LstData = new QTableWidget(0, 2, this);
    LstData->setObjectName(QStringLiteral("LstData"));
    LstData->setHorizontalHeaderLabels({QStringLiteral("nm"), QStringLiteral("Value")});
    LstData->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    LstData->verticalHeader()->hide();
    LstData->verticalHeader()->setDefaultSectionSize(LstData->fontMetrics().height() + 6);
    LstData->setSelectionMode(QAbstractItemView::SingleSelection);
    LstData->setEditTriggers(QAbstractItemView::AllEditTriggers);
    LstData->setMinimumWidth(170);
    // The view does not take ownership of a delegate, so the table is passed as its parent and
    // deletes it.
    LstData->setItemDelegateForColumn(1, new ValueColumnDelegate(LstData));

    auto* idRow = new QHBoxLayout;
    auto* idLabel = label("Label5", "Id1");
    idRow->addWidget(idLabel);
    idRow->addWidget(TxtId1, 1);
    grid->addLayout(idRow, 0, 0, 1, 3);
    grid->addWidget(LblType, 1, 0);
    grid->addWidget(PopType, 1, 1);
    grid->addWidget(LblStart, 2, 0);
    grid->addWidget(TxtNmStart, 2, 1);
    grid->addWidget(LblEnd, 3, 0);
    grid->addWidget(TxtNmEnd, 3, 1);
    grid->addWidget(LblInc, 4, 0);
    grid->addWidget(TxtNmInc, 4, 1);
    grid->addWidget(LblDefaultValue, 5, 0);
    grid->addWidget(TxtDefaultValue, 5, 1);
    grid->addWidget(LblDataRange, 6, 0);
    grid->addWidget(PopDataRange, 6, 1);
    grid->addWidget(BtnEnter, 7, 1);
    grid->setRowStretch(8, 1);
    grid->addWidget(LstData, 2, 2, 7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    buttons->addWidget(BtnDone);
    grid->addLayout(buttons, 9, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    connect(BtnEnter, &QPushButton::clicked, this, [this] { buildTable(); });
    connect(BtnDone, &QPushButton::clicked, this, [this] { done(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
    // Also runs when code changes the index, not only the user; editExistingSpecimen depends on
    // this.
    connect(PopDataRange, &QComboBox::currentIndexChanged, this, [this] { dataRangeChanged(); });
    resize(400, 380);
}

// Without a hook this is a modal box, so the caller goes on only after the user has dismissed it.
void WinEditData::message(const QString& text)
{
    if (CurrentHooks().showMessage)
        CurrentHooks().showMessage(this, text);
    else
        QMessageBox::information(this, QString(), text);
}

// Hidden controls still hold their values: done reads the type from PopType even while an existing
// specimen is being edited.
void WinEditData::setEditControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{LblType, PopType, LblStart, TxtNmStart, LblEnd, TxtNmEnd, LblInc,
                                                       TxtNmInc, LblDefaultValue, TxtDefaultValue, BtnEnter})
        w->setVisible(visible);
}

void WinEditData::addRow(std::int64_t wavelength, const QString& value)
{
    const int row = LstData->rowCount();
    LstData->insertRow(row);
    auto* nm = new QTableWidgetItem(QString::number(wavelength));
    // The wavelength cell is read-only because done recomputes wavelengths from the grid and the
    // row number, and never reads this text.
    nm->setFlags(nm->flags() & ~Qt::ItemIsEditable);
    LstData->setItem(row, 0, nm);
    LstData->setItem(row, 1, new QTableWidgetItem(value));
}

void WinEditData::createNewSpecimen(WinCollection* target)
{
    target_ = target;
    editing_ = false;
    TxtId1->setText(QStringLiteral("Untitled"));
    TxtNmStart->setText(QStringLiteral("380"));
    TxtNmEnd->setText(QStringLiteral("780"));
    TxtNmInc->setText(QStringLiteral("10"));
    // No type is preselected, so done refuses until the user picks one.
    PopType->setCurrentIndex(-1);
    setEditControlsVisible(true);
    LblDataRange->setVisible(true);
    PopDataRange->setVisible(true);
    // A fresh object, so that a specimen handed in earlier is not written to.
    specimen_ = std::make_shared<Specimen>();
    specimen_->Type = SpectrumType::EmissiveLight;
    specimen_->NMeasurements = 1;
    specimen_->DrawWithSpecColor = AppInstance().CollSpecDrawWithSpecimenColor;
}

// The object passed in is kept and done writes into it, so the caller must give a copy it does not
// need unchanged. A null pointer becomes an empty specimen.
void WinEditData::editExistingSpecimen(WinCollection* target, std::shared_ptr<Specimen> copy)
{
    target_ = target;
    editing_ = true;
    specimen_ = copy ? std::move(copy) : std::make_shared<Specimen>();
    const Specimen& s = *specimen_;
    setEditControlsVisible(false);
    const bool fractions = s.Type == SpectrumType::Reflective || s.Type == SpectrumType::Transmissive;
    LblDataRange->setVisible(fractions);
    PopDataRange->setVisible(fractions);
    // This must come before the rows are loaded. If the index changes from 1 to 0,
    // dataRangeChanged runs at once and multiplies the cells present by 0.01; here that touches
    // only rows about to be removed, and dataRange_ is right for the new ones.
    PopDataRange->setCurrentIndex(0);
    LstData->setRowCount(0);
    TxtId1->setText(QString::fromStdString(s.Id1) + QStringLiteral(" copy"));
    TxtNmStart->setText(QString::number(s.DataStart));
    TxtNmEnd->setText(QString::number(s.DataEnd));
    TxtNmInc->setText(QString::number(s.DataInc));
    gridStart_ = s.DataStart;
    gridInc_ = s.DataInc;
    // The wavelength follows from the position: with start 380 and step 10, value 2 belongs to 400
    // nm.
    for (std::size_t i = 0; i < s.DataOriginal.size(); ++i)
        addRow(s.DataStart + static_cast<std::int64_t>(i) * s.DataInc,
               Str(FormatMask(s.DataOriginal[i], "##0.0#####", Decimal())));
    PopType->setCurrentIndex(static_cast<int>(s.Type));
}

// Rebuilds the rows from the grid fields. The old rows go first, so typed values are lost, and a
// refused grid leaves the table empty.
bool WinEditData::buildTable()
{
    LstData->setRowCount(0);
    // An empty or unreadable field converts to 0, which CheckEntryGrid refuses.
    const std::int64_t start = TxtNmStart->text().toLongLong();
    const std::int64_t end = TxtNmEnd->text().toLongLong();
    const std::int64_t inc = TxtNmInc->text().toLongLong();
    if (const auto refusal = CheckEntryGrid(start, end, inc)) {
        QApplication::beep();
        QLineEdit* f = refusal->field == GridField::Start ? TxtNmStart
                       : refusal->field == GridField::End ? TxtNmEnd
                                                          : TxtNmInc;
        f->setFocus();
        f->selectAll();
        message(Str(refusal->message));
        return false;
    }
    // Remembered only once the grid is accepted, and used by done in place of the fields, which
    // may be edited afterwards without pressing Enter.
    gridStart_ = start;
    gridInc_ = inc;
    for (const std::int64_t w : EntryGrid(start, end, inc))
        addRow(w, TxtDefaultValue->text());
    return true;
}

void WinEditData::dataRangeChanged()
{
    const int wanted = PopDataRange->currentIndex() == 1 ? 1 : 0;
    // dataRange_ records the range the cell texts are written in. Without this test, a repeated
    // call would scale them twice.
    if (wanted == dataRange_)
        return;
    // Going to 0-100 turns 0.45 into 45, and going back turns 45 into 0.45, so the light values
    // meant stay the same.
    const double factor = wanted == 1 ? 100.0 : 0.01;
    for (int r = 0; r < LstData->rowCount(); ++r) {
        QTableWidgetItem* item = LstData->item(r, 1);
        if (!item)
            continue;
        const double v = EntryNumber(item->text().toStdString(), Decimal()) * factor;
        item->setText(Str(FormatMask(v, "##0.0#####", Decimal())));
    }
    dataRange_ = wanted;
}

// Checks everything before touching the specimen, then fills it, adds it to the collection and
// closes. A refusal returns false and leaves the window open and the specimen as it was.
bool WinEditData::done()
{
    const int rows = LstData->rowCount();
    const auto refuse = [this](std::string_view text, bool summary) {
        QApplication::beep();
        message(Str(text));
        if (summary)
            message(Str(kEntrySummary));
        return false;
    };
    if (PopType->currentIndex() < 0)
        return refuse(kEntryNoType, true);
    // The grid is the table's own: the rows that were built or loaded, whatever the fields hold now.
    std::vector<std::string> texts;
    std::vector<std::int64_t> wavelengths;
    for (int r = 0; r < rows; ++r) {
        const QTableWidgetItem* item = LstData->item(r, 1);
        // A missing cell becomes an empty text, which keeps texts and wavelengths the same length.
        texts.push_back(item ? item->text().toStdString() : std::string());
        wavelengths.push_back(gridStart_ + gridInc_ * r);
    }
    // Only new specimens must fit the editor's own grid, since a loaded one may have other limits
    // or steps. The last row's wavelength is tested rather than the end field, and the row test
    // guards back() against an empty table.
    if (rows > 0 && !editing_) {
        if (const auto refusal = CheckEntryGrid(gridStart_, wavelengths.back(), gridInc_))
            return refuse(refusal->message, true);
    }
    // This applies to loaded specimens too: the row count is capped, and several rows need a
    // positive step to have rising wavelengths.
    if (rows > kMaxSampledValues || (rows > 1 && gridInc_ <= 0))
        return refuse(kEntryIncMessage, true);
    const auto kind = static_cast<SpectrumType>(PopType->currentIndex());
    // An empty table is refused in here, so at least one row exists once the message test below
    // has passed.
    const EntryValues read = ReadEntryValues(texts, wavelengths, PopDataRange->currentIndex() == 1, kind, Decimal());
    if (!read.message.empty()) {
        // A badly formed or out-of-range value has its cell opened for correction. Negative values
        // set summary and get the messages only.
        if (read.row >= 0 && !read.summary)
            LstData->editItem(LstData->item(read.row, 1));
        return refuse(read.message, read.summary);
    }
    // When the hook is set its answer is final: a null result is not replaced by target_.
    WinCollection* target = CurrentHooks().frontCollection ? CurrentHooks().frontCollection() : target_.data();
    if (!target) {
        message(Str(kEntryNoCollection));
        return false;
    }
    Specimen& s = *specimen_;
    s.Id1 = TxtId1->text().toStdString();
    s.Type = kind;
    s.DataStart = gridStart_;
    // A single row has no real step, so one that is zero or negative is stored as 1.
    s.DataInc = rows > 1 ? gridInc_ : (gridInc_ > 0 ? gridInc_ : 1);
    // The end is the last row actually present: 41 rows from 380 by 10 give 380 + 10 * 40 = 780.
    s.DataEnd = gridStart_ + s.DataInc * (rows - 1);
    s.ResizeSampledData(rows);
    s.DataOriginal = read.values;
    s.Data1nmAvailable = false;
    // Both drawing settings come from the current preferences, also for a copy that brought its
    // own.
    s.SpotColor = AppInstance().CollSpecLineColor;
    s.DrawWithSpecColor = AppInstance().CollSpecDrawWithSpecimenColor;
    target->addSpecimen(specimen_);
    // Deletion on close is deferred by Qt to the event loop, so returning from this member
    // function is still valid.
    close();
    return true;
}

WinEditData* WinEditDataInstance()
{
    // The pointer turns null when the closed window is destroyed, so the next call creates a new
    // one. The window has no parent and is freed by its own close.
    static QPointer<WinEditData> instance;
    if (!instance)
        instance = new WinEditData;
    return instance.data();
}

// A null copy asks for a new specimen. An editor that is already open is reused and pointed at the
// given collection, so there is never a second one.
void OpenSpecimenEditor(WinCollection& window, std::shared_ptr<Specimen> copy)
{
    WinEditData* editor = WinEditDataInstance();
    if (copy)
        editor->editExistingSpecimen(&window, std::move(copy));
    else
        editor->createNewSpecimen(&window);
    editor->show();
    editor->raise();
    editor->activateWindow();
}

} // namespace kv
