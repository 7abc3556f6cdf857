// native_fixture.cpp - the shared helpers and the call-back routines.
#include "native/native_fixture.h"

#include <cstdlib>
#include <memory>

#include "io/io_fixture.h"
#include "machine/machine_probe.h"
#include "operators/sample_values.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/machine/machine.h"
#include "runtime/native/dynamic_libraries.h"
#include "runtime/native/native_calls.h"
#include "runtime/native/float_control.h"
#include "runtime/values/holders.h"
#include "support/environment.h"

namespace test {

// The helpers here make a test's requests as a running program would, and the routines below them
// in callback_table are what native code calls back into. Each request object is built, handed to
// rt::machine_func or rt::call_c_routine and released again, so the test goes on owning its
// library handles and gains the result. The recording routines fill received or collected, which
// the test reads after the call. fresh_native has to come first, because it installs the table and
// clears those records. ReportFile stands apart: it carries the error file's name from a test to
// its child process.
std::vector<std::string> received;
rt::Object answer = 0;
std::vector<std::string> collected;

namespace {

using rt::Object;

// Records what a routine received; it owns the arguments, so it gives them up.
Object record(std::initializer_list<Object> arguments) {
    // Only the latest call-back is kept, so a nested call-back replaces what an outer one
    // recorded.
    received.clear();
    for (Object a : arguments) {
        received.push_back(describe(a));
        rt::release_object(a);
    }
    // The result tells the test which argument count got through: three arguments give 103.
    return Object(100 + arguments.size());
}

Object take_none() { return record({}); }
Object take_one(Object a) { return record({a}); }
Object take_two(Object a, Object b) { return record({a, b}); }
Object take_three(Object a, Object b, Object c) { return record({a, b, c}); }
Object take_four(Object a, Object b, Object c, Object d) { return record({a, b, c, d}); }
Object take_five(Object a, Object b, Object c, Object d, Object e) { return record({a, b, c, d, e}); }
Object take_six(Object a, Object b, Object c, Object d, Object e, Object f) { return record({a, b, c, d, e, f}); }
Object take_seven(Object a, Object b, Object c, Object d, Object e, Object f, Object g) {
    return record({a, b, c, d, e, f, g});
}
Object take_eight(Object a, Object b, Object c, Object d, Object e, Object f, Object g, Object h) {
    return record({a, b, c, d, e, f, g, h});
}
Object take_nine(Object, Object, Object, Object, Object, Object, Object, Object, Object) { return 0; }

Object answer_three(Object a, Object b, Object c) {
    // Records and releases the arguments; the 103 it returns is dropped in favour of answer.
    record({a, b, c});
    // The caller receives a reference of its own, and the global keeps the one it has.
    rt::add_reference(answer);
    return answer;
}

// qsort's comparison on the words at two addresses.
Object compare_two_words(Object a, Object b) {
    // The cast to uint32_t comes before the widening so that an address in the upper half of the
    // 32-bit range is not sign-extended.
    uint32_t x = *reinterpret_cast<const uint32_t*>(uintptr_t(uint32_t(rt::integer_argument(a))));
    uint32_t y = *reinterpret_cast<const uint32_t*>(uintptr_t(uint32_t(rt::integer_argument(b))));
    rt::release_object(a);
    rt::release_object(b);
    // Compared, not subtracted: 4000000000 minus 5 does not fit a signed result and would sort the
    // wrong way.
    return x < y ? -1 : x > y ? 1 : 0;
}

// Calls back into take2 with (a, 7) through native code, then checks that
// its own argument survived the inner call-back replacing the holders.
Object nest(Object a) {
    // Taken as text before the inner call, so that there is something independent to compare the
    // argument with afterwards.
    std::string mine = describe(a);
    uint32_t inner = call_back_driver()(callback_entry(take0 + 2), 2, uint32_t(rt::integer_argument(a)), 7, 0, 0, 0,
                                        0, 0, 0);
    // With a = 5 the inner take2 returns 102, so success gives 1102; -5 means the argument changed
    // during the inner call.
    Object result = describe(a) == mine ? Object(inner + 1000) : Object(-5);
    rt::release_object(a);
    return result;
}

Object read_float_state() {
    rt::FloatControl state = rt::read_float_control();
    // The low six bits of MXCSR are sticky exception flags that ordinary arithmetic sets, so they
    // are masked off and only the control bits are compared.
    received = {std::to_string(state.x87_control), std::to_string(state.mxcsr & ~0x3Fu)};
    return 0;
}

// An enumeration's call-back: the text at the address it was given.
Object collect(Object a) {
    // The text is copied at once, so the record does not depend on the native buffer after the
    // return.
    collected.emplace_back(reinterpret_cast<const char*>(uintptr_t(uint32_t(rt::integer_argument(a)))));
    rt::release_object(a);
    // Nonzero is how a Win32 enumeration call-back asks for the next item.
    return 1;
}

// A routine's number is its row here, as in take0 + 2 for take2, so the rows must keep the order
// of the header's constants. The third field is the argument count and has to match the function
// behind the pointer, whose type the cast hides.
rt::RoutineEntry callback_table[] = {
    {"take0", reinterpret_cast<void*>(take_none), 0, 1, -1},
    {"take1", reinterpret_cast<void*>(take_one), 1, 2, -1},
    {"take2", reinterpret_cast<void*>(take_two), 2, 3, -1},
    {"take3", reinterpret_cast<void*>(take_three), 3, 4, -1},
    {"take4", reinterpret_cast<void*>(take_four), 4, 5, -1},
    {"take5", reinterpret_cast<void*>(take_five), 5, 6, -1},
    {"take6", reinterpret_cast<void*>(take_six), 6, 7, -1},
    {"take7", reinterpret_cast<void*>(take_seven), 7, 8, -1},
    {"take8", reinterpret_cast<void*>(take_eight), 8, 9, -1},
    {"take9", reinterpret_cast<void*>(take_nine), 9, 10, -1},
    {"answer3", reinterpret_cast<void*>(answer_three), 3, 11, -1},
    {"compare_words", reinterpret_cast<void*>(compare_two_words), 2, 12, -1},
    {"nested", reinterpret_cast<void*>(nest), 1, 13, -1},
    {"read_float", reinterpret_cast<void*>(read_float_state), 0, 14, -1},
    {"collect_text", reinterpret_cast<void*>(collect), 1, 15, -1},
    {"", nullptr, 0, rt::routine_table_end, 0},
};
// The extra one is the end row. This checks the number of rows, not their order.
static_assert(sizeof callback_table / sizeof callback_table[0] == callback_routine_count + 1);

}  // namespace

void fresh_native() {
    fresh_storage();
    rt::lifecycle_state.routine_table = callback_table;
    rt::prepare_native_call();
    received.clear();
    answer = 0;
    collected.clear();
}


// The caller owns the handle returned, which is 0 when the library cannot be loaded.
Object open_library(const std::string& name) {
    Object text = str(name);
    Object handle = rt::machine_func(50, text);
    rt::release_object(text);
    return handle;
}

Object sample_library() {
    Object handle = open_library(NATIVE_SAMPLE_LIBRARY);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // the test goes on with handle 0, for which lookups fail.
    EXPECT_NE(handle, 0) << "the test library did not load";
    return handle;
}

namespace {
Object type_list(const std::vector<int32_t>& types) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(types.size()));
    // The codes are stored directly as integer objects, which works because they lie below
    // 0x40000000, where atoms become doubles.
    for (size_t k = 0; k < types.size(); ++k) block->elements[k] = types[k];
    return rt::sequence_object(block);
}
}  // namespace

int32_t define(Object library, const std::string& name, std::vector<int32_t> types, int32_t result) {
    // The request takes over a reference to each element and drops it on release; without this one
    // the caller's handle would be used up.
    rt::add_reference(library);
    Object request = seq({library, str(name), type_list(types), result});
    Object number = rt::machine_func(51, request);
    rt::release_object(request);
    return number;
}

void* address_of(Object library, const std::string& name) {
    rt::add_reference(library);
    Object request = seq({library, str(name)});
    Object address = rt::machine_func(56, request);
    rt::release_object(request);
    // Checked before the conversion, which would turn -1 into the address 0xFFFFFFFF.
    if (address == -1) return nullptr;
    void* pointer = reinterpret_cast<void*>(uintptr_t(uint32_t(rt::integer_argument(address))));
    // An address of 0x40000000 or more arrives as a double object, so it is released once its
    // value has been read.
    rt::release_object(address);
    return pointer;
}

Object call_function(int32_t routine, Object arguments) {
    Object result = rt::call_c_routine(true, routine, arguments);
    // The call leaves the argument list to its caller, so a test can pass a freshly built seq and
    // forget it.
    rt::release_object(arguments);
    return result;
}

Object call_procedure(int32_t routine, Object arguments) {
    Object result = rt::call_c_routine(false, routine, arguments);
    rt::release_object(arguments);
    return result;
}

uintptr_t callback_entry(int32_t routine) {
    Object entry = rt::machine_func(52, routine);
    uintptr_t address = uintptr_t(uint32_t(rt::integer_argument(entry)));
    rt::release_object(entry);
    return address;
}

CallBackDriver call_back_driver() {
    // Looked up once and kept across fresh_native calls; a failed lookup leaves it null, so the
    // next call tries again.
    static CallBackDriver driver = nullptr;
    if (driver == nullptr) {
        Object library = sample_library();
        driver = reinterpret_cast<CallBackDriver>(address_of(library, "sample_call_back"));
        rt::release_object(library);
    }
    return driver;
}

namespace {
// Where the test tells its child the error file's name.
constexpr const char* report_variable = "THRUMBLE_TEST_REPORT_FILE";
}  // namespace

ReportFile::ReportFile() {
    // The variable is set already when this runs in a child process: it then takes the parent's
    // path and leaves dir_ empty, which marks it as not the owner.
    if (const char* given = std::getenv(report_variable)) {
        path_ = given;
        return;
    }
    dir_ = std::make_unique<TempDir>();
    path_ = dir_->file("report.err");
    set_environment(report_variable, path_.c_str());
}

ReportFile::~ReportFile() {
    // Only the owner clears the variable, so that the next ReportFile makes a directory of its
    // own.
    if (dir_) set_environment(report_variable, nullptr);
}

void ReportFile::use() {
    static std::string name;
    name = path_;
    rt::lifecycle_state.error_file_name = name.data();
}

void ReportFile::expect_report(const std::string& message) const {
    // The child reaches this only for the statements before its own.
    if (!dir_) return;
    // The whole file must equal the report, so leftover or additional text fails too.
    EXPECT_EQ(read_file(path_), fatal_report(message)) << "the error file";
}

}  // namespace test
