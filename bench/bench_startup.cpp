// Start-up: from starting the program's process to its first window on screen, against a bare Qt program
// that shows one window, side by side on one virtual X display that the benchmark starts (Xvfb), under a window
// manager (openbox) where it starts, as on a user's screen. Without
// Xvfb both run on the platform the environment names (offscreen when none), where the bare window, which
// needs no fonts, starts faster than on a display and the ratio says less.
// The two start in turns, after one start of each that fills the system's caches; the figures are medians.
// Each program reports its first exposed window itself (KELVANDRITE_STARTUP_TRACE); a program that shows no
// window fails the benchmark.
#include "VirtualDisplay.h"
#include "BenchGoal.h"
#include "BenchSpectra.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoalRatio = 2.0;
constexpr int kTimeoutSeconds = 60;
constexpr const char* kTraceLine = "first window on screen after";

[[noreturn]] void Fail(benchmark::State& state, const std::string& message) { kv::bench::FailGuard(state, message); }

// A virtual X display of the benchmark's own, for as long as it lives; display is empty when Xvfb could not
// be started.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const kv::StartedXvfb started = kv::StartXvfb(kTimeoutSeconds);
        pid_ = started.pid;
        display = started.display;
        // Both programs' windows mapped through a window manager, as on a user's screen.
        if (!display.empty())
            manager_ = kv::StartOpenbox(display, kTimeoutSeconds);
    }
    ~VirtualDisplay()
    {
        // A server that does not end at its SIGTERM is killed, so that it never holds the benchmark's end.
        if (manager_ > 0)
            kv::EndServer(manager_);
        if (pid_ > 0)
            kv::EndServer(pid_);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    std::string display;
    bool managed() const { return manager_ > 0; }

private:
    pid_t pid_ = 0;
    pid_t manager_ = 0;
};

// The environment of this process with the trace asked for, the display given (when not empty) and a home of
// its own, so that neither program reads or writes the user's settings or recent files.
std::vector<std::string> ChildEnvironment(const std::string& home, const std::string& display)
{
    std::vector<std::string> replaced = {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=",
                                         "KELVANDRITE_STARTUP_TRACE="};
    if (!display.empty())
        replaced.insert(replaced.end(), {"DISPLAY=", "QT_QPA_PLATFORM="});
    std::vector<std::string> env;
    bool platform = false;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (std::any_of(replaced.begin(), replaced.end(), [&](const std::string& r) { return entry.starts_with(r); }))
            continue;
        platform = platform || entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("DISPLAY=");
        env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
    // The caches stay the user's (fontconfig's above all): an empty one would be built again at every start.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache != '\0')
        env.push_back(std::string("XDG_CACHE_HOME=") + cache);
    else if (const char* userHome = std::getenv("HOME"); userHome != nullptr && *userHome != '\0')
        env.push_back(std::string("XDG_CACHE_HOME=") + userHome + "/.cache");
    env.push_back("KELVANDRITE_STARTUP_TRACE=1");
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
        env.push_back("QT_QPA_PLATFORM=xcb");
    } else if (!platform)
        env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

// Starts the program and returns the seconds until it reported its first window on screen.
double SecondsToFirstWindow(benchmark::State& state, const std::string& program, const std::string& home,
                            const std::string& display)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        Fail(state, "no pipe for " + program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env = ChildEnvironment(home, display);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        Fail(state, "could not start " + program + ": " + std::strerror(spawned));
    }

    std::string text;
    double seconds = -1.0;
    const auto deadline = start + std::chrono::seconds(kTimeoutSeconds);
    while (seconds < 0.0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the program ended without a window
        text.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = text.find(kTraceLine);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);

    // The program quits by itself once it has reported; one that hangs is stopped.
    int status = 0;
    const auto exitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > exitDeadline || seconds < 0.0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (seconds < 0.0)
        Fail(state, program + " showed no window within " + std::to_string(kTimeoutSeconds) + " s");
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_StartToFirstWindow(benchmark::State& state)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("kv-bench-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    const int rounds = static_cast<int>(std::max<std::size_t>(9, kv::bench::SpecimenCount("KV_BENCH_REPEATS", 9)));
    std::vector<double> ours, bare;
    const VirtualDisplay screen;
    for (auto _ : state) {
        // One start of each first, which reads the programs and libraries into the system's cache.
        SecondsToFirstWindow(state, KV_BARE_WINDOW, home.string(), screen.display);
        SecondsToFirstWindow(state, KV_PROGRAM, home.string(), screen.display);
        for (int r = 0; r < rounds; ++r) {
            // In turns, each first in every other round, so that neither always meets a freshly busy machine.
            if (r % 2 == 0) {
                bare.push_back(SecondsToFirstWindow(state, KV_BARE_WINDOW, home.string(), screen.display));
                ours.push_back(SecondsToFirstWindow(state, KV_PROGRAM, home.string(), screen.display));
            } else {
                ours.push_back(SecondsToFirstWindow(state, KV_PROGRAM, home.string(), screen.display));
                bare.push_back(SecondsToFirstWindow(state, KV_BARE_WINDOW, home.string(), screen.display));
            }
        }
        state.SetIterationTime(Median(ours));
    }
    std::filesystem::remove_all(home);
    const double ratio = Median(ours) / Median(bare);
    state.counters["bare_window_s"] = Median(bare);
    state.counters["ratio"] = ratio;
    const char* environmentPlatform = std::getenv("QT_QPA_PLATFORM");
    const std::string platform =
        !screen.display.empty()          ? "Xvfb " + screen.display + (screen.managed() ? " under openbox" : ", no window manager")
        : environmentPlatform != nullptr ? environmentPlatform
                                         : "offscreen";
    char figure[200];
    std::snprintf(figure, sizeof figure, "%.3f s against a bare window's %.3f s (x%.2f, medians of %d, platform %s)",
                  Median(ours), Median(bare), ratio, rounds, platform.c_str());
    kv::bench::ReportGoal(state, "start-up", "the first window within 2x a bare Qt window's time", figure, ratio <= kGoalRatio);
}
BENCHMARK(BM_StartToFirstWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
