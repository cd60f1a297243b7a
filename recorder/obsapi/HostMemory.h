#pragma once
#include <cstddef>
#include <new>
#include <utility>

// The host's allocator. Plug-ins create their heap objects with it so that the host can tell
// what a plug-in left behind when it is unloaded.

void* Allocate(std::size_t size);
void Free(void* memory);
// How many blocks are allocated and not yet freed, over the whole process.
std::size_t LiveAllocations();

template <typename T, typename... Args>
T* CreateObject(Args&&... args) {
    void* memory = Allocate(sizeof(T));
    try {
        return new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        Free(memory);
        throw;
    }
}

// Destroys and frees an object made by CreateObject; null is allowed.
template <typename T>
void DestroyObject(T* object) {
    if (!object) return;
    object->~T();
    Free(object);
}
