// console_child.cpp - lending the console's terminal to a child process that
// runs in the foreground, and taking it back afterwards.
#include "platform/linux/console_terminal.h"

namespace rt::platform {

void lend_console_terminal() {
    if (console::terminal.fd >= 0) console::restore_terminal(false);
}

void reclaim_console_terminal() {
    if (console::terminal.fd < 0) return;
    console::resume_terminal();
    console::terminal.child_output_shown = true;
}

}  // namespace rt::platform
