// comparison.h - the total order of Objects and the two searches built on
// it. Two elements are equal wherever compare_objects gives 0 for them, so
// the integer 2 and the double 2.0 are the same element. None of these
// changes a count. Nests of any depth are compared: past the first levels
// without native stack per level, and only a nest that deep takes a
// storage block, for the walk's level stack (walk_stack.h).
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// -1, 0 or 1 as a is less than, equal to or greater than b. Every atom is
// less than every sequence; atoms compare by numeric value; sequences
// element by element from the first, a proper prefix being the lesser.
// Callers compare two integers themselves (this answers by integer order).
int32_t compare_objects(Object a, Object b);

// The 1-based position of the first element of s equal to x, or 0. An atom
// s is the fatal error "second argument of find() must be a sequence".
int32_t find(Object x, Object s);

// The 1-based position in s where the first run of elements equal to p's
// elements begins, or 0. Fatal errors, checked in this order: p an atom,
// s an atom, p empty.
int32_t match(Object p, Object s);

}  // namespace rt
