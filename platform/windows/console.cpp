// console.cpp - the console calls as the Win32 console API: each is the
// call of the same name with the arguments given, the interface's records
// converted to the system's and back. Where the console cannot be shown
// (no console, or Wine without a display) the system's call fails, and so
// does this one; nothing here assumes that any call succeeds.
#include <cstddef>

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

// Input records pass through a buffer of this many at a time.
constexpr DWORD records_at_once = 64;

}  // namespace

bool alloc_console() { return AllocConsole() != FALSE; }

bool free_console() { return FreeConsole() != FALSE; }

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

bool set_console_mode(ConsoleHandle h, uint32_t mode) { return SetConsoleMode(handle(h), mode) != FALSE; }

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
    DWORD n = 0;
    if (!ReadConsoleA(handle(input), buffer, length, &n, nullptr)) return false;
    *read = n;
    return true;
}

bool write_console_output(ConsoleHandle output, const CharInfo* cells, Coord size, Coord origin, SmallRect* region) {
    SMALL_RECT r = rect(*region);
    if (!WriteConsoleOutputA(handle(output), system_cells(cells), coord(size), coord(origin), &r)) return false;
    *region = rect(r);
    return true;
}

bool read_console_output(ConsoleHandle output, CharInfo* cells, Coord size, Coord origin, SmallRect* region) {
    SMALL_RECT r = rect(*region);
    if (!ReadConsoleOutputA(handle(output), system_cells(cells), coord(size), coord(origin), &r)) return false;
    *region = rect(r);
    return true;
}

bool set_console_cursor_position(ConsoleHandle output, Coord position) {
    return SetConsoleCursorPosition(handle(output), coord(position)) != FALSE;
}

bool scroll_console_screen_buffer(ConsoleHandle output, const SmallRect* scroll, const SmallRect* clip,
                                  Coord destination, const CharInfo* fill) {
    SMALL_RECT s = rect(*scroll), c = clip != nullptr ? rect(*clip) : SMALL_RECT{};
    return ScrollConsoleScreenBufferA(handle(output), &s, clip != nullptr ? &c : nullptr, coord(destination),
                                      system_cells(fill)) != FALSE;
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
    return SetConsoleScreenBufferSize(handle(output), coord(size)) != FALSE;
}

// The system's console has no terminal to restore and no headless text.
void set_headless_output_flush(void (*)()) {}
void keep_console_error_output() {}
void lend_console_terminal() {}
void reclaim_console_terminal() {}
void force_headless_console() {}

}  // namespace rt::platform
