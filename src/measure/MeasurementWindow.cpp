#include "measure/MeasurementWindow.h"

#include "collection/FrontCollection.h"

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
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &MeasurementWindow::tick);
    beep_ = [] { QApplication::beep(); };
}

MeasurementWindow::~MeasurementWindow() = default;

void MeasurementWindow::setAcquirer(std::unique_ptr<Acquirer> acquirer)
{
    acquirer_ = std::move(acquirer);
    reshapeSeries();
}

void MeasurementWindow::reshapeSeries()
{
    if (acquirer_)
        series_.Reshape(static_cast<std::size_t>(std::max<qsizetype>(acquirer_->conditions().size(), 1)),
                        acquirer_->grid().count);
    restartSpecimen();
}

void MeasurementWindow::setReadingsPerSpecimen(int n)
{
    readingsPerSpecimen_ = std::max(1, n);
    restartSpecimen();
}

QString MeasurementWindow::progressText() const
{
    return QStringLiteral("Measure %1 of %2").arg(series_.count() + 1).arg(readingsPerSpecimen_);
}

void MeasurementWindow::restartSpecimen()
{
    series_.Restart();
    seriesLocked(false);
    emit progressChanged(progressText());
}

void MeasurementWindow::startPolling()
{
    pollingWanted_ = true;
    restartSpecimen();
    if (acquirer_ && !busy_)
        acquirer_->Flush();
    if (!busy_)
        timer_.start();
}

void MeasurementWindow::stopPolling()
{
    pollingWanted_ = false;
    timer_.stop();
}

void MeasurementWindow::measure() { take(Source::Button); }

void MeasurementWindow::tick()
{
    if (pollingWanted_)
        take(Source::Poll);
}

void MeasurementWindow::showMessage(const QString& text) const
{
    if (messageSink_) {
        messageSink_(text);
        return;
    }
    // Not modal: the polling goes on behind the message.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok,
                                const_cast<MeasurementWindow*>(this));
    box->setAttribute(Qt::WA_DeleteOnClose);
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

void MeasurementWindow::take(Source source)
{
    // A reading in progress is never entered again (a tick or a second press while the instrument works).
    if (busy_ || !acquirer_)
        return;
    busy_ = true;
    timer_.stop();
    QString error;
    try {
        const Acquisition a = source == Source::Button ? acquirer_->Measure() : acquirer_->Poll();
        switch (a.kind) {
        case Acquisition::Kind::NothingYet:
            break;
        case Acquisition::Kind::Refused:
            if (beep_)
                beep_();
            error = a.message;
            break;
        case Acquisition::Kind::Error:
            error = a.message.isEmpty() ? QStringLiteral("The instrument did not answer.") : a.message;
            break;
        case Acquisition::Kind::Reading:
            if (!series_.Add(a.spectra)) {
                // A reading of the wrong shape would corrupt the series: it is refused, not counted.
                if (beep_)
                    beep_();
                break;
            }
            if (series_.count() == 1)
                seriesLocked(true);
            if (series_.count() >= static_cast<std::size_t>(readingsPerSpecimen_))
                complete();
            else {
                readingCounted();
                emit progressChanged(progressText());
            }
            break;
        }
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    busy_ = false;
    // Every exit, the error's included, leaves the polling as the user set it.
    if (pollingWanted_)
        timer_.start();
    if (!error.isEmpty())
        showMessage(error);
}

void MeasurementWindow::complete()
{
    const QString date = AcquireDateText(QDateTime::currentDateTime());
    auto specimens = CompleteSpecimens(series_, acquirer_->grid(), acquirer_->conditions(), specimenFields(),
                                       instrumentFields_, date, acquirer_->geometries());
    const int made = static_cast<int>(specimens.size());
    const std::vector<std::shared_ptr<Specimen>> filed = specimens;
    // All specimens of one reading go in together, or (no collection can take them) the readings stay.
    if (made == 0 || AddToFrontCollection(std::move(specimens)) == nullptr) {
        showMessage(QStringLiteral("There is no collection to take the specimen."));
        return;
    }
    series_.Restart();
    seriesLocked(false);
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
