#pragma once
// What a measurement window needs of a connected instrument: one reading on demand (the Measure button) or
// when the instrument's own button was pressed (polled on the window's tick), as one to three labelled
// spectra on one wavelength grid. Every instrument difference (grid, scale, UV cut, labels, the options set
// before triggering) lives in the acquirer; the window and the reading series never ask which instrument
// they talk to.
#include "instruments/Exact.h"
#include "instruments/FD7.h"
#include "instruments/I1Pro.h"
#include "instruments/Instrument.h"
#include "instruments/PRxxx.h"
#include "instruments/Spectrolino.h"
#include "instruments/XTH.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace kv {

struct AcquisitionGrid {
    std::int64_t start = 380; // nm
    std::int64_t step = 10;   // nm
    std::size_t count = 36;
    std::int64_t end() const { return start + step * static_cast<std::int64_t>(count == 0 ? 0 : count - 1); }
};

struct Acquisition {
    enum class Kind {
        Reading,    // spectra hold one spectrum per condition, each grid.count values
        Refused,    // the instrument refused; nothing counts. message may be empty (a beep is enough)
        NothingYet, // polled and no button press: nothing to do
        Error,      // the instrument cannot go on (library missing, connection lost); message says why
    };
    Kind kind = Kind::NothingYet;
    std::vector<std::vector<double>> spectra;
    QString message;

    static Acquisition Refused(QString message = {}) { return {Kind::Refused, {}, std::move(message)}; }
    static Acquisition Error(QString message) { return {Kind::Error, {}, std::move(message)}; }
};

class Acquirer {
public:
    virtual ~Acquirer() = default;
    // The instrument's name as stored in a specimen's Instrument field.
    virtual QString instrument() const = 0;
    virtual AcquisitionGrid grid() const = 0;
    // One label per condition ("" for a single-condition reading, "M0", "M1", "M2" for a triple ...): the
    // labels go into each specimen's InstrIlluminant and name.
    virtual QStringList conditions() const = 0;
    // A geometry per condition when the conditions differ in it (SCI and SCE); empty: the instrument's.
    virtual QStringList geometries() const { return {}; }
    // Takes one reading now.
    virtual Acquisition Measure() = 0;
    // A tick of the window's polling: a reading when the instrument's button was pressed, NothingYet
    // otherwise.
    virtual Acquisition Poll() = 0;
    // Before a run: throws away what the instrument still holds (samples, a button press made before the
    // run), so that none of it becomes the run's first reading.
    virtual void Flush() {}
    // Instruments whose connection belongs to the measurement window (the PR-xxx) are let go when it
    // closes; true when this one was.
    virtual bool ReleaseOnClose() { return false; }
    // Readings the instrument delivered at once beyond the one returned (several samples of one trigger),
    // or one held back until the window has reshaped its series for a new grid: the window takes each with
    // Measure, which hands out a held reading before it measures again.
    virtual bool HasHeldReading() const { return false; }
    // What the mean of a full series stands for, per condition: the readings themselves for most
    // instruments; a transmissive reader whose readings are the instrument's raw light turns their mean into
    // transmittance here, so the extremes and spread keep the instrument's units.
    virtual std::vector<double> SeriesValue(std::vector<double> mean) const { return mean; }
};

// Whether a reading can join a series: one spectrum per condition, each exactly grid.count values long, and
// every value a finite number that a collection file holds (no larger than a Single). Every reading path
// applies it before anything counts, so a failed, short or garbled read (a NaN from a library, an overflowing
// "9.99e+999" or a "1e39" in a reply) never becomes a specimen.
bool IsWholeReading(const Acquisition& a, const AcquisitionGrid& grid, std::size_t conditions);
// Only the values: true when every value of every spectrum is finite and within a Single's range.
bool HoldsOnlyNumbers(const std::vector<std::vector<double>>& spectra);
inline constexpr const char* kReadingNotANumberMessage =
    "The instrument's reading holds a value that is not a number: nothing of it was counted.";
inline constexpr const char* kReadingBeyondRangeMessage =
    "The instrument's reading holds a value that is infinite or beyond the range of the numbers a collection file "
    "holds: nothing of it was counted.";
// The refusal of a reading that HoldsOnlyNumbers refuses: a value that is not a number is named first.
const char* RefusedReadingMessage(const std::vector<std::vector<double>>& spectra);

// The i1Pro and the i1Pro3 on their shared library. illuminant is the measurement condition the
// instrument window chose ("M0", "M1", "M2", "M3" or "M0+M1+M2"), filter its filter ("UV-Cut" or other).
struct I1AcquirerSetup {
    I1Library* library = nullptr;
    DeviceHandle device = nullptr;
    QString illuminant;
    QString filter;
    // False for an i1Pro3 without the M3 spot mode (the i1Pro3(SA)): an "M3" condition is then read in the
    // ordinary spot mode, its 380 and 390 nm kept.
    bool m3Mode = true;
    // The i1Pro's hardware revision ("E" measures M2 with its second illumination).
    QString revision = QString();
};
std::unique_ptr<Acquirer> MakeI1Acquirer(const I1AcquirerSetup& setup);
// Whether the named i1 instrument has the M3 spot mode: the small-aperture i1Pro3 has none, its "M3" being
// the polariser filter on the ordinary spot mode.
bool I1HasM3SpotMode(const QString& instrumentName);

// The eXact: a measurement is taken at the instrument and found ready on a poll; the condition and filter
// choose its spectral sets (M0+M2+M3 gives three, filed together or not at all). 31 values, 400-700 nm.
std::unique_ptr<Acquirer> MakeExactAcquirer(ExactLibrary* library, const QString& illuminant, const QString& filter);

// The FD-7: a reading follows a press of the instrument's button. 36 values, 380-730 nm.
std::unique_ptr<Acquirer> MakeFD7Acquirer(FD7* device, const QString& illuminant, const QString& filter);

// An instrument reached as an object (the MYIRO-1): its finished measurements raise `ready` (the driver's
// event flag). Measure starts one and waits for it up to waitTicks, so a reading taken by the button is read
// at once, inside a run or not; a poll reads one the instrument took by its own button.
struct ObjectAcquirerSetup {
    Instrument* instrument = nullptr;
    std::atomic<bool>* ready = nullptr;
    QString illuminant;
    QString filter;
    std::int64_t waitTicks = 10 * 60;
};
std::unique_ptr<Acquirer> MakeObjectAcquirer(const ObjectAcquirerSetup& setup);
// The Spectrolino: Measure starts a reading in the reader's mode and fetches it; a poll fetches one the
// instrument reports ready. 36 values, 380-730 nm; the UV-cut filter zeroes 380 and 390 nm. Reflectance
// for the reflective windows; emission for the light box readings of transmissive work.
std::unique_ptr<Acquirer> MakeSpectrolinoAcquirer(Spectrolino* device, const QString& illuminant, const QString& filter,
                                                  SpectrolinoMode mode = SpectrolinoMode::Reflectance);

// Every Spectrolino reader reads in its own mode, since another window or a calibration for another type may
// have left the instrument in the other. StartSpectrolinoReading sets the mode and then starts a reading:
// NothingYet once it is started (fetch it when the status says it is ready), Refused or Error otherwise. On
// a poll, HoldSpectrolinoMode puts the reader's mode back when the driver last left the instrument in
// another, without an exchange when it did not; false when the instrument was not in the mode, so that a
// reading it holds is not taken as one of this reader's.
Acquisition StartSpectrolinoReading(Spectrolino& device, SpectrolinoMode mode);
bool HoldSpectrolinoMode(Spectrolino& device, SpectrolinoMode mode);
inline constexpr const char* kSpectrolinoModeRefusedMessage =
    "The Spectrolino did not take the measurement mode: nothing was measured.";

// The ColorEye XTH: the geometry and aperture give the measurement code, which gives SCI, SCE or both
// (two conditions of one specimen series). Polling arms the instrument's trigger and gathers its reply.
// 40 values, 360-750 nm.
std::unique_ptr<Acquirer> MakeXTHAcquirer(XTH* device, const QString& geometry, const QString& aperture);
// The conditions a measurement code delivers ("SCI", "SCE" or both); empty for an unknown code.
QStringList XTHConditions(int code);

// The PR-xxx with the MS-75 lens: radiance readings divided by the white reference of the reflective
// calibration (its 1-nm radiance and the spread of its readings per sample point); a band where the
// reference is weak (below threshold, or under five times its own spread) reads 0. Only the Measure
// button reads.
struct PRAcquirerSetup {
    PRxxx* device = nullptr;
    std::shared_ptr<const Specimen> whiteReference;
    double threshold = 0.0;
    QString illuminant;
};
std::unique_ptr<Acquirer> MakePRAcquirer(const PRAcquirerSetup& setup);
inline constexpr const char* kPRNoWhiteReferenceMessage =
    "There is no white reference: calibrate the instrument with the MS-75 lens and the white tile first.";
inline constexpr const char* kPRGridChangedMessage =
    "The wavelength step or range differs from the calibration's: calibrate the instrument again.";

// What every reader of an instrument object shares: the grid the object states (at most the longest series a
// reading may hold), the reader's own measure mode (set when it differs, at the reader's making and before
// each measurement it starts, since a calibration for another type leaves the object in that type's mode),
// and the Measure button's start of a measurement, waiting up to waitTicks for the object's ready flag; a
// measurement that does not come is Refused, anything else is NothingYet (read it now).
AcquisitionGrid ObjectGrid(const Instrument& instrument);
void HoldObjectMode(Instrument& instrument, std::int64_t mode);
Acquisition StartObjectMeasurement(Instrument& instrument, std::int64_t mode, const std::atomic<bool>& ready,
                                   std::int64_t waitTicks);

// The condition index the object instrument reads for an illuminant and filter (0 M0, 1 M1, 2 M2).
std::int64_t ObjectConditionIndex(const QString& illuminant, const QString& filter);

} // namespace kv
