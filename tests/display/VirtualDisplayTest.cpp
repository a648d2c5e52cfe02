// StartXvfb and StartOpenbox on stand-ins for Xvfb and openbox, put first on PATH, that write their lines as a
// busy machine delivers them: in pieces, a pause between, or as a writer gone wrong does (a NUL last, bytes
// without end, a server that ignores SIGTERM or is stopped). A server comes up on the display it wrote, whole,
// or not at all, with a failure that names how it ended; never on another display, and nothing of a server that
// did not come up is left running, nor anything in TMPDIR. The pauses are for the reader to sit through,
// whatever the load: only the cases that never end their line meet a deadline (a short one, set here), and
// their outcome is the same however late that comes; every start ends far within a bound (20 s) that no load
// reaches, and the cases that must not reach their deadline are given 30 s.
#include "display/VirtualDisplay.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace kv {
namespace {

// A folder of stand-ins, first on PATH while it lives. Each stand-in is a shell script that keeps its
// process id in the folder, so that the test can see whether it is still running.
// TMPDIR is a folder of its own while it lives, named tmpName, so that what a start leaves there (or beside
// it) is seen, and copies of the test running beside it meet nothing of each other's.
class StandIns {
public:
    explicit StandIns(const std::string& tmpName = "t")
        : path_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : ""),
          hadTmp_(std::getenv("TMPDIR") != nullptr),
          tmpBefore_(hadTmp_ ? std::getenv("TMPDIR") : ""),
          tmpParent_(folder().toStdString() + "/tmp"),
          tmp_(tmpParent_ + "/" + tmpName)
    {
        std::filesystem::create_directories(tmp_);
        setenv("PATH", (folder().toStdString() + ":" + path_).c_str(), 1);
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    ~StandIns()
    {
        setenv("PATH", path_.c_str(), 1);
        if (hadTmp_)
            setenv("TMPDIR", tmpBefore_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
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
    // Nothing is left in TMPDIR, and nothing was made beside it.
    void nothingInTmp() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(tmpParent_))
            EXPECT_EQ(entry.path().string(), tmp_) << "made beside TMPDIR";
        for (const auto& entry : std::filesystem::directory_iterator(tmp_))
            ADD_FAILURE() << "left in TMPDIR: " << entry.path();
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
        if (ran > 0 && kill(ran, 0) == 0)
            kill(ran, SIGKILL);
    }

private:
    QTemporaryDir dir_;
    std::string path_;
    bool hadTmp_;
    std::string tmpBefore_;
    std::string tmpParent_;
    std::string tmp_;
};

// Seconds since a start, as the test measures them.
class Stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
constexpr double kBoundSeconds = 20;

struct XvfbCase {
    const char* name;
    const char* script; // after the stand-in has kept its process id; it stays, as a server does, unless it ends
    int timeoutSeconds;
    const char* display; // "" when it must not come up
    std::vector<const char*> said;
    bool meetsDeadline = false; // its start may end only once timeoutSeconds have passed
};

void PrintTo(const XvfbCase& c, std::ostream* out) { *out << c.name; }

class StandInXvfb : public ::testing::TestWithParam<XvfbCase> {};

TEST_P(StandInXvfb, ComesUpOnTheDisplayItWroteOrFailsSayingHowItEnded)
{
    const XvfbCase& c = GetParam();
    const StandIns standIns;
    standIns.write("Xvfb", std::string(c.script) + "\nexec sleep 600");
    const Stopwatch took;
    const StartedXvfb started = StartXvfb(c.timeoutSeconds);
    const double seconds = took.seconds();
    EXPECT_EQ(started.display, c.display) << started.failure;
    if (*c.display != '\0')
        standIns.cameUp("Xvfb", started.pid, started.failure);
    else
        standIns.refused("Xvfb", started.pid, started.failure, c.said);
    EXPECT_LT(seconds, kBoundSeconds);
    if (c.meetsDeadline) {
        EXPECT_GE(seconds, c.timeoutSeconds) << "the start gave up before its deadline";
    }
    standIns.nothingInTmp();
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
        XvfbCase{"WritesNoNumber", "printf 'nine\\n' >&3", 30, "", {"it wrote \"nine\", not a display number"}},
        XvfbCase{"SaysNothing", "", 2, "", {"it wrote no whole line within 2 s"}, true},
        XvfbCase{"LastByteIsANul", "printf '987\\0' >&3", 2, "",
                 {"it wrote no whole line within 2 s, having written \"987\\0\""}, true},
        XvfbCase{"EndsAfterANul", "printf '987\\0' >&3; sleep 0.3; exit 1", 30, "",
                 {"it ended with status 1, having written \"987\\0\""}},
        // Refused at once: 30 s would see its deadline.
        XvfbCase{"StreamsWithNoLineEnd", "while :; do printf 9999999999 >&3; done", 30, "",
                 {"it wrote more than 32 bytes with no line end, having written \"99999999999999999999999999999999\""}},
        XvfbCase{"IgnoresSigterm", "trap '' TERM; printf 'nine\\n' >&3", 30, "", {"it wrote \"nine\""}},
        // Its line comes long after the deadline (2.5 s, more than any load delays a look): a deadline seconds
        // late would take it and start.
        XvfbCase{"WritesOnlyAfterItsDeadline", "sleep 4.5; printf '987\\n' >&3", 2, "",
                 {"it wrote no whole line within 2 s"}, true},
        // A CR, which would write over the message, and an ESC, which would begin a terminal's sequence.
        XvfbCase{"WritesControlBytes", "printf 'log\\r\\033x\\n' >&2; printf 'ab\\r\\033[2Jc\\n' >&3", 30, "",
                 {"it wrote \"ab\\r\\e[2Jc\", not a display number", "its log: log\\r\\ex"}},
        // C1 control bytes (0x9b is CSI to an 8-bit terminal), alone and as characters, beside UTF-8 text whose
        // characters hold bytes 0x80-0x9f themselves.
        XvfbCase{"WritesC1Bytes",
                 "printf 'log \\342\\200\\224 \\303\\251 \\302\\233 \\233x\\n' >&2; "
                 "printf 'ab\\233[2J\\302\\205 \\342\\200\\224\\n' >&3",
                 30, "",
                 {"it wrote \"ab\\x9b[2J\\xc2\\x85 \u2014\", not a display number",
                  "its log: log \u2014 \u00e9 \\xc2\\x9b \\x9bx"}},
        XvfbCase{"IsStopped", "printf 'nine\\n' >&3; kill -STOP $$", 30, "", {"it wrote \"nine\""}}),
    [](const ::testing::TestParamInfo<XvfbCase>& info) { return std::string(info.param.name); });

// What a failure shows of a server's bytes: UTF-8 text as it is, and each control byte written out, a C1 one
// (0x80-0x9f) too, whether it stands alone, in a sequence cut short or invalid, or as a C1 character.
TEST(ServerText, ShowsUtf8TextAsItIsAndEveryControlByteWrittenOut)
{
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80 \xc2\xa0", "\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80 \xc2\xa0"},
        {"\x9b[2J", "\\x9b[2J"},
        {"\xc2\x9b \xc2\x80 \xc2\x9f", "\\xc2\\x9b \\xc2\\x80 \\xc2\\x9f"},
        {"\x80\x9f\xa0\xff", "\\x80\\x9f\xa0\xff"},
        // Cut short, at the end and before another character.
        {"a\xe2\x80", "a\xe2\\x80"},
        {"\xe2\x80" "a", "\xe2\\x80a"},
        // Overlong, a surrogate, past U+10FFFF.
        {"\xc0\x80 \xe0\x80\x80 \xed\xa0\x80 \xf4\x90\x80\x80",
         "\xc0\\x80 \xe0\\x80\\x80 \xed\xa0\\x80 \xf4\\x90\\x80\\x80"},
        {std::string("\0\r\x1b\x7f\t\n", 6), "\\0\\r\\e\\x7f\\x09\\x0a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerText(c.bytes), c.shown) << c.bytes;
    EXPECT_EQ(ServerText("a\tb\n\x9b", true), "a\tb\n\\x9b");
}

struct OpenboxCase {
    const char* name;
    // with fifo, where the start command writes, and the start command split into "$@"; it stays, as a manager
    // does, unless it ends
    const char* script;
    bool up;
    std::vector<const char*> said;
    int timeoutSeconds = 30;
};

// The stand-in openbox: it keeps the display it was given in seen, and splits its start command into "$@" as
// openbox splits it (g_shell_parse_argv: quotes and backslashes as a shell takes them, nothing expanded); the
// fifo that the start command writes is the one in the start's folder in TMPDIR.
std::string OpenboxStandIn(const std::string& seen, const std::string& script)
{
    return "printf %s \"$DISPLAY\" >\"" + seen + "\"\n" +
           "[ \"$1 $2\" = '--sm-disable --startup' ] || { echo \"stand-in openbox: given $*\" >&2; exit 97; }\n" +
           "eval \"set -- $3\" || { echo \"stand-in openbox: the start command does not split: $3\" >&2; exit 98; }\n" +
           "for fifo in \"$TMPDIR\"/kv-openbox-*/ready; do :; done\n" +
           "[ -p \"$fifo\" ] || { echo \"stand-in openbox: no fifo in $TMPDIR\" >&2; exit 99; }\n" + script +
           "\nexec sleep 600";
}

void PrintTo(const OpenboxCase& c, std::ostream* out) { *out << c.name; }

class StandInOpenbox : public ::testing::TestWithParam<OpenboxCase> {};

TEST_P(StandInOpenbox, IsUpOnlyOnceItsWholeLineCameOrFailsSayingHowItEnded)
{
    const OpenboxCase& c = GetParam();
    const StandIns standIns;
    const std::string seen = standIns.folder().toStdString() + "/display";
    standIns.write("openbox", OpenboxStandIn(seen, c.script));
    const Stopwatch took;
    std::string failure;
    const pid_t pid = StartOpenbox(":987", c.timeoutSeconds, &failure);
    const double seconds = took.seconds();
    std::string display;
    std::ifstream(seen) >> display;
    EXPECT_EQ(display, ":987");
    if (c.up)
        standIns.cameUp("openbox", pid, failure);
    else
        standIns.refused("openbox", pid, failure, c.said);
    EXPECT_LT(seconds, kBoundSeconds);
    standIns.nothingInTmp();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StandInOpenbox,
    ::testing::Values(
        OpenboxCase{"Whole", "\"$@\"", true, {}},
        OpenboxCase{"InTwoWrites", "printf re >\"$fifo\"; sleep 0.3; printf 'ady\\n' >\"$fifo\"", true, {}},
        OpenboxCase{"EndsBeforeItIsReady", "echo 'cannot open display' >&2; exit 2", false,
                    {"openbox did not start on :987 (it ended with status 2)", "its log: cannot open display"}},
        OpenboxCase{"EndsHavingWrittenPartOfReady", "printf re >\"$fifo\"; sleep 0.3; exit 1", false,
                    {"it ended with status 1, having written \"re\""}},
        OpenboxCase{"WritesSomethingElse", "echo steady >\"$fifo\"", false, {"it wrote \"steady\", not ready"}},
        // openbox says why it cannot start on its standard output.
        OpenboxCase{"SaysWhyOnItsStandardOutput", "echo 'cannot open display :987'; exit 1", false,
                    {"it ended with status 1", "its log: cannot open display :987"}},
        OpenboxCase{"LastByteIsANul", "printf 'ready\\0' >\"$fifo\"", false,
                    {"it wrote no whole line within 2 s, having written \"ready\\0\""}, 2},
        OpenboxCase{"IgnoresSigterm", "trap '' TERM; echo steady >\"$fifo\"", false, {"it wrote \"steady\", not ready"}}),
    [](const ::testing::TestParamInfo<OpenboxCase>& info) { return std::string(info.param.name); });

// Folder names that the start command must carry as they are: openbox's fifo is made in TMPDIR.
const std::vector<std::string> kOddFolders = {"a space", "a ' quote", "a \" quote", "a \\ backslash", "a $HOME",
                                              "all ' \" \\ $HOME \\'\"$"};

TEST(StandInOpenboxInAnOddTmpdir, RunsItsStartCommandAsOpenboxSplitsIt)
{
    for (const std::string& name : kOddFolders) {
        SCOPED_TRACE("TMPDIR holding " + name);
        const StandIns standIns(name);
        const std::string seen = standIns.folder().toStdString() + "/display";
        standIns.write("openbox", OpenboxStandIn(seen, "\"$@\""));
        std::string failure;
        const pid_t pid = StartOpenbox(":987", 30, &failure);
        standIns.cameUp("openbox", pid, failure);
        standIns.nothingInTmp();
    }
}

// openbox runs its start command in HOME: with a relative TMPDIR, the command still names the start's fifo.
TEST(StandInOpenboxWithARelativeTmpdir, RunsItsStartCommandFromHome)
{
    const StandIns standIns;
    const std::string seen = standIns.folder().toStdString() + "/display";
    standIns.write("openbox", OpenboxStandIn(seen, "cd / && \"$@\""));
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(standIns.folder().toStdString());
    setenv("TMPDIR", "tmp/t", 1);
    std::string failure;
    const pid_t pid = StartOpenbox(":987", 30, &failure);
    std::filesystem::current_path(here);
    standIns.cameUp("openbox", pid, failure);
    standIns.nothingInTmp();
}

// A server that would end by itself long after its SIGTERM (the grace and 2.5 s more, beyond any delay of
// load): it is killed at the grace, and so never says that it outlived it, as it would under a grace
// seconds longer.
TEST(StandInXvfbAtItsEnd, IsKilledOnceItsGraceHasPassedNotLater)
{
    const StandIns standIns;
    const std::string termed = standIns.folder().toStdString() + "/termed";
    const std::string outlived = standIns.folder().toStdString() + "/outlived";
    const double grace = kServerGraceMilliseconds / 1000.0;
    standIns.write("Xvfb", "trap 'echo >\"" + termed + "\"; sleep " + std::to_string(grace + 2.5) + "; echo >\"" +
                               outlived + "\"; exit 0' TERM\nprintf '987\\n' >&3\nwhile :; do sleep 0.1; done");
    const StartedXvfb started = StartXvfb(30);
    ASSERT_EQ(started.display, ":987") << started.failure;
    const Stopwatch took;
    EndServer(started.pid);
    const double seconds = took.seconds();
    EXPECT_TRUE(kill(started.pid, 0) == -1 && errno == ESRCH) << "the server was left (process " << started.pid << ")";
    EXPECT_TRUE(std::filesystem::exists(termed)) << "the server was not sent SIGTERM";
    EXPECT_FALSE(std::filesystem::exists(outlived)) << "the end waited past its grace for the server to end itself";
    EXPECT_GE(seconds, grace) << "the server was killed before its grace had passed";
    EXPECT_LT(seconds, kBoundSeconds);
    standIns.nothingInTmp();
}

// The real servers, where installed: openbox itself takes the start command, in a TMPDIR that holds every
// character a command line must quote.
TEST(RealOpenboxInAnOddTmpdir, ManagesTheScreen)
{
    const StandIns none(kOddFolders.back()); // nothing written: only the TMPDIR
    if (std::system("command -v Xvfb >/dev/null && command -v openbox >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    const StartedXvfb server = StartXvfb(30);
    ASSERT_NE(server.display, "") << server.failure;
    std::string failure;
    const pid_t manager = StartOpenbox(server.display, 30, &failure);
    EXPECT_GT(manager, 0) << failure;
    if (manager > 0)
        EndServer(manager);
    EndServer(server.pid);
    none.nothingInTmp();
}

} // namespace
} // namespace kv
