// text_elements.h - the texts of fuzz inputs (formats, strings, names and
// modes) as the elements of a sequence of character codes. Most bytes are
// integer elements; byte 0xFE is an element that is a sequence (which no
// text may hold), and 0xFF c the element c + 0.25, a double that stands for
// the character c.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/object.h"

namespace fuzz {

struct Element {
    enum Kind { integer, real, sequence } kind;
    int32_t code;  // the character the element stands for (not for a sequence)
};

std::vector<Element> elements_of(std::string_view text);

// A new sequence of the elements.
rt::Object text_object(const std::vector<Element>& elements);

// The text of a sequence of the elements, each element's low 8 bits, zeros
// included (the run time refuses a name with a character 0 inside). False
// when an element is a sequence.
bool text_of(const std::vector<Element>& elements, std::string* text);

}  // namespace fuzz
