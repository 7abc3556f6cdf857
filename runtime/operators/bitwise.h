// bitwise.h - and, or, xor and complement on integers and on doubles.
//
// Doubles take part as 32-bit patterns, so that both signed and unsigned
// 32-bit numbers work: an operand must lie in -2147483648.0 .. 4294967295.0,
// it is truncated toward zero, and the low 32 bits are kept. The result is
// the combined pattern read as a signed number, an integer when it fits:
// 4294967295.0 and 2147483648.0 gives the double -2147483648.0. Translated
// code calls the double handlers directly, and their arithmetic without the
// boxing where it keeps the result unboxed, so all of it is inline.
#pragma once

#include <emmintrin.h>

#include "platform/build_switches.h"
#include "runtime/operators/op_codes.h"
#include "runtime/operators/operator_errors.h"
#include "runtime/operators/operators_state.h"
#include "runtime/operators/processor_forms.h"

namespace rt {

// The middle of the bitwise range and the distance from it to either end:
// a lies in the range exactly when |a - middle| <= half_width. Near both
// ends the difference is exact (it needs 33 bits), and rounding elsewhere
// keeps the order, so one comparison tests both ends; a NaN fails it.
constexpr double bitwise_range_middle = 1073741823.5;
constexpr double bitwise_range_half_width = 3221225471.5;

// The constants of the steps below, in both lanes of an SSE register: the
// middle and half-width of the range, |a| as a mask, and 2^31.
extern const BothLanes bitwise_range_middles, bitwise_range_half_widths, magnitude_masks, upper_halves;

[[gnu::always_inline]] inline bool in_bitwise_range(double a) {
    return __builtin_fabs(a - bitwise_range_middle) <= bitwise_range_half_width;
}

// Ends the program unless both operands lie in the bitwise range (a NaN
// fails too). The ends themselves are accepted.
[[gnu::always_inline]] inline void check_bitwise_range(double a, double b) {
    if (!(in_bitwise_range(a) && in_bitwise_range(b))) bitwise_range_error();
}

// The 32-bit pattern of a double in the bitwise range: truncated toward zero,
// low 32 bits kept (4294967295.0 and -1.0 are both all ones, -3.9 is -3).
// The upper half goes through a - 2^31, which is exact and not negative,
// so that truncation still rounds down there, and gets its top bit back
// after. Which half a lies in is as likely one as the other for values of
// 32-bit arithmetic, so it is chosen by a mask, not a branch.
[[gnu::always_inline]] inline uint32_t double_to_bits32(double a) {
    const __m128d half = _mm_load_sd(upper_halves.lanes);
    __m128d value = _mm_set_sd(a);
    __m128d upper = _mm_cmple_sd(half, value);  // all ones in the low lane when a >= 2^31
    uint32_t low_bits = uint32_t(_mm_cvttsd_si32(_mm_sub_sd(value, _mm_and_pd(upper, half))));
    return low_bits ^ (uint32_t(_mm_movemask_pd(upper) & 1) << 31);
}

// How the patterns of two operands are joined.
enum class PatternOp { bit_and, bit_or, bit_xor };

template <PatternOp op, class Bits>
[[gnu::always_inline]] inline Bits joined(Bits a, Bits b) {
    if constexpr (op == PatternOp::bit_and) return a & b;
    if constexpr (op == PatternOp::bit_or) return a | b;
    return a ^ b;
}

// The patterns of two doubles in the bitwise range at once, joined by op,
// in the low 32-bit lane of an SSE register; SSE2's way: both truncations
// with one conversion, as in double_to_bits32, and an operand in the upper
// half getting the top bit that the conversion of a - 2^31 leaves out from
// its lane's mask.
template <PatternOp op>
[[gnu::always_inline]] inline __m128i sse2_joined_patterns(__m128d values) {
    const __m128d half = in_both_lanes(upper_halves);
    __m128d upper = _mm_cmple_pd(half, values);
    __m128i low_bits = _mm_cvttpd_epi32(_mm_sub_pd(values, _mm_and_pd(upper, half)));
    // The masks' low words moved into the lanes of the converted patterns.
    __m128i top_bits = _mm_and_si128(_mm_shuffle_epi32(_mm_castpd_si128(upper), _MM_SHUFFLE(3, 3, 2, 0)),
                                     _mm_set1_epi32(int(0x80000000u)));
    __m128i patterns = _mm_xor_si128(low_bits, top_bits);
    return joined<op>(patterns, _mm_shuffle_epi32(patterns, 1));
}

// The pattern of one double in the bitwise range, SSE4.1's way, in the low
// word of an SSE register: truncated by roundsd; 2^52 + 2^51 added to a
// whole number t in the range is exact and holds t modulo 2^32 in the low
// word (its exponent puts the units in the last bit, and 2^51 keeps a
// negative t's sum above 2^52).
[[gnu::always_inline]] inline __m128i sse41_pattern(double a) {
    return _mm_castpd_si128(in_low_lane(NewerForms::truncate(a) + 6755399441055744.0));
}

// The pattern of one double in the bitwise range, in the processor's
// fastest form.
[[gnu::always_inline]] inline uint32_t pattern_of(double a) {
    if (!uses_newer_forms()) [[unlikely]] return double_to_bits32(a);
    return uint32_t(_mm_cvtsi128_si32(sse41_pattern(a)));
}

// The signed 32-bit number in the low word of bits as a double, converted
// in the SSE registers by an instruction written out: Clang would take the
// number out to a general register, where the integer result is read too,
// and convert it back from there, two transfers on the caller's chain.
[[gnu::always_inline]] inline double low_word_as_double(__m128i bits) {
    __m128d r;
    asm("cvtdq2pd %1, %0" : "=x"(r) : "x"(bits));
    return _mm_cvtsd_f64(r);
}

// What a double handler of and, or or xor computes, before boxing: the
// joined patterns read as a signed 32-bit number, and the same as a
// double, converted where it was made (a caller that adds it to a double at
// once would otherwise put a trip through a general register on its chain
// of dependent operations).
struct BitwiseResult {
    int32_t integer;  // the result
    double value;     // the result as a double
};

// a op b on doubles. SSE2's form checks and converts both operands
// together, in the two lanes of one SSE register, which takes the fewest
// instructions. The newer form takes each operand on its own, a check of
// one comparison and a conversion each, side by side: no packing of the
// two into one register lies between the operands and the result, which is
// where a program that xors values it has just computed waits. An operand
// that the caller passes as a constant (the 3.0 of "x and 3") is checked
// and converted where the program is built.
template <PatternOp op>
[[gnu::always_inline]] inline BitwiseResult bitwise_result(double a, double b) {
    count_use(op == PatternOp::bit_and  ? operators_state.handler_uses.bit_ands
              : op == PatternOp::bit_or ? operators_state.handler_uses.bit_ors
                                        : operators_state.handler_uses.bit_xors);
    if (__builtin_constant_p(b)) {
        if (!in_bitwise_range(a) || !in_bitwise_range(b)) bitwise_range_error();
        int32_t r = int32_t(joined<op>(pattern_of(a), uint32_t(uint64_t(int64_t(b)))));
        return {r, double(r)};
    }
    __m128i combined;
    if (!uses_newer_forms()) [[unlikely]] {
        __m128d values = _mm_set_pd(b, a);
        __m128d distance = _mm_and_pd(_mm_sub_pd(values, in_both_lanes(bitwise_range_middles)),
                                      in_both_lanes(magnitude_masks));
        if (_mm_movemask_pd(_mm_cmple_pd(distance, in_both_lanes(bitwise_range_half_widths))) != 3) {
            bitwise_range_error();  // a NaN compares false too
        }
        combined = sse2_joined_patterns<op>(values);
    } else {
        if (!in_bitwise_range(a) || !in_bitwise_range(b)) bitwise_range_error();
        combined = joined<op>(sse41_pattern(a), sse41_pattern(b));
    }
    return {_mm_cvtsi128_si32(combined), low_word_as_double(combined)};
}

[[gnu::always_inline]] inline BitwiseResult bit_and_value(double a, double b) {
    return bitwise_result<PatternOp::bit_and>(a, b);
}
[[gnu::always_inline]] inline BitwiseResult bit_or_value(double a, double b) {
    return bitwise_result<PatternOp::bit_or>(a, b);
}
[[gnu::always_inline]] inline BitwiseResult bit_xor_value(double a, double b) {
    return bitwise_result<PatternOp::bit_xor>(a, b);
}

[[gnu::always_inline]] inline int32_t bit_not_pattern(double a) {
    count_use(operators_state.handler_uses.bit_nots);
    check_bitwise_range(a, a);
    return int32_t(~double_to_bits32(a));
}

// Two integers combine to an integer in range: no test is needed.
[[gnu::always_inline]] inline Object bit_and_integers(Object a, Object b) { return a & b; }
[[gnu::always_inline]] inline Object bit_or_integers(Object a, Object b) { return a | b; }
[[gnu::always_inline]] inline Object bit_xor_integers(Object a, Object b) { return a ^ b; }
[[gnu::always_inline]] inline Object bit_not_integer(Object a, Object) { return ~a; }

[[gnu::always_inline]] inline Object bit_and_doubles(const double* a, const double* b) {
    return integer_or_double(bit_and_value(*a, *b).integer);
}
[[gnu::always_inline]] inline Object bit_or_doubles(const double* a, const double* b) {
    return integer_or_double(bit_or_value(*a, *b).integer);
}
[[gnu::always_inline]] inline Object bit_xor_doubles(const double* a, const double* b) {
    return integer_or_double(bit_xor_value(*a, *b).integer);
}
[[gnu::always_inline]] inline Object bit_not_double(const double* a, const double*) {
    return integer_or_double(bit_not_pattern(*a));
}

}  // namespace rt
