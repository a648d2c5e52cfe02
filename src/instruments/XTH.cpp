/*
 * Drives the instrument with short commands ended by CR and takes a reply as finished at its ">"
 * prompt, except for calibrations, which go by length. A reading is taken in one of two ways:
 * measure sends the request and waits for the reply, while setMeasureType only arms the driver and
 * gatherTriggered, called repeatedly, collects the reply as it arrives. The armed state, its code
 * and the text gathered so far carry over between those calls, and disarm clears the flag and the
 * text. Everything but connect needs the link that connect opened.
 */
#include "instruments/XTH.h"

#include "instruments/ReplyFields.h"

namespace kv {
namespace {

bool EndsWithPrompt(std::string_view text) { return !text.empty() && text.back() == '>'; }

// A calibration answer is at least this long; the tested character lies in it.
constexpr std::size_t kCalibrationAnswerChars = 16;

} // namespace

XTH::XTH(SerialLinkFactory makeLink) : makeLink_(std::move(makeLink)) {}

XTH::~XTH() { disconnect(); }

SerialOutcome XTH::connect(const QString& portName, std::string& serialNumber)
{
    // Cleared at the start, so a failed connect cannot leave the serial number of an earlier
    // instrument with the caller.
    serialNumber.clear();
    if (link_)
        link_->close();
    link_ = makeLink_();
    if (const SerialOutcome opened = link_->open(portName, kBaud); !opened.ok)
        return SerialOutcome::Failure(WithCause(kXTHConnectFailedMessage, opened.message));
    link_->discardInput();
    link_->write("v\r");
    const InstrumentWait wait(kGettingSerialNumberText);
    // These 10 s cover sending the request and reading the version; the reset below has 2 s of its
    // own.
    const TickDeadline deadline(600);
    link_->waitUntilSent(deadline);
    const SerialReply version = ReadUntil(*link_, EndsWithPrompt, deadline);
    if (!XTHVersionAccepted(version.text)) {
        link_->close();
        return SerialOutcome::Failure(kXTHConnectFailedMessage);
    }
    // The serial number is read from the answer to the reset, so each successful connect also
    // resets the instrument.
    serialNumber = XTHSerialNumber(resetAnswer());
    if (serialNumber.empty()) {
        link_->close();
        return SerialOutcome::Failure(kXTHConnectFailedMessage);
    }
    return SerialOutcome::Success();
}

void XTH::disconnect()
{
    if (link_)
        link_->close();
}

bool XTH::isConnected() const { return link_ && link_->isOpen(); }

// Returns the answer as received, for connect to parse and reset() to trim. It is empty without an
// open link and may be cut short when the time runs out.
std::string XTH::resetAnswer()
{
    if (!isConnected())
        return {};
    link_->write("R\r");
    const TickDeadline deadline(120);
    link_->waitUntilSent(deadline);
    return ReadUntil(*link_, EndsWithPrompt, deadline).text;
}

std::string XTH::reset() { return std::string(Trimmed(resetAnswer())); }

// `testedChar` must be below 16: a complete answer is only sure to hold that many characters,
// which is why completeness is checked before the text is indexed.
SerialOutcome XTH::calibrate(char command, std::int64_t ticks, std::size_t testedChar, const char* failure)
{
    if (!isConnected())
        return SerialOutcome::Failure(kXTHNotConnectedMessage);
    // Input left from before would otherwise count toward the answer's sixteen characters.
    link_->discardInput();
    const char line[2] = {command, '\r'};
    // The array has no terminating zero, so its length is given explicitly.
    link_->write(std::string_view(line, 2));
    const TickDeadline deadline(ticks);
    link_->waitUntilSent(deadline);
    // The answer may come in pieces; they are joined until it is long enough to hold the tested character.
    const SerialReply answer = ReadUntil(
        *link_, [](std::string_view t) { return t.size() >= kCalibrationAnswerChars; }, deadline);
    if (!answer.complete)
        return SerialOutcome::Failure(kXTHNoAnswerMessage);
    return answer.text[testedChar] == '1' ? SerialOutcome::Success() : SerialOutcome::Failure(failure);
}

// White has 8 s and looks at the first character, black 4 s and the second. An answer starting
// with "10" would pass as white and fail as black.
SerialOutcome XTH::calibrateWhite() { return calibrate('C', 480, 0, kXTHWhiteFailedMessage); }

SerialOutcome XTH::calibrateBlack() { return calibrate('B', 240, 1, kXTHBlackFailedMessage); }

// Success means that the request was sent, not that a reading came; the reading is fetched through
// gatherTriggered.
SerialOutcome XTH::setMeasureType(int code)
{
    if (!isConnected())
        return SerialOutcome::Failure(kXTHNotConnectedMessage);
    // A reply gathered in part before a stop would shift the lines of the next one: start clean.
    link_->discardInput();
    triggerText_.clear();
    link_->write("T " + std::to_string(code) + "\r");
    link_->waitUntilSent(TickDeadline(60));
    armed_ = true;
    // The code is kept because the reply is parsed by it, possibly many calls later.
    armedCode_ = code;
    return SerialOutcome::Success();
}

// Never waits: it takes what has arrived and returns. True means the reply is finished, well or
// badly, so the caller must look at `measurement` or `message`; false means nothing is finished
// yet or the driver is not armed.
bool XTH::gatherTriggered(std::optional<XTHMeasurement>& measurement, std::string& message)
{
    measurement.reset();
    message.clear();
    if (!armed_ || !isConnected())
        return false;
    triggerText_ += link_->read();
    // Tested before the prompt, so text over the limit is refused even if it ends in ">".
    if (triggerText_.size() > kXTHMaxReplyBytes) {
        // Far more than any reply without its prompt: no reply, and nothing of it may head the next one.
        disarm();
        message = kXTHBadReplyMessage;
        return true;
    }
    if (!EndsWithPrompt(triggerText_))
        return false;
    // One arming serves one reply, even a bad one; the next reading needs setMeasureType again.
    armed_ = false;
    measurement = ParseXTHMeasurement(triggerText_, armedCode_);
    if (!measurement)
        message = kXTHBadReplyMessage;
    triggerText_.clear();
    return true;
}

void XTH::disarm()
{
    armed_ = false;
    triggerText_.clear();
    if (isConnected())
        link_->discardInput();
}

// `measurement` is written only on success. A reply without its prompt is reported as no answer,
// and a finished one that does not parse as a bad reply.
SerialOutcome XTH::measure(int code, XTHMeasurement& measurement)
{
    if (!isConnected())
        return SerialOutcome::Failure(kXTHNotConnectedMessage);
    link_->discardInput();
    link_->write("M " + std::to_string(code) + "\r");
    const TickDeadline deadline(measureTicks_);
    link_->waitUntilSent(deadline);
    const SerialReply reply = ReadUntil(*link_, EndsWithPrompt, deadline);
    if (!reply.complete)
        return SerialOutcome::Failure(kXTHNoAnswerMessage);
    auto parsed = ParseXTHMeasurement(reply.text, code);
    if (!parsed)
        return SerialOutcome::Failure(kXTHBadReplyMessage);
    measurement = std::move(*parsed);
    return SerialOutcome::Success();
}

} // namespace kv
