// console_model.h - the console's screen buffer and input queue as plain
// memory, with the clipping and moving of cells that the console calls
// share. Nothing here draws or reads a terminal; the backends do.
#pragma once

#include <cstdint>

#include "platform/console_host.h"

namespace rt::platform::console {

constexpr int32_t max_columns = 1024;
constexpr uint32_t input_queue_size = 512;

// The cells of the buffer, row after row, model.width cells each. They live
// in a static array, so that making the console never asks the heap for
// anything: a fatal error for running out of memory still reaches the
// screen. They stand apart from the record, which is made afresh by
// assignment, and need no clearing then: create fills them.
extern CharInfo model_cells[console_cell_limit];

// The one console of the process. Everything but exists and generation is
// set by create.
struct Model {
    // Between alloc_console and free_console.
    bool exists = false;
    // Counts consoles made, so that old handles stop working. It goes on
    // counting through model_setup, so that a handle kept from before a
    // start-up never works on a later console either.
    uint32_t generation = 0;
    // The buffer's columns and lines.
    int32_t width = 0, height = 0;
    // Where the next cell write of the program goes.
    Coord cursor = {};
    // The current attribute, for text drawn next.
    uint16_t attribute = 0;
    // Shape and visibility of the cursor.
    CursorInfo cursor_info = {};
    // The program set the cursor shape, so the terminal's must be restored.
    bool cursor_changed = false;
    // The console input's and the screen buffer's modes.
    uint32_t input_mode = 0, output_mode = 0;
    // Ring of input records, oldest at queue_head: the keys taken in and
    // not yet read.
    InputRecord queue[input_queue_size] = {};
    uint32_t queue_head = 0, queue_count = 0;
};
extern Model model;

// Makes the record afresh, as a new process has it: no console and no
// input. The console host's set-up calls it once no console exists.
void model_setup();

inline CharInfo& cell(int32_t x, int32_t y) { return model_cells[y * model.width + x]; }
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
