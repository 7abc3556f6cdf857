// The renderer replayed on a terminal model: a console drawn through a test
// output, its bytes fed to a VT100-class terminal, and what that terminal
// shows after each change compared with what the buffer holds, for random
// screens, scrolls of whole lines (a line feed at the bottom, scroll_lines'
// regions, the echo), other moves, fills, cursor changes and resizes of the
// buffer and of the terminal. At the end of each screen the renderer draws
// everything afresh on a second terminal, which must show the same.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/vt100_terminal.h"
#include "platform/console_host.h"
#include "platform/linux/console_keys.h"
#include "platform/linux/console_terminal.h"

namespace {

using namespace rt::platform;
using test::Vt100Terminal;

// The terminal the renderer's bytes go to, and its size.
Vt100Terminal* shown = nullptr;
Coord shown_size = {80, 25};
void write_bytes(const char* bytes, size_t n) { shown->feed(bytes, n); }
Coord size_of_terminal() { return shown_size; }
const console::TerminalOutput replay_output = {write_bytes, size_of_terminal};

// The code point of the glyph the terminal shows for a console character.
uint32_t code_point(uint8_t c) {
    char g[3];
    uint32_t n = console::glyph_utf8(c, g);
    uint32_t u = uint8_t(g[0]);
    if (n == 2) u = ((u & 0x1F) << 6) | (uint8_t(g[1]) & 0x3F);
    if (n == 3) u = ((u & 0x0F) << 12) | ((uint8_t(g[1]) & 0x3F) << 6) | (uint8_t(g[2]) & 0x3F);
    return u;
}

// A console colour (blue 1, green 2, red 4, bright 8) as a terminal colour
// number (red 1, green 2, blue 4, bright 8).
int terminal_colour(int bits) { return ((bits & 4) >> 2) | (bits & 2) | ((bits & 1) << 2) | (bits & 8); }

// What the terminal should show for a cell of the buffer: the default
// attribute in the terminal's own colours.
Vt100Terminal::Cell expected_cell(const CharInfo& c) {
    Vt100Terminal::Cell cell;
    cell.code_point = code_point(c.character);
    if ((c.attributes & 0xFF) != default_attribute) {
        cell.foreground = terminal_colour(c.attributes & 0x0F);
        cell.background = terminal_colour((c.attributes >> 4) & 0x0F);
    }
    cell.underline = (c.attributes & attribute_underscore) != 0;
    cell.reverse = (c.attributes & attribute_reverse) != 0;
    return cell;
}

std::string describe(const Vt100Terminal::Cell& c) {
    std::ostringstream text;
    text << "U+" << std::hex << c.code_point << std::dec << " colours " << c.foreground << "/" << c.background
         << (c.underline ? " underlined" : "") << (c.reverse ? " reversed" : "");
    return text.str();
}

class TerminalReplay : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        free_console();
        draw_console_through(&replay_output);
    }
    void TearDown() override {
        free_console();
        draw_console_through(nullptr);
        shown = nullptr;
        testing::internal::GetCapturedStderr();
    }

    // A new console shown on a fresh terminal of columns by lines.
    void open(int columns, int lines) {
        terminal_ = std::make_unique<Vt100Terminal>(columns, lines);
        shown = terminal_.get();
        shown_size = {columns, lines};
        ASSERT_TRUE(alloc_console());
        out_ = open_console_file("CONOUT$");
        in_ = open_console_file("CONIN$");
    }

    ScreenBufferInfo info() {
        ScreenBufferInfo i{};
        EXPECT_TRUE(get_console_screen_buffer_info(out_, &i));
        return i;
    }

    // The terminal shows the buffer's window, blank beyond the buffer, with
    // the cursor where the buffer has it when it is visible, and it was sent
    // nothing it lacks.
    testing::AssertionResult shows_the_buffer(const Vt100Terminal& t) {
        if (!t.complaints().empty()) return testing::AssertionFailure() << "the terminal got " << t.complaints()[0];
        ScreenBufferInfo i = info();
        std::vector<CharInfo> cells(size_t(i.size.x * i.size.y));
        SmallRect all = {0, 0, i.size.x - 1, i.size.y - 1};
        read_console_output(out_, cells.data(), i.size, {0, 0}, &all);
        for (int y = 0; y < t.lines(); ++y) {
            for (int x = 0; x < t.columns(); ++x) {
                int bx = i.window.left + x, by = i.window.top + y;
                Vt100Terminal::Cell want;
                if (bx < i.size.x && by < i.size.y) want = expected_cell(cells[size_t(by * i.size.x + bx)]);
                if (t.at(x, y) != want)
                    return testing::AssertionFailure()
                           << "terminal cell (" << x << ", " << y << ") shows " << describe(t.at(x, y)) << ", not "
                           << describe(want) << " of buffer cell (" << bx << ", " << by << ")";
            }
        }
        CursorInfo cursor{};
        get_console_cursor_info(out_, &cursor);
        if (t.cursor_visible() != cursor.visible)
            return testing::AssertionFailure() << "the cursor's visibility is " << t.cursor_visible();
        Coord at = {i.cursor_position.x - i.window.left, i.cursor_position.y - i.window.top};
        if (cursor.visible && (t.cursor_x() != at.x || t.cursor_y() != at.y))
            return testing::AssertionFailure() << "the cursor is at (" << t.cursor_x() << ", " << t.cursor_y()
                                               << "), not (" << at.x << ", " << at.y << ")";
        return testing::AssertionSuccess();
    }

    // A present of the renderer: every call that changes the model ends in one.
    void present() { set_console_cursor_position(out_, info().cursor_position); }

    std::unique_ptr<Vt100Terminal> terminal_;
    ConsoleHandle out_ = invalid_console_handle, in_ = invalid_console_handle;
};

TEST_F(TerminalReplay, EveryChangeShowsAsTheBufferHoldsIt) {
    std::mt19937 random(20240611);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    const uint16_t attributes[] = {0x07, 0x07, 0x07, 0x1E, 0x4F, 0x70, 0x0A, 0x8007, 0x4007, 0xC0F2, 0x00, 0x88};
    auto any_cell = [&]() {
        uint8_t c = below(4) == 0 ? uint8_t(below(256)) : uint8_t(' ' + below(95));
        return CharInfo{c, attributes[below(int(sizeof attributes / sizeof attributes[0]))]};
    };
    const char* steps[] = {"cells",        "line feed at the bottom", "scroll_lines", "move", "fill",
                           "cursor",       "cursor shape",            "echo",         "buffer size",
                           "terminal size"};
    for (int screen = 0; screen < 300; ++screen) {
        // Terminals narrower, as wide as and wider than the 80 columns, and
        // shorter and taller than the 25 lines of a new buffer.
        const int widths[] = {80, 80, 100, 132, 37, 79};
        open(widths[below(6)], 4 + below(40));
        if (HasFatalFailure()) return;
        ScreenBufferInfo i = info();
        if (below(3) == 0) {
            ASSERT_TRUE(set_console_screen_buffer_size(out_, {40 + below(100), 5 + below(50)}));
            i = info();
        }
        // The first screen: every cell, then a place for the cursor.
        std::vector<CharInfo> first(size_t(i.size.x * i.size.y));
        for (CharInfo& c : first) c = any_cell();
        SmallRect all = {0, 0, i.size.x - 1, i.size.y - 1};
        write_console_output(out_, first.data(), i.size, {0, 0}, &all);
        set_console_cursor_position(out_, {below(i.size.x), below(i.size.y)});
        ASSERT_TRUE(shows_the_buffer(*terminal_)) << "screen " << screen << ", first drawing";

        for (int change = 0, changes = 1 + below(12); change < changes; ++change) {
            i = info();
            int w = i.size.x, h = i.size.y;
            int step = below(int(sizeof steps / sizeof steps[0]));
            CharInfo fill = {' ', attributes[below(4)]};
            switch (step) {
                case 0: {  // a rectangle of cells
                    SmallRect r = {below(w), below(h), 0, 0};
                    r.right = r.left + below(w - r.left);
                    r.bottom = r.top + below(h - r.top);
                    std::vector<CharInfo> cells(size_t((r.right - r.left + 1) * (r.bottom - r.top + 1)));
                    for (CharInfo& c : cells) c = any_cell();
                    write_console_output(out_, cells.data(), {r.right - r.left + 1, r.bottom - r.top + 1}, {0, 0},
                                         &r);
                    break;
                }
                case 1: {  // console_write's line feed on the last line
                    SmallRect lines = {0, 0, 79, h - 1};
                    scroll_console_screen_buffer(out_, &lines, &lines, {0, -1}, &fill);
                    set_console_cursor_position(out_, {0, h - 1});
                    break;
                }
                case 2: {  // scroll_lines: a region of lines, up or down
                    int top = below(h), bottom = top + below(h - top);
                    int amount = bottom == top ? 0 : 1 + below(bottom - top);
                    if (below(2)) amount = -amount;
                    SmallRect region = {0, top, 79, bottom};
                    scroll_console_screen_buffer(out_, &region, &region, {0, top - amount}, &fill);
                    break;
                }
                case 3: {  // any other move, with or without a clip
                    SmallRect r = {below(w + 4) - 2, below(h + 4) - 2, 0, 0};
                    r.right = r.left + below(w);
                    r.bottom = r.top + below(h);
                    Coord to = {below(3) == 0 ? below(w) - 2 : r.left, r.top + below(9) - 4};
                    scroll_console_screen_buffer(out_, &r, below(2) ? &r : nullptr, to, &fill);
                    break;
                }
                case 4: {
                    uint32_t n;
                    Coord at = {below(w), below(h)};
                    if (below(2)) {
                        fill_console_output_character(out_, uint8_t(below(256)), uint32_t(below(3 * w)), at, &n);
                    } else {
                        fill_console_output_attribute(out_, attributes[below(12)], uint32_t(below(3 * w)), at, &n);
                    }
                    break;
                }
                case 5: set_console_cursor_position(out_, {below(w), below(h)}); break;
                case 6: {
                    CursorInfo shape = {uint32_t(1 + below(100)), below(3) != 0};
                    set_console_cursor_info(out_, &shape);
                    break;
                }
                case 7: {  // a typed line echoed, wrapping and scrolling at the bottom
                    std::vector<InputRecord> keys;
                    for (int n = below(2 * w); n > 0; --n)
                        keys.push_back({key_event, true, 1, 0, uint8_t('a' + below(26)), 0});
                    keys.push_back({key_event, true, 1, vk_return, '\r', 0});
                    uint32_t written;
                    write_console_input(in_, keys.data(), uint32_t(keys.size()), &written);
                    set_console_text_attribute(out_, attributes[below(12)]);
                    set_console_mode(in_, enable_processed_input | enable_line_input | enable_echo_input);
                    char line[512];
                    uint32_t read;
                    do read_console(in_, line, sizeof line, &read);
                    while (read > 0 && line[read - 1] != '\n');
                    break;
                }
                case 8: set_console_screen_buffer_size(out_, {20 + below(120), 3 + below(60)}); break;
                case 9: {  // the terminal's window changed size
                    shown_size = {10 + below(130), 3 + below(50)};
                    terminal_->resize(shown_size.x, shown_size.y);
                    console::terminal.size_changed = 1;
                    present();
                    break;
                }
            }
            ASSERT_TRUE(shows_the_buffer(*terminal_)) << "screen " << screen << ", change " << change << ": "
                                                      << steps[step];
        }

        // The same screen drawn whole, as after a resize, on a second
        // terminal in the same modes whose cells all show something else.
        Vt100Terminal whole = *terminal_;
        whole.resize(shown_size.x, shown_size.y);
        shown = &whole;
        console::terminal.size_changed = 1;
        present();
        ASSERT_TRUE(shows_the_buffer(whole)) << "screen " << screen << ", drawn whole";
        for (int y = 0; y < whole.lines(); ++y)
            for (int x = 0; x < whole.columns(); ++x)
                ASSERT_EQ(whole.at(x, y), terminal_->at(x, y)) << "screen " << screen << " at " << x << ", " << y;
        ASSERT_TRUE(free_console());
    }
}

}  // namespace
