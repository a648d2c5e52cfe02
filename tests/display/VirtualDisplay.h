#pragma once
// A virtual X display of a program's own (Xvfb at 1600 x 1000, the screen tools/time-window.sh gives the
// program), for the benchmarks that run the program or its windows as on screen and the tests that read back
// what the windows left on it; and a window manager over it (openbox), for the benchmarks that time windows
// as users meet them, each mapped through the manager.
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {

struct StartedXvfb {
    pid_t pid = 0;
    std::string display; // ":N"; empty when Xvfb could not be started
};

// In a child just forked for a server of the tests: it is sent SIGTERM when this process ends, whatever way it
// ends (and ends at once if this process already has), and its standard streams go nowhere.
inline void ServerChildOf(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
}

// Starts Xvfb on a display it chooses, its screen of the size and depth given, and waits until it takes
// clients (at most timeoutSeconds). The server is sent SIGTERM when this process ends, whatever way it ends;
// a caller that ends it sooner reaps it itself.
inline StartedXvfb StartXvfb(int timeoutSeconds, const char* screen = "1600x1000x24")
{
    StartedXvfb started;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return started;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        ServerChildOf(parent);
        // Descriptor 3 is where Xvfb writes its display number; dup2 clears close-on-exec.
        if (ready[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(ready[1], 3);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen, "-noreset", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return started;
    }
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, timeoutSeconds * 1000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    started.pid = pid;
    if (!number.empty())
        started.display = ":" + number;
    return started;
}

// Starts openbox on display and waits until it manages the screen (at most timeoutSeconds): openbox runs its
// --startup command once it has taken the window manager's selection, and that command writes to a fifo that
// is waited on here. Gives the manager's process, or 0 when it did not come up (not installed, or the display
// refused it), in which case nothing is left running. The manager is sent SIGTERM when this process ends,
// whatever way it ends; a caller that ends it sooner reaps it itself.
inline pid_t StartOpenbox(const std::string& display, int timeoutSeconds)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kv-openbox-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        return 0;
    const std::string fifo = folder + "/ready";
    const auto removeFolder = [&] {
        unlink(fifo.c_str());
        rmdir(folder.c_str());
    };
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        removeFolder();
        return 0;
    }
    // Open at both ends here, so that neither this open nor the command's waits for the other.
    const int ready = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (ready < 0) {
        removeFolder();
        return 0;
    }
    const std::string startup = "sh -c 'echo ready >" + fifo + "'";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        ServerChildOf(parent);
        setenv("DISPLAY", display.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool up = false, ended = false;
    if (pid > 0) {
        // In slices, so that a manager that ends before it is up (not installed) is seen at once.
        for (int waited = 0; !up && waited < timeoutSeconds * 10; ++waited) {
            pollfd p{ready, POLLIN, 0};
            char c = 0;
            if (poll(&p, 1, 100) > 0 && read(ready, &c, 1) == 1)
                up = true;
            else if (waitpid(pid, nullptr, WNOHANG) == pid)
                ended = true;
            if (ended)
                break;
        }
        if (!up && !ended && kill(pid, SIGTERM) == 0)
            waitpid(pid, nullptr, 0);
    }
    close(ready);
    removeFolder();
    return up ? pid : 0;
}

} // namespace kv
