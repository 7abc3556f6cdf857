// The bitwise handlers: the range check, 32-bit patterns and signed results.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "operators/sample_values.h"
#include "runtime/operators/dispatch.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using test::Value;

// The integer handlers take two plain integers, and op_bit_not uses only the first, so its b is a
// filler 0. The cases stay within -2^30 .. 2^30 - 1 on both sides: not of -1073741824 is
// -(-1073741824) - 1 = 1073741823, the opposite end of that range.
TEST(Bitwise, IntegersCombineToIntegers) {
    const struct {
        rt::op_code op;
        int32_t a, b, expected;
    } cases[] = {
        {rt::op_bit_and, 12, 10, 8},        {rt::op_bit_or, 12, 10, 14},
        {rt::op_bit_xor, 12, 10, 6},        {rt::op_bit_not, 0, 0, -1},
        {rt::op_bit_not, -1073741824, 0, 1073741823},
        {rt::op_bit_and, -1, -1073741824, -1073741824},
        {rt::op_bit_xor, -1073741824, 1073741823, -1},
    };
    // An integer object compares equal to its plain value, so the result needs no unboxing here
    // and no release.
    for (const auto& c : cases) EXPECT_EQ(rt::op_handlers[c.op].on_integers(c.a, c.b), c.expected) << c.op;
}

// Each double is cut toward zero to a 32-bit pattern, and the combined pattern is read as signed.
// 4294967294.9 becomes 0xFFFFFFFE, and xor with 1 gives 0xFFFFFFFF, which is -1. A result outside
// -2^30 .. 2^30 - 1 has to come back as a double: 1073741824.0 stays one, while 1073741823.5 gives
// the integer 1073741823.
TEST(Bitwise, DoublesAreThirtyTwoBitPatternsWithSignedResults) {
    test::fresh_storage();
    const struct {
        rt::op_code op;
        double a, b;
        Value expected;
    } cases[] = {
        {rt::op_bit_and, 4294967295.0, 1.0, 1},
        {rt::op_bit_or, 4294967295.0, 0.0, -1},
        {rt::op_bit_xor, 4294967295.0, 0.0, -1},
        {rt::op_bit_not, 2147483648.0, 2147483648.0, 2147483647.0},
        {rt::op_bit_not, 0.0, 0.0, -1},
        {rt::op_bit_and, -2147483648.0, -1.0, -2147483648.0},
        {rt::op_bit_and, 4294967295.0, 2147483648.0, -2147483648.0},
        {rt::op_bit_xor, 1073741824.0, 0.0, 1073741824.0},
        {rt::op_bit_xor, 1073741823.5, 0.0, 1073741823},
        {rt::op_bit_or, -1073741825.0, 0.0, -1073741825.0},
        {rt::op_bit_and, 3.9, 7.0, 3},
        {rt::op_bit_and, -3.9, -1.0, -3},
        {rt::op_bit_and, 2147483648.5, 4294967295.0, -2147483648.0},
        {rt::op_bit_xor, 4294967294.9, 1.0, -1},
        {rt::op_bit_and, -0.0, -1.0, 0},
    };
    for (const auto& c : cases) {
        rt::Object r = rt::op_handlers[c.op].on_doubles(&c.a, &c.b);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << c.a << ", " << c.b;
        // The handler hands over its result, which may be a boxed double, so every round releases
        // it.
        test::release(r);
    }
    // A promoted integer meets a double through the entries.
    rt::Object m = rt::new_double(4294967295.0);
    EXPECT_TRUE(test::is(rt::binary_op(rt::op_bit_and, 3, m), 3));
    EXPECT_TRUE(test::is(rt::atom_binary_op(rt::op_bit_and, m, 6), 6));
    test::release(m);
}

// The quick pattern conversion against the run time's integer conversion,
// which truncates to 64 bits and keeps the low 32, across the whole range.
TEST(Bitwise, PatternsMatchTruncationAcrossTheRange) {
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> anywhere(-2147483648.0, 4294967295.0);
    std::uniform_real_distribution<double> near_top_of_int(-4.0, 4.0);
    const double edges[] = {-2147483648.0, -2147483647.5, -1.0, -0.5, -0.0, 0.0, 0.5, 2147483647.0,
                            2147483647.75, 2147483648.0, 2147483648.25, 4294967294.5, 4294967295.0};
    // The cast to uint32_t compares patterns rather than signed values: -1.0 has to give
    // 0xFFFFFFFF on both sides.
    for (double d : edges) EXPECT_EQ(rt::double_to_bits32(d), uint32_t(rt::truncate_to_int32(d))) << d;
    for (int k = 0; k < 200000; ++k) {
        // Odd rounds draw from the whole range, even ones from within 4 of 2^31, where values stop
        // fitting a signed 32-bit integer.
        double d = k % 2 ? anywhere(random) : 2147483648.0 + near_top_of_int(random);
        ASSERT_EQ(rt::double_to_bits32(d), uint32_t(rt::truncate_to_int32(d))) << d;
    }
}

// The handlers convert both operands in one pair of SSE lanes; the slow way
// is each operand's truncation on its own, combined and read as signed.
TEST(Bitwise, PairedConversionMatchesOneOperandAtATime) {
    test::fresh_storage();
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> anywhere(-2147483648.0, 4294967295.0);
    const double edges[] = {-2147483648.0, -1.5, -0.0, 0.0, 0.75, 1073741823.0, 1073741824.0,
                            2147483647.5, 2147483648.0, 3221225472.0, 4294967295.0};
    auto expect_same = [](rt::op_code op, double a, double b) {
        uint32_t x = uint32_t(rt::truncate_to_int32(a)), y = uint32_t(rt::truncate_to_int32(b));
        int32_t r = int32_t(op == rt::op_bit_and ? x & y : op == rt::op_bit_or ? x | y : x ^ y);
        rt::Object result = rt::op_handlers[op].on_doubles(&a, &b);
        // The form of the result is checked along with its value: where r fits an integer object
        // the result must be that integer, otherwise a double of the same value. This has to come
        // before the release, which may free that double.
        bool same = rt::sum_fits_integer(r) ? result == r : rt::is_double(result) && rt::double_value(result) == r;
        rt::release_object(result);
        return same;
    };
    // expect_same takes any code other than and and or for xor, so op_bit_not can't be added to
    // this list without a branch of its own.
    for (rt::op_code op : {rt::op_bit_and, rt::op_bit_or, rt::op_bit_xor}) {
        for (double a : edges)
            for (double b : edges) EXPECT_TRUE(expect_same(op, a, b)) << op << ": " << a << ", " << b;
        for (int k = 0; k < 100000; ++k) {
            // Whole numbers, as the cipher's, and fractions.
            double a = anywhere(random), b = anywhere(random);
            // Rounding down can't leave the accepted range, because its lower end, -2^31, is
            // itself whole.
            if (k % 2) a = std::floor(a), b = std::floor(b);
            ASSERT_TRUE(expect_same(op, a, b)) << op << ": " << a << ", " << b;
        }
    }
}

// Whole numbers in 0 .. 2^32 - 1, as reductions by 2^32 give them, take
// their patterns from the low word of the value plus 2^52: the same results
// as the handlers' range check and truncation.
TEST(Bitwise, WholeNumberPatternsMatchTheDoubleHandlers) {
    std::mt19937_64 random(9);
    std::vector<double> wholes = {0.0, 1.0, 2.0, 3.0, 1073741823.0, 1073741824.0, 2147483647.0, 2147483648.0,
                                  2147483649.0, 4294967294.0, 4294967295.0};
    // The shift by 0 to 31 spreads the values over every bit length instead of leaving nearly all
    // of them close to 2^32.
    for (int k = 0; k < 100000; ++k) wholes.push_back(double(uint32_t(random()) >> (k % 32)));
    for (size_t k = 0; k < wholes.size(); ++k) {
        // The list has 100011 elements, which share no factor with 7919, so each one serves
        // exactly once as b.
        double a = wholes[k], b = wholes[(k * 7919 + 13) % wholes.size()];
        ASSERT_EQ(rt::whole_numbers_xor_value(a, b), double(rt::bit_xor_patterns(a, b))) << a << " xor " << b;
        ASSERT_EQ(rt::whole_number_and(a, 3), rt::bit_and_patterns(a, 3.0)) << a << " and 3";
    }
}

// The limits are one step outside -2^31 .. 2^32 - 1, and NaN is refused as well. The bad operand
// stands first in some calls and second in others, so both sides are checked.
TEST(BitwiseDeathTest, OperandsOutsideThirtyTwoBitsAreFatal) {
    test::fresh_storage();
    const double too_big = 4294967296.0, too_small = -2147483649.0, one = 1.0, nan = std::nan("");
    const char* message = "bitwise operations are limited to 32-bit numbers";
    EXPECT_FATAL(rt::op_handlers[rt::op_bit_and].on_doubles(&too_big, &one), message);
    EXPECT_FATAL(rt::op_handlers[rt::op_bit_or].on_doubles(&one, &too_small), message);
    EXPECT_FATAL(rt::op_handlers[rt::op_bit_xor].on_doubles(&nan, &one), message);
    EXPECT_FATAL(rt::op_handlers[rt::op_bit_not].on_doubles(&too_big, &too_big), message);
    // 4294967295.5 would fit once truncated but is still refused: the range check looks at the
    // value before its fraction is dropped. The walk gets past the integer 1 first.
    EXPECT_FATAL(rt::binary_op(rt::op_bit_xor, test::make({1, 4294967295.5}), 1), message);
}

}  // namespace
