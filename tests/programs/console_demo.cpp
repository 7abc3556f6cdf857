// console_demo.cpp - a program that uses the console the way the terminal
// tests look at it: "draw" shows text, colours and glyphs, reads a line and
// keys, and ends with colours set and the cursor hidden; "fatal" ends in a
// fatal error; "wait" waits for keys until a signal ends it; "redirect"
// draws while standard output goes elsewhere; "scroll" writes more lines
// than the terminal has; "narrow" writes a line longer than a narrow
// terminal in three pieces; "echo" reads a typed line and then scrolls the
// buffer; "random SEED" draws, scrolls, fills and moves at
// random, then writes the window's rectangle and what the model holds to
// model.txt and waits for a key; "regions" fills the screen, scrolls
// regions of it up and down with scroll_lines and ends the same way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

void set_attribute(uint16_t attribute) {
    rt::platform::set_console_text_attribute(rt::console_state.output_handle, attribute);
}

void draw() {
    rt::console_write((std::string(90, 'w') + "\n").c_str());  // wraps at column 80 on a wider terminal
    rt::console_write("plain line\n");
    set_attribute(0x1E);  // bright yellow on blue
    rt::console_write("colour");
    set_attribute(0x07);
    rt::console_write(" back\n");
    rt::console_write("a\tb\n");
    rt::console_write("glyphs \x07\x08 end\n");
    rt::console_write("type a line: ");
    std::string line;
    for (int32_t c; (c = rt::read_console_char()) != '\n';) line += char(c);
    rt::console_write(("line=[" + line + "]\n").c_str());
    char text[64];
    std::snprintf(text, sizeof text, "no key: %d\n", rt::read_key(false));
    rt::console_write(text);
    rt::console_write("press keys\n");
    int32_t first = rt::read_key(true);
    int32_t second = rt::read_key(true);
    std::snprintf(text, sizeof text, "keys: %d %d\n", first, second);
    rt::console_write(text);
    rt::platform::CursorInfo hidden = {25, false};
    rt::platform::set_console_cursor_info(rt::console_state.output_handle, &hidden);
    set_attribute(0x4F);  // white on red, left set at exit
    rt::console_write("last");
}

// Writes the window's rectangle and the model's lines to model.txt, then
// waits for a key.
void write_model_and_wait() {
    namespace p = rt::platform;
    p::ScreenBufferInfo info;
    p::get_console_screen_buffer_info(rt::console_state.output_handle, &info);
    int width = info.size.x, height = info.size.y;
    std::vector<p::CharInfo> cells(size_t(width * height));
    p::SmallRect all = {0, 0, width - 1, height - 1};
    p::read_console_output(rt::console_state.output_handle, cells.data(), info.size, {0, 0}, &all);
    std::ofstream model("model.txt.part");
    model << "window " << info.window.left << " " << info.window.top << " " << info.window.right << " "
          << info.window.bottom << "\n";
    for (int y = 0; y < height; ++y) {
        std::string line;
        for (int x = 0; x < width; ++x) line += char(cells[size_t(y * width + x)].character);
        model << line.substr(0, line.find_last_not_of(' ') + 1) << "\n";
    }
    model.close();
    std::rename("model.txt.part", "model.txt");
    rt::read_key(true);
}

// scroll_lines as machine_func's service 8 takes it.
void scroll_region(int amount, int top, int bottom) {
    rt::SequenceBlock* arguments = rt::new_sequence(3);
    arguments->elements[0] = amount;
    arguments->elements[1] = top;
    arguments->elements[2] = bottom;
    rt::Object argument = rt::sequence_object(arguments);
    rt::scroll_lines(argument);
    rt::release_object(argument);
}

void draw_at_random(unsigned seed) {
    namespace p = rt::platform;
    std::mt19937 random(seed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    p::ScreenBufferInfo info;
    p::get_console_screen_buffer_info(rt::console_state.output_handle, &info);
    int width = info.size.x, height = info.size.y;
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789     \t\n\r";
    for (int step = 0; step < 400; ++step) {
        switch (below(6)) {
            case 0:
            case 1: {
                std::string text;
                for (int n = below(120); n > 0; --n) text += alphabet[below(int(sizeof alphabet) - 1)];
                rt::console_write(text.c_str());
                break;
            }
            case 2: set_attribute(uint16_t(below(256))); break;
            case 3: {
                p::SmallRect r;
                r.left = below(width + 4) - 2;
                r.top = below(height + 4) - 2;
                r.right = r.left + below(width);
                r.bottom = r.top + below(height);
                p::CharInfo fill = {uint8_t('A' + below(26)), uint16_t(below(256))};
                p::Coord to = {below(3) == 0 ? below(width) - 2 : r.left, r.top + below(9) - 4};
                p::scroll_console_screen_buffer(rt::console_state.output_handle, &r, below(2) ? &r : nullptr, to,
                                                &fill);
                break;
            }
            case 4: {
                uint32_t n;
                p::fill_console_output_character(rt::console_state.output_handle, uint8_t('A' + below(26)),
                                                 uint32_t(below(200)), {below(width), below(height)}, &n);
                break;
            }
            case 5: rt::set_cursor(1 + below(height), 1 + below(width)); break;
        }
    }
    write_model_and_wait();
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    std::string mode = argc > 1 ? argv[1] : "draw";
    rt::ensure_console();
    if (mode == "draw") {
        draw();
    } else if (mode == "fatal") {
        rt::console_write("before\n");
        set_attribute(0x1E);
        rt::fatal_error("boom");
    } else if (mode == "redirect") {
        rt::console_write("drawn on the console\n");
        std::printf("to the stream\n");
        std::fflush(stdout);
        char text[64];
        std::snprintf(text, sizeof text, "stdout %d stdin %d\n", rt::console_state.stdout_is_console,
                      rt::console_state.stdin_is_console);
        rt::console_write(text);
    } else if (mode == "scroll") {
        for (int i = 1; i <= 30; ++i) rt::console_write(("line " + std::to_string(i) + "\n").c_str());
    } else if (mode == "regions") {
        for (int i = 1; i <= 24; ++i) rt::console_write(("line " + std::to_string(i) + "\n").c_str());
        rt::console_write("last line");
        scroll_region(2, 3, 10);
        scroll_region(-3, 12, 20);
        scroll_region(1, 1, 25);
        scroll_region(-1, 5, 6);
        write_model_and_wait();
    } else if (mode == "random") {
        draw_at_random(unsigned(std::strtoul(argc > 2 ? argv[2] : "1", nullptr, 10)));
    } else if (mode == "narrow") {
        // Each write starts where the last one ended, past the right edge of
        // a narrow terminal too.
        for (const char* text : {"0123456789012345", "6789ABCD", "!"}) rt::console_write(text);
        rt::read_key(true);
        rt::console_write("\nnext");
        rt::read_key(true);
    } else if (mode == "echo") {
        rt::console_write("type: ");
        int32_t typed = 0;
        while (rt::read_console_char() != '\n') ++typed;
        rt::console_write(("got " + std::to_string(typed) + "\n").c_str());
        for (int i = 1; i <= 30; ++i) rt::console_write(("line " + std::to_string(i) + "\n").c_str());
        rt::read_key(true);
    } else if (mode == "wait") {
        set_attribute(0x2F);
        rt::console_write("waiting");
        for (;;) rt::read_key(true);
    }
    rt::exit_program(0);
}
