// slices.cpp - fuzz target: check_slice, take_slice and assign_slice over
// random sequences with sharing, against a model of the values.
//
// Steps, beside the common ones of sequence_program.h:
//   s I J LO HI F   variable I := elements LO..HI of variable J
//   S I LO HI K F   elements LO..HI of variable I := variable K
//   k J LO HI       check_slice of variable J with any bounds
// As translated code does, s and S run check_slice first, which must end
// the program exactly when the bounds are bad. F gives the form of each
// index, LO by F mod 4 and HI by F / 4 mod 4: 0 an integer, 1 a double
// 0.7 further from 0, 2 a double 2^32 higher (the same low 32 bits), 3 a
// sequence (which the operation itself must refuse).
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
std::string message;

int32_t bound(int64_t n) { return n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : int32_t(n); }

// An index Object of the given form for the value n (form 3: a sequence).
Object index_object(int32_t n, int64_t form) {
    switch (form % 4) {
        case 1: return rt::new_double(n < 0 ? n - 0.7 : n + 0.7);
        case 2: return rt::new_double(double(n) + 4294967296.0);
        case 3: return fuzz::object_of(fuzz::sequence_value({fuzz::integer_value(1)}));
        default: return rt::is_integer(n) ? Object(n) : rt::new_double(n);
    }
}

template <typename... Args>
std::string numbered(const char* pattern, Args... n) {
    char text[200];
    std::snprintf(text, sizeof text, pattern, long(n)...);
    return text;
}

// The message check_slice must end with, "" when the bounds are good.
std::string check_message(const Value& s, int32_t lo, int32_t hi, int32_t len) {
    if (s.kind != Value::sequence) return "attempt to slice an atom";
    if (lo < 1) return numbered("slice lower index is less than 1 (%ld)", lo);
    if (hi < 0) return numbered("slice upper index is less than 0 (%ld)", hi);
    if (len < 0) return numbered("slice length is less than 0 (%ld)", len);
    int32_t n = int32_t(s.elements.size());
    if (int64_t(lo) > int64_t(n) + 1 || (len > 0 && lo > n))
        return numbered("slice starts past end of sequence (%ld > %ld)", lo, n);
    if (hi > n) return numbered("slice ends past end of sequence (%ld > %ld)", hi, n);
    return "";
}

// Runs check_slice as the translated code does before an operation; when
// the bounds are bad it must end the program.
void checked(Object s, const Value& model, int32_t lo, int32_t hi) {
    int32_t len = int32_t(int64_t(hi) - lo + 1);
    message = check_message(model, lo, hi, len);
    if (message.empty()) {
        fuzz::expect_return();
    } else {
        fuzz::expect_fatal(message);
    }
    rt::check_slice(s, lo, hi, len);
    fuzz::step_returned();
}

// An index given as a sequence must be refused by the operation itself,
// the lower one first. Returns false when the step goes no further.
bool indexes_are_atoms(int64_t form) {
    if (form % 4 == 3) {
        fuzz::expect_fatal("slice lower index is not an atom");
        return false;
    }
    if (form / 4 % 4 == 3) {
        fuzz::expect_fatal("slice upper index is not an atom");
        return false;
    }
    return true;
}

void take(int i, int j, int32_t lo, int32_t hi, int64_t form) {
    Object lo_index = index_object(lo, form), hi_index = index_object(hi, form / 4);
    if (indexes_are_atoms(form)) {
        checked(program.var[j], program.model[j], lo, hi);
        const std::vector<Value>& from = program.model[j].elements;
        result = fuzz::sequence_value(std::vector<Value>(from.begin() + (lo - 1), from.begin() + hi));
        fuzz::expect_return();
    }
    rt::sequences_state.slice_target = &program.var[i];
    rt::take_slice(program.var[j], lo_index, hi_index);
    fuzz::step_returned();
    program.model[i] = result;
    rt::release_object(lo_index);
    rt::release_object(hi_index);
}

void assign(int i, int32_t lo, int32_t hi, int k, int64_t form) {
    Object lo_index = index_object(lo, form), hi_index = index_object(hi, form / 4);
    if (indexes_are_atoms(form)) {
        checked(program.var[i], program.model[i], lo, hi);
        result = program.model[i];
        const Value& v = program.model[k];
        int32_t len = hi - lo + 1;
        if (v.kind != Value::sequence) {
            for (int32_t n = lo; n <= hi; ++n) result.elements[size_t(n - 1)] = v;
        } else if (int32_t(v.elements.size()) != len) {
            message = numbered("lengths do not match on assignment to slice (%ld != %ld)", len, int32_t(v.elements.size()));
        } else {
            for (int32_t n = lo; n <= hi; ++n) result.elements[size_t(n - 1)] = v.elements[size_t(n - lo)];
        }
        result = fuzz::sequence_value(std::move(result.elements));
        if (!message.empty()) {
            fuzz::expect_fatal(message);
        } else if (result.nodes > SequenceProgram::node_limit) {
            rt::release_object(lo_index);
            rt::release_object(hi_index);
            return;
        } else {
            fuzz::expect_return();
        }
    }
    rt::sequences_state.assign_slice_target = &program.var[i];
    rt::assign_slice(lo_index, hi_index, program.var[k]);
    fuzz::step_returned();
    program.model[i] = result;
    rt::release_object(lo_index);
    rt::release_object(hi_index);
}

void step(char letter, fuzz::Numbers& args) {
    int first = SequenceProgram::variable(args.next());
    switch (letter) {
        case 's': {
            int j = SequenceProgram::variable(args.next());
            int32_t lo = bound(args.next()), hi = bound(args.next());
            take(first, j, lo, hi, args.next());
            break;
        }
        case 'S': {
            int32_t lo = bound(args.next()), hi = bound(args.next());
            int k = SequenceProgram::variable(args.next());
            assign(first, lo, hi, k, args.next());
            break;
        }
        case 'k': {
            int32_t lo = bound(args.next()), hi = bound(args.next());
            checked(program.var[first], program.model[first], lo, hi);
            break;
        }
        default: break;
    }
}

void one_input(const uint8_t* data, size_t size) { program.run(data, size, step); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
