// The one progress dialog, as the opening of a collection file, the recalculation of a collection and the
// copying of specimens dropped from another window drive it.
#include "CollectionTestSupport.h"
#include "InputDuringWork.h"
#include "WindowManagerClose.h"

#include "collection/WinCollection.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "files/CgatsReader.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace kv {
namespace {

using test::FlatSpecimen;
using test::ScriptedDialogs;

// What the dialog held each time it came up.
class ShowRecorder : public QObject {
public:
    struct Shown {
        QString message;
        int maximum;
        int value;
        bool modal;
    };
    std::vector<Shown> shown;
    // Called each time the dialog goes down, e.g. to see how far the work had gone by then.
    std::function<void()> onHide;

    ShowRecorder() { WinProgressInstance()->installEventFilter(this); }
    ~ShowRecorder() override { WinProgressInstance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const WinProgress* p = WinProgressInstance();
            shown.push_back({p->message(), p->maximum(), p->value(), p->isModal()});
        }
        if (event->type() == QEvent::Hide && onHide)
            onHide();
        return QObject::eventFilter(watched, event);
    }
};

class WinProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        progress = WinProgressInstance();
        progress->Hide();
    }

    std::unique_ptr<WinCollection> makeWindow(int specimens)
    {
        auto w = std::make_unique<WinCollection>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        for (int i = 0; i < specimens; ++i)
            w->addSpecimen(FlatSpecimen("Patch " + std::to_string(i + 1), 1.0 + i % 90));
        return w;
    }

    WinProgress* progress = nullptr;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

TEST_F(WinProgressTest, FollowsTheOpeningOfACollectionFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto written = makeWindow(10);
    dialogs->saveAnswers.push_back({dir.filePath("Ten.kelvandrite"), CollectionFileKind::Current});
    ASSERT_TRUE(written->saveAs());

    ShowRecorder recorder;
    auto opened = makeWindow(0);
    ASSERT_TRUE(opened->openFile(dir.filePath("Ten.kelvandrite")));
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].message, "Opening collection: Ten.kelvandrite");
    EXPECT_EQ(recorder.shown[0].maximum, 9) << "the bar runs over the specimen indices";
    EXPECT_EQ(recorder.shown[0].value, 0);
    EXPECT_TRUE(recorder.shown[0].modal);
    // Hidden afterwards with its message cleared; the bar keeps where the reading ended.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(progress->message().isEmpty());
    EXPECT_EQ(progress->value(), 9);
    EXPECT_EQ(WinProgressInstance(), progress) << "one dialog for every operation";

    // A file that is refused still takes the dialog down.
    EXPECT_FALSE(opened->openFile(dir.filePath("missing.kelvandrite")));
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(WinProgressTest, ReadObserverDrivesTheDialogItemByItem)
{
    ProgressReadObserver observer;
    observer.openingStarted("Opening collection: a.kelvandrite", 9);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->isModal());
    EXPECT_EQ(progress->maximum(), 9);
    EXPECT_EQ(progress->message(), QStringLiteral("Opening collection: a.kelvandrite"));
    for (int i = 0; i <= 4; ++i)
        observer.recordStarted(i);
    EXPECT_EQ(progress->value(), 4);
    observer.openingFinished();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(progress->message().isEmpty());

    // An empty file has no index to run over: the bar stays within range.
    observer.openingStarted("Opening collection: empty.kelvandrite", -1);
    EXPECT_EQ(progress->maximum(), 0);
    observer.openingFinished();
}

TEST_F(WinProgressTest, RecalculationShowsTheDialogOnlyForLongWork)
{
    auto few = makeWindow(1999);
    ShowRecorder recorder;
    progress->SetMessage(QStringLiteral("left alone"));
    EXPECT_EQ(few->recalcColorimetry().computed, 1999u);
    EXPECT_TRUE(recorder.shown.empty()) << "a short recalculation does not flash the dialog";
    EXPECT_EQ(progress->message(), "left alone");

    auto many = makeWindow(2000);
    EXPECT_EQ(many->recalcColorimetry().computed, 2000u);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].message, "Recalculating the collection...");
    EXPECT_EQ(recorder.shown[0].maximum, 2000);
    EXPECT_EQ(recorder.shown[0].value, 0);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(progress->message().isEmpty());
    EXPECT_EQ(progress->value(), 2000);
}

// Rows of a window selected and dragged.
std::unique_ptr<QMimeData> Drag(WinCollection& w, std::initializer_list<int> rows)
{
    auto* list = w.findChild<QTableView*>("LstId");
    list->clearSelection();
    for (int r : rows)
        list->selectionModel()->select(list->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return std::unique_ptr<QMimeData>(w.specimenModel().mimeData(list->selectionModel()->selectedIndexes()));
}

TEST_F(WinProgressTest, CopyingDroppedSpecimensShowsTheDialogUntilTheLastCopy)
{
    auto source = makeWindow(5);
    auto target = makeWindow(1);
    ShowRecorder recorder;
    std::vector<int> rowsAtHide;
    recorder.onHide = [&] { rowsAtHide.push_back(target->specimenModel().rowCount()); };

    struct Case {
        std::initializer_list<int> rows;
        const char* message;
    };
    // The plural stands for any number, one included.
    for (const Case& c : {Case{{0, 2, 4}, "Copying 3 specimens"}, Case{{1}, "Copying 1 specimens"}}) {
        const int n = static_cast<int>(c.rows.size());
        const int before = target->specimenModel().rowCount();
        recorder.shown.clear();
        rowsAtHide.clear();
        target->resetListModified();
        const auto mime = Drag(*source, c.rows);
        ASSERT_TRUE(target->dropOnList(mime.get(), 0));

        ASSERT_EQ(recorder.shown.size(), 1u) << c.message;
        EXPECT_EQ(recorder.shown[0].message, c.message);
        // The bar runs over the copies, then over their computing.
        EXPECT_EQ(recorder.shown[0].maximum, 2 * n);
        EXPECT_EQ(recorder.shown[0].value, 0);
        EXPECT_TRUE(recorder.shown[0].modal);
        // Down before the last copy is added, so the bar never reaches its maximum.
        ASSERT_EQ(rowsAtHide.size(), 1u) << c.message;
        EXPECT_EQ(rowsAtHide[0], before + n - 1) << c.message;
        EXPECT_EQ(progress->value(), 2 * n - 1) << c.message;
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(progress->message().isEmpty());

        EXPECT_EQ(target->specimenModel().rowCount(), before + n);
        EXPECT_EQ(target->selectedSpecimenIndices(), (std::vector<std::size_t>{std::size_t(before + n - 1)}))
            << "the last dropped specimen alone is selected";
        EXPECT_TRUE(target->listModified());
    }
    EXPECT_EQ(target->document()->specimen(1)->Id1, "Patch 1");
    EXPECT_EQ(target->document()->specimen(3)->Id1, "Patch 5");
    EXPECT_EQ(target->document()->specimen(4)->Id1, "Patch 2");
    EXPECT_EQ(source->document()->count(), 5u) << "the source keeps its specimens";

    // Rows moved within their own list are not copied: no dialog.
    recorder.shown.clear();
    const auto own = Drag(*target, {4});
    ASSERT_TRUE(target->dropOnList(own.get(), 0));
    EXPECT_TRUE(recorder.shown.empty());
    EXPECT_EQ(target->specimenModel().rowCount(), 5);
}

TEST_F(WinProgressTest, AnOperationThatFailsStillHidesTheDialog)
{
    try {
        ProgressOperation operation(QStringLiteral("Working"), 10);
        operation.advance(3);
        ASSERT_TRUE(progress->isVisible());
        throw std::runtime_error("failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(progress->isVisible()) << "a modal dialog left up would take every window's input";
    EXPECT_TRUE(progress->message().isEmpty());
}

// Once its operation is over the dialog stands until the work ends, but not over a question the work asks
// then (a refusal said once the reading is done): the question stands alone, and the dialog never returns.
TEST_F(WinProgressTest, AQuestionAfterTheOperationStandsWithoutTheDialog)
{
    bool dialogUpAtTheQuestion = true;
    {
        const LongWork work;
        {
            ProgressOperation operation(QStringLiteral("Reading"), 10);
            operation.advance(10);
        }
        EXPECT_TRUE(progress->isVisible()) << "the dialog went before the work was over";
        QDialog question;
        question.setModal(true);
        QTimer::singleShot(0, &question, [&] {
            dialogUpAtTheQuestion = progress->isVisible();
            question.accept();
        });
        question.exec();
        EXPECT_FALSE(progress->isVisible());
    }
    EXPECT_FALSE(dialogUpAtTheQuestion) << "the dialog stood over the question";
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(progress->message().isEmpty());
}

// A question that takes the dialog down (a refusal once a paste's records are read) ends the hold as the
// dialog's going does: input given under the dialog is dropped, the question has the keyboard, and input
// given once it is answered, while the work goes on to its end, is carried out after the work. The same
// holds for a question asked in work too short to show the dialog.
TEST_F(WinProgressTest, InputGivenOnceAQuestionOfTheWorkIsAnsweredIsCarriedOut)
{
    for (const bool dialogShown : {true, false}) {
        SCOPED_TRACE(dialogShown ? "the dialog shown" : "no dialog");
        test::Bystander under(QStringLiteral("Under the dialog"));
        test::Bystander after(QStringLiteral("After the question"));
        const auto worker = makeWindow(3);
        worker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(worker.get()));
        worker->activateWindow();
        test::BackInTheEventLoop();
        QWidget* activeAtQuestion = nullptr;
        QDialog question;
        question.setModal(true);
        {
            const LongWork work;
            {
                ProgressOperation operation(QStringLiteral("Reading"), 10, dialogShown, worker.get());
                under.giveInput();
                operation.advance(10);
            }
            QTimer::singleShot(0, &question, [&] {
                // The question is answered once it has the keyboard, and the window system has handed out
                // whatever it had queued.
                (void)QTest::qWaitForWindowActive(&question);
                test::BackInTheEventLoop();
                activeAtQuestion = QApplication::activeWindow();
                question.accept();
            });
            question.exec();
            after.giveInput();
        }
        test::BackInTheEventLoop();
        EXPECT_EQ(activeAtQuestion, &question) << "the question did not have the keyboard";
        under.expectUntouched();
        EXPECT_EQ(after.prompts(), 1) << "a close given once the question was answered was dropped";
        EXPECT_EQ(after.count(), 3u) << "a click given once the question was answered was dropped";
        EXPECT_FALSE(progress->isVisible());
    }
}

TEST_F(WinProgressTest, TheBarIsRepaintedAsItVisiblyAdvances)
{
    constexpr int kItems = 100000;
    ProgressOperation operation(QStringLiteral("Many items"), kItems);
    for (int i = 1; i <= kItems; ++i)
        operation.advance(i);
    EXPECT_EQ(progress->value(), kItems);
    // Every pixel the bar fills is painted once; not every item is.
    EXPECT_GE(progress->barRepaints(), 100);
    EXPECT_LE(progress->barRepaints(), 250);
}

// What the dialog's message label held each time it was painted while the dialog was up.
class MessagePaintRecorder : public QObject {
public:
    std::vector<QString> painted;
    MessagePaintRecorder() : label_(WinProgressInstance()->findChild<QLabel*>(QStringLiteral("TxtMessage")))
    {
        label_->installEventFilter(this);
    }
    ~MessagePaintRecorder() override { label_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && WinProgressInstance()->isVisible())
            painted.push_back(label_->text());
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* label_;
};

TEST_F(WinProgressTest, EveryVisibleAdvancePaintsTheMessageWithTheBar)
{
    // A recalculation after an observer change on a large collection names its work at every step, not
    // only when the dialog comes up.
    auto many = makeWindow(5000);
    MessagePaintRecorder recorder;
    {
        // The dialog has been up before: coming up again it must be painted as the first time.
        ProgressOperation earlier(QStringLiteral("Opening collection: earlier.kelvandrite"), 10);
        earlier.advance(10);
    }
    ASSERT_FALSE(recorder.painted.empty());
    recorder.painted.clear();
    many->findChild<QComboBox*>(QStringLiteral("PopObserver"))->setCurrentIndex(1);
    ASSERT_FALSE(recorder.painted.empty());
    for (const QString& text : recorder.painted)
        EXPECT_EQ(text, QStringLiteral("Recalculating the collection..."));
    EXPECT_GE(recorder.painted.size(), static_cast<std::size_t>(progress->barRepaints()));

    // The end of an import, when the bar fills, still shows what is imported.
    recorder.painted.clear();
    const auto read = WinCollection::ReadImportText(QByteArray("x"), QStringLiteral("five-patches.txt"),
                                                    [](std::string_view, const TextImportSettings&) {
                                                        return TextImportResult{};
                                                    });
    EXPECT_FALSE(read.document);
    ASSERT_FALSE(recorder.painted.empty());
    EXPECT_EQ(recorder.painted.back(), QStringLiteral("Importing: five-patches.txt"));
}

TEST_F(WinProgressTest, AnOperationInsideAnotherHandsTheDialogBack)
{
    {
        ProgressOperation outer(QStringLiteral("Importing: big.txt"), 10);
        outer.advance(4);
        {
            ProgressOperation inner(QStringLiteral("Recalculating the collection..."), 2000);
            inner.advance(1500);
            EXPECT_EQ(progress->message(), QStringLiteral("Recalculating the collection..."));
        }
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->message(), QStringLiteral("Importing: big.txt"));
        EXPECT_EQ(progress->maximum(), 10);
        EXPECT_EQ(progress->value(), 4);
        {
            // A short inner step that does not show the dialog leaves the outer one as it stands.
            ProgressOperation quiet(QStringLiteral("Sorting"), 5, false);
        }
        EXPECT_EQ(progress->message(), QStringLiteral("Importing: big.txt"));
        outer.advance(10);
        EXPECT_EQ(progress->value(), 10);
    }
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(progress->message().isEmpty());
}

TEST(WinProgressPlacement, CentresOnTheWindowWithinTheFreeArea)
{
    const QRect screen(0, 0, 1366, 738);
    struct Case {
        QRect anchor;
        QPoint expected;
    };
    const Case cases[] = {
        {{110, 48, 1020, 760}, {110 + (1020 - 290) / 2, 48 + (760 - 76) / 2}},
        {{1200, 600, 400, 300}, {1366 - 290, 738 - 76}}, // hanging off the screen: kept on it
        {{-300, -200, 400, 300}, {0, 0}},
        {{500, 300, 100, 40}, {405, 282}}, // smaller than the dialog: still centred
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinProgress::CentredOn(c.anchor, {290, 76}, screen), c.expected) << c.anchor.x();
}

TEST_F(WinProgressTest, ComesUpCentredOnTheWindowThatStartedTheWork)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    QWidget starter;
    starter.setGeometry(available.x() + 40, available.y() + 30, 400, 300);
    starter.show();
    {
        ProgressOperation operation(QStringLiteral("Working"), 10, true, &starter);
        EXPECT_EQ(progress->pos(), WinProgress::CentredOn(starter.frameGeometry(), progress->frameGeometry().size(), available));
        EXPECT_TRUE(progress->windowHandle()->isExposed()) << "painted before the work goes on";
    }
    // Without a window named, the program's front window (the shell's) is used.
    QWidget other;
    other.setGeometry(available.x() + 200, available.y() + 100, 300, 200);
    other.show();
    WinProgress::SetAnchorSource([&other] { return &other; });
    {
        ProgressOperation operation(QStringLiteral("Working"), 10);
        EXPECT_EQ(progress->pos(), WinProgress::CentredOn(other.frameGeometry(), progress->frameGeometry().size(), available));
    }
    WinProgress::SetAnchorSource({});
}

TEST_F(WinProgressTest, ComingUpHandlesNoInputAndNoTimer)
{
    // A dialog shown for the first time waits for the window system to put it on screen.
    delete progress;
    progress = WinProgressInstance();
    QLineEdit field;
    field.show();
    bool timerRan = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
    timer.start(0);
    QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    {
        ProgressOperation operation(QStringLiteral("Working"), 10);
        EXPECT_TRUE(progress->windowHandle()->isExposed());
        EXPECT_FALSE(timerRan);
        EXPECT_TRUE(field.text().isEmpty()) << "a key typed while the work starts reaches no window";
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

// A close box clicked while the dialog comes up closes no window: the work under way may belong to it.
TEST_F(WinProgressTest, ComingUpTakesNoCloseFromTheWindowManager)
{
    delete progress; // a first showing waits for the window system
    progress = WinProgressInstance();
    QWidget starter;
    starter.show();
    test::WindowManagerClose windowManager(&starter);
    windowManager.post();
    {
        ProgressOperation operation(QStringLiteral("Working"), 10, true, &starter);
        ASSERT_TRUE(progress->windowHandle()->isExposed());
        EXPECT_EQ(windowManager.sent, 1);
        EXPECT_EQ(windowManager.accepted, 0);
        EXPECT_TRUE(starter.isVisible());
    }
}

TEST_F(WinProgressTest, ALongMessageIsShortenedOnScreenButKeptWhole)
{
    const QString message = QStringLiteral("Opening collection: ") + QString(80, QLatin1Char('x')) +
                            QStringLiteral(".kelvandrite");
    progress->SetMessage(message);
    EXPECT_EQ(progress->message(), message);
    auto* label = progress->findChild<QLabel*>(QStringLiteral("TxtMessage"));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(".kelvandrite")));
}

} // namespace
} // namespace kv
