// headless_console - runs a Windows program in a console of its own that no
// window shows, the way the tests and the comparison run every program of a
// Windows build under Wine.
//
//   headless_console PROGRAM [ARGUMENTS...]
//
// Wine gives a program the terminal it was started from as its console;
// started without one (from CTest, a pipe, CI) a console program has none,
// and a console that a program allocates cannot be shown without a display,
// so every console call fails. This starts itself again with
// CREATE_NO_WINDOW, which gives that second instance a console of its own
// with no window; it waits until the console host answers, then starts
// PROGRAM in that console with this process's standard handles. PROGRAM
// and the programs it starts share the console: a GUI program's
// AllocConsole then finds it, as on Windows a program started from a
// console window does. The exit code is PROGRAM's; 127 when it cannot be
// started.
//
// The wait is for the benchmark: Wine makes a console by starting its host,
// conhost.exe, as a process of its own, and the host's start-up (about
// 20 ms of processor time in some 900 short turns, spread over some 70 ms)
// runs while the process that made the console carries on. Were that
// PROGRAM, its first tens of milliseconds would share the core with the
// host's start-up whenever the run is pinned to one, as bench/compare pins
// each run, and the benchmark's measured loop, which starts at once and
// takes about 40 ms, would take up to twice as long.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The command line after this program's own name, as the
// system's start-up code cuts it for WinMain.
const char* rest_of_command_line(const char* line) {
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"') ++line;
        if (*line == '"') ++line;
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

// The first argument of the second instance, which runs in the new console.
const char in_console[] = "--in-console";

// command started with this process's standard handles, and given flags;
// its exit code, or 127 when it cannot be started.
DWORD run(const char* command, DWORD flags) {
    std::string line(command);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "headless_console: cannot start %s (error %lu)\n", command, GetLastError());
        return 127;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 127;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Returns once the console host has answered a call on the console's
// screen buffer, that is once its start-up is over (or at once, when the
// console could not be made).
void wait_for_console_host() {
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(screen, &info);
    CloseHandle(screen);
}

}  // namespace

int main() {
    const char* command = rest_of_command_line(GetCommandLineA());
    const size_t marker = sizeof in_console - 1;
    if (std::strncmp(command, in_console, marker) == 0 && (command[marker] == ' ' || command[marker] == '\0')) {
        wait_for_console_host();
        return int(run(rest_of_command_line(command), 0));
    }
    if (*command == '\0') {
        std::fputs("usage: headless_console PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) {
        std::fprintf(stderr, "headless_console: cannot find its own file (error %lu)\n", GetLastError());
        return 127;
    }
    std::string second = std::string("\"") + self + "\" " + in_console + " " + command;
    return int(run(second.c_str(), CREATE_NO_WINDOW));
}
