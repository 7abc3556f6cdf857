// The combined generator: its published sequences, seeding, the refill of a
// zero state, and rand() through the table.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "operators/sample_values.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/operators/dispatch.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

// Passes the range in both operand places of the table's handler, which is also how the double
// form is called below.
rt::Object rand_of(int32_t n) { return rt::op_handlers[rt::op_rand].on_integers(n, n); }

TEST(Random, SeedZeroGivesThePublishedSequence) {
    EXPECT_EQ(rt::set_random_seed(0), 1);
    // The two words come from the seed as seed + 1 and 998 - seed, so seed 0 gives 1 and 998.
    EXPECT_EQ(rt::operators_state.random_state_1, 1);
    EXPECT_EQ(rt::operators_state.random_state_2, 998);
    // This flag decides how a zero state is refilled later: from the fixed pair when set, from the
    // clock when clear.
    EXPECT_EQ(rt::operators_state.random_seed_set, 1);
    const uint32_t expected[] = {0x000109AE, 0xBEDE093A, 0xA0800928, 0x347003FE, 0x574ADB0C};
    for (uint32_t e : expected) EXPECT_EQ(rt::next_random(), e);
}

TEST(Random, RandDrawsThePublishedNumbers) {
    rt::set_random_seed(0);
    // Each number is draw % range + 1 on the unsigned draw: the first draw for seed 0 is
    // 0x000109AE = 68014, and 68014 % 100 + 1 = 15.
    for (int32_t e : {15, 95, 13, 87, 33, 4, 55, 75, 75, 57}) EXPECT_EQ(rand_of(100), e);
    rt::set_random_seed(12345);
    for (int32_t e : {91, 881, 580, 655, 790, 334}) EXPECT_EQ(rand_of(1000), e);

    // A double seed is truncated; a double argument gives its truncated low
    // 32 bits as the range.
    test::fresh_storage();
    rt::Object seed = rt::new_double(12345.9);
    rt::set_random_seed(seed);
    // The count is still 1, so seeding only borrows the double.
    EXPECT_EQ(rt::count_of(seed), 1);
    const double thousand = 1000.7;
    for (int32_t e : {91, 881, 580, 655, 790, 334}) {
        EXPECT_EQ(rt::op_handlers[rt::op_rand].on_doubles(&thousand, &thousand), e);
    }
}

TEST(Random, RandOfOneIsOneAndStillAdvances) {
    rt::set_random_seed(0);
    EXPECT_EQ(rand_of(1), 1);
    // This is the second draw of the seed 0 sequence, so rand(1) consumed the first although its
    // result could only be 1.
    EXPECT_EQ(rt::next_random(), 0xBEDE093Au);
    const double three = 3.7;
    for (int k = 0; k < 1000; ++k) {
        rt::Object r = rt::op_handlers[rt::op_rand].on_doubles(&three, &three);
        ASSERT_TRUE(r >= 1 && r <= 3) << r;
        r = rand_of(1073741823);
        ASSERT_TRUE(r >= 1 && r <= 1073741823) << r;
    }
}

TEST(Random, SeedsThatWouldZeroAStateWordGiveOne) {
    rt::set_random_seed(-1);
    // Here seed + 1 is 0 and becomes 1, while 998 - (-1) gives 999; seed 998 below does the same
    // to the second word.
    EXPECT_EQ(rt::operators_state.random_state_1, 1);
    EXPECT_EQ(rt::operators_state.random_state_2, 999);
    rt::set_random_seed(998);
    EXPECT_EQ(rt::operators_state.random_state_1, 999);
    EXPECT_EQ(rt::operators_state.random_state_2, 1);
    rt::set_random_seed(2147483647 - 1073741823);  // big seeds wrap in 32 bits
    EXPECT_EQ(rt::operators_state.random_state_1, 1073741825);
    EXPECT_EQ(rt::operators_state.random_state_2, 998 - 1073741824);
}

TEST(Random, AZeroStateIsRefilled) {
    // After an explicit seed: the fixed pair 123456 and 9999.
    rt::set_random_seed(5);
    rt::operators_state.random_state_1 = 123456;
    rt::operators_state.random_state_2 = 9999;
    uint32_t from_fixed_pair = rt::next_random();
    // One zero word is enough to refill both: the first word has moved on from 123456, yet the
    // draw equals the one from the fixed pair.
    rt::operators_state.random_state_2 = 0;
    EXPECT_EQ(rt::next_random(), from_fixed_pair);

    // Never seeded by the program: from the clock, the first word becoming 1.
    rt::operators_state.random_seed_set = 0;
    rt::operators_state.random_state_1 = 0;
    rt::operators_state.random_state_2 = 0;
    rt::next_random();
    // The second word depends on the time of the run, so only the first is checked.
    EXPECT_EQ(rt::operators_state.random_state_1, 40014);  // one step from 1
    // The tests share this state, so the flag goes back to its seeded value.
    rt::operators_state.random_seed_set = 1;
}

TEST(Random, RangesBeyondTheIntegersGiveAtoms) {
    // -1 is the unsigned range 1 .. 4294967295 and 3e9 the range 1 .. 3e9:
    // a draw past 1073741823 is a double of its unsigned value.
    test::fresh_storage();
    rt::set_random_seed(0);
    EXPECT_EQ(rand_of(-1), 0x000109AE + 1);
    rt::Object big = rand_of(-1);
    ASSERT_TRUE(rt::is_double(big));
    // The draw is below the range 4294967295, so the remainder leaves it whole: 3202222394 + 1 is
    // too large for an integer Object.
    EXPECT_EQ(rt::double_value(big), double(0xBEDE093Au + 1));
    rt::release_object(big);
    const double three_billion = 3e9;
    rt::Object r = rt::op_handlers[rt::op_rand].on_doubles(&three_billion, &three_billion);
    ASSERT_TRUE(rt::is_double(r));
    EXPECT_EQ(rt::double_value(r), double(0xA0800928u + 1));
    rt::release_object(r);
}

TEST(RandomDeathTest, ARangeOfZeroIsFatal) {
    const char* message = "argument to rand() must not be 0 (nor a multiple of 2^32)";
    EXPECT_FATAL(rand_of(0), message);
    // The low 32 bits of each truncated value are zero: 0.5 becomes 0, and the last two numbers
    // are 2^32 and -2 * 2^32. NaN counts as zero too.
    for (double d : {0.0, 0.5, 4294967296.0, -8589934592.0, std::nan("")}) {
        EXPECT_FATAL(rt::op_handlers[rt::op_rand].on_doubles(&d, &d), message) << d;
    }
}

// The clock seed: day of the year * 100 + minutes * 60 + seconds.
int32_t clock_seed_now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The hour plays no part, and tm_yday starts at 0, so the sum is 0 in the first second of any
    // hour on 1 January.
    return local.tm_yday * 100 + local.tm_min * 60 + local.tm_sec;
}

TEST(Random, ClockSeedUsesDayMinuteAndSecond) {
    rt::operators_state.random_state_1 = 0;
    rt::operators_state.random_state_2 = 0;
    int32_t before = clock_seed_now();
    rt::seed_random_from_clock();
    int32_t after = clock_seed_now();
    EXPECT_EQ(rt::operators_state.random_state_1, 1);
    // The clock may tick during the call, so the reading before or after it will do; a sum of 0 is
    // stored as 1.
    EXPECT_TRUE(rt::operators_state.random_state_2 == (before ? before : 1) ||
                rt::operators_state.random_state_2 == (after ? after : 1))
        << rt::operators_state.random_state_2;

    // A first word that is already set keeps its value.
    rt::operators_state.random_state_1 = 77;
    rt::seed_random_from_clock();
    EXPECT_EQ(rt::operators_state.random_state_1, 77);
}

TEST(Random, StartUpSeedsFromTheClock) {
    // Seeding keeps a first word that is already set, so it must be cleared for start-up to show
    // its effect.
    rt::operators_state.random_state_1 = 0;
    rt::operators_state.random_state_2 = 0;
    rt::runtime_startup(nullptr, 1000);
    EXPECT_EQ(rt::operators_state.random_state_1, 1);
    EXPECT_GE(rt::operators_state.random_state_2, 1);
    // The largest sum, 40099, falls on the last day of a leap year, where tm_yday is 365.
    EXPECT_LE(rt::operators_state.random_state_2, 365 * 100 + 59 * 60 + 59);
}

TEST(RandomDeathTest, ASequenceSeedIsFatal) {
    test::fresh_storage();
    // The braces choose Value's initializer_list constructor, so this is a sequence holding 1 and
    // not the integer 1.
    EXPECT_FATAL(rt::set_random_seed(test::make({1})), "an integer was expected, not a sequence");
}

}  // namespace
