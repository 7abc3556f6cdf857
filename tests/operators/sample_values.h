// sample_values.h - building operands and checking results in operator tests.
//
//   rt::Object a = test::make({1, 2.5, {3}});
//   EXPECT_TRUE(test::is(result, {11, 12.5, {13}}));
//
// A Value is an integer (an int literal), a double (a double literal) or a
// sequence (a braced list; {} is the empty sequence). is() insists on the
// same kinds, so 3 and 3.0 differ, and compares doubles bit for bit, so 0.0
// and -0.0 differ as well.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/values/object.h"

namespace test {

struct Value {
    enum Kind { integer, real, sequence };
    Kind kind = sequence;
    int32_t i = 0;
    double d = 0.0;
    std::vector<Value> items;

    Value() = default;  // the empty sequence
    Value(int v) : kind(integer), i(v) {}
    Value(double v) : kind(real), d(v) {}
    Value(std::initializer_list<Value> v) : kind(sequence), items(v) {}
};

// A new Object (one reference) holding v.
rt::Object make(const Value& v);

// Text such as {1, 2.5, {3.0}}: doubles always show a point or an exponent.
std::string describe(rt::Object x);
std::string describe(const Value& v);

// Whether x holds exactly expected.
testing::AssertionResult is(rt::Object x, const Value& expected);

// The counts of every record in x, depth first: what an operation that
// borrows x must leave unchanged.
std::vector<int32_t> counts(rt::Object x);

// Gives up one reference to x.
inline void release(rt::Object x) { rt::release_object(x); }

}  // namespace test
