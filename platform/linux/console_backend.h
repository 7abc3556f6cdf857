// console_backend.h - what shows the console model and feeds its input: the
// terminal, or nothing (headless). The console calls change the model and
// then tell the backend through this table.
#pragma once

#include <cstdint>

#include "platform/console_host.h"

namespace rt::platform::console {

struct Backend {
    // The buffer size a new console starts with.
    Coord (*initial_size)();
    // The screen that shows the buffer: its columns and lines, and the cell
    // of the buffer at its top left corner.
    Coord (*screen_size)();
    Coord (*window_origin)();
    // Whether the standard stream fd is the console's own terminal.
    bool (*is_console_stream)(int fd);
    // The cells of the rectangle may have changed; text is true for cells
    // written as text (cell writes and echo), false for fills and moves.
    void (*cells_changed)(const SmallRect& rect, bool text);
    // Lines top..bottom of columns left..right moved up by lines (down when
    // negative). True when what is shown moved alike and the backend took
    // note of the lines that may differ now; otherwise cells_changed is
    // told of the cells that moved.
    bool (*lines_scrolled)(const SmallRect& region, int32_t lines);
    // The buffer changed size.
    void (*buffer_resized)();
    // Brings what is shown up to date; called at the end of every call that
    // changes the model, or at the end of the frame the call is part of.
    void (*present)();
    // Within a frame, at the end of each call that changes the model: the
    // window follows the cursor to where the call left it, as it does
    // when each call is shown, so that a frame leaves the window where the
    // calls one by one would.
    void (*follow_cursor)();
    // Waits up to timeout_ms milliseconds (-1: as long as it takes) for
    // keys, queueing their records. False when no key can ever come.
    bool (*gather_input)(int32_t timeout_ms);
    // The console ends (free_console or process exit).
    void (*close)();
};

// Opens the process's terminal as the console window and returns its
// backend; null when there is no terminal.
const Backend* open_terminal();

// Makes the terminal's record afresh (console_terminal.h): nothing shows the
// console. The console host's set-up calls it once no console exists; a
// console that was shown on the terminal has been given up by then, which
// restored the terminal and put the signal handlers back, so no handler
// reads the record meanwhile.
void terminal_setup();

// How many times the terminal's size was read (Terminal::size_reads): a
// new size may change how much of the buffer the window shows.
uint32_t terminal_size_reads();

// Draws the console through output as it is drawn on a terminal, with no
// keyboard: the replay tests look at the bytes on a terminal model.
struct TerminalOutput;
const Backend* open_terminal_output(const TerminalOutput* output);

// The backend without a terminal.
extern const Backend headless;

// Makes the headless console's record afresh: nothing printed, nothing
// pending, text that wraps. What follows the process rather than a console
// (where its text goes, the run time's flush) stays. The console host's
// set-up calls it once no console exists.
void headless_setup();

// Writes out what the program holds in the buffer of its standard output
// (set_console_output_flush).
void flush_program_output();

}  // namespace rt::platform::console
