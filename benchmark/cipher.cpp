// cipher.cpp - the translated cipher routines.
#include "benchmark/cipher.h"

#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"

namespace program {

Object cipher_modulus = 0;

TRANSLATED_ROUTINE Object reduce_modulo(Object x, Object m) {
    Object r = 0;
    while (!at_least_zero(x)) assign(x, plus(x, m));
    if (rt::is_integer(x) && rt::is_integer(m)) {
        // The truncating remainder in line; a zero divisor goes to the
        // handler, which reports it.
        assign(r, m != 0 ? x % m : rt::op_handlers[rt::op_remainder].on_integers(x, m));
    } else {
        assign(r, rt::binary_op(rt::op_remainder, x, m));
    }
    Object result;
    if (rt::is_integer(r)) {
        result = rt::op_handlers[rt::op_floor].on_integers(r, r);
    } else {
        result = rt::unary_op(rt::op_floor, r);
    }
    rt::release_object(r);
    rt::release_object(x);
    rt::release_object(m);
    return result;
}

namespace {

// x / p for a power of two p: an integer quotient when exact, else a new double.
Object divide(Object x, Object p) {
    if (rt::is_integer(x) && rt::is_integer(p)) {
        if (x % p == 0) return x / p;
        return rt::new_double(double(x) / double(p));
    }
    double x_value = rt::is_integer(x) ? double(x) : rt::double_value(x);
    double p_value = rt::is_integer(p) ? double(p) : rt::double_value(p);
    return rt::new_double(x_value / p_value);
}

// x * p: an integer product under the small-operand test, else a new double.
Object multiply(Object x, Object p) {
    if (rt::is_integer(x) && rt::is_integer(p) && x >= -32768 && x <= 32767 && p >= -16383 && p <= 16383)
        return x * p;
    double x_value = rt::is_integer(x) ? double(x) : rt::double_value(x);
    double p_value = rt::is_integer(p) ? double(p) : rt::double_value(p);
    return rt::new_double(x_value * p_value);
}

}  // namespace

TRANSLATED_ROUTINE Object shift_right_modulo(Object x, Object n, Object m) {
    Object p = 0;
    while (!at_least_zero(x)) assign(x, plus(x, m));
    assign(p, rt::op_handlers[rt::op_power].on_integers(2, n));
    // The quotient goes straight to reduce_modulo, which owns it; m is
    // kept, so it is counted for the call.
    rt::add_reference(m);
    Object result = reduce_modulo(divide(x, p), m);
    rt::release_object(p);
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}

TRANSLATED_ROUTINE Object shift_left_modulo(Object x, Object n, Object m) {
    Object p = 0;
    while (!at_least_zero(x)) assign(x, plus(x, m));
    assign(p, rt::op_handlers[rt::op_power].on_integers(2, n));
    // The quotient goes straight to reduce_modulo, which owns it; m is
    // kept, so it is counted for the call.
    rt::add_reference(m);
    Object result = reduce_modulo(multiply(x, p), m);
    rt::release_object(p);
    rt::release_object(x);
    rt::release_object(n);
    rt::release_object(m);
    return result;
}

namespace {

// Calls of the translated routines below keep every argument alive: the
// caller counts each one before the call (rule 4 of the ownership rules).
inline Object call_shift_left(Object x, Object n, Object m) {
    rt::add_reference(x);
    rt::add_reference(m);
    return shift_left_modulo(x, n, m);
}
inline Object call_shift_right(Object x, Object n, Object m) {
    rt::add_reference(x);
    rt::add_reference(m);
    return shift_right_modulo(x, n, m);
}
inline Object call_reduce(Object just_made, Object m) {
    rt::add_reference(m);
    return reduce_modulo(just_made, m);
}

// xor(a, b) + c, the pattern of every cycle's mixing step: both partial
// results are fresh and the xor is given up after the sum.
inline Object xor_plus(Object a, Object b, Object c) {
    Object x = bit_xor(a, b);
    Object s = plus(x, c);
    rt::release_object(x);
    return s;
}

// k[and3(s) + 1] + sum.
inline Object keyed_sum(Object k, Object s, Object sum) {
    Object i = and3(s);
    Object j = index_plus_one(i);
    rt::release_object(i);
    Object r = plus_integer(key_element(k, j), sum);
    rt::release_object(j);
    return r;
}

// The result block {y, z}.
Object new_block(Object y, Object z) {
    rt::SequenceBlock* block = rt::new_sequence(2);
    rt::add_reference(y);
    rt::add_reference(z);
    block->elements[0] = y;
    block->elements[1] = z;
    return rt::sequence_object(block);
}

}  // namespace

TRANSLATED_ROUTINE Object encipher_block(Object v, Object k) {
    const Object M = cipher_modulus;
    Object y = 0, z = 0, sum = 0, delta = 0, n = 0;
    Object t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    // The driver's block holds integers, which need no counting; counting
    // anyway keeps the routine right for a block of doubles too.
    y = rt::sequence_elements(v)[0];
    rt::add_reference(y);
    z = rt::sequence_elements(v)[1];
    rt::add_reference(z);
    sum = 0;
    delta = literal_table[encipher_delta];
    rt::add_reference(delta);
    n = 32;
    while (!at_most_zero(n)) {
        assign(t1, call_shift_left(z, 4, M));
        assign(t2, call_shift_right(z, 5, M));
        assign(t3, call_reduce(xor_plus(t1, t2, z), M));
        assign(t4, call_reduce(keyed_sum(k, sum, sum), M));
        Object x = bit_xor(t3, t4);
        assign(y, call_reduce(plus(y, x), M));
        rt::release_object(x);
        assign(sum, call_reduce(plus_double(sum, delta), M));
        assign(t1, call_shift_left(y, 4, M));
        assign(t2, call_shift_right(y, 5, M));
        assign(t3, call_reduce(xor_plus(t1, t2, y), M));
        assign(t4, call_shift_right(sum, 11, M));
        assign(t5, call_reduce(keyed_sum(k, t4, sum), M));
        x = bit_xor(t3, t5);
        assign(z, call_reduce(plus(z, x), M));
        rt::release_object(x);
        assign(n, decrement(n));
    }
    Object result = new_block(y, z);
    for (Object local : {y, z, sum, delta, n, t1, t2, t3, t4, t5}) rt::release_object(local);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);  // the key holds integers
    return result;
}

TRANSLATED_ROUTINE Object decipher_block(Object v, Object k) {
    const Object M = cipher_modulus;
    Object y = 0, z = 0, sum = 0, delta = 0, n = 0;
    Object t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    y = rt::sequence_elements(v)[0];
    rt::add_reference(y);
    z = rt::sequence_elements(v)[1];
    rt::add_reference(z);
    delta = literal_table[decipher_delta];
    rt::add_reference(delta);
    n = 32;
    assign(sum, rt::new_double(32.0 * rt::double_value(delta)));
    while (!at_most_zero(n)) {
        assign(t1, call_shift_left(y, 4, M));
        assign(t2, call_shift_right(y, 5, M));
        assign(t3, call_reduce(xor_plus(t1, t2, y), M));
        assign(t4, call_shift_right(sum, 11, M));
        assign(t5, call_reduce(keyed_sum(k, t4, sum), M));
        Object x = bit_xor(t3, t5);
        assign(z, call_reduce(minus(z, x), M));
        rt::release_object(x);
        assign(sum, call_reduce(minus_double(sum, delta), M));
        assign(t1, call_shift_left(z, 4, M));
        assign(t2, call_shift_right(z, 5, M));
        assign(t3, call_reduce(xor_plus(t1, t2, z), M));
        assign(t4, call_reduce(keyed_sum(k, sum, sum), M));
        x = bit_xor(t3, t4);
        assign(y, call_reduce(minus(y, x), M));
        rt::release_object(x);
        assign(n, decrement(n));
    }
    Object result = new_block(y, z);
    for (Object local : {y, z, sum, delta, n, t1, t2, t3, t4, t5}) rt::release_object(local);
    if (--rt::count_of(v) == 0) rt::dispose_object(v);
    if (--rt::count_of(k) == 0) rt::dispose_object_shallow(k);
    return result;
}

}  // namespace program
