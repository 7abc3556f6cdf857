// Slices: the bound checks in their order, cutting in place against
// copying, and assigning atoms and sequences to a slice.
#include <gtest/gtest.h>

#include <string>

#include "runtime/sequences/building.h"
#include "runtime/sequences/slices.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::elements_of;
using test::front_room;
using Elements = std::vector<Object>;

// A table of accepted bounds runs in this process, then each rejected case runs in a child through
// EXPECT_FATAL. Most rejected rows break several rules at once, so the message shows which check
// comes first: atom, lower index, upper index, length, start, end.
TEST(CheckSliceDeathTest, TheSixChecksInTheirOrder) {
    test::fresh_storage();
    Object five = test::counting_to(5);
    const struct {
        int32_t lo, hi;
    } valid[] = {{1, 5}, {6, 5}, {1, 0}, {3, 2}, {5, 5}, {2, 4}};
    // The length passed is hi - lo + 1, so {6, 5} gives 0. An empty slice may start one past the
    // last element, while {6, 6} below, with length 1, may not.
    for (const auto& c : valid) rt::check_slice(five, c.lo, c.hi, c.hi - c.lo + 1);

    const struct {
        int32_t lo, hi;
        const char* message;
    } invalid[] = {
        {6, 6, "slice starts past end of sequence (6 > 5)"},
        {7, 6, "slice starts past end of sequence (7 > 5)"},
        {1, 6, "slice ends past end of sequence (6 > 5)"},
        {0, 3, "slice lower index is less than 1 (0)"},
        {0, -1, "slice lower index is less than 1 (0)"},  // lo before hi
        {4, 2, "slice length is less than 0 (-1)"},
        {2, -1, "slice upper index is less than 0 (-1)"},  // hi before the length
        {9, 7, "slice length is less than 0 (-1)"},        // the length before the start
        {-5, 1, "slice lower index is less than 1 (-5)"},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.message);
        EXPECT_FATAL(rt::check_slice(five, c.lo, c.hi, c.hi - c.lo + 1), c.message);
    }
    // Every other argument is out of range as well, so this message shows that the atom check
    // precedes all the bound checks.
    EXPECT_FATAL(rt::check_slice(3, 0, -5, -6), "attempt to slice an atom");
    EXPECT_FATAL(rt::check_slice(rt::new_double(1.5), 1, 1, 1), "attempt to slice an atom");
}

// A 100-element sequence whose first and last elements are doubles, held
// by *variable, which is also the slice target.
struct Hundred {
    Object variable;
    Object first, last;  // kept alive by references of our own, to watch their counts

    // Leaves each double with a count of 2: one reference from its slot and one from this struct.
    // A test can then see a slot's reference go without the double being freed.
    Hundred() {
        test::fresh_storage();
        variable = test::counting_to(100);
        first = rt::new_double(0.5);
        last = rt::new_double(100.5);
        // The slot is overwritten without a release, since it held a plain integer, which carries
        // no reference.
        rt::sequence_elements(variable)[0] = first;
        rt::sequence_elements(variable)[99] = last;
        rt::add_reference(first);
        rt::add_reference(last);
        // The runtime keeps the address of this member, so the object must stay where it is and
        // outlive the calls that write through the target.
        rt::sequences_state.slice_target = &variable;
    }
};

TEST(TakeSlice, MostOfAnUnsharedSequenceIsCutInPlace) {
    Hundred h;
    Object s = h.variable;
    rt::SequenceBlock* block = rt::sequence_block(s);
    // The slice keeps 98 elements, so 8 * (98 + 1) = 792 is well above 104 and the block is
    // reused.
    rt::take_slice(s, 2, 99);  // W = 104 < 8 * 99
    EXPECT_EQ(h.variable, s);
    // Cutting moves the element pointer past the dropped first slot. The dropped last slot becomes
    // postfill.
    EXPECT_EQ(block->elements, block->slots() + 1);
    EXPECT_EQ(block->postfill, 1);
    EXPECT_EQ(block->length, 98);
    EXPECT_EQ(elements_of(s).front(), 2);
    EXPECT_EQ(elements_of(s).back(), 99);
    // The cut released the reference of the dropped slot, so only the fixture's own is left.
    EXPECT_EQ(rt::count_of(h.first), 1);
    EXPECT_EQ(rt::count_of(h.last), 1);

    // The dropped slots serve the next prepend and append in place.
    rt::prepend_element(&h.variable, h.variable, 1);
    rt::append_element(&h.variable, h.variable, 100);
    EXPECT_EQ(rt::sequence_block(h.variable), block);
    EXPECT_EQ(front_room(h.variable), 0);
    EXPECT_EQ(block->postfill, 0);
    EXPECT_EQ(test::capacity(h.variable), 100);
}

TEST(TakeSlice, TwelveOfAHundredAreCopiedThirteenAreCut) {
    {
        Hundred h;
        Object s = h.variable;
        // 8 * (12 + 1) is exactly 104 and the comparison is strict, so 12 is the largest length
        // still copied from this block.
        rt::take_slice(s, 1, 12);  // 104 < 8 * 13 is false
        EXPECT_NE(h.variable, s);
        EXPECT_EQ(elements_of(h.variable), (Elements{h.first, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(rt::sequence_block(h.variable)->postfill, 0);
        EXPECT_EQ(rt::count_of(h.first), 2);  // ours and the copy's; the old block is gone
        EXPECT_EQ(rt::count_of(h.last), 1);
    }
    {
        Hundred h;
        Object s = h.variable;
        rt::take_slice(s, 1, 13);  // 104 < 8 * 14
        EXPECT_EQ(h.variable, s);
        EXPECT_EQ(rt::sequence_length(s), 13);
        // 100 - 13 = 87 slots stay behind the slice as spare room.
        EXPECT_EQ(rt::sequence_block(s)->postfill, 87);
        EXPECT_EQ(front_room(s), 0);
        EXPECT_EQ(rt::count_of(h.first), 2);
        // The slot of the last double is still part of the block, but as spare room it must no
        // longer hold a reference.
        EXPECT_EQ(rt::count_of(h.last), 1);
    }
}

TEST(TakeSlice, ASharedSequenceIsCopiedBeforeItIsReleased) {
    Hundred h;
    Object s = h.variable;
    rt::add_reference(s);  // another holder keeps s
    // By size alone 99 elements would be cut in place (104 < 800); the second reference is what
    // forces the copy.
    rt::take_slice(s, 1, 99);
    EXPECT_NE(h.variable, s);
    EXPECT_EQ(rt::count_of(s), 1);
    EXPECT_EQ(rt::sequence_length(s), 100);
    EXPECT_EQ(rt::sequence_length(h.variable), 99);
    // Three holders: the fixture, the first slot of s and the first slot of the copy.
    EXPECT_EQ(rt::count_of(h.first), 3);

    // Into a variable that held something else, s keeps its count.
    Object other = rt::new_double(3.0);
    rt::sequences_state.slice_target = &other;
    // s has a count of 1 here, yet it must not be cut, because the target variable is not the one
    // holding it.
    rt::take_slice(s, 100, 100);
    EXPECT_EQ(elements_of(other), Elements{h.last});
    EXPECT_EQ(rt::count_of(s), 1);
    EXPECT_EQ(rt::count_of(h.last), 3);
}

TEST(TakeSlice, EmptySlicesAndDoubleIndexes) {
    Hundred h;
    Object s = h.variable;
    Object result = 0;
    rt::sequences_state.slice_target = &result;
    rt::take_slice(s, 3, 2);
    EXPECT_EQ(elements_of(result), Elements{});
    // Start 101 with end 100 is the empty slice just past the last element, which the bound checks
    // accept.
    rt::take_slice(s, 101, 100);
    EXPECT_EQ(elements_of(result), Elements{});

    // Double indexes are truncated, not rounded: 2.7 becomes 2 and 4.2 becomes 4, hence three
    // elements.
    rt::take_slice(s, rt::new_double(2.7), rt::new_double(4.2));
    EXPECT_EQ(elements_of(result), (Elements{2, 3, 4}));
    EXPECT_EQ(rt::count_of(s), 1);

    // An unshared empty sequence sliced into itself stays a sequence.
    Object empty = test::seq({});
    rt::sequences_state.slice_target = &empty;
    rt::take_slice(empty, 1, 0);
    EXPECT_EQ(elements_of(empty), Elements{});
}

TEST(TakeSliceDeathTest, SequenceIndexes) {
    Hundred h;
    Object s = h.variable;
    EXPECT_FATAL(rt::take_slice(s, test::seq({2}), 3), "slice lower index is not an atom");
    EXPECT_FATAL(rt::take_slice(s, 2, test::seq({3})), "slice upper index is not an atom");
    // With both indexes wrong, the lower one is reported.
    EXPECT_FATAL(rt::take_slice(s, test::seq({2}), test::seq({3})), "slice lower index is not an atom");
}

TEST(AssignSlice, AnAtomGoesIntoEverySlot) {
    test::fresh_storage();
    Object replaced = rt::new_double(9.5);
    Object v = test::seq({replaced, 2, 3, 4});
    rt::sequences_state.assign_slice_target = &v;
    Object half = rt::new_double(0.5);
    rt::assign_slice(1, 3, half);
    EXPECT_EQ(elements_of(v), (Elements{half, half, half, 4}));
    // Three slots plus the local reference.
    EXPECT_EQ(rt::count_of(half), 4);
    // The slot held the only reference to the replaced double, so overwriting it frees the record,
    // which is then at the head of the free list.
    EXPECT_EQ(rt::values_state.double_free_list, rt::double_record(replaced));

    // The slots already holding the double lose their references only after
    // it was counted for its new places.
    rt::release_object(half);
    // Only the three slots hold the double now. Releasing them before counting the new places
    // would take it to zero and free it while it is still being assigned.
    rt::assign_slice(rt::new_double(1.9), 3, half);
    EXPECT_EQ(elements_of(v), (Elements{half, half, half, 4}));
    EXPECT_EQ(rt::count_of(half), 3);
    // Bounds 5 and 4 select no slots, so nothing is written.
    rt::assign_slice(5, 4, 7);
    EXPECT_EQ(elements_of(v), (Elements{half, half, half, 4}));
}

TEST(AssignSlice, ASequenceGivesItsElements) {
    test::fresh_storage();
    Object d = rt::new_double(0.5);
    Object v = test::seq({1, 2, 3, 4});
    rt::sequences_state.assign_slice_target = &v;
    Object w = test::seq({d, 8});
    rt::assign_slice(2, 3, w);
    EXPECT_EQ(elements_of(v), (Elements{1, d, 8, 4}));
    // The element is shared, not moved: one reference from w and one from v.
    EXPECT_EQ(rt::count_of(d), 2);
    EXPECT_EQ(rt::count_of(w), 1);

    // Assigning a sequence to all of itself: each element is counted before
    // its slot lets go of it.
    rt::release_object(w);
    // With w gone, d is held only by its slot in v, which is both source and target here. The
    // counts below show that the assignment leaves no extra reference on d or on v.
    rt::assign_slice(1, 4, v);
    EXPECT_EQ(elements_of(v), (Elements{1, d, 8, 4}));
    EXPECT_EQ(rt::count_of(d), 1);
    EXPECT_EQ(rt::count_of(v), 1);
}

TEST(AssignSlice, ASharedTargetGetsItsOwnCopy) {
    test::fresh_storage();
    Object d = rt::new_double(0.5);
    Object other = test::seq({d, 2, 3});
    Object v = other;
    rt::add_reference(other);
    rt::sequences_state.assign_slice_target = &v;
    // Writing in place would also change other, which holds the same block, so v must first get a
    // block of its own.
    rt::assign_slice(2, 2, 20);
    EXPECT_NE(v, other);
    EXPECT_EQ(elements_of(other), (Elements{d, 2, 3}));
    EXPECT_EQ(elements_of(v), (Elements{d, 20, 3}));
    EXPECT_EQ(rt::count_of(other), 1);
    EXPECT_EQ(rt::count_of(v), 1);
    // d lies outside the assigned slice, but the copy holds it too and so adds a reference.
    EXPECT_EQ(rt::count_of(d), 2);
}

TEST(AssignSliceDeathTest, WrongLengthsAndSequenceIndexes) {
    test::fresh_storage();
    Object v = test::counting_to(5);
    rt::sequences_state.assign_slice_target = &v;
    EXPECT_FATAL(rt::assign_slice(2, 3, test::seq({7, 8, 9})),
                 "lengths do not match on assignment to slice (2 != 3)");
    // An empty slice does not grow to take elements: 2 - 3 + 1 = 0 slots against one element is an
    // error.
    EXPECT_FATAL(rt::assign_slice(3, 2, test::seq({7})), "lengths do not match on assignment to slice (0 != 1)");
    EXPECT_FATAL(rt::assign_slice(test::seq({2}), 3, 0), "slice lower index is not an atom");
    EXPECT_FATAL(rt::assign_slice(2, test::seq({3}), 0), "slice upper index is not an atom");
}

}  // namespace
