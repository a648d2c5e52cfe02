#pragma once
// The heap of a benchmark program, counted: every allocation through the global operator new, on every thread,
// so that a benchmark can take the peak a piece of work reaches. It defines the program's operator new and
// delete: include it in one source file of a benchmark program only.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace kv::bench {

inline std::atomic<long long> gHeapLive{0};
inline std::atomic<long long> gHeapPeak{0};

inline void HeapAllocated(void* p)
{
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = gHeapLive.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = gHeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void HeapFreed(void* p)
{
    if (p)
        gHeapLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

// Starts a new peak at the bytes live now, and gives them.
inline long long RestartHeapPeak()
{
    const long long now = gHeapLive.load();
    gHeapPeak.store(now);
    return now;
}

inline long long HeapPeak() { return gHeapPeak.load(); }

} // namespace kv::bench

// Each form out of line, as the library's own: gcc 14 takes a malloc inlined from the replaced new
// and a free inlined from the replaced delete for a mismatched pair (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1)) {
        kv::bench::HeapAllocated(p);
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    kv::bench::HeapFreed(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
