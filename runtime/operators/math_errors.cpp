// math_errors.cpp - the kind words of the math error message.
#include "runtime/operators/math_errors.h"

#include "runtime/values/fatal_path.h"

namespace rt {

// Chooses a phrase from the record's kind alone and ends the program with it; the record's other
// fields play no part in the message.
void report_math_error(const MathError* error) {
    const char* kind;
    switch (error->kind) {
    case math_domain: kind = "domain"; break;
    case math_singularity: kind = "singularity"; break;
    case math_overflow: kind = "overflow"; break;
    case math_underflow: kind = "underflow"; break;
    case math_total_loss:
    case math_partial_loss: kind = "loss of significance"; break;
    // Any unlisted number lands here, so kind is set on every path.
    default: kind = "internal"; break;
    }
    fatal_error_format("math function %s error", kind);
}

}  // namespace rt
