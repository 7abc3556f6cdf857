// vt100_terminal.cpp - the replay tests' terminal: a parser for ECMA-48
// control sequences that acts on the VT100's share of them.
#include "console/vt100_terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace test {

namespace {

// Acts as the terminal that a renderer writes to. feed() runs each byte through a three-state
// parser and hands finished pieces to control(), escape(), control_sequence() or print(), which
// move the cursor and change a grid of cells stored row by row. print() stamps the pen's colours
// on each glyph, and index() and reverse_index() scroll between the margins. Input it does not
// handle becomes a complaint instead of an error, so a test has to look at complaints() as well as
// at the cells.
constexpr uint8_t escape_byte = 0x1B, cancel = 0x18, substitute = 0x1A;

// The numbers of a sequence's parameters; an empty one is 0.
std::vector<int> numbers(const std::string& parameters) {
    // Starting with one 0 means the result is never empty, so callers may read n[0] unchecked: ""
    // gives {0} and "5;" gives {5, 0}.
    std::vector<int> result(1, 0);
    for (char c : parameters) {
        if (c == ';') {
            result.push_back(0);
        } else if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing int, here and where a count is
            // later added to a position.
            result.back() = std::min(result.back() * 10 + (c - '0'), 100000);
        }
    }
    return result;
}

// A parameter that counts something: 0 or missing means 1.
int count_at(const std::vector<int>& n, size_t i) { return i < n.size() && n[i] > 0 ? n[i] : 1; }

}  // namespace

// Rows count from 0 and both margins are inclusive, so 24 lines scroll as rows 0 to 23 at first.
Vt100Terminal::Vt100Terminal(int columns, int lines)
    : columns_(columns), lines_(lines), cells_(size_t(columns * lines)), bottom_(lines - 1) {}

void Vt100Terminal::resize(int columns, int lines) {
    columns_ = columns;
    lines_ = lines;
    Cell mark;
    mark.code_point = '#';
    cells_.assign(size_t(columns * lines), mark);
    // print() writes at the cursor without a range check, so it is pulled inside the new size:
    // column 79 becomes 39 when 40 columns are left.
    x_ = std::min(x_, columns - 1);
    y_ = std::min(y_, lines - 1);
    wrap_pending_ = false;
    top_ = 0;
    bottom_ = lines - 1;
}

void Vt100Terminal::complain(const std::string& what) {
    // Only the first 20 are kept, so the size of the list is no count of all that went wrong.
    if (complaints_.size() < 20) complaints_.push_back(what);
}

std::string Vt100Terminal::sequence_text(uint8_t final) const {
    return "ESC [" + parameters_ + intermediates_ + std::string(1, char(final));
}

void Vt100Terminal::feed(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = uint8_t(bytes[i]);
        // These act in every state: they end a sequence being received.
        if (c == cancel || c == substitute) {
            state_ = State::ground;
            utf8_left_ = 0;
            continue;
        }
        if (c == escape_byte) {
            // An ESC inside an unfinished sequence drops that sequence and starts a new one.
            state_ = State::escape;
            intermediates_.clear();
            utf8_left_ = 0;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            // Controls act inside a sequence too, as on a VT100.
            if (c != 0x7F) control(c);
            continue;
        }
        switch (state_) {
            case State::escape:
                if (c >= 0x20 && c <= 0x2F) {
                    intermediates_ += char(c);
                } else if (c == '[' && intermediates_.empty()) {
                    // A '[' opens a sequence only right after ESC; after an intermediate byte it
                    // is a final byte like others.
                    state_ = State::sequence;
                    parameters_.clear();
                } else {
                    state_ = State::ground;
                    escape(c);
                }
                break;
            case State::sequence:
                if (c >= 0x30 && c <= 0x3F) {
                    parameters_ += char(c);
                } else if (c >= 0x20 && c <= 0x2F) {
                    intermediates_ += char(c);
                } else {
                    state_ = State::ground;
                    control_sequence(c);
                }
                break;
            case State::ground:
                if (c < 0x80) {
                    // An ASCII byte abandons a multi-byte character that is still incomplete, and
                    // nothing is shown for it.
                    utf8_left_ = 0;
                    print(c);
                } else if (c < 0xC0) {
                    if (utf8_left_ == 0) {
                        complain("a UTF-8 continuation byte on its own");
                        continue;
                    }
                    // Each continuation byte adds six bits; the glyph is printed when the last one
                    // is in.
                    utf8_code_ = (utf8_code_ << 6) | (c & 0x3F);
                    if (--utf8_left_ == 0) print(utf8_code_);
                } else {
                    utf8_left_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
                    // The mask keeps the lead byte's payload bits. For E2 94 80 two bytes are left
                    // and the mask is 0x0F, so the code goes 0x2, 0x94, 0x2500.
                    utf8_code_ = c & (0x3F >> utf8_left_);
                }
                break;
        }
    }
}

void Vt100Terminal::control(uint8_t c) {
    switch (c) {
        case 0x00:  // NUL: nothing
        case 0x07:  // BEL: a sound
            break;
        case 0x08:  // BS
            x_ = std::max(0, x_ - 1);
            wrap_pending_ = false;
            break;
        case 0x09:  // HT: tab stops every 8 columns
            // From column 0 or 7 this goes to 8, from 8 to 16; in 80 columns, 75 would give 80 and
            // stops at 79.
            x_ = std::min(columns_ - 1, (x_ / 8 + 1) * 8);
            wrap_pending_ = false;
            break;
        case 0x0A:  // LF, VT, FF: the next line, scrolling at the bottom margin
        case 0x0B:
        case 0x0C:
            // The column stays as it is; only a CR returns it to 0.
            index();
            break;
        case 0x0D:  // CR
            x_ = 0;
            wrap_pending_ = false;
            break;
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "the control character %d", c);
            complain(text);
        }
    }
}

void Vt100Terminal::escape(uint8_t final) {
    if (!intermediates_.empty()) {
        // Character set designations (ESC ( B): nothing that shows here.
        if (intermediates_.size() == 1 && (intermediates_[0] == '(' || intermediates_[0] == ')')) return;
        complain("ESC " + intermediates_ + std::string(1, char(final)));
        return;
    }
    switch (final) {
        case 'D': index(); break;
        case 'M': reverse_index(); break;
        case 'E':
            x_ = 0;
            index();
            break;
        case '7':
            saved_x_ = x_, saved_y_ = y_, saved_pen_ = pen_;
            break;
        case '8':
            // Without an earlier ESC 7 this goes to the top left corner with the default pen, the
            // saved members' initial values.
            x_ = saved_x_, y_ = saved_y_, pen_ = saved_pen_;
            wrap_pending_ = false;
            break;
        case '=':  // keypad modes
        case '>': break;
        case 'c': {
            // A reset replaces the whole object, so the complaints are carried over; otherwise a
            // renderer's ESC c would wipe the record of what came before it.
            std::vector<std::string> kept = complaints_;
            *this = Vt100Terminal(columns_, lines_);
            complaints_ = kept;
            break;
        }
        default: complain("ESC " + std::string(1, char(final)));
    }
}

void Vt100Terminal::control_sequence(uint8_t final) {
    bool private_marker = !parameters_.empty() && parameters_[0] == '?';
    std::vector<int> n = numbers(private_marker ? parameters_.substr(1) : parameters_);
    if (!intermediates_.empty()) {
        // The cursor's style (CSI n SP q), which a VT100 ignores; a terminal
        // whose parser ends the sequence at the blank shows the 'q' (pyte
        // does), and so does this one.
        if (intermediates_ == " " && final == 'q' && !private_marker) {
            print('q');
            return;
        }
        complain(sequence_text(final));
        return;
    }
    if (private_marker) {
        if (final != 'h' && final != 'l') {
            complain(sequence_text(final));
            return;
        }
        // One sequence may set several modes: ESC [?7;25h turns on both line wrap and the cursor.
        for (int mode : n) {
            if (mode == 7) {
                autowrap_ = final == 'h';
                wrap_pending_ = false;
            } else if (mode == 25) {
                cursor_visible_ = final == 'h';
            } else {
                complain(sequence_text(final));
            }
        }
        return;
    }
    switch (final) {
        // The margin stops only a cursor that starts at or below it. With top_ at 5, ten lines up
        // from row 7 ends on row 5, but from row 3 on row 0. CSI B mirrors this at the bottom
        // margin.
        case 'A': y_ = std::max(y_ < top_ ? 0 : top_, y_ - count_at(n, 0)); break;
        case 'B': y_ = std::min(y_ > bottom_ ? lines_ - 1 : bottom_, y_ + count_at(n, 0)); break;
        case 'C': x_ = std::min(columns_ - 1, x_ + count_at(n, 0)); break;
        case 'D': x_ = std::max(0, x_ - count_at(n, 0)); break;
        case 'H':
        case 'f':
            // Positions arrive counted from 1 and are clamped, so ESC [H goes to the top left and
            // ESC [999;999H to the bottom right corner.
            y_ = std::min(lines_, count_at(n, 0)) - 1;
            x_ = std::min(columns_, count_at(n, 1)) - 1;
            break;
        case 'J':
            check_blank_pen("an erase of the screen");
            if (n[0] == 0) {
                erase(x_, y_, columns_ - 1, lines_ - 1);
            } else if (n[0] == 1) {
                erase(0, 0, x_, y_);
            } else if (n[0] == 2) {
                erase(0, 0, columns_ - 1, lines_ - 1);
            } else {
                complain(sequence_text(final));
            }
            break;
        case 'K':
            check_blank_pen("an erase of a line");
            if (n[0] == 0) {
                erase(x_, y_, columns_ - 1, y_);
            } else if (n[0] == 1) {
                erase(0, y_, x_, y_);
            } else if (n[0] == 2) {
                erase(0, y_, columns_ - 1, y_);
            } else {
                complain(sequence_text(final));
            }
            break;
        case 'm': select_graphic_rendition(); break;
        case 'r': {
            // A missing or zero bottom means the last line: ESC [2;5r gives rows 1 to 4, ESC [r
            // the whole screen.
            int top = count_at(n, 0) - 1, bottom = n.size() > 1 && n[1] > 0 ? n[1] - 1 : lines_ - 1;
            bottom = std::min(bottom, lines_ - 1);
            // A region needs at least two lines; otherwise the margins and the cursor stay as they
            // were.
            if (top < bottom) {
                top_ = top;
                bottom_ = bottom;
                x_ = y_ = 0;  // the VT100 homes the cursor
            }
            break;
        }
        default:
            // CSI S and CSI T, CSI L and CSI M among them.
            complain(sequence_text(final));
            // Returning here leaves a pending wrap in place, as a sequence that does nothing
            // should.
            return;
    }
    // Colour changes come through here too, so after one the next glyph overwrites the last column
    // instead of wrapping.
    wrap_pending_ = false;
}

void Vt100Terminal::select_graphic_rendition() {
    // Parameters apply from left to right, so "0;31" resets and then sets red; ESC [m arrives as a
    // single 0 and resets.
    for (int p : numbers(parameters_)) {
        if (p == 0) {
            pen_ = Cell();
        } else if (p == 1 || p == 22) {
            complain("bold, which this terminal does not keep");
        } else if (p == 4) {
            pen_.underline = true;
        } else if (p == 24) {
            pen_.underline = false;
        } else if (p == 7) {
            pen_.reverse = true;
        } else if (p == 27) {
            pen_.reverse = false;
        } else if (p >= 30 && p <= 37) {
            pen_.foreground = p - 30;
        } else if (p == 39) {
            pen_.foreground = -1;
        } else if (p >= 40 && p <= 47) {
            pen_.background = p - 40;
        } else if (p == 49) {
            pen_.background = -1;
        } else if (p >= 90 && p <= 97) {
            // Bright colours follow the eight plain ones: 91 is stored as 9.
            pen_.foreground = p - 90 + 8;
        } else if (p >= 100 && p <= 107) {
            pen_.background = p - 100 + 8;
        } else {
            complain("SGR " + std::to_string(p));
        }
    }
}

void Vt100Terminal::print(uint32_t code_point) {
    // The wrap waits for the next glyph. Filling the last column of the bottom line therefore does
    // not scroll by itself, and a CR or cursor move in between cancels the wrap.
    if (wrap_pending_ && autowrap_) {
        x_ = 0;
        index();
    }
    wrap_pending_ = false;
    Cell c = pen_;
    // The pen carries only colours and marks; its own code point is always replaced here.
    c.code_point = code_point;
    cells_[size_t(y_ * columns_ + x_)] = c;
    if (x_ < columns_ - 1) {
        ++x_;
    } else {
        wrap_pending_ = true;  // without line wrap the next glyph overwrites this one
    }
}

void Vt100Terminal::index() {
    wrap_pending_ = false;
    // Only a cursor exactly on the bottom margin scrolls. Below the margin it moves down to the
    // last line and then stays there.
    if (y_ == bottom_) {
        // A wrap in print() comes this way too, so coloured text that runs over the end of the
        // bottom line is reported.
        check_blank_pen("a scroll");
        scroll_region(top_, bottom_, 1);
    } else if (y_ < lines_ - 1) {
        ++y_;
    }
}

void Vt100Terminal::reverse_index() {
    wrap_pending_ = false;
    // The mirror of index(): on the top margin the region moves down, and above it the cursor
    // climbs to row 0.
    if (y_ == top_) {
        check_blank_pen("a scroll");
        scroll_region(top_, bottom_, -1);
    } else if (y_ > 0) {
        --y_;
    }
}

void Vt100Terminal::scroll_region(int first, int last, int lines) {
    // row(last + 1) is the end of the region, which for the last line is the end of cells_.
    auto row = [&](int y) { return cells_.begin() + y * columns_; };
    // Only the sign of lines counts; the region moves by one row either way.
    if (lines > 0) {
        std::copy(row(first + 1), row(last + 1), row(first));
        std::fill(row(last), row(last + 1), Cell());
    } else {
        // The ranges overlap, so the copy runs from the end; a forward copy would overwrite rows
        // before they were moved.
        std::copy_backward(row(first), row(last), row(last + 1));
        std::fill(row(first), row(first + 1), Cell());
    }
}

void Vt100Terminal::erase(int from_x, int from_y, int to_x, int to_y) {
    // Both ends are included and the range runs on across rows: from (10, 2) to (79, 23) in 80
    // columns it clears cells 170 to 1919.
    for (int i = from_y * columns_ + from_x; i <= to_y * columns_ + to_x; ++i) cells_[size_t(i)] = Cell();
}

void Vt100Terminal::check_blank_pen(const char* what) {
    // Reverse counts because it puts the foreground colour behind the blanks; a foreground colour
    // alone raises no complaint.
    if (pen_.background != -1 || pen_.reverse) complain(std::string(what) + " in colours not the terminal's own");
}

}  // namespace test
