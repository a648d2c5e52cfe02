#include "pdf/PdfPictureQueue.h"

#include <algorithm>

namespace kv {

namespace {

// Enough pictures waiting to keep every worker busy while the caller renders the next one.
std::size_t MostWaiting(std::size_t threads)
{
    return 2 * std::max<std::size_t>(threads, 1);
}

} // namespace

template <class Ready>
void PdfPictureQueue::waitForCaller(std::unique_lock<std::mutex>& lock, Ready ready)
{
    callerWaiting_ = true;
    callerWakes_.wait(lock, ready);
    callerWaiting_ = false;
}

PdfPictureQueue::PdfPictureQueue(int threads)
{
    if (threads < 0) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        threads = static_cast<int>(std::min(kMostThreads, cores - 1));
    }
    try {
        for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    } catch (...) {
        // No thread to be had: those running do the work, or the caller does it as it takes the pictures.
    }
}

PdfPictureQueue::~PdfPictureQueue()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    workToDo_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void PdfPictureQueue::push(QImage picture)
{
    std::unique_lock lock(mutex_);
    if (!workers_.empty()) waitForCaller(lock, [this] { return waiting_ < MostWaiting(workers_.size()); });
    Slot slot;
    slot.picture = std::move(picture);
    slots_.push_back(std::move(slot));
    ++waiting_;
    lock.unlock();
    workToDo_.notify_one();
}

void PdfPictureQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        workToDo_.wait(lock, [this] { return closing_ || waiting_ > 0; });
        if (closing_) return;
        // The oldest waiting picture first, so that the caller's next take waits least.
        const auto slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.started; });
        slot->started = true;
        --waiting_;
        const QImage picture = std::move(slot->picture);
        slot->picture = QImage();
        // A slot stays put until it is taken, and only the oldest, done, slot is taken.
        Slot& own = *slot;
        if (callerWaiting_) callerWakes_.notify_one(); // there is room for its next picture
        lock.unlock();
        std::optional<PdfPicture> encoded;
        std::exception_ptr failure;
        try {
            encoded = gPDF::EncodePicture(picture);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        own.encoded = std::move(encoded);
        own.failure = failure;
        own.done = true;
        if (callerWaiting_) callerWakes_.notify_one();
    }
}

std::optional<PdfPicture> PdfPictureQueue::take()
{
    std::unique_lock lock(mutex_);
    if (slots_.empty()) return std::nullopt;
    if (workers_.empty()) {
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        --waiting_;
        lock.unlock();
        return gPDF::EncodePicture(slot.picture);
    }
    waitForCaller(lock, [this] { return slots_.front().done; });
    Slot slot = std::move(slots_.front());
    slots_.pop_front();
    if (slot.failure) std::rethrow_exception(slot.failure);
    return std::move(slot.encoded);
}

std::size_t PdfPictureQueue::pending() const
{
    const std::lock_guard lock(mutex_);
    return slots_.size();
}

bool PdfPictureQueue::ready() const
{
    const std::lock_guard lock(mutex_);
    return !slots_.empty() && (workers_.empty() || slots_.front().done);
}

} // namespace kv
