// tmux_terminal.h - a program run in a terminal of its own: a detached tmux
// session on a private server, which needs no terminal of the test's and
// works where there is none (CI). The test types into it and reads back
// what the terminal shows.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace test {

class TmuxTerminal {
public:
    // The tmux program, "" when it is not installed.
    static std::string program();

    // Runs command (a shell command line) in a terminal of columns by lines
    // whose working directory is cwd.
    TmuxTerminal(const std::string& command, int columns, int lines, const std::string& cwd);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // Types text as it stands.
    void type(const std::string& text);
    // Presses keys by their tmux names ("Enter", "BSpace", "Up", "C-c").
    void press(const std::vector<std::string>& keys);

    // The lines the terminal shows, trailing blanks cut; with escapes, each
    // with the SGR sequences of its colours.
    std::vector<std::string> screen(bool escapes = false);
    // Waits (up to ten seconds) until some line shows text; false if none did.
    bool wait_for(const std::string& text);

    struct Cursor {
        int x, y;
        bool visible;
    };
    Cursor cursor();

private:
    std::string tmux(const std::vector<std::string>& arguments);
    std::string socket_;
};

// The SGR parameters that a line of screen(true) sets right before text.
std::set<int> colours_before(const std::string& line, const std::string& text);

}  // namespace test
