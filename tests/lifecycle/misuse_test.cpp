// Mistakes of a program that the run time can see end with a clear fatal
// error, never a signal: an Object made before runtime_startup, by the
// initialiser of a global variable, headless and on a terminal (where the
// console opens before main has run).
#include <gtest/gtest.h>

#include <string>

#include "console/tmux_terminal.h"
#include "support/process.h"

namespace {

const std::string too_early =
    "an Object was made before runtime_startup: the program's main must call runtime_startup first, so no global "
    "variable can be initialised with one";

TEST(Misuse, AnObjectMadeBeforeStartUp) {
    test::TempDir dir;
    test::ProcessResult run = test::run_process({test::test_program("early_object")}, "", dir.path(), true);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.console.find("Fatal run-time error:\n" + too_early + "\n"), std::string::npos) << run.console;
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\n" + too_early + "\n"));
    EXPECT_EQ(run.out, "");
}

TEST(Misuse, AnObjectMadeBeforeStartUpOnATerminal) {
    if (test::TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable();
    test::TempDir dir;
    test::TmuxTerminal terminal(test::run_keeping_mode(test::test_program("early_object")), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("Press Enter...")) << testing::PrintToString(terminal.screen());
    EXPECT_TRUE(terminal.wait_for("an Object was made before runtime_startup"));
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.wait_for("rc=1")) << testing::PrintToString(terminal.screen());
    EXPECT_EQ(test::read_file(dir.file("ex.err")), "Fatal run-time error:\n" + too_early + "\n");
}

}  // namespace
