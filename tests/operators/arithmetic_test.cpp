// The arithmetic, relational, logical and power handlers: range ends,
// promotion, exact division, remainder signs and their fatal errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "operators/sample_values.h"
#include "runtime/operators/dispatch.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using test::Value;

// Runs the operator handlers straight from the dispatch table on raw operands and compares each
// result with a listed value. Rows of operands and expected results go through two checkers, one
// for the integer entry of a handler and one for the double entry, and each checker releases the
// result after comparing it. The kind of the expected value matters as much as its size: 5 stands
// for an integer, 5.0 for a double. Every test first sets up fresh storage, and the fatal errors
// are checked by statements that must end their process.
struct IntegerCase {
    rt::op_code op;
    int32_t a, b;
    Value expected;
};

// Goes to on_integers without binary_op, so a row tests the handler alone. One-operand operators
// have the same two-operand signature, and their rows give the operand twice.
void check_integer_cases(std::initializer_list<IntegerCase> cases) {
    for (const IntegerCase& c : cases) {
        rt::Object r = rt::op_handlers[c.op].on_integers(c.a, c.b);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << c.a << ", " << c.b;
        test::release(r);
    }
}

// The operands are plain doubles, because on_doubles takes addresses; no object has to be made or
// released for them.
struct DoubleCase {
    rt::op_code op;
    double a, b;
    Value expected;
};

void check_double_cases(std::initializer_list<DoubleCase> cases) {
    for (const DoubleCase& c : cases) {
        rt::Object r = rt::op_handlers[c.op].on_doubles(&c.a, &c.b);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << c.a << ", " << c.b;
        test::release(r);
    }
}

TEST(PlusMinus, PromoteExactlyAtBothRangeEnds) {
    test::fresh_storage();
    // Integers run from -1073741824 to 1073741823. One step past either end gives a double:
    // 1073741823 + 1 is 1073741824.0. Even the extreme sums and differences, -2147483648 and
    // 2147483647, still fit a signed 32-bit word.
    check_integer_cases({
        {rt::op_plus, 1073741823, 1, 1073741824.0},
        {rt::op_plus, 1073741822, 1, 1073741823},
        {rt::op_minus, -1073741824, 1, -1073741825.0},
        {rt::op_plus, -1073741824, 0, -1073741824},
        {rt::op_plus, 1073741823, 1073741823, 2147483646.0},
        {rt::op_plus, -1073741824, -1073741824, -2147483648.0},
        {rt::op_minus, 1073741823, -1073741824, 2147483647.0},
        {rt::op_minus, -1073741824, 1073741823, -2147483647.0},
        {rt::op_minus, 5, 7, -2},
    });
    // Doubles stay doubles even when the result is whole: 1.5 + 1.5 is 3.0, not 3.
    check_double_cases({{rt::op_plus, 1.5, 1.5, 3.0}, {rt::op_minus, 0.5, 2.0, -1.5}});
}

TEST(Multiply, KeepsIntegersOnlyUnderTheSmallOperandTest) {
    test::fresh_storage();
    // The operands decide the kind, not the product. 32767 * 16383 stays an integer, but 32768 *
    // 16383 = 536838144 becomes a double although it is in range. The limits are lopsided: -32768
    // and -128 pass where 32768 and 128 do not. Operand order makes no difference, as the swapped
    // rows show. The largest product needs 60 bits, so its expected value is the nearest double.
    check_integer_cases({
        {rt::op_multiply, 32767, 16383, 536821761},
        {rt::op_multiply, 32768, 16383, 536838144.0},
        {rt::op_multiply, -32768, -16383, 536838144},
        {rt::op_multiply, 100, 4194303, 419430300},
        {rt::op_multiply, 200, 4194303, 838860600.0},
        {rt::op_multiply, -128, -4194303, 536870784},
        {rt::op_multiply, 16383, 32767, 536821761},
        {rt::op_multiply, 16384, 32767, 536854528.0},
        {rt::op_multiply, 4194303, 127, 532676481},
        {rt::op_multiply, -4194303, -128, 536870784},
        {rt::op_multiply, 4194303, 128, 536870784.0},
        {rt::op_multiply, 4194304, 1, 4194304.0},  // would fit, but is outside every test
        {rt::op_multiply, 40000, 20000, 800000000.0},
        {rt::op_multiply, 1073741823, 1073741823, 1152921502459363329.0},
        {rt::op_multiply, -7, 6, -42},
    });
    check_double_cases({{rt::op_multiply, 2.0, 3.0, 6.0}});
}

TEST(Divide, GivesIntegersOnlyForExactQuotients) {
    test::fresh_storage();
    // A quotient must be both exact and in range to stay an integer: 7 / 2 is 3.5, and -1073741824
    // / -1 is one past the top, so 1073741824.0.
    check_integer_cases({
        {rt::op_divide, 6, 3, 2},
        {rt::op_divide, -6, 3, -2},
        {rt::op_divide, 7, 2, 3.5},
        {rt::op_divide, -7, 2, -3.5},
        {rt::op_divide, 0, -5, 0},
        {rt::op_divide, -1073741824, -1, 1073741824.0},
        {rt::op_divide, -1073741824, 1, -1073741824},
        {rt::op_divide, 1073741823, -1, -1073741823},
    });
    check_double_cases({{rt::op_divide, 7.0, 2.0, 3.5}, {rt::op_divide, 6.0, 3.0, 2.0}});
}

TEST(Remainder, TakesTheSignOfTheDividend) {
    test::fresh_storage();
    // Division truncates toward zero, so -7 is -3 * 2 - 1 and leaves -1, while 7 by -2 leaves 1.
    check_integer_cases({
        {rt::op_remainder, -7, 2, -1},
        {rt::op_remainder, 7, -2, 1},
        {rt::op_remainder, -7, -2, -1},
        {rt::op_remainder, 6, 3, 0},
        {rt::op_remainder, -1073741824, -1, 0},
        {rt::op_remainder, 5, 1073741823, 5},
    });
    // Operands beyond 32 bits must keep their full value: 4294967301.0 by 4294967296.0 leaves 5.0.
    check_double_cases({
        {rt::op_remainder, -7.5, 2.0, -1.5},
        {rt::op_remainder, 7.5, -2.0, 1.5},
        {rt::op_remainder, -8.0, 2.0, -0.0},
        {rt::op_remainder, 4294967301.0, 4294967296.0, 5.0},
        {rt::op_remainder, 5.5, 3.0, 2.5},
    });
}

TEST(NegateAndFloor, NeverDemote) {
    test::fresh_storage();
    // The lowest integer has no positive counterpart in range, so its negation is the one here
    // that becomes a double.
    check_integer_cases({
        {rt::op_negate, -1073741824, -1073741824, 1073741824.0},
        {rt::op_negate, 1073741823, 1073741823, -1073741823},
        {rt::op_negate, 5, 5, -5},
        {rt::op_negate, 0, 0, 0},
        {rt::op_floor, 7, 7, 7},
        {rt::op_floor, -1073741824, -1073741824, -1073741824},
    });
    // Floor rounds down, not toward zero, so -0.5 gives -1.0, and a whole result is still a
    // double.
    check_double_cases({
        {rt::op_negate, 0.0, 0.0, -0.0},
        {rt::op_negate, -2.0, -2.0, 2.0},
        {rt::op_floor, 2.5, 2.5, 2.0},
        {rt::op_floor, -0.5, -0.5, -1.0},
        {rt::op_floor, -0.0, -0.0, -0.0},
        {rt::op_floor, 4294967295.0, 4294967295.0, 4294967295.0},
    });
}

TEST(RelationalAndLogical, GiveOneOrZero) {
    test::fresh_storage();
    // Each code paired with its negation: 0/1, 2/3, 4/5.
    const struct {
        rt::op_code op;
        int below, same, above;  // results for 1 op 2, 2 op 2, 3 op 2
    } relations[] = {
        {rt::op_less, 1, 0, 0},     {rt::op_greater_equal, 0, 1, 1}, {rt::op_equal, 0, 1, 0},
        {rt::op_not_equal, 1, 0, 1}, {rt::op_less_equal, 1, 1, 0},   {rt::op_greater, 0, 0, 1},
    };
    // A NaN is unordered: every relation with it gives 0 except op_not_equal, which gives 1. So on
    // doubles op_greater_equal cannot be computed as the negation of op_less; both are 0 here.
    const double nan = std::nan("");
    for (const auto& r : relations) {
        check_integer_cases({{r.op, 1, 2, r.below}, {r.op, 2, 2, r.same}, {r.op, 3, 2, r.above},
                             {r.op, -1073741824, 1073741823, r.below}});
        check_double_cases({{r.op, 1.5, 2.0, r.below}, {r.op, 2.0, 2.0, r.same}, {r.op, 2.5, 2.0, r.above},
                            {r.op, -0.0, 0.0, r.same}, {r.op, nan, 2.0, r.op == rt::op_not_equal ? 1 : 0}});
    }
    check_integer_cases({
        {rt::op_not, 0, 0, 1},   {rt::op_not, -3, -3, 0}, {rt::op_and, 2, -1, 1}, {rt::op_and, 2, 0, 0},
        {rt::op_or, 0, 0, 0},    {rt::op_or, 0, 9, 1},    {rt::op_xor, 4, 5, 0},  {rt::op_xor, 0, 5, 1},
        {rt::op_xor, 0, 0, 0},
    });
    // Only the two zeros count as false. 0.5 is true, so operands must not be truncated to
    // integers first, and a NaN is true as well.
    check_double_cases({
        {rt::op_not, 0.0, 0.0, 1}, {rt::op_not, -0.0, -0.0, 1}, {rt::op_not, 0.5, 0.5, 0},
        {rt::op_and, 0.5, 2.0, 1}, {rt::op_and, 0.5, 0.0, 0},   {rt::op_or, 0.0, -0.0, 0},
        {rt::op_or, 0.0, nan, 1},  {rt::op_xor, 0.5, 0.0, 1},   {rt::op_xor, 0.5, 1.0, 0},
    });
}

TEST(Power, FollowsTheListedOrder) {
    test::fresh_storage();
    // Integer results come only from certain cases. 2 to the 29th is an integer, and the 30th is
    // just out of range. 178 to the 4th stays an integer, yet 179 squared gives 32041.0 and 3 to
    // the 5th gives 243.0, though both would fit. Even 0 follows this: 0 to the 3rd is 0, to the
    // 7th 0.0.
    check_integer_cases({
        {rt::op_power, 2, 0, 1},
        {rt::op_power, 2, 29, 536870912},
        {rt::op_power, 2, 30, 1073741824.0},
        {rt::op_power, 2, 32, 4294967296.0},
        {rt::op_power, 2, -1, 0.5},
        {rt::op_power, 178, 4, 1003875856},
        {rt::op_power, -178, 3, -5639752},
        {rt::op_power, 179, 2, 32041.0},
        {rt::op_power, 0, 3, 0},
        {rt::op_power, 0, 7, 0.0},
        {rt::op_power, 3, 5, 243.0},
        {rt::op_power, -3, 0, 1},
        {rt::op_power, 1, -1, 1.0},
        {rt::op_power, -2, -1, -0.5},
        {rt::op_power, 10, 1, 10},
    });
    // A negative base is accepted as long as the exponent is whole, negative ones included.
    check_double_cases({
        {rt::op_power, -2.0, 3.0, -8.0},
        {rt::op_power, 4.0, 0.5, 2.0},
        {rt::op_power, 0.0, 2.0, 0.0},
        {rt::op_power, 2.0, 0.0, 1.0},
        {rt::op_power, -8.0, -1.0, -0.125},
    });
}

// 2 to a normal exponent is built from its bits instead of pow; both ways
// must agree to the bit, and below and above that span pow still answers.
TEST(Power, TwoToAnyExponentMatchesTheMathLibrary) {
    test::fresh_storage();
    // The span passes both ends of the double format: below 2^-1022 results are subnormal and
    // finally 0, and from 2^1024 they are infinite.
    for (int32_t b = -1100; b <= 1100; ++b) {
        rt::Object r = rt::op_handlers[rt::op_power].on_integers(2, b);
        double expected = std::pow(2.0, double(b));
        if (b >= 0 && b <= 29) {
            EXPECT_TRUE(test::is(r, int(expected))) << b;
        } else {
            // Stops the test at once, since reading a double value from an integer result would be
            // meaningless.
            ASSERT_TRUE(rt::is_double(r)) << b;
            double got = rt::double_value(r);
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "2^" << b << ": " << got << " vs " << expected;
        }
        test::release(r);
    }
}

TEST(DemoteIntegralDouble, DemotesOnlyIntegralValuesInRange) {
    test::fresh_storage();
    const struct {
        double value;
        bool demoted;
    } cases[] = {{3.0, true},          {-0.0, true},          {-1073741824.0, true}, {1073741823.0, true},
                 {1073741824.0, false}, {-1073741825.0, false}, {2.5, false},          {std::nan(""), false},
                 {INFINITY, false}};
    // A demoted result is a plain integer and otherwise the very same object comes back. Either
    // way the count of d stays 1, so the single release of d is enough. The conversion to int is
    // reached only for demoted rows, never for the NaN or infinity, where it would be undefined.
    for (const auto& c : cases) {
        rt::Object d = rt::new_double(c.value);
        rt::Object r = rt::demote_integral_double(d);
        if (c.demoted) {
            EXPECT_TRUE(test::is(r, int(c.value))) << c.value;
        } else {
            EXPECT_EQ(r, d) << c.value;
        }
        EXPECT_EQ(rt::count_of(d), 1) << c.value;
        test::release(d);
    }
}

TEST(ArithmeticDeathTest, DivisionByZeroIsFatal) {
    test::fresh_storage();
    // Named variables, because on_doubles needs addresses. Negative zero must be caught as a zero
    // divisor too.
    const double five = 5.0, zero = 0.0, negative_zero = -0.0;
    EXPECT_FATAL(rt::op_handlers[rt::op_divide].on_integers(5, 0), "attempt to divide by 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_divide].on_doubles(&five, &zero), "attempt to divide by 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_divide].on_doubles(&five, &negative_zero), "attempt to divide by 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_remainder].on_integers(5, 0), "can't get remainder of a number divided by 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_remainder].on_doubles(&five, &negative_zero),
                 "can't get remainder of a number divided by 0");
    // A double with an integer 0, through binary_op: mixed operands must end in the same error.
    EXPECT_FATAL(rt::binary_op(rt::op_remainder, rt::new_double(5.5), 0),
                 "can't get remainder of a number divided by 0");
}

TEST(ArithmeticDeathTest, PowerErrorsAreFatal) {
    test::fresh_storage();
    const double zero = 0.0, minus_one = -1.0, minus_eight = -8.0, half = 0.5;
    // The zero base has to be tested before the rule that any exponent of 0 gives 1, or 0 to the 0
    // would return 1.
    EXPECT_FATAL(rt::op_handlers[rt::op_power].on_integers(0, 0), "can't raise 0 to power <= 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_power].on_integers(0, -1), "can't raise 0 to power <= 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_power].on_doubles(&zero, &zero), "can't raise 0 to power <= 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_power].on_doubles(&zero, &minus_one), "can't raise 0 to power <= 0");
    EXPECT_FATAL(rt::op_handlers[rt::op_power].on_doubles(&minus_eight, &half),
                 "can't raise negative number to non-integer power");
}

}  // namespace
