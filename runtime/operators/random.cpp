// random.cpp - the combined generator and its seeds.
#include "runtime/operators/random.h"

#include <ctime>

#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"

namespace rt {

OperatorsState operators_state;

namespace {

// One step of s = (multiplier * s) mod modulus by Schrage's method, with
// modulus = multiplier * quotient + remainder_term. The sums are formed in
// unsigned arithmetic so that a state the program chose (which may be
// negative) wraps instead of overflowing.
int32_t schrage_step(int32_t s, int32_t multiplier, int32_t quotient, int32_t remainder_term, int32_t modulus) {
    int32_t q = s / quotient;
    int32_t r = s - q * quotient;
    int32_t u = multiplier * r;
    int32_t v = remainder_term * q;
    uint32_t difference = uint32_t(u) - uint32_t(v);
    return v < u ? int32_t(difference) : int32_t(difference + uint32_t(modulus));
}

}  // namespace

void seed_random_from_clock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    operators_state.random_state_2 = local.tm_yday * 100 + local.tm_min * 60 + local.tm_sec;
    if (operators_state.random_state_1 == 0) operators_state.random_state_1 = 1;
    if (operators_state.random_state_2 == 0) operators_state.random_state_2 = 1;
}

void random_setup() {
    operators_state = {};
    seed_random_from_clock();
}

Object set_random_seed(Object x) {
    uint32_t s = uint32_t(integer_argument(x));
    operators_state.random_state_1 = int32_t(s + 1);
    operators_state.random_state_2 = int32_t(~s + 999);  // 998 - s
    operators_state.random_seed_set = 1;
    if (operators_state.random_state_1 == 0) operators_state.random_state_1 = 1;
    if (operators_state.random_state_2 == 0) operators_state.random_state_2 = 1;
    return 1;
}

uint32_t next_random() {
    if (operators_state.random_state_1 == 0 || operators_state.random_state_2 == 0) {
        if (operators_state.random_seed_set == 1) {
            operators_state.random_state_1 = 123456;
            operators_state.random_state_2 = 9999;
        } else {
            seed_random_from_clock();
        }
    }
    operators_state.random_state_1 = schrage_step(operators_state.random_state_1, 40014, 53668, 12211, 2147483563);
    operators_state.random_state_2 = schrage_step(operators_state.random_state_2, 40692, 52774, 3791, 2147483399);
    return ((uint32_t(operators_state.random_state_1) << 1) & 0xFFFF0000u) |
           ((uint32_t(operators_state.random_state_2) >> 14) & 0xFFFFu);
}

namespace {

// next_random() modulo n, plus 1, with n taken as unsigned. A range of 0 has
// no valid divisor. Any other n gives 1 .. n, which beyond 1073741823 (a
// negative n is a range above 2^31) needs a double.
Object draw_in_range(uint32_t n) {
    if (n == 0) fatal_error("argument to rand() must not be 0 (nor a multiple of 2^32)");
    uint32_t r = next_random() % n + 1;
    return r <= uint32_t(MAX_INTEGER) ? Object(r) : new_double(double(r));
}

}  // namespace

Object rand_integer(Object a, Object) { return draw_in_range(uint32_t(a)); }

// NaN and multiples of 2^32 truncate to a range of 0.
Object rand_double(const double* a, const double*) { return draw_in_range(uint32_t(truncate_to_int32(*a))); }

}  // namespace rt
