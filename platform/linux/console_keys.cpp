// console_keys.cpp - decoding key bytes, and the code page 437 glyphs.
#include "platform/linux/console_keys.h"

#include <cstring>

namespace rt::platform::console {

namespace {

// Unicode for the characters of code page 437 that are not printable ASCII:
// 0-31, then 127, then 128-255. A console shows control characters as these
// glyphs instead of acting on them.
constexpr uint16_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr uint16_t delete_glyph = 0x2302;
constexpr uint16_t high_glyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

uint32_t unicode_of(uint8_t c) {
    if (c < 32) return low_glyphs[c];
    if (c < 127) return c;
    if (c == 127) return delete_glyph;
    return high_glyphs[c - 128];
}

InputRecord key(uint8_t character, uint16_t virtual_key, uint32_t control_keys = 0) {
    return InputRecord{key_event, true, 1, virtual_key, character, control_keys};
}

// The key record for one byte below 128.
InputRecord byte_key(uint8_t b) {
    switch (b) {
        case 127:
        case 8: return key(8, vk_back);
        case 9: return key(9, vk_tab);
        case 13: return key(13, vk_return);
        case 27: return key(27, vk_escape);
        default: break;
    }
    if (b < 32) return key(b, uint16_t(b == 0 ? 0 : '@' + b), left_ctrl_pressed);
    if (b >= 'a' && b <= 'z') return key(b, uint16_t(b - 'a' + 'A'));
    if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return key(b, b);
    return key(b, 0);
}

// Control key flags from the modifier parameter of a sequence (1 + bits
// of shift 1, alt 2, ctrl 4).
uint32_t modifiers(uint32_t parameter) {
    if (parameter < 2) return 0;
    uint32_t bits = parameter - 1, flags = 0;
    if (bits & 1) flags |= shift_pressed;
    if (bits & 2) flags |= left_alt_pressed;
    if (bits & 4) flags |= left_ctrl_pressed;
    return flags;
}

// The virtual key of a sequence's final byte (CSI A, SS3 P, ...), 0 if none.
uint16_t final_key(uint8_t final) {
    switch (final) {
        case 'A': return vk_up;
        case 'B': return vk_down;
        case 'C': return vk_right;
        case 'D': return vk_left;
        case 'H': return vk_home;
        case 'F': return vk_end;
        case 'P': return vk_f1;
        case 'Q': return vk_f1 + 1;
        case 'R': return vk_f1 + 2;
        case 'S': return vk_f1 + 3;
        default: return 0;
    }
}

// The virtual key of CSI n ~.
uint16_t tilde_key(uint32_t n) {
    switch (n) {
        case 1: case 7: return vk_home;
        case 2: return vk_insert;
        case 3: return vk_delete;
        case 4: case 8: return vk_end;
        case 5: return vk_prior;
        case 6: return vk_next;
        case 11: case 12: case 13: case 14: case 15: return uint16_t(vk_f1 + n - 11);
        case 17: case 18: case 19: case 20: case 21: return uint16_t(vk_f1 + 5 + n - 17);
        case 23: case 24: return uint16_t(vk_f1 + 10 + n - 23);
        default: return 0;
    }
}

// Decodes the control sequence ESC [ ... at the start of p (n bytes); the
// key it gives has the control key flags of alt as well. Returns the bytes
// it takes, 0 when it is not complete yet.
uint32_t control_sequence(const uint8_t* p, uint32_t n, uint32_t alt, void (*emit)(const InputRecord&)) {
    // The Linux console's F1-F5: ESC [ [ A .. E.
    if (n >= 3 && p[2] == '[') {
        if (n < 4) return 0;
        if (p[3] >= 'A' && p[3] <= 'E') emit(key(0, uint16_t(vk_f1 + p[3] - 'A'), alt));
        return 4;
    }
    uint32_t parameters[4] = {0, 0, 0, 0}, count = 0;
    bool private_marker = false;
    for (uint32_t i = 2; i < n; ++i) {
        uint8_t b = p[i];
        if (b >= '0' && b <= '9') {
            if (count < 4) parameters[count] = parameters[count] * 10 + (b - '0');
        } else if (b == ';') {
            ++count;
        } else if (b >= 0x3C && b <= 0x3F) {
            private_marker = true;  // mouse reports and other answers, not keys
        } else if (b >= 0x40 && b <= 0x7E) {
            if (private_marker) return i + 1;
            if (b == '~') {
                uint16_t vk = tilde_key(parameters[0]);
                if (vk != 0) emit(key(0, vk, modifiers(parameters[1]) | alt));
            } else if (b == 'Z') {
                emit(key(9, vk_tab, shift_pressed | alt));
            } else if (uint16_t vk = final_key(b); vk != 0) {
                emit(key(0, vk, modifiers(parameters[1]) | alt));
            }
            return i + 1;
        } else if (b < 0x20 || b > 0x7E) {
            return i;  // broken off: what came so far is dropped
        }
    }
    return 0;
}

// Bytes of the UTF-8 sequence that lead starts, 0 for a byte that starts none.
uint32_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The key of a byte that stands alone: below 128 its key, above it the
// byte as the character.
InputRecord single_byte_key(uint8_t b) { return b < 128 ? byte_key(b) : key(b, 0); }

// The key of a character at the start of p that is not an Escape: one byte,
// or a UTF-8 sequence. Returns the bytes it takes, 0 when a UTF-8 sequence
// is not complete yet.
uint32_t character_key(const uint8_t* p, uint32_t n, InputRecord* record) {
    uint8_t b = p[0];
    uint32_t length = b < 128 ? 0 : utf8_length(b);
    if (length == 0) {
        *record = single_byte_key(b);  // not UTF-8: the byte is the character
        return 1;
    }
    if (length > n) return 0;
    uint32_t code_point = b & (0x7F >> length);
    for (uint32_t k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            *record = key(b, 0);
            return 1;
        }
        code_point = (code_point << 6) | (p[k] & 0x3F);
    }
    *record = key(code_page_character(code_point), 0);
    return length;
}

// Decodes the sequence (ESC [ or SS3) at the start of p, which is an
// Escape followed by '[' or 'O'; its key has the flags of alt as well.
// Returns the bytes it takes, 0 when it is not complete yet.
uint32_t escape_sequence(const uint8_t* p, uint32_t n, uint32_t alt, void (*emit)(const InputRecord&)) {
    if (p[1] == '[') return control_sequence(p, n, alt, emit);
    if (n < 3) return 0;
    uint16_t vk = final_key(p[2]);
    if (vk != 0) emit(key(0, vk, alt));
    return 3;
}

// One key, or one sequence that is no key, from the start of p. Returns the
// bytes it takes, 0 when they end before the key does. A terminal sends Alt
// with a key as an Escape before the key's own bytes; a console gives that
// as one key record with its Alt state.
uint32_t decode_one(const uint8_t* p, uint32_t n, void (*emit)(const InputRecord&)) {
    if (p[0] != 27) {
        InputRecord record;
        uint32_t taken = character_key(p, n, &record);
        if (taken > 0) emit(record);
        return taken;
    }
    if (n < 2) return 0;
    uint8_t next = p[1];
    if (next == '[' || next == 'O') return escape_sequence(p, n, 0, emit);
    if (next == 27) {
        // Alt with a cursor or function key (ESC ESC [ A), or the Escape key
        // and then another Escape.
        if (n < 3) return 0;
        if (p[2] != '[' && p[2] != 'O') {
            emit(key(27, vk_escape));
            return 1;
        }
        uint32_t taken = escape_sequence(p + 1, n - 1, left_alt_pressed, emit);
        return taken == 0 ? 0 : 1 + taken;
    }
    // Alt with a character key.
    InputRecord record;
    uint32_t taken = character_key(p + 1, n - 1, &record);
    if (taken == 0) return 0;
    record.control_keys |= left_alt_pressed;
    emit(record);
    return 1 + taken;
}

// Decodes what it can of p; returns the bytes taken, leaving an unfinished
// key at the end.
uint32_t decode(const uint8_t* p, uint32_t n, void (*emit)(const InputRecord&)) {
    uint32_t i = 0;
    while (i < n) {
        uint32_t taken = decode_one(p + i, n - i, emit);
        if (taken == 0) break;
        i += taken;
    }
    return i;
}

}  // namespace

void decode_keys(KeyDecoder& decoder, const uint8_t* bytes, uint32_t n, void (*emit)(const InputRecord&)) {
    while (n > 0) {
        uint32_t room = uint32_t(sizeof decoder.pending) - decoder.count;
        uint32_t take = n < room ? n : room;
        std::memcpy(decoder.pending + decoder.count, bytes, take);
        decoder.count += take;
        bytes += take;
        n -= take;
        uint32_t used = decode(decoder.pending, decoder.count, emit);
        if (used == 0 && decoder.count == sizeof decoder.pending) {
            flush_keys(decoder, emit);  // a sequence this long is no key
            continue;
        }
        std::memmove(decoder.pending, decoder.pending + used, decoder.count - used);
        decoder.count -= used;
    }
}

void flush_keys(KeyDecoder& decoder, void (*emit)(const InputRecord&)) {
    while (decoder.count > 0) {
        // What is held can no longer grow into a longer key. An Escape with
        // a byte after it (not a second Escape) is Alt with that byte's key,
        // as where Alt+[ or Alt+O waited for a sequence that did not come;
        // any other first byte stands alone. What follows may decode.
        const uint8_t* p = decoder.pending;
        uint32_t used = 1;
        if (p[0] == 27 && decoder.count > 1 && p[1] != 27) {
            InputRecord record = single_byte_key(p[1]);
            record.control_keys |= left_alt_pressed;
            emit(record);
            used = 2;
        } else {
            emit(single_byte_key(p[0]));
        }
        used += decode(decoder.pending + used, decoder.count - used, emit);
        std::memmove(decoder.pending, decoder.pending + used, decoder.count - used);
        decoder.count -= used;
    }
}

uint32_t glyph_utf8(uint8_t c, char* out) {
    uint32_t u = unicode_of(c);
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (u >> 12));
    out[1] = char(0x80 | ((u >> 6) & 0x3F));
    out[2] = char(0x80 | (u & 0x3F));
    return 3;
}

uint8_t code_page_character(uint32_t code_point) {
    if (code_point >= 32 && code_point < 127) return uint8_t(code_point);
    for (uint32_t c = 0; c < 256; ++c)
        if (c != 0 && unicode_of(uint8_t(c)) == code_point) return uint8_t(c);
    return '?';
}

}  // namespace rt::platform::console
