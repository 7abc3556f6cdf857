// insert_element and remove_elements: where the elements move in an
// unshared block, shared sequences left alone, the counts of what stays,
// goes in and leaves, the same results as slices joined together over many
// cases, and the messages.
#include <gtest/gtest.h>

#include <random>

#include "runtime/sequences/building.h"
#include "runtime/sequences/comparison.h"
#include "runtime/sequences/insertion.h"
#include "runtime/sequences/slices.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::capacity;
using test::elements_of;
using test::front_room;
using Elements = std::vector<Object>;

TEST(Insert, InPlaceMovesTheShorterSide) {
    test::fresh_storage();
    Object v = test::seq({});
    rt::insert_element(&v, v, 1, 10);  // an empty block grows as an append's: 0 + 0 + 4
    EXPECT_EQ(capacity(v), 4);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 3);
    rt::SequenceBlock* block = rt::sequence_block(v);
    rt::insert_element(&v, v, 1, 5);
    rt::insert_element(&v, v, rt::new_double(2.9), 7);  // 2.9 is 2
    rt::insert_element(&v, v, 4, 20);                    // at length + 1: the end
    EXPECT_EQ(rt::sequence_block(v), block);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(elements_of(v), (Elements{5, 7, 10, 20}));

    // Room in front, as prepending leaves it: an insert near the front moves
    // the elements in front of it back, and the postfill stays.
    Object w = test::counting_to(8);
    rt::prepend_element(&w, w, 0);  // copied: 5 slots of front room
    ASSERT_EQ(front_room(w), 5);
    rt::insert_element(&w, w, 3, 100);
    EXPECT_EQ(front_room(w), 4);
    EXPECT_EQ(rt::sequence_block(w)->postfill, 0);
    EXPECT_EQ(elements_of(w), (Elements{0, 1, 100, 2, 3, 4, 5, 6, 7, 8}));
    // Near the end with no postfill it uses the front room as well.
    rt::insert_element(&w, w, 10, 200);
    EXPECT_EQ(front_room(w), 3);
    EXPECT_EQ(elements_of(w), (Elements{0, 1, 100, 2, 3, 4, 5, 6, 7, 200, 8}));
    rt::release_object(v);
    rt::release_object(w);
}

TEST(Insert, GrowingKeepsTheFrontRoomAndTheCounts) {
    // Exactly the bytes asked for: an overrun of the grown block shows under
    // AddressSanitizer.
    test::TestHeap heap;
    heap.install();
    Object d = rt::new_double(1.5);
    Object v = test::seq({1, 2, d, 4});
    rt::add_reference(d);  // watched here
    rt::take_slice((rt::sequences_state.slice_target = &v, v), 2, 4);  // in place: 1 slot in front
    ASSERT_EQ(front_room(v), 1);
    ASSERT_EQ(rt::sequence_block(v)->postfill, 0);
    rt::insert_element(&v, v, 3, 9);  // the front side is shorter: no growth
    EXPECT_EQ(front_room(v), 0);
    EXPECT_EQ(elements_of(v), (Elements{2, d, 9, 4}));
    rt::SequenceBlock* before = rt::sequence_block(v);
    rt::insert_element(&v, v, 2, 8);  // no room left: 4 + 1 + 4 slots
    EXPECT_NE(rt::sequence_block(v), before);
    EXPECT_EQ(capacity(v), 9);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 4);
    EXPECT_EQ(elements_of(v), (Elements{2, 8, d, 9, 4}));
    EXPECT_EQ(rt::count_of(d), 2);  // moved, not counted again
    rt::release_object(v);
    EXPECT_EQ(rt::count_of(d), 1);
}

TEST(Insert, ASharedSequenceIsLeftAsItWas) {
    test::fresh_storage();
    Object d = rt::new_double(0.25);
    Object s = test::seq({d, 2, 3, 4});
    Object v = s;
    rt::add_reference(s);
    Object x = rt::new_double(7.5);
    rt::insert_element(&v, v, 2, x);  // takes over x's reference
    EXPECT_NE(v, s);
    EXPECT_EQ(elements_of(s), (Elements{d, 2, 3, 4}));
    EXPECT_EQ(rt::count_of(s), 1);  // v gave its reference up
    EXPECT_EQ(elements_of(v), (Elements{d, x, 2, 3, 4}));
    EXPECT_EQ(capacity(v), 4 + 1 + 4);  // room as an append's copy has
    EXPECT_EQ(front_room(v), 0);
    EXPECT_EQ(rt::count_of(d), 2);
    EXPECT_EQ(rt::count_of(x), 1);

    // Into another variable: s is borrowed, the variable's old value goes.
    Object other = test::seq({rt::new_double(9.5)});
    Object old_element = rt::sequence_elements(other)[0];
    rt::add_reference(old_element);
    rt::insert_element(&other, s, 5, 0);
    EXPECT_EQ(elements_of(other), (Elements{d, 2, 3, 4, 0}));
    EXPECT_EQ(rt::count_of(s), 1);
    EXPECT_EQ(rt::count_of(d), 3);
    EXPECT_EQ(rt::count_of(old_element), 1);
    rt::release_object(v);
    rt::release_object(other);
    EXPECT_EQ(rt::count_of(d), 1);
}

TEST(Remove, InPlaceTheFreedSlotsBecomeRoom) {
    test::fresh_storage();
    Object d = rt::new_double(3.5), e = rt::new_double(4.5);
    Object v = test::seq({1, 2, d, e, 5, 6, 7, 8});
    rt::add_reference(d);
    rt::add_reference(e);
    rt::SequenceBlock* block = rt::sequence_block(v);
    rt::remove_elements(&v, v, 3, 4);  // two in front, four behind: the front closes up
    EXPECT_EQ(rt::sequence_block(v), block);
    EXPECT_EQ(front_room(v), 2);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(elements_of(v), (Elements{1, 2, 5, 6, 7, 8}));
    EXPECT_EQ(rt::count_of(d), 1);  // released by the removal
    EXPECT_EQ(rt::count_of(e), 1);
    rt::remove_elements(&v, v, 4, 5);  // three in front, one behind: the end closes up
    EXPECT_EQ(front_room(v), 2);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 2);
    EXPECT_EQ(elements_of(v), (Elements{1, 2, 5, 8}));
    rt::remove_elements(&v, v, 5, 4);  // empty, at length + 1
    rt::remove_elements(&v, v, rt::new_double(1.7), rt::new_double(4.2));
    EXPECT_EQ(elements_of(v), Elements{});
    EXPECT_EQ(rt::sequence_block(v), block);
    // The room serves the next inserts.
    rt::insert_element(&v, v, 1, 3);
    rt::insert_element(&v, v, 1, 4);
    EXPECT_EQ(rt::sequence_block(v), block);
    EXPECT_EQ(elements_of(v), (Elements{4, 3}));
    rt::release_object(v);
}

TEST(Remove, ASharedSequenceIsLeftAsItWas) {
    test::fresh_storage();
    Object d = rt::new_double(3.5), e = rt::new_double(4.5);
    Object s = test::seq({d, 2, e, 4});
    Object v = s;
    rt::add_reference(s);
    rt::remove_elements(&v, v, 2, 3);
    EXPECT_NE(v, s);
    EXPECT_EQ(elements_of(s), (Elements{d, 2, e, 4}));
    EXPECT_EQ(rt::count_of(s), 1);
    EXPECT_EQ(elements_of(v), (Elements{d, 4}));
    EXPECT_EQ(capacity(v), 2);  // exactly what remains
    EXPECT_EQ(rt::count_of(d), 2);
    EXPECT_EQ(rt::count_of(e), 1);  // left in s alone
    rt::release_object(v);
    rt::release_object(s);
}

// A sequence of n elements (n - 1 when a slice drops the first), some of
// them doubles and nested sequences so that counts are at stake, laid out
// in its block as the random choices go: with room in front, room behind,
// or none.
Object random_sequence(std::mt19937& random, int32_t n) {
    Object v = test::seq({});
    for (int32_t k = 0; k < n; ++k) {
        Object x = k;
        switch (random() % 4) {
            case 0: x = rt::new_double(k + 0.5); break;
            case 1: x = test::seq({rt::new_double(-k - 0.5), k}); break;
            default: break;
        }
        if (random() % 2) {
            rt::append_element(&v, v, x);
        } else {
            rt::prepend_element(&v, v, x);
        }
    }
    if (n > 0 && random() % 3 == 0) {
        rt::sequences_state.slice_target = &v;
        rt::take_slice(v, 1 + int32_t(random() % 2), n);
    }
    return v;
}

// The counts of the pointer elements of s, in order.
std::vector<int32_t> counts_of(Object s) {
    std::vector<int32_t> counts;
    for (Object e : elements_of(s)) counts.push_back(rt::is_pointer(e) ? rt::count_of(e) : 0);
    return counts;
}

TEST(InsertAndRemove, AgreeWithSlicesJoinedTogether) {
    test::fresh_storage();
    std::mt19937 random(28);
    for (int round = 0; round < 3000; ++round) {
        Object v = random_sequence(random, int32_t(random() % 40));
        int32_t n = rt::sequence_length(v);
        bool shared = random() % 3 == 0;
        if (shared) rt::add_reference(v);
        Object original = v;

        // The slow way: the slices before and after, joined around x.
        Object expected = 0, head = 0, tail = 0;
        bool inserting = round % 2 == 0;
        int32_t lo = 1 + int32_t(random() % uint32_t(n + 1));
        int32_t hi = inserting ? lo - 1 : lo - 1 + int32_t(random() % uint32_t(n - lo + 2));
        Object x = random() % 2 ? Object(round) : test::seq({rt::new_double(round + 0.5)});
        rt::sequences_state.slice_target = &head;
        rt::take_slice(v, 1, lo - 1);
        rt::sequences_state.slice_target = &tail;
        rt::take_slice(v, hi + 1, n);
        if (inserting) {
            rt::add_reference(x);
            rt::append_element(&head, head, x);
        }
        rt::concatenate(&expected, head, tail);
        rt::release_object(head);
        rt::release_object(tail);
        std::vector<int32_t> expected_counts = counts_of(expected);

        if (inserting) {
            rt::insert_element(&v, v, lo, x);
        } else {
            rt::release_object(x);
            rt::remove_elements(&v, v, lo, hi);
        }
        ASSERT_EQ(rt::compare_objects(v, expected), 0) << "round " << round;
        EXPECT_EQ(rt::count_of(v), 1);
        // A shared sequence is copied; an unshared one changes in place,
        // its block moving only when an insert grows it.
        if (shared || !inserting) {
            EXPECT_EQ(v != original, shared) << "round " << round;
        }
        if (shared) {
            EXPECT_EQ(rt::sequence_length(original), n);
            rt::release_object(original);
        }
        // The result and the slow way's hold each element that stays once
        // each, and nothing else does: their counts are what they were.
        EXPECT_EQ(counts_of(v), expected_counts) << "round " << round;
        rt::release_object(v);
        rt::release_object(expected);
    }
}

TEST(InsertAndRemoveDeathTest, Messages) {
    test::fresh_storage();
    Object atom = 5;
    Object v = test::seq({1, 2});
    EXPECT_FATAL(rt::insert_element(&atom, atom, 1, 0), "attempt to insert into an atom");
    EXPECT_FATAL(rt::insert_element(&v, v, test::seq({1}), 0), "insertion index must be an atom");
    EXPECT_FATAL(rt::insert_element(&v, v, 4, 0),
                 "insertion index 4 is out of bounds, inserting into a sequence of length 2");
    EXPECT_FATAL(rt::insert_element(&v, v, 0, 0),
                 "insertion index 0 is out of bounds, inserting into a sequence of length 2");
    EXPECT_FATAL(rt::insert_element(&v, v, rt::new_double(4294967297.0), 0),
                 "insertion index 4294967297 is out of bounds, inserting into a sequence of length 2");
    EXPECT_FATAL(rt::remove_elements(&atom, atom, 1, 1), "attempt to remove from an atom");
    EXPECT_FATAL(rt::remove_elements(&v, v, 1, test::seq({1})), "removal index must be an atom");
    EXPECT_FATAL(rt::remove_elements(&v, v, 0, 1),
                 "removal of elements 0 to 1 is out of bounds of a sequence of length 2");
    EXPECT_FATAL(rt::remove_elements(&v, v, 2, 3),
                 "removal of elements 2 to 3 is out of bounds of a sequence of length 2");
    EXPECT_FATAL(rt::remove_elements(&v, v, 3, 1),
                 "removal of elements 3 to 1 is out of bounds of a sequence of length 2");
    EXPECT_FATAL(rt::remove_elements(&v, v, 4, 3),
                 "removal of elements 4 to 3 is out of bounds of a sequence of length 2");
}

}  // namespace
