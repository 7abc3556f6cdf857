// replay_main.cpp - runs a fuzz target once on every input of the folders
// and files given, outside libFuzzer. Each input runs in a child process, as
// a fatal error ends the process in these builds; the child must end
// normally or with the exit code of a fatal error that its target expected
// (the harness aborts on any other). Prints one line per failing input and
// the count of inputs run.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Returns how the child ended: its exit code, or 128 + the signal.
int run_in_child(const std::vector<uint8_t>& input) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(60);  // a hang is a failure too
        LLVMFuzzerTestOneInput(input.data(), input.size());
        std::exit(0);  // with the exit handlers, which tidy what the target made
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file()) inputs.push_back(entry.path().string());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    int failed = 0;
    for (const std::string& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int code = run_in_child(input);
        if (code != 0 && code != 1) {
            std::printf("FAILED (exit %d): %s\n", code, path.c_str());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", int(inputs.size()) - failed, failed);
    return failed == 0 && !inputs.empty() ? 0 : 1;
}
