// A collection's title shows as it is written wherever the program shows it or proposes it: the Window
// menu (an "&" is no mnemonic), the title bar (a "[*]" is no modified mark) and Save As's proposed name (a
// "/" is replaced, not read as a folder).
#include "SampledSpecimen.h"
#include "ShellTestSupport.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/FileDialogs.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace kv {
namespace {

class NamesAsWritten : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shell::Hooks hooks;
        hooks.showMessage = [this](const QString& text) { messages << text; };
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        hooks.exitApplication = [] {};
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
        // The save dialog as the user answers it: what it proposed is noted, and `answer` chosen.
        SetFileDialogHook([this](const FileDialogRequest& request, QString*) {
            proposed << request.proposedName;
            return answer;
        });
    }

    void TearDown() override
    {
        SetFileDialogHook({});
        shell.reset();
        test::DeleteTopLevelWindows();
    }

    // A collection in front with the keyboard, holding a specimen (so that it can be saved).
    WinCollection* Collection(const QString& title = QString())
    {
        if (title.isEmpty())
            shell->FileNew();
        else
            shell->NewTitledCollection(title);
        auto* collection = qobject_cast<WinCollection*>(shell->GetFrontDocWindow());
        if (collection == nullptr) return nullptr;
        collection->addSpecimen(test::SampledSpecimen("Patch", SpectrumType::Reflective, [](double) { return 0.5; }));
        shell->ShowWindow(collection);
        collection->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([collection] { return QApplication::activeWindow() == collection; }));
        return collection;
    }

    // Save As by its key, answered with `path` (empty: cancelled).
    void SaveAs(WinCollection* collection, const QString& path)
    {
        answer = path;
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus ? focus : collection;
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // QTest's release of the modifiers carries them, and Qt keeps them as the keyboard's state: a release
        // with nothing held ends them, so that no later test finds them held.
        QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
        QApplication::processEvents();
    }

    // The Window menu's entries as the menu draws them (its mnemonic marks taken out), opened by a click.
    QStringList WindowMenuAsShown(WinCollection* collection)
    {
        QStringList shown;
        auto* bar = collection->findChild<QMenuBar*>();
        QMenu* menu = FindMenu(bar, QStringLiteral("WindowMenu"));
        if (menu == nullptr) return shown;
        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        QTest::mouseMove(bar, title);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator()) {
                shown << action->iconText();
                EXPECT_EQ(QKeySequence::mnemonic(action->text()), QKeySequence())
                    << action->text().toStdString() << " has a mnemonic";
            }
        QTest::keyClick(menu, Qt::Key_Escape);
        QApplication::processEvents();
        return shown;
    }

    QTemporaryDir dir;
    QStringList messages;
    QStringList proposed;
    QString answer;
    std::unique_ptr<Shell> shell;
};

TEST_F(NamesAsWritten, AnAmpersandInATitleShowsInTheWindowMenu)
{
    WinCollection* collection = Collection();
    ASSERT_NE(collection, nullptr);
    SaveAs(collection, dir.filePath(QStringLiteral("R&D batch.kelvandrite")));
    ASSERT_EQ(collection->documentTitle(), QStringLiteral("R&D batch"));
    EXPECT_EQ(WindowMenuAsShown(collection), QStringList{QStringLiteral("R&D batch")});
    EXPECT_EQ(collection->windowHandle()->title(), QStringLiteral("R&D batch"));
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

// The title bar shows the title's own "[*]" as written, unchanged and changed (then with the mark after it).
TEST_F(NamesAsWritten, APlaceholderInATitleShowsInTheTitleBar)
{
    WinCollection* collection = Collection();
    ASSERT_NE(collection, nullptr);
    SaveAs(collection, dir.filePath(QStringLiteral("batch [*] 2.kelvandrite")));
    ASSERT_EQ(collection->documentTitle(), QStringLiteral("batch [*] 2"));
    ASSERT_FALSE(collection->isWindowModified());
    EXPECT_EQ(collection->windowHandle()->title(), QStringLiteral("batch [*] 2"));
    EXPECT_EQ(shell->WindowMenuCaptions(), QStringList{QStringLiteral("batch [*] 2")});
    EXPECT_EQ(WindowMenuAsShown(collection), QStringList{QStringLiteral("batch [*] 2")});
    collection->addSpecimen(test::SampledSpecimen("Second", SpectrumType::Reflective, [](double) { return 0.4; }));
    ASSERT_TRUE(collection->isWindowModified());
    EXPECT_EQ(collection->windowHandle()->title(), QStringLiteral("batch [*] 2*"));
    // The file it names opens under the same title.
    EXPECT_EQ(shell->TitleForFile(dir.filePath(QStringLiteral("batch [*] 2.kelvandrite"))),
              QStringLiteral("batch [*] 2 copy"));

    // Runs of placeholders of every length and place, unchanged and changed, as the title bar shows them
    // and as the program reads the title back.
    for (const QString& name : {QStringLiteral("x [*]"), QStringLiteral("[*]"), QStringLiteral("a[*][*]b"),
                                QStringLiteral("[*]x[*]"), QStringLiteral("[*][*][*] end")}) {
        SCOPED_TRACE(name.toStdString());
        collection->setDocumentTitle(name);
        collection->setWindowModified(false);
        EXPECT_EQ(collection->windowHandle()->title(), name);
        EXPECT_EQ(DisplayedWindowTitle(collection), name);
        collection->setWindowModified(true);
        EXPECT_EQ(collection->windowHandle()->title(), name + QStringLiteral("*"));
    }
}

// Save As proposes the title as the file's name, a "/" in it replaced; the name the user takes is the title.
TEST_F(NamesAsWritten, SaveAsProposesTheTitleAsWrittenWithItsSlashReplaced)
{
    WinCollection* collection = Collection(QStringLiteral("<b>BIG</b>"));
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->windowHandle()->title(), QStringLiteral("<b>BIG</b>*"));
    SaveAs(collection, QString());
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_EQ(proposed.front(), QStringLiteral("<b>BIG<_b>.kelvandrite"));
    EXPECT_EQ(collection->documentTitle(), QStringLiteral("<b>BIG</b>")) << "a cancelled Save As renamed";

    SaveAs(collection, dir.filePath(QStringLiteral("<b>BIG<_b>.kelvandrite")));
    EXPECT_EQ(collection->documentTitle(), QStringLiteral("<b>BIG<_b>"));
    EXPECT_EQ(WindowMenuAsShown(collection), QStringList{QStringLiteral("<b>BIG<_b>")});
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
}

} // namespace
} // namespace kv
