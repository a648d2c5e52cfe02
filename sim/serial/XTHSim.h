#pragma once
// A ColorEye XTH at 38400 baud: commands ended by CR; answers closed by the prompt ">". Its trigger, armed
// by "T", sends a measurement when its button is pressed.
#include "PtyDevice.h"

#include <string>
#include <utility>
#include <vector>

namespace kv::sim {

class XTHSim final : public PtyDevice {
public:
    XTHSim();
    ~XTHSim() override;

    std::string version = "2.14";
    std::string serial = "12345";
    bool whiteOk = true, blackOk = true;
    // The value of SCI at index i is sciBase + i (percent), of SCE sceBase + i.
    double sciBase = 10.0, sceBase = 5.0;
    // When not empty, the SCI and SCE bases of each measurement in turn, starting over after the last.
    std::vector<std::pair<double, double>> script;
    // The instrument's own time for each command, in ticks; the reply's time on the line comes on top. A
    // measurement of both SCI and SCE takes two readings.
    std::int64_t versionTicks = 6;  // 0.1 s
    std::int64_t resetTicks = 30;   // 0.5 s
    std::int64_t whiteTicks = 180;  // 3 s
    std::int64_t blackTicks = 120;  // 2 s
    std::int64_t readingTicks = 60; // 1 s

    // The text of a measurement reply for a code.
    std::string MeasurementReply(int code) const;
    // The instrument's button: sends a measurement for the armed code, when one is armed.
    void pressButton();

protected:
    void receive(std::string_view bytes) override;

private:
    void answer(const std::string& command);

    std::string Reply(int code, double sci, double sce) const;
    // The reply of the next measurement: the script's next bases, or the fixed ones.
    std::string NextReply(int code);
    std::int64_t MeasurementTicks(int code) const;

    std::string line_;
    int armedCode_ = 0;
    std::size_t measurements_ = 0;
};

} // namespace kv::sim
