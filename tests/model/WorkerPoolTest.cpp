// The threads kept for bulk work: runs reuse them, never take more of them than asked, nest without
// waiting for one another, and serve several callers at once.
#include "model/ParallelMap.h"
#include "model/WorkerPool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

// The threads this process has now, as the system counts them.
std::size_t ProcessThreads()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Thread ids seen by the work of a run.
class Seen {
public:
    void Add()
    {
        const std::lock_guard lock(mutex_);
        ids_.insert(std::this_thread::get_id());
    }
    std::set<std::thread::id> Ids() const
    {
        const std::lock_guard lock(mutex_);
        return ids_;
    }

private:
    mutable std::mutex mutex_;
    std::set<std::thread::id> ids_;
};

// Work slow enough that every thread of a run gets some of it, however the threads are scheduled.
void SlowItem()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

TEST(WorkerPoolTest, RunsAfterTheFirstStartNoThreadAndUseNoMoreThreadsThanAsked)
{
    ParallelControl warm;
    warm.threads = 15;
    ParallelFor(20000, [](std::size_t) {}, warm);
    RunOnThreads(15, [](unsigned) {});
    const std::size_t threads = ProcessThreads();

    for (const unsigned asked : {1u, 3u, 4u, 8u, 15u}) {
        const auto caller = std::this_thread::get_id();
        Seen seen;
        std::atomic<std::size_t> most{0};
        ParallelControl control;
        control.threads = asked;
        ParallelFor(
            4000,
            [&](std::size_t i) {
                seen.Add();
                if (i % 97 == 0) {
                    const std::size_t now = ProcessThreads();
                    std::size_t was = most.load();
                    while (now > was && !most.compare_exchange_weak(was, now)) {
                    }
                }
                SlowItem();
            },
            control);
        const auto ids = seen.Ids();
        EXPECT_LE(ids.size(), asked) << asked << " threads asked for";
        EXPECT_EQ(ids.count(caller) == 1, asked == 1) << "the calling thread works only on a run of one thread";
        EXPECT_LE(most.load(), threads) << "a run of " << asked << " started threads of its own";

        Seen ranges;
        RunOnThreads(asked, [&](unsigned) {
            ranges.Add();
            SlowItem();
        });
        EXPECT_LE(ranges.Ids().size(), asked);
        EXPECT_LE(ProcessThreads(), threads);
    }
    EXPECT_EQ(ProcessThreads(), threads) << "the pool keeps its threads and starts no more";
}

TEST(WorkerPoolTest, WorkThatAsksForThreadsInsideARunIsDoneWhereItRuns)
{
    // Every thread of the pool busy with an item that itself runs in parallel: none may wait for another.
    const unsigned all = ParallelThreadCount(0);
    ParallelControl outer;
    outer.threads = all;
    std::atomic<bool> elsewhere{false};
    std::vector<std::uint64_t> sums(64);
    ParallelFor(
        sums.size(),
        [&](std::size_t i) {
            const auto here = std::this_thread::get_id();
            ParallelControl inner;
            inner.threads = all;
            inner.progress = [&](std::size_t, std::size_t) {
                if (std::this_thread::get_id() != here)
                    elsewhere = true;
            };
            const auto squares = ParallelMap<std::uint64_t>(
                1000,
                [&](std::size_t k) {
                    if (std::this_thread::get_id() != here)
                        elsewhere = true;
                    return k * k + i;
                },
                inner);
            std::vector<std::uint64_t> parts(all);
            RunOnThreads(all, [&](unsigned t) {
                if (std::this_thread::get_id() != here)
                    elsewhere = true;
                parts[t] = t;
            });
            sums[i] = std::accumulate(squares->begin(), squares->end(), std::uint64_t{0}) +
                      std::accumulate(parts.begin(), parts.end(), std::uint64_t{0});
        },
        outer);
    EXPECT_FALSE(elsewhere) << "nested work stays on the thread that runs the item";
    const std::uint64_t squares = 999ull * 1000 * 1999 / 6;
    const std::uint64_t parts = std::uint64_t{all} * (all - 1) / 2;
    for (std::size_t i = 0; i < sums.size(); ++i)
        EXPECT_EQ(sums[i], squares + 1000 * i + parts) << i;
}

TEST(WorkerPoolTest, SeveralCallersAtOnceAllFinishWithTheirOwnResults)
{
    // The program's own case: storage made on a thread of the pool while a full-width run goes on beside it,
    // here with other threads of the program running at the same time.
    std::vector<int> made;
    PoolRun ahead(1, [&](unsigned) { made.assign(5000000, 7); });

    constexpr std::size_t kItems = 30000;
    std::vector<std::vector<std::uint64_t>> results(4);
    std::vector<std::thread> callers;
    for (std::size_t c = 0; c < results.size(); ++c) {
        callers.emplace_back([&, c] {
            ParallelControl control;
            control.threads = c == 0 ? 0 : static_cast<unsigned>(3 + 4 * c);
            if (c == 3) {
                std::vector<std::uint64_t> out(kItems);
                RunOnThreads(15, [&](unsigned t) {
                    for (std::size_t i = kItems * t / 15; i < kItems * (t + 1) / 15; ++i)
                        out[i] = i * 3 + c;
                });
                results[c] = std::move(out);
            } else {
                results[c] = *ParallelMap<std::uint64_t>(
                    kItems,
                    [c](std::size_t i) {
                        if (i % 64 == 0)
                            SlowItem();
                        return i * 3 + c;
                    },
                    control);
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    ahead.Finish();
    ASSERT_EQ(made.size(), 5000000u);
    EXPECT_EQ(made.back(), 7);
    for (std::size_t c = 0; c < results.size(); ++c) {
        ASSERT_EQ(results[c].size(), kItems) << c;
        for (std::size_t i = 0; i < kItems; ++i)
            ASSERT_EQ(results[c][i], i * 3 + c) << c << ", " << i;
    }
}

TEST(WorkerPoolTest, AFailingTaskIsThrownOnTheCallerOnlyAfterEveryOtherTaskEnded)
{
    for (const unsigned count : {2u, 8u, 15u}) {
        std::atomic<unsigned> ended{0};
        bool caught = false;
        try {
            RunOnThreads(count, [&](unsigned t) {
                if (t == count / 2)
                    throw std::runtime_error("task failed");
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                ++ended;
            });
        } catch (const std::runtime_error&) {
            caught = true;
            EXPECT_EQ(ended.load(), count - 1) << "the failure came back before the other tasks ended";
        }
        EXPECT_TRUE(caught) << count;
    }

    // Every task fails: one failure comes back, and the pool serves the next run as before.
    EXPECT_THROW(RunOnThreads(8, [](unsigned) { throw std::logic_error("all fail"); }), std::logic_error);
    std::vector<unsigned> order(8, 99);
    RunOnThreads(8, [&](unsigned t) { order[t] = t; });
    for (unsigned t = 0; t < order.size(); ++t)
        EXPECT_EQ(order[t], t);
}

TEST(WorkerPoolTest, AWithdrawnRunBeginsNoFurtherSlotAndFinishDoesTheRestHere)
{
    // Slots no thread came to are given up, or done by the caller, never both and never twice.
    for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> runs(40);
        PoolRun run(static_cast<unsigned>(runs.size()), [&](unsigned s) {
            ++runs[s];
            SlowItem();
        });
        const unsigned never = run.Withdraw();
        run.Wait();
        const int begun = std::accumulate(runs.begin(), runs.end(), 0, [](int a, const auto& r) { return a + r.load(); });
        EXPECT_EQ(static_cast<unsigned>(begun) + never, runs.size());
        for (const auto& r : runs)
            EXPECT_LE(r.load(), 1);

        std::vector<std::atomic<int>> done(40);
        PoolRun finished(static_cast<unsigned>(done.size()), [&](unsigned s) { ++done[s]; });
        finished.Finish();
        for (const auto& d : done)
            EXPECT_EQ(d.load(), 1);
    }
}

// Starts /bin/true as Qt's QProcess starts a program (forkfd's vforkfd): through a clone that shares this
// process's memory and holds the calling thread until the child has made its exec. The child's exit status,
// or -1.
int StartAProgramAsQtDoes()
{
    alignas(64) static char childStack[64 * 1024];
    const pid_t child = ::clone(
        [](void*) -> int {
            ::execl("/bin/true", "true", static_cast<char*>(nullptr));
            ::_exit(127);
        },
        childStack + sizeof childStack, CLONE_VM | CLONE_VFORK | SIGCHLD, nullptr);
    if (child < 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tests start the program itself while the pool's threads wait, as QProcess starts a program. A run made
// after such a start hands the caller's data to the pool's threads as any run does: under ThreadSanitizer,
// which once took every later hand-over of the thread that made the start for unordered (and its own races
// for none), a report here fails the run.
TEST(WorkerPoolTest, ARunAfterTheCallerStartedAProgramReadsWhatTheCallerWrote)
{
    ParallelControl four;
    four.threads = 4;
    ParallelFor(64, [](std::size_t) {}, four); // the pool's threads are there before the start
    std::array<std::size_t, 64> written{};
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = i * 3 + 1;
    ASSERT_EQ(StartAProgramAsQtDoes(), 0);
    std::array<std::size_t, 64> read{};
    const ParallelOutcome outcome = ParallelFor(written.size(), [&](std::size_t i) { read[i] = written[i]; }, four);
    EXPECT_EQ(outcome.done, written.size());
    EXPECT_EQ(read, written);
}

TEST(WorkerPoolDeathTest, AfterThePoolHasEndedRunsAreDoneOnTheirCallers)
{
    // In a process of its own: the pool of this one serves the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ParallelControl four;
            four.threads = 4;
            ParallelFor(1000, [](std::size_t) {}, four);
            const std::size_t before = ProcessThreads();
            EndWorkerPool();
            // A joined thread is still listed for a moment while the system takes it down: the list is
            // looked at until it shrinks, for far longer than any load makes that moment.
            bool ended = false;
            for (int look = 0; look < 10000 && !ended; ++look) {
                ended = ProcessThreads() + 4 <= before;
                if (!ended)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const auto caller = std::this_thread::get_id();
            std::atomic<bool> elsewhere{false};
            const auto squares = ParallelMap<std::uint64_t>(
                1000,
                [&](std::size_t i) {
                    if (std::this_thread::get_id() != caller)
                        elsewhere = true;
                    return i * i;
                },
                four);
            RunOnThreads(4, [&](unsigned) {
                if (std::this_thread::get_id() != caller)
                    elsewhere = true;
            });
            // A run made now is not the pool's: Finish does every slot of it here.
            std::vector<int> slots(3, 0);
            PoolRun late(3, [&](unsigned s) {
                ++slots[s];
                if (std::this_thread::get_id() != caller)
                    elsewhere = true;
            });
            const bool lateKept = !late.Handed();
            late.Finish();
            bool right = lateKept && slots == std::vector<int>(3, 1) && squares && squares->size() == 1000;
            for (std::size_t i = 0; right && i < squares->size(); ++i)
                right = (*squares)[i] == i * i;
            std::exit(ended && !elsewhere && right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kv
