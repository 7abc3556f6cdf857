// console_terminal.cpp - the terminal as the console window: opening it in
// raw mode, drawing the model on it with ECMA-48 sequences, and reading its
// keys.
//
// Drawing compares the model with what the terminal shows and sends only
// the cells that differ, so a call that changes one line costs one line of
// output. The terminal shows a window of the buffer as large as the terminal
// that follows the cursor, as a console window does (console_host.h tells
// how the two sizes meet). Line wrap stays on, the mode in which terminals
// take text fastest (tmux takes it four times as fast as with wrap off):
// after a cell in the last column the cursor is always placed anew, and the
// last cell of the last line is drawn with wrap off, since a terminal that
// wraps as soon as it fills the last column would scroll there.
#include "platform/linux/console_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/console_backend.h"
#include "platform/process.h"

namespace rt::platform::console {

CharInfo terminal_cells[console_cell_limit];
// Set before any initialiser runs: a fatal error in a global variable's
// initialiser, before main, may open the console.
constinit Terminal terminal{};
char terminal_output[terminal_output_size];

void terminal_setup() {
    uint32_t size_reads = terminal.size_reads;
    terminal = Terminal{};
    terminal.size_reads = size_reads;
}

uint32_t terminal_size_reads() { return terminal.size_reads; }

namespace {

void flush_output() {
    if (terminal.output != nullptr && terminal.output_length > 0)
        terminal.output->write(terminal_output, terminal.output_length);
    terminal.output_length = 0;
}

void put(const char* bytes, size_t n) {
    if (terminal.output_length + n > terminal_output_size) {
        flush_output();
        // A frame larger than the buffer reaches the terminal in pieces, so
        // the cursor is hidden while the rest is sent, that it does not
        // wander visibly; placing it at the end shows it again. A frame
        // that fits goes out in one write, and the terminal never shows the
        // cursor on its way.
        if (terminal.shown_cursor_visible) {
            std::memcpy(terminal_output, "\x1b[?25l", 6);
            terminal.output_length = 6;
            terminal.shown_cursor_visible = false;
        }
    }
    std::memcpy(terminal_output + terminal.output_length, bytes, n);
    terminal.output_length += n;
}

void put(const char* text) { put(text, std::strlen(text)); }

void put_number(uint32_t n) {
    char text[10];
    put(text, size_t(append_decimal(text, n) - text));
}

// Moves the terminal's cursor to cell (x, y) of the terminal, from 0: from
// where it is known to stand, to the first column of its line or the next
// (the next only above the last line, where a line feed would scroll), or
// one line up in its column, with the shortest sequences; otherwise with a
// position.
void put_cursor_move(int32_t x, int32_t y) {
    Coord at = terminal.shown_cursor;
    if (at.x >= 0 && at.y >= 0) {
        if (x == 0 && y == at.y) return put("\r");
        if (x == 0 && y == at.y + 1 && at.y < terminal.lines - 1) return put("\r\n");
        if (x == at.x && y == at.y - 1) return put("\x1b[A");
    }
    put("\x1b[");
    put_number(uint32_t(y + 1));
    put(";");
    put_number(uint32_t(x + 1));
    put("H");
}

// The ECMA-48 colour number of the console colour bits (blue 1, green 2,
// red 4): the same three lights, in the order red 1, green 2, blue 4.
uint32_t colour_number(uint32_t bits) { return ((bits & 4) >> 2) | (bits & 2) | ((bits & 1) << 2); }

void set_pen(uint16_t attribute) {
    if (terminal.pen_known && terminal.pen == attribute) return;
    put("\x1b[0");
    if ((attribute & 0xFF) != default_attribute) {
        uint32_t fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
        put(";");
        put_number((fg & 8 ? 90 : 30) + colour_number(fg & 7));
        put(";");
        put_number((bg & 8 ? 100 : 40) + colour_number(bg & 7));
    }
    if (attribute & attribute_underscore) put(";4");
    if (attribute & attribute_reverse) put(";7");
    put("m");
    terminal.pen = attribute;
    terminal.pen_known = true;
}

// The cursor style the terminal shows for a console cursor size. Terminals
// have styles, not heights: the nearest to the sizes a program sets (12 and
// 25 % of the cell, 50 and 100 %) are a steady underline and a steady block.
int shape_for(uint32_t size) { return size > 25 ? 2 : 4; }

void put_cell(const CharInfo& c) {
    if (!terminal.pen_known || terminal.pen != c.attributes) set_pen(c.attributes);
    // Printable ASCII is its own glyph, one byte: most of what is drawn.
    if (c.character >= 0x20 && c.character < 0x7F && terminal.output_length < terminal_output_size) {
        terminal_output[terminal.output_length++] = char(c.character);
        return;
    }
    char glyph[3];
    put(glyph, glyph_utf8(c.character, glyph));
}

bool same(const CharInfo& a, const CharInfo& b) { return a.character == b.character && a.attributes == b.attributes; }

void read_size() {
    ++terminal.size_reads;
    Coord size = terminal.output->size();
    int32_t columns = size.x > 0 ? size.x : 80, lines = size.y > 0 ? size.y : 25;
    terminal.columns = std::min(columns, max_columns);
    terminal.lines = std::min({lines, max_terminal_lines, console_cell_limit / terminal.columns});
}

// Sets the terminal's scrolling margins to all of its lines.
void put_whole_margins() {
    put("\x1b[1;");
    put_number(uint32_t(terminal.lines));
    put("r");
    terminal.margins_whole = true;
}

// Clears the terminal and forgets what it showed, so that everything is
// drawn again.
void redraw_all() {
    put("\x1b[0m\x1b[?7h");
    put_whole_margins();
    put("\x1b[H\x1b[2J");
    std::fill_n(terminal.shown, terminal.columns * terminal.lines, blank_cell);
    terminal.shown_known = true;
    terminal.pen = default_attribute;
    terminal.pen_known = true;
    terminal.shown_cursor = {0, 0};
    terminal.all_dirty = true;
    terminal.shown_shape = 0;
}

// Sends the cells of terminal line y that differ from buffer line `line`
// (the window's line at y, but for a line about to be scrolled).
void draw_line(int32_t y, int32_t line) {
    CharInfo* shown = terminal.shown + y * terminal.columns;
    // Many lines that may differ do not: a line of the buffer that the
    // terminal shows whole is compared at once. A cell that holds character
    // 0, shown as a blank, makes the line differ here and is compared cell
    // by cell below.
    if (y != terminal.marked_line && line < model.height && terminal.window_left + terminal.columns <= model.width &&
        std::memcmp(shown, &cell(terminal.window_left, line), size_t(terminal.columns) * sizeof(CharInfo)) == 0)
        return;
    if (y == terminal.marked_line) terminal.marked_line = -1;
    // What the terminal should show: the buffer's cells of this line from
    // the window's left edge, a character 0 as a blank, and blanks beyond
    // the buffer.
    const CharInfo* row = line < model.height ? &cell(0, line) + terminal.window_left : nullptr;
    int32_t in_buffer = row != nullptr ? model.width - terminal.window_left : 0;
    for (int32_t x = 0; x < terminal.columns; ++x) {
        CharInfo want = x < in_buffer ? row[x] : blank_cell;
        if (want.character == 0) want.character = ' ';
        if (same(shown[x], want)) continue;
        Coord at = terminal.shown_cursor;
        if (at.y == y && at.x >= 0 && at.x < x && x - at.x <= 4) {
            // A short gap is cheaper sent again than jumped over.
            for (int32_t g = at.x; g < x; ++g) put_cell(shown[g]);
        } else if (at.x != x || at.y != y) {
            put_cursor_move(x, y);
        }
        // The last cell of the last line, with line wrap off for it: a
        // terminal that wraps as soon as it fills the last column would
        // scroll.
        bool corner = x == terminal.columns - 1 && y == terminal.lines - 1;
        if (corner) put("\x1b[?7l");
        put_cell(want);
        if (corner) put("\x1b[?7h");
        shown[x] = want;
        // The printable cells that follow in the pen's colours go out as
        // their bytes, up to a gap of more than 4 cells that show already,
        // which is jumped over as above (with the record's fields in
        // locals: the bytes stored could otherwise be them).
        const uint16_t pen = terminal.pen;
        const CharInfo* from = row + x + 1;
        const CharInfo* end = row + std::min(in_buffer, terminal.columns - (y == terminal.lines - 1 ? 1 : 0));
        CharInfo* to = shown + x + 1;
        char* out = terminal_output + terminal.output_length;
        char* const out_end = terminal_output + terminal_output_size;
        int32_t gap = 0;  // cells sent last that showed already
        for (; from < end && out < out_end; ++from, ++to) {
            CharInfo next = *from;
            if (next.attributes != pen || next.character < 0x20 || next.character >= 0x7F) break;
            bool showing = same(*to, next);
            if (showing && gap == 4) break;
            gap = showing ? gap + 1 : 0;
            *out++ = char(next.character);
            *to = next;
        }
        // The gap at the end need not be sent.
        x = int32_t(to - shown) - 1 - gap;
        terminal.output_length = size_t(out - terminal_output) - size_t(gap);
        // In the last column the cursor stops, or not, depending on the terminal.
        terminal.shown_cursor = x + 1 < terminal.columns ? Coord{x + 1, y} : Coord{-1, -1};
    }
}

// Sends the cursor style of the console's cursor size once the program has
// set one. A terminal without cursor styles may show the sequence's last
// byte as a glyph at its cursor instead of ignoring it (pyte does), so the
// style is sent where the cursor is known, before the lines are drawn, and
// that cell is drawn again and the cursor placed anew afterwards.
void set_cursor_shape() {
    if (!model.cursor_changed || shape_for(model.cursor_info.size) == terminal.shown_shape) return;
    Coord at = terminal.shown_cursor;
    if (at.x < 0 || at.y < 0 || at.x >= terminal.columns || at.y >= terminal.lines) {
        at = {0, 0};
        put_cursor_move(0, 0);
    }
    terminal.shown_shape = shape_for(model.cursor_info.size);
    put(terminal.shown_shape == 2 ? "\x1b[2 q" : "\x1b[4 q");
    terminal.shown[at.y * terminal.columns + at.x].character = 0;  // what no drawing shows: drawn again
    terminal.dirty[at.y] = true;
    terminal.marked_line = at.y;
    terminal.shown_cursor = {-1, -1};
}

void place_cursor() {
    int32_t x = model.cursor.x - terminal.window_left, y = model.cursor.y - terminal.window_top;
    bool visible = model.cursor_info.visible && y >= 0 && y < terminal.lines && x >= 0 && x < terminal.columns;
    if (visible) {
        if (terminal.shown_cursor.x != x || terminal.shown_cursor.y != y) put_cursor_move(x, y);
        terminal.shown_cursor = {x, y};
        if (!terminal.shown_cursor_visible) put("\x1b[?25h");
    } else if (terminal.shown_cursor_visible) {
        put("\x1b[?25l");
    }
    terminal.shown_cursor_visible = visible;
}

// The first buffer line (or column) of a window of size cells that shows
// at, moved from start no further than it takes: inside the buffer of
// extent cells, or 0 when the window is larger than the buffer.
int32_t follow(int32_t start, int32_t at, int32_t size, int32_t extent) {
    if (at < start) start = at;
    if (at >= start + size) start = at - size + 1;
    return std::max(0, std::min(start, extent - size));
}

// The window follows the cursor, across as well as down.
void follow_cursor() {
    if (terminal.output == nullptr) return;
    int32_t top = follow(terminal.window_top, model.cursor.y, terminal.lines, model.height);
    int32_t left = follow(terminal.window_left, model.cursor.x, terminal.columns, model.width);
    if (top != terminal.window_top || left != terminal.window_left) {
        terminal.window_top = top;
        terminal.window_left = left;
        terminal.all_dirty = true;
    }
}

void present() {
    if (terminal.output == nullptr) return;
    if (terminal.resumed) {
        terminal.resumed = 0;
        resume_terminal();
        redraw_all();
    }
    // A key read alone leaves a child's output standing; drawing replaces it.
    if (terminal.child_output_shown) {
        if (!terminal.all_dirty && std::find(terminal.dirty, terminal.dirty + terminal.lines, true) ==
                                       terminal.dirty + terminal.lines)
            return;
        terminal.child_output_shown = false;
        redraw_all();
    }
    if (terminal.size_changed) {
        terminal.size_changed = 0;
        read_size();
        redraw_all();
    }
    follow_cursor();
    set_cursor_shape();
    for (int32_t y = 0; y < terminal.lines; ++y) {
        if (terminal.all_dirty || terminal.dirty[y]) draw_line(y, terminal.window_top + y);
        terminal.dirty[y] = false;
    }
    terminal.all_dirty = false;
    place_cursor();
    flush_output();
}

Coord initial_size() {
    return {new_console_columns,
            std::min(std::max(terminal.lines, new_console_lines), console_cell_limit / new_console_columns)};
}
Coord screen_size() { return {terminal.columns, terminal.lines}; }
Coord window_origin() { return {terminal.window_left, terminal.window_top}; }

// /dev/tty names the controlling terminal whichever it is, so its own device
// number says nothing; a stream is that terminal when the terminal it is
// belongs to this process's session as its controlling terminal.
bool is_console_stream(int fd) { return isatty(fd) && tcgetsid(fd) == getsid(0); }

void cells_changed(const SmallRect& rect, bool) {
    int32_t first = std::max(rect.top - terminal.window_top, 0);
    int32_t last = std::min(rect.bottom - terminal.window_top, terminal.lines - 1);
    for (int32_t y = first; y <= last; ++y) terminal.dirty[y] = true;
}

// Whether the cells of terminal lines first..last outside columns
// left..right show blanks, so that moving whole terminal lines moves
// nothing but the region.
bool blank_beside(int32_t first, int32_t last, int32_t left, int32_t right) {
    if (left <= 0 && right >= terminal.columns - 1) return true;  // nothing beside a whole line
    for (int32_t y = first; y <= last; ++y) {
        const CharInfo* shown = terminal.shown + y * terminal.columns;
        for (int32_t x = 0; x < terminal.columns; ++x)
            if ((x < left || x > right) && !same(shown[x], blank_cell)) return false;
    }
    return true;
}

// Scrolls the terminal's own lines when the cells beside the region are
// blank, so that most of the region need not be drawn again. It takes only
// what every VT100-class terminal has: scrolling margins around the
// region, and an index at the bottom margin (a reverse index at the top
// one) for each line, so that no terminal is left unscrolled while the
// record below says it scrolled. The buffer's cells of the region moved by
// whole lines as the terminal's do, and those beside it stayed, where the
// terminal shows blanks; so the lines below that were shown as their
// buffer lines still are, and only the others are compared again.
bool lines_scrolled(const SmallRect& region, int32_t lines) {
    if (terminal.output == nullptr || !terminal.shown_known || terminal.all_dirty) return false;
    int32_t first = region.top - terminal.window_top, last = region.bottom - terminal.window_top;
    int32_t count = lines < 0 ? -lines : lines;
    if (first < 0 || last >= terminal.lines || count == 0 || count > last - first) return false;
    if (!blank_beside(first, last, region.left - terminal.window_left, region.right - terminal.window_left))
        return false;
    // A line that moves and may differ is drawn first, where it stands, as
    // the buffer line it becomes: what was written there just before the
    // scroll (a line at the bottom) goes out as text, and leaves no line to
    // draw again once it has moved.
    bool drawn[max_terminal_lines];
    for (int32_t y = first; y <= last; ++y) drawn[y] = false;
    for (int32_t y = lines > 0 ? first + count : first; y <= (lines > 0 ? last : last - count); ++y) {
        if (!terminal.dirty[y]) continue;
        draw_line(y, terminal.window_top + y - lines);
        drawn[y] = true;
    }
    set_pen(default_attribute);  // the lines that come in are blank in the terminal's colours
    int32_t edge = lines > 0 ? last : first;
    if (terminal.margins_whole && first == 0 && last == terminal.lines - 1) {
        // All of the terminal's lines: the indexes alone, from where the
        // cursor stands if that is on the edge line (an index keeps the
        // column).
        if (terminal.shown_cursor.y != edge || terminal.shown_cursor.x < 0) {
            put_cursor_move(0, edge);
            terminal.shown_cursor = {0, edge};
        }
        for (int32_t i = 0; i < count; ++i) put(lines > 0 ? "\x1b" "D" : "\x1b" "M");
    } else {
        put("\x1b[");
        put_number(uint32_t(first + 1));
        put(";");
        put_number(uint32_t(last + 1));
        put("r");
        // Setting the margins moves the cursor home on most terminals, not
        // on all: it is placed anew.
        terminal.shown_cursor = {-1, -1};
        put_cursor_move(0, edge);
        for (int32_t i = 0; i < count; ++i) put(lines > 0 ? "\x1b" "D" : "\x1b" "M");
        put_whole_margins();  // the whole terminal scrolls again
        terminal.shown_cursor = {-1, -1};
    }
    size_t width = size_t(terminal.columns);
    CharInfo* shown = terminal.shown;
    // What the terminal shows moved as the buffer's lines did. A line drawn
    // above as its buffer line shows it whole; one that showed its buffer
    // line before still does in the region, and beside it where the line
    // it came to showed its own (the buffer's cells beside the region do
    // not move); the lines that came in may differ.
    if (lines > 0) {
        std::memmove(shown + first * width, shown + (first + count) * width,
                     (last - first + 1 - count) * width * sizeof(CharInfo));
        std::fill(shown + (last + 1 - count) * width, shown + (last + 1) * width, blank_cell);
        for (int32_t y = first; y <= last - count; ++y)
            terminal.dirty[y] = !drawn[y + count] && (terminal.dirty[y] || terminal.dirty[y + count]);
        for (int32_t y = last - count + 1; y <= last; ++y) terminal.dirty[y] = true;
    } else {
        std::memmove(shown + (first + count) * width, shown + first * width,
                     (last - first + 1 - count) * width * sizeof(CharInfo));
        std::fill(shown + first * width, shown + (first + count) * width, blank_cell);
        for (int32_t y = last; y >= first + count; --y)
            terminal.dirty[y] = !drawn[y - count] && (terminal.dirty[y] || terminal.dirty[y - count]);
        for (int32_t y = first; y < first + count; ++y) terminal.dirty[y] = true;
    }
    return true;
}

void buffer_resized() {
    terminal.all_dirty = true;
}

void queue_key(const InputRecord& record) { queue_push(record); }

// The terminal hung up or cannot be read any more (it went away, or a
// background job of an orphaned group reads it): no key can come. A
// console window that is closed ends its program, so this ends the
// process too, through its usual end: the streams flushed and the terminal
// restored as far as it still can be.
[[noreturn]] void terminal_gone() { exit_process(terminal_gone_exit_code); }

bool gather_input(int32_t timeout_ms) {
    if (terminal.fd < 0) return false;
    present();
    int32_t wait = timeout_ms;
    for (;;) {
        pollfd ready = {terminal.fd, POLLIN, 0};
        int r = poll(&ready, 1, wait);
        if (r < 0) {
            if (errno != EINTR) break;
            present();  // a signal may have resized or resumed the terminal
            continue;
        }
        if (r == 0) {
            flush_keys(terminal.keys, queue_key);
            return true;
        }
        if (!(ready.revents & POLLIN)) break;
        uint8_t bytes[256];
        ssize_t n = read(terminal.fd, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        decode_keys(terminal.keys, bytes, uint32_t(n), queue_key);
        // The rest of a key's sequence follows its start at once.
        if (!decoder_waiting(terminal.keys)) return true;
        wait = 25;
    }
    terminal_gone();
}

void close() {
    if (terminal.output == nullptr) return;
    present();
    if (terminal.fd >= 0) {
        restore_terminal(false);
        remove_signal_handlers();
        ::close(terminal.fd);
        terminal.fd = -1;
    }
    terminal.output = nullptr;
}

const Backend terminal_backend = {initial_size,   screen_size,    window_origin, is_console_stream,
                                  cells_changed,  lines_scrolled, buffer_resized, present,
                                  follow_cursor,  gather_input,   close};

// The process's terminal as the output.
void write_device(const char* bytes, size_t n) { write_terminal(bytes, n); }
Coord device_size() {
    winsize size{};
    if (ioctl(terminal.fd, TIOCGWINSZ, &size) != 0) return {0, 0};
    return {size.ws_col, size.ws_row};
}
const TerminalOutput device = {write_device, device_size};

// Drawing through a test's output: no standard stream is that terminal and
// no key comes from it.
bool no_console_stream(int) { return false; }
bool no_input(int32_t) { return false; }
const Backend output_backend = {initial_size,   screen_size,    window_origin, no_console_stream,
                                cells_changed,  lines_scrolled, buffer_resized, present,
                                follow_cursor,  no_input,       close};

// What opening the terminal and opening a test's output share: the drawing
// state of a new, blank console window.
void start_drawing(const TerminalOutput* output) {
    terminal.output = output;
    terminal.window_top = 0;
    terminal.window_left = 0;
    terminal.shown_cursor_visible = true;
    terminal.size_changed = 0;
    terminal.resumed = 0;
    terminal.child_output_shown = false;
    read_size();
}

}  // namespace

const Backend* open_terminal_output(const TerminalOutput* output) {
    start_drawing(output);
    redraw_all();
    terminal.all_dirty = false;
    flush_output();
    return &output_backend;
}

const Backend* open_terminal() {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    termios mode;
    if (tcgetattr(fd, &mode) != 0) {
        ::close(fd);
        return nullptr;
    }
    terminal.fd = fd;
    terminal.saved_mode = mode;
    // No echo and no line collection: the console does both. Signal keys
    // stay, so Ctrl+C still ends the program; Enter arrives as a carriage
    // return; Ctrl+S and Ctrl+Q are keys. Output processing stays as it was.
    mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
    mode.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    terminal.raw_mode = mode;
    terminal.keys.count = 0;
    start_drawing(&device);
    install_signal_handlers();
    tcsetattr(fd, TCSADRAIN, &terminal.raw_mode);
    // A new console window is blank.
    redraw_all();
    terminal.all_dirty = false;
    flush_output();
    return &terminal_backend;
}

}  // namespace rt::platform::console
