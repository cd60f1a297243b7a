/*
 * Wraps malloc and free with an atomic count of live blocks.
 */
#include "recorder/obsapi/HostMemory.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<std::size_t> g_live{0};
}

void* Allocate(std::size_t size) {
    // A zero-byte malloc may return null, which would pass for a failure below.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) throw std::bad_alloc();
    ++g_live;
    return memory;
}

void Free(void* memory) {
    if (!memory) return;
    std::free(memory);
    --g_live;
}

std::size_t LiveAllocations() { return g_live.load(); }
