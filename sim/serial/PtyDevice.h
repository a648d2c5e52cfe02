#pragma once
// A simulated serial instrument on a pseudo-terminal: a thread serves the master side, the driver under
// test opens the slave side by its device name as it would a real port. Each device logs the commands it
// received and injects faults into its replies.
//
// The device's thread runs when the scheduler lets it, which on a busy machine may be long after the driver
// wrote. So that no test's outcome depends on that, a device says when it has work in hand (input from the
// driver that it has not finished answering), and the tests' tick clock (DeviceTicks) stands still meanwhile:
// a deadline for an answer the device will give cannot pass before the answer is there.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kv::sim {

enum class SimFault {
    Silent,  // no reply at all
    Short,   // the first half of the reply, then its last character (the prompt, or the line end)
    Garbled, // digits in the middle third replaced by '#'
    Split,   // the reply in two writes with a pause between them
};

class PtyDevice {
public:
    PtyDevice();
    virtual ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // The device path the driver opens, such as /dev/pts/7; empty when no pseudo-terminal was had.
    const std::string& portName() const { return portName_; }

    // Changes the device's settings (the public fields of a derived device) between two commands: the
    // device's thread reads them only while it handles input, under the same lock.
    template <class Change>
    void configure(Change change)
    {
        std::lock_guard lock(deviceMutex_);
        change();
    }

    // The next reply to `command` (the whole command, or its name before a blank or comma; any command
    // when empty) gets the fault.
    void injectFault(SimFault fault, std::string command = {});
    // Bytes that arrive unasked, written at once.
    void sendUnasked(std::string_view bytes);
    // The commands received so far, in order, without their line ends.
    std::vector<std::string> log() const;
    void clearLog();

    // True while input from the driver waits for the device or the device is still answering it. Bytes the
    // device wrote are readable by the driver by the time it is no longer at work.
    bool atWork() const;
    // Returns once the device has answered everything the driver sent so far (a test looking at the log
    // after a command that gets no answer). Gives up only after a minute, far beyond any load.
    void settle() const;
    // Whether any device now serving is at work.
    static bool AnyAtWork();

protected:
    // Called on the device's thread with each piece of input; replies go through reply().
    virtual void receive(std::string_view bytes) = 0;
    void record(std::string command);
    // Sends a reply to `command`, applying the first fault queued for it.
    void reply(std::string_view command, std::string text);
    // Starts and stops the thread that serves the line: a derived device starts it at the end of its
    // constructor, once everything receive() uses exists, and stops it first thing in its destructor.
    void start();
    void stop();

    mutable std::mutex mutex_;  // the log, the faults and the counters that tests read
    std::mutex deviceMutex_;    // the settings, held while input is handled; taken before mutex_

private:
    void serve();
    void writeAll(std::string_view bytes);

    int master_ = -1;
    int slave_ = -1; // held open so that the master never sees the line hang up between driver opens
    std::string portName_;
    std::atomic<bool> running_{false};
    // working_ is set, under workMutex_, before the thread takes input off the line and cleared once it has
    // answered: a look at atWork() never falls between the input leaving the line and its handling.
    mutable std::mutex workMutex_;
    bool working_ = false;
    std::thread thread_;
    std::vector<std::string> log_;
    std::deque<std::pair<SimFault, std::string>> faults_;
};

} // namespace kv::sim
