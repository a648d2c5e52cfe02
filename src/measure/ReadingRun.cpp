#include "measure/ReadingRun.h"

#include "base/TickClock.h"

#include <algorithm>

namespace kv {

ReadingRun::ReadingRun()
{
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { call(hooks_.tick); });
}

ReadingRun::~ReadingRun() = default;

void ReadingRun::setAcquirer(std::unique_ptr<Acquirer> acquirer)
{
    if (busy_) {
        // The reading in progress still works on the old one.
        pendingAcquirer_ = std::move(acquirer);
        return;
    }
    acquirer_ = std::move(acquirer);
    reshape();
    call(hooks_.acquirerChanged);
}

void ReadingRun::reshape()
{
    if (acquirer_)
        series_.Reshape(static_cast<std::size_t>(std::max<qsizetype>(acquirer_->conditions().size(), 1)),
                        acquirer_->grid().count);
    restart();
}

bool ReadingRun::setReadingsWanted(int n)
{
    const int wanted = std::max(1, n);
    if (wanted == readingsWanted_)
        return false;
    readingsWanted_ = wanted;
    return true;
}

QString ReadingRun::progressText() const
{
    return QStringLiteral("Measure %1 of %2").arg(series_.count() + 1).arg(readingsWanted_);
}

void ReadingRun::closeSeries()
{
    series_.Restart();
    if (hooks_.locked)
        hooks_.locked(false);
}

void ReadingRun::restart()
{
    closeSeries();
    call(hooks_.progress);
}

std::vector<std::shared_ptr<Specimen>> ReadingRun::makeSpecimens(const SpecimenFields& fields,
                                                                 const QString& acquireDate) const
{
    if (!acquirer_)
        return {};
    auto specimens = CompleteSpecimens(series_, acquirer_->grid(), acquirer_->conditions(), fields,
                                       instrumentFields_, acquireDate, acquirer_->geometries());
    for (auto& s : specimens)
        s->DataOriginal = acquirer_->SeriesValue(std::move(s->DataOriginal));
    return specimens;
}

void ReadingRun::flush()
{
    if (!acquirer_)
        return;
    // A driver that fails here has nothing of the run to lose; the user hears why.
    try {
        acquirer_->Flush();
    } catch (const std::exception& e) {
        if (hooks_.say)
            hooks_.say(QString::fromLocal8Bit(e.what()));
    }
}

void ReadingRun::drop()
{
    if (busy_) {
        // The reading in progress is thrown away when it comes back (see take), so a Stop holds at once.
        dropPending_ = true;
        return;
    }
    restart();
    flush();
}

ReadingRun::Taken ReadingRun::take(Source source)
{
    // A reading in progress is never entered again (a tick or a second press while the instrument works).
    if (busy_ || !acquirer_)
        return {};
    busy_ = true;
    dropPending_ = false;
    timer_.stop();
    Taken taken;
    try {
        InstrumentWait wait(kMeasuringText);
        const Acquisition a = source == Source::Button ? acquirer_->Measure() : acquirer_->Poll();
        if (wait.cancelled()) {
            // The user ended the wait: whatever came back is no reading, and nothing is said.
            finishTake();
            taken.outcome = Outcome::Cancelled;
            return taken;
        }
        if (dropPending_) {
            // Dropped while the instrument worked: its reading and whatever it still holds go.
            dropPending_ = false;
            restart();
            flush();
            finishTake();
            taken.outcome = Outcome::Dropped;
            return taken;
        }
        switch (a.kind) {
        case Acquisition::Kind::NothingYet:
            taken.outcome = Outcome::NothingYet;
            break;
        case Acquisition::Kind::Refused:
            call(hooks_.beep);
            taken.outcome = Outcome::Refused;
            taken.message = a.message;
            break;
        case Acquisition::Kind::Error:
            taken.outcome = Outcome::Error;
            taken.message = a.message.isEmpty() ? QStringLiteral("The instrument did not answer.") : a.message;
            break;
        case Acquisition::Kind::Reading:
            if (!HoldsOnlyNumbers(a.spectra)) {
                call(hooks_.beep);
                taken.outcome = Outcome::Refused;
                taken.message = QString::fromLatin1(RefusedReadingMessage(a.spectra));
                break;
            }
            if (!series_.Add(a.spectra)) {
                // A reading of the wrong shape would corrupt the series: it is refused, not counted.
                call(hooks_.beep);
                taken.outcome = Outcome::Misshapen;
                break;
            }
            taken.outcome = Outcome::Counted;
            taken.counted = true;
            if (series_.count() == 1 && hooks_.locked)
                hooks_.locked(true);
            if (full()) {
                call(hooks_.full);
            } else {
                call(hooks_.counted);
                call(hooks_.progress);
            }
            break;
        }
    } catch (const std::exception& e) {
        taken.outcome = Outcome::Error;
        taken.message = QString::fromLocal8Bit(e.what());
    }
    finishTake();
    return taken;
}

void ReadingRun::finishTake()
{
    busy_ = false;
    if (pendingAcquirer_) {
        auto next = std::move(*pendingAcquirer_);
        pendingAcquirer_.reset();
        setAcquirer(std::move(next));
    }
}

} // namespace kv
