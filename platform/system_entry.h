// system_entry.h - how the system enters a program and what it hands over:
// the module instance and the command line.
//
// A program names its own entry in one of its files:
//
//     [[noreturn]] void program_entry(void* instance, const rt::platform::CommandLine& command_line);
//     THRUMBLE_SYSTEM_ENTRY(program_entry)
//
// which defines the system's entry there: WinMain of a GUI-subsystem
// program on Windows, main on Linux. It calls the program's entry, which
// never returns.
#pragma once

#include "platform/process.h"

namespace rt::platform {

// The command line as the system hands it over.
struct CommandLine {
    // Windows: the writable, NUL-terminated text that follows the program's
    // name (the system's start-up code has cut the name and the blanks after
    // it), for the program to split. Null on Linux.
    char* text;
    // Linux: main's arguments, already split, argv[0] the name the program
    // was started by. 0 and null on Windows.
    int argc;
    char** argv;
};

}  // namespace rt::platform

#ifdef _WIN32
struct HINSTANCE__;
#define THRUMBLE_SYSTEM_ENTRY(entry)                                                               \
    extern "C" int __stdcall WinMain(HINSTANCE__* instance, HINSTANCE__*, char* text, int) {       \
        entry(instance, rt::platform::CommandLine{text, 0, nullptr});                               \
    }
#else
#define THRUMBLE_SYSTEM_ENTRY(entry)                                                               \
    int main(int argc, char** argv) { entry(rt::platform::module_base(), rt::platform::CommandLine{nullptr, argc, argv}); }
#endif
