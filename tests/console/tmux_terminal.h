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
    // The tmux program, "" when there is none to drive: it is not
    // installed, or this is a Windows build.
    static std::string program();
    // Why program() is "", for the tests that skip.
    static std::string unavailable();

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

    // Copies all that the program writes to the terminal from now on, its
    // control sequences included, into the file path.
    void record_output(const std::string& path);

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

class TempDir;

// A shell line for a TmuxTerminal that runs command (after the shell text
// before, with after appended) and then shows how it ended with "rc=N",
// keeping the terminal's mode before and after in mode.before and
// mode.after of the working directory.
std::string run_keeping_mode(const std::string& command, const std::string& before = "",
                             const std::string& after = "");

// The terminal is back as it was found after run_keeping_mode's command: its
// mode, the shell's "rc=N" line in the terminal's own colours on line
// rc_line (from 0), right below the program's last one, and a visible
// cursor on the line after it. Adds test failures where it is not.
void expect_terminal_restored(TmuxTerminal& terminal, const TempDir& dir, int rc_line, const std::string& rc);

}  // namespace test
