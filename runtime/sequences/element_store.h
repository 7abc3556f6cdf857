// element_store.h - s[i] = x: replacing one element of a sequence variable,
// the store that translated code writes for an element assignment.
//
// Reading an element needs no call: sequence_elements(s)[i - 1] is element
// i (1 to sequence_length(s)), borrowed, valid while s is. Writing through
// that pointer is wrong unless the caller holds the only reference to s;
// store_element makes the private copy when the sequence is shared, so the
// other holders keep their elements.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// Replaces element i of the sequence that the variable *target holds by x.
// i is an atom from 1 to the length (a double is truncated toward zero).
// Takes over one reference to x, as append_element does: a caller that
// keeps x as well counts it first (add_reference). The element that leaves
// is released. When the sequence is shared (its count is above 1) the
// variable first receives a copy of it and gives up its reference to the
// shared one; the variable's encoded value then changes, so callers re-read
// it after the call.
//
// Fatal errors, checked in this order: the variable holds an atom, "attempt
// to subscript an atom (assigning to it)"; i is a sequence, "subscript must
// be an atom (assigning to a sequence)"; i outside 1..length, "subscript
// value I is out of bounds, assigning to a sequence of length N".
void store_element(Object* target, Object i, Object x);

}  // namespace rt
