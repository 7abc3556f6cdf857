// The Object encoding, the constructors and releasing records.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/build_switches.h"
#include "runtime/values/object.h"
#include "runtime/values/text_scratch.h"
#include "runtime/values/walk_stack.h"
#include "support/deep_nest.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;

// The four kinds fill neighbouring ranges of the 32-bit pattern, and the cases sit on both sides
// of each border. From 0x80000000 to 0x9FFFFFFF lie sequences, from 0xA0000000 to 0xBFFFFFFE
// doubles, then the single pattern NoValue, and from 0xC0000000 round through 0 to 0x3FFFFFFF the
// integers.
TEST(Encoding, ClassifiesTheRangeEnds) {
    struct Case {
        uint32_t pattern;
        bool integer, pointer, is_double, sequence;
    };
    const Case cases[] = {
        {0x3FFFFFFFu, true, false, false, false},   // 1073741823
        {0xC0000000u, true, false, false, false},   // -1073741824
        {0x00000000u, true, false, false, false},
        {0xFFFFFFFFu, true, false, false, false},   // -1
        {0xBFFFFFFFu, false, false, false, false},  // NoValue
        {0xBFFFFFFEu, false, true, true, false},
        {0xA0000000u, false, true, true, false},
        {0x9FFFFFFFu, false, true, false, true},
        {0x80000000u, false, true, false, true},
    };
    for (const Case& c : cases) {
        Object x = Object(c.pattern);
        EXPECT_EQ(rt::is_integer(x), c.integer) << std::hex << c.pattern;
        EXPECT_EQ(rt::is_pointer(x), c.pointer) << std::hex << c.pattern;
        EXPECT_EQ(rt::is_double(x), c.is_double) << std::hex << c.pattern;
        EXPECT_EQ(rt::is_sequence(x), c.sequence) << std::hex << c.pattern;
    }
    // NoValue is one below the lowest integer, -1073741824, so a range check that is off by one
    // would take it for an integer.
    EXPECT_EQ(rt::NoValue, -1073741825);
}

// Two integers in range add up to between -2147483648 and 2147483646, so their sum never overflows
// 32 bits and can be tested after the addition. The lowest case is written as a subtraction
// because 2147483648 does not fit an int literal.
TEST(Encoding, TheSumTestAcceptsExactlyTheIntegerRange) {
    const struct {
        int32_t sum;
        bool fits;
    } cases[] = {{1073741823, true},  {1073741824, false},  {-1073741824, true}, {-1073741825, false},
                 {2147483647, false}, {-2147483647 - 1, false}, {0, true},        {-1, true}};
    for (const auto& c : cases) EXPECT_EQ(rt::sum_fits_integer(c.sum), c.fits) << c.sum;
}

// The fraction is cut towards zero first, then the value is taken modulo 4294967296 and read as
// signed: -2147483649 + 4294967296 = 2147483647. Beyond the signed 64-bit range, about 9.22e18,
// the result is 0, as it is for NaN and the infinities.
TEST(Encoding, TruncatingADoubleKeepsTheLow32Bits) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {{2.7, 2},           {-2.7, -2},         {-0.5, 0},
                 {4294967297.0, 1},  {3000000000.0, -1294967296},
                 {2147483648.0, -2147483647 - 1},       {-2147483649.0, 2147483647},
                 {9.3e18, 0},        {-9.3e18, 0},       {NAN, 0},
                 {INFINITY, 0},      {1e300, 0},         {4294967295.0, -1}};
    for (const auto& c : cases) EXPECT_EQ(rt::truncate_to_int32(c.value), c.expected) << c.value;
}

// A whole value such as 3.0 must not turn into the integer 3 on the way into a record.
TEST(Records, DoublesStayDoubles) {
    test::fresh_storage();
    Object d = rt::new_double(3.0);
    ASSERT_TRUE(rt::is_double(d));
    EXPECT_EQ(rt::double_value(d), 3.0);
    EXPECT_EQ(rt::count_of(d), 1);
    // A pointer kind has at most 2^29 patterns, which reach across a 32-bit address space only if
    // records lie on 8-byte boundaries.
    EXPECT_EQ(rt::record_address(d) % 8, 0u);
}

TEST(Records, NewSequenceAndStrings) {
    test::fresh_storage();
    rt::SequenceBlock* empty = rt::new_sequence(0);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->count, 1);
    EXPECT_EQ(empty->postfill, 0);
    EXPECT_EQ(empty->elements, empty->slots());
    // NoValue stands after the last element even when there is none, so a walk that stops at it
    // needs no length.
    EXPECT_EQ(empty->elements[0], rt::NoValue);

    Object none = rt::new_string("");
    ASSERT_TRUE(rt::is_sequence(none));
    EXPECT_EQ(rt::sequence_length(none), 0);

    Object text = rt::new_string("A\xE9z");
    ASSERT_EQ(rt::sequence_length(text), 3);
    EXPECT_EQ(rt::sequence_elements(text)[0], 65);
    // The byte 0xE9 must be widened as unsigned; through a signed char it would arrive as -23.
    EXPECT_EQ(rt::sequence_elements(text)[1], 233);
    EXPECT_EQ(rt::sequence_elements(text)[2], 122);
    EXPECT_EQ(rt::sequence_elements(text)[3], rt::NoValue);

    // A value list counts its pointer elements once more; the caller's stay.
    Object d = rt::new_double(0.5);
    Object list = rt::sequence_of({7, d, text, d});
    ASSERT_EQ(rt::sequence_length(list), 4);
    EXPECT_EQ(rt::sequence_elements(list)[0], 7);
    EXPECT_EQ(rt::sequence_elements(list)[3], d);
    EXPECT_EQ(rt::sequence_elements(list)[4], rt::NoValue);
    // The caller's reference and the two slots that hold d make 3; text stands in one slot, hence
    // 2. Releasing the list must take off exactly what the slots added.
    EXPECT_EQ(rt::count_of(d), 3);
    EXPECT_EQ(rt::count_of(text), 2);
    rt::release_object(list);
    EXPECT_EQ(rt::count_of(d), 1);
    EXPECT_EQ(rt::count_of(text), 1);
}

// {1.5, {2.5}}
Object nested_pair() {
    // Each new record starts with a count of 1, and that reference moves into the slot it is
    // stored in, so nothing is added here. The caller owns the one reference to the result.
    rt::SequenceBlock* inner = rt::new_sequence(1);
    inner->elements[0] = rt::new_double(2.5);
    rt::SequenceBlock* outer = rt::new_sequence(2);
    outer->elements[0] = rt::new_double(1.5);
    outer->elements[1] = rt::sequence_object(inner);
    return rt::sequence_object(outer);
}

TEST(Release, FreedDoublesAreReusedMostRecentFirst) {
    test::fresh_storage();
    Object s = nested_pair();
    // The records are noted before the release, since s and its elements may not be decoded
    // afterwards.
    rt::BoxedDouble* first = rt::double_record(rt::sequence_elements(s)[0]);
    rt::BoxedDouble* second = rt::double_record(rt::sequence_elements(rt::sequence_elements(s)[1])[0]);
    rt::release_object(s);
    // The outer 1.5 is freed before the inner 2.5, and each freed double becomes the head of the
    // list, so the inner one comes out first.
    EXPECT_EQ(rt::values_state.double_free_list, second);
    EXPECT_EQ(rt::free_double_link(second), first);
    EXPECT_EQ(rt::values_state.cache_weight, 1 + 1 + 2 + 2);  // two doubles, two blocks
    EXPECT_EQ(rt::double_record(rt::new_double(7.0)), second);
    EXPECT_EQ(rt::double_record(rt::new_double(8.0)), first);
    // Taking the two doubles back off the list lowers the weight from 6 to 4, which is the two
    // blocks still cached.
    EXPECT_EQ(rt::values_state.cache_weight, 4);
}

// A random run of assignments to a few variables: new doubles, copies of
// other variables, integers, and sequences holding a variable and a new
// double, so that old values of every kind are released, shared or not.
// Each step appends what it leaves behind to the trace: every variable's
// kind, value, record and count, the records on the double free list in
// order, and cache_weight. Records are named by the order in which the run
// first met them, so two runs on fresh storage can be compared.
std::vector<std::string> assignment_run(bool in_one_step) {
    test::fresh_storage();
    std::map<uintptr_t, int> names;
    // emplace leaves a known address under its old name, and the size is read before the
    // insertion, so the first address met is 0. A record that is freed and used again keeps its
    // name, which lets the trace show the order of reuse.
    auto name = [&](uintptr_t address) { return names.emplace(address, int(names.size())).first->second; };
    Object variables[5] = {0, 0, 0, 0, 0};
    // The fixed seed gives both runs the same draws. No draw may depend on in_one_step, or the
    // runs would part for reasons that have nothing to do with the assignment.
    std::mt19937 random(77);
    std::vector<std::string> trace;
    for (int step = 0; step < 20000; ++step) {
        Object& target = variables[random() % 5];
        const Object& other = variables[random() % 5];
        double value = double(random() % 1000) / 8.0;
        switch (random() % 6) {
            case 0:
            case 1:
            case 2:
                if (in_one_step) {
                    rt::assign_new_double(target, value);
                } else {
                    rt::assign(target, rt::new_double(value));
                }
                break;
            case 3:
                // assign takes over a reference, so a copy has to be counted first. When target
                // and other are the same variable, that extra count also keeps the record alive
                // while the old value is released.
                rt::add_reference(other);
                rt::assign(target, other);
                break;
            case 4: rt::assign(target, Object(random() % 100)); break;
            default: {
                rt::SequenceBlock* pair = rt::new_sequence(2);
                // The slot needs a reference of its own. If other is also the target, its old
                // value lives on inside the new pair, and repeated draws of this kind build deeper
                // nests.
                rt::add_reference(other);
                pair->elements[0] = other;
                pair->elements[1] = rt::new_double(value);
                rt::assign(target, rt::sequence_object(pair));
                break;
            }
        }
        std::string line;
        for (Object v : variables) {
            line += rt::is_integer(v) ? "i" + std::to_string(v)
                    : rt::is_double(v) ? "d" + std::to_string(rt::double_value(v))
                                       : "s" + std::to_string(rt::sequence_length(v));
            if (rt::is_pointer(v)) line += "@" + std::to_string(name(rt::record_address(v))) + "#" + std::to_string(rt::count_of(v));
            line += " ";
        }
        line += "|";
        // Walking from the head records the order of the free doubles, not just which ones are
        // free; a different order would hand out different records later.
        for (rt::BoxedDouble* d = rt::values_state.double_free_list; d != nullptr; d = rt::free_double_link(d)) {
            line += " " + std::to_string(name(uintptr_t(d)));
        }
        trace.push_back(line + " | " + std::to_string(rt::values_state.cache_weight));
    }
    for (Object v : variables) rt::release_object(v);
    return trace;
}

// assign_new_double, which writes the free list's head and cache_weight
// once, leaves everything as new_double and assign do.
TEST(Release, AssigningANewDoubleInOneStepMatchesTheTwoSteps) {
    // Each run resets the storage, so the traces are kept as text and compared only after both
    // runs are over.
    const std::vector<std::string> one_step = assignment_run(true), two_steps = assignment_run(false);
    ASSERT_EQ(one_step.size(), two_steps.size());
    for (size_t step = 0; step < one_step.size(); ++step) {
        // The first difference ends the test, as the steps after it would mostly repeat the same
        // divergence.
        ASSERT_EQ(one_step[step], two_steps[step]) << "after step " << step;
    }
}

TEST(Release, ASharedChildLosesBothReferencesAndIsFreedOnce) {
    test::TestHeap heap;
    heap.install();
    // The first reference to the child goes into slot 0 and the added one pays for slot 1.
    // Releasing the parent must therefore take the count from 2 to 1 to 0 and free the child only
    // at the second slot.
    rt::SequenceBlock* child = rt::new_sequence(1);
    child->elements[0] = rt::new_double(0.25);
    Object c = rt::sequence_object(child);
    rt::SequenceBlock* parent = rt::new_sequence(2);
    parent->elements[0] = c;
    parent->elements[1] = c;
    rt::add_reference(c);
    ASSERT_EQ(child->count, 2);
    rt::release_object(rt::sequence_object(parent));
    // Two blocks and one double on the free lists, nothing twice.
    EXPECT_EQ(rt::values_state.cache_weight, 2 + 2 + 1);
    // Released records wait in the allocator's caches; only the flush hands blocks to the test
    // heap, whose list of released addresses would otherwise say nothing about them.
    rt::flush_caches();
    std::set<void*> distinct(heap.released.begin(), heap.released.end());
    EXPECT_EQ(distinct.size(), heap.released.size());
}

TEST(Release, ASharedChildThatStaysAliveKeepsItsContents) {
    test::fresh_storage();
    rt::SequenceBlock* child = rt::new_sequence(1);
    child->elements[0] = rt::new_double(0.75);
    Object c = rt::sequence_object(child);
    rt::SequenceBlock* parent = rt::new_sequence(1);
    parent->elements[0] = c;
    rt::add_reference(c);  // also held elsewhere
    // This drops the child's count from 2 to 1, so the release must stop there and leave the
    // child's own elements alone.
    rt::release_object(rt::sequence_object(parent));
    EXPECT_EQ(child->count, 1);
    EXPECT_EQ(child->length, 1);
    EXPECT_EQ(rt::double_value(child->elements[0]), 0.75);
}

TEST(Release, ADeepNestIsReleasedWithoutRecursion) {
    test::TestHeap heap;
    heap.install();
    // 100000 levels {{{...{1.5}...}}}, released on a 64 KiB stack: a
    // recursive release would need a frame or more per level.
    constexpr int depth = 100000;
    rt::SequenceBlock* innermost = rt::new_sequence(2);
    innermost->elements[0] = 7;
    innermost->elements[1] = rt::new_double(1.5);
    Object s = rt::sequence_object(innermost);
    // Counting starts at 1 because the innermost sequence is already a level, which gives 100000
    // doubles in all.
    for (int i = 1; i < depth; ++i) {
        rt::SequenceBlock* outer = rt::new_sequence(3);
        outer->elements[0] = i;
        // The nested sequence sits between an integer and a double, so the release has to come
        // back to every level after going down and finish the slot that is left.
        outer->elements[1] = s;
        outer->elements[2] = rt::new_double(i);
        s = rt::sequence_object(outer);
    }
    int doubles = 0;
    test::on_small_stack([s] { rt::release_object(s); });
    for (rt::BoxedDouble* d = rt::values_state.double_free_list; d; d = rt::free_double_link(d)) ++doubles;
    EXPECT_EQ(doubles, depth);
    // 100000 blocks at 2 and 100000 doubles at 1 make 300000: everything released is still cached.
    EXPECT_EQ(rt::values_state.cache_weight, depth * 2 + depth);
}

TEST(Release, IntegersAndNoValueAreNeverCounted) {
    test::fresh_storage();
    // None of these values refers to a record, so counting one would read or write memory at a
    // meaningless address. NoValue needs its own case, as it is neither an integer nor a pointer.
    for (Object x : {Object(0), rt::MAX_INTEGER, rt::MIN_INTEGER, rt::NoValue}) {
        rt::add_reference(x);
        rt::release_object(x);
    }
    EXPECT_EQ(rt::values_state.cache_weight, 0);
}

TEST(Release, ShallowDisposeFreesWithoutVisitingElements) {
    test::fresh_storage();
    Object s = rt::new_string("abc");
    // Disposing expects a count that has already reached 0. The shallow form suits a string
    // because its elements are integers, with no references to give up.
    rt::count_of(s) = 0;
    rt::dispose_object_shallow(s);
    EXPECT_EQ(rt::values_state.cache_weight, 2);
    Object d = rt::new_double(1.0);
    rt::count_of(d) = 0;
    rt::dispose_object_shallow(d);
    EXPECT_EQ(rt::values_state.cache_weight, 3);
    EXPECT_EQ(rt::values_state.double_free_list, rt::double_record(d));
}

TEST(Clone, ASharedSourceKeepsOneReferenceAndSharesItsElements) {
    test::fresh_storage();
    Object s = nested_pair();
    Object d = rt::sequence_elements(s)[0];
    Object inner = rt::sequence_elements(s)[1];
    rt::add_reference(s);
    rt::SequenceBlock* copy = rt::clone_sequence(rt::sequence_block(s));
    // Cloning uses up one of the caller's references to the source, here 2 to 1. Source and copy
    // now both hold the elements, so each pointer element gains a count.
    EXPECT_EQ(rt::count_of(s), 1);
    EXPECT_EQ(copy->count, 1);
    EXPECT_EQ(copy->postfill, 0);
    ASSERT_EQ(copy->length, 2);
    EXPECT_EQ(copy->elements[0], d);
    EXPECT_EQ(copy->elements[1], inner);
    EXPECT_EQ(copy->elements[2], rt::NoValue);
    EXPECT_EQ(rt::count_of(d), 2);
    EXPECT_EQ(rt::count_of(inner), 2);
}

TEST(Clone, AnUnsharedSourceIsFreedAndTheElementsKeepTheirCounts) {
    test::fresh_storage();
    // The elements are read before the clone, because the last reference to s goes with it and s
    // must not be used afterwards.
    Object s = nested_pair();
    Object d = rt::sequence_elements(s)[0];
    Object inner = rt::sequence_elements(s)[1];
    int32_t weight = rt::values_state.cache_weight;
    rt::SequenceBlock* copy = rt::clone_sequence(rt::sequence_block(s));
    EXPECT_EQ(rt::values_state.cache_weight, weight + 2);  // the source block went onto its class list
    // The elements move from the freed source to the copy, so their counts stay at 1; raising them
    // would leak, and releasing them with the source would leave the copy with dead records.
    EXPECT_EQ(rt::count_of(d), 1);
    EXPECT_EQ(rt::count_of(inner), 1);
    EXPECT_EQ(copy->elements[1], inner);
}

}  // namespace

namespace {
TEST(RecordsDeathTest, ACountNoBlockCouldHoldIsOutOfMemory) {
    test::fresh_storage();
    // 1073741823 elements of 4 bytes take 4294967292 bytes, and the closing NoValue brings that to
    // 2^32, where a 32-bit size wraps to 0. The request must be refused and not turned into a tiny
    // block.
    EXPECT_FATAL(rt::new_sequence(1073741823), "Your program has run out of memory.\nOne moment please...");
}
}  // namespace

namespace {
// The preconditions that the headers state in words stop the checking
// builds where they are broken; the deliverables check none of them.
TEST(PreconditionsDeathTest, MisuseStopsWhereItHappens) {
    if (!rt::build::assertions) GTEST_SKIP() << "the deliverables check nothing";
    test::fresh_storage();
    Object d = rt::new_double(1.5);
    Object s = rt::new_string("ab");
    // Each EXPECT_DEATH statement runs in a child process, so d and s keep their counts here and
    // can be released at the end.
    EXPECT_DEATH(rt::double_value(5), "decoding an Object as a double that is not one");
    EXPECT_DEATH(rt::double_value(s), "decoding an Object as a double that is not one");
    EXPECT_DEATH(rt::sequence_length(d), "decoding an Object as a sequence that is not one");
    EXPECT_DEATH(rt::dispose_object(d), "dispose_object of a record that is still referred to");
    EXPECT_DEATH(rt::dispose_object_shallow(s), "dispose_object_shallow of a record that is still referred to");
    rt::SequenceBlock* block = rt::new_sequence(2);
    block->elements[0] = 7;
    block->elements[1] = rt::new_double(2.5);
    Object holder = rt::sequence_object(block);
    --rt::count_of(holder);  // released: its count is 0, as when a variable gives it up
    EXPECT_DEATH(rt::dispose_object_shallow(holder), "dispose_object_shallow of a sequence that holds a record");
    // The child that died left this process's holder untouched. The full dispose is the right one
    // for it, since it also releases the double in the second slot.
    rt::dispose_object(holder);
    EXPECT_DEATH(rt::WalkStack<int32_t>().pop(), "pop from an empty walk stack");
    EXPECT_DEATH(
        {
            rt::TextScratch outer;
            rt::TextScratch inner;
        },
        "text scratch borrowed while another borrower holds it");
    rt::release_object(d);
    rt::release_object(s);
}
}  // namespace
