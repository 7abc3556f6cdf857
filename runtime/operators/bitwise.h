// bitwise.h - and, or, xor and complement on integers and on doubles.
//
// Doubles take part as 32-bit patterns, so that both signed and unsigned
// 32-bit numbers work: an operand must lie in -2147483648.0 .. 4294967295.0,
// it is truncated toward zero, and the low 32 bits are kept. The result is
// the combined pattern read as a signed number, an integer when it fits:
// 4294967295.0 and 2147483648.0 gives the double -2147483648.0. The
// translated cipher calls the double handlers of and/xor directly, so they
// are inline.
#pragma once

#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"

namespace rt {

// Ends the program unless both operands lie in the bitwise range (a NaN
// fails too). The ends themselves are accepted.
inline void check_bitwise_range(double a, double b) {
    if (!(a >= -2147483648.0 && a <= 4294967295.0 && b >= -2147483648.0 && b <= 4294967295.0)) {
        bitwise_range_error();
    }
}

// The 32-bit pattern of a double in the bitwise range: truncated toward zero,
// low 32 bits kept (4294967295.0 and -1.0 are both all ones, -3.9 is -3).
// The upper half goes through a - 2^31, which is exact and not negative,
// so that truncation still rounds down there.
inline uint32_t double_to_bits32(double a) {
    if (a < 2147483648.0) return uint32_t(int32_t(a));
    return uint32_t(int32_t(a - 2147483648.0)) ^ 0x80000000u;
}

// Two integers combine to an integer in range: no test is needed.
inline Object bit_and_integers(Object a, Object b) { return a & b; }
inline Object bit_or_integers(Object a, Object b) { return a | b; }
inline Object bit_xor_integers(Object a, Object b) { return a ^ b; }
inline Object bit_not_integer(Object a, Object) { return ~a; }

inline Object bit_and_doubles(const double* a, const double* b) {
    check_bitwise_range(*a, *b);
    return integer_or_double(int32_t(double_to_bits32(*a) & double_to_bits32(*b)));
}
inline Object bit_or_doubles(const double* a, const double* b) {
    check_bitwise_range(*a, *b);
    return integer_or_double(int32_t(double_to_bits32(*a) | double_to_bits32(*b)));
}
inline Object bit_xor_doubles(const double* a, const double* b) {
    check_bitwise_range(*a, *b);
    return integer_or_double(int32_t(double_to_bits32(*a) ^ double_to_bits32(*b)));
}
inline Object bit_not_double(const double* a, const double*) {
    check_bitwise_range(*a, *a);
    return integer_or_double(int32_t(~double_to_bits32(*a)));
}

}  // namespace rt
