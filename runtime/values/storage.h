// storage.h - the storage allocator beneath every record, text buffer and
// table of the run time.
//
// It sits on a heap (platform/heap.h) and adds three things: every block
// starts on an 8-byte boundary, as the Object encoding needs; freed small
// blocks are cached in fourteen size classes and reused without a heap call;
// and a slab hands out the 12-byte value holders. When the heap refuses, the
// caches are given back and the request is tried once more; a second refusal
// is the fatal out-of-memory error.
#pragma once

#include <cstdint>

#include "platform/build_switches.h"
#include "platform/heap.h"
#include "runtime/values/values_state.h"

// Cached blocks are poisoned while they wait on a list, and a block handed
// out is open only for the bytes asked for, so AddressSanitizer sees uses of
// freed records and overruns of their size even though the heap never
// takes the blocks back. The sanitizer's own macros do nothing where it is
// not compiled in, as in the deliverables; a platform without its header
// has no sanitizer build.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#define STORAGE_POISON(address, size) ASAN_POISON_MEMORY_REGION((address), (size))
#define STORAGE_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION((address), (size))
#else
#define STORAGE_POISON(address, size) ((void)(address), (void)(size))
#define STORAGE_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace rt {

// The state of storage (cache_weight, size_class_table, size_class_lookup,
// the holder slab) is in values_state (values_state.h).
//
// cache_weight: above trim_threshold, a request that reaches the heap first
// trims the caches.
constexpr int32_t trim_threshold = 2000;

// The classes of size_class_table: 8, then each power of two p from 16 to
// 512 followed by 3p/2, then 1024. A free block's first word links to the
// next block on the list; the list holds the aligned addresses handed out,
// not the heap's. Entry j of size_class_lookup is the smallest class of at
// least 8j bytes, j = 0..128.

// Start-up's storage step, before any storage request: values_state afresh
// (the double free list and every class list empty, cache_weight 0, no
// slab), both tables built, then the value holders (holders.h) created.
// The heap beneath, storage_heap, stays as it is. Until it has run, every
// entry of size_class_lookup is one empty class of size 0, so that a
// request made before it (an Object made before runtime_startup, such as a
// global variable initialised with new_string) reaches the heap and is the
// fatal error "an Object was made before runtime_startup: ...".
void storage_setup();

// A block of at least n usable bytes on an 8-byte boundary. Never returns
// without one: running out of memory is fatal.
void* storage_alloc(uint32_t n);

// Gives back a block from storage_alloc or storage_realloc.
void storage_free(void* p);

// The heap's own block beneath the block p of storage_alloc: p itself, or,
// when the byte before p is above platform::largest_byte_before_block, the
// start that the byte's distance back to the boundary marks (platform/heap.h).
inline uint8_t* raw_block(void* p) {
    uint8_t* block = static_cast<uint8_t*>(p);
    uint8_t b = block[-1];
    return b > platform::largest_byte_before_block ? block + b - 256 : block;
}

// A block of at least n usable bytes holding p's contents; may move it, and
// p is then no longer valid.
void* storage_realloc(void* p, uint32_t n);

// The largest request that storage_alloc and storage_realloc take: their
// own 4 or 8 bytes of room must not wrap the size around 32 bits. Callers
// that compute a size from a count check it against this and report a
// larger one with storage_out_of_memory, since no such block can exist.
constexpr uint32_t largest_storage_request = 0xFFFF0000u;

// The fatal error "Your program has run out of memory.\nOne moment please...".
[[noreturn]] void storage_out_of_memory();

// Whether storage_setup has run, so that storage and the out-of-memory
// report can be used.
bool storage_is_set_up();

// A plain block of m bytes from storage_heap, for the services that hand
// the heap's own blocks around (names given back with storage_heap->release):
// a refusal flushes the caches and asks once more, as storage_alloc does,
// and a second refusal is storage_out_of_memory.
void* heap_or_fatal(uint32_t m);

// A fresh 12-byte record for a value holder (4-byte aligned only); never freed.
void* holder_alloc();

// Gives back one cached block of each kind (at most fifteen blocks).
void trim_caches();

// Gives back every cached block and sets cache_weight to 0.
void flush_caches();

// The heap beneath; the system heap unless a test put another one there.
// Change it only while no block of the old heap is cached. It is a choice
// made before start-up, not state of the run: it stands outside
// values_state, and start-up keeps it.
extern const platform::Heap* storage_heap;

}  // namespace rt
