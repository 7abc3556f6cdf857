// patterns.h - the few statements this program's translation writes in line:
// assignment (the run time's), one-element value lists, and reading an
// element.
#pragma once

#include "runtime/runtime.h"

namespace words {

using rt::Object;

// variable = value: the run time's assignment (ownership rule 3).
using rt::assign;

// {a, b, ...}: the run time's value list, each element counted once more.
using rt::sequence_of;

// Element i (from 1) of sequence s, borrowed.
inline Object element(Object s, int32_t i) { return rt::sequence_elements(s)[i - 1]; }

}  // namespace words
