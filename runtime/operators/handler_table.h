// handler_table.h - op_handlers, the one table through which every operator
// is reached: entry i holds the integer and double handlers of op code i.
//
// The table is constant and visible here together with every handler, so a
// call with a constant code, such as
//     rt::op_handlers[rt::op_bit_xor].on_doubles(&a, &b)
// compiles to a direct call of the handler (or to its inlined body).
#pragma once

#include <array>

#include "platform/assertion.h"

#include "runtime/operators/arithmetic.h"
#include "runtime/operators/bitwise.h"
#include "runtime/operators/math_functions.h"
#include "runtime/operators/op_codes.h"
#include "runtime/operators/power.h"
#include "runtime/operators/random.h"
#include "runtime/operators/relational.h"
#include "runtime/operators/remainder_floor.h"

namespace rt {

// Both members of every code that has no operator: ignores its arguments and
// returns NoValue. Translated programs never pass such a code; the checking
// builds stop where one is used.
inline Object unsupported_op(Object, Object) {
    RT_ASSERT(false, "an op code that has no operator");
    return NoValue;
}
inline Object unsupported_op(const double*, const double*) {
    RT_ASSERT(false, "an op code that has no operator");
    return NoValue;
}

using OpHandlerTable = std::array<OpHandlers, op_code_count>;

// The codes that have operators, with their handlers.
struct AssignedOp {
    op_code code;
    OpHandlers handlers;
};

inline constexpr AssignedOp assigned_ops[] = {
    {op_less, {less_integers, less_doubles}},
    {op_greater_equal, {greater_equal_integers, greater_equal_doubles}},
    {op_equal, {equal_integers, equal_doubles}},
    {op_not_equal, {not_equal_integers, not_equal_doubles}},
    {op_less_equal, {less_equal_integers, less_equal_doubles}},
    {op_greater, {greater_integers, greater_doubles}},
    {op_not, {not_integer, not_double}},
    {op_and, {and_integers, and_doubles}},
    {op_or, {or_integers, or_doubles}},
    {op_minus, {minus_integers, minus_doubles}},
    {op_plus, {plus_integers, plus_doubles}},
    {op_negate, {negate_integer, negate_double}},
    {op_multiply, {multiply_integers, multiply_doubles}},
    {op_divide, {divide_integers, divide_doubles}},
    {op_bit_or, {bit_or_integers, bit_or_doubles}},
    {op_bit_xor, {bit_xor_integers, bit_xor_doubles}},
    {op_sqrt, {sqrt_integer, sqrt_double}},
    {op_bit_not, {bit_not_integer, bit_not_double}},
    {op_bit_and, {bit_and_integers, bit_and_doubles}},
    {op_rand, {rand_integer, rand_double}},
    {op_remainder, {remainder_integers, remainder_doubles}},
    {op_power, {power_integers, power_doubles}},
    {op_arctan, {arctan_integer, arctan_double}},
    {op_log, {log_integer, log_double}},
    {op_sin, {sin_integer, sin_double}},
    {op_cos, {cos_integer, cos_double}},
    {op_tan, {tan_integer, tan_double}},
    {op_floor, {floor_integer, floor_double}},
    {op_xor, {xor_integers, xor_doubles}},
};

namespace detail {

constexpr OpHandlerTable build_op_handlers() {
    OpHandlerTable table{};
    for (OpHandlers& entry : table) entry = {unsupported_op, unsupported_op};
    for (const AssignedOp& op : assigned_ops) table[op.code] = op.handlers;
    return table;
}

// Each assigned code is in the table and appears once.
constexpr bool codes_are_distinct() {
    bool seen[op_code_count] = {};
    for (const AssignedOp& op : assigned_ops) {
        if (op.code < 0 || op.code >= op_code_count || seen[op.code]) return false;
        seen[op.code] = true;
    }
    return true;
}

}  // namespace detail

inline constexpr OpHandlerTable op_handlers = detail::build_op_handlers();

static_assert(op_handlers.size() == 159, "one entry for each op code 0 .. 158");
static_assert(std::size(assigned_ops) == 29 && detail::codes_are_distinct(),
              "29 distinct codes have operators; the other 130 hold unsupported_op");

}  // namespace rt
