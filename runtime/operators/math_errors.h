// math_errors.h - reporting an error record of the math library as a fatal
// run-time error.
//
// The record has the layout of the classic math-library error hook's
// argument, kind first. Nothing in the run time calls report_math_error:
// this C library has no such hook, and the math functions hand back their
// range errors (infinities, NaNs, lost precision) as the library gives them.
// It is here for code that detects such an error itself.
#pragma once

#include <cstdint>

namespace rt {

// Kinds of a math error, as the classic hook numbers them.
constexpr int32_t math_domain = 1;
constexpr int32_t math_singularity = 2;
constexpr int32_t math_overflow = 3;
constexpr int32_t math_underflow = 4;
constexpr int32_t math_total_loss = 5;
constexpr int32_t math_partial_loss = 6;

struct MathError {
    int32_t kind;      // one of the kinds above; any other number is an internal error
    const char* name;  // the function that failed
    double arg1;       // its arguments
    double arg2;
    double result;     // what it would return
};

// Ends the program with "math function KIND error", KIND being "domain",
// "singularity", "overflow", "underflow", "loss of significance" (both loss
// kinds) or "internal".
[[noreturn]] void report_math_error(const MathError* error);

}  // namespace rt
