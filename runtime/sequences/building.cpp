// building.cpp - concatenation, appending, prepending and repetition.
#include "runtime/sequences/building.h"

#include "runtime/sequences/block_growth.h"
#include "runtime/sequences/counted_copy.h"
#include "runtime/values/fatal_path.h"

namespace rt {

void append_element(Object* target, Object s, Object x) {
    SequenceBlock* block = sequence_block(s);
    int32_t n = block->length;
    if (*target == s && block->count == 1) {
        if (block->postfill == 0) block = grow_in_place(target, block);
        --block->postfill;
        ++block->length;
        block->elements[n] = x;
        block->elements[n + 1] = NoValue;
        return;
    }
    SequenceBlock* copy = new_grown_block(n);
    Object* end = copy_counted(copy->elements, block->elements, n);
    end[0] = x;
    end[1] = NoValue;
    store_into(target, copy);
}

void prepend_element(Object* target, Object s, Object x) {
    SequenceBlock* block = sequence_block(s);
    if (*target == s && block->count == 1 && block->elements > block->slots()) {
        *--block->elements = x;
        ++block->length;
        return;
    }
    int32_t n = block->length;
    int64_t m = grown_capacity(n);
    SequenceBlock* copy = new_block(m);
    // All the spare room goes in front, where the next prepends use it.
    copy->elements += m - n - 1;
    copy->length = n + 1;
    copy->elements[0] = x;
    copy_counted(copy->elements + 1, block->elements, n);  // the terminator is in place already
    store_into(target, copy);
}

void concatenate(Object* target, Object a, Object b) {
    // A sequence joined with an atom can mean only one thing: the atom as
    // one more element, at the end or in front. The joins that translated
    // code writes for these cases are done here for a caller that wrote
    // concatenate (which would otherwise read an atom as a block).
    if (is_sequence(a) != is_sequence(b)) {
        if (is_sequence(a)) {
            add_reference(b);
            append_element(target, a, b);
        } else {
            add_reference(a);
            prepend_element(target, b, a);
        }
        return;
    }
    if (is_atom(a)) {
        SequenceBlock* pair = new_sequence(2);
        add_reference(a);
        add_reference(b);
        pair->elements[0] = a;
        pair->elements[1] = b;
        store_into(target, pair);
        return;
    }
    SequenceBlock* first = sequence_block(a);
    SequenceBlock* second = sequence_block(b);
    int32_t na = first->length;
    int32_t nb = second->length;
    if (*target == a && first->count == 1 && int64_t(na) > 8 * (int64_t(nb) - first->postfill)) {
        // a & a: b's elements are a's first nb elements, which stay where
        // they are while a grows, but move with a's block when it moves.
        bool joining_itself = a == b;
        const Object* from = second->elements;
        int32_t remaining = nb;
        for (;;) {
            int32_t k = first->postfill < remaining ? first->postfill : remaining;
            Object* end = copy_counted(first->elements + first->length, from, k);
            *end = NoValue;
            first->length += k;
            first->postfill -= k;
            from += k;
            remaining -= k;
            if (remaining == 0) return;
            // The postfill ran out: one element through append_element grows
            // the block by the usual rule.
            Object e = *from++;
            --remaining;
            add_reference(e);
            append_element(target, *target, e);
            first = sequence_block(*target);
            if (joining_itself) from = first->elements + (nb - remaining);
        }
    }
    SequenceBlock* joined = new_block(int64_t(na) + nb);
    copy_counted(copy_counted(joined->elements, first->elements, na), second->elements, nb);
    store_into(target, joined);
}

Object* fill_repeated(Object* slots, Object x, int32_t n) {
    if (is_pointer(x)) count_of(x) += n;
    Object* end = slots + n;
    for (; end - slots >= 10; slots += 10) {
        slots[0] = x, slots[1] = x, slots[2] = x, slots[3] = x, slots[4] = x;
        slots[5] = x, slots[6] = x, slots[7] = x, slots[8] = x, slots[9] = x;
    }
    while (slots < end) *slots++ = x;
    return end;
}

Object repeat_element(Object x, Object n) {
    if (is_sequence(n)) fatal_error("repetition count must be an atom");
    int32_t count = is_integer(n) ? n : truncate_to_int32(double_value(n));
    if (count < 0) fatal_error("repetition count must not be negative");
    SequenceBlock* block = new_block(count);
    fill_repeated(block->elements, x, count);
    return sequence_object(block);
}

}  // namespace rt
