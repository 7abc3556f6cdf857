// operator_errors.cpp - the texts of the operators' fatal errors.
#include "runtime/operators/operator_errors.h"

#include "runtime/values/fatal_path.h"

namespace rt {

// Each function passes its text to a fatal-error routine and, being declared noreturn, must not
// come back to its caller. Only the sequence length error builds its text from arguments.
void divide_by_zero_error() { fatal_error("attempt to divide by 0"); }

void remainder_by_zero_error() { fatal_error("can't get remainder of a number divided by 0"); }

void bitwise_range_error() { fatal_error("bitwise operations are limited to 32-bit numbers"); }

void zero_power_error() { fatal_error("can't raise 0 to power <= 0"); }

void negative_power_error() { fatal_error("can't raise negative number to non-integer power"); }

void square_root_error() { fatal_error("attempt to take square root of a negative number"); }

void log_error() { fatal_error("may only take log of a positive number"); }

void sequence_length_error(int32_t left_length, int32_t right_length) {
    // %ld expects a long, which int32_t need not be, hence the casts; lengths 3 and 5 end the text
    // with (3 != 5).
    fatal_error_format("sequence lengths are not the same (%ld != %ld)", long(left_length), long(right_length));
}

}  // namespace rt
