// keys.cpp - reading key records from the console input.
#include "src/keys.h"

#include "runtime/runtime.h"

namespace browser {

namespace {
constexpr uint16_t virtual_key_escape = 0x1B;
}  // namespace

int32_t next_key() {
    namespace host = rt::platform;
    for (;;) {
        host::InputRecord record;
        uint32_t read = 0;
        if (!host::read_console_input(rt::console_state.input_handle, &record, 1, &read) || read == 0)
            return key_escape;
        if (record.event_type != host::key_event || !record.key_down) continue;
        if (record.character != 0) return record.character == 10 ? key_enter : record.character;
        // Wine's console on a terminal gives the Escape key no character.
        if (record.virtual_key == virtual_key_escape) return key_escape;
        if (record.virtual_key != 0) return 256 + record.virtual_key;
    }
}

}  // namespace browser
