// heap.cpp - the C library's heap as the allocator's heap beneath.
#include "platform/heap.h"

#include <cstdlib>
#include <malloc.h>

#include "platform/build_switches.h"

namespace rt::platform {

namespace {

// With the C library's heap the byte before a block lies in the block's
// header: the high byte of its size word, which no block that a 32-bit
// process can hold brings above largest_byte_before_block.
void* plain_allocate(uint32_t size) { return std::malloc(size); }
void plain_release(void* block) { std::free(block); }
void* plain_resize(void* block, uint32_t size) { return std::realloc(block, size); }
uint32_t plain_usable_size(void* block) { return uint32_t(malloc_usable_size(block)); }

// Under AddressSanitizer that byte is a red zone, which storage may not
// read: every block gets an 8-byte prefix of our own whose last byte is 0
// instead.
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
void* prefixed_allocate(uint32_t size) { return size > largest_size ? nullptr : with_prefix(std::malloc(size + prefix)); }
void prefixed_release(void* block) { std::free(base_of(block)); }
void* prefixed_resize(void* block, uint32_t size) {
    return size > largest_size ? nullptr : with_prefix(std::realloc(base_of(block), size + prefix));
}
uint32_t prefixed_usable_size(void* block) { return uint32_t(malloc_usable_size(base_of(block))) - prefix; }

}  // namespace

const Heap system_heap = build::sanitize
                             ? Heap{prefixed_allocate, prefixed_release, prefixed_resize, prefixed_usable_size}
                             : Heap{plain_allocate, plain_release, plain_resize, plain_usable_size};

}  // namespace rt::platform
