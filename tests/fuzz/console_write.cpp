// console_write.cpp - fuzz target: console_write with every byte value,
// checked after every step against the shadow screen and the console
// state's invariants.
//
// Input: the bytes are the texts; a byte 0 ends a text (it is written with
// console_write) and the byte after it may be a step:
//   w    line wrap off, or on again
//   h    hold_console_output        r    release_console_output
//   a X  the text attribute X (one byte)
//   c L C  the cursor to line L, column C (one byte each, taken modulo
//          the screen)
//   s W H  a buffer of 1 + W mod 132 columns and 1 + H mod 60 lines, the
//          screen figures refreshed and the cursor at column 1
// Attribute, cursor and size steps are taken only while nothing is pending.
#include <algorithm>
#include <string>

#include "platform/linux/console_model.h"
#include "runtime/runtime.h"
#include "support/harness.h"
#include "support/shadow_screen.h"

namespace {

using rt::platform::console::model;

std::string text;

void check(const fuzz::ShadowScreen& shadow) {
    int32_t margin = std::min(rt::console_state.screen_columns, rt::drawing_columns);
    if (rt::console_state.line_end < 0 || rt::console_state.line_end > rt::line_buffer_size)
        fuzz::finding("%d characters pending", int(rt::console_state.line_end));
    if (rt::console_state.flush_each_write && rt::console_state.line_end != 0)
        fuzz::finding("%d characters pending while each write is drawn", int(rt::console_state.line_end));
    if (rt::console_state.text_column < 1 || rt::console_state.text_column > margin + 1)
        fuzz::finding("text_column %d with a margin of %d", int(rt::console_state.text_column), int(margin));
    if (!rt::platform::console::inside(model.cursor))
        fuzz::finding("the cursor at (%d, %d) is outside the %d by %d buffer", int(model.cursor.x), int(model.cursor.y),
                      int(model.width), int(model.height));
    if (rt::console_state.line_end > 0 &&
        model.cursor.x + rt::console_state.line_end != rt::console_state.text_column - 1)
        fuzz::finding("%d characters pending at column %d, but text_column is %d", int(rt::console_state.line_end),
                      int(model.cursor.x + 1), int(rt::console_state.text_column));
    if (rt::console_state.line_end == 0) {
        std::string difference = fuzz::compare_with_console(shadow, true);
        if (!difference.empty()) fuzz::finding("the screen differs from the shadow: %s", difference.c_str());
    }
}

void one_input(const uint8_t* data, size_t size) {
    rt::ensure_console();
    fuzz::ShadowScreen shadow(model.width, model.height);
    auto write = [&] {
        rt::console_write(text.c_str());
        shadow.write(text.c_str());
        text.clear();
        check(shadow);
    };
    text.clear();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            text += char(data[i]);
            continue;
        }
        write();
        if (++i == size) break;
        auto next = [&]() -> uint8_t { return i + 1 < size ? data[++i] : 0; };
        bool idle = rt::console_state.line_end == 0;
        switch (data[i]) {
            case 'w':
                rt::console_state.line_wrap = rt::console_state.line_wrap == 0;
                shadow.wrap = rt::console_state.line_wrap != 0;
                break;
            case 'h': rt::hold_console_output(); break;
            case 'r': rt::release_console_output(); break;
            case 'a': {
                uint16_t attribute = next();
                if (!idle) break;
                rt::platform::set_console_text_attribute(rt::console_state.output_handle, attribute);
                shadow.attribute = attribute;
                break;
            }
            case 'c': {
                int32_t line = next() % shadow.height + 1;
                int32_t column = next() % std::min(shadow.width, rt::drawing_columns) + 1;
                if (!idle) break;
                rt::set_cursor(line, column);
                shadow.set_cursor(line, column);
                break;
            }
            case 's': {
                int32_t width = 1 + next() % 132, height = 1 + next() % 60;
                if (!idle) break;
                if (!rt::platform::set_console_screen_buffer_size(rt::console_state.output_handle, {width, height}))
                    fuzz::finding("a buffer of %d by %d was refused", int(width), int(height));
                rt::refresh_screen_config();
                shadow.resize(width, height);
                shadow.screen_columns = width;
                shadow.column = 1;
                int32_t line = model.cursor.y + 1;
                rt::set_cursor(line, 1);
                shadow.set_cursor(line, 1);
                break;
            }
            default: --i; break;  // a plain split: the byte starts the next text
        }
        check(shadow);
    }
    write();
    rt::release_console_output();
    check(shadow);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
