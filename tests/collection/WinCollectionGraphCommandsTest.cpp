// The collection window's Save Graph, Print and Page Setup commands: which graph they address, what the
// picture file receives, and whose page set-up a print uses.
#include "CollectionTestSupport.h"
#include "HeldInput.h"

#include "collection/MenuBar.h"
#include "collection/WinCollection.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>

namespace kv {
namespace {

using test::FlatSpecimen;
using test::ScriptedDialogs;

// Runs Save Graph, Print and Page Setup on a collection window whose dialogs are scripted, then
// checks the files written and what the dialogs recorded. SetUp builds a window with one selected
// grey specimen. Most tests set the graphs' HasFocus flags through focus, queue answers in
// dialogs, run a command directly or through its menu action, and read the records back. An answer
// has to be queued before the command that takes it. Windows from makeWindow share the same
// dialogs, so their records add up; the last test uses real clicks and keys instead of the flags.
class WinCollectionGraphCommands : public ::testing::Test {
protected:
    // The order counts: widgets need the application first, and makeWindow hands the dialogs to
    // the window, so they must exist before it runs.
    void SetUp() override
    {
        test::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<ScriptedDialogs>();
        window = makeWindow();
    }
    // GoogleTest calls this even when an ASSERT ends a test early, so it also runs after a key
    // test that stopped halfway.
    void TearDown() override { test::LetGoOfKeys(); }

    std::unique_ptr<WinCollection> makeWindow()
    {
        auto w = std::make_unique<WinCollection>();
        // The unique_ptr owns the window. If closing deleted it as well, it would be freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        w->installMenuBar(BuildMenuBar());
        // Row 0 exists only once a specimen has been added, so the selection has to come second.
        w->addSpecimen(FlatSpecimen("Grey", 40.0));
        w->selectRows({0});
        return w;
    }

    // Finds an action by object name below the menu bar. findChild gives null for an unknown name
    // and callers use the result directly, so the name must be one that BuildMenuBar sets.
    QAction* item(const char* name) const
    {
        return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }

    // Neither graph holds the focus unless the test gives it.
    void focus(Graph2DView* view)
    {
        // Both flags are written on every call, so at most one is ever set, and nullptr, equal to
        // neither address, clears both. Qt's own keyboard focus does not move.
        window->spectrumGraph().graph().HasFocus = view == &window->spectrumGraph();
        window->chromaticityGraph().graph().HasFocus = view == &window->chromaticityGraph();
    }

    // Gives an empty array when the file cannot be opened, so a picture that was never written
    // fails the comparison of its first bytes.
    static QByteArray Head(const QString& path, int size)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(size) : QByteArray();
    }

    QTemporaryDir dir;
    // Declared before the window, so it is destroyed after it.
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<WinCollection> window;
};

TEST_F(WinCollectionGraphCommands, SaveGraphWritesTheFocusedGraphInTheChosenFormat)
{
    Graph2DView* spectrum = &window->spectrumGraph();
    Graph2DView* chromaticity = &window->chromaticityGraph();
    // Reference pictures, taken from the graphs before anything is saved.
    const std::map<const Graph2DView*, QImage> pictures = {{spectrum, spectrum->graph().GraphPicture()},
                                                           {chromaticity, chromaticity->graph().GraphPicture()}};
    ASSERT_NE(pictures.at(spectrum), pictures.at(chromaticity)) << "the graphs must be told apart by their pictures";
    struct Case {
        Graph2DView* focused;
        QString name;
        G2DPictureFormat chosen;
        QString written;
        QByteArray magic;
        Graph2DView* saved;
    };
    // An extension in the name outranks the chosen type: "nofocus.png" with Gif chosen must still
    // hold PNG bytes. Without one the type decides both name and content, so "diagram" with Tiff
    // becomes "diagram.tif" starting with "II*".
    const Case cases[] = {
        {spectrum, "spectrum.png", G2DPictureFormat::Png, "spectrum.png", "\x89PNG", spectrum},
        // A name without an extension takes the type chosen in the dialog, not always PNG.
        {spectrum, "spectrum", G2DPictureFormat::Jpeg, "spectrum.jpg", "\xFF\xD8", spectrum},
        {chromaticity, "diagram", G2DPictureFormat::Tiff, "diagram.tif", "II*", chromaticity},
        // Without the focus on either graph the chromaticity diagram is meant.
        {nullptr, "nofocus.png", G2DPictureFormat::Gif, "nofocus.png", "\x89PNG", chromaticity},
    };
    for (const Case& c : cases) {
        focus(c.focused);
        dialogs->pictureAnswers.push_back({dir.filePath(c.name), c.chosen});
        EXPECT_TRUE(window->fileSaveGraph()) << c.name.toStdString();
        const QString path = dir.filePath(c.written);
        EXPECT_EQ(Head(path, c.magic.size()), c.magic) << c.name.toStdString();
        // Only the PNG cases are compared pixel by pixel; JPEG is lossy and would not match
        // exactly. QImage's comparison depends on the pixel format, hence the conversion of the
        // loaded file.
        if (c.magic.startsWith("\x89PNG")) {
            EXPECT_TRUE(QImage(path).convertToFormat(QImage::Format_RGB32) == pictures.at(c.saved))
                << c.name.toStdString();
        }
    }
    EXPECT_TRUE(dialogs->messages.empty());
    // One proposed name per case shows that the dialog was asked once for each save.
    EXPECT_EQ(dialogs->proposedPictureNames.size(), std::size(cases));
}

TEST_F(WinCollectionGraphCommands, CancelledOrFailedSaveGraph)
{
    focus(&window->spectrumGraph());
    EXPECT_FALSE(window->fileSaveGraph()) << "no answer cancels";
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // The folders in this path do not exist, so the file cannot be created. Unlike a cancel, which
    // returns false silently, this must also give one message.
    dialogs->pictureAnswers.push_back({dir.filePath("missing/folder/graph.png"), G2DPictureFormat::Png});
    EXPECT_FALSE(window->fileSaveGraph());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages.front().startsWith("** Error **")) << dialogs->messages.front().toStdString();
}

TEST_F(WinCollectionGraphCommands, PrintHandsTheFocusedGraphOver)
{
    focus(&window->spectrumGraph());
    EXPECT_FALSE(window->filePrint());
    focus(&window->chromaticityGraph());
    window->filePrint();
    focus(nullptr);
    // The menu action must reach the same choice as a direct call: with no graph focused, the
    // third entry is the chromaticity diagram again.
    item("FilePrint")->trigger();
    const std::vector<const Graph2DView*> expected = {&window->spectrumGraph(), &window->chromaticityGraph(),
                                                      &window->chromaticityGraph()};
    EXPECT_EQ(dialogs->printed, expected);
}

TEST_F(WinCollectionGraphCommands, PageSetupBelongsToItsWindow)
{
    EXPECT_FALSE(window->printSetup().PageLayout().has_value()) << "a new window has no page set-up";
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 12, 10, 12),
                         QPageLayout::Millimeter);
    dialogs->pageSetupAnswers.push_back(a5);
    EXPECT_TRUE(window->filePageSetup());
    ASSERT_TRUE(window->printSetup().PageLayout().has_value());
    EXPECT_TRUE(window->printSetup().PageLayout()->isEquivalentTo(a5));

    // An empty optional plays the cancelled dialog. The true result therefore means the command
    // was handled, not that a layout was stored.
    dialogs->pageSetupAnswers.push_back(std::nullopt);
    EXPECT_TRUE(window->filePageSetup()) << "a cancelled page setup is handled too";
    EXPECT_TRUE(window->printSetup().PageLayout()->isEquivalentTo(a5)) << "cancel keeps what was set";

    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    dialogs->pageSetupAnswers.push_back(letter);
    item("FilePageSetup")->trigger();
    EXPECT_TRUE(window->printSetup().PageLayout()->isEquivalentTo(letter)) << "confirming replaces it";
    // The cancelled dialog counts too: A5, cancel, Letter.
    EXPECT_EQ(dialogs->pageSetups, 3);

    const auto other = makeWindow();
    EXPECT_FALSE(other->printSetup().PageLayout().has_value()) << "another window keeps its own";
}

TEST_F(WinCollectionGraphCommands, PageSetupReachesBothGraphs)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                         QPageLayout::Millimeter);
    dialogs->pageSetupAnswers.push_back(a4);
    ASSERT_TRUE(window->filePageSetup());
    for (const Graph2DView* view : {&window->spectrumGraph(), &window->chromaticityGraph()}) {
        // Compares addresses, not contents: both graphs refer to the window's one set-up object,
        // which is why a layout stored through either graph shows up everywhere in that window.
        EXPECT_EQ(&view->printSetup(), &window->printSetup()) << "the window's own";
        EXPECT_NE(&view->printSetup(), &ApplicationPrintSetup());
        ASSERT_TRUE(view->printSetup().PageLayout().has_value());
        EXPECT_TRUE(view->printSetup().PageLayout()->isEquivalentTo(a4));
    }

    // A page chosen while printing one graph is the other's too.
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                         QPageLayout::Millimeter);
    window->spectrumGraph().printSetup().StorePageLayout(a5);
    EXPECT_TRUE(window->chromaticityGraph().printSetup().PageLayout()->isEquivalentTo(a5));
    EXPECT_TRUE(window->printSetup().PageLayout()->isEquivalentTo(a5));

    const auto other = makeWindow();
    for (const Graph2DView* view : {&other->spectrumGraph(), &other->chromaticityGraph()})
        EXPECT_FALSE(view->printSetup().PageLayout().has_value()) << "another window's graphs keep its own";
    EXPECT_NE(&other->spectrumGraph().printSetup(), &window->spectrumGraph().printSetup());
}

TEST_F(WinCollectionGraphCommands, GraphItemsAreEnabledByTheFocusedGraph)
{
    // Disabled beforehand, so an item found enabled later can only have been enabled by
    // updateMenuItems.
    for (const char* name : {"FileSaveGraph", "FilePrint", "FilePageSetup"})
        item(name)->setEnabled(false);
    focus(nullptr);
    window->updateMenuItems();
    for (const char* name : {"FileSaveGraph", "FilePrint", "FilePageSetup"})
        EXPECT_FALSE(item(name)->isEnabled()) << name << ": the window leaves them to the graphs";
    EXPECT_EQ(item("FilePrint")->text(), "Print...");

    for (Graph2DView* view : {&window->spectrumGraph(), &window->chromaticityGraph()}) {
        focus(view);
        window->updateMenuItems();
        for (const char* name : {"FileSaveGraph", "FilePrint", "FilePageSetup"})
            EXPECT_TRUE(item(name)->isEnabled()) << name;
        EXPECT_EQ(item("FileSaveGraph")->text(), "Save Graph...");
        EXPECT_EQ(item("FilePrint")->text(), "Print Graph...");
        // Undoes part of the first pass, so that the chromaticity graph has to bring about the
        // text and the enabled state itself.
        item("FilePrint")->setText("Print...");
        item("FileSaveGraph")->setEnabled(false);
    }
}

// Ctrl+Shift+P in a window just shown, no menu opened: a click on a graph gives it the key, a click on the
// list takes it away again.
TEST_F(WinCollectionGraphCommands, PageSetupAndPrintKeysFollowTheGraphClicked)
{
    window->show();
    // Focus and shortcuts depend on an active window, and windowHandle is null until show has
    // created the native window.
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    QWidget* canvas = window->spectrumGraph().CanGraph();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(canvas->width() / 2, canvas->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    QTest::keyClick(canvas, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs->pageSetups, 1);
    QTest::keyClick(canvas, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs->printed.size(), 1u) << "Print's key did not print the graph clicked";

    auto* list = window->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    // The cells are painted on the viewport and visualRect uses its coordinates, so the click goes
    // there, while the focus lands on the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(0, 1)).center());
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // Still 1 from the graph's key press: the same keys sent to the list must add nothing to
    // either record.
    EXPECT_EQ(dialogs->pageSetups, 1) << "the list has no page to set up";
    QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs->printed.size(), 1u) << "the list has no graph to print";
}

} // namespace
} // namespace kv
