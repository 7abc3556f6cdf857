// Commands run from the console on a real terminal (a tmux session of the
// test's own): the child gets the terminal in its usual mode and its output
// stays in view through the key wait; the console then has its raw mode
// back and draws itself again.
#include <gtest/gtest.h>

#include <string>

#include "console/tmux_terminal.h"
#include "support/process.h"

namespace {

using test::TmuxTerminal;

void expect_child_had_a_line_mode_terminal(const test::TempDir& dir) {
    std::string mode = test::read_file(dir.file("mode.child"));
    EXPECT_NE(mode.find(" icanon"), std::string::npos) << mode;
    EXPECT_EQ(mode.find("-icanon"), std::string::npos) << mode;
    EXPECT_NE(mode.find(" echo "), std::string::npos) << mode;
    EXPECT_NE(mode.find(" icrnl"), std::string::npos) << mode;
}

TEST(HostTerminal, AChildHasTheTerminalUntilItEnds) {
    if (TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable();
    struct Case {
        const char* form;
        const char* command;
        const char* after;
    };
    const Case cases[] = {
        {"system", "'stty -a > mode.child; echo child-ran'", "after"},
        {"exec", "'sh -c \"stty -a > mode.child; echo child-ran; exit 3\"'", "after 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        test::TempDir dir;
        std::string command = test::test_program("host_probe") + " " + c.form + " " + c.command;
        TmuxTerminal terminal(test::run_keeping_mode(command), 80, 25, dir.path());
        ASSERT_TRUE(terminal.wait_for("child-ran")) << testing::PrintToString(terminal.screen());
        expect_child_had_a_line_mode_terminal(dir);
        // One key, without Enter, ends the wait: the console's raw mode is back.
        terminal.type("k");
        test::expect_terminal_restored(terminal, dir, 2, "rc=0");
        std::vector<std::string> shown = terminal.screen();
        shown.resize(3);
        EXPECT_EQ(shown, (std::vector<std::string>{"before", c.after, "rc=0"}));
    }
}

}  // namespace
