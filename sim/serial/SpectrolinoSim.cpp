#include "SpectrolinoSim.h"

#include <cstdio>
#include <cstdlib>

namespace kv::sim {

SpectrolinoSim::SpectrolinoSim() : PtyDevice(9600) { start(); }

SpectrolinoSim::~SpectrolinoSim() { stop(); }

int SpectrolinoSim::readingsStarted() const
{
    std::lock_guard lock(mutex_);
    return readings_;
}

std::vector<int> SpectrolinoSim::readingModes() const
{
    std::lock_guard lock(mutex_);
    return readingModes_;
}

void SpectrolinoSim::receive(std::string_view bytes)
{
    for (const char c : bytes) {
        line_ += c;
        if (line_.size() >= 2 && line_.compare(line_.size() - 2, 2, "\r\n") == 0) {
            const std::string request = line_.substr(0, line_.size() - 2);
            line_.clear();
            record(request);
            answer(request);
        }
    }
}

void SpectrolinoSim::answer(const std::string& request)
{
    if (refused.count(request)) {
        reply(request, ": 31 1\r\n", requestTicks);
        return;
    }
    if (request == "; 0") {
        std::string text = ": 11 1 0 0 0 ";
        text += std::to_string(filterCode);
        text += " 0\r\n";
        reply(request, text, requestTicks);
    } else if (request == "; 181") {
        std::string text = ": 182 83 112 101 99 116 114 111 108 105 110 111 0";
        for (int field = 15; field <= 29; ++field)
            text += " 0";
        text += ' ';
        text += std::to_string(serialLow);
        text += ' ';
        text += std::to_string(serialHigh);
        text += "\r\n";
        reply(request, text, requestTicks);
    } else if (request == "; 34 9 7") {
        reply(request, ": 37 19\r\n", whiteTicks);
    } else if (request == "; 34 9 8") {
        reply(request, ": 37 52\r\n", darkTicks);
    } else if (request == "; 32") {
        int n;
        {
            std::lock_guard lock(mutex_);
            n = readings_++;
            readingModes_.push_back(mode_);
        }
        ready_ = !notReady.count(n);
        reply(request, ": 37 0\r\n", readingTicks);
    } else if (request == "; 7") {
        reply(request, ready_ ? ": 18 1 0\r\n" : ": 18 0 0\r\n", requestTicks);
    } else if (request == "; 184 9 0") {
        int n;
        {
            std::lock_guard lock(mutex_);
            n = readings_ - 1;
        }
        const double level = levels.empty() || n < 0 ? 0.0 : levels[static_cast<std::size_t>(n) % levels.size()];
        std::string text = ": 185 9 0";
        char buffer[32];
        for (int i = 0; i < 36; ++i) {
            std::snprintf(buffer, sizeof buffer, " %.6f", level * (1.0 + i / 36.0));
            text += buffer;
        }
        // The reading is held in the instrument: its time is the answer's on the line.
        reply(request, text + "\r\n");
    } else {
        const bool reset = request == "; 90 1 4 5";
        if (request.rfind("; 77 ", 0) == 0)
            mode_ = std::atoi(request.c_str() + 5);
        else if (reset)
            mode_ = 0;
        reply(request, ": 31 0\r\n", reset ? resetTicks : requestTicks);
    }
}

} // namespace kv::sim
