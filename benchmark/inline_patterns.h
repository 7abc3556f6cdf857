// inline_patterns.h - the code the translator writes in line for the common
// cases, so that integer operands never reach the run time's dispatch and
// doubles go straight to the handlers. Each pattern is written once here;
// the translated routines use them statement by statement.
#pragma once

#include "runtime/runtime.h"

namespace program {

using rt::Object;

// variable = value: the new value is stored first, the old one released
// after, so an assignment computed from the variable itself is safe.
inline void assign(Object& variable, Object value) {
    Object old = variable;
    variable = value;
    rt::release_object(old);
}

// a + b for two atoms: two integers give the exact sum, an integer when it
// passes the range test and a new double otherwise; any double operand
// gives a new double. Never demoted.
inline Object plus(Object a, Object b) {
    if (rt::is_integer(a)) {
        if (rt::is_integer(b)) {
            int32_t r = a + b;
            return rt::sum_fits_integer(r) ? r : rt::new_double(r);
        }
        return rt::new_double(double(a) + rt::double_value(b));
    }
    if (rt::is_integer(b)) return rt::new_double(rt::double_value(a) + double(b));
    return rt::new_double(rt::double_value(a) + rt::double_value(b));
}

// a - b, as plus.
inline Object minus(Object a, Object b) {
    if (rt::is_integer(a)) {
        if (rt::is_integer(b)) {
            int32_t r = a - b;
            return rt::sum_fits_integer(r) ? r : rt::new_double(r);
        }
        return rt::new_double(double(a) - rt::double_value(b));
    }
    if (rt::is_integer(b)) return rt::new_double(rt::double_value(a) - double(b));
    return rt::new_double(rt::double_value(a) - rt::double_value(b));
}

// a + d and a - d where d is known to be a double (the cipher's delta): the
// integer/integer branch is left out.
inline Object plus_double(Object a, Object d) {
    double a_value = rt::is_integer(a) ? double(a) : rt::double_value(a);
    return rt::new_double(a_value + rt::double_value(d));
}
inline Object minus_double(Object a, Object d) {
    double a_value = rt::is_integer(a) ? double(a) : rt::double_value(a);
    return rt::new_double(a_value - rt::double_value(d));
}

// k + b where k is known to be an integer (a key element).
inline Object plus_integer(Object k, Object b) {
    if (rt::is_integer(b)) {
        int32_t r = k + b;
        return rt::sum_fits_integer(r) ? r : rt::new_double(r);
    }
    return rt::new_double(double(k) + rt::double_value(b));
}

// n - 1 for a loop counter.
inline Object decrement(Object n) {
    if (rt::is_integer(n)) {
        int32_t r = n - 1;
        return rt::sum_fits_integer(r) ? r : rt::new_double(r);
    }
    return rt::new_double(rt::double_value(n) - 1.0);
}

// xor(a, b): two integers in line; otherwise an integer operand is promoted
// into a temporary double and the double handler of bitwise xor is called.
inline Object bit_xor(Object a, Object b) {
    if (rt::is_integer(a) && rt::is_integer(b)) return a ^ b;
    double a_temporary, b_temporary;
    const double* a_value = rt::is_integer(a) ? (a_temporary = a, &a_temporary) : &rt::double_record(a)->value;
    const double* b_value = rt::is_integer(b) ? (b_temporary = b, &b_temporary) : &rt::double_record(b)->value;
    return rt::op_handlers[rt::op_bit_xor].on_doubles(a_value, b_value);
}

// and3(a): a and 3, through the double handler for a double.
inline Object and3(Object a) {
    if (rt::is_integer(a)) return a & 3;
    static constexpr double three = 3.0;
    return rt::op_handlers[rt::op_bit_and].on_doubles(&rt::double_record(a)->value, &three);
}

// i + 1 for a key index: no range test for an integer.
inline Object index_plus_one(Object i) {
    if (rt::is_integer(i)) return i + 1;
    return rt::binary_op(rt::op_plus, 1, i);
}

// k[i]: read straight from the block, without a bounds check and without
// a reference, since the key's elements are integers.
inline Object key_element(Object k, Object i) { return rt::sequence_elements(k)[i - 1]; }

// The loop and branch test "x >= 0" (or "n <= 0") against the integer 0.
inline bool at_least_zero(Object x) { return rt::atom_binary_op(rt::op_greater_equal, x, 0) != 0; }
inline bool at_most_zero(Object n) { return rt::atom_binary_op(rt::op_less_equal, n, 0) != 0; }

}  // namespace program
