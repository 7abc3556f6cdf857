// keyboard.h - single keys from the console input: a test for a waiting key
// press, a key read that returns at once or waits, and a small line editor.
// Whole lines of file number 0 are read with the console's own line editing
// (read_console_char); these are for keys. The input stays in line mode
// (7) except inside read_key, which reads in processed mode (1).
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// Whether a key press waits in the console input. Records that are not key
// presses (releases, mouse, focus, menu and size events) are removed on the
// way. False when there is no console or no console input.
bool key_waiting();

// The code (0-255) of the next key press. Without wait, -1 when none is
// waiting; with wait, waits for one. Keys without a character count as
// waiting but are skipped by the read, which then takes the next key that
// has one; Enter reads as a line feed.
int32_t read_key(bool wait);

// Reads keys into buffer (at least 79 bytes, kept zero-terminated) with
// echo at the cursor until a key read as 13 or 10, whose code it returns.
// Backspace takes back a character; codes 26 to 127 are typed while the
// column is at most 78; every other key is ignored. The echo is drawn by
// console_write and stops at column 78, so an entry stays on its row and
// never scrolls the screen, as read_line(0)'s does past the right edge
// (line_input.h): the way to take an entry on a drawn screen's bottom line.
int32_t edit_console_line(char* buffer);

// The codes of keys, as read_key_event gives them in KeyEvent::key: the
// console's virtual key codes, the same on Windows and on a terminal. A
// letter key's code is its capital ('A' to 'Z') and a digit key's its digit
// ('0' to '9'), whatever the case typed; other keys with a character have a
// code of their keyboard's on Windows and 0 on a terminal, so a program
// tells them by their character.
namespace key {
constexpr int32_t none = -1;  // no key: none waiting, or none can come
constexpr int32_t backspace = 0x08;
constexpr int32_t tab = 0x09;
constexpr int32_t enter = 0x0D;
constexpr int32_t escape = 0x1B;
constexpr int32_t space = 0x20;
constexpr int32_t page_up = 0x21;
constexpr int32_t page_down = 0x22;
constexpr int32_t end = 0x23;
constexpr int32_t home = 0x24;
constexpr int32_t left = 0x25;
constexpr int32_t up = 0x26;
constexpr int32_t right = 0x27;
constexpr int32_t down = 0x28;
constexpr int32_t insert = 0x2D;
constexpr int32_t delete_key = 0x2E;  // `delete` is taken by C++
constexpr int32_t f1 = 0x70;          // F1 to F12 are f1 to f1 + 11
}  // namespace key

// One key press, as the console's input records report it.
struct KeyEvent {
    // Which key (rt::key::up, 'A', ...), rt::key::none when there was none.
    int32_t key;
    // The character the key typed, 1 to 255 in the console's code page (437),
    // or 0 for a key that types none (cursor, paging and function keys).
    // Enter types 13, Backspace 8, Escape 27, Ctrl with a letter 1 to 26.
    int32_t character;
    // The Shift, Ctrl and Alt keys held with it (left or right). A terminal
    // reports Shift with cursor, paging and function keys and with Tab, and
    // Alt and Ctrl as it sends them; a capital letter comes as its
    // character, without Shift.
    bool shift;
    bool control;
    bool alt;
};

// The next key press of the console input, every key among them: cursor,
// paging, editing and function keys as well as keys that type a character.
// Without wait, key::none when no key press is waiting; with wait, the
// console is made first and the call waits for a key. Records that are no
// key press (key releases, mouse, focus, menu and size events), and presses
// of Shift, Ctrl, Alt or a lock key alone, are taken out of the queue and
// skipped; their state comes with the next key.
//
// It reads the same queue as key_waiting, read_key and read_line(0), and
// takes only the records up to the key it returns: key_waiting afterwards
// tells of the key after it, and a key that read_key_event took reaches
// neither read_key nor a line. Keys typed ahead that no key read takes
// become the start of the next line read_line(0) reads, echoed then. The
// input mode stays what it is (line mode, 7): nothing is echoed and Ctrl+C
// still ends the program. Mixing key reads and line input needs nothing
// more: a line read after key reads starts with the keys that came after
// the last key read.
//
// When no key can come (no console input: headless, or standard input
// redirected), key::none at once, with wait too, so that nothing waits
// forever. On a terminal that has gone away the program ends, as in every
// key read (platform::terminal_gone_exit_code).
KeyEvent read_key_event(bool wait);

// The waiting-for-a-key service: makes the console, waits for a key and
// returns its code. The argument is ignored.
Object wait_for_key(Object argument);

}  // namespace rt
