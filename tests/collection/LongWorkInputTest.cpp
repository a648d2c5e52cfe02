// Input given while a collection window's long work runs is dropped, never carried out afterwards: another
// window's close box and a button of it clicked while a file is opened, saved or reverted, the collection
// recalculated, a report made or specimens dropped or pasted (File > Import, which the shell runs, is tested
// with the shell). And while the work runs no window but the progress dialog paints.
#include "CollectionTestSupport.h"
#include "InputDuringWork.h"
#include "InputFromAnotherThread.h"

#include "collection/ClipboardListBoxes.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/SpecimenTextBytes.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "files/CgatsReader.h"
#include "model/SpecimenClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kv {
namespace {

using test::Bystander;
using test::FlatSpecimen;
using test::GivenWhenWorkStarts;
using test::ScriptedDialogs;

class LongWorkInputTest : public ::testing::Test {
public:
    void SetUp() override
    {
        test::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
    }

    // A window on screen whose work the test starts.
    std::unique_ptr<WinCollection> worker(int specimens)
    {
        auto w = std::make_unique<WinCollection>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        w->setDocumentTitle(QStringLiteral("Worker"));
        for (int i = 0; i < specimens; ++i)
            w->addSpecimen(FlatSpecimen("Patch " + std::to_string(i + 1), 0.05 + 0.9 * (i % 97) / 97.0));
        w->move(700, 40);
        w->show();
        return w;
    }

    QString saved(int specimens, const QString& name)
    {
        auto w = worker(specimens);
        dialogs->saveAnswers.push_back({dir.filePath(name), CollectionFileKind::Current});
        EXPECT_TRUE(w->saveAs());
        return dir.filePath(name);
    }

    QTemporaryDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

// The input the tests give is real: with no work under way, the close brings up the prompt and the click
// adds the average.
TEST_F(LongWorkInputTest, TheSameInputGivenOutsideWorkIsCarriedOut)
{
    Bystander bystander;
    bystander.giveInput();
    test::BackInTheEventLoop();
    EXPECT_EQ(bystander.prompts(), 1);
    EXPECT_EQ(bystander.count(), 3u);
}

TEST_F(LongWorkInputTest, InputGivenWhileTheWorkRunsIsDropped)
{
    using Step = std::function<void(LongWorkInputTest&, WinCollection&)>;
    const Step nothing = [](LongWorkInputTest&, WinCollection&) {};
    struct Case {
        const char* work;
        Step prepare;
        Step run;
        // What the work itself did, so that the input is known to have been given while it ran.
        std::function<void(WinCollection&)> check;
    };
    const QString ten = saved(10, QStringLiteral("Ten.kelvandrite"));
    const Case cases[] = {
        {"open",
         nothing,
         [ten](LongWorkInputTest&, WinCollection& w) { EXPECT_TRUE(w.openFile(ten)); },
         [](WinCollection& w) { EXPECT_EQ(w.document()->count(), 10u); }},
        {"save",
         nothing,
         [](LongWorkInputTest& t, WinCollection& w) {
             t.dialogs->saveAnswers.push_back({t.dir.filePath("Saved.kelvandrite"), CollectionFileKind::Current});
             EXPECT_TRUE(w.saveAs());
         },
         [](WinCollection& w) { EXPECT_FALSE(w.listModified()); }},
        {"revert",
         [ten](LongWorkInputTest& t, WinCollection& w) {
             ASSERT_TRUE(w.openFile(ten));
             w.addSpecimen(FlatSpecimen("Extra", 0.5));
             w.setListModified();
             t.dialogs->confirmAnswers.push_back(true);
         },
         [](LongWorkInputTest&, WinCollection& w) { EXPECT_TRUE(w.revert()); },
         [](WinCollection& w) { EXPECT_EQ(w.document()->count(), 10u); }},
        {"recalculation shown",
         [](LongWorkInputTest&, WinCollection& w) {
             for (int i = 0; i < 2000; ++i)
                 w.addSpecimen(FlatSpecimen("More", 0.3));
         },
         [](LongWorkInputTest&, WinCollection& w) {
             w.findChild<QComboBox*>(QStringLiteral("PopObserver"))->setCurrentIndex(1);
         },
         [](WinCollection& w) { EXPECT_NE(w.document()->viewing().observer, CodeOf(Observer::Cie1931TwoDegree)); }},
        {"recalculation too short to show the dialog",
         nothing,
         [](LongWorkInputTest&, WinCollection& w) {
             w.findChild<QComboBox*>(QStringLiteral("PopObserver"))->setCurrentIndex(1);
         },
         [](WinCollection& w) { EXPECT_NE(w.document()->viewing().observer, CodeOf(Observer::Cie1931TwoDegree)); }},
        {"report",
         nothing,
         [](LongWorkInputTest& t, WinCollection& w) {
             const QString pdf = t.dir.filePath("Report.pdf");
             SetReportFileChooser([pdf](QWidget*, const QString&) { return pdf; });
             w.selectRows({0, 1, 2});
             RunSpecimenReport(w);
             SetReportFileChooser({});
             EXPECT_TRUE(QFileInfo(pdf).size() > 0);
         },
         [](WinCollection&) {}},
        {"drop",
         nothing,
         [](LongWorkInputTest& t, WinCollection& w) {
             auto source = t.worker(4);
             auto* list = source->findChild<QTableView*>("LstId");
             list->selectAll();
             const std::unique_ptr<QMimeData> mime(
                 source->specimenModel().mimeData(list->selectionModel()->selectedIndexes()));
             EXPECT_TRUE(w.dropOnList(mime.get(), 0));
         },
         [](WinCollection& w) { EXPECT_EQ(w.document()->count(), 14u); }},
        {"paste",
         nothing,
         [](LongWorkInputTest&, WinCollection& w) {
             std::vector<std::shared_ptr<Specimen>> pasted{FlatSpecimen("Pasted 1", 0.2),
                                                           FlatSpecimen("Pasted 2", 0.6)};
             w.ProcessPasteString(QString::fromStdString(SpecimenClipboardText(pasted, '.')));
         },
         [](WinCollection& w) { EXPECT_EQ(w.document()->count(), 12u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        auto w = worker(10);
        c.prepare(*this, *w);
        Bystander bystander;
        {
            GivenWhenWorkStarts given([&] { bystander.giveInput(); });
            // Given again as the work comes to show its result (the list refilled or grown), after the part
            // that the progress bar shows, while the dialog still stands (or none was shown): once the dialog
            // has gone, what the user gives is taken (a drop adds its last copy then).
            bool running = true;
            bool dialogSeen = false;
            QAbstractItemModel* model = &w->specimenModel();
            const auto giveLate = [&] {
                const bool dialog = WinProgressInstance()->isVisible();
                dialogSeen = dialogSeen || dialog;
                if (running && (dialog || !dialogSeen))
                    bystander.giveInput();
            };
            const QMetaObject::Connection late[] = {
                QObject::connect(model, &QAbstractItemModel::modelReset, giveLate),
                QObject::connect(model, &QAbstractItemModel::rowsInserted, giveLate)};
            c.run(*this, *w);
            running = false;
            for (const auto& connection : late)
                QObject::disconnect(connection);
            EXPECT_GE(given.starts, 1) << "no long work was under way";
        }
        EXPECT_FALSE(LongWork::UnderWay());
        EXPECT_FALSE(WinProgressInstance()->isVisible());
        c.check(*w);
        test::BackInTheEventLoop();
        bystander.expectUntouched();
    }
}

// Specimens dropped from another window are copied under the progress dialog, which comes up before the
// first copy is taken: its bar runs over the copies, then over their computing.
TEST_F(LongWorkInputTest, DroppedSpecimensAreCopiedUnderTheDialog)
{
    auto source = worker(300);
    auto w = worker(2);
    auto* sourceList = source->findChild<QTableView*>("LstId");
    sourceList->selectAll();
    const std::unique_ptr<QMimeData> mime(source->specimenModel().mimeData(sourceList->selectionModel()->selectedIndexes()));
    QWidget* target = w->findChild<QTableView*>("LstId")->viewport();
    const QPoint at(20, 20);
    Bystander bystander;
    test::ProgressShowings dialog;
    {
        GivenWhenWorkStarts given([&] {
            bystander.giveInput();
            test::QueueWindowManagerClose(w.get());
        });
        // As the window system delivers a drag that ends on the list.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_EQ(given.starts, 1);
    }
    EXPECT_EQ(dialog.firstMaximum, 2 * 300) << "the dialog came up after the copies were taken";
    EXPECT_GT(dialog.barRepaints, 0);
    EXPECT_EQ(w->document()->count(), 302u);
    test::BackInTheEventLoop();
    EXPECT_TRUE(w->isVisible());
    bystander.expectUntouched();
}

// A paste of many records is read under the progress dialog, which their computing then takes over: a record
// refused at the end of the text is found with the dialog up, and said once it is down.
TEST_F(LongWorkInputTest, ManyPastedRecordsAreReadUnderTheDialog)
{
    auto w = worker(2);
    w->installMenuBar(BuildMenuBar());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->findChild<QTableView*>("LstId")->setFocus();
    std::vector<std::shared_ptr<Specimen>> many;
    for (std::size_t i = 0; i < WinCollection::kAddProgressFrom; ++i)
        many.push_back(FlatSpecimen("Pasted " + std::to_string(i), 0.1 + 0.0004 * static_cast<double>(i)));
    const std::string good = SpecimenClipboardText(many, '.');
    const std::string cut = good + SpecimenClipboardRecord(*FlatSpecimen("Cut short", 0.5), '.').substr(0, 60) + '\f';
    struct Case {
        const char* text;
        std::string clipboard;
        std::size_t added;
        std::size_t messages;
    };
    for (const Case& c : {Case{"read whole", good, many.size(), 0}, Case{"refused at its last record", cut, 0, 1}}) {
        SCOPED_TRACE(c.text);
        const std::size_t before = w->document()->count();
        dialogs->messages.clear();
        QApplication::clipboard()->setText(QString::fromStdString(c.clipboard));
        Bystander bystander;
        test::ProgressShowings dialog;
        {
            GivenWhenWorkStarts given([&] { bystander.giveInput(); });
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            QAction* paste = FindMenuItem(w->menuBar(), QStringLiteral("EditPaste"));
            ASSERT_TRUE(paste->isEnabled());
            paste->trigger();
            EXPECT_EQ(given.starts, 1);
        }
        EXPECT_GE(dialog.shown, 1) << "the records were read before the dialog came up";
        EXPECT_GT(dialog.barRepaints, 0);
        EXPECT_EQ(w->document()->count(), before + c.added);
        EXPECT_EQ(dialogs->messages.size(), c.messages);
        test::BackInTheEventLoop();
        bystander.expectUntouched();
    }
}

// The window manager's close of the very window whose work runs is refused too, and an unchanged window
// (one that would close without a question) stays.
// A drop's dialog goes before its last copy joins the list; what the user gives from then on is the user's
// again, carried out once the drop is over, while what was given under the dialog is dropped.
TEST_F(LongWorkInputTest, InputGivenOnceADropsDialogHasGoneIsCarriedOutAfterTheDrop)
{
    auto w = worker(10);
    auto source = worker(4);
    auto* list = source->findChild<QTableView*>("LstId");
    list->selectAll();
    const std::unique_ptr<QMimeData> mime(source->specimenModel().mimeData(list->selectionModel()->selectedIndexes()));
    Bystander under(QStringLiteral("Under the dialog"));
    Bystander after(QStringLiteral("After the dialog"));
    int givenAfter = 0;
    const QMetaObject::Connection rows =
        QObject::connect(&w->specimenModel(), &QAbstractItemModel::rowsInserted, [&] {
            if (WinProgressInstance()->isVisible()) {
                under.giveInput();
            } else {
                after.giveInput();
                ++givenAfter;
            }
        });
    {
        GivenWhenWorkStarts given([&] { under.giveInput(); });
        EXPECT_TRUE(w->dropOnList(mime.get(), 0));
    }
    QObject::disconnect(rows);
    EXPECT_EQ(givenAfter, 1) << "the last copy did not join the list after the dialog went";
    EXPECT_EQ(w->document()->count(), 14u);
    test::BackInTheEventLoop();
    under.expectUntouched();
    EXPECT_EQ(after.prompts(), 1) << "a close given after the dialog went was dropped";
    EXPECT_EQ(after.count(), 3u) << "a click given after the dialog went was dropped";
}

TEST_F(LongWorkInputTest, TheWorkingWindowAndAnUnchangedOneStayOpen)
{
    auto w = worker(2500);
    Bystander unchanged(QStringLiteral("Unchanged"));
    unchanged.window()->resetListModified();
    {
        GivenWhenWorkStarts given([&] {
            for (int i = 0; i < 3; ++i) {
                test::QueueWindowManagerClose(unchanged.window());
                test::QueueWindowManagerClose(w.get());
            }
        });
        w->findChild<QComboBox*>(QStringLiteral("PopIlluminant"))->setCurrentIndex(1);
        EXPECT_EQ(given.starts, 1);
    }
    test::BackInTheEventLoop();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(unchanged.window()->isVisible());
    EXPECT_TRUE(dialogs->prompts.empty());

    // Once the work is over, the window manager closes the unchanged window at once.
    test::QueueWindowManagerClose(unchanged.window());
    test::BackInTheEventLoop();
    EXPECT_FALSE(unchanged.window()->isVisible());
}

// Edit > Copy and the text of a drag that another program asks for are long work at every size: a Delete, a
// click and a close that reach the program while the text is written are dropped, never carried out
// afterwards. The progress dialog says what is done only where the text takes long; a copy of a few rows
// shows none.
TEST_F(LongWorkInputTest, ALongCopyDropsInputGivenMeanwhile)
{
    auto w = std::make_unique<WinCollection>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setDialogs(dialogs);
    QMenuBar* bar = BuildMenuBar();
    RunMenuEnabling(bar);
    w->installMenuBar(bar);
    for (int i = 0; i < 10; ++i)
        w->addSpecimen(FlatSpecimen("Patch " + std::to_string(i + 1), 0.05 + 0.09 * i));
    w->setListModified();
    w->move(700, 40);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
    auto* list = w->findChild<QTableView*>(QStringLiteral("LstId"));
    list->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(w->selectedSpecimenIndices().size(), 10u);
    const std::string records = SpecimenClipboardText(w->document()->specimens());

    const auto restore = qScopeGuard([] {
        SetLongSpecimenTextFields(0);
        SetSpecimenTextStartObserver({});
        SetFrontCopyWindowProvider({});
    });
    // The Delete goes to the list, which has the window's focus; the close and the click to the bystander.
    const auto inputFor = [&w](const Bystander& bystander) {
        return std::vector<test::ReadyInput>{test::ReadyKey(w.get(), Qt::Key_Delete), test::ReadyClose(bystander.window()),
                                             test::ReadyClick(bystander.appendAverage())};
    };
    using Give = std::function<QByteArray()>;
    const struct {
        const char* what;
        Give give;
    } ways[] = {
        {"Ctrl+C",
         [&] {
             QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::ControlModifier);
             return QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
         }},
        {"the text of a drag",
         [&] {
             const std::unique_ptr<QMimeData> drag(w->specimenModel().mimeData(list->selectionModel()->selectedIndexes()));
             return drag->data(QStringLiteral("text/plain"));
         }},
    };
    // Ten rows as they are, and taken for as long as a million rows' text, which shows the dialog.
    for (const bool dialog : {false, true}) {
        SetLongSpecimenTextFields(dialog ? 1 : 0);
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.what) + (dialog ? ", with the dialog" : ", too short for the dialog"));
            QApplication::clipboard()->setText(QStringLiteral("before"));
            dialogs->confirmations.clear();
            Bystander bystander;
            test::InputFromAnotherThread input(inputFor(bystander));
            int written = 0;
            bool held = false;
            SetSpecimenTextStartObserver([&] {
                ++written;
                held = LongWork::UnderWay();
                input.giveNow();
            });
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            list->setFocus();
            test::ProgressShowings showings;
            const QByteArray text = way.give();
            EXPECT_EQ(text.toStdString(), records);
            ASSERT_EQ(written, 1) << "the text was not written once";
            EXPECT_TRUE(held) << "the text was written without holding input";
            EXPECT_EQ(showings.shown, dialog ? 1 : 0);
            EXPECT_FALSE(WinProgressInstance()->isVisible());
            EXPECT_FALSE(LongWork::UnderWay());
            test::BackInTheEventLoop();
            bystander.expectUntouched();
            EXPECT_TRUE(dialogs->confirmations.empty()) << "the Delete given during the copy asked to delete";
            EXPECT_EQ(w->document()->count(), 10u);
            EXPECT_EQ(input.times, 1);
            SetSpecimenTextStartObserver({});
        }
    }

    // The same input given from such a thread with no work under way is carried out: the Delete asks to
    // delete, the close brings up the save prompt, the click adds the average.
    dialogs->confirmations.clear();
    Bystander bystander;
    test::InputFromAnotherThread input(inputFor(bystander));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    list->setFocus();
    input.giveNow();
    test::BackInTheEventLoop();
    EXPECT_EQ(dialogs->confirmations.size(), 1u);
    EXPECT_EQ(bystander.prompts(), 1);
    EXPECT_EQ(bystander.count(), 3u);
}

// Records the paint events of every widget of one window while long work is under way, and after it.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* window)
    {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int duringWork = 0;
    int after = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++(LongWork::UnderWay() ? duringWork : after);
        return false;
    }
};

// The spectrum graph reads the specimens as it paints, while the recalculation's workers write them: until
// the work ends, the window only asks to be painted, and is painted once it is over.
TEST_F(LongWorkInputTest, NoOtherWindowPaintsUntilTheWorkEnds)
{
    auto w = worker(2500);
    w->selectRows({0, 1, 2});
    test::BackInTheEventLoop();
    PaintRecorder recorder(w.get());
    {
        GivenWhenWorkStarts given([&] {
            w->update();
            w->spectrumGraph().update();
            QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::AsynchronousDelivery>(
                w->windowHandle(), QRect(QPoint(), w->size()));
        });
        w->findChild<QComboBox*>(QStringLiteral("PopObserver"))->setCurrentIndex(1);
        EXPECT_EQ(given.starts, 1);
    }
    EXPECT_EQ(recorder.duringWork, 0);
    test::BackInTheEventLoop();
    EXPECT_GT(recorder.after, 0) << "the window was never painted again";
}

} // namespace
} // namespace kv
