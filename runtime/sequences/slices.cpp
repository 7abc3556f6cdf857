// slices.cpp - check_slice, take_slice and assign_slice.
#include "runtime/sequences/slices.h"

#include "runtime/sequences/counted_copy.h"
#include "runtime/values/fatal_path.h"

namespace rt {

SequencesState sequences_state;

void slices_setup() { sequences_state = {}; }

namespace {

int32_t slice_index(Object index, const char* not_an_atom) {
    if (is_integer(index)) return index;
    if (!is_double(index)) fatal_error(not_an_atom);
    return truncate_to_int32(double_value(index));
}

}  // namespace

void check_slice(Object s, int32_t lo, int32_t hi, int32_t len) {
    if (is_atom(s)) fatal_error("attempt to slice an atom");
    if (lo < 1) fatal_error_format("slice lower index is less than 1 (%ld)", long(lo));
    if (hi < 0) fatal_error_format("slice upper index is less than 0 (%ld)", long(hi));
    if (len < 0) fatal_error_format("slice length is less than 0 (%ld)", long(len));
    int32_t n = sequence_length(s);
    if (int64_t(lo) > int64_t(n) + 1 || (len > 0 && lo > n)) {
        fatal_error_format("slice starts past end of sequence (%ld > %ld)", long(lo), long(n));
    }
    if (hi > n) fatal_error_format("slice ends past end of sequence (%ld > %ld)", long(hi), long(n));
}

void take_slice(Object s, Object lo_index, Object hi_index) {
    int32_t lo = slice_index(lo_index, "slice lower index is not an atom");
    int32_t hi = slice_index(hi_index, "slice upper index is not an atom");
    int32_t len = hi - lo + 1;
    SequenceBlock* block = sequence_block(s);
    Object* elements = block->elements;
    int32_t length = block->length;
    // Words from the block's start to its terminator: header, front room
    // and elements.
    int64_t used_words = 4 + (elements - block->slots()) + length;
    if (*sequences_state.slice_target == s && block->count == 1 && used_words < 8 * (int64_t(len) + 1)) {
        // The dropped slots become front room and postfill.
        release_elements(elements, lo - 1);
        release_elements(elements + hi, length - hi);
        block->elements = elements + (lo - 1);
        block->postfill += length - hi;
        block->length = len;
        block->elements[len] = NoValue;
        return;
    }
    // Copy before releasing: when the variable held s, shared, the copied
    // elements must be counted before s may lose them.
    SequenceBlock* slice = new_sequence(len);
    copy_counted(slice->elements, elements + (lo - 1), len);
    Object old = *sequences_state.slice_target;
    *sequences_state.slice_target = sequence_object(slice);
    release_object(old);
}

void assign_slice(Object lo_index, Object hi_index, Object v) {
    int32_t lo = slice_index(lo_index, "slice lower index is not an atom");
    int32_t hi = slice_index(hi_index, "slice upper index is not an atom");
    int32_t len = hi - lo + 1;
    SequenceBlock* block = sequence_block(*sequences_state.assign_slice_target);
    if (block->count != 1) {
        block = clone_sequence(block);
        *sequences_state.assign_slice_target = sequence_object(block);
    }
    Object* slots = block->elements + (lo - 1);
    if (is_atom(v)) {
        if (is_pointer(v)) count_of(v) += len;
        for (int32_t i = 0; i < len; ++i) {
            Object old = slots[i];
            slots[i] = v;
            release_object(old);
        }
        return;
    }
    SequenceBlock* from = sequence_block(v);
    if (from->length != len) {
        fatal_error_format("lengths do not match on assignment to slice (%ld != %ld)", long(len), long(from->length));
    }
    // Each new element is counted before the old one is released, which
    // keeps it alive when it is also the element being replaced (v may be
    // the target sequence itself).
    const Object* e = from->elements;
    for (int32_t i = 0; i < len; ++i) {
        Object x = e[i];
        add_reference(x);
        Object old = slots[i];
        slots[i] = x;
        release_object(old);
    }
}

}  // namespace rt
