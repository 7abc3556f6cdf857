// test_heap.h - heaps that tests put beneath the storage allocator: one that
// counts its calls, returns blocks a chosen number of bytes past an 8-byte
// boundary, reports more usable bytes than asked for, or refuses.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/heap.h"

namespace test {

struct TestHeap {
    // Bytes past an 8-byte boundary for the next blocks, one per request;
    // 0 once the queue is empty.
    std::deque<uint32_t> offsets;
    // Bytes reported usable beyond the size asked for.
    uint32_t extra_usable = 0;
    // Requests refused before the heap gives blocks again; -1 refuses all.
    int refusals = 0;

    int allocations = 0, releases = 0, resizes = 0, usable_queries = 0;
    std::vector<uint32_t> requested_sizes;  // every size asked of allocate
    std::vector<void*> released;            // every block given back

    struct Block {
        char* base;
        uint32_t size;
    };
    std::map<void*, Block> blocks;

    // Puts this heap beneath the allocator (and a fresh storage set-up on
    // it); the destructor puts the system heap back.
    void install();
    ~TestHeap();

    void* allocate(uint32_t size);
    void release(void* block);
    void* resize(void* block, uint32_t size);
    uint32_t usable_size(void* block);

    rt::platform::Heap table;
};

// A fresh allocator on the system heap, as start-up's storage step makes
// it: empty caches, new tables and holders.
void fresh_storage();

}  // namespace test
