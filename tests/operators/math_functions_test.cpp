// sqrt, sin, cos, tan, arctan and log: boxed results and domain errors; and
// the message of report_math_error.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/sample_values.h"
#include "runtime/operators/dispatch.h"
#include "runtime/operators/math_errors.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using test::Value;

// x, hidden from the compiler, so that a library function of it is the C
// library's result at run time (as the run time's is) rather than one the
// compiler worked out.
double at_run_time(double x) {
    volatile double hidden = x;
    return hidden;
}

// Integer operands are promoted and the result stays a double even when it is whole: sqrt of the
// integer 4 is 2.0. Two kinds of operand near the edge of a domain must pass: -0.0 is not below
// zero, so its root is taken, and infinity has a log, which is infinity.
TEST(MathFunctions, AlwaysReturnDoubles) {
    test::fresh_storage();
    const struct {
        rt::op_code op;
        Value a, expected;
    } cases[] = {
        {rt::op_sqrt, 4, 2.0},
        {rt::op_sqrt, 0, 0.0},
        {rt::op_sqrt, 0.0, 0.0},
        {rt::op_sqrt, -0.0, -0.0},
        {rt::op_sqrt, 2.25, 1.5},
        {rt::op_sin, 0, 0.0},
        {rt::op_sin, 1.0, std::sin(at_run_time(1.0))},
        {rt::op_cos, 0, 1.0},
        {rt::op_cos, 2, std::cos(at_run_time(2.0))},
        {rt::op_tan, 0.0, 0.0},
        {rt::op_tan, -1, std::tan(at_run_time(-1.0))},
        {rt::op_arctan, 1, std::atan(at_run_time(1.0))},
        {rt::op_arctan, -HUGE_VAL, std::atan(at_run_time(-HUGE_VAL))},
        {rt::op_log, 1, 0.0},
        {rt::op_log, 10.0, std::log(at_run_time(10.0))},
        {rt::op_log, INFINITY, INFINITY},
    };
    for (const auto& c : cases) {
        rt::Object a = test::make(c.a);
        rt::Object r = rt::unary_op(c.op, a);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << test::describe(c.a);
        test::release(r);
        test::release(a);
    }
}

// Integer operands go through one handler and doubles through the other, so the limits are tried
// with both. Zero is already outside the domain of log but not of sqrt. NaN must be refused too: a
// check for x < 0 alone would let it through, because every ordered comparison with NaN is false.
TEST(MathFunctionsDeathTest, DomainErrorsAreFatal) {
    test::fresh_storage();
    const char* root = "attempt to take square root of a negative number";
    const char* log = "may only take log of a positive number";
    EXPECT_FATAL(rt::unary_op(rt::op_sqrt, -1), root);
    EXPECT_FATAL(rt::unary_op(rt::op_sqrt, rt::new_double(-0.5)), root);
    EXPECT_FATAL(rt::unary_op(rt::op_sqrt, rt::new_double(std::nan(""))), root);
    EXPECT_FATAL(rt::unary_op(rt::op_log, 0), log);
    EXPECT_FATAL(rt::unary_op(rt::op_log, -3), log);
    EXPECT_FATAL(rt::unary_op(rt::op_log, rt::new_double(0.0)), log);
    EXPECT_FATAL(rt::unary_op(rt::op_log, rt::new_double(std::nan(""))), log);
}

// Only the kind differs between the cases, so it alone must choose the message. The two losses of
// significance share one text, and kinds without a name, here 0 and 7, fall back to the internal
// error.
TEST(MathErrorsDeathTest, NameTheKindOfError) {
    const struct {
        int32_t kind;
        const char* message;
    } cases[] = {
        {rt::math_domain, "math function domain error"},
        {rt::math_singularity, "math function singularity error"},
        {rt::math_overflow, "math function overflow error"},
        {rt::math_underflow, "math function underflow error"},
        {rt::math_total_loss, "math function loss of significance error"},
        {rt::math_partial_loss, "math function loss of significance error"},
        {0, "math function internal error"},
        {7, "math function internal error"},
    };
    for (const auto& c : cases) {
        // The function name and numbers are the same in every round and merely fill the record.
        rt::MathError error = {c.kind, "pow", 0.0, -1.0, 0.0};
        EXPECT_FATAL(rt::report_math_error(&error), c.message);
    }
}

}  // namespace
