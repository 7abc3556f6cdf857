// element_store.cpp - store_element.
#include "runtime/sequences/element_store.h"

#include <cmath>

#include "runtime/values/fatal_path.h"

namespace rt {

void store_element(Object* target, Object i, Object x) {
    Object s = *target;
    if (!is_sequence(s)) fatal_error("attempt to subscript an atom (assigning to it)");
    if (is_sequence(i)) fatal_error("subscript must be an atom (assigning to a sequence)");
    // Taken whole, not by its low 32 bits, so that no huge index lands in range.
    double index = is_integer(i) ? double(i) : std::trunc(double_value(i));
    int32_t length = sequence_length(s);
    if (!(index >= 1 && index <= length)) {
        fatal_error_format("subscript value %.0f is out of bounds, assigning to a sequence of length %ld", index,
                           long(length));
    }
    SequenceBlock* block = sequence_block(s);
    if (block->count > 1) {
        // The copy takes over the variable's reference to the shared block.
        block = clone_sequence(block);
        *target = sequence_object(block);
    }
    // x is stored first and the slot's old value released after
    // (ownership rule 3).
    assign(block->elements[int32_t(index) - 1], x);
}

}  // namespace rt
