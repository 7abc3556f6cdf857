// console_model.h - the console's screen buffer and input queue as plain
// memory, with the clipping and moving of cells that the console calls
// share. Nothing here draws or reads a terminal; the backends do.
#pragma once

#include <cstdint>

#include "platform/console_host.h"

namespace rt::platform::console {

constexpr int32_t max_columns = 1024;
constexpr uint32_t input_queue_size = 512;

// The one console of the process. The cells live in a static array, so that
// making the console never asks the heap for anything: a fatal error for
// running out of memory still reaches the screen.
struct Model {
    bool exists;          // between alloc_console and free_console
    uint32_t generation;  // counts consoles made, so that old handles stop working
    int32_t width, height;
    CharInfo cells[console_cell_limit];  // row after row, width cells each
    Coord cursor;
    uint16_t attribute;      // the current attribute, for text drawn next
    CursorInfo cursor_info;  // shape and visibility of the cursor
    bool cursor_changed;     // the program set the cursor shape, so the terminal's must be restored
    uint32_t input_mode, output_mode;
    InputRecord queue[input_queue_size];  // ring of input records, oldest at queue_head
    uint32_t queue_head, queue_count;
};
extern Model model;

inline CharInfo& cell(int32_t x, int32_t y) { return model.cells[y * model.width + x]; }
inline bool inside(Coord c) { return c.x >= 0 && c.y >= 0 && c.x < model.width && c.y < model.height; }
constexpr CharInfo blank_cell = {' ', default_attribute};

// A fresh buffer of width by height blank cells in the default attribute,
// the cursor at the top left, modes 7 (input) and 3 (output).
void create(int32_t width, int32_t height);

// A new size, keeping the top left cells that still fit; the cursor moves
// inside. The caller checked the size.
void resize(int32_t width, int32_t height);

// r cut to the buffer; false when nothing of it is left.
bool clip_to_buffer(SmallRect& r);

// The cells of r cut to both rectangles; false when they do not meet.
bool intersect(SmallRect& r, const SmallRect& other);

// Copies the moved cells and fills the vacated ones, as
// scroll_console_screen_buffer describes. changed receives the cells that
// may differ afterwards; false when none do.
bool scroll(SmallRect scroll_rect, SmallRect clip, Coord destination, CharInfo fill, SmallRect* changed);

// Sets length cells from start onwards, line after line, through set; the
// cells touched are reported through changed (one rectangle per line).
uint32_t fill(Coord start, uint32_t length, void (*set)(CharInfo&, uint32_t value), uint32_t value,
              void (*changed)(const SmallRect&));

// The input queue.
bool queue_push(const InputRecord& record);
bool queue_pop(InputRecord* record);
const InputRecord* queue_at(uint32_t index);  // null past the end
void queue_clear();

}  // namespace rt::platform::console
