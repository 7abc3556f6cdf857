// exit.cpp - exit_program: the pause after a fatal error, the console's
// output mode, the end of the process.
#include "runtime/lifecycle/exit.h"

#include "platform/process.h"
#include "runtime/console/console.h"
#include "runtime/io/file_table.h"

namespace rt {

void exit_program(int32_t code) {
    // Nothing is closed, but what open files still hold in their buffers
    // must reach them: a write that fails now is a fatal error, which comes
    // back here with program_ending set (fatal_error sets it) and does not
    // look again.
    bool check_files = !lifecycle_state.program_ending;
    lifecycle_state.program_ending = true;
    if (check_files) flush_open_files();
    if (code != 0) {
        // The console window would close with the process: let the user read
        // it first. Without a keyboard the read returns at once.
        console_write("\n\nPress Enter...\n");
        read_console_char();
    }
    restore_console_mode();
    platform::exit_process(code);
}

}  // namespace rt
