// text_elements.cpp - texts of fuzz inputs as sequences.
#include "support/text_elements.h"

#include "runtime/runtime.h"

namespace fuzz {

// Splits the bytes of an input into elements, from which text_object() builds the run-time
// sequence and text_of() the plain characters it stands for.
std::vector<Element> elements_of(std::string_view text) {
    std::vector<Element> out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = uint8_t(text[i]);
        if (b == 0xFE) {
            out.push_back({Element::sequence, 0});
        } else if (b == 0xFF) {
            // Takes the next byte whatever it is: 0xFF 0x41 gives code 65, built later as 65.25,
            // and 0xFF 0xFE gives code 254, not a sequence. A 0xFF at the very end gets code 255.
            out.push_back({Element::real, i + 1 < text.size() ? uint8_t(text[++i]) : 255});
        } else {
            out.push_back({Element::integer, b});
        }
    }
    return out;
}

rt::Object text_object(const std::vector<Element>& elements) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        block->elements[i] = e.kind == Element::sequence ? rt::sequence_object(rt::new_sequence(0))
                             : e.kind == Element::real   ? rt::new_double(e.code + 0.25)
                                                         : e.code;
    }
    return rt::sequence_object(block);
}

bool text_of(const std::vector<Element>& elements, std::string* text) {
    text->clear();
    for (const Element& e : elements) {
        // On false, text keeps the characters that came before the sequence.
        if (e.kind == Element::sequence) return false;
        *text += char(e.code);
    }
    return true;
}

}  // namespace fuzz
