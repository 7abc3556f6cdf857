// console_model.cpp - cells, clipping, scrolling and the input queue.
#include "platform/linux/console_model.h"

#include <algorithm>
#include <cstring>

namespace rt::platform::console {

CharInfo model_cells[console_cell_limit];
// Set before any initialiser runs (all zeros), as the terminal's record is:
// a fatal error in a global variable's initialiser, before main, may open
// the console.
constinit Model model{};

void model_setup() { model = Model{.generation = model.generation}; }

void create(int32_t width, int32_t height) {
    model.exists = true;
    ++model.generation;
    model.width = width;
    model.height = height;
    std::fill_n(model_cells, width * height, blank_cell);
    model.cursor = {0, 0};
    model.attribute = default_attribute;
    model.cursor_info = {25, true};
    model.cursor_changed = false;
    model.input_mode = enable_processed_input | enable_line_input | enable_echo_input;
    model.output_mode = enable_processed_output | enable_wrap_at_eol_output;
    queue_clear();
}

void resize(int32_t width, int32_t height) {
    // Rebuild in place: going wider moves rows apart, so walk from the last
    // row when growing and from the first when shrinking.
    int32_t keep_columns = std::min(width, model.width), keep_rows = std::min(height, model.height);
    CharInfo* cells = model_cells;
    auto move_row = [&](int32_t y) {
        std::memmove(cells + y * width, cells + y * model.width, size_t(keep_columns) * sizeof(CharInfo));
        std::fill(cells + y * width + keep_columns, cells + (y + 1) * width, blank_cell);
    };
    if (width > model.width) {
        for (int32_t y = keep_rows - 1; y >= 0; --y) move_row(y);
    } else {
        for (int32_t y = 0; y < keep_rows; ++y) move_row(y);
    }
    std::fill(cells + keep_rows * width, cells + height * width, blank_cell);
    model.width = width;
    model.height = height;
    model.cursor.x = std::min(model.cursor.x, width - 1);
    model.cursor.y = std::min(model.cursor.y, height - 1);
}

// Edges are inclusive. r is overwritten even when the result is false, and is then inverted.
bool intersect(SmallRect& r, const SmallRect& other) {
    r.left = std::max(r.left, other.left);
    r.top = std::max(r.top, other.top);
    r.right = std::min(r.right, other.right);
    r.bottom = std::min(r.bottom, other.bottom);
    return r.left <= r.right && r.top <= r.bottom;
}

bool clip_to_buffer(SmallRect& r) { return intersect(r, SmallRect{0, 0, model.width - 1, model.height - 1}); }

bool scroll(SmallRect source, SmallRect clip, Coord destination, CharInfo fill, SmallRect* changed) {
    // The destination places the rectangle as given; cutting it to the
    // buffer afterwards does not move it.
    int32_t dx = destination.x - source.left, dy = destination.y - source.top;
    if (!clip_to_buffer(source) || !clip_to_buffer(clip)) return false;
    // Where the moved cells land, inside the clip.
    SmallRect target = {source.left + dx, source.top + dy, source.right + dx, source.bottom + dy};
    bool moves = intersect(target, clip);
    if (moves && dx == 0 && target.left == 0 && target.right == model.width - 1) {
        // Whole rows moved up or down: one block.
        std::memmove(&cell(0, target.top), &cell(0, target.top - dy),
                     size_t(target.bottom - target.top + 1) * size_t(model.width) * sizeof(CharInfo));
    } else if (moves) {
        // Copy row by row in the order that reads every source row before it
        // is overwritten; memmove takes care of overlap within a row.
        int32_t first = target.top, last = target.bottom, step = 1;
        if (dy > 0) std::swap(first, last), step = -1;
        for (int32_t y = first;; y += step) {
            std::memmove(&cell(target.left, y), &cell(target.left - dx, y - dy),
                         size_t(target.right - target.left + 1) * sizeof(CharInfo));
            if (y == last) break;
        }
    }
    // The cells of the source inside the clip that nothing landed on: on a
    // line the target does not reach, all of them; on one it does, those
    // left and right of it.
    SmallRect vacated = source;
    bool any_vacated = intersect(vacated, clip);
    if (any_vacated) {
        for (int32_t y = vacated.top; y <= vacated.bottom; ++y) {
            CharInfo* line = &cell(0, y);
            if (!moves || y < target.top || y > target.bottom) {
                std::fill(line + vacated.left, line + vacated.right + 1, fill);
                continue;
            }
            std::fill(line + vacated.left, line + std::max(vacated.left, std::min(target.left, vacated.right + 1)),
                      fill);
            std::fill(line + std::min(vacated.right + 1, std::max(target.right + 1, vacated.left)),
                      line + vacated.right + 1, fill);
        }
    }
    if (!moves && !any_vacated) return false;
    SmallRect all = any_vacated ? vacated : target;
    if (moves && any_vacated) {
        all.left = std::min(vacated.left, target.left);
        all.top = std::min(vacated.top, target.top);
        all.right = std::max(vacated.right, target.right);
        all.bottom = std::max(vacated.bottom, target.bottom);
    }
    *changed = all;
    return true;
}

// Runs on from row to row and stops at the buffer's end, returning the cells set. At width 80, x
// 78 and length 5 give runs of 2 and 3.
uint32_t fill(Coord start, uint32_t length, void (*set)(CharInfo&, uint32_t value), uint32_t value,
              void (*changed)(const SmallRect&)) {
    if (!inside(start)) return 0;
    uint32_t done = 0;
    int32_t x = start.x, y = start.y;
    while (done < length && y < model.height) {
        // The minimum is taken unsigned, so a huge length is cut to the row before the conversion
        // to int32_t.
        int32_t run = int32_t(std::min<uint32_t>(length - done, uint32_t(model.width - x)));
        for (int32_t i = 0; i < run; ++i) set(cell(x + i, y), value);
        changed(SmallRect{x, y, x + run - 1, y});
        done += uint32_t(run);
        x = 0;
        ++y;
    }
    return done;
}

bool queue_push(const InputRecord& record) {
    // When full, the new record is refused and the older ones stay.
    if (model.queue_count == input_queue_size) return false;
    model.queue[(model.queue_head + model.queue_count) % input_queue_size] = record;
    ++model.queue_count;
    return true;
}

bool queue_pop(InputRecord* record) {
    if (model.queue_count == 0) return false;
    *record = model.queue[model.queue_head];
    model.queue_head = (model.queue_head + 1) % input_queue_size;
    --model.queue_count;
    return true;
}

// Index 0 is the oldest record. The pointer is into the ring itself, so later pushes can overwrite
// what it shows.
const InputRecord* queue_at(uint32_t index) {
    if (index >= model.queue_count) return nullptr;
    return &model.queue[(model.queue_head + index) % input_queue_size];
}

void queue_clear() {
    model.queue_head = 0;
    model.queue_count = 0;
}

}  // namespace rt::platform::console
