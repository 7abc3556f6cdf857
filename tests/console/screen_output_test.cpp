// Text drawn by console_write on the console model: columns, tabs, wrapping,
// line breaks, scrolling, attributes, held output, and the bounds of a
// console wider than 80 columns.
#include <gtest/gtest.h>

#include <string>

#include "console/console_fixture.h"
#include "runtime/console/console.h"
#include "runtime/console/console_control.h"
#include "runtime/io/console_device.h"
#include "runtime/io/file_table.h"

namespace {

using test::ConsoleTest;
using rt::platform::Coord;

void expect_cursor(Coord c, int32_t x, int32_t y) {
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
}

TEST_F(ConsoleTest, TheFirstWriteMakesTheConsole) {
    EXPECT_FALSE(rt::console_state.console_created);
    rt::console_write("hi");
    EXPECT_TRUE(rt::console_state.console_created);
    // Headless, standard output and input are streams, and drawing goes to
    // the screen buffer opened by name.
    EXPECT_FALSE(rt::console_state.stdout_is_console);
    EXPECT_FALSE(rt::console_state.stdin_is_console);
    EXPECT_EQ(line(0), "hi");
    expect_cursor(cursor(), 2, 0);
    EXPECT_EQ(rt::console_state.text_column, 3);
    rt::platform::ConsoleHandle handle = rt::console_state.output_handle;
    rt::ensure_console();
    EXPECT_EQ(rt::console_state.output_handle, handle);
}

TEST_F(ConsoleTest, EightyCharactersThenALineFeedLeaveAnEmptyLine) {
    rt::console_write(std::string(80, 'x').c_str());
    EXPECT_EQ(rt::console_state.text_column, 81);
    rt::console_write("\nnext");
    EXPECT_EQ(line(0), std::string(80, 'x'));
    EXPECT_EQ(line(1), "");
    EXPECT_EQ(line(2), "next");
    expect_cursor(cursor(), 4, 2);
}

TEST_F(ConsoleTest, TabsGoToTheNextStopAndStopAtTheMargin) {
    struct Case {
        int32_t column;  // where the tab is written
        int32_t blanks;  // blanks it gives
    };
    for (Case c : {Case{1, 8}, Case{8, 1}, Case{9, 8}, Case{17, 8}, Case{79, 2}, Case{80, 1}}) {
        reset();
        std::string text(size_t(c.column - 1), 'x');
        rt::console_write((text + "\t").c_str());
        EXPECT_EQ(rt::console_state.text_column, c.column + c.blanks) << "tab at column " << c.column;
        rt::console_write("y");
        std::string expected = text + std::string(size_t(c.blanks), ' ');
        if (c.column + c.blanks <= 80) {
            EXPECT_EQ(line(0), expected + "y") << "tab at column " << c.column;
        } else {
            // The tab filled the line up to the last column: the next
            // character wraps.
            EXPECT_EQ(line(0), text) << "tab at column " << c.column;
            EXPECT_EQ(line(1), "y") << "tab at column " << c.column;
        }
    }
}

TEST_F(ConsoleTest, ALoneCarriageReturnOverwritesTheLine) {
    rt::console_write("abcdef\rXY");
    EXPECT_EQ(line(0), "XYcdef");
    EXPECT_EQ(line(1), "");
    expect_cursor(cursor(), 2, 0);
    EXPECT_EQ(rt::console_state.text_column, 3);
}

TEST_F(ConsoleTest, ALineFeedOnTheLastLineScrollsColumnsOneToEighty) {
    make_console(100, 3);
    // A mark beyond column 80 on every line, which scrolling leaves alone.
    for (int32_t y = 0; y < 3; ++y) {
        rt::platform::CharInfo mark = {uint8_t('0' + y), 0x07};
        rt::platform::SmallRect at = {90, y, 90, y};
        rt::platform::write_console_output(rt::console_state.output_handle, &mark, {1, 1}, {0, 0}, &at);
    }
    rt::platform::set_console_text_attribute(rt::console_state.output_handle, 0x1E);
    rt::console_write("one\ntwo\nthree\n");
    EXPECT_EQ(line(0).substr(0, 80), "two" + std::string(77, ' '));
    EXPECT_EQ(line(1).substr(0, 80), "three" + std::string(75, ' '));
    expect_cursor(cursor(), 0, 2);
    auto bottom = cells(2);
    for (int32_t x = 0; x < 80; ++x) {
        EXPECT_EQ(bottom[x].character, ' ');
        EXPECT_EQ(bottom[x].attributes, 0x1E) << "column " << x;
    }
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(cells(y)[90].character, '0' + y);
    EXPECT_EQ(bottom[90].attributes, 0x07);
}

TEST_F(ConsoleTest, WithWrapOffCharactersPastTheMarginAreDropped) {
    rt::console_state.line_wrap = 0;
    rt::console_write((std::string(85, 'a') + "b\tc\nnext").c_str());
    EXPECT_EQ(line(0), std::string(80, 'a'));
    EXPECT_EQ(line(1), "next");
    rt::console_write(std::string(90, 'z').c_str());
    rt::console_write("\rX");
    EXPECT_EQ(line(1), "Xext" + std::string(76, 'z'));
}

TEST_F(ConsoleTest, ControlBytesAreGlyphs) {
    rt::console_write("\x07\x08z");
    auto row = cells(0);
    EXPECT_EQ(row[0].character, 7);
    EXPECT_EQ(row[1].character, 8);
    EXPECT_EQ(row[2].character, 'z');
    expect_cursor(cursor(), 3, 0);
}

TEST_F(ConsoleTest, TextKeepsTheAttributeItWasDrawnIn) {
    rt::console_write("a");
    rt::platform::set_console_text_attribute(rt::console_state.output_handle, 0x1E);
    rt::console_write("b");
    auto row = cells(0);
    EXPECT_EQ(row[0].attributes, 0x07);
    EXPECT_EQ(row[1].attributes, 0x1E);
    EXPECT_EQ(row[2].attributes, 0x07);
}

TEST_F(ConsoleTest, HeldOutputWaitsForALineBreakOrTheRelease) {
    rt::ensure_console();
    rt::hold_console_output();
    rt::console_write("abc");
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(rt::console_state.line_end, 3);
    rt::console_write("\ndef");
    EXPECT_EQ(line(0), "abc");
    EXPECT_EQ(line(1), "");
    rt::release_console_output();
    EXPECT_TRUE(rt::console_state.flush_each_write);
    EXPECT_EQ(line(1), "def");
    EXPECT_EQ(rt::console_state.line_end, 0);
}

TEST_F(ConsoleTest, AConsoleWiderThanEightyColumnsWrapsAtEighty) {
    make_console(200, 10);
    rt::refresh_screen_config();
    EXPECT_EQ(rt::console_state.screen_columns, 200);
    rt::hold_console_output();
    rt::console_write(std::string(150, 'x').c_str());
    EXPECT_LE(rt::console_state.line_end, 80);
    rt::release_console_output();
    EXPECT_EQ(line(0), std::string(80, 'x'));
    EXPECT_EQ(line(1), std::string(70, 'x'));
    // A column far left of the screen, which set_cursor does not check,
    // still never overruns the line.
    rt::set_cursor(3, -300);
    rt::hold_console_output();
    rt::console_write(std::string(400, 'y').c_str());
    EXPECT_LE(rt::console_state.line_end, rt::line_buffer_size);
    rt::release_console_output();
    // 381 characters fit before column 81 (200 of them kept); the wrap drew
    // what column 80 allows and the last 19 went on the next line.
    EXPECT_EQ(line(1), std::string(70, 'x') + std::string(10, 'y'));
    EXPECT_EQ(line(2), std::string(19, 'y'));
}

TEST_F(ConsoleTest, WriteLineSegmentHandsOverAtMostEightyCells) {
    make_console(200, 5);
    std::string text(150, 'q');
    rt::write_line_segment(text.c_str(), 150);
    EXPECT_EQ(line(0), std::string(80, 'q'));
    expect_cursor(cursor(), 150, 0);
    rt::write_line_segment("", 0);
    expect_cursor(cursor(), 150, 0);
}

TEST_F(ConsoleTest, BlankScreenClearsInTheCurrentAttribute) {
    rt::console_write("some\ntext");
    rt::platform::set_console_text_attribute(rt::console_state.output_handle, 0x1E);
    rt::blank_screen();
    for (int32_t y : {0, 1, 24})
        for (auto c : cells(y)) {
            EXPECT_EQ(c.character, ' ');
            EXPECT_EQ(c.attributes, 0x1E);
        }
    expect_cursor(cursor(), 0, 0);
    EXPECT_EQ(rt::console_state.text_column, 1);
}

TEST_F(ConsoleTest, ClearLinesBlanksTheLinesAsked) {
    rt::console_write("1111111111111\n2222222222222\n3333333333333\n");
    rt::clear_lines(2, 3, 10, 0x4F);
    EXPECT_EQ(line(0), "1111111111111");
    EXPECT_EQ(line(1), std::string(10, ' ') + "222");
    EXPECT_EQ(line(2), std::string(10, ' ') + "333");
    EXPECT_EQ(cells(1)[9].attributes, 0x4F);
    EXPECT_EQ(cells(1)[10].attributes, 0x07);
    rt::clear_lines(3, 2, 80, 0x4F);  // first past last: nothing
    EXPECT_EQ(line(0), "1111111111111");
}

TEST_F(ConsoleTest, SetCursorMovesTheCursorAndTheColumn) {
    rt::set_cursor(3, 5);
    expect_cursor(cursor(), 4, 2);
    EXPECT_EQ(rt::console_state.text_column, 5);
    rt::console_write("ab");
    EXPECT_EQ(line(2), "    ab");
}

TEST_F(ConsoleTest, ScreenConfigIsTwentyFiveByEightyUntilRefreshed) {
    EXPECT_EQ(rt::console_state.screen_rows, 25);
    EXPECT_EQ(rt::console_state.screen_columns, 80);
    rt::ScreenConfig c = rt::console_state.screen_config;
    EXPECT_EQ((std::vector<int32_t>{c.mode, c.rows, c.columns, c.x_pixels, c.y_pixels, c.colours, c.pages}),
              (std::vector<int32_t>{3, 25, 80, 0, 0, 32, 1}));
    // Making the console does not read its size.
    make_console(100, 40);
    EXPECT_EQ(rt::console_state.screen_rows, 25);
    rt::console_state.text_column = 7;
    rt::refresh_screen_config();
    EXPECT_EQ(rt::console_state.screen_rows, 40);
    EXPECT_EQ(rt::console_state.screen_columns, 100);
    EXPECT_EQ(rt::console_state.screen_config.rows, 40);
    EXPECT_EQ(rt::console_state.screen_config.columns, 100);
    EXPECT_EQ(rt::console_state.text_column, 1);
}

TEST_F(ConsoleTest, RestoreConsoleModeSetsProcessedOutputWithWrap) {
    rt::restore_console_mode();  // no console: nothing happens
    EXPECT_FALSE(rt::console_state.console_created);
    rt::ensure_console();
    ASSERT_TRUE(rt::platform::set_console_mode(rt::console_state.output_handle, 0));
    rt::restore_console_mode();
    uint32_t mode = 0;
    ASSERT_TRUE(rt::platform::get_console_mode(rt::console_state.output_handle, &mode));
    EXPECT_EQ(mode, 3u);
}

TEST_F(ConsoleTest, HeadlessTheTextDrawnAlsoGoesToStandardErrorAsLines) {
    if (rt::build::windows) GTEST_SKIP() << no_headless_text;
    // The fatal-error frame after some output: the console's text comes out
    // exactly as written, the wrap of a full line joined up again.
    std::string long_line(85, 'w');
    rt::console_write(("abc\n" + long_line + "\n\nFatal run-time error:\nmessage\n\n").c_str());
    rt::console_write("\n\nPress Enter...\n");
    EXPECT_EQ(mirrored(), "abc\n" + long_line + "\n\nFatal run-time error:\nmessage\n\n\n\nPress Enter...\n");
}

// A full line goes on below only where the console wrapped it: cut with
// wrap off, the line feed after it ends it.
TEST_F(ConsoleTest, HeadlessALineCutWithWrapOffEndsAtItsLineFeed) {
    if (rt::build::windows) GTEST_SKIP() << no_headless_text;
    rt::set_line_wrap(0);
    rt::console_write((std::string(85, 'x') + "\nnext\n").c_str());
    rt::set_line_wrap(1);
    rt::console_write((std::string(85, 'y') + "\nlast").c_str());
    EXPECT_EQ(mirrored(), std::string(80, 'x') + "\nnext\n" + std::string(85, 'y') + "\nlast\n");
}

TEST_F(ConsoleTest, HeadlessOverwrittenTextStartsANewLine) {
    if (rt::build::windows) GTEST_SKIP() << no_headless_text;
    rt::console_write("abcdef\rXY");
    rt::set_cursor(1, 1);
    rt::console_write("top");
    EXPECT_EQ(mirrored(), "abcdef\nXY\ntop\n");
}

// Standard error gets what a terminal shows: the code page's glyphs as
// UTF-8, not a bell, a backspace or a byte that is no UTF-8.
TEST_F(ConsoleTest, HeadlessTextIsTheGlyphsInUtf8) {
    if (rt::build::windows) GTEST_SKIP() << no_headless_text;
    rt::console_write("bell \x07 back \x08 e\x82 \x01\xDB\xFF.\n");
    EXPECT_EQ(mirrored(), "bell \u2022 back \u25d8 e\u00e9 \u263a\u2588\u00a0.\n");
}

TEST_F(ConsoleTest, HeadlessScrolledLinesAreNotRepeated) {
    if (rt::build::windows) GTEST_SKIP() << no_headless_text;
    make_console(80, 2);
    rt::console_write("one\ntwo\nthree\nfour");
    EXPECT_EQ(mirrored(), "one\ntwo\nthree\nfour\n");
}

// The drawing calls that take the console as made stop the checking builds
// where one is called before it exists; everything above them makes it
// first.
TEST(ConsolePreconditionsDeathTest, DrawingBeforeTheConsoleExistsStops) {
    if (!rt::build::assertions) GTEST_SKIP() << "the deliverables check nothing";
    test::give_up_console();
    rt::console_setup();
    EXPECT_DEATH(rt::console_line_break('\n'), "a line break drawn before the console exists");
    EXPECT_DEATH(rt::clear_lines(1, 2, 80, 7), "lines cleared before the console exists");
    EXPECT_DEATH(rt::open_console_device(rt::file_writing), "the device con opened before the console exists");
}

}  // namespace
