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
// column is at most 78; every other key is ignored.
int32_t edit_console_line(char* buffer);

// The waiting-for-a-key service: makes the console, waits for a key and
// returns its code. The argument is ignored.
Object wait_for_key(Object argument);

}  // namespace rt
