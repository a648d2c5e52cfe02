#pragma once
// Which reader a chart window measures with: one table from the window's kind and the connected instrument
// (with the condition the instrument window chose) to an acquirer, the spot window's own, wrapped so that a
// chart patch only ever counts whole readings. The chart windows and their stepping never ask which
// instrument they talk to; everything an instrument needs differently is in its row here or in its
// acquirer.
#include "measure/AcquirerDispatch.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

struct App;

enum class ChartWindowKind { Reflective, Transmissive, Monitor };

struct ChartReader {
    // nullptr when the window cannot measure with the instrument; refusal then says why, by name.
    std::unique_ptr<Acquirer> acquirer;
    QString refusal;
    // False where readings come from the instrument's own button only (the FD-7): the window keeps its
    // Measure button disabled through the run.
    bool measureButton = true;
    // False where only the Measure button reads (the PR-xxx): the window need not poll.
    bool polls = true;
    // What each condition's specimen adds to the patch's name (" SCI" and " SCE", " M0", " M1" and " M2"
    // ...); one empty suffix for a single condition. A patch completes one specimen per suffix.
    QStringList suffixes;
};

// The reader for the application's instrument and condition in a chart window of the given kind.
ChartReader MakeChartReader(ChartWindowKind kind, const App& app, const InstrumentDrivers& drivers);

// The message with which a chart window refuses an instrument it cannot read.
QString ChartReaderRefusal(ChartWindowKind kind, const QString& instrumentName);

// Wraps an acquirer so that only whole readings reach a chart patch's series: one spectrum per condition,
// each exactly as long as the grid, every value finite, on a grid of 1 to 3001 values. Anything else is
// refused with a message, so a failed or short read never counts as zeros and a three-condition reading
// never counts in part.
std::unique_ptr<Acquirer> WholeReadings(std::unique_ptr<Acquirer> inner);

inline constexpr const char* kChartIncompleteReadingMessage =
    "The instrument's reading was incomplete: nothing of it was counted.";
inline constexpr const char* kChartSpectrolinoSilentMessage =
    "The Spectrolino did not finish its measurement in time: nothing was counted.";
// How long a chart window waits for the Spectrolino to finish a measurement it started (ticks of 1/60 s).
inline constexpr std::int64_t kChartSpectrolinoWaitTicks = 5 * 60;
inline constexpr const char* kChartGridTooLargeMessage =
    "The instrument reports a wavelength range of more than 3001 values, or none: it cannot be read.";

} // namespace kv
