// sequence_program.h - random programs over a few sequence variables, for
// the fuzz targets of sequence building and slices. Each variable holds an
// Object of the run time and, beside it, the value it must have (plain
// nested vectors, copied by value: the model knows nothing of sharing).
//
// Each line of the input is one step: a letter, then numbers. The common
// steps (the targets add their own):
//   n I LEN KINDS   variable I := a new sequence of LEN elements; the base-4
//                   digits of KINDS give each element's kind in turn:
//                   0 an integer, 1 a double, 2 another variable (shared),
//                   3 an integer at the edge of the integer range
//   c I J           variable I := variable J (shared)
//   e I J K         variable I := element K of variable J (shared)
//   d I X           variable I := the double X + 0.5
//   i I N           variable I := N, an integer (a double beyond the range)
//   f I M E         variable I := the double M * 2^E, E within -1100..1100
//   F I K           variable I := special double K: -0.0, NaN, a NaN with
//                   the sign bit, infinity, -infinity, the least subnormal,
//                   the largest double, 2^31, -2^31, 2^32 - 1, 2^32, 2^63,
//                   1/3, -2147483648.5
//   r I             variable I := 0, its old value released
// After every step the variables must hold their values, every block
// reachable from them must be sound (its terminator, front room, postfill
// and capacity within its storage block) and every reference count must
// equal the references that the variables and blocks hold.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "runtime/values/object.h"
#include "support/input.h"

namespace fuzz {

struct Value {
    enum Kind : uint8_t { whole, real, sequence } kind = whole;
    int32_t integer = 0;
    double number = 0;
    std::vector<Value> elements;
    uint32_t nodes = 1;  // this value and everything inside it, to bound the work
};

Value integer_value(int32_t n);
Value real_value(double d);
Value sequence_value(std::vector<Value> elements);

class SequenceProgram {
public:
    static constexpr int variables = 6;
    // The largest value a variable may have, counted in nodes; a step that
    // would make a larger one is left out. The model copies what the run
    // time shares, so this keeps both the checks and the memory small.
    static constexpr uint32_t node_limit = 400;
    // Steps taken from one input at most.
    static constexpr int step_limit = 200;

    rt::Object var[variables];
    Value model[variables];

    // Runs the steps of an input from variables that are all the integer
    // 0: the common ones here, any other letter through target_step (which
    // reads the step's numbers from args), each step followed by the checks.
    // At the end every variable is released and all storage must be back.
    void run(const uint8_t* data, size_t size, void (*target_step)(char letter, Numbers& args));

    // Variable I for a number from the input.
    static int variable(int64_t n) { return int(((n % variables) + variables) % variables); }

    // Gives variable i the new reference x, whose value is v; the old value
    // is released after the store.
    void assign(int i, rt::Object x, Value v);

    // A new reference to the Object of variable j.
    rt::Object shared(int j) const;

private:
    bool common_step(char letter, Numbers& args);
    void check() const;
};

// Visits each record reachable from x once, counting in references the
// references to it that x holds, and checks that each is sound: a count of
// at least 1, and a sequence's terminator, front room, postfill and
// capacity within its storage block. A finding otherwise.
void tally(rt::Object x, std::map<uintptr_t, int32_t>& references);

// A counted Object that has value v (an integer, a double or a sequence of
// such, made afresh).
rt::Object object_of(const Value& v);

}  // namespace fuzz
