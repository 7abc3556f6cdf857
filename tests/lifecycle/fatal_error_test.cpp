// Fatal run-time errors and exit_program as whole processes: the console
// frame (on Linux standard error, since a test's console is headless), the
// error file, the pause that never waits without a terminal, and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/build_switches.h"
#include "support/process.h"

namespace {

const std::string frame_end = "\n\n\n\nPress Enter...\n";

std::string frame(const std::string& message) { return "\nFatal run-time error:\n" + message + frame_end; }

test::ProcessResult run(const test::TempDir& dir, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {test::test_program("lifecycle_demo")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Standard input stays open and empty: nothing may wait for it.
    return test::run_process(argv, "", dir.path());
}

TEST(FatalError, FramesTheMessageAndWritesTheErrorFile) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"fatal", "subscript value 7 is out of bounds"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, frame("subscript value 7 is out of bounds"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\nsubscript value 7 is out of bounds\n"));
}

TEST(FatalError, AMessageOfSeveralLinesKeepsThem) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"fatal", "first\nsecond"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, frame("first\nsecond"));
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\nfirst\nsecond\n"));
}

TEST(FatalError, HeldOutputIsDrawnBeforeTheFrame) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"held", "boom"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, "pending" + frame("boom"));
}

TEST(FatalError, WithoutAnErrorFileTheConsoleStillHasTheReport) {
    test::TempDir dir;
    // Root may write anywhere, but not over a directory.
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("ex.err")));
    test::ProcessResult r = run(dir, {"traced", "last step", "boom"});
    EXPECT_EQ(r.exit_code, 1);
    // Nor is the traced line shown.
    EXPECT_EQ(r.console, frame("boom"));
}

TEST(FatalError, TheReportGoesUnderTheNameSetForIt) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"renamed", "crash.txt", "boom"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(test::read_file(dir.file("crash.txt")), test::text_mode("Fatal run-time error:\nboom\n"));
    EXPECT_FALSE(test::file_exists(dir.file("ex.err")));
}

TEST(FatalError, TheLastTracedLineFollowsTheReport) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"traced", "at line 12 of prog.ex", "boom"});
    EXPECT_EQ(r.exit_code, 1);
    // The traced line goes to standard error itself: on Linux, where the
    // headless console's text goes too, between the frame and the pause.
    if (rt::build::windows) {
        EXPECT_EQ(r.console, frame("boom"));
        EXPECT_EQ(r.err, test::text_mode("at line 12 of prog.ex\n"));
    } else {
        EXPECT_EQ(r.console, "\nFatal run-time error:\nboom\n\nat line 12 of prog.ex\n\n\nPress Enter...\n");
    }
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\nboom\nat line 12 of prog.ex\n"));
    // Tracing was never switched on.
    EXPECT_FALSE(test::file_exists(dir.file("ctrace.out")));
}

TEST(FatalError, AProgramSuppliedNameIsCutToTheMessageBuffer) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"named", "3000"});
    EXPECT_EQ(r.exit_code, 1);
    std::string report = test::read_file(dir.file("ex.err"));
    EXPECT_EQ(report, test::text_mode("Fatal run-time error:\n" + std::string(1039, 'n') + "\n"));
}

TEST(FatalError, RunningOutOfMemoryIsReported) {
    if (rt::build::sanitize) GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"out-of-memory"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, frame("Your program has run out of memory.\nOne moment please..."));
}

TEST(FatalError, AHeapRefusalForTheErrorFileNameEndsStartUp) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"name-refused"});
    const std::string message = "Your program has run out of memory.\nOne moment please...";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, frame(message));
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\n" + message + "\n"));
}

TEST(ExitProgram, EndsWithTheCodeAndPausesOnlyForAnError) {
    test::TempDir dir;
    test::ProcessResult normal = run(dir, {"exit", "0"});
    EXPECT_EQ(normal.exit_code, 0);
    EXPECT_EQ(normal.console, "");  // no console was made
    test::ProcessResult failed = run(dir, {"exit", "1"});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.console, "\n\nPress Enter...\n");
    EXPECT_EQ(run(dir, {"exit", "3"}).exit_code, 3);
}

}  // namespace
