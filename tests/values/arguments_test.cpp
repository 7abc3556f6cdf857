// The argument checks of services and routines, and not_supported.
#include <gtest/gtest.h>

#include "runtime/lifecycle/error_report.h"
#include "runtime/values/arguments.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

TEST(IntegerArgument, TakesIntegersAndTruncatesDoubles) {
    test::fresh_storage();
    EXPECT_EQ(rt::integer_argument(5), 5);
    EXPECT_EQ(rt::integer_argument(rt::new_double(-0.5)), 0);
    EXPECT_EQ(rt::integer_argument(rt::new_double(2.7)), 2);
    EXPECT_EQ(rt::integer_argument(rt::new_double(-2.7)), -2);
    // 3000000000 - 4294967296 = -1294967296: a double past the 32-bit range wraps to its low 32
    // bits, read as signed, and is not fatal.
    EXPECT_EQ(rt::integer_argument(rt::new_double(3000000000.0)), -1294967296);
    // 4294967297 is 4294967296 + 1, so the low 32 bits leave 1. The name given does not alter a
    // result.
    EXPECT_EQ(rt::named_integer_argument("free", rt::new_double(4294967297.0)), 1);
}

TEST(IntegerArgumentDeathTest, SequencesAreFatal) {
    test::fresh_storage();
    EXPECT_FATAL(rt::integer_argument(rt::new_string("x")), "an integer was expected, not a sequence");
    rt::SequenceBlock* one = rt::new_sequence(1);
    one->elements[0] = 1;
    // The name goes in front of the message. A sequence of one integer is refused too, not
    // unwrapped to its element.
    EXPECT_FATAL(rt::named_integer_argument("free", rt::sequence_object(one)),
                 "free: an integer was expected, not a sequence");
    EXPECT_FATAL(rt::not_supported("draw_line()"), "draw_line() is not supported in Quenby for WIN32");
}

}  // namespace
