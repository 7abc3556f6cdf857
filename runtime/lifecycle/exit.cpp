// exit.cpp - exit_program.
#include "runtime/lifecycle/exit.h"

#include "platform/process.h"

namespace rt {

bool program_ending = false;

void exit_program(int32_t code) {
    program_ending = true;
    platform::exit_process(code);
}

}  // namespace rt
