// The terminal's key bytes as input records, and code page 437 as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/console_keys.h"

namespace {

using namespace rt::platform;

std::vector<InputRecord> decoded;
void collect(const InputRecord& r) { decoded.push_back(r); }

// Feeds the pieces one after another, then lets the wait for the rest end.
std::vector<InputRecord> decode(const std::vector<std::string>& pieces) {
    decoded.clear();
    console::KeyDecoder decoder{};
    for (const std::string& piece : pieces)
        console::decode_keys(decoder, reinterpret_cast<const uint8_t*>(piece.data()), uint32_t(piece.size()),
                             collect);
    console::flush_keys(decoder, collect);
    return decoded;
}

struct Key {
    uint8_t character;
    uint16_t virtual_key;
    uint32_t control_keys;
};

TEST(KeyDecoding, BytesAndSequencesBecomeKeys) {
    struct Case {
        std::vector<std::string> pieces;
        std::vector<Key> keys;
    } cases[] = {
        {{"a"}, {{'a', 'A', 0}}},
        {{"\r"}, {{13, vk_return, 0}}},
        {{"\x7f"}, {{8, vk_back, 0}}},  // the Backspace key
        {{"\x03"}, {{3, 'C', left_ctrl_pressed}}},
        {{"\x1b[A"}, {{0, vk_up, 0}}},
        {{"\x1bOD"}, {{0, vk_left, 0}}},
        {{"\x1bOP"}, {{0, vk_f1, 0}}},
        {{"\x1b[3~"}, {{0, vk_delete, 0}}},
        {{"\x1b[24~"}, {{0, vk_f1 + 11, 0}}},
        {{"\x1b[1;5C"}, {{0, vk_right, left_ctrl_pressed}}},
        {{"\x1b[[B"}, {{0, vk_f1 + 1, 0}}},
        {{"\x1b[", "B", "x"}, {{0, vk_down, 0}, {'x', 'X', 0}}},  // a sequence that comes in pieces
        {{"\x1b"}, {{27, vk_escape, 0}}},                       // a lone Escape, once the wait ends
        {{"\x1b\x1b"}, {{27, vk_escape, 0}, {27, vk_escape, 0}}},
        // Alt with a key is one key, whatever pieces its bytes come in.
        {{"\x1bq"}, {{'q', 'Q', left_alt_pressed}}},
        {{"\x1b", "Q"}, {{'Q', 'Q', left_alt_pressed}}},
        {{"\x1b\r"}, {{13, vk_return, left_alt_pressed}}},
        {{"\x1b\x7f"}, {{8, vk_back, left_alt_pressed}}},
        {{"\x1b\x01"}, {{1, 'A', left_ctrl_pressed | left_alt_pressed}}},
        {{"\x1b\xc3", "\xa9"}, {{0x82, 0, left_alt_pressed}}},  // Alt+é
        {{"\x1b["}, {{'[', 0, left_alt_pressed}}},                // Alt+[: no sequence came
        {{"\x1bO"}, {{'O', 'O', left_alt_pressed}}},
        {{"\x1b\x1b[A"}, {{0, vk_up, left_alt_pressed}}},        // Alt+Up as some terminals send it
        {{"\x1b\x1bq"}, {{27, vk_escape, 0}, {'q', 'Q', left_alt_pressed}}},
        {{"\x1b[1;3D"}, {{0, vk_left, left_alt_pressed}}},
        {{"\x1b[<0;3;4M", "z"}, {{'z', 'Z', 0}}},               // a mouse report is no key
        {{"\xc3\xa9"}, {{0x82, 0, 0}}},                         // é
        {{"\xe2", "\x94\x80"}, {{0xC4, 0, 0}}},                 // a box line, in pieces
        {{"\xe2\x82\xac"}, {{'?', 0, 0}}},                      // the euro sign is not in the code page
        {{"\xff"}, {{0xFF, 0, 0}}},                             // not UTF-8: the byte itself
    };
    for (const Case& c : cases) {
        std::vector<InputRecord> got = decode(c.pieces);
        std::string shown;
        for (const std::string& p : c.pieces) shown += p;
        ASSERT_EQ(got.size(), c.keys.size()) << testing::PrintToString(shown);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].event_type, key_event);
            EXPECT_TRUE(got[i].key_down);
            EXPECT_EQ(got[i].character, c.keys[i].character) << testing::PrintToString(shown);
            EXPECT_EQ(got[i].virtual_key, c.keys[i].virtual_key) << testing::PrintToString(shown);
            EXPECT_EQ(got[i].control_keys, c.keys[i].control_keys) << testing::PrintToString(shown);
        }
    }
}

TEST(KeyDecoding, CodePageGlyphsGoBothWays) {
    auto glyph = [](uint8_t c) {
        char out[3];
        return std::string(out, console::glyph_utf8(c, out));
    };
    EXPECT_EQ(glyph('A'), "A");
    EXPECT_EQ(glyph(0), " ");
    EXPECT_EQ(glyph(7), "\u2022");
    EXPECT_EQ(glyph(8), "\u25d8");
    EXPECT_EQ(glyph(127), "\u2302");
    EXPECT_EQ(glyph(0xB0), "\u2591");
    EXPECT_EQ(glyph(0xFF), "\u00a0");
    // Every character from 1 on comes back from its glyph.
    for (uint32_t c = 1; c < 256; ++c) {
        std::string g = glyph(uint8_t(c));
        uint32_t code_point = uint8_t(g[0]);
        if (g.size() == 2) code_point = ((code_point & 0x1F) << 6) | (uint8_t(g[1]) & 0x3F);
        if (g.size() == 3)
            code_point = ((code_point & 0x0F) << 12) | ((uint8_t(g[1]) & 0x3F) << 6) | (uint8_t(g[2]) & 0x3F);
        EXPECT_EQ(console::code_page_character(code_point), c) << "character " << c;
    }
}

}  // namespace
