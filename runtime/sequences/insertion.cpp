// insertion.cpp - insert_element and remove_elements.
#include "runtime/sequences/insertion.h"

#include <cmath>
#include <cstring>

#include "runtime/sequences/block_growth.h"
#include "runtime/sequences/counted_copy.h"
#include "runtime/values/fatal_path.h"

namespace rt {

namespace {

// An index taken whole, not by its low 32 bits, so that no huge index lands
// in range.
double whole_index(Object index, const char* not_an_atom) {
    if (is_integer(index)) return double(index);
    if (!is_double(index)) fatal_error(not_an_atom);
    return std::trunc(double_value(index));
}

// Moves n slots from `from` to `to` (the ranges may overlap).
void move_slots(Object* to, const Object* from, int32_t n) { std::memmove(to, from, size_t(n) * sizeof(Object)); }

}  // namespace

void insert_element(Object* target, Object s, Object i, Object x) {
    if (!is_sequence(s)) fatal_error("attempt to insert into an atom");
    double index = whole_index(i, "insertion index must be an atom");
    SequenceBlock* block = sequence_block(s);
    int32_t n = block->length;
    if (!(index >= 1 && index <= double(n) + 1)) {
        fatal_error_format("insertion index %.0f is out of bounds, inserting into a sequence of length %ld", index,
                           long(n));
    }
    int32_t before = int32_t(index) - 1;  // elements that stay in front of x
    int32_t after = n - before;
    if (*target == s && block->count == 1) {
        bool front_room = block->elements > block->slots();
        if (front_room && (block->postfill == 0 || before < after)) {
            // The elements in front of x move one slot back into the room.
            --block->elements;
            move_slots(block->elements, block->elements + 1, before);
        } else {
            if (block->postfill == 0) block = grow_in_place(target, block);
            // The elements from i on move one slot on, the terminator with them.
            move_slots(block->elements + before + 1, block->elements + before, after + 1);
            --block->postfill;
        }
        block->elements[before] = x;
        ++block->length;
        return;
    }
    SequenceBlock* copy = new_grown_block(n);
    Object* end = copy_counted(copy->elements, block->elements, before);
    *end = x;
    end = copy_counted(end + 1, block->elements + before, after);
    *end = NoValue;
    store_into(target, copy);
}

void remove_elements(Object* target, Object s, Object i, Object j) {
    if (!is_sequence(s)) fatal_error("attempt to remove from an atom");
    double lo = whole_index(i, "removal index must be an atom");
    double hi = whole_index(j, "removal index must be an atom");
    SequenceBlock* block = sequence_block(s);
    int32_t n = block->length;
    if (!(lo >= 1 && hi <= n && hi >= lo - 1)) {
        fatal_error_format("removal of elements %.0f to %.0f is out of bounds of a sequence of length %ld", lo, hi,
                           long(n));
    }
    int32_t before = int32_t(lo) - 1;   // elements in front of the run
    int32_t removed = int32_t(hi) - before;
    int32_t after = n - int32_t(hi);    // elements behind it
    Object* elements = block->elements;
    if (*target == s && block->count == 1) {
        release_elements(elements + before, removed);
        if (before < after) {
            // The elements in front close up towards the end: their old
            // slots become front room.
            move_slots(elements + removed, elements, before);
            block->elements = elements + removed;
        } else {
            // The elements behind, the terminator with them, close up.
            move_slots(elements + before, elements + before + removed, after + 1);
            block->postfill += removed;
        }
        block->length = n - removed;
        return;
    }
    SequenceBlock* copy = new_sequence(n - removed);
    copy_counted(copy_counted(copy->elements, elements, before), elements + before + removed, after);
    store_into(target, copy);
}

}  // namespace rt
