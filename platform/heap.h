// heap.h - the heap beneath the storage allocator.
//
// The allocator reaches the heap only through this table of four functions,
// so that tests can put a heap of their own beneath it: one that returns
// blocks off an 8-byte boundary, one that refuses requests, one that counts
// calls. The system heap is the C library's malloc family.
#pragma once

#include <cstdint>

namespace rt::platform {

struct Heap {
    // Returns a block of at least size bytes, or null when the heap refuses.
    void* (*allocate)(uint32_t size);
    // Gives a block from allocate or resize back.
    void (*release)(void* block);
    // Resizes a block in place or by moving it (contents kept up to the
    // smaller size); null when the heap refuses, the block then unchanged.
    void* (*resize)(void* block, uint32_t size);
    // The number of bytes of the block that may be used, at least the size
    // asked for.
    uint32_t (*usable_size)(void* block);
};

// malloc, free, realloc and malloc_usable_size of the C library.
extern const Heap system_heap;

}  // namespace rt::platform
