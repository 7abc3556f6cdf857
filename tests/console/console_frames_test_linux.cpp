// console_frames_test_linux.cpp - console_write draws what the call-by-call
// drawing draws, in one frame: each case runs twice on a fresh console shown
// on a terminal model, once through console_write and once through a
// drawing that asks the console before every run and line break and moves
// the cursor after each, and the two terminals (and buffers) must end the
// same, the first having been sent one write for each console_write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/vt100_terminal.h"
#include "platform/console_host.h"
#include "platform/linux/console_terminal.h"
#include "runtime/console/console.h"
#include "runtime/console/console_control.h"

namespace {

using namespace rt::platform;
using test::Vt100Terminal;

// The terminal that write_bytes feeds. run points it at the terminal of the current run before any
// console exists, and it must stay set for as long as frames_output is installed, because
// write_bytes uses it without a check.
Vt100Terminal* shown = nullptr;
Coord shown_size = {80, 25};
// Counts over the whole process and is not reset between cases, so a reader takes the difference
// across a call.
int writes = 0;
void write_bytes(const char* bytes, size_t n) {
    ++writes;
    shown->feed(bytes, n);
}
Coord size_of_terminal() { return shown_size; }
const console::TerminalOutput frames_output = {write_bytes, size_of_terminal};

// The drawing one console call at a time: the cursor and the attribute
// read before every run and every line break, the cursor moved after each,
// and a scroll of the whole buffer above its top for each line feed at the
// bottom; tabs, wrapping and the pending line as console_write has them.
void draw_call_by_call(const char* text, int32_t count) {
    // Everything is read back from the console for each run, so nothing is remembered between
    // calls. The region reaches column 79 however short the run is, and the host cuts it to the
    // cells given. A run that ends at the right edge asks for x = 80, which the host refuses as
    // outside the buffer. That does no harm, since the break that follows takes only the line from
    // the cursor.
    rt::ensure_console();
    ScreenBufferInfo info;
    if (count <= 0 || !get_console_screen_buffer_info(rt::console_state.output_handle, &info)) return;
    std::vector<CharInfo> cells;
    for (int32_t i = 0; i < std::min(count, 80); ++i) cells.push_back({uint8_t(text[i]), info.attributes});
    Coord at = info.cursor_position;
    SmallRect region = {at.x, at.y, 79, at.y};
    write_console_output(rt::console_state.output_handle, cells.data(), {int32_t(cells.size()), 1}, {0, 0}, &region);
    set_console_cursor_position(rt::console_state.output_handle, {at.x + count, at.y});
}

void break_call_by_call(int32_t ch) {
    ScreenBufferInfo info;
    if (!get_console_screen_buffer_info(rt::console_state.output_handle, &info)) return;
    Coord at = {0, info.cursor_position.y};
    if (ch == '\n' && at.y < info.size.y - 1) {
        ++at.y;
    } else if (ch == '\n') {
        SmallRect lines = {0, 0, 79, info.size.y - 1};
        CharInfo fill = {' ', info.attributes};
        scroll_console_screen_buffer(rt::console_state.output_handle, &lines, &lines, {0, -1}, &fill);
    }
    set_console_cursor_position(rt::console_state.output_handle, at);
}

// Characters gather in pending and are drawn as one run before each break and at the end, so a
// break finds the cursor on the line the text belongs to. The column carries over from one call to
// the next in text_column, which counts from 1; margin + 1 means a full line.
void write_call_by_call(const char* text) {
    rt::ConsoleState& state = rt::console_state;
    int32_t margin = std::min(state.screen_columns, 80);
    std::string pending;
    auto draw_pending = [&] {
        draw_call_by_call(pending.data(), int32_t(pending.size()));
        pending.clear();
    };
    for (const char* p = text; *p != '\0'; ++p) {
        char ch = *p;
        // A full line breaks only when another character arrives: 80 characters leave text_column
        // at 81 with a margin of 80, and the 81st starts the next line. With wrapping off, what
        // does not fit is dropped until a '\n' or '\r'.
        if (state.text_column > margin) {
            if (state.line_wrap != 0) {
                state.text_column = 1;
                draw_pending();
                break_call_by_call('\n');
            } else if (ch != '\n' && ch != '\r') {
                continue;
            }
        }
        if (ch == '\t') {
            // Blanks up to the next column of 1, 9, 17 and so on: from column 2 that is 0 + 9 - 2
            // = 7, ending at 9. The cut matters for a margin that is no multiple of 8: with 30,
            // column 28 gives 5, cut to 3, which leaves the line exactly full.
            int32_t n = ((state.text_column - 1) & ~7) + 9 - state.text_column;
            if (state.text_column + n > margin) n = margin - state.text_column + 1;
            pending.append(size_t(n), ' ');
            state.text_column += n;
        } else if (ch == '\n' || ch == '\r') {
            draw_pending();
            break_call_by_call(ch);
            state.text_column = 1;
        } else if (state.text_column <= margin) {
            pending += ch;
            ++state.text_column;
        }
    }
    draw_pending();
}

using Writer = std::function<void(const char*)>;

struct Case {
    const char* name;
    int columns;  // of the terminal
    // The steps, with the writer under test for every text written.
    std::function<void(const Writer&)> steps;
};
// GoogleTest finds this by its name and prints a failing case by its title; without it the
// parameter would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Types text and reads it back as line input does, its echo drawn by the
// console.
void type_and_read_line(const std::string& text) {
    // All keys are queued before the first read, so the text must hold the '\r' that completes the
    // line; the loop then reads through to the '\n'.
    ConsoleHandle in = open_console_file("CONIN$");
    rt::console_state.input_handle = in;
    set_console_mode(in, enable_processed_input | enable_line_input | enable_echo_input);
    std::vector<InputRecord> keys;
    for (char c : text) keys.push_back({key_event, true, 1, 0, uint8_t(c), 0});
    uint32_t written;
    write_console_input(in, keys.data(), uint32_t(keys.size()), &written);
    while (rt::read_console_char() != '\n') {
    }
    // The echo did not pass through the writer under test, so the column is set by hand to match
    // the new line, the same for both runs.
    rt::console_state.text_column = 1;
}

const Case cases[] = {
    {"a line while the cursor sits mid-screen", 80,
     [](const Writer& write) {
         rt::set_cursor(10, 5);
         write("a line mid-screen\n");
         write("and the next");
     }},
    {"a line at the bottom that scrolls", 80,
     [](const Writer& write) {
         rt::set_cursor(25, 1);
         write("at the bottom\n");
         write("three line feeds\n\n\n");
         rt::set_cursor(23, 1);
         write("from line 23\nto the bottom\nand past it\nand again\n");
     }},
    {"a tab", 80,
     [](const Writer& write) {
         rt::set_cursor(3, 1);
         write("a\tb\tc\n");
         rt::set_cursor(4, 79);
         write("\tx");
     }},
    {"a wrapped line", 80,
     [](const Writer& write) {
         rt::set_cursor(24, 1);
         write((std::string(100, 'w') + "\n").c_str());
         write(std::string(80, 'v').c_str());
         write("next\n");
     }},
    {"a coloured region", 80,
     [](const Writer& write) {
         rt::set_cursor(25, 1);
         rt::set_background_colour(1);
         rt::set_text_colour(14);
         // The line feed scrolls in a blank line in the colours of the moment, and the plain text
         // is then drawn onto that line.
         write("colour\n");
         rt::set_background_colour(0);
         rt::set_text_colour(7);
         write(" plain\n");
     }},
    {"a line-input echo", 80,
     [](const Writer& write) {
         rt::set_cursor(25, 1);
         write("type a line: ");
         type_and_read_line("typed\r");
         write("after the echo\n");
     }},
    {"a narrow terminal, whose window follows the cursor", 30,
     [](const Writer& write) {
         rt::set_cursor(5, 1);
         // Forty characters pass the terminal's 30 columns but not the buffer's 80, so the window
         // has to move sideways without a wrap.
         write("0123456789012345678901234567890123456789");
         write("\nnext");
     }},
    {"a narrow terminal at the bottom", 30,
     [](const Writer& write) {
         rt::set_cursor(25, 1);
         write((std::string(50, 'n') + "\nlast\n\nend").c_str());
     }},
};

class ConsoleFrames : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        draw_console_through(&frames_output);
    }
    void TearDown() override {
        // The console goes first, while its output still has a terminal to reach; shown is cleared
        // only once nothing can call write_bytes.
        free_console();
        draw_console_through(nullptr);
        shown = nullptr;
        testing::internal::GetCapturedStderr();
    }

    // A fresh console on a fresh terminal, every cell of it written, then
    // the case's steps with writer.
    static std::vector<CharInfo> run(Vt100Terminal& terminal, const Case& c, const Writer& writer) {
        // The terminal and its size are set before ensure_console, which may already draw. The
        // caller must have freed any earlier console, or the second run would go on with the first
        // one's buffer. The console is left open so that the caller can still ask for its cursor
        // and window.
        shown = &terminal;
        shown_size = {terminal.columns(), terminal.lines()};
        rt::console_setup();
        rt::ensure_console();
        std::vector<CharInfo> screen(80 * 25);
        // Column x holds letter x % 26, so columns 1, 27 and 53 hold 'b'. No cell starts blank, so
        // a blank drawn by only one of the writers shows up.
        for (size_t i = 0; i < screen.size(); ++i) screen[i] = {uint8_t('a' + i % 80 % 26), 0x07};
        SmallRect all = {0, 0, 79, 24};
        write_console_output(rt::console_state.output_handle, screen.data(), {80, 25}, {0, 0}, &all);
        c.steps(writer);
        read_console_output(rt::console_state.output_handle, screen.data(), {80, 25}, {0, 0}, &all);
        return screen;
    }
};

TEST_P(ConsoleFrames, ConsoleWriteDrawsInOneFrameWhatTheCallByCallDrawingDraws) {
    const Case& c = GetParam();
    Vt100Terminal framed(c.columns, 25), call_by_call(c.columns, 25);
    int most_writes = 0;
    std::vector<CharInfo> framed_cells = run(framed, c, [&](const char* text) {
        // Counting around console_write alone leaves out what the cursor moves and the input echo
        // send.
        int before = writes;
        rt::console_write(text);
        most_writes = std::max(most_writes, writes - before);
    });
    ScreenBufferInfo framed_info{};
    get_console_screen_buffer_info(rt::console_state.output_handle, &framed_info);
    // The handle stops working here, so framed_info had to be read before.
    ASSERT_TRUE(free_console());
    std::vector<CharInfo> drawn_cells = run(call_by_call, c, write_call_by_call);
    ScreenBufferInfo drawn_info{};
    get_console_screen_buffer_info(rt::console_state.output_handle, &drawn_info);

    EXPECT_EQ(most_writes, 1) << "one frame, one write, for each console_write";
    // The message is evaluated only on failure, when there is a first complaint to index.
    EXPECT_TRUE(framed.complaints().empty()) << framed.complaints()[0];
    for (size_t i = 0; i < framed_cells.size(); ++i) {
        ASSERT_EQ(framed_cells[i].character, drawn_cells[i].character) << "buffer cell " << i;
        ASSERT_EQ(framed_cells[i].attributes, drawn_cells[i].attributes) << "buffer cell " << i;
    }
    EXPECT_EQ(framed_info.cursor_position.x, drawn_info.cursor_position.x);
    EXPECT_EQ(framed_info.cursor_position.y, drawn_info.cursor_position.y);
    EXPECT_EQ(framed_info.window.left, drawn_info.window.left);
    EXPECT_EQ(framed_info.window.top, drawn_info.window.top);
    for (int y = 0; y < framed.lines(); ++y)
        for (int x = 0; x < framed.columns(); ++x)
            ASSERT_EQ(framed.at(x, y), call_by_call.at(x, y)) << "terminal cell " << x << ", " << y;
    EXPECT_EQ(framed.cursor_x(), call_by_call.cursor_x());
    EXPECT_EQ(framed.cursor_y(), call_by_call.cursor_y());
    EXPECT_EQ(framed.cursor_visible(), call_by_call.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleFrames, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, so "a
                             // tab" becomes "atab". Two cases must not differ in spaces or
                             // punctuation alone, since names have to be unique.
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
