// heap.cpp - the C library's heap as the allocator's heap beneath: malloc,
// free, realloc and the usable-size query _msize of msvcrt.dll.
#include "platform/heap.h"

#include <cstdlib>
#include <malloc.h>

namespace rt::platform {

namespace {
void* system_allocate(uint32_t size) { return std::malloc(size); }
void system_release(void* block) { std::free(block); }
void* system_resize(void* block, uint32_t size) { return std::realloc(block, size); }
uint32_t system_usable_size(void* block) { return uint32_t(_msize(block)); }
}  // namespace

const Heap system_heap = {system_allocate, system_release, system_resize, system_usable_size};

}  // namespace rt::platform
