// console_model_test_linux.cpp - the model's scroll against the plain way of
// filling what it vacates, cell by cell, over many random rectangles.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/linux/console_model.h"

namespace {

using namespace rt::platform;
using namespace rt::platform::console;

// The scroll's result the plain way: every cell of the clip that the moved
// rectangle covers takes its cell from before, every other cell of the
// source inside the clip takes fill.
std::vector<CharInfo> scrolled_cell_by_cell(const std::vector<CharInfo>& before, SmallRect source, SmallRect clip,
                                            Coord destination, CharInfo fill) {
    std::vector<CharInfo> after = before;
    // The offset is taken before the source is cut to the buffer. A source from column -2 sent to
    // column 0 moves by 2, so its column 0 lands on column 2; measured after the cut, the offset
    // would be 0.
    int32_t dx = destination.x - source.left, dy = destination.y - source.top;
    if (!clip_to_buffer(source) || !clip_to_buffer(clip)) return after;
    SmallRect target = {source.left + dx, source.top + dy, source.right + dx, source.bottom + dy};
    // The target is narrowed to the clip here, which is why landed needs no test of the clip.
    bool moves = intersect(target, clip);
    auto at = [](int32_t x, int32_t y) { return size_t(y * model.width + x); };
    for (int32_t y = 0; y < model.height; ++y) {
        for (int32_t x = 0; x < model.width; ++x) {
            bool in_clip = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
            bool landed = moves && x >= target.left && x <= target.right && y >= target.top && y <= target.bottom;
            bool in_source = x >= source.left && x <= source.right && y >= source.top && y <= source.bottom;
            if (landed) {
                after[at(x, y)] = before[at(x - dx, y - dy)];
            } else if (in_clip && in_source) {
                after[at(x, y)] = fill;
            }
        }
    }
    return after;
}

TEST(ConsoleModel, AScrollFillsTheCellsItVacatesAndNoOthers) {
    // The fixed seed gives the same rounds on every run, so a reported round can be repeated.
    std::mt19937 random(29);
    auto below = [&](int n) { return int32_t(random() % unsigned(n)); };
    model_setup();
    for (int round = 0; round < 3000; ++round) {
        create(1 + below(90), 1 + below(40));
        // Characters run from '!' to 'z' and are never blank, so a cell filled with ' ' always
        // differs from what it held.
        for (int32_t i = 0; i < model.width * model.height; ++i)
            model_cells[i] = {uint8_t('!' + below(90)), uint16_t(below(256))};
        std::vector<CharInfo> before(model_cells, model_cells + model.width * model.height);
        auto any_rect = [&]() {
            // Corners start up to 3 cells outside the buffer on either side. The right edge can be
            // left - 1, an empty rectangle, or reach well past the buffer.
            SmallRect r = {below(model.width + 6) - 3, below(model.height + 6) - 3, 0, 0};
            r.right = r.left + below(model.width + 3) - 1;
            r.bottom = r.top + below(model.height + 3) - 1;
            return r;
        };
        SmallRect source = any_rect(), clip = below(3) == 0 ? SmallRect{0, 0, model.width - 1, model.height - 1}
                                                            : any_rect();
        // Moves of up to a full width and height either way, including none at all.
        Coord destination = {source.left + below(2 * model.width + 1) - model.width,
                             source.top + below(2 * model.height + 1) - model.height};
        CharInfo fill = {' ', uint16_t(below(256))};
        std::vector<CharInfo> expected = scrolled_cell_by_cell(before, source, clip, destination, fill);
        SmallRect changed;
        scroll(source, clip, destination, fill, &changed);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(model_cells[i].character, expected[i].character) << "round " << round << ", cell " << i;
            ASSERT_EQ(model_cells[i].attributes, expected[i].attributes) << "round " << round << ", cell " << i;
        }
    }
    // Leaves the model freshly set up for tests that run later in the same process.
    model_setup();
}

}  // namespace
