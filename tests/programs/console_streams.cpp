// console_streams.cpp - a program whose console text goes to standard error
// (run without a terminal), beside the program's own use of files 1 and 2:
//
//   close2   closes file 2, opens a file (which gets descriptor 2), writes
//            to the device "con" and ends in a fatal error
//   order    text on files 1 and 2 in turn, then a fatal error
#include <string>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "close2") {
        rt::write_to_file(2, rt::new_string("before\n"));
        rt::close_file(2);
        rt::Object file = rt::open(rt::new_string("file.txt"), rt::new_string("w"));
        rt::write_to_file(file, rt::new_string("data\n"));
        rt::Object con = rt::open(rt::new_string("con"), rt::new_string("w"));
        rt::write_to_file(con, rt::new_string("drawn\n"));
        rt::write_to_file(2, rt::new_string("not open"));
    } else if (mode == "order") {
        rt::write_to_file(1, rt::new_string("one\n"));
        rt::write_to_file(2, rt::new_string("two\n"));
        rt::write_to_file(1, rt::new_string("three\n"));
        rt::printf(1, rt::new_string("%d\n"), 4);
        rt::machine_func(39, 0);
    }
    rt::exit_program(0);
}
