#pragma once
// The stepping of every chart measurement window, without a widget: the chart, the patch the next specimen
// belongs to, the reading series of that patch fed by the connected instrument's Acquirer, the colours of
// the measured patches, and the run (Start/Stop, the Measure button, the tick clock).
//
// A patch is fixed at the first reading of its series: a pick or another chart drops the series rather
// than mixing readings of two patches. A patch needs readingsPerPatch() readings the instrument gave; a
// refused reading counts nothing. At the last one the series becomes one specimen per condition (named
// after the patch), the filler completes their descriptive fields, the hand-off files them, the patch
// takes the colour of the last specimen filed and the next patch becomes current.
//
// Sheet charts (reflective, transmissive) go on after their last patch with extra specimens named
// "Untitled-0", "Untitled-1", ...; a monitor chart's run ends there ("Finished") and starts again at its
// first patch. A monitor run shows each patch through the swatch hook and lets the display settle for a
// number of ticks before its readings.
//
// Everything runs on the user-interface thread. An Acquirer may let the event loop run while it waits for
// the instrument: no second reading starts then, Stop holds (no tick follows the reading in progress),
// and a chart or a pick arriving then is refused.
#include "files/ChartFile.h"
#include "measure/Acquirer.h"
#include "measure/MeasureCompletion.h"
#include "measure/ReadingRun.h"

#include <QColor>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// A patch as the window draws and measures it: the file's texts turned into numbers.
struct ChartPatch {
    QString id;
    QString surface;
    double left = 0, top = 0, width = 0, height = 0; // in the chart's own unit
    int red = 0, green = 0, blue = 0;                // monitor charts
};

// The chart with its sizes as numbers; decimalChar is the separator the user's numbers may carry.
struct ChartLayout {
    ChartType type = ChartType::Reflective;
    QString name;
    double sheetWidth = 0, sheetHeight = 0;
    std::vector<ChartPatch> patches;
};
ChartLayout LayoutOfChart(const ChartDefinition& chart, char decimalChar = '.');

// The patch a completed series belongs to, as the filler sees it.
struct ChartPatchRef {
    std::int64_t index = 0; // may be past the last patch (an extra specimen of a sheet chart)
    QString name;           // the patch's identifier or "Untitled-n"
    QString surface;        // of the patch, or of the last patch for an extra specimen
};

class ChartRun final : public QObject {
    Q_OBJECT
public:
    // How the run goes past the last patch.
    enum class Kind { Sheet, Monitor };

    explicit ChartRun(Kind kind, QObject* parent = nullptr);
    ~ChartRun() override;

    Kind kind() const { return kind_; }

    // ---- The chart --------------------------------------------------------------------------------------
    // Takes a chart (at least one patch): the first patch becomes current, every patch white, the series
    // dropped. Refused (false, nothing changes) while a reading is being taken, during a monitor run, and
    // for a chart without patches.
    bool setChart(ChartLayout chart);
    bool hasChart() const { return !chart_.patches.empty(); }
    const ChartLayout& chart() const { return chart_; }
    std::size_t patchCount() const { return chart_.patches.size(); }

    // ---- The current patch --------------------------------------------------------------------------------
    // The index the next completed series belongs to; past the last patch for extra sheet specimens.
    std::int64_t currentIndex() const { return current_; }
    // The patch whose identifier, surface and colour the next specimen takes (see ChartPatchRef).
    ChartPatchRef currentPatch() const { return PatchRef(current_); }
    // Makes patch `index` current and drops the series; refused while a reading is being taken, during a
    // monitor run, or for an index outside the chart.
    bool pick(std::size_t index);
    // Each patch's fill: white until measured, then the colour of its last specimen.
    const std::vector<QColor>& colours() const { return colours_; }
    // True once a monitor run went past the chart's last patch; cleared when a run starts or a chart comes.
    bool finished() const { return finished_; }

    // ---- Readings -----------------------------------------------------------------------------------------
    // The connected instrument (nullptr when none). A new one drops the series; handed over while a
    // reading is being taken, it takes the old one's place when that reading has come back.
    void setAcquirer(std::unique_ptr<Acquirer> acquirer) { run_.setAcquirer(std::move(acquirer)); }
    Acquirer* acquirer() const { return run_.acquirer(); }
    void setInstrumentFields(const InstrumentFields& fields) { run_.setInstrumentFields(fields); }
    const InstrumentFields& instrumentFields() const { return run_.instrumentFields(); }
    // Readings averaged per patch, at least 1; a change drops the series.
    void setReadingsPerPatch(int n);
    int readingsPerPatch() const { return run_.readingsWanted(); }
    // Readings of the current series so far.
    std::size_t readingsTaken() const { return run_.readingsTaken(); }
    // "Measure k of n", k being the next reading of the patch.
    QString progressText() const { return run_.progressText(); }
    // Forgets the readings of the present series (the patch stays current).
    void dropSeries() { run_.restart(); }

    // ---- The run ------------------------------------------------------------------------------------------
    // Sheet charts: Start polls the instrument's button on every tick until Stop; Measure takes one reading
    // now. Monitor charts: Start measures every patch from the first to the last, one reading a tick after
    // the settle time (pollButton: wait for the instrument's own button instead, from the current patch);
    // Measure measures the current patch alone the same way. Start flushes what the instrument still holds;
    // Stop holds at once, drops the series and flushes again, so no half-read reply heads the next run.
    // Both return false (and do nothing) without a chart or an instrument.
    bool start(bool pollButton = false);
    void stop();
    bool running() const { return state_ != Run::Idle; }
    bool busy() const { return run_.busy(); }
    bool measure();
    // One tick of the run's clock (the timer's slot; tests call it directly).
    void tick();
    // The clock's period in ms (1000 by default); the settle time is counted in its ticks.
    void setTickInterval(int ms);
    int tickInterval() const { return run_.tickInterval(); }
    bool timerActive() const { return run_.timerActive(); }
    // Monitor charts: the time the display is given to settle after a patch is shown, in seconds; each
    // patch waits the time set when it is shown, in whole ticks of the clock.
    void setSettleSeconds(double seconds);
    std::int64_t settleTicks() const;
    // True while a monitor run waits for the display to settle.
    bool settling() const { return settleLeft_ > 0; }

    // ---- Hooks --------------------------------------------------------------------------------------------
    // Completes the descriptive fields of a patch's specimens; Id1 and Surface come filled from the patch.
    using Filler = std::function<void(const ChartPatchRef& patch, SpecimenFields& fields)>;
    void setFiller(Filler filler) { filler_ = std::move(filler); }
    // Files a patch's specimens; false when nothing took them (the readings then stay for another try).
    // By default the front collection takes them, a new untitled one when none is open.
    using HandOff = std::function<bool(std::vector<std::shared_ptr<Specimen>>& specimens)>;
    void setHandOff(HandOff handOff) { handOff_ = std::move(handOff); }
    // Monitor charts: shows a patch's colour on the display (the swatch window).
    using Swatch = std::function<void(int red, int green, int blue)>;
    void setSwatch(Swatch swatch) { swatch_ = std::move(swatch); }
    // Where errors go, and the refusal cue.
    void setMessageSink(std::function<void(const QString&)> sink) { messageSink_ = std::move(sink); }
    void setBeep(std::function<void()> beep) { run_.setBeep(std::move(beep)); }

signals:
    // Another chart came (patchChanged follows): everything drawn of the old one is stale.
    void chartChanged();
    // The current patch, a colour or the finished mark changed: the window repaints and relabels.
    void patchChanged();
    void progressChanged(const QString& text);
    // The first reading of a series was counted (true) / the series ended or was dropped (false).
    void seriesLocked(bool locked);
    // A reading was counted and more are due for the patch.
    void readingCounted();
    // A patch's specimens were filed (count specimens, all stamped with acquireDate).
    void patchFiled(int count, const QString& acquireDate);
    void runningChanged(bool running);

private:
    enum class Run { Idle, Poll, Chart, Patch };

    ChartPatchRef PatchRef(std::int64_t index) const;
    void take(ReadingRun::Source source);
    void complete();
    void advance();
    void beginPatch();
    void endRun();
    void say(const QString& text) const;

    Kind kind_;
    ChartLayout chart_;
    std::vector<QColor> colours_;
    std::int64_t current_ = 0;
    std::int64_t seriesPatch_ = 0;
    bool finished_ = false;

    ReadingRun run_;
    Run state_ = Run::Idle;
    QString lastRefusal_; // the reason last said during this run, until a reading counts
    bool inTake_ = false;
    bool stopAfterTake_ = false;
    double settleSeconds_ = 0;
    std::int64_t settleLeft_ = 0;

    Filler filler_;
    HandOff handOff_;
    Swatch swatch_;
    std::function<void(const QString&)> messageSink_;
};

} // namespace kv
