#pragma once
// The ColorEye XTH over a serial line at 38400 baud: connect and identify, white and black calibration,
// measurement on command ("M") or by the instrument's own trigger ("T", then gathered by a timer).
#include "instruments/SerialLink.h"
#include "instruments/XTHReplies.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kv {

inline constexpr const char* kXTHConnectFailedMessage = "Unable to connect to the ColorEye XTH.";
inline constexpr const char* kXTHNoAnswerMessage = "The ColorEye XTH did not answer in time.";
inline constexpr const char* kXTHBadReplyMessage = "The ColorEye XTH sent an incomplete measurement.";
inline constexpr const char* kXTHWhiteFailedMessage = "White calibration failed.";
inline constexpr const char* kXTHBlackFailedMessage = "Black calibration failed.";
inline constexpr const char* kXTHNotConnectedMessage = "The ColorEye XTH is not connected.";

class XTH {
public:
    static constexpr std::int32_t kBaud = 38400;

    explicit XTH(SerialLinkFactory makeLink = MakeQtSerialLink);
    ~XTH();
    XTH(const XTH&) = delete;
    XTH& operator=(const XTH&) = delete;

    // Bound of a measurement's wait for the prompt.
    void setMeasureTicks(std::int64_t ticks) { measureTicks_ = ticks; }

    // Opens the port, asks for the version and resets; gives the serial number. A port held before is
    // closed first, and one on which the identification failed is closed again.
    SerialOutcome connect(const QString& portName, std::string& serialNumber);
    void disconnect();
    bool isConnected() const;

    // "R": the answer, trimmed.
    std::string reset();
    SerialOutcome calibrateWhite();
    SerialOutcome calibrateBlack();

    // "T code": arms the instrument's trigger, dropping input and text gathered before; the reply is
    // gathered by gatherTriggered.
    SerialOutcome setMeasureType(int code);
    // Appends what has arrived to the trigger's text; true when it ended with the prompt, and then the
    // text is parsed with the armed code, disarmed and emptied. A reply that cannot be parsed, or input
    // past kXTHMaxReplyBytes without the prompt (then dropped with what waits at the port), sets `message`
    // and yields no measurement.
    bool gatherTriggered(std::optional<XTHMeasurement>& measurement, std::string& message);
    bool triggerArmed() const { return armed_; }
    // Forgets an armed trigger and the reply text gathered for it, and drops what waits at the port: a
    // stopped run must not take a half-gathered reply as the head of its next one.
    void disarm();

    // "M code": measures and parses at once.
    SerialOutcome measure(int code, XTHMeasurement& measurement);

private:
    // The answer to "R" as it arrived, prompt included.
    std::string resetAnswer();
    SerialOutcome calibrate(char command, std::int64_t ticks, std::size_t testedChar, const char* failure);

    SerialLinkFactory makeLink_;
    std::unique_ptr<SerialLink> link_;
    std::int64_t measureTicks_ = 1800; // 30 s
    bool armed_ = false;
    int armedCode_ = 0;
    std::string triggerText_;
};

} // namespace kv
