// A preload that makes the program's main thread come late to each wait for events, by KV_SLOW_POLL_MS
// milliseconds (40 when unset), as it does on a machine busy with other work: what is due meanwhile (a timer, a
// posted call) comes in the same pass of the event loop. Built without sanitizers, as a sanitized program's
// preloads are.
#include <cstdlib>

#include <dlfcn.h>
#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

using Poll = int (*)(struct pollfd*, nfds_t, int);

long PauseMilliseconds()
{
    const char* given = std::getenv("KV_SLOW_POLL_MS");
    return given ? std::strtol(given, nullptr, 10) : 40;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    static const Poll real = reinterpret_cast<Poll>(::dlsym(RTLD_NEXT, "poll"));
    static const long pause = PauseMilliseconds();
    if (::syscall(SYS_gettid) == ::getpid() && pause > 0) {
        const struct timespec late = {pause / 1000, (pause % 1000) * 1000 * 1000};
        ::nanosleep(&late, nullptr);
    }
    return real(fds, count, timeout);
}
