// bitwise.h - and, or, xor and complement on integers and on doubles.
//
// Doubles take part as 32-bit patterns, so that both signed and unsigned
// 32-bit numbers work: an operand must lie in -2147483648.0 .. 4294967295.0,
// it is truncated toward zero, and the low 32 bits are kept. The result is
// the combined pattern read as a signed number, an integer when it fits:
// 4294967295.0 and 2147483648.0 gives the double -2147483648.0. The
// translated cipher calls the double handlers of and/xor directly, and their
// arithmetic without the boxing where it keeps the result unboxed, so all
// of it is inline.
#pragma once

#include <emmintrin.h>

#include "platform/build_switches.h"
#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"

namespace rt {

// Ends the program unless both operands lie in the bitwise range (a NaN
// fails too). The ends themselves are accepted.
[[gnu::always_inline]] inline void check_bitwise_range(double a, double b) {
    if (!(a >= -2147483648.0 && a <= 4294967295.0 && b >= -2147483648.0 && b <= 4294967295.0)) {
        bitwise_range_error();
    }
}

// The 32-bit pattern of a double in the bitwise range: truncated toward zero,
// low 32 bits kept (4294967295.0 and -1.0 are both all ones, -3.9 is -3).
// The upper half goes through a - 2^31, which is exact and not negative,
// so that truncation still rounds down there, and gets its top bit back
// after. Which half a lies in is as likely one as the other for the
// cipher's values, so it is chosen by a mask, not a branch.
[[gnu::always_inline]] inline uint32_t double_to_bits32(double a) {
    const __m128d half = _mm_set_sd(2147483648.0);
    __m128d value = _mm_set_sd(a);
    __m128d upper = _mm_cmple_sd(half, value);  // all ones in the low lane when a >= 2^31
    uint32_t low_bits = uint32_t(_mm_cvttsd_si32(_mm_sub_sd(value, _mm_and_pd(upper, half))));
    return low_bits ^ (uint32_t(_mm_movemask_pd(upper) & 1) << 31);
}

// The patterns of two doubles at once, in the two lanes of one SSE
// register: both range checks with one test, both truncations with one
// conversion, and the patterns combined by op lane by lane. An operand in the
// upper half gets the top bit that the conversion of a - 2^31 leaves out
// from its lane's mask. Which half each operand lies in is as likely one as
// the other for the cipher's values, so nothing here branches on it.
// How combine_patterns joins the two patterns.
enum class PatternOp { bit_and, bit_or, bit_xor };

[[gnu::always_inline]] inline __m128i combine_patterns(double a, double b, PatternOp op) {
    const __m128d half = _mm_set1_pd(2147483648.0);
    __m128d values = _mm_set_pd(b, a);
    __m128d in_range = _mm_and_pd(_mm_cmple_pd(_mm_set1_pd(-2147483648.0), values),
                                  _mm_cmple_pd(values, _mm_set1_pd(4294967295.0)));
    if (_mm_movemask_pd(in_range) != 3) bitwise_range_error();  // a NaN compares false too
    __m128d upper = _mm_cmple_pd(half, values);
    __m128i low_bits = _mm_cvttpd_epi32(_mm_sub_pd(values, _mm_and_pd(upper, half)));
    // The masks' low words moved into the lanes of the converted patterns.
    __m128i top_bits = _mm_and_si128(_mm_shuffle_epi32(_mm_castpd_si128(upper), _MM_SHUFFLE(3, 3, 2, 0)),
                                     _mm_set1_epi32(int(0x80000000u)));
    __m128i patterns = _mm_xor_si128(low_bits, top_bits);
    __m128i other = _mm_shuffle_epi32(patterns, 1);
    __m128i combined = op == PatternOp::bit_and  ? _mm_and_si128(patterns, other)
                       : op == PatternOp::bit_or ? _mm_or_si128(patterns, other)
                                                 : _mm_xor_si128(patterns, other);
    return combined;  // in the low lane
}

// The double handlers' results before boxing: the range check, then the
// patterns combined and read as a signed 32-bit number.
[[gnu::always_inline]] inline int32_t bit_and_patterns(double a, double b) {
    return _mm_cvtsi128_si32(combine_patterns(a, b, PatternOp::bit_and));
}
[[gnu::always_inline]] inline int32_t bit_or_patterns(double a, double b) {
    return _mm_cvtsi128_si32(combine_patterns(a, b, PatternOp::bit_or));
}
[[gnu::always_inline]] inline int32_t bit_xor_patterns(double a, double b) {
    return _mm_cvtsi128_si32(combine_patterns(a, b, PatternOp::bit_xor));
}

// The same result as a double, converted where it was made: the cipher adds
// it to a double at once, and a trip through a general register would lie
// on its chain of dependent operations. (Clang converts the plain way in
// the SSE registers itself.)
[[gnu::always_inline]] inline double bit_xor_patterns_value(double a, double b) {
    if constexpr (build::clang) {
        return double(bit_xor_patterns(a, b));
    } else {
        return _mm_cvtsd_f64(_mm_cvtepi32_pd(combine_patterns(a, b, PatternOp::bit_xor)));
    }
}
// The pattern of a whole number a in 0 .. 2^32 - 1, for a caller that knows
// a is one (a remainder by 2^32, floored): no range check and no truncation
// is needed, since a + 2^52 is exact and holds a's bits in its low word (its
// exponent puts the units in the last bit). The word stays in an SSE
// register; the upper one holds 2^52's exponent.
[[gnu::always_inline]] inline __m128i whole_number_pattern(double a) {
    return _mm_castpd_si128(_mm_set_sd(a + 4503599627370496.0));
}

// bit_xor_patterns_value for two such whole numbers: the low words combined
// (the upper ones cancel) and read as a signed 32-bit number, in the SSE
// registers throughout.
[[gnu::always_inline]] inline double whole_numbers_xor_value(double a, double b) {
    return _mm_cvtsd_f64(_mm_cvtepi32_pd(_mm_xor_si128(whole_number_pattern(a), whole_number_pattern(b))));
}

// bit_and_patterns(a, mask) for such a whole number a and an integer mask.
[[gnu::always_inline]] inline int32_t whole_number_and(double a, int32_t mask) {
    return _mm_cvtsi128_si32(whole_number_pattern(a)) & mask;
}

[[gnu::always_inline]] inline int32_t bit_not_pattern(double a) {
    check_bitwise_range(a, a);
    return int32_t(~double_to_bits32(a));
}

// Two integers combine to an integer in range: no test is needed.
[[gnu::always_inline]] inline Object bit_and_integers(Object a, Object b) { return a & b; }
[[gnu::always_inline]] inline Object bit_or_integers(Object a, Object b) { return a | b; }
[[gnu::always_inline]] inline Object bit_xor_integers(Object a, Object b) { return a ^ b; }
[[gnu::always_inline]] inline Object bit_not_integer(Object a, Object) { return ~a; }

[[gnu::always_inline]] inline Object bit_and_doubles(const double* a, const double* b) {
    return integer_or_double(bit_and_patterns(*a, *b));
}
[[gnu::always_inline]] inline Object bit_or_doubles(const double* a, const double* b) {
    return integer_or_double(bit_or_patterns(*a, *b));
}
[[gnu::always_inline]] inline Object bit_xor_doubles(const double* a, const double* b) {
    return integer_or_double(bit_xor_patterns(*a, *b));
}
[[gnu::always_inline]] inline Object bit_not_double(const double* a, const double*) {
    return integer_or_double(bit_not_pattern(*a));
}

}  // namespace rt
