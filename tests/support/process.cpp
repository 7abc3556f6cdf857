// process.cpp - the files and paths of the process tests; running a
// process is each system's own (process_linux.cpp, process_windows.cpp).
#include "support/process.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/build_switches.h"

namespace test {

// Binary mode keeps carriage returns, so the result can be compared with what text_mode gives.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool file_exists(const std::string& path) {
    // With an error code the query does not throw; a path that cannot be examined counts as not
    // existing.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

TempDir::~TempDir() {
    // A destructor must not throw, so a failed removal is dropped and may leave files behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string text_mode(const std::string& text) {
    if (!rt::build::windows) return text;
    std::string bytes;
    // On Windows the two characters "a\n" become the three bytes a, carriage return, line feed.
    for (char c : text) bytes += c == '\n' ? "\r\n" : std::string(1, c);
    return bytes;
}

const char* null_device() { return rt::build::windows ? "NUL" : "/dev/null"; }

std::string thrumble_executable() { return THRUMBLE_EXECUTABLE; }
std::string test_program(const std::string& name) {
    return std::string(TEST_PROGRAM_DIR) + "/test_program_" + name + (rt::build::windows ? ".exe" : "");
}

}  // namespace test
