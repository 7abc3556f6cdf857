// insertion.h - inserting one element inside a sequence, and removing a run
// of elements from inside one: what a translated program would otherwise
// write as slices joined together, without copying and re-counting the
// elements that stay.
//
// Both write into a destination variable, as the joining operations of
// building.h do, and change the sequence in place when the variable holds
// it and nobody shares it (its count is 1): then only the elements on the
// shorter side of the change move, by one slot or by the number removed.
// Otherwise the variable receives a new block, its old value is released,
// and the sequence itself stays as it was for its other holders.
//
// The counting rules (runtime/values/object.h):
//   - insert_element takes over one reference to x, as append_element does
//     (a caller that keeps x counts it first);
//   - s is borrowed (rule 5): every element that a new block holds is
//     counted once more (rule 2), and s's own count changes only when it
//     was the variable's old value;
//   - an element removed in place is released; one left out of a new block
//     stays in s, with its count unchanged.
// As after every building operation, the variable's encoded value changes
// when its block moves, so callers re-read it after each call.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// *target = s with x inserted before element i, so that x becomes element
// i: i is an atom (a double is truncated toward zero) from 1 to the length
// + 1, where length + 1 adds x at the end. A block grown for the new element
// gets room for n + n/4 + 4 elements, as an append's does, so a run of
// inserts reallocates only now and then; room that removals or slices left
// in front of element 1 is used too.
//
// Fatal errors, checked in this order: s an atom, "attempt to insert into an
// atom"; i a sequence, "insertion index must be an atom"; i outside 1 ..
// length + 1, "insertion index I is out of bounds, inserting into a sequence
// of length N".
void insert_element(Object* target, Object s, Object i, Object x);

// *target = s without its elements i to j (both atoms, doubles truncated):
// the run i..j must be a slice of s, 1 <= i <= j + 1 <= length + 1, so j =
// i - 1 removes nothing. In place, the freed slots stay with the block as
// room for later inserts and appends; a new block has exactly the elements
// that remain.
//
// Fatal errors, checked in this order: s an atom, "attempt to remove from an
// atom"; i or j a sequence, "removal index must be an atom"; the run not a
// slice of s, "removal of elements I to J is out of bounds of a sequence of
// length N".
void remove_elements(Object* target, Object s, Object i, Object j);

}  // namespace rt
