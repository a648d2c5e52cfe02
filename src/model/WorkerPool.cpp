#include "model/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kv {
namespace {

using Job = PoolRun::Job;

thread_local bool tOnPool = false;
// Set once the pool has been taken down at the program's end: later runs are done on their callers.
std::atomic<bool> gPoolGone{false};

// Enough for any request of the program and its tests, whatever the processor.
unsigned MostThreads()
{
    return std::max(64u, std::thread::hardware_concurrency());
}

// Runs one slot of the job and counts it finished; what it threw is kept for the caller.
void RunSlot(Job& job, unsigned slot)
{
    std::exception_ptr error;
    try {
        job.body(slot);
    } catch (...) {
        error = std::current_exception();
    }
    const std::lock_guard lock(job.mutex);
    if (error && !job.failure)
        job.failure = error;
    ++job.finished;
    if (job.finished == job.begun)
        job.ended.notify_all();
}

class Pool {
public:
    static Pool& Instance()
    {
        static Pool pool;
        return pool;
    }
    // The pool, or nothing once it has ended.
    static Pool* Shared()
    {
        if (gPoolGone.load(std::memory_order_acquire))
            return nullptr;
        return &Instance();
    }

    ~Pool() { End(); }

    // Every run handed over is finished by the threads, which then end; later runs are done on their
    // callers.
    void End()
    {
        gPoolGone.store(true, std::memory_order_release);
        std::vector<std::thread> threads;
        {
            const std::lock_guard lock(mutex_);
            quitting_ = true;
            threads.swap(threads_);
        }
        work_.notify_all();
        for (std::thread& thread : threads) {
            // The program ended from inside a run: that thread cannot wait for itself.
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
    }

    unsigned Reserve(unsigned wanted)
    {
        const std::lock_guard lock(mutex_);
        const unsigned target = std::min(wanted, MostThreads());
        while (threads_.size() < target && !quitting_) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: the ones there are serve
            }
        }
        return std::min(target, static_cast<unsigned>(threads_.size()));
    }

    // False once the pool is ending: its threads may be gone, and the run is left to its caller.
    bool Submit(const std::shared_ptr<Job>& job, unsigned slotCount)
    {
        unsigned threads = 0;
        {
            const std::lock_guard lock(mutex_);
            if (quitting_)
                return false;
            queue_.push_back(job);
            job->queued = true;
            threads = static_cast<unsigned>(threads_.size());
        }
        if (slotCount >= threads) {
            work_.notify_all();
        } else {
            for (unsigned s = 0; s < slotCount; ++s)
                work_.notify_one();
        }
        return true;
    }

    // The next slot of the job no thread has begun, taken by the calling thread; false when there is none.
    // With `all`, every such slot is given up instead (slot tells how many).
    bool Take(Job& job, unsigned& slot, bool all)
    {
        const std::lock_guard lock(mutex_);
        const std::lock_guard jobLock(job.mutex);
        if (job.begun >= job.slotCount) {
            slot = 0;
            return false;
        }
        if (all) {
            slot = job.slotCount - job.begun;
            job.slotCount = job.begun;
        } else {
            slot = job.begun++;
        }
        if (job.begun >= job.slotCount)
            Dequeue(job);
        return true;
    }

private:
    Pool() = default;

    void Dequeue(Job& job)
    {
        if (!job.queued)
            return;
        job.queued = false;
        const auto at = std::find_if(queue_.begin(), queue_.end(), [&](const auto& j) { return j.get() == &job; });
        if (at != queue_.end())
            queue_.erase(at);
    }

    void Serve()
    {
        tOnPool = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return quitting_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            std::shared_ptr<Job> job = queue_.front();
            unsigned slot = 0;
            bool have = false;
            {
                const std::lock_guard jobLock(job->mutex);
                have = job->begun < job->slotCount;
                if (have)
                    slot = job->begun++;
                if (job->begun >= job->slotCount) {
                    job->queued = false;
                    queue_.pop_front();
                }
            }
            if (!have)
                continue;
            lock.unlock();
            RunSlot(*job, slot);
            job.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::deque<std::shared_ptr<Job>> queue_; // jobs with slots no thread has begun
    std::vector<std::thread> threads_;
    bool quitting_ = false;
};

} // namespace

bool OnPoolThread()
{
    return tOnPool;
}

unsigned PoolThreadsFor(unsigned wanted)
{
    if (wanted == 0 || tOnPool)
        return 0;
    Pool* pool = Pool::Shared();
    return pool ? pool->Reserve(wanted) : 0;
}

PoolRun::PoolRun(unsigned slotCount, std::function<void(unsigned)> body) : job_(std::make_shared<Job>())
{
    job_->body = std::move(body);
    job_->slotCount = slotCount;
    if (slotCount == 0 || PoolThreadsFor(1) == 0)
        return;
    if (Pool* pool = Pool::Shared())
        handed_ = pool->Submit(job_, slotCount);
}

PoolRun::~PoolRun()
{
    Withdraw();
    WaitBegun();
}

unsigned PoolRun::Withdraw()
{
    unsigned withdrawn = 0;
    if (handed_) {
        Pool::Instance().Take(*job_, withdrawn, true);
        return withdrawn;
    }
    const std::lock_guard lock(job_->mutex);
    withdrawn = job_->slotCount - job_->begun;
    job_->slotCount = job_->begun;
    return withdrawn;
}

void PoolRun::Finish()
{
    for (;;) {
        unsigned slot = 0;
        if (handed_) {
            if (!Pool::Instance().Take(*job_, slot, false))
                break;
        } else {
            const std::lock_guard lock(job_->mutex);
            if (job_->begun >= job_->slotCount)
                break;
            slot = job_->begun++;
        }
        RunSlot(*job_, slot);
    }
    Wait();
}

void PoolRun::WaitBegun()
{
    std::unique_lock lock(job_->mutex);
    job_->ended.wait(lock, [this] { return job_->finished == job_->begun && job_->begun >= job_->slotCount; });
}

void PoolRun::Wait()
{
    WaitBegun();
    const std::lock_guard lock(job_->mutex);
    if (job_->failure)
        std::rethrow_exception(std::exchange(job_->failure, nullptr));
}

void EndWorkerPool()
{
    if (!gPoolGone.load(std::memory_order_acquire))
        Pool::Instance().End();
}

void RunOnThreads(unsigned count, const std::function<void(unsigned)>& task)
{
    if (count <= 1 || PoolThreadsFor(count - 1) == 0) {
        for (unsigned t = 0; t < count; ++t)
            task(t);
        return;
    }
    PoolRun run(count, [&task](unsigned t) { task(t); });
    run.Finish();
}

} // namespace kv
