// tmux_terminal_windows.cpp - no tmux to drive from a Windows build: Wine
// starts a Linux program but cannot tell how it ended, so nothing here
// could wait for tmux reliably. The Windows builds' terminal tests drive
// Wine in tmux from Linux instead (tests/wine/terminal_test.sh); the
// tests that need a TmuxTerminal skip with unavailable()'s reason.
#include <stdexcept>

#include "console/tmux_terminal.h"

namespace test {

std::string TmuxTerminal::program() { return ""; }

std::string TmuxTerminal::unavailable() {
    return "a Windows build drives no tmux: its terminal tests run Wine in tmux from Linux (tests/wine)";
}

namespace {
[[noreturn]] void no_tmux() { throw std::logic_error(TmuxTerminal::unavailable()); }
}  // namespace

TmuxTerminal::TmuxTerminal(const std::string&, int, int, const std::string&) { no_tmux(); }
TmuxTerminal::~TmuxTerminal() = default;
void TmuxTerminal::type(const std::string&) { no_tmux(); }
void TmuxTerminal::press(const std::vector<std::string>&) { no_tmux(); }
void TmuxTerminal::record_output(const std::string&) { no_tmux(); }
std::vector<std::string> TmuxTerminal::screen(bool) { no_tmux(); }
bool TmuxTerminal::wait_for(const std::string&) { no_tmux(); }
TmuxTerminal::Cursor TmuxTerminal::cursor() { no_tmux(); }
std::string TmuxTerminal::tmux(const std::vector<std::string>&) { no_tmux(); }
std::set<int> colours_before(const std::string&, const std::string&) { no_tmux(); }
std::string run_keeping_mode(const std::string&, const std::string&, const std::string&) { no_tmux(); }
void expect_terminal_restored(TmuxTerminal&, const TempDir&, int, const std::string&) { no_tmux(); }

}  // namespace test
