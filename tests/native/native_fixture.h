// native_fixture.h - what the tests of native libraries, native calls and
// call-backs share: the libraries they load, declaring and calling native
// routines through the machine services, and a routine table of small
// translated routines for native code to call back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "operators/sample_values.h"
#include "platform/build_switches.h"
#include "runtime/lifecycle/fatal_error.h"
#include "runtime/machine/machine.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_error.h"
#include "runtime/values/object.h"
#include "sequences/sequence_fixture.h"

namespace test {

// Fresh storage and holders, an empty table of declared routines, and the
// call-back routine table below, as start-up would leave them.
void fresh_native();

// The C library's math routines (cos, pow): libm on Linux, msvcrt.dll on
// Windows.
constexpr const char* math_library = rt::build::windows ? "msvcrt.dll" : "libm.so.6";

// Why a call-back entry cannot be the comparison of the C library's qsort on
// Windows, for the tests that skip there.
constexpr const char* qsort_calls_caller_pops =
    "qsort calls its comparison caller-pops, and call-back entries on Windows pop their own arguments";

// open_dll of name: the handle as an atom, 0 when it cannot be loaded.
rt::Object open_library(const std::string& name);
rt::Object sample_library();  // the test library of native_sample.c

// define_c_proc/func: the routine number of name in library, or -1.
int32_t define(rt::Object library, const std::string& name, std::vector<int32_t> types, int32_t result);

// The variable lookup: the address of name in library (null for -1).
void* address_of(rt::Object library, const std::string& name);

// call_c_routine as a function and as a procedure; releases the list it is
// given, returns the new result.
rt::Object call_function(int32_t routine, rt::Object arguments);
rt::Object call_procedure(int32_t routine, rt::Object arguments);

// The address of the call-back entry that service 52 makes for routine.
uintptr_t callback_entry(int32_t routine);

// Indexes of the call-back routine table. take0..take8 take that many
// arguments, record them in received and return 100 + their count.
enum CallbackRoutine : int32_t {
    take0 = 0,
    take8 = 8,
    take9,          // nine arguments: too many for a call-back
    answer3,        // three arguments, recorded; returns a new reference to answer
    compare_words,  // two addresses of 32-bit words: -1, 0 or 1
    nested,         // one argument: calls back into take2 through native code
    read_float,     // no arguments: records the float control state it runs under
    callback_routine_count
};

// What the last take or answer routine received, each described.
extern std::vector<std::string> received;

// The result of answer3 (the table's reference; answer3 adds one).
extern rt::Object answer;

// Native code's call-back driver, sample_call_back of the test library:
// calls entry with its first count words.
using CallBackDriver = uint32_t (*)(uintptr_t entry, int32_t count, uint32_t, uint32_t, uint32_t, uint32_t,
                                    uint32_t, uint32_t, uint32_t, uint32_t);
CallBackDriver call_back_driver();

}  // namespace test
