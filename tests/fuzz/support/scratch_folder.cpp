// scratch_folder.cpp - making the scratch folder and removing it at the end.
#include "support/scratch_folder.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "support/harness.h"

namespace fuzz {
namespace {

// Makes a folder with mkdtemp and keeps its path together with the directory the process was in,
// so that the removal registered with atexit can step back out before deleting, and an empty path
// tells it that nothing is left to remove.
std::string folder, start;

}  // namespace

void remove_scratch_folder() {
    if (folder.empty()) return;
    if (chdir(start.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    folder.clear();
}

std::string make_scratch_folder(std::string* start_directory) {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) finding("no current directory");
    start = here;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/thrumble-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the six X's, so it needs a writable copy that ends in a
    // zero byte.
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) finding("cannot make a folder for the target's files");
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(name.data(), error);
    folder = error ? std::string(name.data()) : canonical.string();
    std::atexit(remove_scratch_folder);
    if (start_directory != nullptr) *start_directory = start;
    return folder;
}

}  // namespace fuzz
