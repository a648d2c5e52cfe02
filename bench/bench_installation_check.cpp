// The keeper of the installation check (scripts/window-system.sh, kv_window_system_keeper): the time from the
// check's command's last line to the keeper's seeing that the command has ended, the figure the README states.
// The keeper runs as kv_window_system_at_terminal starts it, here with this program in the shell's place: its
// report goes to a pipe read here, and the command (bash, whose last line writes one byte to another pipe read
// here) ends at once. Each iteration's time runs from the byte's arrival to the report's (the keeper writes it
// as soon as it has reaped the command, nothing being left): both are read here by the same blocking reads,
// so that the wake-up of this process counts once at each end. Counters: the median and the largest of the
// iterations, in milliseconds. KV_WINDOW_SYSTEM_SCRIPT names another copy of the script to measure. The
// baseline is a shell's own wait for its foreground command, timed the same way: bash runs the same command and
// writes the same report once it has reaped it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string windowSystemScript()
{
    const char* given = std::getenv("KV_WINDOW_SYSTEM_SCRIPT");
    return given != nullptr && *given != '\0' ? given : KV_WINDOW_SYSTEM_SCRIPT;
}

struct Pipe {
    int ends[2] = {-1, -1};
    bool open() { return ::pipe2(ends, O_CLOEXEC) == 0; }
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    void closeEnd(int which)
    {
        if (ends[which] >= 0)
            ::close(ends[which]);
        ends[which] = -1;
    }
    void close()
    {
        closeEnd(0);
        closeEnd(1);
    }
};

// Reads until the byte `end` (a NUL for the report) or the end of the pipe; the bytes read before it.
bool readUntil(int fd, char end, std::string& got)
{
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == end)
            return true;
        got += c;
    }
}

// What sees the command's end: the keeper, or (the baseline) a shell waiting for it in the foreground.
enum class Waiter { Keeper, Shell };

// One run of the keeper (or the shell) over a command that writes one byte and ends: the milliseconds from the
// byte to the report, or a negative number with the reason in `why`.
double oneCheck(const std::string& script, Waiter waiter, std::string& why)
{
    Pipe report, tell, ack, wake, line;
    if (!report.open() || !tell.open() || !ack.open() || !wake.open() || !line.open()) {
        why = "no pipe";
        return -1;
    }
    const pid_t keeper = ::fork();
    if (keeper < 0) {
        why = "no fork";
        return -1;
    }
    if (keeper == 0) {
        // The keeper's descriptors as the shell gives them: 3 its report, 4 the shell's letters, 5 the pipe
        // of its questions to the shell, 7 the one that wakes the shell; 6 the command's line. dup2 leaves each
        // without close-on-exec.
        if (::dup2(report.writeEnd(), 3) < 0 || ::dup2(tell.readEnd(), 4) < 0 || ::dup2(ack.writeEnd(), 5) < 0 ||
            ::dup2(line.writeEnd(), 6) < 0 || ::dup2(wake.writeEnd(), 7) < 0)
            ::_exit(125);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, 0);
        if (waiter == Waiter::Shell)
            ::execlp("bash", "bash", "-c", "bash -c 'printf x >&6'; printf '%s 0\\0' \"$?\" >&3",
                     static_cast<char*>(nullptr));
        else
            ::execlp("bash", "bash", "-c", ". \"$1\" && shift && exec \"${kv_window_system_keeper[@]}\" \"$@\"",
                     "kv-bench", script.c_str(), "1", "3", "4", "5", "7", "", "bash", "-c", "printf x >&6",
                     static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Ours of each pipe: the report's and the line's reading ends, and the writing end of the letters (held
    // open, as the shell holds it, so that the keeper never meets its end) and the reading ends of its words
    // and of its wake-ups (a few bytes a run, never read).
    report.closeEnd(1);
    tell.closeEnd(0);
    ack.closeEnd(1);
    wake.closeEnd(1);
    line.closeEnd(1);
    std::string said, record;
    double ms = -1;
    // The keeper asks once before it starts the command ("s"), and starts it once the shell has answered ("a"),
    // as the shell answers it.
    if (waiter == Waiter::Keeper) {
        char question = 0;
        ssize_t n = 0;
        while ((n = ::read(ack.readEnd(), &question, 1)) < 0 && errno == EINTR) {
        }
        if (n != 1 || question != 's' || ::write(tell.writeEnd(), "a", 1) != 1) {
            why = "the keeper asked nothing before its command";
            ack.close();
        }
    }
    if (!why.empty()) {
        // The keeper started no command to time.
    } else if (!readUntil(line.readEnd(), 'x', said)) {
        why = "the command wrote no line";
    } else {
        const auto lastLine = std::chrono::steady_clock::now();
        if (!readUntil(report.readEnd(), '\0', record)) {
            why = "the keeper wrote no report";
        } else {
            const auto seen = std::chrono::steady_clock::now();
            ms = std::chrono::duration<double, std::milli>(seen - lastLine).count();
            if (record != "0 0") {
                why = "the keeper reported \"" + record + "\", not \"0 0\"";
                ms = -1;
            }
        }
    }
    int status = 0;
    while (::waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
    }
    report.close();
    tell.close();
    ack.close();
    wake.close();
    line.close();
    return ms;
}

void TimeChecks(benchmark::State& state, Waiter waiter)
{
    const std::string script = windowSystemScript();
    if (waiter == Waiter::Keeper && ::access(script.c_str(), R_OK) != 0) {
        state.SkipWithError(("no " + script).c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        std::string why;
        const double ms = oneCheck(script, waiter, why);
        if (ms < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    state.counters["median_ms"] = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    state.counters["max_ms"] = times.back();
}

void BM_InstallationCheck_CommandEndToKeeperSeeingIt(benchmark::State& state)
{
    TimeChecks(state, Waiter::Keeper);
}

void BM_ShellForegroundWait_CommandEndToShellSeeingIt(benchmark::State& state)
{
    TimeChecks(state, Waiter::Shell);
}

} // namespace

// A fixed count: each iteration starts a keeper (a perl) and its command, some 15 ms of the machine.
BENCHMARK(BM_InstallationCheck_CommandEndToKeeperSeeingIt)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
// The baseline: a shell's own wait for the same command.
BENCHMARK(BM_ShellForegroundWait_CommandEndToShellSeeingIt)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
