// console_fixture.h - a fresh headless console for each test, and reading
// back what the model holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_host.h"
#include "platform/build_switches.h"
#include "runtime/console/console.h"
#include "support/test_console.h"

namespace test {

// Each test starts with the console state of start-up and no console; the
// first drawing makes a headless one (80 by 25; on Windows the test's own,
// put back as new, test_console.h). Standard error, where the headless
// console writes what it draws, is captured: mirrored() gives it up to the
// end of the console.
class ConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        reset();
    }
    void TearDown() override {
        test::give_up_console();
        if (!captured_) testing::internal::GetCapturedStderr();
    }

    // The console an earlier test made is given up, and start-up's console
    // step makes the state afresh.
    static void reset() {
        test::give_up_console();
        rt::console_setup();
    }

    // Makes the console with a buffer of columns by lines.
    static void make_console(int32_t columns = 80, int32_t lines = 25) {
        rt::ensure_console();
        ASSERT_TRUE(test::set_buffer_size(rt::console_state.output_handle, columns, lines));
    }

    // Why the tests of the headless console's text on standard error skip
    // in the Windows builds.
    static constexpr const char* no_headless_text =
        "the headless console's text on standard error is the Linux console's: a Windows console keeps its "
        "text in its buffer";

    // Standard error from the start of the test to the end of the console.
    std::string mirrored() {
        test::give_up_console();
        captured_ = true;
        return testing::internal::GetCapturedStderr();
    }

    static rt::platform::ScreenBufferInfo info() {
        rt::platform::ScreenBufferInfo i{};
        EXPECT_TRUE(rt::platform::get_console_screen_buffer_info(rt::console_state.output_handle, &i));
        return i;
    }

    static std::vector<rt::platform::CharInfo> cells(int32_t line) {
        int32_t width = info().size.x;
        std::vector<rt::platform::CharInfo> row(static_cast<size_t>(width));
        rt::platform::SmallRect region = {0, line, width - 1, line};
        EXPECT_TRUE(rt::platform::read_console_output(rt::console_state.output_handle, row.data(), {width, 1}, {0, 0},
                                                      &region));
        return row;
    }

    // Line y (from 0) of the buffer without its trailing blanks.
    static std::string line(int32_t y) {
        std::string text;
        for (auto c : cells(y)) text += char(c.character);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    static rt::platform::Coord cursor() { return info().cursor_position; }

    // The console input, whatever standard input is, in line mode with echo.
    static void use_console_input() {
        rt::ensure_console();
        rt::console_state.input_handle = rt::platform::open_console_file("CONIN$");
        ASSERT_TRUE(rt::platform::set_console_mode(rt::console_state.input_handle, 7));
    }

    static rt::platform::InputRecord key(uint8_t c, uint16_t virtual_key = 0) {
        return {rt::platform::key_event, true, 1, virtual_key, c, 0};
    }

    static void type(const std::vector<rt::platform::InputRecord>& records) {
        uint32_t written = 0;
        ASSERT_TRUE(rt::platform::write_console_input(rt::console_state.input_handle, records.data(),
                                                      uint32_t(records.size()), &written));
        ASSERT_EQ(written, records.size());
    }

    static void type(const std::string& text) {
        std::vector<rt::platform::InputRecord> records;
        for (char c : text) records.push_back(key(uint8_t(c)));
        type(records);
    }

private:
    bool captured_ = false;
};

}  // namespace test
