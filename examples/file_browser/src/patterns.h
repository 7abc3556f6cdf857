// patterns.h - the few statements this program's translation writes in line:
// assignment (the run time's), value lists and machine procedures.
#pragma once

#include "runtime/runtime.h"

namespace browser {

using rt::Object;

// variable = value: the run time's assignment (ownership rule 3).
using rt::assign;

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

// machine_func(code, argument) when the result is not used.
inline void machine_proc(int32_t code, Object argument) { rt::release_object(rt::machine_func(code, argument)); }

// Element i (from 1) of sequence s, borrowed.
inline Object element(Object s, int32_t i) { return rt::sequence_elements(s)[i - 1]; }

}  // namespace browser
