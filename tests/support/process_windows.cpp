// process_windows.cpp - CreateProcessA in the test's console, its standard
// handles on files; temporary folders under the system's temporary folder.
#include "support/process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/test_console.h"

namespace test {

namespace {

// One argument as the child's C run time splits its command line again:
// in double quotes when it holds a blank, a tab or a quote (or is empty),
// with quotes and the backslashes before them escaped.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string text = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

// An inheritable handle on path, made empty for writing or read as it is.
HANDLE inheritable_file(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input, const std::string& cwd,
                          bool no_input) {
    TempDir streams;
    std::string in_path = no_input ? null_device() : streams.file("in");
    if (!no_input) std::ofstream(in_path, std::ios::binary) << input;
    HANDLE in = inheritable_file(in_path, false);
    HANDLE out = inheritable_file(streams.file("out"), true);
    HANDLE err = inheritable_file(streams.file("err"), true);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        throw std::runtime_error("the standard handles of a child");

    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + quoted(a);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process;
    give_up_console();
    ProcessResult result;
    std::fflush(nullptr);
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       cwd.empty() ? nullptr : cwd.c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 127;
        GetExitCodeProcess(process.hProcess, &code);
        result.exit_code = int(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        result.exit_code = 127;
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    result.out = read_file(streams.file("out"));
    result.err = read_file(streams.file("err"));
    result.console = console_text();
    return result;
}

TempDir::TempDir() {
    static unsigned serial = 0;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::filesystem::path candidate = base / ("thrumble-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                  std::to_string(++serial));
        std::error_code failed;
        if (std::filesystem::create_directory(candidate, failed)) {
            path_ = candidate.generic_string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

}  // namespace test
