#pragma once
// Threads kept for the program's life and lent to runs of pure work (ParallelFor, the graphs' striped
// drawing). A thread made and ended for every run costs far more than its start: each ending thread makes
// the kernel flush the address translations of every other thread of the program, and one Select All makes
// hundreds of runs. The threads are started at first need and joined when the program ends.
//
// A run hands the pool a number of slots; each slot is begun at most once, by one thread, so a run of n
// slots is worked on by at most n threads. A thread of the pool never waits for another: work it runs that
// itself asks for threads (a nested ParallelFor, striped drawing inside an item) runs there, in order.
// Runs of several callers at once share the threads in the order they came; each slot runs to its end
// without waiting, so every caller's run advances.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace kv {

// Whether the calling thread is one of the pool's.
bool OnPoolThread();

// How many of the pool's threads a run asking for `wanted` may use: `wanted`, or fewer when no more
// threads can be had (0 when none, or on a thread of the pool, or once the program is ending). The pool
// grows to that at first need and keeps its threads.
unsigned PoolThreadsFor(unsigned wanted);

// body(0) ... body(slots - 1) handed to the pool's threads. A run that could not be handed over (no thread
// to be had, the pool ending, or made on a thread of the pool) is left whole to Finish on the calling thread.
class PoolRun {
public:
    PoolRun(unsigned slotCount, std::function<void(unsigned)> body);
    // Withdraws the slots no thread has begun and waits for the others; an exception of theirs is dropped.
    ~PoolRun();
    PoolRun(const PoolRun&) = delete;
    PoolRun& operator=(const PoolRun&) = delete;

    // The slots no thread has begun are never begun; returns how many they were.
    unsigned Withdraw();
    // Runs on this thread, in order, the slots no thread has begun, then waits for the others. The first
    // exception a slot threw is thrown again here.
    void Finish();
    // Waits for the slots begun (call after Withdraw); the first exception a slot threw is thrown again.
    void Wait();
    // Whether the pool took the run: a run it did not take is begun by no thread but the caller's, in Finish.
    bool Handed() const { return handed_; }

    struct Job {
        std::function<void(unsigned)> body;
        std::mutex mutex;
        std::condition_variable ended;
        unsigned slotCount = 0;          // under mutex; lowered by Withdraw
        unsigned begun = 0;          // under mutex
        unsigned finished = 0;       // under mutex
        std::exception_ptr failure;  // under mutex
        bool queued = false;         // under the pool's lock
    };

private:
    void WaitBegun();
    std::shared_ptr<Job> job_;
    bool handed_ = false;
};

// Runs task(0) ... task(count - 1), each once, on up to `count` threads: the calling thread and threads of
// the pool. Returns when every task has finished; the first exception a task threw is thrown again here.
void RunOnThreads(unsigned count, const std::function<void(unsigned)>& task);

// Ends the pool's threads once the runs handed to them are done; later runs are done on their callers.
// The program calls it before Qt is taken down, so that the threads end while all they used still
// exists; otherwise they end when the program's static objects are destroyed.
void EndWorkerPool();

} // namespace kv
