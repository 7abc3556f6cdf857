// building.h - making longer sequences out of shorter pieces: joining two
// operands, adding one element at either end, and repetition.
//
// The joining operations write into a destination variable whose address
// they receive, so that `v = v & x` can grow v's own block in place when
// nobody else shares it. A block grown by appending keeps spare slots after
// its terminator (the postfill); a block copied by prepending keeps all of
// its spare slots in front of element 1. When a new block is needed for a
// sequence of length n, it gets room for n + n/4 + 4 elements, so runs of
// appends or prepends reallocate only now and then.
//
// Operands are borrowed unless said otherwise (ownership rule 5): their
// counts do not change, except that the variable's old value is released
// when it receives a new block. Every double or sequence copied into a new
// block is counted once more (rule 2). The variable's encoded value changes
// when its block moves, so callers re-read it after each call.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// *target = a joined with b (a & b). Two atoms give {a, b}; two sequences
// their elements one after the other. A sequence and an atom give the
// sequence with the atom as one more element: concatenate(&t, s, x) is
// append_element(&t, s, x) and concatenate(&t, x, s) prepend_element(&t, s,
// x), except that concatenate borrows x (the append and prepend take over a
// reference). Two sequences grow a in place when the variable holds a,
// nobody shares a, and the missing room is less than an eighth of a's
// length; otherwise one block of exactly the joined length is made.
void concatenate(Object* target, Object a, Object b);

// *target = s with x added after its last element. Takes over one reference
// to x: a caller that keeps x counts it before the call.
void append_element(Object* target, Object s, Object x);

// *target = s with x added before its first element. Takes over one
// reference to x, as append_element does.
void prepend_element(Object* target, Object s, Object x);

// A new sequence of n elements, each x (x is borrowed; its count rises by n
// at once). n is an atom, a double truncated toward zero. A sequence count
// is the fatal error "repetition count must be an atom", a negative one
// "repetition count must not be negative".
Object repeat_element(Object x, Object n);

// Stores x into the n slots from slots on, adds n to x's count if x is a
// double or a sequence, and returns the address after the last slot written.
Object* fill_repeated(Object* slots, Object x, int32_t n);

}  // namespace rt
