// arithmetic.cpp - the integer multiply and divide tests and demotion.
#include "runtime/operators/arithmetic.h"

#include <cmath>

namespace rt {

Object multiply_integers(Object a, Object b) {
    // The product is in range when one operand is below 2^15 and the other
    // below 2^14, or one below 2^7 and the other below 2^22. For an a
    // beyond 2^15 only the last form can hold.
    if (a >= -32768 && a <= 32767) {
        if ((b >= -16383 && b <= 16383) || (a >= -128 && a <= 127 && b >= -4194303 && b <= 4194303) ||
            (a >= -16383 && a <= 16383 && b >= -32768 && b <= 32767)) {
            return a * b;
        }
    } else if (b >= -128 && b <= 127 && a >= -4194303 && a <= 4194303) {
        return a * b;
    }
    return new_double(double(a) * double(b));
}

Object divide_integers(Object a, Object b) {
    if (b == 0) divide_by_zero_error();
    if (a % b == 0) {
        // The one exact quotient outside the range.
        if (a == MIN_INTEGER && b == -1) return new_double(1073741824.0);
        return a / b;
    }
    return new_double(double(a) / double(b));
}

Object demote_integral_double(Object d) {
    double value = double_value(d);
    if (std::floor(value) == value && value >= -1073741824.0 && value <= 1073741823.0) return Object(value);
    return d;
}

}  // namespace rt
