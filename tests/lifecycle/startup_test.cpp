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
    rt::slice_target = rt::assign_slice_target = &variable;
    rt::random_seed_set = 1;
    rt::last_put_file = 1;
    rt::text_column = 9;
    rt::line_wrap = 0;
    rt::program_ending = true;
    rt::trace_enabled = true;
    rt::c_routine_count = 3;
    rt::release_object(rt::new_double(0.5));
    void* instance = rt::module_instance;
    rt::module_instance = &variable;
    rt::RoutineEntry table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

    rt::runtime_startup(table, 500);
    EXPECT_EQ(rt::slice_target, nullptr);
    EXPECT_EQ(rt::assign_slice_target, nullptr);
    EXPECT_EQ(rt::random_seed_set, 0);
    EXPECT_EQ(rt::last_put_file, rt::NoValue);
    EXPECT_EQ(rt::file_table[1].stream, stdout);
    EXPECT_EQ(rt::text_accumulator, nullptr);
    EXPECT_FALSE(rt::console_created);
    EXPECT_EQ(rt::text_column, 1);
    EXPECT_EQ(rt::line_wrap, 1);
    EXPECT_FALSE(rt::program_ending);
    EXPECT_FALSE(rt::trace_enabled);
    EXPECT_EQ(rt::c_routine_count, 0);
    EXPECT_EQ(rt::c_routine_table, nullptr);
    EXPECT_EQ(rt::double_free_list, nullptr);
    EXPECT_EQ(rt::cache_weight, 0);
    // What the program hands over: the table, the rate, and the module
    // instance that its entry stored before start-up.
    EXPECT_EQ(rt::routine_table, table);
    EXPECT_EQ(rt::clock_rate, 500);
    EXPECT_EQ(rt::module_instance, &variable);
    EXPECT_STREQ(rt::error_file_name, "ex.err");

    rt::module_instance = instance;
    rt::runtime_startup(nullptr, 1000);
}

}  // namespace
