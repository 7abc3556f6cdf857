// harness.cpp - the run time set up afresh on the varied heap, and the
// outcome of each step.
#include "support/harness.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef THRUMBLE_FUZZ
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/build_switches.h"
#include "platform/console_host.h"
#include "platform/linux/console_model.h"
#include "platform/process.h"
#include "runtime/runtime.h"
#include "support/scratch_folder.h"
#include "support/shadow_screen.h"
#include "support/varied_heap.h"

namespace fuzz {

namespace {

// Where findings are reported: a copy of standard error taken before
// libFuzzer silences the target's own output (-close_fd_mask).
FILE* const reports = [] {
    int fd = dup(2);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    return f != nullptr ? f : stderr;
}();

// LeakSanitizer's checks, off for a run whose leaks cannot be known.
void leak_checks(bool on) {
#ifdef THRUMBLE_FUZZ
    if (on)
        __lsan_enable();
    else
        __lsan_disable();
#else
    (void)on;
#endif
}

// Blocks that start-up made (the holder slab, the empty string of the
// holders); the count a run must come back to.
uint32_t blocks_after_setup = 0;

// ---------------------------------------------------------------------------
// The run time, as start-up leaves it.

rt::RoutineEntry empty_routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};
rt::RoutineEntry* routine_table = empty_routine_table;
void (*tidy_at_end)() = nullptr;

// The error file of every run: one of the process's own under TMPDIR (or
// /tmp), emptied at each start, which tells how a run ended even when what
// the console showed has scrolled away.
void remove_report_file();
const std::string& report_file() {
    // Never destroyed: remove_report_file still needs it at exit.
    static const std::string* name = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/thrumble-fuzz-report-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) return new std::string("/dev/null");
        close(fd);
        std::atexit(remove_report_file);
        return new std::string(pattern);
    }();
    return *name;
}

void remove_report_file() {
    if (report_file() != "/dev/null") std::remove(report_file().c_str());
}

// What the error file of the run holds ("" when a step renamed it).
std::string report() {
    if (std::strcmp(rt::lifecycle_state.error_file_name, report_file().c_str()) != 0) return "";
    std::string text;
    if (std::FILE* f = std::fopen(report_file().c_str(), "rb")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// What a run leaves: its blocks, its open files, its console. Ending each
// run with this keeps its mallocs and frees balanced, which is what tells
// libFuzzer that a run leaked nothing.
void tear_down() {
    if (tidy_at_end != nullptr) tidy_at_end();
    heap_release_every_block();
    for (int32_t n = 3; n < rt::file_table_size; ++n)
        if (rt::io_state.file_table[n].mode_bits != 0) std::fclose(rt::io_state.file_table[n].stream);
    rt::platform::free_console();
}

void storage_heap_rename(const char* name) {
    char* block = static_cast<char*>(varied_heap.allocate(uint32_t(std::strlen(name)) + 1));
    std::strcpy(block, name);
    varied_heap.release(rt::lifecycle_state.error_file_name);
    rt::lifecycle_state.error_file_name = block;
}

void set_up_afresh() {
    static bool once = false;
    if (!once) {
        rt::platform::force_headless_console();
        rt::storage_heap = &varied_heap;
        once = true;
    }
    // Start-up makes every subsystem's state afresh: what the last run left
    // there (its console, its storage, its declared routines) is forgotten,
    // and tear_down gave it back.
    rt::runtime_startup(routine_table, 1000);
    // A heap block, as start-up makes it, so that the service that renames
    // the error file can give it back.
    storage_heap_rename(report_file().c_str());
    if (std::FILE* f = std::fopen(report_file().c_str(), "w")) std::fclose(f);
    blocks_after_setup = heap_live_blocks();
}

// ---------------------------------------------------------------------------
// Outcomes.

bool fatal_expected = false;
std::string expected_message;

constexpr char out_of_memory[] = "Your program has run out of memory.\nOne moment please...";

// The console showing the frame of message and nothing else: "" when it
// does, else where it differs.
std::string frame_difference(const std::string& message) {
    // The screen as the run left it: its size, margin and wrapping, blank
    // (what the targets do before a fatal error draws nothing).
    const auto& model = rt::platform::console::model;
    ShadowScreen frame(model.width, model.height);
    frame.screen_columns = rt::console_state.screen_columns;
    frame.wrap = rt::console_state.line_wrap != 0;
    frame.write("\nFatal run-time error:\n");
    frame.write(message.c_str());
    frame.write("\n\n");
    frame.write("\n\nPress Enter...\n");
    return compare_with_console(frame, false);
}

// The console must show the frame of the expected message and nothing else:
// no target draws before its fatal error. Once the heap has refused a
// request that the input chose, running out of memory is an ending too,
// wherever it came: below what a step had drawn, and with the keys still
// typed ahead echoed after it by the pause for Enter, which may scroll it
// away; the error file says so then.
void check_fatal_ending() {
    const std::string out_of_memory_report = std::string("Fatal run-time error:\n") + out_of_memory + "\n";
    if (heap_refusals() > 0 && report().rfind(out_of_memory_report, 0) == 0) return;
    const auto& model = rt::platform::console::model;
    std::string shown;
    for (int32_t y = 0; y < model.height && y < 25; ++y) {
        std::string row;
        for (int32_t x = 0; x < rt::platform::console::model.width; ++x)
            row += char(rt::platform::console::cell(x, y).character);
        shown += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    if (heap_refusals() > 0 && shown.find(out_of_memory_report) != std::string::npos) return;
    if (!fatal_expected) finding("a fatal error that nothing led to expect; the console shows:\n%s", shown.c_str());
    std::string difference = frame_difference(expected_message);
    if (!difference.empty())
        finding("expected the fatal error \"%s\"; the console shows:\n%s\n(%s)", expected_message.c_str(),
                shown.c_str(), difference.c_str());
}

// The replay build: a fatal error ends the process through exit_process,
// which runs this first. A wrong ending aborts, so the replay sees a signal.
bool in_run = false;
[[maybe_unused]] void at_exit_of_run() {
    if (in_run) {
        check_fatal_ending();
        if (tidy_at_end != nullptr) tidy_at_end();
    }
    remove_scratch_folder();  // exit_process skips the atexit handlers
    remove_report_file();
}

}  // namespace

void finding(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("\n=== fuzz finding: ", reports);
    std::vfprintf(reports, format, args);
    std::fputs("\n", reports);
    std::fflush(reports);
    va_end(args);
    std::abort();
}

void use_routine_table(rt::RoutineEntry* table) { routine_table = table; }

void at_end_of_run(void (*tidy)()) { tidy_at_end = tidy; }

void expect_return() { fatal_expected = false; }

void expect_fatal(const std::string& message) {
    fatal_expected = true;
    expected_message = message;
}

void step_returned() {
    if (fatal_expected) finding("expected the fatal error \"%s\", but the step returned", expected_message.c_str());
}

void check_storage_returned() {
    rt::flush_caches();
    if (heap_live_blocks() != blocks_after_setup)
        finding("%u storage blocks were not given back", unsigned(heap_live_blocks() - blocks_after_setup));
}

bool block_holds(const void* p, uint32_t size) {
    const uint8_t* block = static_cast<const uint8_t*>(p);
    const uint8_t* raw = rt::raw_block(const_cast<void*>(p));
    return heap_block_holds(raw, uint32_t(block - raw), size);
}

int run(const uint8_t* data, size_t size, void (*body)(const uint8_t*, size_t)) {
    HeapPlan plan = heap_plan(data, &size);
    heap_begin(plan);
    set_up_afresh();
    heap_count_requests();
    expect_return();
    // Running out of memory may end any step, and the frames it leaves keep
    // whatever they had from malloc: no leaks to report from such a run.
    bool leaks_unknown = rt::build::fuzz && plan.may_run_out();
    if (leaks_unknown) leak_checks(false);
    if constexpr (rt::build::fuzz) {
        std::jmp_buf point;
        if (setjmp(point) == 0) {
            rt::platform::fuzz_return_point = &point;
            body(data, size);
            rt::platform::fuzz_return_point = nullptr;
        } else {
            check_fatal_ending();
        }
    } else {
        static bool hooked = false;
        if (!hooked) {
            rt::platform::at_process_exit(at_exit_of_run);
            hooked = true;
        }
        in_run = true;
        body(data, size);
        in_run = false;
    }
    tear_down();
    if (leaks_unknown) leak_checks(true);
    return 0;
}

}  // namespace fuzz
