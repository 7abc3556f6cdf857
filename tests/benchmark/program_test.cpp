// The benchmark as a user runs it: in a terminal, and without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "benchmark/driver.h"
#include "benchmark/literals.h"
#include "console/tmux_terminal.h"
#include "runtime/io/file_table.h"
#include "runtime/io/printf.h"
#include "runtime/io/write_to_file.h"
#include "support/process.h"
#include "support/test_heap.h"

namespace {

// The lines of a text, a carriage return before the line feed (as text
// written on Windows has) not counted.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    // getline gives a last line without a line feed its own entry, but adds none after a final
    // line feed: "a\n\n" gives "a" and "", two lines.
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The six lines of the report and the prompt, the times of this run's own.
void expect_report(std::vector<std::string> lines) {
    // The checks below index up to lines[5]. A failed ASSERT returns from this helper only, and
    // the calling test goes on.
    ASSERT_GE(lines.size(), 6u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "DRELK with 32 rounds");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "ITERATIONS= 10000");
    // regex_match must cover the whole line, so exactly six decimals are required. The optional
    // minus sign admits a negative net time too.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("Raw Time= -?[0-9]+\\.[0-9]{6} seconds"))) << lines[3];
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("Time/ITERATION= -?[0-9]+\\.[0-9]{6} seconds"))) << lines[4];
    EXPECT_EQ(lines[5], "Any key to exit");
}

TEST(Benchmark, WithoutATerminalTheReportGoesToStandardOutput) {
    for (bool no_input : {false, true}) {
        test::ProcessResult run = test::run_process({test::thrumble_executable()}, "any text\n", "", no_input);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        std::vector<std::string> lines = lines_of(run.out);
        expect_report(lines);
        // The prompt's line break follows; the answer is not shown.
        EXPECT_EQ(lines.size(), 7u) << testing::PrintToString(lines);
        EXPECT_EQ(run.out.back(), '\n');
    }
    // A bare line feed is an empty answer, and the program must still end normally.
    test::ProcessResult empty_line = test::run_process({test::thrumble_executable()}, "\n");
    EXPECT_EQ(empty_line.exit_code, 0) << empty_line.err;
}

TEST(Benchmark, InATerminalItEchoesTheAnswerAndLeavesTheTerminalAsItWas) {
    // The skip returns from the test, so it has to come before a terminal is started.
    if (test::TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable();
    // Declared before the terminal, so the directory is destroyed after it.
    test::TempDir dir;
    test::TmuxTerminal terminal(test::run_keeping_mode(test::thrumble_executable()), 80, 24, dir.path());
    // The prompt is the last of the six lines, so once it shows, the report above it can be read.
    ASSERT_TRUE(terminal.wait_for("Any key to exit")) << testing::PrintToString(terminal.screen());
    expect_report(terminal.screen());
    terminal.type("the answer");
    terminal.press({"Enter"});
    test::expect_terminal_restored(terminal, dir, 7, "rc=0");
    // Row 6 is the one just below the prompt in row 5.
    EXPECT_EQ(terminal.screen()[6], "the answer");
}

// The program's own pieces, on a fresh run time.
class Driver : public testing::Test {
protected:
    // Runs before each test, with the storage renewed before the tables are set up.
    void SetUp() override {
        test::fresh_storage();
        rt::setup_file_table();
        program::build_literal_table();
    }
    // printf(-1, literal, {x}) as text.
    static std::string format(program::Literal literal, rt::Object x) {
        rt::SequenceBlock* values = rt::new_sequence(1);
        values->elements[0] = x;
        rt::Object s = rt::printf(-1, program::literal_table[literal], rt::sequence_object(values));
        std::string text;
        // The formatted text comes back as a sequence of character codes, one to an element.
        for (int32_t i = 0; i < rt::sequence_length(s); ++i) text += char(rt::sequence_elements(s)[i]);
        return text;
    }
};

TEST_F(Driver, ReportLinesForANetTimeOfTwoAndAHalfSeconds) {
    EXPECT_EQ(format(program::raw_time_format, rt::new_double(2.5)), "Raw Time= 2.500000 seconds\n");
    // 2.5 / 10000 is 0.00025, padded to six decimals.
    EXPECT_EQ(format(program::time_per_iteration_format, rt::new_double(2.5 / 10000.0)),
              "Time/ITERATION= 0.000250 seconds\n");
    // The leading line feed of this format makes the blank second line of the report.
    EXPECT_EQ(format(program::iterations_format, 10000), "\nITERATIONS= 10000\n");
    EXPECT_EQ(format(program::banner_format, 32), "DRELK with 32 rounds\n");
}

TEST_F(Driver, ThePromptDropsTheLastCharacterOrAnswersEmpty) {
    test::TempDir dir;
    // The last character goes whatever it is: "yes\n" loses its line feed, but "no line feed"
    // loses its d. Input with nothing to drop gives an empty answer.
    struct Case {
        const char* input;
        const char* answer;
    } cases[] = {{"yes\n", "yes"}, {"\n", ""}, {"no line feed", "no line fee"}, {"", ""}};
    for (const Case& c : cases) {
        // Mode w+ empties the file, so nothing of the previous case's input remains.
        std::FILE* in = std::fopen(dir.file("in").c_str(), "w+");
        std::fputs(c.input, in);
        // A stream just written needs repositioning before it is read, and reading must begin at
        // the first character.
        std::rewind(in);
        std::FILE* out = std::fopen(dir.file("out").c_str(), "w");
        // Entries 0 and 1 stand in for standard input and output, so the prompt lands in a file
        // the test can read.
        rt::io_state.file_table[0].stream = in;
        rt::io_state.file_table[1].stream = out;
        // The previous case closed its streams, so a pointer remembered from then must not be used
        // again.
        rt::forget_cached_streams();
        rt::Object prompt = rt::new_string("say: ");
        rt::Object answer = program::prompt_for_line(prompt);
        // Closing flushes the buffered prompt, which the read of the file below depends on.
        std::fclose(out);
        std::fclose(in);
        std::string text;
        for (int32_t i = 0; i < rt::sequence_length(answer); ++i) text += char(rt::sequence_elements(answer)[i]);
        EXPECT_EQ(text, c.answer) << c.input;
        // The output is the same in all four cases: the line break follows the prompt even when
        // the input is empty.
        EXPECT_EQ(test::read_file(dir.file("out")), test::text_mode("say: \n"));
    }
}

}  // namespace
