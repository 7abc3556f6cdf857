// The console's text without a terminal, as whole processes: it keeps its
// own way to standard error when the program closes file number 2, and it
// arrives in the order the program wrote it beside file number 1's when
// both go to one place.
#include <gtest/gtest.h>

#include <string>

#include "platform/build_switches.h"
#include "support/process.h"

namespace {

std::string fatal_frame(const std::string& message) {
    return "\nFatal run-time error:\n" + message + "\n\n\n\nPress Enter...\n";
}

TEST(ConsoleStreams, ClosingFileTwoLeavesTheConsoleItsStandardError) {
    test::TempDir dir;
    test::ProcessResult run =
        test::run_process({test::test_program("console_streams"), "close2"}, "", dir.path(), true);
    EXPECT_EQ(run.exit_code, 1);
    // The file opened after the close took descriptor 2; none of the
    // console's text went into it.
    EXPECT_EQ(run.console, "before\ndrawn\n" + fatal_frame("file number 2 is not open"));
    EXPECT_EQ(test::read_file(dir.file("file.txt")), test::text_mode("data\n"));
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\nfile number 2 is not open\n"));
}

TEST(ConsoleStreams, OneDestinationGetsTheTextInTheOrderItWasWritten) {
    if (rt::build::windows)
        GTEST_SKIP() << "the console's text reaches standard error on Linux alone: a Windows console keeps it";
    test::TempDir dir;
    for (const char* redirection : {" >log 2>&1", " 2>&1 | cat >log"}) {
        test::ProcessResult run = test::run_process(
            {"/bin/sh", "-c", "'" + test::test_program("console_streams") + "' order" + redirection}, "", dir.path(),
            true);
        EXPECT_EQ(test::read_file(dir.file("log")),
                  "one\ntwo\nthree\n4\n" + fatal_frame("machine(39,...) not supported"))
            << redirection;
    }
}

}  // namespace
