// The translated cipher: its routines' edge cases, agreement with plain
// unsigned 32-bit XTEA, and the reference counts the loop leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "benchmark/cipher.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/runtime.h"
#include "support/test_heap.h"

namespace {

using program::cipher_modulus;
using rt::Object;

class Cipher : public testing::Test {
protected:
    void SetUp() override {
        test::fresh_storage();
        program::build_literal_table();
        cipher_modulus = rt::op_handlers[rt::op_power].on_integers(2, 32);
    }
    // M, counted for a call that owns it.
    static Object M() {
        rt::add_reference(cipher_modulus);
        return cipher_modulus;
    }
};

void expect_double(Object x, double value) {
    ASSERT_TRUE(rt::is_double(x)) << x;
    EXPECT_EQ(rt::double_value(x), value);
}

TEST_F(Cipher, RoutineEdgeCases) {
    expect_double(program::reduce_modulo(-1, M()), 4294967295.0);
    EXPECT_EQ(program::reduce_modulo(5, 3), 2);
    expect_double(program::reduce_modulo(0, M()), 0.0);
    expect_double(program::shift_right_modulo(1, 5, M()), 0.0);
    expect_double(program::shift_right_modulo(rt::new_double(4294967295.0), 5, M()), 134217727.0);
    expect_double(program::shift_left_modulo(rt::new_double(4294967295.0), 4, M()), 4294967280.0);
    expect_double(program::shift_left_modulo(1, 4, M()), 16.0);

    Object all_ones = rt::new_double(4294967295.0), zero = rt::new_double(0.0);
    Object x = program::boxed(program::bit_xor(all_ones, zero));
    EXPECT_EQ(x, -1);
    expect_double(program::reduce_modulo(program::plus(x, 5), M()), 4.0);
}

// Plain XTEA on unsigned 32-bit words, for comparison.
void xtea_encipher(uint32_t& y, uint32_t& z, const uint32_t k[4]) {
    uint32_t sum = 0;
    for (int n = 0; n < 32; ++n) {
        y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
        sum += 0x9E3779B9u;
        z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
    }
}

Object atom_of(uint32_t word) {
    return word <= uint32_t(rt::MAX_INTEGER) ? Object(word) : rt::new_double(double(word));
}

Object sequence_of(std::initializer_list<Object> elements) {
    rt::SequenceBlock* s = rt::new_sequence(int32_t(elements.size()));
    int32_t i = 0;
    for (Object e : elements) s->elements[i++] = e;
    return rt::sequence_object(s);
}

TEST_F(Cipher, AgreesWithXteaAndDeciphersBack) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<uint32_t> word;
    std::uniform_int_distribution<int32_t> key_element(rt::MIN_INTEGER, rt::MAX_INTEGER);
    for (int trial = 0; trial < 300; ++trial) {
        // Small words too, so that integer blocks and integer arithmetic take part.
        uint32_t y = trial % 3 == 0 ? word(random) % 1000 : word(random);
        uint32_t z = trial % 5 == 0 ? word(random) % 1000 : word(random);
        int32_t k[4];
        uint32_t key_words[4];
        for (int i = 0; i < 4; ++i) {
            k[i] = trial % 2 ? key_element(random) : int32_t(word(random) % 16);
            key_words[i] = uint32_t(k[i]);
        }
        Object key = sequence_of({k[0], k[1], k[2], k[3]});
        Object block = sequence_of({atom_of(y), atom_of(z)});
        uint32_t ey = y, ez = z;
        xtea_encipher(ey, ez, key_words);

        rt::add_reference(key);
        Object enciphered = program::encipher_block(block, key);
        const Object* e = rt::sequence_elements(enciphered);
        expect_double(e[0], double(ey));
        expect_double(e[1], double(ez));

        rt::add_reference(key);
        Object deciphered = program::decipher_block(enciphered, key);
        const Object* d = rt::sequence_elements(deciphered);
        expect_double(d[0], double(y));
        expect_double(d[1], double(z));
        EXPECT_EQ(rt::count_of(deciphered), 1);
        rt::release_object(deciphered);
        EXPECT_EQ(rt::count_of(key), 1);
        rt::release_object(key);
    }
}

// Records on the allocator's free lists.
long cached_records() {
    long n = 0;
    for (rt::BoxedDouble* d = rt::double_free_list; d; d = rt::free_double_link(d)) ++n;
    for (const rt::SizeClass& k : rt::size_class_table)
        for (void* b = k.head; b; b = *static_cast<void**>(b)) ++n;
    return n;
}

TEST(CipherLoop, EveryRecordTheLoopMadeIsBackOnAFreeList) {
    test::TestHeap heap;
    heap.install();
    program::build_literal_table();
    cipher_modulus = rt::op_handlers[rt::op_power].on_integers(2, 32);
    Object block = sequence_of({0, 1});
    Object key = sequence_of({7, 5, 9, 8});
    Object first = 0, second = 0;
    long heap_blocks_before = long(heap.blocks.size()), cached_before = cached_records();
    for (int i = 0; i < 200; ++i) {
        rt::add_reference(block);
        rt::add_reference(key);
        program::assign(first, program::encipher_block(block, key));
        rt::add_reference(first);
        rt::add_reference(key);
        program::assign(second, program::decipher_block(first, key));
    }
    const Object* s = rt::sequence_elements(second);
    expect_double(s[0], 0.0);
    expect_double(s[1], 1.0);
    EXPECT_EQ(rt::count_of(block), 1);
    EXPECT_EQ(rt::count_of(key), 1);
    EXPECT_EQ(rt::count_of(first), 1);
    EXPECT_EQ(rt::count_of(second), 1);
    EXPECT_EQ(rt::count_of(cipher_modulus), 1);
    // Alive after the loop: the two result blocks and their four doubles.
    // Everything else the loop took from the heap sits on a free list.
    long made = long(heap.blocks.size()) - heap_blocks_before;
    long cached = cached_records() - cached_before;
    EXPECT_EQ(made, cached + 2 + 4);
    // And once the results go too, nothing is left over.
    program::assign(first, 0);
    program::assign(second, 0);
    EXPECT_EQ(made, cached_records() - cached_before);
}

}  // namespace
