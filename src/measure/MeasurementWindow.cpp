#include "measure/MeasurementWindow.h"

#include "collection/FrontCollection.h"
#include "collection/WinProgress.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

#include <array>

namespace kv {

namespace {
std::array<MeasurementWindow::RouteHook, 3>& RouteHooks()
{
    static std::array<MeasurementWindow::RouteHook, 3> hooks;
    return hooks;
}
} // namespace

void MeasurementWindow::SetRouteHook(SpecimenRoute route, RouteHook hook)
{
    RouteHooks()[static_cast<std::size_t>(route)] = std::move(hook);
}

MeasurementWindow::MeasurementWindow(QWidget* parent) : QWidget(parent)
{
    ReadingRun::Hooks hooks;
    hooks.locked = [this](bool locked) { seriesLocked(locked); };
    hooks.counted = [this] { readingCounted(); };
    hooks.progress = [this] { emit progressChanged(progressText()); };
    hooks.full = [this] { complete(); };
    hooks.tick = [this] { tick(); };
    hooks.say = [this](const QString& text) { showMessage(text); };
    hooks.beep = [] { QApplication::beep(); };
    run_.setHooks(std::move(hooks));
}

MeasurementWindow::~MeasurementWindow() = default;

void MeasurementWindow::setReadingsPerSpecimen(int n)
{
    run_.setReadingsWanted(n);
    restartSpecimen();
}

void MeasurementWindow::restartSpecimen() { run_.restart(); }

void MeasurementWindow::startPolling()
{
    pollingWanted_ = true;
    restartSpecimen();
    if (!run_.busy()) {
        run_.flush();
        run_.startClock();
    }
}

void MeasurementWindow::stopPolling()
{
    pollingWanted_ = false;
    run_.stopClock();
}

void MeasurementWindow::measure() { take(ReadingRun::Source::Button); }

void MeasurementWindow::tick()
{
    if (pollingWanted_)
        take(ReadingRun::Source::Poll);
}

void MeasurementWindow::showMessage(const QString& text) const
{
    if (messageSink_) {
        messageSink_(text);
        return;
    }
    // Not modal: the polling goes on behind the message.
    auto* self = const_cast<MeasurementWindow*>(this);
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, self);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Once answered, the keyboard is back here, whether the reading came from the Measure button (whose wait
    // sees to it) or from the instrument's own button, which the polling took with no wait.
    KeyboardBackAfterMessage(self->window(), box);
    box->open();
}

void MeasurementWindow::playCue(int note)
{
    if (cue_) {
        cue_(note);
        return;
    }
    // Made at the first cue, so that a window that never sounds one never opens the audio output.
    if (!notePlayer_)
        notePlayer_ = std::make_unique<NotePlayer>();
    notePlayer_->play(note, 127, kCueMilliseconds);
}

void MeasurementWindow::take(ReadingRun::Source source)
{
    // A series whose filing failed is filed again before any further reading joins it: a specimen is never
    // made of more readings than asked for.
    if (run_.full() && !run_.busy()) {
        complete();
        return;
    }
    const ReadingRun::Taken taken = run_.take(source);
    if (taken.outcome == ReadingRun::Outcome::Skipped)
        return;
    // Every exit, the error's included, leaves the polling as the user set it.
    if (pollingWanted_)
        run_.startClock();
    if (!taken.message.isEmpty())
        showMessage(taken.message);
}

void MeasurementWindow::complete()
{
    const QString date = AcquireDateText(QDateTime::currentDateTime());
    auto specimens = run_.makeSpecimens(specimenFields(), date);
    const int made = static_cast<int>(specimens.size());
    const std::vector<std::shared_ptr<Specimen>> filed = specimens;
    // All specimens of one reading go in together, or (no collection can take them) the readings stay.
    if (made == 0 || AddToFrontCollection(std::move(specimens)) == nullptr) {
        showMessage(QStringLiteral("There is no collection to take the specimen."));
        return;
    }
    run_.closeSeries();
    afterFiling(date);
    emit progressChanged(progressText());
    emit specimensFiled(made);
    route(filed);
}

void MeasurementWindow::route(const std::vector<std::shared_ptr<Specimen>>& filed)
{
    // The specimens are filed whatever a receiving window makes of them: its failure is said, not undone.
    for (SpecimenRoute r : completionRoutes()) {
        const RouteHook& hook = RouteHooks()[static_cast<std::size_t>(r)];
        if (!hook)
            continue;
        try {
            hook(filed);
        } catch (const std::exception& e) {
            showMessage(QString::fromLocal8Bit(e.what()));
        }
    }
}

} // namespace kv
