// The collection window's file life cycle: open, save in each written kind, save as, revert and close with
// the unsaved-changes question, driven through scripted dialogs. No path may lose data.
#include "CollectionTestSupport.h"
#include "HeldInput.h"

#include "collection/SpecimenListModel.h"
#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTableView>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace kv {
namespace {

using Choice = CollectionDialogs::SaveChoice;
using test::FileVersion;
using test::FlatSpecimen;
using test::ScriptedDialogs;

class WinCollectionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<ScriptedDialogs>();
        ForgetFileDialogFolder();
    }
    void TearDown() override
    {
        ForgetFileDialogFolder();
        test::LetGoOfKeys();
    }

    // A window of its own (not deleted on close, so the test can look at it afterwards).
    std::unique_ptr<WinCollection> makeWindow(int specimens)
    {
        auto w = std::make_unique<WinCollection>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        w->installMenuBar(BuildMenuBar());
        for (int i = 0; i < specimens; ++i)
            w->addSpecimen(FlatSpecimen(QStringLiteral("Patch %1").arg(i + 1).toStdString(), 10.0 * (i + 1)));
        return w;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void answerSave(const QString& name, CollectionFileKind kind = CollectionFileKind::Current)
    {
        dialogs->saveAnswers.push_back(CollectionDialogs::SaveTarget{path(name), kind});
    }
    static QAction* Item(WinCollection& w, const char* name)
    {
        return w.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs;
};

TEST_F(WinCollectionFile, SaveAsWritesTheKindItsExtensionNames)
{
    struct Case { const char* name; CollectionFileKind chosen; const char* written; int version; const char* title; };
    const Case cases[] = {
        {"Sample.kelvandrite", CollectionFileKind::Current, "Sample.kelvandrite", 50, "Sample"},
        {"Sample.KV3", CollectionFileKind::Current, "Sample.KV3", 32, "Sample"},
        {"Sample.kvc", CollectionFileKind::Current, "Sample.kvc", 2, "Sample"},
        {"my.data.kelvandrite", CollectionFileKind::Version2, "my.data.kelvandrite", 50, "my.data"},
        // A name without a written kind's extension gets the kind chosen in the dialog.
        {"Plain", CollectionFileKind::Version3, "Plain.kv3", 32, "Plain"},
        {"notes.txt", CollectionFileKind::Version2, "notes.txt.kvc", 2, "notes.txt"},
        {"old.kvl", CollectionFileKind::Current, "old.kvl.kelvandrite", 50, "old"},
    };
    RememberFileDialogFolder(path("earlier.kelvandrite"));
    for (const Case& c : cases) {
        auto w = makeWindow(2);
        answerSave(c.name, c.chosen);
        EXPECT_TRUE(w->saveAs()) << c.name;
        EXPECT_EQ(FileVersion(path(c.written)), c.version) << c.name;
        EXPECT_EQ(w->documentTitle(), c.title) << c.name;
        EXPECT_FALSE(w->listModified()) << c.name;
        EXPECT_TRUE(w->enableSave() && w->enableSaveAs()) << c.name;
        // A new collection is proposed under its title, in the folder where the last one was saved.
        EXPECT_EQ(dialogs->suggestedNames.back(), path("Untitled.kelvandrite")) << c.name;
    }
    EXPECT_FALSE(QFile::exists(path("Plain"))) << "no file without the extension";
}

TEST_F(WinCollectionFile, SavedCollectionOpensAgainWithItsSpecimensInListOrder)
{
    auto w = makeWindow(3);
    w->document()->setDescription("Three grey patches");
    w->specimenModel().sort(1, Qt::DescendingOrder);
    answerSave("Greys.kelvandrite");
    ASSERT_TRUE(w->saveAs());

    auto reopened = makeWindow(0);
    ASSERT_TRUE(reopened->openFile(path("Greys.kelvandrite")));
    const auto& doc = *reopened->document();
    ASSERT_EQ(doc.count(), 3u);
    EXPECT_EQ(doc.specimen(0)->Id1, "Patch 3");
    EXPECT_EQ(doc.specimen(2)->Id1, "Patch 1");
    EXPECT_EQ(doc.description(), "Three grey patches");
    EXPECT_FALSE(reopened->listModified());
    EXPECT_TRUE(reopened->enableSave());
    EXPECT_EQ(reopened->documentTitle(), "Greys");
    EXPECT_EQ(reopened->specimenModel().rowCount(), 3);
    EXPECT_TRUE(Item(*reopened, "FileSave")->isEnabled());
    // The first specimen is selected and shown.
    const QModelIndexList selected =
        reopened->findChild<QTableView*>("LstId")->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 0);
    const auto* identifier = reopened->findChild<QLineEdit*>("FldIdentifier1");
    ASSERT_NE(identifier, nullptr);
    EXPECT_EQ(identifier->text(), "Patch 3");
}

TEST_F(WinCollectionFile, OpeningABadFileReportsAndKeepsTheWindowAsItWas)
{
    QFile bad(path("bad.kelvandrite"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x00\x32garbage", 9);
    bad.close();
    auto w = makeWindow(1);
    EXPECT_FALSE(w->openFile(path("bad.kelvandrite")));
    EXPECT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(w->document()->count(), 1u);
    EXPECT_FALSE(w->openFile(path("missing.kelvandrite")));
}

TEST_F(WinCollectionFile, SaveOfAnUntitledCollectionGoesThroughSaveAs)
{
    auto w = makeWindow(1);
    EXPECT_TRUE(Item(*w, "FileSave")->isEnabled());
    EXPECT_FALSE(w->save()) << "dialog cancelled";
    EXPECT_EQ(dialogs->saveDialogs, 1);
    EXPECT_TRUE(w->listModified()) << "nothing written, so the changes are still unsaved";

    answerSave("First.kv3");
    EXPECT_TRUE(w->save());
    EXPECT_EQ(FileVersion(path("First.kv3")), 32);
    EXPECT_FALSE(w->listModified());

    // Save of a collection with a file of its own writes the current version there without asking.
    w->addSpecimen(FlatSpecimen("Later", 5));
    EXPECT_TRUE(w->save());
    EXPECT_EQ(dialogs->saveDialogs, 2);
    EXPECT_EQ(FileVersion(path("First.kv3")), 50);
    EXPECT_EQ(w->documentTitle(), "First");
}

TEST_F(WinCollectionFile, SaveNeverWritesOverAnImportedFile)
{
    QFile imported(path("measurements.txt"));
    ASSERT_TRUE(imported.open(QIODevice::WriteOnly));
    imported.write("ID\tnm380\r\nA\t0.5\r\n");
    imported.close();
    const QByteArray before = test::FileBytes(path("measurements.txt"));

    auto w = makeWindow(1);
    w->document()->setFileName(path("measurements.txt").toStdString());
    w->markImported();
    answerSave("measurements.kelvandrite");
    EXPECT_TRUE(w->save());
    EXPECT_EQ(dialogs->saveDialogs, 1);
    EXPECT_EQ(test::FileBytes(path("measurements.txt")), before);
    EXPECT_EQ(FileVersion(path("measurements.kelvandrite")), 50);

    // Also without the mark: a file name that is no collection file is never overwritten by Save.
    auto other = makeWindow(1);
    other->document()->setFileName(path("measurements.txt").toStdString());
    EXPECT_FALSE(other->save());
    EXPECT_EQ(test::FileBytes(path("measurements.txt")), before);
}

TEST_F(WinCollectionFile, AFailedWriteIsReportedAndKeepsTheChanges)
{
    auto w = makeWindow(2);
    answerSave("no such folder/Sample.kelvandrite");
    EXPECT_FALSE(w->saveAs());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith("** Error **")) << dialogs->messages[0].toStdString();
    EXPECT_TRUE(w->listModified());
    EXPECT_FALSE(w->document()->hasFile());
    EXPECT_EQ(w->documentTitle(), "Untitled");
}

TEST_F(WinCollectionFile, AFailedSaveLeavesTheOldFileIntact)
{
    auto w = makeWindow(2);
    answerSave("Kept.kelvandrite");
    ASSERT_TRUE(w->saveAs());
    const QByteArray saved = test::FileBytes(path("Kept.kelvandrite"));
    w->addSpecimen(FlatSpecimen("New", 1));
    // A file-size limit below the new file's size makes the write fall short, as a full disk would; it
    // holds for privileged users too, unlike folder permissions.
    rlimit saved_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = w->save();
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(w->listModified());
    EXPECT_EQ(test::FileBytes(path("Kept.kelvandrite")), saved);
    EXPECT_FALSE(dialogs->messages.empty());
}

TEST_F(WinCollectionFile, ClosingAsksOnlyWhenChangesWouldBeLost)
{
    {
        auto w = makeWindow(0);
        w->show();
        EXPECT_TRUE(w->close()) << "new, unchanged";
        EXPECT_TRUE(dialogs->prompts.empty());
    }
    {
        auto w = makeWindow(1);
        w->document()->specimens().clear();
        w->specimenModel().resetFromDocument(w->document());
        w->show();
        EXPECT_TRUE(w->close()) << "modified but empty";
        EXPECT_TRUE(dialogs->prompts.empty());
    }
    auto w = makeWindow(2);
    answerSave("Sample.kelvandrite");
    ASSERT_TRUE(w->saveAs());
    w->show();
    EXPECT_TRUE(w->close()) << "saved";
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(WinCollectionFile, CloseQuestionCancelKeepsTheWindowOpenAndModified)
{
    auto w = makeWindow(2);
    w->show();
    dialogs->closeAnswers.push_back(Choice::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->listModified());
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0], "Do you want to save the changes you made in the collection \"Untitled\"?");
}

TEST_F(WinCollectionFile, CancellingTheCloseQuestionsSaveDialogKeepsTheWindowOpen)
{
    auto w = makeWindow(2);
    w->show();
    dialogs->closeAnswers.push_back(Choice::Save);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->listModified());
    EXPECT_EQ(dialogs->saveDialogs, 1);

    // A failed write keeps it open as well.
    dialogs->closeAnswers.push_back(Choice::Save);
    answerSave("missing folder/x.kelvandrite");
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->listModified());

    dialogs->closeAnswers.push_back(Choice::Save);
    answerSave("Closing.kelvandrite");
    EXPECT_TRUE(w->close());
    EXPECT_EQ(FileVersion(path("Closing.kelvandrite")), 50);
}

// File dialogs start in the collection's own folder, else the last folder used, else the user's documents
// folder; never in the process's working folder. Save As proposes the collection's own name.
TEST_F(WinCollectionFile, SaveDialogsProposeTheCollectionsOwnNameAndFolder)
{
    // Nothing used yet: the documents folder (the home folder where there is none).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString start = QDir(documents).exists() ? documents : QDir::homePath();
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path())); // the working folder must play no part
    auto fresh = makeWindow(1);
    fresh->setDocumentTitle(QStringLiteral("Untitled 2"));
    EXPECT_FALSE(fresh->saveAs());
    EXPECT_EQ(dialogs->suggestedNames.back(), QDir(start).filePath("Untitled 2.kelvandrite"));
    EXPECT_EQ(FileDialogFolder(), start);
    QDir::setCurrent(working);

    // A collection opened from a folder proposes its own file there, also after a save elsewhere.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    {
        auto w = makeWindow(2);
        dialogs->saveAnswers.push_back({QDir(other.path()).filePath("Mine.kv3"), CollectionFileKind::Current});
        ASSERT_TRUE(w->saveAs());
    }
    auto w = makeWindow(0);
    ASSERT_TRUE(w->openFile(QDir(other.path()).filePath("Mine.kv3")));
    answerSave("Elsewhere.kelvandrite");
    ASSERT_TRUE(w->saveAs());
    EXPECT_EQ(dialogs->suggestedNames.back(), QDir(other.path()).filePath("Mine.kv3"));
    EXPECT_FALSE(w->saveAs());
    EXPECT_EQ(dialogs->suggestedNames.back(), path("Elsewhere.kelvandrite"));
    // The last folder used serves a collection without a file; the graph picture goes beside the file.
    EXPECT_EQ(FileDialogFolder(), dir.path());
    EXPECT_FALSE(w->fileSaveGraph());
    ASSERT_FALSE(dialogs->proposedPictureNames.empty());
    EXPECT_TRUE(dialogs->proposedPictureNames.back().startsWith(dir.path())) << dialogs->proposedPictureNames.back().toStdString();

    // An imported file is never proposed: its name under the collection kind, in its folder.
    auto imported = makeWindow(1);
    imported->document()->setFileName(QDir(other.path()).filePath("readings.txt").toStdString());
    imported->markImported();
    EXPECT_FALSE(imported->saveAs());
    EXPECT_EQ(dialogs->suggestedNames.back(), QDir(other.path()).filePath("readings.kelvandrite"));
}

// "Save..." in the close question of a collection with a file of its own saves there, asking nothing more.
TEST_F(WinCollectionFile, CloseQuestionSavesIntoTheCollectionsOwnFile)
{
    {
        auto w = makeWindow(1);
        answerSave("Own.kelvandrite");
        ASSERT_TRUE(w->saveAs());
    }
    auto w = makeWindow(0);
    ASSERT_TRUE(w->openFile(path("Own.kelvandrite")));
    w->addSpecimen(FlatSpecimen("added", 2));
    const int dialogsBefore = dialogs->saveDialogs;
    w->show();
    dialogs->closeAnswers.push_back(Choice::Save);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(dialogs->saveDialogs, dialogsBefore);
    auto again = makeWindow(0);
    ASSERT_TRUE(again->openFile(path("Own.kelvandrite")));
    EXPECT_EQ(again->specimenModel().rowCount(), 2);
    EXPECT_FALSE(QFile::exists(path("Untitled.kelvandrite")));
}

TEST_F(WinCollectionFile, DoNotSaveClosesWithoutWriting)
{
    auto w = makeWindow(1);
    answerSave("Untouched.kelvandrite");
    ASSERT_TRUE(w->saveAs());
    const QByteArray saved = test::FileBytes(path("Untouched.kelvandrite"));
    w->addSpecimen(FlatSpecimen("discarded", 1));
    w->show();
    dialogs->closeAnswers.push_back(Choice::DontSave);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->listModified());
    EXPECT_EQ(test::FileBytes(path("Untouched.kelvandrite")), saved);
    EXPECT_EQ(dialogs->prompts.back(),
              "Do you want to save the changes you made in the collection \"Untouched\"?");
}

TEST_F(WinCollectionFile, RevertReadsTheSavedCollectionAgainOnlyWhenConfirmed)
{
    auto w = makeWindow(2);
    answerSave("Revert.kelvandrite");
    ASSERT_TRUE(w->saveAs());
    EXPECT_FALSE(Item(*w, "FileReverttoSaved")->isEnabled()) << "nothing to revert";
    w->addSpecimen(FlatSpecimen("Unsaved", 3));
    EXPECT_TRUE(Item(*w, "FileReverttoSaved")->isEnabled());

    dialogs->confirmAnswers.push_back(false);
    EXPECT_FALSE(w->revert());
    EXPECT_EQ(w->document()->count(), 3u);
    EXPECT_TRUE(w->listModified());

    dialogs->confirmAnswers.push_back(true);
    EXPECT_TRUE(w->revert());
    EXPECT_EQ(w->document()->count(), 2u);
    EXPECT_EQ(w->specimenModel().rowCount(), 2);
    EXPECT_FALSE(w->listModified());

    auto untitled = makeWindow(1);
    EXPECT_FALSE(untitled->revert()) << "no file to go back to";
    EXPECT_EQ(untitled->document()->count(), 1u);
}

// Ctrl+S and Ctrl+Shift+S in a window just shown, no menu opened: nothing to save in an empty collection;
// with a specimen added Ctrl+S saves the untitled collection through Save As, and Ctrl+Shift+S saves it
// under another name.
TEST_F(WinCollectionFile, SaveKeysFollowTheCollectionsState)
{
    auto w = std::make_unique<WinCollection>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setDialogs(dialogs);
    QMenuBar* bar = BuildMenuBar(w.get());
    RunMenuEnabling(bar); // before the window binds its commands, as the program's bar factory does
    w->installMenuBar(bar);
    w->show();
    w->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == w.get(); }));
    auto* list = w->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), list);
    const auto key = [list](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(list, Qt::Key_S, modifiers);
        QApplication::processEvents();
    };

    key(Qt::ControlModifier);
    EXPECT_EQ(dialogs->saveDialogs, 0) << "an empty collection was offered for saving";
    w->addSpecimen(FlatSpecimen("one", 1));
    answerSave("Keys.kelvandrite");
    key(Qt::ControlModifier);
    EXPECT_EQ(dialogs->saveDialogs, 1);
    EXPECT_TRUE(QFileInfo::exists(path("Keys.kelvandrite")));
    answerSave("Keys Again.kelvandrite");
    key(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs->saveDialogs, 2);
    EXPECT_TRUE(QFileInfo::exists(path("Keys Again.kelvandrite")));
}

TEST_F(WinCollectionFile, MenuItemsFollowTheCollectionsState)
{
    auto w = makeWindow(0);
    w->updateMenuItems();
    for (const char* name : {"FileSave", "FileSaveAs", "FileCreateReport", "FileExport", "EditCopy"})
        EXPECT_FALSE(Item(*w, name)->isEnabled()) << name;
    w->addSpecimen(FlatSpecimen("one", 1));
    EXPECT_TRUE(Item(*w, "FileSave")->isEnabled());
    EXPECT_TRUE(Item(*w, "FileSaveAs")->isEnabled());
    // Export and the report have no engine yet: they stay off rather than pretend.
    EXPECT_FALSE(Item(*w, "FileExport")->isEnabled());
    EXPECT_FALSE(Item(*w, "FileCreateReport")->isEnabled());
    EXPECT_FALSE(w->fileExport());

    int exports = 0;
    WinCollection::SetExportCommand([&exports](WinCollection&) { ++exports; });
    w->updateMenuItems();
    EXPECT_TRUE(Item(*w, "FileExport")->isEnabled());
    Item(*w, "FileExport")->trigger();
    EXPECT_EQ(exports, 1);
    WinCollection::SetExportCommand({});

    answerSave("Menu.kelvandrite");
    Item(*w, "FileSaveAs")->trigger();
    EXPECT_FALSE(w->listModified());
    EXPECT_TRUE(Item(*w, "FileSave")->isEnabled()) << "stays on after a save";
}

TEST_F(WinCollectionFile, ActivationExportWordingAndSettingsControls)
{
    auto w = makeWindow(0);
    Item(*w, "FileExport")->setText("Export Differences...");
    auto& viewing = w->document()->viewing();
    struct Case { double F; const char* surround; double La; int slider; };
    const Case cases[] = {{0.8, "dark", 63.9, 63}, {0.9, "dim", 200, 200}, {1.0, "average", 0.5, 0},
                          {0.85, "average", 999.99, 999}};
    for (const Case& c : cases) {
        viewing.F = c.F;
        viewing.La = c.La;
        w->activate();
        EXPECT_EQ(w->findChild<QComboBox*>("PopViewCond")->currentText(), c.surround) << c.F;
        EXPECT_EQ(w->findChild<QSlider*>("SldLa")->value(), c.slider) << c.La;
        EXPECT_DOUBLE_EQ(w->findChild<QLineEdit*>("FldCIECAM02La")->text().toDouble(), c.La);
        EXPECT_FALSE(w->updating());
        EXPECT_FALSE(w->listModified());
    }
    EXPECT_EQ(Item(*w, "FileExport")->text(), "Export...");
}

// A change of the active window shows the graphs from their last rendering: what they draw does not change
// with it, and rendering a large selection again at every change of window would keep the user waiting.
TEST_F(WinCollectionFile, ActivationShowsTheGraphsWithoutRenderingThemAgain)
{
    auto w = makeWindow(3);
    w->show();
    w->findChild<QTableView*>("LstId")->selectAll();
    QApplication::processEvents();
    std::vector<Graph2D*> graphs = {&w->spectrumGraph().graph(), &w->chromaticityGraph().graph()};
    for (Graph2DView* view : {&w->spectrumGraph(), &w->chromaticityGraph()})
        view->CanGraph()->repaint();
    std::vector<std::uint64_t> rendered;
    for (Graph2D* graph : graphs)
        rendered.push_back(graph->Renderings);
    ASSERT_GT(rendered[0], 0u);
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(w.get(), &change); // the window is not active here: a deactivation
    w->activate();
    for (Graph2DView* view : {&w->spectrumGraph(), &w->chromaticityGraph()})
        view->CanGraph()->repaint();
    EXPECT_EQ(graphs[0]->Renderings, rendered[0]);
    EXPECT_EQ(graphs[1]->Renderings, rendered[1]);
    EXPECT_EQ(w->spectrumGraph().graph().DataGroups.size(), 3u);
    w->hide();
}

TEST_F(WinCollectionFile, ColumnPopupsFollowTheListsHeadings)
{
    auto w = makeWindow(1);
    w->specimenModel().setValueHeadings({"L*", "CCT", "x", "not a name"});
    auto* popCol6 = w->findChild<QComboBox*>("PopCol6");
    popCol6->setCurrentIndex(7);
    w->activate();
    EXPECT_EQ(w->findChild<QComboBox*>("PopCol3")->currentIndex(), 21);
    EXPECT_EQ(w->findChild<QComboBox*>("PopCol4")->currentIndex(), 45);
    EXPECT_EQ(w->findChild<QComboBox*>("PopCol5")->currentIndex(), 18) << "\"x\" is not \"X\"";
    EXPECT_EQ(popCol6->currentIndex(), 7) << "an unknown heading keeps the selection";
    EXPECT_FALSE(popCol6->isHidden());
    EXPECT_TRUE(w->findChild<QComboBox*>("PopCol7")->isHidden());
    EXPECT_EQ(w->findChild<QComboBox*>("PopCol7")->currentIndex(), -1);
    EXPECT_FALSE(w->findChild<QLabel*>("TxtCol6")->isHidden());
    EXPECT_TRUE(w->findChild<QLabel*>("TxtCol7")->isHidden());
    EXPECT_EQ(w->findChild<QComboBox*>("PopNCol")->currentIndex(), -1);
}

} // namespace
} // namespace kv
