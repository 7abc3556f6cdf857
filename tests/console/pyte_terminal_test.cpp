// The console on a second terminal emulator: pyte, Debian's python3-pyte,
// which has no CSI S or CSI T, shows what the console holds after lines
// scrolled at the bottom, regions scrolled with scroll_lines and random
// drawing (console/pyte_probe.py drives it on a pseudo-terminal).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace {

// A Python that has pyte: Debian's own first, since whatever python3 comes
// first on the path may lack the system's packages. Empty when none has it.
std::vector<std::string> python_with_pyte() {
    for (std::vector<std::string> python : {std::vector<std::string>{"/usr/bin/python3"},
                                            std::vector<std::string>{"/usr/bin/env", "python3"}}) {
        std::vector<std::string> probe = python;
        probe.insert(probe.end(), {"-c", "import pyte"});
        if (test::run_process(probe, "", "", true).exit_code == 0) return python;
    }
    return {};
}

TEST(PyteTerminal, ShowsWhatTheConsoleHolds) {
    std::vector<std::string> python = python_with_pyte();
    if (python.empty()) GTEST_SKIP() << "pyte is not installed (Debian's python3-pyte)";
    for (std::vector<std::string> mode : std::vector<std::vector<std::string>>{
             {"scroll"}, {"regions"}, {"random", "1"}, {"random", "2"}, {"random", "3"}}) {
        test::TempDir dir;
        std::vector<std::string> argv = python;
        argv.insert(argv.end(), {PYTE_PROBE_SCRIPT, test::test_program("console_demo"), dir.path()});
        argv.insert(argv.end(), mode.begin(), mode.end());
        test::ProcessResult run = test::run_process(argv, "", "", true);
        EXPECT_EQ(run.exit_code, 0) << testing::PrintToString(mode) << "\n" << run.out << run.err;
    }
}

}  // namespace
