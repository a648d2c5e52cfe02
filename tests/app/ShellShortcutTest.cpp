// The menu bar's shortcuts as the user meets them in a window just opened: the window opened from the tool
// palette (or a collection from the start window), a click in one of its lists, the clipboard filled after
// the window opened, and the key given to the focused widget, without a menu ever opened. Each shortcut acts
// on the state the window is in at that moment, asks the clipboard nothing before it acts, and a text field
// keeps its own keys.
#include "LampSpecimen.h"
#include "HeldInput.h"
#include "SampledSpecimen.h"
#include "CountedMime.h"
#include "FieldInput.h"
#include "ShellTestSupport.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "app/ShellWindows.h"
#include "app/ToolWindows.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "model/SpecimenClipboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

using test::Activate;

// The window a palette button opens, shown and in front with the keyboard.
QWidget* OpenFromPalette(const char* button, const char* className)
{
    auto* bevel = WinToolsInstance()->content()->findChild<QToolButton*>(QString::fromLatin1(button));
    if (bevel == nullptr) return nullptr;
    QTest::mouseClick(bevel, Qt::LeftButton);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible()) {
            Activate(w);
            return w;
        }
    return nullptr;
}

// A click in the list (on the row, or in its empty part below the rows), which takes the keyboard.
void ClickList(QAbstractItemView* list, int row = -1)
{
    const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, list->model()->columnCount() - 1)).center()
                               : QPoint(list->viewport()->width() / 2, list->viewport()->height() - 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The key as the keyboard gives it, to the widget that has the focus.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

void SetClipboard(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboardText(specimens)));
}

// The names of the specimens whose records the clipboard holds (none when it holds no records).
std::vector<std::string> ClipboardNames()
{
    const ClipboardReadResult read = ReadSpecimenClipboardText(QApplication::clipboard()->text().toStdString());
    std::vector<std::string> names;
    if (read.ok())
        for (const auto& s : read.specimens) names.push_back(s->Id1);
    return names;
}

constexpr char kUtf8Form[] = "text/plain;charset=utf-8";

// The records as another program may offer them: UTF-8 in the one form that names its encoding, and no
// text/plain. text() reads them; hasText() says no text for them in Qt 6.4 (Debian 12), yes in Qt 6.8.
void OfferOnlyInTheUtf8Form(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain;charset=utf-8"),
                  QByteArray::fromStdString(SpecimenClipboardText(specimens)));
    EXPECT_EQ(mime->formats(), QStringList{QStringLiteral("text/plain;charset=utf-8")});
    QApplication::clipboard()->setMimeData(mime);
}

// The clipboard holding the specimens' records in data that count what is asked of them: as a QString, or
// as the bytes of one form alone (another program's "text/plain;charset=utf-8", say); held by an owner that
// answers, or by one that has stopped answering.
std::shared_ptr<test::MimeQuestions> SetCountedClipboard(const std::vector<std::shared_ptr<Specimen>>& specimens,
                                                         const char* form = nullptr, bool answers = true)
{
    auto asked = std::make_shared<test::MimeQuestions>();
    auto* mime = new test::CountedMime(asked);
    const std::string text = SpecimenClipboardText(specimens);
    if (form)
        mime->setData(QString::fromLatin1(form), QByteArray::fromStdString(text));
    else
        mime->setText(QString::fromStdString(text));
    if (!answers) mime->stopAnswering();
    QApplication::clipboard()->setMimeData(mime);
    *asked = {};
    return asked;
}

std::vector<std::shared_ptr<Specimen>> Reflective(const std::string& prefix, int count)
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (int i = 0; i < count; ++i)
        specimens.push_back(test::SampledSpecimen(prefix + std::to_string(i), SpectrumType::Reflective,
                                                  [i](double nm) { return 0.2 + 0.0005 * (nm - 380.0) + 0.01 * i; }));
    return specimens;
}

std::vector<std::shared_ptr<Specimen>> Lamps(const std::string& prefix, int count)
{
    BuildReferenceTables();
    std::vector<std::shared_ptr<Specimen>> lamps;
    for (int i = 0; i < count; ++i)
        lamps.push_back(test::ComputedLamp(gIlluminantSPD[static_cast<std::size_t>(7 + i)], prefix + std::to_string(i)));
    return lamps;
}

class ShellShortcut : public test::StartedShell {
protected:
    void TearDown() override
    {
        StartedShell::TearDown();
        test::LetGoOfKeys();
    }

    // A collection from Ctrl+N in the start window, in front with the keyboard in its specimen list.
    WinCollection* OpenNewCollection(QTableView*& list)
    {
        list = nullptr;
        WinStart* start = WinStartIfOpen();
        if (start == nullptr) return nullptr;
        Activate(start);
        Key(Qt::Key_N);
        auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
        if (collection == nullptr) return nullptr;
        Activate(collection);
        list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
        if (list != nullptr) ClickList(list);
        return collection;
    }
};

// The windows of the tool palette that paste into a list, each with that list.
struct WindowCase {
    const char* button;
    const char* window;
    const char* list;
    bool lamps;  // the window takes light sources only
    bool copies; // the window copies the selected row
};

const WindowCase kPastingWindows[] = {
    {"BvlGraph2D", "kv::WinGraph2D", "LstGraphSets", false, false},
    {"BvlLight", "kv::WinLighting", "LstTestSrc", true, true},
    {"BvlCalculate", "kv::WinCalculate", "Lst1", false, true},
    {"BvlDifference", "kv::WinDifference", "LstReference", false, true},
    {"BvlDifference", "kv::WinDifference", "LstTest", false, true},
    {"BvlSearch", "kv::WinSearch", "LstReference", false, true},
};

// The case's window opened from the palette, in front, with a click in its list (which takes the keyboard);
// the list, or nullptr (with the failure said) when it did not come to be.
QAbstractItemView* OpenCase(const WindowCase& c)
{
    QWidget* window = OpenFromPalette(c.button, c.window);
    if (window == nullptr) {
        ADD_FAILURE() << "the palette opened no " << c.window;
        return nullptr;
    }
    auto* list = window->findChild<QAbstractItemView*>(QString::fromLatin1(c.list));
    if (list == nullptr) {
        ADD_FAILURE() << c.window << " has no " << c.list;
        return nullptr;
    }
    ClickList(list);
    if (QApplication::focusWidget() != list) {
        ADD_FAILURE() << "the click did not give " << c.list << " the keyboard";
        return nullptr;
    }
    return list;
}

// Takes the case's window down, so that the next case opens it afresh.
void CloseCase(const WindowCase& c)
{
    test::DeleteTopLevelWindows([&c](QWidget* w) { return !w->inherits(c.window); });
}

std::vector<std::shared_ptr<Specimen>> Pasted(const WindowCase& c, const std::string& prefix, int count)
{
    return c.lamps ? Lamps(prefix, count) : Reflective(prefix, count);
}

// Ctrl+V into the list of each window, then, where the window copies, a click on a pasted row and Ctrl+C.
TEST_F(ShellShortcut, PasteAndCopyKeysReachAWindowJustOpened)
{
    for (const WindowCase& c : kPastingWindows) {
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        QAbstractItemView* list = OpenCase(c);
        ASSERT_NE(list, nullptr);
        const int before = list->model()->rowCount();
        const std::string prefix = std::string(c.list) + " pasted ";
        SetClipboard(Pasted(c, prefix, 3));
        Key(Qt::Key_V);
        ASSERT_TRUE(messages.isEmpty()) << messages.front().toStdString();
        ASSERT_GT(list->model()->rowCount(), before) << "nothing was pasted";
        if (c.copies) {
            // Not the list's own Ctrl+C, which copies the text of its current cell.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            ClickList(list, list->model()->rowCount() - 1);
            ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
            Key(Qt::Key_C);
            EXPECT_EQ(ClipboardNames(), std::vector<std::string>{prefix + "2"})
                << "the clipboard holds " << QApplication::clipboard()->text().left(80).toStdString();
        }
        CloseCase(c);
        messages.clear();
    }
}

// Ctrl+C in a window's list that holds nothing, just clicked: another program's text stays on the clipboard.
TEST_F(ShellShortcut, CopyOfAnEmptyListLeavesTheClipboardAsItWas)
{
    const QString theirs = QStringLiteral("another program's text");
    for (const WindowCase& c : kPastingWindows) {
        if (!c.copies) continue;
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        QAbstractItemView* list = OpenCase(c);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), 0);
        QApplication::clipboard()->setText(theirs);
        Key(Qt::Key_C);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), theirs.toStdString());
        CloseCase(c);
    }

    QTableView* list = nullptr;
    ASSERT_NE(OpenNewCollection(list), nullptr);
    ASSERT_NE(list, nullptr);
    QApplication::clipboard()->setText(theirs);
    Key(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), theirs.toStdString());
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// Every window that pastes takes another program's text offered only in the form that names its encoding.
TEST_F(ShellShortcut, PasteKeyTakesATextOfferedOnlyInItsUtf8Form)
{
    for (const WindowCase& c : kPastingWindows) {
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        QAbstractItemView* list = OpenCase(c);
        ASSERT_NE(list, nullptr);
        const int before = list->model()->rowCount();
        OfferOnlyInTheUtf8Form(Pasted(c, "Gr\xC3\xBCn ", 2));
        Key(Qt::Key_V);
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
        EXPECT_GT(list->model()->rowCount(), before) << "nothing was pasted";
        CloseCase(c);
        messages.clear();
    }

    // A collection: the specimens with their names as the bytes gave them.
    QTableView* list = nullptr;
    WinCollection* collection = OpenNewCollection(list);
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(list, nullptr);
    OfferOnlyInTheUtf8Form(Reflective("Gr\xC3\xBCn ", 2));
    Key(Qt::Key_V);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    ASSERT_EQ(collection->document()->count(), 2u);
    EXPECT_EQ(collection->document()->specimens()[1]->Id1, "Gr\xC3\xBCn 1");
}

// No shortcut key asks the clipboard anything before it acts, in any window (Cut's and Select All's keys,
// which every bar holds, bring the bar up to date first). The paste that follows asks it one question, the
// list of its formats, before it reads the text, and nothing after.
TEST_F(ShellShortcut, AShortcutKeyAsksTheClipboardNothingAndAPasteOneQuestion)
{
    const auto keys = [](const std::shared_ptr<test::MimeQuestions>& asked) {
        for (Qt::Key key : {Qt::Key_X, Qt::Key_A}) {
            Key(key);
            EXPECT_EQ(asked->all(), 0) << "Ctrl+" << QKeySequence(key).toString().toStdString()
                                       << " asked the clipboard " << asked->all() << " questions";
        }
    };
    // The text in the form that names its encoding alone, as another program may offer it: whether the
    // clipboard holds text is then more than one question to Qt (text/plain, URLs, that form).
    const auto pasteAsksOneQuestion = [](const std::shared_ptr<test::MimeQuestions>& asked) {
        Key(Qt::Key_V);
        EXPECT_EQ(asked->questionsBeforeRead, 1) << "questions asked before the text was read";
        EXPECT_EQ(asked->questions, 1) << "questions asked in all";
        EXPECT_GE(asked->reads, 1) << "the text was never read";
    };
    for (const WindowCase& c : kPastingWindows) {
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        QAbstractItemView* list = OpenCase(c);
        ASSERT_NE(list, nullptr);
        const int before = list->model()->rowCount();
        const std::shared_ptr<test::MimeQuestions> asked = SetCountedClipboard(Pasted(c, "row ", 2), kUtf8Form);
        keys(asked);
        pasteAsksOneQuestion(asked);
        EXPECT_GT(list->model()->rowCount(), before) << "nothing was pasted";
        CloseCase(c);
    }

    QTableView* list = nullptr;
    WinCollection* collection = OpenNewCollection(list);
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(list, nullptr);
    const std::shared_ptr<test::MimeQuestions> asked = SetCountedClipboard(Reflective("row ", 2), kUtf8Form);
    keys(asked);
    pasteAsksOneQuestion(asked);
    EXPECT_EQ(collection->document()->count(), 2u);

    WinHelp::SetProgramFolder(QStringLiteral(KV_PROGRAM_DIR));
    WinHelp* help = WinHelpInstance();
    Activate(help);
    ASSERT_EQ(QApplication::focusWidget(), help->viewer());
    keys(SetCountedClipboard(Reflective("row ", 1), kUtf8Form));
    WinHelp::SetProgramFolder(QString());
}

// A clipboard whose owner has stopped answering: the paste asks its one question, gets no formats, and asks
// nothing more. Nothing is pasted and nothing is said, as for a paste of no text.
TEST_F(ShellShortcut, APasteFromAnOwnerThatDoesNotAnswerAsksOnceAndPastesNothing)
{
    const WindowCase& graph = kPastingWindows[0];
    QAbstractItemView* groups = OpenCase(graph);
    ASSERT_NE(groups, nullptr);
    std::shared_ptr<test::MimeQuestions> asked = SetCountedClipboard(Reflective("row ", 2), nullptr, false);
    Key(Qt::Key_V);
    EXPECT_EQ(asked->questions, 1);
    EXPECT_EQ(asked->reads, 0);
    EXPECT_EQ(groups->model()->rowCount(), 0);
    CloseCase(graph);

    QTableView* list = nullptr;
    WinCollection* collection = OpenNewCollection(list);
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(list, nullptr);
    asked = SetCountedClipboard(Reflective("row ", 2), nullptr, false);
    Key(Qt::Key_V);
    EXPECT_EQ(asked->questions, 1);
    EXPECT_EQ(asked->reads, 0);
    EXPECT_EQ(collection->document()->count(), 0u);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// Opening a menu asks the clipboard nothing, but for the Edit menu of a window whose Paste depends on it,
// which asks one question (its list of formats), with the text offered as another program may offer it.
// Each menu is opened with a click on its title, Import with a click on its item in the File menu.
TEST_F(ShellShortcut, OnlyTheEditMenuAsksTheClipboardAndOnlyOnce)
{
    struct MenuCase {
        const char* menu;
        const char* submenu; // opened from the menu, which is not counted
        int questions;       // in the 2-D graph window; every other window's menus ask nothing
    };
    const MenuCase menus[] = {
        {"FileMenu", nullptr, 0}, {"FileMenu", "FileImport", 0}, {"EditMenu", nullptr, 1},
        {"WindowMenu", nullptr, 0}, {"HelpMenu", nullptr, 0},
    };
    const auto openEachMenu = [&menus](QWidget* window, bool graph) {
        auto* bar = window->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        for (const MenuCase& m : menus) {
            SCOPED_TRACE(std::string(m.menu) + (m.submenu ? std::string(" > ") + m.submenu : std::string()));
            Activate(window);
            QMenu* menu = FindMenu(bar, QString::fromLatin1(m.menu));
            ASSERT_NE(menu, nullptr);
            std::shared_ptr<test::MimeQuestions> asked = SetCountedClipboard(Reflective("row ", 1), kUtf8Form);
            const QPoint title = bar->actionGeometry(menu->menuAction()).center();
            QTest::mouseMove(bar, title);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << "the menu did not open";
            QMenu* shown = menu;
            if (m.submenu) {
                QAction* item = FindMenuItem(bar, QString::fromLatin1(m.submenu));
                ASSERT_NE(item, nullptr);
                ASSERT_NE(item->menu(), nullptr);
                asked = SetCountedClipboard(Reflective("row ", 1), kUtf8Form);
                const QPoint at = menu->actionGeometry(item).center();
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
                shown = item->menu();
                ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->isVisible(); })) << "the submenu did not open";
            }
            EXPECT_EQ(asked->questions, graph ? m.questions : 0);
            EXPECT_EQ(asked->reads, 0) << "a menu read the clipboard's data";
            QTest::keyClick(shown, Qt::Key_Escape);
            if (shown != menu) QTest::keyClick(menu, Qt::Key_Escape);
            QApplication::processEvents();
            ASSERT_FALSE(menu->isVisible());
        }
    };
    {
        SCOPED_TRACE("the 2-D graph window");
        QWidget* graph = OpenFromPalette("BvlGraph2D", "kv::WinGraph2D");
        ASSERT_NE(graph, nullptr);
        openEachMenu(graph, true);
    }
    SCOPED_TRACE("a collection window");
    QTableView* list = nullptr;
    WinCollection* collection = OpenNewCollection(list);
    ASSERT_NE(collection, nullptr);
    openEachMenu(collection, false);
}

// The graph window's Edit menu says whether the clipboard holds text when it opens, as it asks then; Paste's
// key does not ask, so a text copied since the menu closed is pasted all the same.
TEST_F(ShellShortcut, GraphWindowsEditMenuAsksWhenItOpensAndItsKeyPastesWhatCameSince)
{
    QWidget* window = OpenFromPalette("BvlGraph2D", "kv::WinGraph2D");
    ASSERT_NE(window, nullptr);
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* edit = FindMenu(bar, QStringLiteral("EditMenu"));
    QAction* paste = FindMenuItem(bar, QStringLiteral("EditPaste"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(paste, nullptr);
    const auto openEditMenu = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(edit->menuAction()).center());
        EXPECT_TRUE(edit->isVisible());
        const bool enabled = paste->isEnabled();
        QTest::keyClick(edit, Qt::Key_Escape);
        QApplication::processEvents();
        return enabled;
    };
    QApplication::clipboard()->clear();
    EXPECT_FALSE(openEditMenu()) << "Paste offered with nothing to paste";
    OfferOnlyInTheUtf8Form(Reflective("group ", 2));
    EXPECT_TRUE(openEditMenu()) << "Paste not offered for a text in the form that names its encoding";
    QApplication::clipboard()->clear();
    EXPECT_FALSE(openEditMenu());

    Activate(window);
    auto* groups = window->findChild<QAbstractItemView*>(QStringLiteral("LstGraphSets"));
    ASSERT_NE(groups, nullptr);
    ClickList(groups);
    SetClipboard(Reflective("group ", 2));
    Key(Qt::Key_V);
    EXPECT_EQ(groups->model()->rowCount(), 1) << "the text copied after the menu closed was not pasted";
}

// A text field of the graph window keeps its own keys: Ctrl+V pastes into the field, not a group.
TEST_F(ShellShortcut, AFieldOfTheGraphWindowKeepsItsOwnPaste)
{
    QWidget* window = OpenFromPalette("BvlGraph2D", "kv::WinGraph2D");
    ASSERT_NE(window, nullptr);
    QLineEdit* field = nullptr;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) field = edit;
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->clear();
    SetClipboard(Reflective("group ", 2));
    auto* groups = window->findChild<QAbstractItemView*>(QStringLiteral("LstGraphSets"));
    ASSERT_NE(groups, nullptr);

    Key(Qt::Key_V);
    EXPECT_EQ(groups->model()->rowCount(), 0) << "the field's paste made a group";
    EXPECT_FALSE(field->text().isEmpty());
    // Taken down with the field still being edited (the fixture deletes the window).
}

// A field of a real window (the Search window's tolerance, the Difference and 2-D graph windows' first field
// open for typing), clicked as the user clicks it: its right-click menu opens without asking the clipboard,
// Paste enabled; the menu's Paste and Ctrl+V each ask one question and put the text in the field; with an
// owner that has stopped answering, Ctrl+V asks once and the field keeps its text.
TEST_F(ShellShortcut, AWindowsFieldMenuAsksNothingAndItsPasteOneQuestion)
{
    struct FieldCase {
        const char* button;
        const char* window;
        const char* field; // nullptr: the first field open for typing that the window shows
    };
    const FieldCase cases[] = {
        {"BvlSearch", "kv::WinSearch", "FldTolerance"},
        {"BvlDifference", "kv::WinDifference", nullptr},
        {"BvlGraph2D", "kv::WinGraph2D", nullptr},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = OpenFromPalette(c.button, c.window);
        ASSERT_NE(window, nullptr);
        QLineEdit* field = c.field ? window->findChild<QLineEdit*>(QString::fromLatin1(c.field)) : nullptr;
        if (c.field == nullptr)
            for (QLineEdit* edit : window->findChildren<QLineEdit*>())
                if (field == nullptr && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) field = edit;
        ASSERT_NE(field, nullptr);
        // Scrolled to, as the user scrolls to a field that the window's panel holds out of view: the whole
        // field, since a scroll area brings only a field's text cursor into view, which at a field's left edge
        // leaves the rest of it, its centre included, beyond the window's edge.
        for (QWidget* w = field->parentWidget(); w != nullptr; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                const QPoint centre = field->mapTo(area->widget(), field->rect().center());
                area->ensureVisible(centre.x(), centre.y(), field->width() / 2 + 1, field->height() / 2 + 1);
            }
        QApplication::processEvents();
        ASSERT_EQ(window->childAt(field->mapTo(window, field->rect().center())), field) << "the field is out of view";
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible());
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
        SCOPED_TRACE(field->objectName().toStdString());

        field->clear();
        std::shared_ptr<test::MimeQuestions> asked = test::SetCountedText(QStringLiteral("2"));
        test::RightClick(field);
        QMenu* menu = test::OpenMenu();
        ASSERT_NE(menu, nullptr) << "no menu opened";
        EXPECT_EQ(asked->all(), 0) << "the menu asked the clipboard";
        QAction* paste = test::MenuItem(menu, QStringLiteral("Paste"));
        ASSERT_NE(paste, nullptr);
        ASSERT_TRUE(paste->isEnabled());
        test::ClickItem(menu, paste);
        EXPECT_EQ(asked->questions, 1);
        EXPECT_EQ(asked->reads, 1);
        EXPECT_EQ(field->text(), QStringLiteral("2"));

        Activate(window); // as the window manager gives the keyboard back once the menu has gone
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->clear();
        asked = test::SetCountedText(QStringLiteral("3"));
        Key(Qt::Key_V);
        EXPECT_EQ(asked->questionsBeforeRead, 1);
        EXPECT_EQ(asked->questions, 1);
        EXPECT_EQ(asked->reads, 1);
        EXPECT_EQ(field->text(), QStringLiteral("3"));

        asked = test::SetCountedText(QStringLiteral("4"), nullptr, {}, false);
        Key(Qt::Key_V);
        EXPECT_EQ(asked->all(), 1);
        EXPECT_EQ(field->text(), QStringLiteral("3"));
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
        test::DeleteTopLevelWindows([&c](QWidget* w) { return !w->inherits(c.window); });
    }
}

// A collection from Ctrl+N in the start window: Ctrl+V into its list adds the rows, Ctrl+A (the list's own)
// selects them all and Ctrl+C copies them; in one of its text fields the same keys are the field's.
TEST_F(ShellShortcut, CollectionKeysActOnTheListAndAFieldKeepsItsOwn)
{
    QTableView* list = nullptr;
    WinCollection* collection = OpenNewCollection(list);
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), list);
    SetClipboard(Reflective("row ", 20));

    Key(Qt::Key_V);
    ASSERT_EQ(collection->document()->count(), 20u);
    ClickList(list, 4);
    Key(Qt::Key_A);
    ASSERT_EQ(collection->selectedSpecimenIndices().size(), 20u);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Key(Qt::Key_C);
    EXPECT_EQ(ClipboardNames().size(), 20u);

    // The name field of the specimen selected, open for editing: Ctrl+A selects its text, Ctrl+C copies it,
    // Ctrl+V pastes into it.
    auto* field = collection->findChild<QLineEdit*>(QStringLiteral("FldIdentifier1"));
    auto* unlock = collection->findChild<QAbstractButton*>(QStringLiteral("BtnEdit"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(unlock, nullptr);
    ClickList(list, 0);
    QTest::mouseClick(unlock, Qt::LeftButton);
    ASSERT_TRUE(field->isVisible() && field->isEnabled() && !field->isReadOnly());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->setText(QStringLiteral("field text"));
    Key(Qt::Key_A);
    EXPECT_EQ(field->selectedText(), QStringLiteral("field text"));
    EXPECT_EQ(collection->selectedSpecimenIndices().size(), 1u);
    Key(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("field text"));
    field->clear();
    Key(Qt::Key_V);
    EXPECT_EQ(field->text(), QStringLiteral("field text"));
    EXPECT_EQ(collection->document()->count(), 20u);
    ClickList(list, 0); // the field's edit ends before the window goes
}

// The application's own keys reach it from a window just opened with a bar of its own: Ctrl+, brings up the
// preferences, and Ctrl+Q quits, closing an unchanged collection without a question.
TEST_F(ShellShortcut, PreferencesAndQuitKeysActFromAWindowJustOpened)
{
    const auto preferencesShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("kv::WinPreferences") && w->isVisible()) return true;
        return false;
    };
    QWidget* graph = OpenFromPalette("BvlGraph2D", "kv::WinGraph2D");
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(preferencesShown());
    Key(Qt::Key_Comma);
    EXPECT_TRUE(preferencesShown()) << "Ctrl+, did not bring up the preferences";

    QTableView* list = nullptr;
    QPointer<QWidget> collection = OpenNewCollection(list);
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(list, nullptr);
    Key(Qt::Key_Q);
    EXPECT_TRUE(collection.isNull() || !collection->isVisible()) << "Ctrl+Q left the collection open";
    EXPECT_EQ(exits, 1) << "Ctrl+Q did not end the program";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The manual's keys in the help window just opened: Ctrl+A selects the whole manual, Ctrl+C copies it.
TEST_F(ShellShortcut, HelpWindowKeysSelectAndCopyTheManual)
{
    WinHelp::SetProgramFolder(QStringLiteral(KV_PROGRAM_DIR));
    WinHelp* help = WinHelpInstance();
    Activate(help);
    ASSERT_TRUE(help->manualLoaded());
    ASSERT_EQ(QApplication::focusWidget(), help->viewer());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Key(Qt::Key_A);
    EXPECT_TRUE(help->viewer()->textCursor().hasSelection());
    Key(Qt::Key_C);
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Starting out")));
    WinHelp::SetProgramFolder(QString());
}

} // namespace
} // namespace kv
