// patterns.h - the few statements this program's translation writes in line:
// assignment with its reference counting, one-element value lists, and
// reading an element.
#pragma once

#include <initializer_list>

#include "runtime/runtime.h"

namespace words {

using rt::Object;

// variable = value: the new value is stored first and the old one released
// after, so a value computed from the variable itself is safe.
inline void assign(Object& variable, Object value) {
    Object old = variable;
    variable = value;
    rt::release_object(old);
}

// A new sequence of the given Objects, each counted once more.
inline Object sequence_of(std::initializer_list<Object> elements) {
    rt::SequenceBlock* s = rt::new_sequence(int32_t(elements.size()));
    Object* slot = s->elements;
    for (Object e : elements) {
        rt::add_reference(e);
        *slot++ = e;
    }
    return rt::sequence_object(s);
}

// Element i (from 1) of sequence s, borrowed.
inline Object element(Object s, int32_t i) { return rt::sequence_elements(s)[i - 1]; }

}  // namespace words
