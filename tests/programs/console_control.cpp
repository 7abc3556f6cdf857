// console_control.cpp - a translated program that controls the console
// through machine_func and move_cursor, for the tests that look at the
// terminal (and at standard error without one). Its text goes to file
// number 2, which is always the console.
//
//   show   colours, a scrolled region blanked in a colour, text at a moved
//          cursor, the cursor's position and the screen figures read back,
//          the cursor hidden; then waits for a key
//   shapes sets the cursor shapes of 50 %, 25 %, 12 % and 100 % in turn,
//          then waits for a key
//   rows   asks for 40 text rows and writes on the last, waits for a key,
//          then asks for 10 and writes on the fifth, and waits again
//   free   gives the console up (service 54) and says so with the plain
//          stream, reads a line there, and then makes a new console by
//          writing to it, and waits for a key
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

using test_program::integers;

// machine_func as a translated program calls it: both Objects borrowed.
rt::Object machine(int32_t code, rt::Object argument) {
    rt::Object result = rt::machine_func(code, argument);
    rt::release_object(argument);
    return result;
}

void say(const std::string& s) {
    rt::Object t = rt::new_string(s.c_str());
    rt::write_to_file(2, t);
    rt::release_object(t);
}

void say_figures(const char* format, rt::Object values) {
    rt::Object f = rt::new_string(format);
    rt::release_object(rt::printf(2, f, values));
    rt::release_object(f);
    rt::release_object(values);
}

void show() {
    enum { blue = 1, red = 4, grey = 7, yellow = 14 };
    machine(9, yellow);
    machine(10, blue);
    say("yellow on blue");
    machine(9, grey);
    machine(10, 0);
    say("\nplain\n");
    for (int i = 3; i <= 8; ++i) say("row " + std::to_string(i) + "\n");
    // Lines 4 to 7 up by one; line 7 comes in blank on red.
    machine(10, red);
    machine(8, integers({1, 4, 7}));
    machine(10, 0);
    rt::move_cursor(12, 30);
    say("moved");
    say_figures("\ncursor %d %d\n", machine(25, 0));
    say_figures("config %d %d %d %d %d %d %d %d\n", machine(13, 0));
    machine(6, 0x2000);
    rt::move_cursor(20, 10);
    machine(26, 0);
}

void shapes() {
    say("shapes\n");  // makes the console, which a shape does not
    for (int32_t shape : {0x0407, 0x0507, 0x0607, 0x0101}) {
        machine(6, shape);
        say("shape " + std::to_string(shape) + "\n");
    }
    say("shapes done\n");
    machine(26, 0);
}

void rows() {
    rt::Object rows = machine(12, 40);
    say("rows " + std::to_string(rows));
    rt::move_cursor(40, 1);
    say("line 40");
    machine(26, 0);
    rows = machine(12, 10);
    rt::move_cursor(5, 1);
    say("rows " + std::to_string(rows));
    machine(26, 0);
}

void free_and_make_again() {
    say("first console");
    machine(54, 0);
    // The terminal is the shell's again: cooked, echoing, cursor shown.
    if (std::system("stty -g > mode.freed") != 0) std::exit(3);
    const char freed[] = "freed, type a line: ";
    if (write(STDOUT_FILENO, freed, sizeof freed - 1) < 0) std::exit(3);
    char line[64];
    if (read(STDIN_FILENO, line, sizeof line) <= 0) std::exit(3);
    say("second console\n");
    if (std::system("stty -g > mode.again") != 0) std::exit(3);
    machine(26, 0);
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    std::string mode = argc > 1 ? argv[1] : "show";
    if (mode == "show") {
        show();
    } else if (mode == "shapes") {
        shapes();
    } else if (mode == "rows") {
        rows();
    } else if (mode == "free") {
        free_and_make_again();
    }
    rt::exit_program(0);
}
