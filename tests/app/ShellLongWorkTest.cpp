// File > Open and File > Import into a new window: from the moment the file is read until the new window
// shows it, a close box and a button clicked in other windows are dropped, never carried out afterwards.
#include "InputDuringWork.h"
#include "ShellTestSupport.h"
#include "../files/CgatsFixtures.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"
#include "files/CollectionFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace kv {
namespace {

// Calls back when a collection window other than those named comes up: the new window of an open or an
// import, shown at the end of the work.
class NewWindowWatcher : public QObject {
public:
    NewWindowWatcher(std::vector<QWidget*> known, std::function<void()> shown)
        : known_(std::move(known)), shown_(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~NewWindowWatcher() override { qApp->removeEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WinCollection*>(watched) &&
            std::find(known_.begin(), known_.end(), watched) == known_.end()) {
            ++seen;
            shown_();
        }
        return false;
    }

private:
    std::vector<QWidget*> known_;
    std::function<void()> shown_;
};

TEST(ShellLongWork, InputGivenWhileAFileIsOpenedOrImportedIsDropped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString imported = dir.filePath(QStringLiteral("chips.txt"));
    {
        QFile f(imported);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string text = testing::Cgats17Pairs36();
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    const QString opened = dir.filePath(QStringLiteral("Saved.kelvandrite"));
    {
        test::Bystander source(QStringLiteral("Source"));
        std::vector<std::size_t> order(source.count());
        std::iota(order.begin(), order.end(), std::size_t{0});
        ASSERT_TRUE(SaveCollectionAs(*source.window()->document(), opened.toStdString(), order).written);
    }

    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        struct Case {
            const char* command;
            std::function<QWidget*()> run;
        };
        const Case cases[] = {
            {"import", [&] { return shell.ImportChosenFile(imported); }},
            {"open", [&] { return shell.OpenCollectionFile(opened); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.command);
            test::Bystander changed(QStringLiteral("Changed"));
            test::Bystander unchanged(QStringLiteral("Unchanged"));
            unchanged.window()->resetListModified();
            const auto give = [&] {
                changed.giveInput();
                // A window that closes without a question: three closes, as a user who insists.
                for (int i = 0; i < 3; ++i)
                    test::QueueWindowManagerClose(unchanged.window());
            };
            QWidget* window = nullptr;
            {
                test::GivenWhenWorkStarts given(give);
                NewWindowWatcher watcher({changed.window(), unchanged.window()}, give);
                window = c.run();
                EXPECT_EQ(given.starts, 1);
                EXPECT_EQ(watcher.seen, 1);
            }
            ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
            test::BackInTheEventLoop();
            EXPECT_TRUE(window->isVisible());
            changed.expectUntouched();
            EXPECT_TRUE(unchanged.window()->isVisible()) << "a close given during the work closed the window";
        }
        EXPECT_TRUE(messages.isEmpty());
    }
    test::DeleteTopLevelWindows();
}

} // namespace
} // namespace kv
