// native_fixture.h - what the tests of native libraries, native calls and
// call-backs share: the libraries they load, declaring and calling native
// routines through the machine services, and a routine table of small
// translated routines for native code to call back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "operators/sample_values.h"
#include "platform/build_switches.h"
#include "runtime/lifecycle/error_report.h"
#include "runtime/machine/machine.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/object.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/process.h"

namespace test {

// Fresh storage and holders, an empty table of declared routines, and the
// call-back routine table below, as start-up would leave them.
void fresh_native();

// The C library's math routines (cos, pow): libm on Linux, msvcrt.dll on
// Windows; and the rest of it (strlen, abs, qsort).
constexpr const char* math_library = rt::build::windows ? "msvcrt.dll" : "libm.so.6";
constexpr const char* c_library = rt::build::windows ? "msvcrt.dll" : "libc.so.6";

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
    collect_text,   // one address of a text: appends it to collected, returns 1
    callback_routine_count
};

// What the last take or answer routine received, each described.
extern std::vector<std::string> received;

// The result of answer3 (the table's reference; answer3 adds one).
extern rt::Object answer;

// The texts that collect_text was given, in order.
extern std::vector<std::string> collected;

// Native code's call-back driver, sample_call_back of the test library:
// calls entry with its first count words.
using CallBackDriver = uint32_t (*)(uintptr_t entry, int32_t count, uint32_t, uint32_t, uint32_t, uint32_t,
                                    uint32_t, uint32_t, uint32_t, uint32_t);
CallBackDriver call_back_driver();

// The error file of one fatal end in a child process: a file in a
// directory of its own, which the child finds by the environment (a death
// test's child runs the test afresh up to the statement that ends it).
class ReportFile {
public:
    ReportFile();
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    // In the child: fatal errors write their report to the file.
    void use();
    // In the test: the file holds the report of message (nothing is checked
    // in the child).
    void expect_report(const std::string& message) const;

private:
    std::unique_ptr<TempDir> dir_;  // the test's; none in the child
    std::string path_;
};

}  // namespace test

// EXPECT_FATAL (exit code 1 and the framed message on the child's console),
// and the report of the message in the child's error file.
#define EXPECT_FATAL_REPORT(statement, message)      \
    do {                                             \
        test::ReportFile report_file;                \
        EXPECT_FATAL(                                \
            {                                        \
                report_file.use();                   \
                statement;                           \
            },                                       \
            message);                                \
        report_file.expect_report(message);          \
    } while (false)
