// StartXvfb and StartOpenbox on stand-ins for Xvfb and openbox, put first on PATH, that write their lines as a
// busy machine delivers them: in pieces, a pause between. A server comes up on the display it wrote, whole, or
// not at all, with a failure that names how it ended; never on another display, and nothing of a server that
// did not come up is left running. The pauses are for the reader to sit through, whatever the load: only the
// case that never ends its line meets a deadline, and its outcome is the same however late that comes.
#include "display/VirtualDisplay.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace kv {
namespace {

// A folder of stand-ins, first on PATH while it lives. Each stand-in is a shell script that keeps its
// process id in the folder, so that the test can see whether it is still running.
class StandIns {
public:
    StandIns() : path_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")
    {
        setenv("PATH", (folder().toStdString() + ":" + path_).c_str(), 1);
    }
    ~StandIns() { setenv("PATH", path_.c_str(), 1); }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    QString folder() const { return dir_.path(); }
    void write(const char* name, const std::string& body) const
    {
        const std::string file = dir_.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(file) << "#!/bin/sh\necho $$ >\"" << file << ".pid\"\n" << body << "\n";
        chmod(file.c_str(), 0755);
    }
    pid_t pidOf(const char* name) const
    {
        pid_t pid = 0;
        std::ifstream(dir_.filePath(QString::fromLatin1(name) + ".pid").toStdString()) >> pid;
        return pid;
    }
    // The server came up as the stand-in's own process; it is ended here.
    void cameUp(const char* name, pid_t pid, const std::string& failure) const
    {
        EXPECT_EQ(pid, pidOf(name)) << failure;
        EXPECT_EQ(failure, "");
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // The server did not come up: the failure says each of said, and the stand-in ran and has gone, reaped.
    void refused(const char* name, pid_t pid, const std::string& failure, const std::vector<const char*>& said) const
    {
        EXPECT_EQ(pid, 0);
        for (const char* words : said)
            EXPECT_NE(failure.find(words), std::string::npos) << "not said: " << words << "\nin: " << failure;
        const pid_t ran = pidOf(name);
        ASSERT_GT(ran, 0) << name << " did not run";
        EXPECT_TRUE(kill(ran, 0) == -1 && errno == ESRCH) << name << " was left running (process " << ran << ")";
    }

private:
    QTemporaryDir dir_;
    std::string path_;
};

struct XvfbCase {
    const char* name;
    const char* script; // after the stand-in has kept its process id; it stays, as a server does, unless it ends
    int timeoutSeconds;
    const char* display; // "" when it must not come up
    std::vector<const char*> said;
};

void PrintTo(const XvfbCase& c, std::ostream* out) { *out << c.name; }

class StandInXvfb : public ::testing::TestWithParam<XvfbCase> {};

TEST_P(StandInXvfb, ComesUpOnTheDisplayItWroteOrFailsSayingHowItEnded)
{
    const XvfbCase& c = GetParam();
    const StandIns standIns;
    standIns.write("Xvfb", std::string(c.script) + "\nexec sleep 600");
    const StartedXvfb started = StartXvfb(c.timeoutSeconds);
    EXPECT_EQ(started.display, c.display) << started.failure;
    if (*c.display != '\0')
        standIns.cameUp("Xvfb", started.pid, started.failure);
    else
        standIns.refused("Xvfb", started.pid, started.failure, c.said);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StandInXvfb,
    ::testing::Values(
        XvfbCase{"Whole", "printf '987\\n' >&3", 30, ":987", {}},
        XvfbCase{"InTwoWrites", "printf 9 >&3; sleep 0.3; printf '87\\n' >&3", 30, ":987", {}},
        XvfbCase{"EndsBeforeItWrites", "echo 'no screens' >&2; exit 3", 30, "",
                 {"Xvfb did not start (it ended with status 3)", "its log: no screens"}},
        XvfbCase{"KilledBeforeItWrites", "kill -KILL $$", 30, "", {"it was ended by signal 9 ("}},
        XvfbCase{"EndsHavingWrittenPartOfItsNumber", "printf 9 >&3; sleep 0.3; exit 1", 30, "",
                 {"it ended with status 1, having written \"9\""}},
        XvfbCase{"NeverEndsItsLine", "i=0; while [ $i -lt 60 ]; do printf 9 >&3; sleep 0.1; i=$((i + 1)); done", 1, "",
                 {"it wrote no whole line within 1 s, having written \"9"}},
        XvfbCase{"WritesNoNumber", "printf 'nine\\n' >&3", 30, "", {"it wrote \"nine\", not a display number"}}),
    [](const ::testing::TestParamInfo<XvfbCase>& info) { return std::string(info.param.name); });

struct OpenboxCase {
    const char* name;
    const char* script; // with fifo, where the start command writes; it stays, as a manager does, unless it ends
    bool up;
    std::vector<const char*> said;
};

void PrintTo(const OpenboxCase& c, std::ostream* out) { *out << c.name; }

class StandInOpenbox : public ::testing::TestWithParam<OpenboxCase> {};

TEST_P(StandInOpenbox, IsUpOnlyOnceItsWholeLineCameOrFailsSayingHowItEnded)
{
    const OpenboxCase& c = GetParam();
    const StandIns standIns;
    const std::string seen = standIns.folder().toStdString() + "/display";
    // The manager's start command is sh -c 'echo ready >FIFO', its third argument.
    standIns.write("openbox", "printf %s \"$DISPLAY\" >\"" + seen + "\"\nfifo=${3##*>}\nfifo=${fifo%\\'}\n" +
                                  c.script + "\nexec sleep 600");
    std::string failure;
    const pid_t pid = StartOpenbox(":987", 30, &failure);
    std::string display;
    std::ifstream(seen) >> display;
    EXPECT_EQ(display, ":987");
    if (c.up)
        standIns.cameUp("openbox", pid, failure);
    else
        standIns.refused("openbox", pid, failure, c.said);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StandInOpenbox,
    ::testing::Values(
        OpenboxCase{"Whole", "sh -c \"$3\"", true, {}},
        OpenboxCase{"InTwoWrites", "printf re >\"$fifo\"; sleep 0.3; printf 'ady\\n' >\"$fifo\"", true, {}},
        OpenboxCase{"EndsBeforeItIsReady", "echo 'cannot open display' >&2; exit 2", false,
                    {"openbox did not start on :987 (it ended with status 2)", "its log: cannot open display"}},
        OpenboxCase{"EndsHavingWrittenPartOfReady", "printf re >\"$fifo\"; sleep 0.3; exit 1", false,
                    {"it ended with status 1, having written \"re\""}},
        OpenboxCase{"WritesSomethingElse", "echo steady >\"$fifo\"", false, {"it wrote \"steady\", not ready"}}),
    [](const ::testing::TestParamInfo<OpenboxCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv
