// test_console_windows.cpp - the test's console through CONOUT$ and CONIN$.
#include "support/test_console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <vector>


namespace test {

namespace {

// CONOUT$ and CONIN$ reach the console even when the standard handles are redirected. The caller
// closes the handle.
HANDLE open_console(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// Shrinks the window to one cell, sizes the buffer, and shows as much of
// it as 80 by 25 holds.
bool resize(HANDLE screen, SHORT columns, SHORT lines) {
    SMALL_RECT one_cell = {0, 0, 0, 0};
    SetConsoleWindowInfo(screen, TRUE, &one_cell);
    // This result is what the caller gets; the window is opened up again below even if the size
    // was refused.
    bool taken = SetConsoleScreenBufferSize(screen, {columns, lines}) != FALSE;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        // Window edges are inclusive, hence the -1. The actual buffer size counts, not the
        // requested one: 120 by 20 gives right 79 and bottom 19.
        SMALL_RECT window = {0, 0, SHORT(std::min<SHORT>(info.dwSize.X, 80) - 1),
                             SHORT(std::min<SHORT>(info.dwSize.Y, 25) - 1)};
        SetConsoleWindowInfo(screen, TRUE, &window);
    }
    return taken;
}

}  // namespace

void clear_console() {
    HANDLE screen = open_console("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        // The fills run on from one row to the next, so a single count covers the buffer: 80 by 25
        // is 2000 cells.
        DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y), written;
        FillConsoleOutputCharacterA(screen, ' ', cells, {0, 0}, &written);
        FillConsoleOutputAttribute(screen, 0x07, cells, {0, 0}, &written);
        SetConsoleCursorPosition(screen, {0, 0});
    }
    CloseHandle(screen);
    HANDLE input = open_console("CONIN$");
    FlushConsoleInputBuffer(input);
    CloseHandle(input);
}

void give_up_console() {
    HANDLE screen = open_console("CONOUT$");
    resize(screen, 80, 25);
    CONSOLE_CURSOR_INFO cursor = {25, TRUE};
    SetConsoleCursorInfo(screen, &cursor);
    // SetConsoleMode replaces the whole mask, so any other output flag a test turned on goes off
    // here.
    SetConsoleMode(screen, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    SetConsoleTextAttribute(screen, 0x07);
    CloseHandle(screen);
    HANDLE input = open_console("CONIN$");
    SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
    CloseHandle(input);
    // Comes after the resize, so that the blanked cells are those of the new size.
    clear_console();
}

bool set_buffer_size(rt::platform::ConsoleHandle output, int32_t columns, int32_t lines) {
    return resize(reinterpret_cast<HANDLE>(intptr_t(output)), SHORT(columns), SHORT(lines));
}

// Lines gather in pending and move to text only when a line with content arrives, so blank lines
// between texts are kept and those at the end are dropped. Rows "a", blank, "b", blank give
// "a\n\nb\n". The result is empty if the buffer cannot be queried.
std::string console_text() {
    HANDLE screen = open_console("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    std::string text, pending;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        SHORT width = info.dwSize.X;
        std::vector<CHAR_INFO> cells(static_cast<size_t>(width));
        for (SHORT y = 0; y < info.dwSize.Y; ++y) {
            SMALL_RECT region = {0, y, SHORT(width - 1), y};
            if (!ReadConsoleOutputA(screen, cells.data(), {width, 1}, {0, 0}, &region)) break;
            std::string line;
            for (const CHAR_INFO& cell : cells) line += cell.Char.AsciiChar;
            // Must be tested before the trim, which removes the blank in the last column that
            // marks a line as not full.
            bool full = line.back() != ' ';
            // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
            // erased.
            line.erase(line.find_last_not_of(' ') + 1);
            pending += line;
            // At width 80, a text of 90 characters fills one row and 10 cells of the next, and
            // comes out as one line.
            if (!full) pending += '\n';
            if (!line.empty()) {
                text += pending;
                pending.clear();
            }
        }
    }
    CloseHandle(screen);
    return text;
}

}  // namespace test
