// relational.h - the comparisons and the logical operators. Each returns the
// integer 1 or 0, so their results never need boxing; translated loop and
// branch tests use them as truth values.
//
// Integers compare as signed values, doubles as doubles (a mixed pair comes
// here with the integer promoted exactly, so 2 = 2.0). A value is true when
// it is not 0, or not 0.0. All are forced in line: a comparison with a constant
// code compiles down to the comparison itself, in either build.
#pragma once

#include "runtime/operators/op_codes.h"

namespace rt {

[[gnu::always_inline]] inline Object less_integers(Object a, Object b) { return a < b; }
[[gnu::always_inline]] inline Object greater_equal_integers(Object a, Object b) { return a >= b; }
[[gnu::always_inline]] inline Object equal_integers(Object a, Object b) { return a == b; }
[[gnu::always_inline]] inline Object not_equal_integers(Object a, Object b) { return a != b; }
[[gnu::always_inline]] inline Object less_equal_integers(Object a, Object b) { return a <= b; }
[[gnu::always_inline]] inline Object greater_integers(Object a, Object b) { return a > b; }

[[gnu::always_inline]] inline Object less_doubles(const double* a, const double* b) { return *a < *b; }
[[gnu::always_inline]] inline Object greater_equal_doubles(const double* a, const double* b) { return *a >= *b; }
[[gnu::always_inline]] inline Object equal_doubles(const double* a, const double* b) { return *a == *b; }
[[gnu::always_inline]] inline Object not_equal_doubles(const double* a, const double* b) { return *a != *b; }
[[gnu::always_inline]] inline Object less_equal_doubles(const double* a, const double* b) { return *a <= *b; }
[[gnu::always_inline]] inline Object greater_doubles(const double* a, const double* b) { return *a > *b; }

// Unary not.
[[gnu::always_inline]] inline Object not_integer(Object a, Object) { return a == 0; }
[[gnu::always_inline]] inline Object not_double(const double* a, const double*) { return *a == 0.0; }

[[gnu::always_inline]] inline Object and_integers(Object a, Object b) { return a != 0 && b != 0; }
[[gnu::always_inline]] inline Object or_integers(Object a, Object b) { return a != 0 || b != 0; }
[[gnu::always_inline]] inline Object xor_integers(Object a, Object b) { return (a != 0) != (b != 0); }
[[gnu::always_inline]] inline Object and_doubles(const double* a, const double* b) { return *a != 0.0 && *b != 0.0; }
[[gnu::always_inline]] inline Object or_doubles(const double* a, const double* b) { return *a != 0.0 || *b != 0.0; }
[[gnu::always_inline]] inline Object xor_doubles(const double* a, const double* b) { return (*a != 0.0) != (*b != 0.0); }

}  // namespace rt
