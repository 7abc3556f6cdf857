// varied_heap.h - the heap beneath the run time in the fuzz targets. It does
// what real heaps may, so that the allocator's shifted blocks, in-place
// resizes and refusals are reached: blocks 1 to 7 bytes past an 8-byte
// boundary, more usable bytes than asked for, resizes in place that grow
// into spare room or shrink (trimming the block's usable size or keeping
// it), resizes that move the block to another alignment, and refusals at
// the requests that the input chooses. Every block carries a header that
// links it into one list, so that the harness can count the live blocks and
// give back whatever a run ended by a fatal error left.
//
// Its choices come from a plan that each input gives (heap_plan): a stream
// of pseudo-random choices from a seed, and the requests to refuse.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/heap.h"

namespace fuzz {

// The largest block the heap gives; a larger request is refused, as a heap
// refuses what it cannot serve, and ends in the out-of-memory report. No
// input of a target needs nearly as much.
constexpr uint32_t largest_heap_block = 64u << 20;

// The heap, for rt::storage_heap.
extern const rt::platform::Heap varied_heap;

struct HeapPlan {
    // 0: the plain heap (blocks on an 8-byte boundary, exactly the size
    // asked, moved on every resize); any other value seeds the choices.
    uint64_t seed = 0;
    // Requests to refuse, numbered from 1 in the order the heap sees them
    // (allocations and resizes alike) from heap_count_requests on.
    static constexpr int most_refusals = 16;
    uint32_t refusals[most_refusals] = {};
    int refusal_count = 0;

    // Whether two successive requests are refused: the allocator's retry
    // is refused too, and the run may end in the out-of-memory error.
    bool may_run_out() const;
};

// The plan of an input. When its last line starts with "~heap", that line
// is the plan and is cut off the input (size becomes the bytes before it,
// without its line feed):
//   ~heap SEED N N ...   choices from SEED; requests N refused
// Otherwise the choices come from a hash of the whole input and nothing is
// refused, so that every input meets a heap of its own.
HeapPlan heap_plan(const uint8_t* data, size_t* size);

// Takes the plan's choices from now on; nothing is refused yet.
void heap_begin(const HeapPlan& plan);

// From now on the requests are counted, and those the plan names refused.
void heap_count_requests();

// Requests refused since heap_begin, and whether the latest allocation or
// resize was one of them.
uint32_t heap_refusals();
bool heap_refused_last();

// Blocks given and not yet given back.
uint32_t heap_live_blocks();

// Gives back every live block.
void heap_release_every_block();

// Whether raw is a live block of the heap whose usable bytes hold the size
// bytes from offset on.
bool heap_block_holds(const void* raw, uint32_t offset, uint32_t size);

}  // namespace fuzz
