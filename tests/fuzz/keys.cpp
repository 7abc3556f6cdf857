// keys.cpp - fuzz target: the terminal's key decoder on random byte streams.
//
// Input: the first byte chooses how the rest is cut into pieces; the rest
// is what the terminal sends. The stream is decoded whole and again piece
// by piece, each time with the wait for the rest of a sequence ending only
// at the end: both must give the same keys, since a sequence that arrives
// in pieces is the same key. Every key must be a key-down record, there are
// never more keys than bytes, and a stream of bytes below 128 in which an
// Escape comes only before a byte that starts no sequence (not '[', 'O' or
// another Escape), or last, gives one key per other byte with that byte's
// character, Alt held exactly where an Escape came before it, and the
// Escape key for an Escape at the end. A third pass
// lets the wait end after some pieces, as a slow terminal does, and must
// keep the decoder within its bounds.
#include <cstring>
#include <vector>

#include "platform/linux/console_keys.h"
#include "support/harness.h"

namespace {

using rt::platform::InputRecord;
namespace console = rt::platform::console;

std::vector<InputRecord> keys;
void collect(const InputRecord& r) { keys.push_back(r); }

bool same(const InputRecord& a, const InputRecord& b) {
    return a.event_type == b.event_type && a.key_down == b.key_down && a.repeat_count == b.repeat_count &&
           a.virtual_key == b.virtual_key && a.character == b.character && a.control_keys == b.control_keys;
}

// Piece sizes from 1 to 8, and now and then the end of the wait.
struct Cutter {
    uint32_t state;
    uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

void feed(console::KeyDecoder& decoder, const uint8_t* bytes, uint32_t n) {
    console::decode_keys(decoder, bytes, n, collect);
    if (decoder.count > sizeof decoder.pending) fuzz::finding("the decoder holds %u bytes", unsigned(decoder.count));
}

std::vector<InputRecord> whole, pieces;

void one_input(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const uint8_t* stream = data + 1;
    uint32_t n = uint32_t(size - 1);

    keys.clear();
    console::KeyDecoder decoder{};
    feed(decoder, stream, n);
    console::flush_keys(decoder, collect);
    whole = keys;

    keys.clear();
    decoder = {};
    Cutter cut{data[0]};
    for (uint32_t at = 0; at < n;) {
        uint32_t piece = 1 + cut.next() % 8;
        if (piece > n - at) piece = n - at;
        feed(decoder, stream + at, piece);
        at += piece;
    }
    console::flush_keys(decoder, collect);
    pieces = keys;

    if (whole.size() != pieces.size())
        fuzz::finding("%zu keys decoded whole, %zu in pieces", whole.size(), pieces.size());
    for (size_t i = 0; i < whole.size(); ++i)
        if (!same(whole[i], pieces[i]))
            fuzz::finding("key %zu: character %d, key %d whole; character %d, key %d in pieces", i + 1,
                          whole[i].character, whole[i].virtual_key, pieces[i].character, pieces[i].virtual_key);
    if (whole.size() > n) fuzz::finding("%zu keys from %u bytes", whole.size(), unsigned(n));
    for (const InputRecord& r : whole)
        if (r.event_type != rt::platform::key_event || !r.key_down || r.repeat_count != 1)
            fuzz::finding("a record that is not one key press");

    bool plain = true;
    for (uint32_t i = 0; i < n && plain; ++i) {
        plain = stream[i] < 128;
        if (stream[i] == 27 && i + 1 < n)
            plain = plain && stream[i + 1] != '[' && stream[i + 1] != 'O' && stream[i + 1] != 27;
    }
    if (plain) {
        struct Expected {
            uint8_t character;
            bool alt;
        };
        std::vector<Expected> model;
        for (uint32_t i = 0; i < n; ++i) {
            if (stream[i] == 27 && i + 1 < n) {
                ++i;
                model.push_back({uint8_t(stream[i] == 127 ? 8 : stream[i]), true});
            } else {
                model.push_back({uint8_t(stream[i] == 127 ? 8 : stream[i]), false});
            }
        }
        if (whole.size() != model.size())
            fuzz::finding("%zu keys where %zu were expected", whole.size(), model.size());
        for (size_t i = 0; i < whole.size() && i < model.size(); ++i) {
            if (whole[i].character != model[i].character)
                fuzz::finding("key %zu has the character %d, not %d", i + 1, whole[i].character, model[i].character);
            bool alt = (whole[i].control_keys & rt::platform::left_alt_pressed) != 0;
            if (alt != model[i].alt) fuzz::finding("key %zu %s Alt", i + 1, alt ? "has" : "lacks");
        }
    }

    keys.clear();
    decoder = {};
    for (uint32_t at = 0; at < n;) {
        uint32_t piece = 1 + cut.next() % 8;
        if (piece > n - at) piece = n - at;
        feed(decoder, stream + at, piece);
        at += piece;
        if (cut.next() % 4 == 0) console::flush_keys(decoder, collect);
        if (decoder.count > 0 && !console::decoder_waiting(decoder)) fuzz::finding("a decoder with bytes is not waiting");
    }
    console::flush_keys(decoder, collect);
    if (decoder.count != 0) fuzz::finding("%u bytes left after the wait ended", unsigned(decoder.count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::run(data, size, one_input); }
