// comparison.cpp - fuzz target: compare_objects, find and match on random
// atoms (NaNs and signed zeros among them) and nested, shared sequences,
// against a model of the order written from its rules: every atom below
// every sequence, atoms by value, sequences element by element, the same
// Object equal to itself wherever an element pair is compared.
//
// Steps, beside the common ones of sequence_program.h:
//   C J K        compare_objects(variable J, variable K), unless both are integers
//   w J K        find(variable J, variable K): where it is
//   m J K        match(variable J, variable K)
//   s I J LO N   variable I := a new sequence of N elements of variable J
//                from element LO on, shared
//   j I J K      variable I := a new sequence of the elements of variables
//                J and K (an atom counts as one element), shared
// A search must change no count (checked after every step) and, on nests
// that the walks follow by recursion, take no storage.
#include <algorithm>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/values/walk_stack.h"
#include "support/harness.h"
#include "support/input.h"
#include "support/sequence_program.h"

namespace {

using fuzz::SequenceProgram;
using fuzz::Value;
using rt::Object;

SequenceProgram program;

// ---------------------------------------------------------------------------
// The model, on the Objects themselves: whether two elements are the same
// Object is part of the rules.

double value_of(Object x) { return rt::is_integer(x) ? double(x) : rt::double_value(x); }

int32_t model_compare(Object a, Object b) {
    if (rt::is_atom(a)) {
        if (rt::is_sequence(b)) return -1;
        double x = value_of(a), y = value_of(b);
        return x < y ? -1 : x == y ? 0 : 1;
    }
    if (rt::is_atom(b)) return 1;
    int32_t na = rt::sequence_length(a), nb = rt::sequence_length(b);
    const Object* x = rt::sequence_elements(a);
    const Object* y = rt::sequence_elements(b);
    for (int32_t i = 0; i < std::min(na, nb); ++i) {
        if (x[i] == y[i]) continue;
        if (rt::is_integer(x[i]) && rt::is_integer(y[i])) return x[i] < y[i] ? -1 : 1;
        if (int32_t r = model_compare(x[i], y[i])) return r;
    }
    return na < nb ? -1 : na == nb ? 0 : 1;
}

// Equal elements: the same Object, else (unless two integers) order 0.
bool equal_elements(Object x, Object y) {
    if (x == y) return true;
    if (rt::is_integer(x) && rt::is_integer(y)) return false;
    return model_compare(x, y) == 0;
}

int32_t model_find(Object x, Object s) {
    const Object* e = rt::sequence_elements(s);
    for (int32_t i = 0; i < rt::sequence_length(s); ++i) {
        bool hit;
        if (rt::is_integer(x)) {
            hit = e[i] == x || (!rt::is_integer(e[i]) && model_compare(x, e[i]) == 0);
        } else if (rt::is_sequence(x)) {
            hit = rt::is_sequence(e[i]) && rt::sequence_length(e[i]) == rt::sequence_length(x) &&
                  model_compare(x, e[i]) == 0;
        } else {
            hit = model_compare(x, e[i]) == 0;
        }
        if (hit) return i + 1;
    }
    return 0;
}

int32_t model_match(Object p, Object s) {
    int32_t m = rt::sequence_length(p), n = rt::sequence_length(s);
    const Object* pattern = rt::sequence_elements(p);
    const Object* e = rt::sequence_elements(s);
    for (int32_t start = 0; start + m <= n; ++start) {
        int32_t i = 0;
        while (i < m && equal_elements(pattern[i], e[start + i])) ++i;
        if (i == m) return start + 1;
    }
    return 0;
}

// How deep sequences nest in v: 0 for an atom.
int depth(const Value& v) {
    int d = 0;
    for (const Value& e : v.elements) d = std::max(d, depth(e));
    return v.kind == Value::sequence ? d + 1 : 0;
}

// ---------------------------------------------------------------------------
// Steps.

// Runs one search; its result must be the model's, and a search of nests
// that the walks follow by recursion must take no storage.
template <typename Search>
void search(const char* name, int j, int k, int32_t expected, Search run) {
    bool shallow = depth(program.model[j]) < rt::walk_recursion_levels && depth(program.model[k]) < rt::walk_recursion_levels;
    uint32_t blocks = fuzz::heap_live_blocks();
    int32_t weight = rt::values_state.cache_weight;
    int32_t got = run();
    fuzz::step_returned();
    if (got != expected) fuzz::finding("%s(variable %d, variable %d) gave %d, expected %d", name, j, k, int(got), int(expected));
    if (shallow && (fuzz::heap_live_blocks() != blocks || rt::values_state.cache_weight != weight))
        fuzz::finding("%s took storage", name);
}

// The shared elements of x: x itself when it is an atom.
void add_elements(std::vector<Object>& objects, std::vector<Value>& values, int j) {
    const Value& v = program.model[j];
    if (v.kind != Value::sequence) {
        objects.push_back(program.var[j]);
        values.push_back(v);
        return;
    }
    const Object* e = rt::sequence_elements(program.var[j]);
    for (size_t n = 0; n < v.elements.size(); ++n) {
        objects.push_back(e[n]);
        values.push_back(v.elements[n]);
    }
}

// Variable I := a new sequence of these elements, each shared.
std::vector<Object> objects;
std::vector<Value> values;
void make(int i) {
    Value v = fuzz::sequence_value(values);
    if (v.nodes > SequenceProgram::node_limit) return;
    rt::SequenceBlock* block = rt::new_sequence(int32_t(objects.size()));
    for (size_t n = 0; n < objects.size(); ++n) {
        rt::add_reference(objects[n]);
        block->elements[n] = objects[n];
    }
    program.assign(i, rt::sequence_object(block), v);
}

void step(char letter, fuzz::Numbers& args) {
    int first = SequenceProgram::variable(args.next());
    int second = SequenceProgram::variable(args.next());
    Object a = program.var[first], b = program.var[second];
    switch (letter) {
        case 'C':
            if (rt::is_integer(a) && rt::is_integer(b)) return;
            fuzz::expect_return();
            search("compare_objects", first, second, model_compare(a, b), [&] { return rt::compare_objects(a, b); });
            return;
        case 'w':
            if (rt::is_atom(b)) {
                fuzz::expect_fatal("second argument of find() must be a sequence");
            } else {
                fuzz::expect_return();
            }
            search("find", first, second, rt::is_atom(b) ? 0 : model_find(a, b), [&] { return rt::find(a, b); });
            return;
        case 'm':
            if (rt::is_atom(a)) {
                fuzz::expect_fatal("first argument of match() must be a sequence");
            } else if (rt::is_atom(b)) {
                fuzz::expect_fatal("second argument of match() must be a sequence");
            } else if (rt::sequence_length(a) == 0) {
                fuzz::expect_fatal("first argument of match() must be a non-empty sequence");
            } else {
                fuzz::expect_return();
            }
            search("match", first, second, rt::is_atom(a) || rt::is_atom(b) || rt::sequence_length(a) == 0 ? 0 : model_match(a, b),
                   [&] { return rt::match(a, b); });
            return;
        case 's': {
            objects.clear();
            values.clear();
            if (program.model[second].kind != Value::sequence) return;
            add_elements(objects, values, second);
            int64_t from = args.next(), n = args.next();
            int64_t size = int64_t(objects.size());
            from = std::clamp<int64_t>(from, 1, size + 1);
            n = std::clamp<int64_t>(n, 0, size - from + 1);
            objects = std::vector<Object>(objects.begin() + (from - 1), objects.begin() + (from - 1 + n));
            values = std::vector<Value>(values.begin() + (from - 1), values.begin() + (from - 1 + n));
            make(first);
            return;
        }
        case 'j': {
            objects.clear();
            values.clear();
            add_elements(objects, values, second);
            add_elements(objects, values, SequenceProgram::variable(args.next()));
            make(first);
            return;
        }
        default: return;
    }
}

void one_input(const uint8_t* data, size_t size) { program.run(data, size, step); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
