// Loading libraries, declaring their routines and looking up variables:
// the results for what is missing, the table's numbers and growth, the
// references it holds, and every message, each in a child process.
#include <gtest/gtest.h>

#include <string>

#include "io/io_fixture.h"
#include "native/native_fixture.h"
#include "runtime/machine/machine.h"
#include "runtime/native/dynamic_libraries.h"
#include "support/fatal.h"

namespace {

using rt::Object;
using test::seq;
using test::str;

TEST(OpenDll, LoadsByNameAndGivesZeroForWhatIsMissing) {
    test::fresh_native();
    Object libm = test::open_library(test::math_library);
    EXPECT_NE(libm, 0);
    // The same library twice is the same handle.
    Object again = test::open_library(test::math_library);
    EXPECT_EQ(rt::integer_argument(again), rt::integer_argument(libm));
    EXPECT_EQ(test::open_library("libno-such-library.so"), 0);
    // 1039 characters still fit the message_buffer and are attempted.
    EXPECT_EQ(test::open_library(std::string(1039, 'a')), 0);
    rt::release_object(libm);
    rt::release_object(again);
}

TEST(DefineCRoutine, NumbersEntriesAndGrowsTheTableByTwenty) {
    test::fresh_native();
    Object libm = test::open_library(test::math_library);
    EXPECT_EQ(test::define(libm, "cos", {rt::c_double}, rt::c_double), 0);
    EXPECT_EQ(test::define(libm, "sin", {rt::c_double}, rt::c_double), 1);
    EXPECT_EQ(rt::native_state.c_routine_capacity, 20);
    void* cos_address = rt::native_state.c_routine_table[0].address;
    for (int32_t k = 2; k < 20; ++k) EXPECT_EQ(test::define(libm, "cos", {rt::c_double}, rt::c_double), k);
    EXPECT_EQ(rt::native_state.c_routine_capacity, 20);
    EXPECT_EQ(test::define(libm, "pow", {rt::c_double, rt::c_double}, rt::c_double), 20);
    EXPECT_EQ(rt::native_state.c_routine_capacity, 40);
    EXPECT_EQ(rt::native_state.c_routine_count, 21);
    // Earlier entries keep their places.
    EXPECT_EQ(rt::native_state.c_routine_table[0].address, cos_address);
    EXPECT_TRUE(test::is(rt::native_state.c_routine_table[1].name, test::Value{'s', 'i', 'n'}));
    rt::release_object(libm);
}

TEST(DefineCRoutine, AMissingNameIsMinusOneBeforeTheLaterElementsAreLookedAt) {
    test::fresh_native();
    Object libm = test::open_library(test::math_library);
    // Not a sequence of types, and a sequence as the result type: neither is
    // examined once the lookup has failed.
    rt::add_reference(libm);
    Object request = seq({libm, str("no_such_routine"), 5, seq({})});
    EXPECT_EQ(rt::machine_func(51, request), -1);
    rt::release_object(request);
    EXPECT_EQ(rt::native_state.c_routine_count, 0);
    EXPECT_EQ(rt::native_state.c_routine_table, nullptr);
    // Handle 0, what a failed open_dll gave, finds nothing, not even a name
    // this process has; nor does a number no load gave out.
    EXPECT_EQ(test::define(0, "cos", {rt::c_double}, rt::c_double), -1);
    EXPECT_EQ(test::define(0x12345, "cos", {rt::c_double}, rt::c_double), -1);
    EXPECT_EQ(test::define(rt::new_double(4000000000.0), "cos", {rt::c_double}, rt::c_double), -1);
    rt::release_object(libm);
}

TEST(DefineCRoutine, TheTableHoldsItsOwnReferences) {
    test::fresh_native();
    Object libm = test::open_library(test::math_library);
    Object name = str("cos");
    Object types = test::make({rt::c_double});
    Object result = rt::new_double(50331656.0);
    rt::add_reference(libm);
    rt::add_reference(name);
    rt::add_reference(types);
    rt::add_reference(result);
    Object request = seq({libm, name, types, result});
    EXPECT_EQ(rt::machine_func(51, request), 0);
    rt::release_object(request);
    EXPECT_EQ(rt::count_of(name), 2);
    EXPECT_EQ(rt::count_of(types), 2);
    EXPECT_EQ(rt::count_of(result), 2);
    // A double result type stays as it was given.
    const rt::CRoutine& entry = rt::native_state.c_routine_table[0];
    EXPECT_EQ(entry.name, name);
    EXPECT_EQ(entry.argument_types, types);
    EXPECT_EQ(entry.result_type, result);
    EXPECT_TRUE(test::is(entry.result_type, 50331656.0));
    for (Object x : {name, types, result, libm}) rt::release_object(x);
}

TEST(FindVariable, GivesTheAddressOrMinusOne) {
    test::fresh_native();
    Object sample = test::sample_library();
    void* received = test::address_of(sample, "sample_received");
    EXPECT_NE(received, nullptr);
    EXPECT_EQ(test::address_of(sample, "sample_received"), received);
    EXPECT_EQ(test::address_of(sample, "no_such_variable"), nullptr);
    EXPECT_EQ(test::address_of(0, "sample_received"), nullptr);
    rt::release_object(sample);
}

struct MessageCase {
    int32_t service;
    Object (*argument)();  // made in the child, after the library is open
    const char* message;
};

Object libm_handle() { return test::open_library(test::math_library); }

const MessageCase message_cases[] = {
    {50, [] { return str(std::string(1040, 'a')); }, "name for open_dll() is too long"},
    {50, [] { return Object(5); }, "open_dll: the argument must be a sequence"},
    {51, [] { return seq({libm_handle(), 7, seq({}), 0}); }, "routine name must be a sequence"},
    {51, [] { return seq({libm_handle(), str(std::string(1040, 'c')), seq({}), 0}); }, "routine name is too long"},
    {51, [] { return seq({libm_handle(), str("cos"), 1, 0}); }, "argument size list must be a sequence"},
    {51, [] { return seq({libm_handle(), str("cos"), seq({}), seq({})}); }, "return type must be an atom"},
    {51, [] { return seq({seq({}), str("cos"), seq({}), 0}); },
     "define_c_proc/func: an integer was expected, not a sequence"},
    {51, [] { return seq({libm_handle(), str("cos"), seq({})}); },
     "define_c_proc/func: the argument must be a sequence of 4 elements"},
    {56, [] { return seq({libm_handle(), 7}); }, "variable name must be a sequence"},
    {56, [] { return seq({libm_handle(), str(std::string(1040, 'v'))}); }, "variable name is too long"},
    {56, [] { return seq({seq({1}), str("signgam")}); }, "define_c_proc/func: an integer was expected, not a sequence"},
    {56, [] { return Object(1); }, "define_c_var: the argument must be a sequence of 2 elements"},
};

TEST(NativeLibraryMessages, EachEndsTheProgram) {
    test::fresh_native();
    for (const MessageCase& c : message_cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FATAL_REPORT(rt::machine_func(c.service, c.argument()), c.message);
    }
}

}  // namespace
