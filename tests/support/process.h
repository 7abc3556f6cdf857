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
};

// Runs argv[0] with argv in a new session, so that it has no controlling
// terminal and its console is headless. input is written to its standard
// input, which is then closed; with no_input the program gets /dev/null.
// cwd, when not empty, is its working directory.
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

// Paths of the executables that the build made.
std::string thrumble_executable();
std::string test_program(const std::string& name);

}  // namespace test
