// A preload that moves the heap: one block of KV_HEAP_SHIFT bytes is allocated before the program starts,
// so every later block of its size class lands somewhere else. tests/sanitizer/heap_layouts.sh runs tests
// under many such layouts to show that none of them trips the sanitizers' own machinery.
#include <cstdlib>

namespace {
void* held = nullptr;

__attribute__((constructor)) void ShiftHeap() {
  if (const char* size = std::getenv("KV_HEAP_SHIFT")) {
    held = std::malloc(static_cast<std::size_t>(std::strtoul(size, nullptr, 10)));
  }
}
}  // namespace

// Keeps the block reachable, so that the leak checker does not report the shift itself.
extern "C" __attribute__((visibility("default"))) void* KvHeapShiftBlock() { return held; }
