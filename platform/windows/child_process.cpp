// child_process.cpp - CreateProcessA, which looks the program up along the
// path, with the arguments quoted for the child's command line.
#include "platform/child_process.h"

#include <cstdlib>
#include <cstring>

#include "platform/windows/win32.h"

namespace rt::platform {

namespace {

// The room that argument takes in the command line, quoted.
size_t quoted_size(const char* argument) { return std::strlen(argument) * 2 + 3; }

// The system hands a child one command-line text, which the child's C run
// time splits again: blanks and tabs separate, double quotes group, a
// backslash escapes a double quote, and 2n backslashes before a quote stand
// for n. So an argument that holds a blank, a tab or a double quote (or is
// empty) goes in double quotes, each quote inside escaped and each run of
// backslashes before a quote (or before the closing one) doubled. Writes
// at at and returns the end.
char* put_quoted(char* at, const char* argument) {
    if (*argument != '\0' && std::strpbrk(argument, " \t\"") == nullptr) {
        size_t n = std::strlen(argument);
        std::memcpy(at, argument, n);
        return at + n;
    }
    *at++ = '"';
    size_t backslashes = 0;
    for (const char* c = argument; *c != '\0'; ++c) {
        if (*c == '\\') {
            ++backslashes;
            continue;
        }
        if (*c == '"') backslashes = backslashes * 2 + 1;
        for (; backslashes > 0; --backslashes) *at++ = '\\';
        *at++ = *c;
    }
    for (backslashes *= 2; backslashes > 0; --backslashes) *at++ = '\\';
    *at++ = '"';
    return at;
}

}  // namespace

int32_t run_program(char* const* words) {
    size_t size = 1;
    for (char* const* w = words; *w != nullptr; ++w) size += quoted_size(*w) + 1;
    char* command = static_cast<char*>(std::malloc(size));
    if (command == nullptr) return -1;
    char* at = command;
    for (char* const* w = words; *w != nullptr; ++w) {
        if (w != words) *at++ = ' ';
        at = put_quoted(at, *w);
    }
    *at = '\0';
    // No application name: the system takes the first word of the command
    // line and looks for it in the program's folder, the current folder, the
    // system's folders and along PATH, adding .exe. The child shares this
    // process's standard handles and console.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    int32_t status = -1;
    if (CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code;
        if (GetExitCodeProcess(process.hProcess, &code)) status = int32_t(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::free(command);
    return status;
}

}  // namespace rt::platform
