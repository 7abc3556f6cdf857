// values_state.h - everything that values and storage keep between calls:
// one record for the whole run, made afresh by storage_setup, which start-up
// calls. A global record, so the measured path reaches each field at a fixed
// address as it would a global of its own. Code names the record at each
// use (values_state.cache_weight).
#pragma once

#include <array>
#include <cstdint>

#include "platform/build_switches.h"

namespace rt {

struct BoxedDouble;
struct ValueHolder;

// One size class of storage (storage.h).
struct SizeClass {
    uint32_t size;  // bytes of every block of the class
    void* head;     // first free block, null when the list is empty
};
constexpr int size_class_count = 14;

// The class that every entry of size_class_lookup names until storage_setup
// builds the table (storage.cpp).
extern SizeClass class_before_setup;
constexpr std::array<SizeClass*, 129> lookup_before_setup() {
    std::array<SizeClass*, 129> lookup{};
    for (SizeClass*& k : lookup) k = &class_before_setup;
    return lookup;
}

// The index of the ninth call-back holder, which holds the result.
constexpr int32_t callback_result_holder = 8;

// How often new_double took a record from the double free list and from
// storage, and how often a record went onto the list. Counted only in the
// checking builds (build::counts_uses), so that tests can see that
// translated code recycles its doubles; the deliverables count nothing.
// The counts wrap around; tests compare differences.
struct DoubleRecordUses {
    uint32_t reused = 0;     // taken from the double free list
    uint32_t allocated = 0;  // asked of storage_alloc
    uint32_t freed = 0;      // pushed onto the double free list
};

struct ValuesState {
    // BoxedDoubles whose count reached zero, last in first out, each adding
    // 1 to cache_weight (object.h).
    BoxedDouble* double_free_list = nullptr;
    // Weight of everything cached: 1 for each record on the double free
    // list, 2 for each block on a class free list (storage.h).
    int32_t cache_weight = 0;
    // The size classes, and for each j = 0..128 the smallest class of at
    // least 8j bytes (storage.h); class_before_setup until storage_setup.
    SizeClass size_class_table[size_class_count] = {};
    std::array<SizeClass*, 129> size_class_lookup = lookup_before_setup();
    // The holder slab: the next holder of the current slab, and how many
    // are left in it; 0 makes the next request take a slab.
    uint8_t* holder_cursor = nullptr;
    uint32_t holders_left = 0;
    // The value holders that storage_setup makes (holders.h).
    ValueHolder* constant_holders[5] = {};
    ValueHolder* callback_argument_holders[callback_result_holder + 1] = {};
    // A TextScratch lasts (text_scratch.h); kept by the checking builds only.
    bool text_scratch_borrowed = false;
    // The double records' uses, in the checking builds.
    DoubleRecordUses double_record_uses;
};
extern ValuesState values_state;

// One more use, counted in the checking builds.
[[gnu::always_inline]] inline void count_use(uint32_t& uses) {
    if constexpr (build::counts_uses) ++uses;
}

}  // namespace rt
