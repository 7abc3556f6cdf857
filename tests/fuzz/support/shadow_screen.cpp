// shadow_screen.cpp - the shadow screen.
#include "support/shadow_screen.h"

#include <algorithm>
#include <cstdio>

#include "platform/linux/console_model.h"

namespace fuzz {

namespace {
// Draws text on a grid of cells and compares the grid with the console's model. write() settles
// wrapping, cutting and tabs by column, which counts from 1 against the margin, while put() and
// line_break() move x and y, which count from 0 and index the cells. The two positions advance
// together in put(), but a narrow buffer can end before the margin does. cells must hold width *
// height entries, so resize() replaces all three.
constexpr int32_t drawn_columns = 80;
constexpr rt::platform::CharInfo blank = {' ', rt::platform::default_attribute};
}  // namespace

ShadowScreen::ShadowScreen(int32_t w, int32_t h) : width(w), height(h), cells(size_t(w * h), blank) {}

void ShadowScreen::put(uint8_t c) {
    // Past the buffer's edge or column 80 nothing is drawn, yet x and column still advance, so
    // that wrapping goes by the margin alone.
    if (x < std::min(width, drawn_columns)) cells[size_t(y * width + x)] = {c, attribute};
    ++x;
    ++column;
}

void ShadowScreen::line_break(char c) {
    x = 0;
    if (c != '\n') return;
    if (y < height - 1) {
        ++y;
        return;
    }
    int32_t moved = std::min(width, drawn_columns);
    // Runs from the top so that each row is copied before it is overwritten; columns beyond 80
    // stay where they are.
    for (int32_t row = 0; row + 1 < height; ++row)
        std::copy_n(&cells[size_t((row + 1) * width)], moved, &cells[size_t(row * width)]);
    std::fill_n(&cells[size_t((height - 1) * width)], moved, rt::platform::CharInfo{' ', attribute});
}

void ShadowScreen::write(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        // A full line breaks only when another character comes: at margin 80, 80 letters leave
        // column at 81 and the next one wraps. If that one is a line feed, it then breaks the line
        // a second time.
        if (column > margin()) {
            if (wrap) {
                column = 1;
                line_break('\n');
            } else if (c != '\n' && c != '\r') {
                continue;
            }
        }
        if (c == '\t') {
            // From column 3 the stop is 9, so blanks fill columns 3 to 8.
            int32_t stop = ((column - 1) / 8 + 1) * 8 + 1;  // columns 9, 17, 25, ...
            int32_t last = std::min(stop - 1, margin());
            while (column <= last) put(' ');
        } else if (c == '\n' || c == '\r') {
            line_break(c);
            column = 1;
        } else if (column <= margin()) {
            put(uint8_t(c));
        }
    }
}

void ShadowScreen::set_cursor(int32_t line, int32_t col) {
    x = col - 1;
    y = line - 1;
    column = col;
}

void ShadowScreen::resize(int32_t w, int32_t h) {
    std::vector<rt::platform::CharInfo> resized(size_t(w * h), blank);
    // Source rows are spaced by the old width and target rows by the new, so width may change only
    // after the copy.
    for (int32_t row = 0; row < std::min(h, height); ++row)
        std::copy_n(&cells[size_t(row * width)], std::min(w, width), &resized[size_t(row * w)]);
    cells.swap(resized);
    width = w;
    height = h;
    x = std::min(x, w - 1);
    y = std::min(y, h - 1);
}

std::string ShadowScreen::line(int32_t row) const {
    std::string text;
    for (int32_t col = 0; col < width; ++col) text += char(cells[size_t(row * width + col)].character);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, which leaves an empty text.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string compare_with_console(const ShadowScreen& shadow, bool with_attributes) {
    using rt::platform::console::model;
    char text[200];
    // Checked first because the loops below index both screens by the shadow's size.
    if (model.width != shadow.width || model.height != shadow.height) {
        std::snprintf(text, sizeof text, "the console is %d by %d, the shadow %d by %d", int(model.width),
                      int(model.height), int(shadow.width), int(shadow.height));
        return text;
    }
    for (int32_t y = 0; y < shadow.height; ++y) {
        for (int32_t x = 0; x < shadow.width; ++x) {
            const rt::platform::CharInfo& got = rt::platform::console::cell(x, y);
            const rt::platform::CharInfo& want = shadow.cells[size_t(y * shadow.width + x)];
            if (got.character != want.character || (with_attributes && got.attributes != want.attributes)) {
                std::snprintf(text, sizeof text, "cell (%d, %d) holds %d in %#x, the shadow %d in %#x", int(x),
                              int(y), got.character, got.attributes, want.character, want.attributes);
                std::string report = text;
                report += "\nconsole line: ";
                for (int32_t k = 0; k < model.width; ++k) report += char(rt::platform::console::cell(k, y).character);
                report += "\nshadow line:  " + shadow.line(y);
                return report;
            }
        }
    }
    return "";
}

}  // namespace fuzz
