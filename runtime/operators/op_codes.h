// op_codes.h - the operator codes that translated programs pass to the
// dispatch entries, the shape of an entry of the handler table, and the
// result helper that the handlers share.
//
// Codes are fixed numbers shared with the translator; gaps between them
// belong to operators this run time does not have. The first six are not in
// the usual comparison order: each code and the code of its negation form a
// pair (0/1, 2/3, 4/5).
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

using op_code = int32_t;

constexpr op_code op_less = 0;
constexpr op_code op_greater_equal = 1;
constexpr op_code op_equal = 2;
constexpr op_code op_not_equal = 3;
constexpr op_code op_less_equal = 4;
constexpr op_code op_greater = 5;
constexpr op_code op_not = 6;             // unary
constexpr op_code op_and = 7;
constexpr op_code op_or = 8;
constexpr op_code op_minus = 9;
constexpr op_code op_plus = 10;
constexpr op_code op_negate = 11;         // unary
constexpr op_code op_multiply = 12;
constexpr op_code op_divide = 13;
constexpr op_code op_bit_or = 23;
constexpr op_code op_bit_xor = 26;
constexpr op_code op_sqrt = 40;           // unary
constexpr op_code op_bit_not = 50;        // unary
constexpr op_code op_bit_and = 55;
constexpr op_code op_rand = 61;           // unary
constexpr op_code op_remainder = 70;
constexpr op_code op_power = 71;
constexpr op_code op_arctan = 72;         // unary
constexpr op_code op_log = 73;            // unary
constexpr op_code op_sin = 79;            // unary
constexpr op_code op_cos = 80;            // unary
constexpr op_code op_tan = 81;            // unary
constexpr op_code op_floor = 82;          // unary
constexpr op_code op_xor = 153;           // logical exclusive or

// Entries of the table: codes 0 .. 158.
constexpr int32_t op_code_count = 159;

// Works on two integer Objects (plain values in the integer range). Unary
// handlers take the same two arguments and ignore the second; callers pass
// the operand twice. Returns a new reference and leaves counts alone.
using integer_handler = Object (*)(Object a, Object b);

// Works on two doubles: the value inside a BoxedDouble, or a temporary in the
// caller's frame holding a promoted integer. Unary handlers ignore b.
using double_handler = Object (*)(const double* a, const double* b);

// One entry of op_handlers: the integer case and the double case of one
// operator. A mixed pair reaches on_doubles with the integer promoted.
struct OpHandlers {
    integer_handler on_integers;  // both operands integers
    double_handler on_doubles;    // at least one operand a double
};

// An integer result when r lies in the integer range, else r as a double:
// how every handler that computes in 32 bits hands its result back.
[[gnu::always_inline]] inline Object integer_or_double(int32_t r) {
    return sum_fits_integer(r) ? Object(r) : new_double(double(r));
}

}  // namespace rt
