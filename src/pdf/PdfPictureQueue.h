#pragma once
// Pictures encoded for a document on worker threads while the calling thread goes on drawing: a long report
// renders each page's picture on the user-interface thread and would otherwise wait for its JPEG encoding as
// well. Pictures come back in the order they were given, each encoded exactly as gPDF::EncodePicture encodes
// it, so the document is the same bytes as one drawn on a single thread.
//
// Only the pictures cross threads: each is handed over whole (a QImage shares its pixels copy-on-write, so
// the caller may go on changing its own copy) and the workers touch nothing else.
#include "pdf/gPDF.h"

#include <QImage>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kv {

class PdfPictureQueue {
public:
    // A negative count takes a worker per core beyond the caller's, at most kMostThreads (encoding a picture
    // takes a fraction of rendering it); with none the pictures are encoded on the calling thread as it
    // takes them.
    explicit PdfPictureQueue(int threads = -1);
    ~PdfPictureQueue(); // waits for the workers: pictures not taken are dropped
    PdfPictureQueue(const PdfPictureQueue&) = delete;
    PdfPictureQueue& operator=(const PdfPictureQueue&) = delete;

    // Queues the picture (a null one comes back as nothing). Waits while many pictures already wait for a
    // worker, so that unencoded pixels never pile up.
    void push(QImage picture);
    // The oldest picture not yet taken, waiting for its encoding; an exception of its encoding is thrown
    // here. Taking from an empty queue is a fault of the caller and gives nothing.
    std::optional<PdfPicture> take();
    // Pictures given and not yet taken.
    std::size_t pending() const;
    // True when a picture is pending and take() would not wait for a worker.
    bool ready() const;

    unsigned threads() const { return static_cast<unsigned>(workers_.size()); }
    static constexpr unsigned kMostThreads = 2;

private:
    struct Slot {
        QImage picture;
        bool started = false, done = false;
        std::optional<PdfPicture> encoded;
        std::exception_ptr failure;
    };
    void work();
    template <class Ready>
    void waitForCaller(std::unique_lock<std::mutex>& lock, Ready ready);

    mutable std::mutex mutex_;
    // Workers wait for pictures; the caller waits for room or for the oldest picture. Each side is woken
    // only when it waits: a wake-up is a system call, and a report makes thousands of pictures.
    std::condition_variable workToDo_, callerWakes_;
    bool callerWaiting_ = false;
    std::deque<Slot> slots_; // oldest first; a slot leaves when taken
    std::size_t waiting_ = 0; // slots not yet started
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

} // namespace kv
