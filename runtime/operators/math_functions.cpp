// math_functions.cpp - thin wrappers over the math library, with the domain
// checks of sqrt and log.
#include "runtime/operators/math_functions.h"

#include <cmath>

#include "runtime/operators/operator_errors.h"

namespace rt {

// Each handler here works in double and boxes its result with new_double. Only the square root and
// logarithm test their operand first, and they need no return after the error call because it does
// not come back.
Object sqrt_integer(Object a, Object) {
    if (a < 0) square_root_error();
    return new_double(std::sqrt(double(a)));
}
Object sqrt_double(const double* a, const double*) {
    // Written as a negated >= because every comparison with NaN is false: a plain *a < 0.0 would
    // let NaN through to sqrt.
    if (!(*a >= 0.0)) square_root_error();
    return new_double(std::sqrt(*a));
}

Object sin_integer(Object a, Object) { return new_double(std::sin(double(a))); }
Object sin_double(const double* a, const double*) { return new_double(std::sin(*a)); }
Object cos_integer(Object a, Object) { return new_double(std::cos(double(a))); }
Object cos_double(const double* a, const double*) { return new_double(std::cos(*a)); }
Object tan_integer(Object a, Object) { return new_double(std::tan(double(a))); }
Object tan_double(const double* a, const double*) { return new_double(std::tan(*a)); }
Object arctan_integer(Object a, Object) { return new_double(std::atan(double(a))); }
Object arctan_double(const double* a, const double*) { return new_double(std::atan(*a)); }

Object log_integer(Object a, Object) {
    if (a <= 0) log_error();
    return new_double(std::log(double(a)));
}
Object log_double(const double* a, const double*) {
    // Both zeros and NaN fail this test; positive infinity passes and its logarithm is infinity.
    if (!(*a > 0.0)) log_error();
    return new_double(std::log(*a));
}

}  // namespace rt
