// power.cpp - the integer and double power handlers past the fast shift.
#include "runtime/operators/power.h"

#include <cmath>
#include <cstring>

#include "runtime/operators/operator_errors.h"

namespace rt {

// 2 to a normal exponent is exact, so its bits are just the biased exponent:
// the math library's pow gives the same, and the driver's 2^32 then needs
// none of pow's code or tables.
static double power_of_two(Object b) {
    uint64_t bits = uint64_t(1023 + b) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

Object power_integers_general(Object a, Object b) {
    if (a == 2 && b >= 0 && b <= 29) return Object(1) << b;
    if (a == 0 && b <= 0) zero_power_error();
    if (b == 0) return 1;
    if (b >= 1 && b <= 4 && a >= -178 && a <= 178) {
        Object p = a;
        for (Object i = 1; i < b; ++i) p *= a;
        return p;
    }
    if (a == 2 && b >= -1022 && b <= 1023) return new_double(power_of_two(b));
    return new_double(std::pow(double(a), double(b)));
}

Object power_doubles(const double* a, const double* b) {
    if (*a == 0.0 && !(*b > 0.0)) zero_power_error();
    if (*a < 0.0 && std::floor(*b) != *b) negative_power_error();
    return new_double(std::pow(*a, *b));
}

}  // namespace rt
