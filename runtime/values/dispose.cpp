// dispose.cpp - releasing a whole tree of records without recursion.
//
// The walk uses the freed blocks themselves as its stack: descending into a
// child whose count reached 0, it writes the parent block into the child's
// count word and the slot to resume from into its length word. Both words
// are dead once the count is 0. The top block's count is 0, which ends the
// walk there. Stack use is constant whatever the nesting depth.
#include "runtime/values/object.h"

namespace rt {

namespace {
template <typename T>
T* address_in(int32_t word) { return reinterpret_cast<T*>(uintptr_t(uint32_t(word))); }
int32_t word_of(const void* address) { return int32_t(uint32_t(uintptr_t(address))); }
}  // namespace

void dispose_sequence(Object x) {
    SequenceBlock* current = sequence_block(x);
    Object* cursor = current->elements - 1;
    for (;;) {
        Object e = *++cursor;
        if (is_integer(e)) continue;
        if (e == NoValue) {
            SequenceBlock* parent = address_in<SequenceBlock>(current->count);
            Object* resume = address_in<Object>(current->length);
            storage_free(current);
            if (parent == nullptr) return;
            current = parent;
            cursor = resume;
            continue;
        }
        if (--count_of(e) != 0) continue;
        if (e >= LOWEST_DOUBLE) {
            push_free_double(double_record(e));
            continue;
        }
        SequenceBlock* child = sequence_block(e);
        child->count = word_of(current);
        child->length = word_of(cursor);
        current = child;
        cursor = child->elements - 1;
    }
}

namespace {
// Whether no element of the sequence x is a record; only the checking
// builds ask.
[[maybe_unused]] bool holds_no_record(Object x) {
    const SequenceBlock* block = sequence_block(x);
    for (int32_t i = 0; i < block->length; ++i)
        if (is_pointer(block->elements[i])) return false;
    return true;
}
}  // namespace

void dispose_object_shallow(Object x) {
    RT_ASSERT(is_pointer(x) && count_of(x) == 0, "dispose_object_shallow of a record that is still referred to");
    if (x >= LOWEST_DOUBLE) {
        push_free_double(double_record(x));
    } else {
        RT_ASSERT(holds_no_record(x), "dispose_object_shallow of a sequence that holds a record");
        storage_free(sequence_block(x));
    }
}

}  // namespace rt
