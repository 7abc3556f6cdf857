// keys.h - keys, cursor and paging keys among them, read with the run
// time's read_key_event (read_key would skip the keys without a character).
#pragma once

#include <cstdint>

#include "runtime/runtime.h"

namespace browser {

// Codes of keys without a character: 256 plus the key's code.
constexpr int32_t key_page_up = 256 + rt::key::page_up, key_page_down = 256 + rt::key::page_down,
                  key_end = 256 + rt::key::end, key_home = 256 + rt::key::home, key_left = 256 + rt::key::left,
                  key_up = 256 + rt::key::up, key_right = 256 + rt::key::right, key_down = 256 + rt::key::down;
constexpr int32_t key_backspace = 8, key_enter = 13, key_escape = 27;

// Waits for the next key press: its character code (1 to 255), or one of the
// codes above for a key without a character. When no key can come, Escape,
// so that the program ends.
int32_t next_key();

}  // namespace browser
