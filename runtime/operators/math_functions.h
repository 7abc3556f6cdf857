// math_functions.h - square root, sine, cosine, tangent, arc tangent and
// natural logarithm. All unary (the second argument is ignored); an integer
// is converted exactly to a double first, and every result is a new double,
// also when it is integral: sqrt(4) is 2.0. Angles are in radians.
#pragma once

#include "runtime/operators/op_codes.h"

namespace rt {

// A negative integer, or a double that is not >= 0.0 (NaN included), is
// fatal. sqrt(-0.0) is -0.0.
Object sqrt_integer(Object a, Object);
Object sqrt_double(const double* a, const double*);

// Defined everywhere; no argument is refused.
Object sin_integer(Object a, Object);
Object sin_double(const double* a, const double*);
Object cos_integer(Object a, Object);
Object cos_double(const double* a, const double*);
Object tan_integer(Object a, Object);
Object tan_double(const double* a, const double*);
Object arctan_integer(Object a, Object);
Object arctan_double(const double* a, const double*);

// An integer <= 0, or a double that is not > 0.0, is fatal.
Object log_integer(Object a, Object);
Object log_double(const double* a, const double*);

}  // namespace rt
