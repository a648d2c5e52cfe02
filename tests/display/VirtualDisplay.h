#pragma once
// A virtual X display of a program's own (Xvfb at 1600 x 1000, the screen tools/time-window.sh gives the
// program), for the benchmarks that run the program or its windows as on screen and the tests that read back
// what the windows left on it; and a window manager over it (openbox), for the benchmarks that time windows
// as users meet them, each mapped through the manager.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    std::string failure; // when it could not: why, in words (how it ended, and what it wrote on its error output)
};

// In a child just forked for a server of the tests: it is sent SIGTERM when this process ends, whatever way it
// ends (and ends at once if this process already has), and its input is nothing; its output and error output
// go to log where one is given (openbox says why it cannot start on its standard output), nowhere otherwise.
inline void ServerChildOf(pid_t parent, int log = -1)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(log >= 0 ? log : null, STDOUT_FILENO);
    dup2(log >= 0 ? log : null, STDERR_FILENO);
}

// The folder for the servers' files: TMPDIR, or /tmp, as an absolute path, since openbox runs its start
// command in HOME, where a relative one names nothing.
inline std::string ServerTmpFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (folder.front() != '/') {
        if (char* here = getcwd(nullptr, 0)) {
            folder = std::string(here) + "/" + folder;
            std::free(here);
        }
    }
    return folder;
}

// A file for a server's output, already without a name, so that nothing is left of it however this process
// ends; -1 when none could be made (the output then goes nowhere).
inline int ServerLog()
{
    std::string name = ServerTmpFolder() + "/kv-server-log-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(name.c_str());
    return fd;
}


// How a child ended, in words, from the status waitpid gave.
inline std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status))
        return "it was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "it ended with status " + std::to_string(WEXITSTATUS(status));
}

// The longest line a server of the tests writes when ready: no display number and no "ready" comes near it.
// A longer one is a writer gone wrong, refused at once rather than kept in memory until the deadline.
inline constexpr size_t kServerLineMax = 32;

// How long a server has to end at its SIGTERM before it is killed: one that ignores it, is wedged or was
// stopped must not hold the test that ends it.
inline constexpr int kServerGraceMilliseconds = 3000;

// The length of the valid UTF-8 sequence that begins at bytes[at] (2 to 4), or 0: its second byte bounded as
// the standard bounds it (no overlong form, no surrogate, nothing past U+10FFFF).
inline size_t Utf8SequenceAt(const std::string& bytes, size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf))
            return 0;
    }
    return length;
}

// Bytes a server wrote, for a failure: a NUL, which would cut the message short, and the other control bytes,
// which a terminal would act on (a CR that writes over the line, an ESC that begins a sequence, a C1 byte such
// as 0x9b, which is CSI to an 8-bit terminal), written out; with lines, line ends and tabs kept as they are.
// Text in UTF-8 stays as it is, though its characters hold bytes 0x80-0x9f ("—" is e2 80 94); a C1 control
// character (U+0080-U+009F, c2 80-c2 9f) and a byte 0x80-0x9f outside a valid sequence are written out byte by
// byte.
inline std::string ServerText(const std::string& bytes, bool lines = false)
{
    std::string shown;
    const auto escape = [&shown](unsigned char byte) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        shown += escaped;
    };
    for (size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        const auto byte = static_cast<unsigned char>(c);
        const size_t sequence = byte >= 0x80 ? Utf8SequenceAt(bytes, at) : 0;
        if (sequence == 2 && byte == 0xc2 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9f) {
            escape(byte);
            escape(static_cast<unsigned char>(bytes[at + 1]));
            at += 2;
            continue;
        }
        if (sequence > 0) {
            shown.append(bytes, at, sequence);
            at += sequence;
            continue;
        }
        if (c == '\0')
            shown += "\\0";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\x1b')
            shown += "\\e";
        else if (lines && (c == '\n' || c == '\t'))
            shown += c;
        else if (byte < 0x20 || (byte >= 0x7f && byte <= 0x9f))
            escape(byte);
        else
            shown += c;
        ++at;
    }
    return shown;
}

// The start of what a server wrote to its log, for a failure (control bytes written out); "" when it wrote
// nothing.
inline std::string ServerLogText(int log)
{
    if (log < 0)
        return {};
    char text[2048];
    const ssize_t n = pread(log, text, sizeof text, 0);
    std::string said(text, n > 0 ? static_cast<size_t>(n) : 0);
    while (!said.empty() && (said.back() == '\n' || said.back() == ' '))
        said.pop_back();
    return said.empty() ? std::string() : "; its log: " + ServerText(said, true);
}

// A line a server writes once it is ready, as read by ReadServerLine.
struct ServerLine {
    bool whole = false;  // its line end came
    bool ended = false;  // the server ended before it, and has been reaped
    std::string line;    // without the line end; what came of it when not whole
    std::string failure; // when not whole: how the server ended, or the deadline, and what came of the line
};

// Reads the one line that server pid, a child of this process, writes on fd, until it ends or timeoutSeconds
// have passed from now, however the server splits its writes: a line is whole only with its line end, and
// what came before a pause is kept, up to kServerLineMax bytes. The looks are at most 100 ms apart, so that a
// server's end is seen at once; its output written before it ended is read first.
inline ServerLine ReadServerLine(int fd, pid_t pid, int timeoutSeconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    ServerLine got;
    bool closed = false; // every writer has closed its end: nothing more can come
    int status = 0;
    for (;;) {
        if (!closed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{fd, POLLIN, 0};
            const int ready = poll(&p, 1, got.ended ? 0 : static_cast<int>(left < 0 ? 0 : left > 100 ? 100 : left));
            if (ready > 0) {
                char part[64];
                const ssize_t n = read(fd, part, sizeof part);
                if (n > 0) {
                    for (ssize_t i = 0; i < n; ++i) {
                        if (part[i] == '\n') {
                            got.whole = true;
                            return got;
                        }
                        if (got.line.size() == kServerLineMax) {
                            got.failure = "it wrote more than " + std::to_string(kServerLineMax) +
                                          " bytes with no line end, having written \"" + ServerText(got.line) + "\"";
                            return got;
                        }
                        got.line += part[i];
                    }
                    // A writer that never ends its line still meets the deadline.
                    if (got.ended || Clock::now() < deadline)
                        continue;
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    closed = true;
            } else if (ready < 0 && errno != EINTR) {
                closed = true;
            }
        }
        if (got.ended) {
            got.failure = HowItEnded(status);
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            got.ended = true; // one more look, at what it wrote before it ended
            continue;
        }
        if (Clock::now() >= deadline) {
            got.failure = "it wrote no whole line within " + std::to_string(timeoutSeconds) + " s";
            break;
        }
        if (closed)
            poll(nullptr, 0, 10); // its end is awaited without a descriptor to wait on
    }
    if (!got.line.empty())
        got.failure += ", having written \"" + ServerText(got.line) + "\"";
    return got;
}

// Ends server pid, a child of this process, and reaps it: SIGTERM first (with SIGCONT, as a stopped server
// takes its SIGTERM only once it runs again), SIGKILL for one still there kServerGraceMilliseconds later.
// Nothing but this (and ReadServerLine, which then says it ended) reaps the server, so that until it is
// reaped here its number cannot be another process's: every signal reaches the server itself, or its zombie.
inline void EndServer(pid_t pid)
{
    if (kill(pid, SIGTERM) != 0) {
        waitpid(pid, nullptr, WNOHANG);
        return;
    }
    kill(pid, SIGCONT);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kServerGraceMilliseconds);
    for (;;) {
        const pid_t ended = waitpid(pid, nullptr, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return;
        if (Clock::now() >= until)
            break;
        poll(nullptr, 0, 10);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Ends server pid unless ReadServerLine saw it end (and reaped it).
inline void EndServer(pid_t pid, const ServerLine& line)
{
    if (!line.ended)
        EndServer(pid);
}

// text as one word of a command line that is split shell-like (openbox's --startup, by g_shell_parse_argv):
// in single quotes, each ' in it written '\'', so that any path (spaces, quotes, backslashes, $) comes through
// as it is.
inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Starts Xvfb on a display it chooses, its screen of the size and depth given, and waits until it takes
// clients (at most timeoutSeconds). The server is sent SIGTERM when this process ends, whatever way it ends;
// a caller that ends it sooner reaps it itself. When it does not come up, nothing is left running, and
// failure says why.
inline StartedXvfb StartXvfb(int timeoutSeconds, const char* screen = "1600x1000x24")
{
    StartedXvfb started;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        started.failure = std::string("Xvfb was not started: no pipe (") + std::strerror(errno) + ")";
        return started;
    }
    const int log = ServerLog();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        ServerChildOf(parent, log);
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
        started.failure = std::string("Xvfb was not started: no fork (") + std::strerror(errno) + ")";
        close(ready[0]);
        if (log >= 0)
            close(log);
        return started;
    }
    const ServerLine number = ReadServerLine(ready[0], pid, timeoutSeconds);
    close(ready[0]);
    const bool digits = !number.line.empty() && number.line.find_first_not_of("0123456789") == std::string::npos;
    if (number.whole && digits) {
        started.pid = pid;
        started.display = ":" + number.line;
    } else {
        EndServer(pid, number);
        started.failure = "Xvfb did not start (" +
                          (number.whole ? "it wrote \"" + ServerText(number.line) + "\", not a display number"
                                        : number.failure) +
                          ")" + ServerLogText(log);
    }
    if (log >= 0)
        close(log);
    return started;
}

// Starts openbox on display and waits until it manages the screen (at most timeoutSeconds): openbox runs its
// --startup command once it has taken the window manager's selection, and that command writes a line to a
// fifo that is read here. Gives the manager's process, or 0 when it did not come up (not installed, or the
// display refused it), in which case nothing is left running and failure, where given, says why. The
// manager is sent SIGTERM when this process ends, whatever way it ends; a caller that ends it sooner reaps it
// itself.
inline pid_t StartOpenbox(const std::string& display, int timeoutSeconds, std::string* failure = nullptr)
{
    const auto fail = [failure](const std::string& why) {
        if (failure != nullptr)
            *failure = why;
        return pid_t(0);
    };
    std::string folder = ServerTmpFolder() + "/kv-openbox-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        return fail(std::string("openbox was not started: no folder (") + std::strerror(errno) + ")");
    const std::string fifo = folder + "/ready";
    const auto removeFolder = [&] {
        unlink(fifo.c_str());
        rmdir(folder.c_str());
    };
    if (mkfifo(fifo.c_str(), 0600) != 0) {
        removeFolder();
        return fail(std::string("openbox was not started: no fifo (") + std::strerror(errno) + ")");
    }
    // Open at both ends here, so that neither this open nor the command's waits for the other.
    const int ready = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (ready < 0) {
        removeFolder();
        return fail(std::string("openbox was not started: the fifo did not open (") + std::strerror(errno) + ")");
    }
    // The fifo's path is the start command's argument, not part of its script, so that sh takes it as it is.
    const std::string startup = "sh -c 'echo ready >\"$1\"' sh " + ShellQuoted(fifo);
    const int log = ServerLog();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        ServerChildOf(parent, log);
        setenv("DISPLAY", display.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string why;
    bool up = false;
    if (pid > 0) {
        const ServerLine line = ReadServerLine(ready, pid, timeoutSeconds);
        up = line.whole && line.line == "ready";
        if (!up) {
            EndServer(pid, line);
            why = "openbox did not start on " + display + " (" +
                  (line.whole ? "it wrote \"" + ServerText(line.line) + "\", not ready" : line.failure) + ")" +
                  ServerLogText(log);
        }
    } else {
        why = std::string("openbox was not started: no fork (") + std::strerror(errno) + ")";
    }
    if (log >= 0)
        close(log);
    close(ready);
    removeFolder();
    return up ? pid : fail(why);
}

} // namespace kv
