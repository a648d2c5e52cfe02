/*
 * Runs the calculator window: specimens are dropped or pasted into up to four lists, operations
 * are chosen between neighbours, and the results go to the front collection. Each list is held
 * twice, as specimens in lists_ and as rows of text in models_, and both must change in step
 * because a row number indexes either. The controls appear in stages: listFilled shows the
 * operation beside a filled list, the popup handlers show the further lists, and clearFrom takes
 * them away again. A calculation gathers lists and controls into one request, which is planned
 * first and then run. Meanwhile busy_ turns away drops, pastes, clearing and a second calculation.
 */
#include "calculator/WinCalculate.h"

#include "collection/CollectionWidgets.h"
#include "collection/DefaultButton.h"
#include "collection/FrontCollection.h"
#include "collection/MenuBar.h"
#include "collection/PastedText.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "colour/ReferenceTables.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>

#include <algorithm>

namespace kv {

namespace {

// The lists stand side by side with the operation that joins two neighbours between them; the gap is as
// wide as the longest operation's name needs.
constexpr int kListStep = 320;
constexpr int kPopupWidth = 200;

QString Str(const std::string& s) { return QString::fromStdString(s); }

// One set for the whole process, built at the first call and returned by reference, so that what
// SetDefaultHooks changes holds for every calculator window from then on.
WinCalculate::Hooks& DefaultHooks()
{
    static WinCalculate::Hooks hooks{
        [](QWidget* parent, const QString& text) { QMessageBox::information(parent, QStringLiteral("Calculate"), text); },
        [] { QApplication::beep(); },
    };
    return hooks;
}

// The QPointer turns null by itself when the window is destroyed, which closing brings about, so
// the next request builds a new window instead of reaching a dead one.
QPointer<WinCalculate>& Instance()
{
    static QPointer<WinCalculate> window;
    return window;
}

// Fewer specimens than this are copied too fast for a progress dialog to be more than a flicker.
constexpr std::size_t kProgressFrom = 50;

// An item's position is cast straight to ListOperation, so an item moved or inserted here needs
// the same change in the enumeration. The first four also fill the second and third popups.
const QStringList& OperationItems()
{
    static const QStringList items{QStringLiteral("Add"),
                                   QStringLiteral("Subtract"),
                                   QStringLiteral("Multiply"),
                                   QStringLiteral("Divide"),
                                   QStringLiteral("Average"),
                                   QStringLiteral("Normalize"),
                                   QStringLiteral("Scale by"),
                                   QStringLiteral("Average by rows Lists 1, 2"),
                                   QStringLiteral("Average by rows Lists 1, 2, 3"),
                                   QStringLiteral("Average by rows Lists 1, 2, 3, 4")};
    return items;
}

// One of the four lists: takes specimen drops and tells the window when it gets the focus.
class CalculatorList : public CustomListBoxCalculate {
public:
    CalculatorList(WinCalculate* owner, int number, QWidget* parent)
        : CustomListBoxCalculate(parent), owner_(owner), number_(number)
    {
        setAcceptDrops(true);
        // Drag events of an item view arrive at its viewport, which hands them to the handlers
        // below, so the viewport has to accept drops too.
        viewport()->setAcceptDrops(true);
        // Dropped specimens go to the end of the list whatever row lies under the pointer, so a
        // mark between two rows would mislead.
        setDropIndicatorShown(false);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // Copy and paste act on the list that had the focus last. The number stays when the focus
        // moves on to a button or a field.
        owner_->setSelectedList(number_);
        CustomListBoxCalculate::focusInEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { accept(event); }
    void dropEvent(QDropEvent* event) override
    {
        // Accepted only when the list took specimens, so that a refused drop ends as ignored.
        if (owner_->dropOnList(number_, event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    // Shared by entering and moving. It judges only what the drag offers; dropOnList may still
    // refuse the contents at the drop.
    template <class E>
    void accept(E* event)
    {
        if (OffersSpecimensOrText(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    WinCalculate* owner_;
    // Counted from 1, as the window's methods take it; the arrays behind them count from 0.
    int number_;
};

} // namespace

void WinCalculate::SetDefaultHooks(Hooks hooks)
{
    // An empty function leaves the present hook in place. A caller can so replace just one of the
    // two, and the hooks stay callable without a check.
    if (hooks.showMessage)
        DefaultHooks().showMessage = std::move(hooks.showMessage);
    if (hooks.beep)
        DefaultHooks().beep = std::move(hooks.beep);
}

const WinCalculate::Hooks& WinCalculate::hooks() const
{
    return DefaultHooks();
}

WinCalculate::WinCalculate(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WinCalculate"));
    setWindowTitle(QStringLiteral("Calculate"));
    // Closing destroys the window together with its lists, and Instance() becomes null.
    setAttribute(::Qt::WA_DeleteOnClose);
    MarkDocumentWindow(this); // Copy and Paste of its lists find the calculator as the front document window
    // createControls parents its widgets to centralWidget(), so the pane has to be in place before
    // it runs.
    SetBackgroundPane(this, QStringLiteral("content"), QColor(204, 204, 204))->setFixedSize(kWidth, kHeight);
    createControls();
}

void WinCalculate::createControls()
{
    QWidget* w = centralWidget();
    QFont small = w->font();
    small.setPointSize(10);
    small.setBold(false); // stated, so that lists inside bold group boxes keep plain rows
    w->setFont(small);

    auto combo = [w](const char* name, const QStringList& items, int x, int y) {
        auto* c = new QComboBox(w);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        // Adding items to an empty combo box selects the first one. Going back to -1 leaves
        // nothing chosen, and a later pick of the first item still counts as a change.
        c->setCurrentIndex(-1);
        c->setGeometry(x, y, kPopupWidth, 20);
        c->hide();
        return c;
    };
    auto label = [w](const char* name, const QString& text, int x, int y, int width, bool bold) {
        auto* l = new QLabel(text, w);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, width, 20);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            l->setAlignment(::Qt::AlignCenter);
        }
        l->hide();
        return l;
    };
    auto button = [w](const char* name, const QString& text, int x, int y) {
        auto* b = new QPushButton(text, w);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, 80, 20);
        // Stays disabled until a list is filled: listFilled enables Calculate and Clear All, and
        // updateClearButtons the button of each list that holds something.
        b->setEnabled(false);
        return b;
    };

    PopOp1 = combo("PopOp1", OperationItems(), 125, 32);
    // Taken from the front of the list, the four keep their positions, so an index of the second
    // or third popup casts to the same ListOperation as in the first.
    const QStringList arithmetic = OperationItems().mid(0, 4);
    // The order matters here as well: the index is cast to NormalizeBy.
    PopNorm = combo("PopNorm", {QStringLiteral("Maximum"), QStringLiteral("560 nm"), QStringLiteral("Wavelength")}, 125, 69);
    FldVal1 = new QLineEdit(w);
    FldVal1->setObjectName(QStringLiteral("FldVal1"));
    FldVal1->setGeometry(128, 101, 50, 18);
    FldVal1->hide();
    FldVal2 = new QLineEdit(w);
    FldVal2->setObjectName(QStringLiteral("FldVal2"));
    FldVal2->setGeometry(128, 135, 50, 18);
    FldVal2->hide();
    PopOp2 = combo("PopOp2", arithmetic, 125 + kListStep, 32);
    PopOp3 = combo("PopOp3", arithmetic, 125 + 2 * kListStep, 32);
    BtnCalculate = button("BtnCalculate", QStringLiteral("Calculate"), 35 + 2 * kListStep, 210);
    MakeDefaultButton(BtnCalculate);
    LblVal1 = label("LblVal1", QStringLiteral("Start"), 182, 100, 40, false);
    LblVal2 = label("LblVal2", QStringLiteral("End"), 183, 134, 30, false);

    for (int i = 0; i < 4; ++i) {
        // The groups start at 10, 330, 650 and 970 and are 110 wide. The first popup, at 125 and
        // 200 wide, ends at 325, which leaves 5 before the second group.
        const int x = 10 + kListStep * i;
        auto* group = new QGroupBox(QStringLiteral("List %1").arg(i + 1), w);
        group->setObjectName(QStringLiteral("Grp%1").arg(i + 1));
        group->setGeometry(x, 10, 110, 150);
        QFont bold = group->font();
        bold.setBold(true);
        group->setFont(bold);
        auto* model = new QStandardItemModel(0, 1, this);
        auto* listBox = new CalculatorList(this, i + 1, group);
        listBox->setObjectName(QStringLiteral("Lst%1").arg(i + 1));
        listBox->setFont(small);
        listBox->setModel(model);
        listBox->setGeometry(5, 18, 100, 125);
        listBox->horizontalHeader()->hide();
        listBox->verticalHeader()->hide();
        listBox->horizontalHeader()->setStretchLastSection(true);
        // Measured after setFont, so that the row height follows the small plain font and not the
        // bold one of the group box.
        listBox->verticalHeader()->setDefaultSectionSize(listBox->fontMetrics().height() + 4);
        listBox->setShowGrid(false);
        listBox->setSelectionBehavior(QAbstractItemView::SelectRows);
        listBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
        listBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
        listBox->setHorizontalScrollBarPolicy(::Qt::ScrollBarAlwaysOff);
        Grp[static_cast<std::size_t>(i)] = group;
        Lst[static_cast<std::size_t>(i)] = listBox;
        models_[static_cast<std::size_t>(i)] = model;
        // Only list 1 shows at first; the popup handlers reveal the others as an operation needs
        // them.
        if (i > 0)
            group->hide();
    }
    BtnClearAll = button("BtnClearAll", QStringLiteral("Clear All Lists"), 25 + kListStep, 210);
    BtnClearAll->resize(100, 20);
    // The byte array behind constData() is a temporary that lives to the end of the full
    // expression. That is long enough, as label copies the name into a QString during the call.
    for (int i = 0; i < 3; ++i)
        LblOp[static_cast<std::size_t>(i)] =
            label(QStringLiteral("LblOp%1").arg(i + 1).toLatin1().constData(), QStringLiteral("Operation %1").arg(i + 1),
                  125 + kListStep * i, 6, kPopupWidth, true);
    for (int i = 0; i < 4; ++i)
        BtnClearList[static_cast<std::size_t>(i)] =
            button(QStringLiteral("BtnClearList%1").arg(i + 1).toLatin1().constData(),
                   QStringLiteral("Clear List %1").arg(i + 1), 25 + kListStep * i, 170);

    // Connected only after the popups were filled and set back to -1, so that building the window
    // runs none of the handlers.
    connect(PopOp1, &QComboBox::currentIndexChanged, this, [this] { PopOp1_Change(); });
    connect(PopNorm, &QComboBox::currentIndexChanged, this, [this] { PopNorm_Change(); });
    connect(PopOp2, &QComboBox::currentIndexChanged, this, [this] { PopOp2_Change(); });
    connect(PopOp3, &QComboBox::currentIndexChanged, this, [this] { PopOp3_Change(); });
    connect(BtnCalculate, &QPushButton::clicked, this, [this] { BtnCalculate_Action(); });
    connect(BtnClearAll, &QPushButton::clicked, this, [this] { BtnClearAll_Action(); });
    // i is captured by value, since the loop variable is gone by the time a button is clicked.
    for (int i = 0; i < 4; ++i)
        connect(BtnClearList[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { clearFrom(i + 1); });

    // Each call places its second widget right behind its first, so the pairs have to run in this
    // order to form one chain.
    QWidget::setTabOrder(PopOp1, PopNorm);
    QWidget::setTabOrder(PopNorm, FldVal1);
    QWidget::setTabOrder(FldVal1, PopOp2);
    QWidget::setTabOrder(PopOp2, PopOp3);
    QWidget::setTabOrder(PopOp3, BtnCalculate);
    QWidget::setTabOrder(BtnCalculate, Lst[0]);
    for (int i = 0; i < 3; ++i)
        QWidget::setTabOrder(Lst[static_cast<std::size_t>(i)], Lst[static_cast<std::size_t>(i + 1)]);
    QWidget::setTabOrder(Lst[3], BtnClearAll);
    FitCaptions(w, 7);
}

// ---- Choosing the operation ---------------------------------------------------------------------------

void WinCalculate::PopOp1_Change()
{
    // Brings up what the chosen operation needs: list 2 and the second popup for arithmetic, the
    // factor field for Scale by, the kinds of normalization for Normalize, and two to four lists
    // for the averages by rows.
    const auto op = static_cast<ListOperation>(PopOp1->currentIndex());
    if (op == ListOperation::None)
        return;
    const bool arithmetic = PopOp1->currentIndex() <= static_cast<int>(ListOperation::Divide);
    PopNorm->setVisible(op == ListOperation::Normalize);
    if (op != ListOperation::Normalize) {
        FldVal1->setVisible(op == ListOperation::ScaleBy);
        LblVal1->setVisible(op == ListOperation::ScaleBy);
    }
    FldVal2->hide();
    LblVal2->hide();
    if (op == ListOperation::ScaleBy) {
        LblVal1->setText(QStringLiteral("Factor"));
        FldVal1->setFocus();
        FldVal1->selectAll();
    }
    // How many lists an average by rows takes, 0 for every other operation. With 4, the steps
    // below show list 2, then list 3, then list 4; with 2 they show list 2 only.
    const int rowLists = op == ListOperation::RowAverage2 ? 2 : op == ListOperation::RowAverage3 ? 3
                                                            : op == ListOperation::RowAverage4 ? 4 : 0;
    Grp[1]->setVisible(arithmetic || rowLists >= 2);
    PopOp2->setVisible(arithmetic);
    if (rowLists >= 3) {
        Grp[2]->show();
        PopOp3->hide();
        LblOp[2]->hide();
    }
    if (rowLists >= 4)
        Grp[3]->show();
}

void WinCalculate::PopNorm_Change()
{
    // Only normalizing at a chosen wavelength needs a number, so the value field comes and goes
    // with that choice. No choice leaves the controls as they are.
    const int index = PopNorm->currentIndex();
    if (index < 0)
        return;
    const bool wavelength = index == static_cast<int>(NormalizeBy::Wavelength);
    FldVal1->setVisible(wavelength);
    LblVal1->setVisible(wavelength);
    if (wavelength) {
        LblVal1->setText(QStringLiteral("nm"));
        FldVal1->setFocus();
        FldVal1->selectAll();
    }
}

void WinCalculate::PopOp2_Change()
{
    // clearFrom sets this popup back to -1, which signals a change as well; the return keeps that
    // from bringing list 3 into view.
    if (PopOp2->currentIndex() < 0)
        return;
    PopNorm->hide();
    FldVal1->hide();
    LblVal1->hide();
    // List 3 appears together with the popup that can join list 4 to it.
    Grp[2]->show();
    PopOp3->show();
}

void WinCalculate::PopOp3_Change()
{
    // The same guard as for the second popup. List 4 is the last, so no further popup follows it.
    if (PopOp3->currentIndex() < 0)
        return;
    PopNorm->hide();
    FldVal1->hide();
    LblVal1->hide();
    Grp[3]->show();
}

// Setting the index sends the same signal as a pick by the user, so the handler runs and the
// controls follow. Choosing what is already chosen sends no signal and changes nothing.
void WinCalculate::chooseOperation(ListOperation op) { PopOp1->setCurrentIndex(static_cast<int>(op)); }
void WinCalculate::chooseOperation2(ListOperation op) { PopOp2->setCurrentIndex(static_cast<int>(op)); }
void WinCalculate::chooseOperation3(ListOperation op) { PopOp3->setCurrentIndex(static_cast<int>(op)); }
void WinCalculate::chooseNormalization(NormalizeBy by) { PopNorm->setCurrentIndex(static_cast<int>(by)); }
void WinCalculate::setValueText(const QString& text) { FldVal1->setText(text); }

// ---- The lists ------------------------------------------------------------------------------------------

const std::vector<std::shared_ptr<Specimen>>& WinCalculate::list(int n) const
{
    // A number outside 1 to 4 is taken as the nearest list: 0 reads list 1 and 9 reads list 4.
    return lists_[static_cast<std::size_t>(std::clamp(n, 1, 4) - 1)];
}

int WinCalculate::listRowCount(int n) const
{
    return models_[static_cast<std::size_t>(std::clamp(n, 1, 4) - 1)]->rowCount();
}

QString WinCalculate::listRowText(int n, int row) const
{
    // A row that does not exist gives an invalid index, whose text is empty.
    return models_[static_cast<std::size_t>(std::clamp(n, 1, 4) - 1)]->index(row, 0).data().toString();
}

void WinCalculate::setSelectedList(int n)
{
    // A number outside 1 to 4 is ignored and the former choice stays.
    if (n >= 1 && n <= 4)
        selectedList_ = n;
}

void WinCalculate::selectListRows(int n, const std::vector<int>& rows)
{
    CustomListBoxCalculate* box = Lst[static_cast<std::size_t>(std::clamp(n, 1, 4) - 1)];
    // The Select flag below adds to what is selected, so the old selection has to go first.
    box->clearSelection();
    for (int row : rows)
        box->selectionModel()->select(box->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void WinCalculate::appendToList(int n, const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    // Nothing to add means leaving before listFilled, so that an empty drop brings up no controls.
    // The pointers given must not be null, since each one is followed below.
    if (n < 1 || n > 4 || specimens.empty())
        return;
    const auto i = static_cast<std::size_t>(n - 1);
    // 49 specimens are copied without the dialog, 50 with it.
    const bool shown = specimens.size() >= kProgressFrom;
    ProgressOperation progress(QStringLiteral("Copying %1 specimens").arg(specimens.size()),
                               static_cast<std::int64_t>(specimens.size()), shown, this);
    std::int64_t done = 0;
    for (const auto& source : specimens) {
        // The calculator's own copy: the list keeps it when its collection changes or closes.
        auto copy = std::make_shared<Specimen>();
        CopySpecimen(*source, *copy);
        lists_[i].push_back(copy);
        // The model takes ownership of the item. The row goes in right after its specimen, so that
        // row k of the model still stands for entry k of lists_.
        models_[i]->appendRow(new QStandardItem(Str(copy->Id1)));
        progress.advance(++done);
    }
    listFilled(n);
}

void WinCalculate::listFilled(int n)
{
    // The operation that combines this list with the next comes into view; the row averages combine the
    // lists without one.
    const int op1 = PopOp1->currentIndex();
    // Called after the specimens are in, by drops and pastes alike. List 4 has no operation after
    // it, so it only affects the buttons.
    if (n == 1) {
        LblOp[0]->show();
        PopOp1->show();
    } else if (n == 2 || n == 3) {
        // No choice is -1 and so counts as a chain. As the items stand, -1 to 6 show the operation
        // beside the list, while 7 to 9, the averages by rows, hide it.
        const bool chain = op1 < static_cast<int>(ListOperation::RowAverage2);
        LblOp[static_cast<std::size_t>(n - 1)]->setVisible(chain);
        (n == 2 ? PopOp2 : PopOp3)->setVisible(chain);
    }
    BtnCalculate->setEnabled(true);
    BtnClearAll->setEnabled(true);
    updateClearButtons();
}

void WinCalculate::updateClearButtons()
{
    // The state is read from lists_, so this has to run after the lists have changed.
    for (std::size_t i = 0; i < 4; ++i) {
        BtnClearList[i]->show();
        BtnClearList[i]->setEnabled(!lists_[i].empty());
    }
}

bool WinCalculate::dropOnList(int n, const QMimeData* mime)
{
    // While a calculation runs, busy_ turns the drop away and the lists stay as the request read
    // them.
    if (mime == nullptr || n < 1 || n > 4 || busy_)
        return false;
    // A specimen drag is tried before text. If it cannot be resolved, the drop ends with its
    // message, and text offered beside it is not tried.
    if (const auto drag = LocalSpecimenDrag(mime)) {
        const ResolvedDrag resolved = ResolveSpecimenDrag(*drag);
        if (!resolved.ok()) {
            hooks().showMessage(this, resolved.error);
            return false;
        }
        appendToList(n, resolved.specimens);
        return !resolved.specimens.empty();
    }
    if (const PastedText text = PastedText::Of(mime)) {
        // Specimen text dropped on a list is pasted into that list, whichever list has the focus.
        const QScopedValueRollback<int> target(selectedList_, n);
        // ProcessPasteText returns nothing, so the list's growth tells whether the paste took. A
        // refused paste leaves the count as it was and the drop is reported as not taken.
        const std::size_t count = lists_[static_cast<std::size_t>(n - 1)].size();
        ProcessPasteText(text);
        return lists_[static_cast<std::size_t>(n - 1)].size() > count;
    }
    return false;
}

void WinCalculate::ProcessPasteString(const QString& text)
{
    // Wraps plain text so that it takes the same path as text from the clipboard or a drop.
    ProcessPasteText(PastedText::OfText(text));
}

void WinCalculate::ProcessPasteText(const PastedText& text)
{
    // Pastes into the list that had the focus last, or into the one that dropOnList puts in its
    // place for the length of the call.
    if (selectedList_ < 1 || selectedList_ > 4 || busy_)
        return;
    // From the text's first byte taken to the last row listed; a refusal is said once the dialog is down.
    const LongWork work;
    const auto i = static_cast<std::size_t>(selectedList_ - 1);
    ClipboardReadResult read;
    {
        // The dialog comes up as the paste starts, from the records counted in the clipboard's bytes, which
        // are read under it.
        const auto records = static_cast<std::int64_t>(text.records());
        ProgressOperation progress(QStringLiteral("Pasting %1 specimens").arg(records), records,
                                   records >= kPasteProgressFrom, this);
        // Each specimen is computed under the conditions its own record carries, and keeps them, by the
        // thread that read it.
        BuildReferenceTables(); // read-only from here on, by every thread
        // The monitor's settings are read once here and captured by value, so that the threads
        // computing specimens use copies of their own and do not touch the application object.
        const App& app = AppInstance();
        const RGBMatrix monitor = app.MonXYZtoRGB;
        const double invGamma = app.MonInvGamma;
        const auto compand = static_cast<int>(app.MonCompand);
        const auto compute = [monitor, invGamma, compand](Specimen& s, bool) {
            // The index comes from the pasted record, so it is brought into the table's range
            // before use: -1 takes row 0, and kIlluminantRows takes the last row.
            const auto row = static_cast<std::size_t>(std::clamp(s.IlluminantIndex, 0, kIlluminantRows - 1));
            s.ComputeColorimetry(s.observer, gIlluminantSPD[row], false, nullptr, false, nullptr, s.CIECAM02La,
                                 s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F, monitor, invGamma, compand);
        };
        read = ReadSpecimenClipboardText(text.utf8(), app.DecimalChar, compute, [&progress](std::size_t done) {
            progress.advance(static_cast<std::int64_t>(done));
        });
        // Runs only after the whole text was read without an error, so a refused paste leaves both
        // the list and its rows untouched.
        if (read.ok() && !read.specimens.empty()) {
            // One insertion for all the rows: the list is not laid out again row by row.
            QList<QStandardItem*> rows;
            rows.reserve(static_cast<qsizetype>(read.specimens.size()));
            for (auto& s : read.specimens) {
                // The row's text has to be taken first, because the move on the next line leaves s
                // empty.
                rows.push_back(new QStandardItem(Str(s->Id1)));
                lists_[i].push_back(std::move(s));
            }
            models_[i]->invisibleRootItem()->appendRows(rows);
        }
    }
    if (!read.ok()) {
        hooks().showMessage(this, Str(read.error)); // one bad record: nothing is pasted
        return;
    }
    // Text without an error may still hold no record. That gets its own message, and listFilled is
    // not reached.
    if (read.specimens.empty()) {
        hooks().showMessage(this, QStringLiteral("Nothing was pasted: the clipboard text holds no specimen record."));
        return;
    }
    listFilled(selectedList_);
}

bool WinCalculate::OffersCopy() const
{
    if (selectedList_ < 1 || selectedList_ > 4)
        return false;
    const auto i = static_cast<std::size_t>(selectedList_ - 1);
    // Looks at the same list that ProcessCopyString takes its rows from, so Copy is offered only
    // when rows are selected there.
    return !lists_[i].empty() && Lst[i]->selectionModel()->hasSelection();
}

QString WinCalculate::ProcessCopyString()
{
    if (selectedList_ < 1 || selectedList_ > 4)
        return {};
    const auto i = static_cast<std::size_t>(selectedList_ - 1);
    CustomListBoxCalculate* box = Lst[i];
    std::vector<int> rows;
    for (const QModelIndex& index : box->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model does not promise rows in list order. With row 5 clicked before row 2,
    // sorting still copies row 2 first.
    std::sort(rows.begin(), rows.end());
    std::vector<std::shared_ptr<Specimen>> chosen;
    // Rows without a specimen behind them are skipped, so lists_ is never read past its end.
    for (int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < lists_[i].size())
            chosen.push_back(lists_[i][static_cast<std::size_t>(row)]);
    // With no row selected, the text is made from an empty set of specimens.
    return Str(SpecimenClipboardText(chosen, AppInstance().DecimalChar));
}

// ---- Clearing -----------------------------------------------------------------------------------------

void WinCalculate::BtnClearAll_Action()
{
    clearFrom(1);
}

void WinCalculate::clearFrom(int n)
{
    // Clears list n and all the lists after it, because later operations build on the earlier
    // lists. clearFrom(3) empties lists 3 and 4, resets the third popup and hides group 4; lists 1
    // and 2 and the operation between them stay.
    if (n < 1 || n > 4 || busy_)
        return;
    for (int k = n; k <= 4; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        models_[i]->removeRows(0, models_[i]->rowCount());
        lists_[i].clear();
    }
    // The operations that combine an emptied list with the one before it go back to no choice.
    if (n <= 1) {
        // Popup k stands to the right of list k and goes when that list is emptied, the reverse of
        // what listFilled does. Setting the index to -1 runs the popup's handler, which returns at
        // once.
        LblOp[0]->hide();
        PopOp1->setCurrentIndex(-1);
        PopOp1->hide();
    }
    if (n <= 2) {
        LblOp[1]->hide();
        PopOp2->setCurrentIndex(-1);
        PopOp2->hide();
    }
    if (n <= 3) {
        LblOp[2]->hide();
        PopOp3->setCurrentIndex(-1);
        PopOp3->hide();
    }
    if (n != 2) {
        PopNorm->hide();
        LblVal1->hide();
        LblVal2->hide();
        FldVal1->clear();
        FldVal2->clear();
        FldVal1->hide();
        FldVal2->hide();
    }
    // Starts behind list n, whose own box stays on show to be filled again, and never below 2, so
    // that list 1 is always there.
    for (int k = std::max(n + 1, 2); k <= 4; ++k)
        Grp[static_cast<std::size_t>(k - 1)]->hide();
    // Comes last, since it enables the buttons by what the lists hold now.
    updateClearButtons();
}

// ---- Calculate ----------------------------------------------------------------------------------------

CalculationRequest WinCalculate::request() const
{
    // Gathers all that a calculation reads into one value, so that planning and running see the
    // same lists, choices, number and time.
    CalculationRequest r;
    for (std::size_t i = 0; i < 4; ++i)
        r.lists[i].assign(lists_[i].begin(), lists_[i].end());
    // A popup without a choice passes its -1 on through the cast; what that means for the
    // calculation is left to the plan.
    r.operation = static_cast<ListOperation>(PopOp1->currentIndex());
    r.operation2 = static_cast<ListOperation>(PopOp2->currentIndex());
    r.operation3 = static_cast<ListOperation>(PopOp3->currentIndex());
    r.normalizeBy = static_cast<NormalizeBy>(PopNorm->currentIndex());
    // The number goes along as typed, with the decimal character to read it by, so a wrong entry
    // comes back as a refusal from the plan.
    r.valueText = FldVal1->text().toStdString();
    r.decimalChar = AppInstance().DecimalChar;
    // Read once here, so that one run has one time however long it takes.
    r.runDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    return r;
}

void WinCalculate::refuse(const QString& text, bool selectValue)
{
    // The beep comes first because the message box holds the call until it is closed. Only then is
    // the value selected, ready to be typed over.
    hooks().beep();
    hooks().showMessage(this, text);
    if (selectValue)
        FldVal1->selectAll();
}

bool WinCalculate::BtnCalculate_Action()
{
    // Returns true only when results reached a collection; every refusal and a second start during
    // a run give false.
    if (busy_)
        return false;
    // Sets busy_ and puts it back on every way out, the early returns included, so that no refusal
    // leaves the window locked.
    const QScopedValueRollback<bool> busy(busy_, true);
    // To the results added to the front collection.
    const LongWork work;
    const CalculationRequest req = request();
    // What the lists and the controls decide is refused at once, before the progress dialog; what the
    // spectra rule out takes reading them all, work that the dialog shows.
    const CalculationPlan plan = PlanCalculationShape(req);
    if (!plan.ok()) {
        const std::string_view refusal = plan.refusal;
        // These refusals concern the number in FldVal1, so its text is selected for correction.
        // Other refusals leave the field alone.
        refuse(Str(plan.refusal), refusal == kWavelengthRangeMessage || refusal == kScaleFactorMessage ||
                                      refusal == kScaleFactorNotANumberMessage || refusal == kScaleFactorInfiniteMessage);
        return false;
    }
    // The calculator makes no collection of its own: with none open it says so before any work.
    if (FrontCollection(false) == nullptr) {
        refuse(QString::fromLatin1(kNoCollectionMessage), false);
        return false;
    }
    CalculationResult result;
    {
        // The plan already knows how many results there will be, which decides on the dialog
        // before any is computed: from 50 on it shows.
        const bool shown = plan.results >= static_cast<std::int64_t>(kProgressFrom);
        ProgressOperation progress(QStringLiteral("Calculating 1 of %1").arg(plan.results), plan.results, shown, this);
        result = RunCalculation(req, [&](std::int64_t done, std::int64_t total) {
            // With no dialog on show there is nothing to advance or to caption.
            if (!shown)
                return;
            progress.advance(done);
            // The caption names the result being worked on: after 12 of 60 it reads 13 of 60. The
            // test keeps it from reading 61 of 60 at the end.
            if (done < total)
                WinProgressInstance()->SetMessage(QStringLiteral("Calculating %1 of %2").arg(done + 1).arg(total));
        });
    }
    // By now the block above has closed and taken the progress dialog down, so the message does
    // not compete with it.
    if (!result.ok()) {
        refuse(Str(result.refusal), false);
        return false;
    }
    return AddToFrontCollection(std::move(result.specimens)) != nullptr;
}

// ---- Menus ----------------------------------------------------------------------------------------------

void WinCalculate::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr)
        return;
    bar->setParent(this);
    setMenuBar(bar);
    // Neither handler captures this window: the dispatchers look for the front document window,
    // which the constructor made this window eligible to be.
    BindMenuHandler(bar, QStringLiteral("EditCopy"), [] { DispatchEditCopy(); });
    BindMenuHandler(bar, QStringLiteral("EditPaste"), [] { DispatchEditPaste(); });
    // A bar without the property reads as false and gets a Close that closes this window. A bar
    // that has it set keeps its own handling of Close.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    // Both items are enabled regardless of selection or clipboard. An item that the bar lacks is
    // skipped.
    SetMenuEnabler(bar, [](QMenuBar& b) {
        for (const char* name : {"EditCopy", "EditPaste"})
            if (QAction* item = FindMenuItem(&b, QString::fromLatin1(name)))
                item->setEnabled(true);
    });
    // Run once right away, so that the items are in the right state before the enabler is next
    // called.
    RunMenuEnabling(bar);
}

WinCalculate* WinCalculateInstance()
{
    // Builds the window on first use and again after the former one was destroyed. It has no
    // parent and is not shown here, so showing it is up to the caller.
    if (Instance().isNull())
        Instance() = new WinCalculate;
    return Instance().data();
}

WinCalculate* WinCalculateIfOpen()
{
    // Null when no calculator exists; unlike WinCalculateInstance, it never creates one.
    return Instance().data();
}

} // namespace kv
