// Start-up makes the state of every subsystem afresh, so that a test or the
// fuzz harness that starts the run time again gets a new one.
#include <gtest/gtest.h>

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
    // What the program hands over: the table, the rate, and the module
    // instance that its entry stored before start-up.
    EXPECT_EQ(rt::lifecycle_state.routine_table, table);
    EXPECT_EQ(rt::lifecycle_state.clock_rate, 500);
    EXPECT_EQ(rt::lifecycle_state.module_instance, &variable);
    EXPECT_STREQ(rt::lifecycle_state.error_file_name, "ex.err");

    rt::lifecycle_state.module_instance = instance;
    rt::runtime_startup(nullptr, 1000);
}

}  // namespace
