// The menu bar's shortcuts as the user meets them in a window just opened: the window opened from the tool
// palette (or a collection from the start window), a click in one of its lists, the clipboard filled after
// the window opened, and the key given to the focused widget, without a menu ever opened. Each shortcut acts
// on the state the window is in at that moment, asks the clipboard nothing before it acts, and a text field
// keeps its own keys.
#include "LampSpecimen.h"
#include "SampledSpecimen.h"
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

// The test platform has no window manager: the window asks for the keyboard as a click on it gives it.
void Activate(QWidget* window)
{
    ShellInstance()->ShowWindow(window);
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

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

// Clipboard data that count every question put to them about what they hold: on the window system's
// clipboard each would go to the program that owns it, which may be slow to answer or answer never.
class CountedMime : public QMimeData {
public:
    explicit CountedMime(std::shared_ptr<int> questions) : questions_(std::move(questions)) {}
    bool hasFormat(const QString& format) const override
    {
        ++*questions_;
        return QMimeData::hasFormat(format);
    }
    QStringList formats() const override
    {
        ++*questions_;
        return QMimeData::formats();
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        ++*questions_;
        return QMimeData::retrieveData(format, type);
    }

private:
    std::shared_ptr<int> questions_;
};

// The clipboard holding the specimens' records in data that count the questions put to them.
std::shared_ptr<int> SetCountedClipboard(const std::vector<std::shared_ptr<Specimen>>& specimens)
{
    auto questions = std::make_shared<int>(0);
    auto* mime = new CountedMime(questions);
    mime->setText(QString::fromStdString(SpecimenClipboardText(specimens)));
    QApplication::clipboard()->setMimeData(mime);
    *questions = 0;
    return questions;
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

class ShellShortcut : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        // Ending the test program's event loops would end every loop that a later test runs.
        hooks.exitApplication = [this] { ++exits; };
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
    }

    void TearDown() override
    {
        shell.reset();
        test::DeleteTopLevelWindows();
    }

    QTemporaryDir dir;
    QStringList messages;
    int exits = 0;
    std::unique_ptr<Shell> shell;
};

struct WindowCase {
    const char* button;
    const char* window;
    const char* list;
    bool lamps;  // the window takes light sources only
    bool copies; // the window copies the selected row
};

// Ctrl+V into the list of the window, then, where the window copies, a click on a pasted row and Ctrl+C.
void PasteAndCopy(const WindowCase& c, const QStringList& messages)
{
    QWidget* window = OpenFromPalette(c.button, c.window);
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QAbstractItemView*>(QString::fromLatin1(c.list));
    ASSERT_NE(list, nullptr);
    ClickList(list);
    ASSERT_EQ(QApplication::focusWidget(), list);
    const int before = list->model()->rowCount();
    const std::string prefix = std::string(c.list) + " pasted ";
    SetClipboard(c.lamps ? Lamps(prefix, 3) : Reflective(prefix, 3));

    Key(Qt::Key_V);
    ASSERT_TRUE(messages.isEmpty()) << messages.front().toStdString();
    ASSERT_GT(list->model()->rowCount(), before) << "nothing was pasted";
    if (!c.copies) return;

    // Not the list's own Ctrl+C, which copies the text of its current cell.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ClickList(list, list->model()->rowCount() - 1);
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    Key(Qt::Key_C);
    EXPECT_EQ(ClipboardNames(), std::vector<std::string>{prefix + "2"})
        << "the clipboard holds " << QApplication::clipboard()->text().left(80).toStdString();
}

TEST_F(ShellShortcut, PasteAndCopyKeysReachAWindowJustOpened)
{
    for (const WindowCase& c : {WindowCase{"BvlGraph2D", "kv::WinGraph2D", "LstGraphSets", false, false},
                                WindowCase{"BvlLight", "kv::WinLighting", "LstTestSrc", true, true},
                                WindowCase{"BvlCalculate", "kv::WinCalculate", "Lst1", false, true},
                                WindowCase{"BvlDifference", "kv::WinDifference", "LstReference", false, true},
                                WindowCase{"BvlDifference", "kv::WinDifference", "LstTest", false, true},
                                WindowCase{"BvlSearch", "kv::WinSearch", "LstReference", false, true}}) {
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        PasteAndCopy(c, messages);
        // The next case opens the window afresh.
        test::DeleteTopLevelWindows([&c](QWidget* w) { return !w->inherits(c.window); });
        messages.clear();
    }
}

// Every window that pastes takes another program's text offered only in the form that names its encoding.
TEST_F(ShellShortcut, PasteKeyTakesATextOfferedOnlyInItsUtf8Form)
{
    for (const WindowCase& c : {WindowCase{"BvlGraph2D", "kv::WinGraph2D", "LstGraphSets", false, false},
                                WindowCase{"BvlLight", "kv::WinLighting", "LstTestSrc", true, false},
                                WindowCase{"BvlCalculate", "kv::WinCalculate", "Lst1", false, false},
                                WindowCase{"BvlDifference", "kv::WinDifference", "LstReference", false, false},
                                WindowCase{"BvlSearch", "kv::WinSearch", "LstReference", false, false}}) {
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        QWidget* window = OpenFromPalette(c.button, c.window);
        ASSERT_NE(window, nullptr);
        auto* list = window->findChild<QAbstractItemView*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        ClickList(list);
        ASSERT_EQ(QApplication::focusWidget(), list);
        const int before = list->model()->rowCount();
        OfferOnlyInTheUtf8Form(c.lamps ? Lamps("Gr\xC3\xBCn ", 2) : Reflective("Gr\xC3\xBCn ", 2));
        Key(Qt::Key_V);
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
        EXPECT_GT(list->model()->rowCount(), before) << "nothing was pasted";
        test::DeleteTopLevelWindows([&c](QWidget* w) { return !w->inherits(c.window); });
        messages.clear();
    }

    // A collection from Ctrl+N: the specimens with their names as the bytes gave them.
    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    Activate(start);
    Key(Qt::Key_N);
    auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(collection, nullptr);
    Activate(collection);
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    ClickList(list);
    OfferOnlyInTheUtf8Form(Reflective("Gr\xC3\xBCn ", 2));
    Key(Qt::Key_V);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    ASSERT_EQ(collection->document()->count(), 2u);
    EXPECT_EQ(collection->document()->specimens()[1]->Id1, "Gr\xC3\xBCn 1");
}

// No shortcut key asks the clipboard anything before it acts, in any window (Cut's and Select All's keys,
// which every bar holds, bring the bar up to date first); the paste that follows reads it.
TEST_F(ShellShortcut, AShortcutKeyAsksTheClipboardNothing)
{
    const auto keys = [](const std::shared_ptr<int>& questions) {
        for (Qt::Key key : {Qt::Key_X, Qt::Key_A}) {
            Key(key);
            EXPECT_EQ(*questions, 0) << "Ctrl+" << QKeySequence(key).toString().toStdString()
                                     << " asked the clipboard " << *questions << " questions";
        }
    };
    for (const WindowCase& c : {WindowCase{"BvlGraph2D", "kv::WinGraph2D", "LstGraphSets", false, false},
                                WindowCase{"BvlLight", "kv::WinLighting", "LstTestSrc", true, false},
                                WindowCase{"BvlCalculate", "kv::WinCalculate", "Lst1", false, false},
                                WindowCase{"BvlDifference", "kv::WinDifference", "LstReference", false, false},
                                WindowCase{"BvlSearch", "kv::WinSearch", "LstReference", false, false}}) {
        SCOPED_TRACE(std::string(c.window) + " " + c.list);
        QWidget* window = OpenFromPalette(c.button, c.window);
        ASSERT_NE(window, nullptr);
        auto* list = window->findChild<QAbstractItemView*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        ClickList(list);
        const int before = list->model()->rowCount();
        const std::shared_ptr<int> questions = SetCountedClipboard(c.lamps ? Lamps("lamp ", 2) : Reflective("row ", 2));
        keys(questions);
        Key(Qt::Key_V);
        EXPECT_GT(list->model()->rowCount(), before) << "nothing was pasted";
        test::DeleteTopLevelWindows([&c](QWidget* w) { return !w->inherits(c.window); });
    }

    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    Activate(start);
    Key(Qt::Key_N);
    auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(collection, nullptr);
    Activate(collection);
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    ClickList(list);
    keys(SetCountedClipboard(Reflective("row ", 2)));
    Key(Qt::Key_V);
    EXPECT_EQ(collection->document()->count(), 2u);

    WinHelp::SetProgramFolder(QStringLiteral(KV_PROGRAM_DIR));
    WinHelp* help = WinHelpInstance();
    Activate(help);
    ASSERT_EQ(QApplication::focusWidget(), help->viewer());
    keys(SetCountedClipboard(Reflective("row ", 1)));
    WinHelp::SetProgramFolder(QString());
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

// A collection from Ctrl+N in the start window: Ctrl+V into its list adds the rows, Ctrl+A (the list's own)
// selects them all and Ctrl+C copies them; in one of its text fields the same keys are the field's.
TEST_F(ShellShortcut, CollectionKeysActOnTheListAndAFieldKeepsItsOwn)
{
    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    Activate(start);
    Key(Qt::Key_N);
    auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
    ASSERT_NE(collection, nullptr);
    Activate(collection);
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    ClickList(list);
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

    WinStart* start = WinStartIfOpen();
    ASSERT_NE(start, nullptr);
    Activate(start);
    Key(Qt::Key_N);
    QPointer<QWidget> collection = shell->GetFrontDocWindow();
    ASSERT_NE(collection, nullptr);
    Activate(collection);
    auto* list = collection->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    ClickList(list);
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
