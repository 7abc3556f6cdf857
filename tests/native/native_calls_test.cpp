// call_c_routine against real native code: the C library (libm and libc,
// or msvcrt.dll), and the test library's results, arguments, stack and
// floating-point behaviour in both conventions; the checks and their
// messages in order. The second build has no native-call routine: there
// every call ends in its fatal error. (The Win32 API's own routines:
// system_routines_windows.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "platform/build_switches.h"
#include "io/io_fixture.h"
#include "native/library/native_sample.h"
#include "native/native_fixture.h"
#include "runtime/native/dynamic_libraries.h"
#include "runtime/native/float_control.h"
#include "runtime/native/native_calls.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::seq;

constexpr int32_t real = rt::c_double;

// The tests of the native-call routine, which the second build does not
// have.
class CallCRoutine : public testing::Test {
protected:
    void SetUp() override {
        if (!rt::build::native_calls) GTEST_SKIP() << "this build has no native-call routine";
    }
};
using CallCRoutineMessages = CallCRoutine;

constexpr int32_t word = rt::c_signed_int;
constexpr int32_t uword = rt::c_unsigned_int;

// An address as an atom, as a program holds one.
Object address_atom(const void* p) { return rt::unsigned_to_atom(uint32_t(uintptr_t(p))); }

TEST_F(CallCRoutine, CallsLibmWithDoubles) {
    test::fresh_native();
    Object libm = test::open_library(test::math_library);
    int32_t cos = test::define(libm, "cos", {real}, real);
    int32_t pow = test::define(libm, "pow", {real, real}, real);
    EXPECT_TRUE(test::is(test::call_function(cos, seq({0})), 1.0));
    EXPECT_TRUE(test::is(test::call_function(cos, seq({rt::new_double(std::numbers::pi)})), -1.0));
    // An integer argument declared as a double arrives as that double.
    EXPECT_TRUE(test::is(test::call_function(pow, seq({2, 10})), 1024.0));
    EXPECT_TRUE(test::is(test::call_function(pow, seq({rt::new_double(2.5), 2})), 6.25));
    rt::release_object(libm);
}

TEST_F(CallCRoutine, CallsStrlenOnARawBlock) {
    test::fresh_native();
    Object libc = test::open_library(test::c_library);
    int32_t strlen = test::define(libc, "strlen", {uword}, uword);
    Object block = rt::machine_func(16, 16);
    char* bytes = reinterpret_cast<char*>(uintptr_t(uint32_t(rt::integer_argument(block))));
    ASSERT_NE(bytes, nullptr);
    std::strcpy(bytes, "raw bytes");
    rt::add_reference(block);
    EXPECT_TRUE(test::is(test::call_function(strlen, seq({block})), 9));
    rt::machine_func(17, block);
    rt::release_object(block);
    rt::release_object(libc);
}

// A long list lies on the stack whole, however many pages it takes: the
// C library's abs, which reads only its first, given 20000 words. (Wine
// commits a thread's stack whole up front, so under Wine this passes even
// without the page walk that Windows needs.)
TEST_F(CallCRoutine, PassesAnArgumentListOfManyPages) {
    test::fresh_native();
    Object libc = test::open_library(test::c_library);
    constexpr int32_t count = 20000;
    int32_t abs = test::define(libc, "abs", std::vector<int32_t>(count, word), word);
    rt::SequenceBlock* arguments = rt::new_sequence(count);
    for (int32_t k = 0; k < count; ++k) arguments->elements[k] = -(k + 5);
    EXPECT_EQ(test::call_function(abs, rt::sequence_object(arguments)), 5);
    rt::release_object(libc);
}

TEST_F(CallCRoutine, SortsWordsWithQsortThroughACallBack) {
    if (rt::build::windows) GTEST_SKIP() << test::qsort_calls_caller_pops;
    test::fresh_native();
    Object libc = test::open_library(test::c_library);
    int32_t qsort = test::define(libc, "qsort", {uword, uword, uword, uword}, rt::c_none);
    uint32_t words[] = {5, 4000000000u, 0, 77, 3, 2147483648u, 77, 1};
    Object compare = rt::unsigned_to_atom(uint32_t(test::callback_entry(test::compare_words)));
    Object result = test::call_procedure(qsort, seq({address_atom(words), 8, 4, compare}));
    EXPECT_EQ(result, 0);
    const uint32_t sorted[] = {0, 1, 3, 5, 77, 77, 2147483648u, 4000000000u};
    EXPECT_EQ(std::memcmp(words, sorted, sizeof words), 0);
    rt::release_object(libc);
}

// The test library's routines of each convention: a caller-pops one and
// its callee-pops twin, named NAME and NAME_callee_pops.
const char* const conventions[] = {"", "_callee_pops"};

TEST_F(CallCRoutine, ReadsTheResultAsItsDeclaredType) {
    test::fresh_native();
    Object sample = test::sample_library();
    // The words 0x1FF and 0xFFFFFFFF as every declared result type, from
    // routines that return them and from the identity routine of each
    // convention given them.
    struct Both {
        int32_t result_type;
        test::Value low_bits;  // of 0x1FF
        test::Value all_ones;  // of 0xFFFFFFFF
    };
    const Both words[] = {
        {rt::c_signed_char, -1, -1},
        {rt::c_unsigned_char, 255, 255},
        {rt::c_signed_short, 511, -1},
        {rt::c_unsigned_short, 511, 65535},
        {word, 511, -1},
        {uword, 511, 4294967295.0},
        {0x12000004, 511, 4294967295.0},  // kind 2 in bits 24 to 27 is unsigned, whatever lies above
        {0x04000004, 511, -1},            // any other 4-byte code is signed
        {0x03000004, 511, -1},            // a 4-byte float too
        {0x01000008, 0, 0},               // no result form
        {0x02000003, 0, 0},
    };
    for (const Both& c : words) {
        SCOPED_TRACE(c.result_type);
        EXPECT_TRUE(test::is(test::call_function(test::define(sample, "sample_low_bits", {}, c.result_type), seq({})),
                             c.low_bits));
        EXPECT_TRUE(test::is(test::call_function(test::define(sample, "sample_all_ones", {}, c.result_type), seq({})),
                             c.all_ones));
        for (const char* convention : conventions) {
            SCOPED_TRACE(convention);
            int32_t identity = test::define(sample, std::string("sample_identity") + convention, {uword}, c.result_type);
            EXPECT_TRUE(test::is(test::call_function(identity, seq({0x1FF})), c.low_bits));
            EXPECT_TRUE(test::is(test::call_function(identity, seq({rt::new_double(4294967295.0)})), c.all_ones));
        }
    }
    // Declared without a result, the same routine is a procedure.
    EXPECT_EQ(test::call_procedure(test::define(sample, "sample_all_ones", {}, rt::c_none), seq({})), 0);

    // The edges of each form.
    struct Case {
        int32_t result_type;
        uint32_t returned;
        test::Value expected;
    };
    const Case cases[] = {
        {rt::c_signed_short, 0x18000, -32768},
        {rt::c_unsigned_short, 0x18000, 32768},
        {word, 0x3FFFFFFF, 1073741823},
        {word, 0x40000000, 1073741824.0},
        {word, 0xC0000000, -1073741824},
        {word, 0xBFFFFFFF, -1073741825.0},
        {uword, 0x3FFFFFFF, 1073741823},
        {uword, 0x40000000, 1073741824.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result_type) + " " + std::to_string(c.returned));
        int32_t identity = test::define(sample, "sample_identity", {uword}, c.result_type);
        EXPECT_TRUE(test::is(test::call_function(identity, seq({rt::unsigned_to_atom(c.returned)})), c.expected));
    }
    rt::release_object(sample);
}

TEST_F(CallCRoutine, PassesAndReturnsDoublesInBothConventions) {
    test::fresh_native();
    Object sample = test::sample_library();
    for (const char* convention : conventions) {
        SCOPED_TRACE(convention);
        const std::string name = std::string("sample_scaled") + convention;
        int32_t scaled = test::define(sample, name, {real, word}, real);
        EXPECT_TRUE(test::is(test::call_function(scaled, seq({rt::new_double(1.5), 4})), 6.25));
        // An integer declared as a double arrives as that double; a double
        // declared as a word arrives truncated.
        EXPECT_TRUE(test::is(test::call_function(scaled, seq({3, rt::new_double(-2.9)})), -5.75));
        EXPECT_TRUE(test::is(test::call_function(scaled, seq({rt::new_double(1e300), 1})), 1e300));
        // A double result type is truncated to its code at the call.
        rt::add_reference(sample);
        Object request = seq({sample, test::str(name), test::make({real, word}), rt::new_double(50331656.7)});
        int32_t truncated = rt::machine_func(51, request);
        rt::release_object(request);
        EXPECT_TRUE(test::is(test::call_function(truncated, seq({2, 3})), 6.25));
    }
    rt::release_object(sample);
}

TEST_F(CallCRoutine, PassesEightMixedArgumentsInTheirDeclaredForms) {
    test::fresh_native();
    Object sample = test::sample_library();
    for (const char* convention : conventions) {
        SCOPED_TRACE(convention);
        int32_t take = test::define(sample, std::string("sample_take_eight") + convention,
                                    {word, real, uword, real, word, uword, real, word}, rt::c_none);
        Object result = test::call_procedure(
            take, seq({rt::new_double(3.9), 3, rt::new_double(-1.0), rt::new_double(2.5), -7,
                       rt::new_double(3000000000.0), rt::new_double(1e300), 1073741823}));
        EXPECT_EQ(result, 0);
        SampleEight got;
        std::memcpy(&got, test::address_of(sample, "sample_received"), sizeof got);
        EXPECT_EQ(got.a, 3);
        EXPECT_EQ(got.b, 3.0);
        EXPECT_EQ(got.c, 0xFFFFFFFFu);
        EXPECT_EQ(got.d, 2.5);
        EXPECT_EQ(got.e, -7);
        EXPECT_EQ(got.f, 3000000000u);
        EXPECT_EQ(got.g, 1e300);
        EXPECT_EQ(got.h, 1073741823);
        std::memset(test::address_of(sample, "sample_received"), 0, sizeof got);
    }
    rt::release_object(sample);
}

TEST_F(CallCRoutine, AlignsTheStackAndSurvivesARoutineThatRemovesItsArguments) {
    test::fresh_native();
    Object sample = test::sample_library();
    const std::vector<int32_t> declarations[] = {
        {word}, {word, word}, {word, real}, {word, word, word}, {word, real, word, word}};
    for (const std::vector<int32_t>& types : declarations) {
        int32_t alignment = test::define(sample, "sample_argument_alignment", types, uword);
        rt::SequenceBlock* arguments = rt::new_sequence(int32_t(types.size()));
        for (size_t k = 0; k < types.size(); ++k) arguments->elements[k] = Object(k);
        EXPECT_EQ(test::call_function(alignment, rt::sequence_object(arguments)), 0) << types.size() << " arguments";
    }
    int32_t pops = test::define(sample, "sample_callee_pops", {word, word, word}, word);
    for (int32_t k = 0; k < 1000; ++k) ASSERT_EQ(test::call_function(pops, seq({k % 10, 2, 3})), (k % 10) * 100 + 23);
    rt::release_object(sample);
}

uint16_t x87_tag_word() {
    uint16_t environment[14];
    __asm__ volatile("fnstenv %0\n\tfldenv %0" : "+m"(environment));
    return environment[4];
}

TEST_F(CallCRoutine, PutsTheFloatingPointStateBack) {
    test::fresh_native();
    Object sample = test::sample_library();
    rt::FloatControl before = rt::read_float_control();
    test::call_procedure(test::define(sample, "sample_disturb_float_control", {}, rt::c_none), seq({}));
    rt::FloatControl after = rt::read_float_control();
    EXPECT_EQ(after.x87_control, before.x87_control);
    EXPECT_EQ(after.mxcsr, before.mxcsr);
    // A double left on the x87 stack by a routine declared as a word is
    // dropped: more of them than the stack has room for, then a double
    // result still comes through.
    int32_t quarter = test::define(sample, "sample_quarter", {}, word);
    for (int k = 0; k < 12; ++k) rt::release_object(test::call_function(quarter, seq({})));
    EXPECT_EQ(x87_tag_word(), 0xFFFF);
    Object libm = test::open_library(test::math_library);
    EXPECT_TRUE(test::is(test::call_function(test::define(libm, "cos", {real}, real), seq({0})), 1.0));
    rt::release_object(libm);
    rt::release_object(sample);
}

TEST_F(CallCRoutine, NativeCodeCallsBackIntoTheProgram) {
    test::fresh_native();
    Object sample = test::sample_library();
    const std::vector<int32_t> types = {uword, word, uword, uword, uword, uword, uword, uword, uword, uword};
    int32_t call_back = test::define(sample, "sample_call_back", types, uword);
    auto through = [&](int32_t routine, int32_t count, Object a1, Object a2, Object a3) {
        return test::call_function(call_back, seq({rt::unsigned_to_atom(uint32_t(test::callback_entry(routine))), count,
                                                    a1, a2, a3, 0, 0, 0, 0, 0}));
    };
    EXPECT_EQ(through(test::take0 + 3, 3, 1, 2, rt::new_double(3000000000.0)), 103);
    EXPECT_EQ(test::received, (std::vector<std::string>{"1", "2", "3000000000.0"}));
    // The call-back calls native code that calls back once more.
    EXPECT_EQ(through(test::nested, 1, 5, 0, 0), 1102);
    EXPECT_EQ(test::received, (std::vector<std::string>{"5", "7"}));
    // A word result above the integers comes back unsigned.
    test::answer = -1;
    EXPECT_TRUE(test::is(through(test::answer3, 3, 0, 0, 0), 4294967295.0));
    rt::release_object(sample);
}

struct MessageCase {
    bool returns_value;
    Object (*routine)();    // the routine number, made in the child
    Object (*arguments)();  // the argument list, made in the child
    const char* message;
};

// The routines of the message cases, declared afresh in each child: 0 takes
// two words and returns one, 1 is a procedure of one word, 2 has a name of
// 100 characters, 3 has a sequence among its argument types.
void declare_message_routines() {
    test::fresh_native();
    Object sample = test::sample_library();
    test::define(sample, "sample_identity", {word, word}, word);
    test::define(sample, "sample_take_eight", {word}, rt::c_none);
    test::define(sample, "sample_long_name_" + std::string(83, 'x'), {word, word}, rt::c_none);
    rt::add_reference(sample);
    Object request = seq({sample, test::str("sample_identity"), seq({word, seq({}), word}), word});
    rt::machine_func(51, request);
}

const MessageCase message_cases[] = {
    {true, [] { return Object(4); }, [] { return seq({}); }, "c_proc/c_func: bad routine number (4)"},
    {true, [] { return Object(-1); }, [] { return seq({}); }, "c_proc/c_func: bad routine number (-1)"},
    {true, [] { return rt::new_double(4294967295.0); }, [] { return seq({}); },
     "c_proc/c_func: bad routine number (-1)"},
    {true, [] { return seq({}); }, [] { return seq({}); }, "c_proc/c_func: an integer was expected, not a sequence"},
    {true, [] { return Object(0); }, [] { return Object(1); }, "c_proc/c_func: argument list must be a sequence"},
    {true, [] { return Object(1); }, [] { return seq({1}); }, "sample_take_eight does not return a value"},
    {false, [] { return Object(0); }, [] { return seq({1, 2}); }, "sample_identity returns a value"},
    {true, [] { return Object(0); }, [] { return seq({1}); }, "C routine sample_identity() needs 2 arguments, not 1"},
    {false, [] { return Object(1); }, [] { return seq({}); }, "C routine sample_take_eight() needs 1 argument, not 0"},
    {false, [] { return Object(2); }, [] { return seq({1}); }, "C routine () needs 2 arguments, not 1"},
    {true, [] { return Object(3); }, [] { return seq({1, 2, 3}); },
     "This C routine was defined using an invalid argument type"},
    {true, [] { return Object(0); }, [] { return seq({1, seq({})}); }, "arguments to C routines must be atoms"},
    // The walk runs from the last argument: the atom check of the third
    // comes before the type check of the second, and of two wrong
    // arguments the later one is reported.
    {true, [] { return Object(3); }, [] { return seq({1, 2, seq({})}); }, "arguments to C routines must be atoms"},
    {true, [] { return Object(3); }, [] { return seq({seq({}), 2, 3}); },
     "This C routine was defined using an invalid argument type"},
};

TEST_F(CallCRoutineMessages, EachEndsTheProgramInTheirOrder) {
    for (const MessageCase& c : message_cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FATAL_REPORT(
            {
                declare_message_routines();
                rt::call_c_routine(c.returns_value, c.routine(), c.arguments());
            },
            c.message);
    }
}

// The call_c_routine of the builds without the native-call routine, which
// ends every call.
class NoNativeCallRoutine : public testing::Test {
protected:
    void SetUp() override {
        if (rt::build::native_calls) GTEST_SKIP() << "this build has the native-call routine";
    }
};

TEST_F(NoNativeCallRoutine, IsNotSupported) {
    test::fresh_native();
    Object libm = test::open_library(test::math_library);
    int32_t cos = test::define(libm, "cos", {real}, real);
    EXPECT_EQ(cos, 0);  // the table is still filled
    EXPECT_FATAL_REPORT(rt::call_c_routine(true, cos, seq({0})), "c_proc/c_func is not supported in Quenby for WIN32");
    EXPECT_FATAL_REPORT(rt::call_c_routine(false, 99, 1), "c_proc/c_func is not supported in Quenby for WIN32");
    rt::release_object(libm);
}

}  // namespace
