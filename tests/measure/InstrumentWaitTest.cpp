// Waiting for an instrument that does not answer: the program goes on handing out events, shows what it
// awaits with a Cancel button once half a second has passed, takes no other input, and Cancel ends the
// wait as a refusal that changes nothing.
#include "EventBeat.h"
#include "measure/WinMeasSpecEmis.h"

#include "base/TickClock.h"
#include "collection/WinProgress.h"
#include "measure/AcquirerEmissive.h"
#include "measure/ReadingRun.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "PRxxxSim.h"
#include "SpotWindowTestSupport.h"
#include "InputDuringWork.h"
#include "WindowManagerClose.h"
#include "Succeeded.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kv {
namespace {

using test::Beat;

void Click(QWidget* target)
{
    const QPointF centre(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

struct SilentInstrument : test::SpotWindowTest<WinMeasSpecEmis> {
    void SetUp() override
    {
        SpotWindowTest::SetUp();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        InstallInstrumentWaitProgress();
        device.accessories = {"MS-75", "CR-250"};
        device.mountedAccessory = 1;
        pr.setPromptTicks(300, 600);
        ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
        ASSERT_TRUE(pr.queryInstrumentName().ok);
        ASSERT_TRUE(pr.queryAccessories().ok);
        App& a = AppInstance();
        a.InstrumentName = "PR-655";
        a.InstrumentConnected = true;
        a.SpectrumType = 0;
        window.connectInstrument(MakeEmissivePRAcquirer(EmissiveWindow::Light, &pr));
        window.show();
    }
    void TearDown() override
    {
        InstrumentWait::setPump({});
        SpotWindowTest::TearDown();
    }

    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    PRxxx pr;
};

TEST_F(SilentInstrument, TheProgramRepaintsWhileItWaitsAndCancelEndsTheWaitChangingNothing)
{
    window.FldNMeasure->setValue(2);
    window.BtnMeasure->click(); // the first reading of two counts
    ASSERT_EQ(window.readingsTaken(), 1u);
    const std::string nameBefore = AppInstance().InstrumentName;
    const QString progressBefore = window.progressText();

    device.configure([&] { device.readings[device.measurementsTaken()].silent = true; });
    WinProgress* progress = WinProgressInstance();
    Beat beat;
    QString shownText;
    std::size_t cancelledAtBeat = 0;
    std::int64_t cancelledAtTick = 0;
    int roundsShown = 0;
    beat.onBeat = [&] {
        if (cancelledAtBeat != 0 || !progress->isVisible() || !progress->cancelButton()->isVisible())
            return;
        // The user sees the window once it is on screen, a round or two after it was asked up.
        if (++roundsShown < 3)
            return;
        shownText = progress->message();
        // Only the progress window takes input: a second Measure is dropped, Cancel is taken.
        Click(window.BtnMeasure);
        Click(progress->cancelButton());
        cancelledAtBeat = beat.at.size();
        cancelledAtTick = Ticks();
    };
    beat.start();
    const std::int64_t started = Ticks();
    window.BtnMeasure->click();
    const std::int64_t ended = Ticks();
    beat.stopped = true;

    ASSERT_NE(cancelledAtBeat, 0u) << "the progress window never offered Cancel";
    EXPECT_EQ(shownText, QString::fromLatin1(kMeasuringText));
    // It shows after about half a second, not at once.
    EXPECT_GE(cancelledAtTick - started, kWaitProgressTicks);
    // The events went on all through the wait: no gap of more than 0.2 s (12 ticks) between two rounds.
    ASSERT_GE(cancelledAtBeat, 3u);
    std::int64_t widest = beat.at.front() - started;
    for (std::size_t i = 1; i < cancelledAtBeat; ++i)
        widest = std::max(widest, beat.at[i] - beat.at[i - 1]);
    EXPECT_LE(widest, 12);
    // Cancel ends the wait within 100 ms (6 ticks), where the instrument's own deadline was 10 s away.
    EXPECT_LE(ended - cancelledAtTick, 6);

    // A refusal that changes nothing: no message, no cue, the series and the window as they were.
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(window.readingsTaken(), 1u);
    EXPECT_EQ(window.progressText(), progressBefore);
    EXPECT_TRUE(filed().empty());
    EXPECT_EQ(AppInstance().InstrumentName, nameBefore);
    EXPECT_FALSE(progress->isVisible());
    device.settle(); // the cancelled command may still be on its way to the instrument
    EXPECT_EQ(device.measurementsTaken(), 2) << "the Measure pressed during the wait was not taken";

    // The next reading completes the specimen as if the wait had never been.
    window.BtnMeasure->click();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(filed().size(), 1u);
    EXPECT_EQ(filed()[0]->NMeasurements, 2);
}

// Outside any instrument operation a wait only waits; inside one the pump gets its turn, and a cancel ends
// every deadline of the operation, nested scopes included, until the operation closes.
TEST(InstrumentWait, OutsideAnOperationAWaitOnlyWaitsInsideCancelReachesEveryDeadline)
{
    int pumps = 0;
    InstrumentWait::setPump([&](std::int64_t, const std::string&) {
        ++pumps;
        return true;
    });
    ManualTicks clock(1);
    TickClock::setTickSource(clock.source());
    const TickDeadline outside(5);
    EXPECT_FALSE(outside.expired());
    EXPECT_EQ(pumps, 0);
    {
        InstrumentWait operation("Connecting...");
        {
            InstrumentWait inner("Getting serial number...");
            EXPECT_EQ(InstrumentWait::Awaited(), "Getting serial number...");
            const TickDeadline deadline(600);
            clock.advance(1); // a new tick of the wait: the pump has its turn at the next look
            EXPECT_TRUE(deadline.expired()) << "a cancelled operation's deadlines have all passed";
            EXPECT_EQ(pumps, 1);
            EXPECT_TRUE(deadline.expired());
            EXPECT_EQ(pumps, 1) << "once cancelled, the pump has no further turn";
            EXPECT_EQ(deadline.remaining(), 0);
            EXPECT_TRUE(inner.cancelled());
        }
        EXPECT_EQ(InstrumentWait::Awaited(), "Connecting...");
        EXPECT_TRUE(operation.cancelled()) << "the whole operation is cancelled";
    }
    EXPECT_FALSE(InstrumentWait::Cancelled());
    EXPECT_FALSE(TickDeadline(5).expired()) << "the next operation starts afresh";
    InstrumentWait::setPump({});
    TickClock::resetTickSource();
}

// Once cancelled, an operation waits for nothing: its deadlines, old and new, are due without a look at the
// clock, so that a test's clock, which moves straight on to the tick a look awaits, never runs on to them.
TEST(InstrumentWait, ACancelledOperationsDeadlinesAwaitNoTick)
{
    InstrumentWait::setPump([](std::int64_t, const std::string&) { return true; }); // Cancel at the first turn
    std::int64_t now = 1;
    std::vector<std::int64_t> awaited;
    TickClock::setAwaitingTickSource([&](std::int64_t due) {
        awaited.push_back(due);
        return ++now;
    });
    {
        const InstrumentWait operation("Connecting...");
        const TickDeadline first(600);
        EXPECT_TRUE(first.expired()) << "cancelled at the first look";
        awaited.clear();
        const TickDeadline next(600);
        EXPECT_TRUE(next.expired());
        EXPECT_TRUE(first.expired());
        EXPECT_EQ(next.remaining(), 0);
        EXPECT_TRUE(awaited.empty()) << "a cancelled operation looked at the clock " << awaited.size() << " times";
    }
    InstrumentWait::setPump({});
    TickClock::resetTickSource();
}

// An instrument that keeps the window waiting on the test's own clock: each look at its deadline moves the
// clock a tick until the progress window is due, then the clock stands still until the user cancels. The
// window manager's close arrives just as the progress window is due to come up.
class WaitingInstrument final : public Acquirer {
public:
    WaitingInstrument(ManualTicks clock, std::function<void()> due, int& released)
        : clock_(clock), due_(std::move(due)), released_(released)
    {
    }
    QString instrument() const override { return QStringLiteral("PR-655"); }
    AcquisitionGrid grid() const override { return {380, 10, 2}; }
    QStringList conditions() const override { return {QString()}; }
    Acquisition Poll() override { return {}; }
    bool ReleaseOnClose() override
    {
        ++released_;
        return true;
    }
    Acquisition Measure() override
    {
        ++measures;
        const std::int64_t start = Ticks();
        const TickDeadline deadline(600);
        while (!deadline.expired()) {
            if (Ticks() - start < kWaitProgressTicks) {
                clock_.advance(1);
                if (Ticks() - start == kWaitProgressTicks)
                    due_();
            } else if (giveUp) {
                clock_.set(deadline.dueAt()); // a failing test ends instead of waiting for ever
            }
        }
        return Acquisition::Refused();
    }
    bool giveUp = false;
    int measures = 0;

private:
    ManualTicks clock_;
    std::function<void()> due_;
    int& released_; // outside the reader: a window that lets it go may also delete it
};

struct WaitOnTheTestsClock : test::SpotWindowTest<WinMeasSpecEmis> {
    void SetUp() override
    {
        SpotWindowTest::SetUp();
        InstallInstrumentWaitProgress();
        TickClock::setTickSource(clock.source());
        App& a = AppInstance();
        a.InstrumentName = "PR-655"; // read on demand: Measure is offered at once
        a.InstrumentConnected = true;
        a.SpectrumType = 0;
    }
    void TearDown() override
    {
        InstrumentWait::setPump({});
        TickClock::resetTickSource();
        SpotWindowTest::TearDown();
    }
    ManualTicks clock;
};

// From the first moment of a wait no window closes: neither by the window manager's close (which arrives
// here while the progress window comes up) nor by the program's own close(), which says so by returning
// false. The progress window stands in front of the measurement window and takes the user's Cancel, the
// reading is dropped, and the instrument stays connected until the window is closed after the wait.
TEST_F(WaitOnTheTestsClock, NoWindowClosesDuringAWaitAndTheProgressWindowStandsInFront)
{
    test::WindowManagerClose windowManager(&window);
    int released = 0;
    // The window manager's close also as the window system queues it, with a click on Measure.
    auto owned = std::make_unique<WaitingInstrument>(clock, [&] {
        windowManager.post();
        test::QueueWindowManagerClose(&window);
        test::QueueClick(window.BtnMeasure);
    }, released);
    WaitingInstrument* instrument = owned.get();
    window.connectInstrument(std::move(owned));
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    ASSERT_TRUE(window.BtnMeasure->isEnabled());

    WinProgress* progress = WinProgressInstance();
    std::vector<bool> closeResults;
    bool transientForWindow = false, progressActive = false;
    int rounds = 0;
    Beat beat;
    beat.onBeat = [&] {
        if (!progress->isVisible() || !progress->cancelButton()->isVisible())
            return;
        if (++rounds > 10000)
            instrument->giveUp = true; // still alive: the window holds its reader until the wait is over
        QWindow* handle = progress->windowHandle();
        transientForWindow = handle && handle->transientParent() == window.windowHandle();
        progressActive = QApplication::activeWindow() == progress;
        closeResults.push_back(window.close());
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    };
    beat.start();
    QTest::mouseClick(window.BtnMeasure, Qt::LeftButton);
    beat.stopped = true;

    EXPECT_LE(rounds, 10000) << "Cancel was never taken";
    EXPECT_EQ(windowManager.sent, 1);
    EXPECT_EQ(windowManager.accepted, 0);
    ASSERT_FALSE(closeResults.empty());
    for (bool closed : closeResults)
        EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(released, 0) << "the instrument was let go of in the middle of a reading";
    EXPECT_TRUE(window.BtnMeasure->isEnabled()) << "the window still reads from its instrument";
    EXPECT_TRUE(transientForWindow) << "the window manager keeps the progress window above its window";
    EXPECT_TRUE(progressActive);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(window.readingsTaken(), 0u);
    instrument->giveUp = true; // a second reading, were the click carried out, ends at once
    test::BackInTheEventLoop();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(instrument->measures, 1) << "a click given during the wait started another reading";

    // Once the wait is over the window closes as usual and lets the instrument go.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(released, 1);
}

} // namespace
} // namespace kv
