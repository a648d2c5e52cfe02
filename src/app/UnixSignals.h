#pragma once
// SIGTERM, SIGHUP and SIGINT carried to the user-interface thread, as Qt documents for Unix signals: the
// handler does nothing but write the signal's number to one end of a socket pair, and a QSocketNotifier on the
// other end reads it from the event loop, where the program may do whatever the end needs.
#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

namespace kv {

class UnixSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; each signal that arrives calls `received` with its number on this object's
    // thread. A signal ignored when the program started (nohup's SIGHUP) stays ignored. One object at a time
    // holds the signals: a second one installs nothing.
    explicit UnixSignals(std::function<void(int signal)> received, QObject* parent = nullptr);
    // The handlers that were there before are back (ignored after EndingOnItsOwn), and the socket pair is
    // closed.
    ~UnixSignals() override;
    UnixSignals(const UnixSignals&) = delete;
    UnixSignals& operator=(const UnixSignals&) = delete;

    // Whether this object holds the signals.
    bool installed() const { return installed_; }

    // Holds the three signals back on the calling thread (true), or lets them through again (false). A thread
    // started while they are held starts with them held: the program holds them from the first line of main
    // until its handlers stand, so that a signal in its first moments waits for them instead of killing it.
    static void HoldOnThisThread(bool held);
    // A write to a pipe or socket that no one reads any more (standard error into `| tee` once Ctrl+C ended
    // tee, a closed terminal's pipeline) fails with EPIPE instead of ending the program: nothing the program
    // writes ever ends it. Called at the program's first line, before anything is written; a SIGPIPE ignored
    // when the program started stays ignored.
    static void WritesWithNoReaderFailQuietly();
    // The program has begun its own end (its event loop has returned): the signals are held on this thread
    // and, once this object goes, ignored instead of given back, so that one that comes in the last moments,
    // on whichever thread, finds nothing left to end and the program's own status stands.
    void EndingOnItsOwn();

    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

private:
    void readSignals();

    std::function<void(int)> received_;
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
    bool installed_ = false;
    bool endingOnItsOwn_ = false;
    bool handled_[std::size(kSignals)] = {};
    struct sigaction previous_[std::size(kSignals)] = {};
};

} // namespace kv
