#pragma once
// A PR-xxx spectroradiometer: remote mode after six NULs and "PHOTO", commands ended by CR answered with
// their echo, the reply lines and the prompt ">", "Q" leaving remote mode.
#include "PtyDevice.h"

#include <map>
#include <string>
#include <vector>

namespace kv::sim {

struct PRSimReading {
    int status = 0;
    int accessory = -1; // -1: the mounted accessory
    int step = 0;       // 0: the instrument's step
    int last = 780;     // the wavelength of the last row
    bool silent = false; // no reply at all
};

class PRxxxSim final : public PtyDevice {
public:
    PRxxxSim();
    ~PRxxxSim() override;

    // Instrument description; set before the driver connects.
    std::string name = "PR-655";
    std::string serial = "65012345";
    std::string setup = "MS-75,1 deg";
    std::vector<std::string> accessories{"MS-75", "SL-1X", "CA-5"};
    std::vector<std::string> apertures{"1 deg", "1/2 deg", "1/4 deg", "1/8 deg"};
    int mountedAccessory = 0;
    int step = 4;
    // The radiance level of each "M5" in turn (repeating); a value at w nm is level x (1 + (w - 380) / 400).
    std::vector<double> levels{0.50, 0.52, 0.48, 0.50};
    // Departures of single "M5" readings, by their number from 0.
    std::map<int, PRSimReading> readings;
    // Set true to refuse the handshake.
    bool refuseRemote = false;

    // The text of a spectrum reply for one reading, as the instrument sends it after its echo.
    static std::string SpectrumReply(int status, int accessory, int step, double level, int last = 780);
    int measurementsTaken() const;
    int nulsBeforeHandshake() const;

protected:
    void receive(std::string_view bytes) override;

private:
    void answer(const std::string& command);

    std::string line_;
    bool remote_ = false;
    int nuls_ = 0;
    int nulsAtHandshake_ = 0;
    int measurements_ = 0;
};

} // namespace kv::sim
