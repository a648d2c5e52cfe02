#pragma once
// The Photo Research PR-xxx spectroradiometer in remote mode over a serial line: link, identity and
// set-up queries, the stored-file directory, aperture selection, "M5" measurements and the white-tile
// and light-box calibrations. Replies are parsed by PRxxxReplies; this class owns the port and the
// instrument's description, and bounds every prompt wait.
#include "instruments/PRxxxReplies.h"
#include "instruments/SerialCalibration.h"
#include "instruments/SerialLink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* kPRConnectFailedMessage = "Unable to connect to the Photo Research instrument.";
inline constexpr const char* kPRNoAnswerMessage = "The Photo Research instrument did not answer in time.";
inline constexpr const char* kPRReflectiveLensMessage =
    "The MS-75 lens must be mounted and selected for reflective measurements.";
inline constexpr const char* kPRTransmissiveLensMessage =
    "The MS-75 lens must be mounted and selected for transmissive measurements.";
inline constexpr const char* kPRReadingsChangedMessage =
    "The lens or the wavelength step changed between the calibration readings.";
inline constexpr const char* kPRNotConnectedMessage = "The Photo Research instrument is not connected.";
// "The instrument's wavelength step of <n> nm cannot be resampled."
std::string PRStepNotResampledMessage(std::int64_t step);
// "The white tile reference is zero at <n> nm."
std::string PRTileZeroMessage(std::int64_t wavelength);

class PRxxx {
public:
    static constexpr std::int32_t kBaud = 9600;
    static constexpr std::int64_t kCharTicks = 10;     // pause after each character sent
    static constexpr std::int64_t kQuitCharTicks = 20; // pause after the "Q" of a disconnect
    static constexpr std::int64_t kHandshakeTicks = 60;
    static constexpr std::int64_t kReadingPauseTicks = 300; // between calibration readings

    explicit PRxxx(SerialLinkFactory makeLink = MakeQtSerialLink);
    ~PRxxx();
    PRxxx(const PRxxx&) = delete;
    PRxxx& operator=(const PRxxx&) = delete;

    // Bounds of the prompt waits: queries, and measurements (which include the instrument's own
    // integration, up to a minute in dim light).
    void setPromptTicks(std::int64_t queryTicks, std::int64_t measureTicks);

    // Opens the port and asks for remote mode. A port held before is closed first; a port whose
    // handshake failed is closed again.
    SerialOutcome connect(const QString& portName);
    // Sends "Q" and closes the port; nothing when no port is open.
    void disconnect();
    bool isConnected() const;

    SerialOutcome queryInstrumentName(); // "D111"
    SerialOutcome querySerialNumber();   // "D110"
    SerialOutcome queryAccessories();    // "D112", "D116", "D117"
    SerialOutcome queryCurrentSetup();   // "D602"
    SerialOutcome queryDirectory(std::vector<PRStoredFile>& files);                                  // "D411"
    SerialOutcome queryFileListing(const std::string& file, std::int64_t count,
                                   std::vector<PRStoredMeasurement>& measurements);                  // "D412,"
    // "C", then "SF" with the index; a negative index selects nothing and fails.
    SerialOutcome setAperture(int index);
    // "M5": measures and hands back the whole reply, prompt included.
    SerialOutcome measure(std::string& reply);
    // "M5" as the measurement readers take it: the spectrum from 380 nm to the last row, or the
    // instrument's error message, a time-out or kPRNoDataMessage.
    SerialOutcome measureSpectrum(PRMeasurement& measurement);
    // "R5,": a stored measurement's spectrum reply.
    SerialOutcome recall(const std::string& number, const std::string& file, std::string& reply);

    SerialCalibration calibrateReflective(const SerialCalibrationSettings& settings);
    SerialCalibration calibrateTransmissive(const SerialCalibrationSettings& settings);

    // The accessory with that code; empty for a code outside the instrument's list.
    std::string accessoryName(std::int64_t code) const;

    const std::string& instrumentName() const { return instrumentName_; }
    const std::string& serialNumber() const { return serialNumber_; }
    const std::string& currentSetup() const { return currentSetup_; }
    const std::vector<std::string>& accessoryNames() const { return accessoryNames_; }
    const std::vector<std::string>& apertureNames() const { return apertureNames_; }
    // The aperture names joined by ",", in the order the instrument lists them.
    const std::string& apertureList() const { return apertureList_; }
    std::int64_t wavelengthStep() const { return wavelengthStep_; }
    std::int64_t numPoints() const { return numPoints_; }

private:
    void sendPaced(std::string_view text, std::int64_t ticksPerChar);
    SerialOutcome command(std::string_view text, std::int64_t promptTicks, std::string* reply);
    SerialCalibration calibrate(bool reflective, const SerialCalibrationSettings& settings);

    SerialLinkFactory makeLink_;
    std::unique_ptr<SerialLink> link_;
    bool connected_ = false;
    std::int64_t queryTicks_ = 600;    // 10 s
    std::int64_t measureTicks_ = 3600; // 60 s

    std::string instrumentName_, serialNumber_, currentSetup_, apertureList_;
    std::vector<std::string> accessoryNames_, apertureNames_;
    std::int64_t wavelengthStep_ = 0;
    std::int64_t numPoints_ = 0;
};

} // namespace kv
