// The quick floor and fmod against the C library's, bit for bit, over random
// values across the whole range and every awkward kind of double, in each
// set of forms that the processor runs; and those forms against each other.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "runtime/operators/fast_math.h"
#include "runtime/operators/remainder_floor.h"
#include "runtime/operators/processor_forms.h"
#include "support/processor_forms.h"

namespace {

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

// Doubles of every kind: a spread of random bit patterns (so every exponent,
// subnormals, infinities and NaNs), random values of moderate size with
// fractions, integers, and the edges by name.
std::vector<double> sample_doubles() {
    std::vector<double> v = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             0.49999999999999994,
                             -0.49999999999999994,
                             1.0,
                             -1.0,
                             1.5,
                             -1.5,
                             2.5,
                             -2.5,
                             4294967295.0,
                             4294967296.0,
                             4294967297.0,
                             -4294967296.0,
                             84941944608.0,
                             2147483647.5,
                             2147483648.5,
                             4503599627370495.5,
                             -4503599627370495.5,
                             4503599627370496.0,
                             4503599627370497.0,
                             9007199254740992.0,
                             9007199254740993.0 * 3,
                             -9007199254740994.0,
                             1e300,
                             -1e300,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             -DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             std::bit_cast<double>(uint64_t(0x000FFFFFFFFFFFFF)),
                             std::bit_cast<double>(uint64_t(0x800FFFFFFFFFFFFF)),
                             INFINITY,
                             -INFINITY,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN(),
                             std::bit_cast<double>(uint64_t(0xFFF0000000000001))};
    std::mt19937_64 random(20240613);
    for (int k = 0; k < 60000; ++k) v.push_back(std::bit_cast<double>(random()));
    std::uniform_real_distribution<double> moderate(-1e12, 1e12);
    std::uniform_real_distribution<double> small(-8.0, 8.0);
    for (int k = 0; k < 60000; ++k) v.push_back(moderate(random));
    for (int k = 0; k < 20000; ++k) v.push_back(small(random));
    for (int k = 0; k < 20000; ++k) v.push_back(double(int64_t(random() >> (k % 40))) * (k % 2 ? 1 : -1));
    // Around 2^52 and 2^53, where the quick paths hand over.
    for (int k = -2000; k < 2000; ++k) {
        v.push_back(4503599627370496.0 + k * 0.5);
        v.push_back(-4503599627370496.0 - k * 0.5);
        v.push_back(9007199254740992.0 + k * 2.0);
    }
    return v;
}

TEST(FastMath, FloorMatchesTheLibraryBitForBit) {
    const std::vector<double> values = sample_doubles();
    for (rt::ProcessorForms forms : test::forms_of_this_processor()) {
        test::WithForms with(forms);
        for (double a : values) {
            double fast = rt::floor_value(a), library = rt::library_floor(a);
            if (bits(fast) != bits(library)) {
                FAIL() << test::name_of(forms) << std::hexfloat << " floor(" << a << "): " << fast << " not " << library;
            }
        }
    }
}

TEST(FastMath, FmodMatchesTheLibraryBitForBit) {
    std::vector<double> a_values = sample_doubles();
    // The divisor that matters most, every power of two (normal and
    // subnormal, either sign), and divisors that are not powers of two.
    std::vector<double> divisors = {4294967296.0, -4294967296.0, 3.0, 1.5, -0.75, 4294967295.0, DBL_MAX,
                                    INFINITY, std::numeric_limits<double>::quiet_NaN()};
    for (int k = -1074; k <= 1023; k += (k > -8 && k < 72) ? 1 : 29) {
        divisors.push_back(std::ldexp(1.0, k));
        divisors.push_back(-std::ldexp(1.0, k));
    }
    divisors.push_back(std::ldexp(1.0, 1023));
    divisors.push_back(std::ldexp(1.0, 1022));
    divisors.push_back(std::ldexp(1.0, -1022));
    divisors.push_back(std::ldexp(1.0, -1023));
    for (rt::ProcessorForms forms : test::forms_of_this_processor()) {
        test::WithForms with(forms);
        std::mt19937_64 random(7);
        for (double b : divisors) {
            // The whole sample for 2^32; a random share for the other
            // divisors keeps the x87 reference loop within seconds.
            bool every = b == 4294967296.0;
            for (double a : a_values) {
                if (!every && random() % 16 != 0) continue;
                double fast = rt::fast_fmod(a, b), library = rt::library_fmod(a, b);
                if (bits(fast) != bits(library)) {
                    FAIL() << test::name_of(forms) << std::hexfloat << " fmod(" << a << ", " << b << "): " << fast
                           << " not " << library;
                }
            }
        }
    }
}

// The remainder by a divisor recognised once as a power of two, as a loop
// takes it for a variable that nothing in the loop assigns: every power of
// two that recognise_power_of_two takes, and the divisors it refuses, which
// leave the description as it was.
TEST(FastMath, RemainderByARecognisedPowerOfTwoMatchesTheLibrary) {
    const double refused[] = {3.0, 0.0, -0.0, 1e300 * 1e300, std::numeric_limits<double>::quiet_NaN(),
                              std::ldexp(1.0, -1023), std::ldexp(1.0, 1023), 4294967295.0};
    for (double b : refused) {
        rt::PowerOfTwoDivisor d = {1.0, 2.0, 3.0};
        EXPECT_FALSE(rt::recognise_power_of_two(b, d)) << b;
        EXPECT_EQ(d.value, 1.0) << b;
    }
    std::vector<double> a_values = sample_doubles();
    for (rt::ProcessorForms forms : test::forms_of_this_processor()) {
        test::WithForms with(forms);
        std::mt19937_64 random(11);
        for (int k = -1022; k <= 1022; k += (k > -8 && k < 72) ? 1 : 31) {
            for (double b : {std::ldexp(1.0, k), -std::ldexp(1.0, k)}) {
                rt::PowerOfTwoDivisor d;
                ASSERT_TRUE(rt::recognise_power_of_two(b, d)) << b;
                for (double a : a_values) {
                    if (b != 4294967296.0 && random() % 64 != 0) continue;
                    double fast = rt::remainder_by_power_of_two(a, d), library = rt::library_fmod(a, b);
                    if (bits(fast) != bits(library)) {
                        FAIL() << test::name_of(forms) << std::hexfloat << " fmod(" << a << ", " << b << "): " << fast
                               << " not " << library;
                    }
                }
            }
        }
    }
}

// SSE4.1's roundings, where the processor has them, against the C
// library's floor and trunc over every kind of double; the SSE2 forms that
// the same code takes elsewhere against both, over their ranges; FMA3's
// product and difference against SSE2's where both are exact.
bool processor_runs(rt::ProcessorForms f) { return rt::forms_of_this_processor() >= f; }

TEST(ProcessorForms, Sse41RoundingMatchesTheLibraryBitForBit) {
    if (!processor_runs(rt::ProcessorForms::sse41_fma)) GTEST_SKIP() << "the processor has no SSE4.1 and FMA3";
    for (double a : sample_doubles()) {
        double floor = rt::NewerForms::floor(a), truncated = rt::NewerForms::truncate(a);
        if (bits(floor) != bits(rt::library_floor(a))) FAIL() << std::hexfloat << "floor(" << a << "): " << floor;
        if (bits(truncated) != bits(std::trunc(a)) && !std::isnan(a)) {
            FAIL() << std::hexfloat << "trunc(" << a << "): " << truncated;
        }
    }
}

// SSE2's floor over every kind of double, and its truncation over its range,
// against SSE4.1's, with the values that reductions by 2^32 meet added:
// remainders with and without fractions, quotients below 32, the ends of the
// ranges.
TEST(ProcessorForms, Sse2RoundingMatchesSse41AndTheLibrary) {
    std::vector<double> values = sample_doubles(), below_2_31;
    for (double a : values) {
        if (!std::signbit(a) && a < rt::two_to_31) below_2_31.push_back(a);
    }
    std::mt19937_64 random(31);
    for (int k = 0; k < 200000; ++k) {
        double whole = double(random() >> 32), fraction = double(random() >> 43) / 2097152.0;
        values.push_back(whole);
        values.push_back(whole + fraction);
        values.push_back(-whole - fraction);
        below_2_31.push_back((whole + fraction) * 16.0 / 4294967296.0);
        below_2_31.push_back(double(random() >> 33) + fraction);
    }
    for (double a : {0.0, std::nextafter(rt::two_to_52, 0.0), rt::two_to_52 - 0.5, 0.5, 1.0, -0.0, -0.5,
                     std::nextafter(-rt::two_to_52, 0.0)}) {
        values.push_back(a);
    }
    for (double q : {0.0, std::nextafter(rt::two_to_31, 0.0), rt::two_to_31 - 1.0, 0.999999}) below_2_31.push_back(q);
    const bool newer = processor_runs(rt::ProcessorForms::sse41_fma);
    for (double a : values) {
        double sse2 = rt::sse2_floor(a);
        if (bits(sse2) != bits(rt::library_floor(a))) FAIL() << std::hexfloat << "floor(" << a << "): " << sse2;
        if (newer && bits(sse2) != bits(rt::NewerForms::floor(a))) {
            FAIL() << std::hexfloat << "floor(" << a << ") differs from the newer form's";
        }
    }
    for (double q : below_2_31) {
        double sse2 = rt::Sse2Forms::truncate_below_2_31(q);
        if (bits(sse2) != bits(std::trunc(q))) FAIL() << std::hexfloat << "trunc(" << q << "): " << sse2;
        if (newer && bits(sse2) != bits(rt::NewerForms::truncate_below_2_31(q))) {
            FAIL() << std::hexfloat << "trunc(" << q << ") differs from the newer form's";
        }
    }
}

// x - t * 2^k for t = trunc(x / 2^k): the remainder's last step, exact.
TEST(ProcessorForms, FusedProductAndDifferenceMatchSse2WhereBothAreExact) {
    if (!processor_runs(rt::ProcessorForms::sse41_fma)) GTEST_SKIP() << "the processor has no SSE4.1 and FMA3";
    std::mt19937_64 random(37);
    std::vector<double> dividends = {0.0, 1.0, 4294967295.0, 4294967296.0, 8589934591.0, 84941944608.0, 0.5};
    for (int k = 0; k < 300000; ++k) {
        double x = double(random() >> (27 + k % 20));
        dividends.push_back(k % 3 ? x : x + double(random() >> 43) / 2097152.0);
    }
    for (double m : {4294967296.0, 65536.0, 2.0}) {
        for (double x : dividends) {
            double t = std::trunc(x / m);
            double sse2 = rt::Sse2Forms::minus_product(x, t, m), fused = rt::NewerForms::minus_product(x, t, m);
            if (bits(sse2) != bits(fused) || bits(fused) != bits(std::fmod(x, m))) {
                FAIL() << std::hexfloat << x << " - " << t << " * " << m << ": " << fused << " not " << sse2;
            }
        }
    }
}

}  // namespace
