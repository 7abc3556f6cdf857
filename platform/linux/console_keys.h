// console_keys.h - the terminal's bytes as console input records, and the
// console's code page 437 as the terminal's UTF-8.
#pragma once

#include <cstdint>

#include "platform/console_host.h"

namespace rt::platform::console {

// Turns the bytes that a terminal sends for keys into key records. A byte
// sequence can arrive in pieces, so the decoder keeps the start of an
// unfinished one until the rest comes or the wait for it ends.
struct KeyDecoder {
    uint8_t pending[32];
    uint32_t count;
};

// Decodes bytes, calling emit for each whole key. Printable characters and
// control characters give their code (UTF-8 mapped into code page 437, '?'
// for a character it lacks); the Backspace key's 127 gives 8 and Enter's
// carriage return 13; cursor, editing and function keys (ECMA-48 control
// sequences and SS3) give character 0 with their virtual key code; other
// sequences (mouse or focus reports) are dropped. An Escape before a key's
// bytes is Alt held with that key: one record, with left_alt_pressed among
// its control keys (ESC q is Alt+q, ESC ESC [ A Alt+Up).
void decode_keys(KeyDecoder& decoder, const uint8_t* bytes, uint32_t n, void (*emit)(const InputRecord&));

// Whether the decoder holds the start of an unfinished sequence.
inline bool decoder_waiting(const KeyDecoder& decoder) { return decoder.count > 0; }

// The rest did not come: a lone Escape is the Escape key, an Escape with
// one byte after it Alt with that byte's key (Alt+[ and Alt+O look like the
// start of a sequence), and the other bytes of an unfinished sequence count
// as keys of their own.
void flush_keys(KeyDecoder& decoder, void (*emit)(const InputRecord&));

// The UTF-8 bytes that show character c of code page 437 (1 to 3 bytes,
// written to out; returns how many). Control characters show as their
// code page glyphs; 0 shows as a blank.
uint32_t glyph_utf8(uint8_t c, char* out);

// The code page 437 character for a Unicode code point, or '?'.
uint8_t code_page_character(uint32_t code_point);

}  // namespace rt::platform::console
