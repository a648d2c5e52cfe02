/*
 * Drives the instrument as paced text commands over one serial link. A session starts with
 * connect(), which must see the remote-mode answer before other requests make sense. Each query
 * then goes through command(), which sends a line, waits for the closing prompt and hands the raw
 * reply to the parsers. queryAccessories() has to succeed before a calibration, because the lens
 * check looks names up in the list it stores. The calibrations take four readings and build a new
 * reference specimen from their means, returning it only when each check has passed.
 */
#include "instruments/PRxxx.h"

#include "instruments/ReplyFields.h"
#include "model/Statistics.h"

#include <QDateTime>

#include <array>
#include <cmath>

namespace kv {
namespace {

// Only the last character received counts, so a '>' inside the text does not end a reply while
// more follows it.
bool EndsWithPrompt(std::string_view text) { return !text.empty() && text.back() == '>'; }

// Steps whose spectra the 1-nm resampling takes; a reference on any other grid would keep stale 1-nm data.
bool Resamplable(std::int64_t step)
{
    return step == 1 || step == 2 || step == 3 || step == 4 || step == 5 || step == 10;
}

// Local time, without a zone.
std::string SqlNow() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString(); }

} // namespace

std::string PRStepNotResampledMessage(std::int64_t step)
{
    return "The instrument's wavelength step of " + std::to_string(step) + " nm cannot be resampled.";
}

std::string PRTileZeroMessage(std::int64_t wavelength)
{
    return "The white tile reference is zero at " + std::to_string(wavelength) + " nm.";
}

PRxxx::PRxxx(SerialLinkFactory makeLink) : makeLink_(std::move(makeLink)) {}

PRxxx::~PRxxx()
{
    if (link_)
        link_->close();
}

void PRxxx::setPromptTicks(std::int64_t queryTicks, std::int64_t measureTicks)
{
    queryTicks_ = queryTicks;
    measureTicks_ = measureTicks;
}

// Characters go out one at a time, each waited for and then followed by a pause. With kCharTicks
// of 10, a character may take up to 70 ticks to leave and is followed by 10 idle ticks, so a line
// of five characters takes at least 50 ticks.
void PRxxx::sendPaced(std::string_view text, std::int64_t ticksPerChar)
{
    for (const char c : text) {
        link_->write(std::string_view(&c, 1));
        link_->waitUntilSent(TickDeadline(ticksPerChar + 60));
        PauseTicks(ticksPerChar);
    }
}

SerialOutcome PRxxx::connect(const QString& portName)
{
    // The port held before is released, so that a new connect can open the same device again; an
    // instrument still in remote mode is let go first, or it would not hear the handshake.
    if (connected_)
        disconnect();
    // disconnect() runs only for a completed handshake, so this also covers a link that is held
    // without one.
    if (link_)
        link_->close();
    connected_ = false;
    link_ = makeLink_();
    if (const SerialOutcome opened = link_->open(portName, kBaud); !opened.ok)
        return SerialOutcome::Failure(WithCause(kPRConnectFailedMessage, opened.message));
    link_->discardInput();
    // The length is given explicitly because a string_view built from the literal alone would stop
    // at the first NUL and send nothing.
    sendPaced(std::string_view("\0\0\0\0\0\0", 6), kCharTicks);
    sendPaced("PHOTO", kCharTicks);
    const SerialReply answer =
        ReadUntil(*link_, [](std::string_view t) { return PRIsRemoteModeAnswer(t); }, TickDeadline(kHandshakeTicks));
    if (!answer.complete) {
        link_->close();
        return SerialOutcome::Failure(kPRConnectFailedMessage);
    }
    // Sent directly and not through command(), as no prompt is awaited here. Whatever the
    // instrument sends back is dropped by the discardInput() at the start of the next command.
    sendPaced("E\r", kCharTicks);
    PauseTicks(20);
    connected_ = true;
    return SerialOutcome::Success();
}

void PRxxx::disconnect()
{
    if (!link_ || !link_->isOpen())
        return;
    sendPaced("Q", kQuitCharTicks);
    link_->close();
    connected_ = false;
}

// All three conditions are needed: disconnect() returns early on a port that is already closed and
// then leaves connected_ as it was, so the flag alone does not prove an open link.
bool PRxxx::isConnected() const { return connected_ && link_ && link_->isOpen(); }

// Success means only that a prompt came back in time, not that the instrument accepted the
// command; callers judge the status in the reply themselves. A null `reply` drops the text, and on
// failure `*reply` is left untouched.
SerialOutcome PRxxx::command(std::string_view text, std::int64_t promptTicks, std::string* reply)
{
    if (!link_ || !link_->isOpen())
        return SerialOutcome::Failure(kPRNotConnectedMessage);
    // Whatever arrived unasked would otherwise become the head of this reply and shift every field.
    link_->discardInput();
    std::string line(text);
    line += '\r';
    sendPaced(line, kCharTicks);
    // The deadline is made after the whole line has gone out, so the slow paced sending does not
    // use up the time allowed for the answer.
    SerialReply collected = ReadUntil(*link_, EndsWithPrompt, TickDeadline(promptTicks));
    if (!collected.complete)
        return SerialOutcome::Failure(kPRNoAnswerMessage);
    if (reply)
        *reply = std::move(collected.text);
    return SerialOutcome::Success();
}

SerialOutcome PRxxx::queryInstrumentName()
{
    std::string reply;
    SerialOutcome outcome = command("D111", queryTicks_, &reply);
    // The name held before stays in place when the command fails.
    if (outcome.ok)
        instrumentName_ = PRLine2Field2(reply);
    return outcome;
}

SerialOutcome PRxxx::querySerialNumber()
{
    const InstrumentWait wait(kGettingSerialNumberText);
    std::string reply;
    SerialOutcome outcome = command("D110", queryTicks_, &reply);
    if (outcome.ok)
        serialNumber_ = PRLine2Field2(reply);
    return outcome;
}

// The counts from "D112" come first because both name lists are parsed against them. Nothing is
// stored until all three replies have arrived and parsed, so a failure leaves the earlier names
// and aperture list as they were.
SerialOutcome PRxxx::queryAccessories()
{
    std::string reply;
    if (SerialOutcome outcome = command("D112", queryTicks_, &reply); !outcome.ok)
        return outcome;
    const PRListCounts counts = ParsePRListCounts(reply);
    if (!counts.valid)
        return SerialOutcome::Failure(kPRNoDataMessage);
    std::string accessories, apertures;
    if (SerialOutcome outcome = command("D116", queryTicks_, &accessories); !outcome.ok)
        return outcome;
    if (SerialOutcome outcome = command("D117", queryTicks_, &apertures); !outcome.ok)
        return outcome;
    auto accessoryNames = ParsePRNamesByCode(accessories, counts.accessories);
    auto apertureNames = ParsePRNamesByCode(apertures, counts.apertures);
    if (!accessoryNames || !apertureNames)
        return SerialOutcome::Failure(kPRNoDataMessage);
    accessoryNames_ = std::move(*accessoryNames);
    apertureNames_ = std::move(*apertureNames);
    // The list follows the reply's line order, which is also the order of the "SF" indices.
    apertureList_.clear();
    // The raw reply is read a second time because apertureNames_ is ordered by code, not by line.
    // If the lines list code 1 as A and then code 0 as B, apertureNames_ holds B, A while this
    // list reads "A,B".
    const std::string_view cut = CutAt(apertures, "00000,");
    for (std::int64_t j = 1; j <= counts.apertures; ++j) {
        if (!apertureList_.empty())
            apertureList_ += ',';
        apertureList_ += Trimmed(Piece(Piece(cut, "\n", static_cast<int>(j)), ",", 3));
    }
    return SerialOutcome::Success();
}

SerialOutcome PRxxx::queryCurrentSetup()
{
    std::string reply;
    SerialOutcome outcome = command("D602", queryTicks_, &reply);
    if (outcome.ok)
        currentSetup_ = ParsePRCurrentSetup(reply);
    return outcome;
}

SerialOutcome PRxxx::queryDirectory(std::vector<PRStoredFile>& files)
{
    std::string reply;
    if (SerialOutcome outcome = command("D411", queryTicks_, &reply); !outcome.ok)
        return outcome;
    auto parsed = ParsePRDirectory(reply);
    if (!parsed)
        return SerialOutcome::Failure(kPRNoDataMessage);
    // The caller's vector is replaced only after the whole reply has parsed.
    files = std::move(*parsed);
    return SerialOutcome::Success();
}

SerialOutcome PRxxx::queryFileListing(const std::string& file, std::int64_t count,
                                      std::vector<PRStoredMeasurement>& measurements)
{
    std::string reply;
    if (SerialOutcome outcome = command("D412," + file, queryTicks_, &reply); !outcome.ok)
        return outcome;
    auto parsed = ParsePRFileListing(reply, count);
    if (!parsed)
        return SerialOutcome::Failure(kPRNoDataMessage);
    measurements = std::move(*parsed);
    return SerialOutcome::Success();
}

// The "C" is sent before the index is looked at, so a negative index still costs one exchange. A
// negative index and a refused aperture both fail with an empty message, whereas a closed port or
// a time-out carries its own text.
SerialOutcome PRxxx::setAperture(int index)
{
    if (SerialOutcome outcome = command("C", queryTicks_, nullptr); !outcome.ok)
        return outcome;
    if (index < 0)
        return SerialOutcome::Failure({});
    std::string reply;
    if (SerialOutcome outcome = command("SF" + std::to_string(index), queryTicks_, &reply); !outcome.ok)
        return outcome;
    return PRApertureAccepted(reply) ? SerialOutcome::Success() : SerialOutcome::Failure({});
}

SerialOutcome PRxxx::measure(std::string& reply) { return command("M5", measureTicks_, &reply); }

SerialOutcome PRxxx::measureSpectrum(PRMeasurement& measurement)
{
    std::string reply;
    if (SerialOutcome outcome = measure(reply); !outcome.ok)
        return outcome;
    measurement = ParsePRMeasurement(reply);
    // Step and point count are taken over even when the reply was refused; the values are then
    // empty, so numPoints() becomes 0. When the command itself fails, both keep their earlier
    // values.
    wavelengthStep_ = measurement.step;
    numPoints_ = static_cast<std::int64_t>(measurement.values.size());
    return measurement.ok ? SerialOutcome::Success() : SerialOutcome::Failure(measurement.message);
}

// The query limit suffices here in place of the measurement limit, as the spectrum is already
// stored and nothing is integrated.
SerialOutcome PRxxx::recall(const std::string& number, const std::string& file, std::string& reply)
{
    return command("R5," + number + "," + file, queryTicks_, &reply);
}

std::string PRxxx::accessoryName(std::int64_t code) const
{
    // The list is empty until queryAccessories() has succeeded, so until then every code gives an
    // empty name and a calibration stops at its lens check.
    if (code < 0 || code >= static_cast<std::int64_t>(accessoryNames_.size()))
        return {};
    return accessoryNames_[static_cast<std::size_t>(code)];
}

SerialCalibration PRxxx::calibrateReflective(const SerialCalibrationSettings& settings)
{
    return calibrate(true, settings);
}

SerialCalibration PRxxx::calibrateTransmissive(const SerialCalibrationSettings& settings)
{
    return calibrate(false, settings);
}

// Shared body of both calibrations; `reflective` selects the lens message, whether the tile's
// reflectance is divided out, and the absolute or relative label. The reference in force is copied
// and not changed here, so a refusal at any step leaves that object as it was.
SerialCalibration PRxxx::calibrate(bool reflective, const SerialCalibrationSettings& settings)
{
    SerialCalibration result;
    // A refused PR calibration withdraws the reference in force, as the instrument window expects.
    result.oldReferenceStaysValid = false;
    // Returns a copy of `result` with the message set. As oldReferenceStaysValid turns true only
    // after the last check, every exit through here reports the old reference as withdrawn.
    const auto fail = [&result](std::string message) {
        result.message = std::move(message);
        return result;
    };

    std::array<std::vector<double>, 4> readings;
    PRSpectrumHeader first;
    std::int64_t n = 0;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        // Pauses fall between readings only: three of 300 ticks, about 5 seconds each, for the
        // four readings.
        if (k > 0)
            PauseTicks(kReadingPauseTicks);
        std::string reply;
        if (SerialOutcome outcome = measure(reply); !outcome.ok)
            return fail(outcome.message);
        // The order of the checks decides the message: an error status is reported with the
        // instrument's own text before a readable accessory field is demanded.
        const PRSpectrumHeader header = ParsePRSpectrumHeader(reply);
        if (!header.statusValid)
            return fail(kPRNoDataMessage);
        if (header.status != 0)
            return fail(PRErrorMessage(header.status));
        if (!header.accessoryValid)
            return fail(kPRNoDataMessage);
        if (k == 0) {
            // The lens name is looked up for the first reading only; later readings must repeat
            // its code and step, which proves the same lens and keeps the four spectra on one
            // wavelength grid.
            if (!EqualsNoCase(accessoryName(header.accessoryCode), "MS-75"))
                return fail(reflective ? kPRReflectiveLensMessage : kPRTransmissiveLensMessage);
            wavelengthStep_ = header.step;
            // Tested before Resamplable() so that an unreadable second wavelength, which arrives
            // as step 0, is reported as missing data and not as an odd step.
            if (header.step < 1)
                return fail(kPRNoDataMessage);
            if (!Resamplable(header.step))
                return fail(PRStepNotResampledMessage(header.step));
            // The calibration covers 380 to 780 nm whatever the last row of the reply is; a step
            // of 4 gives 101 points.
            n = PRPointCount(header.step);
            numPoints_ = n;
            first = header;
        } else if (header.accessoryCode != first.accessoryCode || header.step != first.step) {
            return fail(kPRReadingsChangedMessage);
        }
        readings[k].assign(static_cast<std::size_t>(n), 0.0);
        // A short spectrum is refused, since the zeros filled in above would otherwise enter the
        // mean as if they had been measured.
        if (ParsePRSpectrumRows(reply, n, readings[k]) < n)
            return fail(kPRNoDataMessage);
    }

    const std::int64_t step = first.step;
    const bool tile = reflective && settings.tileReflectance != nullptr;
    // A new object starts as a copy of the current reference, if there is one, and everything that
    // belongs to this calibration is overwritten below.
    auto reference = std::make_shared<Specimen>();
    if (settings.currentReference)
        CopySpecimen(*settings.currentReference, *reference);
    reference->DataStart = 380;
    reference->DataEnd = 780;
    reference->DataInc = step;
    reference->ResizeSampledData(n, true);
    reference->DataVStart = 380;
    reference->DataVEnd = 780;
    reference->DataVNumData = n;
    reference->Instrument = settings.instrumentName;

    double total = 0.0;
    // The 1-nm table is fetched once, ahead of the loop, and stays unused without a tile.
    const Spectrum401 tile1nm = tile ? settings.tileReflectance->Copy1nm() : Spectrum401{};
    for (std::int64_t i = 0; i < n; ++i) {
        const auto j = static_cast<std::size_t>(i);
        const ListStatistics s = Stats4(readings[0][j], readings[1][j], readings[2][j], readings[3][j]);
        double value = s.mean;
        if (tile) {
            // The table starts at 380 nm, so point i lies at index i * step: with a step of 4,
            // point 10 reads index 40, which is 420 nm. The resampling steps keep the index at 400
            // or below, inside the 401 entries.
            const double reflectance = tile1nm[static_cast<std::size_t>(i * step)];
            // A zero here would make the quotient infinite or undefined, so one bad wavelength
            // refuses the whole calibration.
            if (reflectance == 0.0 || !std::isfinite(reflectance))
                return fail(PRTileZeroMessage(380 + i * step));
            value /= reflectance;
        }
        reference->DataOriginal[j] = value;
        reference->DataMin[j] = s.minimum;
        reference->DataMax[j] = s.maximum;
        reference->DataStdDev[j] = s.stdDev;
        total += value;
    }

    // The copied specimen may carry descriptions of an earlier tile or sample, so each is replaced
    // or emptied.
    reference->Id1 = "Calibration tile";
    reference->Id2.clear();
    reference->Id3.clear();
    reference->Material.clear();
    reference->Manufacturer.clear();
    reference->Model.clear();
    reference->SerialNumber.clear();
    reference->ProductionDate.clear();
    reference->Surface.clear();
    reference->Originator.clear();
    reference->Note.clear();
    reference->Type = settings.spectrumType;
    reference->Filter = settings.filter;
    reference->Geometry = settings.geometry;
    reference->Aperture = settings.aperture;
    // Without the tile's reflectance the reference is the tile's radiance, so readings become relative.
    reference->Reference = (!reflective || tile) ? "Absolute" : "Relative";
    reference->InstrIlluminant = settings.illuminant;
    reference->Backing = "N/A";
    reference->NMeasurements = 1;
    reference->AcquireNote.clear();
    reference->AcquireDate = SqlNow();
    reference->ResultsAvailable = false;
    // Has to follow the filling of DataOriginal and the range fields, from which the 1-nm data are
    // made.
    if (!reference->Init1nmData())
        return fail(PRStepNotResampledMessage(step));

    result.ok = true;
    result.oldReferenceStaysValid = true;
    // The mean runs over the stored values, after any division by the tile's reflectance. An
    // average of 2.0 with a lightThreshold of 0.1 gives a threshold of 0.2.
    result.average = total / static_cast<double>(n);
    result.threshold = settings.lightThreshold * result.average;
    result.reference = std::move(reference);
    return result;
}

} // namespace kv
