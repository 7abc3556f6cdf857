// keys.cpp - the browser's key codes from the run time's key events.
#include "src/keys.h"

namespace browser {

int32_t next_key() {
    for (;;) {
        rt::KeyEvent event = rt::read_key_event(true);
        if (event.key == rt::key::none) return key_escape;
        if (event.character != 0) return event.character == 10 ? key_enter : event.character;
        if (event.key != 0) return 256 + event.key;
    }
}

}  // namespace browser
