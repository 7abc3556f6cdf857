// operators.cpp - times the operator paths that the cipher spends its time
// in, next to the C library routines they replace. Prints nanoseconds per
// call; run it by hand (bench_operators), nothing checks the figures.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "runtime/runtime.h"

namespace {

constexpr double modulus = 4294967296.0;
// Each result is stored in one of the volatile sinks, so the compiler cannot drop the call being
// timed.
volatile double double_sink;
volatile rt::Object object_sink;

// Values like the cipher's: whole numbers below 2^37, and as many below 2^32.
std::vector<double> cipher_values() {
    // The fixed seed gives every run the same values. Shifting 64 random bits right by 27 leaves
    // 37 of them and by 32 leaves 32; both fit a double's 53-bit significand, so the conversion is
    // exact.
    std::mt19937_64 random(1);
    std::vector<double> v(4096);
    for (size_t k = 0; k < v.size(); ++k) v[k] = double(random() >> (k % 2 ? 27 : 32));
    return v;
}

// The figure is a plain mean over 2000 passes, 8192000 calls for 4096 values, and includes the
// loop and the store to the sink.
template <typename Step>
void time_it(const char* name, const std::vector<double>& values, Step step) {
    constexpr int rounds = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const double& x : values) step(x);
    std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%-44s %6.2f ns\n", name, elapsed.count() / (double(rounds) * double(values.size())));
}

}  // namespace

int main() {
    rt::storage_setup();
    const std::vector<double> values = cipher_values();
    std::vector<double> fractions(values.size());
    // Even entries, below 2^32, come out negative (at most about 6.1e8 - 1e9) and most odd ones
    // positive, so floor meets both signs.
    for (size_t k = 0; k < values.size(); ++k) fractions[k] = values[k] / 7.0 - 1e9;

    std::printf("floor and fmod by 2^32, cipher values:\n");
    time_it("  C library floor", values, [](double x) { double_sink = rt::library_floor(x); });
    time_it("  fast_floor", values, [](double x) { double_sink = rt::fast_floor(x); });
    time_it("  C library floor, fractions", fractions, [](double x) { double_sink = rt::library_floor(x); });
    time_it("  fast_floor, fractions", fractions, [](double x) { double_sink = rt::fast_floor(x); });
    time_it("  C library fmod", values, [](double x) { double_sink = rt::library_fmod(x, modulus); });
    time_it("  fast_fmod", values, [](double x) { double_sink = rt::fast_fmod(x, modulus); });

    std::printf("whole operator paths, boxed result released:\n");
    rt::Object m = rt::new_double(modulus);
    // The cases below that box x pay this cost as well, so it has to be taken off to see the
    // operator itself.
    time_it("  new_double and release alone (baseline)", values, [](const double& x) {
        rt::Object d = rt::new_double(x);
        object_sink = d;
        rt::release_object(d);
    });
    time_it("  binary_op(op_remainder, x, 2^32)", values, [m](const double& x) {
        rt::Object d = rt::new_double(x);
        rt::Object r = rt::binary_op(rt::op_remainder, d, m);
        object_sink = r;
        rt::release_object(r);
        rt::release_object(d);
    });
    time_it("  the same with the C library's fmod", values, [m](const double& x) {
        rt::Object d = rt::new_double(x);
        rt::Object r = rt::new_double(rt::library_fmod(rt::double_value(d), rt::double_value(m)));
        object_sink = r;
        rt::release_object(r);
        rt::release_object(d);
    });
    time_it("  unary_op(op_floor, x)", values, [](const double& x) {
        rt::Object d = rt::new_double(x);
        rt::Object r = rt::unary_op(rt::op_floor, d);
        object_sink = r;
        rt::release_object(r);
        rt::release_object(d);
    });
    // The handler takes pointers to plain doubles, so no operand is boxed here. Values from 2^32
    // up are replaced by 12345, which keeps a and b in 0 .. 2^32 - 1; for 12345, b is 4294954950,
    // its 32-bit complement.
    time_it("  bit_xor_doubles(x, 2^32 - 1 - x)", values, [](const double& x) {
        double a = x < modulus ? x : 12345.0, b = 4294967295.0 - a;
        rt::Object r = rt::op_handlers[rt::op_bit_xor].on_doubles(&a, &b);
        object_sink = r;
        rt::release_object(r);
    });
    // Taking off 1e10 makes every value below 2^32 negative and most of the larger ones positive,
    // so both answers of the comparison occur.
    time_it("  atom_binary_op(op_greater_equal, x, 0)", values, [](const double& x) {
        rt::Object d = rt::new_double(x - 1e10);
        object_sink = rt::atom_binary_op(rt::op_greater_equal, d, 0);
        rt::release_object(d);
    });
    return 0;
}
