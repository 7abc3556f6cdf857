// console_host.h - the console calls that the run time's console layer makes.
//
// On Windows each call is the Win32 console call of the same name, made with
// the arguments given (platform/windows/console.cpp), and the console is the
// system's; the notes on the terminal below do not apply there. On Linux
// the calls stand in for that API (platform/linux):
//
// The console is one screen buffer kept as a model in memory (cells of one
// character byte and one attribute word, the cursor, the current attribute,
// the cursor shape, the buffer size and the input and output modes) and one
// queue of input records. Every query is answered from the model. Where the
// process has a terminal (/dev/tty), the terminal is the console window:
// every change to the model is drawn on it, and its keys become input
// records. Without one the console is headless: the same model, with all
// text drawn also written as plain UTF-8 lines to standard error, and no
// keys.
//
// Each call returns false where the Win32 call fails: no console (on
// Windows also one that cannot be shown, as under Wine without a display),
// a handle that is not a console handle (a redirected standard handle), or
// coordinates outside the buffer. Coordinates count from 0.
#pragma once

#include <cstdint>

namespace rt::platform {

// A handle on the console input, the screen buffer or a standard stream.
using ConsoleHandle = int32_t;
constexpr ConsoleHandle invalid_console_handle = -1;

struct Coord {
    int32_t x;  // column, from 0
    int32_t y;  // line, from 0
};

// A rectangle of cells; right and bottom are inside it.
struct SmallRect {
    int32_t left, top, right, bottom;
};

// One cell: a character of the console's code page (437) and its attribute.
struct CharInfo {
    uint8_t character;
    uint16_t attributes;
};
static_assert(sizeof(CharInfo) == 4, "a cell is a character byte and an attribute word, as a console cell is");

// Attribute bits: text colour in bits 0-3, background in bits 4-7; within
// each, blue 1, green 2, red 4, bright 8.
constexpr uint16_t foreground_blue = 0x01, foreground_green = 0x02, foreground_red = 0x04,
                   foreground_intensity = 0x08;
constexpr uint16_t background_blue = 0x10, background_green = 0x20, background_red = 0x40,
                   background_intensity = 0x80;
constexpr uint16_t attribute_reverse = 0x4000, attribute_underscore = 0x8000;
// Grey on black, which the terminal draws in its own colours.
constexpr uint16_t default_attribute = 0x07;

struct ScreenBufferInfo {
    Coord size;             // columns and lines of the buffer
    Coord cursor_position;  // where the next cell write of the run time goes
    uint16_t attributes;    // the current attribute, given to text drawn next
    SmallRect window;           // the lines and columns of the buffer that the window shows
    Coord maximum_window_size;  // the most of this buffer that the screen could show at once
};

struct CursorInfo {
    uint32_t size;  // percent of a cell that the cursor fills, 1 to 100
    bool visible;
};

// Input modes: processed input (Ctrl+C is a signal, Enter gives a carriage
// return and a line feed), line input (reads deliver whole lines, edited in
// the host), echo (typed lines are drawn at the cursor). Echo needs line input.
constexpr uint32_t enable_processed_input = 0x1, enable_line_input = 0x2, enable_echo_input = 0x4;
// Output modes; kept and reported, cell writes do not depend on them.
constexpr uint32_t enable_processed_output = 0x1, enable_wrap_at_eol_output = 0x2;

// Input record event types.
constexpr uint16_t key_event = 0x1, mouse_event = 0x2, window_buffer_size_event = 0x4, menu_event = 0x8,
                   focus_event = 0x10;

// Control key flags of a key record.
constexpr uint32_t right_alt_pressed = 0x1, left_alt_pressed = 0x2, right_ctrl_pressed = 0x4,
                   left_ctrl_pressed = 0x8, shift_pressed = 0x10;

// Virtual key codes of the keys that have no character.
constexpr uint16_t vk_back = 0x08, vk_tab = 0x09, vk_return = 0x0D, vk_escape = 0x1B, vk_prior = 0x21,
                   vk_next = 0x22, vk_end = 0x23, vk_home = 0x24, vk_left = 0x25, vk_up = 0x26, vk_right = 0x27,
                   vk_down = 0x28, vk_insert = 0x2D, vk_delete = 0x2E, vk_f1 = 0x70;

// One event of the console input. The terminal gives key-down records only:
// a key with a character carries it, cursor and function keys carry 0 and
// their virtual key code. Other event types arrive only through
// write_console_input.
struct InputRecord {
    uint16_t event_type;    // key_event, mouse_event, ...
    bool key_down;          // a key press (true) or release (false)
    uint16_t repeat_count;  // 1
    uint16_t virtual_key;   // the key, for keys without a character; else 0 or the key's letter
    uint8_t character;      // code page 437 character, 0 for none
    uint32_t control_keys;  // the *_pressed flags
};

// The buffer and the window. A new console's buffer is 80 columns wide, the
// width that the run time draws in, and as tall as the terminal but at least
// 25 lines, the screen that programs are written for (headless: 80 by 25).
// The terminal is the console window: where the buffer is larger than the
// terminal, the terminal shows the part of it that holds the cursor, as a
// console window smaller than its buffer does. The window moves just far
// enough to keep the cursor in view: up and down over a buffer taller than
// the terminal, left and right over one wider than it (a terminal of fewer
// than 80 columns). A buffer smaller than the terminal is shown from the
// terminal's top left corner, and the rest of the terminal stays blank. The
// buffer never takes a narrower or wider terminal's width, so text is laid
// out the same on every terminal and nothing is drawn over other text: what
// the window does not show at a moment is kept in the buffer and shows when
// the window comes to it.
constexpr int32_t new_console_columns = 80;
constexpr int32_t new_console_lines = 25;

// Makes the console: opens the terminal (unless headless is forced), gives
// the buffer the size above, clears the terminal and puts it in raw mode (no
// echo, no line collection, signals kept). Fails when a console exists
// already.
bool alloc_console();

// Gives the console up: the terminal is restored as it was found, with the
// cursor on the line below the last one used. Its handles stop working.
// Fails when there is none.
bool free_console();

// Makes the console host's state afresh, as a new process has it: no
// console (one still there is given up first), no input waiting, nothing
// drawn or pending. What the process chose for every console
// (force_headless_console, draw_console_through) and registered for its
// end stays. The run time's console set-up calls it, so that every
// start-up, a test's among them, begins on a fresh console host. Windows:
// the host's own notes are made afresh; the console is the system's.
void console_host_setup();

// The standard handles. A standard stream counts as the console only when
// it is the console's terminal; otherwise its handle is a plain stream
// handle, on which every console call fails.
enum class StandardHandle { input, output, error };
ConsoleHandle get_std_handle(StandardHandle which);

// "CONOUT$" gives the screen buffer, "CONIN$" the console input, open for
// reading and writing and shared, whatever the standard handles are.
// invalid_console_handle for another name or when there is no console.
ConsoleHandle open_console_file(const char* name);

bool get_console_screen_buffer_info(ConsoleHandle output, ScreenBufferInfo* info);

// The input mode of the console input or the output mode of the screen
// buffer. An input mode with echo but no line input is refused.
bool get_console_mode(ConsoleHandle handle, uint32_t* mode);
bool set_console_mode(ConsoleHandle handle, uint32_t mode);

// Copies up to length records from the front of the input queue without
// removing them, after taking in the keys already typed; never waits.
bool peek_console_input(ConsoleHandle input, InputRecord* records, uint32_t length, uint32_t* read);

// Removes up to length records from the queue, waiting for the first one.
// Fails, instead of waiting, when no key can come (headless) and the queue
// is empty.
bool read_console_input(ConsoleHandle input, InputRecord* records, uint32_t length, uint32_t* read);

// When the console's terminal goes away (it hangs up, or it cannot be read
// any more) the process ends, as a program ends when its console window is
// closed: with this exit code, the figure a shell shows for a process that
// the hang-up signal ended, standard streams flushed and the terminal
// restored as far as it still exists. It is noticed where keys are read or
// looked for; a program that ignores SIGHUP and never reads the keyboard
// runs on.
constexpr int32_t terminal_gone_exit_code = 129;

// Adds records at the end of the input queue, as if typed.
bool write_console_input(ConsoleHandle input, const InputRecord* records, uint32_t length, uint32_t* written);

// Reads up to length characters of console input in the current mode. With
// line input, a whole line is collected first (backspace edits it; with
// echo it is drawn at the cursor) and delivered ending in a carriage return
// and a line feed, over as many reads as it takes. Without it, characters
// of key presses are delivered as they come, without echo; Enter gives a
// carriage return, followed by a line feed with processed input. Keys
// without a character are skipped. When no key can come, a read delivers
// at once what Enter would.
bool read_console(ConsoleHandle input, char* buffer, uint32_t length, uint32_t* read);

// Writes the cells of the rectangle of a size.x by size.y array that starts
// at origin into region of the buffer; both are clipped, and region is set
// to the cells actually written.
bool write_console_output(ConsoleHandle output, const CharInfo* cells, Coord size, Coord origin, SmallRect* region);

// The reverse: copies region of the buffer into the array.
bool read_console_output(ConsoleHandle output, CharInfo* cells, Coord size, Coord origin, SmallRect* region);

// Fails for a position outside the buffer; the cursor then stays.
bool set_console_cursor_position(ConsoleHandle output, Coord position);

// Moves the cells of scroll (clipped to the buffer) so that its top left
// cell lands at destination. Only cells inside clip (the whole buffer when
// null) change; those of scroll that the move leaves take fill.
bool scroll_console_screen_buffer(ConsoleHandle output, const SmallRect* scroll, const SmallRect* clip,
                                  Coord destination, const CharInfo* fill);

// Set length cells from start, line after line, to a character or an
// attribute, stopping at the end of the buffer; written counts them.
bool fill_console_output_character(ConsoleHandle output, uint8_t character, uint32_t length, Coord start,
                                   uint32_t* written);
bool fill_console_output_attribute(ConsoleHandle output, uint16_t attribute, uint32_t length, Coord start,
                                   uint32_t* written);

bool set_console_text_attribute(ConsoleHandle output, uint16_t attribute);

// A size outside 1..100 is refused.
bool get_console_cursor_info(ConsoleHandle output, CursorInfo* info);
bool set_console_cursor_info(ConsoleHandle output, const CursorInfo* info);

// Resizes the buffer, keeping the cells that still fit and the cursor
// inside. Refused for sizes below 1, above 1024 columns or above
// console_cell_limit cells.
constexpr int32_t console_cell_limit = 65536;
bool set_console_screen_buffer_size(ConsoleHandle output, Coord size);

// The console calls flush before it waits for a key, so that what the
// program wrote to the buffer of a redirected standard output is there
// while it waits, as an interactive C program's output is
// (`thrumble > out.txt`), and headless before it writes to standard error,
// so that the program's output gets out first when both go to one place
// (`>log 2>&1`, one pipe). The run time sets it to flush standard output
// while its file table has it open.
void set_console_output_flush(void (*flush)());

// Whether the console shows nothing while standard error is a file or a
// pipe, so that a report which has nowhere else to go must be written
// there to be seen at all. Windows: no console screen buffer answers (Wine
// without a terminal or a display), and standard error is a disk file or a
// pipe. Linux: never, since a console that no terminal shows is headless and
// copies its text to standard error already.
bool console_unseen_beside_error_stream();

// A count of the calls that may have moved the cursor, changed the current
// attribute or the buffer size, or made, given up or replaced the console:
// alloc_console, free_console, console_host_setup, every console read (line
// input echoes), set_console_cursor_position, set_console_text_attribute
// and set_console_screen_buffer_size, counted when they are made, whether
// they succeed or not. A caller that keeps those figures notes the count
// after its own calls; a different count means someone else may have
// changed them. It only grows, through console_host_setup too. On Windows
// begin_console_frame counts as well: the system's console also changes by
// ways that the platform never sees (the C library's writes to the device
// "con", native code, another process, the window resized).
uint32_t console_changes();

// The console calls between these two are shown once, at the end, rather
// than each as it is made: console_write brackets its cell writes, scrolls
// and cursor move, so that a line reaches the terminal as one frame written
// at once. Pairs may nest; the outermost end shows the frame. A wait for a
// key and the console's end show what is held first. On Windows, where the
// system's console shows each call, a frame only counts in
// console_changes.
void begin_console_frame();
void end_console_frame();

// The calls from here on serve the Linux console's terminal and headless
// text; on Windows, where the console is the system's, they do nothing.

// Whether the run time's text wraps at the right edge of the buffer (its
// line wrap setting; on at first). Headless, a line drawn up to the right
// edge and the next one below it are printed as one line only while text
// wraps: with wrap off the line was cut, and the next one is its own.
void set_headless_line_wrap(bool wraps);

// The program is about to close standard error: from now on the headless
// console writes to a copy of the descriptor, which no file the program
// opens later can take, so its text and a fatal report still reach where
// standard error went.
void keep_console_error_output();

// A child process is about to run in the foreground on the console's
// terminal: the terminal gets back the mode it was found in, its own colours
// and a visible cursor on the line below the last one used, as when the
// program ends, so that the child reads and echoes lines as usual. Nothing
// happens headless or without a console.
void lend_console_terminal();

// The child has ended: raw mode comes back at once. What the child wrote
// stays on the terminal, through key reads too, until the console draws
// again; then the whole console is drawn anew.
void reclaim_console_terminal();

// Makes every later console headless even where there is a terminal. Tests
// call it first, so that they never draw on the terminal of the person
// running them.
void force_headless_console();

// Makes every later console draw through output (console_terminal.h) as it
// draws on a terminal, with no keys to read, instead of on the process's
// terminal or headless; null ends that. The replay tests feed the bytes to
// a terminal model of their own.
namespace console {
struct TerminalOutput;
}
void draw_console_through(const console::TerminalOutput* output);

}  // namespace rt::platform
