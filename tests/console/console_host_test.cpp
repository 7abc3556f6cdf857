// The console host's screen-buffer calls on the headless model: moving
// rectangles with a clip, fills that run on over lines, clipped cell
// writes, resizing, handles and modes. The Windows builds run the same
// cases on the system's console, which the model follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_host.h"
#include "platform/build_switches.h"
#include "support/test_console.h"

namespace {

using namespace rt::platform;

class ConsoleHost : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        test::give_up_console();
        if (!rt::build::windows) {
            ASSERT_TRUE(alloc_console());
        }
        out = open_console_file("CONOUT$");
    }
    void TearDown() override {
        test::give_up_console();
        testing::internal::GetCapturedStderr();
    }

    // A width by height buffer whose line y is filled with the letter 'a' + y.
    void lettered(int32_t width, int32_t height) {
        ASSERT_TRUE(test::set_buffer_size(out, width, height));
        for (int32_t y = 0; y < height; ++y) {
            uint32_t n;
            ASSERT_TRUE(fill_console_output_character(out, uint8_t('a' + y), uint32_t(width), {0, y}, &n));
        }
    }

    std::vector<std::string> lines() {
        ScreenBufferInfo info;
        EXPECT_TRUE(get_console_screen_buffer_info(out, &info));
        std::vector<CharInfo> cells(size_t(info.size.x * info.size.y));
        SmallRect all = {0, 0, info.size.x - 1, info.size.y - 1};
        EXPECT_TRUE(read_console_output(out, cells.data(), info.size, {0, 0}, &all));
        std::vector<std::string> text(size_t(info.size.y));
        for (int32_t y = 0; y < info.size.y; ++y)
            for (int32_t x = 0; x < info.size.x; ++x) text[y] += char(cells[y * info.size.x + x].character);
        return text;
    }

    ConsoleHandle out = invalid_console_handle;
};

TEST_F(ConsoleHost, ScrollingMovesTheRectangleInsideTheClipAndFillsWhatItLeaves) {
    struct Case {
        SmallRect scroll;
        bool clip_same;  // the clip is the scroll rectangle, else none
        Coord destination;
        std::vector<std::string> expected;
    } cases[] = {
        // Lines 2-5 up by one: line 5 left blank.
        {{0, 1, 3, 4}, true, {0, 0}, {"aaaa", "cccc", "dddd", "eeee", "....", "ffff"}},
        // Lines 2-5 down by one: line 2 left blank.
        {{0, 1, 3, 4}, true, {0, 2}, {"aaaa", "....", "bbbb", "cccc", "dddd", "ffff"}},
        // Up by more than the rectangle: all of it blank.
        {{0, 1, 3, 4}, true, {0, -5}, {"aaaa", "....", "....", "....", "....", "ffff"}},
        // Columns 2-3 only.
        {{1, 0, 2, 5}, true, {1, -1}, {"abba", "bccb", "cddc", "deed", "effe", "f..f"}},
        // Without a clip the moved cells land outside the rectangle too.
        {{0, 2, 1, 3}, false, {2, 2}, {"aaaa", "bbbb", "..cc", "..dd", "eeee", "ffff"}},
        // A rectangle reaching past the buffer is cut, and still lands where given.
        {{-2, 0, 1, 0}, false, {0, 5}, {"..aa", "bbbb", "cccc", "dddd", "eeee", "ffaa"}},
    };
    for (const Case& c : cases) {
        lettered(4, 6);
        CharInfo fill = {'.', 0x1E};
        ASSERT_TRUE(scroll_console_screen_buffer(out, &c.scroll, c.clip_same ? &c.scroll : nullptr, c.destination,
                                                 &fill));
        EXPECT_EQ(lines(), c.expected) << "scroll {" << c.scroll.left << ", " << c.scroll.top << ", "
                                       << c.scroll.right << ", " << c.scroll.bottom << "}";
    }
}

TEST_F(ConsoleHost, FillsRunOnOverLinesAndStopAtTheEnd) {
    lettered(4, 3);
    uint32_t n = 0;
    ASSERT_TRUE(fill_console_output_character(out, '#', 6, {3, 0}, &n));
    EXPECT_EQ(n, 6u);
    ASSERT_TRUE(fill_console_output_character(out, '*', 100, {2, 2}, &n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(lines(), (std::vector<std::string>{"aaa#", "####", "#c**"}));
    ASSERT_TRUE(fill_console_output_attribute(out, 0x4F, 5, {0, 1}, &n));
    CharInfo cell;
    SmallRect at = {0, 2, 0, 2};
    ASSERT_TRUE(read_console_output(out, &cell, {1, 1}, {0, 0}, &at));
    EXPECT_EQ(cell.attributes, 0x4F);
    EXPECT_EQ(cell.character, '#');
}

TEST_F(ConsoleHost, CellWritesAreCutToTheBufferAndTheArray) {
    lettered(4, 2);
    std::vector<CharInfo> cells(6, CharInfo{'X', 0x07});
    SmallRect region = {2, 1, 79, 1};  // wider than both the array and the buffer
    ASSERT_TRUE(write_console_output(out, cells.data(), {6, 1}, {0, 0}, &region));
    EXPECT_EQ(region.left, 2);
    EXPECT_EQ(region.right, 3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"aaaa", "bbXX"}));
    region = {-1, 0, 1, 0};  // starting left of the buffer: the array's first cell is cut
    cells[1].character = 'Y';
    ASSERT_TRUE(write_console_output(out, cells.data(), {6, 1}, {0, 0}, &region));
    EXPECT_EQ(lines(), (std::vector<std::string>{"YXaa", "bbXX"}));
    EXPECT_FALSE(set_console_cursor_position(out, {4, 0}));
    EXPECT_TRUE(set_console_cursor_position(out, {3, 1}));
}

TEST_F(ConsoleHost, ResizingKeepsWhatFitsAndRefusesImpossibleSizes) {
    lettered(4, 3);
    ASSERT_TRUE(set_console_cursor_position(out, {3, 2}));
    ASSERT_TRUE(test::set_buffer_size(out, 6, 2));
    EXPECT_EQ(lines(), (std::vector<std::string>{"aaaa  ", "bbbb  "}));
    ASSERT_TRUE(test::set_buffer_size(out, 2, 3));
    EXPECT_EQ(lines(), (std::vector<std::string>{"aa", "bb", "  "}));
    ScreenBufferInfo info;
    ASSERT_TRUE(get_console_screen_buffer_info(out, &info));
    EXPECT_EQ(info.cursor_position.x, 1);  // moved inside
    EXPECT_EQ(info.cursor_position.y, 1);
    for (Coord size : {Coord{0, 25}, Coord{80, 0}})
        EXPECT_FALSE(set_console_screen_buffer_size(out, size)) << size.x << " by " << size.y;
    // The model's own limits; the system's console has others.
    if (rt::build::windows) return;
    for (Coord size : {Coord{1025, 10}, Coord{80, 820}})
        EXPECT_FALSE(set_console_screen_buffer_size(out, size)) << size.x << " by " << size.y;
    EXPECT_TRUE(set_console_screen_buffer_size(out, {80, 819}));
}

TEST_F(ConsoleHost, HandlesOfAConsoleGivenUpStopWorking) {
    if (rt::build::windows)
        GTEST_SKIP() << "a console given up is not made again in the tests' process: without a display Wine "
                        "cannot show a new one (the tests of the program's own consoles run in a child)";
    // Headless, the standard handles are streams.
    ConsoleHandle stdout_handle = get_std_handle(StandardHandle::output);
    ScreenBufferInfo info;
    EXPECT_FALSE(get_console_screen_buffer_info(stdout_handle, &info));
    EXPECT_EQ(open_console_file("NUL"), invalid_console_handle);
    ConsoleHandle in = open_console_file("conin$");
    EXPECT_FALSE(set_console_mode(in, enable_echo_input));  // echo needs line input
    EXPECT_TRUE(set_console_mode(in, enable_processed_input));
    EXPECT_FALSE(alloc_console());  // there is one already
    ASSERT_TRUE(free_console());
    EXPECT_FALSE(free_console());
    EXPECT_FALSE(get_console_screen_buffer_info(out, &info));
    EXPECT_EQ(open_console_file("CONOUT$"), invalid_console_handle);
    ASSERT_TRUE(alloc_console());
    EXPECT_FALSE(get_console_screen_buffer_info(out, &info));  // the old handle
    ConsoleHandle fresh = open_console_file("CONOUT$");
    ASSERT_TRUE(get_console_screen_buffer_info(fresh, &info));
    EXPECT_EQ(info.size.x, 80);
    EXPECT_EQ(info.size.y, 25);
    EXPECT_EQ(info.attributes, default_attribute);
    uint32_t mode = 0;
    ASSERT_TRUE(get_console_mode(open_console_file("CONIN$"), &mode));
    EXPECT_EQ(mode, 7u);
}

}  // namespace
