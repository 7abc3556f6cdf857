// storage.cpp - size classes, realignment, trimming and the holder slab.
#include "runtime/values/storage.h"

#include <cstring>

#include "runtime/values/fatal_path.h"
#include "runtime/values/holders.h"
#include "runtime/values/object.h"

namespace rt {

// The lookup before storage_setup: every request finds this empty class,
// so it takes no cached block but goes to the heap, where the request is
// reported as made too early, rather than following a null entry. The
// cached path, the one the measured loop takes, pays nothing for the check.
SizeClass class_before_setup = {0, nullptr};

constinit ValuesState values_state;
const platform::Heap* storage_heap = &platform::system_heap;

namespace {

constexpr uint32_t largest_class = 1024;
constexpr uint32_t class_sizes[size_class_count] = {8,   16,  24,  32,  48,  64,  96,
                                                    128, 192, 256, 384, 512, 768, 1024};

void*& free_link(void* block) { return *static_cast<void**>(block); }

// Gives a cached block (or double record) back to the heap.
void release_cached(void* block) {
    uint8_t* raw = raw_block(block);
    STORAGE_UNPOISON(raw, storage_heap->usable_size(raw));
    storage_heap->release(raw);
}

// The largest class whose size does not exceed usable (usable >= 8).
SizeClass* class_at_most(uint32_t usable) {
    SizeClass* k = values_state.size_class_lookup[usable / 8];
    return usable < k->size ? k - 1 : k;
}


// Asks the heap for m bytes and hands out an 8-byte aligned block. The
// first attempt has 4 bytes of room and accepts a shift of up to 4; the
// second asks for 4 more bytes and accepts any shift.
void* aligned_heap_block(uint32_t m) {
    if (!storage_is_set_up())
        fatal_error("an Object was made before runtime_startup: the program's main must call runtime_startup "
                    "first, so no global variable can be initialised with one");
    uint32_t tolerance = 4;
    for (;;) {
        uint8_t* raw = static_cast<uint8_t*>(heap_or_fatal(m));
        uint32_t d = uint32_t(uintptr_t(raw)) % 8;
        if (d == 0) return raw;
        if (d >= tolerance) {
            uint8_t* p = raw + 8 - d;
            p[-1] = uint8_t(platform::largest_byte_before_block + d);
            return p;
        }
        storage_heap->release(raw);
        m += 4;
        tolerance = 0;
    }
}

constexpr uint32_t holder_size = 12;
constexpr uint32_t holders_per_slab = 50;

}  // namespace

bool storage_is_set_up() { return values_state.size_class_lookup[0] != &class_before_setup; }

void* heap_or_fatal(uint32_t m) {
    void* raw = storage_heap->allocate(m);
    if (raw == nullptr) {
        flush_caches();
        raw = storage_heap->allocate(m);
        if (raw == nullptr) storage_out_of_memory();
    }
    return raw;
}

void storage_out_of_memory() { fatal_error("Your program has run out of memory.\nOne moment please..."); }

void storage_setup() {
    // Every field of values_state afresh: the caches empty, no slab, then
    // the tables and the holders rebuilt entry by entry.
    ValuesState& s = values_state;
    s.double_free_list = nullptr;
    s.cache_weight = 0;
    s.holder_cursor = nullptr;
    s.holders_left = 0;
    s.text_scratch_borrowed = false;
    s.double_record_uses = {};
    for (int i = 0; i < size_class_count; ++i) values_state.size_class_table[i] = {class_sizes[i], nullptr};
    SizeClass* current = &values_state.size_class_table[0];
    for (uint32_t j = 0; j <= 128; ++j) {
        if (current->size < 8 * j) ++current;
        values_state.size_class_lookup[j] = current;
    }
    create_value_holders();
}

static_assert(sizeof(ValuesState) == 2 * 4 + sizeof(SizeClass) * size_class_count + 4 * 129 + 2 * 4 + 4 * (5 + 9) + 4 +
                                         sizeof(DoubleRecordUses),
              "storage_setup sets every field of values_state: a new field needs its line there");

void* storage_alloc(uint32_t n) {
    uint32_t m = n + 4;
    if (m <= largest_class) {
        SizeClass* k = values_state.size_class_lookup[(m + 7) / 8];
        if (void* block = k->head) {
            k->head = free_link(block);
            values_state.cache_weight -= 2;
            STORAGE_UNPOISON(block, n);
            return block;
        }
        m = k->size;
    }
    if (values_state.cache_weight > trim_threshold) trim_caches();
    void* block = aligned_heap_block(m);
    if constexpr (build::sanitize) {
        // Only the bytes asked for are open, as for a reused block.
        uint8_t* raw = raw_block(block);
        STORAGE_POISON(static_cast<uint8_t*>(block) + n, storage_heap->usable_size(raw) - (static_cast<uint8_t*>(block) - raw) - n);
    }
    return block;
}

void storage_free(void* p) {
    uint8_t* raw = raw_block(p);
    uint32_t usable = storage_heap->usable_size(raw);
    // A block shifted by more than its 4 bytes of room (the second attempt
    // above) offers fewer bytes from p than the heap's usable size suggests:
    // count them from p, plus the 4 bytes every request adds, so that a
    // reused block never offers less than its class size minus 4.
    uint32_t shift = uint32_t(static_cast<uint8_t*>(p) - raw);
    uint32_t room = shift > 4 ? usable - (shift - 4) : usable;
    // Too large for the classes, or, once storage_realloc had the heap
    // shrink a widely shifted block in place, too small for the smallest.
    if (usable > largest_class || room < class_sizes[0]) {
        storage_heap->release(raw);
        return;
    }
    STORAGE_POISON(p, usable - shift);
    STORAGE_UNPOISON(p, sizeof(void*));
    SizeClass* k = class_at_most(room);
    free_link(p) = k->head;
    k->head = p;
    values_state.cache_weight += 2;
}

void* storage_realloc(void* p, uint32_t n) {
    uint8_t* raw = raw_block(p);
    uint32_t shift = uint32_t(static_cast<uint8_t*>(p) - raw);
    uint32_t usable = storage_heap->usable_size(raw);
    uint32_t m = n + 8;
    STORAGE_UNPOISON(raw, usable);
    // Where the contents lie, and the bytes from there to the end of the heap
    // block that holds them: p's block, unless a resize moved them.
    uint8_t* contents = static_cast<uint8_t*>(p);
    uint32_t contents_bytes = usable - shift;
    uint8_t* moved_off_alignment = nullptr;  // that moved heap block, which must not be cached
    if (m <= usable) {
        if (uint8_t* resized = static_cast<uint8_t*>(storage_heap->resize(raw, m))) {
            if (resized == raw) return p;
            if (uintptr_t(resized) % 8 == uintptr_t(raw) % 8) return resized + shift;
            // Moved to an address with another alignment: the contents are
            // off the boundary now and must be copied out.
            uint32_t resized_usable = storage_heap->usable_size(resized);
            STORAGE_UNPOISON(resized, resized_usable);
            contents = resized + shift;
            contents_bytes = resized_usable - shift;
            moved_off_alignment = resized;
        }
    }
    void* block = storage_alloc(m);
    std::memcpy(block, contents, contents_bytes < m ? contents_bytes : m);
    if (moved_off_alignment != nullptr) {
        storage_heap->release(moved_off_alignment);
    } else {
        storage_free(p);
    }
    return block;
}

void* holder_alloc() {
    ValuesState& s = values_state;
    if (s.holders_left == 0) {
        s.holder_cursor = static_cast<uint8_t*>(storage_alloc(holder_size * holders_per_slab));
        s.holders_left = holders_per_slab;
    }
    --s.holders_left;
    void* holder = s.holder_cursor;
    s.holder_cursor += holder_size;
    return holder;
}

void trim_caches() {
    if (BoxedDouble* d = values_state.double_free_list) {
        values_state.double_free_list = free_double_link(d);
        release_cached(d);
        values_state.cache_weight -= 1;
    }
    for (SizeClass& k : values_state.size_class_table) {
        if (void* block = k.head) {
            k.head = free_link(block);
            release_cached(block);
            values_state.cache_weight -= 2;
        }
    }
}

void flush_caches() {
    for (SizeClass& k : values_state.size_class_table) {
        while (void* block = k.head) {
            k.head = free_link(block);
            release_cached(block);
        }
    }
    while (BoxedDouble* d = values_state.double_free_list) {
        values_state.double_free_list = free_double_link(d);
        release_cached(d);
    }
    values_state.cache_weight = 0;
}

}  // namespace rt
