#include "XTHSim.h"

#include <cstdio>
#include <cstdlib>

namespace kv::sim {
namespace {

std::string Block(double base)
{
    std::string text;
    char buffer[32];
    for (int k = 0; k < 7; ++k) {
        const int fields = k < 6 ? 6 : 4;
        for (int f = 0; f < fields; ++f) {
            std::snprintf(buffer, sizeof buffer, "%s%.2f", f ? "," : "", base + 6 * k + f);
            text += buffer;
        }
        text += "\r\n";
    }
    return text;
}

} // namespace

XTHSim::XTHSim() : PtyDevice(38400) { start(); }

XTHSim::~XTHSim() { stop(); }

std::string XTHSim::MeasurementReply(int code) const { return Reply(code, sciBase, sceBase); }

std::string XTHSim::Reply(int code, double sci, double sce) const
{
    std::string text = "M";
    text += std::to_string(code);
    text += "\r\n";
    if (code == 3 || code == 12)
        return text + Block(sci) + "SCE\r\n\r\n" + Block(sce) + ">";
    return text + Block(code == 1 || code == 8 ? sce : sci) + ">";
}

std::string XTHSim::NextReply(int code)
{
    if (script.empty())
        return MeasurementReply(code);
    const auto [sci, sce] = script[measurements_++ % script.size()];
    return Reply(code, sci, sce);
}

std::int64_t XTHSim::MeasurementTicks(int code) const
{
    return code == 3 || code == 12 ? 2 * readingTicks : readingTicks;
}

void XTHSim::pressButton()
{
    std::lock_guard device(deviceMutex_);
    int code;
    {
        std::lock_guard lock(mutex_);
        code = armedCode_;
        armedCode_ = 0;
    }
    if (code != 0) {
        record("button");
        reply("button", NextReply(code), MeasurementTicks(code));
    }
}

void XTHSim::receive(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c == '\r') {
            const std::string command = line_;
            line_.clear();
            record(command);
            answer(command);
            continue;
        }
        line_ += c;
    }
}

void XTHSim::answer(const std::string& command)
{
    if (command == "v")
        return reply(command, version + "\r\n>", versionTicks);
    if (command == "R")
        return reply(command, "  " + serial + "\r\n>", resetTicks);
    if (command == "C")
        return reply(command, whiteOk ? "1000000000000000\r\n>" : "0000000000000000\r\n>", whiteTicks);
    if (command == "B")
        return reply(command, blackOk ? "0100000000000000\r\n>" : "0000000000000000\r\n>", blackTicks);
    if (command.rfind("T ", 0) == 0) {
        std::lock_guard lock(mutex_);
        armedCode_ = std::atoi(command.c_str() + 2);
        return;
    }
    if (command.rfind("M ", 0) == 0) {
        const int code = std::atoi(command.c_str() + 2);
        return reply(command, NextReply(code), MeasurementTicks(code));
    }
}

} // namespace kv::sim
