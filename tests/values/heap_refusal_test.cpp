// Running out of memory at every point: the benchmark, a workload of
// files, printf, sequences and the console, and one of the machine, host,
// directory and native services are run once for every heap call they make, with that call refused alone (the allocator's flush and
// retry must carry the run on, to the same output; only start-up's own
// block may end it) and with it and every later call refused (the run ends
// with exactly the out-of-memory report, exit code 1 and a complete error
// file, unless it needs the heap no more).
// Never a signal or a hang. The runs are cut into shards, so that CTest runs
// them side by side; the terminal's part is checked once in tmux.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console/tmux_terminal.h"
#include "support/process.h"

namespace {

constexpr int shards = 6;
const std::string out_of_memory = "Your program has run out of memory.\nOne moment please...";
const std::string report_frame = "\nFatal run-time error:\n" + out_of_memory + "\n\n\n\nPress Enter...\n";

struct Run {
    int exit_code;
    std::string out, console, error_file;
    long heap_calls, startup_heap_calls;
};

// The benchmark's times differ from run to run.
std::string without_times(const std::string& text) {
    return std::regex_replace(text, std::regex("[0-9]+\\.[0-9]+"), "#");
}

Run run(const std::string& program, long refused, const std::string& mode) {
    test::TempDir dir;
    test::ProcessResult r = test::run_process(
        {test::test_program("heap_refusal"), program, std::to_string(refused), mode}, "", dir.path(), true);
    // The services program names its own error file at once; until then a
    // report goes to the default one. The name is taken in the current
    // directory of the moment, which is "sub" while the program is in it.
    // Never more than one.
    Run result{r.exit_code, r.out, r.console,
               test::read_file(dir.file("ex.err")) + test::read_file(dir.file("svc.err")) +
                   test::read_file(dir.file("sub/svc.err")),
               -1, -1};
    std::smatch last;
    if (std::regex_search(r.out, last, std::regex("heap calls: ([0-9]+), (-?[0-9]+) in start-up\r?\n$"))) {
        result.heap_calls = std::stol(last[1]);
        result.startup_heap_calls = std::stol(last[2]);
        result.out.resize(r.out.size() - last.length(0));
    }
    if (program == "benchmark") result.out = without_times(result.out);
    return result;
}

bool starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The run ended with exactly the out-of-memory report: on the console after
// what it showed before, in the error file, and with the output written
// before it kept.
void expect_report(const Run& normal, const Run& ended) {
    ASSERT_EQ(ended.exit_code, 1) << ended.console;
    ASSERT_GE(ended.console.size(), report_frame.size()) << ended.console;
    std::string before = ended.console.substr(0, ended.console.size() - report_frame.size());
    EXPECT_EQ(ended.console.substr(before.size()), report_frame) << ended.console;
    EXPECT_TRUE(starts_with(normal.console, before)) << "shown before the report: " << before;
    EXPECT_TRUE(starts_with(normal.out, ended.out)) << "written before the report: " << ended.out;
    EXPECT_EQ(ended.error_file, test::text_mode("Fatal run-time error:\n" + out_of_memory + "\n"));
    EXPECT_NE(ended.heap_calls, -1) << "the process did not end through exit_process";
}

void expect_same_run(const Run& normal, const Run& run) {
    EXPECT_EQ(run.exit_code, 0) << run.console;
    EXPECT_EQ(run.out, normal.out);
    EXPECT_EQ(run.console, normal.console);
}

void sweep(const std::string& program, int shard) {
    Run normal = run(program, 0, "once");
    ASSERT_EQ(normal.exit_code, 0) << normal.console;
    ASSERT_GT(normal.heap_calls, normal.startup_heap_calls) << normal.out;
    for (long n = 1 + shard; n <= normal.heap_calls; n += shards) {
        SCOPED_TRACE(program + ", heap call " + std::to_string(n) + " of " + std::to_string(normal.heap_calls));
        // Start-up takes the error file's name from the heap itself, where
        // a refusal is the report at once; every other request goes through
        // the allocator, whose flush and retry carry the run on.
        Run once = run(program, n, "once");
        if (n <= normal.startup_heap_calls && once.exit_code == 1) {
            expect_report(normal, once);
        } else {
            expect_same_run(normal, once);
        }
        Run onwards = run(program, n, "onwards");
        if (onwards.exit_code == 0) {
            expect_same_run(normal, onwards);
        } else {
            expect_report(normal, onwards);
        }
    }
}

class HeapRefusal : public testing::TestWithParam<int> {};

TEST_P(HeapRefusal, TheBenchmarkAtEveryHeapCall) { sweep("benchmark", GetParam()); }
TEST_P(HeapRefusal, AWorkloadOfFilesPrintfSequencesAndTheConsoleAtEveryHeapCall) { sweep("workload", GetParam()); }
TEST_P(HeapRefusal, TheMachineHostDirectoryAndNativeServicesAtEveryHeapCall) { sweep("services", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shard, HeapRefusal, testing::Range(0, shards));

TEST(HeapRefusalInATerminal, TheReportWaitsForEnterAndTheTerminalIsRestored) {
    if (test::TmuxTerminal::program().empty()) GTEST_SKIP() << test::TmuxTerminal::unavailable();
    test::TempDir dir;
    // Heap call 100 falls after the first lines on the console.
    test::TmuxTerminal terminal(test::run_keeping_mode(test::test_program("heap_refusal") + " workload 100 onwards"),
                                80, 24, dir.path());
    ASSERT_TRUE(terminal.wait_for("Press Enter...")) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen();
    auto at = std::find(shown.begin(), shown.end(), "Fatal run-time error:");
    ASSERT_NE(at, shown.end()) << testing::PrintToString(shown);
    ASSERT_GE(shown.end() - at, 6);
    EXPECT_EQ(at[1], "Your program has run out of memory.");
    EXPECT_EQ(at[2], "One moment please...");
    EXPECT_EQ(at[6], "Press Enter...");
    EXPECT_NE(at, shown.begin()) << "the lines before the report are kept";
    terminal.press({"Enter"});
    // After the terminal is restored the program's exit hook writes its
    // count of heap calls, on the line below the report.
    int last = int(at - shown.begin()) + 7;
    test::expect_terminal_restored(terminal, dir, last + 1, "rc=1");
    EXPECT_EQ(test::read_file(dir.file("ex.err")), test::text_mode("Fatal run-time error:\n" + out_of_memory + "\n"));
}

}  // namespace
