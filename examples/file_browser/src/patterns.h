// patterns.h - the few statements this program's translation writes in line:
// assignment (the run time's), value lists and machine procedures.
#pragma once

#include "runtime/runtime.h"

namespace browser {

using rt::Object;

// variable = value: the run time's assignment (ownership rule 3).
using rt::assign;

// {a, b, ...}: the run time's value list, each element counted once more.
using rt::sequence_of;

// machine_func(code, argument) when the result is not used.
inline void machine_proc(int32_t code, Object argument) { rt::release_object(rt::machine_func(code, argument)); }

// Element i (from 1) of sequence s, borrowed.
inline Object element(Object s, int32_t i) { return rt::sequence_elements(s)[i - 1]; }

}  // namespace browser
