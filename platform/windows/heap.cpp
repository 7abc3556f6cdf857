// heap.cpp - the C library's heap as the allocator's heap beneath: malloc,
// free, realloc and the usable-size query _msize of msvcrt.dll.
#include "platform/heap.h"

#include <cstdlib>
#include <malloc.h>

namespace rt::platform {

namespace {

// Windows says nothing of the byte before a block its heap hands out: it
// lies in the heap's own header, which newer systems encode. Every block
// therefore gets an 8-byte prefix of our own whose last byte is 0; the
// blocks stay on the heap's 8-byte boundaries.
constexpr uint32_t prefix = 8;
void* with_prefix(void* base) {
    if (base == nullptr) return nullptr;
    char* block = static_cast<char*>(base) + prefix;
    block[-1] = 0;
    return block;
}
// The null block stays null, as free and realloc take it.
void* base_of(void* block) { return block == nullptr ? nullptr : static_cast<char*>(block) - prefix; }
// A size within the prefix of 4 GiB is refused, as the C library refuses
// it, rather than wrapped around to a few bytes.
constexpr uint32_t largest_size = UINT32_MAX - prefix;

void* system_allocate(uint32_t size) { return size > largest_size ? nullptr : with_prefix(std::malloc(size + prefix)); }
void system_release(void* block) { std::free(base_of(block)); }
void* system_resize(void* block, uint32_t size) {
    return size > largest_size ? nullptr : with_prefix(std::realloc(base_of(block), size + prefix));
}
uint32_t system_usable_size(void* block) { return uint32_t(_msize(base_of(block))) - prefix; }

}  // namespace

const Heap system_heap = {system_allocate, system_release, system_resize, system_usable_size};

}  // namespace rt::platform
