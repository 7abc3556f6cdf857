// The dispatcher's own services whose effect outlasts the call: the error
// file name, giving the console up, sleeping, and the module instance.
#include <gtest/gtest.h>

#include <chrono>

#include "machine/machine_probe.h"
#include "platform/build_switches.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/machine/machine.h"
#include "support/test_heap.h"

namespace {

TEST(SmallServices, EveryLaterReportGoesUnderTheNewErrorFileName) {
    test::TempDir dir;
    test::ProcessResult r = test::run_machine_calls(dir, {"57", "\"crash.txt\"", "65", "0"});
    EXPECT_EQ(r.out, test::text_mode("1\n"));
    test::expect_fatal_end(r, dir, "machine(65,...) not supported", "crash.txt");
    EXPECT_FALSE(test::file_exists(dir.file("ex.err")));

    // Named twice: the last name holds the report, the first is never made.
    test::TempDir again;
    r = test::run_machine_calls(again, {"57", "\"first.txt\"", "57", "\"second.txt\"", "2", "0"});
    EXPECT_EQ(r.out, test::text_mode("1\n1\n"));
    test::expect_fatal_end(r, again, "draw_line() is not supported in Quenby for WIN32", "second.txt");
    EXPECT_FALSE(test::file_exists(again.file("first.txt")));
    EXPECT_FALSE(test::file_exists(again.file("ex.err")));
}

TEST(SmallServices, TheConsoleIsGivenUpOnceAndMadeAgainForTheNextOutput) {
    test::TempDir dir;
    // Waiting for a key makes the console; then it is given up twice, the
    // second time finding none; the fatal report makes a new one.
    test::ProcessResult r = test::run_machine_calls(dir, {"26", "0", "54", "0", "54", "0", "0", "0"});
    std::string given_up_twice = test::text_mode("1\n1\n");
    ASSERT_GE(r.out.size(), given_up_twice.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - given_up_twice.size()), given_up_twice);
    if (!rt::build::windows) {
        test::expect_fatal_end(r, dir, "machine(0,...) not supported");
        return;
    }
    // Wine without a display cannot show the console made afresh: every
    // call on it fails, and the report reaches the error file alone.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::fatal_report("machine(0,...) not supported"));
}

TEST(SmallServices, SleepingLastsTheCountOfSeconds) {
    test::TempDir dir;
    auto start = std::chrono::steady_clock::now();
    test::ProcessResult r = test::run_machine_calls(dir, {"64", "1"});
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, test::text_mode("1\n"));
    EXPECT_GE(elapsed, std::chrono::seconds(1));
}

TEST(SmallServices, TheModuleInstanceComesBackAsAnAtom) {
    test::fresh_storage();
    void* kept = rt::lifecycle_state.module_instance;
    rt::lifecycle_state.module_instance = reinterpret_cast<void*>(uintptr_t(4194304));
    EXPECT_EQ(rt::machine_func(55, 0), 4194304);
    rt::lifecycle_state.module_instance = reinterpret_cast<void*>(uintptr_t(0xC0000000u));
    rt::Object handle = rt::machine_func(55, 0);
    ASSERT_TRUE(rt::is_double(handle));
    EXPECT_EQ(rt::double_value(handle), 3221225472.0);
    rt::release_object(handle);
    rt::lifecycle_state.module_instance = kept;
}

}  // namespace
