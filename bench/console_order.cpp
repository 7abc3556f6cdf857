// console_order.cpp - what keeping standard output and the console's text in
// order costs without a terminal. Before the headless console writes to
// standard error it flushes the buffer of file number 1; this runs lines to
// file 1 alone, lines to the console (file 2) alone, and the two in turn,
// into one file that standard output and standard error share (as
// `>log 2>&1` does), with that flush and without it, and prints the time
// per line of each.
//
//   bench_console_order [lines]      (lines defaults to 20000)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/runtime.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

// Nanoseconds per line for the best of a few runs of n lines.
double nanoseconds_per_line(int32_t n, bool to_file_one, bool to_console, rt::Object line) {
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < n; ++i) {
            if (to_file_one) rt::write_to_file(1, line);
            if (to_console) rt::write_to_file(2, line);
        }
        std::fflush(stdout);
        auto end = std::chrono::steady_clock::now();
        double ns = std::chrono::duration<double, std::nano>(end - start).count() / (n * (to_file_one + to_console));
        if (run == 0 || ns < best) best = ns;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t n = argc > 1 ? int32_t(std::atol(argv[1])) : 20000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [lines]\n", argv[0]);
        return 2;
    }
    // The figures go to the terminal the benchmark was started from; the
    // lines go to one scratch file on descriptors 1 and 2.
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    char path[] = "/tmp/thrumble-console-order-XXXXXX";
    int shared = mkstemp(path);
    if (report == nullptr || shared < 0) return 1;
    unlink(path);
    dup2(shared, STDOUT_FILENO);
    dup2(shared, STDERR_FILENO);
    close(shared);

    rt::platform::force_headless_console();
    rt::runtime_startup(routine_table, 1000);
    rt::ensure_console();
    rt::Object line = rt::new_string("a line of forty characters or so, and a line feed\n");

    struct Kind {
        const char* name;
        bool to_file_one, to_console;
    } kinds[] = {
        {"file 1 alone", true, false},
        {"console alone", false, true},
        {"file 1 and console in turn", true, true},
    };
    std::fprintf(report, "ns per line, %d lines each, stdout and stderr to one file:\n", int(n));
    std::fprintf(report, "  %-28s %14s %14s\n", "", "in order", "unordered");
    for (const Kind& kind : kinds) {
        double ordered = nanoseconds_per_line(n, kind.to_file_one, kind.to_console, line);
        rt::platform::set_console_output_flush(nullptr);
        double unordered = nanoseconds_per_line(n, kind.to_file_one, kind.to_console, line);
        rt::setup_file_table();  // puts the flush back
        std::fprintf(report, "  %-28s %14.1f %14.1f\n", kind.name, ordered, unordered);
    }
    std::fclose(report);
    rt::release_object(line);
    return 0;
}
