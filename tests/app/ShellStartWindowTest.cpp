// The start window goes once a collection window opens, whatever opened it: a document named on the command
// line or handed over by the system, the File menu, the start window's own button, the tool palette, or a
// collection made by long work (the PR-xxx import's).
#include "ShellTestSupport.h"
#include "HeldInput.h"
#include "../files/CgatsFixtures.h"
#include "SampledSpecimen.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "app/ToolWindows.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "files/CollectionFile.h"
#include "model/CollectionDocument.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileOpenEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace kv {
namespace {

QMenuBar* BarOf(QWidget* window)
{
    return window ? window->findChild<QMenuBar*>() : nullptr;
}

// Clicks a button of the window as the user does.
void ClickButton(QWidget* window, const char* name)
{
    auto* button = window ? window->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Where a click on the item lands: the middle of its place in the bar or the menu.
QPoint Middle(QWidget* where, QAction* item)
{
    if (auto* bar = qobject_cast<QMenuBar*>(where))
        return bar->actionGeometry(item).center();
    return static_cast<QMenu*>(where)->actionGeometry(item).center();
}

QAction* ItemNamed(QWidget* where, const QString& name)
{
    for (QAction* item : where->actions())
        if (item->objectName() == name || (item->menu() && item->menu()->objectName() == name))
            return item;
    return nullptr;
}

// Opens the menus of a path in the start window's bar as the user does: the pointer brought onto the menu's
// title in the bar and a click there, the pointer resting on a submenu's item until the submenu opens.
// Returns the menu that holds the path's last item, open, or nullptr. (From Qt 6.8 on, a menu takes the
// pointer's moves and presses only once it has left the place where it stood as the menu opened, and that
// place is where the window system last put the pointer.)
QMenu* OpenMenusOf(QMenuBar* bar, const QStringList& path)
{
    QWidget* where = bar;
    for (qsizetype k = 0; k + 1 < path.size(); ++k) {
        QAction* item = ItemNamed(where, path[k]);
        if (!item || !item->menu())
            return nullptr;
        if (k == 0) {
            QTest::mouseMove(bar, Middle(bar, item));
            QTest::mouseClick(bar, Qt::LeftButton, {}, Middle(bar, item));
        } else
            QTest::mouseMove(where, Middle(where, item));
        if (!QTest::qWaitFor([item] { return item->menu()->isVisible(); }))
            return nullptr;
        where = item->menu();
    }
    return static_cast<QMenu*>(where);
}

class ShellStartWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collectionFile = dir.filePath(QStringLiteral("Saved.kelvandrite"));
        CollectionDocument document;
        document.setDescription("saved");
        ASSERT_TRUE(SaveCollectionAs(document, collectionFile.toStdString(), {}).written);
        importFile = dir.filePath(QStringLiteral("chips.txt"));
        QFile f(importFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string text = testing::Cgats17Pairs36();
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    void TearDown() override
    {
        test::DeleteTopLevelWindows();
        test::LetGoOfKeys();
    }

    Shell::Hooks hooks()
    {
        Shell::Hooks h;
        h.showMessage = [this](const QString& text) { messages << text; };
        h.chooseOpenFile = [this](const QString&, const QString&) {
            if (choices.empty()) return QString();
            const QString next = choices.front();
            choices.pop_front();
            return next;
        };
        h.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        return h;
    }

    QTemporaryDir dir;
    QString collectionFile;
    QString importFile;
    std::deque<QString> choices;
    QStringList messages;
};

TEST_F(ShellStartWindow, EveryOpeningOfACollectionWindowClosesTheShownStartWindow)
{
    struct Case {
        const char* how;
        std::function<void(Shell&)> open; // after start-up, with the start window shown
    };
    const Case cases[] = {
        {"File > New", [](Shell&) { FindMenuItem(BarOf(WinStartIfOpen()), "FileNew")->trigger(); }},
        {"File > Open",
         [this](Shell&) {
             choices.push_back(collectionFile);
             FindMenuItem(BarOf(WinStartIfOpen()), "FileOpen")->trigger();
         }},
        {"File > Import",
         [this](Shell&) {
             choices.push_back(importFile);
             FindMenuItem(BarOf(WinStartIfOpen()), "ImportFile")->trigger();
         }},
        {"the start window's Open button",
         [this](Shell&) {
             choices.push_back(collectionFile);
             ClickButton(WinStartIfOpen(), "BvlOpenExisting");
         }},
        {"a document handed over by the system",
         [this](Shell&) {
             QFileOpenEvent event(collectionFile);
             QApplication::sendEvent(qApp, &event);
         }},
        {"the tool palette's Create Light Source", [](Shell&) { ClickButton(WinToolsInstance(), "BvlMakeLightSource"); }},
        {"a collection made by long work",
         [](Shell& shell) {
             const ProgressOperation progress(QStringLiteral("Importing"), 1);
             shell.NewTitledCollection(QStringLiteral("Imported"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        {
            Shell shell(MakeWinCollectionFactory(), hooks());
            shell.Start();
            QPointer<WinStart> start = WinStartIfOpen();
            ASSERT_TRUE(start && start->isVisible());
            c.open(shell);
            QApplication::processEvents();
            const QWidget* front = shell.GetFrontDocWindow();
            ASSERT_NE(front, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(front->isVisible());
            EXPECT_FALSE(start && start->isVisible()) << "the start window stayed open beside the collection";
        }
        test::DeleteTopLevelWindows();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The start window that a collection window closes goes only once the event loop that delivered the click
// (or the key) has control back: its menu's (or its button's) code that carried the click out is still on
// the call stack while the collection opens. Deleted sooner, the menu writes into freed memory as it returns.
TEST_F(ShellStartWindow, AStartWindowClosedByItsOwnCommandIsDeletedOnceTheClickHasBeenHandled)
{
    struct Case {
        const char* how;
        QStringList menuPath; // empty: the start window's Open button, or the key
        bool import;
        bool key = false; // File > Open's shortcut key
    };
    // A collection large enough that its opening shows the progress dialog.
    {
        CollectionDocument document;
        for (int i = 0; i < 5000; ++i)
            document.specimens().push_back(test::SampledSpecimen("Patch " + std::to_string(i),
                                                                 SpectrumType::Reflective,
                                                                 [i](double) { return 0.2 + 0.0001 * i; }));
        ASSERT_TRUE(SaveCollectionAs(document, collectionFile.toStdString(), {}).written);
    }
    const Case cases[] = {
        {"File > Import > File...", {"FileMenu", "FileImport", "ImportFile"}, true},
        {"File > Open...", {"FileMenu", "FileOpen"}, false},
        {"the start window's Open an Existing Collection button", {}, false},
        {"Ctrl+O", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        {
            Shell shell(MakeWinCollectionFactory(), hooks());
            shell.Start();
            QPointer<WinStart> start = WinStartIfOpen();
            ASSERT_TRUE(start && start->isVisible());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
            start->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(start));
            choices.push_back(c.import ? importFile : collectionFile);
            int workEnds = 0;
            int endsWithoutTheStartWindow = 0;
            SetWorkEndPhaseObserver([&](WorkEndPhase phase) {
                if (phase != WorkEndPhase::HoldEnded)
                    return;
                ++workEnds;
                endsWithoutTheStartWindow += start ? 0 : 1;
            });
            bool handled = false;
            bool thereWhenHandled = false;
            QEventLoop loop;
            QObject::connect(start.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
            // The click is given from the event loop, as the user's is.
            QTimer::singleShot(0, &loop, [&] {
                if (c.key) {
                    QTest::keyClick(start, Qt::Key_O, Qt::ControlModifier);
                    handled = true;
                    thereWhenHandled = !start.isNull();
                    return;
                }
                QWidget* target = nullptr;
                QPoint at;
                if (c.menuPath.isEmpty()) {
                    target = start->findChild<QToolButton*>(QStringLiteral("BvlOpenExisting"));
                    at = target ? target->rect().center() : QPoint();
                } else if (QMenu* menu = OpenMenusOf(BarOf(start), c.menuPath)) {
                    target = menu;
                    at = Middle(menu, ItemNamed(menu, c.menuPath.back()));
                    QTest::mouseMove(menu, at);
                }
                if (!target)
                    return loop.quit();
                QTest::mousePress(target, Qt::LeftButton, {}, at);
                QTest::mouseRelease(target, Qt::LeftButton, {}, at);
                handled = true;
                thereWhenHandled = !start.isNull();
            });
            // Bounded only so that a start window never deleted fails the test rather than hanging it.
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
            SetWorkEndPhaseObserver({});

            ASSERT_TRUE(handled) << "the click could not be given";
            const QWidget* front = shell.GetFrontDocWindow();
            ASSERT_NE(front, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(front->isVisible());
            EXPECT_GE(workEnds, 1) << "the opening was not long work";
            EXPECT_EQ(endsWithoutTheStartWindow, 0) << "the start window was deleted inside the work";
            EXPECT_TRUE(thereWhenHandled) << "the start window was deleted while its own code handled the click";
            EXPECT_TRUE(start.isNull()) << "the start window was never deleted";
        }
        test::DeleteTopLevelWindows();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// The program's own start: the document named on its command line opens in a collection window, and the
// start window that start-up showed goes; options are no documents.
TEST_F(ShellStartWindow, StartedOnADocumentTheProgramShowsItsCollectionAlone)
{
    Shell shell(MakeWinCollectionFactory(), hooks());
    shell.StartWith({QStringLiteral("Kelvandrite"), QStringLiteral("-style=fusion"), collectionFile});
    const auto* front = qobject_cast<const WinCollection*>(shell.GetFrontDocWindow());
    ASSERT_NE(front, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(front->isVisible());
    EXPECT_EQ(front->document()->description(), "saved");
    EXPECT_FALSE(WinStartIfOpen() && WinStartIfOpen()->isVisible());
    EXPECT_TRUE(WinToolsInstance()->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kv
