// Close Window's and Quit's keys in every kind of window, given as the keyboard gives them to the window in
// front: Ctrl+W closes that window and only it (never the collection behind it), Ctrl+Q quits from it,
// asking about unsaved changes as File > Quit asks; and in every window with a menu bar, every item that
// its menu shows enabled acts.
#include "SampledSpecimen.h"
#include "ShellTestSupport.h"
#include "ShownMessageBox.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "app/ShellWindows.h"
#include "app/ToolWindows.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "difference/WinDiffGraphChart.h"
#include "exchange/WinEditData.h"
#include "exchange/WinExport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace kv {
namespace {

using test::Activate;

// The first shown window of that class, or nullptr.
QWidget* Shown(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible()) return w;
    return nullptr;
}

QWidget* ClickPalette(const char* button, const char* className)
{
    auto* bevel = WinToolsInstance()->content()->findChild<QToolButton*>(QString::fromLatin1(button));
    if (bevel == nullptr) return nullptr;
    QTest::mouseClick(bevel, Qt::LeftButton);
    return Shown(className);
}

// The key given where the keyboard is in the window (the window itself when none of its widgets has it), and
// the deletes it asked for carried out. QTest's release of Ctrl carries Ctrl, as the window system's does,
// and Qt keeps that as the keyboard's state until the next input: a release with nothing held ends it, so
// that no later case (nor test) finds Ctrl held.
void PressIn(QWidget* window, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    const QPointer<QWidget> target = focus && focus->window() == window ? focus : window;
    QTest::keyClick(target, key, Qt::ControlModifier);
    QTest::keyRelease(target ? target.data() : static_cast<QWidget*>(WinToolsInstance()), Qt::Key_Control,
                      Qt::NoModifier);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A chart editor as the palette's Create/Edit Chart opens it: the chooser, the type's button, Done.
QWidget* ChooseChart(const char* typeButton, const char* className)
{
    QWidget* chooser = ClickPalette("BvlDefChart", "kv::WinDefineChart");
    if (chooser == nullptr) return nullptr;
    auto* type = chooser->findChild<QAbstractButton*>(QString::fromLatin1(typeButton));
    auto* done = chooser->findChild<QAbstractButton*>(QStringLiteral("BtnDone"));
    if (type == nullptr || done == nullptr) return nullptr;
    // On its circle: the button takes a click on its circle and caption only.
    QTest::mouseClick(type, Qt::LeftButton, Qt::NoModifier, QPoint(8, type->height() / 2));
    QTest::mouseClick(done, Qt::LeftButton);
    return Shown(className);
}

bool Gone(const QWidget* window)
{
    return window == nullptr || !window->isVisible();
}

// The windows of each kind, each opened as the user opens it.
struct WindowCase {
    const char* name;
    const char* className;
    std::function<QWidget*(Shell&)> open;
    bool closes; // false: the window stays (the palette, which has no close button)
};

const WindowCase kWindows[] = {
    {"about", "kv::WinAbout", [](Shell& s) { s.HelpAbout(); return Shown("kv::WinAbout"); }, true},
    {"help", "kv::WinHelp", [](Shell& s) { s.HelpHelp(); return Shown("kv::WinHelp"); }, true},
    {"instrument connection", "kv::WinInstrument",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinInstrument")); }, true},
    {"measure reflective specimens", "kv::WinMeasSpecRefl",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinMeasSpecRefl")); }, true},
    {"measure emissive specimens", "kv::WinMeasSpecEmis",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinMeasSpecEmis")); }, true},
    {"measure transmissive specimens", "kv::WinMeasSpecTrans",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinMeasSpecTrans")); }, true},
    {"measure a monitor", "kv::WinMeasSpecEmisMon",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinMeasSpecEmisMon")); }, true},
    {"measure a reflective chart", "kv::WinMeasChartRefl",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinMeasChartRefl")); }, true},
    {"import PR-xxx", "kv::WinImportPRxxx", [](Shell& s) { s.ImportPRxxx(); return Shown("kv::WinImportPRxxx"); }, true},
    {"create light source", "kv::WinMakeLightSource",
     [](Shell&) { return ClickPalette("BvlMakeLightSource", "kv::WinMakeLightSource"); }, true},
    {"define chart", "kv::WinDefineChart", [](Shell&) { return ClickPalette("BvlDefChart", "kv::WinDefineChart"); },
     true},
    {"reflective chart editor", "kv::WinDefineChartRefl",
     [](Shell&) { return ChooseChart("RdoReflective", "kv::WinDefineChartRefl"); }, true},
    {"monitor chart editor", "kv::WinDefineChartEmisMon",
     [](Shell&) { return ChooseChart("RdoEmissiveMonitor", "kv::WinDefineChartEmisMon"); }, true},
    {"image from specimens", "kv::WinMakeImageFromSpecimens",
     [](Shell& s) { return s.ShowToolWindow(QStringLiteral("WinMakeImageFromSpecimens")); }, true},
    {"export", "kv::WinExport",
     [](Shell& s) -> QWidget* {
         auto* front = qobject_cast<WinCollection*>(s.GetFrontDocWindow());
         if (front == nullptr) return nullptr;
         ShowExportDialog(*front);
         return Shown("kv::WinExport");
     },
     true},
    {"data editor", "kv::WinEditData",
     [](Shell& s) -> QWidget* {
         auto* front = qobject_cast<WinCollection*>(s.GetFrontDocWindow());
         if (front == nullptr) return nullptr;
         OpenSpecimenEditor(*front, nullptr);
         return Shown("kv::WinEditData");
     },
     true},
    {"difference chart", "kv::WinDiffGraphChart",
     [](Shell& s) { s.ShowWindow(WinDiffGraphChartInstance()); return Shown("kv::WinDiffGraphChart"); }, true},
    {"preferences", "kv::WinPreferences", [](Shell& s) { s.HelpPreferences(); return Shown("kv::WinPreferences"); },
     true},
    {"graph", "kv::WinGraph2D", [](Shell&) { return ClickPalette("BvlGraph2D", "kv::WinGraph2D"); }, true},
    {"lighting", "kv::WinLighting", [](Shell&) { return ClickPalette("BvlLight", "kv::WinLighting"); }, true},
    {"calculator", "kv::WinCalculate", [](Shell&) { return ClickPalette("BvlCalculate", "kv::WinCalculate"); }, true},
    {"difference", "kv::WinDifference", [](Shell&) { return ClickPalette("BvlDifference", "kv::WinDifference"); },
     true},
    {"search", "kv::WinSearch", [](Shell&) { return ClickPalette("BvlSearch", "kv::WinSearch"); }, true},
    {"metamerism", "kv::WinMetamerism", [](Shell&) { return ClickPalette("BvlMetamerism", "kv::WinMetamerism"); },
     true},
    {"tool palette", "kv::WinTools", [](Shell&) { return static_cast<QWidget*>(WinToolsInstance()); }, false},
};

class WindowKeys : public test::StartedShell {
protected:
    void SetUp() override
    {
        WinHelp::SetProgramFolder(QStringLiteral(KV_PROGRAM_DIR));
        StartedShell::SetUp();
    }

    void TearDown() override
    {
        StartedShell::TearDown();
        WinHelp::SetProgramFolder(QString());
    }

    // A new collection, changed (a specimen added) when asked.
    WinCollection* NewCollection(bool changed)
    {
        shell->FileNew();
        auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
        if (collection != nullptr && changed)
            collection->addSpecimen(
                test::SampledSpecimen("Patch", SpectrumType::Reflective, [](double) { return 0.5; }));
        return collection;
    }

    // The case's window opened and in front with the keyboard; nullptr (the failure said) when it did not open.
    QWidget* OpenCase(const WindowCase& c)
    {
        QWidget* window = c.open(*shell);
        if (window == nullptr || !window->inherits(c.className)) {
            ADD_FAILURE() << "no " << c.className << " opened";
            return nullptr;
        }
        Activate(window);
        return window;
    }
};

// Each menu of the bar opened with a click on its title, as the user opens it, and every item it then shows
// enabled has a command bound to it (a submenu's items as the menu's opening left them).
void ExpectEveryEnabledItemActs(QMenuBar* bar)
{
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (menu == nullptr || !title->isVisible()) continue;
        SCOPED_TRACE(menu->objectName().toStdString());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << "the menu did not open";
        std::function<void(QMenu*)> look = [&look](QMenu* items) {
            for (QAction* item : items->actions()) {
                if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
                if (item->menu() != nullptr)
                    look(item->menu());
                else
                    EXPECT_TRUE(HasMenuHandler(item)) << "\"" << item->text().toStdString() << "\" ("
                                                      << item->objectName().toStdString()
                                                      << ") is enabled and does nothing";
            }
        };
        look(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    }
}

// The window's own menu bar, or nullptr when it has none.
QMenuBar* BarOf(QWidget* window)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (bar->window() == window) return bar;
    return nullptr;
}

// Every kind of window with a menu bar, opened as the user opens it: each enabled item of its bar acts. The
// kinds found with a bar are the ones the manual's windows page lists, and the metamerism window, which the program keeps
// though its palette button stays hidden, so that a window that gains a bar is looked at here.
TEST_F(WindowKeys, EveryEnabledItemOfEveryMenuBarActs)
{
    QStringList withBar;
    const auto look = [&withBar](QWidget* window) {
        SCOPED_TRACE(window->metaObject()->className());
        if (QMenuBar* bar = BarOf(window)) {
            withBar << QString::fromLatin1(window->metaObject()->className());
            ExpectEveryEnabledItemActs(bar);
        }
    };
    QWidget* start = Shown("kv::WinStart");
    ASSERT_NE(start, nullptr);
    Activate(start);
    look(start);
    // Changed, so that its Save As, Export and Copy show enabled too.
    QPointer<WinCollection> collection = NewCollection(true);
    ASSERT_NE(collection, nullptr);
    Activate(collection);
    look(collection);
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> window = OpenCase(c);
        ASSERT_FALSE(window.isNull());
        look(window);
        if (!window.isNull() && c.closes) window->hide();
    }
    withBar.sort();
    EXPECT_EQ(withBar.join(QLatin1Char(' ')).toStdString(),
              "kv::WinAbout kv::WinCalculate kv::WinCollection kv::WinDefineChartEmisMon kv::WinDiffGraphChart "
              "kv::WinDifference kv::WinGraph2D kv::WinHelp kv::WinLighting kv::WinMetamerism kv::WinSearch "
              "kv::WinStart kv::WinTools");
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// Close Window in the monitor chart editor, from its menu and by its key, goes through the editor's own
// close: a changed chart is asked about, Cancel keeps the editor, Do Not Save closes it.
TEST_F(WindowKeys, CloseWindowInTheMonitorChartEditorAsksAboutItsChart)
{
    const auto* editorCase = std::find_if(std::begin(kWindows), std::end(kWindows), [](const WindowCase& c) {
        return std::string(c.name) == "monitor chart editor";
    });
    ASSERT_NE(editorCase, std::end(kWindows));
    const QPointer<QWidget> window = OpenCase(*editorCase);
    ASSERT_FALSE(window.isNull());
    auto* add = window->findChild<QAbstractButton*>(QStringLiteral("BtnAddPatches"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(window->isWindowModified());

    {
        const test::Answers user({"Cancel"});
        test::ChooseMenuItem(window, "FileMenu", "FileClose");
        ASSERT_EQ(user.asked.size(), 1) << "File > Close Window asked " << user.asked.size() << " questions";
        EXPECT_EQ(user.asked.front(), QStringLiteral("Do you want to save the changes you made to the chart?"));
        EXPECT_FALSE(Gone(window)) << "Cancel closed the editor";
    }

    // No window manager gives the keyboard back once the question has gone: the editor is clicked.
    Activate(window);

    const test::Answers user({"Do Not Save"});
    PressIn(window, Qt::Key_W);
    EXPECT_EQ(user.asked.size(), 1) << "Ctrl+W did not ask";
    EXPECT_TRUE(Gone(window));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// Ctrl+W in each kind of window closes it, and the collections behind it stay open, unasked.
TEST_F(WindowKeys, CloseWindowKeyClosesTheWindowInFrontAndOnlyIt)
{
    QPointer<WinCollection> behind = NewCollection(false);
    ASSERT_NE(behind, nullptr);
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> window = OpenCase(c);
        ASSERT_FALSE(window.isNull());
        const QStringList listed = shell->WindowMenuCaptions(); // Create Light Source opens a collection
        PressIn(window, Qt::Key_W);
        if (c.closes)
            EXPECT_TRUE(Gone(window)) << "Ctrl+W left the window open";
        else
            EXPECT_FALSE(Gone(window)) << "Ctrl+W closed a window that stays for the whole run";
        EXPECT_EQ(shell->WindowMenuCaptions(), listed);
        if (behind.isNull()) {
            ADD_FAILURE() << "Ctrl+W closed the collection behind the window";
            behind = NewCollection(false); // for the next case
            ASSERT_NE(behind, nullptr);
        }
        EXPECT_TRUE(behind->isVisible());
        EXPECT_EQ(exits, 0);
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
        if (!window.isNull() && c.closes) window->hide();
    }
    // The palette's Close Window is greyed, as the palette has no close button.
    QAction* close = FindMenuItem(WinToolsInstance()->findChild<QMenuBar*>(), QStringLiteral("FileClose"));
    ASSERT_NE(close, nullptr);
    RunMenuEnabling(WinToolsInstance()->findChild<QMenuBar*>());
    EXPECT_FALSE(close->isEnabled());

    // In a collection, the key closes that collection and not the one opened before it.
    QPointer<WinCollection> front = NewCollection(false);
    ASSERT_NE(front, nullptr);
    Activate(front);
    PressIn(front, Qt::Key_W);
    EXPECT_TRUE(front.isNull());
    EXPECT_FALSE(behind.isNull());
}

// Ctrl+Q in each kind of window asks about the changed collection as Quit asks; kept (Escape, the box's
// Cancel), the program goes on with every window as it was.
TEST_F(WindowKeys, QuitKeyAsksAboutUnsavedCollectionsFromEveryWindow)
{
    QPointer<WinCollection> changed = NewCollection(true);
    ASSERT_NE(changed, nullptr);
    ASSERT_TRUE(changed->isWindowModified());
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> window = OpenCase(c);
        ASSERT_FALSE(window.isNull());
        const test::Answers user({Qt::Key_Escape});
        PressIn(window, Qt::Key_Q);
        const QStringList& asked = user.asked;
        ASSERT_EQ(asked.size(), 1) << "Ctrl+Q asked " << asked.size() << " questions";
        EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Do you want to save the changes you made in the collection")))
            << asked.front().toStdString();
        EXPECT_EQ(exits, 0) << "the program ended with the collection kept";
        ASSERT_FALSE(changed.isNull());
        EXPECT_TRUE(changed->isVisible());
        EXPECT_FALSE(Gone(window));
        window->hide();
    }
}

// Ctrl+Q in a window without the bar, the collections unchanged: they close unasked and the program ends.
TEST_F(WindowKeys, QuitKeyEndsTheProgramFromAWindowWithoutTheBar)
{
    QPointer<WinCollection> collection = NewCollection(false);
    ASSERT_NE(collection, nullptr);
    const auto* instrumentCase = std::find_if(std::begin(kWindows), std::end(kWindows), [](const WindowCase& c) {
        return std::string(c.name) == "instrument connection";
    });
    ASSERT_NE(instrumentCase, std::end(kWindows));
    QWidget* instrument = OpenCase(*instrumentCase);
    ASSERT_NE(instrument, nullptr);
    PressIn(instrument, Qt::Key_Q);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Gone(collection));
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

} // namespace
} // namespace kv
