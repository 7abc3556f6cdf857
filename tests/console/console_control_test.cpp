// The console control services through machine_func, on the headless
// model: colours, cursor shapes, line wrap, scrolled regions, the number of
// text rows and the figures reported, cursor positions, move_cursor's
// bounds, the argument checks, and giving the console up (service 54).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_fixture.h"
#include "io/io_fixture.h"
#include "runtime/console/console_control.h"
#include "runtime/machine/machine.h"
#include "sequences/sequence_fixture.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using rt::Object;
using test::seq;

class ConsoleControl : public test::ConsoleTest {
protected:
    void SetUp() override {
        test::fresh_storage();
        ConsoleTest::SetUp();
    }

    // Runs service code and gives its result, released afterwards.
    static std::vector<Object> elements(int32_t code, Object argument = 0) {
        Object result = rt::machine_func(code, argument);
        std::vector<Object> e = test::elements_of(result);
        rt::release_object(result);
        rt::release_object(argument);
        return e;
    }
    static Object run(int32_t code, Object argument) {
        Object result = rt::machine_func(code, argument);
        rt::release_object(argument);
        return result;
    }

    static uint16_t attribute() { return info().attributes; }
    static void set_attribute(uint16_t a) {
        ASSERT_TRUE(rt::platform::set_console_text_attribute(rt::console_state.output_handle, a));
    }
    static rt::platform::CursorInfo cursor_info() {
        rt::platform::CursorInfo c{};
        EXPECT_TRUE(rt::platform::get_console_cursor_info(rt::console_state.output_handle, &c));
        return c;
    }

    // The buffer's lines 1 to n hold the letters 'a', 'b', ... in attribute 0x07.
    static void lettered(int32_t n) {
        for (int32_t y = 0; y < n; ++y) {
            uint32_t written;
            rt::platform::fill_console_output_character(rt::console_state.output_handle, uint8_t('a' + y), 80, {0, y},
                                                        &written);
        }
    }
    static std::string letters(int32_t n) {
        std::string text;
        for (int32_t y = 0; y < n; ++y) text += line(y).empty() ? '.' : line(y)[0];
        return text;
    }
};

TEST_F(ConsoleControl, ColoursChangeOneHalfOfTheAttribute) {
    rt::ensure_console();
    set_attribute(0x17);
    EXPECT_EQ(run(9, 14), 1);  // yellow text, blue kept
    EXPECT_EQ(attribute(), 0x1E);
    rt::console_write("old");
    EXPECT_EQ(run(10, 20), 1);  // 20 AND 15: red background, text kept
    EXPECT_EQ(attribute(), 0x4E);
    EXPECT_EQ(run(9, rt::new_double(-0.5)), 1);  // truncated to 0: black
    EXPECT_EQ(attribute(), 0x40);
    rt::console_write("new");
    EXPECT_EQ(cells(0)[0].attributes, 0x1E);  // text already drawn keeps its colour
    EXPECT_EQ(cells(0)[3].attributes, 0x40);
}

TEST_F(ConsoleControl, CursorShapesGiveSizesAndHideTheCursor) {
    // Before the console exists the shape does nothing, and makes none.
    EXPECT_EQ(run(6, 0x2000), 1);
    EXPECT_FALSE(rt::console_state.console_created);
    rt::ensure_console();
    struct Case {
        Object shape;
        uint32_t size;
        bool visible;
    } cases[] = {
        {0x0607, 12, true}, {0x10607, 12, true},  {0x0507, 25, true},   {0x0407, 50, true},
        {0x0101, 100, true}, {0x2000, 100, false}, {0x12000, 100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(6, c.shape), 1);
        EXPECT_EQ(cursor_info().size, c.size) << std::hex << c.shape;
        EXPECT_EQ(cursor_info().visible, c.visible) << std::hex << c.shape;
    }
    EXPECT_EQ(run(6, rt::new_double(1287.75)), 1);
    EXPECT_EQ(cursor_info().size, 25u);
}

TEST_F(ConsoleControl, LineWrapCutsOrWrapsTheNextText) {
    EXPECT_EQ(run(7, 0), 1);
    EXPECT_TRUE(rt::console_state.console_created);
    rt::console_write((std::string(85, 'x') + "\nnext").c_str());
    EXPECT_EQ(line(0), std::string(80, 'x'));
    EXPECT_EQ(line(1), "next");
    EXPECT_EQ(run(7, 5), 1);
    EXPECT_EQ(rt::console_state.line_wrap, 5);
    rt::console_write(("\n" + std::string(80, 'y')).c_str());
    rt::console_write("z");
    EXPECT_EQ(line(2), std::string(80, 'y'));
    EXPECT_EQ(line(3), "z");
}

// Line numbers beyond the integers of an Object come as doubles.
Object atom(int32_t n) { return n >= rt::MIN_INTEGER && n <= rt::MAX_INTEGER ? Object(n) : rt::new_double(n); }

TEST_F(ConsoleControl, ScrollLinesMovesTheRegionAndBlanksInTheCurrentAttribute) {
    constexpr int32_t lowest = -2147483647 - 1, highest = 2147483647;
    struct Case {
        int32_t amount, top, bottom;
        const char* expected;  // the first letter of lines 1-25, '.' for a blank line
    } cases[] = {
        {1, 1, 25, "bcdefghijklmnopqrstuvwxy."},
        {-1, 5, 10, "abcd.efghiklmnopqrstuvwxy"},
        {30, 1, 25, "........................."},
        {2, 3, 6, "abef..ghijklmnopqrstuvwxy"},
        {0, 1, 25, "abcdefghijklmnopqrstuvwxy"},
        {-3, 3, 6, "ab...cghijklmnopqrstuvwxy"},  // |amount| one less than the lines: one moves
        {4, 3, 6, "ab....ghijklmnopqrstuvwxy"},   // larger than that: blanked
        // Lines outside the buffer take no part; the text still moves by amount.
        {1, -5, 3, "bc.defghijklmnopqrstuvwxy"},
        {-2, 24, 40, "abcdefghijklmnopqrstuvw.."},
        {1, lowest, highest, "bcdefghijklmnopqrstuvwxy."},
        {highest, 1, 25, "........................."},
        {lowest, 2, 3, "a..defghijklmnopqrstuvwxy"},
        {-1, highest, lowest, "abcdefghijklmnopqrstuvwxy"},
        {1, 10, 5, "abcdefghijklmnopqrstuvwxy"},  // bottom above top: nothing to move
        {7, 10, 5, "abcdefghijklmnopqrstuvwxy"},
    };
    for (const Case& c : cases) {
        reset();
        make_console();
        lettered(25);
        set_attribute(0x1E);
        EXPECT_EQ(run(8, seq({atom(c.amount), atom(c.top), atom(c.bottom)})), 1);
        EXPECT_EQ(letters(25), c.expected) << "{" << c.amount << ", " << c.top << ", " << c.bottom << "}";
        for (int32_t y = 0; y < 25; ++y)
            if (c.expected[y] == '.') {
                EXPECT_EQ(cells(y)[79].attributes, 0x1E) << "line " << y + 1;
            } else {
                EXPECT_EQ(cells(y)[0].attributes, 0x07) << "line " << y + 1;
            }
    }
}

TEST_F(ConsoleControl, TextRowsResizeTheBufferAndTheFiguresFollow) {
    // Until set_text_rows the figures are those of start-up, even with a console.
    EXPECT_EQ(elements(13), (std::vector<Object>{1, 3, 25, 80, 0, 0, 32, 1}));
    rt::console_write("abc");
    EXPECT_EQ(run(12, 50), 50);
    EXPECT_EQ(info().size.x, 80);
    EXPECT_EQ(info().size.y, 50);
    EXPECT_EQ(rt::console_state.screen_rows, 50);
    EXPECT_EQ(rt::console_state.text_column, 1);
    EXPECT_EQ(elements(13, seq({})), (std::vector<Object>{1, 3, 50, 80, 0, 0, 32, 1}));
    // Sizes the console refuses leave it as it was. A console of 1000
    // lines is too large for the Linux console; Windows takes it, but no
    // buffer smaller than its window (25 lines in the tests).
    for (Object refused : {Object(0), Object(-4)}) EXPECT_EQ(run(12, refused), 50) << refused;
    if (rt::build::windows) {
        EXPECT_EQ(run(12, rt::new_double(10.9)), 50);
        return;
    }
    EXPECT_EQ(run(12, 1000), 50);
    EXPECT_EQ(run(12, rt::new_double(10.9)), 10);
    EXPECT_EQ(info().size.y, 10);
}

TEST_F(ConsoleControl, TheBufferSizeIsTheConsolesAndTheScreenFollowsOnlySetTextRows) {
    rt::ConsoleSize size = rt::console_buffer_size();  // makes the console
    EXPECT_TRUE(rt::console_state.console_created);
    EXPECT_EQ(size.lines, 25);
    EXPECT_EQ(size.columns, 80);
    make_console(80, 30);  // as on a terminal of 30 lines
    size = rt::console_buffer_size();
    EXPECT_EQ(size.lines, 30);
    EXPECT_EQ(size.columns, 80);
    EXPECT_GE(size.window_lines, 1);
    EXPECT_LE(size.window_lines, 30);
    EXPECT_GE(size.window_columns, 1);
    EXPECT_LE(size.window_columns, 80);
    // The screen stays 25 by 80 until set_text_rows reads the size (and
    // move_cursor keeps to it: ConsoleControlErrors).
    EXPECT_EQ(rt::console_state.screen_rows, 25);
    EXPECT_EQ(elements(13), (std::vector<Object>{1, 3, 25, 80, 0, 0, 32, 1}));
    EXPECT_EQ(run(12, size.lines), 30);
    rt::move_cursor(30, 1);
    EXPECT_EQ(cursor().y, 29);
}

TEST_F(ConsoleControl, CursorPositionsComeFromTheConsole) {
    EXPECT_EQ(elements(25), (std::vector<Object>{1, 1}));
    rt::console_write("abc\nde");
    EXPECT_EQ(elements(25), (std::vector<Object>{2, 3}));
    EXPECT_EQ(elements(58, seq({7, rt::new_double(8.5)})), (std::vector<Object>{2, 3}));
    rt::move_cursor(25, 80);
    EXPECT_EQ(elements(25), (std::vector<Object>{25, 80}));
    EXPECT_EQ(rt::console_state.text_column, 80);
    Object down = rt::new_double(3.99), across = rt::new_double(1.5);
    rt::move_cursor(down, across);
    rt::release_object(down);
    rt::release_object(across);
    EXPECT_EQ(elements(25), (std::vector<Object>{3, 1}));
    EXPECT_EQ(run(5, 13), 0);  // any mode, still a text console
    EXPECT_EQ(run(59, seq({1, 1, seq({65, 7})})), 1);
    EXPECT_EQ(run(59, seq({1, 1, seq({})})), 1);
    EXPECT_EQ(line(2), "");  // nothing drawn
}

TEST_F(ConsoleControl, AFreedConsoleIsMadeAgainByTheNextOperation) {
    if (rt::build::windows)
        GTEST_SKIP() << "the tests' process keeps its console: without a display Wine cannot show a new one "
                        "(a program's own console given up: SmallServices.TheConsoleIsGivenUpOnceAndMadeAgainForTheNextOutput)";
    EXPECT_EQ(run(54, 0), 1);  // no console yet: nothing to give up
    rt::console_write("first");
    EXPECT_EQ(run(12, 40), 40);
    EXPECT_EQ(run(7, 0), 1);
    set_attribute(0x1E);
    EXPECT_EQ(run(6, 0x2000), 1);
    rt::platform::ConsoleHandle old = rt::console_state.output_handle;
    EXPECT_EQ(run(54, 0), 1);
    EXPECT_FALSE(rt::console_state.console_created);
    EXPECT_FALSE(rt::platform::get_console_screen_buffer_info(old, nullptr));
    EXPECT_EQ(run(54, 0), 1);  // twice: the second finds no console
    rt::console_write("second");
    EXPECT_TRUE(rt::console_state.console_created);
    // A new console: blank, its own size, colours and cursor; the run
    // time's wrap setting and screen figures stay.
    EXPECT_EQ(line(0), "second");
    EXPECT_EQ(cells(0)[0].attributes, 0x07);
    EXPECT_EQ(info().size.y, 25);
    EXPECT_TRUE(cursor_info().visible);
    EXPECT_EQ(rt::console_state.text_column, 7);
    EXPECT_EQ(rt::console_state.line_wrap, 0);
    EXPECT_EQ(rt::console_state.screen_rows, 40);
    EXPECT_EQ(mirrored(), "first\nsecond\n");
}

// Fatal errors, each in a child process. Standard error is not captured
// here: the death tests take it for themselves.
class ConsoleControlErrors : public testing::Test {
protected:
    void SetUp() override {
        test::fresh_storage();
        test::fresh_console();
    }
    void TearDown() override { test::give_up_console(); }
};

TEST_F(ConsoleControlErrors, MoveCursorKeepsToTheScreenAsLastConfigured) {
    // A taller buffer does not widen the bounds.
    rt::ensure_console();
    ASSERT_TRUE(test::set_buffer_size(rt::console_state.output_handle, 80, 50));
    struct Case {
        int32_t line, column;
    } off[] = {{26, 1}, {0, 5}, {1, 81}, {25, 0}, {-1, -1}};
    for (const Case& c : off)
        EXPECT_FATAL(rt::move_cursor(c.line, c.column), "attempt to move cursor off the screen to line " +
                                                             std::to_string(c.line) + ", column " +
                                                             std::to_string(c.column));
    EXPECT_FATAL(rt::move_cursor(test::seq({1}), 1), "move_cursor: an integer was expected, not a sequence");
    EXPECT_FATAL(rt::move_cursor(1, test::seq({})), "move_cursor: an integer was expected, not a sequence");
}

TEST_F(ConsoleControlErrors, ArgumentsOfTheWrongShapeEndTheProgramNamingTheService) {
    const std::string integer = "an integer was expected, not a sequence";
    EXPECT_FATAL(rt::machine_func(59, seq({1, 1, seq({65, 7, 66})})),
                 "third argument to put_screen_char() must be a sequence of even length");
    EXPECT_FATAL(rt::machine_func(59, seq({1, 1, 65})),
                 "third argument to put_screen_char() must be a sequence of even length");
    EXPECT_FATAL(rt::machine_func(59, seq({1, 1})), "put_screen_char: the argument must be a sequence of 3 elements");
    EXPECT_FATAL(rt::machine_func(59, seq({seq({}), 1, seq({})})), integer);
    EXPECT_FATAL(rt::machine_func(8, 3), "scroll_lines: the argument must be a sequence of 3 elements");
    EXPECT_FATAL(rt::machine_func(8, seq({1, 2})), "scroll_lines: the argument must be a sequence of 3 elements");
    EXPECT_FATAL(rt::machine_func(8, seq({1, seq({2}), 3})), integer);
    EXPECT_FATAL(rt::machine_func(58, rt::new_double(1.5)),
                 "read_screen_position: the argument must be a sequence of 2 elements");
    EXPECT_FATAL(rt::machine_func(58, seq({1, seq({})})), integer);
    for (int32_t code : {5, 6, 7, 9, 10, 12}) EXPECT_FATAL(rt::machine_func(code, seq({})), integer) << code;
}

}  // namespace
