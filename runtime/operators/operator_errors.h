// operator_errors.h - the fatal errors of the operators. Each one ends the
// program; they live out of line so that the handlers inlined into
// translated code carry only a call on their rare path.
#pragma once

#include <cstdint>

namespace rt {

// "attempt to divide by 0"
[[noreturn]] void divide_by_zero_error();

// "can't get remainder of a number divided by 0"
[[noreturn]] void remainder_by_zero_error();

// "bitwise operations are limited to 32-bit numbers"
[[noreturn]] void bitwise_range_error();

// "can't raise 0 to power <= 0"
[[noreturn]] void zero_power_error();

// "can't raise negative number to non-integer power"
[[noreturn]] void negative_power_error();

// "attempt to take square root of a negative number"
[[noreturn]] void square_root_error();

// "may only take log of a positive number"
[[noreturn]] void log_error();

// "sequence lengths are not the same (LEFT != RIGHT)", formatted into the
// shared message buffer.
[[noreturn]] void sequence_length_error(int32_t left_length, int32_t right_length);

}  // namespace rt
