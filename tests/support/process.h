// process.h - running a program as a separate process, for the tests that
// look at exit codes, standard output and standard error.
#pragma once

#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exit_code = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;     // all of standard output
    std::string err;     // all of standard error
    // What the program's console showed, as lines of text (a line that
    // fills the console's width continues on the next without a break).
    // Linux: the headless console's copy on standard error, so the same as
    // err. Windows: the console's buffer once the program has ended.
    std::string console;
};

// Runs argv[0] with argv without a console window of its own. Linux: in a
// new session, so that it has no controlling terminal and its console is
// headless. Windows: in the test's console (which no window shows, as the
// tests run), cleared first. input is written to its standard input, which
// is then closed; with no_input the program gets the null device. cwd, when
// not empty, is its working directory.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& input = "",
                          const std::string& cwd = "", bool no_input = false);

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole contents of a file ("" when it cannot be read), and whether it exists.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// The bytes that a file written in text mode holds for text: text itself
// on Linux; on Windows each line feed preceded by a carriage return.
std::string text_mode(const std::string& text);

// The null device: "/dev/null", or "NUL" on Windows.
const char* null_device();

// Paths of the executables that the build made.
std::string thrumble_executable();
std::string test_program(const std::string& name);

}  // namespace test
