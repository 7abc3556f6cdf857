// A whole translated program that reaches native code, started as a
// process in either build: the native call (or, in the second build, its
// fatal error with the report in the error file), and call-backs from
// native code, which keep working in both builds and return 0 once the
// program is ending.
#include <gtest/gtest.h>

#include "native/native_fixture.h"
#include "platform/build_switches.h"
#include "support/process.h"

namespace {

test::ProcessResult run(const test::TempDir& dir, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {test::test_program("native_demo")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::run_process(argv, "", dir.path(), true);
}

TEST(NativeProgram, CallsNativeCodeOrEndsAsNotSupported) {
    test::TempDir dir;
    test::ProcessResult r = run(dir, {"cos"});
    if constexpr (rt::build::native_calls) {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, test::text_mode("cos(0) = 1\n"));
        return;
    }
    const std::string message = "c_proc/c_func is not supported in Quenby for WIN32";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.console, "\nFatal run-time error:\n" + message + "\n\n\n\nPress Enter...\n");
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\n" + message + "\n"));
}

TEST(NativeProgram, NativeCodeCallsBackUntilTheProgramEnds) {
    test::TempDir dir;
    // Native code sorting through a call-back: the test library's qsort on
    // Linux; on Windows, where qsort calls caller-pops, the system's
    // enumeration of code pages, which the first build reaches through
    // call_c_routine.
    test::ProcessResult r;
    std::string first;
    if constexpr (!rt::build::windows) {
        r = run(dir, {"sort", NATIVE_SAMPLE_LIBRARY, "late", NATIVE_SAMPLE_LIBRARY});
        first = "sorted: 10 20 30 4000000000\n";
    } else if constexpr (rt::build::native_calls) {
        r = run(dir, {"code_pages", "late", NATIVE_SAMPLE_LIBRARY});
        first = "code pages listed: 1, 1252 among them: 1\n";
    } else {
        r = run(dir, {"late", NATIVE_SAMPLE_LIBRARY});
    }
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, test::text_mode(first + "late call-back: 0\n"));
}

}  // namespace
