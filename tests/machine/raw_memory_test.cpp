// Raw blocks, copies and fills through machine_func, as a program uses them:
// addresses as atoms in both forms, moves over overlapping ranges, refused
// sizes, and the byte images of floats and back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/machine/machine.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"
#include "sequences/sequence_fixture.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::seq;

class RawMemory : public testing::Test {
protected:
    void SetUp() override { test::fresh_storage(); }
};

// The 32 bits that an address atom stands for.
uint32_t address_word(Object address) {
    if (rt::is_integer(address)) return uint32_t(address);
    double d = rt::double_value(address);
    EXPECT_GT(d, 1073741823.0);  // a double only above the integers, never negative
    EXPECT_EQ(d, std::floor(d));
    return uint32_t(d);
}

unsigned char* bytes_at(Object address) { return reinterpret_cast<unsigned char*>(uintptr_t(address_word(address))); }

// The same address, handed in as a double: the form that the addresses above
// 1073741823 take, forced here whatever the heap gave.
Object as_double(Object address) { return rt::new_double(double(address_word(address))); }

// x with one more reference, for a sequence to take over.
Object kept(Object x) {
    rt::add_reference(x);
    return x;
}

// Runs a service and gives up the argument made for it.
Object call(int32_t code, Object argument) {
    Object result = rt::machine_func(code, argument);
    rt::release_object(argument);
    return result;
}

TEST_F(RawMemory, AddressesAboveTheIntegersAreDoublesOfTheUnsignedValue) {
    EXPECT_EQ(rt::unsigned_to_atom(0), 0);
    EXPECT_EQ(rt::unsigned_to_atom(1073741823u), 1073741823);
    for (uint32_t word : {1073741824u, 2147483648u, 0xC0000000u, 0xFFFFFFFFu}) {
        Object a = rt::unsigned_to_atom(word);
        ASSERT_TRUE(rt::is_double(a));
        EXPECT_EQ(rt::double_value(a), double(word));
        // And back through a service that reads an address: the same 32 bits.
        EXPECT_EQ(uint32_t(rt::named_integer_argument("free", a)), word);
        rt::release_object(a);
    }
}

TEST_F(RawMemory, ABlockIsFilledCopiedAndFreedAtItsAddressInEitherForm) {
    for (bool double_address : {false, true}) {
        SCOPED_TRACE(double_address ? "address as a double" : "address as given");
        Object block = rt::machine_func(16, 32);
        ASSERT_NE(block, 0);
        unsigned char* bytes = bytes_at(block);
        Object address = double_address ? as_double(block) : block;
        auto plus = [&](double offset) { return rt::new_double(address_word(block) + offset); };

        EXPECT_EQ(call(45, seq({kept(address), 257, 16})), 1);  // 257 stores bytes of 1
        EXPECT_EQ(call(45, seq({plus(16), -1, 16})), 1);        // -1 stores 255
        for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], i < 16 ? 1 : 255) << i;

        // destination = source + 1: a move, so every byte is the one before it.
        for (int i = 0; i < 32; ++i) bytes[i] = static_cast<unsigned char>(i);
        EXPECT_EQ(call(44, seq({plus(1), kept(address), 30})), 1);
        EXPECT_EQ(bytes[0], 0);
        for (int i = 1; i <= 30; ++i) EXPECT_EQ(bytes[i], i - 1) << i;
        EXPECT_EQ(bytes[31], 31);
        // destination = source - 1, the other direction.
        for (int i = 0; i < 32; ++i) bytes[i] = static_cast<unsigned char>(i);
        EXPECT_EQ(call(44, seq({kept(address), plus(1), 31})), 1);
        for (int i = 0; i < 31; ++i) EXPECT_EQ(bytes[i], i + 1) << i;
        EXPECT_EQ(bytes[31], 31);

        // Freed through the same form; AddressSanitizer would see a wrong block.
        EXPECT_EQ(rt::machine_func(17, address), 1);
        rt::release_object(address);
        if (double_address) rt::release_object(block);
    }
}

TEST_F(RawMemory, AnAddressAboveTheIntegersComesBackAsAPositiveDouble) {
    // Large blocks come from mappings near the top of the address space on
    // i386, above 1073741823; whichever form the address takes, it is the
    // block's.
    Object block = rt::machine_func(16, 4 << 20);
    ASSERT_NE(block, 0);
    EXPECT_EQ(rt::is_double(block), address_word(block) > 1073741823u);
    unsigned char* bytes = bytes_at(block);
    EXPECT_EQ(call(45, seq({kept(block), 7, 4 << 20})), 1);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[(4 << 20) - 1], 7);
    EXPECT_EQ(rt::machine_func(17, block), 1);
    rt::release_object(block);
}

TEST_F(RawMemory, ASizeTheHeapCannotGiveIsZeroAndTheProgramGoesOn) {
    EXPECT_EQ(rt::machine_func(16, -1), 0);  // the pattern 4294967295
    Object huge = rt::new_double(4000000000.0);
    EXPECT_EQ(rt::machine_func(16, huge), 0);
    rt::release_object(huge);
    Object block = rt::machine_func(16, 8);
    EXPECT_NE(block, 0);
    EXPECT_EQ(rt::machine_func(17, block), 1);
    rt::release_object(block);
}

// x after a trip through its byte image: to_bytes makes it (46 or 48),
// from_bytes reads it back (47 or 49).
double through_image(int32_t to_bytes, int32_t from_bytes, double x) {
    Object image = call(to_bytes, rt::new_double(x));
    Object back = rt::machine_func(from_bytes, image);
    rt::release_object(image);
    EXPECT_TRUE(rt::is_double(back));
    double value = rt::double_value(back);
    rt::release_object(back);
    return value;
}
double through_float64(double x) { return through_image(46, 47, x); }
double through_float32(double x) { return through_image(48, 49, x); }

TEST_F(RawMemory, ByteImagesGiveTheSameBitsBack) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -1e-310, inf, -inf, 4294967295.0}) {
        double d = through_float64(x), f = through_float32(x);
        EXPECT_EQ(std::memcmp(&d, &x, 8), 0) << x;
        double expected = double(static_cast<float>(x));
        EXPECT_EQ(std::memcmp(&f, &expected, 8), 0) << x;
    }
    EXPECT_TRUE(std::isnan(through_float64(std::nan(""))));
    EXPECT_TRUE(std::isnan(through_float32(std::nan(""))));
    // An integer becomes a double too: the bytes of 1 read back are 1.0.
    Object image = rt::machine_func(46, 1);
    EXPECT_EQ(test::elements_of(image), (std::vector<Object>{0, 0, 0, 0, 0, 0, 240, 63}));
    Object back = rt::machine_func(47, image);
    EXPECT_TRUE(rt::is_double(back));
    rt::release_object(image);
    rt::release_object(back);
}

}  // namespace
