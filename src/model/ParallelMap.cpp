#include "model/ParallelMap.h"

#include "model/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kv {
namespace {

// Enough chunks per thread that the threads finish together and progress moves smoothly; no chunk so
// long that a stop request waits for it noticeably.
constexpr std::size_t kChunksPerThread = 8;
constexpr std::size_t kLongestChunk = 512;
// So few items are done on the calling thread: starting threads would cost more than it saves.
constexpr std::size_t kFewestForThreads = 16;

std::size_t ChunkSize(std::size_t count, unsigned threads)
{
    return std::clamp<std::size_t>(count / (std::size_t{threads} * kChunksPerThread), 1, kLongestChunk);
}

ParallelOutcome RunHere(std::size_t count, const std::function<void(std::size_t)>& work,
                        const ParallelControl& control)
{
    ParallelOutcome outcome;
    const std::size_t chunk = ChunkSize(count, 1);
    while (outcome.done < count) {
        if (control.stopRequested && control.stopRequested()) {
            outcome.stopped = true;
            return outcome;
        }
        const std::size_t end = std::min(count, outcome.done + chunk);
        for (std::size_t i = outcome.done; i < end; ++i)
            work(i);
        outcome.done = end;
        if (control.progress)
            control.progress(outcome.done, count);
    }
    return outcome;
}

// Workers that allocate (a specimen being read takes a few kilobytes) grow the C library's per-thread heaps.
// glibc makes such a heap writable a page at a time, each step an mprotect call that stops every other
// thread's page faults; with many threads the work then runs little faster than on one. While a run lasts,
// heaps are padded to their full 64 MB, so that each new heap is writable at once; afterwards the usual
// padding returns, so that memory freed later (a collection closed) goes back to the system.
// Setting the padding also fixes glibc's threshold for serving large blocks by mmap at its default, which
// costs nothing here; runs that do not allocate leave the allocator alone.
class HeapPadding {
public:
    explicit HeapPadding(bool wanted) : wanted_(wanted)
    {
#if defined(__GLIBC__)
        if (wanted_)
            mallopt(M_TOP_PAD, 64 << 20);
#endif
    }
    ~HeapPadding()
    {
#if defined(__GLIBC__)
        if (wanted_)
            mallopt(M_TOP_PAD, 128 << 10); // glibc's own default
#endif
    }
    HeapPadding(const HeapPadding&) = delete;
    HeapPadding& operator=(const HeapPadding&) = delete;

private:
    bool wanted_;
};

std::atomic<void (*)()> gWaitLook{nullptr};

// When the waiting thread last looked: counted across runs, so that a long work made of many short runs
// looks as often as one long run does.
thread_local std::chrono::steady_clock::time_point tLastLook{};

void LookWhileWaiting()
{
    void (*look)() = gWaitLook.load(std::memory_order_acquire);
    if (!look)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - tLastLook < std::chrono::milliseconds(kWaitLookMs))
        return;
    tLastLook = now;
    look();
}

} // namespace

void SetWaitLook(void (*look)())
{
    gWaitLook.store(look, std::memory_order_release);
}

unsigned ParallelThreadCount(unsigned requested)
{
    if (requested > 0)
        return requested;
    return std::max(1u, std::thread::hardware_concurrency());
}

ParallelOutcome ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                            const ParallelControl& control)
{
    if (count == 0)
        return {};
    if (control.stopRequested && control.stopRequested())
        return ParallelOutcome{0, true};
    const unsigned wanted = ParallelThreadCount(control.threads);
    const std::size_t chunk = ChunkSize(count, wanted);
    const std::size_t chunks = (count + chunk - 1) / chunk;
    const auto asked = static_cast<unsigned>(std::min<std::size_t>(wanted, chunks));
    // A run inside another run's item is done here, by the thread of the pool that has the item.
    if (asked <= 1 || count < kFewestForThreads || OnPoolThread())
        return RunHere(count, work, control);
    // Fewer threads when no more can be had: the threads there are do all the work.
    const unsigned threads = PoolThreadsFor(asked);
    if (threads == 0)
        return RunHere(count, work, control);
    const HeapPadding padding(control.workersAllocate);

    std::atomic<std::size_t> nextChunk{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0;      // under mutex
    unsigned running = threads; // under mutex
    std::exception_ptr failure; // under mutex

    const auto worker = [&] {
        std::exception_ptr error;
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t c = nextChunk.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks)
                break;
            const std::size_t begin = c * chunk;
            const std::size_t end = std::min(count, begin + chunk);
            try {
                for (std::size_t i = begin; i < end; ++i)
                    work(i);
            } catch (...) {
                error = std::current_exception();
                stop = true;
            }
            const std::lock_guard lock(mutex);
            if (error) {
                if (!failure)
                    failure = error;
                break;
            }
            done += end - begin;
            changed.notify_one();
        }
        const std::lock_guard lock(mutex);
        --running;
        changed.notify_one();
    };

    PoolRun run(threads, [&](unsigned) { worker(); });
    // The pool may have ended since its threads were counted (the program closing on another thread): no
    // thread would come, and the work is done here.
    if (!run.Handed())
        return RunHere(count, work, control);
    bool withdrawn = false;

    ParallelOutcome outcome;
    std::size_t reported = 0;
    std::exception_ptr callerFailure; // from the caller's own functions: the workers are stopped and joined first
    std::unique_lock lock(mutex);
    while (running > 0) {
        changed.wait_for(lock, std::chrono::milliseconds(20));
        const std::size_t now = done;
        lock.unlock();
        // Once no further chunk will be begun, threads of the pool still busy with another run need not
        // come to this one only to find it over.
        if (!withdrawn && (stop || nextChunk.load(std::memory_order_relaxed) >= chunks)) {
            withdrawn = true;
            const unsigned never = run.Withdraw();
            const std::lock_guard counted(mutex);
            running -= never;
        }
        // The caller's functions run without the lock, so that workers never wait for the display.
        if (!callerFailure) {
            try {
                if (now != reported && control.progress)
                    control.progress(now, count);
                reported = now;
                if (!stop && control.stopRequested && control.stopRequested())
                    stop = true;
                LookWhileWaiting();
            } catch (...) {
                callerFailure = std::current_exception();
                stop = true;
            }
        }
        lock.lock();
    }
    lock.unlock();
    run.Withdraw();
    run.Wait(); // the workers' own exceptions are caught in worker and kept in failure
    if (failure)
        std::rethrow_exception(failure);
    if (callerFailure)
        std::rethrow_exception(callerFailure);
    outcome.done = done;
    outcome.stopped = done < count;
    if (outcome.done != reported && control.progress)
        control.progress(outcome.done, count);
    return outcome;
}

} // namespace kv
