// console_demo.cpp - a program that uses the console the way the terminal
// tests look at it: "draw" shows text, colours and glyphs, reads a line and
// keys, and ends with colours set and the cursor hidden; "fatal" ends in a
// fatal error; "wait" waits for keys until a signal ends it; "redirect"
// draws while standard output goes elsewhere; "scroll" writes more lines
// than the terminal has.
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

void set_attribute(uint16_t attribute) { rt::platform::set_console_text_attribute(rt::output_handle, attribute); }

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
    rt::platform::set_console_cursor_info(rt::output_handle, &hidden);
    set_attribute(0x4F);  // white on red, left set at exit
    rt::console_write("last");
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
        std::snprintf(text, sizeof text, "stdout %d stdin %d\n", rt::stdout_is_console, rt::stdin_is_console);
        rt::console_write(text);
    } else if (mode == "scroll") {
        for (int i = 1; i <= 30; ++i) rt::console_write(("line " + std::to_string(i) + "\n").c_str());
    } else if (mode == "wait") {
        set_attribute(0x2F);
        rt::console_write("waiting");
        for (;;) rt::read_key(true);
    }
    rt::exit_program(0);
}
