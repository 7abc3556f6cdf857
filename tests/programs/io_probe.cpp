// io_probe - a small translated program for the process tests of files,
// printf and printing: the first argument names what it does.
//
//   write            text to file numbers 1 and 2 by every output routine
//   echo             each line of file number 0 back on file number 1, in brackets
//   files PATH END   5000 characters to the file PATH and 10000 to file number 1,
//                    then END: "exit" ends normally, "fatal" in a failing printf
//   print            {65,300} printed with limits to standard error and output
//   con              text to the device "con"
//   terminal PATH    a line on file number 1, then one line of file number 0
//                    written to the file PATH
//   lost WHERE       writes to /dev/full (under Wine Z:\dev\full, the same
//                    device), opened as file number 3, until
//                    WHERE finds the failure: "write" (100000 characters),
//                    "atoms" (5000 one-character writes), "flush" (service
//                    60), "seek", "close", "exit" (10 characters each)
#include <cstring>
#include <string>

#include "platform/build_switches.h"
#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

using test_program::text;

rt::Object pair(rt::Object a, rt::Object b) {
    rt::SequenceBlock* block = rt::new_sequence(2);
    block->elements[0] = a;
    block->elements[1] = b;
    return rt::sequence_object(block);
}

void write_everything() {
    rt::write_to_file(1, text("out one\n"));
    rt::printf(1, text("%d %s\n"), pair(42, text("two")));
    rt::write_to_file(2, text("err one\n"));
    rt::printf(2, text("err %d\n"), 7);
    rt::write_to_file(2, text(std::string("x\0y\n", 4)));
    rt::write_to_file(2, 10);
    rt::print_value(1, pair(1, rt::new_double(2.5)), true);
    rt::write_to_file(1, text(std::string("a\0b", 3)));  // the piece ends at the 0
    rt::write_to_file(1, 10);
}

void echo_lines() {
    for (rt::Object line; (line = rt::read_line(0)) != -1; rt::release_object(line)) {
        rt::write_to_file(1, '[');
        rt::write_to_file(1, line);
        rt::write_to_file(1, ']');
    }
}

void files(const char* path, const char* end) {
    rt::Object fn = rt::open(text(path), text("w"));
    rt::write_to_file(fn, text(std::string(5000, 'f')));
    rt::write_to_file(1, text(std::string(10000, 'o')));
    if (std::strcmp(end, "fatal") == 0) {
        rt::SequenceBlock* one = rt::new_sequence(1);
        one->elements[0] = 1;
        rt::printf(1, text("|%d %d"), rt::sequence_object(one));
    }
}

void print_both() {
    rt::Object x = pair(65, 300);
    rt::print_with_limits(stderr, x, 10, 70, 0);
    rt::print_with_limits(stdout, x, 10, 70, 0);
}

void terminal(const char* path) {
    rt::printf(1, text("drawn %d\n"), 7);
    rt::Object line = rt::read_line(0);
    rt::Object fn = rt::open(text(path), text("wb"));
    rt::print_value(fn, line, false);
    rt::close_file(fn);
}

void lost(const std::string& where) {
    rt::Object fn = rt::open(text(rt::build::windows ? "Z:\\dev\\full" : "/dev/full"), text("w"));
    if (where == "write") rt::write_to_file(fn, text(std::string(100000, 'w')));
    if (where == "atoms")
        for (int i = 0; i < 5000; ++i) rt::write_to_file(fn, 'a');
    rt::write_to_file(fn, text("ten chars\n"));
    if (where == "flush") rt::machine_func(60, fn);
    if (where == "seek") rt::machine_func(19, pair(fn, 0));
    if (where == "close") rt::close_file(fn);
    rt::write_to_file(2, text("carried on\n"));
    rt::exit_program(0);
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "write") write_everything();
    if (what == "echo") echo_lines();
    if (what == "files" && argc > 3) files(argv[2], argv[3]);
    if (what == "print") print_both();
    if (what == "con") {
        rt::Object fn = rt::open(text("CON"), text("w"));
        rt::write_to_file(fn, text("via con\n"));
        rt::close_file(fn);
    }
    if (what == "terminal" && argc > 2) terminal(argv[2]);
    if (what == "lost" && argc > 2) lost(argv[2]);
    rt::exit_program(0);
}
