/*
 * Turns the bytes a driver writes into instrument commands and makes up the text that answers
 * them. The serving thread of PtyDevice passes bytes to receive, which follows the handshake and
 * remote mode and hands each finished line to answer; reply then sends the text or holds it until
 * its tick. The stored-measurement replies come from free functions that take the memory as an
 * argument, so that PRxxxMemoryLink can give them without a device. The parsing state is touched
 * only by the serving thread, while the counts tests read are kept under mutex_.
 */
#include "PRxxxSim.h"

#include <cstdio>

namespace kv::sim {

std::string PRSimDirectoryReply(const std::vector<PRSimFile>& memory)
{
    // An empty memory still gives the status and the prompt. A file LAMP1 with two records adds
    // the row "LAMP1,2".
    std::string text = "00000\r\n";
    for (const PRSimFile& file : memory)
        text += file.name + "," + std::to_string(file.records.size()) + "\r\n";
    return text + ">";
}

std::string PRSimListingReply(const std::vector<PRSimFile>& memory, const std::string& name)
{
    for (const PRSimFile& file : memory) {
        if (file.name != name)
            continue;
        char status[16];
        // The width of five includes the sign, so a status of -5 reads "-0005".
        std::snprintf(status, sizeof status, "%05d\r\n", file.listingStatus);
        std::string text = status;
        // A file that refuses its listing sends the status alone, without rows.
        if (file.listingStatus == 0)
            for (const PRSimRecord& record : file.records)
                text += record.number + "," + record.date + "\r\n";
        return text + ">";
    }
    return "-0003\r\n>";
}

std::string PRSimRecallReply(const std::vector<PRSimFile>& memory, const std::string& number, const std::string& name)
{
    // Numbers are compared as text, so "01" does not find record "1".
    for (const PRSimFile& file : memory)
        if (file.name == name)
            for (const PRSimRecord& record : file.records)
                if (record.number == number)
                    return record.reply.empty() ? PRxxxSim::SpectrumReply(0, record.accessory, record.step, record.level)
                                                : record.reply;
    // Empty rather than an error reply, so that answer can tell a missing record and take a
    // measurement instead.
    return {};
}

// Started here and not in the base constructor, because the thread calls receive, which needs this
// class's members to be built.
PRxxxSim::PRxxxSim() : PtyDevice(9600) { start(); }

// The thread must be joined before line_ and the other members go; the stop in the base destructor
// would come after that.
PRxxxSim::~PRxxxSim() { stop(); }

int PRxxxSim::measurementsTaken() const
{
    std::lock_guard lock(mutex_);
    return measurements_;
}

int PRxxxSim::nulsBeforeHandshake() const
{
    std::lock_guard lock(mutex_);
    return nulsAtHandshake_;
}

std::string PRxxxSim::SpectrumReply(int status, int accessory, int step, double level, int last, bool overflow)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%05d,%d,0,1.000e+00\r\n", status, accessory);
    std::string text = buffer;
    if (status != 0)
        return text + ">";
    // The test on step keeps a step of zero or less from looping without end; such a reply has no
    // rows. With step 4 up to 780 there are 101 rows, and a level of 0.5 rises from 5.000e-01 at
    // 380 to 1.000e+00 at 780.
    for (int w = 380; w <= last && step > 0; w += step) {
        if (overflow && w == 380)
            std::snprintf(buffer, sizeof buffer, " %d,9.99e+999\r\n", w);
        else
            std::snprintf(buffer, sizeof buffer, " %d,%.3e\r\n", w, level * (1.0 + (w - 380) / 400.0));
        text += buffer;
    }
    return text + ">";
}

void PRxxxSim::receive(std::string_view bytes)
{
    // A read may end in the middle of a command, so line_, remote_ and nuls_ carry over from one
    // call to the next.
    for (const char c : bytes) {
        if (!remote_) {
            if (c == '\0') {
                ++nuls_;
                continue;
            }
            line_ += c;
            // Only the last five characters count, so stray bytes ahead of the word do not spoil
            // the handshake.
            if (line_.size() >= 5 && line_.compare(line_.size() - 5, 5, "PHOTO") == 0) {
                record("PHOTO");
                {
                    // The lock ends with this block because reply takes the same mutex, which
                    // cannot be locked twice by one thread.
                    std::lock_guard lock(mutex_);
                    nulsAtHandshake_ = nuls_;
                }
                nuls_ = 0;
                line_.clear();
                // A refused handshake is still logged and its NULs counted, but the instrument
                // stays out of remote mode and says nothing.
                if (!refuseRemote) {
                    remote_ = true;
                    reply("PHOTO", " REMOTE MODE\r\n", remoteTicks);
                }
            }
            continue;
        }
        // Acts without waiting for a CR, but only at the start of a line; a Q further on is part
        // of the command.
        if (c == 'Q' && line_.empty()) {
            record("Q");
            remote_ = false;
            continue;
        }
        if (c == '\r') {
            const std::string command = line_;
            line_.clear();
            // Logged before it is answered, so that commands left without a reply show in the log
            // too.
            record(command);
            answer(command);
            continue;
        }
        line_ += c;
    }
}

void PRxxxSim::answer(const std::string& command)
{
    const std::string echo = command + "\r\n";
    if (command == "E")
        return;
    if (command == "D110")
        return reply(command, echo + "00000," + serial + "\r\n>", commandTicks);
    if (command == "D111")
        return reply(command, echo + "00000," + name + "\r\n>", commandTicks);
    if (command == "D112")
        return reply(command, echo + "00000," + std::to_string(accessories.size()) + "," +
                                  std::to_string(apertures.size()) + "\r\n>", commandTicks);
    if (command == "D116" || command == "D117") {
        const auto& names = command == "D116" ? accessories : apertures;
        std::string text = echo;
        for (std::size_t i = 0; i < names.size(); ++i)
            text += "00000," + std::to_string(i) + "," + names[i] + ",Standard\r\n";
        return reply(command, text + ">", commandTicks);
    }
    if (command == "D602")
        return reply(command, echo + "00000," + setup + "\r\n>", commandTicks);
    if (command == "D411")
        return reply(command, echo + PRSimDirectoryReply(memory), commandTicks);
    if (command.rfind("D412,", 0) == 0)
        return reply(command, echo + PRSimListingReply(memory, command.substr(5)), commandTicks);
    if (command.rfind("R5,", 0) == 0) {
        // "R5,1,LAMP1" has its second comma at index 4, giving number "1" and file "LAMP1".
        // Without that comma, or without such a record, the command goes on to the measurement
        // branch below.
        const std::size_t comma = command.find(',', 3);
        if (comma != std::string::npos) {
            std::string stored = PRSimRecallReply(memory, command.substr(3, comma - 3), command.substr(comma + 1));
            if (!stored.empty())
                return reply(command, echo + stored, commandTicks);
        }
    }
    if (command == "C")
        return reply(command, echo + "00000\r\n>", commandTicks);
    if (command.rfind("SF", 0) == 0) {
        const int index = std::atoi(command.c_str() + 2);
        // With four apertures SF0 to SF3 are accepted and SF4 gets -0007.
        const bool known = index >= 0 && index < static_cast<int>(apertures.size());
        return reply(command, echo + (known ? "00000" : "-0007") + "\r\n>", commandTicks);
    }
    if (command == "M5" || command.rfind("R5,", 0) == 0) {
        int n;
        {
            std::lock_guard lock(mutex_);
            // The number is taken before the reading is looked up, so a silent reading uses one up
            // as well and the later ones keep their places.
            n = measurements_++;
        }
        PRSimReading reading;
        if (const auto it = readings.find(n); it != readings.end())
            reading = it->second;
        // Checked ahead of replies, so silence wins when both are set for the same reading.
        if (reading.silent)
            return;
        if (const auto it = replies.find(n); it != replies.end())
            return reply(command, echo + it->second, readingTicks);
        // With the four default levels, reading 5 takes the one at index 1, 0.52.
        const double level = levels.empty() ? 1.0 : levels[static_cast<std::size_t>(n) % levels.size()];
        // An accessory below 0 and a step of 0 stand for the instrument's own settings.
        return reply(command, echo + SpectrumReply(reading.status, reading.accessory < 0 ? mountedAccessory : reading.accessory,
                                                   reading.step == 0 ? step : reading.step, level, reading.last,
                                                   reading.overflow), readingTicks);
    }
    reply(command, echo + "-0005\r\n>", commandTicks);
}

} // namespace kv::sim
