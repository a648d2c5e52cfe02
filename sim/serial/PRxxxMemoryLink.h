#pragma once
// A PR-xxx reached without a port: the driver's bytes are answered in the same thread from a stored memory,
// so that the cost of an import is the program's own and not the line's. It knows the handshake, the
// identity and accessory queries and the stored-measurement commands.
#include "PRxxxSim.h"
#include "instruments/SerialLink.h"

#include <set>
#include <string>
#include <vector>

namespace kv::sim {

class PRxxxMemoryLink final : public SerialLink {
public:
    explicit PRxxxMemoryLink(std::vector<PRSimFile> memory) : memory_(std::move(memory)) {}

    SerialOutcome open(const QString&, std::int32_t) override
    {
        open_ = true;
        return SerialOutcome::Success();
    }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    void discardInput() override { pending_.clear(); }
    bool write(std::string_view bytes) override
    {
        for (const char c : bytes) {
            if (c == '\0')
                continue;
            if (c == '\r') {
                answer(line_);
                line_.clear();
                continue;
            }
            line_ += c;
            if (line_ == "PHOTO") {
                // A refused handshake is an instrument that never enters remote mode.
                if (refused.count(line_) == 0)
                    pending_ += " REMOTE MODE\r\n";
                line_.clear();
            } else if (line_ == "Q") {
                line_.clear();
            }
        }
        return open_;
    }
    bool waitUntilSent(const TickDeadline&) override { return true; }
    std::string read() override { return std::exchange(pending_, {}); }
    bool waitForInput(const TickDeadline&) override { return !pending_.empty(); }

    std::string name = "PR-655";
    std::string serial = "65012345";
    std::vector<std::string> accessories{"MS-75", "SL-1X", "CR-250"};
    // Commands answered with an error status instead.
    std::set<std::string> refused;

private:
    void answer(const std::string& command)
    {
        std::string text = command + "\r\n";
        if (refused.count(command) != 0) {
            text += "-0005\r\n>";
        } else if (command == "D110" || command == "D111") {
            text += "00000," + (command == "D110" ? serial : name) + "\r\n>";
        } else if (command == "D112") {
            text += "00000," + std::to_string(accessories.size()) + ",1\r\n>";
        } else if (command == "D116") {
            for (std::size_t i = 0; i < accessories.size(); ++i)
                text += "00000," + std::to_string(i) + "," + accessories[i] + ",Standard\r\n";
            text += ">";
        } else if (command == "D117") {
            text += "00000,0,1 deg\r\n>";
        } else if (command == "D411") {
            text += PRSimDirectoryReply(memory_);
        } else if (command.rfind("D412,", 0) == 0) {
            text += PRSimListingReply(memory_, command.substr(5));
        } else if (command.rfind("R5,", 0) == 0 && command.find(',', 3) != std::string::npos) {
            const std::size_t comma = command.find(',', 3);
            text += PRSimRecallReply(memory_, command.substr(3, comma - 3), command.substr(comma + 1));
        } else if (command != "E") {
            text += "-0005\r\n>";
        } else {
            return;
        }
        pending_ += text;
    }

    std::vector<PRSimFile> memory_;
    std::string line_, pending_;
    bool open_ = false;
};

} // namespace kv::sim
