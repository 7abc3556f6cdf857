// The order of Objects, find and match: the listed orders, equal doubles
// from different records, and the fatal messages.
#include <gtest/gtest.h>

#include "runtime/sequences/comparison.h"
#include "sequences/sequence_fixture.h"
#include "support/deep_nest.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::seq;

// Each call makes a new record, so two equal doubles in a table row are different Objects and must
// be found equal by value.
Object d(double value) { return rt::new_double(value); }

// Atoms compare by value whether integer or double, and an atom comes before any sequence.
// Sequences compare element by element; the first difference decides, and if there is none the
// shorter one comes first. So {1, 3} is above {1, 2, 3} through its second element, but {1, 2} is
// below it through its length.
TEST(CompareObjects, ATotalOrder) {
    test::fresh_storage();
    const struct {
        Object a, b;
        int32_t expected;
        const char* text;
    } cases[] = {
        {1, d(1.0), 0, "1 vs 1.0"},
        {d(1.5), 2, -1, "1.5 vs 2"},
        {d(-1e300), rt::MIN_INTEGER, -1, "-1e300 vs the lowest integer"},
        {d(1.5), d(1.5), 0, "two records of 1.5"},
        {1, seq({}), -1, "1 vs {}"},
        {seq({}), 1, 1, "{} vs 1"},
        {seq({}), seq({}), 0, "{} vs {}"},
        {seq({1, 2}), seq({1, 2, 3}), -1, "{1, 2} vs {1, 2, 3}"},
        {seq({1, 3}), seq({1, 2, 3}), 1, "{1, 3} vs {1, 2, 3}"},
        {seq({1, seq({2})}), seq({1, 2}), 1, "{1, {2}} vs {1, 2}"},
        {seq({d(1.5)}), seq({d(1.5)}), 0, "{1.5} vs {1.5}"},
        {seq({2, d(0.5)}), seq({d(2.0), 1}), -1, "{2, 0.5} vs {2.0, 1}"},
        {seq({seq({1, 2}), 5}), seq({seq({1, 2}), 4}), 1, "{{1, 2}, 5} vs {{1, 2}, 4}"},
        {seq({-3}), seq({7}), -1, "{-3} vs {7}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::compare_objects(c.a, c.b), c.expected) << c.text;
        // The result must be exactly -1, 0 or 1, and swapping the operands must only change its
        // sign.
        EXPECT_EQ(rt::compare_objects(c.b, c.a), -c.expected) << c.text << ", reversed";
    }
}

TEST(CompareObjects, SharedElementsAndCountsUntouched) {
    test::fresh_storage();
    Object inner = seq({d(0.5), 2});
    // a and b each take over one reference to inner, so it needs two before they are built.
    rt::add_reference(inner);
    Object a = seq({inner, 1});
    Object b = seq({inner, 2});
    int32_t weight = rt::values_state.cache_weight;
    EXPECT_EQ(rt::compare_objects(a, a), 0);
    // The first elements are the same Object, so the integers 1 and 2 after them decide.
    EXPECT_EQ(rt::compare_objects(a, b), -1);
    EXPECT_EQ(rt::count_of(inner), 2);
    EXPECT_EQ(rt::count_of(a), 1);
    EXPECT_EQ(rt::values_state.cache_weight, weight);
}

// At this depth a comparison that called itself for each level could exhaust the stack, so the
// walk has to keep its place by other means.
TEST(CompareObjects, AMillionLevelsDeep) {
    test::fresh_storage();
    constexpr int32_t depth = test::deep_levels;
    Object ones = test::nest(depth, 1);
    // The nests differ only at the bottom. With a level less, a sequence meets the atom 1 there
    // and is greater; with a level more, 1 meets {} and is less.
    const struct {
        Object other;
        int32_t expected;
        const char* text;
    } cases[] = {
        {test::nest(depth, d(1.0)), 0, "the same nest around 1.0"},
        {test::nest(depth, 2), -1, "the same nest around 2"},
        {test::nest(depth - 1, 1), 1, "a level less"},
        {test::nest(depth, seq({})), -1, "a level more"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::compare_objects(ones, c.other), c.expected) << c.text;
        EXPECT_EQ(rt::compare_objects(c.other, ones), -c.expected) << c.text << ", reversed";
    }
    // Equal all the way down, and then the walk comes back up to the
    // elements after the nests.
    Object after = seq({ones, 5});
    // The nests are equal, 1 against 1.0, so the 5 and the 4 behind them decide.
    EXPECT_EQ(rt::compare_objects(after, seq({cases[0].other, 4})), 1);
    // The atom 7 can't equal a nest and is passed over; the result is the position counted from 1.
    EXPECT_EQ(rt::find(cases[0].other, seq({7, ones})), 2);
}

TEST(CompareObjects, EveryLevelOfACombIsComeBackTo) {
    test::fresh_storage();
    // The innermost values are an integer 0 and a double 0.0, equal but not the same Object, so
    // the walk has to go through the levels and back up.
    Object a = test::comb(test::comb_levels, 0);
    Object b = test::comb(test::comb_levels, d(0.0));
    EXPECT_EQ(rt::compare_objects(a, b), 0);
    // Level 90's element after its (equal) inner sequence decides.
    Object level = b;
    // b itself is level 1, so 89 steps down through the second elements reach level 90.
    for (int i = 1; i < 90; ++i) level = rt::sequence_elements(level)[1];
    rt::sequence_elements(level)[2] = 999;
    EXPECT_EQ(rt::compare_objects(a, b), -1);
    EXPECT_EQ(rt::compare_objects(b, a), 1);
}

// The walk depends on whether x is an integer, a double or a sequence. Elements of the other kind,
// atom or sequence, are passed over: 2 in {{2}, 2.5, 2} is found at 3, not inside {2}. The result
// is the first position, from 1, or 0 if there is none.
TEST(Find, TheThreeWalks) {
    test::fresh_storage();
    const struct {
        Object x, s;
        int32_t expected;
        const char* text;
    } cases[] = {
        {d(2.0), seq({1, 2, 3}), 2, "2.0 in {1, 2, 3}"},
        {2, seq({1, d(2.0)}), 2, "2 in {1, 2.0}"},
        {2, seq({seq({2}), d(2.5), 2}), 3, "2 in {{2}, 2.5, 2}"},
        {seq({1}), seq({1, seq({1})}), 2, "{1} in {1, {1}}"},
        {seq({1}), seq({seq({1, 1}), seq({}), seq({d(1.0)})}), 3, "{1} in {{1, 1}, {}, {1.0}}"},
        {1, seq({}), 0, "1 in {}"},
        {seq({}), seq({1, seq({})}), 2, "{} in {1, {}}"},
        {seq({}), seq({1, 2}), 0, "{} in {1, 2}"},
        {d(1.5), seq({seq({d(1.5)}), 1, d(1.5)}), 3, "1.5 in {{1.5}, 1, 1.5}"},
        {d(3.0), seq({1, 2, 3}), 3, "3.0 in {1, 2, 3}"},
        {d(0.5), seq({1, 2}), 0, "0.5 in {1, 2}"},
        {7, seq({1, 2, 3}), 0, "7 in {1, 2, 3}"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::find(c.x, c.s), c.expected) << c.text;
}

// After a partial match fails, the search goes on from the next start, not from behind the
// mismatch: {1, 1, 2} in {1, 1, 1, 2} fails at 1 on its third element and succeeds at 2. Elements
// are compared by value, nested ones too.
TEST(Match, TheDirectSearch) {
    test::fresh_storage();
    Object shared = seq({5});
    const struct {
        Object p, s;
        int32_t expected;
        const char* text;
    } cases[] = {
        {seq({2, 3}), seq({1, 2, 3}), 2, "{2, 3} in {1, 2, 3}"},
        {seq({1, 2, 3}), seq({1, 2}), 0, "{1, 2, 3} in {1, 2}"},
        {seq({d(2.0)}), seq({1, 2}), 2, "{2.0} in {1, 2}"},
        {seq({1, 1, 2}), seq({1, 1, 1, 2}), 2, "{1, 1, 2} in {1, 1, 1, 2}"},
        {seq({1, 2}), seq({1, 2}), 1, "{1, 2} in {1, 2}"},
        {seq({shared}), seq({1, shared}), 2, "{s} in {1, s}, s shared"},
        {seq({seq({d(5.0)})}), seq({1, seq({5})}), 2, "{{5.0}} in {1, {5}}"},
        {seq({3}), seq({}), 0, "{3} in {}"},
        {seq({2, 4}), seq({2, 3, 2, 3}), 0, "{2, 4} in {2, 3, 2, 3}"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::match(c.p, c.s), c.expected) << c.text;
}

// The order of the checks shows where several arguments are bad: match reports a first argument
// that is an atom, then a second that is an atom, and only then an empty first one. So match({},
// 1) complains of its second argument.
TEST(SearchDeathTest, Messages) {
    test::fresh_storage();
    EXPECT_FATAL(rt::find(1, 5), "second argument of find() must be a sequence");
    EXPECT_FATAL(rt::find(seq({}), d(0.5)), "second argument of find() must be a sequence");
    EXPECT_FATAL(rt::match(seq({}), seq({1})), "first argument of match() must be a non-empty sequence");
    EXPECT_FATAL(rt::match(1, seq({})), "first argument of match() must be a sequence");
    EXPECT_FATAL(rt::match(seq({}), 1), "second argument of match() must be a sequence");
    EXPECT_FATAL(rt::match(1, 1), "first argument of match() must be a sequence");
}

}  // namespace
