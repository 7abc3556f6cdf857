// child_process.h - starting another program and waiting for it, for the
// system_exec service: the program found along the search path, as the
// system's spawn-with-path-search call finds it.
#pragma once

#include <cstdint>

namespace rt::platform {

// Starts the program words[0] with words (a vector ending in a null entry,
// words[0] included) as its arguments and the process's environment, and
// waits until it ends. Returns its exit status (Linux: 128 + the signal
// that ended it), or -1 when it could not be started. Each argument
// reaches the child whole, blanks and double quotes included.
//
// Linux: posix_spawnp along PATH. Windows: CreateProcessA, which looks in
// the program's folder, the current folder, the system's folders and then
// along PATH, adding .exe to a name without an extension; the arguments are
// quoted for the child's command line as the C run time splits it again,
// and the child shares the standard handles and the console.
int32_t run_program(char* const* words);

}  // namespace rt::platform
