// early_object - the mistake of a global variable initialised with an
// Object: its initialiser runs before main, and so before runtime_startup.
#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {
    {"", nullptr, 0, rt::routine_table_end, 0},
};

rt::Object greeting = rt::new_string("made too early\n");

}  // namespace

int main() {
    rt::runtime_startup(routine_table, 1000);
    rt::write_to_file(1, greeting);
    rt::exit_program(0);
}
