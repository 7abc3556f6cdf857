// headless_console - runs a Windows program in a console of its own that no
// window shows, the way the tests and the comparison run every program of a
// Windows build under Wine.
//
//   headless_console PROGRAM [ARGUMENTS...]
//
// Wine gives a program the terminal it was started from as its console;
// started without one (from CTest, a pipe, CI) a console program has none,
// and a console that a program allocates cannot be shown without a display,
// so every console call fails. This starts PROGRAM with CREATE_NO_WINDOW,
// which gives it a console of its own with no window, and hands it this
// process's standard handles. The programs that PROGRAM starts share that
// console: a GUI program's AllocConsole then finds it, as on Windows a
// program started from a console window does. The exit code is PROGRAM's;
// 127 when it cannot be started.
#include <windows.h>

#include <cstdio>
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

DWORD run(const char* command) {
    std::string line(command);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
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

}  // namespace

int main() {
    const char* command = rest_of_command_line(GetCommandLineA());
    if (*command == '\0') {
        std::fputs("usage: headless_console PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    return int(run(command));
}
