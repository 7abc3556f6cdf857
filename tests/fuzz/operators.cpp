// operators.cpp - fuzz target: binary_op, unary_op and atom_binary_op on
// random atoms and nested, shared sequences, the random generator with its
// seeds, and the math error report, against a model of each operator's
// rules: the result or the fatal error it must end with, the generator's
// state after every step, and every reference count (sequence_program.h).
//
// Steps, beside the common ones of sequence_program.h:
//   b I OP J K   variable I := binary_op(binary operator OP, variable J, variable K)
//   a I OP J K   the same by atom_binary_op, when both are atoms
//   u I OP J     variable I := unary_op(unary operator OP, variable J)
//   s J          set_random_seed(variable J)
//   z A B        the generator's state words := A and B, as 32-bit words; a
//                word left 0 makes the next draw refill both
//   m K          report_math_error of a record of kind K
//   D I J        variable I := demote_integral_double(variable J), for a double
// OP counts into the operators in the order of op_codes.h: the binary ones
// less .. greater, and, or, minus, plus, multiply, divide, bit_or, bit_xor,
// bit_and, remainder, power, xor; the unary ones not, negate, sqrt,
// bit_not, rand, arctan, log, sin, cos, tan, floor.
#include <cmath>
#include <cstdio>
#include <ctime>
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

constexpr rt::op_code binary_codes[] = {rt::op_less,     rt::op_greater_equal, rt::op_equal,  rt::op_not_equal,
                                        rt::op_less_equal, rt::op_greater,   rt::op_and,    rt::op_or,
                                        rt::op_minus,    rt::op_plus,        rt::op_multiply, rt::op_divide,
                                        rt::op_bit_or,   rt::op_bit_xor,     rt::op_bit_and, rt::op_remainder,
                                        rt::op_power,    rt::op_xor};
constexpr rt::op_code unary_codes[] = {rt::op_not, rt::op_negate, rt::op_sqrt, rt::op_bit_not,
                                       rt::op_rand, rt::op_arctan, rt::op_log, rt::op_sin,
                                       rt::op_cos, rt::op_tan,    rt::op_floor};

template <size_t N>
rt::op_code pick(const rt::op_code (&codes)[N], int64_t n) {
    return codes[size_t(((n % int64_t(N)) + int64_t(N)) % int64_t(N))];
}

// ---------------------------------------------------------------------------
// The model.

// A fatal error the model meets; it ends the walk where the run time must
// end the program.
struct ModelFatal {
    std::string message;
};

[[noreturn]] void fatal(const std::string& message) { throw ModelFatal{message}; }

constexpr int64_t least = rt::MIN_INTEGER, most = rt::MAX_INTEGER;

// An exact result: an integer when it fits, else a double.
Value fitted(int64_t n) { return n >= least && n <= most ? fuzz::integer_value(int32_t(n)) : fuzz::real_value(double(n)); }

double number(const Value& v) { return v.kind == Value::whole ? double(v.integer) : v.number; }

Value truth(bool b) { return fuzz::integer_value(b ? 1 : 0); }

// The 32-bit pattern of a double for a bitwise operator, after its range
// check.
uint32_t pattern(double d) {
    if (!(d >= -2147483648.0 && d <= 4294967295.0)) fatal("bitwise operations are limited to 32-bit numbers");
    return uint32_t(uint64_t(int64_t(std::trunc(d))));
}

// The run time's integer conversion of a double: truncated, its low 32
// bits where it has a 64-bit integer part, 0 beyond (and for a NaN).
int32_t low_bits(double d) {
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return 0;
    return int32_t(uint32_t(uint64_t(int64_t(std::trunc(d)))));
}

// The generator, word for word as the rules give it.
struct Generator {
    int32_t state_1, state_2;
    bool seed_set;
};
Generator generator;
int32_t clock_value;     // what seeding from the clock gives in this step
bool clock_used = false;  // whether a draw of this step seeded from the clock

int32_t clock_now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_yday * 100 + local.tm_min * 60 + local.tm_sec;
}

int32_t wrapped(int64_t n) { return int32_t(uint32_t(uint64_t(n))); }

int32_t schrage(int32_t s, int32_t multiplier, int32_t quotient, int32_t remainder_term, int32_t modulus) {
    int32_t q = s / quotient;
    int32_t r = s - q * quotient;
    int64_t u = int64_t(multiplier) * r, v = int64_t(remainder_term) * q;
    return wrapped(v < u ? u - v : u - v + modulus);
}

uint32_t draw() {
    Generator& g = generator;
    if (g.state_1 == 0 || g.state_2 == 0) {
        if (g.seed_set) {
            g.state_1 = 123456;
            g.state_2 = 9999;
        } else {
            clock_used = true;
            g.state_2 = clock_value;
            if (g.state_1 == 0) g.state_1 = 1;
            if (g.state_2 == 0) g.state_2 = 1;
        }
    }
    g.state_1 = schrage(g.state_1, 40014, 53668, 12211, 2147483563);
    g.state_2 = schrage(g.state_2, 40692, 52774, 3791, 2147483399);
    return ((uint32_t(g.state_1) << 1) & 0xFFFF0000u) | ((uint32_t(g.state_2) >> 14) & 0xFFFFu);
}

Value random_in(uint32_t n) {
    if (n == 0) fatal("argument to rand() must not be 0 (nor a multiple of 2^32)");
    return fitted(int64_t(draw() % n) + 1);
}

Value power_of_integers(int64_t a, int64_t b) {
    if (a == 2 && b >= 0 && b <= 29) return fuzz::integer_value(int32_t(1) << b);
    if (a == 0 && b <= 0) fatal("can't raise 0 to power <= 0");
    if (b == 0) return fuzz::integer_value(1);
    if (b >= 1 && b <= 4 && a >= -178 && a <= 178) {
        int64_t p = a;
        for (int64_t k = 1; k < b; ++k) p *= a;
        return fuzz::integer_value(int32_t(p));
    }
    return fuzz::real_value(std::pow(double(a), double(b)));
}

bool small_product(int64_t a, int64_t b) {
    auto within = [](int64_t x, int64_t limit) { return x >= -limit - 1 && x <= limit; };
    auto within_even = [](int64_t x, int64_t limit) { return x >= -limit && x <= limit; };
    return (within(a, 32767) && within_even(b, 16383)) || (within(a, 127) && within_even(b, 4194303)) ||
           (within(b, 32767) && within_even(a, 16383)) || (within(b, 127) && within_even(a, 4194303));
}

Value on_integers(rt::op_code op, int64_t a, int64_t b) {
    switch (op) {
        case rt::op_less: return truth(a < b);
        case rt::op_greater_equal: return truth(a >= b);
        case rt::op_equal: return truth(a == b);
        case rt::op_not_equal: return truth(a != b);
        case rt::op_less_equal: return truth(a <= b);
        case rt::op_greater: return truth(a > b);
        case rt::op_and: return truth(a != 0 && b != 0);
        case rt::op_or: return truth(a != 0 || b != 0);
        case rt::op_xor: return truth((a != 0) != (b != 0));
        case rt::op_minus: return fitted(a - b);
        case rt::op_plus: return fitted(a + b);
        case rt::op_multiply:
            return small_product(a, b) ? fuzz::integer_value(int32_t(a * b)) : fuzz::real_value(double(a) * double(b));
        case rt::op_divide:
            if (b == 0) fatal("attempt to divide by 0");
            if (a % b == 0) return fitted(a / b);
            return fuzz::real_value(double(a) / double(b));
        case rt::op_bit_or: return fuzz::integer_value(int32_t(a | b));
        case rt::op_bit_xor: return fuzz::integer_value(int32_t(a ^ b));
        case rt::op_bit_and: return fuzz::integer_value(int32_t(a & b));
        case rt::op_remainder:
            if (b == 0) fatal("can't get remainder of a number divided by 0");
            return fuzz::integer_value(int32_t(a % b));
        case rt::op_power: return power_of_integers(a, b);
        default: break;
    }
    fuzz::finding("the model has no operator %d", int(op));
}

Value on_doubles(rt::op_code op, double a, double b) {
    switch (op) {
        case rt::op_less: return truth(a < b);
        case rt::op_greater_equal: return truth(a >= b);
        case rt::op_equal: return truth(a == b);
        case rt::op_not_equal: return truth(a != b);
        case rt::op_less_equal: return truth(a <= b);
        case rt::op_greater: return truth(a > b);
        case rt::op_and: return truth(a != 0.0 && b != 0.0);
        case rt::op_or: return truth(a != 0.0 || b != 0.0);
        case rt::op_xor: return truth((a != 0.0) != (b != 0.0));
        case rt::op_minus: return fuzz::real_value(a - b);
        case rt::op_plus: return fuzz::real_value(a + b);
        case rt::op_multiply: return fuzz::real_value(a * b);
        case rt::op_divide:
            if (b == 0.0) fatal("attempt to divide by 0");
            return fuzz::real_value(a / b);
        case rt::op_bit_or: case rt::op_bit_xor: case rt::op_bit_and: {
            uint32_t x = pattern(a), y = pattern(b);
            uint32_t r = op == rt::op_bit_or ? x | y : op == rt::op_bit_xor ? x ^ y : x & y;
            return fitted(int32_t(r));
        }
        case rt::op_remainder:
            if (b == 0.0) fatal("can't get remainder of a number divided by 0");
            return fuzz::real_value(std::fmod(a, b));
        case rt::op_power:
            if (a == 0.0 && !(b > 0.0)) fatal("can't raise 0 to power <= 0");
            if (a < 0.0 && std::floor(b) != b) fatal("can't raise negative number to non-integer power");
            return fuzz::real_value(std::pow(a, b));
        default: break;
    }
    fuzz::finding("the model has no operator %d", int(op));
}

Value unary_atom(rt::op_code op, const Value& v) {
    bool whole = v.kind == Value::whole;
    double d = number(v);
    switch (op) {
        case rt::op_not: return truth(d == 0.0);
        case rt::op_negate: return whole ? fitted(-int64_t(v.integer)) : fuzz::real_value(-d);
        case rt::op_sqrt:
            if (!(d >= 0.0)) fatal("attempt to take square root of a negative number");
            return fuzz::real_value(std::sqrt(d));
        case rt::op_bit_not: return whole ? fuzz::integer_value(~v.integer) : fitted(int32_t(~pattern(d)));
        case rt::op_rand: return random_in(uint32_t(whole ? v.integer : low_bits(d)));
        case rt::op_arctan: return fuzz::real_value(std::atan(d));
        case rt::op_log:
            if (!(d > 0.0)) fatal("may only take log of a positive number");
            return fuzz::real_value(std::log(d));
        case rt::op_sin: return fuzz::real_value(std::sin(d));
        case rt::op_cos: return fuzz::real_value(std::cos(d));
        case rt::op_tan: return fuzz::real_value(std::tan(d));
        case rt::op_floor: return whole ? v : fuzz::real_value(std::floor(d));
        default: break;
    }
    fuzz::finding("the model has no operator %d", int(op));
}

std::string lengths_message(size_t left, size_t right) {
    char text[100];
    std::snprintf(text, sizeof text, "sequence lengths are not the same (%ld != %ld)", long(left), long(right));
    return text;
}

// op on two values, element by element, in the order the walk meets them.
Value binary(rt::op_code op, const Value& a, const Value& b) {
    bool a_atom = a.kind != Value::sequence, b_atom = b.kind != Value::sequence;
    if (a_atom && b_atom) {
        if (a.kind == Value::whole && b.kind == Value::whole) return on_integers(op, a.integer, b.integer);
        return on_doubles(op, number(a), number(b));
    }
    if (!a_atom && !b_atom && a.elements.size() != b.elements.size())
        fatal(lengths_message(a.elements.size(), b.elements.size()));
    std::vector<Value> out;
    size_t n = a_atom ? b.elements.size() : a.elements.size();
    for (size_t k = 0; k < n; ++k)
        out.push_back(binary(op, a_atom ? a : a.elements[k], b_atom ? b : b.elements[k]));
    return fuzz::sequence_value(std::move(out));
}

Value unary(rt::op_code op, const Value& a) {
    if (a.kind != Value::sequence) return unary_atom(op, a);
    std::vector<Value> out;
    for (const Value& e : a.elements) out.push_back(unary(op, e));
    return fuzz::sequence_value(std::move(out));
}

// The outcome of one step as the model sees it.
struct Outcome {
    bool fatal = false;
    std::string message;
    Value value;
};

template <typename Step>
Outcome predicted(Step step) {
    Outcome o;
    try {
        o.value = step();
    } catch (const ModelFatal& f) {
        o.fatal = true;
        o.message = f.message;
    }
    if (o.fatal) {
        fuzz::expect_fatal(o.message);
    } else {
        fuzz::expect_return();
    }
    return o;
}

void check_generator() {
    if (rt::operators_state.random_state_1 != generator.state_1 ||
        rt::operators_state.random_state_2 != generator.state_2)
        fuzz::finding("the generator's state is %d, %d; expected %d, %d", int(rt::operators_state.random_state_1),
                      int(rt::operators_state.random_state_2), int(generator.state_1), int(generator.state_2));
    if ((rt::operators_state.random_seed_set == 1) != generator.seed_set)
        fuzz::finding("random_seed_set is %d", int(rt::operators_state.random_seed_set));
}

// ---------------------------------------------------------------------------
// Steps.

// Runs an operator step: the model first (it says how the step must end),
// then the run time. A draw that seeded from the clock may have seen the
// next second; then the model is asked again with that second's value.
// Static like everything a step may outlive: a fatal error ends the run
// without the destructors of the frames it leaves.
Outcome outcome;

template <typename Model, typename Run>
void operator_step(int i, Model model, Run run) {
    Generator before = generator;
    clock_value = clock_now();
    clock_used = false;
    Outcome& o = outcome;
    o = predicted(model);
    Object r = run();
    fuzz::step_returned();
    if (clock_used && (rt::operators_state.random_state_1 != generator.state_1 ||
                       rt::operators_state.random_state_2 != generator.state_2)) {
        generator = before;
        clock_value = clock_now();
        o = predicted(model);
    }
    program.assign(i, r, o.value);
    check_generator();
}

void step(char letter, fuzz::Numbers& args) {
    switch (letter) {
        case 'b': case 'a': {
            int i = SequenceProgram::variable(args.next());
            rt::op_code op = pick(binary_codes, args.next());
            int j = SequenceProgram::variable(args.next()), k = SequenceProgram::variable(args.next());
            const Value &x = program.model[j], &y = program.model[k];
            if (letter == 'a' && (x.kind == Value::sequence || y.kind == Value::sequence)) return;
            operator_step(
                i, [&] { return binary(op, x, y); },
                [&] {
                    return letter == 'a' ? rt::atom_binary_op(op, program.var[j], program.var[k])
                                         : rt::binary_op(op, program.var[j], program.var[k]);
                });
            return;
        }
        case 'u': {
            int i = SequenceProgram::variable(args.next());
            rt::op_code op = pick(unary_codes, args.next());
            int j = SequenceProgram::variable(args.next());
            const Value& x = program.model[j];
            operator_step(i, [&] { return unary(op, x); }, [&] { return rt::unary_op(op, program.var[j]); });
            return;
        }
        case 's': {
            int j = SequenceProgram::variable(args.next());
            const Value& x = program.model[j];
            if (x.kind == Value::sequence) {
                fuzz::expect_fatal("an integer was expected, not a sequence");
            } else {
                fuzz::expect_return();
                int32_t s = x.kind == Value::whole ? x.integer : low_bits(x.number);
                generator = {wrapped(int64_t(s) + 1), wrapped(998 - int64_t(s)), true};
                if (generator.state_1 == 0) generator.state_1 = 1;
                if (generator.state_2 == 0) generator.state_2 = 1;
            }
            Object r = rt::set_random_seed(program.var[j]);
            fuzz::step_returned();
            if (r != 1) fuzz::finding("set_random_seed gave %d", int(r));
            check_generator();
            return;
        }
        case 'z': {
            generator.state_1 = rt::operators_state.random_state_1 = wrapped(args.next());
            generator.state_2 = rt::operators_state.random_state_2 = wrapped(args.next());
            return;
        }
        case 'D': {
            int i = SequenceProgram::variable(args.next()), j = SequenceProgram::variable(args.next());
            const Value& x = program.model[j];
            if (x.kind != Value::real) return;
            bool integral = std::floor(x.number) == x.number && x.number >= least && x.number <= most;
            Object d = program.var[j];
            Object r = rt::demote_integral_double(d);
            if (integral ? r != Object(x.number) : r != d)
                fuzz::finding("demote_integral_double of %.17g gave %d", x.number, int(r));
            rt::add_reference(r);  // the same double, when it stays one
            program.assign(i, r, integral ? fuzz::integer_value(int32_t(x.number)) : x);
            return;
        }
        case 'm': {
            int32_t kind = int32_t(args.next() % 9);
            const char* word = kind == 1   ? "domain"
                               : kind == 2 ? "singularity"
                               : kind == 3 ? "overflow"
                               : kind == 4 ? "underflow"
                               : kind == 5 || kind == 6 ? "loss of significance"
                                                        : "internal";
            rt::MathError error = {kind, "pow", 0.0, 0.0, 0.0};
            fuzz::expect_fatal(std::string("math function ") + word + " error");
            rt::report_math_error(&error);
            fuzz::step_returned();
            return;
        }
        default: return;
    }
}

void one_input(const uint8_t* data, size_t size) {
    // Start-up seeded the generator from the clock, on top of what earlier
    // inputs left; the model starts from there.
    generator = {rt::operators_state.random_state_1, rt::operators_state.random_state_2,
                 rt::operators_state.random_seed_set == 1};
    program.run(data, size, step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
