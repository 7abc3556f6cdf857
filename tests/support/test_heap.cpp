// test_heap.cpp - the tests' heap.
#include "support/test_heap.h"

#include <cstdlib>
#include <cstring>

#include "runtime/values/object.h"
#include "runtime/values/storage.h"

namespace test {

namespace {
TestHeap* current = nullptr;
void* call_allocate(uint32_t size) { return current->allocate(size); }
void call_release(void* block) { current->release(block); }
void* call_resize(void* block, uint32_t size) { return current->resize(block, size); }
uint32_t call_usable(void* block) { return current->usable_size(block); }
}  // namespace

void fresh_storage() {
    rt::storage_heap = &rt::platform::system_heap;
    rt::storage_setup();
}

void TestHeap::install() {
    current = this;
    table = {call_allocate, call_release, call_resize, call_usable};
    rt::storage_heap = &table;
    rt::storage_setup();
}

TestHeap::~TestHeap() {
    if (current == this) {
        // The allocator's tables still point into this heap's blocks; forget
        // them before the blocks go.
        fresh_storage();
        current = nullptr;
    }
    for (auto& entry : blocks) std::free(entry.second.base);
}

void* TestHeap::allocate(uint32_t size) {
    ++allocations;
    requested_sizes.push_back(size);
    if (refusals != 0) {
        if (refusals > 0) --refusals;
        return nullptr;
    }
    uint32_t offset = 0;
    if (!offsets.empty()) {
        offset = offsets.front() % 8;
        offsets.pop_front();
    }
    char* base = static_cast<char*>(std::malloc(size + extra_usable + 32));
    char* block = base + 16 + offset;  // malloc's blocks are 8-byte aligned
    // An aligned block is never preceded by a byte that looks like an offset.
    block[-1] = 0;
    blocks[block] = {base, size};
    return block;
}

void TestHeap::release(void* block) {
    ++releases;
    released.push_back(block);
    auto found = blocks.find(block);
    if (found == blocks.end()) std::abort();  // not a block of this heap
    std::free(found->second.base);
    blocks.erase(found);
}

void* TestHeap::resize(void* block, uint32_t size) {
    ++resizes;
    auto found = blocks.find(block);
    if (found == blocks.end()) std::abort();
    if (size <= found->second.size) {
        found->second.size = size;
        return block;
    }
    void* moved = allocate(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, found->second.size);
    release(block);
    return moved;
}

uint32_t TestHeap::usable_size(void* block) {
    ++usable_queries;
    auto found = blocks.find(block);
    if (found == blocks.end()) std::abort();
    return found->second.size + extra_usable;
}

}  // namespace test
