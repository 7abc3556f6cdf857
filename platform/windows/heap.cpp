// heap.cpp - the C library's heap as the allocator's heap beneath: malloc,
// free, realloc and the usable-size query _msize of msvcrt.dll.
#include "platform/heap.h"

#include <cstdlib>
#include <malloc.h>

#include "platform/prefixed_heap.h"

namespace rt::platform {

namespace {

// Windows says nothing of the byte before a block its heap hands out: it
// lies in the heap's own header, which newer systems encode. So every block
// has a prefix of our own.
uint32_t usable_size(void* block) { return uint32_t(_msize(prefixed_heap::base_of(block))) - prefixed_heap::prefix; }

}  // namespace

const Heap system_heap = {prefixed_heap::allocate, prefixed_heap::release, prefixed_heap::resize, usable_size};

}  // namespace rt::platform
