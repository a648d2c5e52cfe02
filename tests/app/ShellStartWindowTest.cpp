// The start window goes once a collection window opens, whatever opened it: a document named on the command
// line or handed over by the system, the File menu, the start window's own button, the tool palette, or a
// collection made by long work (the PR-xxx import's).
#include "ShellTestSupport.h"
#include "../files/CgatsFixtures.h"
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
#include <QMenuBar>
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
    void TearDown() override { test::DeleteTopLevelWindows(); }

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
