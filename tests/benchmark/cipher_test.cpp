// The translated cipher: its routines' edge cases, agreement with plain
// unsigned 32-bit XTEA, and the reference counts the loop leaves behind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <cmath>
#include <random>
#include <vector>

#include "benchmark/cipher.h"
#include "benchmark/driver.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "platform/build_switches.h"
#include "runtime/operators/processor_forms.h"
#include "runtime/runtime.h"
#include "support/processor_forms.h"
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

// The routines as the cipher's text reads, every value boxed and every
// operator reached through the dispatch entries: the slow way that the
// routines' unboxed arithmetic must match. Each owns its arguments.
Object boxed_reduce(Object x, Object m) {
    while (!rt::atom_binary_op(rt::op_greater_equal, x, 0)) program::assign(x, program::plus(x, m));
    Object r = rt::is_integer(x) && rt::is_integer(m) ? rt::op_handlers[rt::op_remainder].on_integers(x, m)
                                                      : rt::binary_op(rt::op_remainder, x, m);
    Object result = rt::is_integer(r) ? r : rt::unary_op(rt::op_floor, r);
    for (Object o : {r, x, m}) rt::release_object(o);
    return result;
}

Object boxed_shift(Object x, Object n, Object m, bool left) {
    while (!rt::atom_binary_op(rt::op_greater_equal, x, 0)) program::assign(x, program::plus(x, m));
    Object p = rt::op_handlers[rt::op_power].on_integers(2, n);
    Object q;
    if (left) {
        q = rt::is_integer(x) && rt::is_integer(p) && x >= -32768 && x <= 32767 && p >= -16383 && p <= 16383
                ? x * p
                : rt::binary_op(rt::op_multiply, x, p);
        if (rt::is_integer(q) && !(rt::is_integer(x) && x >= -32768 && x <= 32767)) q = rt::new_double(double(q));
    } else {
        q = rt::is_integer(x) && rt::is_integer(p) && x % p == 0 ? x / p
            : rt::is_integer(x) && rt::is_integer(p)             ? rt::new_double(double(x) / double(p))
                                                                 : rt::binary_op(rt::op_divide, x, p);
    }
    rt::add_reference(m);
    Object result = boxed_reduce(q, m);
    for (Object o : {p, x, m}) rt::release_object(o);
    return result;
}

Object boxed_minus(Object a, Object b) { return program::boxed(program::minus(a, b)); }

// Same kind and same bits.
testing::AssertionResult same_atom(Object a, Object b) {
    bool same = rt::is_integer(a) ? a == b
                                  : rt::is_double(b) && std::bit_cast<uint64_t>(rt::double_value(a)) ==
                                                            std::bit_cast<uint64_t>(rt::double_value(b));
    if (same) return testing::AssertionSuccess();
    auto show = [](Object x) { return rt::is_integer(x) ? std::to_string(x) : std::to_string(rt::double_value(x)) + "d"; };
    return testing::AssertionFailure() << show(a) << " not " << show(b);
}

TEST_F(Cipher, RoutinesMatchTheirBoxedForm) {
    std::mt19937_64 random(14);
    // Moduli (positive: a negative one never ends the loops): the
    // program's 2^32, another power of two, doubles that are not, integers.
    const Object moduli[] = {cipher_modulus, rt::new_double(1024.0), rt::new_double(1000.5), rt::new_double(7.0), 3,
                             1000};
    auto atom = [&](int k) -> Object {
        switch (k % 6) {
            case 0: return Object(int32_t(random() % 2001) - 1000);
            case 1: return Object(int32_t(uint32_t(random())) >> 2);  // any integer
            case 2: return rt::new_double(double(random() >> 27));     // whole, below 2^37
            case 3: return rt::new_double(double(random() >> 32) - 4294967296.0);
            case 4: return rt::new_double(double(int64_t(random() >> 20) - (int64_t(1) << 43)) / 8.0);
            default: return rt::new_double(double(random() % 4294967296u));
        }
    };
    for (Object m : moduli) {
        double m_value = rt::is_integer(m) ? double(m) : rt::double_value(m);
        for (int k = 0; k < 3000; ++k) {
            Object x = atom(k);
            // The loops add m until x is not negative: keep them short.
            double x_value = rt::is_integer(x) ? double(x) : rt::double_value(x);
            if (x_value < -8 * m_value) {
                rt::release_object(x);
                x = rt::new_double(std::fmod(x_value, 8 * m_value));
            }
            for (int step = 0; step < 3; ++step) {
                Object n = step == 0 ? 4 : step == 1 ? 5 : 11;
                bool left = step == 0;
                rt::add_reference(x), rt::add_reference(m), rt::add_reference(x), rt::add_reference(m);
                Object fast = left ? program::shift_left_modulo(x, n, m) : program::shift_right_modulo(x, n, m);
                Object slow = boxed_shift(x, n, m, left);
                ASSERT_TRUE(same_atom(fast, slow)) << "shift " << n << " of " << k;
                rt::release_object(fast), rt::release_object(slow);
            }
            rt::add_reference(x), rt::add_reference(m), rt::add_reference(x), rt::add_reference(m);
            Object fast = program::reduce_modulo(x, m), slow = boxed_reduce(x, m);
            ASSERT_TRUE(same_atom(fast, slow)) << "reduce of " << k;
            rt::release_object(fast), rt::release_object(slow), rt::release_object(x);
        }
    }
}

Object sequence_of(std::initializer_list<Object> elements);

// The block routines' cycles the same slow way, with values left to leak:
// only the results are compared.
Object slow_xor(Object a, Object b) { return program::boxed(program::bit_xor(a, b)); }
Object slow_keyed(Object k, Object s, Object sum) {
    Object i = program::and3(s);
    return program::plus(rt::sequence_elements(k)[i], sum);
}
Object slow_reduce(Object x, Object M) {
    rt::add_reference(M);
    return boxed_reduce(x, M);
}
Object slow_shift(Object x, Object n, Object M, bool left) {
    rt::add_reference(x), rt::add_reference(M);
    return boxed_shift(x, n, M, left);
}

void slow_blocks(Object& y, Object& z, Object k, Object M, bool decipher) {
    Object delta = rt::new_double(2654435769.0);
    Object sum = decipher ? rt::new_double(32.0 * 2654435769.0) : 0;
    for (int n = 32; n > 0; --n) {
        Object& a = decipher ? z : y;
        Object& b = decipher ? y : z;
        Object t3 = slow_reduce(program::plus(slow_xor(slow_shift(b, 4, M, true), slow_shift(b, 5, M, false)), b), M);
        // (decipher's first sum is not reduced: only its shift may meet xor)
        Object first_key = decipher ? slow_reduce(slow_keyed(k, slow_shift(sum, 11, M, false), sum), M)
                                    : slow_reduce(slow_keyed(k, sum, sum), M);
        Object mixed = slow_xor(t3, first_key);
        a = slow_reduce(decipher ? boxed_minus(a, mixed) : program::plus(a, mixed), M);
        sum = slow_reduce(decipher ? boxed_minus(sum, delta) : program::plus(sum, delta), M);
        Object u3 = slow_reduce(program::plus(slow_xor(slow_shift(a, 4, M, true), slow_shift(a, 5, M, false)), a), M);
        Object second_key = decipher ? slow_reduce(slow_keyed(k, sum, sum), M)
                                     : slow_reduce(slow_keyed(k, slow_shift(sum, 11, M, false), sum), M);
        Object mixed2 = slow_xor(u3, second_key);
        b = slow_reduce(decipher ? boxed_minus(b, mixed2) : program::plus(b, mixed2), M);
    }
}

// A block, enciphered and deciphered again by the routines and by the slow
// way, must give the same atoms, and leave the block's elements, the key and
// the modulus with the counts they had.
void expect_blocks_match_the_boxed_form(Object y, Object z, Object key, const std::string& what) {
    Object block = sequence_of({y, z});
    rt::add_reference(y), rt::add_reference(z);  // the block's and this test's
    const int32_t y_count = rt::is_pointer(y) ? rt::count_of(y) : 0;
    const int32_t z_count = rt::is_pointer(z) ? rt::count_of(z) : 0;
    const int32_t key_count = rt::count_of(key), modulus_count = rt::count_of(cipher_modulus);
    rt::add_reference(key);
    Object enciphered = program::encipher_block(block, key);
    Object slow_y = y, slow_z = z;
    slow_blocks(slow_y, slow_z, key, cipher_modulus, false);
    ASSERT_TRUE(same_atom(rt::sequence_elements(enciphered)[0], slow_y)) << what;
    ASSERT_TRUE(same_atom(rt::sequence_elements(enciphered)[1], slow_z)) << what;
    EXPECT_EQ(rt::count_of(enciphered), 1) << what;
    for (int i : {0, 1}) EXPECT_EQ(rt::count_of(rt::sequence_elements(enciphered)[i]), 1) << what;
    rt::add_reference(enciphered);
    rt::add_reference(key);
    Object deciphered = program::decipher_block(enciphered, key);
    slow_blocks(slow_y, slow_z, key, cipher_modulus, true);
    ASSERT_TRUE(same_atom(rt::sequence_elements(deciphered)[0], slow_y)) << what;
    ASSERT_TRUE(same_atom(rt::sequence_elements(deciphered)[1], slow_z)) << what;
    for (int i : {0, 1}) EXPECT_EQ(rt::count_of(rt::sequence_elements(enciphered)[i]), 1) << what;
    rt::release_object(enciphered);
    rt::release_object(deciphered);
    if (rt::is_pointer(y)) {
        EXPECT_EQ(rt::count_of(y), y_count - 1) << what;  // the block is gone
    }
    if (rt::is_pointer(z)) {
        EXPECT_EQ(rt::count_of(z), z_count - 1) << what;
    }
    EXPECT_EQ(rt::count_of(key), key_count) << what;
    EXPECT_EQ(rt::count_of(cipher_modulus), modulus_count) << what;
    rt::release_object(y), rt::release_object(z);
}

// The block routines, with the handlers in each set of forms that the
// processor runs, must agree with the slow way over many blocks and keys:
// blocks of whole numbers below 2^32 as integers and doubles, and blocks
// that 32-bit arithmetic never makes (negative, fractional, 2^32 or more,
// -0.0), with the program's modulus and others.
TEST_F(Cipher, BlockRoutinesMatchTheBoxedForm) {
    std::mt19937_64 random(2026);
    auto key_element = [&] { return Object(int32_t(uint32_t(random())) >> 2); };  // any integer
    auto whole = [&](int kind) -> Object {
        uint32_t w = uint32_t(random());
        switch (kind % 4) {
            case 0: return Object(w % 1000);                                   // a small integer
            case 1: return rt::new_double(double(w));                          // a double
            case 2: return rt::new_double(double(w % 4 == 0 ? 0u : 0xFFFFFFFFu - w % 4));  // the ends
            default: return w <= uint32_t(rt::MAX_INTEGER) ? Object(w) : rt::new_double(double(w));
        }
    };
    // Blocks beyond 32-bit words: negative, fractional, 2^32 or more, -0.0.
    auto other = [&](int kind) -> Object {
        switch (kind % 5) {
            case 0: return Object(-int32_t(random() % 100000) - 1);
            case 1: return rt::new_double(double(random() % 4294967296u) + 0.5);
            case 2: return rt::new_double(double(random() >> 27) + 4294967296.0);
            case 3: return rt::new_double(-0.0);
            default: return rt::new_double(-double(random() % 4294967296u) - 1.0);
        }
    };
    for (rt::ProcessorForms f : test::forms_of_this_processor()) {
        test::WithForms with(f);
        const std::string how = test::name_of(f) + " ";
        for (int trial = 0; trial < 400; ++trial) {
            Object key = sequence_of({key_element(), key_element(), key_element(), trial % 2 ? 8 : key_element()});
            expect_blocks_match_the_boxed_form(whole(trial), whole(trial / 4), key, how + "words " + std::to_string(trial));
            Object y = trial % 3 == 0 ? whole(trial) : other(trial);
            Object z = trial % 3 == 1 ? whole(trial) : other(trial / 5);
            expect_blocks_match_the_boxed_form(y, z, key, how + "others " + std::to_string(trial));
            rt::release_object(key);
        }
        // Moduli that are not 2^32: another power of two, and others.
        Object saved = cipher_modulus;
        for (double modulus : {4294967291.0, 1000003.0, 65536.0}) {
            cipher_modulus = rt::new_double(modulus);
            Object key = sequence_of({7, 5, 9, 8});
            for (int trial = 0; trial < 20; ++trial) {
                expect_blocks_match_the_boxed_form(trial, rt::new_double(double(trial * 7919 % 1000)), key,
                                                   how + std::to_string(modulus) + " " + std::to_string(trial));
            }
            rt::release_object(key);
            rt::release_object(cipher_modulus);
        }
        cipher_modulus = saved;
    }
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
    for (int trial = 0; trial < 600; ++trial) {
        const std::vector<rt::ProcessorForms> forms = test::forms_of_this_processor();
        test::WithForms with(forms[trial % forms.size()]);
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
    for (rt::BoxedDouble* d = rt::values_state.double_free_list; d; d = rt::free_double_link(d)) ++n;
    for (const rt::SizeClass& k : rt::values_state.size_class_table)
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

// The measured loop of the program body reaches the heap while the free
// lists fill, in its first two iterations, and never after.
TEST(CipherLoop, MakesNoHeapCallAfterItsSecondIteration) {
    test::TestHeap heap;
    heap.install();
    program::build_literal_table();
    cipher_modulus = rt::op_handlers[rt::op_power].on_integers(2, 32);
    program::assign(program::block, sequence_of({0, 1}));
    program::assign(program::key, sequence_of({7, 5, 9, 8}));
    auto heap_calls = [&] { return heap.allocations + heap.releases + heap.resizes; };
    program::cipher_iteration();
    program::cipher_iteration();
    int after_two = heap_calls();
    for (int i = 3; i <= 100; ++i) program::cipher_iteration();
    EXPECT_EQ(heap_calls(), after_two);
    for (Object* variable : {&program::block, &program::key, &program::first_result, &program::second_result})
        program::assign(*variable, 0);
}

// In the checking builds the handlers count their uses. Each cycle of
// either block routine, once its values are doubles, makes 12 reductions,
// each a remainder and a floor of doubles (seven called directly, five from
// the shift routines), and 6 bitwise operations on doubles (four xors, two
// "and 3"); in encipher_block's first cycle the sum is still the integer 0,
// whose "and 3" is an integer's. And the measured loop takes every record
// it makes from the double free list and gives each back there.
TEST(CipherLoop, EachCycleReachesTheHandlersAndTheFreeList) {
    if (!rt::build::counts_uses) GTEST_SKIP() << "only the checking builds count uses";
    test::fresh_storage();
    program::build_literal_table();
    cipher_modulus = rt::op_handlers[rt::op_power].on_integers(2, 32);
    program::assign(program::block, sequence_of({0, 1}));
    program::assign(program::key, sequence_of({7, 5, 9, 8}));
    program::cipher_iteration();
    program::cipher_iteration();
    const rt::HandlerUses handlers_before = rt::operators_state.handler_uses;
    const rt::DoubleRecordUses records_before = rt::values_state.double_record_uses;
    constexpr uint32_t iterations = 10, cycles = 2 * 32;
    for (uint32_t i = 0; i < iterations; ++i) program::cipher_iteration();
    const rt::HandlerUses& h = rt::operators_state.handler_uses;
    EXPECT_EQ(h.remainders - handlers_before.remainders, iterations * cycles * 12);
    EXPECT_EQ(h.floors - handlers_before.floors, iterations * cycles * 12);
    EXPECT_EQ(h.bit_xors - handlers_before.bit_xors, iterations * cycles * 4);
    EXPECT_EQ(h.bit_ands - handlers_before.bit_ands, iterations * (cycles * 2 - 1));
    EXPECT_EQ(h.bit_ors - handlers_before.bit_ors, 0u);
    const rt::DoubleRecordUses& r = rt::values_state.double_record_uses;
    EXPECT_EQ(r.allocated - records_before.allocated, 0u);
    EXPECT_GE(r.reused - records_before.reused, iterations * cycles * 12);
    EXPECT_EQ(r.freed - records_before.freed, r.reused - records_before.reused);
    for (Object* variable : {&program::block, &program::key, &program::first_result, &program::second_result})
        program::assign(*variable, 0);
}

}  // namespace
