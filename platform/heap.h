// heap.h - the heap beneath the storage allocator.
//
// The allocator reaches the heap only through this table of four functions,
// so that tests can put a heap of their own beneath it: one that returns
// blocks off an 8-byte boundary, one that refuses requests, one that counts
// calls. The system heap is the C library's malloc family. Any heap may
// return blocks on any boundary and below 4 GiB, and must keep the rule
// below.
#pragma once

#include <cstdint>

namespace rt::platform {

// The one rule every heap must keep: the byte just before each block it
// hands out is at most largest_byte_before_block (248). Storage moves a
// block that the heap returned d bytes past an 8-byte boundary (d from 1 to
// 7) up to the boundary and writes 248 + d into the byte before the moved
// block; when the block is given back it reads that byte to find the
// heap's block again. A heap block whose own byte before it were above 248
// would be taken for a moved one and given back at a wrong address. The
// byte may lie in the heap's own header (the C library's heap) or in a
// prefix that the heap keeps for the purpose (the sanitizer build's and the
// tests' heaps).
constexpr uint8_t largest_byte_before_block = 248;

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

// malloc, free, realloc and the usable-size query of the C library
// (malloc_usable_size, or _msize on Windows); on Windows, and under the
// sanitizers, each block behind a prefix of its own that keeps the rule.
extern const Heap system_heap;

}  // namespace rt::platform
