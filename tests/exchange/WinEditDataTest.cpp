// The spectral data editor: the grid and value checks as tables, and the window adding typed and edited
// spectra to a collection window.
#include "exchange/WinEditData.h"

#include "ExchangeTestSupport.h"
#include "ReturnKey.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "exchange/DataEntry.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QAbstractItemView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

TEST(DataEntry, GridChecks)
{
    struct Case {
        std::int64_t start, end, inc;
        std::optional<GridField> refused;
        std::size_t rows;
    };
    const Case cases[]{
        {380, 780, 10, std::nullopt, 41}, {380, 785, 10, std::nullopt, 41}, {500, 500, 5, std::nullopt, 1},
        {200, 1100, 1, std::nullopt, 901}, {780, 700, 10, GridField::End, 0}, {380, 1200, 10, GridField::End, 0},
        {150, 700, 7, GridField::Start, 0}, {1101, 1200, 1, GridField::Start, 0}, {380, 780, 7, GridField::Increment, 0},
        {380, 780, 9, GridField::Increment, 0}, {380, 780, 0, GridField::Increment, 0},
        {380, 780, 12, GridField::Increment, 0},
    };
    for (const auto& c : cases) {
        const auto refusal = CheckEntryGrid(c.start, c.end, c.inc);
        EXPECT_EQ(refusal ? std::optional(refusal->field) : std::nullopt, c.refused) << c.start << " " << c.end;
        EXPECT_EQ(EntryGrid(c.start, c.end, c.inc).size(), c.rows) << c.start << " " << c.end << " " << c.inc;
    }
}

TEST(DataEntry, ValueChecks)
{
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        bool percent;
        SpectrumType kind;
        char decimal;
        std::string message;
        std::vector<double> values;
    };
    const std::vector<std::int64_t> nm{400, 450, 500};
    const Case cases[]{
        {"plain", {"0.5", "0", "1"}, false, SpectrumType::Reflective, '.', "", {0.5, 0.0, 1.0}},
        {"comma locale reads both", {"0.0", "0,5", "0.5"}, false, SpectrumType::Reflective, ',', "", {0.0, 0.5, 0.5}},
        {"a comma under a point locale", {"0,5", "1", "1"}, false, SpectrumType::Reflective, '.',
         "A numeric format error was discovered for 400 nm.", {}},
        {"percent of a reflectance", {"45", "50", "0"}, true, SpectrumType::Transmissive, '.', "", {0.45, 0.5, 0.0}},
        {"percent leaves a light alone", {"45", "50", "0"}, true, SpectrumType::EmissiveLight, '.', "", {45, 50, 0}},
        {"negative", {"1", "-0.0001", "abc"}, false, SpectrumType::Reflective, '.', std::string(kEntryNegative), {}},
        {"not a number", {"1", "abc", "2"}, false, SpectrumType::Reflective, '.',
         "A numeric format error was discovered for 450 nm.", {}},
        {"empty", {}, false, SpectrumType::Reflective, '.', std::string(kEntryEmpty), {}},
        // What a collection file cannot hold as a Single would be saved as infinity.
        // It is told as such, whatever its sign: a value below the least Single is no negative value to mend.
        {"beyond a Single", {"1", "1e39", "2"}, false, SpectrumType::EmissiveLight, '.',
         "The value for 450 nm lies beyond the range of the numbers a collection file holds.", {}},
        {"beyond a double", {"1", "2", "1e400"}, false, SpectrumType::EmissiveLight, '.',
         "The value for 500 nm lies beyond the range of the numbers a collection file holds.", {}},
        {"below the least Single", {"1", "-3.4028236E+38", "2"}, false, SpectrumType::Reflective, '.',
         "The value for 450 nm lies beyond the range of the numbers a collection file holds.", {}},
        {"below the least Single, a negative value after it", {"-1e39", "-1", "2"}, false, SpectrumType::EmissiveLight,
         '.', std::string(kEntryNegative), {}},
        {"a negative percentage that is a Single once divided", {"0", "-1e39", "1"}, true, SpectrumType::Reflective,
         '.', std::string(kEntryNegative), {}},
        {"the largest Single", {"3.4028235E+38", "0", "1"}, false, SpectrumType::EmissiveLight, '.', "",
         {3.4028235e38, 0.0, 1.0}},
        {"a percentage that is a Single once divided", {"1e39", "0", "1"}, true, SpectrumType::Reflective, '.', "",
         {1e37, 0.0, 0.01}},
    };
    for (const auto& c : cases) {
        const EntryValues read = ReadEntryValues(c.texts, nm, c.percent, c.kind, c.decimal);
        EXPECT_EQ(read.message, c.message) << c.what;
        ASSERT_EQ(read.values.size(), c.values.size()) << c.what;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(read.values[i], c.values[i]) << c.what;
    }
}

class EditorWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::EnsureApplication();
        BuildReferenceTables();
    }
    void SetUp() override
    {
        // An editor closed by an earlier test goes now, so that this test makes its own.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WinEditData::SetHooks({[this](QWidget*, const QString& text) { messages << text; }, {}});
        window = new WinCollection(std::make_shared<CollectionDocument>());
    }
    void TearDown() override
    {
        WinEditData::SetHooks({});
        window->markImported();
        delete window;
        // An editor this test closed goes with the test, not at the program's exit, where Qt's own tables
        // that its window needs may have gone before it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppInstance().DecimalChar = '.';
    }
    QStringList messages;
    WinCollection* window = nullptr;
};

TEST_F(EditorWindow, TypedSpectrumJoinsTheCollection)
{
    WinEditData* editor = WinEditDataInstance();
    OpenSpecimenEditor(*window, nullptr);
    ASSERT_EQ(WinEditDataInstance(), editor); // one editor
    EXPECT_EQ(editor->PopType->currentIndex(), -1);
    editor->TxtNmStart->setText(QStringLiteral("400"));
    editor->TxtNmEnd->setText(QStringLiteral("700"));
    editor->TxtNmInc->setText(QStringLiteral("10"));
    editor->TxtDefaultValue->setText(QStringLiteral("50"));
    editor->PopDataRange->setCurrentIndex(1); // percent: the default value counts as 50 %
    ASSERT_TRUE(editor->buildTable());
    // Switching the unit rewrites the texts.
    editor->PopDataRange->setCurrentIndex(0);
    EXPECT_EQ(editor->LstData->item(0, 1)->text(), QStringLiteral("0.5"));
    editor->PopDataRange->setCurrentIndex(1);
    EXPECT_EQ(editor->LstData->item(0, 1)->text(), QStringLiteral("50.0"));
    ASSERT_EQ(editor->LstData->rowCount(), 31);
    // No type yet: refused with the summary.
    EXPECT_FALSE(editor->done());
    EXPECT_EQ(messages, (QStringList{QString::fromUtf8(kEntryNoType.data()), QString::fromUtf8(kEntrySummary.data())}));
    editor->PopType->setCurrentIndex(static_cast<int>(SpectrumType::Reflective));
    // The fields changed after Enter do not move the table's grid.
    editor->TxtNmEnd->setText(QStringLiteral("900"));
    QPointer<WinEditData> alive(editor);
    ASSERT_TRUE(editor->done());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // closing ends the editor
    ASSERT_EQ(window->document()->count(), 1u);
    const Specimen& s = *window->document()->specimen(0);
    EXPECT_EQ(s.Id1, "Untitled");
    EXPECT_EQ(s.Type, SpectrumType::Reflective);
    EXPECT_EQ(s.DataStart, 400);
    EXPECT_EQ(s.DataEnd, 700);
    EXPECT_EQ(s.NumData, 31);
    EXPECT_DOUBLE_EQ(s.DataOriginal[5], 0.5);
    EXPECT_TRUE(s.ResultsAvailable);
    EXPECT_TRUE(window->listModified());
}

TEST_F(EditorWindow, EditedCopyIsAddedAndTheOriginalKept)
{
    auto original = test::Sampled("Red", SpectrumType::EmissiveLight, 2.0);
    window->addSpecimen(original);
    window->selectRows({0});
    window->editSelectedSpecimen(); // with no editor installed: nothing
    EXPECT_EQ(WinEditDataInstance()->isVisible(), false);
    WinCollection::SetSpecimenEditor(OpenSpecimenEditor);
    window->editSelectedSpecimen();
    WinEditData* editor = WinEditDataInstance();
    EXPECT_EQ(editor->TxtId1->text(), QStringLiteral("Red copy"));
    EXPECT_FALSE(editor->PopDataRange->isVisibleTo(editor)); // a light has no fraction scale
    EXPECT_FALSE(editor->BtnEnter->isVisibleTo(editor));
    ASSERT_EQ(editor->LstData->rowCount(), 41);
    EXPECT_EQ(editor->LstData->item(0, 1)->text(), QStringLiteral("2.0"));
    editor->LstData->item(3, 1)->setText(QStringLiteral("7,5"));
    AppInstance().DecimalChar = ',';
    ASSERT_TRUE(editor->done());
    WinCollection::SetSpecimenEditor({});
    ASSERT_EQ(window->document()->count(), 2u);
    EXPECT_EQ(window->document()->specimen(1)->Id1, "Red copy");
    EXPECT_DOUBLE_EQ(window->document()->specimen(1)->DataOriginal[3], 7.5);
    EXPECT_DOUBLE_EQ(original->DataOriginal[3], 2.0);
}

TEST_F(EditorWindow, NoCollectionGivesAMessage)
{
    WinEditData::SetHooks({[this](QWidget*, const QString& text) { messages << text; }, [] { return nullptr; }});
    WinEditData* editor = WinEditDataInstance();
    editor->createNewSpecimen(nullptr);
    ASSERT_TRUE(editor->buildTable());
    editor->PopType->setCurrentIndex(0);
    EXPECT_FALSE(editor->done());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kEntryNoCollection.data())});
    // A refused grid: the table is emptied, the field named.
    messages.clear();
    editor->TxtNmInc->setText(QStringLiteral("7"));
    EXPECT_FALSE(editor->buildTable());
    EXPECT_EQ(editor->LstData->rowCount(), 0);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kEntryIncMessage.data())});
    editor->close();
}


// Opened by the collection's New Specimen command, the editor has the keyboard in its first field: Return and
// keypad Enter given at once press Enter, once each (the table built); Cancel reached by Tab takes Return
// itself and closes the editor, nothing filed.
TEST_F(EditorWindow, ReturnInTheFreshlyOpenedEditorPressesEnter)
{
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor that went before
        OpenSpecimenEditor(*window, nullptr);
        QPointer<WinEditData> editor(WinEditDataInstance());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget()->window(), editor.data());
        ASSERT_EQ(editor->LstData->rowCount(), 0);
        test::Press(editor, key);
        EXPECT_EQ(editor->LstData->rowCount(), 41); // 380 to 780 nm by 10
        ASSERT_TRUE(test::KeyboardIn(editor->BtnCancel)); // by Tab
        EXPECT_TRUE(editor->BtnCancel->isDefault());
        test::Press(editor, key);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "Cancel closes the editor";
    }
    EXPECT_EQ(window->document()->count(), 0u);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// A new specimen: Return and keypad Enter in Id1, the grid fields, the default value and on the closed
// popups press Enter, which builds the table as a click does, or names the field it refuses. On the Type
// popup open, Return chooses the row and builds nothing; a cell editor keeps Return for its walk.
TEST_F(EditorWindow, ReturnPressesEnterFromEveryControl)
{
    OpenSpecimenEditor(*window, nullptr);
    WinEditData* editor = WinEditDataInstance();
    QTableWidget* list = editor->LstData;
    ASSERT_EQ(list->rowCount(), 0);
    for (QWidget* control : std::initializer_list<QWidget*>{editor->TxtId1, editor->TxtNmStart, editor->TxtNmEnd,
                                                            editor->TxtNmInc, editor->TxtDefaultValue, editor->PopType,
                                                            editor->PopDataRange}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(control->objectName().toStdString() + ", " + test::NameOf(key));
            list->setRowCount(0);
            ASSERT_TRUE(test::PressIn(control, key));
            EXPECT_EQ(list->rowCount(), 41); // 380 to 780 nm by 10
        }
    }
    EXPECT_TRUE(messages.isEmpty());

    // An increment the grid refuses: its message, and the keyboard back in the field.
    editor->TxtNmInc->setText(QStringLiteral("7"));
    ASSERT_TRUE(test::PressIn(editor->TxtNmInc, test::ReturnKey::Return));
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(kEntryIncMessage.data())});
    messages.clear();
    editor->TxtNmInc->setText(QStringLiteral("10"));

    // The open Type popup takes its Return.
    ASSERT_TRUE(test::KeyboardIn(editor->PopType));
    editor->PopType->showPopup();
    ASSERT_TRUE(editor->PopType->view()->isVisible());
    QTest::keyClick(editor->windowHandle(), Qt::Key_Down);
    const int row = editor->PopType->view()->currentIndex().row();
    ASSERT_GE(row, 0);
    test::Press(editor, test::ReturnKey::Return);
    EXPECT_FALSE(editor->PopType->view()->isVisible());
    EXPECT_EQ(editor->PopType->currentIndex(), row);
    EXPECT_EQ(list->rowCount(), 0);

    // A value cell's editor: Return commits and walks on, the table stays as typed.
    ASSERT_TRUE(test::PressIn(editor->TxtNmEnd, test::ReturnKey::Return));
    ASSERT_EQ(list->rowCount(), 41);
    list->setCurrentCell(0, 1);
    list->editItem(list->item(0, 1));
    QApplication::processEvents();
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    cell->setText(QStringLiteral("0.25"));
    test::Press(editor, test::ReturnKey::KeypadEnter);
    EXPECT_EQ(list->rowCount(), 41);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("0.25"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(messages.isEmpty());
    editor->close();
}

// A click on Enter or Done leaves the keyboard where it was, and the value being typed in a cell is taken
// first. Done with no type is refused twice (the key under test closes each message, given to the message's
// own window) with the table as typed, the keyboard still in the table, whose next Return presses Enter, as
// from a list. Reached by Tab, Done and Cancel take the keys themselves: Done is refused again with the table
// as typed, Cancel closes the editor with nothing added. With a type chosen, a click on Done adds the
// specimen with the value just typed in its cell.
TEST_F(EditorWindow, AClickLeavesTheKeyboardAndTabToDoneOrCancelPressesThatButton)
{
    WinEditData::SetHooks({}); // the refusals come up as the user sees them
    const QStringList refusals{QString::fromUtf8(kEntryNoType.data()), QString::fromUtf8(kEntrySummary.data())};
    const QStringList typed{QStringLiteral("0.25"), QStringLiteral("0.5"), QStringLiteral("0.75")};
    // The last value typed in the cell's editor, left open.
    const auto type = [&typed](QTableWidget* list) {
        for (int r = 0; r < 2; ++r)
            list->item(r, 1)->setText(typed[r]);
        list->setCurrentCell(2, 1);
        list->editItem(list->item(2, 1));
        QApplication::processEvents();
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr);
        cell->selectAll();
        QTest::keyClicks(cell, typed[2]);
    };
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor closed before
        OpenSpecimenEditor(*window, nullptr);
        QPointer<WinEditData> editor(WinEditDataInstance());
        editor->TxtNmStart->setText(QStringLiteral("400"));
        editor->TxtNmEnd->setText(QStringLiteral("420"));
        editor->TxtNmInc->setText(QStringLiteral("10"));
        ASSERT_TRUE(test::KeyboardIn(editor->TxtNmInc));
        QTest::mouseClick(editor->BtnEnter, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), editor->TxtNmInc);
        QTableWidget* list = editor->LstData;
        ASSERT_EQ(list->rowCount(), 3);
        const auto table = [&] {
            QStringList values;
            for (int r = 0; r < list->rowCount(); ++r)
                values << list->item(r, 1)->text();
            return values;
        };
        int enters = 0;
        QObject::connect(editor->BtnEnter, &QPushButton::clicked, [&] { ++enters; });
        type(list);

        // Each message is closed by the key under test, given to the message's own window.
        QStringList shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !box->isActiveWindow())
                return;
            shown << box->text();
            test::Press(box, key);
            if (box->isVisible()) {
                ADD_FAILURE() << "the key did not close the message";
                box->reject();
            }
        });
        answer.start(5);

        QTest::mouseClick(editor->BtnDone, Qt::LeftButton);
        EXPECT_EQ(shown, refusals);
        EXPECT_EQ(table(), typed) << "the cell being typed taken before Done";
        ASSERT_EQ(editor->focusWidget(), list) << "the keyboard back in the table";
        ASSERT_TRUE(test::PressIn(list, key));
        EXPECT_EQ(enters, 1) << "Return after the click presses Enter";
        EXPECT_EQ(shown, refusals);
        ASSERT_EQ(list->rowCount(), 3);
        type(list);

        ASSERT_TRUE(test::PressIn(editor->BtnDone, key));
        EXPECT_EQ(shown, refusals + refusals) << "Done pressed, and refused again";
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(table(), typed);

        ASSERT_EQ(editor->focusWidget(), editor->BtnDone);
        ASSERT_TRUE(test::KeyboardIn(editor->BtnDone));
        QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), editor->BtnCancel);
        test::Press(editor, key);
        EXPECT_EQ(enters, 1);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "Cancel closes the editor";
        if (!editor.isNull() && editor->isVisible())
            editor->close();
        EXPECT_EQ(window->document()->count(), 0u);
        EXPECT_EQ(shown.size(), 4);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenSpecimenEditor(*window, nullptr);
    WinEditData* editor = WinEditDataInstance();
    editor->TxtNmStart->setText(QStringLiteral("400"));
    editor->TxtNmEnd->setText(QStringLiteral("420"));
    editor->TxtNmInc->setText(QStringLiteral("10"));
    ASSERT_TRUE(editor->buildTable());
    editor->PopType->setCurrentIndex(0);
    type(editor->LstData);
    QTest::mouseClick(editor->BtnDone, Qt::LeftButton);
    ASSERT_EQ(window->document()->count(), 1u);
    const Specimen& s = *window->document()->specimen(0);
    ASSERT_EQ(s.NumData, 3);
    EXPECT_DOUBLE_EQ(s.DataOriginal[0], 0.25);
    EXPECT_DOUBLE_EQ(s.DataOriginal[2], 0.75) << "the value just typed";
}

// Editing a copy there is no Enter to press: Return leaves the loaded values and adds nothing.
TEST_F(EditorWindow, ReturnPressesNothingWhileEnterIsHidden)
{
    window->addSpecimen(test::Sampled("Red", SpectrumType::EmissiveLight, 2.0));
    OpenSpecimenEditor(*window, test::Sampled("Red", SpectrumType::EmissiveLight, 2.0));
    WinEditData* editor = WinEditDataInstance();
    ASSERT_FALSE(editor->BtnEnter->isVisibleTo(editor));
    editor->LstData->item(3, 1)->setText(QStringLiteral("7"));
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        ASSERT_TRUE(test::PressIn(editor->TxtId1, key));
    EXPECT_EQ(editor->LstData->rowCount(), 41);
    EXPECT_EQ(editor->LstData->item(3, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(window->document()->count(), 1u);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    editor->close();
}

// The value editor walks the "Value" column with Tab, Return and the arrows, wrapping at both ends, and
// keeps what was typed in the cell it leaves.
TEST_F(EditorWindow, KeysMoveTheValueEditorAndWrap)
{
    WinEditData* editor = WinEditDataInstance();
    editor->createNewSpecimen(nullptr);
    const auto grid = [&](const char* end) {
        editor->TxtNmStart->setText(QStringLiteral("400"));
        editor->TxtNmEnd->setText(QString::fromLatin1(end));
        editor->TxtNmInc->setText(QStringLiteral("10"));
        ASSERT_TRUE(editor->buildTable());
    };
    grid("420"); // three rows
    QTableWidget* list = editor->LstData;
    const auto press = [&](int from, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& typed = {}) {
        list->setCurrentCell(from, 1);
        list->editItem(list->item(from, 1));
        const auto editorOn = [&](int row) { return list->indexWidget(list->model()->index(row, 1)); };
        auto* field = qobject_cast<QLineEdit*>(editorOn(from));
        if (field == nullptr)
            return -2;
        if (!typed.isEmpty())
            field->setText(typed);
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(field, &event);
        const int row = list->currentRow();
        return list->currentColumn() == 1 && editorOn(row) != nullptr && editorOn(row) != field ? row : -1;
    };
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    };
    const Case cases[] = {
        {2, Qt::Key_Tab, Qt::NoModifier, 0},        {2, Qt::Key_Return, Qt::NoModifier, 0},
        {2, Qt::Key_Enter, Qt::KeypadModifier, 0},  {2, Qt::Key_Down, Qt::NoModifier, 0},
        {0, Qt::Key_Tab, Qt::NoModifier, 1},        {0, Qt::Key_Backtab, Qt::ShiftModifier, 2},
        {0, Qt::Key_Return, Qt::ShiftModifier, 2},  {0, Qt::Key_Up, Qt::NoModifier, 2},
        {0, Qt::Key_Up, Qt::ShiftModifier, 2},      {1, Qt::Key_Down, Qt::ShiftModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.from, c.key, c.modifiers), c.to) << c.from << " " << c.key;
    // What was typed stays in the cell that was left; letters reach the cell too.
    EXPECT_EQ(press(1, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("0.75")), 2);
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("0.75"));
    EXPECT_EQ(press(2, Qt::Key_Return, Qt::NoModifier, QStringLiteral("-x")), 0);
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("-x"));
    // One row: every key keeps the editor on it.
    grid("400");
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down})
        EXPECT_EQ(press(0, key, Qt::NoModifier), 0) << key;
    editor->close();
}

} // namespace
} // namespace kv
