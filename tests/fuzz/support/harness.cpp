// harness.cpp - the run time set up afresh, the heap that knows its blocks,
// and the outcome of each step.
#include "support/harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/build_switches.h"
#include "platform/console_host.h"
#include "platform/console_model.h"
#include "platform/process.h"
#include "runtime/runtime.h"
#include "support/scratch_folder.h"
#include "support/shadow_screen.h"

namespace fuzz {

namespace {

// Where findings are reported: a copy of standard error taken before
// libFuzzer silences the target's own output (-close_fd_mask).
FILE* const reports = [] {
    int fd = dup(2);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    return f != nullptr ? f : stderr;
}();

// ---------------------------------------------------------------------------
// The heap: every block carries a header that links it into one list, so
// that a run ended by a fatal error leaves nothing behind for the next one,
// and a run that ends normally can be checked for blocks not given back.

struct Header {
    Header* previous;
    Header* next;
    uint32_t size;  // bytes asked for
    uint32_t zero;  // 0: the byte before the block keeps the rule of platform/heap.h
};
static_assert(sizeof(Header) == 16, "blocks after the header stay on an 8-byte boundary");

Header blocks = {&blocks, &blocks, 0, 0};
uint32_t live_blocks = 0;

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

void* heap_allocate(uint32_t size) {
    if (size > largest_heap_block) return nullptr;
    Header* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (h == nullptr) return nullptr;
    h->size = size;
    h->zero = 0;
    h->previous = &blocks;
    h->next = blocks.next;
    blocks.next->previous = h;
    blocks.next = h;
    ++live_blocks;
    return h + 1;
}

void heap_release(void* block) {
    Header* h = header_of(block);
    h->previous->next = h->next;
    h->next->previous = h->previous;
    --live_blocks;
    STORAGE_UNPOISON(block, h->size);
    std::free(h);
}

void* heap_resize(void* block, uint32_t size) {
    void* moved = heap_allocate(size);
    if (moved == nullptr) return nullptr;
    uint32_t old = header_of(block)->size;
    std::memcpy(moved, block, old < size ? old : size);
    heap_release(block);
    return moved;
}

uint32_t heap_usable_size(void* block) { return header_of(block)->size; }

const rt::platform::Heap tracked_heap = {heap_allocate, heap_release, heap_resize, heap_usable_size};

void release_every_block() {
    while (blocks.next != &blocks) heap_release(blocks.next + 1);
}

// Blocks that start-up made (the holder slab, the empty string of the
// holders); the count a run must come back to.
uint32_t blocks_after_setup = 0;

// ---------------------------------------------------------------------------
// The run time, as start-up leaves it.

rt::RoutineEntry empty_routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};
rt::RoutineEntry* routine_table = empty_routine_table;
constexpr char error_file_nowhere[] = "/dev/null";
void (*tidy_at_end)() = nullptr;

// What a run leaves: its blocks, its open files, its console. Ending each
// run with this keeps its mallocs and frees balanced, which is what tells
// libFuzzer that a run leaked nothing.
void tear_down() {
    if (tidy_at_end != nullptr) tidy_at_end();
    release_every_block();
    for (int32_t n = 3; n < rt::file_table_size; ++n)
        if (rt::file_table[n].mode_bits != 0) std::fclose(rt::file_table[n].stream);
    rt::platform::free_console();
}

void storage_heap_rename(const char* name) {
    char* block = static_cast<char*>(heap_allocate(uint32_t(std::strlen(name)) + 1));
    std::strcpy(block, name);
    heap_release(rt::error_file_name);
    rt::error_file_name = block;
}

void set_up_afresh() {
    static bool once = false;
    if (!once) {
        rt::platform::force_headless_console();
        rt::storage_heap = &tracked_heap;
        once = true;
    }
    // Start-up makes every subsystem's state afresh: what the last run left
    // there (its console, its storage, its declared routines) is forgotten,
    // and tear_down gave it back.
    rt::runtime_startup(routine_table, 1000);
    // A heap block, as start-up makes it, so that the service that renames
    // the error file can give it back.
    storage_heap_rename(error_file_nowhere);
    blocks_after_setup = live_blocks;
}

// ---------------------------------------------------------------------------
// Outcomes.

bool fatal_expected = false;
std::string expected_message;

// The console must show the frame of the expected message and nothing else:
// no target draws before its fatal error.
void check_fatal_ending() {
    // The screen as the run left it: its size, margin and wrapping, blank
    // (what the targets do before a fatal error draws nothing).
    const auto& model = rt::platform::console::model;
    ShadowScreen frame(model.width, model.height);
    frame.screen_columns = rt::screen_columns;
    frame.wrap = rt::line_wrap != 0;
    frame.write("\nFatal run-time error:\n");
    frame.write(expected_message.c_str());
    frame.write("\n\n");
    frame.write("\n\nPress Enter...\n");
    std::string shown;
    for (int32_t y = 0; y < model.height && y < 25; ++y) {
        std::string row;
        for (int32_t x = 0; x < rt::platform::console::model.width; ++x)
            row += char(rt::platform::console::cell(x, y).character);
        shown += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    if (!fatal_expected) finding("a fatal error that nothing led to expect; the console shows:\n%s", shown.c_str());
    std::string difference = compare_with_console(frame, false);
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
    if (live_blocks != blocks_after_setup)
        finding("%u storage blocks were not given back", unsigned(live_blocks - blocks_after_setup));
}

bool block_holds(const void* p, uint32_t size) {
    const uint8_t* block = static_cast<const uint8_t*>(p);
    const uint8_t* raw = rt::raw_block(const_cast<void*>(p));
    const Header* h = reinterpret_cast<const Header*>(raw) - 1;
    if (size > h->size - uint32_t(block - raw)) return false;
    if constexpr (rt::build::sanitize) {
        if (__asan_region_is_poisoned(const_cast<uint8_t*>(block), size) != nullptr) return false;
    }
    return true;
}

int run(const uint8_t* data, size_t size, void (*body)(const uint8_t*, size_t)) {
    set_up_afresh();
    expect_return();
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
    return 0;
}

}  // namespace fuzz
