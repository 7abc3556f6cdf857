// exit.cpp - exit_program: the pause after a fatal error, the console's
// output mode, the end of the process.
#include "runtime/lifecycle/exit.h"

#include "platform/process.h"
#include "runtime/console/console.h"

namespace rt {

void exit_program(int32_t code) {
    program_ending = true;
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
