// block_growth.h - how a sequence's block grows: the capacity of a new block
// for a sequence that needs more room, growing an unshared block where it
// lies, and giving a variable its new block. Appending, prepending and
// inserting share these, so every way of adding elements grows by the same
// rule.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// Bytes of a block whose header is followed by `slots` element slots and the
// terminator. A count too large for any block is the out-of-memory error,
// rather than a size wrapped around 32 bits.
inline uint32_t block_bytes(int64_t slots) {
    int64_t bytes = int64_t(sizeof(SequenceBlock)) + 4 * (slots + 1);
    if (bytes > int64_t(largest_storage_request)) storage_out_of_memory();
    return uint32_t(bytes);
}

// new_sequence(n) for a capacity that may lie beyond 32 bits.
inline SequenceBlock* new_block(int64_t n) {
    if (n > INT32_MAX) storage_out_of_memory();
    return new_sequence(int32_t(n));
}

// The capacity of the block that a sequence of length n moves into when it
// needs more room: a quarter more and 4 slots, so growth costs amortised
// constant time per element.
inline int64_t grown_capacity(int32_t n) { return int64_t(n) + n / 4 + 4; }

// A new block for a sequence of length n that gains one element at its end
// or inside: the grown capacity, length n + 1 and the spare slots after it
// as postfill. The caller stores the n + 1 elements and the terminator.
inline SequenceBlock* new_grown_block(int32_t n) {
    int64_t m = grown_capacity(n);
    SequenceBlock* block = new_block(m);
    block->length = n + 1;
    block->postfill = int32_t(m - n - 1);
    return block;
}

// Gives the unshared block of the variable *target, whose postfill is 0,
// the grown capacity after its element pointer, keeping its front room; the
// block may move, and the variable is given it. Returns the block.
inline SequenceBlock* grow_in_place(Object* target, SequenceBlock* block) {
    int32_t n = block->length;
    int64_t m = grown_capacity(n);
    int32_t front = int32_t(block->elements - block->slots());
    block = static_cast<SequenceBlock*>(storage_realloc(block, block_bytes(front + m)));
    block->elements = block->slots() + front;
    block->postfill = int32_t(m - n);
    *target = sequence_object(block);
    return block;
}

// Gives the variable its new value; the old one is released only after the
// store (ownership rule 3), so a new value made from the old one stays
// alive.
inline void store_into(Object* target, SequenceBlock* block) {
    Object old = *target;
    *target = sequence_object(block);
    release_object(old);
}

}  // namespace rt
