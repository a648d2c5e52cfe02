#include "measure/ChartRun.h"

#include "collection/FrontCollection.h"
#include "graph/Graph2D.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

const QColor kUnmeasured(255, 255, 255);

} // namespace

ChartLayout LayoutOfChart(const ChartDefinition& chart, char decimalChar)
{
    ChartLayout layout;
    layout.type = chart.type;
    layout.name = Text(chart.name.value_or(std::string()));
    layout.sheetWidth = ChartNumber(chart.width.value_or(std::string()), decimalChar);
    layout.sheetHeight = ChartNumber(chart.height.value_or(std::string()), decimalChar);
    layout.patches.reserve(chart.patches.size());
    for (const ChartFilePatch& p : chart.patches) {
        ChartPatch patch;
        patch.id = Text(p.id);
        patch.surface = Text(p.surface);
        patch.left = ChartNumber(p.left, decimalChar);
        patch.top = ChartNumber(p.top, decimalChar);
        patch.width = ChartNumber(p.width, decimalChar);
        patch.height = ChartNumber(p.height, decimalChar);
        patch.red = static_cast<int>(p.red);
        patch.green = static_cast<int>(p.green);
        patch.blue = static_cast<int>(p.blue);
        layout.patches.push_back(std::move(patch));
    }
    return layout;
}

ChartRun::ChartRun(Kind kind, QObject* parent) : QObject(parent), kind_(kind)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ChartRun::tick);
    handOff_ = [](std::vector<std::shared_ptr<Specimen>>& specimens) {
        return AddToFrontCollection(specimens) != nullptr;
    };
}

ChartRun::~ChartRun() = default;

bool ChartRun::setChart(ChartLayout chart)
{
    if (busy_ || chart.patches.empty() || (kind_ == Kind::Monitor && running()))
        return false;
    chart_ = std::move(chart);
    colours_.assign(chart_.patches.size(), kUnmeasured);
    current_ = 0;
    finished_ = false;
    dropSeries();
    emit patchChanged();
    return true;
}

ChartPatchRef ChartRun::PatchRef(std::int64_t index) const
{
    ChartPatchRef ref;
    ref.index = index;
    const auto count = static_cast<std::int64_t>(chart_.patches.size());
    if (count == 0)
        return ref;
    if (index < count) {
        ref.name = chart_.patches[static_cast<std::size_t>(index)].id;
        ref.surface = chart_.patches[static_cast<std::size_t>(index)].surface;
    } else {
        // Extra specimens after the chart's end keep the last patch's surface.
        ref.name = QStringLiteral("Untitled-%1").arg(index - count);
        ref.surface = chart_.patches.back().surface;
    }
    return ref;
}

bool ChartRun::pick(std::size_t index)
{
    if (busy_ || index >= chart_.patches.size() || (kind_ == Kind::Monitor && running()))
        return false;
    current_ = static_cast<std::int64_t>(index);
    finished_ = false;
    dropSeries();
    emit patchChanged();
    return true;
}

void ChartRun::setAcquirer(std::unique_ptr<Acquirer> acquirer)
{
    if (busy_) {
        // The reading in progress still works on the old one.
        pendingAcquirer_ = std::move(acquirer);
        return;
    }
    acquirer_ = std::move(acquirer);
    reshape();
    if (!acquirer_ && running())
        stop();
}

void ChartRun::reshape()
{
    if (acquirer_)
        series_.Reshape(static_cast<std::size_t>(std::max<qsizetype>(acquirer_->conditions().size(), 1)),
                        acquirer_->grid().count);
    dropSeries();
}

void ChartRun::setReadingsPerPatch(int n)
{
    const int wanted = std::max(1, n);
    if (wanted == readingsPerPatch_)
        return;
    readingsPerPatch_ = wanted;
    dropSeries();
}

QString ChartRun::progressText() const
{
    return QStringLiteral("Measure %1 of %2").arg(series_.count() + 1).arg(readingsPerPatch_);
}

void ChartRun::dropSeries()
{
    series_.Restart();
    emit seriesLocked(false);
    emit progressChanged(progressText());
}

void ChartRun::setTickInterval(int ms) { timer_.setInterval(std::max(1, ms)); }

void ChartRun::setSettleSeconds(double seconds) { settleSeconds_ = seconds; }

std::int64_t ChartRun::settleTicks() const
{
    // Whole ticks, the fraction dropped (a hair added so that 0.3 s on a 100 ms clock is three ticks, not
    // 2.999...); no time, a negative one or not a number waits nothing.
    const double ticks = settleSeconds_ * 1000.0 / timer_.interval() + 1e-9;
    return std::isfinite(ticks) && ticks >= 1 ? static_cast<std::int64_t>(std::min(ticks, 1e9)) : 0;
}

void ChartRun::flush()
{
    if (!acquirer_)
        return;
    // A driver that fails here has nothing of the run to lose; the user hears why.
    try {
        acquirer_->Flush();
    } catch (const std::exception& e) {
        say(QString::fromLocal8Bit(e.what()));
    }
}

void ChartRun::say(const QString& text) const
{
    if (messageSink_)
        messageSink_(text);
}

bool ChartRun::start(bool pollButton)
{
    if (!hasChart() || !acquirer_ || busy_)
        return false;
    if (running())
        return true;
    dropSeries();
    flush();
    finished_ = false;
    lastRefusal_.clear();
    if (kind_ == Kind::Sheet) {
        run_ = Run::Poll;
    } else {
        if (!pollButton)
            current_ = 0;
        run_ = pollButton ? Run::Poll : Run::Chart;
        beginPatch();
    }
    timer_.start();
    emit runningChanged(true);
    emit patchChanged();
    return true;
}

void ChartRun::stop()
{
    const bool was = running();
    run_ = Run::Idle;
    settleLeft_ = 0;
    timer_.stop();
    if (busy_) {
        // The reading in progress is thrown away when it comes back (see take), so Stop holds at once.
        stopPending_ = true;
    } else {
        dropSeries();
        flush();
    }
    if (was)
        emit runningChanged(false);
}

bool ChartRun::measure()
{
    if (!hasChart() || !acquirer_ || busy_)
        return false;
    if (kind_ == Kind::Sheet) {
        take(Source::Button);
        return true;
    }
    if (running())
        return false;
    finished_ = false;
    run_ = Run::Patch;
    beginPatch();
    timer_.start();
    emit runningChanged(true);
    emit patchChanged();
    return true;
}

void ChartRun::beginPatch()
{
    if (current_ < 0 || current_ >= static_cast<std::int64_t>(chart_.patches.size()))
        return;
    const ChartPatch& p = chart_.patches[static_cast<std::size_t>(current_)];
    if (swatch_)
        swatch_(p.red, p.green, p.blue);
    settleLeft_ = settleTicks();
}

void ChartRun::tick()
{
    if (run_ == Run::Idle || busy_)
        return;
    if (settleLeft_ > 0) {
        --settleLeft_;
        return;
    }
    take(run_ == Run::Poll ? Source::Poll : Source::Button);
}

void ChartRun::take(Source source)
{
    if (busy_ || !acquirer_ || !hasChart())
        return;
    // A series whose filing failed is filed again before any further reading joins it.
    if (series_.count() >= static_cast<std::size_t>(readingsPerPatch_)) {
        complete();
        return;
    }
    busy_ = true;
    stopPending_ = false;
    timer_.stop();
    QString error;
    bool halt = false;
    try {
        const Acquisition a = source == Source::Button ? acquirer_->Measure() : acquirer_->Poll();
        if (stopPending_) {
            // Stopped while the instrument worked: its reading and whatever it still holds are dropped.
            stopPending_ = false;
            dropSeries();
            flush();
            finishTake();
            return;
        }
        switch (a.kind) {
        case Acquisition::Kind::NothingYet:
            break;
        case Acquisition::Kind::Refused:
            if (beep_)
                beep_();
            // Nothing counts and the run goes on: the patch waits for its good readings. A run asks again on
            // the next tick, so a reason is said once until a reading counts or another reason comes.
            if (!running() || a.message != lastRefusal_)
                error = a.message;
            if (running())
                lastRefusal_ = a.message;
            break;
        case Acquisition::Kind::Error:
            error = a.message.isEmpty() ? QStringLiteral("The instrument did not answer.") : a.message;
            halt = true;
            break;
        case Acquisition::Kind::Reading:
            if (!series_.Add(a.spectra)) {
                // A reading of the wrong shape would corrupt the series: refused, not counted.
                if (beep_)
                    beep_();
                break;
            }
            lastRefusal_.clear();
            if (series_.count() == 1) {
                seriesPatch_ = current_;
                emit seriesLocked(true);
            }
            if (series_.count() >= static_cast<std::size_t>(readingsPerPatch_)) {
                complete();
            } else {
                emit readingCounted();
                emit progressChanged(progressText());
            }
            break;
        }
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        halt = true;
    }
    finishTake();
    if (halt && running())
        stop();
    if (running())
        timer_.start();
    if (!error.isEmpty())
        say(error);
}

void ChartRun::finishTake()
{
    busy_ = false;
    if (pendingAcquirer_) {
        auto next = std::move(*pendingAcquirer_);
        pendingAcquirer_.reset();
        setAcquirer(std::move(next));
    }
}

void ChartRun::complete()
{
    const QString date = AcquireDateText(QDateTime::currentDateTime());
    const ChartPatchRef patch = PatchRef(seriesPatch_);
    SpecimenFields fields;
    if (filler_)
        filler_(patch, fields);
    fields.id1 = patch.name;
    fields.surface = patch.surface;
    auto specimens = CompleteSpecimens(series_, acquirer_->grid(), acquirer_->conditions(), fields,
                                       instrumentFields_, date, acquirer_->geometries());
    const int made = static_cast<int>(specimens.size());
    if (made == 0 || !handOff_ || !handOff_(specimens)) {
        say(QStringLiteral("There is no collection to take the specimen."));
        if (running())
            stop();
        return;
    }
    if (seriesPatch_ >= 0 && seriesPatch_ < static_cast<std::int64_t>(colours_.size()) && !specimens.empty()) {
        // Drawn opaque whatever the specimen's display alpha.
        colours_[static_cast<std::size_t>(seriesPatch_)] = ToQColor(specimens.back()->SpecColor.opaque());
    }
    series_.Restart();
    emit seriesLocked(false);
    current_ = seriesPatch_;
    advance();
    emit progressChanged(progressText());
    emit patchFiled(made, date);
    emit patchChanged();
}

void ChartRun::advance()
{
    ++current_;
    if (kind_ == Kind::Sheet)
        return;
    if (current_ >= static_cast<std::int64_t>(chart_.patches.size())) {
        finished_ = true;
        current_ = 0;
        endRun();
        return;
    }
    if (run_ == Run::Patch)
        endRun();
    else if (running())
        beginPatch();
}

void ChartRun::endRun()
{
    if (!running())
        return;
    run_ = Run::Idle;
    settleLeft_ = 0;
    timer_.stop();
    emit runningChanged(false);
}

} // namespace kv
