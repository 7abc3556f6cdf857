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

rt::Object text(const std::string& s) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(s.size()));
    for (size_t i = 0; i < s.size(); ++i) block->elements[i] = static_cast<unsigned char>(s[i]);
    return rt::sequence_object(block);
}

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "close2") {
        rt::write_to_file(2, text("before\n"));
        rt::close_file(2);
        rt::Object file = rt::open(text("file.txt"), text("w"));
        rt::write_to_file(file, text("data\n"));
        rt::Object con = rt::open(text("con"), text("w"));
        rt::write_to_file(con, text("drawn\n"));
        rt::write_to_file(2, text("not open"));
    } else if (mode == "order") {
        rt::write_to_file(1, text("one\n"));
        rt::write_to_file(2, text("two\n"));
        rt::write_to_file(1, text("three\n"));
        rt::printf(1, text("%d\n"), 4);
        rt::machine_func(39, 0);
    }
    rt::exit_program(0);
}
