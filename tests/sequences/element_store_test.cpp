// store_element, s[i] = x: in place when the variable holds the only
// reference, on a private copy when the sequence is shared, with the
// counts of what goes in and what leaves, and its three messages.
#include <gtest/gtest.h>

#include "runtime/sequences/element_store.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::elements_of;
using Elements = std::vector<Object>;

TEST(StoreElement, InPlaceOrOnACopyOfASharedSequence) {
    test::fresh_storage();
    Object old = rt::new_double(1.5);
    Object d = rt::new_double(2.5);
    Object v = test::seq({old, 2, 3});
    rt::SequenceBlock* block = rt::sequence_block(v);
    rt::add_reference(old);  // kept here, to see it released
    rt::store_element(&v, 1, d);  // takes over d's reference
    EXPECT_EQ(rt::sequence_block(v), block);
    EXPECT_EQ(elements_of(v), (Elements{d, 2, 3}));
    EXPECT_EQ(rt::count_of(d), 1);
    EXPECT_EQ(rt::count_of(old), 1);

    Object shared = v;
    rt::add_reference(shared);
    rt::store_element(&v, rt::new_double(3.9), 7);  // index 3.9 is 3
    EXPECT_NE(v, shared);
    EXPECT_EQ(elements_of(v), (Elements{d, 2, 7}));
    EXPECT_EQ(elements_of(shared), (Elements{d, 2, 3}));
    EXPECT_EQ(rt::count_of(shared), 1);  // the variable's reference went to the copy
    EXPECT_EQ(rt::count_of(d), 2);

    // A sequence stored into itself: the copy holds the old one.
    rt::add_reference(v);
    Object before = v;
    rt::store_element(&v, 2, v);
    EXPECT_NE(v, before);
    EXPECT_EQ(elements_of(v), (Elements{d, before, 7}));
    EXPECT_EQ(rt::count_of(before), 1);
}

TEST(StoreElementDeathTest, Messages) {
    test::fresh_storage();
    Object atom = 5;
    EXPECT_FATAL(rt::store_element(&atom, 1, 0), "attempt to subscript an atom (assigning to it)");
    Object v = test::seq({1, 2});
    EXPECT_FATAL(rt::store_element(&v, test::seq({1}), 0), "subscript must be an atom (assigning to a sequence)");
    EXPECT_FATAL(rt::store_element(&v, 3, 0), "subscript value 3 is out of bounds, assigning to a sequence of length 2");
    EXPECT_FATAL(rt::store_element(&v, 0, 0), "subscript value 0 is out of bounds, assigning to a sequence of length 2");
    EXPECT_FATAL(rt::store_element(&v, rt::new_double(4294967297.0), 0),
                 "subscript value 4294967297 is out of bounds, assigning to a sequence of length 2");
}

}  // namespace
