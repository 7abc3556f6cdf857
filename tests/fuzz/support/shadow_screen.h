// shadow_screen.h - what the console screen must show after console_write,
// worked out by a reader of the rules rather than by the console layer: tabs
// to the next stop, wrapping or cutting at the right margin, carriage
// returns and line feeds, scrolling columns 1 to 80 at the bottom, glyphs
// for every other byte, each cell in the attribute current when drawn.
//
// The fuzz target of console_write compares it with the console's model
// cell by cell, and the harness uses it to check the fatal-error frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console_host.h"

namespace fuzz {

struct ShadowScreen {
    int32_t width, height;                    // the buffer
    std::vector<rt::platform::CharInfo> cells;  // row after row
    int32_t x = 0, y = 0;                     // the cursor, from 0
    int32_t column = 1;                       // text_column: where the next character stands, from 1
    int32_t screen_columns = 80;              // as last refreshed; the margin is at most 80
    bool wrap = true;                         // line_wrap
    uint16_t attribute = rt::platform::default_attribute;

    ShadowScreen(int32_t width, int32_t height);

    // The screen after console_write(text).
    void write(const char* text);

    // set_cursor(line, column), 1-based.
    void set_cursor(int32_t line, int32_t column);

    // A new buffer size keeping the top left cells, the cursor moved inside.
    void resize(int32_t width, int32_t height);

    // Line y without its trailing blanks.
    std::string line(int32_t y) const;

private:
    int32_t margin() const { return screen_columns < 80 ? screen_columns : 80; }
    void put(uint8_t c);
    void line_break(char c);
};

// Where the console's model differs from the shadow (characters, and
// attributes too when with_attributes), as a text for a finding; "" when
// they agree.
std::string compare_with_console(const ShadowScreen& shadow, bool with_attributes);

}  // namespace fuzz
