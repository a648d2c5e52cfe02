#pragma once
// Pure work over many items (the specimens of a collection) spread over the machine's cores.
//
// The index range is cut into chunks of consecutive indices that worker threads take in turn; each index
// is worked on exactly once, by one thread, so work that touches only its own item gives the same bits
// whichever thread runs it and in whatever order. The calling thread (the user-interface thread) does no
// item itself: it waits, and between chunks it tells the caller how far the work has come and asks whether
// to stop, and now and then takes the program's look (SetWaitLook). Nothing else of the caller is called
// from a worker. The workers are threads of the program's pool (model/WorkerPool.h), kept from one run to
// the next; a run made inside another run's item is done by the thread that has the item.
//
// The work function must touch nothing that another item's work touches, nor any window, the program-wide
// settings or a document the user interface shows: what it needs is copied into plain values first.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kv {

struct ParallelControl {
    // Called on the calling thread after chunks have finished: items done so far (growing) and all items.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Asked on the calling thread between chunks; true stops the run: chunks already begun are finished,
    // no further chunk is begun.
    std::function<bool()> stopRequested;
    // Worker threads; 0 takes one per core. 1 runs every item on the calling thread, in index order, as
    // does a run of very few items.
    unsigned threads = 0;
    // The work allocates much memory (specimens being read): the C library's heaps then grow in large
    // steps while the run lasts (see ParallelMap.cpp).
    bool workersAllocate = false;
};

// Whether a copy of `text` fits in the string's own storage and so allocates nothing: work that copies
// names on the workers copies only these, and the calling thread the longer ones, whose storage then comes
// from its own heap.
inline bool CopiedInPlace(const std::string& text)
{
    static const std::size_t inPlace = std::string().capacity();
    return text.size() <= inPlace;
}

struct ParallelOutcome {
    std::size_t done = 0;  // items whose work ran
    bool stopped = false;  // a stop was requested before every item was done
};

// The number of worker threads a run with this request uses: the request, or one per core for 0.
unsigned ParallelThreadCount(unsigned requested = 0);

// A look that a thread waiting on the workers of a run takes now and then (the user-interface thread shows
// the progress window's picture where another program's window uncovered it): called on the waiting thread
// only, about every kWaitLookMs of waiting, never per item and never from a worker. One look for the
// program's life, set before the first run that wants it; it must not pump an event loop nor run code of the
// caller's. nullptr takes none.
inline constexpr int kWaitLookMs = 50;
void SetWaitLook(void (*look)());

// Runs work(i) for every i in [0, count). An exception thrown by work stops the run (no further chunk is
// begun) and is thrown again on the calling thread once every worker has finished.
ParallelOutcome ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                            const ParallelControl& control = {});

// results[i] = map(i) for every i, in index order; nothing when the run was stopped.
template <class R, class Map>
std::optional<std::vector<R>> ParallelMap(std::size_t count, const Map& map, const ParallelControl& control = {})
{
    // Neighbouring elements of a std::vector<bool> share a word: two threads would write the same memory.
    static_assert(!std::is_same_v<R, bool>, "map to char or int instead of bool");
    std::vector<R> results(count);
    if (ParallelFor(count, [&](std::size_t i) { results[i] = map(i); }, control).stopped)
        return std::nullopt;
    return results;
}

} // namespace kv
