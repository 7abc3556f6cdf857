// keys.h - keys, cursor and paging keys among them.
//
// read_key gives the characters of keys and skips keys that have none, such
// as the cursor keys. The console input's key records carry those keys'
// virtual key codes, so the browser reads the records itself, as a console
// program reads its input events.
#pragma once

#include <cstdint>

namespace browser {

// Codes of keys without a character: 256 plus the virtual key code.
constexpr int32_t key_page_up = 256 + 0x21, key_page_down = 256 + 0x22, key_end = 256 + 0x23,
                  key_home = 256 + 0x24, key_left = 256 + 0x25, key_up = 256 + 0x26, key_right = 256 + 0x27,
                  key_down = 256 + 0x28;
constexpr int32_t key_backspace = 8, key_enter = 13, key_escape = 27;

// Waits for the next key press: its character code (1 to 255), or one of the
// codes above for a key without a character. When no key can come any more
// (the terminal hung up), Escape, so that the program ends.
int32_t next_key();

}  // namespace browser
