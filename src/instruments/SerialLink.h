#pragma once
// The byte line to a serial instrument. The drivers speak through this interface; QtSerialLink backs it
// with QSerialPort. Every wait takes a TickDeadline and returns once its condition holds or the deadline
// has passed. A wait looks at its deadline every few milliseconds, which lets the user interface repaint and
// offer Cancel (see InstrumentWait); no input but that Cancel reaches the program meanwhile, so no window
// handler can run in the middle of an exchange.
#include "base/TickClock.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

// Outcome of a driver operation: success, or the message the window shows.
struct SerialOutcome {
    bool ok = false;
    std::string message;

    static SerialOutcome Success() { return {true, {}}; }
    static SerialOutcome Failure(std::string text) { return {false, std::move(text)}; }
};

// A driver's own failure followed by its cause ("Unable to connect to ... . The port ... is in use ...").
std::string WithCause(std::string_view failure, const std::string& cause);

class SerialLink {
public:
    virtual ~SerialLink() = default;

    // Opens the device by its name (as ListSerialPorts gives it, or a device path) at the given speed;
    // no other line setting is changed. An open link is closed first. A refusal names the port and what
    // stands in the way, in a sentence or two that the driver puts after its own failure.
    virtual SerialOutcome open(const QString& portName, std::int32_t baud) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Drops everything received and not yet read, so that the next reply starts clean.
    virtual void discardInput() = 0;
    virtual bool write(std::string_view bytes) = 0;
    // True once everything written has left the port.
    virtual bool waitUntilSent(const TickDeadline& deadline) = 0;
    // Takes in what has arrived and hands it out; empty when nothing has come.
    virtual std::string read() = 0;
    // True as soon as input is waiting to be read; false when the deadline passes first.
    virtual bool waitForInput(const TickDeadline& deadline) = 0;
};

// One try at opening a port, and what stood in the way when it failed.
struct PortOpenTry {
    enum class Result {
        Opened,
        NotFound,     // no such device
        NotPermitted, // the user may not open the device: waiting changes nothing
        InUse,        // the user may open the device and still could not: held by another program, or
                      // refused for a cause that the user's rights do not show; the link looks at which
        Failed,       // anything else the system refused
    };
    Result result = Result::Failed;
    // NotPermitted: the group whose members may open the device, empty when no group but root's may;
    // InUse, Failed: the system's own words.
    QString detail;
};
// Makes one try at opening `port`, its name set, for reading and writing. Called on a thread of the try's
// own, which may never come back from it.
using PortOpener = std::function<PortOpenTry(QSerialPort& port)>;
// The system's own try: QSerialPort::open, and the cause of a refusal as the system tells it.
PortOpenTry OpenPort(QSerialPort& port);

class QtSerialLink final : public SerialLink {
public:
    // A port that another running program holds may be on its way to being let go: the lock of a program
    // that closes the port goes a moment after the port. The open tries it again for this long at most
    // (a quarter of a second), then refuses it, naming the holder. A lock left behind by a program that has
    // ended, or one of this program's own, and a refusal the system gives for any other cause are final at
    // the first try.
    static constexpr std::int64_t kInUseWaitTicks = 15;
    // How long one try may take (2 s) before the open gives it up.
    static constexpr std::int64_t kTryTicks = 120;
    //
    // The port's lock file lies in a folder that every user of the machine may write, and QSerialPort's
    // open reads it through QLockFile, which waits on a named pipe (for a writer when it reads the lock, for
    // a reader when it opens an ended program's lock for writing), reads a file whole however large and a
    // device without end, and does the same at the name it takes beside the lock while it clears a stale
    // one (`<lock>.rmlock`). So before each try the lock's place and that name beside it are looked at
    // without being opened, and the lock is read by a read that cannot wait (PortHold.h, PortLock.h):
    // anything there that Qt could wait on is refused at once, said as what it is.
    //
    // What is left: a file put in the lock's place between the look and Qt's own read of it, an instant
    // later, is read by Qt as it reads any lock. So each try is made on a thread of its own, and the open
    // waits for it as for an instrument, the windows repainting and Cancel offered: a try that has not come
    // back within kTryTicks is given up, with words that name what holds it where that can be seen (a pipe
    // in the lock folder), or else say that the port did not answer (a device that stopped answering holds
    // the open as well). A try given up is left behind: it waits on a pipe until the pipe is opened from its
    // other end, then closes its port (which lets its lock go) and ends, touching nothing of the link; a
    // link to an endless device it reads until memory runs out. Until it ends its thread stays blocked, a
    // Connect to the same device is refused at once without a thread of its own, and the program ends all
    // the same (its lock at the clearing place removed: OpenPorts::CloseAll).

    QtSerialLink(); // opens through OpenPort
    // Opens through `opener`, which makes each try, on the try's own thread: tests count the tries and
    // choose their outcome.
    explicit QtSerialLink(PortOpener opener);
    ~QtSerialLink() override;
    QtSerialLink(const QtSerialLink&) = delete;
    QtSerialLink& operator=(const QtSerialLink&) = delete;

    // The tries given up that have not ended yet, of every link of the program.
    static int TriesLeftBehind();

    SerialOutcome open(const QString& portName, std::int32_t baud) override;
    bool isOpen() const override;
    void close() override;
    void discardInput() override;
    bool write(std::string_view bytes) override;
    bool waitUntilSent(const TickDeadline& deadline) override;
    std::string read() override;
    bool waitForInput(const TickDeadline& deadline) override;

private:
    PortOpener opener_;
    std::unique_ptr<QSerialPort> port_; // while open: made and opened by a try, then handed to this thread
};

using SerialLinkFactory = std::function<std::unique_ptr<SerialLink>()>;
std::unique_ptr<SerialLink> MakeQtSerialLink();

// The serial ports of the system, by name, in the system's order.
QStringList ListSerialPorts();

// What the progress window says while an identity query keeps the instrument window waiting.
inline constexpr const char* kGettingSerialNumberText = "Getting serial number...";

// Waits the given number of ticks; a count of 0 or less returns at once.
void PauseTicks(std::int64_t ticks);

struct SerialReply {
    std::string text;
    bool complete = false; // the completion test held before the deadline
};

// Reads and joins what arrives, starting from `initial`, until complete(text) holds or the deadline passes.
SerialReply ReadUntil(SerialLink& link, const std::function<bool(std::string_view)>& complete,
                      const TickDeadline& deadline, std::string initial = {});

} // namespace kv
