// Appending, prepending, concatenation and repetition: the capacities and
// postfills that growth leaves, shared operands left alone, and the counts
// of the elements after each operation.
#include <gtest/gtest.h>

#include "runtime/sequences/building.h"
#include "runtime/sequences/character_codes.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::capacity;
using test::elements_of;
using test::front_room;
using Elements = std::vector<Object>;

// A full sequence of n elements grows to n + n/4 + 4 slots, the quarter rounded down: 0 gives 0 +
// 0 + 4 = 4, and 4 gives 4 + 1 + 4 = 9. The appended element takes one of the new slots, which
// leaves postfills of 3 and 4.
TEST(Append, AnEmptyUnsharedSequenceGrowsToFourThenNine) {
    test::fresh_storage();
    Object v = test::seq({});
    Object d = rt::new_double(0.5);
    rt::append_element(&v, v, d);  // the append takes over d's reference
    EXPECT_EQ(capacity(v), 4);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 3);
    EXPECT_EQ(rt::count_of(d), 1);

    rt::SequenceBlock* block = rt::sequence_block(v);
    // Every append here uses up one spare slot: x = 2 leaves two, x = 4 leaves none, so the append
    // of 5 that follows has to grow.
    for (Object x = 2; x <= 4; ++x) {
        rt::append_element(&v, v, x);
        EXPECT_EQ(rt::sequence_block(v), block) << "append " << x << " needs no new room";
        EXPECT_EQ(rt::sequence_block(v)->postfill, 4 - x);
    }
    rt::append_element(&v, v, 5);
    EXPECT_EQ(capacity(v), 9);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 4);
    EXPECT_EQ(rt::count_of(v), 1);
    EXPECT_EQ(elements_of(v), (Elements{d, 2, 3, 4, 5}));
    // Growth moves the elements with the references they hold. A count of 2 here would mean that d
    // was counted again and would never be freed.
    EXPECT_EQ(rt::count_of(d), 1);
}

// Front room is the spare slots before the first element, as prepending leaves them. The capacity
// counts from the first element on, so the grown block has its 5 front slots besides the 15.
TEST(Append, GrowingKeepsTheFrontRoom) {
    // The test heap gives exactly the bytes asked for, so growth moves the
    // block and an overrun of the new size shows under AddressSanitizer.
    test::TestHeap heap;
    heap.install();
    Object v = test::counting_to(8);
    // The full block of 8 is replaced by one of 14 slots with the 9 elements at its end. That
    // leaves 5 in front and no postfill, so the next append must grow in spite of the room in
    // front.
    rt::prepend_element(&v, v, 0);
    ASSERT_EQ(front_room(v), 5);
    ASSERT_EQ(rt::sequence_block(v)->postfill, 0);
    rt::SequenceBlock* before = rt::sequence_block(v);

    rt::append_element(&v, v, 9);  // n = 9: room for 9 + 2 + 4 = 15
    EXPECT_NE(rt::sequence_block(v), before);
    EXPECT_EQ(front_room(v), 5);
    EXPECT_EQ(capacity(v), 15);
    EXPECT_EQ(elements_of(v), (Elements{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Ten of the 15 slots are in use, so exactly five more appends fit. The last of them writes
    // the final slot, where a block made too small would be overrun.
    for (Object x = 10; x <= 14; ++x) rt::append_element(&v, v, x);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(elements_of(v).back(), 14);
}

TEST(Append, ASharedSequenceIsLeftAsItWas) {
    test::fresh_storage();
    Object d = rt::new_double(1.5);
    Object s = test::seq({d, 2, 3, 4, 5});
    Object v = s;
    rt::add_reference(s);  // held by s and by v
    // The second reference forbids a change in place, although v is both the source and the
    // target: s must keep its elements, so v gets a new block.
    rt::append_element(&v, v, 6);

    EXPECT_NE(v, s);
    EXPECT_EQ(elements_of(s), (Elements{d, 2, 3, 4, 5}));
    EXPECT_EQ(rt::sequence_block(s)->postfill, 0);
    EXPECT_EQ(rt::count_of(s), 1);  // v gave its reference up
    EXPECT_EQ(elements_of(v), (Elements{d, 2, 3, 4, 5, 6}));
    EXPECT_EQ(capacity(v), 5 + 1 + 4);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 4);
    EXPECT_EQ(front_room(v), 0);
    // Once in s and once in the copy: the copy adds a reference for each pointer element, since
    // both sequences now hold it.
    EXPECT_EQ(rt::count_of(d), 2);
}

// When target and source differ, the source is only borrowed: s keeps its count of 1 and its
// elements, and the target's previous value is released after use.
TEST(Append, IntoAnotherVariableReleasesItsOldValue) {
    test::fresh_storage();
    Object s = test::seq({1});
    Object old = rt::new_double(9.0);
    Object v = old;
    rt::append_element(&v, s, 2);
    EXPECT_EQ(elements_of(v), (Elements{1, 2}));
    EXPECT_EQ(elements_of(s), (Elements{1}));
    EXPECT_EQ(rt::count_of(s), 1);
    // The record of 9.0 at the head of the free list shows that its last reference was given up.
    EXPECT_EQ(rt::values_state.double_free_list, rt::double_record(old));
}

// A prepend that finds no front room sizes the new block by the append's rule but sets the
// elements at its end. With 14 slots and 9 elements, 14 - 9 = 5 stay free in front, and later
// prepends need no copy until these are gone.
TEST(Prepend, ACopyPutsAllItsRoomInFront) {
    test::fresh_storage();
    Object d = rt::new_double(2.5);
    Object v = test::seq({d, 2, 3, 4, 5, 6, 7, 8});
    rt::prepend_element(&v, v, 0);  // n = 8: room for 8 + 2 + 4 = 14
    EXPECT_EQ(front_room(v), 5);
    EXPECT_EQ(rt::sequence_length(v), 9);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(rt::count_of(d), 1);  // counted into the copy, released with the old block

    rt::SequenceBlock* block = rt::sequence_block(v);
    for (Object x = -1; x >= -5; --x) {
        rt::prepend_element(&v, v, x);
        EXPECT_EQ(rt::sequence_block(v), block);
        // x is negative, so the sum counts down: -1 leaves 4 slots and -5 leaves 0.
        EXPECT_EQ(front_room(v), 5 + x);
    }
    EXPECT_EQ(elements_of(v), (Elements{-5, -4, -3, -2, -1, 0, d, 2, 3, 4, 5, 6, 7, 8}));

    rt::prepend_element(&v, v, -6);  // n = 14: room for 14 + 3 + 4 = 21
    // Of the 21 slots 15 are used, which leaves 6 in front.
    EXPECT_EQ(front_room(v), 6);
    EXPECT_EQ(rt::sequence_length(v), 15);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(elements_of(v).front(), -6);
    EXPECT_EQ(elements_of(v).back(), 8);
    EXPECT_EQ(rt::count_of(d), 1);
}

TEST(Prepend, ASharedSequenceIsLeftAsItWas) {
    test::fresh_storage();
    Object d = rt::new_double(2.5);
    Object s = test::seq({d, 2});
    Object v = s;
    rt::add_reference(s);
    Object x = rt::new_double(0.5);
    rt::prepend_element(&v, v, x);
    EXPECT_EQ(elements_of(s), (Elements{d, 2}));
    EXPECT_EQ(front_room(s), 0);
    EXPECT_EQ(rt::count_of(s), 1);
    EXPECT_EQ(elements_of(v), (Elements{x, d, 2}));
    // n = 2 gives 2 + 0 + 4 = 6 slots; the two old elements and the new one take three of them,
    // and 3 remain in front.
    EXPECT_EQ(front_room(v), 2 + 0 + 4 - 2 - 1);
    EXPECT_EQ(rt::count_of(d), 2);
    // The prepend takes over the caller's reference to x, so its count doesn't rise, while d is
    // now held by both s and v.
    EXPECT_EQ(rt::count_of(x), 1);
}

TEST(Concatenate, AtomsMakeAPair) {
    test::fresh_storage();
    Object d = rt::new_double(2.5);
    Object old = rt::new_double(7.0);
    Object v = old;
    // Unlike append_element, concatenate borrows its operands: the test keeps its own reference to
    // d and the pair adds another, which makes 2.
    rt::concatenate(&v, 1, d);
    EXPECT_EQ(elements_of(v), (Elements{1, d}));
    EXPECT_EQ(rt::count_of(d), 2);
    EXPECT_EQ(rt::values_state.double_free_list, rt::double_record(old));
}

// A sequence and an atom: the atom becomes one more element, at the end or
// in front, borrowed (its count rises once); an unshared variable grows in
// place, a shared sequence is left alone.
TEST(Concatenate, ASequenceAndAnAtomAddTheAtom) {
    test::fresh_storage();
    Object d = rt::new_double(2.5);
    Object v = test::seq({1, 2});
    rt::concatenate(&v, v, d);
    EXPECT_EQ(elements_of(v), (Elements{1, 2, d}));
    EXPECT_EQ(rt::count_of(d), 2);
    // The append behind this call gave 2 + 0 + 4 = 6 slots for three elements, so the next atom
    // finds three spare ones and the block stays where it is.
    rt::SequenceBlock* grown = rt::sequence_block(v);
    rt::concatenate(&v, v, 3);
    EXPECT_EQ(rt::sequence_block(v), grown);  // the append's postfill took it
    EXPECT_EQ(elements_of(v), (Elements{1, 2, d, 3}));

    Object shared = v;
    rt::add_reference(shared);
    rt::concatenate(&v, d, v);
    EXPECT_EQ(elements_of(v), (Elements{d, 1, 2, d, 3}));
    EXPECT_EQ(elements_of(shared), (Elements{1, 2, d, 3}));
    EXPECT_EQ(rt::count_of(shared), 1);  // v's old reference was released
    EXPECT_EQ(rt::count_of(d), 4);       // ours, once in shared, twice in v
}

TEST(Concatenate, TwoEmptySequencesGiveAnEmptyOne) {
    test::fresh_storage();
    Object a = test::seq({});
    Object v = a;
    // The variable is left operand, right operand and target at once, so its old value may be
    // released only after both operands have been read.
    rt::concatenate(&v, v, v);
    EXPECT_EQ(rt::sequence_length(v), 0);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(elements_of(v), Elements{});
}

TEST(Concatenate, SixteenAndOneGrowInPlaceThroughAppend) {
    test::fresh_storage();
    Object v = test::counting_to(16);
    Object d = rt::new_double(0.5);
    Object b = test::seq({d});
    // Joining in place needs an unshared left operand whose length exceeds 8 times the elements
    // that don't fit its postfill. Here the growth gives 16 + 4 + 4 = 24 slots, and 17 elements
    // leave 7 spare.
    rt::concatenate(&v, v, b);  // 16 > 8 * (1 - 0)
    EXPECT_EQ(capacity(v), 24);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 7);
    EXPECT_EQ(rt::sequence_length(v), 17);
    EXPECT_EQ(elements_of(v).back(), d);
    EXPECT_EQ(rt::count_of(d), 2);
    // The right operand is borrowed: b still holds d, and the joined sequence holds it a second
    // time.
    EXPECT_EQ(rt::count_of(b), 1);
}

TEST(Concatenate, EightAndOneMakeAnExactCopy) {
    test::fresh_storage();
    Object d = rt::new_double(0.5);
    Object a = test::seq({d, 2, 3, 4, 5, 6, 7, 8});
    Object v = a;
    rt::concatenate(&v, v, test::seq({9}));  // 8 > 8 * (1 - 0) is false
    EXPECT_NE(v, a);
    // The copy has just the 8 + 1 slots it needs, with no spare room as an append would leave, so
    // a further append to v would have to grow.
    EXPECT_EQ(capacity(v), 9);
    EXPECT_EQ(rt::sequence_block(v)->postfill, 0);
    EXPECT_EQ(elements_of(v), (Elements{d, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rt::count_of(d), 1);  // the old block released its reference
}

// A block of `length` elements 1..length with `postfill` spare slots.
Object with_postfill(int32_t length, int32_t postfill) {
    // The block is allocated for the full capacity and then shortened by setting its length, so
    // the spare slots lie behind the elements. It has one slot more than its capacity, which keeps
    // the end mark below within bounds even with a postfill of 0.
    rt::SequenceBlock* block = rt::new_sequence(length + postfill);
    for (int32_t i = 0; i < length; ++i) block->elements[i] = i + 1;
    block->elements[length] = rt::NoValue;
    block->length = length;
    block->postfill = postfill;
    return rt::sequence_object(block);
}

TEST(Concatenate, FillsThePostfillThenGrows) {
    test::TestHeap heap;
    heap.install();
    Object v = with_postfill(100, 5);
    Object d = rt::new_double(0.5);
    // The five numbers up to 105 fill the postfill, and 106 forces the growth. d comes after it,
    // so this also checks that the elements copied after the move are counted.
    Object b = test::seq({101, 102, 103, 104, 105, 106, d, 108, 109, 110});
    rt::concatenate(&v, v, b);  // 100 > 8 * (10 - 5): 5 copied, then growth to 105 + 26 + 4
    EXPECT_EQ(rt::sequence_length(v), 110);
    EXPECT_EQ(capacity(v), 135);
    Elements expected;
    for (Object i = 1; i <= 110; ++i) expected.push_back(i == 107 ? d : i);
    EXPECT_EQ(elements_of(v), expected);
    EXPECT_EQ(rt::count_of(d), 2);
}

TEST(Concatenate, ASequenceWithItselfInPlaceReadsTheMovedBlock) {
    test::TestHeap heap;
    heap.install();
    // 25 > 8 * (25 - 22): 22 elements fill the postfill, the 23rd grows and
    // moves the block, and the last two must be read from the new block.
    Object v = with_postfill(25, 22);
    Object d = rt::new_double(0.5);
    // This replaces the integer 25, which has no count to release, and hands d's only reference to
    // v. As the last element, d is among those read after the block has moved.
    rt::sequence_elements(v)[24] = d;
    rt::SequenceBlock* before = rt::sequence_block(v);
    rt::concatenate(&v, v, v);
    EXPECT_NE(rt::sequence_block(v), before) << "the test needs growth to move the block";
    Elements half;
    for (Object i = 1; i <= 24; ++i) half.push_back(i);
    half.push_back(d);
    Elements expected = half;
    expected.insert(expected.end(), half.begin(), half.end());
    EXPECT_EQ(elements_of(v), expected);
    // 25 elements and 22 spare slots make 47, the length at which the growth happens, so the
    // quarter is taken of 47 and not of 25.
    EXPECT_EQ(capacity(v), 47 + 11 + 4);
    EXPECT_EQ(rt::count_of(d), 2);
}

TEST(Concatenate, CopiesCountBeforeTheOldValueGoes) {
    test::fresh_storage();
    Object d = rt::new_double(0.5);
    Object a = test::seq({d, 2});
    Object v = a;
    // 2 > 8 * (2 - 0) is false. The copy raises d's count from 1 to 3, and freeing a brings it
    // down to 2; were a released first, d would be freed while the copy still needed it.
    rt::concatenate(&v, v, v);  // too short to grow in place: a copy, then a is freed
    EXPECT_EQ(elements_of(v), (Elements{d, 2, d, 2}));
    EXPECT_EQ(rt::count_of(d), 2);

    Object shared = test::seq({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Object w = shared;
    rt::add_reference(shared);
    // By length alone 16 and 1 would grow in place, but the second reference rules that out, and
    // the result is an exact copy without postfill.
    rt::concatenate(&w, w, test::seq({17}));
    EXPECT_EQ(rt::sequence_length(shared), 16);
    EXPECT_EQ(rt::count_of(shared), 1);
    EXPECT_EQ(rt::sequence_length(w), 17);
    EXPECT_EQ(rt::sequence_block(w)->postfill, 0);
}

TEST(Repeat, CountsTheElementOnce) {
    test::fresh_storage();
    Object none = rt::repeat_element(7, 0);
    EXPECT_EQ(elements_of(none), Elements{});

    Object n = rt::new_double(2.9);
    // The count is truncated toward zero, so 2.9 repeats twice and -0.5 becomes 0, an empty
    // sequence and no error.
    EXPECT_EQ(elements_of(rt::repeat_element(7, n)), (Elements{7, 7}));
    EXPECT_EQ(rt::count_of(n), 1);
    EXPECT_EQ(elements_of(rt::repeat_element(7, rt::new_double(-0.5))), Elements{});

    Object s = test::seq({1});
    Object three = rt::repeat_element(s, 3);
    EXPECT_EQ(elements_of(three), (Elements{s, s, s}));
    // The test's own reference and one for each of the three slots: the argument is borrowed, not
    // taken over.
    EXPECT_EQ(rt::count_of(s), 4);
    EXPECT_EQ(rt::count_of(three), 1);
    EXPECT_EQ(rt::sequence_block(three)->postfill, 0);

    // Past whole runs of ten, the tail is filled one by one.
    Object d = rt::new_double(0.25);
    Object many = rt::repeat_element(d, 25);
    EXPECT_EQ(elements_of(many), Elements(25, d));
    EXPECT_EQ(rt::count_of(d), 26);
}

TEST(Repeat, FillRepeatedReturnsTheSlotAfterTheLast) {
    test::fresh_storage();
    Object slots[14];
    // A guard behind the 13 slots to be filled: one run of ten and three single ones must stop
    // just before it.
    slots[13] = -7;
    Object d = rt::new_double(0.25);
    EXPECT_EQ(rt::fill_repeated(slots, d, 13), slots + 13);
    EXPECT_EQ(Elements(slots, slots + 13), Elements(13, d));
    EXPECT_EQ(slots[13], -7);
    EXPECT_EQ(rt::count_of(d), 14);
    // A count of 0 writes nothing and returns the start, so a caller can go on from the returned
    // slot in every case.
    EXPECT_EQ(rt::fill_repeated(slots, 5, 0), slots);
}

TEST(RepeatDeathTest, BadCounts) {
    test::fresh_storage();
    EXPECT_FATAL(rt::repeat_element(1, -1), "repetition count must not be negative");
    // -1.5 truncates to -1 and is refused, whereas -0.5 in the test above truncates to 0 and is
    // accepted: the sign is judged after the truncation.
    EXPECT_FATAL(rt::repeat_element(1, rt::new_double(-1.5)), "repetition count must not be negative");
    EXPECT_FATAL(rt::repeat_element(1, test::seq({3})), "repetition count must be an atom");
    // 4 * (count + 1) + 16 bytes would wrap around 32 bits.
    EXPECT_FATAL(rt::repeat_element(1, rt::MAX_INTEGER), "Your program has run out of memory.\nOne moment please...");
}

TEST(CharOfElementDeathTest, TruncatesDoublesAndRefusesSequences) {
    test::fresh_storage();
    EXPECT_EQ(rt::char_of_element(65), 65);
    EXPECT_EQ(rt::char_of_element(rt::new_double(65.7)), 65);
    // Truncation is toward zero; rounding down would give -2.
    EXPECT_EQ(rt::char_of_element(rt::new_double(-1.5)), -1);
    EXPECT_FATAL(rt::char_of_element(test::seq({65})), "sequence found inside character string");
}

}  // namespace
