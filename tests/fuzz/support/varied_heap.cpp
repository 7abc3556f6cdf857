// varied_heap.cpp - the heap's blocks, its choices and the plans of inputs.
#include "support/varied_heap.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "support/harness.h"
#include "support/input.h"

#ifdef THRUMBLE_SANITIZE
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION((address), (size))
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION((address), (size))
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace fuzz {

namespace {

// A block in memory: the header on an 8-byte boundary (as malloc gives it),
// then offset bytes of gap, then the block itself with capacity bytes, of
// which the first usable are the block's. The gap and the bytes beyond
// usable are poisoned, so that AddressSanitizer sees a use of them.
struct Header {
    Header* previous;
    Header* next;
    uint32_t magic;     // live_magic while the block is live
    uint32_t usable;    // reported usable: at least the size asked
    uint32_t capacity;  // room for growing in place
    uint8_t offset;     // bytes past an 8-byte boundary, 0..7
    uint8_t unused[sizeof(void*) == 4 ? 10 : 2];
    // The byte just before a block on a boundary: 0 to 248, never one that
    // looks like the allocator's realignment mark.
    uint8_t before;
};
static_assert(sizeof(Header) % 8 == 0, "a block on the header's boundary has its byte before it in the header");

constexpr uint32_t live_magic = 0x6B6F6C62;  // "blok"

Header blocks = {&blocks, &blocks, 0, 0, 0, 0, {}, 0};
uint32_t live_blocks = 0;

uint8_t* block_of(Header* h) { return reinterpret_cast<uint8_t*>(h + 1) + h->offset; }

Header* header_of(const void* block) {
    uintptr_t address = uintptr_t(block);
    return reinterpret_cast<Header*>(address - address % 8 - sizeof(Header));
}

// The header of a live block; a finding for anything else.
Header* live_header(const void* block) {
    Header* h = header_of(block);
    if (h->magic != live_magic || block_of(h) != block) finding("the heap was handed %p, which is none of its live blocks", block);
    return h;
}

// ---------------------------------------------------------------------------
// Choices: splitmix64 from the plan's seed; state 0 is the plain heap.

uint64_t state = 0;
HeapPlan plan;
bool counting = false;
uint32_t requests = 0, refused = 0;
bool last_refused = false;

uint64_t next_bits() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool varied() { return state != 0; }
uint32_t below(uint32_t n) { return uint32_t(next_bits() % n); }
bool one_in(uint32_t n) { return below(n) == 0; }

// Whether the plan refuses this request; a request the heap cannot serve
// is refused whatever the plan says.
bool refuse(uint32_t size) {
    last_refused = false;
    if (counting) {
        ++requests;
        for (int i = 0; i < plan.refusal_count; ++i)
            if (plan.refusals[i] == requests) last_refused = true;
    }
    if (last_refused) ++refused;
    return last_refused || size > largest_heap_block;
}

// A new block of at least size bytes, offset bytes past a boundary (-1: a
// chosen offset); null when malloc has no room.
uint8_t* new_block(uint32_t size, int offset) {
    uint32_t d = 0, extra = 0, room = 0;
    if (varied()) {
        d = offset >= 0 ? uint32_t(offset) : one_in(2) ? 0 : 1 + below(7);
        extra = one_in(2) ? 0 : one_in(2) ? 1 + below(7) : 8 + below(57);
        room = one_in(2) ? 0 : below(65);
    }
    uint32_t usable = size + extra, capacity = usable + room;
    void* base = std::malloc(sizeof(Header) + d + capacity);
    if (base == nullptr) return nullptr;
    if (uintptr_t(base) % 8 != 0) finding("malloc gave %p, off an 8-byte boundary", base);
    Header* h = static_cast<Header*>(base);
    *h = {&blocks, blocks.next, live_magic, usable, capacity, uint8_t(d), {}, uint8_t(varied() ? below(249) : 0)};
    blocks.next->previous = h;
    blocks.next = h;
    ++live_blocks;
    uint8_t* block = block_of(h);
    // What the block held before: nothing the allocator may rely on.
    std::memset(block, varied() ? int(below(256)) : 0xBE, capacity);
    POISON(reinterpret_cast<uint8_t*>(h + 1), d);
    POISON(block + usable, capacity - usable);
    return block;
}

void* heap_allocate(uint32_t size) {
    if (refuse(size)) return nullptr;
    return new_block(size, -1);
}

void heap_release(void* block) {
    Header* h = live_header(block);
    h->previous->next = h->next;
    h->next->previous = h->previous;
    h->magic = 0;
    --live_blocks;
    UNPOISON(h, sizeof(Header) + h->offset + h->capacity);
    std::free(h);
}

void* heap_resize(void* block, uint32_t size) {
    Header* h = live_header(block);
    if (refuse(size)) return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(block);
    if (varied() && size <= h->capacity && !one_in(4)) {
        // In place: growing takes some of the room behind the block;
        // shrinking trims the usable size or keeps it.
        uint32_t usable = h->usable;
        if (size > usable) {
            usable = size + below(h->capacity - size + 1);
            UNPOISON(raw + h->usable, usable - h->usable);
        } else if (one_in(2)) {
            usable = one_in(2) ? size : size + below(usable - size + 1);
            POISON(raw + usable, h->usable - usable);
        }
        h->usable = usable;
        return block;
    }
    // Moved: to the same offset past a boundary, or to another.
    uint8_t* moved = new_block(size, !varied() ? 0 : one_in(2) ? h->offset : -1);
    if (moved == nullptr) return nullptr;
    uint32_t kept = h->usable < size ? h->usable : size;
    UNPOISON(raw, kept);
    std::memcpy(moved, raw, kept);
    heap_release(block);
    return moved;
}

uint32_t heap_usable_size(void* block) { return live_header(block)->usable; }

}  // namespace

const rt::platform::Heap varied_heap = {heap_allocate, heap_release, heap_resize, heap_usable_size};

bool HeapPlan::may_run_out() const {
    for (int i = 0; i < refusal_count; ++i)
        for (int j = 0; j < refusal_count; ++j)
            if (refusals[j] == refusals[i] + 1) return true;
    return false;
}

HeapPlan heap_plan(const uint8_t* data, size_t* size) {
    HeapPlan p;
    std::string_view text(reinterpret_cast<const char*>(data), *size);
    size_t line_feed = text.rfind('\n');
    size_t start = line_feed == std::string_view::npos ? 0 : line_feed + 1;
    std::string_view last = text.substr(start);
    constexpr std::string_view marker = "~heap";
    if (last.substr(0, marker.size()) == marker) {
        *size = start == 0 ? 0 : start - 1;
        Numbers numbers(last.substr(marker.size()));
        p.seed = uint64_t(numbers.next(0));
        constexpr int64_t none = INT64_MIN;
        for (int64_t n; p.refusal_count < HeapPlan::most_refusals && (n = numbers.next(none)) != none;)
            if (n > 0 && n <= int64_t(UINT32_MAX)) p.refusals[p.refusal_count++] = uint32_t(n);
        return p;
    }
    // FNV-1a of the input.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < *size; ++i) hash = (hash ^ data[i]) * 0x100000001B3ull;
    p.seed = hash != 0 ? hash : 1;
    return p;
}

void heap_begin(const HeapPlan& p) {
    plan = p;
    state = p.seed;
    counting = false;
    requests = refused = 0;
    last_refused = false;
}

void heap_count_requests() { counting = true; }

uint32_t heap_refusals() { return refused; }

bool heap_refused_last() { return last_refused; }

uint32_t heap_live_blocks() { return live_blocks; }

void heap_release_every_block() {
    while (blocks.next != &blocks) heap_release(block_of(blocks.next));
}

bool heap_block_holds(const void* raw, uint32_t offset, uint32_t size) {
    Header* h = header_of(raw);
    if (h->magic != live_magic || block_of(h) != raw) return false;
    if (uint64_t(offset) + size > h->usable) return false;
#ifdef THRUMBLE_SANITIZE
    if (size > 0 && __asan_region_is_poisoned(const_cast<uint8_t*>(static_cast<const uint8_t*>(raw)) + offset, size) != nullptr)
        return false;
#endif
    return true;
}

}  // namespace fuzz
