#pragma once
// The Spectrolino over a serial line: one request, one answer line, accepted only when the text from its
// first ":" begins with the expected answer. Each exchange waits at most the instrument's time for that
// request and returns as soon as the answer line is complete.
#include "instruments/SerialCalibration.h"
#include "instruments/SerialLink.h"
#include "instruments/SpectrolinoReplies.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kv {

inline constexpr const char* kSpectrolinoConnectFailedMessage = "Unable to connect to the Spectrolino.";
inline constexpr const char* kSpectrolinoNotConnectedMessage = "The Spectrolino is not connected.";

// The two ways the instrument reads: reflectance against its white reference, and emission in absolute
// photometric units (displays, and the light box behind a transmissive sample).
enum class SpectrolinoMode { Reflectance, Emission };

class Spectrolino {
public:
    static constexpr std::int32_t kBaud = 9600;
    static constexpr std::int64_t kMeasureToStatusTicks = 90;

    explicit Spectrolino(SerialLinkFactory makeLink = MakeQtSerialLink);
    ~Spectrolino();
    Spectrolino(const Spectrolino&) = delete;
    Spectrolino& operator=(const Spectrolino&) = delete;

    // Opens the port and checks that the instrument answers; a port held before is closed first, and a
    // port on which nothing answered is closed again.
    SerialOutcome connect(const QString& portName);
    void disconnect();
    bool isConnected() const;

    // The serial number, empty when the instrument does not name itself as the Spectrolino.
    std::string checkDeviceName();
    bool setReflectiveMode();
    bool setEmissiveMode();
    bool setAbsolutePhotometric();
    bool setIlluminantA();
    bool setIlluminantD65();
    bool reset();
    // Puts the instrument in the mode: the reflective mode, or the emissive mode made absolute photometric
    // (as the calibrations leave it). True when every request was accepted.
    bool setMode(SpectrolinoMode mode);
    // The mode in which this driver last left the instrument; none before any mode was set, after a reset
    // and after a change that was not accepted.
    std::optional<SpectrolinoMode> mode() const;
    bool measureWhiteReference();
    bool measureDarkReference();
    // The installed filter's code; -1 when the answer was not accepted.
    std::int64_t filterType();
    // True when the instrument started a reading (": 37 0").
    bool measure();
    // 1 when a reading is ready to fetch; 0 when nothing answered.
    std::int64_t status();
    // The reading, 380 to 730 nm at 10 nm; false (values untouched) when no complete spectrum came.
    bool spectrum(std::array<double, kSpectrolinoValues>& values);

    // Reset, white reference and the mode of the chosen measurement type; on failure the message names
    // the step that failed.
    SerialOutcome calibrate(const SerialCalibrationSettings& settings);
    // Four readings of the light box averaged into a new transmission reference.
    SerialCalibration calibrateTransmissive(const SerialCalibrationSettings& settings);

private:
    std::string exchange(std::string_view request, bool flush, std::int64_t ticks);
    bool expect(std::string_view request, std::int64_t ticks, std::string_view accepted);

    // What the mode requests accepted so far have made of the instrument.
    enum class ModeState { Unknown, Reflective, Emissive, EmissiveAbsolute };
    bool setModeState(bool accepted, ModeState state);

    SerialLinkFactory makeLink_;
    std::unique_ptr<SerialLink> link_;
    ModeState mode_ = ModeState::Unknown;
};

} // namespace kv
