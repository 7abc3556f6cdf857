// vt100_terminal.h - a small VT100-class terminal for the renderer's replay
// tests: it takes the bytes a terminal is sent and keeps the screen they
// make. It knows only what such terminals have (cursor moves, erasing,
// colours, scrolling margins with index and reverse index, line wrap and
// cursor visibility); a sequence it lacks (CSI S and CSI T among them) does
// nothing, as on such a terminal, and is kept in complaints, so a renderer
// that leans on one is caught even where the screen happens to come out
// right. So is an erase or a scroll made while the colours are not the
// terminal's own, which terminals fill differently. The cursor style of
// xterm (CSI n SP q) shows its final byte, as on terminals whose parsers
// end a sequence at its blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

class Vt100Terminal {
public:
    struct Cell {
        uint32_t code_point = ' ';
        int foreground = -1;  // -1 the terminal's own colour, else 0-15 (8-15 bright)
        int background = -1;
        bool underline = false;
        bool reverse = false;
        bool operator==(const Cell& other) const {
            return code_point == other.code_point && foreground == other.foreground &&
                   background == other.background && underline == other.underline && reverse == other.reverse;
        }
        bool operator!=(const Cell& other) const { return !(*this == other); }
    };

    Vt100Terminal(int columns, int lines);

    // Takes bytes as the terminal receives them; a sequence may be cut
    // anywhere between two calls.
    void feed(const char* bytes, size_t n);

    // The window changed size. What a terminal shows then differs from one
    // to the next, so every cell becomes a mark that no drawing leaves.
    void resize(int columns, int lines);

    int columns() const { return columns_; }
    int lines() const { return lines_; }
    const Cell& at(int x, int y) const { return cells_[size_t(y * columns_ + x)]; }
    int cursor_x() const { return x_; }
    int cursor_y() const { return y_; }
    bool cursor_visible() const { return cursor_visible_; }

    // What the terminal did not understand or could not do alike everywhere.
    const std::vector<std::string>& complaints() const { return complaints_; }

private:
    void control(uint8_t c);
    void escape(uint8_t final);
    void control_sequence(uint8_t final);
    void select_graphic_rendition();
    void print(uint32_t code_point);
    void index();
    void reverse_index();
    void scroll_region(int first, int last, int lines);  // up when lines > 0
    void erase(int from_x, int from_y, int to_x, int to_y);
    void check_blank_pen(const char* what);
    void complain(const std::string& what);
    std::string sequence_text(uint8_t final) const;

    int columns_, lines_;
    std::vector<Cell> cells_;
    int x_ = 0, y_ = 0;
    bool wrap_pending_ = false;  // a glyph went into the last column
    bool autowrap_ = true;
    bool cursor_visible_ = true;
    int top_ = 0, bottom_;  // scrolling margins
    Cell pen_;              // the colours and marks of the next glyph
    int saved_x_ = 0, saved_y_ = 0;
    Cell saved_pen_;

    enum class State { ground, escape, sequence } state_ = State::ground;
    std::string parameters_;     // of the sequence being received, with its private marker
    std::string intermediates_;  // its bytes 0x20-0x2F
    uint32_t utf8_code_ = 0;     // a UTF-8 character being received
    int utf8_left_ = 0;

    std::vector<std::string> complaints_;
};

}  // namespace test
