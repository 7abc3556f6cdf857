// Start-up makes the state of every subsystem, and of the platform beneath,
// afresh, so that a test or the fuzz harness that starts the run time again
// gets a new one.
#include <gtest/gtest.h>

#include <string>

#include "platform/build_switches.h"
#include "platform/console_host.h"
#include "platform/libraries.h"
#include "runtime/runtime.h"
#include "support/test_heap.h"

namespace {

TEST(StartUp, MakesEveryStateRecordAfresh) {
    test::fresh_storage();
    // What a run leaves behind in each record.
    rt::Object variable = 0;
    rt::sequences_state.slice_target = rt::sequences_state.assign_slice_target = &variable;
    rt::operators_state.random_seed_set = 1;
    rt::io_state.last_put_file = 1;
    rt::console_state.text_column = 9;
    rt::console_state.line_wrap = 0;
    rt::lifecycle_state.program_ending = true;
    rt::lifecycle_state.trace_enabled = true;
    rt::native_state.c_routine_count = 3;
    rt::release_object(rt::new_double(0.5));
    rt::values_state.text_scratch_borrowed = true;  // by a borrower that a fatal error ended
    void* instance = rt::lifecycle_state.module_instance;
    rt::lifecycle_state.module_instance = &variable;
    rt::RoutineEntry table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

    rt::runtime_startup(table, 500);
    EXPECT_EQ(rt::sequences_state.slice_target, nullptr);
    EXPECT_EQ(rt::sequences_state.assign_slice_target, nullptr);
    EXPECT_EQ(rt::operators_state.random_seed_set, 0);
    EXPECT_EQ(rt::io_state.last_put_file, rt::NoValue);
    EXPECT_EQ(rt::io_state.file_table[1].stream, stdout);
    EXPECT_EQ(rt::io_state.text_accumulator, nullptr);
    EXPECT_FALSE(rt::console_state.console_created);
    EXPECT_EQ(rt::console_state.text_column, 1);
    EXPECT_EQ(rt::console_state.line_wrap, 1);
    EXPECT_FALSE(rt::lifecycle_state.program_ending);
    EXPECT_FALSE(rt::lifecycle_state.trace_enabled);
    EXPECT_EQ(rt::native_state.c_routine_count, 0);
    EXPECT_EQ(rt::native_state.c_routine_table, nullptr);
    EXPECT_EQ(rt::values_state.double_free_list, nullptr);
    EXPECT_EQ(rt::values_state.cache_weight, 0);
    EXPECT_FALSE(rt::values_state.text_scratch_borrowed);
    // What the program hands over: the table, the rate, and the module
    // instance that its entry stored before start-up.
    EXPECT_EQ(rt::lifecycle_state.routine_table, table);
    EXPECT_EQ(rt::lifecycle_state.clock_rate, 500);
    EXPECT_EQ(rt::lifecycle_state.module_instance, &variable);
    EXPECT_STREQ(rt::lifecycle_state.error_file_name, "ex.err");

    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(nullptr, 1000);
}

// What the run leaves in the platform's records: a console with keys typed
// and half a line read, and a library's handle. Start-up gives the console
// up and forgets the handle, as a new process has neither.
TEST(StartUp, MakesThePlatformAfresh) {
    if (rt::build::windows) GTEST_SKIP() << "the console and the modules of a Windows process are the system's";
    namespace p = rt::platform;
    testing::internal::CaptureStderr();
    rt::RoutineEntry table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};
    rt::runtime_startup(table, 1000);
    rt::ensure_console();
    p::ConsoleHandle input = p::open_console_file("CONIN$");
    const p::InputRecord typed[] = {{p::key_event, true, 1, 0, 'a', 0},
                                    {p::key_event, true, 1, 0, 'b', 0},
                                    {p::key_event, true, 1, 0, '\r', 0},
                                    {p::key_event, true, 1, 0, 'c', 0}};
    uint32_t n = 0;
    ASSERT_TRUE(p::write_console_input(input, typed, 4, &n));
    char c;
    ASSERT_TRUE(p::read_console(input, &c, 1, &n));
    ASSERT_EQ(c, 'a');
    void* library = p::load_library("libm.so.6");
    ASSERT_NE(p::find_symbol(library, "cos"), nullptr);

    rt::runtime_startup(table, 1000);
    EXPECT_FALSE(p::read_console(input, &c, 1, &n)) << "the console of the last run is given up";
    rt::ensure_console();
    input = p::open_console_file("CONIN$");
    p::InputRecord record;
    ASSERT_TRUE(p::peek_console_input(input, &record, 1, &n));
    EXPECT_EQ(n, 0u) << "no key is left";
    char line[8];
    ASSERT_TRUE(p::read_console(input, line, sizeof line, &n));
    EXPECT_EQ(std::string(line, n), "\r\n") << "no rest of a line is left, and no key can come";
    EXPECT_EQ(p::find_symbol(library, "cos"), nullptr);
    EXPECT_EQ(p::load_library("libm.so.6"), library);
    EXPECT_NE(p::find_symbol(library, "cos"), nullptr);
    p::free_console();
    testing::internal::GetCapturedStderr();
}

}  // namespace
