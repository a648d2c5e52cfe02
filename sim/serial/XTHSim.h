#pragma once
// A ColorEye XTH: commands ended by CR; answers closed by the prompt ">". Its trigger, armed by "T", sends
// a measurement when its button is pressed.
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

    std::string line_;
    int armedCode_ = 0;
    std::size_t measurements_ = 0;
};

} // namespace kv::sim
