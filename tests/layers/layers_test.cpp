// layers_test.cpp - the run time's layers run one way, and its build
// switches and compiler tests are read in one place: checks on the #include
// and #if lines of every file of runtime/ and platform/.
//
// The layers, lowest first. A file may include the headers of its own layer
// and of the layers below it, never one above:
//
//   platform   what the run time stands on: the heap, the console host, the
//              process, the build switches and RT_ASSERT
//   values     Objects, records, reference counts and storage; the
//              declaration of fatal_error and the argument checks, so that
//              every layer above can end the program
//   operators  the handler table and the handlers
//   sequences  building, slicing and comparing sequences
//   console    the console screen and keyboard; below io, since put_text
//              draws through console_write
//   io         files, put_text, printing, printf
//   lifecycle  start-up's state, the clock, exit, the fatal report, trace,
//              host services
//   native     libraries, native calls and call-backs; below machine, since
//              its services are rows of the machine table
//   machine    machine_func, whose table reaches services of every layer
//
// Start-up (runtime/lifecycle/startup.cpp) sets up every subsystem in turn,
// so it alone may include from any layer; runtime/runtime.h, the header of
// translated programs, stands above them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer order above, lowest first, and the place of everything else.
const std::vector<std::string> layer_order = {"platform", "values", "operators", "sequences", "console",
                                              "io",       "lifecycle", "native",  "machine"};
constexpr int top_layer = 100;  // runtime/runtime.h and start-up

// The files that stand above every layer.
bool above_all(const std::string& path) {
    return path == "runtime/runtime.h" || path == "runtime/lifecycle/startup.cpp";
}

// The layer of a path relative to the source root (a file, or the header
// that an include names); -1 when it belongs to none of them.
int layer_of(const std::string& path) {
    if (above_all(path)) return top_layer;
    std::string folder;
    if (path.rfind("platform/", 0) == 0) {
        folder = "platform";
    } else if (path.rfind("runtime/", 0) == 0) {
        size_t slash = path.find('/', 8);
        if (slash == std::string::npos) return -1;
        folder = path.substr(8, slash - 8);
    } else {
        return -1;
    }
    auto found = std::find(layer_order.begin(), layer_order.end(), folder);
    return found == layer_order.end() ? -1 : int(found - layer_order.begin());
}

struct SourceLine {
    std::string file;  // relative to the source root
    int number;
    std::string text;
};

// Every line of every source file of runtime/ and platform/.
std::vector<SourceLine> source_lines() {
    const fs::path root = THRUMBLE_SOURCE_DIR;
    std::vector<SourceLine> lines;
    for (const char* top : {"runtime", "platform"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            for (int number = 1; std::getline(in, text); ++number) lines.push_back({file, number, text});
        }
    }
    return lines;
}

TEST(Layers, EveryFileBelongsToALayer) {
    std::vector<SourceLine> lines = source_lines();
    ASSERT_FALSE(lines.empty()) << "no sources under " << THRUMBLE_SOURCE_DIR;
    for (const SourceLine& line : lines) {
        if (line.number != 1) continue;
        EXPECT_NE(layer_of(line.file), -1) << line.file << " is in no layer: name its folder in the order";
    }
}

// An include names a header of these sources in quotes, or in angle
// brackets when it starts with runtime/ or platform/ (as a program built
// against the installed package may write it); any other header in angle
// brackets is the system's.
const std::regex include_of_source(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<((?:runtime|platform)/[^>]+)>))re");

std::string included_header(const std::smatch& m) { return m[1].matched ? m[1].str() : m[2].str(); }

TEST(Layers, IncludesAreRecognised) {
    const struct {
        const char* line;
        const char* header;  // "" for none of these sources
    } cases[] = {
        {"#include \"runtime/values/object.h\"", "runtime/values/object.h"},
        {"  #  include <runtime/io/printf.h>", "runtime/io/printf.h"},
        {"#include <platform/heap.h>", "platform/heap.h"},
        {"#include <cstdint>", ""},
        {"#include <sys/stat.h>", ""},
    };
    for (const auto& c : cases) {
        std::smatch m;
        std::string text = c.line;
        bool found = std::regex_search(text, m, include_of_source);
        EXPECT_EQ(found ? included_header(m) : "", c.header) << c.line;
    }
}

TEST(Layers, IncludesRunDownward) {
    for (const SourceLine& line : source_lines()) {
        std::smatch m;
        if (!std::regex_search(line.text, m, include_of_source)) continue;
        std::string header = included_header(m);
        int from = layer_of(line.file), to = layer_of(header);
        EXPECT_NE(to, -1) << line.file << ":" << line.number << " includes " << header << ", which is in no layer";
        EXPECT_LE(to, from) << line.file << ":" << line.number << " includes " << header
                            << " from a layer above its own";
    }
}

// A build's own definitions and the compiler that builds it are tested
// only in build_switches.h.
TEST(BuildSwitches, AreReadInOneHeader) {
    const std::regex test_of_switch(R"(^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(THRUMBLE_\w*|__clang__|__GNUC__|_MSC_VER)\b)");
    for (const SourceLine& line : source_lines()) {
        if (line.file == "platform/build_switches.h") continue;
        EXPECT_FALSE(std::regex_search(line.text, test_of_switch))
            << line.file << ":" << line.number
            << " tests a build switch or the compiler; read its flag from platform/build_switches.h";
    }
}

}  // namespace
