// fast_math.cpp - the C library's floor and fmod, out of the compiler's view.
#include "runtime/operators/fast_math.h"

#include <math.h>

namespace rt {

double (*const library_floor)(double) = static_cast<double (*)(double)>(&::floor);
double (*const library_fmod)(double, double) = static_cast<double (*)(double, double)>(&::fmod);

}  // namespace rt
