// What every chart editor does with its patch list and fields: rows dragged to a new order and deleted in
// ranges, number cells that take only numbers, Return adding patches, separator words in any case, and
// damaged chart files refused with the chart left as it was.
#include "ChartEditorFixtures.h"
#include "base/NamingSeparator.h"
#include "charts/ChartPatchView.h"
#include "files/ChartFileFixtures.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace kv {
namespace {

using namespace kv::test;

// The number is written in decimal without padding and the letter put before it, so 12 gives P12.
// Editor names its rows with it, and the 1,000-row test works out the ids it expects with it, so
// both sides change together.
std::string PatchId(std::size_t k)
{
    std::string id = std::to_string(k);
    id.insert(id.begin(), 'P');
    return id;
}

// An editor of each kind holding the patches P0 to P(n - 1).
struct EditorKind {
    const char* name;
    ChartType type;
};
// Tests that must hold for each kind loop over this table; the name only labels a failure through
// SCOPED_TRACE.
const EditorKind kKinds[] = {{"reflective", ChartType::Reflective},
                             {"transmissive", ChartType::Transmissive},
                             {"monitor", ChartType::EmissiveMonitor}};

class PatchList : public ChartEditorTest {
public:
    // The rows go straight into the model, not through the fields and buttons. Row k has k both as
    // its left position and as its red, green and blue, so row 0 reads "0" on a sheet and 0 on a
    // monitor chart. A test that looks at the modified flag calls Save first, to start from an
    // unmarked chart.
    ChartEditor* Editor(ChartType type, int patches)
    {
        ChartEditor* e = type == ChartType::Reflective     ? static_cast<ChartEditor*>(New<WinDefineChartRefl>())
                         : type == ChartType::Transmissive ? static_cast<ChartEditor*>(New<WinDefineChartTrans>())
                                                           : static_cast<ChartEditor*>(New<WinDefineChartEmisMon>());
        std::vector<ChartFilePatch> rows;
        for (int k = 0; k < patches; ++k)
            rows.push_back({PatchId(static_cast<std::size_t>(k)), "matte", std::to_string(k), "1", "1", "1", k, k, k});
        e->patchModel().append(std::move(rows));
        return e;
    }
    // The path is queued before chartSave so that the save has its answer ready. Every save goes
    // to the same saved.txt, so a test that reads it back sees the latest one. An ASSERT that
    // fails here leaves this helper, not the test that called it.
    void Save(ChartEditor* e)
    {
        dialogs->saves.push_back(dir.filePath(QStringLiteral("saved.txt")));
        ASSERT_TRUE(e->chartSave());
        ASSERT_FALSE(e->isChartModified());
    }
    // Adds to whatever is selected already and clears nothing. The Rows flag widens the index in
    // column 0 to its whole row, which matters because selectedRows() reports only rows selected
    // in every column.
    static void Select(ChartEditor* e, std::initializer_list<int> rows)
    {
        for (int r : rows)
            e->LstPatches->selectionModel()->select(e->patchModel().index(r, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The selection model gives rows in the order of its ranges, not from top to bottom, so they
    // are sorted before a test compares them with a fixed list.
    static std::vector<int> SelectedRows(ChartEditor* e)
    {
        std::vector<int> rows;
        for (const QModelIndex& i : e->LstPatches->selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(PatchList, DraggedRowsTakeTheirNewPlaceAndMarkTheChart)
{
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ChartEditor* e = Editor(kind.type, 5);
        Save(e);
        Select(e, {1, 3});
        // What the list does when the two rows are dragged and dropped above the first row.
        ChartPatchModel& model = e->patchModel();
        // The caller owns what mimeData returns, hence the unique_ptr. The selection hands over an
        // index for each cell of the two rows, so a row comes up once for every column and must
        // still be moved once.
        std::unique_ptr<QMimeData> dragged(model.mimeData(e->LstPatches->selectionModel()->selectedIndexes()));
        // Row 0 with an invalid parent means a drop between rows, before row 0. P1 and P3 leave
        // rows 1 and 3 and arrive at rows 0 and 1 in the order they had, with P0, P2 and P4
        // closing up behind them.
        ASSERT_TRUE(model.canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
        ASSERT_TRUE(model.dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, {}));
        EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P1", "P3", "P0", "P2", "P4"}));
        EXPECT_TRUE(e->isChartModified());
        EXPECT_EQ(SelectedRows(e), (std::vector<int>{0, 1})) << "the selection goes with the rows";
        // Saved in the new order.
        Save(e);
        // Reading the file back shows that the new order reached the disk and not just the list on
        // the screen.
        const ChartReadResult saved = ReadChartFileAt(dir.filePath(QStringLiteral("saved.txt")), kind.type);
        ASSERT_TRUE(saved.chart);
        EXPECT_EQ(Ids(saved.chart->patches), Ids(e->patches()));

        // Dropped past the last row, and dropped onto a row (before it); a drop that leaves the order as it
        // was changes nothing.
        ASSERT_TRUE(model.moveRowsTo({0}, 5));
        // The target is counted in the order before the move: 5 is the place after the last of
        // five rows, so P1 goes from row 0 to row 4.
        EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P3", "P0", "P2", "P4", "P1"}));
        auto onRow = std::unique_ptr<QMimeData>(model.mimeData({model.index(4, 0)}));
        // Qt reports a drop onto an item as row and column -1 with that item as the parent. Here
        // the parent lies in row 1, so P1 goes before P0; the parent's column, 2, plays no part.
        ASSERT_TRUE(model.dropMimeData(onRow.get(), Qt::MoveAction, -1, -1, model.index(1, 2)));
        EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P3", "P1", "P0", "P2", "P4"}));
        Save(e);
        // Rows 2 and 3 are already in place for a target of 2, just before the block, and for 4,
        // just after it. Both calls must return false and leave the flag as the save above set it.
        EXPECT_FALSE(model.moveRowsTo({2, 3}, 2));
        EXPECT_FALSE(model.moveRowsTo({2, 3}, 4));
        EXPECT_FALSE(e->isChartModified());
        EXPECT_FALSE(model.canDropMimeData(onRow.get(), Qt::CopyAction, 0, 0, {})) << "rows are never copied";
    }
}

TEST_F(PatchList, TheViewDropsBetweenRowsWhereThePointerIs)
{
    ChartEditor* e = Editor(ChartType::Transmissive, 4);
    auto* view = static_cast<ChartPatchView*>(e->LstPatches);
    const QRect second = view->visualRect(e->patchModel().index(1, 0));
    // Three pixels either side of the centre stay inside row 1, so the half of the row alone
    // decides between 1, before it, and 2, after it.
    EXPECT_EQ(view->dropRowAt(second.center() - QPoint(0, 3)), 1) << "upper half: before the row";
    EXPECT_EQ(view->dropRowAt(second.center() + QPoint(0, 3)), 2) << "lower half: after it";
    // The point is two pixels above the viewport's lower edge, which is below the rows only while
    // four of them don't fill the list. The answer 4 is the row count, the place after the last
    // row.
    EXPECT_EQ(view->dropRowAt(QPoint(5, view->viewport()->height() - 2)), 4) << "below the rows: at the end";
    EXPECT_EQ(view->dragDropMode(), QAbstractItemView::InternalMove);
}

// The one open cell editor of a list, or nullptr.
QLineEdit* CellEditor(QTableView* view)
{
    QLineEdit* open = nullptr;
    // An item view hides a closed editor and deletes it later, so old fields can still be among
    // the children; those are passed over. isHidden asks whether the field itself was hidden,
    // whatever the state of the window round it.
    for (QLineEdit* field : view->viewport()->findChildren<QLineEdit*>())
        if (!field->isHidden()) {
            EXPECT_EQ(open, nullptr) << "a second editor is open";
            open = field;
        }
    return open;
}

TEST_F(PatchList, TabReturnAndTheArrowsMoveTheCellEditorAndWrapAtTheEnds)
{
    struct Step {
        // One key and the cell that must be open after it. Steps of a case run on from one
        // another, so a changed step shifts the starting cell of those that follow.
        Qt::Key key;
        int row, column; // where the editor is afterwards
    };
    constexpr auto Tab = Qt::Key_Tab, Back = Qt::Key_Backtab, Ret = Qt::Key_Return, Up = Qt::Key_Up,
                   Down = Qt::Key_Down;
    struct Case {
        ChartType type;
        int startRow, startColumn;
        std::vector<Step> steps;
    };
    // Three rows each. Sheets: Tab walks the names in reading order, Return runs down a column and on to
    // row 0 of the next; a position or size cell (opened by a double click) leads back to the names.
    const Case cases[] = {
        {ChartType::Reflective, 0, 0,
         {{Tab, 0, 1}, {Tab, 1, 0}, {Tab, 1, 1}, {Tab, 2, 0}, {Tab, 2, 1}, {Tab, 0, 0},
          {Ret, 1, 0}, {Ret, 2, 0}, {Ret, 0, 1}, {Ret, 1, 1}, {Ret, 2, 1}, {Ret, 0, 0},
          {Back, 2, 1}, {Back, 2, 0}, {Back, 1, 1},
          {Up, 0, 1}, {Up, 0, 1}, {Down, 1, 1}, {Down, 2, 1}, {Down, 2, 1}}},
        {ChartType::Reflective, 1, 3, {{Tab, 2, 0}}},
        {ChartType::Reflective, 2, 4, {{Ret, 0, 0}}},
        {ChartType::Reflective, 0, 5, {{Ret, 1, 5}, {Back, 1, 1}}},
        {ChartType::Transmissive, 0, 0,
         {{Tab, 1, 0}, {Tab, 2, 0}, {Tab, 0, 0}, {Ret, 1, 0}, {Ret, 2, 0}, {Ret, 0, 0}, {Back, 2, 0}}},
        // The monitor list: red, green, blue and name, never the swatch.
        {ChartType::EmissiveMonitor, 2, 3,
         {{Tab, 2, 4}, {Tab, 0, 1}, {Back, 2, 4}, {Ret, 0, 1}, {Ret, 1, 1}, {Ret, 2, 1}, {Ret, 0, 2},
          {Up, 0, 2}, {Down, 1, 2}}},
    };
    // Each case gets a new editor with three rows. In the sheet case starting at row 0, column 5,
    // Return goes down its own column to row 1, and Backtab then goes to the last name cell before
    // that place, row 1, column 1. Up in row 0 and Down in row 2 stay where they are, while Tab
    // and Return wrap.
    for (const Case& c : cases) {
        ChartEditor* e = Editor(c.type, 3);
        auto* view = static_cast<ChartPatchView*>(e->LstPatches);
        const QModelIndex start = e->patchModel().index(c.startRow, c.startColumn);
        view->edit(start);
        ASSERT_EQ(view->editedCell(), start);
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " step " << step++);
            // The field is looked up again for each step, since moving closes one editor and opens
            // another; a pointer kept from the step before could be to a closed one.
            QLineEdit* field = CellEditor(view);
            ASSERT_NE(field, nullptr);
            QKeyEvent press(QEvent::KeyPress, s.key, Qt::NoModifier);
            EXPECT_TRUE(QApplication::sendEvent(field, &press));
            // A key press that isn't accepted is passed on to the parent widgets, where Return or
            // Tab could have a second effect, so the cell editor must use it up.
            EXPECT_TRUE(press.isAccepted());
            const QModelIndex at = view->editedCell();
            EXPECT_EQ(std::make_pair(at.row(), at.column()), std::make_pair(s.row, s.column));
            QLineEdit* now = CellEditor(view);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->text(), at.data(Qt::EditRole).toString()) << "the editor holds its own cell";
            EXPECT_EQ(view->currentIndex(), at);
        }
    }
}

// The user's hand on the list: a press on a cell's centre, moves with the button held, and the release.
void Mouse(QTableView* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt wants the button that caused the event apart from those down after it: a press has Left
    // in both, a move has no button but Left held, and a release has Left with none held. The
    // event goes to the viewport, where an item view takes its mouse input, in the viewport's
    // coordinates.
    QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
}
// visualRect already answers in viewport coordinates, so the point can go straight to Mouse or
// Click.
QPoint CellCentre(QTableView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}
// A click as the window system gives it: the keys held are the application's too (the view reads them from
// there as well as from the event).
void Click(QTableView* view, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, CellCentre(view, row, column));
}

TEST_F(PatchList, OneClickOpensANameCellAndOnAReflectiveChartMarksIt)
{
    struct Case {
        ChartType type;
        int column;
        // Whether the click opens a cell editor, and whether it marks the chart as modified before
        // a character is typed. On a transmissive chart the two differ: column 0 opens but marks
        // nothing.
        bool opens;
        bool marks;
    };
    const Case cases[] = {
        {ChartType::Reflective, 0, true, true},      {ChartType::Reflective, 1, true, true},
        {ChartType::Reflective, 2, false, false},    {ChartType::Reflective, 3, false, false},
        {ChartType::Reflective, 5, false, false},    {ChartType::Transmissive, 0, true, false},
        {ChartType::Transmissive, 1, false, false},  {ChartType::Transmissive, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " column " << c.column);
        ChartEditor* e = Editor(c.type, 3);
        Save(e);
        auto* view = static_cast<ChartPatchView*>(e->LstPatches);
        Click(view, 1, c.column);
        EXPECT_EQ(SelectedRows(e), std::vector<int>{1}) << "the click selects its row as ever";
        const QModelIndex cell = e->patchModel().index(1, c.column);
        // A list with no open editor reports an invalid index, which equals a default QModelIndex,
        // so one comparison serves both outcomes.
        EXPECT_EQ(view->editedCell(), c.opens ? cell : QModelIndex());
        QLineEdit* field = CellEditor(view);
        EXPECT_EQ(field != nullptr, c.opens);
        if (field != nullptr) {
            EXPECT_EQ(field->text(), cell.data().toString()) << "the editor holds the clicked cell";
        }
        EXPECT_EQ(e->isChartModified(), c.marks);
        if (field == nullptr)
            continue;
        // Left unchanged, the reflective chart stays marked and the transmissive one unmarked; Tab moves on
        // from a clicked cell as from any other.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(field, &tab);
        // On a reflective chart both columns 0 and 1 hold names, so Tab from row 1, column 0 goes
        // to column 1 of the same row, and from column 1 to row 2, column 0. A transmissive chart
        // has one name column, so Tab goes from row 1 straight to row 2.
        EXPECT_EQ(view->editedCell(), e->patchModel().index(c.type == ChartType::Reflective && c.column == 0 ? 1 : 2,
                                                            c.type == ChartType::Reflective && c.column == 0 ? 1 : 0));
        EXPECT_EQ(e->isChartModified(), c.marks);
        // A click on another name cell while one is open ends that edit and opens the other.
        Click(view, 0, 0);
        EXPECT_EQ(view->editedCell(), e->patchModel().index(0, 0));
    }
}

TEST_F(PatchList, AModifierClickOnlySelectsSoSeveralRowsCanBeDeleted)
{
    ChartEditor* e = Editor(ChartType::Reflective, 5);
    Save(e);
    auto* view = static_cast<ChartPatchView*>(e->LstPatches);
    Click(view, 0, 2); // a position cell: selects, opens nothing
    // Shift extends the selection from the row clicked before, giving rows 0 to 2. Control then
    // flips single rows: row 1 goes out and row 4 comes in, which leaves 0, 2 and 4, and deleting
    // those keeps P1 and P3.
    Click(view, 2, 0, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(e), (std::vector<int>{0, 1, 2}));
    Click(view, 1, 1, Qt::ControlModifier);
    Click(view, 4, 0, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(e), (std::vector<int>{0, 2, 4}));
    EXPECT_FALSE(view->editedCell().isValid());
    EXPECT_EQ(CellEditor(view), nullptr);
    EXPECT_FALSE(e->isChartModified()) << "selecting is no change";
    e->deleteSelectedPatches();
    EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P1", "P3"}));
}

TEST_F(PatchList, APressThatBecomesADragOpensNothingAndMarksNothing)
{
    for (const auto type : {ChartType::Reflective, ChartType::Transmissive}) {
        SCOPED_TRACE(static_cast<int>(type));
        ChartEditor* e = Editor(type, 4);
        Save(e);
        auto* view = static_cast<ChartPatchView*>(e->LstPatches);
        const QPoint from = CellCentre(view, 1, 0);
        const QPoint far = CellCentre(view, 3, 0);
        // The second half of the test needs a move longer than the drag distance; with very low
        // rows the same move would count as a tremor and the test would prove nothing.
        ASSERT_GT((far - from).manhattanLength(), QApplication::startDragDistance());
        // The hand's tremor short of a drag is still a click on the cell: the editor opens there.
        Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, from + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, from + QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(view->editedCell(), e->patchModel().index(1, 0));
        QLineEdit* field = CellEditor(view);
        ASSERT_NE(field, nullptr);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The first half left an editor open. It has to be closed before the next press, or the
        // checks below could find this editor and not one opened by the drag.
        QApplication::sendEvent(field, &escape);
        ASSERT_FALSE(view->editedCell().isValid());
        // On a reflective chart the click above has marked the chart, so it is saved again;
        // otherwise the last check of the loop couldn't tell what the drag did.
        Save(e);
        // Pressed on a name and moved past the drag distance: a drag of the row, never an edit.
        Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(view->editedCell().isValid());
        EXPECT_EQ(CellEditor(view), nullptr);
        EXPECT_FALSE(e->isChartModified());
    }
}

TEST_F(PatchList, MovingTheCellEditorKeepsWhatWasTypedAndNothingElse)
{
    ChartEditor* e = Editor(ChartType::Reflective, 2);
    Save(e);
    auto* view = static_cast<ChartPatchView*>(e->LstPatches);
    // Puts the text into whichever cell editor is open now and then sends the key to it. The calls
    // below depend on their order, because each types into the cell to which the key before it
    // led.
    const auto typeThen = [&](const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QLineEdit* field = CellEditor(view);
        ASSERT_NE(field, nullptr);
        field->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(field, &press);
    };
    view->edit(e->patchModel().index(1, 0));
    typeThen(QStringLiteral("White"), Qt::Key_Tab);
    // Tab has stored the text in row 1, column 0 and opened column 1 of that row, so the next text
    // typed is the surface.
    EXPECT_EQ(e->patches()[1].id, "White");
    EXPECT_TRUE(e->isChartModified());
    typeThen(QStringLiteral("gloss"), Qt::Key_Return); // last row, Surface: on to row 0, Id
    EXPECT_EQ(e->patches()[1].surface, "gloss");
    EXPECT_EQ(view->editedCell(), e->patchModel().index(0, 0));
    EXPECT_EQ(e->patches().size(), 2u) << "Return in the list adds no patches";
    typeThen(QStringLiteral("Black"), Qt::Key_Tab, Qt::ShiftModifier); // Shift+Tab: back to row 1, Surface
    EXPECT_EQ(e->patches()[0].id, "Black");
    EXPECT_EQ(view->editedCell(), e->patchModel().index(1, 1));

    // Escape closes the editor and keeps the cell as it was.
    typeThen(QStringLiteral("dropped"), Qt::Key_Escape);
    EXPECT_FALSE(view->editedCell().isValid());
    EXPECT_EQ(CellEditor(view), nullptr);
    EXPECT_EQ(e->patches()[1].surface, "gloss");

    // A number cell left with no number keeps its value; the editor moves all the same.
    view->edit(e->patchModel().index(0, 2));
    // A lone minus sign can begin a number but isn't one, so row 0 keeps its 0 while Down still
    // leads to row 1. There 4.5 is a number and replaces the 1 that Editor gave the row.
    typeThen(QStringLiteral("-"), Qt::Key_Down);
    EXPECT_EQ(e->patches()[0].left, "0");
    EXPECT_EQ(view->editedCell(), e->patchModel().index(1, 2));
    typeThen(QStringLiteral("4.5"), Qt::Key_Up);
    EXPECT_EQ(e->patches()[1].left, "4.5");

    // Other keys are the editor's own: Left moves the caret, not the cell.
    QLineEdit* field = CellEditor(view);
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("12"));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(field, &left);
    EXPECT_EQ(view->editedCell(), e->patchModel().index(0, 2));
    // setText leaves the caret after the last character, at 2, and Left takes it to 1.
    EXPECT_EQ(field->cursorPosition(), 1);
}

TEST_F(PatchList, DeletingRemovesExactlyTheSelectedRowsInRuns)
{
    ChartEditor* e = Editor(ChartType::Reflective, 8);
    Save(e);
    // Three separate runs of one row each. Taking out row 2 moves the later rows up, so a removal
    // that used the old numbers from the top down would hit P6 in place of P5.
    Select(e, {2, 5, 7});
    e->deleteSelectedPatches();
    EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P0", "P1", "P3", "P4", "P6"}));
    EXPECT_TRUE(e->isChartModified());
    Save(e);
    // The selected rows are gone and the selection with them, so this call has nothing to remove
    // and mustn't mark the saved chart.
    e->deleteSelectedPatches(); // nothing selected
    EXPECT_EQ(e->patches().size(), 5u);
    EXPECT_FALSE(e->isChartModified());

    // Many scattered rows (more runs than are removed one by one): every other row of 1,000.
    ChartEditor* big = Editor(ChartType::EmissiveMonitor, 1000);
    // The ranges are gathered first and selected in one call, so the selection changes once and
    // not 500 times. Each spans columns 0 to 4, the full width of the monitor list, so that its
    // row counts as selected.
    QItemSelection odd;
    for (int r = 1; r < 1000; r += 2)
        odd.select(big->patchModel().index(r, 0), big->patchModel().index(r, 4));
    big->LstPatches->selectionModel()->select(odd, QItemSelectionModel::Select);
    big->deleteSelectedPatches();
    // This stops the test before the loop indexes a list that is too short. Afterwards row k must
    // hold what was row 2k: row 3 holds P6, for example.
    ASSERT_EQ(big->patches().size(), 500u);
    for (std::size_t k = 0; k < 500; ++k)
        ASSERT_EQ(big->patches()[k].id, PatchId(2 * k));
    EXPECT_EQ(big->LstPatches->model()->rowCount(), 500);
}

TEST_F(PatchList, PositionSizeAndColourCellsTakeOnlyNumbers)
{
    struct Case {
        ChartType type;
        int column;
        const char* typed;
        // What setData returns, kept apart from whether the chart is marked. Typing -4 for red is
        // accepted but clamped to 0, the value already there, so nothing is marked. The entry
        // 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits; it must be
        // clamped to 255 like 300.
        bool taken;
        bool modified;
        std::string left; // the cell afterwards (sheet) or the red value (monitor)
    };
    const Case cases[] = {
        {ChartType::Reflective, 2, "2.5", true, true, "2.5"},
        {ChartType::Reflective, 2, "abc", false, false, "0"},
        {ChartType::Reflective, 2, "", false, false, "0"},
        {ChartType::Reflective, 2, "1cm", false, false, "0"},
        {ChartType::Reflective, 1, "gloss", true, true, "0"}, // the surface is text
        {ChartType::Transmissive, 1, " 7 ", true, true, "7"},
        {ChartType::Transmissive, 1, "1e999", false, false, "0"},
        {ChartType::EmissiveMonitor, 1, "300", true, true, "255"},
        {ChartType::EmissiveMonitor, 1, "4294967296", true, true, "255"},
        {ChartType::EmissiveMonitor, 1, "-4", true, false, "0"}, // clamped to the 0 it held
        {ChartType::EmissiveMonitor, 1, "red", false, false, "0"},
    };
    for (const auto& c : cases) {
        ChartEditor* e = Editor(c.type, 1);
        Save(e);
        const bool taken = e->patchModel().setData(e->patchModel().index(0, c.column), QString::fromLatin1(c.typed),
                                                   Qt::EditRole);
        EXPECT_EQ(taken, c.taken) << c.typed;
        const ChartFilePatch& p = e->patches()[0];
        // Sheets are judged by the left position whichever column was typed into, so the surface
        // case also shows that its neighbour stayed at 0.
        EXPECT_EQ(c.type == ChartType::EmissiveMonitor ? std::to_string(p.red) : p.left, c.left) << c.typed;
        EXPECT_EQ(e->isChartModified(), c.modified) << c.typed;
    }
}

TEST_F(PatchList, ReturnInAFieldAddsPatchesOnceTheFieldHasTakenItsEntry)
{
    // Sheet editors: Return adds only while adding is enabled, then from the page shown.
    for (const auto type : {ChartType::Reflective, ChartType::Transmissive}) {
        auto* w = static_cast<WinDefineChartSheet*>(Editor(type, 0));
        w->FldRectNumH->setText(QStringLiteral("3"));
        w->FldRectNumV->setText(QStringLiteral("2"));
        w->FldRectSizeW->setText(QStringLiteral("1"));
        w->FldRectSizeH->setText(QStringLiteral("1"));
        // Three columns by two rows would make six patches, but adding stays disabled until both
        // chart sizes are in.
        TypeReturn(w->FldRectNumV);
        EXPECT_TRUE(w->patches().empty()) << "no sheet size yet";
        w->FldChartSizeH->setText(QStringLiteral("10"));
        TypeReturn(w->FldChartSizeH);
        w->FldChartSizeV->setText(QStringLiteral("8"));
        TypeReturn(w->FldChartSizeV); // the size is taken first, which enables adding
        EXPECT_EQ(w->patches().size(), 6u);
        TypeReturn(w->FldIdRoot);
        // Return in the name field adds the same grid of six again, since the first page is still
        // shown. On the page with index 1 a Return adds a single patch, which makes 13.
        EXPECT_EQ(w->patches().size(), 12u);
        w->TabLayout->setCurrentIndex(1);
        w->FldId->setText(QStringLiteral("one"));
        TypeReturn(w->FldId);
        ASSERT_EQ(w->patches().size(), 13u);
        EXPECT_EQ(w->patches().back().id, "one");
        EXPECT_EQ(w->patches().back().width, "0") << "an empty size field reads, and is written, as 0";
    }
    // The monitor editor: the samples field is checked first, and a refused entry adds nothing.
    auto* m = static_cast<WinDefineChartEmisMon*>(Editor(ChartType::EmissiveMonitor, 0));
    m->FldSamples->setText(QStringLiteral("3"));
    TypeReturn(m->FldSamples);
    // Three samples for each of red, green and blue give 3 x 3 x 3 = 27 patches.
    EXPECT_EQ(m->patches().size(), 27u);
    EXPECT_EQ(m->SldSamples->value(), 3);
    m->FldSamples->setText(QStringLiteral("20"));
    TypeReturn(m->FldSamples);
    EXPECT_EQ(m->patches().size(), 27u);
    // The whole list is compared, so this also shows that no earlier step of the test brought up a
    // message.
    EXPECT_EQ(dialogs->messages, QStringList{QStringLiteral("Value must be between 2 and 17, inclusive")});
    m->TabPanel1->setCurrentIndex(1);
    m->FldRed->setText(QStringLiteral("40"));
    TypeReturn(m->FldRed);
    ASSERT_EQ(m->patches().size(), 28u);
    EXPECT_EQ(m->patches().back().red, 40) << "the typed value reaches the slider before the patch is made";
}

TEST_F(PatchList, SeparatorWordsCountInAnyLetterCase)
{
    // Only the complete word is translated: "spaces" begins with one and is still kept as typed.
    const std::pair<const char*, const char*> words[] = {
        {"space", " "}, {"SPACE", " "}, {"Space", " "}, {"none", ""}, {"NONE", ""}, {"nOnE", ""},
        {"/", "/"},     {"spaces", "spaces"}, {"", ""}};
    for (const auto& [typed, separator] : words)
        EXPECT_EQ(NamingSeparator(typed), separator) << typed;

    auto* sheet = static_cast<WinDefineChartSheet*>(Editor(ChartType::Transmissive, 0));
    auto* monitor = static_cast<WinDefineChartEmisMon*>(Editor(ChartType::EmissiveMonitor, 0));
    // Each separator box is paired with the label showing an example id. The label must follow the
    // box at once, with no patch added in between.
    for (const auto& [combo, example] : std::vector<std::pair<QComboBox*, QLabel*>>{
             {sheet->CmbSeparatorRG, sheet->TxtExampleId}, {monitor->CmbSeparator, monitor->TxtExampleId}}) {
        combo->setCurrentText(QStringLiteral("Space"));
        EXPECT_EQ(example->text(), QStringLiteral("Untitled 0"));
        combo->setCurrentText(QStringLiteral("NONE"));
        EXPECT_EQ(example->text(), QStringLiteral("Untitled0"));
    }
}

TEST_F(PatchList, OpenAsksBeforeReplacingTypedHeaderEditsEvenWithoutPatches)
{
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    ChartDefinition c;
    c.name = "from file";
    c.patches = {{"F1", "matte", "1", "1", "1", "1"}};
    // The result tests true when writing failed, so false is the good outcome here.
    ASSERT_FALSE(WriteChartFile(good, c));
    WinDefineChartRefl* w = NewRefl();
    TypeX(w->FldManufacturer);
    ASSERT_TRUE(w->patches().empty());
    dialogs->opens = {good};
    // The user answers no. The file itself is sound, so only that answer keeps its patch F1 out of
    // the list.
    dialogs->confirms = {false};
    w->chartOpen();
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(w->FldManufacturer->text(), QStringLiteral("x"));
    EXPECT_TRUE(w->patches().empty());
}

TEST_F(PatchList, DamagedFilesAreRefusedByEveryEditorWithTheChartUnchanged)
{
    const QString junk = dir.filePath(QStringLiteral("junk.txt"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = testing::JunkAfterHeader();
        // The file closes at the end of this block, so its bytes are written out before an editor
        // opens it.
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that must be refused. Resizing sets the length
    // without the test having to build that much content.
    ASSERT_TRUE(huge.resize(kMaxChartFileBytes + 1));
    huge.close();
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ChartEditor* e = Editor(kind.type, 3);
        e->FldChartName->setText(QStringLiteral("kept"));
        // Saved so that chartOpen finds no unsaved changes to ask about, and so that the flag
        // checked after each refusal starts out clear.
        Save(e);
        std::vector<std::pair<QString, std::string>> files; // the file and what its refusal must say
        if (kind.type == ChartType::Reflective)
            files.emplace_back(junk, "line 4 ");
        files.emplace_back(huge.fileName(), "too large");
        int k = 0;
        for (const auto& m : testing::MalformedRows()) {
            if (m.type != kind.type)
                continue;
            // The count starts again for each kind, so a later kind reuses bad0.txt and those
            // after it; opening with WriteOnly empties the old file first.
            const QString path = dir.filePath(QStringLiteral("bad%1.txt").arg(k++));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const std::string text = testing::WithBadRow(m);
            f.write(text.data(), static_cast<qint64>(text.size()));
            files.emplace_back(path, m.field);
        }
        for (const auto& [path, said] : files) {
            // Cleared for each file, so that exactly one message has to come from this refusal.
            // The same editor goes through all the files, so a change left behind by one of them
            // would still show at the next.
            dialogs->messages.clear();
            dialogs->opens = {path};
            e->chartOpen();
            ASSERT_EQ(dialogs->messages.size(), 1) << path.toStdString();
            EXPECT_TRUE(dialogs->messages[0].contains(QString::fromStdString(said)))
                << dialogs->messages[0].toStdString();
            EXPECT_EQ(Ids(e->patches()), (std::vector<std::string>{"P0", "P1", "P2"}));
            EXPECT_EQ(e->FldChartName->text(), QStringLiteral("kept"));
            EXPECT_FALSE(e->isChartModified());
        }
    }
}

} // namespace
} // namespace kv
