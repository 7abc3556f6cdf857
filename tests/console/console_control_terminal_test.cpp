// The console control services on a real terminal (a tmux session of the
// test's own), read back with their colours: text and background colours,
// a scrolled region blanked in the current colour, text at a moved cursor,
// the cursor hidden, and the terminal left as it was found; the console
// given up and made again; and the same program without a terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/tmux_terminal.h"
#include "platform/build_switches.h"
#include "support/process.h"

namespace {

using test::TmuxTerminal;

#define REQUIRE_TMUX()                                                                     \
    if (TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable()

std::string program(const std::string& mode, const std::string& before = "") {
    return test::run_keeping_mode(test::test_program("console_control") + " " + mode, before);
}

const std::vector<std::string> shown_lines = {
    "yellow on blue",
    "plain",
    "row 3",
    "row 5",  // lines 4 to 7 moved up by one
    "row 6",
    "row 7",
    "",  // and line 7 blank, on red
    "row 8",
    "",
    "",
    "",
    std::string(29, ' ') + "moved",
    "cursor 12 35",
    "config 1 3 25 80 0 0 32 1",
};

TEST(ConsoleControlTerminal, ColoursScrollingAndTheCursorAsTheModelHasThem) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(program("show"), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("config")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen(), coloured = terminal.screen(true);
    shown.resize(shown_lines.size());
    EXPECT_EQ(shown, shown_lines);
    std::set<int> codes = test::colours_before(coloured[0], "yellow");
    EXPECT_TRUE(codes.count(93) && codes.count(44)) << testing::PrintToString(coloured[0]);  // bright yellow on blue
    for (const char* text : {"plain", "row 3", "row 8", "moved"}) {
        size_t line = 0;
        while (line < shown.size() && shown[line].find(text) == std::string::npos) ++line;
        ASSERT_LT(line, shown.size()) << text;
        std::set<int> plain = test::colours_before(coloured[line], text);
        EXPECT_FALSE(plain.count(44) || plain.count(41)) << testing::PrintToString(coloured[line]);
    }
    // The blank line that the scroll brought in has the red background.
    EXPECT_NE(coloured[6].find("\x1b[41m"), std::string::npos) << testing::PrintToString(coloured[6]);
    EXPECT_EQ(coloured[5].find("\x1b[41m"), std::string::npos) << testing::PrintToString(coloured[5]);
    EXPECT_FALSE(terminal.cursor().visible);
    terminal.type("k");
    test::expect_terminal_restored(terminal, dir, 14, "rc=0");
}

// The terminal has cursor styles, not sizes: the small sizes show as an
// underline and the large ones as a block, and the terminal's own style
// comes back at the end.
TEST(ConsoleControlTerminal, CursorSizesShowAsTheNearestCursorStyles) {
    REQUIRE_TMUX();
    test::TempDir dir;
    // The program starts once the terminal's output is being recorded.
    TmuxTerminal terminal(program("shapes", "while [ ! -e go ]; do sleep 0.05; done; "), 80, 25, dir.path());
    terminal.record_output(dir.file("output"));
    { std::ofstream go(dir.file("go")); }
    ASSERT_TRUE(terminal.wait_for("shapes done")) << testing::PrintToString(terminal.screen());
    terminal.type("k");
    test::expect_terminal_restored(terminal, dir, 6, "rc=0");
    // The recording trails the screen a little.
    std::string output;
    for (int tries = 0; tries < 100 && output.find("\x1b[0 q") == std::string::npos; ++tries) {
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = test::read_file(dir.file("output"));
    }
    std::vector<std::string> styles;  // each cursor style sent, in order
    for (size_t at = output.find(" q"); at != std::string::npos; at = output.find(" q", at + 1)) {
        size_t start = output.rfind("\x1b[", at);
        if (start != std::string::npos) styles.push_back(output.substr(start + 2, at - start - 2));
    }
    // 50 %: block; 25 %: underline; 12 %: still underline; 100 %: block;
    // then the terminal's own.
    EXPECT_EQ(styles, (std::vector<std::string>{"2", "4", "2", "0"}));
}

// A buffer of more lines than the terminal shows the part that holds the
// cursor; one of fewer lines shows from the top, the rest left blank.
TEST(ConsoleControlTerminal, TextRowsTallerAndShorterThanTheTerminal) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(program("rows"), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("line 40")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    shown.resize(25);
    std::vector<std::string> expected(25);
    expected[24] = "line 40";  // lines 16 to 40
    EXPECT_EQ(shown, expected);
    terminal.type("k");
    ASSERT_TRUE(terminal.wait_for("rows 10")) << testing::PrintToString(terminal.screen());
    shown = terminal.screen();
    shown.resize(25);
    expected = std::vector<std::string>(25);
    expected[0] = "rows 40";
    expected[4] = "rows 10";
    EXPECT_EQ(shown, expected);
    terminal.type("k");
    test::expect_terminal_restored(terminal, dir, 5, "rc=0");
}

TEST(ConsoleControlTerminal, AFreedConsoleGivesTheTerminalBackUntilTheNextOne) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(program("free"), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("type a line:")) << testing::PrintToString(terminal.screen());
    // Freed: the terminal's own mode, a visible cursor below the console's
    // last line.
    EXPECT_EQ(test::read_file(dir.file("mode.freed")), test::read_file(dir.file("mode.before")));
    std::vector<std::string> shown = terminal.screen();
    EXPECT_EQ(shown[0], "first console");
    EXPECT_EQ(shown[1], "freed, type a line:");
    TmuxTerminal::Cursor c = terminal.cursor();
    EXPECT_TRUE(c.visible);
    EXPECT_EQ(c.y, 1);
    terminal.type("go");  // echoed by the terminal itself
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.wait_for("second console")) << testing::PrintToString(terminal.screen());
    // Made again: a blank window in the console's own mode.
    shown = terminal.screen();
    shown.resize(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"second console", "", ""}));
    // The program records the mode after it has drawn that line: wait for
    // the whole record.
    std::string again;
    for (int i = 0; i < 200 && (again.empty() || again.back() != '\n'); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        again = test::read_file(dir.file("mode.again"));
    }
    EXPECT_FALSE(again.empty());
    EXPECT_NE(again, test::read_file(dir.file("mode.before")));
    terminal.type("k");
    test::expect_terminal_restored(terminal, dir, 1, "rc=0");
}

TEST(ConsoleControlTerminal, WithoutATerminalTheTextGoesToStandardError) {
    if (rt::build::windows)
        GTEST_SKIP() << "the headless console's text on standard error is the Linux console's: a Windows console "
                        "keeps its text in its buffer";
    test::TempDir dir;
    test::ProcessResult run = test::run_process({test::test_program("console_control"), "show"}, "", dir.path(), true);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
    // The printer follows the drawing down: what scrolled is not printed
    // again, and the cursor's last line ends the text.
    std::string expected;
    for (const char* line :
         {"yellow on blue", "plain", "row 3", "row 4", "row 5", "row 6", "row 7", "row 8", "", "", ""})
        expected += std::string(line) + "\n";
    expected += std::string(29, ' ') + "moved\ncursor 12 35\nconfig 1 3 25 80 0 0 32 1\n\n\n\n\n\n";
    EXPECT_EQ(run.err, expected);
}

}  // namespace
