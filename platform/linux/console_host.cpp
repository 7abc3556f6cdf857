// console_host.cpp - the console calls: handles, checks, the model changes
// and the backend told of them, and console reads with the line editing and
// echo that the host does itself.
#include "platform/console_host.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/linux/console_backend.h"
#include "platform/linux/console_model.h"
#include "platform/process.h"

namespace rt::platform {

using namespace console;

namespace {

// What the next console is shown on, when it is not the process's terminal.
struct BackendChoice {
    bool headless_forced = false;                   // force_headless_console
    const TerminalOutput* drawn_through = nullptr;  // a test's terminal model
};

// Everything the console calls keep between calls, beside the model.
struct HostState {
    // What shows the model and feeds its input.
    const Backend* backend = &headless;
    // Characters of console input read from the keyboard but not yet handed
    // to a console read (the rest of a line, or the line feed after Enter):
    // delivery_start to delivery_end of delivery.
    uint32_t delivery_start = 0, delivery_end = 0;
    // Kept through console_host_setup: the process chooses it for every
    // console it makes (the tests' main, before any start-up).
    BackendChoice choice = {};
    // The console's end is registered with the process's end, once. Kept
    // through console_host_setup: those registrations last to the end of
    // the process, and making them again would run the end twice.
    bool exit_hook_added = false;
    // Frames begun and not yet ended (begin_console_frame): while there are
    // any, changes are shown only at the end of the outermost one, and
    // present_due says that some are waiting.
    int32_t frame_depth = 0;
    bool present_due = false;
    // console_changes. Carried through console_host_setup, counting one for
    // it: a count noted before must not come round again.
    uint32_t changes = 0;
};
HostState host_state;

// Brings what is shown up to date at the end of a call that changed the
// model, or at the end of the frame that the call is part of.
void show_changes() {
    if (host_state.frame_depth > 0) {
        host_state.present_due = true;
        host_state.backend->follow_cursor();
    } else {
        host_state.backend->present();
    }
}

// Console handles carry the console's generation, so that the handles of
// a console given up fail with the next one; stream handles carry the fd.
constexpr ConsoleHandle input_kind = 1, screen_kind = 2;
constexpr ConsoleHandle stream_handle_base = 0x40000000;

ConsoleHandle console_handle(ConsoleHandle kind) { return ConsoleHandle((model.generation & 0xFFFFFF) << 4) | kind; }
bool is_screen(ConsoleHandle h) { return model.exists && h == console_handle(screen_kind); }
bool is_input(ConsoleHandle h) { return model.exists && h == console_handle(input_kind); }

// Where console input waits for a console read (HostState::delivery_start);
// what lies outside the two marks means nothing, so it stands apart from
// the record and needs no clearing.
constexpr uint32_t max_line = 4094;
char delivery[max_line + 2];

void changed(const SmallRect& rect) { host_state.backend->cells_changed(rect, false); }

// The console ends with the process however it ends: through
// exit_process, or through exit() from code that does not know of it.
void end_console_at_exit() {
    if (!model.exists) return;
    host_state.backend->close();
    model.exists = false;
}

// ---------------------------------------------------------------------------
// Echo: typed text drawn at the cursor as processed output, wrapping at the
// right edge and scrolling the whole buffer at the bottom.

void echo_line_feed() {
    model.cursor.x = 0;
    if (model.cursor.y < model.height - 1) {
        ++model.cursor.y;
        return;
    }
    SmallRect all = {0, 0, model.width - 1, model.height - 1}, moved;
    if (console::scroll(all, all, Coord{0, -1}, CharInfo{' ', model.attribute}, &moved) &&
        !host_state.backend->lines_scrolled(all, 1))
        host_state.backend->cells_changed(moved, false);
}

void echo_cell(uint8_t c, bool text) {
    cell(model.cursor.x, model.cursor.y) = CharInfo{c, model.attribute};
    host_state.backend->cells_changed(SmallRect{model.cursor.x, model.cursor.y, model.cursor.x, model.cursor.y}, text);
    if (++model.cursor.x == model.width) echo_line_feed();
}

// Echoes one typed character; returns the cells it took, for backspace.
uint8_t echo_character(uint8_t c) {
    if (c != '\t') {
        echo_cell(c, true);
        return 1;
    }
    uint8_t n = uint8_t(8 - model.cursor.x % 8);
    for (uint8_t i = 0; i < n; ++i) echo_cell(' ', true);
    return n;
}

// Takes back n echoed cells, blanking them.
void echo_erase(uint8_t n) {
    for (uint8_t i = 0; i < n; ++i) {
        if (model.cursor.x > 0) {
            --model.cursor.x;
        } else if (model.cursor.y > 0) {
            --model.cursor.y;
            model.cursor.x = model.width - 1;
        } else {
            return;
        }
        cell(model.cursor.x, model.cursor.y) = CharInfo{' ', model.attribute};
        host_state.backend->cells_changed(SmallRect{model.cursor.x, model.cursor.y, model.cursor.x, model.cursor.y},
                                          false);
    }
}

// ---------------------------------------------------------------------------
// Console input.

// The next record of the queue; with wait, waits for one while a key can
// come. False when there is none.
bool take_record(InputRecord* record, bool wait) {
    for (;;) {
        if (queue_pop(record)) return true;
        if (wait) flush_program_output();
        if (!host_state.backend->gather_input(wait ? -1 : 0)) return queue_pop(record);
        if (!wait) return queue_pop(record);
    }
}

void deliver(const char* text, uint32_t n) {
    std::memcpy(delivery + host_state.delivery_end, text, n);
    host_state.delivery_end += n;
}

// Enter ends a line or a key read: a carriage return, and with processed
// input a line feed after it, as a console delivers.
void deliver_enter() { deliver("\r\n", (model.input_mode & enable_processed_input) ? 2 : 1); }

// Collects one line with backspace editing; with echo it is drawn as typed.
void collect_line() {
    bool echo = (model.input_mode & enable_echo_input) != 0;
    static char line[max_line];
    static uint8_t widths[max_line];
    uint32_t n = 0;
    bool entered = false;
    InputRecord r;
    while (take_record(&r, true)) {
        if (r.event_type != key_event || !r.key_down || r.character == 0) continue;
        uint8_t c = r.character;
        if (c == '\r' || c == '\n') {
            entered = true;
            break;
        }
        if (c == '\b') {
            if (n > 0) {
                --n;
                if (echo) echo_erase(widths[n]);
                show_changes();
            }
            continue;
        }
        if (n == max_line) continue;
        line[n] = char(c);
        widths[n] = echo ? echo_character(c) : 0;
        ++n;
        show_changes();
    }
    // Without a key to come, the line ends as if Enter had been pressed;
    // only an Enter that was typed is echoed.
    deliver(line, n);
    deliver("\r\n", 2);
    if (echo && entered) echo_line_feed();
}

// Without line input: the characters of the key presses waiting, at least
// one (waiting for it), at most length.
void collect_keys(uint32_t length) {
    InputRecord r;
    bool wait = true;
    while (host_state.delivery_end - host_state.delivery_start < length && take_record(&r, wait)) {
        if (r.event_type != key_event || !r.key_down || r.character == 0) continue;
        if (r.character == '\r') {
            deliver_enter();
        } else {
            char c = char(r.character);
            deliver(&c, 1);
        }
        wait = false;
    }
    if (wait) deliver_enter();  // no key can come
}

}  // namespace

// ---------------------------------------------------------------------------

bool alloc_console() {
    ++host_state.changes;
    if (model.exists) return false;
    const Backend* shown = host_state.choice.drawn_through != nullptr
                               ? open_terminal_output(host_state.choice.drawn_through)
                           : host_state.choice.headless_forced ? nullptr
                                                               : open_terminal();
    host_state.backend = shown != nullptr ? shown : &headless;
    Coord size = host_state.backend->initial_size();
    create(size.x, size.y);
    host_state.delivery_start = host_state.delivery_end = 0;
    if (!host_state.exit_hook_added) {
        at_process_exit(end_console_at_exit);
        std::atexit(end_console_at_exit);
        host_state.exit_hook_added = true;
    }
    host_state.backend->buffer_resized();
    show_changes();
    return true;
}

bool free_console() {
    ++host_state.changes;
    if (!model.exists) return false;
    host_state.backend->close();
    model.exists = false;
    return true;
}

void console_host_setup() {
    // A console still there (a test's) is given up first, so that its
    // terminal is restored and the signal handlers that read the records
    // are gone before the records are made afresh.
    free_console();
    model_setup();
    terminal_setup();
    headless_setup();
    host_state = HostState{.choice = host_state.choice,
                           .exit_hook_added = host_state.exit_hook_added,
                           .changes = host_state.changes + 1};
}

ConsoleHandle get_std_handle(StandardHandle which) {
    int fd = which == StandardHandle::input ? 0 : which == StandardHandle::output ? 1 : 2;
    if (model.exists && host_state.backend->is_console_stream(fd))
        return console_handle(which == StandardHandle::input ? input_kind : screen_kind);
    return stream_handle_base + fd;
}

ConsoleHandle open_console_file(const char* name) {
    if (!model.exists) return invalid_console_handle;
    if (strcasecmp(name, "CONOUT$") == 0) return console_handle(screen_kind);
    if (strcasecmp(name, "CONIN$") == 0) return console_handle(input_kind);
    return invalid_console_handle;
}

bool get_console_screen_buffer_info(ConsoleHandle output, ScreenBufferInfo* info) {
    if (!is_screen(output)) return false;
    Coord screen = host_state.backend->screen_size(), origin = host_state.backend->window_origin();
    Coord largest = {std::min(model.width, screen.x), std::min(model.height, screen.y)};
    info->size = {model.width, model.height};
    info->cursor_position = model.cursor;
    info->attributes = model.attribute;
    info->window = {origin.x, origin.y, origin.x + largest.x - 1, origin.y + largest.y - 1};
    info->maximum_window_size = largest;
    return true;
}

bool get_console_mode(ConsoleHandle handle, uint32_t* mode) {
    if (is_input(handle)) {
        *mode = model.input_mode;
    } else if (is_screen(handle)) {
        *mode = model.output_mode;
    } else {
        return false;
    }
    return true;
}

bool set_console_mode(ConsoleHandle handle, uint32_t mode) {
    if (is_input(handle)) {
        if ((mode & enable_echo_input) && !(mode & enable_line_input)) return false;
        model.input_mode = mode;
    } else if (is_screen(handle)) {
        model.output_mode = mode;
    } else {
        return false;
    }
    return true;
}

bool peek_console_input(ConsoleHandle input, InputRecord* records, uint32_t length, uint32_t* read) {
    if (!is_input(input)) return false;
    host_state.backend->gather_input(0);
    uint32_t n = 0;
    for (const InputRecord* r; n < length && (r = queue_at(n)) != nullptr; ++n) records[n] = *r;
    *read = n;
    return true;
}

bool read_console_input(ConsoleHandle input, InputRecord* records, uint32_t length, uint32_t* read) {
    if (!is_input(input)) return false;
    *read = 0;
    if (length == 0) return true;
    if (!take_record(&records[0], true)) return false;
    uint32_t n = 1;
    while (n < length && queue_pop(&records[n])) ++n;
    *read = n;
    return true;
}

bool write_console_input(ConsoleHandle input, const InputRecord* records, uint32_t length, uint32_t* written) {
    if (!is_input(input)) return false;
    uint32_t n = 0;
    while (n < length && queue_push(records[n])) ++n;
    *written = n;
    return true;
}

bool read_console(ConsoleHandle input, char* buffer, uint32_t length, uint32_t* read) {
    ++host_state.changes;
    if (!is_input(input)) return false;
    if (length > 0 && host_state.delivery_start == host_state.delivery_end) {
        host_state.delivery_start = host_state.delivery_end = 0;
        if (model.input_mode & enable_line_input) {
            collect_line();
        } else {
            collect_keys(std::min(length, max_line));
        }
        show_changes();
    }
    uint32_t n = std::min(length, host_state.delivery_end - host_state.delivery_start);
    std::memcpy(buffer, delivery + host_state.delivery_start, n);
    host_state.delivery_start += n;
    *read = n;
    return true;
}

namespace {

// The cells of region that a size.x by size.y array, read or written from
// origin, covers, cut to the buffer (target), and region before the cut
// (wanted). When none is left, region becomes empty and the result is false.
bool clip_transfer(SmallRect* region, Coord size, Coord origin, SmallRect& target, SmallRect& wanted) {
    target = *region;
    target.right = std::min(target.right, target.left + (size.x - origin.x) - 1);
    target.bottom = std::min(target.bottom, target.top + (size.y - origin.y) - 1);
    wanted = target;
    if (origin.x < 0 || origin.y < 0 || !clip_to_buffer(target)) {
        *region = SmallRect{region->left, region->top, region->left - 1, region->top - 1};
        return false;
    }
    return true;
}

}  // namespace

bool write_console_output(ConsoleHandle output, const CharInfo* cells, Coord size, Coord origin, SmallRect* region) {
    if (!is_screen(output)) return false;
    // The part of the array from origin that is there, laid over region.
    SmallRect target, wanted;
    if (!clip_transfer(region, size, origin, target, wanted)) return true;
    for (int32_t y = target.top; y <= target.bottom; ++y) {
        const CharInfo* from = cells + (origin.y + y - wanted.top) * size.x + origin.x + (target.left - wanted.left);
        std::memcpy(&cell(target.left, y), from, size_t(target.right - target.left + 1) * sizeof(CharInfo));
    }
    *region = target;
    host_state.backend->cells_changed(target, true);
    show_changes();
    return true;
}

bool read_console_output(ConsoleHandle output, CharInfo* cells, Coord size, Coord origin, SmallRect* region) {
    if (!is_screen(output)) return false;
    SmallRect source, wanted;
    if (!clip_transfer(region, size, origin, source, wanted)) return true;
    for (int32_t y = source.top; y <= source.bottom; ++y) {
        CharInfo* to = cells + (origin.y + y - wanted.top) * size.x + origin.x + (source.left - wanted.left);
        std::memcpy(to, &cell(source.left, y), size_t(source.right - source.left + 1) * sizeof(CharInfo));
    }
    *region = source;
    return true;
}

bool set_console_cursor_position(ConsoleHandle output, Coord position) {
    ++host_state.changes;
    if (!is_screen(output) || !inside(position)) return false;
    model.cursor = position;
    show_changes();
    return true;
}

bool scroll_console_screen_buffer(ConsoleHandle output, const SmallRect* scroll_rect, const SmallRect* clip,
                                  Coord destination, const CharInfo* fill) {
    if (!is_screen(output)) return false;
    SmallRect whole = {0, 0, model.width - 1, model.height - 1};
    SmallRect limit = clip != nullptr ? *clip : whole;
    SmallRect moved;
    if (!console::scroll(*scroll_rect, limit, destination, *fill, &moved)) return true;
    // A move straight up or down inside the clip is a scroll of lines, which
    // a terminal can do itself: the lines from the first that the move
    // takes from or brings to, to the last, within the clip. A move further
    // than the rectangle is high leaves lines between untouched, so it is
    // no scroll of lines.
    SmallRect region = *scroll_rect;
    int32_t lines = scroll_rect->top - destination.y;
    bool scrolled = false;
    if (destination.x == scroll_rect->left && clip_to_buffer(region) &&
        std::abs(lines) <= region.bottom - region.top + 1) {
        region.top = std::min(region.top, region.top - lines);
        region.bottom = std::max(region.bottom, region.bottom - lines);
        scrolled = intersect(region, limit) && host_state.backend->lines_scrolled(region, lines);
    }
    if (!scrolled) host_state.backend->cells_changed(moved, false);
    show_changes();
    return true;
}

namespace {
void set_character(CharInfo& c, uint32_t value) { c.character = uint8_t(value); }
void set_attribute(CharInfo& c, uint32_t value) { c.attributes = uint16_t(value); }
}  // namespace

bool fill_console_output_character(ConsoleHandle output, uint8_t character, uint32_t length, Coord start,
                                   uint32_t* written) {
    if (!is_screen(output)) return false;
    *written = fill(start, length, set_character, character, changed);
    show_changes();
    return true;
}

bool fill_console_output_attribute(ConsoleHandle output, uint16_t attribute, uint32_t length, Coord start,
                                   uint32_t* written) {
    if (!is_screen(output)) return false;
    *written = fill(start, length, set_attribute, attribute, changed);
    show_changes();
    return true;
}

bool set_console_text_attribute(ConsoleHandle output, uint16_t attribute) {
    ++host_state.changes;
    if (!is_screen(output)) return false;
    model.attribute = attribute;
    return true;
}

bool get_console_cursor_info(ConsoleHandle output, CursorInfo* info) {
    if (!is_screen(output)) return false;
    *info = model.cursor_info;
    return true;
}

bool set_console_cursor_info(ConsoleHandle output, const CursorInfo* info) {
    if (!is_screen(output) || info->size < 1 || info->size > 100) return false;
    model.cursor_info = *info;
    model.cursor_changed = true;
    show_changes();
    return true;
}

bool set_console_screen_buffer_size(ConsoleHandle output, Coord size) {
    ++host_state.changes;
    if (!is_screen(output) || size.x < 1 || size.y < 1 || size.x > max_columns || size.y > console_cell_limit / size.x)
        return false;
    resize(size.x, size.y);
    host_state.backend->buffer_resized();
    show_changes();
    return true;
}

uint32_t console_changes() { return host_state.changes + terminal_size_reads(); }

void begin_console_frame() { ++host_state.frame_depth; }

void end_console_frame() {
    if (host_state.frame_depth == 0 || --host_state.frame_depth > 0 || !host_state.present_due) return;
    host_state.present_due = false;
    if (model.exists) host_state.backend->present();
}

void force_headless_console() { host_state.choice.headless_forced = true; }
void draw_console_through(const TerminalOutput* output) { host_state.choice.drawn_through = output; }

}  // namespace rt::platform
