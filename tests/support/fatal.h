// fatal.h - expecting a fatal run-time error, which ends the process.
//
//   EXPECT_FATAL(rt::binary_op(rt::op_plus, a, b), "sequence lengths are not the same (2 != 3)");
//
// runs the statement in a child (a death test) and expects exit code 1 with
// the fatal-error frame around the message on the child's console: on
// Linux on standard error, where the headless console shows it; on Windows
// in the console that the child shares with the test. The child writes its
// error file to the null device, so no test leaves "ex.err" behind; tests
// of the error file itself set rt::error_file_name to a path of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/lifecycle/startup.h"
#include "support/test_console.h"

namespace test {

inline void send_error_file_nowhere() {
#ifdef _WIN32
    static char nowhere[] = "NUL";
#else
    static char nowhere[] = "/dev/null";
#endif
    rt::lifecycle_state.error_file_name = nowhere;
}

// For the third argument of EXPECT_EXIT: matches when the console of the
// child shows text. Linux: its headless copy on standard error, which is
// what the death test gives the matcher; Windows: the console that the
// child shared with the test, whatever the child wrote on standard error.
class ConsoleShows : public testing::MatcherInterface<const std::string&> {
public:
    explicit ConsoleShows(std::string text) : text_(std::move(text)) {}
    bool MatchAndExplain(const std::string& error_output, testing::MatchResultListener* listener) const override {
#ifdef _WIN32
        (void)error_output;
        std::string shown = console_text();
#else
        const std::string& shown = error_output;
#endif
        *listener << "the console shows:\n" << shown;
        return shown.find(text_) != std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "the console shows " << text_; }

private:
    std::string text_;
};

inline testing::Matcher<const std::string&> console_shows(const std::string& text) {
    return testing::MakeMatcher(new ConsoleShows(text));
}

}  // namespace test

#define EXPECT_FATAL(statement, message)                                                       \
    EXPECT_EXIT(                                                                               \
        {                                                                                      \
            test::clear_console();                                                             \
            test::send_error_file_nowhere();                                                   \
            statement;                                                                         \
        },                                                                                     \
        testing::ExitedWithCode(1), test::console_shows(std::string("Fatal run-time error:\n") + (message)))
