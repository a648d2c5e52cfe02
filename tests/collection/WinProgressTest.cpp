// The one progress dialog, as the opening of a collection file and the recalculation of a collection drive it.
#include "CollectionTestSupport.h"

#include "collection/WinCollection.h"
#include "collection/WinProgress.h"

#include <QEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    ShowRecorder() { WinProgressInstance()->installEventFilter(this); }
    ~ShowRecorder() override { WinProgressInstance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const WinProgress* p = WinProgressInstance();
            shown.push_back({p->message(), p->maximum(), p->value(), p->isModal()});
        }
        return QObject::eventFilter(watched, event);
    }
};

class WinProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::App();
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

} // namespace
} // namespace kv
