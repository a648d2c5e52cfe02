#pragma once
// The frame every measurement window stands on: the series of readings of one specimen, the Measure button
// and the polling of the instrument's own button each second, progress, cues, and filing at the N-th
// reading, then routing to the windows the derived window chooses. A derived window supplies its
// descriptive fields and moves its naming on; the instrument is reached only through the Acquirer the
// instrument window hands over, and the receiving windows only through the route hooks.
#include "measure/Acquirer.h"
#include "measure/MeasureCompletion.h"
#include "measure/NotePlayer.h"
#include "measure/ReadingRun.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

// Where the specimens of a reading go besides the front collection.
enum class SpecimenRoute { DifferenceReference, DifferenceTest, Lighting };

class MeasurementWindow : public QWidget {
    Q_OBJECT
public:
    explicit MeasurementWindow(QWidget* parent = nullptr);
    ~MeasurementWindow() override;

    // The connected instrument (nullptr when none); a new one restarts the specimen.
    // Handed over while a reading is being taken, it takes the old one's place when that reading is back.
    void setAcquirer(std::unique_ptr<Acquirer> acquirer) { run_.setAcquirer(std::move(acquirer)); }
    Acquirer* acquirer() const { return run_.acquirer(); }
    void setInstrumentFields(const InstrumentFields& fields) { run_.setInstrumentFields(fields); }
    const InstrumentFields& instrumentFields() const { return run_.instrumentFields(); }

    // Readings per specimen (at least 1). Changing it restarts the specimen.
    void setReadingsPerSpecimen(int n);
    int readingsPerSpecimen() const { return run_.readingsWanted(); }
    // Readings of the present specimen so far.
    std::size_t readingsTaken() const { return run_.readingsTaken(); }
    // "Measure k of N", k being the next reading.
    QString progressText() const { return run_.progressText(); }

    // Polling of the instrument's button, one tick a second. Start begins a fresh specimen so that no
    // reading of an interrupted one is mixed into the next.
    void startPolling();
    void stopPolling();
    bool polling() const { return pollingWanted_; }
    bool timerActive() const { return run_.timerActive(); }

    // The Measure button; returns when the reading was dealt with.
    void measure();
    // One tick of the polling clock (the timer's slot; tests call it directly).
    void tick();
    // Forgets the readings of the present specimen.
    void restartSpecimen();

    // Where errors and notes go: a non-modal message box by default.
    void setMessageSink(std::function<void(const QString&)> sink) { messageSink_ = std::move(sink); }
    // The refusal cue: the system beep by default.
    void setBeep(std::function<void()> beep) { run_.setBeep(std::move(beep)); }

    // The cues: a note between the readings of a specimen and another once it is filed, each sounding for
    // half a second while the window goes on. By default a note player sounds them; tests listen instead.
    static constexpr int kNextNote = 90;
    static constexpr int kDoneNote = 72;
    static constexpr int kCueMilliseconds = 500;
    void setCue(std::function<void(int note)> cue) { cue_ = std::move(cue); }

    // What a route does with the specimens just filed (the collection's own objects; the receiving window
    // keeps copies). The application installs one per route; a route without one hands nothing over.
    using RouteHook = std::function<void(const std::vector<std::shared_ptr<Specimen>>&)>;
    static void SetRouteHook(SpecimenRoute route, RouteHook hook);

signals:
    void progressChanged(const QString& text);
    // A specimen's readings were filed: the specimens made (one per condition) and the collection.
    void specimensFiled(int count);
    void seriesStarted();

protected:
    // The descriptive fields of the specimens about to be filed.
    virtual SpecimenFields specimenFields() const = 0;
    // After filing: the window moves its naming on and shows the acquisition date.
    virtual void afterFiling(const QString& acquireDate) = 0;
    // The first reading of a specimen was counted / the specimen ended (filed or restarted): a window locks
    // and unlocks the fields that must not change within one specimen.
    virtual void seriesLocked(bool locked) { (void)locked; }
    // A reading was counted and more are due: a window sounds its between-readings cue.
    virtual void readingCounted() {}
    // The routes the specimens of a completed reading take, read when they have been filed.
    virtual std::vector<SpecimenRoute> completionRoutes() const { return {}; }

    void showMessage(const QString& text) const;
    void playCue(int note);
    // Hands specimens just filed to the routes completionRoutes() names (windows that file by themselves).
    void route(const std::vector<std::shared_ptr<Specimen>>& filed);

private:
    void take(ReadingRun::Source source);
    void complete();

    ReadingRun run_;
    bool pollingWanted_ = false;
    std::function<void(const QString&)> messageSink_;
    std::function<void(int)> cue_;
    std::unique_ptr<NotePlayer> notePlayer_;
};

} // namespace kv
