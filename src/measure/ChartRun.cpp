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
        patch.red = ChartChannel(p.red);
        patch.green = ChartChannel(p.green);
        patch.blue = ChartChannel(p.blue);
        layout.patches.push_back(std::move(patch));
    }
    return layout;
}

ChartRun::ChartRun(Kind kind, QObject* parent) : QObject(parent), kind_(kind)
{
    ReadingRun::Hooks hooks;
    hooks.locked = [this](bool locked) {
        if (locked)
            seriesPatch_ = current_;
        emit seriesLocked(locked);
    };
    hooks.counted = [this] { emit readingCounted(); };
    hooks.progress = [this] { emit progressChanged(progressText()); };
    hooks.full = [this] { complete(); };
    hooks.acquirerChanged = [this] {
        if (run_.acquirer() || !running())
            return;
        // Handed over during a reading: the run stops once its reply has been read as the run stood.
        if (inTake_)
            stopAfterTake_ = true;
        else
            stop();
    };
    hooks.tick = [this] { tick(); };
    hooks.say = [this](const QString& text) { say(text); };
    run_.setHooks(std::move(hooks));
    handOff_ = [](std::vector<std::shared_ptr<Specimen>>& specimens) {
        return AddToFrontCollection(specimens) != nullptr;
    };
}

ChartRun::~ChartRun() = default;

bool ChartRun::setChart(ChartLayout chart)
{
    if (run_.busy() || chart.patches.empty() || (kind_ == Kind::Monitor && running()))
        return false;
    chart_ = std::move(chart);
    colours_.assign(chart_.patches.size(), kUnmeasured);
    current_ = 0;
    finished_ = false;
    dropSeries();
    emit chartChanged();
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
    if (run_.busy() || index >= chart_.patches.size() || (kind_ == Kind::Monitor && running()))
        return false;
    current_ = static_cast<std::int64_t>(index);
    finished_ = false;
    dropSeries();
    emit patchChanged();
    return true;
}

void ChartRun::setReadingsPerPatch(int n)
{
    if (run_.setReadingsWanted(n))
        dropSeries();
}

void ChartRun::setTickInterval(int ms) { run_.setTickInterval(ms); }

void ChartRun::setSettleSeconds(double seconds) { settleSeconds_ = seconds; }

std::int64_t ChartRun::settleTicks() const
{
    // Whole ticks, the fraction dropped (a hair added so that 0.3 s on a 100 ms clock is three ticks, not
    // 2.999...); no time, a negative one or not a number waits nothing.
    const double ticks = settleSeconds_ * 1000.0 / run_.tickInterval() + 1e-9;
    return std::isfinite(ticks) && ticks >= 1 ? static_cast<std::int64_t>(std::min(ticks, 1e9)) : 0;
}

void ChartRun::say(const QString& text) const
{
    if (messageSink_)
        messageSink_(text);
}

bool ChartRun::start(bool pollButton)
{
    if (!hasChart() || !run_.acquirer() || run_.busy())
        return false;
    if (running())
        return true;
    dropSeries();
    run_.flush();
    finished_ = false;
    lastRefusal_.clear();
    if (kind_ == Kind::Sheet) {
        state_ = Run::Poll;
    } else {
        if (!pollButton)
            current_ = 0;
        state_ = pollButton ? Run::Poll : Run::Chart;
        beginPatch();
    }
    run_.startClock();
    emit runningChanged(true);
    emit patchChanged();
    return true;
}

void ChartRun::stop()
{
    const bool was = running();
    state_ = Run::Idle;
    settleLeft_ = 0;
    run_.stopClock();
    // During a reading the series and the instrument's leftovers go when it comes back, so Stop holds at once.
    run_.drop();
    if (was)
        emit runningChanged(false);
}

bool ChartRun::measure()
{
    if (!hasChart() || !run_.acquirer() || run_.busy())
        return false;
    if (kind_ == Kind::Sheet) {
        take(ReadingRun::Source::Button);
        return true;
    }
    if (running())
        return false;
    finished_ = false;
    state_ = Run::Patch;
    beginPatch();
    run_.startClock();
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
    if (state_ == Run::Idle || run_.busy())
        return;
    if (settleLeft_ > 0) {
        --settleLeft_;
        return;
    }
    take(state_ == Run::Poll ? ReadingRun::Source::Poll : ReadingRun::Source::Button);
}

void ChartRun::take(ReadingRun::Source source)
{
    if (run_.busy() || !run_.acquirer() || !hasChart())
        return;
    // A series whose filing failed is filed again before any further reading joins it.
    if (run_.full()) {
        complete();
        return;
    }
    inTake_ = true;
    stopAfterTake_ = false;
    const ReadingRun::Taken taken = run_.take(source);
    inTake_ = false;
    if (taken.counted)
        lastRefusal_.clear();
    QString error;
    bool halt = stopAfterTake_;
    switch (taken.outcome) {
    case ReadingRun::Outcome::Skipped:
    case ReadingRun::Outcome::Dropped: // a Stop came during the reading: the run is over already
        return;
    case ReadingRun::Outcome::NothingYet:
    case ReadingRun::Outcome::Counted:
    case ReadingRun::Outcome::Misshapen:
        break;
    case ReadingRun::Outcome::Refused:
        // Nothing counts and the run goes on: the patch waits for its good readings. A run asks again on the
        // next tick, so a reason is said once until a reading counts or another reason comes.
        if (!running() || taken.message != lastRefusal_)
            error = taken.message;
        if (running())
            lastRefusal_ = taken.message;
        break;
    case ReadingRun::Outcome::Error:
        error = taken.message;
        halt = true;
        break;
    case ReadingRun::Outcome::Cancelled: // the user gave up this wait; Stop ends the run
        break;
    }
    // An instrument that went away during the reading, or its error, ends the run.
    if (halt && running())
        stop();
    if (running())
        run_.startClock();
    if (!error.isEmpty())
        say(error);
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
    auto specimens = run_.makeSpecimens(fields, date);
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
    run_.closeSeries();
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
    if (state_ == Run::Patch)
        endRun();
    else if (running())
        beginPatch();
}

void ChartRun::endRun()
{
    if (!running())
        return;
    state_ = Run::Idle;
    settleLeft_ = 0;
    run_.stopClock();
    emit runningChanged(false);
}

} // namespace kv
