// process_end.h - each system's own end of the process, beneath
// exit_process (process_exit.cpp), its only caller: the process ends at
// once with code, nothing flushed and no hook run (Linux: _Exit; Windows:
// ExitProcess).
#pragma once

#include <cstdint>

namespace rt::platform {

[[noreturn]] void end_process(int32_t code);

}  // namespace rt::platform
