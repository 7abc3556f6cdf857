// tmux_terminal.cpp - driving a detached tmux session.
#include "console/tmux_terminal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace test {

// Drives a real tmux: each TmuxTerminal starts a server behind its own socket in the working
// directory, and later calls run the tmux client against that socket through tmux(). Keys go in
// with send-keys, and screen() and cursor() parse the text that comes back. The program in the
// pane runs at its own pace, so wait_for() has to come before a read that depends on its output.
// run_keeping_mode() builds the shell line whose mode files and rc line expect_terminal_restored()
// checks.
std::string TmuxTerminal::program() {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        std::string candidate = directory + "/tmux";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string TmuxTerminal::unavailable() { return "tmux is not installed (scripts/setup installs it)"; }

namespace {
int session_number = 0;
}

TmuxTerminal::TmuxTerminal(const std::string& command, int columns, int lines, const std::string& cwd) {
    // The process id and the counter keep sockets apart when terminals share a cwd: the first one
    // of process 4711 gets "tmux-4711-1", the next "tmux-4711-2".
    socket_ = cwd + "/tmux-" + std::to_string(getpid()) + "-" + std::to_string(++session_number);
    tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y", std::to_string(lines), "-c", cwd,
          command});
}

TmuxTerminal::~TmuxTerminal() { tmux({"kill-server"}); }

std::string TmuxTerminal::tmux(const std::vector<std::string>& arguments) {
    // An empty configuration file keeps the user's own tmux settings out of the tests.
    std::vector<std::string> argv = {program(), "-S", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_process(argv, "", "", true).out;
}

// With -l, "Enter" is typed as five letters; press() leaves it out so that tmux looks names up as
// keys.
void TmuxTerminal::type(const std::string& text) { tmux({"send-keys", "-t", "t", "-l", text}); }

void TmuxTerminal::press(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"send-keys", "-t", "t"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TmuxTerminal::record_output(const std::string& path) {
    // With -o a second call would close the open pipe instead of starting another, so call this
    // once per terminal.
    tmux({"pipe-pane", "-o", "-t", "t", "cat > '" + path + "'"});
}

std::vector<std::string> TmuxTerminal::screen(bool escapes) {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-t", "t"};
    if (escapes) arguments.push_back("-e");
    std::stringstream text(tmux(arguments));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // On an all-blank line the search gives npos, and npos + 1 is 0, so the whole line is cut.
        if (!escapes) line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

bool TmuxTerminal::wait_for(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : screen())
            if (line.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TmuxTerminal::Cursor TmuxTerminal::cursor() {
    std::stringstream text(tmux({"display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
    // If tmux prints nothing, the reads fail and these values stay, a position no real cursor has.
    Cursor c{-1, -1, false};
    int visible = 0;
    text >> c.x >> c.y >> visible;
    c.visible = visible != 0;
    return c;
}

std::set<int> colours_before(const std::string& line, const std::string& text) {
    std::set<int> codes;
    size_t at = line.find(text);
    if (at == std::string::npos) return codes;
    // The sequences right in front of the text, back to the first that is not one.
    while (at > 0 && line[at - 1] == 'm') {
        size_t start = line.rfind("\x1b[", at - 1);
        if (start == std::string::npos) break;
        std::stringstream parameters(line.substr(start + 2, at - 1 - (start + 2)));
        // "ESC [1m ESC [31;49m" before the text gives {1, 31, 49}, the nearest sequence being read
        // first.
        for (std::string p; std::getline(parameters, p, ';');) codes.insert(p.empty() ? 0 : std::atoi(p.c_str()));
        at = start;
    }
    return codes;
}

std::string run_keeping_mode(const std::string& command, const std::string& before, const std::string& after) {
    // The final sleep keeps the pane, and with it the screen, alive after the command has ended.
    return before + "stty -g > mode.before; " + command + after + "; echo rc=$?; stty -g > mode.after; exec sleep 600";
}

void expect_terminal_restored(TmuxTerminal& terminal, const TempDir& dir, int rc_line, const std::string& rc) {
    ASSERT_TRUE(terminal.wait_for(rc)) << testing::PrintToString(terminal.screen());
    std::vector<std::string> shown = terminal.screen(), coloured = terminal.screen(true);
    ASSERT_GT(int(shown.size()), rc_line);
    EXPECT_EQ(shown[rc_line], rc) << testing::PrintToString(shown);
    for (int code : colours_before(coloured[rc_line], rc)) EXPECT_TRUE(code == 0 || code == 39 || code == 49) << code;
    TmuxTerminal::Cursor c = terminal.cursor();
    EXPECT_TRUE(c.visible);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, rc_line + 1);
    std::string mode_before = read_file(dir.file("mode.before"));
    // Two empty files would compare equal below, so an empty one fails here.
    EXPECT_FALSE(mode_before.empty());
    EXPECT_EQ(read_file(dir.file("mode.after")), mode_before);
}

}  // namespace test
