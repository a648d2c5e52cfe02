#pragma once
// What the shell's tests share: clearing away every window a test left, so the next starts from none, and a
// shell started as most of them start it.
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/MenuBar.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <pthread.h>

#include <functional>
#include <memory>

namespace kv::test {

// The test platform has no window manager: the window asks for the keyboard as a click on it gives it.
inline void Activate(QWidget* window)
{
    ShellInstance()->ShowWindow(window);
    window->windowHandle()->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

// Opens the menu by a click on its title in the window's bar, then clicks the item. The pointer is brought
// onto the title first, as the user's is: from Qt 6.8 on, a menu takes a press only once the pointer has
// left the place where the window system last put it before the menu opened.
inline void ChooseMenuItem(QWidget* window, const char* menuName, const char* itemName)
{
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = FindMenu(bar, QString::fromLatin1(menuName));
    ASSERT_NE(menu, nullptr);
    const QPoint title = bar->actionGeometry(menu->menuAction()).center();
    QTest::mouseMove(bar, title);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
    ASSERT_TRUE(menu->isVisible()) << menuName;
    QAction* item = FindMenuItem(bar, QString::fromLatin1(itemName));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled()) << itemName;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    QApplication::processEvents();
}

// Deletes every top-level window (the shell that made them already gone) but those kept, and lets the
// deferred deletions run.
inline void DeleteTopLevelWindows(const std::function<bool(QWidget*)>& kept = {})
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && !(kept && kept(w))) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// SIGTERM, SIGHUP and SIGINT at their defaults and let through on this thread for as long as the object lives,
// then as they were: the signal tests hold what they mean whatever the test program was started with (a
// script's background job ignores SIGINT, nohup SIGHUP, an ignored signal stays ignored in the program, and a
// signal held back when the test program started stays held back in it and never reaches a handler).
class SignalsAtTheirDefaults {
public:
    SignalsAtTheirDefaults()
    {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigset_t these;
        sigemptyset(&these);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            sigaction(signal, &byDefault, &before_[signal]);
            sigaddset(&these, signal);
        }
        pthread_sigmask(SIG_UNBLOCK, &these, &maskBefore_);
    }
    ~SignalsAtTheirDefaults()
    {
        pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
        for (const auto& [signal, action] : before_) sigaction(signal, &action, nullptr);
    }
    SignalsAtTheirDefaults(const SignalsAtTheirDefaults&) = delete;
    SignalsAtTheirDefaults& operator=(const SignalsAtTheirDefaults&) = delete;

private:
    std::map<int, struct sigaction> before_;
    sigset_t maskBefore_;
};

// A shell started with no file to choose, its messages kept, its window places in a folder of the test's own,
// and its ending of the program counted: ending the test program's event loops would end every loop that a
// later test runs.
class StartedShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        hooks.exitApplication = [this] { ++exits; };
        hooks.tellStandardError = [this](const QString& text) { told << text; };
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
    }

    void TearDown() override
    {
        shell.reset();
        DeleteTopLevelWindows();
    }

    QTemporaryDir dir;
    QStringList messages;
    QStringList told; // what a signal's end said on standard error
    int exits = 0;
    std::unique_ptr<Shell> shell;
};

} // namespace kv::test
