#pragma once
// A Spectrolino at 9600 baud: requests are ";" and numbers ended by CR LF, answers ":" and numbers ended by
// CR LF.
#include "PtyDevice.h"

#include <set>
#include <string>
#include <vector>

namespace kv::sim {

class SpectrolinoSim final : public PtyDevice {
public:
    SpectrolinoSim();
    ~SpectrolinoSim() override;

    int filterCode = 1; // "None"
    int serialLow = 1234, serialHigh = 2;
    // Level of each reading in turn; the value at 380 + 10 i nm is level x (1 + i / 36).
    std::vector<double> levels{0.50, 0.52, 0.48, 0.50};
    // Requests answered with a refusal (": 31 1", or no ": 37" for the measurements).
    std::set<std::string> refused;
    // Readings (from 0) whose status stays "not ready".
    std::set<int> notReady;
    // The instrument's own time for each kind of request, in ticks; the answer's time on the line comes on
    // top, and is all a spectrum takes (about a third of a second for reflectances).
    std::int64_t requestTicks = 4; // queries, settings and status
    std::int64_t resetTicks = 12;  // 0.2 s
    std::int64_t whiteTicks = 90;  // 1.5 s
    std::int64_t darkTicks = 60;   // 1 s
    std::int64_t readingTicks = 9; // a flash and its reading, before the answer

    int readingsStarted() const;
    // The measurement mode each reading was started in: the number of the last mode request taken ("; 77"
    // with 155 reflective, 157 emissive, 158 absolute photometric), 0 when none was since the reset.
    std::vector<int> readingModes() const;

protected:
    void receive(std::string_view bytes) override;

private:
    void answer(const std::string& request);

    std::string line_;
    int readings_ = 0;
    bool ready_ = false;
    int mode_ = 0;
    std::vector<int> readingModes_;
};

} // namespace kv::sim
