// console.cpp - the console calls as the Win32 console API: each is the
// call of the same name with the arguments given, the interface's records
// converted to the system's and back. Where the console cannot be shown
// (no console, or Wine without a display) the system's call fails, and so
// does this one; nothing here assumes that any call succeeds.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "platform/console_host.h"
#include "platform/windows/win32.h"

namespace rt::platform {

using win32::handle;
using win32::handle_value;

namespace {

// A cell is laid out as the system's: its character in the first byte, the
// attribute word at offset 2. The A calls read and write the character
// byte alone, so the interface's cells are handed over as they are.
static_assert(sizeof(CharInfo) == sizeof(CHAR_INFO), "a cell is a console cell");
static_assert(offsetof(CharInfo, character) == offsetof(CHAR_INFO, Char.AsciiChar), "the character byte first");
static_assert(offsetof(CharInfo, attributes) == offsetof(CHAR_INFO, Attributes), "the attribute word at 2");

CHAR_INFO* system_cells(CharInfo* cells) { return reinterpret_cast<CHAR_INFO*>(cells); }
const CHAR_INFO* system_cells(const CharInfo* cells) { return reinterpret_cast<const CHAR_INFO*>(cells); }

// The system's coordinates are 16-bit; a farther one stands at the end of
// that range, where every call finds it outside the buffer.
SHORT short_of(int32_t v) { return SHORT(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
COORD coord(Coord c) { return {short_of(c.x), short_of(c.y)}; }
Coord coord(COORD c) { return {c.X, c.Y}; }
SMALL_RECT rect(const SmallRect& r) { return {short_of(r.left), short_of(r.top), short_of(r.right), short_of(r.bottom)}; }
SmallRect rect(const SMALL_RECT& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

InputRecord input_record(const INPUT_RECORD& r) {
    InputRecord record = {r.EventType, false, 0, 0, 0, 0};
    if (r.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& key = r.Event.KeyEvent;
        record.key_down = key.bKeyDown != FALSE;
        record.repeat_count = key.wRepeatCount;
        record.virtual_key = key.wVirtualKeyCode;
        record.character = uint8_t(key.uChar.AsciiChar);
        record.control_keys = key.dwControlKeyState;
    }
    return record;
}

INPUT_RECORD system_record(const InputRecord& r) {
    INPUT_RECORD record = {};
    record.EventType = r.event_type;
    if (r.event_type == KEY_EVENT) {
        KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        key.bKeyDown = r.key_down ? TRUE : FALSE;
        key.wRepeatCount = r.repeat_count;
        key.wVirtualKeyCode = r.virtual_key;
        key.uChar.AsciiChar = CHAR(r.character);
        key.dwControlKeyState = r.control_keys;
    }
    return record;
}

// Everything the console calls keep between calls.
struct HostState {
    // Without line input Windows gives Enter as a carriage return alone,
    // where the interface's reads follow it with a line feed when input is
    // processed, as a console read in line mode does: so a key read, which
    // drops the carriage return, takes Enter as the line feed on both
    // systems. The line feed owed waits here for the next read; a new input
    // mode drops it.
    bool line_feed_owed = false;
    // Called before a read that may wait for a key, so that a redirected
    // standard output holds what the program wrote while it waits. Kept
    // through console_host_setup: the file table's own start-up step sets
    // it, after the console's.
    void (*flush_before_waiting)() = nullptr;
    // The colours of the cells of a new console: those of the blanks that
    // the program did not draw on, read when the console is blanked.
    WORD blank_attribute = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    // The Ctrl+C handler is in the system's list. Kept through
    // console_host_setup: the system keeps the handler for the process's
    // life, and a second one would only run the same end twice.
    bool control_handler_added = false;
    // console_changes. Carried through console_host_setup, counting one for
    // it: a count noted before must not come round again.
    uint32_t changes = 0;
};
HostState host_state;

bool keys_give_line_feeds(HANDLE input) {
    DWORD mode;
    return GetConsoleMode(input, &mode) && (mode & ENABLE_PROCESSED_INPUT) && !(mode & ENABLE_LINE_INPUT);
}

void before_waiting() {
    if (host_state.flush_before_waiting != nullptr) host_state.flush_before_waiting();
}

// Input records pass through a buffer of this many at a time.
constexpr DWORD records_at_once = 64;

// Wine's console takes no rectangle that starts left of or above the
// buffer, which Windows cuts to the buffer; the cut is made here, the
// array's origin moving with it.
void cut_to_buffer(SMALL_RECT& region, COORD& origin) {
    if (region.Left < 0) {
        origin.X = SHORT(origin.X - region.Left);
        region.Left = 0;
    }
    if (region.Top < 0) {
        origin.Y = SHORT(origin.Y - region.Top);
        region.Top = 0;
    }
}

bool inside(const SMALL_RECT& r, SHORT x, SHORT y) {
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// r cut to other; false when nothing is left.
bool intersect(SMALL_RECT& r, const SMALL_RECT& other) {
    r = {std::max(r.Left, other.Left), std::max(r.Top, other.Top), std::min(r.Right, other.Right),
         std::min(r.Bottom, other.Bottom)};
    return r.Left <= r.Right && r.Top <= r.Bottom;
}

// Wine's console refuses a scroll whose destination lies outside the buffer,
// which Windows takes (the cells moved out of the buffer are lost). The
// same scroll is made with the part of the rectangle whose cells land in
// the buffer, and the cells that the move leaves outside that part are
// filled here.
bool scroll_within_buffer(HANDLE screen, SMALL_RECT scroll, const SMALL_RECT* clip, COORD destination,
                          const CHAR_INFO& fill) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
    SMALL_RECT buffer = {0, 0, SHORT(info.dwSize.X - 1), SHORT(info.dwSize.Y - 1)};
    int dx = destination.X - scroll.Left, dy = destination.Y - scroll.Top;
    SMALL_RECT visible = clip != nullptr ? *clip : buffer;
    if (!intersect(scroll, buffer) || !intersect(visible, buffer)) return false;
    // Where moved cells land, and the cells they come from.
    SMALL_RECT landing = {SHORT(scroll.Left + dx), SHORT(scroll.Top + dy), SHORT(scroll.Right + dx),
                          SHORT(scroll.Bottom + dy)};
    bool lands = intersect(landing, visible);
    SMALL_RECT source = {SHORT(landing.Left - dx), SHORT(landing.Top - dy), SHORT(landing.Right - dx),
                         SHORT(landing.Bottom - dy)};
    if (lands && !ScrollConsoleScreenBufferA(screen, &source, &visible, {landing.Left, landing.Top}, &fill))
        return false;
    // The rest of the rectangle within the clip: neither moved by the call
    // above nor written by it.
    SMALL_RECT left_behind = scroll;
    if (!intersect(left_behind, visible)) return true;
    for (SHORT y = left_behind.Top; y <= left_behind.Bottom; ++y) {
        for (SHORT x = left_behind.Left; x <= left_behind.Right;) {
            if ((lands && (inside(source, x, y) || inside(landing, x, y)))) {
                ++x;
                continue;
            }
            SHORT end = x;
            while (end < left_behind.Right && !(lands && (inside(source, SHORT(end + 1), y) ||
                                                          inside(landing, SHORT(end + 1), y))))
                ++end;
            DWORD n;
            FillConsoleOutputCharacterA(screen, fill.Char.AsciiChar, DWORD(end - x + 1), {x, y}, &n);
            FillConsoleOutputAttribute(screen, fill.Attributes, DWORD(end - x + 1), {x, y}, &n);
            x = SHORT(end + 1);
        }
    }
    return true;
}

// The console's screen buffer, whatever the standard handles are; the
// caller closes it.
HANDLE open_screen_buffer() {
    return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// A new console window is blank. A program that finds a console already
// and has it to itself (Wine gives a program started on a terminal that
// terminal) blanks it, so that its text does not follow whatever the
// terminal showed before. A console shared with other processes (the
// program that started this one, whose text is in the same buffer) is left
// as it is.
void blank_screen_buffer() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    HANDLE screen = open_screen_buffer();
    if (screen == INVALID_HANDLE_VALUE) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y), n;
        host_state.blank_attribute = info.wAttributes;
        FillConsoleOutputCharacterA(screen, ' ', cells, {0, 0}, &n);
        FillConsoleOutputAttribute(screen, info.wAttributes, cells, {0, 0}, &n);
        SetConsoleCursorPosition(screen, {0, 0});
    }
    CloseHandle(screen);
}

// The last line of the buffer that holds a character other than a blank,
// or a cell in other colours than a new console's; -1 when there is none.
SHORT last_used_line(HANDLE screen, const CONSOLE_SCREEN_BUFFER_INFO& info) {
    constexpr SHORT widest = 512;
    CHAR_INFO line[widest];
    SHORT width = std::min(info.dwSize.X, widest);
    for (SHORT y = SHORT(info.dwSize.Y - 1); y >= 0; --y) {
        SMALL_RECT region = {0, y, SHORT(width - 1), y};
        if (!ReadConsoleOutputA(screen, line, {width, 1}, {0, 0}, &region)) return SHORT(info.dwSize.Y - 1);
        for (SHORT x = 0; x < width; ++x)
            if ((line[x].Char.AsciiChar != ' ' && line[x].Char.AsciiChar != 0) ||
                line[x].Attributes != host_state.blank_attribute)
                return y;
    }
    return -1;
}

// Ctrl+C and Ctrl+Break end the program as Windows ends a console program
// that they interrupt, with STATUS_CONTROL_C_EXIT, and leave the console as
// a normal end does, with what the Linux console restores at a signal: the
// output mode of the end of the program, a visible cursor, and the cursor at
// the start of the line below the last one used, so that a shell's prompt
// on the same terminal overwrites nothing. The system runs this on a thread
// of its own while the program's thread waits or runs.
//
// What the C library's streams hold goes out first, while the program's
// thread still runs and can finish a write it is in the middle of. The
// process then ends at once: ExitProcess would stop that thread wherever
// it is and then run the C library's own end, which waits for the locks
// such a thread may hold.
BOOL WINAPI on_console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    std::fflush(nullptr);
    HANDLE screen = open_screen_buffer();
    if (screen != INVALID_HANDLE_VALUE) {
        SetConsoleMode(screen, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
        CONSOLE_CURSOR_INFO cursor;
        if (GetConsoleCursorInfo(screen, &cursor)) {
            cursor.bVisible = TRUE;
            SetConsoleCursorInfo(screen, &cursor);
        }
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(screen, &info)) {
            SHORT line = std::min(SHORT(last_used_line(screen, info) + 1), SHORT(info.dwSize.Y - 1));
            SetConsoleCursorPosition(screen, {0, line});
        }
        CloseHandle(screen);
    }
    TerminateProcess(GetCurrentProcess(), UINT(STATUS_CONTROL_C_EXIT));
    return TRUE;
}

}  // namespace

bool alloc_console() {
    ++host_state.changes;
    bool made = AllocConsole() != FALSE;
    blank_screen_buffer();
    if (!host_state.control_handler_added)
        host_state.control_handler_added = SetConsoleCtrlHandler(on_console_control, TRUE) != FALSE;
    return made;
}

bool free_console() {
    ++host_state.changes;
    return FreeConsole() != FALSE;
}

void console_host_setup() {
    host_state = HostState{.flush_before_waiting = host_state.flush_before_waiting,
                           .control_handler_added = host_state.control_handler_added,
                           .changes = host_state.changes + 1};
}

uint32_t console_changes() { return host_state.changes; }

ConsoleHandle get_std_handle(StandardHandle which) {
    DWORD id = which == StandardHandle::input ? STD_INPUT_HANDLE
               : which == StandardHandle::output ? STD_OUTPUT_HANDLE
                                                 : STD_ERROR_HANDLE;
    return handle_value(GetStdHandle(id));
}

ConsoleHandle open_console_file(const char* name) {
    // The screen buffer as the console layer opens it when standard output
    // is redirected: read and write access, shared for writing only.
    return handle_value(
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool get_console_screen_buffer_info(ConsoleHandle output, ScreenBufferInfo* info) {
    CONSOLE_SCREEN_BUFFER_INFO i;
    if (!GetConsoleScreenBufferInfo(handle(output), &i)) return false;
    *info = {coord(i.dwSize), coord(i.dwCursorPosition), i.wAttributes, rect(i.srWindow),
             coord(i.dwMaximumWindowSize)};
    return true;
}

bool get_console_mode(ConsoleHandle h, uint32_t* mode) {
    DWORD m;
    if (!GetConsoleMode(handle(h), &m)) return false;
    *mode = m;
    return true;
}

bool set_console_mode(ConsoleHandle h, uint32_t mode) {
    host_state.line_feed_owed = false;
    return SetConsoleMode(handle(h), mode) != FALSE;
}

bool peek_console_input(ConsoleHandle input, InputRecord* records, uint32_t length, uint32_t* read) {
    INPUT_RECORD buffer[records_at_once];
    DWORD n = 0;
    if (!PeekConsoleInputA(handle(input), buffer, length < records_at_once ? length : records_at_once, &n))
        return false;
    for (DWORD i = 0; i < n; ++i) records[i] = input_record(buffer[i]);
    *read = n;
    return true;
}

bool read_console_input(ConsoleHandle input, InputRecord* records, uint32_t length, uint32_t* read) {
    before_waiting();
    INPUT_RECORD buffer[records_at_once];
    DWORD n = 0;
    if (!ReadConsoleInputA(handle(input), buffer, length < records_at_once ? length : records_at_once, &n))
        return false;
    for (DWORD i = 0; i < n; ++i) records[i] = input_record(buffer[i]);
    *read = n;
    return true;
}

bool write_console_input(ConsoleHandle input, const InputRecord* records, uint32_t length, uint32_t* written) {
    *written = 0;
    while (*written < length) {
        INPUT_RECORD buffer[records_at_once];
        DWORD n = length - *written < records_at_once ? length - *written : records_at_once;
        for (DWORD i = 0; i < n; ++i) buffer[i] = system_record(records[*written + i]);
        DWORD done = 0;
        if (!WriteConsoleInputA(handle(input), buffer, n, &done)) return false;
        *written += done;
        if (done < n) break;
    }
    return true;
}

bool read_console(ConsoleHandle input, char* buffer, uint32_t length, uint32_t* read) {
    ++host_state.changes;
    if (length == 0) return ReadConsoleA(handle(input), buffer, 0, nullptr, nullptr) != FALSE;
    if (host_state.line_feed_owed) {
        host_state.line_feed_owed = false;
        buffer[0] = '\n';
        *read = 1;
        return true;
    }
    before_waiting();
    // Key by key, so that a line feed after Enter has its place.
    bool keys = keys_give_line_feeds(handle(input));
    DWORD n = 0;
    if (!ReadConsoleA(handle(input), buffer, keys ? 1 : length, &n, nullptr)) return false;
    if (keys && n == 1 && buffer[0] == '\r') {
        if (length > 1) {
            buffer[n++] = '\n';
        } else {
            host_state.line_feed_owed = true;
        }
    }
    *read = n;
    return true;
}

bool write_console_output(ConsoleHandle output, const CharInfo* cells, Coord size, Coord origin, SmallRect* region) {
    SMALL_RECT r = rect(*region);
    COORD from = coord(origin);
    cut_to_buffer(r, from);
    if (!WriteConsoleOutputA(handle(output), system_cells(cells), coord(size), from, &r)) return false;
    *region = rect(r);
    return true;
}

bool read_console_output(ConsoleHandle output, CharInfo* cells, Coord size, Coord origin, SmallRect* region) {
    SMALL_RECT r = rect(*region);
    COORD to = coord(origin);
    cut_to_buffer(r, to);
    if (!ReadConsoleOutputA(handle(output), system_cells(cells), coord(size), to, &r)) return false;
    *region = rect(r);
    return true;
}

bool set_console_cursor_position(ConsoleHandle output, Coord position) {
    ++host_state.changes;
    return SetConsoleCursorPosition(handle(output), coord(position)) != FALSE;
}

bool scroll_console_screen_buffer(ConsoleHandle output, const SmallRect* scroll, const SmallRect* clip,
                                  Coord destination, const CharInfo* fill) {
    SMALL_RECT s = rect(*scroll), c = clip != nullptr ? rect(*clip) : SMALL_RECT{};
    if (ScrollConsoleScreenBufferA(handle(output), &s, clip != nullptr ? &c : nullptr, coord(destination),
                                   system_cells(fill)))
        return true;
    return scroll_within_buffer(handle(output), s, clip != nullptr ? &c : nullptr, coord(destination),
                                *system_cells(fill));
}

bool fill_console_output_character(ConsoleHandle output, uint8_t character, uint32_t length, Coord start,
                                   uint32_t* written) {
    DWORD n = 0;
    bool done = FillConsoleOutputCharacterA(handle(output), CHAR(character), length, coord(start), &n) != FALSE;
    *written = n;
    return done;
}

bool fill_console_output_attribute(ConsoleHandle output, uint16_t attribute, uint32_t length, Coord start,
                                   uint32_t* written) {
    DWORD n = 0;
    bool done = FillConsoleOutputAttribute(handle(output), attribute, length, coord(start), &n) != FALSE;
    *written = n;
    return done;
}

bool set_console_text_attribute(ConsoleHandle output, uint16_t attribute) {
    ++host_state.changes;
    return SetConsoleTextAttribute(handle(output), attribute) != FALSE;
}

bool get_console_cursor_info(ConsoleHandle output, CursorInfo* info) {
    CONSOLE_CURSOR_INFO i;
    if (!GetConsoleCursorInfo(handle(output), &i)) return false;
    *info = {i.dwSize, i.bVisible != FALSE};
    return true;
}

bool set_console_cursor_info(ConsoleHandle output, const CursorInfo* info) {
    CONSOLE_CURSOR_INFO i = {info->size, info->visible ? TRUE : FALSE};
    return SetConsoleCursorInfo(handle(output), &i) != FALSE;
}

bool set_console_screen_buffer_size(ConsoleHandle output, Coord size) {
    ++host_state.changes;
    return SetConsoleScreenBufferSize(handle(output), coord(size)) != FALSE;
}

void set_console_output_flush(void (*flush)()) { host_state.flush_before_waiting = flush; }

bool console_unseen_beside_error_stream() {
    HANDLE screen = open_screen_buffer();
    CONSOLE_SCREEN_BUFFER_INFO info;
    bool shown = screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info);
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    if (shown) return false;
    DWORD type = GetFileType(GetStdHandle(STD_ERROR_HANDLE));
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// The system's console has no terminal to restore and no headless text.
// The system's console draws each call itself; a frame only counts as a
// change, since between two frames the console may have changed by ways
// that no call here sees.
void begin_console_frame() { ++host_state.changes; }
void end_console_frame() {}
void set_headless_line_wrap(bool) {}
void keep_console_error_output() {}
void lend_console_terminal() {}
void reclaim_console_terminal() {}
void force_headless_console() {}

}  // namespace rt::platform
