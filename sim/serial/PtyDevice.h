#pragma once
// A simulated serial instrument on a pseudo-terminal: a thread serves the master side, the driver under
// test opens the slave side by its device name as it would a real port. Each device logs the commands it
// received and injects faults into its replies.
//
// The device's thread runs when the scheduler lets it, which on a busy machine may be long after the driver
// wrote. So that no test's outcome depends on that, a device says when it has work in hand (input from the
// driver that it has not finished taking in, or a reply it is writing), and the tests' tick clock
// (DeviceTicks) stands still meanwhile.
//
// A reply takes the instrument's time: the device's own work (a calibration seconds, a reading about a
// second) and the reply's characters at the line's speed. On DeviceTicks the reply is held until the clock
// reaches the tick it is due, counted from the tick the command arrived, and the clock moves on to that tick
// as the driver waits: a deadline shorter than the instrument's time passes before the reply, one longer
// sees it, however busy the machine. On any other clock a reply goes out at once.
//
// A device gives its pseudo-terminal up only once the driver has let go of it, and never serves one whose
// name still carries the lock of its last user: a driver's open meets no lock but its own.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kv::sim {

// A pseudo-terminal as every device takes its line, and as a test that needs a line of its own must take
// it: one whose name carries no lock file of a last user. Returns its master end and sets its name; -1 when
// none was had. The numbers belong to the whole machine, so a line taken any other way may be one whose
// lock another test process has only just left, or is about to leave.
int OpenFreeLine(std::string& portName);
// The master end of a line the system is to be taken to offer next, ahead of any it gives; the line taken
// (or passed over) owns it. A test makes a line it holds the next on offer, to see what is done with it.
void OfferLineFirst(int master);
// The names of the lines passed over so far in this process for still carrying a lock, oldest first: a
// test sees which lines were looked at.
std::vector<std::string> LinesPassedOver();

enum class SimFault {
    Silent,  // no reply at all
    Short,   // the first half of the reply, then its last character (the prompt, or the line end)
    Garbled, // digits in the middle third replaced by '#'
    Split,   // the reply in two writes with a pause between them
};

class PtyDevice {
public:
    // `baud`: the line's speed, at which a reply takes ten bits a character.
    explicit PtyDevice(std::int32_t baud);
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

    // True while input from the driver waits for the device, the device is still taking it in, or it is
    // writing a reply that fell due. Bytes the device wrote are readable by the driver by the time it is no
    // longer at work. A reply that is not yet due leaves the device idle.
    bool atWork() const;
    // Returns once the device has answered everything the driver sent so far (a test looking at the log
    // after a command that gets no answer). Gives up only after a minute, far beyond any load.
    void settle() const;
    // Whether any device now serving is at work.
    static bool AnyAtWork();
    // The tick at which the first held reply of any device now serving falls due; false when none is held.
    static bool NextDue(std::int64_t& tick);
    // Sends every held reply due by `tick`. The devices concerned are at work from the call until the
    // replies are readable.
    static void ReleaseDue(std::int64_t tick);

    // The ticks a reply of `characters` takes on the line.
    std::int64_t lineTicks(std::size_t characters) const;

protected:
    // Called on the device's thread with each piece of input; replies go through reply().
    virtual void receive(std::string_view bytes) = 0;
    void record(std::string command);
    // Sends a reply to `command` once the device has worked `workTicks` and the reply has crossed the line,
    // applying the first fault queued for it (a silent reply sends nothing).
    void reply(std::string_view command, std::string text, std::int64_t workTicks = 0);
    // Starts and stops the thread that serves the line: a derived device starts it at the end of its
    // constructor, once everything receive() uses exists, and stops it first thing in its destructor.
    void start();
    void stop();

    mutable std::mutex mutex_;  // the log, the faults and the counters that tests read
    std::mutex deviceMutex_;    // the settings, held while input is handled; taken before mutex_

private:
    // A reply the device holds until the clock reaches `due`.
    struct Held {
        std::int64_t due = 0;
        std::string text;
        bool split = false; // in two writes with a pause between them
    };

    void serve();
    void writeAll(std::string_view bytes);
    void send(const Held& reply);
    // Writes the replies that fell due; the device's thread calls it.
    void writeReleased();

    std::int32_t baud_;
    int master_ = -1;
    int slave_ = -1; // held open so that the master never sees the line hang up between driver opens
    std::string portName_;
    std::atomic<bool> running_{false};
    // working_ is set, under workMutex_, before the thread takes input off the line and cleared once it has
    // taken it in: a look at atWork() never falls between the input leaving the line and its handling.
    // releasing_ is set, under workMutex_, as held replies fall due, and cleared once they are written.
    mutable std::mutex workMutex_;
    bool working_ = false;
    bool releasing_ = false;
    int wake_[2] = {-1, -1}; // a pipe on which the thread is told that replies fell due
    std::thread thread_;
    std::vector<std::string> log_;
    std::deque<std::pair<SimFault, std::string>> faults_;
    std::deque<Held> held_;     // under mutex_, in the order they fall due
    std::vector<Held> released_; // under mutex_: due, to be written by the thread
};

} // namespace kv::sim
