#include "app/UnixSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv {
namespace {

// The socket pair's writing end, read by the handler: -1 while no object holds the signals.
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

extern "C" void WriteSignalNumber(int signal)
{
    // Only what a handler may do: one write that never blocks (a full socket drops the byte: an end already
    // asked for is not asked for less), errno as it was.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (const int fd = writeEnd.load(std::memory_order_relaxed); fd >= 0)
        if (::write(fd, &number, 1) < 0) {
        }
    errno = saved;
}

// SIGPIPE is caught by a handler that does nothing rather than ignored: a caught signal goes back to its
// default in any program started from this one (execve), where an ignored one would stay ignored and change
// how that program meets a closed pipe.
extern "C" void IgnoreClosedPipe(int)
{
}

} // namespace

UnixSignals::UnixSignals(std::function<void(int signal)> received, QObject* parent)
    : QObject(parent), received_(std::move(received))
{
    if (writeEnd.load() >= 0) return;
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
    readEnd_ = ends[1];
    writeEnd.store(ends[0]);
    installed_ = true;
    notifier_ = new QSocketNotifier(static_cast<qintptr>(readEnd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction before = {};
        if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = WriteSignalNumber;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        handled_[i] = ::sigaction(kSignals[i], &action, &previous_[i]) == 0;
    }
}

UnixSignals::~UnixSignals()
{
    if (!installed_) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (!handled_[i]) continue;
        if (endingOnItsOwn_) {
            struct sigaction ignored = {};
            ignored.sa_handler = SIG_IGN;
            sigemptyset(&ignored.sa_mask);
            ::sigaction(kSignals[i], &ignored, nullptr);
        } else {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
    }
    // No handler writes any more.
    const int fd = writeEnd.exchange(-1);
    delete notifier_;
    // At the program's own end a handler may still be running on another thread with the old end in hand:
    // the ends stay open until the process is gone rather than be closed under it (and their numbers reused).
    if (endingOnItsOwn_) return;
    ::close(fd);
    ::close(readEnd_);
}

void UnixSignals::HoldOnThisThread(bool held)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) sigaddset(&set, signal);
    ::pthread_sigmask(held ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void UnixSignals::WritesWithNoReaderFailQuietly()
{
    struct sigaction before = {};
    if (::sigaction(SIGPIPE, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = IgnoreClosedPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

void UnixSignals::EndingOnItsOwn()
{
    HoldOnThisThread(true);
    endingOnItsOwn_ = true;
}

void UnixSignals::readSignals()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t got = ::read(readEnd_, numbers, sizeof numbers);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i)
            if (received_) received_(numbers[i]);
    }
}

} // namespace kv
