// fast_math.cpp - the C library's floor and fmod, out of the compiler's
// view, and what the processor offers for rounding.
#include "runtime/operators/fast_math.h"

#include <math.h>

#include "runtime/operators/rounding.h"

namespace rt {

double (*const library_floor)(double) = static_cast<double (*)(double)>(&::floor);
double (*const library_fmod)(double, double) = static_cast<double (*)(double, double)>(&::fmod);

#if defined(THRUMBLE_SSE2_ROUNDING)
// A build that times the SSE2 forms on any processor (for the comparison).
bool sse41_rounding = false;
#else
namespace {

// Asked before the compiler's own start-up code may have looked, so the
// processor model is filled in first.
bool processor_has_sse41() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0;
}

}  // namespace

bool sse41_rounding = processor_has_sse41();
#endif

}  // namespace rt
