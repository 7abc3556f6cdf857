// dispatch.h - the entries that apply an operator to any Objects: atoms
// through the handler table, sequences element by element.
//
// Operands are borrowed and keep their counts; the result is a new
// reference (ownership rule 5). An integer operand meeting a double is promoted exactly into a
// temporary here in the caller's frame, and results are never demoted: an
// arithmetic handler that yields an integral double still returns a double.
// The atom cases are inline so that a constant op code reaches its handler
// directly; the element walks are out of line.
#pragma once

#include "runtime/operators/handler_table.h"

namespace rt {

// op applied to two atoms (integers or doubles, never sequences). Loop and
// branch tests of translated code use it with relational codes, whose 0 or
// 1 is the truth value.
[[gnu::always_inline]] inline Object atom_binary_op(op_code op, Object a, Object b) {
    const OpHandlers& h = op_handlers[op];
    if (is_integer(a)) {
        if (is_integer(b)) return h.on_integers(a, b);
        double promoted = double(a);
        return h.on_doubles(&promoted, &double_record(b)->value);
    }
    if (is_integer(b)) {
        double promoted = double(b);
        return h.on_doubles(&double_record(a)->value, &promoted);
    }
    return h.on_doubles(&double_record(a)->value, &double_record(b)->value);
}

// The walks of binary_op and unary_op for operands that include a sequence.
// They follow nesting to any depth, past the first levels without native
// stack per level (walk_stack.h).
Object sequence_binary_op(op_code op, Object a, Object b);
Object sequence_unary_op(op_code op, Object a);

// op applied to any two Objects. With a sequence the result is a new
// sequence: an atom meets every element, two sequences meet position by
// position (their lengths must be equal, at every depth, else the program
// ends with "sequence lengths are not the same (LEFT != RIGHT)"). Translated
// code computes two integers inline and enters only when one operand is not
// an integer; two integers still give the integer handler's result.
[[gnu::always_inline]] inline Object binary_op(op_code op, Object a, Object b) {
    if (is_atom(a) && is_atom(b)) return atom_binary_op(op, a, b);
    return sequence_binary_op(op, a, b);
}

// Unary op applied to a double or, element by element, to a sequence.
// Translated code calls the integer handler itself for an integer; an
// integer given here gets the same result.
[[gnu::always_inline]] inline Object unary_op(op_code op, Object a) {
    const OpHandlers& h = op_handlers[op];
    if (is_integer(a)) return h.on_integers(a, a);
    if (is_double(a)) return h.on_doubles(&double_record(a)->value, &double_record(a)->value);
    return sequence_unary_op(op, a);
}

}  // namespace rt
