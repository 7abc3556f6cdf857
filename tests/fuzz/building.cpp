// building.cpp - fuzz target: random programs of sequence building with
// shared and nested operands, against a model of the values.
//
// Steps, beside the common ones of sequence_program.h:
//   a I J K     variable I := variable J with variable K appended
//   p I J K     variable I := variable J with variable K prepended
//   j I A B     variable I := variable A joined with variable B
//   x I J N F   variable I := variable J repeated, the count by F:
//               0 the integer N, 1 the double N + 0.9, 2 the integer -N-1,
//               3 the sequence {N}, 4 the double -N-1.5, 5 the double
//               N + 2^32 (whose low 32 bits are N)
//   t I J K P F variable I := variable J with variable K inserted before
//               position P mod (length + 3), 0 and length + 2 being out of
//               bounds
//   o I J L H F variable I := variable J without its elements L mod
//               (length + 3) to H mod (length + 3) - 1
// For t and o, F gives the form of each index (the first by F mod 3, the
// second by F / 3 mod 3): 0 an integer, 1 a double 0.7 further from 0, 2 a
// sequence. Their atoms and bounds that the operation must refuse end the
// run with its message.
// A step whose operands do not fit (appending to an atom, joining an atom
// with a sequence) is left out; so is one whose result would be too large.
#include <cstdio>
#include <string>

#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/sequence_program.h"

namespace {

using fuzz::SequenceProgram;
using fuzz::Value;
using rt::Object;

SequenceProgram program;
Value result;

// Adds one element at either end, as append_element or prepend_element.
void add_element(bool at_end, int i, int j, int k) {
    if (program.model[j].kind != Value::sequence) return;
    std::vector<Value> elements = program.model[j].elements;
    elements.insert(at_end ? elements.end() : elements.begin(), program.model[k]);
    result = fuzz::sequence_value(std::move(elements));
    if (result.nodes > SequenceProgram::node_limit) return;
    Object x = program.shared(k);  // handed over to the operation
    if (at_end) {
        rt::append_element(&program.var[i], program.var[j], x);
    } else {
        rt::prepend_element(&program.var[i], program.var[j], x);
    }
    program.model[i] = result;
}

void join(int i, int a, int b) {
    const Value& first = program.model[a];
    const Value& second = program.model[b];
    std::vector<Value> elements;
    bool first_sequence = first.kind == Value::sequence, second_sequence = second.kind == Value::sequence;
    // A sequence and an atom: the atom is one more element, at its end.
    if (first_sequence) elements = first.elements;
    if (!first_sequence) elements.push_back(first);
    if (second_sequence) elements.insert(elements.end(), second.elements.begin(), second.elements.end());
    if (!second_sequence) elements.push_back(second);
    result = fuzz::sequence_value(std::move(elements));
    if (result.nodes > SequenceProgram::node_limit) return;
    rt::concatenate(&program.var[i], program.var[a], program.var[b]);
    program.model[i] = result;
}

void repeat(int i, int j, int64_t n, int64_t form) {
    n %= 65;
    if (n < 0) n = -n;
    Object count;
    switch (form % 6) {
        case 1: count = rt::new_double(double(n) + 0.9); break;
        case 2: count = Object(-n - 1); break;
        case 3: count = fuzz::object_of(fuzz::sequence_value({fuzz::integer_value(int32_t(n))})); break;
        case 4: count = rt::new_double(-double(n) - 1.5); break;
        case 5: count = rt::new_double(double(n) + 4294967296.0); break;
        default: count = Object(n); break;
    }
    bool negative = form % 6 == 2 || form % 6 == 4;
    if (form % 6 == 3) {
        fuzz::expect_fatal("repetition count must be an atom");
    } else if (negative) {
        fuzz::expect_fatal("repetition count must not be negative");
    } else {
        result = fuzz::sequence_value(std::vector<Value>(size_t(n), program.model[j]));
        if (result.nodes > SequenceProgram::node_limit) {
            rt::release_object(count);
            return;
        }
        fuzz::expect_return();
    }
    Object repeated = rt::repeat_element(program.var[j], count);
    fuzz::step_returned();
    rt::release_object(count);
    program.assign(i, repeated, result);
}

// An index Object of the given form for the value n (form 2: a sequence).
Object index_object(int32_t n, int64_t form) {
    switch (form % 3) {
        case 1: return rt::new_double(n < 0 ? n - 0.7 : n + 0.7);
        case 2: return fuzz::object_of(fuzz::sequence_value({fuzz::integer_value(1)}));
        default: return Object(n);
    }
}

// n mod (length + 3), from 0 to length + 2.
int32_t position(int64_t n, size_t length) {
    int64_t span = int64_t(length) + 3;
    return int32_t(((n % span) + span) % span);
}

// The bounds message of an operation: its indexes, then the length.
template <typename... Indexes>
std::string out_of_bounds(const char* format, size_t length, Indexes... indexes) {
    char text[200];
    std::snprintf(text, sizeof text, format, double(indexes)..., long(length));
    return text;
}

void insert(int i, int j, int k, int64_t p, int64_t form) {
    const Value& s = program.model[j];
    int32_t at = position(p, s.elements.size());
    Object index = index_object(at, form);
    if (s.kind != Value::sequence) {
        fuzz::expect_fatal("attempt to insert into an atom");
    } else if (form % 3 == 2) {
        fuzz::expect_fatal("insertion index must be an atom");
    } else if (at < 1 || size_t(at) > s.elements.size() + 1) {
        fuzz::expect_fatal(out_of_bounds("insertion index %.0f is out of bounds, inserting into a sequence of length %ld",
                                         s.elements.size(), at));
    } else {
        std::vector<Value> elements = s.elements;
        elements.insert(elements.begin() + (at - 1), program.model[k]);
        result = fuzz::sequence_value(std::move(elements));
        if (result.nodes > SequenceProgram::node_limit) {
            rt::release_object(index);
            return;
        }
        fuzz::expect_return();
    }
    rt::insert_element(&program.var[i], program.var[j], index, program.shared(k));
    fuzz::step_returned();
    rt::release_object(index);
    program.model[i] = result;
}

void remove(int i, int j, int64_t l, int64_t h, int64_t form) {
    const Value& s = program.model[j];
    int32_t lo = position(l, s.elements.size()), hi = position(h, s.elements.size()) - 1;
    Object lo_index = index_object(lo, form), hi_index = index_object(hi, form / 3);
    if (s.kind != Value::sequence) {
        fuzz::expect_fatal("attempt to remove from an atom");
    } else if (form % 3 == 2 || form / 3 % 3 == 2) {
        fuzz::expect_fatal("removal index must be an atom");
    } else if (lo < 1 || size_t(hi + 1) > s.elements.size() + 1 || hi < lo - 1) {
        fuzz::expect_fatal(out_of_bounds("removal of elements %.0f to %.0f is out of bounds of a sequence of length %ld",
                                         s.elements.size(), lo, hi));
    } else {
        std::vector<Value> elements = s.elements;
        elements.erase(elements.begin() + (lo - 1), elements.begin() + hi);
        result = fuzz::sequence_value(std::move(elements));
        fuzz::expect_return();
    }
    rt::remove_elements(&program.var[i], program.var[j], lo_index, hi_index);
    fuzz::step_returned();
    rt::release_object(lo_index);
    rt::release_object(hi_index);
    program.model[i] = result;
}

void step(char letter, fuzz::Numbers& args) {
    int i = SequenceProgram::variable(args.next());
    int j = SequenceProgram::variable(args.next());
    int64_t k = args.next();
    switch (letter) {
        case 'a': add_element(true, i, j, SequenceProgram::variable(k)); break;
        case 'p': add_element(false, i, j, SequenceProgram::variable(k)); break;
        case 'j': join(i, j, SequenceProgram::variable(k)); break;
        case 'x': repeat(i, j, k, args.next()); break;
        case 't': {
            int64_t p = args.next();
            insert(i, j, SequenceProgram::variable(k), p, args.next());
            break;
        }
        case 'o': {
            int64_t h = args.next();
            remove(i, j, k, h, args.next());
            break;
        }
        default: break;
    }
}

void one_input(const uint8_t* data, size_t size) { program.run(data, size, step); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
