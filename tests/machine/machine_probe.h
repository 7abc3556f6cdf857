// machine_probe.h - running machine_func in a process of its own, through
// the test program machine_probe, and what a fatal end of it looks like.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/build_switches.h"
#include "support/process.h"

namespace test {

// Runs machine_probe in dir, without input, with CODE ARGUMENT pairs
// written as values ("16.9", "{0,65,8}", "\"crash.txt\"").
inline ProcessResult run_machine_calls(const TempDir& dir, const std::vector<std::string>& calls) {
    std::vector<std::string> argv = {test_program("machine_probe")};
    argv.insert(argv.end(), calls.begin(), calls.end());
    return run_process(argv, "", dir.path(), true);
}

// Standard error without the warnings with which AddressSanitizer's
// allocator gives null for a raw block it cannot make, where the C
// library's heap refuses silently.
inline std::string without_allocator_warnings(const std::string& err) {
    if constexpr (!rt::build::sanitize) return err;
    std::string kept;
    for (size_t at = 0; at < err.size();) {
        size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        std::string line = err.substr(at, end - at);
        if (line.find("WARNING: AddressSanitizer failed to allocate") == std::string::npos) kept += line;
        at = end;
    }
    return kept;
}

// What the headless console shows for a fatal error, the pause included.
inline std::string fatal_frame(const std::string& message) {
    return "\nFatal run-time error:\n" + message + "\n\n\n\nPress Enter...\n";
}

// What the error file holds after one, a file of text.
inline std::string fatal_report(const std::string& message) {
    return text_mode("Fatal run-time error:\n" + message + "\n");
}

// The process ended with the fatal error message: exit code 1, the frame on
// its console and the report in dir's file report_name.
inline void expect_fatal_end(const ProcessResult& r, const TempDir& dir, const std::string& message,
                             const std::string& report_name = "ex.err") {
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, fatal_frame(message));
    EXPECT_EQ(read_file(dir.file(report_name)), fatal_report(message));
}

}  // namespace test
