// console_terminal.h - the state of the terminal that shows the console,
// shared by its drawing (console_terminal.cpp) and its restoring on exit and
// on signals (console_restore.cpp).
#pragma once

#include <csignal>
#include <cstdint>
#include <termios.h>

#include "platform/console_host.h"
#include "platform/linux/console_keys.h"
#include "platform/linux/console_model.h"

namespace rt::platform::console {

constexpr int32_t max_terminal_lines = 1024;

// The cells of Terminal::shown. They live apart from the record because the
// record starts with fields that are not zero, so it is built into the
// program's data: with the cells inside, 256 KiB of zeros would be carried
// in the executable file.
extern CharInfo terminal_cells[console_cell_limit];

// What the console is drawn on: where the bytes of each drawing go, and the
// terminal's columns and lines (0 for what it cannot tell). The process's
// terminal, or a terminal model of a test's own (draw_console_through).
struct TerminalOutput {
    void (*write)(const char* bytes, size_t n);
    Coord (*size)();
};

struct Terminal {
    int fd = -1;               // /dev/tty, open while the console is shown on it; its keys come from there
    const TerminalOutput* output = nullptr;  // what the console is drawn on; null while it is not shown
    termios saved_mode;        // the mode the terminal had, put back at the end
    termios raw_mode;          // the mode while the console exists
    int32_t columns, lines;    // the part of the terminal that shows the buffer
    int32_t window_top;        // the buffer line shown on the terminal's first line
    int32_t window_left;       // the buffer column shown in the terminal's first column
    // What the terminal shows, line after line of `columns` cells, when
    // shown_known; cells that differ from the model are drawn again.
    CharInfo* shown = terminal_cells;
    bool shown_known;
    bool dirty[max_terminal_lines];  // terminal lines that may differ from the model
    // A terminal line with a cell whose shown entry holds character 0,
    // which no drawing shows, so that it is drawn again (set_cursor_shape);
    // -1 for none. The line is compared cell by cell, since a model cell
    // holding 0 would match that entry whole.
    int32_t marked_line = -1;
    bool all_dirty;
    // The terminal's scrolling margins are known to be its lines 1 to
    // `lines`, set so by the drawing, so that a scroll of all of them needs
    // no margins of its own. (Resetting them to the terminal's default is
    // not enough: some terminals, pyte among them, take that wrongly.)
    bool margins_whole;
    // The terminal's colours as last set (valid when pen_known) and its
    // cursor as last placed and shown.
    uint16_t pen;
    bool pen_known;
    Coord shown_cursor;  // -1 when unknown
    bool shown_cursor_visible;
    int shown_shape;  // the cursor shape sent (2 block, 4 underline), 0 for the terminal's own
    KeyDecoder keys;
    // Set by signal handlers, acted on by the next drawing.
    volatile sig_atomic_t size_changed;
    volatile sig_atomic_t resumed;
    // A child process wrote on the terminal, so what it shows is unknown:
    // the next drawing draws everything, and until then nothing is touched.
    bool child_output_shown;
    // Counts the reads of the terminal's size, with which the window's size
    // may change (console_changes counts them too). Kept through
    // terminal_setup, so that the count only grows.
    uint32_t size_reads = 0;
    // Bytes of the drawing in progress, collected in terminal_output and
    // written in large pieces; 0 between drawings.
    size_t output_length = 0;
};
extern Terminal terminal;

// Where a drawing's bytes are collected (Terminal::output_length). Apart
// from the record for the reason the cells are: the record is built into
// the program's data.
// Room for a frame of the whole terminal, so that it goes out in one write.
constexpr size_t terminal_output_size = 65536;
extern char terminal_output[terminal_output_size];

// Puts the terminal back as it was found: default colours, a visible cursor
// of the terminal's own shape, line wrap on, the cursor on the first column
// of the line below the last line that shows anything, and the saved mode.
// Safe inside a signal handler: it formats into a static buffer and writes
// with write(2).
void restore_terminal(bool from_signal);

// Puts the terminal back in raw mode after a suspension, to be redrawn.
void resume_terminal();

// Handlers for the signals that end or stop the process, installed while the
// terminal shows the console; the previous ones come back at the end.
void install_signal_handlers();
void remove_signal_handlers();

// Writes all of n bytes to the terminal, retrying after interruptions.
// Safe inside a signal handler.
void write_terminal(const char* bytes, size_t n);

// Writes n in decimal at p and returns the end, for the numbers of control
// sequences. Safe inside a signal handler, where snprintf is not.
char* append_decimal(char* p, uint32_t n);

}  // namespace rt::platform::console
