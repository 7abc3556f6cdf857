// heap.cpp - the C library's heap as the allocator's heap beneath.
#include "platform/heap.h"

#include <cstdlib>
#include <malloc.h>

#include "platform/build_switches.h"
#include "platform/prefixed_heap.h"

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
// read: the blocks get a prefix of our own instead.
uint32_t prefixed_usable_size(void* block) {
    return uint32_t(malloc_usable_size(prefixed_heap::base_of(block))) - prefixed_heap::prefix;
}

}  // namespace

const Heap system_heap = build::sanitize
                             ? Heap{prefixed_heap::allocate, prefixed_heap::release, prefixed_heap::resize, prefixed_usable_size}
                             : Heap{plain_allocate, plain_release, plain_resize, plain_usable_size};

}  // namespace rt::platform
