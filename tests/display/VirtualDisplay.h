#pragma once
// A virtual X display of a program's own (Xvfb at 1600 x 1000, the screen tools/time-window.sh gives the
// program), for the benchmarks that run the program or its windows as on screen and the tests that read back
// what the windows left on it.
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {

struct StartedXvfb {
    pid_t pid = 0;
    std::string display; // ":N"; empty when Xvfb could not be started
};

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
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        // Descriptor 3 is where Xvfb writes its display number; dup2 clears close-on-exec.
        if (ready[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(ready[1], 3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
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

} // namespace kv
