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

// An inheritable handle on path, read as it is (the input of a child).
HANDLE inheritable_file(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pipe whose writing end the child inherits and whose reading end a
// thread of this process drains, so that neither stream fills and stops the
// child while the other is read.
struct Collector {
    HANDLE read_end = nullptr, write_end = nullptr, thread = nullptr;
    std::string text;

    bool open() {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
        return true;
    }
    static DWORD WINAPI drain(void* self) {
        Collector& c = *static_cast<Collector*>(self);
        char buffer[4096];
        DWORD n;
        while (ReadFile(c.read_end, buffer, sizeof buffer, &n, nullptr) && n > 0) c.text.append(buffer, n);
        return 0;
    }
    // Once the child has its end: this process's copy goes, and the thread
    // reads until the child's is closed too.
    void start() {
        CloseHandle(write_end);
        thread = CreateThread(nullptr, 0, drain, this, 0, nullptr);
    }
    std::string finish() {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(read_end);
        return text;
    }
};

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input, const std::string& cwd,
                          bool no_input) {
    TempDir streams;
    std::string in_path = no_input ? null_device() : streams.file("in");
    if (!no_input) std::ofstream(in_path, std::ios::binary) << input;
    HANDLE in = inheritable_file(in_path);
    Collector out, err;
    if (in == INVALID_HANDLE_VALUE || !out.open() || !err.open())
        throw std::runtime_error("the standard handles of a child");

    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + quoted(a);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out.write_end;
    startup.hStdError = err.write_end;
    PROCESS_INFORMATION process;
    give_up_console();
    ProcessResult result;
    std::fflush(nullptr);
    bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    out.start();
    err.start();
    CloseHandle(in);
    result.exit_code = 127;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 127;
        GetExitCodeProcess(process.hProcess, &code);
        result.exit_code = int(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    result.out = out.finish();
    result.err = err.finish();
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
