#pragma once
// The C library's heap of a benchmark program, counted block by block on every thread: every malloc, calloc,
// realloc and aligned allocation of the program and of the libraries it loads (Qt takes its byte arrays and
// strings from there, not through operator new, which lands there too), so that a benchmark can take the peak a
// piece of work reaches whatever allocates it. It replaces the C library's allocation functions, as the C library
// allows, with ones that hand on to its own: include it in one source file of a benchmark program only.
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace kv::bench {

inline std::atomic<long long> gMallocLive{0};
inline std::atomic<long long> gMallocPeak{0};

inline void MallocCounted(void* block)
{
    if (block == nullptr)
        return;
    const auto size = static_cast<long long>(malloc_usable_size(block));
    const long long now = gMallocLive.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = gMallocPeak.load(std::memory_order_relaxed);
    while (now > peak && !gMallocPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void MallocUncounted(void* block)
{
    if (block != nullptr)
        gMallocLive.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
}

// Starts a new peak at the bytes live now, and gives them.
inline long long RestartMallocPeak()
{
    const long long now = gMallocLive.load();
    gMallocPeak.store(now);
    return now;
}

inline long long MallocPeak() { return gMallocPeak.load(); }
inline long long MallocLive() { return gMallocLive.load(); }

} // namespace kv::bench

extern "C" {

void* malloc(std::size_t size)
{
    void* block = __libc_malloc(size);
    kv::bench::MallocCounted(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* block = __libc_calloc(count, size);
    kv::bench::MallocCounted(block);
    return block;
}

void* realloc(void* block, std::size_t size)
{
    const auto before = static_cast<long long>(block != nullptr ? malloc_usable_size(block) : 0);
    void* moved = __libc_realloc(block, size);
    if (moved != nullptr || size == 0) {
        // The old block is gone (or shrunk or grown in place): its bytes leave the count, the new block's join.
        kv::bench::gMallocLive.fetch_sub(before, std::memory_order_relaxed);
        kv::bench::MallocCounted(moved);
    }
    return moved;
}

void free(void* block)
{
    kv::bench::MallocUncounted(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* block = __libc_memalign(alignment, size);
    kv::bench::MallocCounted(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size) { return memalign(4096, size); }

void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t{4095}); }

} // extern "C"
