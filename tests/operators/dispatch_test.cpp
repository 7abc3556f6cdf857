// The handler table and the dispatch entries: element walks, promotion, the
// length messages and operand counts.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "operators/sample_values.h"
#include "platform/build_switches.h"
#include "runtime/operators/dispatch.h"
#include "support/deep_nest.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using test::Value;

// Both handlers of a code must be assigned or unassigned together. A new operator has to be added
// to this set, or the test fails at its code.
TEST(HandlerTable, HoldsUnsupportedOpInEveryUnassignedEntry) {
    const std::set<rt::op_code> assigned = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 23,
                                            26, 40, 50, 55, 61, 70, 71, 72, 73, 79, 80, 81, 82, 153};
    // Assigning the one name to two pointer types picks the form of unsupported_op with the
    // matching signature, for comparison with the table's entries.
    rt::integer_handler none_integers = rt::unsupported_op;
    rt::double_handler none_doubles = rt::unsupported_op;
    double x = 1.0;
    for (rt::op_code op = 0; op < rt::op_code_count; ++op) {
        const rt::OpHandlers& h = rt::op_handlers[op];
        if (assigned.count(op)) {
            EXPECT_NE(h.on_integers, none_integers) << op;
            EXPECT_NE(h.on_doubles, none_doubles) << op;
        } else {
            EXPECT_EQ(h.on_integers, none_integers) << op;
            EXPECT_EQ(h.on_doubles, none_doubles) << op;
            // The checking builds stop at such a call (below).
            if (rt::build::assertions) continue;
            // Without assertions an unassigned entry can be called, and it returns NoValue without
            // regard to its operands.
            EXPECT_EQ(h.on_integers(1, 2), rt::NoValue) << op;
            EXPECT_EQ(h.on_doubles(&x, &x), rt::NoValue) << op;
        }
    }
    EXPECT_EQ(rt::op_handlers.size(), 159u);
}

TEST(HandlerTableDeathTest, TheCheckingBuildsStopAtACodeWithoutAnOperator) {
    if (!rt::build::assertions) GTEST_SKIP() << "the deliverables check nothing";
    double x = 1.0;
    // 14 is the first code missing from the assigned set above and 158 the last in the table; one
    // goes through the integer handler, the other through the double handler.
    EXPECT_DEATH(rt::op_handlers[14].on_integers(1, 2), "an op code that has no operator");
    EXPECT_DEATH(rt::op_handlers[158].on_doubles(&x, &x), "an op code that has no operator");
}

// Every entry point on every case, with the counts of every record in the
// operands checked before and after: the entries only borrow.
struct BinaryCase {
    rt::op_code op;
    Value a, b, expected;
};

// An atom is paired with every element of a sequence at any depth, and two sequences are paired
// element by element. In the case with {{1, 2}, 3, 4} the last pair is 4 and {1}, which gives {5}.
// Integer results stay integers while they fit: 6 / 2 is 3 but 7 / 2 is 3.5, and 1073741823 + 1
// becomes the double 1073741824.0.
TEST(BinaryOp, WalksSequencesAndPromotesWithoutDemoting) {
    test::fresh_storage();
    const BinaryCase cases[] = {
        {rt::op_plus, {1, 2, 3}, 10, {11, 12, 13}},
        {rt::op_plus, 10, {1, {2, 3}}, {11, {12, 13}}},
        {rt::op_less, {1, 5}, {3, 3}, {1, 0}},
        // The atom keeps its side at every depth.
        {rt::op_minus, {10, {20}}, 1, {9, {19}}},
        {rt::op_minus, 1, {10, {20}}, {-9, {-19}}},
        {rt::op_minus, 0.5, {1, {2.5}}, {-0.5, {-2.0}}},
        {rt::op_minus, {1, {2.5}}, 0.5, {0.5, {2.0}}},
        {rt::op_remainder, {7, -7, 7.5}, 2, {1, -1, 1.5}},
        {rt::op_plus, {{1, 2}, 3, 4}, {{10, 20}, 0.5, {1}}, {{11, 22}, 3.5, {5}}},
        {rt::op_plus, {1073741823}, 1, {1073741824.0}},
        {rt::op_divide, {6, 7}, 2, {3, 3.5}},
        // Empty sequences.
        {rt::op_plus, {}, 5, {}},
        {rt::op_plus, 5, {}, {}},
        {rt::op_plus, 2.5, {}, {}},
        {rt::op_plus, {}, {}, {}},
        {rt::op_plus, {{}, {1}}, 1, {{}, {2}}},
        // Atoms: promotion is exact, and an integral double stays a double.
        {rt::op_plus, 1, 2.5, 3.5},
        {rt::op_plus, 2.5, 1, 3.5},
        {rt::op_minus, 1, 2.5, -1.5},
        {rt::op_minus, 2.5, 1, 1.5},
        {rt::op_plus, 1.5, 1.5, 3.0},
        {rt::op_plus, 2, 3, 5},
        {rt::op_equal, 2, 2.0, 1},
    };
    for (const BinaryCase& c : cases) {
        rt::Object a = test::make(c.a), b = test::make(c.b);
        // The counts are taken before the call, so a reference kept or dropped anywhere inside an
        // operand shows up afterwards.
        std::vector<int32_t> a_counts = test::counts(a), b_counts = test::counts(b);
        rt::Object r = rt::binary_op(c.op, a, b);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << test::describe(c.a) << ", "
                                             << test::describe(c.b);
        EXPECT_EQ(test::counts(a), a_counts);
        EXPECT_EQ(test::counts(b), b_counts);
        // A boxed result must belong to the caller alone, even an empty sequence. Returning an
        // operand itself, as {} + 5 might tempt one to do, would fail here and in the counts
        // above. Integers have no count to read.
        if (rt::is_pointer(r)) {
            EXPECT_EQ(rt::count_of(r), 1);
        }
        test::release(r);
        test::release(a);
        test::release(b);
    }
}

// Floor leaves integers alone and keeps doubles as doubles, so 2.5 gives 2.0 and not 2. Negating
// -1073741824 no longer fits an integer and gives 1073741824.0. An empty sequence has no atoms to
// work on, so op_not returns {} and not a truth value.
TEST(UnaryOp, WalksSequencesAndKeepsIntegerElements) {
    test::fresh_storage();
    const struct {
        rt::op_code op;
        Value a, expected;
    } cases[] = {
        {rt::op_floor, {1.5, 2, {-0.5}}, {1.0, 2, {-1.0}}},
        {rt::op_floor, 2.5, 2.0},
        {rt::op_floor, 7, 7},
        {rt::op_negate, {-1073741824, {5, 0.25}}, {1073741824.0, {-5, -0.25}}},
        {rt::op_not, {0, 0.0, 3, {}}, {1, 1, 0, {}}},
        {rt::op_negate, {}, {}},
        {rt::op_sqrt, {4, {9.0}}, {2.0, {3.0}}},
    };
    for (const auto& c : cases) {
        rt::Object a = test::make(c.a);
        std::vector<int32_t> a_counts = test::counts(a);
        rt::Object r = rt::unary_op(c.op, a);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << test::describe(c.a);
        EXPECT_EQ(test::counts(a), a_counts);
        test::release(r);
        test::release(a);
    }
}

// A walk that used a native stack frame per level could run out of stack at this depth.
TEST(DeepNests, TheWalksFollowAMillionLevels) {
    test::fresh_storage();
    constexpr int32_t depth = test::deep_levels;
    rt::Object ones = test::nest(depth, 1);
    rt::Object halves = test::nest(depth, rt::new_double(0.5));
    // Releases the whole result before handing back its innermost element, so it serves only where
    // that element is an integer. A double would be freed together with its nest.
    auto innermost = [&](rt::Object r, int32_t levels) {
        rt::Object e = test::innermost_of(r, levels);
        rt::release_object(r);
        return e;
    };
    EXPECT_EQ(innermost(rt::binary_op(rt::op_plus, ones, 1), depth), 2);
    EXPECT_EQ(innermost(rt::binary_op(rt::op_minus, 10, ones), depth), 9);
    EXPECT_EQ(innermost(rt::binary_op(rt::op_plus, ones, ones), depth), 2);
    EXPECT_EQ(innermost(rt::unary_op(rt::op_negate, ones), depth), -1);
    // Here the innermost element is a double owned by sum, so it is read first, 0.5 + 1 = 1.5, and
    // sum is released afterwards.
    rt::Object sum = rt::binary_op(rt::op_plus, halves, ones);
    rt::Object inside = test::innermost_of(sum, depth);
    ASSERT_TRUE(rt::is_double(inside));
    EXPECT_EQ(rt::double_value(inside), 1.5);
    rt::release_object(sum);
    // Against a nest one level shallower, the bottom pair is {1} and 1.
    rt::Object shallower = test::nest(depth - 1, 1);
    rt::Object mixed = rt::binary_op(rt::op_plus, ones, shallower);
    // The last step pairs the sequence {1} with the atom 1 and gives {2}, so the result is as deep
    // as the deeper operand.
    EXPECT_EQ(test::innermost_of(mixed, depth), 2);
    rt::release_object(mixed);
    // After all these walks, one of which had ones on both sides, the operands must still have
    // just the test's own reference.
    EXPECT_EQ(rt::count_of(ones), 1);
    EXPECT_EQ(rt::count_of(halves), 1);
    rt::release_object(shallower);
    rt::release_object(halves);
    rt::release_object(ones);
}

// The innermost element of r, a comb of depth levels whose level i holds
// g(i) before its inner sequence and g(-i) after it.
rt::Object comb_inside(rt::Object r, int32_t depth, const std::function<int32_t(int32_t)>& g) {
    // Goes down from level 1, the outermost, to level depth. For a comb plus 1, level 3 must hold
    // g(3) = 4 in front and g(-3) = -2 behind.
    for (int32_t i = 1; i <= depth; ++i) {
        // The shape is checked before the elements are read, since a wrong result could be an atom
        // or too short. A failure ends the descent at once.
        if (!rt::is_sequence(r) || rt::sequence_length(r) != 3) {
            ADD_FAILURE() << "level " << i << " is not a sequence of three";
            return rt::NoValue;
        }
        const rt::Object* e = rt::sequence_elements(r);
        EXPECT_EQ(e[0], g(i)) << "level " << i;
        EXPECT_EQ(e[2], g(-i)) << "level " << i;
        r = e[1];
    }
    // The element is borrowed from the nest, so the caller must finish with it before releasing
    // the whole.
    return r;
}

// The elements behind each inner sequence can be handled only after the walk has come back up from
// it, so a walk that lost its place on the way out would leave them wrong. Plain nests of one
// element per level can't show that.
TEST(DeepNests, TheWalksComeBackToEveryLevel) {
    test::fresh_storage();
    constexpr int32_t depth = test::comb_levels;
    rt::Object c = test::comb(depth, rt::new_double(0.5));
    auto check = [&](rt::Object r, const std::function<int32_t(int32_t)>& g, double inside) {
        // e may be a double inside r, so it is compared before r is released.
        rt::Object e = comb_inside(r, depth, g);
        EXPECT_TRUE(rt::is_double(e) && rt::double_value(e) == inside);
        rt::release_object(r);
    };
    check(rt::binary_op(rt::op_plus, c, 1), [](int32_t v) { return v + 1; }, 1.5);
    // The order of the operands matters on both sides of the comb: level 2 holds 2 and -2, which
    // must become 8 and 12.
    check(rt::binary_op(rt::op_minus, 10, c), [](int32_t v) { return 10 - v; }, 9.5);
    check(rt::binary_op(rt::op_plus, c, c), [](int32_t v) { return 2 * v; }, 1.0);
    check(rt::unary_op(rt::op_negate, c), [](int32_t v) { return -v; }, -0.5);
    EXPECT_EQ(rt::count_of(c), 1);
    rt::release_object(c);
}

// Every level above the bottom has length 1 in both nests, so only the innermost pair, {1, 2}
// against {1}, can raise the error. The log of the innermost 0 shows the same for an error raised
// by a handler.
TEST(DeepNestsDeathTest, ALengthMismatchAtTheBottomIsStillFound) {
    test::fresh_storage();
    rt::Object two = test::nest(test::deep_levels, test::make({1, 2}));
    rt::Object one = test::nest(test::deep_levels, test::make({1}));
    EXPECT_FATAL(rt::binary_op(rt::op_plus, two, one), "sequence lengths are not the same (2 != 1)");
    EXPECT_FATAL(rt::unary_op(rt::op_log, test::nest(test::deep_levels, 0)), "may only take log of a positive number");
}

// Comparisons give the integers 1 and 0 whatever the operand types. 4294967295.0 must compare as a
// large positive number, not as the bit pattern of -1, and -0.0 counts as equal to 0. For op_and
// any value other than zero is true, so 0.5 and 2 give 1.
TEST(AtomBinaryOp, ComparesMixedAtoms) {
    test::fresh_storage();
    const BinaryCase cases[] = {
        {rt::op_greater_equal, -1, 0, 0},
        {rt::op_greater_equal, 0, 0, 1},
        {rt::op_greater_equal, 0.0, 0, 1},
        {rt::op_greater_equal, -0.5, 0, 0},
        {rt::op_greater_equal, 4294967295.0, 0, 1},
        {rt::op_less_equal, 0.0, 0, 1},
        {rt::op_less_equal, -0.0, 0, 1},
        {rt::op_less_equal, 1, 0, 0},
        {rt::op_less_equal, 0.5, 0, 0},
        {rt::op_less, 1, 1.5, 1},
        {rt::op_equal, 2.0, 2, 1},
        {rt::op_and, 0.5, 2, 1},
        {rt::op_plus, 1, 2.5, 3.5},
        {rt::op_multiply, 2.0, 3.0, 6.0},
    };
    for (const BinaryCase& c : cases) {
        rt::Object a = test::make(c.a), b = test::make(c.b);
        std::vector<int32_t> a_counts = test::counts(a), b_counts = test::counts(b);
        rt::Object r = rt::atom_binary_op(c.op, a, b);
        EXPECT_TRUE(test::is(r, c.expected)) << "op " << c.op << " on " << test::describe(c.a) << ", "
                                             << test::describe(c.b);
        EXPECT_EQ(test::counts(a), a_counts);
        EXPECT_EQ(test::counts(b), b_counts);
        test::release(r);
        test::release(a);
        test::release(b);
    }
}

// The message names the left length first, so swapping the operands swaps the numbers. In the
// nested case both outer lengths are 1 and the mismatch lies one level down. An empty sequence
// gets no exception against {0.5}, although it accepts any atom.
TEST(BinaryOpDeathTest, DifferentLengthsAreFatalWithBothLengths) {
    test::fresh_storage();
    rt::Object two = test::make({1, 2}), three = test::make({1, 2, 3});
    EXPECT_FATAL(rt::binary_op(rt::op_plus, two, three), "sequence lengths are not the same (2 != 3)");
    EXPECT_FATAL(rt::binary_op(rt::op_plus, three, two), "sequence lengths are not the same (3 != 2)");
    EXPECT_FATAL(rt::binary_op(rt::op_plus, test::make({{1, 2}}), test::make({{1}})),
                 "sequence lengths are not the same (2 != 1)");
    EXPECT_FATAL(rt::binary_op(rt::op_less, test::make({}), test::make({0.5})),
                 "sequence lengths are not the same (0 != 1)");
}

// In each call the first element succeeds, 5 / 1 and the log of 1.0, and a later one fails, in the
// division one level deeper. The error ends the run even though part of the result has been worked
// out.
TEST(BinaryOpDeathTest, HandlerErrorsEndTheWalk) {
    test::fresh_storage();
    EXPECT_FATAL(rt::binary_op(rt::op_divide, 5, test::make({1, {0}})), "attempt to divide by 0");
    EXPECT_FATAL(rt::unary_op(rt::op_log, test::make({1.0, 0.0})), "may only take log of a positive number");
}

}  // namespace
