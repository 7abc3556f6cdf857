// sequence_fixture.h - building sequences in tests and reading their blocks.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "runtime/values/object.h"

namespace test {

// A sequence of the given elements; takes over their references.
inline rt::Object seq(std::initializer_list<rt::Object> elements) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(elements.size()));
    rt::Object* slot = block->elements;
    for (rt::Object e : elements) *slot++ = e;
    return rt::sequence_object(block);
}

// The sequence {1, 2, ..., n}.
inline rt::Object counting_to(int32_t n) {
    rt::SequenceBlock* block = rt::new_sequence(n);
    for (int32_t i = 0; i < n; ++i) block->elements[i] = i + 1;
    return rt::sequence_object(block);
}

// The elements of s, which must be followed by the terminator.
inline std::vector<rt::Object> elements_of(rt::Object s) {
    const rt::Object* e = rt::sequence_elements(s);
    std::vector<rt::Object> out(e, e + rt::sequence_length(s));
    if (e[out.size()] != rt::NoValue) ADD_FAILURE() << "no terminator after element " << out.size();
    return out;
}

inline int32_t front_room(rt::Object s) {
    rt::SequenceBlock* block = rt::sequence_block(s);
    return int32_t(block->elements - block->slots());
}

// Elements the block can hold after its element pointer, before it must grow.
inline int32_t capacity(rt::Object s) { return rt::sequence_length(s) + rt::sequence_block(s)->postfill; }

}  // namespace test
