// host_probe - runs a command from the console, for the terminal tests of
// the host services: draws "before", runs the command with the key wait
// (mode 1), then draws "after" and, for exec, the status.
//
//   host_probe system COMMAND   through the shell
//   host_probe exec COMMAND     as a program, without a shell
#include <cstring>
#include <string>

#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

using test_program::text;

}  // namespace

int main(int argc, char** argv) {
    rt::runtime_startup(routine_table, 1000);
    if (argc != 3) rt::exit_program(2);
    rt::write_to_file(1, text("before\n"));
    if (std::strcmp(argv[1], "system") == 0) {
        rt::system(text(argv[2]), 1);
        rt::write_to_file(1, text("after\n"));
    } else {
        rt::Object status = rt::system_exec(text(argv[2]), 1);
        rt::printf(1, text("after %d\n"), status);
    }
    rt::exit_program(0);
}
