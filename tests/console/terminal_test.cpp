// The console on a real terminal (a tmux session of the test's own): text
// drawn where the model puts it, colours, a line typed and echoed, keys read
// without echo, scrolling, a redirected standard output, and the terminal
// left as it was found after a normal end, a fatal error and Ctrl+C.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "console/tmux_terminal.h"
#include "support/process.h"

namespace {

using test::TmuxTerminal;

#define REQUIRE_TMUX()                                                                     \
    if (TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable()

// A shell line that runs the demo with mode in the terminal.
std::string demo(const std::string& mode, const std::string& before = "", const std::string& after = "") {
    return test::run_keeping_mode(test::test_program("console_demo") + " " + mode, before, after);
}

TEST(Terminal, DrawsTextReadsLinesAndKeysAndRestoresTheTerminal) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(demo("draw"), 100, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("type a line:")) << testing::PrintToString(terminal.screen());
    terminal.type("hello");
    terminal.press({"BSpace"});
    terminal.type("p");
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.wait_for("press keys")) << testing::PrintToString(terminal.screen());
    terminal.type("x");
    terminal.press({"Up"});   // no character: skipped by the key read
    terminal.press({"M-y"});  // Alt with a key: that one key, no Escape before it
    ASSERT_TRUE(terminal.wait_for("keys:")) << testing::PrintToString(terminal.screen());
    test::expect_terminal_restored(terminal, dir, 12, "rc=0");
    std::vector<std::string> shown = terminal.screen();
    std::vector<std::string> expected = {
        std::string(80, 'w'),
        std::string(10, 'w'),
        "plain line",
        "colour back",
        "a       b",
        "glyphs \u2022\u25d8 end",
        "type a line: hellp",  // the echo, edited
        "line=[hellp]",        // what read_console_char gave, up to the line feed
        "no key: -1",
        "press keys",  // the keys were not echoed
        "keys: 120 121",
        "last",
    };
    shown.resize(expected.size());
    EXPECT_EQ(shown, expected);
    std::string coloured = terminal.screen(true)[3];
    std::set<int> codes = test::colours_before(coloured, "colour");
    EXPECT_TRUE(codes.count(93) && codes.count(44)) << testing::PrintToString(coloured);  // bright yellow on blue
    EXPECT_FALSE(test::colours_before(coloured, " back").count(44)) << testing::PrintToString(coloured);
}

TEST(Terminal, AFatalErrorWaitsForEnterAndRestoresTheTerminal) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(demo("fatal"), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("Press Enter...")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    shown.resize(8);
    EXPECT_EQ(shown, (std::vector<std::string>{"before", "", "Fatal run-time error:", "boom", "", "", "",
                                               "Press Enter..."}));
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\nboom\n"));
    // With a keyboard the pause waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(test::file_exists(dir.file("mode.after")));
    terminal.press({"Enter"});
    test::expect_terminal_restored(terminal, dir, 8, "rc=1");
}

TEST(Terminal, CtrlCEndsTheProgramAndRestoresTheTerminal) {
    REQUIRE_TMUX();
    test::TempDir dir;
    // The shell catches the interrupt for itself, so it lives on to show
    // the program's end; the program still gets the default action.
    TmuxTerminal terminal(demo("wait", "trap : INT; "), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("waiting")) << testing::PrintToString(terminal.screen());
    terminal.press({"C-c"});
    test::expect_terminal_restored(terminal, dir, 1, "rc=130");
}

TEST(Terminal, LinesScrollUpAtTheBottom) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(demo("scroll"), 80, 10, dir.path());
    ASSERT_TRUE(terminal.wait_for("rc=0")) << testing::PrintToString(terminal.screen());
    // Lines 22 to 30 filled the terminal above its empty last line; the
    // shell's line went there and scrolled the terminal once more.
    std::vector<std::string> shown = terminal.screen();
    shown.resize(9);
    std::vector<std::string> expected;
    for (int i = 23; i <= 30; ++i) expected.push_back("line " + std::to_string(i));
    expected.push_back("rc=0");
    EXPECT_EQ(shown, expected);
}

// The 80 by 25 buffer on terminals that show all of it, fewer lines of it,
// and fewer lines and columns, where the window follows the cursor.
TEST(Terminal, ShowsWhatTheModelHoldsAfterRandomDrawing) {
    REQUIRE_TMUX();
    struct Size {
        int columns, lines;
    };
    for (Size size : {Size{80, 25}, Size{80, 20}, Size{37, 11}}) {
        for (const char* seed : {"1", "2", "3"}) {
            std::string what = "seed " + std::string(seed) + " on " + std::to_string(size.columns) + "x" +
                               std::to_string(size.lines);
            test::TempDir dir;
            TmuxTerminal terminal(demo(std::string("random ") + seed), size.columns, size.lines, dir.path());
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!test::file_exists(dir.file("model.txt")) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::stringstream text(test::read_file(dir.file("model.txt")));
            std::string word;
            int left = -1, top = -1, right = -1, bottom = -1;
            text >> word >> left >> top >> right >> bottom;
            ASSERT_EQ(word, "window") << what;
            EXPECT_EQ(right - left + 1, std::min(size.columns, 80)) << what;
            EXPECT_EQ(bottom - top + 1, size.lines) << what;
            std::getline(text, word);
            std::vector<std::string> model;
            for (std::string line; std::getline(text, line);) model.push_back(line);
            ASSERT_EQ(model.size(), 25u) << what;
            // The part of the model that the window shows.
            std::vector<std::string> expected;
            for (int y = top; y <= bottom; ++y) {
                std::string line = left < int(model[y].size()) ? model[y].substr(left, right - left + 1) : "";
                expected.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            }
            std::vector<std::string> shown = terminal.screen();
            shown.resize(expected.size());
            EXPECT_EQ(shown, expected) << what;
            terminal.type("k");
            EXPECT_TRUE(terminal.wait_for("rc=0")) << what;
        }
    }
}

// A terminal narrower than the buffer shows the part of each line that
// holds the cursor; text is never drawn over other text.
TEST(Terminal, ANarrowTerminalShowsThePartOfTheLineAtTheCursor) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(demo("narrow"), 20, 10, dir.path());
    ASSERT_TRUE(terminal.wait_for("ABCD!")) << testing::PrintToString(terminal.screen());
    // Columns 7 to 26 of "01234567890123456789ABCD!", the cursor after the "!".
    EXPECT_EQ(terminal.screen()[0], "67890123456789ABCD!");
    TmuxTerminal::Cursor c = terminal.cursor();
    EXPECT_EQ(c.x, 19);
    EXPECT_EQ(c.y, 0);
    terminal.type("k");
    ASSERT_TRUE(terminal.wait_for("next")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    shown.resize(2);
    EXPECT_EQ(shown, (std::vector<std::string>{"01234567890123456789", "next"}));
    terminal.type("k");
    ASSERT_TRUE(terminal.wait_for("rc=0")) << testing::PrintToString(terminal.screen());
}

// On a terminal wider than the buffer the echo wraps at the buffer's edge,
// so the buffer's scrolling takes all of the typed line with it.
TEST(Terminal, TheEchoWrapsWhereScrollingMovesTheLines) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(demo("echo"), 100, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("type:")) << testing::PrintToString(terminal.screen());
    terminal.type(std::string(90, 'x'));
    terminal.press({"Enter"});
    ASSERT_TRUE(terminal.wait_for("line 30")) << testing::PrintToString(terminal.screen());
    // "type: " and 90 characters take the whole first line and 16 columns
    // of the second; 32 more lines scrolled them out of the buffer.
    std::vector<std::string> shown = terminal.screen(), expected;
    for (int i = 7; i <= 30; ++i) expected.push_back("line " + std::to_string(i));
    shown.resize(expected.size());
    EXPECT_EQ(shown, expected);
    terminal.type("k");
    ASSERT_TRUE(terminal.wait_for("rc=0")) << testing::PrintToString(terminal.screen());
}

TEST(Terminal, ARedirectedStandardOutputKeepsItsStream) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(demo("redirect", "", " > out.txt"), 80, 25, dir.path());
    ASSERT_TRUE(terminal.wait_for("rc=0")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    shown.resize(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"drawn on the console", "stdout 0 stdin 1", "rc=0"}));
    EXPECT_EQ(test::read_file(dir.file("out.txt")), "to the stream\n");
}

// The benchmark with its report redirected: the report is in the file while
// the program waits on the cleared terminal for the closing line.
TEST(Terminal, ARedirectedReportIsInItsFileWhileTheProgramWaits) {
    REQUIRE_TMUX();
    test::TempDir dir;
    TmuxTerminal terminal(test::run_keeping_mode(test::thrumble_executable(), "", " > out.txt"), 80, 25, dir.path());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (test::read_file(dir.file("out.txt")).find("Any key to exit\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string waiting = test::read_file(dir.file("out.txt"));
    EXPECT_EQ(waiting.substr(0, 21), "DRELK with 32 rounds\n");
    EXPECT_NE(waiting.find("\nAny key to exit\n"), std::string::npos) << testing::PrintToString(waiting);
    EXPECT_FALSE(test::file_exists(dir.file("mode.after")));  // still waiting
    terminal.press({"Enter"});
    test::expect_terminal_restored(terminal, dir, 0, "rc=0");
    // The program's line break after the answer follows at the end.
    EXPECT_EQ(test::read_file(dir.file("out.txt")), waiting + "\n");
}

}  // namespace
