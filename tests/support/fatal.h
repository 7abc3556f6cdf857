// fatal.h - expecting a fatal run-time error, which ends the process.
//
//   EXPECT_FATAL(rt::binary_op(rt::op_plus, a, b), "sequence lengths are not the same (2 != 3)");
//
// runs the statement in a forked child (a death test) and expects exit code
// 1 with the message on standard error, where the headless console shows
// the fatal-error frame. The child writes its error file to /dev/null, so
// no test leaves "ex.err" behind; tests of the error file itself set
// rt::error_file_name to a path of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/lifecycle/startup.h"

namespace test {

// message as a POSIX extended regular expression that matches it literally.
inline std::string literal_pattern(const std::string& message) {
    std::string pattern;
    for (char c : message) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

inline void send_error_file_nowhere() {
    static char nowhere[] = "/dev/null";
    rt::error_file_name = nowhere;
}

}  // namespace test

#define EXPECT_FATAL(statement, message)                                                       \
    EXPECT_EXIT(                                                                               \
        {                                                                                      \
            test::send_error_file_nowhere();                                                   \
            statement;                                                                         \
        },                                                                                     \
        testing::ExitedWithCode(1), test::literal_pattern(std::string("Fatal run-time error:\n") + (message)))
