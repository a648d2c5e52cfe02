#pragma once
// One run of readings without a widget: the connected instrument's Acquirer, the series its readings feed,
// the guard that keeps a reading in progress from being entered again, and the tick clock. The spot
// windows and the chart runs stand on it and add what is theirs: where a full series is filed, when the
// clock runs, what a refusal or an error does to the run.
//
// Everything runs on the user-interface thread. An Acquirer may let the event loop run while it waits for
// the instrument, so a tick, a second press, a Stop or a new instrument may arrive in the middle of take():
// the first two are refused (Skipped), a drop() is carried out when the reading comes back (its reading
// is thrown away), and a new Acquirer takes the old one's place only then.
#include "measure/Acquirer.h"
#include "measure/MeasureCompletion.h"
#include "model/ReadingSeries.h"

#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

// What the progress window says while a reading keeps the instrument waiting.
inline constexpr const char* kMeasuringText = "Measuring...";

class ReadingRun {
public:
    // The Measure button, or a look at whether the instrument's own button was pressed.
    enum class Source { Button, Poll };

    enum class Outcome {
        Skipped,    // a reading was in progress, or there is no instrument: nothing was asked
        NothingYet, // the button was not pressed
        Counted,    // the reading joined the series (and a full series went to the full hook)
        Misshapen,  // a reading of the wrong shape: refused with the cue, not counted
        Refused,    // the instrument refused (the cue sounded); message says why, when it does
        Error,      // the instrument failed or did not answer; message says what happened
        Dropped,    // a drop() came while the instrument worked: its reading was thrown away
        Cancelled,  // the user cancelled the wait for the instrument: nothing counted, nothing to say
    };
    struct Taken {
        Outcome outcome = Outcome::Skipped;
        QString message;
        bool counted = false; // the reading joined the series, even when filing it then failed
    };

    // Called on the user-interface thread from inside the run. `full` files the series while the run is
    // still busy; what a hook called on the reading's reply throws is caught by take() and returned as an
    // Error.
    struct Hooks {
        std::function<void(bool locked)> locked; // first reading counted (true) / series ended (false)
        std::function<void()> counted;           // a reading counted and more are due
        std::function<void()> progress;          // progressText() changed
        std::function<void()> full;              // the series holds its readings
        std::function<void()> acquirerChanged;   // a new instrument took its place
        std::function<void()> tick;              // the clock's slot
        std::function<void(const QString&)> say; // a flush failed
        std::function<void()> beep;              // the refusal cue
    };

    ReadingRun();
    ~ReadingRun();
    ReadingRun(const ReadingRun&) = delete;
    ReadingRun& operator=(const ReadingRun&) = delete;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    void setBeep(std::function<void()> beep) { hooks_.beep = std::move(beep); }

    // The connected instrument (nullptr when none). A new one reshapes and restarts the series; handed over
    // during a reading, it takes the old one's place when that reading has come back.
    void setAcquirer(std::unique_ptr<Acquirer> acquirer);
    Acquirer* acquirer() const { return acquirer_.get(); }
    void setInstrumentFields(const InstrumentFields& fields) { instrumentFields_ = fields; }
    const InstrumentFields& instrumentFields() const { return instrumentFields_; }

    // Readings per series, at least 1; true when the number changed. The series is left as it is.
    bool setReadingsWanted(int n);
    int readingsWanted() const { return readingsWanted_; }
    std::size_t readingsTaken() const { return series_.count(); }
    bool full() const { return series_.count() >= static_cast<std::size_t>(readingsWanted_); }
    // "Measure k of N", k being the next reading.
    QString progressText() const;

    // Forgets the series (the locked hook hears false), then tells the progress hook.
    void restart();
    // Ends a series that was filed: as restart() but without the progress hook, which the owner calls
    // when it has moved on.
    void closeSeries();
    // One specimen per condition from the series, stamped with acquireDate; the series stays.
    std::vector<std::shared_ptr<Specimen>> makeSpecimens(const SpecimenFields& fields,
                                                         const QString& acquireDate) const;

    // Throws away what the instrument still holds; a failure is told to the say hook.
    void flush();
    // Forgets the series and what the instrument holds. During a reading both wait until it comes back,
    // and the reading is thrown away with them.
    void drop();

    bool busy() const { return busy_; }
    // Takes one reading. The clock is stopped during it and left stopped: the owner restarts it if the
    // run goes on.
    Taken take(Source source);

    // The tick clock, 1000 ms by default.
    void startClock() { timer_.start(); }
    void stopClock() { timer_.stop(); }
    bool timerActive() const { return timer_.isActive(); }
    void setTickInterval(int ms) { timer_.setInterval(std::max(1, ms)); }
    int tickInterval() const { return timer_.interval(); }

private:
    void reshape();
    void finishTake();
    void call(const std::function<void()>& hook) const
    {
        if (hook)
            hook();
    }

    Hooks hooks_;
    std::unique_ptr<Acquirer> acquirer_;
    std::optional<std::unique_ptr<Acquirer>> pendingAcquirer_;
    InstrumentFields instrumentFields_;
    ReadingSeries series_;
    int readingsWanted_ = 1;
    bool busy_ = false;
    bool dropPending_ = false;
    QTimer timer_;
};

} // namespace kv
