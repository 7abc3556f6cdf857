// fast_math.cpp - the C library's floor and fmod, out of the compiler's
// view; the rare paths of the remainder by a power of two; and which forms
// of the arithmetic the processor runs.
#include "runtime/operators/fast_math.h"

#include <math.h>

#include "platform/build_switches.h"
#include "runtime/operators/processor_forms.h"

namespace rt {

double (*const library_floor)(double) = static_cast<double (*)(double)>(&::floor);
double (*const library_fmod)(double, double) = static_cast<double (*)(double, double)>(&::fmod);

const double quotient_bound = two_to_31;

double fmod_by_power_of_two_beyond_the_common_case(double a, const PowerOfTwoDivisor& d) {
    double x = __builtin_fabs(a);
    double q = x * d.inverse;
    if (q < two_to_31) return with_sign_of(x - Sse2Forms::truncate_below_2_31(q) * d.magnitude, a);
    if (!(x <= 1.7976931348623157e308)) return library_fmod(a, d.value);  // infinity or NaN
    // From 2^52 on the quotient is integral: a is a multiple of b.
    if (!(q < two_to_52)) return __builtin_copysign(0.0, a);
    double t = step_down_where_above((q + two_to_52) - two_to_52, q);
    return with_sign_of(x - t * d.magnitude, a);
}

// Asked before the compiler's own start-up code may have looked, so the
// processor model is filled in first. The compiler's test for FMA also
// makes sure that the system saves the registers it uses. The comparison's
// SSE2 build takes the SSE2 forms on any processor.
ProcessorForms forms_of_this_processor() {
    if constexpr (build::sse2_only) return ProcessorForms::sse2;
    __builtin_cpu_init();
    bool newer = __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("fma");
    return newer ? ProcessorForms::sse41_fma : ProcessorForms::sse2;
}

ProcessorForms processor_forms = forms_of_this_processor();

}  // namespace rt
