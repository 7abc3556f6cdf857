// fast_math.cpp - the C library's floor and fmod, out of the compiler's
// view, and which forms of the reduction steps the processor runs.
#include "runtime/operators/fast_math.h"

#include <math.h>

#include "platform/build_switches.h"
#include "runtime/operators/processor_forms.h"

namespace rt {

double (*const library_floor)(double) = static_cast<double (*)(double)>(&::floor);
double (*const library_fmod)(double, double) = static_cast<double (*)(double, double)>(&::fmod);

namespace {

// Asked before the compiler's own start-up code may have looked, so the
// processor model is filled in first. The compiler's test for FMA also
// makes sure that the system saves the registers it uses. The comparison's
// SSE2 build takes the SSE2 forms on any processor.
ProcessorForms forms_of_this_processor() {
    if constexpr (build::sse2_only) return ProcessorForms::sse2;
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("sse4.1")) return ProcessorForms::sse2;
    return __builtin_cpu_supports("fma") ? ProcessorForms::fma : ProcessorForms::sse41;
}

}  // namespace

ProcessorForms processor_forms = forms_of_this_processor();

}  // namespace rt
