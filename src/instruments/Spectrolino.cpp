/*
 * Drives the instrument by sending one request line at a time over the link and judging the answer
 * line that comes back. Requests go through exchange, which returns the raw text; expect or a
 * parser then decides whether it counts. The mode requests also record in mode_ what the
 * instrument was last brought to, and mode() reports from that record without asking the
 * instrument. The two calibrations chain these steps and stop at the first one refused. A
 * successful connect must come first: without an open link exchange sends nothing and returns
 * empty text, which counts as no answer.
 */
#include "instruments/Spectrolino.h"

#include "instruments/ReplyFields.h"
#include "model/Statistics.h"

namespace kv {

Spectrolino::Spectrolino(SerialLinkFactory makeLink) : makeLink_(std::move(makeLink)) {}

Spectrolino::~Spectrolino() { disconnect(); }

SerialOutcome Spectrolino::connect(const QString& portName)
{
    // The old link lets go of its port before the new one opens, since both may name the same
    // port.
    if (link_)
        link_->close();
    link_ = makeLink_();
    // A mode recorded over the earlier connection says nothing about the instrument found on this
    // one.
    mode_ = ModeState::Unknown;
    if (const SerialOutcome opened = link_->open(portName, kBaud); !opened.ok)
        return SerialOutcome::Failure(WithCause(kSpectrolinoConnectFailedMessage, opened.message));
    // This is the request filterType sends too, but here only the head of the answer counts, as
    // proof that the instrument is there. Ticks run at 60 a second, so it has half a second to
    // answer.
    if (!expect("; 0", 30, ": 11")) {
        link_->close();
        return SerialOutcome::Failure(kSpectrolinoConnectFailedMessage);
    }
    return SerialOutcome::Success();
}

void Spectrolino::disconnect()
{
    if (link_)
        link_->close();
}

bool Spectrolino::isConnected() const { return link_ && link_->isOpen(); }

// Sends the request with CR LF and gathers text until an answer line is complete or the time is
// up. The text may therefore be empty or cut short, and callers must parse it before they rely on
// it. With `flush` set, unread input is dropped first; otherwise a late answer to an earlier
// request could be taken for the answer to this one.
std::string Spectrolino::exchange(std::string_view request, bool flush, std::int64_t ticks)
{
    if (!link_ || !link_->isOpen())
        return {};
    if (flush)
        link_->discardInput();
    std::string line(request);
    line += "\r\n";
    link_->write(line);
    // One deadline covers both sending and answering, so time spent on sending shortens the wait
    // for the answer.
    const TickDeadline deadline(ticks);
    link_->waitUntilSent(deadline);
    return ReadUntil(*link_, SpectrolinoAnswerComplete, deadline).text;
}

bool Spectrolino::expect(std::string_view request, std::int64_t ticks, std::string_view accepted)
{
    return SpectrolinoAccepted(exchange(request, true, ticks), accepted);
}

std::string Spectrolino::checkDeviceName()
{
    const InstrumentWait wait(kGettingSerialNumberText);
    return SpectrolinoSerialNumber(exchange("; 181", true, 30));
}
// A request refused or left unanswered may still have changed the instrument, so the record falls
// back to Unknown rather than keeping the earlier mode.
bool Spectrolino::setModeState(bool accepted, ModeState state)
{
    mode_ = accepted ? state : ModeState::Unknown;
    return accepted;
}

bool Spectrolino::setReflectiveMode() { return setModeState(expect("; 77 155", 30, ": 31 0"), ModeState::Reflective); }
bool Spectrolino::setEmissiveMode() { return setModeState(expect("; 77 157", 30, ": 31 0"), ModeState::Emissive); }
bool Spectrolino::setAbsolutePhotometric()
{
    // Absolute photometric units are a setting of the emissive mode; after anything else what the instrument
    // makes of it is not known.
    const ModeState after = mode_ == ModeState::Emissive ? ModeState::EmissiveAbsolute : ModeState::Unknown;
    // `after` is worked out before the request because setModeState overwrites mode_. From
    // Emissive an accepted request gives EmissiveAbsolute; a second call in a row starts from
    // EmissiveAbsolute and so ends in Unknown.
    return setModeState(expect("; 77 158", 30, ": 31 0"), after);
}

bool Spectrolino::setMode(SpectrolinoMode mode)
{
    if (mode == SpectrolinoMode::Reflectance)
        return setReflectiveMode();
    // The order matters: setAbsolutePhotometric records a known mode only when setEmissiveMode has
    // just left Emissive. A refusal of the first request keeps the second from being sent.
    return setEmissiveMode() && setAbsolutePhotometric();
}

// Emissive alone is reported as no mode, because Emission promises absolute photometric units and
// that request has not yet been accepted.
std::optional<SpectrolinoMode> Spectrolino::mode() const
{
    switch (mode_) {
    case ModeState::Reflective: return SpectrolinoMode::Reflectance;
    case ModeState::EmissiveAbsolute: return SpectrolinoMode::Emission;
    case ModeState::Unknown:
    case ModeState::Emissive: break;
    }
    return std::nullopt;
}

bool Spectrolino::setIlluminantA() { return expect("; 22 0 1 0 0", 30, ": 31 0"); }
bool Spectrolino::setIlluminantD65() { return expect("; 22 0 1 2 0", 30, ": 31 0"); }
bool Spectrolino::reset()
{
    // Whatever the reset leaves the instrument in, it is no mode that this driver set.
    mode_ = ModeState::Unknown;
    return expect("; 90 1 4 5", 30, ": 31 0");
}
// The reference readings are given 3 s here and 2 s for the dark one, against half a second for a
// plain setting.
bool Spectrolino::measureWhiteReference() { return expect("; 34 9 7", 180, ": 37 19"); }
bool Spectrolino::measureDarkReference() { return expect("; 34 9 8", 120, ": 37 52"); }

std::int64_t Spectrolino::filterType()
{
    return SpectrolinoFilterCode(exchange("; 0", true, 150)).value_or(-1);
}

// Nothing is dropped before this request or the one in status(), so input already waiting is
// joined to the answer and takes part in the test.
bool Spectrolino::measure() { return SpectrolinoAccepted(exchange("; 32", false, 15), ": 37 0"); }

std::int64_t Spectrolino::status() { return SpectrolinoStatus(exchange("; 7", false, 15)); }

bool Spectrolino::spectrum(std::array<double, kSpectrolinoValues>& values)
{
    const auto parsed = SpectrolinoSpectrum(exchange("; 184 9 0", true, 30));
    if (!parsed)
        return false;
    values = *parsed;
    return true;
}

// The white reference is taken in reflective mode for every type, after the illuminant is chosen
// for a reflective one. Monitor and transmissive types then move on to emissive mode; any other
// type ends in reflective mode.
SerialOutcome Spectrolino::calibrate(const SerialCalibrationSettings& settings)
{
    if (!isConnected())
        return SerialOutcome::Failure(kSpectrolinoNotConnectedMessage);
    link_->discardInput();
    if (!reset())
        return SerialOutcome::Failure("Reset error");
    if (!setReflectiveMode())
        return SerialOutcome::Failure("Set reflective measurement mode error");
    link_->discardInput();
    const SpectrumType type = settings.spectrumType;
    if (type == SpectrumType::Reflective) {
        // An illuminant other than A or D65 sends no request and is not an error; the instrument
        // keeps what the reset left.
        if (EqualsNoCase(settings.illuminant, "A")) {
            if (!setIlluminantA())
                return SerialOutcome::Failure("Set illuminant A error");
        } else if (EqualsNoCase(settings.illuminant, "D65")) {
            if (!setIlluminantD65())
                return SerialOutcome::Failure("Set illuminant D65 error");
        }
    }
    if (!measureWhiteReference())
        return SerialOutcome::Failure("Measure white reference error");
    if (type == SpectrumType::EmissiveMonitor || type == SpectrumType::Transmissive) {
        if (!setEmissiveMode())
            return SerialOutcome::Failure("Set emissive measurement mode error");
        // The dark reading falls between the two mode requests. It leaves mode_ at Emissive, so
        // the absolute photometric request after it still ends in EmissiveAbsolute and mode()
        // reports Emission.
        if (!measureDarkReference())
            return SerialOutcome::Failure("Measure dark reference error");
        if (!setAbsolutePhotometric())
            return SerialOutcome::Failure(" Set absolute photometric mode error");
        return SerialOutcome::Success();
    }
    if (type == SpectrumType::Reflective) {
        const std::int64_t code = filterType();
        if (code == -1)
            return SerialOutcome::Failure("Determine filter error ");
        // The code is compared by name, in any case: code 5 becomes "UV-Cut" and passes when the
        // settings ask for "uv-cut".
        if (!EqualsNoCase(SpectrolinoFilterName(code), settings.filter))
            return SerialOutcome::Failure("Wrong filter installed error");
    }
    return SerialOutcome::Success();
}

SerialCalibration Spectrolino::calibrateTransmissive(const SerialCalibrationSettings& settings)
{
    SerialCalibration result; // a failure leaves the reference in force valid
    // Each use comes before result.reference is set, so a failed calibration hands back its
    // message and no new reference.
    const auto fail = [&result](std::string message) {
        result.message = std::move(message);
        return result;
    };
    if (!isConnected())
        return fail(kSpectrolinoNotConnectedMessage);
    if (!setEmissiveMode())
        return fail("Set emissive measurement mode error");
    if (!setAbsolutePhotometric())
        return fail(" Set absolute photometric mode error");

    std::array<std::array<double, kSpectrolinoValues>, 4> readings{};
    for (auto& reading : readings) {
        if (!measure())
            return fail("Calibration failed.");
        // The status is asked once, 1.5 s after the start, and not polled. A reading that is not
        // ready by then ends the whole calibration, and the readings already taken are dropped.
        PauseTicks(kMeasureToStatusTicks);
        if (status() != 1)
            return fail("Calibration failed.");
        if (!spectrum(reading))
            return fail("Calibration failed.");
    }

    // The new values go into a copy, so the current reference stays unchanged even if a later step
    // fails. Fields not set below keep what CopySpecimen brought over.
    auto reference = std::make_shared<Specimen>();
    if (settings.currentReference)
        CopySpecimen(*settings.currentReference, *reference);
    reference->Type = SpectrumType::Transmissive;
    reference->DataStart = 380;
    reference->DataEnd = 730;
    reference->DataInc = 10;
    // The range above gives (730 - 380) / 10 + 1 = 36 points, which must agree with
    // kSpectrolinoValues. The arrays are sized before the loop writes to them by index.
    reference->ResizeSampledData(static_cast<std::int64_t>(kSpectrolinoValues), true);
    double total = 0.0;
    for (std::size_t i = 0; i < kSpectrolinoValues; ++i) {
        // The statistics run across the four readings at one wavelength, not along the spectrum.
        const ListStatistics s = Stats4(readings[0][i], readings[1][i], readings[2][i], readings[3][i]);
        reference->DataOriginal[i] = s.mean;
        reference->DataMin[i] = s.minimum;
        reference->DataMax[i] = s.maximum;
        reference->DataStdDev[i] = s.stdDev;
        total += s.mean;
    }
    reference->Instrument = settings.instrumentName.empty() ? std::string("Spectrolino") : settings.instrumentName;
    reference->NMeasurements = 4;
    reference->ResultsAvailable = false;
    // The 1-nm data must describe the new values, not those of the reference this one replaces.
    if (!reference->Init1nmData())
        return fail("Calibration failed.");

    result.ok = true;
    result.average = total / static_cast<double>(kSpectrolinoValues);
    // The threshold is a fraction of the mean over all 36 wavelengths: an average of 50 with a
    // lightThreshold of 0.1 gives 5.
    result.threshold = settings.lightThreshold * result.average;
    result.reference = std::move(reference);
    return result;
}

} // namespace kv
