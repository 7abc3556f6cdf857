// dispatch.cpp - the element walks of binary_op and unary_op.
//
// Each walk makes a new block of the operand's length and stores every
// element result as it comes (a fresh double or sequence is already the one
// reference the block needs). Integer pairs go straight to the integer
// handler; anything else recurses, so nesting is followed to any depth.
#include "runtime/operators/dispatch.h"

namespace rt {

namespace {

// The atom a against every element of the sequence s; a_left says which
// side a stands on.
Object atom_with_sequence(op_code op, Object a, Object s, bool a_left) {
    integer_handler on_integers = op_handlers[op].on_integers;
    int32_t n = sequence_length(s);
    SequenceBlock* result = new_sequence(n);
    const Object* in = sequence_elements(s);
    Object* out = result->elements;
    if (is_integer(a)) {
        for (int32_t i = 0; i < n; ++i) {
            Object e = in[i];
            if (is_integer(e)) {
                out[i] = a_left ? on_integers(a, e) : on_integers(e, a);
            } else {
                out[i] = a_left ? binary_op(op, a, e) : binary_op(op, e, a);
            }
        }
    } else {
        for (int32_t i = 0; i < n; ++i) out[i] = a_left ? binary_op(op, a, in[i]) : binary_op(op, in[i], a);
    }
    return sequence_object(result);
}

}  // namespace

Object sequence_binary_op(op_code op, Object a, Object b) {
    if (is_atom(a)) return atom_with_sequence(op, a, b, true);
    if (is_atom(b)) return atom_with_sequence(op, b, a, false);
    int32_t n = sequence_length(a);
    if (sequence_length(b) != n) sequence_length_error(n, sequence_length(b));
    integer_handler on_integers = op_handlers[op].on_integers;
    SequenceBlock* result = new_sequence(n);
    const Object* x = sequence_elements(a);
    const Object* y = sequence_elements(b);
    Object* out = result->elements;
    for (int32_t i = 0; i < n; ++i) {
        out[i] = is_integer(x[i]) && is_integer(y[i]) ? on_integers(x[i], y[i]) : binary_op(op, x[i], y[i]);
    }
    return sequence_object(result);
}

Object sequence_unary_op(op_code op, Object a) {
    integer_handler on_integers = op_handlers[op].on_integers;
    int32_t n = sequence_length(a);
    SequenceBlock* result = new_sequence(n);
    const Object* in = sequence_elements(a);
    Object* out = result->elements;
    for (int32_t i = 0; i < n; ++i) out[i] = is_integer(in[i]) ? on_integers(in[i], in[i]) : unary_op(op, in[i]);
    return sequence_object(result);
}

}  // namespace rt
